/*
 * Checks when a state asked for with setState really replaces the active one. The request is only
 * stored; the swap comes in a later stepFixed, after the old state's update: the old state is
 * destroyed and deleted, then the new one is put on the stage and initialised. Screen records
 * these moments in a log owned by the test, so comparing the whole log proves the order of events
 * and that no further ones were recorded.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/state/application.h"
#include "test_objects.h"

using eng::Application;
using eng::Event;
using eng::State;

namespace {

using Log = std::vector<std::string>;

// A state that writes its life into a shared log, with what it sees of the stage at each point.
struct Screen : State {
  Screen(std::string n, Log& log) : log_(log) { name = std::move(n); }
  ~Screen() override { log_.push_back("~" + name); }
  void initialize() override {
    Application* app = Application::instance();
    log_.push_back("init " + name + (stage() ? " on stage" : " off stage") +
                   (app->state() == this ? " active" : " not active") + " children " +
                   std::to_string(app->stage().numChildren()));
    // The hook runs after the log line, so whatever it causes is recorded behind this screen's own
    // entry.
    if (onInit) onInit();
  }
  void update(double) override {
    ++updates;
    if (onUpdate) onUpdate();
  }
  void destroy() override {
    log_.push_back("destroy " + name + (stage() ? " on stage" : " off stage"));
    if (onDestroy) onDestroy();
  }

  std::function<void()> onInit, onUpdate, onDestroy;
  int updates = 0;

 private:
  // Held by reference and used in the destructor, so the log has to outlive the screen.
  Log& log_;
};

class StateTest : public ::testing::Test {
 protected:
  std::unique_ptr<Screen> make(const char* n) { return std::make_unique<Screen>(n, log); }
  // The cast holds because these tests hand the application nothing but Screens. The result is
  // null until a first state has come in.
  Screen* active() const { return static_cast<Screen*>(app.state()); }

  Log log;  // outlives the application, which destroys the last screen
  Application app;
};

TEST_F(StateTest, FirstStateComesInAtTheNextStep) {
  app.setState(make("A"));
  EXPECT_EQ(app.state(), nullptr);
  EXPECT_TRUE(app.hasPendingState());
  EXPECT_TRUE(log.empty());
  app.stepFixed();
  ASSERT_NE(active(), nullptr);
  EXPECT_EQ(active()->name, "A");
  EXPECT_EQ(log, (Log{"init A on stage active children 1"}));
  EXPECT_FALSE(app.hasPendingState());
}

TEST_F(StateTest, ChangeAskedInAHandlerWaitsForTheEndOfTheStep) {
  app.setState(make("A"));
  app.stepFixed();
  Screen* a = active();
  bool stillA = false;
  int updatesOfA = 0;
  a->addEventListener(eng::events::kEnterFrame, [&](Event&) {
    // Leaves one request standing: a second event in the same step would replace the waiting B,
    // and its deletion would add a "~B" to the log.
    if (app.hasPendingState()) return;
    app.setState(make("B"));
    stillA = app.state() == a;  // nothing changes while the handler runs
  });
  // Copied out during the update because A is deleted before the step returns. The value 1 also
  // shows that A had no update in the step that brought it in.
  a->onUpdate = [&] { updatesOfA = a->updates; };
  log.clear();
  app.stepFixed();
  EXPECT_TRUE(stillA);
  EXPECT_EQ(updatesOfA, 1);  // the old state still had its update in that step
  EXPECT_EQ(active()->name, "B");
  EXPECT_EQ(log, (Log{"destroy A on stage", "~A", "init B on stage active children 1"}));
}

TEST_F(StateTest, LaterRequestBeforeTheStepReplacesTheEarlier) {
  app.setState(make("A"));
  app.stepFixed();
  log.clear();
  app.setState(make("B"));
  app.setState(make("C"));
  EXPECT_EQ(log, (Log{"~B"}));  // never initialised, never destroyed through destroy()
  app.stepFixed();
  EXPECT_EQ(active()->name, "C");
  EXPECT_EQ(log, (Log{"~B", "destroy A on stage", "~A", "init C on stage active children 1"}));
}

// A winning request (a new GPU context's) comes in whatever else is asked for before it does;
// once on the stage it is an ordinary state again.
TEST_F(StateTest, WinningRequestRefusesOthersUntilItIsOnTheStage) {
  app.setState(make("A"));
  app.stepFixed();
  auto a = active();
  // Runs inside the step below while W2 waits, so "~late" lands in the log before A's teardown
  // begins.
  a->addEventListener(eng::events::kEnterFrame, [&](Event&) {
    EXPECT_FALSE(app.setState(make("late"))) << "asked in the next step's handler";
  });
  log.clear();
  app.setState(make("early"));
  EXPECT_TRUE(app.setState(make("W1"), eng::StateRequest::Wins)) << "a winning request replaces an ordinary one";
  EXPECT_TRUE(app.setState(make("W2"), eng::StateRequest::Wins)) << "and a later winning one replaces it";
  EXPECT_TRUE(app.winningStatePending());
  EXPECT_FALSE(app.setState(make("refused")));
  EXPECT_EQ(log, (Log{"~early", "~W1", "~refused"})) << "refused states are deleted unseen";
  app.stepFixed();
  EXPECT_EQ(active()->name, "W2");
  EXPECT_FALSE(app.winningStatePending());
  EXPECT_EQ(log, (Log{"~early", "~W1", "~refused", "~late", "destroy A on stage", "~A",
                      "init W2 on stage active children 1"}));
  EXPECT_TRUE(app.setState(make("next"))) << "the winner, now active, asks for the next itself";
  app.stepFixed();
  EXPECT_EQ(active()->name, "next");
}

TEST_F(StateTest, OldStatesTeardownCannotDisplaceAWinningRequest) {
  app.setState(make("A"));
  app.stepFixed();
  // Starts true, so the test also fails if the hook does not run.
  bool accepted = true;
  active()->onDestroy = [&] { accepted = app.setState(make("from teardown")); };
  app.setState(make("W"), eng::StateRequest::Wins);
  app.stepFixed();
  EXPECT_FALSE(accepted);
  EXPECT_EQ(active()->name, "W");
  EXPECT_FALSE(app.hasPendingState());
}

TEST_F(StateTest, ChangeAskedDuringInitializeWaitsAStep) {
  auto a = make("A");
  a->onInit = [&] { app.setState(make("B")); };
  app.setState(std::move(a));
  app.stepFixed();
  EXPECT_EQ(active()->name, "A");
  EXPECT_TRUE(app.hasPendingState());
  app.stepFixed();
  EXPECT_EQ(active()->name, "B");
}

TEST_F(StateTest, ChangeAskedFromATweenCallbackOfTheOldState) {
  app.setState(make("A"));
  app.stepFixed();
  int laterCallbacks = 0;
  active()->juggler().delayCall(0.1, [&] { app.setState(make("B")); });
  active()->juggler().delayCall(0.1, [&] { ++laterCallbacks; });  // same frame: still runs
  active()->juggler().delayCall(0.2, [&] { ++laterCallbacks; });  // the state is gone by then
  // Thirty steps finish a one-second tween in the next test, so ten cover about a third of a
  // second or more, past both delays.
  for (int i = 0; i < 10; ++i) app.stepFixed();
  EXPECT_EQ(active()->name, "B");
  EXPECT_EQ(laterCallbacks, 1);
}

TEST_F(StateTest, NewStatesTweensMoveFromTheStepAfterItCameIn) {
  fixtures::Box* ball = nullptr;
  auto a = make("A");
  // Kept because the owning pointer is moved into setState before the hook runs.
  Screen* raw = a.get();
  a->onInit = [&] {
    ball = raw->add(fixtures::box());
    raw->juggler().tween(ball, 1.0).to(eng::Prop::X, 300);
  };
  app.setState(std::move(a));
  app.stepFixed();
  // An advance in the entry step would already have moved the ball off 0.
  EXPECT_EQ(ball->x(), 0);
  for (int i = 0; i < 30; ++i) app.stepFixed();
  EXPECT_EQ(ball->x(), 300);
}

TEST_F(StateTest, ApplicationDestroysTheActiveStateOnItsWay) {
  // Declared outside the block so it can be read once the inner application is gone. The word
  // "active" in it shows that instance() gives the inner application although the fixture's exists
  // too.
  Log own;
  {
    Application local;
    local.setState(std::make_unique<Screen>("A", own));
    local.stepFixed();
    local.setState(std::make_unique<Screen>("B", own));  // still pending at the end
  }
  EXPECT_EQ(own, (Log{"init A on stage active children 1", "destroy A on stage", "~A", "~B"}));
}

}  // namespace
