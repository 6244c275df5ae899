/*
 * Steps frame-animation clips through a juggler by hand and checks which frame they show, when
 * they report completion and what they draw. The fixture's container owns the clip while the
 * juggler holds only the clip's driver, so a test advances time on one and destroys through the
 * other. Time moves in fixed clock steps, or in one direct jump where a long frame is wanted, so
 * expected frame numbers are exact. The later tests cover drawing, a clip with no frames, and
 * destruction while the driver is still on the juggler.
 */
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/display/container.h"
#include "engine/display/movie_clip.h"
#include "engine/render/render_context.h"
#include "test_objects.h"

using eng::MovieClip;
using eng::Nanos;

namespace {

// Labels run "f0", "f1" and so on, so a drawing test can tell from the texture alone which frame
// was shown.
std::vector<eng::Texture> frames(int n, int w = 20, int h = 10) {
  std::vector<eng::Texture> out;
  for (int i = 0; i < n; ++i) out.push_back(fixtures::blankTexture(w, h, "f" + std::to_string(i)));
  return out;
}

// A clip on a juggler driven by the 30 fps clock, as the framework's frame-animation driver runs.
class MovieClipTest : public ::testing::Test {
 protected:
  // The parent takes ownership, so `clip` dangles once a test destroys the child.
  MovieClip& make(int n, int fps) {
    clip = parent.add(std::make_unique<MovieClip>(frames(n), fps));
    juggler.add(&clip->driver());
    return *clip;
  }
  void step(int frames = 1) { steps.run(juggler, frames); }

