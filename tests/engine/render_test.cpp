/*
 * Builds small display trees and checks what reaches the renderer, first without a GPU and then as
 * pixels read back from a GL context. In the GPU-free tests a tree is rendered into a
 * RenderContext, whose runs of quads end up in a RecordingBackend, or in recording mode in draw
 * lists that can be compared between frames or replayed. The GPU tests share a fixture whose
 * headless host captures snapshots, and they are skipped when the first capture comes back empty.
 * Helper drawables stand in the same trees as the images, so their order among the batched quads
 * is checked too.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <stb/stb_image.h>

#include "engine/core/log.h"
#include "engine/display/container.h"
#include "engine/display/image.h"
#include "engine/platform/headless_host.h"
#include "engine/display/custom_drawable.h"
#include "engine/render/damage.h"
#include "engine/render/gl_backend.h"
#include "engine/render/recording_backend.h"
#include "engine/state/application.h"

#include "log_capture.h"

namespace {

using eng::BlendMode;

// A texture source filled with one premultiplied colour.
std::shared_ptr<eng::TextureSource> solid(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                                          std::uint8_t a = 255) {
  // The cast comes first, so the whole product is computed as size_t and not as int.
  std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
  // The channels are stored as given and are not multiplied by a here, so half-covering green has
  // to be passed as (0, 128, 0, 128).
  for (std::size_t i = 0; i < px.size(); i += 4) {
    px[i] = r;
    px[i + 1] = g;
    px[i + 2] = b;
    px[i + 3] = a;
  }
  // Each call makes a source of its own, even for equal colours. Pictures meant to share a draw
  // call must therefore be built from one and the same source.
  return std::make_shared<eng::TextureSource>(w, h, std::move(px));
}

std::unique_ptr<eng::Image> image(const std::shared_ptr<eng::TextureSource>& src, float x = 0, float y = 0) {
  auto img = std::make_unique<eng::Image>(eng::Texture(src));
  img->setPosition(x, y);
  return img;
}

// ---------------------------------------------------------------------------------------------
// Batching: one draw call per run of quads sharing texture and blend mode.

struct BatchItem {
  int atlas;  // which of three atlases
  // The defaults let a row of the case table name just the atlas: {0} is a visible, opaque,
  // normally blended picture.
  BlendMode blend = BlendMode::Normal;
  bool visible = true;
  float alpha = 1;
};
struct ExpectedCall {
  // An index into the atlases of the test, not a texture id: ids exist only once the sources have
  // been made, so the test translates the index when it builds the expected calls.
  int atlas;
  BlendMode blend;
  std::size_t count;
};
struct BatchCase {
  const char* name;
  std::vector<BatchItem> items;
  std::vector<ExpectedCall> calls;
};

class RenderBatching : public ::testing::TestWithParam<BatchCase> {};

TEST_P(RenderBatching, OneDrawCallPerTextureAndBlendRun) {
  const BatchCase& c = GetParam();
  std::vector<std::shared_ptr<eng::TextureSource>> atlases = {solid(64, 64, 255, 0, 0), solid(64, 64, 0, 255, 0),
                                                              solid(64, 64, 0, 0, 255)};
  eng::Container root;
  int i = 0;
  for (const BatchItem& it : c.items) {
    // Different frames of one atlas: the root texture is what batches.
    const float fx = static_cast<float>((i * 8) % 56);
    // Items 0 to 6 take their region at x = 0, 8, ... 48 and item 7 begins again at 0, so a region
    // 8 wide ends at 56 at the latest and stays inside the 64 wide atlas.
    auto img = std::make_unique<eng::Image>(eng::Texture(atlases[it.atlas], eng::Rect{fx, 0, 8, 8}));
    // The pictures are 8 wide and stand 10 apart, so they never overlap. The expected splits thus
    // hold even where drawing in another order would give the same image.
    img->setPosition(static_cast<float>(i * 10), 0);
    img->setBlendMode(it.blend);
    img->setVisible(it.visible);
    img->setAlpha(it.alpha);
    root.addChild(std::move(img));
    ++i;
  }
  eng::RecordingBackend rec;
  eng::RenderContext ctx(&rec, 800, 480);
  root.render(ctx);
  // Sends on the quads still gathered when the walk ends; a run is otherwise closed only by
  // something that differs from it.
  ctx.flush();

  std::vector<eng::RecordingBackend::Call> want;
  for (const ExpectedCall& e : c.calls) want.push_back({atlases[e.atlas]->id, e.blend, e.count});
  EXPECT_EQ(rec.calls(), want);
  // The context keeps a count of its own, which must agree with the calls that the backend
  // received.
  EXPECT_EQ(ctx.drawCalls(), static_cast<int>(want.size()));
}

// Short names that keep the rows of the case table readable; N and A also serve in later
// expectations.
const BlendMode N = BlendMode::Normal, A = BlendMode::Add;

// Runs follow the drawing order and are not regrouped: atlases 0, 1, 1, 0, 2 give calls of 1, 2, 1
// and 1 quads, with atlas 0 used twice. In the last case the second, third and fifth items are
// hidden or have alpha 0, so the three remaining quads of atlas 0 form one call although other
// textures and blends stand between them.
INSTANTIATE_TEST_SUITE_P(
    Runs, RenderBatching,
    ::testing::Values(
        BatchCase{"OneAtlasOneCall", {{0}, {0}, {0}, {0}}, {{0, N, 4}}},
        BatchCase{"EachTextureChangeSplits", {{0}, {1}, {1}, {0}, {2}}, {{0, N, 1}, {1, N, 2}, {0, N, 1}, {2, N, 1}}},
        BatchCase{"AddBlendSplitsARunOfOneTexture", {{0}, {0}, {0, A}, {0}}, {{0, N, 2}, {0, A, 1}, {0, N, 1}}},
        BatchCase{"AddQuadsOfOneTextureShareACall", {{1, A}, {1, A}, {2, A}}, {{1, A, 2}, {2, A, 1}}},
        BatchCase{"HiddenAndTransparentNeitherDrawNorSplit",
                  {{0}, {1, N, false}, {2, N, true, 0}, {0}, {0, A, false}, {0}},
                  {{0, N, 3}}}),
    [](const ::testing::TestParamInfo<BatchCase>& p) { return std::string(p.param.name); });

TEST(RenderTree, ChildrenInheritTheAddBlendOfTheirContainer) {
  auto tex = solid(8, 8, 255, 255, 255);
  eng::Container root;
  auto glow = std::make_unique<eng::Container>();
  // Only the container is given a blend mode. Its two pictures have none set and must take Add
  // from it, while the third, outside the container, stays Normal. All three share a texture, so
  // the blend alone splits them into 2 and 1.
  glow->setBlendMode(BlendMode::Add);
  glow->addChild(image(tex));
  glow->addChild(image(tex, 10));
  root.addChild(std::move(glow));
  root.addChild(image(tex, 20));

  eng::RecordingBackend rec;
  eng::RenderContext ctx(&rec, 800, 480);
  root.render(ctx);
  ctx.flush();
  const std::vector<eng::RecordingBackend::Call> want = {{tex->id, A, 2}, {tex->id, N, 1}};
  EXPECT_EQ(rec.calls(), want);
}

// ---------------------------------------------------------------------------------------------
// Geometry and drawing state of quads.

TEST(RenderTree, QuadOfAFramedImageUnderAScaledRotatedParent) {
  // Region (16, 8, 10x6) of a 64x32 atlas, padded by its frame to 14x12 with the pixels at (2, 3).
  auto atlas = solid(64, 32, 255, 255, 255);
  // The frame is given relative to the region: its corner lies 2 left of and 3 above the region's
  // first pixel, which is why the pixels land at (2, 3) inside the 14x12 picture.
  const eng::Rect frame{-2, -3, 14, 12};
  eng::Container root;
  auto parent = std::make_unique<eng::Container>();
  parent->setPosition(100, 50);
  parent->setScale(2);
  parent->setRotation(90);  // clockwise on screen: local +x points down
  auto* img = parent->add(std::make_unique<eng::Image>(eng::Texture(atlas, eng::Rect{16, 8, 10, 6}, &frame)));
  img->setPosition(5, 7);
  root.addChild(std::move(parent));

  eng::RecordingBackend rec;
  eng::RenderContext ctx(&rec, 800, 480);
  root.render(ctx);
  ctx.flush();
  ASSERT_EQ(rec.quads().size(), 1u);
  // The first corner traced: the image's (5, 7) plus the padding (2, 3) is (7, 10), doubled (14,
  // 20), turned clockwise (-20, 14), and moved by (100, 50) it is (80, 64). Its texture
  // coordinates are 16/64 and 8/32, both 0.25. The corners come in the order top left, top right,
  // bottom left, bottom right of the unturned picture.
  const eng::Quad& q = rec.quads()[0];
  // Corners (7,10) (17,10) (7,16) (17,16) in the parent, then (x, y) -> (100 - 2y, 50 + 2x).
  const float want[4][4] = {{80, 64, 0.25f, 0.25f},
                            {80, 84, 26.f / 64, 0.25f},
                            {68, 64, 0.25f, 14.f / 32},
                            {68, 84, 26.f / 64, 14.f / 32}};
  for (int v = 0; v < 4; ++v) {
    SCOPED_TRACE(v);
    // Positions pass through the sine and cosine of the rotation and get a tolerance; the texture
    // coordinates below are plain quotients and are compared as floats.
    EXPECT_NEAR(q.v[v].x, want[v][0], 1e-4);
    EXPECT_NEAR(q.v[v].y, want[v][1], 1e-4);
    EXPECT_FLOAT_EQ(q.v[v].u, want[v][2]);
    EXPECT_FLOAT_EQ(q.v[v].v, want[v][3]);
    EXPECT_FLOAT_EQ(q.v[v].alpha, 1);
  }
}

TEST(RenderTree, AlphaMultipliesDownTheTreeAndHiddenBranchesAreSkipped) {
  auto tex = solid(8, 8, 255, 255, 255);
  eng::Container root;
  auto outer = std::make_unique<eng::Container>();
  outer->setAlpha(0.5f);
  auto inner = std::make_unique<eng::Container>();
  inner->setAlpha(0.4f);
  inner->addChild(image(tex));
  auto* lone = outer->add(image(tex, 30));
  lone->setAlpha(0.5f);
  // Added after lone, so quad 0 is lone with 0.5 * 0.5 = 0.25 and quad 1 is the picture inside
  // inner with 0.5 * 0.4 = 0.2.
  outer->addChild(std::move(inner));
  auto hidden = std::make_unique<eng::Container>();
  // The picture inside stays visible itself; hiding its container alone must keep it from
  // producing a quad.
  hidden->setVisible(false);
  hidden->addChild(image(tex, 60));
  outer->addChild(std::move(hidden));
  root.addChild(std::move(outer));

  eng::RecordingBackend rec;
  eng::RenderContext ctx(&rec, 800, 480);
  root.render(ctx);
  ctx.flush();
  ASSERT_EQ(rec.quads().size(), 2u);
  EXPECT_FLOAT_EQ(rec.quads()[0].v[0].alpha, 0.25f);
  EXPECT_FLOAT_EQ(rec.quads()[1].v[3].alpha, 0.2f);
  EXPECT_EQ(ctx.quadCount(), 2u);
}

// ---------------------------------------------------------------------------------------------
// Custom drawables without a GPU.

// Notes what it was handed; optionally tries a GPU call.
class Probe : public eng::CustomDrawable {
 public:
  // rec is borrowed and must outlive every draw of the probe. Without it callsBefore stays 0.
  explicit Probe(eng::RecordingBackend* rec = nullptr, bool touchGpu = false) : rec_(rec), touchGpu_(touchGpu) {}
  eng::Rect localBounds() const override { return {0, 0, 100, 50}; }
  void draw(eng::CustomDrawContext& dc) override {
    ++draws;
    // The number of calls that have already reached the backend shows whether the quads gathered
    // before this drawable were sent ahead of it.
    callsBefore = rec_ ? rec_->drawCalls() : 0;
    mvp = dc.mvp();
    alpha = dc.alpha();
    blend = dc.blendMode();
    hadGl = dc.gl() != nullptr;
    // Without a GPU context this call throws, so after stays behind draws; the difference between
    // the two counters shows that the drawing was broken off here.
    if (touchGpu_) dc.useProgram("anything");
    ++after;
  }
  void onContextCreated() override { ++contexts; }
  int draws = 0, after = 0, contexts = 0;
  std::size_t callsBefore = 0;
  eng::Mat4 mvp{};
  float alpha = 0;
  BlendMode blend = BlendMode::Normal;
  // Starts as true, so that a probe that was never drawn cannot pass a check for false.
  bool hadGl = true;

 private:
  eng::RecordingBackend* rec_;
  bool touchGpu_;
};

// Applies the matrix to the point (x, y, 0, 1). The matrix is stored column by column, so x is
// multiplied by elements 0 and 1, y by 4 and 5, and the translation sits in 12 and 13. There is no
// division by w, which suits the flat stage projection tested here.
std::array<float, 2> clip(const eng::Mat4& m, float x, float y) {
  return {m[0] * x + m[4] * y + m[12], m[1] * x + m[5] * y + m[13]};
}

TEST(CustomDrawableHeadless, DrawsAfterTheBatchWithItsMvpAlphaAndBlend) {
  auto tex = solid(8, 8, 255, 255, 255);
  eng::RecordingBackend rec;
  eng::Container root;
  root.addChild(image(tex));
  auto group = std::make_unique<eng::Container>();
  group->setPosition(400, 240);
  group->setScale(2);
  group->setAlpha(0.5f);
  group->setBlendMode(BlendMode::Add);
  auto* probe = group->add(std::make_unique<Probe>(&rec));
  probe->setAlpha(0.5f);
  root.addChild(std::move(group));
  root.addChild(image(tex, 20));  // same texture as the first, yet drawn after the probe

  eng::RenderContext ctx(&rec, 800, 480);
  root.render(ctx);
  ctx.flush();

  ASSERT_EQ(probe->draws, 1);
  EXPECT_EQ(probe->callsBefore, 1u);
  // The two pictures share a texture and a blend mode and would be a single call if the probe did
  // not stand between them.
  EXPECT_EQ(rec.drawCalls(), 2u);
  EXPECT_FALSE(probe->hadGl);
  EXPECT_FLOAT_EQ(probe->alpha, 0.25f);
  EXPECT_EQ(probe->blend, BlendMode::Add);
  // Local (0,0) sits at the stage centre; local (100, -60) at stage (600, 120).
  auto c0 = clip(probe->mvp, 0, 0);
  EXPECT_NEAR(c0[0], 0, 1e-6);
  EXPECT_NEAR(c0[1], 0, 1e-6);
  // Local (100, -60) doubled and moved by (400, 240) is stage (600, 120). That gives 600 / 400 - 1
  // = 0.5 across and 1 - 120 / 240 = 0.5 upwards.
  auto c1 = clip(probe->mvp, 100, -60);
  EXPECT_NEAR(c1[0], 0.5, 1e-6);
  EXPECT_NEAR(c1[1], 0.5, 1e-6);  // y up in clip space
}

TEST(CustomDrawableHeadless, GpuCallWithoutAContextIsLoggedOnceAndTheFrameGoesOn) {
  LogCapture log;
  auto tex = solid(8, 8, 255, 255, 255);
  eng::RecordingBackend rec;
  eng::Container root;
  auto* probe = root.add(std::make_unique<Probe>(&rec, true));
  probe->name = "band";
  root.addChild(image(tex));
  for (int frame = 0; frame < 3; ++frame) {
    // A new context for each frame: that the failure was already logged must be remembered
    // somewhere that outlives the context, or three lines would appear instead of one.
    eng::RenderContext ctx(&rec, 800, 480);
    root.render(ctx);
    ctx.flush();
  }
  EXPECT_EQ(probe->draws, 3);
  EXPECT_EQ(probe->after, 0);  // the GPU call raised
  // One call per frame for the picture that follows the failing probe: the exception must not
  // escape from render or stop the siblings after it.
  EXPECT_EQ(rec.drawCalls(), 3u);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("\"band\""), std::string::npos);

  // Used directly, outside a tree, the context lets its exception through; it is the rendering of
  // the tree that turns it into a log line.
  eng::CustomDrawContext dc(nullptr, eng::Mat4{}, 1, BlendMode::Normal);
  EXPECT_THROW(dc.programs(), eng::NoGpuContextError);
  EXPECT_THROW(dc.drawTriangles(eng::IndexBuffer{}), eng::NoGpuContextError);
}

TEST(CustomDrawableHeadless, ReleasedDrawableDrawsNothing) {
  eng::Container root;
  auto* probe = root.add(std::make_unique<Probe>());
  probe->release();
  // With a null backend the tree can still be walked, which is enough to count the draws of the
  // probe.
  eng::RenderContext ctx(nullptr, 800, 480);
  root.render(ctx);
  EXPECT_EQ(probe->draws, 0);
  EXPECT_TRUE(probe->released());
}

// ---------------------------------------------------------------------------------------------
// Drawing by parts without a GPU: what a frame's draw list says changed.

struct DirtyCase {
  const char* name;
  std::vector<eng::PixelRect> added;
  std::vector<eng::PixelRect> expected;
};

class DirtyMerging : public ::testing::TestWithParam<DirtyCase> {};

TEST_P(DirtyMerging, JoinsWhatWastesLittleAndKeepsAFew) {
  // At most three rectangles are kept, so a case that adds four distant ones forces a join.
  eng::DirtyRegion region(3);
  for (const eng::PixelRect& r : GetParam().added) region.add(r);
  EXPECT_EQ(region.rects(), GetParam().expected);
}

// What a join wastes decides: squares 10 apart give 210 x 100 = 21000 pixels for 20000 needed and
// are joined, while the two distant ones would need 600 x 600 = 360000 and stay apart. In the case
// over the limit the pair with a gap of 50 is the cheapest to join, giving a rectangle 250 wide.
INSTANTIATE_TEST_SUITE_P(
    Cases, DirtyMerging,
    ::testing::Values(
        DirtyCase{"empty_ones_are_dropped", {{5, 5, 0, 10}, {5, 5, 10, -1}}, {}},
        DirtyCase{"inside_another", {{0, 0, 100, 100}, {10, 10, 20, 20}}, {{0, 0, 100, 100}}},
        DirtyCase{"overlapping_join", {{0, 0, 100, 100}, {50, 50, 100, 100}}, {{0, 0, 150, 150}}},
        DirtyCase{"far_apart_stay", {{0, 0, 100, 100}, {500, 500, 100, 100}}, {{0, 0, 100, 100}, {500, 500, 100, 100}}},
        DirtyCase{"over_the_limit_the_closest_pair_joins",
                  {{0, 0, 100, 100}, {1000, 0, 100, 100}, {0, 1000, 100, 100}, {150, 1000, 100, 100}},
                  {{0, 0, 100, 100}, {1000, 0, 100, 100}, {0, 1000, 250, 100}}},
        DirtyCase{"near_neighbours_join_for_free", {{0, 0, 100, 100}, {110, 0, 100, 100}}, {{0, 0, 210, 100}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Records passes of a tree and says which target pixels changed between the last two.
class FrameDiff : public ::testing::Test {
 protected:
  FrameDiff() {
    // The viewport and the target both have the size of the stage, so one stage unit is one target
    // pixel and the expected rectangles can be read straight from the positions.
    map_.viewport = {0, 0, 800, 480};
    map_.targetWidth = 800;
    map_.targetHeight = 480;
    // Has to be on before the first pass: the comparison needs the draw lists of two passes, which
    // are kept when recording.
    ctx_.setRecording(true);
  }
  // Compares the list just recorded with that of the pass before, so each call also becomes the
  // starting point for the next one. On the first call the earlier list is empty and everything
  // counts as changed. The region is new each time, so marks do not pile up.
  std::vector<eng::PixelRect> pass() {
    ctx_.begin(nullptr, 800, 480);
    root_.render(ctx_);
    ctx_.end();
    eng::DirtyRegion region;
    eng::diffDrawLists(ctx_.previous(), ctx_.list(), map_, 0, region);
    return region.rects();
  }
  eng::Container root_;
  eng::RenderContext ctx_;
  eng::StageMapping map_;
};

TEST_F(FrameDiff, EachKindOfChangeMarksItsOldAndNewPlaceOnly) {
  using Rects = std::vector<eng::PixelRect>;
  auto tex = solid(40, 40, 255, 0, 0);
  auto* a = root_.add(image(tex, 0, 0));
  auto* b = root_.add(image(tex, 200, 0));
  auto* c = root_.add(image(solid(40, 40, 0, 255, 0), 300, 300));
  EXPECT_EQ(pass(), (Rects{{0, 0, 40, 40}, {200, 0, 40, 40}, {300, 300, 40, 40}})) << "the first pass: all of it";
  EXPECT_TRUE(pass().empty()) << "nothing changed";

  b->setX(400);
  EXPECT_EQ(pass(), (Rects{{200, 0, 40, 40}, {400, 0, 40, 40}})) << "moved: old and new";
  a->setAlpha(0.5f);
  EXPECT_EQ(pass(), (Rects{{0, 0, 40, 40}})) << "faded";
  a->setVisible(false);
  EXPECT_EQ(pass(), (Rects{{0, 0, 40, 40}})) << "hidden";
  a->setVisible(true);
  // Takes in the reappearance of a, so that the next check sees nothing but the turn of c.
  pass();
  // Turned clockwise about (300, 300), the square covers x from 260 to 300 instead of 300 to 340.
  // The old and new places touch and join into one 80 x 40 rectangle without waste.
  c->setRotation(90);
  EXPECT_EQ(pass(), (Rects{{260, 300, 80, 40}})) << "turned about its corner: old and new side by side";
  // The pixels are left as they are: the version alone tells that a picture has new content. Both
  // a at x = 0 and b, now at x = 400, use this source.
  ++tex->version;
  EXPECT_EQ(pass(), (Rects{{0, 0, 40, 40}, {400, 0, 40, 40}})) << "new pixels: both users";
  // The items after index 1 move one place down the list but must still be recognised as
  // unchanged.
  root_.addChildAt(image(solid(4, 4, 0, 0, 255), 200, 200), 1);
  EXPECT_EQ(pass(), (Rects{{200, 200, 4, 4}})) << "added in the middle: itself only";
  // Moving c from last to first changes the place of all four items, and their rectangles are too
  // far apart to join.
  root_.setChildIndex(c, 0);
  EXPECT_EQ(pass().size(), 4u) << "drawing order changed: every item whose place in the list changed";
  b->removeFromParent();
  EXPECT_EQ(pass(), (Rects{{400, 0, 40, 40}})) << "removed";
}

// Covers two far-apart squares and says when its drawing changes.
class TwoSquares : public eng::CustomDrawable {
 public:
  eng::Rect localBounds() const override { return {0, 0, 300, 300}; }

 protected:
  void draw(eng::CustomDrawContext&) override {}
  // Given in local coordinates. Listing the two small corners instead of the 300 x 300 bounds
  // keeps the empty space between them from being marked.
  void coverage(std::vector<eng::Rect>& out) const override {
    out.push_back({0, 0, 10, 10});
    out.push_back({290, 290, 10, 10});
  }
};

TEST_F(FrameDiff, ACustomDrawableCountsWithItsCoverageWhenItSaysItChanged) {
  auto* d = root_.add(std::make_unique<TwoSquares>());
  d->setPosition(100, 100);
  pass();
  EXPECT_TRUE(pass().empty());
  // Neither position nor alpha changes here, so a comparison of the draw lists can notice new
  // content only because the drawable reports it.
  d->contentChanged();
  EXPECT_EQ(pass(), (std::vector<eng::PixelRect>{{100, 100, 10, 10}, {390, 390, 10, 10}}));
  d->setAlpha(0.5f);
  EXPECT_EQ(pass().size(), 2u);
  d->setX(110);
  // Moved by its own width of 10: the old span from 100 to 110 and the new one from 110 to 120
  // touch, so each square gives one rectangle 20 wide.
  EXPECT_EQ(pass(), (std::vector<eng::PixelRect>{{100, 100, 20, 10}, {390, 390, 20, 10}}));
}

TEST(RenderReplay, AClippedReplayDrawsOnlyTheQuadsThatReachTheClipInOrder) {
  auto red = solid(10, 10, 255, 0, 0), green = solid(10, 10, 0, 255, 0);
  eng::Container root;
  root.addChild(image(red, 0, 0));
  root.addChild(image(red, 200, 0));
  root.addChild(image(green, 5, 5));
  root.addChild(image(red, 8, 8));
  eng::RenderContext ctx;
  ctx.setRecording(true);
  ctx.begin(nullptr, 800, 480);
  root.render(ctx);
  ctx.flush();  // recording: nothing goes anywhere yet
  eng::RecordingBackend rec;
  // Leaves out the red picture at x = 200. The one at (8, 8) reaches into the clip but comes after
  // green, so it cannot join the first red quad.
  const eng::Rect clip{0, 0, 50, 50};
  ctx.replay(rec, &clip);
  using Call = eng::RecordingBackend::Call;
  EXPECT_EQ(rec.calls(), (std::vector<Call>{{red->id, BlendMode::Normal, 1}, {green->id, BlendMode::Normal, 1},
                                            {red->id, BlendMode::Normal, 1}}));
  // Drops the calls of the clipped replay, so that the counts below belong to the full one: four
  // quads in three calls, because the first two reds now share a call.
  rec.clear();
  ctx.replay(rec);
  EXPECT_EQ(rec.quadCount(), 4u);
  EXPECT_EQ(rec.drawCalls(), 3u);
}

TEST(RenderReplay, OneContextServesFrameAfterFrameWithoutGrowing) {
  auto tex = solid(4, 4, 255, 255, 255);
  eng::Container root;
  for (int i = 0; i < 300; ++i) root.addChild(image(tex, static_cast<float>(i), 0));
  eng::RenderContext ctx;
  ctx.setRecording(true);
  std::size_t capacity = 0;
  const eng::Quad* storage = nullptr;
  for (int frame = 0; frame < 4; ++frame) {
    ctx.begin(nullptr, 800, 480);
    root.render(ctx);
    ctx.end();
    EXPECT_EQ(ctx.list().quads.size(), 300u);
    // By frame 2 both lists have been filled once. Frame 3 writes the other list, so after the
    // loop the one noted here should be the previous list, with its address and capacity
    // unchanged.
    if (frame == 2) capacity = ctx.list().quads.capacity(), storage = ctx.list().quads.data();
  }
  // The two lists take turns: two frames on, the same storage comes back unchanged.
  EXPECT_EQ(ctx.previous().quads.capacity(), capacity);
  EXPECT_EQ(ctx.previous().quads.data(), storage);
}

// ---------------------------------------------------------------------------------------------
// On the GPU (SDL's offscreen driver); skipped where no GL context can be made.

// Two triangles over (0,0)-(100,100) with u running 0..2 across, drawn through vertex
// constants: the matrix in vc[0..3], a colour in vc[4].
class Band : public eng::CustomDrawable {
 public:
  explicit Band(eng::Texture tex, std::string program = "test.band")
      : tex_(std::move(tex)), program_(std::move(program)) {
    // Each corner is four floats, x, y, u and v, matching the stride of vb_ and the offsets 0 and
    // 2 used in draw. As u reaches 2 over a width of 100, the texture is repeated twice.
    vb_.setData({0, 0, 0, 0, 100, 0, 2, 0, 0, 100, 0, 1, 100, 100, 2, 1});
    ib_.setData({0, 1, 2, 1, 3, 2});
  }
  eng::Rect localBounds() const override { return {0, 0, 100, 100}; }
  void draw(eng::CustomDrawContext& dc) override {
    // Registered on first use and only if the name is free. A test can therefore register a
    // program of its own under the name beforehand and have the band use that one.
    if (!dc.programs().has(program_)) {
      dc.programs().add(program_, R"(#version 100
attribute vec2 aPos;
attribute vec2 aUv;
uniform vec4 vc[5];
varying vec2 vUv;
varying vec4 vColour;
void main() {
  vUv = aUv;
  vColour = vc[4];
  gl_Position = mat4(vc[0], vc[1], vc[2], vc[3]) * vec4(aPos, 0.0, 1.0);
})",
                        R"(#version 100
precision mediump float;
uniform sampler2D fs0;
varying vec2 vUv;
varying vec4 vColour;
void main() { gl_FragColor = texture2D(fs0, vUv) * vColour; })",
                        {"aPos", "aUv"});
    }
    // The shader multiplies the texel by (1, 1, 1, alpha), so the colour is not scaled by the
    // alpha, which is what straight alpha stands for.
    dc.setBlendFactors(dc.blendMode(), eng::AlphaMode::Straight);
    // False when the program cannot be used, for example after a compile error. Leaving here keeps
    // draws at the number of drawings that were really issued.
    if (!dc.useProgram(program_)) return;
    // Inputs 0 and 1 follow the order of the attribute names given at registration: aPos, then
    // aUv.
    dc.setVertexInput(0, vb_, 0, 2);
    dc.setVertexInput(1, vb_, 2, 2);
    dc.setVertexConstants(0, dc.mvp());
    const float colour[4] = {1, 1, 1, dc.alpha()};
    dc.setVertexConstants(4, colour, 1);
    dc.setTexture(0, tex_);
    dc.drawTriangles(ib_);
    ++draws;
  }
  // The buffers belong to this class, so it empties them itself before the base class does its
  // part.
  void release() override {
    vb_.clear();
    ib_.clear();
    CustomDrawable::release();
  }
  int draws = 0;

 private:
  eng::Texture tex_;
  std::string program_;
  eng::VertexBuffer vb_{4};
  eng::IndexBuffer ib_;
};

class GpuRender : public ::testing::Test {
 protected:
  void SetUp() override {
    // This first capture is also what creates the GL backend, which the host does not have before;
    // tests may therefore use host_.backend() from their first line on.
    shot_ = host_.capture();
    if (shot_.empty()) GTEST_SKIP() << "no GL context through SDL's offscreen driver";
  }
  // Colour of the native pixel under stage point (x, y).
  static void expectColour(const eng::Snapshot& s, eng::Point native, int r, int g, int b, const char* what) {
    SCOPED_TRACE(what);
    // Coordinates are pixels of the snapshot, not stage units, and are cut to whole ones, so 512.5
    // reads pixel 512.
    const int x = static_cast<int>(native.x), y = static_cast<int>(native.y);
    ASSERT_TRUE(x >= 0 && y >= 0 && x < s.width && y < s.height);
    // Blending and rounding may differ slightly between drivers, so colours get a margin of 3.
    // Alpha must be exactly 255: the finished frame is opaque.
    EXPECT_NEAR(s.at(x, y, 0), r, 3);
    EXPECT_NEAR(s.at(x, y, 1), g, 3);
    EXPECT_NEAR(s.at(x, y, 2), b, 3);
    EXPECT_EQ(s.at(x, y, 3), 255);
  }
  eng::Application app_;
  // Declared after app_ because it takes a reference to it; being destroyed first, it never
  // outlives the application.
  eng::HeadlessHost host_{app_, 800, 480};
  eng::Snapshot shot_;
};

// A stage of coloured squares: opaque, translucent, faded and additive.
void buildColourStage(eng::Stage& stage) {
  stage.addChild(image(solid(100, 100, 255, 0, 0)));                 // red at (0,0)
  auto* add = stage.add(image(solid(50, 50, 0, 0, 255)));            // additive blue over its corner
  add->setBlendMode(BlendMode::Add);
  stage.addChild(image(solid(100, 100, 0, 0, 255), 200, 0));         // blue...
  // Expected result: green 128 is added as it is, and the blue below keeps 255 - 128 = 127.
  stage.addChild(image(solid(100, 100, 0, 128, 0, 128), 200, 0));    // ...under half-covering green
  auto* faded = stage.add(image(solid(100, 100, 255, 255, 255), 400, 0));
  faded->setAlpha(0.5f);
}

TEST_F(GpuRender, ScreenshotShowsTheStageStretchedOverTheNativeSize) {
  buildColourStage(app_.stage());
  host_.resize(400, 120);  // each axis by its own factor: x / 2, y / 4
  const auto path = (std::filesystem::temp_directory_path() / "borq_render_test_shot.png").string();
  ASSERT_TRUE(host_.screenshot(path));

  int w = 0, h = 0, n = 0;
  // The last argument asks for four channels whatever the file holds, so the copy below can count
  // on w * h * 4 bytes.
  stbi_uc* px = stbi_load(path.c_str(), &w, &h, &n, 4);
  ASSERT_NE(px, nullptr);
  eng::Snapshot s;
  s.width = w;
  s.height = h;
  s.rgba.assign(px, px + static_cast<std::size_t>(w) * h * 4);
  stbi_image_free(px);
  // Removed before the size checks, so that a failing check leaves no file behind.
  std::filesystem::remove(path);
  ASSERT_EQ(w, 400);
  ASSERT_EQ(h, 120);

  // Turns a stage point into a pixel of the 400 x 120 shot: (250, 50) becomes (125, 12.5), read as
  // pixel (125, 12).
  auto at = [&](float sx, float sy) { return eng::Point{sx / 2, sy / 4}; };
  expectColour(s, at(75, 75), 255, 0, 0, "red");
  expectColour(s, at(25, 25), 255, 0, 255, "additive blue over red");
  expectColour(s, at(250, 50), 0, 128, 127, "translucent green over blue");
  expectColour(s, at(450, 50), 128, 128, 128, "white at half alpha");
  expectColour(s, at(600, 300), 0, 0, 0, "cleared");
}

TEST_F(GpuRender, AfterAContextLossTexturesAndBuffersComeBack) {
  buildColourStage(app_.stage());
  auto stripes = std::vector<std::uint8_t>{255, 0, 0, 255, 0, 255, 0, 255};
  auto* band = app_.stage().add(std::make_unique<Band>(
      eng::Texture(std::make_shared<eng::TextureSource>(2, 1, std::move(stripes)))));
  band->setPosition(500, 300);

  const eng::Snapshot before = host_.capture();
  eng::GlBackend* gl = host_.backend();
  ASSERT_NE(gl, nullptr);
  const auto uploads = gl->textureUploads();
  const int contexts = app_.contextCount();
  // The vertex and the index buffer of the band.
  EXPECT_EQ(gl->bufferCount(), 2u);

  host_.loseContext();
  EXPECT_EQ(app_.contextCount(), contexts + 1);
  // Fetched again, since the pointer from before the loss need not be valid for the new context.
  gl = host_.backend();
  ASSERT_NE(gl, nullptr) << "the offscreen context could not be made again";
  // Nothing is uploaded when the context is made; textures follow when the next frame draws them.
  EXPECT_EQ(gl->textureCount(), 0u);
  const eng::Snapshot after = host_.capture();

  EXPECT_EQ(gl->textureUploads(), uploads + 6);  // five squares and the stripes
  EXPECT_EQ(gl->bufferCount(), 2u);
  // Once in each of the two captures; the capture in SetUp ran before the band was added.
  EXPECT_EQ(band->draws, 2);
  EXPECT_EQ(after.rgba, before.rgba);
  // The band repeats its two texels twice across, sampled linearly: texel centres at u = .25, .75.
  expectColour(after, {512.5f, 350}, 255, 0, 0, "band, first red");
  // 37.5 into the band u is 0.75, the centre of the green texel. At 62.5 it is 1.25, which wraps
  // round to 0.25 and is red again.
  expectColour(after, {537.5f, 350}, 0, 255, 0, "band, first green");
  expectColour(after, {562.5f, 350}, 255, 0, 0, "band, repeated red");
  expectColour(after, {587.5f, 350}, 0, 255, 0, "band, repeated green");
}

TEST_F(GpuRender, BrokenShaderIsReportedAndSkipped) {
  LogCapture log;
  auto stripes = std::vector<std::uint8_t>{255, 255, 255, 255, 255, 255, 255, 255};
  auto* band = app_.stage().add(std::make_unique<Band>(
      eng::Texture(std::make_shared<eng::TextureSource>(2, 1, std::move(stripes))), "test.broken"));
  band->setPosition(0, 0);
  app_.stage().addChild(image(solid(50, 50, 0, 255, 0), 200, 200));

  eng::ShaderPrograms& programs = host_.backend()->programs();
  // Must come before the first capture with the band in it, or the band would register its own
  // working shader under this name. The undeclared identifier makes the vertex stage fail.
  ASSERT_TRUE(programs.add("test.broken", "#version 100\nvoid main() { gl_Position = undefinedThing; }",
                           "#version 100\nvoid main() { gl_FragColor = vec4(1.0); }"));
  EXPECT_FALSE(programs.add("test.broken", "", ""));  // the first registration stays

  const eng::Snapshot s1 = host_.capture();
  // A second frame with the same broken program, to show that the failure is logged once and not
  // per frame.
  const eng::Snapshot s2 = host_.capture();
  EXPECT_EQ(band->draws, 0);
  EXPECT_EQ(log.containing("\"test.broken\""), 1u);
  EXPECT_NE(programs.error("test.broken").find("vertex"), std::string::npos);
  expectColour(s2, {50, 50}, 0, 0, 0, "nothing where the band would be");
  expectColour(s2, {225, 225}, 0, 255, 0, "the rest of the stage");
  EXPECT_EQ(programs.program("nope"), nullptr);
}

TEST_F(GpuRender, TextureWithoutPixelsIsLoggedOnceAndNotDrawn) {
  LogCapture log;
  // A size but no pixel data, so there is nothing to upload for it.
  auto empty = std::make_shared<eng::TextureSource>(16, 16, std::vector<std::uint8_t>{});
  empty->label = "hollow";
  app_.stage().addChild(image(empty));
  app_.stage().addChild(image(solid(16, 16, 0, 0, 255), 20));
  host_.capture();
  const eng::Snapshot s = host_.capture();
  EXPECT_EQ(log.containing("\"hollow\""), 1u);
  expectColour(s, {8, 8}, 0, 0, 0, "nothing for the hollow texture");
  expectColour(s, {28, 8}, 0, 0, 255, "the next image");
}

TEST_F(GpuRender, GpuCopyOfADeadTextureIsFreed) {
  eng::GlBackend* gl = host_.backend();
  gl->setUnusedTextureFrames(2);
  auto* keep = app_.stage().add(image(solid(4, 4, 255, 0, 0)));
  auto* gone = app_.stage().add(image(solid(4, 4, 0, 255, 0), 10));
  (void)keep;
  host_.capture();
  EXPECT_EQ(gl->textureCount(), 2u);
  gone->removeFromParent();  // the image held the only reference to its source
  // Four more frames, beyond the limit of two set above, give the backend time to drop the copy
  // that is no longer used.
  for (int i = 0; i < 4; ++i) host_.capture();
  EXPECT_EQ(gl->textureCount(), 1u);
}


// A stage changed step by step, drawn by parts after each step, must equal a full redraw: at the
// stage's own size, and in a window half as large again, where the frame is kept at the stage's
// size and only its changed parts are stretched onto the shown pixels.
class GpuRenderBySize : public GpuRender, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(GpuRenderBySize, EveryKindOfChangeDrawnByPartsEqualsAFullRedraw) {
  const auto [nw, nh] = GetParam();
  host_.resize(nw, nh);
  buildColourStage(app_.stage());
  auto stripes = std::vector<std::uint8_t>{255, 0, 0, 255, 0, 255, 0, 255};
  auto* band = app_.stage().add(std::make_unique<Band>(
      eng::Texture(std::make_shared<eng::TextureSource>(2, 1, std::move(stripes)))));
  band->setPosition(500, 300);
  // Held here as well as by the image, so that a later step can rewrite its pixels.
  auto film = solid(20, 20, 255, 255, 0);
  auto* frame = app_.stage().add(image(film, 600, 50));
  auto* over = app_.stage().add(image(solid(60, 60, 0, 0, 255, 200), 30, 30));
  // Draws the complete frame once, so that each step below starts from a finished picture and can
  // be drawn by parts.
  host_.capture();
  EXPECT_EQ(host_.painter().lastArea(), 800 * 480) << "the frame is drawn at the stage's size, not the window's";

  struct Step {
    const char* what;
    std::function<void()> change;
  };
  // The steps build on each other and must run in this order: showing the square again needs it
  // hidden first, and once frame has been removed no later step may touch it.
  const std::vector<Step> steps = {
      {"moved by a fraction", [&] { over->setPosition(40.5f, 33.25f); }},
      {"turned and scaled", [&] { over->setRotation(17), over->setScale(1.3f); }},
      {"faded", [&] { over->setAlpha(0.3f); }},
      {"hidden", [&] { over->setVisible(false); }},
      {"shown again on top of the band", [&] { over->setVisible(true), over->setPosition(520, 320); }},
      {"a new frame in place",
       [&] {
         for (std::size_t i = 0; i < film->pixels.size(); i += 4) film->pixels[i] = 0;  // yellow to green
         // Without a new version the rewritten pixels would go unnoticed and the old GPU copy
         // would be drawn on.
         ++film->version;
       }},
      {"the band moved", [&] { band->setPosition(480, 310); }},
      {"brought to the bottom", [&] { app_.stage().setChildIndex(over, 0); }},
      {"removed", [&] { frame->removeFromParent(); }},
      {"nothing at all", [] {}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.change();
    // The capture by parts has to come first: a full redraw would already take the change in and
    // leave nothing to be drawn by parts.
    const eng::Snapshot parts = host_.capture();
    const eng::Snapshot whole = host_.captureFullRedraw();
    ASSERT_FALSE(parts.empty());
    ASSERT_EQ(parts.width, nw);
    EXPECT_TRUE(parts.rgba == whole.rgba);
    if (std::string(s.what) == "a new frame in place") {
      // The centre of the 20 x 20 picture at (600, 50) is stage (610, 60), which in the 1200 x 720
      // window is pixel (915, 90).
      expectColour(parts, {610.0f * nw / 800, 60.0f * nh / 480}, 0, 255, 0, "the rewritten picture");
      EXPECT_LT(host_.painter().lastArea(), 800 * 480 / 10) << "only the picture's place";
    }
    if (std::string(s.what) == "nothing at all") {
      // The area is read after the full redraw and still has to be that of the capture by parts,
      // which drew nothing in this step.
      EXPECT_EQ(host_.painter().lastArea(), 0);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, GpuRenderBySize, ::testing::Values(std::pair{800, 480}, std::pair{1200, 720}),
                         [](const auto& info) {
                           // Test names may hold only letters, digits and underscores, so the size
                           // is written as 800x480.
                           return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

TEST_F(GpuRender, OpaquePicturesAtFullAlphaDrawTheSameWithoutBlending) {
  // Opaque red under opaque green at full alpha, at half alpha, and with additive blending.
  app_.stage().addChild(image(solid(300, 100, 255, 0, 0)));
  app_.stage().addChild(image(solid(50, 50, 0, 255, 0), 10, 10));
  auto* half = app_.stage().add(image(solid(50, 50, 0, 255, 0), 110, 10));
  // The texture itself is opaque; only the alpha of the image lets the red through. Whether
  // blending can be left out therefore cannot be told from the texture alone, and the expected
  // colour is 128, 128, 0.
  half->setAlpha(0.5f);
  auto* add = app_.stage().add(image(solid(50, 50, 0, 255, 0), 210, 10));
  // Opaque and at full alpha, yet it still needs blending: red 255 below plus green 255 gives
  // yellow, where plain overwriting would give green.
  add->setBlendMode(BlendMode::Add);
  const eng::Snapshot s = host_.capture();
  expectColour(s, {30, 30}, 0, 255, 0, "opaque over opaque");
  expectColour(s, {130, 30}, 128, 128, 0, "half alpha still blends");
  expectColour(s, {230, 30}, 255, 255, 0, "additive still adds");
  EXPECT_TRUE(s.rgba == host_.captureFullRedraw().rgba);
}

}  // namespace
