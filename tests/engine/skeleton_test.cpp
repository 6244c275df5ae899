/*
 * Takes skeleton descriptions from XML text to moving figures and checks each stage: parsing and
 * its errors, building a figure from descriptions and atlases, measuring bounds, playing
 * animations, and driving several figures from one clock. Most tests build the lamp figure through
 * a shared fixture, step time in tenths of a second and read single bone values or the text dump
 * of the pose. Time steps are whole nanoseconds, while durations, fades and animation times are in
 * seconds. Log lines are caught by a scoped sink, which has to exist before the call whose message
 * is checked. The last test compares a long mixed sequence with a saved file that can be rewritten
 * on request.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/texture_atlas.h"
#include "engine/core/log.h"
#include "engine/skeleton/animation_clock.h"
#include "engine/skeleton/figure.h"
#include "engine/skeleton/figure_factory.h"
#include "engine/skeleton/skeleton_data.h"

namespace fs = std::filesystem;
using eng::Figure;
using eng::FigureFactory;
using eng::Nanos;
using eng::SkeletonData;

namespace {

// The build supplies the data directory as a macro, so the tests don't depend on the working
// directory.
const fs::path kDir = fs::path(BORQ_TEST_DATA_DIR) / "skeleton";
// A tenth of a second as whole nanoseconds, so that sums of steps reach loop ends such as 0.8 s
// exactly, with no rounding.
constexpr Nanos kTenth = 100 * eng::kNanosPerMilli;

// Collects log lines for as long as it lives. The sink holds a pointer to this object, so it has
// to stay where it was made, and nested ones must end in reverse order to put the right sink back.
class SkelLog {
 public:
  // The view is copied into a string because the logged text need not outlive the call.
  SkelLog() { previous_ = eng::setLogSink([this](std::string_view l) { lines.emplace_back(l); }); }
  ~SkelLog() { eng::setLogSink(std::move(previous_)); }
  std::vector<std::string> lines;

 private:
  // The sink that was active before this one, put back on destruction.
  eng::LogSink previous_;
};

// Returns the bytes unchanged, as binary mode does no newline translation. A file that can't be
// opened gives an empty string, which the pose dump test relies on to notice a missing copy.
std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Builds an atlas without an image file: named regions on one blank 256 x 256 texture with four
// bytes per pixel. Only the names and sizes of the regions matter to these tests.
std::shared_ptr<eng::TextureAtlas> makeAtlas(const std::string& name,
                                             const std::vector<std::pair<std::string, eng::Rect>>& frames) {
  auto src = std::make_shared<eng::TextureSource>(256, 256, std::vector<std::uint8_t>(256 * 256 * 4));
  auto atlas = std::make_shared<eng::TextureAtlas>(eng::Texture(src), name);
  for (const auto& [n, r] : frames) atlas->addRegion(n, r);
  return atlas;
}

// The region sizes feed the expected numbers further down: the light's 80 x 80 and the body's 30 x
// 60 decide the lamp's bounds and where a touch hits.
std::shared_ptr<eng::TextureAtlas> lampAtlas() {
  return makeAtlas("LampAtlas", {{"light", {0, 0, 80, 80}},
                                 {"body", {80, 0, 30, 60}},
                                 {"flame", {110, 0, 10, 10}},
                                 {"flame_dim", {120, 0, 10, 10}},
                                 {"shadow", {130, 0, 40, 4}}});
}

// A factory holding lamp.xml and its atlas: the usual test figure.
struct LampFixture {
  LampFixture() {
    factory.addSkeleton(SkeletonData::loadFile((kDir / "lamp.xml").string()));
    factory.addAtlas(lampAtlas());
  }
  // Each call gives a new figure owned by the caller, so one fixture can supply several figures to
  // a clock test.
  std::unique_ptr<Figure> build() { return factory.buildFigure("Lamp"); }
  FigureFactory factory;
};

// Reads one value of a bone by letter: x, y, r for rotation, s for scaleX and S for scaleY. Any
// other letter, by custom 'a', gives alpha. The bone must exist, as the pointer is used without a
// check.
float boneValue(const Figure& f, const char* bone, char what) {
  const eng::Container* b = f.bone(bone);
  switch (what) {
    case 'x': return b->x();
    case 'y': return b->y();
    case 'r': return b->rotation();
    case 's': return b->scaleX();
    case 'S': return b->scaleY();
    default: return b->alpha();
  }
}

// The frame a bone shows: the texture of its picture, or "-" when hidden.
std::string shownFrame(const Figure& f, const char* bone) {
  const std::string dump = f.dumpPose();
  // The spaces on both sides make the whole name match, so a bone whose name merely begins with
  // this one is not taken for it.
  const std::string key = std::string("  ") + bone + " ";
  const auto at = dump.find(key);
  const auto fr = dump.find("frame=", at);
  // The 6 skips "frame=", and the text up to the line end is the name: "frame=flame" gives
  // "flame". The bone has to be present in the dump.
  return dump.substr(fr + 6, dump.find('\n', fr) - fr - 6);
}

// --- Parsing -------------------------------------------------------------------------------

TEST(SkeletonParse, FixtureGivesBonesParentsFirstAndAnimationSettings) {
  const auto data = SkeletonData::loadFile((kDir / "lamp.xml").string());
  ASSERT_EQ(data->figures().size(), 1u);
  const eng::FigureData& lamp = *data->findFigure("Lamp");
  std::vector<std::string> names;
  for (const auto& b : lamp.bones) names.push_back(b.name);
  EXPECT_EQ(names, (std::vector<std::string>{"root", "Glow", "Body", "Flame", "Shadow"}));
  // A parent's index is always lower than its child's, so a single forward pass over the bones
  // meets each parent first. The root at index 0 has no parent and is left out.
  for (std::size_t i = 1; i < lamp.bones.size(); ++i) EXPECT_LT(lamp.bones[i].parent, static_cast<int>(i));
  EXPECT_EQ(lamp.bones[1].setup[eng::BoneValue::Y], -50);
  EXPECT_FLOAT_EQ(lamp.bones[1].setup[eng::BoneValue::Alpha], 0.4f);

  const eng::AnimationData* glow = lamp.findAnimation("glow");
  ASSERT_NE(glow, nullptr);
  EXPECT_DOUBLE_EQ(glow->duration, 1.6);
  // A loop count of 0 means endless; the wrap-around test below plays this animation on that
  // setting.
  EXPECT_EQ(glow->loop, 0);
  EXPECT_DOUBLE_EQ(glow->fadeIn, 0.25);
  EXPECT_EQ(lamp.findAnimation("blink")->loop, 2);
  EXPECT_EQ(lamp.findAnimation("still")->loop, 1);       // default
  EXPECT_EQ(lamp.findAnimation("still")->fadeIn, 0);     // default
  EXPECT_EQ(lamp.findAnimation("Glow"), nullptr);        // names are case-sensitive
}

TEST(SkeletonParse, ParentListedAfterChildAndAnimationBeforeBones) {
  // The animation names Hand before any bone is declared, and Hand names Arm before Arm appears,
  // so names can be resolved only once the whole figure has been read.
  const auto r = SkeletonData::parse(R"(<skeletons><skeleton name="F">
      <animation name="a" duration="1"><timeline bone="Hand"><key time="0" x="1"/></timeline></animation>
      <bone name="Hand" parent="Arm"/><bone name="Arm" parent="root"/><bone name="root"/>
    </skeleton></skeletons>)");
  ASSERT_TRUE(r) << r.error;
  const eng::FigureData& f = r.data->figures()[0];
  EXPECT_EQ(f.bones[0].name, "root");
  EXPECT_EQ(f.bones[1].name, "Arm");
  EXPECT_EQ(f.bones[2].name, "Hand");
  // The table is indexed by the sorted bone position. Hand comes first in the file but sorts to 2,
  // and the 0 found there is the index of the animation's one timeline.
  EXPECT_EQ(f.animations[0].timelineOfBone[2], 0);
}

TEST(SkeletonParse, ErrorNamesFileLineFigureAndBone) {
  const auto r = SkeletonData::parse(
      "<skeletons>\n  <skeleton name=\"Lamp\">\n    <bone name=\"root\"/>\n    <bone name=\"Glow\" parent=\"Bodyy\"/>\n"
      "  </skeleton>\n</skeletons>\n",
      "kamar.xml");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.data, nullptr);
  EXPECT_EQ(r.error, "skeleton \"kamar.xml\": line 4: figure \"Lamp\": bone \"Glow\": parent \"Bodyy\" is unknown");
}

TEST(SkeletonParse, LoadThrowsAtTheBoundary) {
  // Parsing reports a fault in its result, whereas the load functions turn it into an exception. A
  // document without figures is a fault, and so is a file that doesn't exist.
  EXPECT_THROW(SkeletonData::load("<skeletons/>"), eng::SkeletonError);
  EXPECT_THROW(SkeletonData::loadFile((kDir / "no_such_file.xml").string()), eng::SkeletonError);
  EXPECT_NO_THROW(SkeletonData::load(readFile(kDir / "bird.xml")));
}

// One row of the table below: a file in the damaged folder and the words its error has to contain.
struct DamagedCase {
  const char* file;
  const char* says;  // a part of the error message
};

// Every file of the corpus is rejected with a message that points at its fault.
TEST(SkeletonParse, DamagedCorpusIsRejectedCleanly) {
  const DamagedCase cases[] = {
      {"empty.xml", "No document element"},
      {"not_xml.xml", "No document element"},
      {"unclosed.xml", "not well-formed XML"},
      {"binary_garbage.xml", "not well-formed XML"},
      {"wrong_root.xml", "expected <skeletons>"},
      {"two_root_elements.xml", "more than one root element"},
      {"bad_version.xml", "version \"2\" is not supported"},
      {"no_skeleton.xml", "no <skeleton>"},
      {"text_in_element.xml", "unexpected text"},
      {"unknown_element.xml", "unexpected element <slot>"},
      {"unknown_attribute.xml", "unknown attribute \"rotaton\""},
      {"duplicate_attribute.xml", "\"x\" is given twice"},
      {"missing_figure_name.xml", "<skeleton> has no name"},
      {"missing_bone_name.xml", "<bone> has no name"},
      {"empty_bone_name.xml", "name is empty"},
      {"long_name.xml", "longer than 200"},
      {"long_frame_name.xml", "frame is longer than 200"},
      {"invalid_utf8_name.xml", "name is not valid UTF-8"},
      {"overlong_utf8_frame.xml", "frame is not valid UTF-8"},
      {"missing_duration.xml", "has no duration"},
      {"missing_key_time.xml", "<key> has no time"},
      {"missing_timeline_bone.xml", "<timeline> has no bone"},
      {"duplicate_figure.xml", "figure \"F\" is defined twice"},
      {"duplicate_bone.xml", "bone \"A\": is defined twice"},
      {"duplicate_animation.xml", "animation \"a\" is defined twice"},
      {"duplicate_timeline.xml", "two timelines for bone \"root\""},
      {"unknown_parent.xml", "parent \"Nobody\" is unknown"},
      {"own_parent.xml", "\"A\" is its own parent"},
      {"cycle.xml", "a cycle of parents"},
      {"cycle_without_root.xml", "form a cycle"},
      {"two_roots.xml", "both have no parent"},
      {"no_bones.xml", "has no bones"},
      {"timeline_unknown_bone.xml", "unknown bone \"Nobody\""},
      {"nan.xml", "x=\"nan\" is not a number"},
      {"inf.xml", "rotation=\"inf\" is not a number"},
      {"negative_infinity.xml", "is not a number"},
      {"huge_number.xml", "is outside"},
      {"overflowing_number.xml", "y=\"1e999\" is not a number"},
      {"huge_scale.xml", "scaleX=\"100000\" is outside"},
      {"alpha_above_one.xml", "alpha=\"1.5\" is outside 0 to 1"},
      {"negative_alpha.xml", "alpha=\"-0.1\" is outside"},
      {"number_with_unit.xml", "x=\"12px\" is not a number"},
      {"hex_number.xml", "x=\"0x10\" is not a number"},
      {"empty_number.xml", "y=\"\" is not a number"},
      {"negative_duration.xml", "duration=\"-1\" is outside"},
      {"zero_duration.xml", "greater than 0"},
      {"huge_duration.xml", "duration=\"1e9\" is outside"},
      {"nan_duration.xml", "is not a number"},
      {"fractional_loop.xml", "loop=\"1.5\" is not a whole number"},
      {"negative_loop.xml", "loop=\"-1\" is outside"},
      {"huge_loop.xml", "is not a whole number"},
      {"negative_fade.xml", "fadeIn=\"-0.5\" is outside"},
      {"huge_fade.xml", "fadeIn=\"1e6\" is outside"},
      {"negative_key_time.xml", "time=\"-0.1\" is outside"},
      {"key_beyond_duration.xml", "\"1.5\" is beyond the duration"},
      {"keys_out_of_order.xml", "\"0.2\" is not after the previous key"},
      {"keys_same_time.xml", "\"0.5\" is not after the previous key"},
      {"empty_timeline.xml", "has no keys"},
      {"scale_with_scalex.xml", "scale is given together with scaleX"},
      {"bad_behind.xml", "behind=\"yes\" is not true or false"},
      {"bad_ease.xml", "ease=\"bounce\" is unknown"},
      {"key_outside_timeline.xml", "unexpected element <key> in <animation>"},
      {"bone_in_animation.xml", "unexpected element <bone> in <animation>"},
  };
  std::vector<std::string> listed;
  for (const DamagedCase& c : cases) {
    // Names the file in any failure below, since the checks are the same for each row.
    SCOPED_TRACE(c.file);
    listed.emplace_back(c.file);
    const std::string text = readFile(kDir / "damaged" / c.file);
    // The file name is passed as the source name, which is what the prefix check below looks for.
    const auto r = SkeletonData::parse(text, c.file);
    EXPECT_FALSE(r);
    EXPECT_NE(r.error.find(c.says), std::string::npos) << r.error;
    // Searching backwards from position 0 can match only at the very start, so this tests that the
    // message begins with the file's name.
    EXPECT_EQ(r.error.rfind(std::string("skeleton \"") + c.file + "\": ", 0), 0u) << r.error;
    EXPECT_EQ(r.error.find('\n'), std::string::npos) << "one line";
  }
  // A file added to the corpus without a row here is a test nobody reads.
  for (const auto& e : fs::directory_iterator(kDir / "damaged"))
    EXPECT_NE(std::find(listed.begin(), listed.end(), e.path().filename().string()), listed.end())
        << e.path().filename() << " has no row";
}

// Counts beyond the limits, made here rather than stored as big files.
TEST(SkeletonParse, AbsurdCountsAreRejected) {
  // Makes a figure of n bones in which each hangs from the one before, so the count is also the
  // depth. At 256 both are accepted; one more bone is refused.
  auto figureWithBones = [](int n) {
    std::string s = "<skeletons><skeleton name=\"F\"><bone name=\"b0\"/>";
    for (int i = 1; i < n; ++i) s += "<bone name=\"b" + std::to_string(i) + "\" parent=\"b" + std::to_string(i - 1) + "\"/>";
    return s + "</skeleton></skeletons>";
  };
  EXPECT_TRUE(SkeletonData::parse(figureWithBones(256))) << "a chain of 256 bones is allowed";
  EXPECT_NE(SkeletonData::parse(figureWithBones(257)).error.find("more than 256 bones"), std::string::npos);

  std::string figures = "<skeletons>";
  // One figure more than the limit. The names all differ, so the error can't come from the
  // duplicate check instead.
  for (int i = 0; i < 1001; ++i) figures += "<skeleton name=\"f" + std::to_string(i) + "\"><bone name=\"r\"/></skeleton>";
  EXPECT_NE(SkeletonData::parse(figures + "</skeletons>").error.find("more than 1000 figures"), std::string::npos);

  std::string anims = "<skeletons><skeleton name=\"F\"><bone name=\"r\"/>";
  // Again one over the limit, with distinct names and a valid duration, which leaves the count as
  // the only fault.
  for (int i = 0; i < 257; ++i) anims += "<animation name=\"a" + std::to_string(i) + "\" duration=\"1\"/>";
  EXPECT_NE(SkeletonData::parse(anims + "</skeleton></skeletons>").error.find("more than 256 animations"),
            std::string::npos);

  std::string keys = "<skeletons><skeleton name=\"F\"><bone name=\"r\"/><animation name=\"a\" duration=\"3600\"><timeline bone=\"r\">";
  // The keys rise by 0.1 s, so the last of the 10001 lies at 1000 s, well inside the 3600 s
  // duration. Neither the order check nor the duration check can reject the file before the count
  // does.
  for (int i = 0; i < 10001; ++i) keys += "<key time=\"" + std::to_string(i * 0.1) + "\" x=\"1\"/>";
  EXPECT_NE(SkeletonData::parse(keys + "</timeline></animation></skeleton></skeletons>").error.find("more than 10000 keys"),
            std::string::npos);

  // Spaces alone would also fail for having no document element; the expected text shows that the
  // size is checked first.
  const std::string huge(eng::skeleton_limits::kMaxFileBytes + 1, ' ');
  EXPECT_NE(SkeletonData::parse(huge).error.find("larger than 32 MiB"), std::string::npos);
  // A null pointer with a length is refused instead of being read.
  EXPECT_FALSE(SkeletonData::parse(nullptr, 100));
}

// Inputs the fuzzer once found troublesome: each must parse or be rejected, and whatever parses
// must build, play and advance without fault (the sanitizers watch).
TEST(SkeletonParse, FuzzRegressionsRunCleanly) {
  const fs::path dir = kDir / "fuzz";
  // Without this check a missing folder would surface as a filesystem exception from the iterator
  // below.
  ASSERT_TRUE(fs::is_directory(dir));
  // Keeps the log lines of odd inputs out of the test output. Their content isn't checked.
  SkelLog log;
  for (const auto& e : fs::directory_iterator(dir)) {
    SCOPED_TRACE(e.path().filename().string());
    const std::string text = readFile(e.path());
    const auto r = SkeletonData::parse(text, "fuzz");
    if (!r) {
      // A rejected input still has to say why.
      EXPECT_FALSE(r.error.empty());
      continue;
    }
    FigureFactory factory;
    factory.addSkeleton(r.data);
    factory.addAtlas(lampAtlas());
    for (const auto& fig : r.data->figures()) {
      auto figure = factory.buildFigure(fig.name);
      ASSERT_NE(figure, nullptr);
      for (const auto& a : fig.animations) {
        figure->play(a.name);
        // The steps go from a single nanosecond to the largest value the type holds. The last one
        // arrives when time has already been counted, so a plain sum would overflow.
        for (Nanos dt : {Nanos{1}, kTenth, Nanos{7} * eng::kNanosPerSecond, std::numeric_limits<Nanos>::max()})
          figure->advanceTime(dt);
        (void)figure->bounds(nullptr);
      }
    }
  }
}

// --- Building -------------------------------------------------------------------------------

TEST(SkeletonFactory, UnknownFigureLogsOneLineAndGivesNothing) {
  LampFixture fx;
  SkelLog log;
  // Figure names are case-sensitive, so "lamp" does not find "Lamp".
  EXPECT_EQ(fx.factory.buildFigure("lamp"), nullptr);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"missing figure \"lamp\""}));
  FigureFactory empty;
  // A factory with nothing added answers the same way as one that lacks the name.
  EXPECT_EQ(empty.buildFigure("Lamp"), nullptr);
}

TEST(SkeletonFactory, SeveralDescriptionsAndAtlasesFirstOneWins) {
  FigureFactory factory;
  factory.addSkeleton(SkeletonData::loadFile((kDir / "bird.xml").string()));
  factory.addSkeleton(SkeletonData::loadFile((kDir / "lamp.xml").string()));
  factory.addSkeleton(nullptr);
  // "body" lies in both atlases: the first added gives it. "wing" only in the second.
  factory.addAtlas(makeAtlas("First", {{"body", {0, 0, 11, 22}}, {"bird_body", {0, 30, 16, 40}}}));
  factory.addAtlas(lampAtlas());
  factory.addAtlas(makeAtlas("Second", {{"wing", {0, 0, 30, 20}}}));
  // The null description was ignored, so two are counted.
  EXPECT_EQ(factory.skeletonCount(), 2u);

  SkelLog log;
  auto lamp = factory.buildFigure("Lamp");  // bird.xml's one-bone Lamp hides lamp.xml's
  ASSERT_NE(lamp, nullptr);
  EXPECT_EQ(lamp->data().bones.size(), 1u);
  // 11 x 22 is the body region of the atlas added first. The lamp atlas has a body of 30 x 60,
  // which would show here if the later atlas won.
  EXPECT_FLOAT_EQ(lamp->width(), 11);
  EXPECT_FLOAT_EQ(lamp->height(), 22);
  auto bird = factory.buildFigure("Bird");
  ASSERT_NE(bird, nullptr);
  EXPECT_EQ(shownFrame(*bird, "WingNear"), "wing");
  EXPECT_TRUE(bird->hasAnimation("flap"));
  // The streamed text is evaluated only when the check fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(log.lines.empty()) << log.lines.front();
  // Names come in the order they were added, and the second Lamp is not listed again.
  EXPECT_EQ(factory.figureNames(), (std::vector<std::string>{"Bird", "Lamp", "Ghost"}));
}

TEST(SkeletonFactory, MissingFrameLogsOnceAndItsBoneShowsNothing) {
  FigureFactory factory;
  factory.addSkeleton(SkeletonData::loadFile((kDir / "bird.xml").string()));
  // This atlas lacks the frame that the figure asks for.
  factory.addAtlas(lampAtlas());
  SkelLog log;
  auto ghost = factory.buildFigure("Ghost");
  ASSERT_NE(ghost, nullptr);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"missing frame \"no_such_frame\" in figure \"Ghost\""}));
  // The figure is built all the same; with no picture in it, it measures nothing and can't be
  // touched.
  EXPECT_EQ(ghost->width(), 0);
  EXPECT_EQ(ghost->hitTest({0, 0}), nullptr);
}

// The figure is a display object placed by its origin; its bones nest; drawing order follows the file.
TEST(SkeletonFigure, DisplayTreeIsPlacedByTheOriginAndDrawsInFileOrder) {
  LampFixture fx;
  std::unique_ptr<Figure> fig = fx.build();
  // Kept because ownership moves to the screen further down, after which the unique pointer is
  // empty. It stays valid for as long as the screen holds the figure.
  Figure* raw = fig.get();
  EXPECT_EQ(raw->display(), raw);
  EXPECT_EQ(raw->name, "Lamp");

  // root holds Glow then Body; Body holds Shadow (behind), its picture, then Flame.
  eng::Container* root = raw->bone("root");
  ASSERT_EQ(raw->numChildren(), 1);
  EXPECT_EQ(raw->childAt(0), root);
  EXPECT_EQ(root->childAt(0), raw->bone("Glow"));
  EXPECT_EQ(root->childAt(1), raw->bone("Body"));
  eng::Container* body = raw->bone("Body");
  EXPECT_EQ(body->childAt(0), raw->bone("Shadow"));
  // The bone's own picture is an ordinary image child. Its place among the child bones decides
  // what is drawn behind it and what in front.
  EXPECT_NE(dynamic_cast<eng::Image*>(body->childAt(1)), nullptr);
  EXPECT_EQ(body->childAt(2), raw->bone("Flame"));
  EXPECT_EQ(raw->bone("Nobody"), nullptr);

  // Natural bounds: the light (80 x 80 centred 50 above the origin) and the body (30 x 60
  // standing on the origin) and the flame; the empty root adds nothing.
  const eng::Rect b = raw->bounds(raw);
  // The light reaches 40 to each side of the origin, and 40 above its centre at -50, which gives
  // -90 for the top.
  EXPECT_FLOAT_EQ(b.x, -40);
  EXPECT_FLOAT_EQ(b.y, -90);
  EXPECT_FLOAT_EQ(b.width, 80);
  EXPECT_FLOAT_EQ(b.height, 92);  // down to the shadow, 2 below the origin

  // The screen places and sizes it like any display object.
  eng::Container screen;
  screen.addChild(std::move(fig));
  raw->setPosition(400, 300);
  raw->setWidth(160);
  // Setting the width works through the scale: the natural width is 80, so 160 gives 2. The
  // vertical scale is untouched.
  EXPECT_FLOAT_EQ(raw->scaleX(), 2);
  const eng::Point origin = raw->localToGlobal({0, 0});
  EXPECT_FLOAT_EQ(origin.x, 400);
  EXPECT_FLOAT_EQ(origin.y, 300);
  // A touch on the body's picture hits inside the figure; a touch beside it does not.
  eng::DisplayObject* hit = screen.hitTest({400, 280});
  ASSERT_NE(hit, nullptr);
  EXPECT_TRUE(hit->isInside(raw));
  // The widest part, the light, ends at 400 + 80 = 480, so 600 is clear of the figure.
  EXPECT_EQ(screen.hitTest({600, 300}), nullptr);
}

// --- Bounds ---------------------------------------------------------------------------------

// The bounds rule walked the plain way: each shown child is first asked for its own bounds (to
// skip empty ones), then for its bounds through the transform.
eng::Rect referenceBounds(const eng::Container& c, const eng::Matrix& toSpace) {
  // Marks whether the box has been started. Starting from zeros instead would pull the point (0,
  // 0) into each result.
  bool any = false;
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
  for (const auto& child : c.children()) {
    if (!child->visible()) continue;
    const auto* bone = dynamic_cast<const eng::BoneNode*>(child.get());
    // Measured in the child's own space, before its transform, so a child scaled flat isn't
    // mistaken for an empty one.
    const eng::Rect own = bone ? referenceBounds(*bone, eng::Matrix{}) : child->localBounds();
    // Skipped only when both sides are zero: a shape 40 wide and 0 high is a line and still
    // counts.
    if (own.width <= 0 && own.height <= 0) continue;
    // The child's own transform applies first, then the one leading to the target space.
    const eng::Matrix m = child->transformationMatrix().then(toSpace);
    const eng::Rect r = bone ? referenceBounds(*bone, m) : child->boundsIn(m);
    if (!any) {
      minX = r.x, minY = r.y, maxX = r.right(), maxY = r.bottom();
      any = true;
    } else {
      minX = std::min(minX, r.x), minY = std::min(minY, r.y);
      maxX = std::max(maxX, r.right()), maxY = std::max(maxY, r.bottom());
    }
  }
  // With nothing shown, the empty rectangle is transformed instead, so the result is a point at
  // the place where this container's origin falls.
  return any ? eng::Rect{minX, minY, maxX - minX, maxY - minY} : eng::transformRect(toSpace, {});
}

// Random trees of bones in random poses, with bones and whole figures scaled flat to a line or a
// point, hidden pictures and empty bones: the one-walk bounds equal the plain walk's exactly.
TEST(SkeletonBounds, EqualThePlainWalkInEveryPose) {
  // A fixed seed repeats the same trees and poses on each run with the same C library, so a
  // failing round can be reproduced.
  std::srand(11);
  auto pick = [](int n) { return std::rand() % n; };
  // Both ends can occur: pick gives 0 to 999, and dividing by 999 maps that to 0 to 1.
  auto value = [&](float lo, float hi) { return lo + (hi - lo) * static_cast<float>(pick(1000)) / 999.0f; };
  // One draw in ten gives 0, which flattens the bone, and one in ten a mirrored scale from -0.2 to
  // -2. The rest lie between 0.2 and 2.
  auto scale = [&] {
    const int k = pick(10);
    return k == 0 ? 0.0f : (k == 1 ? -value(0.2f, 2) : value(0.2f, 2));
  };
  const auto atlas = makeAtlas("Shapes", {{"wide", {0, 0, 40, 10}}, {"tall", {40, 0, 6, 30}}, {"dot", {46, 0, 1, 1}}});
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE(round);
    // Between 2 and 10 bones.
    const int n = 2 + pick(9);
    std::string xml = "<skeletons><skeleton name=\"T\">";
    for (int i = 0; i < n; ++i) {
      xml += "<bone name=\"b" + std::to_string(i) + "\"";
      // The parent is drawn from the bones already written, so the result is one tree under b0 and
      // can't hold a cycle.
      if (i > 0) xml += " parent=\"b" + std::to_string(pick(i)) + "\"";
      static const char* frames[] = {"wide", "tall", "dot"};
      // About a quarter of the bones get no picture, which covers empty bones both at the ends and
      // in the middle of the tree.
      if (pick(4) != 0) xml += std::string(" frame=\"") + frames[pick(3)] + "\" pivotX=\"3\" pivotY=\"4\"";
      xml += "/>";
    }
    xml += "<animation name=\"a\" duration=\"1\"/></skeleton></skeletons>";
    FigureFactory factory;
    factory.addSkeleton(SkeletonData::load(xml, "random tree"));
    factory.addAtlas(atlas);
    eng::Container screen;
    // The screen takes ownership and hands back the plain pointer used for the rest of the round.
    Figure* f = screen.add(factory.buildFigure("T"));
    ASSERT_NE(f, nullptr);
    for (int pose = 0; pose < 8; ++pose) {
      for (int i = 0; i < n; ++i) {
        // Poses are set directly on the bones. No animation is played, so nothing overwrites them.
        eng::Container* b = f->bone("b" + std::to_string(i));
        b->setPosition(value(-50, 50), value(-50, 50));
        b->setRotation(pick(3) == 0 ? 0 : value(-180, 180));
        b->setScaleX(scale());
        // A third of the time both scales are equal, which includes 0 by 0, a bone shrunk to a
        // point.
        b->setScaleY(pick(3) == 0 ? b->scaleX() : scale());
        b->setVisible(pick(12) != 0);
        for (const auto& c : b->children()) {
          // Only pictures are toggled here. Child bones get their visibility on their own turn in
          // the loop above.
          if (dynamic_cast<eng::Image*>(c.get())) c->setVisible(pick(5) != 0);
        }
      }
      f->setPosition(value(0, 800), value(0, 480));
      f->setRotation(value(-90, 90));
      // The last of the eight poses shrinks the whole figure to a point, whatever its bones do.
      f->setScaleX(pose == 7 ? 0 : scale());
      f->setScaleY(pose == 7 ? 0 : scale());
      // The screen is the figure's parent, so bounds in the screen's space need just the figure's
      // own matrix, and local bounds need none.
      for (const auto& [got, want] : {std::pair{f->bounds(&screen), referenceBounds(*f, f->transformationMatrix())},
                                      std::pair{f->localBounds(), referenceBounds(*f, eng::Matrix{})}}) {
        // Exact equality, not a tolerance: the one-walk code has to combine matrices in the same
        // order as the reference, or rounding would differ in the last bits.
        EXPECT_EQ(got.x, want.x);
        EXPECT_EQ(got.y, want.y);
        EXPECT_EQ(got.width, want.width);
        EXPECT_EQ(got.height, want.height);
      }
    }
  }
}

// A chain of 40 bones, each hanging from the one before: its bounds come at once (walking each
// subtree twice at every level would take 2^40 steps).
TEST(SkeletonBounds, DeepChainIsMeasuredInOneWalk) {
  std::string xml = "<skeletons><skeleton name=\"Chain\">";
  for (int i = 0; i < 40; ++i) {
    xml += "<bone name=\"b" + std::to_string(i) + "\"";
    if (i > 0) xml += " parent=\"b" + std::to_string(i - 1) + "\"";
    xml += " frame=\"dot\" x=\"1\"/>";
  }
  xml += "<animation name=\"a\" duration=\"1\"/></skeleton></skeletons>";
  FigureFactory factory;
  factory.addSkeleton(SkeletonData::load(xml, "chain"));
  factory.addAtlas(makeAtlas("Shapes", {{"dot", {0, 0, 1, 1}}}));
  std::unique_ptr<Figure> f = factory.buildFigure("Chain");
  const eng::Rect b = f->bounds(f.get());
  // Each bone adds 1 to x, so the dots start at 1, 2 and so on up to 40. The last one ends at 41,
  // which makes the width 40.
  EXPECT_FLOAT_EQ(b.x, 1);
  EXPECT_FLOAT_EQ(b.width, 40);
  EXPECT_FLOAT_EQ(b.height, 1);
}

// --- Playback -------------------------------------------------------------------------------

TEST(SkeletonFigure, StandsInTheSetupPoseUntilPlayed) {
  LampFixture fx;
  auto fig = fx.build();
  EXPECT_FALSE(fig->isPlaying());
  EXPECT_EQ(fig->currentAnimation(), "");
  // Time passing has no effect on a figure that was never played.
  fig->advanceTime(eng::kNanosPerSecond);
  EXPECT_FLOAT_EQ(boneValue(*fig, "Glow", 'a'), 0.4f);
  EXPECT_FLOAT_EQ(boneValue(*fig, "Flame", 'y'), -40);
  EXPECT_EQ(shownFrame(*fig, "Flame"), "flame");
}

TEST(SkeletonFigure, InterpolatesWithEachKeysEase) {
  LampFixture fx;
  auto fig = fx.build();
  // The arguments after the name are fade, duration and loop count. Here the fade is switched off,
  // and -1 keeps the animation's own duration and loops.
  ASSERT_TRUE(fig->play("glow", 0, -1, -1));
  fig->advanceTime(4 * kTenth);  // half-way to the bright key, easeInOut: exactly half
  // Alpha goes from 0.4 to 1.0 between the keys at 0 and 0.8 s, so the middle is 0.7.
  EXPECT_NEAR(boneValue(*fig, "Glow", 'a'), 0.7f, 1e-5);
  EXPECT_NEAR(boneValue(*fig, "Glow", 's'), 1.1f, 1e-5);
  EXPECT_NEAR(boneValue(*fig, "Glow", 'S'), 1.1f, 1e-5);
  fig->advanceTime(2 * kTenth);  // three quarters: (1 - cos(3pi/4)) / 2
  // The time is now 0.6 s of 0.8. The easing is the cosine curve, so alpha stands at about 0.912,
  // where a straight line would give 0.85.
  EXPECT_NEAR(boneValue(*fig, "Glow", 'a'), 0.4f + 0.6f * 0.853553f, 1e-5);
  // Values no key sets stay at the setup pose.
  EXPECT_FLOAT_EQ(boneValue(*fig, "Glow", 'y'), -50);

  fig->play("slide", 0, -1, -1);
  // The easing squares the progress: 0.25 s is half of the first segment, and 0.5 squared times
  // 100 gives 25.
  fig->advanceTime(2 * kTenth + kTenth / 2);  // easeIn to 100 over 0.5 s: p = 0.5 -> 0.25
  EXPECT_NEAR(boneValue(*fig, "Body", 'x'), 25, 1e-4);
  // At 0.75 s the second segment is half done. Easing out mirrors the square, 1 - 0.5 * 0.5 =
  // 0.75, hence 100 + 75.
  fig->advanceTime(5 * kTenth);  // easeOut from 100 to 200: p = 0.5 -> 0.75
  EXPECT_NEAR(boneValue(*fig, "Body", 'x'), 175, 1e-4);

  // Stepped holds the key's value; frames switch at their keys.
  fig->play("blink", 0, -1, -1);
  // Without a fade the first pose is shown by the play call itself, before any time passes.
  EXPECT_EQ(shownFrame(*fig, "Flame"), "flame");
  fig->advanceTime(kTenth + kTenth / 2);
  EXPECT_EQ(shownFrame(*fig, "Flame"), "flame_dim");
  // At 0.15 s three quarters of the way from -40 to -44 is done: -40 - 3 = -43.
  EXPECT_NEAR(boneValue(*fig, "Flame", 'y'), -43, 1e-4);  // linear from -40 at 0 to -44 at 0.2
  fig->advanceTime(kTenth);
  EXPECT_EQ(shownFrame(*fig, "Flame"), "-");
  EXPECT_FLOAT_EQ(boneValue(*fig, "Flame", 'y'), -44);  // stepped: holds until 0.3
}

TEST(SkeletonFigure, FiniteLoopsEndOnTheLastPoseAndCompleteOnce) {
  LampFixture fx;
  auto fig = fx.build();
  int completions = 0;
  std::string completed;
  // The hook sees the figure already stopped, so it can tell the end state from one still running.
  fig->setOnComplete([&](Figure& f, const std::string& name) {
    ++completions;
    completed = name;
    EXPECT_FALSE(f.isPlaying());
  });
  fig->play("blink");  // 0.4 s, twice
  for (int i = 0; i < 5; ++i) fig->advanceTime(kTenth);
  // After 0.5 s one loop of 0.4 s is over, leaving 0.1 s.
  EXPECT_NEAR(fig->animationTime(), 0.1, 1e-9) << "second loop begun";
  EXPECT_EQ(shownFrame(*fig, "Flame"), "flame_dim");
  for (int i = 0; i < 2; ++i) fig->advanceTime(kTenth);
  EXPECT_TRUE(fig->isPlaying());
  EXPECT_EQ(completions, 0);
  fig->advanceTime(kTenth);  // exactly 0.8 s
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(completed, "blink");
  EXPECT_FALSE(fig->isPlaying());
  EXPECT_EQ(fig->currentAnimation(), "blink");
  // A finished animation stays at its full duration instead of wrapping to 0, which would show the
  // first pose again.
  EXPECT_DOUBLE_EQ(fig->animationTime(), 0.4);
  EXPECT_EQ(shownFrame(*fig, "Flame"), "flame");
  EXPECT_FLOAT_EQ(boneValue(*fig, "Flame", 'y'), -38);

  fig->advanceTime(eng::kNanosPerSecond);
  fig->resume();  // nothing to resume after completion
  fig->advanceTime(eng::kNanosPerSecond);
  EXPECT_EQ(completions, 1);
  EXPECT_FLOAT_EQ(boneValue(*fig, "Flame", 'y'), -38);

  // One big step across both loops completes once too, and a replay completes again.
  fig->play("blink");
  fig->advanceTime(std::numeric_limits<Nanos>::max());
  // The hook is kept across plays, so the replay raises the same counter to 2.
  EXPECT_EQ(completions, 2);
  EXPECT_FLOAT_EQ(boneValue(*fig, "Flame", 'y'), -38);
}

TEST(SkeletonFigure, EndlessLoopWrapsAround) {
  LampFixture fx;
  auto fig = fx.build();
  bool completed = false;
  fig->setOnComplete([&](Figure&, const std::string&) { completed = true; });
  fig->play("glow", 0, -1, -1);
  fig->advanceTime(4 * kTenth);
  const float once = boneValue(*fig, "Glow", 'a');
  // 1600 s is exactly a thousand loops of 1.6 s, so the phase must come back unchanged, without
  // drift from repeated additions.
  fig->advanceTime(16 * kTenth * 1000);  // a thousand loops later
  EXPECT_FLOAT_EQ(boneValue(*fig, "Glow", 'a'), once);
  // The total time no longer fits the type at this point, so the position has to be reduced to one
  // loop instead of being derived from a growing sum.
  fig->advanceTime(std::numeric_limits<Nanos>::max());
  EXPECT_TRUE(fig->isPlaying());
  EXPECT_FALSE(completed);
  EXPECT_GE(fig->animationTime(), 0);
  EXPECT_LT(fig->animationTime(), 1.6);
}

TEST(SkeletonFigure, OverridesStretchTheKeysAndSetLoops) {
  LampFixture fx;
  auto fig = fx.build();
  int completions = 0;
  fig->setOnComplete([&](Figure&, const std::string&) { ++completions; });
  fig->play("slide", 0, 2.0, 3);  // the 1 s slide over 2 s, three times
  fig->advanceTime(10 * kTenth);
  // The reported time is on the animation's own scale: 1 s of a run stretched to 2 s stands at 0.5
  // s of the keys.
  EXPECT_NEAR(fig->animationTime(), 0.5, 1e-9);
  EXPECT_NEAR(boneValue(*fig, "Body", 'x'), 100, 1e-4);
  // This makes 5 s out of 3 x 2 s, still inside the third loop.
  fig->advanceTime(40 * kTenth);
  EXPECT_EQ(completions, 0);
  fig->advanceTime(10 * kTenth);
  EXPECT_EQ(completions, 1);

  // Absurd overrides fall back or are bounded, never fault.
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  EXPECT_TRUE(fig->play("glow", nan, nan, -7));
  EXPECT_EQ(fig->isPlaying(), true);
  fig->advanceTime(kTenth);
  EXPECT_TRUE(fig->play("glow", inf, inf, std::numeric_limits<int>::max()));
  fig->advanceTime(kTenth);
  EXPECT_TRUE(fig->play("glow", 0, 1e-15, 1));
  fig->advanceTime(kTenth);
  // The total rises by one only: a single loop of 1e-15 s ends within its step. The two plays
  // before it were replaced while running, and replacing an animation doesn't call the hook.
  EXPECT_EQ(completions, 2);
}

TEST(SkeletonFigure, FadeCrossesFromThePoseAtPlay) {
  LampFixture fx;
  auto fig = fx.build();
  fig->play("blink", 0, -1, -1);
  fig->advanceTime(2 * kTenth + kTenth / 2);  // flame hidden, y = -44
  ASSERT_EQ(shownFrame(*fig, "Flame"), "-");
  fig->play("still", 0.2, -1, -1);  // still: Body x 3, y -2, scaleX -1; Flame untouched
  // At once, with a fade: nothing moves yet.
  EXPECT_FLOAT_EQ(boneValue(*fig, "Flame", 'y'), -44);
  // The new animation mirrors the body to -1, but the fade starts from the 1 that was showing.
  EXPECT_FLOAT_EQ(boneValue(*fig, "Body", 's'), 1);
  fig->advanceTime(kTenth / 2);  // a quarter
  // 0.05 s of the 0.2 s fade is a quarter: 1 + 0.25 * (-2) = 0.5.
  EXPECT_NEAR(boneValue(*fig, "Body", 's'), 0.5f, 1e-5);
  // A bone the new animation has no keys for fades to its setup pose, here a quarter of the way
  // from -44 to -40.
  EXPECT_NEAR(boneValue(*fig, "Flame", 'y'), -43, 1e-5);  // towards its setup -40
  EXPECT_EQ(shownFrame(*fig, "Flame"), "-") << "frames switch half-way";
  fig->advanceTime(kTenth / 2);  // half-way
  EXPECT_NEAR(boneValue(*fig, "Body", 'x'), 1.5f, 1e-5);
  EXPECT_NEAR(boneValue(*fig, "Body", 's'), 0.0f, 1e-5);
  // Picture names can't be blended, so the change happens in one jump at the middle of the fade.
  EXPECT_EQ(shownFrame(*fig, "Flame"), "flame");
  fig->advanceTime(kTenth);  // fade done
  EXPECT_FLOAT_EQ(boneValue(*fig, "Body", 'x'), 3);
  EXPECT_FLOAT_EQ(boneValue(*fig, "Body", 's'), -1);
  EXPECT_FLOAT_EQ(boneValue(*fig, "Flame", 'y'), -40);

  // A fade started in the middle of another fade starts from what is shown.
  fig->play("glow");  // own fade 0.25
  fig->advanceTime(kTenth);
  // The earlier fade is 0.1 s into its 0.25 s here, so the scale is still strictly between its two
  // ends.
  const float mid = boneValue(*fig, "Body", 's');
  EXPECT_GT(mid, -1);
  EXPECT_LT(mid, 1);
  fig->play("rest");  // own fade 0.5
  // No jump at the moment of the second play. Starting from the interrupted animation's target
  // instead would make the body snap.
  EXPECT_FLOAT_EQ(boneValue(*fig, "Body", 's'), mid);
  fig->advanceTime(5 * kTenth);
  EXPECT_FLOAT_EQ(boneValue(*fig, "Body", 's'), 1);
}

TEST(SkeletonFigure, StopFreezesAndResumeContinues) {
  LampFixture fx;
  auto fig = fx.build();
  fig->play("rest", 0, -1, -1);
  fig->advanceTime(2 * kTenth);
  fig->stop();
  EXPECT_FALSE(fig->isPlaying());
  const std::string frozen = fig->dumpPose();
  fig->advanceTime(7 * kTenth);
  // The first line of each dump is left out, and everything after it has to be identical.
  EXPECT_EQ(fig->dumpPose().substr(fig->dumpPose().find('\n')), frozen.substr(frozen.find('\n')));
  fig->resume();
  EXPECT_TRUE(fig->isPlaying());
  fig->advanceTime(kTenth);
  // The 0.7 s that passed while stopped are not counted: 0.2 + 0.1 = 0.3.
  EXPECT_NEAR(fig->animationTime(), 0.3, 1e-9);
  EXPECT_NEAR(boneValue(*fig, "Body", 'r'), 2.4f, 1e-4);

  // Played and stopped in the same instant: with no fade it stands in the first pose.
  fig->play("still", 0, -1, -1);
  // Stopping right away leaves the first pose in place because the play call has applied it
  // already; waiting for the next advance would keep the old pose.
  fig->stop();
  fig->advanceTime(kTenth);
  EXPECT_FLOAT_EQ(boneValue(*fig, "Body", 'x'), 3);
}

TEST(SkeletonFigure, UnknownAnimationLogsOneLineAndChangesNothing) {
  LampFixture fx;
  auto fig = fx.build();
  fig->play("rest", 0, -1, -1);
  fig->advanceTime(kTenth);
  SkelLog log;
  // Animation names are case-sensitive as well, and a failed play leaves the running animation as
  // it was.
  EXPECT_FALSE(fig->play("Rest"));
  EXPECT_EQ(log.lines, (std::vector<std::string>{"missing animation \"Rest\" in figure \"Lamp\""}));
  EXPECT_EQ(fig->currentAnimation(), "rest");
  EXPECT_TRUE(fig->isPlaying());
  fig->advanceTime(kTenth);
  // The next step carries on from 0.1 s, so the failed call neither restarted nor paused anything.
  EXPECT_NEAR(fig->animationTime(), 0.2, 1e-9);

  auto fresh = fx.build();
  EXPECT_FALSE(fresh->play("", 0, 1, 1));
  EXPECT_FALSE(fresh->isPlaying());
  // The second failed play added its own line to the same log.
  EXPECT_EQ(log.lines.size(), 2u);
}

// --- The clock ------------------------------------------------------------------------------

TEST(SkeletonClock, MovesOnlyTheFiguresItHolds) {
  LampFixture fx;
  auto in = fx.build(), out = fx.build();
  in->play("rest", 0, -1, -1);
  out->play("rest", 0, -1, -1);
  eng::AnimationClock clock;
  clock.add(in.get());
  // Adding a figure twice keeps one entry, and a null pointer is ignored. A second entry would
  // move the figure twice per step.
  clock.add(in.get());
  clock.add(nullptr);
  EXPECT_EQ(clock.size(), 1u);
  EXPECT_TRUE(clock.contains(in.get()));
  EXPECT_FALSE(clock.contains(out.get()));
  clock.advanceTime(5 * kTenth);
  EXPECT_NEAR(in->animationTime(), 0.5, 1e-9) << "added twice, moved once";
  EXPECT_EQ(out->animationTime(), 0);

  clock.remove(in.get());
  EXPECT_FALSE(clock.contains(in.get()));
  clock.advanceTime(5 * kTenth);
  EXPECT_NEAR(in->animationTime(), 0.5, 1e-9);
  clock.advanceTime(-kTenth);
  clock.advanceTime(0);
  // Negative and zero steps add nothing, so the two steps of 0.5 s remain. The second counts
  // although the clock held no figure by then.
  EXPECT_EQ(clock.elapsed(), 10 * kTenth);
}

TEST(SkeletonClock, AFigureDestroyedWithItsScreenDropsOut) {
  LampFixture fx;
  eng::AnimationClock clock;
  auto keep = fx.build();
  keep->play("glow");
  clock.add(keep.get());
  {
    eng::Container screen;
    // The screen owns this figure and the clock only refers to it, so the end of the block
    // destroys it while it is still registered.
    Figure* raw = screen.add(fx.build());
    raw->play("glow");
    clock.add(raw);
    clock.advanceTime(kTenth);
    EXPECT_EQ(clock.size(), 2u);
  }
  // The figure left the clock by itself, with no call to remove. A leftover pointer would be used
  // by the next advance.
  EXPECT_EQ(clock.size(), 1u);
  clock.advanceTime(kTenth);
  EXPECT_NEAR(keep->animationTime(), 0.2, 1e-9);
}

// Completion hooks run inside an advance: they may add, remove or destroy figures.
TEST(SkeletonClock, ChangesFromCompletionHooksAreSafe) {
  LampFixture fx;
  eng::AnimationClock clock;
  auto first = fx.build(), second = fx.build(), late = fx.build();
  auto doomed = fx.build();
  // Squeezed into 0.1 s and one loop, so a single step finishes it and runs the hook in the middle
  // of the clock's pass.
  first->play("blink", 0, 0.1, 1);
  second->play("rest", 0, -1, -1);
  doomed->play("blink", 0, 0.1, 1);
  late->play("rest", 0, -1, -1);
  first->setOnComplete([&](Figure&, const std::string&) {
    clock.remove(second.get());  // later in this advance: must not move
    clock.add(late.get());       // moves from the next advance on
  });
  // The hook destroys the very figure that is calling it, so nothing after the call may touch that
  // figure again.
  doomed->setOnComplete([&](Figure&, const std::string&) { doomed.reset(); });
  // The order of adding matters: the figure that destroys itself comes first, and the one that
  // removes another stands before its target.
  clock.add(doomed.get());
  clock.add(first.get());
  clock.add(second.get());
  clock.advanceTime(kTenth);
  EXPECT_EQ(doomed, nullptr);
  EXPECT_EQ(second->animationTime(), 0);
  // A figure added during a pass waits for the next one, so it does not receive the step that was
  // already under way.
  EXPECT_EQ(late->animationTime(), 0);
  EXPECT_EQ(clock.size(), 2u);  // first and late
  clock.advanceTime(kTenth);
  EXPECT_NEAR(late->animationTime(), 0.1, 1e-9);

  // A hook may destroy the clock itself.
  auto owned = std::make_unique<eng::AnimationClock>();
  auto last = fx.build();
  last->play("blink", 0, 0.1, 1);
  last->setOnComplete([&](Figure&, const std::string&) { owned.reset(); });
  owned->add(last.get());
  // A second entry behind the first, so the clock goes away while its pass still has a figure left
  // to visit.
  owned->add(second.get());
  owned->advanceTime(kTenth);
  EXPECT_EQ(owned, nullptr);
}

// Each call has to return the same object, so figures added in one place are moved from another.
TEST(SkeletonClock, SharedClockIsOne) { EXPECT_EQ(&eng::AnimationClock::shared(), &eng::AnimationClock::shared()); }

// --- The saved pose dump ------------------------------------------------------------------------

// Plays a fixed sequence at 0.1 s steps and compares the dump with the saved copy. Set
// BORQ_UPDATE_GOLDEN=1 to rewrite the copy after an intended change (and read the diff).
TEST(SkeletonFigure, PoseDumpMatchesTheSavedCopy) {
  LampFixture fx;
  auto fig = fx.build();
  // The dump opens with the setup pose, before anything is played.
  std::string dump = fig->dumpPose();
  // Adds one pose per step, so the saved text holds the setup pose and 39 more.
  auto steps = [&](int n) {
    for (int i = 0; i < n; ++i) {
      fig->advanceTime(kTenth);
      dump += fig->dumpPose();
    }
  };
  fig->play("rest");
  // Six steps cover this animation's own 0.5 s fade and one step past its end.
  steps(6);
  fig->play("glow");
  // 1.8 s runs past the 1.6 s duration, so the wrap to a new loop is in the dump.
  steps(18);
  fig->play("blink");
  // Two loops of 0.4 s end at the eighth step, and the ninth records the pose held after
  // completion.
  steps(9);
  // All three overrides at once: a 0.3 s fade, the keys squeezed into 0.5 s, and 0 for endless
  // looping, which wraps within the six steps.
  fig->play("slide", 0.3, 0.5, 0);
  steps(6);

  const fs::path saved = kDir / "lamp_pose.txt";
  // Only the presence of the variable counts, so a value of 0 rewrites the copy too.
  if (std::getenv("BORQ_UPDATE_GOLDEN")) {
    std::ofstream(saved, std::ios::binary) << dump;
    // Reported as skipped, not passed, because nothing was compared in this run.
    GTEST_SKIP() << "rewrote " << saved;
  }
  const std::string expected = readFile(saved);
  ASSERT_FALSE(expected.empty()) << saved << " is missing";
  if (dump != expected) {
    // The full result is kept outside the data folder, so a failing run never alters the saved
    // copy.
    std::ofstream(fs::temp_directory_path() / "lamp_pose.actual.txt", std::ios::binary) << dump;
    // Show the first differing line rather than two walls of text.
    std::istringstream a(dump), e(expected);
    std::string la, le;
    // Counts the equal lines before the first difference, so the message adds 1 to give a line
    // number starting at 1.
    int line = 0;
    while (std::getline(a, la) && std::getline(e, le) && la == le) ++line;
    FAIL() << "pose dump differs at line " << line + 1 << "\n  expected: " << le << "\n  actual:   " << la
           << "\n(full dump in " << (fs::temp_directory_path() / "lamp_pose.actual.txt") << ")";
  }
}

}  // namespace
