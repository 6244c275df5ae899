/*
 * Tests atlas descriptions, path and file helpers, and the asset registry that loads folders of
 * pictures a few items per frame. The registry tests write real files to a temporary directory,
 * queue folders, and call advance() until the load ends, collecting the progress reports on the
 * way. Much of what they check is the log: a LogCapture gathers the lines while it is in scope,
 * and the tests count them, so a fault must be reported once and a normal lookup not at all.
 * Captures are therefore scoped tightly, often in a block of their own, to keep the lines of one
 * step out of the count of the next.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <stb/stb_image_write.h>

#include "engine/assets/asset_manager.h"
#include "engine/assets/files.h"
#include "engine/assets/texture_atlas.h"
#include "engine/core/log.h"

#include "log_capture.h"

namespace fs = std::filesystem;

namespace {

// A fresh directory, removed with everything in it.
class TempDir {
 public:
  // mkdtemp replaces the trailing X's in place and creates the directory, so it needs a writable
  // string, and the path is taken from that string only afterwards.
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "borq_assets_XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
  }
  // The error code keeps a failed removal from throwing out of a destructor.
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }
  std::string str() const { return path_.string(); }

 private:
  fs::path path_;
};

// Makes the parent folders too, so a test can name a nested path directly. Binary mode keeps every
// byte as given, which the read test with its NUL and line-end bytes relies on.
void writeText(const fs::path& p, std::string_view text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
}

// A w x h PNG of one opaque colour.
void writePng(const fs::path& p, int w, int h, std::uint8_t shade = 200) {
  fs::create_directories(p.parent_path());
  std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4, shade);
  // Bytes 3, 7, 11 and so on are the alpha of each RGBA pixel; the other three keep `shade`.
  for (std::size_t i = 3; i < px.size(); i += 4) px[i] = 255;
  // A failed ASSERT leaves only this helper, not the test that called it; the failure is still
  // recorded.
  ASSERT_NE(stbi_write_png(p.string().c_str(), w, h, 4, px.data(), w * 4), 0) << p;
}

// The pixels are all zero: the atlas tests look at sizes, regions and roots, never at colours.
eng::Texture makeTexture(int w, int h) {
  return eng::Texture(std::make_shared<eng::TextureSource>(w, h, std::vector<std::uint8_t>(std::size_t(w) * h * 4)));
}

std::string subTexture(const std::string& name, int x, int y, int w, int h) {
  return "<SubTexture name=\"" + name + "\" x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
         "\" width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) + "\"/>";
}

// ---------------------------------------------------------------------------------------------
// Atlas parsing

TEST(TextureAtlasTest, ParsesRegionsAndFrameOffsets) {
  // The sheet is 64 x 32, so the expected u and v values below are region edges divided by 64 and
  // 32.
  const auto atlas = eng::TextureAtlas::fromXml(makeTexture(64, 32), R"(<?xml version="1.0" encoding="UTF-8"?>
    <TextureAtlas imagePath="sheet.png">
      <SubTexture name="plain" x="0" y="0" width="8" height="6" rotated="false"/>
      <SubTexture name="padded" x="10" y="4" width="20" height="10"
                  frameX="-3" frameY="-2" frameWidth="26" frameHeight="16"/>
      <SubTexture name="untrimmed" x="32" y="0" width="32" height="32"
                  frameX="0" frameY="0" frameWidth="0" frameHeight="0"/>
    </TextureAtlas>)", "Sheet");
  ASSERT_TRUE(atlas);
  EXPECT_EQ(atlas->name(), "Sheet");
  EXPECT_EQ(atlas->imagePath(), "sheet.png");
  EXPECT_EQ(atlas->size(), 3u);

  const eng::Texture plain = atlas->getTexture("plain");
  ASSERT_TRUE(plain.valid());
  // Frames share the sheet's root; they are views of it, not copies of the pixels.
  EXPECT_EQ(plain.root(), atlas->texture().root());
  EXPECT_FLOAT_EQ(plain.width(), 8);
  EXPECT_FLOAT_EQ(plain.height(), 6);
  EXPECT_FLOAT_EQ(plain.offsetX(), 0);
  EXPECT_FLOAT_EQ(plain.u1(), 8.0f / 64);
  EXPECT_FLOAT_EQ(plain.v1(), 6.0f / 32);

  const eng::Texture padded = atlas->getTexture("padded");
  EXPECT_FLOAT_EQ(padded.width(), 26);  // the logical frame, not the trimmed region
  EXPECT_FLOAT_EQ(padded.height(), 16);
  // The offset is the frame position with its sign turned: frameX -3 means the trimmed pixels
  // start 3 to the right inside the logical frame.
  EXPECT_FLOAT_EQ(padded.offsetX(), 3);
  EXPECT_FLOAT_EQ(padded.offsetY(), 2);
  EXPECT_FLOAT_EQ(padded.region().x, 10);
  EXPECT_FLOAT_EQ(padded.region().width, 20);
  // Texture coordinates come from the trimmed region (x 10, y 4), not from the larger logical
  // frame.
  EXPECT_FLOAT_EQ(padded.u0(), 10.0f / 64);
  EXPECT_FLOAT_EQ(padded.v0(), 4.0f / 32);

  // A zero frame size is how some packers say "not trimmed".
  const eng::Texture untrimmed = atlas->getTexture("untrimmed");
  EXPECT_FLOAT_EQ(untrimmed.width(), 32);
  EXPECT_FLOAT_EQ(untrimmed.offsetX(), 0);
}

TEST(TextureAtlasTest, FramesOfAnAtlasOnASubTextureAreRelativeToIt) {
  // The atlas picture is itself the region (16, 8, 32, 16) of a bigger root.
  const eng::Texture root = makeTexture(64, 32);
  // The frame "a" at (4, 2) must end up at (16 + 4, 8 + 2) = (20, 10) in the root.
  const eng::Texture sheet(root.root(), eng::Rect{16, 8, 32, 16});
  const auto atlas = eng::TextureAtlas::fromXml(
      sheet, "<TextureAtlas>" + subTexture("a", 4, 2, 10, 10) + "</TextureAtlas>", "Nested");
  ASSERT_TRUE(atlas);
  const eng::Texture a = atlas->getTexture("a");
  EXPECT_FLOAT_EQ(a.region().x, 20);
  EXPECT_FLOAT_EQ(a.region().y, 10);

  // Inside the root but outside the sheet: refused.
  LogCapture log;
  // "b" ends at x 30 + 10 = 40, past the sheet's width of 32. In the root it would end at 16 + 40
  // = 56, still inside 64, so checking against the root alone would let it through.
  EXPECT_FALSE(eng::TextureAtlas::fromXml(
      sheet, "<TextureAtlas>" + subTexture("b", 30, 0, 10, 10) + "</TextureAtlas>", "Nested"));
  EXPECT_EQ(log.lines.size(), 1u);
}

TEST(TextureAtlasTest, PrefixLookupsFollowStringOrder) {
  // The names around "benar" ("benaq9", "benas0") sort just before and just after its range, to
  // catch a search that starts too early or runs on too long.
  std::vector<std::string> names = {"benar", "benaq9", "benas0", "salah0001", "benar00010", "benar0010"};
  for (int i = 1; i <= 9; ++i) names.push_back("benar000" + std::to_string(i));
  // Shuffled so that sorted results cannot come from the order in the XML; the fixed seed keeps
  // the engine's sequence the same from run to run.
  std::shuffle(names.begin(), names.end(), std::mt19937(7));
  std::string xml = "<TextureAtlas>";
  // Each frame's x is its position in the list, so a texture tells which frame it is.
  for (std::size_t i = 0; i < names.size(); ++i) xml += subTexture(names[i], static_cast<int>(i), 0, 1, 1);
  xml += "</TextureAtlas>";
  const auto atlas = eng::TextureAtlas::fromXml(makeTexture(32, 1), xml, "Wudhu");
  ASSERT_TRUE(atlas);

  // Plain string order, not numeric order: "benar00010" comes right after "benar0001" because it
  // extends it. "benar0010" is left out, as its eighth character is 1 where the prefix has 0.
  const std::vector<std::string> expected = {"benar0001", "benar00010", "benar0002", "benar0003", "benar0004",
                                             "benar0005", "benar0006",  "benar0007", "benar0008", "benar0009"};
  EXPECT_EQ(atlas->getNames("benar000"), expected);
  const std::vector<eng::Texture> frames = atlas->getTextures("benar000");
  ASSERT_EQ(frames.size(), expected.size());
  // Maps each returned frame back to its place in the shuffled list through x, which proves that
  // getTextures gives the same frames in the same order as getNames.
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const auto at = std::find(names.begin(), names.end(), expected[i]) - names.begin();
    EXPECT_FLOAT_EQ(frames[i].region().x, static_cast<float>(at)) << expected[i];
  }

  EXPECT_EQ(atlas->getNames("benar").front(), "benar");  // the prefix itself is a match
  EXPECT_EQ(atlas->getNames("benar").back(), "benar0010");
  // The empty prefix matches every name, those outside the "benar" group included.
  EXPECT_EQ(atlas->getNames("").size(), names.size());
  // A prefix that matches nothing is a normal answer and logs no line, unlike getTexture with a
  // missing name.
  LogCapture log;
  EXPECT_TRUE(atlas->getNames("benar1").empty());
  EXPECT_TRUE(atlas->getTextures("zzz").empty());
  // 0xff is the highest byte value, so the end of this range cannot be found by raising the last
  // byte by one.
  EXPECT_TRUE(atlas->getTextures("\xff").empty());
  EXPECT_TRUE(log.lines.empty());
}

TEST(TextureAtlasTest, MissingFrameLogsExactlyOneLine) {
  const auto atlas = eng::TextureAtlas::fromXml(
      makeTexture(8, 8), "<TextureAtlas>" + subTexture("Tombol", 0, 0, 4, 4) + "</TextureAtlas>", "AtlasMenu");
  ASSERT_TRUE(atlas);
  LogCapture log;
  EXPECT_TRUE(atlas->getTexture("Tombol").valid());
  // Names are case-sensitive, and hasTexture asks without logging; the capture is still empty
  // after it.
  EXPECT_FALSE(atlas->hasTexture("tombol"));
  EXPECT_TRUE(log.lines.empty());

  const eng::Texture t = atlas->getTexture("tombol");
  EXPECT_FALSE(t.valid());
  EXPECT_FLOAT_EQ(t.width(), 0);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0], "missing frame \"tombol\" in atlas \"AtlasMenu\"");
}

TEST(TextureAtlasTest, AcceptsEdgeCasesThatAreStillValid) {
  LogCapture log;
  // An atlas without a single SubTexture is valid and simply has size 0.
  const auto empty = eng::TextureAtlas::fromXml(makeTexture(4, 4), "<TextureAtlas imagePath='x.png'/>", "E");
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->size(), 0u);

  // Regions touching the far edges, decimals, and unknown elements and attributes.
  const auto edges = eng::TextureAtlas::fromXml(makeTexture(64, 32), R"(<TextureAtlas>
      <SubTexture name="right" x="54" y="0" width="10" height="32" pivotX="1"/>
      <SubTexture name="half" x="0.5" y="0" width="1.5" height="2"/>
      <Comment>packer notes</Comment>
      <SubTexture name="dup" x="0" y="0" width="1" height="1"/>
      <SubTexture name="dup" x="2" y="0" width="1" height="1"/>
    </TextureAtlas>)", "E");
  // "right" ends at 54 + 10 = 64, exactly the sheet's width, so the bounds check has to accept
  // equality. The unknown pivotX and the Comment element are passed over in silence.
  ASSERT_TRUE(edges);
  EXPECT_FLOAT_EQ(edges->getTexture("half").region().x, 0.5f);
  // A repeated name is reported once and the later SubTexture wins.
  EXPECT_FLOAT_EQ(edges->getTexture("dup").region().x, 2);
  // The single line is the one about "dup"; nothing else in either atlas is worth reporting.
  EXPECT_EQ(log.lines.size(), 1u);
}

struct BrokenAtlas {
  const char* what;
  std::string xml;
};

TEST(TextureAtlasTest, MalformedDescriptionsAreRefusedWithOneLine) {
  // The attributes most cases share, all valid for the 64 x 32 sheet, so that each of those cases
  // has one fault only and is refused for that fault.
  const std::string ok = " y=\"0\" width=\"4\" height=\"4\"";
  // The numeric cases want the whole attribute to be one finite number: no unit, hex prefix,
  // leading space or trailing NUL. The bounds cases miss by little: 61 + 4 = 65 is past 64, and 30
  // + 4 = 34 is past 32. "bad after good" shows that one bad region refuses the whole atlas
  // instead of leaving a partial one.
  const std::vector<BrokenAtlas> cases = {
      {"empty", ""},
      {"not XML", "this is not an atlas"},
      {"unclosed", "<TextureAtlas><SubTexture name=\"a\" x=\"0\"" + ok},
      {"mismatched tags", "<TextureAtlas><SubTexture></TextureAtlas>"},
      {"wrong root", "<Atlas>" + subTexture("a", 0, 0, 4, 4) + "</Atlas>"},
      {"no name", "<TextureAtlas><SubTexture x=\"0\"" + ok + "/></TextureAtlas>"},
      {"empty name", "<TextureAtlas><SubTexture name=\"\" x=\"0\"" + ok + "/></TextureAtlas>"},
      {"no x", "<TextureAtlas><SubTexture name=\"a\"" + ok + "/></TextureAtlas>"},
      {"no height", "<TextureAtlas><SubTexture name=\"a\" x=\"0\" y=\"0\" width=\"4\"/></TextureAtlas>"},
      {"text x", "<TextureAtlas><SubTexture name=\"a\" x=\"abc\"" + ok + "/></TextureAtlas>"},
      {"empty x", "<TextureAtlas><SubTexture name=\"a\" x=\"\"" + ok + "/></TextureAtlas>"},
      {"unit suffix", "<TextureAtlas><SubTexture name=\"a\" x=\"2px\"" + ok + "/></TextureAtlas>"},
      {"hex", "<TextureAtlas><SubTexture name=\"a\" x=\"0x1\"" + ok + "/></TextureAtlas>"},
      {"space", "<TextureAtlas><SubTexture name=\"a\" x=\" 1\"" + ok + "/></TextureAtlas>"},
      {"nan", "<TextureAtlas><SubTexture name=\"a\" x=\"nan\"" + ok + "/></TextureAtlas>"},
      {"inf", "<TextureAtlas><SubTexture name=\"a\" x=\"inf\"" + ok + "/></TextureAtlas>"},
      {"overflow", "<TextureAtlas><SubTexture name=\"a\" x=\"1e400\"" + ok + "/></TextureAtlas>"},
      {"huge", "<TextureAtlas><SubTexture name=\"a\" x=\"99999999999\"" + ok + "/></TextureAtlas>"},
      {"negative x", "<TextureAtlas>" + subTexture("a", -1, 0, 4, 4) + "</TextureAtlas>"},
      {"negative width", "<TextureAtlas>" + subTexture("a", 0, 0, -4, 4) + "</TextureAtlas>"},
      {"past right", "<TextureAtlas>" + subTexture("a", 61, 0, 4, 4) + "</TextureAtlas>"},
      {"past bottom", "<TextureAtlas>" + subTexture("a", 0, 30, 4, 4) + "</TextureAtlas>"},
      {"offset without frame size",
       "<TextureAtlas><SubTexture name=\"a\" x=\"0\"" + ok + " frameX=\"-1\"/></TextureAtlas>"},
      {"frame width only",
       "<TextureAtlas><SubTexture name=\"a\" x=\"0\"" + ok + " frameWidth=\"8\"/></TextureAtlas>"},
      {"negative frame size", "<TextureAtlas><SubTexture name=\"a\" x=\"0\"" + ok +
                                  " frameX=\"0\" frameY=\"0\" frameWidth=\"-8\" frameHeight=\"8\"/></TextureAtlas>"},
      {"bad frameY", "<TextureAtlas><SubTexture name=\"a\" x=\"0\"" + ok +
                         " frameX=\"0\" frameY=\"up\" frameWidth=\"8\" frameHeight=\"8\"/></TextureAtlas>"},
      {"rotated", "<TextureAtlas><SubTexture name=\"a\" x=\"0\"" + ok + " rotated=\"true\"/></TextureAtlas>"},
      {"bad rotated", "<TextureAtlas><SubTexture name=\"a\" x=\"0\"" + ok + " rotated=\"maybe\"/></TextureAtlas>"},
      {"bad after good",
       "<TextureAtlas>" + subTexture("a", 0, 0, 4, 4) + subTexture("b", 0, 0, 99, 4) + "</TextureAtlas>"},
      {"embedded NUL", "<TextureAtlas><SubTexture name=\"a\" x=\"0" + std::string(1, '\0') + "\"" + ok + "/></TextureAtlas>"},
  };
  for (const BrokenAtlas& c : cases) {
    // A new capture for each case, so the count of one line holds case by case.
    LogCapture log;
    EXPECT_FALSE(eng::TextureAtlas::fromXml(makeTexture(64, 32), c.xml, "Broken")) << c.what;
    // ASSERT, not EXPECT: the next check prints lines[0], which must exist.
    ASSERT_EQ(log.lines.size(), 1u) << c.what;
    EXPECT_EQ(log.startingWith("cannot build atlas \"Broken\": "), 1u) << c.what << ": " << log.lines[0];
  }

  LogCapture log;
  EXPECT_FALSE(eng::TextureAtlas::fromXml(eng::Texture(), "<TextureAtlas/>", "NoPicture"));
  // The overload with pointer and length must refuse a null pointer even when the length says
  // there are 10 bytes.
  EXPECT_FALSE(eng::TextureAtlas::fromXml(makeTexture(4, 4), nullptr, 10, "NoData"));
  EXPECT_EQ(log.lines.size(), 2u);
}

TEST(TextureAtlasTest, MutatedDescriptionsNeverYieldFramesOutsideThePicture) {
  // Six regions at x 0 to 50, each 9 wide and 20 high from y 2, so the untouched text fits the 64
  // x 32 sheet with some room. Small changes to a digit can push a region over an edge.
  std::string base = "<TextureAtlas imagePath=\"s.png\">";
  for (int i = 0; i < 6; ++i) {
    base += "<SubTexture name=\"f" + std::to_string(i) + "\" x=\"" + std::to_string(i * 10) +
            "\" y=\"2\" width=\"9\" height=\"20\" frameX=\"-1\" frameY=\"-1\" frameWidth=\"11\" frameHeight=\"22\"/>";
  }
  base += "</TextureAtlas>";
  static constexpr char kAlphabet[] = "<>/=\" -.0123456789e\0xyz";
  // The explicit length keeps the NUL inside the alphabet and drops only the terminator; building
  // from the pointer alone would stop at that NUL.
  const std::string alphabet(kAlphabet, sizeof kAlphabet - 1);
  // The engine's output for a given seed is fixed by the C++ standard, so a failing round comes
  // back on the next run.
  std::mt19937 rng(2024);
  LogCapture log;  // keeps the refusals off the test output
  int accepted = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string xml = base;
    const int edits = 1 + static_cast<int>(rng() % 4);
    for (int e = 0; e < edits; ++e) {
      // The size cannot reach 0 here: at most 4 edits remove at most 8 bytes each, 32 in all, from
      // a text of several hundred.
      const std::size_t at = rng() % xml.size();
      switch (rng() % 3) {
        case 0: xml[at] = alphabet[rng() % alphabet.size()]; break;
        // erase stops at the end of the string when fewer bytes are left than asked for.
        case 1: xml.erase(at, 1 + rng() % 8); break;
        default: xml.insert(at, 1, alphabet[rng() % alphabet.size()]); break;
      }
    }
    const auto atlas = eng::TextureAtlas::fromXml(makeTexture(64, 32), xml, "Fuzz");
    // A refusal is a fine outcome. Only atlases that were accepted have to prove that their frames
    // lie inside the picture.
    if (!atlas) continue;
    ++accepted;
    for (const eng::Texture& t : atlas->getTextures()) {
      const eng::Rect& r = t.region();
      EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.width >= 0 && r.height >= 0 && r.right() <= 64 && r.bottom() <= 32)
          << xml;
    }
  }
  EXPECT_GT(accepted, 0);  // some mutations land in harmless places: the accepting path ran too
}

// ---------------------------------------------------------------------------------------------
// Paths and files

TEST(FilesTest, JoinPathStaysInsideTheBase) {
  struct Case {
    const char* base;
    const char* rel;
    const char* expected;
  };
  // Empty and "." segments drop out, and a trailing slash goes with them. Only a segment that is
  // exactly ".." means the parent, so names such as "..hidden", "x.." and "..." pass unchanged.
  for (const Case& c : std::vector<Case>{{"app", "embed/UI", "app/embed/UI"},
                                         {"app", "embed/UI/", "app/embed/UI"},
                                         {"app/", "./embed//UI", "app/embed/UI"},
                                         {"app", "", "app"},
                                         {"", "embed", "embed"},
                                         {"", "", "."},
                                         {"/", "a", "/a"},
                                         {"app", "..hidden/x..", "app/..hidden/x.."},
                                         {"app", "a/.../b", "app/a/.../b"}}) {
    LogCapture log;
    EXPECT_EQ(eng::joinPath(c.base, c.rel), std::optional<std::string>(c.expected)) << c.base << " + " << c.rel;
    EXPECT_TRUE(log.lines.empty());
  }

  // Any ".." segment is refused, even in "a/../b", which would resolve to a place inside the base.
  // The last entry gives its length so that the NUL stays in the string.
  for (const std::string& rel : std::vector<std::string>{"..", "../x", "a/../../x", "a/../b", "a/..",
                                                        "embed/UI/../../..", "/etc/passwd", "/", std::string("a\0b", 3)}) {
    LogCapture log;
    EXPECT_FALSE(eng::joinPath("app", rel)) << rel;
    ASSERT_EQ(log.lines.size(), 1u) << rel;
    EXPECT_EQ(log.startingWith("refused path "), 1u) << log.lines[0];
  }
}

TEST(FilesTest, ReadFileReturnsExactBytesOrNothing) {
  TempDir dir;
  // The NUL, the CR LF pair and the bytes above 0x7f would show a reader that stops at NUL or
  // converts text. The length is given because a plain literal would end at the NUL.
  const std::string bytes("\x89PNG\0\r\n\xff tail", 12);
  writeText(dir.path() / "data.bin", bytes);
  writeText(dir.path() / "empty.bin", "");

  const auto data = eng::readFile((dir.path() / "data.bin").string());
  ASSERT_TRUE(data);
  EXPECT_EQ(std::string(data->begin(), data->end()), bytes);
  const auto empty = eng::readFile((dir.path() / "empty.bin").string());
  // An empty file is a successful read with no bytes, and has to stay distinct from a failure.
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());

  // A missing file, a directory and an empty path all fail the same way, with one line each.
  for (const std::string& bad : std::vector<std::string>{(dir.path() / "nope.bin").string(), dir.str(), ""}) {
    LogCapture log;
    EXPECT_FALSE(eng::readFile(bad)) << bad;
    ASSERT_EQ(log.lines.size(), 1u) << bad;
    EXPECT_EQ(log.startingWith("cannot read file "), 1u) << log.lines[0];
  }
}

// ---------------------------------------------------------------------------------------------
// The registry

constexpr const char* kSpritesXml = R"(<TextureAtlas imagePath="UI_sprites.png">
  <SubTexture name="btn_up" x="0" y="0" width="8" height="8"/>
  <SubTexture name="btn_down" x="8" y="0" width="8" height="8" frameX="-1" frameY="-1" frameWidth="10" frameHeight="10"/>
</TextureAtlas>)";

// Runs a load to the end, recording every report and how many advance() calls it took.
struct LoadRun {
  std::vector<double> reports;
  int advances = 0;
};

// Queues nothing itself: the caller enqueues folders and sets budget, clock and workers first.
// maxAdvances keeps a load that never finishes from hanging the test; the checks after it then
// fail instead.
LoadRun runLoad(eng::AssetManager& assets, int maxAdvances = 1000) {
  LoadRun run;
  EXPECT_TRUE(assets.loadQueue([&run](double p) { run.reports.push_back(p); }));
  EXPECT_TRUE(run.reports.empty()) << "loadQueue must not report";
  while (assets.isLoading() && run.advances < maxAdvances) {
    assets.advance();
    ++run.advances;
  }
  return run;
}

// Compares with exactly 1.0, not nearly, because a load screen may test for equality, and counts
// it once so that the end is announced only once. It also wants one report per advance(), so it
// does not suit a load that takes only what its workers have ready; the timed worker test makes
// its own checks.
void expectWellFormedProgress(const LoadRun& run) {
  ASSERT_FALSE(run.reports.empty());
  EXPECT_EQ(run.reports.back(), 1.0);
  EXPECT_EQ(std::count(run.reports.begin(), run.reports.end(), 1.0), 1);
  for (std::size_t i = 0; i < run.reports.size(); ++i) {
    EXPECT_GE(run.reports[i], 0.0);
    if (i > 0) {
      EXPECT_GT(run.reports[i], run.reports[i - 1]) << "report " << i;
    }
  }
  // One report per advance() while loading.
  EXPECT_EQ(run.reports.size(), static_cast<std::size_t>(run.advances));
}

class AssetManagerTest : public ::testing::Test {
 protected:
  // Each file stands for a rule. Shade and shade differ only in case, so the tests need a
  // case-sensitive file system. readme.txt and the hidden .thumb.png must be ignored, Logo.PNG has
  // an upper-case extension, hints/ is a subfolder, and orphan.xml has no picture beside it. In
  // all there are 4 + 2 + 10 = 16 plain pictures and one atlas.
  void SetUp() override {
    const fs::path app = dir_.path();
    writePng(app / "embed/background/BG.png", 4, 2);
    writePng(app / "embed/background/Shade.png", 3, 3);
    writePng(app / "embed/background/shade.png", 5, 1);
    writePng(app / "embed/background/bg_menu.png", 2, 2);
    writeText(app / "embed/background/readme.txt", "not an asset");
    writePng(app / "embed/background/.thumb.png", 1, 1);
    writePng(app / "embed/UI/UI_sprites.png", 16, 8);
    writeText(app / "embed/UI/UI_sprites.xml", kSpritesXml);
    writePng(app / "embed/UI/Logo.PNG", 6, 4);
    writePng(app / "embed/UI/hints/teks1.png", 7, 2);
    writeText(app / "embed/UI/orphan.xml", "<TextureAtlas/>");
    for (int i = 0; i < 10; ++i) writePng(app / "embed/many" / ("p" + std::to_string(i) + ".png"), 2, 2);
  }

  // Scale 1 and not verbose. The registry reads from the fixture's directory, which outlives it,
  // since the fixture's members are destroyed after the test body has returned.
  std::unique_ptr<eng::AssetManager> make(bool mipmaps = false) {
    auto a = std::make_unique<eng::AssetManager>(1.0, mipmaps, false);
    a->setAppDir(dir_.str());
    return a;
  }

  TempDir dir_;
};

TEST_F(AssetManagerTest, ProgressRisesStrictlyAndEndsAtExactlyOneOnce) {
  auto assets = make();
  assets->enqueue("embed/many");
  // The fields are items, bytes and time per frame. Three items a frame over ten files gives
  // reports after 3, 6, 9 and 10 items, hence 0.3, 0.6, 0.9 and 1.0.
  assets->setBudget({3, std::size_t{1} << 30, 0});
  const LoadRun run = runLoad(*assets);
  expectWellFormedProgress(run);
  EXPECT_EQ(run.reports, (std::vector<double>{0.3, 0.6, 0.9, 1.0}));
  EXPECT_FALSE(assets->isLoading());
  EXPECT_EQ(assets->itemsDone(), 10u);

  // Done: further frames report nothing.
  LogCapture log;
  assets->advance();
  assets->advance();
  EXPECT_TRUE(log.lines.empty());
  EXPECT_EQ(assets->getTextureNames().size(), 10u);
}

TEST_F(AssetManagerTest, BudgetSpreadsLoadingOverFrames) {
  struct Case {
    const char* what;
    eng::LoadBudget budget;
    bool fakeClock;
    int advances;  // for the 10 files of "embed/many"
  };
  const std::size_t big = std::size_t{1} << 30;
  // A limit never stops a frame from taking its first item, or a load could stall for good: no
  // budget at all and a limit of 1 byte both still move one file a frame, 10 frames in all. A time
  // of 0 sets no time limit, as the row that loads everything in one frame shows.
  for (const Case& c : std::vector<Case>{
           {"default budget", eng::LoadBudget{}, false, 3},
           {"one item a frame", {1, big, 0}, false, 10},
           {"at least one item even with no budget", {0, 0, 0}, false, 10},
           {"byte limit", {100, 1, 0}, false, 10},
           {"everything at once", {100, big, 0}, false, 1},
           // The fake clock moves 5 ms per reading: two items fit in 8 ms. Decoded on the loop's
           // thread, so every item is ready when asked for.
           {"time limit", {100, big, 8 * eng::kNanosPerMilli}, true, 5},
       }) {
    auto assets = make();
    // Queued with a trailing slash here and without one in other tests; both forms name the same
    // folder.
    assets->enqueue("embed/many/");
    assets->setBudget(c.budget);
    if (c.fakeClock) assets->setWorkerThreads(0);
    eng::Nanos t = 0;
    // Each reading returns the time after the step, so the loader sees 5, 10, 15 ms and so on. At
    // two items a frame, ten files take 5 frames.
    if (c.fakeClock) assets->setTimeSource([&t] { return t += 5 * eng::kNanosPerMilli; });
    const LoadRun run = runLoad(*assets);
    EXPECT_EQ(run.advances, c.advances) << c.what;
    expectWellFormedProgress(run);
    EXPECT_EQ(assets->getTextureNames().size(), 10u) << c.what;
  }
}

TEST_F(AssetManagerTest, EmptyMissingOrEscapingQueuesStillReachOne) {
  struct Case {
    std::vector<std::string> folders;
    std::string expectedLine;  // prefix; empty: no line
  };
  // A queue with nothing to load still reports 1.0, once, so that whoever waits for the end of the
  // load is not left waiting.
  for (const Case& c : std::vector<Case>{
           {{}, ""},
           {{"embed/Splash_Nope"}, "missing folder \"embed/Splash_Nope\""},
           {{"embed/background/BG.png"}, "missing folder \"embed/background/BG.png\""},  // a file, not a folder
           {{"../outside"}, "refused path \"../outside\""},
       }) {
    auto assets = make();
    for (const auto& f : c.folders) assets->enqueue(f);
    LogCapture log;
    const LoadRun run = runLoad(*assets);
    EXPECT_EQ(run.reports, std::vector<double>{1.0});
    // The line count is asserted before lines[0] is printed, and an empty queue must log nothing
    // at all.
    ASSERT_EQ(log.lines.size(), c.expectedLine.empty() ? 0u : 1u) << c.expectedLine;
    if (!c.expectedLine.empty()) {
      EXPECT_EQ(log.startingWith(c.expectedLine), 1u) << log.lines[0];
    }
  }

  // A missing folder among real ones: the rest loads.
  auto assets = make();
  assets->enqueue("embed/Nope/");
  assets->enqueue("embed/background");
  LogCapture log;
  const LoadRun run = runLoad(*assets);
  expectWellFormedProgress(run);
  // The line quotes the folder as it was queued, trailing slash included.
  EXPECT_EQ(log.startingWith("missing folder \"embed/Nope/\""), 1u);
  EXPECT_TRUE(assets->hasTexture("BG"));
}

TEST_F(AssetManagerTest, KeysAreCaseSensitiveFileNamesWithoutExtension) {
  auto assets = make();
  assets->enqueue("embed/background/");
  assets->enqueue("embed/UI");
  LogCapture log;
  runLoad(*assets);
  // Only the orphan description is worth a line.
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("orphan.xml"), std::string::npos) << log.lines[0];
  log.lines.clear();

  // Byte order, so upper case comes before lower case: "Shade" stands before "bg_menu".
  EXPECT_EQ(assets->getTextureNames(),
            (std::vector<std::string>{"BG", "Logo", "Shade", "bg_menu", "shade", "teks1"}));
  EXPECT_EQ(assets->getTextureAtlasNames(), std::vector<std::string>{"UI_sprites"});
  EXPECT_FLOAT_EQ(assets->getTexture("Shade").width(), 3);
  EXPECT_FLOAT_EQ(assets->getTexture("shade").width(), 5);
  // Two separate pictures, not one that answers to both spellings.
  EXPECT_NE(assets->getTexture("Shade").root(), assets->getTexture("shade").root());
  EXPECT_FLOAT_EQ(assets->getTexture("teks1").width(), 7);  // from a subfolder
  EXPECT_FLOAT_EQ(assets->getTexture("Logo").height(), 4);  // upper-case extension
  EXPECT_TRUE(log.lines.empty());

  // One wrong key of each kind: with extension, in the wrong case, for a file that is no asset,
  // hidden, for a description alone, and with the subfolder in front.
  for (const char* absent : {"BG.png", "bg", "SHADE", "readme", ".thumb", "orphan", "hints/teks1"}) {
    LogCapture one;
    EXPECT_FALSE(assets->getTexture(absent).valid()) << absent;
    ASSERT_EQ(one.lines.size(), 1u);
    EXPECT_EQ(one.lines[0], "missing picture \"" + std::string(absent) + "\"");
  }
}

TEST_F(AssetManagerTest, DescriptionBesideAPictureMakesAnAtlas) {
  // The mipmap setting must reach the atlas's picture as well as plain ones, so both are checked
  // under both values.
  for (const bool mipmaps : {false, true}) {
    auto assets = make(mipmaps);
    assets->enqueue("embed/UI");
    {
      // This capture ends with the block and takes the orphan's line with it; the later capture
      // then holds nothing but the lines of the three lookups.
      LogCapture quiet;
      runLoad(*assets);
    }
    const auto atlas = assets->getTextureAtlas("UI_sprites");
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->name(), "UI_sprites");
    // Sorted by name, although the description lists btn_up first.
    EXPECT_EQ(atlas->getNames(), (std::vector<std::string>{"btn_down", "btn_up"}));
    const eng::Texture down = atlas->getTexture("btn_down");
    EXPECT_FLOAT_EQ(down.region().x, 8);
    // 10 is the logical frame width; the trimmed region is 8 wide.
    EXPECT_FLOAT_EQ(down.width(), 10);
    EXPECT_EQ(down.root()->width, 16);
    EXPECT_EQ(down.root()->mipmaps, mipmaps);
    EXPECT_EQ(assets->getTexture("Logo").root()->mipmaps, mipmaps);

    // The atlas's picture is not also a picture of its own, and the orphan is no atlas.
    LogCapture log;
    EXPECT_FALSE(assets->getTexture("UI_sprites").valid());
    EXPECT_FALSE(assets->getTextureAtlas("orphan"));
    EXPECT_FALSE(assets->getTextureAtlas("Logo"));
    EXPECT_EQ(log.lines, (std::vector<std::string>{"missing picture \"UI_sprites\"", "missing atlas \"orphan\"",
                                                   "missing atlas \"Logo\""}));
  }
}

TEST_F(AssetManagerTest, BrokenFilesAreSkippedAndLoadingGoesOn) {
  const fs::path app = dir_.path();
  // The name says PNG but the bytes do not, so this fails at decoding and not at the choice of
  // files.
  writeText(app / "embed/broken/notapng.png", "GIF89a nonsense");
  writePng(app / "embed/broken/sheet.png", 4, 4);
  // The description lacks x, y and sizes. Its picture is good, yet it must not turn up as a plain
  // picture instead of the atlas: hasTexture("sheet") is false below.
  writeText(app / "embed/broken/sheet.xml", "<TextureAtlas><SubTexture name=\"a\"/></TextureAtlas>");
  writePng(app / "embed/broken/fine.png", 4, 4);
  auto assets = make();
  assets->enqueue("embed/broken");
  LogCapture log;
  const LoadRun run = runLoad(*assets);
  expectWellFormedProgress(run);
  EXPECT_EQ(log.lines.size(), 2u);  // one per broken file
  log.lines.clear();
  EXPECT_TRUE(assets->hasTexture("fine"));
  EXPECT_FALSE(assets->getTexture("notapng").valid());
  EXPECT_FALSE(assets->getTextureAtlas("sheet"));
  EXPECT_FALSE(assets->hasTexture("sheet"));
  // One line each from getTexture and getTextureAtlas; the two hasTexture calls add none.
  EXPECT_EQ(log.lines.size(), 2u);
}

TEST_F(AssetManagerTest, LaterFolderWinsARepeatedKey) {
  // 9 x 9 against the 4 x 2 picture in embed/background, so the width tells which of the two was
  // kept.
  writePng(dir_.path() / "embed/second/BG.png", 9, 9);
  auto assets = make();
  assets->enqueue("embed/background");
  assets->enqueue("embed/second");
  LogCapture log;
  runLoad(*assets);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("\"BG\""), std::string::npos) << log.lines[0];
  EXPECT_FLOAT_EQ(assets->getTexture("BG").width(), 9);
}

TEST_F(AssetManagerTest, MissingKeysLogOneLineAtAnyTime) {
  auto assets = make();
  // Run once before any load and once in the middle of one, to show that a lookup does not wait
  // and gives the same answer and the same two lines in both states. The prefix search stays
  // silent.
  auto expectMissing = [&] {
    LogCapture log;
    EXPECT_FALSE(assets->getTexture("BG").valid());
    EXPECT_FALSE(assets->getTextureAtlas("UI_sprites"));
    EXPECT_TRUE(assets->getTextures("btn").empty());
    EXPECT_EQ(log.lines, (std::vector<std::string>{"missing picture \"BG\"", "missing atlas \"UI_sprites\""}));
  };
  expectMissing();  // never loaded
  assets->enqueue("embed/many");
  assets->enqueue("embed/background");
  assets->enqueue("embed/UI");
  // One item a frame, with embed/many queued first: after the single advance() below, neither the
  // background nor the UI folder has been taken in.
  assets->setBudget({1, std::size_t{1} << 30, 0});
  {
    LogCapture orphan;
    ASSERT_TRUE(assets->loadQueue(nullptr));
    assets->advance();
  }
  expectMissing();  // loading, not there yet
  {
    LogCapture log;
    // Refusing the second load must leave the first one running; the lookup of BG at the end shows
    // that it finished.
    EXPECT_FALSE(assets->loadQueue(nullptr)) << "a second load while one runs";
    EXPECT_EQ(log.lines.size(), 1u);
  }
  LogCapture quiet;
  while (assets->isLoading()) assets->advance();
  EXPECT_TRUE(assets->getTexture("BG").valid());
}

TEST_F(AssetManagerTest, GameAtlasesAreAddedReplacedAndSearched) {
  auto assets = make();
  assets->enqueue("embed/UI");
  {
    LogCapture quiet;
    runLoad(*assets);
  }
  auto first = eng::TextureAtlas::fromXml(
      makeTexture(8, 8), "<TextureAtlas>" + subTexture("btn_zz", 0, 0, 1, 1) + "</TextureAtlas>", "AtlasMenu");
  auto second = eng::TextureAtlas::fromXml(
      makeTexture(8, 8),
      "<TextureAtlas>" + subTexture("btn_mid", 1, 0, 1, 1) + subTexture("btn_a", 2, 0, 1, 1) + "</TextureAtlas>",
      "AtlasMenu");
  ASSERT_TRUE(first && second);
  assets->addTextureAtlas("AtlasMenu", first);
  // The same key replaces the atlas as a whole and does not merge frames: btn_zz from the first is
  // gone, so the prefix search below finds 4 frames and not 5.
  assets->addTextureAtlas("AtlasMenu", second);
  EXPECT_EQ(assets->getTextureAtlas("AtlasMenu"), second);
  EXPECT_EQ(assets->getTextureAtlas("UI_sprites")->size(), 2u);

  // Frames of every atlas, in frame-name order.
  const std::vector<eng::Texture> btns = assets->getTextures("btn_");
  // The order is by frame name across atlases, not atlas by atlas, so the two roots alternate:
  // second, UI_sprites, second, UI_sprites.
  ASSERT_EQ(btns.size(), 4u);  // btn_a, btn_down, btn_mid, btn_up
  EXPECT_EQ(btns[0].root(), second->texture().root());
  EXPECT_EQ(btns[1].root(), assets->getTextureAtlas("UI_sprites")->texture().root());
  EXPECT_EQ(btns[2].root(), second->texture().root());
  EXPECT_FLOAT_EQ(btns[2].region().x, 1);
  EXPECT_EQ(btns[3].root(), btns[1].root());

  // Adding null under a key removes the atlas that was there.
  assets->addTextureAtlas("AtlasMenu", nullptr);
  EXPECT_FALSE(assets->hasTextureAtlas("AtlasMenu"));
}

TEST_F(AssetManagerTest, ProgressCallbackMayDestroyOrReuseTheRegistry) {
  // Destroyed from an intermediate report, then from the final one (ASan checks the aftermath).
  for (const double killAt : {0.5, 1.0}) {
    std::unique_ptr<eng::AssetManager> assets = make();
    assets->enqueue("embed/many");
    // Five of ten files a frame gives the reports 0.5 and 1.0, the two moments at which the
    // registry is destroyed.
    assets->setBudget({5, std::size_t{1} << 30, 0});
    std::vector<double> reports;
    ASSERT_TRUE(assets->loadQueue([&](double p) {
      reports.push_back(p);
      // This destroys the registry while its own advance() is still on the stack. After a report,
      // advance() must therefore not touch its members again, and this lambda uses nothing it
      // captured after the reset.
      if (p >= killAt) assets.reset();
    }));
    // The loop condition looks at the pointer because the callback may have emptied it during the
    // previous round.
    for (int i = 0; i < 5 && assets; ++i) assets->advance();
    EXPECT_FALSE(assets);
    EXPECT_EQ(reports.back(), killAt);
  }

  // The final report adds the game's atlases and starts the next load, as a load screen would.
  std::unique_ptr<eng::AssetManager> assets = make();
  assets->enqueue("embed/background");
  std::vector<double> second;
  int finals = 0;
  ASSERT_TRUE(assets->loadQueue([&](double p) {
    if (p < 1.0) return;
    ++finals;
    assets->addTextureAtlas("Extra", eng::TextureAtlas::fromXml(makeTexture(2, 2), "<TextureAtlas/>", "Extra"));
    assets->enqueue("embed/many");
    // A second load is refused while one runs, so the registry has to count the first as finished
    // before it sends the final report. It also has to survive having its callback replaced during
    // the call.
    EXPECT_TRUE(assets->loadQueue([&](double q) { second.push_back(q); }));
  }));
  // A fixed number of frames, well above what both folders need, also shows that frames after the
  // end do not repeat the final report.
  for (int i = 0; i < 20; ++i) assets->advance();
  EXPECT_EQ(finals, 1);
  EXPECT_TRUE(assets->hasTextureAtlas("Extra"));
  ASSERT_FALSE(second.empty());
  EXPECT_EQ(second.back(), 1.0);
  EXPECT_TRUE(assets->hasTexture("BG"));
  EXPECT_TRUE(assets->hasTexture("p9"));
}

// Decoding on workers changes nothing a run can see: the same reports after the same advances,
// the same items, the same lines in the same order, for every budget and number of workers.
TEST_F(AssetManagerTest, WorkersTakeInTheSameItemsReportsAndLinesAsTheLoopThread) {
  const fs::path app = dir_.path();
  writeText(app / "embed/broken/notapng.png", "GIF89a nonsense");
  writePng(app / "embed/broken/sheet.png", 4, 4);
  writeText(app / "embed/broken/sheet.xml", "<TextureAtlas><SubTexture name=\"a\"/></TextureAtlas>");
  writePng(app / "embed/broken/fine.png", 4, 4);
  writePng(app / "embed/second/BG.png", 9, 9);  // a repeated key

  // Everything a caller can observe of one load; two loads count as equal when all of these match.
  struct Seen {
    LoadRun run;
    std::vector<std::string> lines, pictures, atlases;
    std::vector<int> sizes;
  };
  // Loads the same five folders into a new registry. With 0 workers the decoding is done on the
  // calling thread, which gives the reference for the other runs.
  auto load = [&](const eng::LoadBudget& budget, int workers) {
    auto assets = make();
    assets->setWorkerThreads(workers);
    assets->setBudget(budget);
    for (const char* f : {"embed/many", "embed/broken", "embed/background", "embed/UI", "embed/second"}) assets->enqueue(f);
    Seen seen;
    {
      LogCapture log;
      seen.run = runLoad(*assets);
      seen.lines = log.lines;
    }
    seen.pictures = assets->getTextureNames();
    seen.atlases = assets->getTextureAtlasNames();
    // The width tells which BG won the repeated key: 9 for embed/second, 4 for embed/background.
    for (const auto& key : seen.pictures) seen.sizes.push_back(assets->getTexture(key).root()->width);
    return seen;
  };
  const std::size_t big = std::size_t{1} << 30;
  // The default, a limit on items and a limit on bytes: each cuts the load into frames at
  // different places, and the workers must not move those cuts.
  for (const eng::LoadBudget& budget : {eng::LoadBudget{}, eng::LoadBudget{1, big, 0}, eng::LoadBudget{100, 300, 0}}) {
    const Seen before = load(budget, 0);
    expectWellFormedProgress(before.run);
    ASSERT_EQ(before.lines.size(), 4u);  // two broken files, the orphan description, the repeated key
    // Four workers run three times, because threads may finish in another order each time and one
    // lucky run would prove little.
    for (const int workers : {1, 2, 4, 4, 4}) {
      const Seen now = load(budget, workers);
      SCOPED_TRACE("budget of " + std::to_string(budget.maxItems) + " items, " + std::to_string(workers) + " workers");
      EXPECT_EQ(now.run.reports, before.run.reports);
      EXPECT_EQ(now.run.advances, before.run.advances);
      EXPECT_EQ(now.lines, before.lines);
      EXPECT_EQ(now.pictures, before.pictures);
      EXPECT_EQ(now.atlases, before.atlases);
      EXPECT_EQ(now.sizes, before.sizes);
    }
  }
}

// With a real-time clock a frame takes only what the workers have finished: it never waits, may
// report nothing, and the reports still rise to exactly one.
TEST_F(AssetManagerTest, TimedLoadTakesWhatIsReadyAndStillEndsAtOne) {
  auto assets = make();
  assets->setWorkerThreads(3);
  eng::Nanos t = 0;
  assets->setTimeSource([&t] { return t += eng::kNanosPerMilli; });
  for (const char* f : {"embed/many", "embed/background", "embed/UI"}) assets->enqueue(f);
  std::vector<double> reports;
  LogCapture log;
  ASSERT_TRUE(assets->loadQueue([&](double p) { reports.push_back(p); }));
  int advances = 0;
  // The number of frames depends on how fast the workers are, so a limit in real time, not a count
  // of frames, ends a load that hangs.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (assets->isLoading() && std::chrono::steady_clock::now() < deadline) {
    assets->advance();
    ++advances;
    // Gives the workers a chance to run instead of spinning through empty frames.
    std::this_thread::yield();
  }
  ASSERT_FALSE(assets->isLoading());
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.back(), 1.0);
  EXPECT_EQ(std::count(reports.begin(), reports.end(), 1.0), 1);
  // is_sorted alone would allow equal neighbours; adjacent_find then rules them out.
  EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));
  EXPECT_EQ(std::adjacent_find(reports.begin(), reports.end()), reports.end()) << "strictly increasing";
  // Fewer reports than frames is allowed here: a frame that finds nothing ready reports nothing.
  EXPECT_LE(reports.size(), static_cast<std::size_t>(advances));
  EXPECT_EQ(assets->getTextureNames().size(), 16u);
  EXPECT_TRUE(assets->hasTextureAtlas("UI_sprites"));
  EXPECT_EQ(log.lines.size(), 1u) << "only the orphan description";
}

// A registry dropped while its workers decode: at once, between frames, from a report, and while
// a worker waits to be taken in. ASan and TSan watch the aftermath; the next registry loads.
TEST_F(AssetManagerTest, DestroyedWhileWorkersDecodeIsSafe) {
  // Pictures big enough that decoding takes a while, in noise that compresses badly.
  std::mt19937 rng(3);
  // Each picture holds 256 x 256 x 4 = 262144 random bytes.
  for (int i = 0; i < 12; ++i) {
    std::vector<std::uint8_t> px(256 * 256 * 4);
    for (auto& b : px) b = static_cast<std::uint8_t>(rng());
    const fs::path p = dir_.path() / "embed/big" / ("n" + std::to_string(i) + ".png");
    fs::create_directories(p.parent_path());
    ASSERT_NE(stbi_write_png(p.string().c_str(), 256, 256, 4, px.data(), 256 * 4), 0);
  }
  enum class When { AfterQueue, AfterOneFrame, FromAReport, TimedWhileWaiting };
  for (const When when : {When::AfterQueue, When::AfterOneFrame, When::FromAReport, When::TimedWhileWaiting}) {
    std::unique_ptr<eng::AssetManager> assets = make();
    assets->setWorkerThreads(4);
    // One item a frame keeps eleven of the twelve pictures outstanding after the first, so the
    // registry goes away with work left.
    assets->setBudget({1, std::size_t{1} << 30, 0});
    // A clock that stands still never uses up a time budget, so time alone cannot end the frame.
    if (when == When::TimedWhileWaiting) assets->setTimeSource([] { return eng::Nanos{0}; });
    assets->enqueue("embed/big");
    int reports = 0;
    ASSERT_TRUE(assets->loadQueue([&](double) {
      ++reports;
      if (when == When::FromAReport) assets.reset();
    }));
    // AfterQueue skips this frame: the registry is dropped right after loadQueue, before any item
    // has been taken in.
    if (when != When::AfterQueue) assets->advance();
    if (when == When::FromAReport) {
      EXPECT_FALSE(assets);
      // With one item a frame there is one report, and none may follow once the registry is gone.
      EXPECT_EQ(reports, 1);
    }
    // Already empty after FromAReport, where this does nothing; in the other cases the registry is
    // destroyed here.
    assets.reset();
  }
  // A full load of the same files shows that the dropped registries left nothing behind that
  // disturbs the next one.
  auto next = make();
  next->enqueue("embed/big");
  expectWellFormedProgress(runLoad(*next));
  EXPECT_EQ(next->getTextureNames().size(), 12u);
}

TEST_F(AssetManagerTest, VerboseModeNamesEachItemAndNeverSaysMissing) {
  // Built directly because make() turns verbose off.
  auto assets = std::make_unique<eng::AssetManager>(1.0, false, true);
  assets->setAppDir(dir_.str());
  assets->enqueue("embed/UI");
  LogCapture log;
  runLoad(*assets);
  EXPECT_EQ(log.startingWith("missing "), 0u);
  for (const char* key : {"\"UI_sprites\"", "\"Logo\"", "\"teks1\""}) {
    // The atlas's key gets one line as well, not one for its picture and another for its
    // description. Only lines that begin with "assets: " are counted.
    EXPECT_EQ(std::count_if(log.lines.begin(), log.lines.end(),
                            [&](const std::string& l) { return l.rfind("assets: ", 0) == 0 && l.find(key) != l.npos; }),
              1)
        << key;
  }
}

TEST(AssetManagerSettingsTest, KeepsItsSettingsAndRejectsABadScale) {
  const eng::AssetManager debug(2.0, true, true);
  EXPECT_EQ(debug.scaleFactor(), 2.0);
  EXPECT_TRUE(debug.mipmaps());
  EXPECT_TRUE(debug.verbose());
  LogCapture log;
  // A scale of 0 is replaced by 1.0 with one logged line; the constructor does not throw.
  const eng::AssetManager bad(0.0, false, false);
  EXPECT_EQ(bad.scaleFactor(), 1.0);
  EXPECT_EQ(log.lines.size(), 1u);
}

}  // namespace
