/*
 * Checks the easing curves as plain functions, then the tweens, delayed calls and other
 * animatables that a juggler advances. Most juggler tests share a fixture whose step() moves a
 * fixed 30 frames-a-second clock and the juggler together, so times become frame numbers: 0.5 s is
 * frame 15. Callbacks record into local variables, which the test compares after stepping. Much of
 * the care goes into changes made while the juggler walks its list: callbacks that add, remove or
 * destroy tweens, targets or the juggler itself.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include "engine/display/container.h"
#include "engine/tween/juggler.h"
#include "engine/tween/transitions.h"
#include "test_objects.h"

using eng::Ease;
using eng::Juggler;
using eng::Nanos;
using eng::Prop;
using fixtures::Box;

namespace {

// Kept by hand: a new curve is covered by the end point test only once it is added here.
constexpr Ease kAllEases[] = {Ease::Linear,         Ease::EaseInBack,     Ease::EaseOutBack,      Ease::EaseInOutBack,
                              Ease::EaseInElastic,  Ease::EaseOutElastic, Ease::EaseInOutElastic, Ease::EaseInStrong,
                              Ease::EaseOutStrong,  Ease::EaseInCubic,    Ease::EaseOutCubic};

// ---------------------------------------------------------------------------------------------
// Easing curves

TEST(Ease, EndPointsAreExact) {
  for (Ease e : kAllEases) {
    SCOPED_TRACE(eng::easeName(e));
    // Compared exactly, not nearly: a tween that ends on a curve value of 0.9999999 would miss its
    // target.
    EXPECT_EQ(eng::applyEase(e, 0.0f), 0.0f);
    EXPECT_EQ(eng::applyEase(e, 1.0f), 1.0f);
    // Outside the range the curve stays pinned to its ends.
    EXPECT_EQ(eng::applyEase(e, -0.5f), 0.0f);
    EXPECT_EQ(eng::applyEase(e, 1.5f), 1.0f);
  }
}

struct EasePoint {
  Ease ease;
  float t;
  float expected;
};
// The test framework finds this by argument type and uses it to describe a parameter in its
// output.
void PrintTo(const EasePoint& p, std::ostream* os) { *os << eng::easeName(p.ease) << " at " << p.t; }

class EaseMidPoint : public ::testing::TestWithParam<EasePoint> {};

TEST_P(EaseMidPoint, MatchesTheCurve) {
  // For example, EaseInBack at 0.5 is 0.25 * (2.70158 * 0.5 - 1.70158) = -0.0876975. The in-out
  // form at 0.25 is half of that, -0.04384875, since its first half is the in curve squeezed into
  // half the time and distance.
  const EasePoint& p = GetParam();
  EXPECT_NEAR(eng::applyEase(p.ease, p.t), p.expected, 1e-5f) << eng::easeName(p.ease) << " at " << p.t;
}

// Values worked out by hand from the curves' definitions (back overshoot 1.70158, elastic
// period 0.3), so a slip in a formula shows here.
INSTANTIATE_TEST_SUITE_P(AllCurves, EaseMidPoint,
                         ::testing::Values(EasePoint{Ease::Linear, 0.5f, 0.5f},
                                           EasePoint{Ease::Linear, 0.2f, 0.2f},
                                           EasePoint{Ease::EaseInBack, 0.5f, -0.0876975f},
                                           EasePoint{Ease::EaseOutBack, 0.5f, 1.0876975f},
                                           EasePoint{Ease::EaseInOutBack, 0.25f, -0.04384875f},
                                           EasePoint{Ease::EaseInOutBack, 0.75f, 1.04384875f},
                                           EasePoint{Ease::EaseInElastic, 0.5f, -0.015625f},
                                           EasePoint{Ease::EaseOutElastic, 0.5f, 1.015625f},
                                           EasePoint{Ease::EaseInOutElastic, 0.25f, -0.0078125f},
                                           EasePoint{Ease::EaseInOutElastic, 0.75f, 1.0078125f},
                                           EasePoint{Ease::EaseInStrong, 0.5f, 0.03125f},
                                           EasePoint{Ease::EaseOutStrong, 0.5f, 0.96875f},
                                           EasePoint{Ease::EaseInCubic, 0.5f, 0.125f},
                                           EasePoint{Ease::EaseOutCubic, 0.5f, 0.875f}));

TEST(Ease, OutCurvesMirrorInCurves) {
  const std::pair<Ease, Ease> pairs[] = {{Ease::EaseInBack, Ease::EaseOutBack},
                                         {Ease::EaseInElastic, Ease::EaseOutElastic},
                                         {Ease::EaseInStrong, Ease::EaseOutStrong},
                                         {Ease::EaseInCubic, Ease::EaseOutCubic}};
  for (auto [in, out] : pairs) {
    // The ends are left out because they are checked exactly above. An example of the rule: cubic
    // out at 0.2 is 1 - 0.8 * 0.8 * 0.8 = 0.488.
    for (int i = 1; i < 10; ++i) {
      const float t = i / 10.0f;
      EXPECT_NEAR(eng::applyEase(out, t), 1 - eng::applyEase(in, 1 - t), 1e-5f) << eng::easeName(out) << " at " << t;
    }
  }
}

TEST(Ease, InOutCurvesAreContinuousAtTheMiddle) {
  for (Ease e : {Ease::EaseInOutBack, Ease::EaseInOutElastic}) {
    // The halves of an in-out curve come from separate formulas that must meet at 0.5. The samples
    // lie 0.0001 from the middle, so the tolerance of 0.002 leaves room for a steep slope but not
    // for a jump.
    EXPECT_NEAR(eng::applyEase(e, 0.4999f), 0.5f, 2e-3f) << eng::easeName(e);
    EXPECT_NEAR(eng::applyEase(e, 0.5001f), 0.5f, 2e-3f) << eng::easeName(e);
  }
}

// ---------------------------------------------------------------------------------------------
// Tweens on a juggler, stepped at 30 frames a second

class TweenTest : public ::testing::Test {
 protected:
  // The clock moves with the juggler, so a callback that reads frame() gets the number of the step
  // it runs in.
  void step(int frames = 1) { steps.run(juggler, frames); }
  std::uint64_t frame() const { return steps.clock.frame(); }

  // Callbacks often refer to locals of a test body, which die before these members do, so nothing
  // may advance the juggler after the body ends.
  Juggler juggler;
  fixtures::FixedSteps steps;
  Box obj{100, 50};
};

TEST_F(TweenTest, MovesInProportionAndEndsExactlyOnTarget) {
  obj.setX(123.456f);
  int starts = 0, updates = 0, completes = 0;
  juggler.tween(&obj, 1.0)
      .to(Prop::X, 0.3f)  // 123.456 + (0.3 - 123.456) * 1 is not 0.3 in float
      .onStart([&] { ++starts; })
      .onUpdate([&] { ++updates; })
      .onComplete([&] { ++completes; });

  step(10);
  // 10 of 30 frames is one third of the way.
  EXPECT_NEAR(obj.x(), 123.456f + (0.3f - 123.456f) / 3, 1e-3f);
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(updates, 10);
  EXPECT_EQ(completes, 0);

  step(19);
  EXPECT_EQ(completes, 0);
  step(1);  // frame 30: one second exactly
  // Exact equality shows that the last frame stores the end value itself rather than start plus
  // difference, which would round.
  EXPECT_EQ(obj.x(), 0.3f);
  EXPECT_EQ(updates, 30);
  EXPECT_EQ(completes, 1);
  // A finished tween leaves the juggler, so later steps cannot call it again or pull the object
  // back.
  EXPECT_EQ(juggler.size(), 0u);

  step(5);
  EXPECT_EQ(updates, 30);
  EXPECT_EQ(obj.x(), 0.3f);
}

struct PropCase {
  const char* label;
  Prop prop;
  float end;
  // Reads the value back through the public getter, so the test sees what the setter really did,
  // not what the tween wrote.
  std::function<float(const eng::DisplayObject&)> read;
};
void PrintTo(const PropCase& c, std::ostream* os) { *os << c.label; }

class TweenProp : public ::testing::TestWithParam<PropCase> {};

TEST_P(TweenProp, GoesHalfWayThenLandsOnTheEnd) {
  const PropCase& c = GetParam();
  Juggler juggler;
  fixtures::FixedSteps steps;
  Box obj(100, 50);
  // Gives alpha a start other than its default, so that its half-way point also depends on the
  // start being read from the object.
  obj.setAlpha(0.7f);
  // Read from the object because starts differ by property. For scaleX the half-way value is (1 +
  // 3) / 2 = 2, for width (100 + 300) / 2 = 200.
  const float start = c.read(obj);
  juggler.tween(&obj, 1.0).to(c.prop, c.end);
  steps.run(juggler, 15);
  EXPECT_NEAR(c.read(obj), (start + c.end) / 2, 1e-3f) << c.label;
  steps.run(juggler, 15);
  EXPECT_FLOAT_EQ(c.read(obj), c.end) << c.label;
}

INSTANTIATE_TEST_SUITE_P(
    EveryProperty, TweenProp,
    ::testing::Values(PropCase{"x", Prop::X, 80, [](const eng::DisplayObject& o) { return o.x(); }},
                      PropCase{"y", Prop::Y, -40, [](const eng::DisplayObject& o) { return o.y(); }},
                      PropCase{"scaleX", Prop::ScaleX, 3, [](const eng::DisplayObject& o) { return o.scaleX(); }},
                      PropCase{"scaleY", Prop::ScaleY, 0, [](const eng::DisplayObject& o) { return o.scaleY(); }},
                      PropCase{"alpha", Prop::Alpha, 0.1f, [](const eng::DisplayObject& o) { return o.alpha(); }},
                      PropCase{"rotation", Prop::Rotation, 90, [](const eng::DisplayObject& o) { return o.rotation(); }},
                      PropCase{"pivotX", Prop::PivotX, 50, [](const eng::DisplayObject& o) { return o.pivotX(); }},
                      PropCase{"pivotY", Prop::PivotY, 25, [](const eng::DisplayObject& o) { return o.pivotY(); }},
                      // Width and height go through the size setters: they set the scale.
                      PropCase{"width", Prop::Width, 300, [](const eng::DisplayObject& o) { return o.width(); }},
                      PropCase{"width as scale", Prop::Width, 300,
                               [](const eng::DisplayObject& o) { return o.scaleX() * 100; }},
                      PropCase{"height", Prop::Height, 10, [](const eng::DisplayObject& o) { return o.height(); }}),
    [](const auto& info) {
      // Test names may hold only letters, digits and underscores, so "width as scale" becomes
      // "width_as_scale". Labels must also stay different from one another after this change.
      std::string s = info.param.label;
      for (char& ch : s) {
        if (ch == ' ') ch = '_';
      }
      return s;
    });

TEST_F(TweenTest, WidthTweenOfARotatedObjectStartsFromItsScale) {
  obj.setRotation(90);  // on screen 50 wide, 100 high
  // Turned by 90 degrees, the object's on-screen width is its height, 50. A tween that began from
  // that value would make the scale jump, so it has to begin from the unturned 100, which is scale
  // 1, and go to 200, scale 2.
  juggler.tween(&obj, 1.0).to(Prop::Width, 200);
  step(1);
  EXPECT_NEAR(obj.scaleX(), 1 + 1.0f / 30, 1e-4f);  // no jump at the start
  step(29);
  EXPECT_FLOAT_EQ(obj.scaleX(), 2);
  EXPECT_FLOAT_EQ(obj.rotation(), 90);
}

TEST_F(TweenTest, EasedTweenFollowsTheCurve) {
  juggler.tween(&obj, 1.0, Ease::EaseOutBack).to(Prop::Y, 100);
  step(15);
  // About 108.77, taken from the curve itself, whose value at this point is checked by hand
  // further up.
  EXPECT_NEAR(obj.y(), 100 * eng::applyEase(Ease::EaseOutBack, 0.5f), 1e-3f);
  EXPECT_GT(obj.y(), 100);  // overshoots before settling
  step(15);
  EXPECT_EQ(obj.y(), 100);
}

TEST_F(TweenTest, DelayedTweenReadsItsStartWhenTheDelayIsOver) {
  // -1 means not started; frame numbers are never negative.
  int startedOn = -1;
  std::uint64_t completedOn = 0;
  juggler.tween(&obj, 1.0)
      .delay(0.5)
      .to(Prop::X, 100)
      .onStart([&] { startedOn = static_cast<int>(frame()); })
      .onComplete([&] { completedOn = frame(); });
  step(10);
  EXPECT_EQ(obj.x(), 0);
  EXPECT_EQ(startedOn, -1);
  obj.setX(40);  // moved by something else while the tween waits
  step(4);
  EXPECT_EQ(startedOn, -1);
  EXPECT_EQ(obj.x(), 40);
  step(1);  // 0.5 s exactly
  EXPECT_EQ(startedOn, 15);
  // The start is read in the frame in which the delay runs out. No time is left over for movement,
  // so x still holds the 40 set from outside.
  EXPECT_EQ(obj.x(), 40);
  step(15);
  // Half way from 40 to 100. A start read when the tween was created would give 50.
  EXPECT_NEAR(obj.x(), 70, 1e-3f);
  step(15);
  // 15 frames of delay plus 30 of movement.
  EXPECT_EQ(completedOn, 45u);
  EXPECT_EQ(obj.x(), 100);
}

TEST_F(TweenTest, ChainStartedFromCallbacksMovesFromTheNextFrame) {
  std::vector<std::uint64_t> done;
  float xWhenSecondStarted = -1;
  juggler.tween(&obj, 0.5).to(Prop::X, 100).onComplete([&] {
    done.push_back(frame());
    // The second tween is created inside the first one's completion, while the juggler is still
    // walking its list.
    juggler.tween(&obj, 0.5).to(Prop::X, 200).onStart([&] { xWhenSecondStarted = obj.x(); }).onComplete([&] {
      done.push_back(frame());
      juggler.delayCall(1.0 / 3, [&] { done.push_back(frame()); });
    });
  });

  step(15);
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(obj.x(), 100);  // the new tween waits for the next advance
  step(1);
  EXPECT_EQ(xWhenSecondStarted, 100);
  EXPECT_GT(obj.x(), 100);
  step(40);
  // The first tween ends on frame 15, the second needs 15 more, and the call after 1/3 s needs 10
  // more. No frame is lost or gained at the joins.
  EXPECT_EQ(done, (std::vector<std::uint64_t>{15, 30, 40}));
  EXPECT_EQ(obj.x(), 200);
  EXPECT_EQ(juggler.size(), 0u);
}

TEST_F(TweenTest, TimedCallbacksFireOnTheirExactFrame) {
  std::vector<std::uint64_t> fired;
  juggler.delayCall(1.0, [&] { fired.push_back(frame()); });
  juggler.tween(nullptr, 2.0).onComplete([&] { fired.push_back(frame()); });  // no properties
  juggler.tween(&obj, 0.0).onComplete([&] { fired.push_back(frame()); });     // at once
  step(90);
  // The order is that of time, not of adding: the zero-length tween was added last but completes
  // in the first advance.
  EXPECT_EQ(fired, (std::vector<std::uint64_t>{1, 30, 60}));
}

TEST_F(TweenTest, ZeroLengthTweenLandsOnItsEndAtTheFirstAdvance) {
  juggler.tween(&obj, 0).to(Prop::Alpha, 0.25f);
  // Not even one nanosecond passes, yet the tween must finish, as it has no length to wait for.
  juggler.advanceTime(0);
  EXPECT_EQ(obj.alpha(), 0.25f);
  EXPECT_EQ(juggler.size(), 0u);
}

TEST_F(TweenTest, RemoveTweensStopsOnlyThatTargetWithoutCallbacks) {
  Box other;
  int callbacks = 0;
  juggler.tween(&obj, 1.0).to(Prop::X, 100).onComplete([&] { ++callbacks; });
  juggler.tween(&obj, 1.0).to(Prop::Alpha, 0).onUpdate([&] { ++callbacks; });
  juggler.tween(&other, 1.0).to(Prop::X, 100);
  step(10);
  // The update callback has been counting for 10 frames; only calls after the removal matter.
  callbacks = 0;
  const float x = obj.x();
  juggler.removeTweens(&obj);
  EXPECT_FALSE(juggler.containsTweens(&obj));
  EXPECT_TRUE(juggler.containsTweens(&other));
  step(30);
  EXPECT_EQ(callbacks, 0);
  EXPECT_EQ(obj.x(), x);
  // The other target's tween gets its full 30 frames and is untouched by the removal.
  EXPECT_EQ(other.x(), 100);
  EXPECT_EQ(juggler.size(), 0u);
}

TEST_F(TweenTest, RemoveTweensFromInsideACallbackStopsTheRestAtOnce) {
  int completes = 0;
  float yBefore = 0;
  juggler.tween(&obj, 1.0).to(Prop::X, 100).onComplete([&] { ++completes; }).onUpdate([&] {
    // Removes both tweens in the middle of frame 5, after the first has moved x and before the
    // second has had its turn. y therefore keeps its value of frame 4.
    if (frame() == 5) {
      yBefore = obj.y();
      juggler.removeTweens(&obj);
    }
  });
  juggler.tween(&obj, 1.0).to(Prop::Y, 100).onComplete([&] { ++completes; });  // later in the list
  step(5);
  EXPECT_EQ(obj.y(), yBefore);  // the second tween did not run in frame 5
  const float x = obj.x();
  step(40);
  EXPECT_EQ(completes, 0);
  EXPECT_EQ(obj.x(), x);
  EXPECT_EQ(juggler.size(), 0u);
}

TEST_F(TweenTest, TweenRemovedByItsOwnStartDoesNothingMore) {
  int completes = 0;
  juggler.tween(&obj, 0.0)
      .to(Prop::X, 50)
      .onStart([&] { juggler.removeTweens(&obj); })
      .onComplete([&] { ++completes; });
  step(2);
  EXPECT_EQ(obj.x(), 0);
  EXPECT_EQ(completes, 0);
}

TEST_F(TweenTest, TargetDestroyedMidTweenStopsSilently) {
  eng::Container parent;
  // The parent owns the box; the pointer only observes it.
  Box* child = parent.add(fixtures::box());
  int calls = 0;
  float custom = 0;
  juggler.tween(child, 1.0).to(Prop::X, 100).onUpdate([&] { ++calls; }).onComplete([&] { ++calls; });
  juggler.tween(child, 1.0)
      .custom([&] { return custom; }, [&](float v) { custom = v; }, 10)
      .onComplete([&] { ++calls; });
  // This one is still waiting when the target dies. The 90 steps further down run well past the
  // end of its delay.
  juggler.tween(child, 1.0).delay(2).to(Prop::Y, 5).onStart([&] { ++calls; });  // dies in its delay
  step(10);
  calls = 0;
  const float customThen = custom;
  parent.destroyChild(child);
  step(90);
  EXPECT_EQ(calls, 0);
  // The custom value lives in this test, not in the box, yet it stops as well, because the tween
  // is bound to the box's life.
  EXPECT_EQ(custom, customThen);
  EXPECT_EQ(juggler.size(), 0u);
  EXPECT_FALSE(juggler.containsTweens(child));
}

TEST_F(TweenTest, TargetDestroyedByItsOwnCallbackEndsThatTween) {
  eng::Container parent;
  Box* child = parent.add(fixtures::box());
  int completes = 0;
  // The box dies in the first update. The tween has to end there: another update would ask the
  // parent to destroy the same box again.
  juggler.tween(child, 0.5).to(Prop::X, 100).onUpdate([&] { parent.destroyChild(child); }).onComplete([&] {
    ++completes;
  });
  step(30);
  EXPECT_EQ(completes, 0);
  EXPECT_EQ(parent.numChildren(), 0);
}

TEST_F(TweenTest, CustomPropertyWithoutTarget) {
  float v = 2;
  juggler.tween(nullptr, 1.0).custom([&] { return v; }, [&](float nv) { v = nv; }, 12);
  step(15);
  // Half way from 2 to 12.
  EXPECT_NEAR(v, 7, 1e-4f);
  step(15);
  EXPECT_EQ(v, 12);
}

// Counts the advances it gets, and the time.
struct Counter : eng::Animatable {
  int calls = 0;
  Nanos total = 0;
  void advanceTime(Nanos dt) override {
    ++calls;
    total += dt;
  }
};

TEST_F(TweenTest, AddedDuringAnAdvanceMovesFromTheNextOne) {
  Counter late;
  juggler.delayCall(0.1, [&] { juggler.add(&late); });
  step(3);  // fires in frame 3
  EXPECT_EQ(late.calls, 0);
  // The length of a frame is taken from the clock, since a second in nanoseconds does not divide
  // evenly by 30.
  const Nanos before = steps.clock.now();
  step(1);
  EXPECT_EQ(late.calls, 1);
  EXPECT_EQ(late.total, steps.clock.now() - before);  // only frame 4's time
}

TEST_F(TweenTest, RemovedDuringAnAdvanceNeverRunsAgain) {
  Counter later;
  auto doomed = std::make_unique<Counter>();
  // Added first, so in frame 3 it runs before the two counters and can remove them ahead of their
  // turn.
  juggler.delayCall(0.1, [&] {
    juggler.remove(&later);
    doomed.reset();  // dies while the juggler walks its list
  });
  juggler.add(&later);
  juggler.add(doomed.get());
  step(3);
  // Frames 1 and 2 only; in frame 3 it was taken off before being reached.
  EXPECT_EQ(later.calls, 2);
  step(10);
  EXPECT_EQ(later.calls, 2);
  EXPECT_FALSE(juggler.contains(&later));
  EXPECT_EQ(juggler.size(), 0u);
}

TEST_F(TweenTest, AnimatablesAreHeldWeakly) {
  auto c = std::make_unique<Counter>();
  juggler.add(c.get());
  // A second add of the same object is ignored; otherwise two steps would count 4 calls.
  juggler.add(c.get());  // once only
  step(2);
  EXPECT_EQ(c->calls, 2);
  c.reset();
  step(2);
  // The dead counter's place in the list is cleared by stepping on, with no call to remove.
  EXPECT_EQ(juggler.size(), 0u);
}

TEST_F(TweenTest, ForeignTweenIsDroppedWhenDoneButNotDestroyed) {
  // The test owns this tween, unlike those made by the juggler, so it can still be asked whether
  // it has finished after the juggler drops it.
  eng::Tween t(&obj, 0.5);
  t.to(Prop::X, 10);
  juggler.add(&t);
  step(5);
  juggler.remove(&t);  // paused: taken off, carries on when added again
  step(20);
  // Only the 5 frames on the juggler count. The 20 in between pass it by, so 10 of its 15 are
  // still to run, and the 11 below are enough.
  EXPECT_FALSE(t.finished());
  juggler.add(&t);
  step(11);
  EXPECT_TRUE(t.finished());
  EXPECT_EQ(obj.x(), 10);
  EXPECT_FALSE(juggler.contains(&t));
}

TEST_F(TweenTest, NestedJugglerMovesWithItsParent) {
  Juggler inner;
  inner.tween(&obj, 1.0).to(Prop::X, 30);
  juggler.add(&inner);
  step(30);
  EXPECT_EQ(obj.x(), 30);
  // The inner juggler receives the parent's time without loss: 30 frames add up to exactly one
  // second.
  EXPECT_EQ(inner.elapsed(), eng::kNanosPerSecond);
}

// A display object that drives tweens on a juggler of its own.
struct Animated : Box {
  // Dies with the object, so destroying the object from one of these tweens destroys the juggler
  // that is running it.
  Juggler own;
};

TEST_F(TweenTest, JugglerDestroyedByItsOwnTweenCallback) {
  eng::Container parent;
  Animated* a = parent.add(std::make_unique<Animated>());
  juggler.add(&a->own);
  Counter after;
  juggler.add(&after);
  int laterRan = 0;
  int destroyerDone = 0;
  // Reads its own captures after the juggler holding it has died.
  a->own.delayCall(0.1, [&parent, a, done = &destroyerDone] {
    parent.destroyChild(a);
    ++*done;
  });
  a->own.tween(nullptr, 0.1).onComplete([&] { ++laterRan; });  // same frame, after the first
  step(10);
  EXPECT_EQ(destroyerDone, 1);
  EXPECT_EQ(laterRan, 0);
  EXPECT_EQ(after.calls, 10);  // the outer juggler went on with its list
  // Only the counter is left; the dead inner juggler has been dropped from the list.
  EXPECT_EQ(juggler.size(), 1u);
}

TEST_F(TweenTest, PurgeDropsEverythingWithoutCallbacks) {
  int calls = 0;
  Counter c;
  juggler.add(&c);
  juggler.tween(&obj, 0.1).onComplete([&] { ++calls; });
  juggler.delayCall(0.1, [&] { ++calls; });
  // Everything is dropped before the first step, so neither the callbacks due on frame 3 nor the
  // counter may run.
  juggler.purge();
  step(10);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(c.calls, 0);
  EXPECT_EQ(juggler.size(), 0u);
}

}  // namespace
