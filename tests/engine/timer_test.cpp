#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

#include "engine/display/container.h"
#include "engine/tween/juggler.h"
#include "test_objects.h"

using eng::Juggler;
using eng::Timer;

namespace {

// A juggler stepped by the frame clock; ticks are recorded by frame number.
class TimerTest : public ::testing::Test {
 protected:
  void step(int frames = 1) { steps.run(juggler, frames); }
  std::uint64_t frame() const { return steps.clock.frame(); }
  int record(Timer& t) {
    return t.addTickListener([this] { ticks.push_back(frame()); });
  }

  Juggler juggler;
  fixtures::FixedSteps steps;
  std::vector<std::uint64_t> ticks;
};

using Frames = std::vector<std::uint64_t>;

TEST_F(TimerTest, CreatedStopped) {
  Timer t(juggler, 1000);
  record(t);
  EXPECT_FALSE(t.running());
  step(90);
  EXPECT_TRUE(ticks.empty());
}

TEST_F(TimerTest, OneSecondTicksOnEveryThirtiethFrame) {
  Timer t(juggler, 1000);
  record(t);
  t.start();
  step(120);
  EXPECT_EQ(ticks, (Frames{30, 60, 90, 120}));
  EXPECT_EQ(t.currentCount(), 4);
}

struct RateCase {
  int fps;
  int periodMs;
  Frames expected;  // over 2 s
};
void PrintTo(const RateCase& c, std::ostream* os) { *os << c.periodMs << " ms at " << c.fps << " fps"; }

class TimerRate : public ::testing::TestWithParam<RateCase> {};

TEST_P(TimerRate, TicksOnExactFrames) {
  const RateCase& c = GetParam();
  Juggler juggler;
  fixtures::FixedSteps steps;
  steps.clock.setFrameRate(c.fps);
  Timer t(juggler, c.periodMs);
  Frames ticks;
  t.addTickListener([&] { ticks.push_back(steps.clock.frame()); });
  t.start();
  steps.run(juggler, 2 * c.fps);
  EXPECT_EQ(ticks, c.expected) << c.fps << " fps, " << c.periodMs << " ms";
}

INSTANTIATE_TEST_SUITE_P(MovieRates, TimerRate,
                         ::testing::Values(RateCase{8, 1000, {8, 16}}, RateCase{10, 1000, {10, 20}},
                                           RateCase{12, 1000, {12, 24}}, RateCase{24, 1000, {24, 48}},
                                           RateCase{8, 250, {2, 4, 6, 8, 10, 12, 14, 16}},
                                           RateCase{30, 700, {21, 42}}));

TEST_F(TimerTest, PeriodShorterThanAFrameTicksSeveralTimesInIt) {
  steps.clock.setFrameRate(8);  // 125 ms frames
  Timer t(juggler, 50);
  record(t);
  t.start();
  step(2);
  EXPECT_EQ(ticks, (Frames{1, 1, 2, 2, 2}));
  step(14);
  EXPECT_EQ(t.currentCount(), 40);  // two seconds
}

TEST_F(TimerTest, StopHaltsAndStartWaitsAFullPeriod) {
  Timer t(juggler, 1000);
  record(t);
  t.start();
  step(45);
  t.stop();
  EXPECT_FALSE(t.running());
  step(25);  // frame 70: half a second had run before the stop; it does not count
  t.start();
  t.start();  // starting a running timer changes nothing
  step(60);
  EXPECT_EQ(ticks, (Frames{30, 100, 130}));
}

TEST_F(TimerTest, ResetStopsAndClearsTheCount) {
  Timer t(juggler, 100);
  t.start();
  step(9);
  EXPECT_EQ(t.currentCount(), 3);
  t.reset();
  EXPECT_FALSE(t.running());
  EXPECT_EQ(t.currentCount(), 0);
  step(9);
  EXPECT_EQ(t.currentCount(), 0);
}

TEST_F(TimerTest, RepeatCountEndsTheTimer) {
  Timer t(juggler, 100, 3);
  record(t);
  t.start();
  step(30);
  EXPECT_EQ(ticks, (Frames{3, 6, 9}));
  EXPECT_FALSE(t.running());
}

TEST_F(TimerTest, StartedFromACallbackCountsFromTheNextFrame) {
  Timer t(juggler, 1000);
  record(t);
  juggler.delayCall(0.5, [&] { t.start(); });  // fires in frame 15
  t.start();  // once on the juggler's list after the callback, now stopped
  t.stop();
  step(75);
  EXPECT_EQ(ticks, (Frames{45, 75}));
}

TEST_F(TimerTest, ListenerChangesDuringATick) {
  Timer t(juggler, 100);
  std::vector<int> heard;
  int second = 0;
  int late = 0;
  const int first = t.addTickListener([&] {
    heard.push_back(1);
    t.removeTickListener(first);            // removes itself while it runs
    t.removeTickListener(second);           // and a later one: that one misses this tick
    late = t.addTickListener([&] { heard.push_back(3); });  // hears from the next tick on
  });
  second = t.addTickListener([&] { heard.push_back(2); });
  t.start();
  step(6);
  EXPECT_EQ(heard, (std::vector<int>{1, 3}));
  t.removeTickListeners();
  step(6);
  EXPECT_EQ(heard.size(), 2u);
  EXPECT_NE(late, 0);
}

TEST_F(TimerTest, ListenerThatStopsTheTimerEndsALongFrame) {
  Timer t(juggler, 100);
  int n = 0;
  int others = 0;
  t.addTickListener([&] {
    if (++n == 2) t.stop();
  });
  t.addTickListener([&] { ++others; });  // still hears the tick that stopped the timer
  t.start();
  juggler.advanceTime(eng::kNanosPerSecond);  // ten periods in one frame
  EXPECT_EQ(n, 2);
  EXPECT_EQ(others, 2);
  EXPECT_FALSE(t.running());
}

TEST_F(TimerTest, ListenerSwapsItselfAndRestarts) {
  // Stop, change the listener, start again: the next tick comes a full period later, to the new one.
  Timer t(juggler, 1000);
  std::vector<std::pair<char, std::uint64_t>> heard;
  int onTick = 0;
  onTick = t.addTickListener([&] {
    heard.emplace_back('a', frame());
    t.stop();
    t.removeTickListener(onTick);
    t.addTickListener([&] { heard.emplace_back('b', frame()); });
    t.start();
  });
  t.start();
  step(90);
  EXPECT_EQ(heard, (std::vector<std::pair<char, std::uint64_t>>{{'a', 30}, {'b', 60}, {'b', 90}}));
}

// A display object that owns its timer, as a screen does.
struct TimedThing : fixtures::Box {
  explicit TimedThing(Juggler& j) : timer(j, 100) {}
  Timer timer;
  std::vector<int> data = std::vector<int>(100, 7);
};

TEST_F(TimerTest, ListenerMayDestroyTheTimersOwner) {
  eng::Container parent;
  auto* thing = parent.add(std::make_unique<TimedThing>(juggler));
  fixtures::Box* sibling = parent.add(fixtures::box());
  int after = 0;
  int destroyerDone = 0;
  thing->timer.addTickListener([&parent, thing, done = &destroyerDone] {
    parent.destroyChild(thing);
    ++*done;  // its own captures outlive the timer that held it
  });
  thing->timer.addTickListener([thing, &after] { after += thing->data[0]; });  // must not run
  thing->timer.start();
  juggler.tween(sibling, 1.0).to(eng::Prop::X, 10);  // moves on after the timer died
  juggler.advanceTime(eng::kNanosPerSecond);         // several periods at once
  EXPECT_EQ(parent.numChildren(), 1);
  EXPECT_EQ(destroyerDone, 1);
  EXPECT_EQ(after, 0);
  EXPECT_EQ(sibling->x(), 10);
  step(10);
  EXPECT_EQ(juggler.size(), 0u);
}

TEST_F(TimerTest, TimerAndJugglerMayDieInEitherOrder) {
  {
    auto j = std::make_unique<Juggler>();
    Timer t(*j, 100);
    t.start();
    j->advanceTime(eng::kNanosPerSecond);
    j.reset();
    t.stop();
    t.start();
    EXPECT_EQ(t.currentCount(), 10);
  }
  {
    auto t = std::make_unique<Timer>(juggler, 100);
    record(*t);
    t->start();
    step(3);
    t = nullptr;
    step(30);
    EXPECT_EQ(ticks, (Frames{3}));
    EXPECT_EQ(juggler.size(), 0u);
  }
}

}  // namespace
