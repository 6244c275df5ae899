/*
 * Drives the engine's frame clock step by step and compares the summed time in whole nanoseconds,
 * so that no rounding drift can hide in a tolerance. A fixed step is first asked for with
 * nextFixedStep and then applied with advance; asking alone moves nothing. The last two tests run
 * the same arithmetic through the application and look at the seconds its listeners and state
 * receive.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/frame_clock.h"
#include "engine/state/application.h"

using eng::FrameClock;
using eng::kNanosPerSecond;
using eng::Nanos;

namespace {

Nanos run(FrameClock& c, int frames) {
  Nanos sum = 0;
  for (int i = 0; i < frames; ++i) {
    const Nanos dt = c.nextFixedStep();
    sum += dt;
    c.advance(dt);
  }
  return sum;
}

class ClockRate : public ::testing::TestWithParam<int> {};

TEST_P(ClockRate, RateFramesMakeExactlyOneSecond) {
  const int fps = GetParam();
  FrameClock c(fps);
  // At 7 fps this is 142857142, and seven of those fall 6 ns short of a second, so six of the
  // seven steps must be lo + 1.
  const Nanos lo = kNanosPerSecond / fps;
  for (int s = 1; s <= 5; ++s) {
    for (int i = 0; i < fps; ++i) {
      const Nanos dt = c.nextFixedStep();
      // Every step is the even share of a second, give or take a nanosecond.
      EXPECT_TRUE(dt == lo || dt == lo + 1) << fps << " fps: step " << dt;
      c.advance(dt);
    }
    EXPECT_EQ(c.now(), s * kNanosPerSecond) << fps << " fps";
  }
  EXPECT_EQ(c.frame(), static_cast<std::uint64_t>(5 * fps));
}

INSTANTIATE_TEST_SUITE_P(MovieAndGameRates, ClockRate, ::testing::Values(8, 10, 12, 24, 30, 7, 60));

TEST(Clock, RateChangeMidRunRestartsTheSecond) {
  FrameClock c(30);
  EXPECT_EQ(run(c, 7), 233333333);  // 7/30 s, rounded down
  c.setFrameRate(24);
  // The new rate starts with a fresh share, 41666666 ns. Asking here does not use the step up, so
  // the 24 frames that follow still make a full second.
  EXPECT_EQ(c.nextFixedStep(), kNanosPerSecond / 24);
  EXPECT_EQ(run(c, 24), kNanosPerSecond);
  c.setFrameRate(8);
  EXPECT_EQ(run(c, 4), kNanosPerSecond / 2);
  c.setFrameRate(30);
  EXPECT_EQ(run(c, 30), kNanosPerSecond);
  EXPECT_EQ(c.now(), 233333333 + 2 * kNanosPerSecond + kNanosPerSecond / 2);
  // 7 + 24 + 4 + 30 frames: a rate change restarts the second but not the frame count.
  EXPECT_EQ(c.frame(), 65u);
}

TEST(Clock, RateIsKeptInRange) {
  FrameClock c(30);
  c.setFrameRate(0);
  EXPECT_EQ(c.frameRate(), 1);
  EXPECT_EQ(c.nextFixedStep(), kNanosPerSecond);
  c.setFrameRate(100000);
  EXPECT_EQ(c.frameRate(), 240);
}

TEST(Clock, RealTimeStepsNeverRunBackwards) {
  FrameClock c(30);
  c.advance(5'000'000);
  // A negative step adds no time, yet it still counts as a frame.
  c.advance(-3);
  EXPECT_EQ(c.now(), 5'000'000);
  EXPECT_EQ(c.frame(), 2u);
}

// The application hands every frame's passed time to enterFrame and to the state's update.
struct RecordingState : eng::State {
  // Held by the test, because the state itself is moved into the application.
  std::vector<double>* updates;
  explicit RecordingState(std::vector<double>* u) : updates(u) {}
  void update(double s) override { updates->push_back(s); }
};

TEST(Clock, ApplicationFramesCarryThePassedTime) {
  eng::Application app;
  std::vector<double> frames, updates;
  app.stage().addEventListener(eng::events::kEnterFrame, [&](eng::Event& e) { frames.push_back(e.passedTime); });
  app.setState(std::make_unique<RecordingState>(&updates));
  app.stepFixed();  // the state comes in at the end of this step
  // Drops the frame recorded before the state was in place, so that frames[i] and updates[i]
  // belong to the same step.
  frames.clear();
  const Nanos t0 = app.clock().now();
  for (int i = 0; i < 30; ++i) app.stepFixed();
  EXPECT_EQ(app.clock().now() - t0, kNanosPerSecond);  // any 30 steps in a row make a second
  ASSERT_EQ(frames.size(), 30u);
  ASSERT_EQ(updates.size(), 30u);
  for (std::size_t i = 0; i < frames.size(); ++i) {
    // Steps are whole nanoseconds, so 0.033333333 is off from 1/30 by about 3e-10. The two
    // receivers must still agree exactly.
    EXPECT_NEAR(frames[i], 1.0 / 30, 1e-9);
    EXPECT_EQ(frames[i], updates[i]);
  }
}

TEST(Clock, ApplicationRateChangeTakesEffectOnTheNextStep) {
  eng::Application app;
  for (int i = 0; i < 30; ++i) app.stepFixed();
  EXPECT_EQ(app.clock().now(), kNanosPerSecond);
  app.setFrameRate(12);  // a movie screen's rate
  EXPECT_EQ(app.frameRate(), 12);
  double passed = 0;
  app.stage().addEventListener(eng::events::kEnterFrame, [&](eng::Event& e) { passed = e.passedTime; });
  for (int i = 0; i < 12; ++i) app.stepFixed();
  EXPECT_EQ(app.clock().now(), 2 * kNanosPerSecond);
  EXPECT_NEAR(passed, 1.0 / 12, 1e-9);
  app.setFrameRate(30);
  for (int i = 0; i < 30; ++i) app.stepFixed();
  EXPECT_EQ(app.clock().now(), 3 * kNanosPerSecond);
}

}  // namespace