  // Members are destroyed in reverse order, so the juggler goes before the parent and the clip it
  // owns.
  eng::Container parent;
  eng::Juggler juggler;
  fixtures::FixedSteps steps;
  MovieClip* clip = nullptr;
};

TEST_F(MovieClipTest, AtTheApplicationsRateOneFramePerStep) {
  step(7);  // started part-way through a second
  make(5, 30);
  EXPECT_TRUE(clip->isPlaying());
  EXPECT_TRUE(clip->loop());
  EXPECT_EQ(clip->currentFrame(), 0);
  // A hundred steps make 20 loops, and with the 7 steps before them they cross three whole-second
  // boundaries, where uneven step lengths could drop or repeat a frame.
  for (int i = 1; i <= 100; ++i) {
    step();
    ASSERT_EQ(clip->currentFrame(), i % 5) << "step " << i;
  }
}

struct RateCase {
  int appFps, clipFps, steps, expectedFrame;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RateCase.
void PrintTo(const RateCase& c, std::ostream* os) {
  *os << c.clipFps << " fps clip, " << c.steps << " steps at " << c.appFps << " fps";
}

class MovieClipRate : public ::testing::TestWithParam<RateCase> {};

// The expected frame is steps * clipFps / appFps rounded down: one step at 8 fps lasts 125 ms,
// which is 3.75 frames at 30 fps, so frame 3. The clip's 100 frames keep each case from wrapping.
TEST_P(MovieClipRate, FrameFollowsTheClipsOwnRate) {
  const RateCase& c = GetParam();
  eng::Juggler juggler;
  fixtures::FixedSteps steps;
  steps.clock.setFrameRate(c.appFps);
  MovieClip clip(frames(100), c.clipFps);
  juggler.add(&clip.driver());
  steps.run(juggler, c.steps);
  EXPECT_EQ(clip.currentFrame(), c.expectedFrame) << c.clipFps << " fps clip at " << c.appFps << " fps";
}

INSTANTIATE_TEST_SUITE_P(Rates, MovieClipRate,
                         ::testing::Values(RateCase{30, 12, 30, 12},  // one second
                                           RateCase{30, 12, 15, 6},   // half a second
                                           RateCase{30, 12, 2, 0},    // 67 ms: still the first frame
                                           RateCase{30, 12, 3, 1},    // 100 ms: frame 1 began at 83 ms
                                           RateCase{30, 60, 10, 20},  // faster than the steps
                                           RateCase{12, 30, 12, 30},
                                           RateCase{8, 30, 1, 3}));

TEST_F(MovieClipTest, LoopsAndSaysSoEachTime) {
  make(3, 30);
  int completes = 0;
  clip->addEventListener(eng::events::kComplete, [&](eng::Event&) { ++completes; });
  step(2);
  EXPECT_EQ(completes, 0);
  // The third step ends frame 2's time, so the wrap to frame 0 and the event come together; six
  // more steps add two loops.
  step(1);
  EXPECT_EQ(clip->currentFrame(), 0);
  EXPECT_EQ(completes, 1);
  step(6);
  EXPECT_EQ(completes, 3);
  EXPECT_TRUE(clip->isPlaying());
}

TEST_F(MovieClipTest, WithoutLoopStopsOnItsLastFrame) {
  make(4, 30);
  clip->setLoop(false);
  int completes = 0;
  clip->addEventListener(eng::events::kComplete, [&](eng::Event&) { ++completes; });
  step(3);
  EXPECT_EQ(clip->currentFrame(), 3);
  EXPECT_EQ(completes, 0);
  step(1);  // the last frame has had its time
  EXPECT_EQ(clip->currentFrame(), 3);
  EXPECT_FALSE(clip->isPlaying());
  EXPECT_EQ(completes, 1);
  step(10);
  EXPECT_EQ(completes, 1);
  clip->play();  // from the start again
  EXPECT_EQ(clip->currentFrame(), 0);
  step(1);
  EXPECT_EQ(clip->currentFrame(), 1);
}

TEST_F(MovieClipTest, StopHoldsTheFrameAndPlayGoesOn) {
  make(10, 30);
  step(4);
  clip->stop();
  EXPECT_FALSE(clip->isPlaying());
  step(10);
  EXPECT_EQ(clip->currentFrame(), 4);
  clip->play();
  // The ten stopped steps must not be caught up: 4 + 2 gives 6, not 16.
  step(2);
  EXPECT_EQ(clip->currentFrame(), 6);
  // Out-of-range numbers clamp to the ends, 42 to the last frame, 9, and -1 to 0.
  clip->setCurrentFrame(42);
  EXPECT_EQ(clip->currentFrame(), 9);
  clip->setCurrentFrame(-1);
  EXPECT_EQ(clip->currentFrame(), 0);
}

TEST_F(MovieClipTest, LongFrameSkipsAheadAndSaysCompleteOnce) {
  make(4, 30);
  int completes = 0;
  clip->addEventListener(eng::events::kComplete, [&](eng::Event&) { ++completes; });
  juggler.advanceTime(eng::kNanosPerSecond / 2);  // 15 frames in one go
  EXPECT_EQ(clip->currentFrame(), 15 % 4);
  // Fifteen frames pass the end of a four-frame clip three times, yet one advance reports once.
  EXPECT_EQ(completes, 1);
}

// Records the texture and the corners of each quad drawn.
struct Recorder : eng::RenderBackend {
  std::vector<std::string> textures;
  std::vector<eng::Quad> quads;
  void drawBatch(const eng::Batch& b, const eng::Quad* q) override {
    for (std::size_t i = 0; i < b.count; ++i) {
      textures.push_back(b.texture->label);
      // The batch's quads start at `first` in the shared array, not at 0.
      quads.push_back(q[b.first + i]);
    }
  }
};

TEST_F(MovieClipTest, DrawsTheCurrentFrameLikeAnImage) {
  make(3, 30);
  clip->setPosition(100, 50);
  clip->setScale(2);
  step(2);
  Recorder rec;
  eng::RenderContext ctx(&rec, 800, 480);
  eng::renderChild(ctx, *clip);
  ctx.flush();
  ASSERT_EQ(rec.textures, (std::vector<std::string>{"f2"}));
  // A 20 x 10 frame at scale 2 covers 40 x 20 from (100, 50), so corner 3 lies at (140, 70) and
  // the hit at (139, 69) is just inside.
  EXPECT_FLOAT_EQ(rec.quads[0].v[0].x, 100);
  EXPECT_FLOAT_EQ(rec.quads[0].v[3].x, 140);
  EXPECT_FLOAT_EQ(rec.quads[0].v[3].y, 70);
  EXPECT_FLOAT_EQ(clip->width(), 40);
  EXPECT_EQ(clip->bounds(&parent).height, 20);
  EXPECT_EQ(parent.hitTest({139, 69}), clip);
}

TEST(MovieClip, WithoutFramesDoesNothingAndSurvives) {
  eng::Juggler juggler;
  MovieClip clip({}, 30);
  juggler.add(&clip.driver());
  juggler.advanceTime(eng::kNanosPerSecond);
  EXPECT_EQ(clip.numFrames(), 0);
  EXPECT_EQ(clip.currentFrame(), 0);
  EXPECT_EQ(clip.currentTexture(), nullptr);
  EXPECT_TRUE(clip.localBounds().empty());
  // With no frames there is no valid index to clamp to, so this must leave the clip drawable as
  // nothing.
  clip.setCurrentFrame(3);
  eng::RenderContext ctx(nullptr, 800, 480);
  clip.render(ctx);
  EXPECT_EQ(ctx.quadCount(), 0u);
}

TEST_F(MovieClipTest, DriverGoesWithTheClip) {
  make(4, 30);
  step(2);
  EXPECT_EQ(juggler.size(), 1u);
  parent.destroyChild(clip);
  step(2);
  EXPECT_EQ(juggler.size(), 0u);
}

TEST_F(MovieClipTest, CompleteListenerMayDestroyTheClip) {
  make(2, 30);
  fixtures::Box* other = parent.add(fixtures::box());
  juggler.tween(other, 1.0).to(eng::Prop::X, 30);
  // The event fires while the juggler is advancing this clip's driver, so the clip dies inside its
  // own call. The tween added after the driver must still run its full second, 30 steps, to reach
  // 30.
  clip->addEventListener(eng::events::kComplete, [this](eng::Event&) { parent.destroyChild(clip); });
  step(30);
  EXPECT_EQ(parent.numChildren(), 1);
  EXPECT_EQ(other->x(), 30);
}

}  // namespace
