/*
 * Checks how a stage turns raw points into touch events: which object a touch begins on, who hears
 * it on the way up, and what happens when objects move, hide or die while the finger is down. The
 * fixture stacks three boxes in one screen; tests feed points in, and listeners append to a shared
 * log that is compared at the end or cleared between steps. A touch is known by its number from
 * down to up, and the number may be used again once that touch has ended. The last two tests build
 * their own stage or application instead.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/display/container.h"
#include "engine/display/image.h"
#include "engine/display/stage.h"
#include "engine/display/touch.h"
#include "engine/state/application.h"
#include "test_objects.h"

using eng::Container;
using eng::DisplayObject;
using eng::Event;
using eng::TouchEvent;
using eng::TouchPhase;
using fixtures::Box;

namespace {

// One heard touch: who heard it, what it targeted, in which phase, where.
struct Heard {
  std::string listener;
  // Holds "?" when the target was already destroyed at the moment the event was heard.
  std::string target;
  TouchPhase phase;
  float x, y;
  // Coordinates are compared exactly, which works because the tests use whole numbers that a float
  // holds without rounding.
  bool operator==(const Heard& o) const {
    return listener == o.listener && target == o.target && phase == o.phase && x == o.x && y == o.y;
  }
};

// Lets a failed comparison of whole logs print readable entries instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Heard& h) {
  return os << h.listener << " heard " << h.target << " phase " << static_cast<int>(h.phase) << " at " << h.x << ","
            << h.y;
}

// A stage with a screen holding three overlapping 100 x 100 boxes: low, mid, top.
class TouchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    stage.name = "stage";
    screen = stage.add(std::make_unique<Container>());
    screen->name = "screen";
    for (const char* n : {"low", "mid", "top"}) {
      // Later children lie on top of earlier ones, so the order of the names here is the stacking
      // order the tests rely on. With the position set below, each box covers x and y from 100 to
      // 200.
      Box* b = screen->add(fixtures::box(100, 100, n));
      b->setPosition(100, 100);
      boxes.push_back(b);
    }
    low = boxes[0], mid = boxes[1], top = boxes[2];
  }
  // The name is copied when the listener is added, so an object must be named before this call.
  // The listener keeps no pointer to the object itself, only to the fixture.
  void listen(DisplayObject* o) {
    o->addEventListener(eng::events::kTouch, [this, name = o->name](Event& e) {
      const auto& te = static_cast<TouchEvent&>(e);
      const eng::Touch& t = te.touches().front();
      // The target is held weakly: get() gives null once the object is destroyed, even though the
      // touch goes on.
      DisplayObject* target = t.target.get();
      heard.push_back({name, target ? target->name : "?", t.phase, t.globalX, t.globalY});
    });
  }
  // Where a touch at (x, y) begins.
  std::string beganOn(float x, float y) {
    // Plays a complete touch and reads its target from a temporary listener on the stage, so it
    // depends on the event bubbling that far. Both the down and the up write the result, which is
    // the same object because a touch keeps its target. It uses touch number 1, so call it only
    // when no touch 1 is in progress.
    DisplayObject* hit = nullptr;
    const eng::ListenerId id = stage.addEventListener(eng::events::kTouch, [&](Event& e) {
      hit = static_cast<TouchEvent&>(e).touches().front().target.get();
    });
    stage.touchDown(1, x, y);
    stage.touchUp(1, x, y);
    // The listener refers to a local variable of this call and must be gone before the call
    // returns.
    stage.removeEventListener(id);
    return hit ? hit->name : "nothing";
  }

  eng::Stage stage{800, 480};
  Container* screen = nullptr;
  std::vector<Box*> boxes;
  Box *low = nullptr, *mid = nullptr, *top = nullptr;
  std::vector<Heard> heard;
};

TEST_F(TouchTest, TopmostVisibleTouchableObjectTakesTheTouch) {
  EXPECT_EQ(beganOn(150, 150), "top");
  top->setVisible(false);  // an invisible object takes none
  EXPECT_EQ(beganOn(150, 150), "mid");
  mid->setTouchable(false);
  EXPECT_EQ(beganOn(150, 150), "low");
  mid->setTouchable(true);
  mid->setAlpha(0);  // fully transparent still takes touches
  EXPECT_EQ(beganOn(150, 150), "mid");
  // The point is still over all three boxes, but the search does not enter the screen, so the
  // stage itself is what remains to be hit.
  screen->setTouchable(false);  // and a container that takes none hides its children
  EXPECT_EQ(beganOn(150, 150), "stage");
  screen->setTouchable(true);
  screen->setVisible(false);
  EXPECT_EQ(beganOn(150, 150), "stage");
}

TEST_F(TouchTest, EmptyAreaGoesToTheStageAndOutsideToNobody) {
  // The boxes start at 100, so (50, 50) is inside the stage but over none of them.
  EXPECT_EQ(beganOn(50, 50), "stage");
  EXPECT_EQ(beganOn(800, 480), "stage") << "the far edges belong to the stage";
  // Asked through hitTest because touchDown pulls outside points back to the edge: there, x = 900
  // would become 800 and land on the stage.
  EXPECT_EQ(stage.hitTest({900, 50}), nullptr);
}

// A mouse held down reports positions beyond the window; a finger never leaves the screen.
TEST_F(TouchTest, EveryPhaseIsHeldToTheStage) {
  listen(&stage);
  // Input point and the point listeners should be told. Each axis is limited by itself: (1100,
  // 600) becomes (800, 480), while (820, 240) changes only in x.
  struct Case {
    float x, y, wantX, wantY;
  };
  // A coordinate that is not a number is expected to arrive as 0, with the other axis left alone,
  // so that no NaN reaches a listener.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const Case& c : {Case{1100, 600, 800, 480}, Case{-30, -5, 0, 0}, Case{820, 240, 800, 240},
                        Case{400, 500, 400, 480}, Case{nan, 300, 0, 300}, Case{250, 100, 250, 100}}) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    heard.clear();
    stage.touchDown(1, c.x, c.y);
    stage.touchMove(1, c.x, c.y);
    stage.touchUp(1, c.x, c.y);
    // One entry each for down, move and up. The move is reported although its point equals that of
    // the down.
    ASSERT_EQ(heard.size(), 3u);
    for (const Heard& h : heard) {
      EXPECT_EQ(h.x, c.wantX);
      EXPECT_EQ(h.y, c.wantY);
    }
  }
  // A drag that leaves the stage keeps its target and its previous point is the held one.
  heard.clear();
  std::vector<float> previous;
  // Runs beside the listener added at the top of the test, so the same three events fill both
  // logs.
  stage.addEventListener(eng::events::kTouch, [&](Event& e) {
    previous.push_back(static_cast<TouchEvent&>(e).touches().front().previousGlobalX);
  });
  stage.touchDown(2, 150, 150);
  stage.touchMove(2, 2000, 150);
  stage.touchUp(2, 2500, 150);
  ASSERT_EQ(heard.size(), 3u);
  EXPECT_EQ(heard[2], (Heard{"stage", "top", TouchPhase::Ended, 800, 150}));
  // The down has no earlier point and reports its own, 150. The move reports the 150 of the down.
  // The lift reports 800, the limited form of the 2000 that the move was given.
  EXPECT_EQ(previous, (std::vector<float>{150, 150, 800}));
}

TEST_F(TouchTest, TargetIsKeptThroughMovedAndEnded) {
  listen(low);
  // The top box listens only to prove that it stays silent when it comes to lie under the finger.
  listen(top);
  top->setVisible(false);
  mid->setVisible(false);
  // With the two upper boxes hidden, the lowest one is the first that can be hit.
  stage.touchDown(3, 150, 150);  // on low
  top->setVisible(true);         // now something else lies under the finger
  stage.touchMove(3, 160, 170);
  stage.touchMove(3, 700, 400);  // off the object
  stage.touchUp(3, 790, 10);
  const std::vector<Heard> expected = {{"low", "low", TouchPhase::Began, 150, 150},
                                       {"low", "low", TouchPhase::Moved, 160, 170},
                                       {"low", "low", TouchPhase::Moved, 700, 400},
                                       {"low", "low", TouchPhase::Ended, 790, 10}};
  EXPECT_EQ(heard, expected);
  heard.clear();
  stage.touchMove(3, 150, 150);  // a finished touch sends nothing more
  EXPECT_TRUE(heard.empty());
}

TEST_F(TouchTest, EventBubblesThroughTheScreenToTheStage) {
  listen(stage.childAt(0));  // the screen
  listen(&stage);
  listen(top);
  listen(low);  // not on the way up: hears nothing
  std::vector<std::string> current;
  screen->addEventListener(eng::events::kTouch, [&](Event& e) {
    // While the event climbs, currentTarget is the object whose listener is running and target
    // stays the box that was hit, hence "screen<-top".
    current.push_back(e.currentTarget()->name + "<-" + e.target()->name);
    const auto& te = static_cast<TouchEvent&>(e);
    // The lookup accepts a touch whose target is the given object or lies inside it. The screen
    // contains the box that was hit, so it matches; low is only a neighbour and does not.
    EXPECT_NE(te.getTouch(screen, TouchPhase::Began), nullptr);
    EXPECT_EQ(te.getTouch(screen, TouchPhase::Ended), nullptr);
    EXPECT_EQ(te.getTouch(low, TouchPhase::Began), nullptr);
    EXPECT_TRUE(te.interactsWith(top));
    EXPECT_FALSE(te.interactsWith(mid));
    const eng::Touch* t = te.getTouch(top, TouchPhase::Began);
    ASSERT_NE(t, nullptr);
    // Global (120, 130) minus the box's position (100, 100) gives the local point (20, 30).
    const eng::Point p = t->location(top);
    EXPECT_FLOAT_EQ(p.x, 20);
    EXPECT_FLOAT_EQ(p.y, 30);
  });
  // Only the down is sent, which is why the listener above may expect the Began phase without
  // checking for others.
  stage.touchDown(1, 120, 130);
  const std::vector<Heard> expected = {{"top", "top", TouchPhase::Began, 120, 130},
                                       {"screen", "top", TouchPhase::Began, 120, 130},
                                       {"stage", "top", TouchPhase::Began, 120, 130}};
  EXPECT_EQ(heard, expected);
  EXPECT_EQ(current, (std::vector<std::string>{"screen<-top"}));
}

TEST_F(TouchTest, StopPropagationEndsTheWayUp) {
  listen(&stage);
  screen->addEventListener(eng::events::kTouch, [](Event& e) { e.stopPropagation(); });
  stage.touchDown(1, 150, 150);
  EXPECT_TRUE(heard.empty());
}

TEST_F(TouchTest, HandlerMayDestroyItsOwnTarget) {
  int laterListener = 0;
  // The box dies while its own listener list is being walked. The dispatcher must neither touch
  // the list afterwards nor lose the way up to the containers.
  top->addEventListener(eng::events::kTouch, [this](Event&) { top->removeFromParent(); });
  top->addEventListener(eng::events::kTouch, [&](Event&) { ++laterListener; });  // its object is gone
  listen(screen);
  listen(&stage);
  stage.touchDown(1, 150, 150);
  // Three boxes less the one that removed itself.
  EXPECT_EQ(screen->numChildren(), 2);
  EXPECT_EQ(laterListener, 0);
  // The containers still hear the touch that began on it, now and in its later phases.
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].listener, "screen");
  EXPECT_EQ(heard[1].listener, "stage");
  stage.touchMove(1, 160, 160);
  stage.touchUp(1, 160, 160);
  const std::vector<Heard> later = {{"screen", "?", TouchPhase::Moved, 160, 160},
                                    {"stage", "?", TouchPhase::Moved, 160, 160},
                                    {"screen", "?", TouchPhase::Ended, 160, 160},
                                    {"stage", "?", TouchPhase::Ended, 160, 160}};
  // The first two entries belong to the down checked above, so the comparison starts at the third.
  EXPECT_EQ(std::vector<Heard>(heard.begin() + 2, heard.end()), later);
  // The earlier touch 1 has ended, so its number is free, and with the top box gone the next one
  // down takes the hit.
  EXPECT_EQ(beganOn(150, 150), "mid");
}

// The target dies between phases (a game judges a dragged piece and destroys it while the finger
// is down): the lift still reaches every container that held it when the touch began, nearest
// first, each one only while it lives, with the target reported as gone.
TEST_F(TouchTest, TouchWhoseTargetDiedStillReachesItsFormerContainers) {
  // The tree becomes screen > group > inner > piece, with layer as a sibling of group added after
  // it. The piece sits at (600, 300), clear of the three boxes.
  auto* group = screen->add(std::make_unique<Container>());
  group->name = "group";
  auto* inner = group->add(std::make_unique<Container>());
  inner->name = "inner";
  Box* piece = inner->add(fixtures::box(50, 50, "piece"));
  piece->setPosition(600, 300);
  auto* layer = screen->add(std::make_unique<Container>());
  layer->name = "layer";
  // The list needs one common element type, hence the casts to the base class.
  for (DisplayObject* o : {static_cast<DisplayObject*>(inner), static_cast<DisplayObject*>(group),
                           static_cast<DisplayObject*>(layer), static_cast<DisplayObject*>(screen),
                           static_cast<DisplayObject*>(&stage)}) {
    listen(o);
  }
  std::vector<std::string> seen;
  screen->addEventListener(eng::events::kTouch, [&](Event& e) {
    const auto& te = static_cast<TouchEvent&>(e);
    // Asks in two ways whether the event still counts as a touch inside the screen, so both
    // lookups are tried after the target has died.
    const eng::Touch* t = te.touches().front().phase == TouchPhase::Ended ? te.getTouch(screen, TouchPhase::Ended)
                                                                          : te.getTouchAnyPhase(screen);
    seen.push_back(std::string(t ? "found" : "missed") + (e.target() ? " target " + e.target()->name : " no target") +
                   (te.interactsWith(layer) ? " layer" : "") + (te.getTouchAnyPhase(mid) ? " mid" : ""));
  });

  stage.touchDown(1, 610, 310);
  // Carried to the top layer, then judged and destroyed with the finger still down; the group
  // that held it goes too.
  layer->addChild(inner->removeChild(piece));
  stage.touchMove(1, 620, 320);
  layer->destroyChild(piece);
  // Takes inner down with it. Of the containers recorded at the down, only the screen and the
  // stage are left.
  screen->destroyChild(group);
  // Only the events after the deaths are compared here; the other log, seen, keeps all four.
  heard.clear();
  stage.touchMove(1, 630, 330);
  stage.touchUp(1, 640, 340);
  const std::vector<Heard> expected = {{"screen", "?", TouchPhase::Moved, 630, 330},
                                       {"stage", "?", TouchPhase::Moved, 630, 330},
                                       {"screen", "?", TouchPhase::Ended, 640, 340},
                                       {"stage", "?", TouchPhase::Ended, 640, 340}};
  EXPECT_EQ(heard, expected) << "the layer never held it when the touch began";
  // The second entry names the layer because the piece had moved into it by then. Once the piece
  // is dead, the screen is still found from the recorded containers, but the layer no longer
  // matches. "mid" never appears, as that box held nothing.
  EXPECT_EQ(seen, (std::vector<std::string>{"found target piece", "found target piece layer", "found no target",
                                            "found no target"}));

  // A former container may still end the way up.
  Box* again = screen->add(fixtures::box(50, 50, "again"));
  again->setPosition(600, 300);
  stage.touchDown(2, 610, 310);
  screen->destroyChild(again);
  // Added after the screen's logging listener. That one still writes its entry, but the stage
  // above hears nothing.
  screen->addEventListener(eng::events::kTouch, [](Event& e) { e.stopPropagation(); });
  heard.clear();
  stage.touchUp(2, 610, 310);
  EXPECT_EQ(heard, (std::vector<Heard>{{"screen", "?", TouchPhase::Ended, 610, 310}}));
}

TEST_F(TouchTest, HandlerMayDestroyTheScreenOnTheWayUp) {
  listen(&stage);
  // Destroys the screen, and with it the box whose listener is running. The stage is the only
  // object on the recorded way up that survives.
  top->addEventListener(eng::events::kTouch, [this](Event&) { stage.destroyChild(screen); });
  screen->addEventListener(eng::events::kTouch, [](Event&) { ADD_FAILURE() << "dead screen heard a touch"; });
  stage.touchDown(1, 150, 150);
  EXPECT_EQ(stage.numChildren(), 0);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].listener, "stage");
}

TEST_F(TouchTest, EachTouchKeepsItsOwnTarget) {
  listen(&stage);
  // Moved away from the stack, so that (150, 150) hits mid and (550, 150) hits top.
  top->setPosition(500, 100);
  stage.touchDown(1, 150, 150);  // mid
  stage.touchDown(2, 550, 150);  // top
  stage.touchMove(1, 550, 150);
  stage.touchUp(2, 150, 150);
  stage.touchUp(1, 0, 0);
  std::vector<std::string> targets;
  for (const Heard& h : heard) targets.push_back(h.target);
  // One name per event in the order sent. The first touch reports mid even when it is moved over
  // top, and lifting the second does not disturb it.
  EXPECT_EQ(targets, (std::vector<std::string>{"mid", "top", "mid", "top", "mid"}));
}

TEST_F(TouchTest, ButtonTriggersOnReleaseOverItself) {
  auto* button = screen->add(std::make_unique<eng::Button>(fixtures::blankTexture(80, 40)));
  button->setPosition(400, 300);
  int triggered = 0;
  // Listening on the screen also shows that the triggered event bubbles up from the button.
  screen->addEventListener(eng::events::kTriggered, [&](Event& e) {
    EXPECT_EQ(e.target(), button);
    ++triggered;
  });
  // The button covers x from 400 to 480 and y from 300 to 340, so (410, 310) is on it and (600,
  // 310) is well off.
  stage.touchDown(1, 410, 310);
  EXPECT_TRUE(button->pressed());
  stage.touchMove(1, 600, 310);  // slid off: no longer pressed
  EXPECT_FALSE(button->pressed());
  stage.touchUp(1, 600, 310);
  EXPECT_EQ(triggered, 0);
  stage.touchDown(1, 410, 310);
  stage.touchMove(1, 600, 310);
  stage.touchMove(1, 420, 320);  // back over it
  EXPECT_TRUE(button->pressed());
  stage.touchUp(1, 420, 320);
  EXPECT_FALSE(button->pressed());
  EXPECT_EQ(triggered, 1);
}

TEST(Touch, NativeWindowPointsScaleEachAxisOnItsOwn) {
  eng::Stage stage(800, 480);
  // The window is 2 times the stage in width but 1.5 times in height: 800 / 2 = 400 and 360 / 1.5
  // = 240. A single shared scale would get one of them wrong.
  stage.setNativeSize(1600, 720);
  const eng::Point p = stage.nativeToStage(800, 360);
  EXPECT_FLOAT_EQ(p.x, 400);
  EXPECT_FLOAT_EQ(p.y, 240);
}

TEST(Touch, ApplicationDeliversQueuedInputAtTheNextStep) {
  eng::Application app;
  auto* b = app.stage().add(fixtures::box(100, 100));
  std::vector<std::string> log;
  b->addEventListener(eng::events::kTouch, [&](Event& e) {
    log.push_back("touch " + std::to_string(static_cast<int>(static_cast<TouchEvent&>(e).touches()[0].phase)));
  });
  app.stage().addEventListener(eng::events::kEnterFrame, [&](Event&) { log.push_back("frame"); });
  // Down and up are queued within one step. Both must be delivered, in order, so that a quick tap
  // is not lost between two frames.
  app.queueInput(eng::InputKind::Down, 1, 50, 50);
  app.queueInput(eng::InputKind::Up, 1, 50, 50);
  EXPECT_TRUE(log.empty());
  app.stepFixed();
  // 0 and 3 are the numeric values of the Began and Ended phases. Input comes before the frame
  // event, so frame code already sees its effects.
  EXPECT_EQ(log, (std::vector<std::string>{"touch 0", "touch 3", "frame"}));
}

}  // namespace
