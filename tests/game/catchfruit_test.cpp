/*
 * Drives the fruit-catching screen through the running game and checks the falling wave, the
 * catcher's walk, pausing, scoring and what is saved at the end. A typical test calls open(), then
 * dismissHint() to start the clock, and moves on with frames(), seconds() or nextTick(). Falling
 * and walking advance per frame, while the clock and score texts change on the tick, so the mix of
 * frames and ticks decides what a test may expect. Tests also write the screen's fields directly
 * to set up a catch or a nearly spent clock.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <set>

#include "States/State_Catch_Fruit.h"
#include "engine/core/random.h"
#include "engine/skeleton/figure.h"
#include "engine/store/shared_object.h"
#include "engine/text/text_field.h"
#include "game_fixture.h"

namespace {

// The helpers rely on the order of _cardCollection: the first five entries are the wave in play
// and the other twelve wait hidden. Pictures and screen are borrowed from the running game, so the
// pointers hold only while that screen is open.
class CatchFruitTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    ASSERT_NO_FATAL_FAILURE(startAtLogo());
  }

  // Opens the game as the map's garden does and waits for the loading shade to fade.
  State_Catch_Fruit* open() {
    // Seeded before the state change, so the screen draws the same random sequence on each run.
    eng::Random::shared().seed(42);
    game_->changeState(Main::STATE_CATCHFRUIT);
    frames(1);
    auto* s = dynamic_cast<State_Catch_Fruit*>(game_->state());
    EXPECT_NE(s, nullptr);
    seconds(1.2);
    // The result is thrown away on purpose: sounds made while opening must not show up in a later
    // comparison.
    played();
    return s;
  }
  // Hides the fixture's method of the same name and adds a check that the clock runs, because
  // pictures and catcher stand still while it is stopped.
  void dismissHint(State_Catch_Fruit* s) {
    GameFixture::dismissHint(s);
    ASSERT_TRUE(s->timer->running());
  }
  eng::Image* card(State_Catch_Fruit* s, int i) { return s->_cardCollection[static_cast<std::size_t>(i)]; }
  // Brings a picture of the kind into entry 0 and parks the rest of the wave high above.
  eng::Image* waveOf(State_Catch_Fruit* s, const char* kind) {
    auto it = std::ranges::find_if(s->_cardCollection, [&](eng::Image* c) { return c->name == kind; });
    EXPECT_NE(it, s->_cardCollection.end());
    // Swapping keeps the collection a permutation of the same pictures. A plain assignment would
    // list one picture twice and lose another, which the pool comparison in the wave test would
    // notice.
    std::iter_swap(s->_cardCollection.begin(), it);
    for (int i = 0; i < 5; ++i) {
      // The picture swapped in may come from the hidden part of the collection, so it has to be
      // shown as well as moved.
      card(s, i)->setVisible(true);
      card(s, i)->setY(-300);
    }
    return card(s, 0);
  }
  // Puts the picture just above the middle of the catcher, so the next frame's fall lands on him.
  void overCatcher(State_Catch_Fruit* s, eng::Image* c) {
    // Measured in the screen's own coordinates, the same ones the picture's position uses. A
    // picture's x is its centre, so the middle of the catcher's bounds lines the two up.
    const eng::Rect h = s->_hero->bounds(s);
    c->setPosition(h.x + h.width / 2, h.y + 10);
  }
  // Opens the saved data itself, so a test can compare what was stored and not just the values
  // GameData holds.
  std::unique_ptr<eng::SharedObject> store() {
    return eng::SharedObject::open((dir_ / "save").string(), "toviraData");
  }
};

TEST_F(CatchFruitTest, WaitsUnderTheHintThenFallsFivePixelsAFrame) {
  auto* s = open();
  ASSERT_EQ(s->_cardCollection.size(), 17u);
  // Five of the seventeen pictures are fruit.
  const int fruit = static_cast<int>(std::ranges::count_if(s->_cardCollection, [](auto* c) { return c->name == "buah"; }));
  EXPECT_EQ(fruit, 5);
  seconds(3);
  EXPECT_EQ(s->time, 60);
  // The text keeps its initial 0:00 although time is already 60; the first tick is what writes it.
  EXPECT_EQ(s->timerTeks->text(), "0:00");
  EXPECT_FALSE(s->heroFigure->isPlaying()) << "the catcher stands still while the clock does";
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    // The screen is 800 wide and cut into sevenths: entry 0 stands at about 114.3 and entry 4 at
    // about 571.4.
    EXPECT_FLOAT_EQ(card(s, i)->x(), 800.0f * (i + 1) / 7) << "x is the centre";
    EXPECT_FLOAT_EQ(card(s, i)->y(), 30);
    EXPECT_FLOAT_EQ(card(s, i)->alpha(), 0);
    EXPECT_TRUE(card(s, i)->visible());
  }
  for (int i = 5; i < 17; ++i) EXPECT_FALSE(card(s, i)->visible());

  dismissHint(s);
  // Read after the hint is gone, because the pictures may already have moved in the frames that
  // took. The checks below are relative to it: 5 after one frame, 25 after five.
  const float y = card(s, 3)->y();
  frames(1);
  EXPECT_FLOAT_EQ(card(s, 3)->y(), y + 5);
  EXPECT_FLOAT_EQ(card(s, 3)->alpha(), 1);
  EXPECT_TRUE(s->heroFigure->isPlaying());
  frames(4);
  EXPECT_FLOAT_EQ(card(s, 3)->y(), y + 25);
}

TEST_F(CatchFruitTest, ClockTextHasNoLeadingZeros) {
  auto* s = open();
  dismissHint(s);
  ASSERT_TRUE(nextTick(s));
  EXPECT_EQ(s->timerTeks->text(), "0:59");
  // The tick counts down first and then writes the text, so 10 becomes 9 and shows as 0:9, not
  // 0:09.
  s->time = 10;
  ASSERT_TRUE(nextTick(s));
  EXPECT_EQ(s->timerTeks->text(), "0:9");
}

// One catch: the name of the picture, the score before and after, and the one sound expected.
struct CatchCase {
  const char* kind;
  int scoreBefore;
  int scoreAfter;
  const char* sound;
};

// GoogleTest finds this operator through the type's namespace and prints the case with it when a
// test fails.
std::ostream& operator<<(std::ostream& os, const CatchCase& c) {
  return os << c.kind << " at " << c.scoreBefore;
}

class CatchScoreTest : public CatchFruitTest, public ::testing::WithParamInterface<CatchCase> {};

TEST_P(CatchScoreTest, CaughtObjectScoresAndIsLifted) {
  const CatchCase& c = GetParam();
  auto* s = open();
  dismissHint(s);
  // Starting just after a tick leaves most of a second before the next one, so the frames below
  // run with the score text still untouched.
  ASSERT_TRUE(nextTick(s));
  s->score = c.scoreBefore;
  // Writing the score field does not change the text, so both are set to the same starting value.
  s->scoreTeks->setText(std::to_string(c.scoreBefore));
  eng::Image* obj = waveOf(s, c.kind);
  overCatcher(s, obj);
  played();
  frames(1);
  EXPECT_EQ(s->score, c.scoreAfter);
  // A catch lifts the picture to -500 and leaves it in the wave; the next frame brings it to -495.
  EXPECT_FLOAT_EQ(obj->y(), -500);
  EXPECT_EQ(played(), std::vector<std::string>{c.sound});
  EXPECT_EQ(s->scoreTeks->text(), std::to_string(c.scoreBefore)) << "the HUD waits for the tick";
  frames(1);
  EXPECT_FLOAT_EQ(obj->y(), -495) << "a caught object falls on with its wave";
  ASSERT_TRUE(nextTick(s));
  EXPECT_EQ(s->scoreTeks->text(), std::to_string(c.scoreAfter));
}

// Fruit adds 300. Rubbish takes 50, but the score stops at 0: 300 becomes 250, while 0 stays 0.
INSTANTIATE_TEST_SUITE_P(Kinds, CatchScoreTest,
                         ::testing::Values(CatchCase{"buah", 0, 300, "BenarSFX"},
                                           CatchCase{"Sampah", 0, 0, "SalahSFX"},
                                           CatchCase{"Sampah", 300, 250, "SalahSFX"}));

TEST_F(CatchFruitTest, WaveEndsAtOnceWhenOneReachesTheBottom) {
  auto* s = open();
  dismissHint(s);
  const std::set<eng::Image*> pool(s->_cardCollection.begin(), s->_cardCollection.end());
  const int children = s->numChildren();
  // One step above the line: it still falls, ending 4 below it. Entry 0 falls clear of the catcher.
  eng::Image* low = card(s, 0);
  // The bottom edge is at 479, still short of 480, so this frame moves the picture by 5 and leaves
  // the edge at 484. The frame after that finds it past the line and ends the wave.
  low->setY(480 - low->height() - 1);
  frames(1);
  EXPECT_FLOAT_EQ(low->y(), 480 - low->height() + 4);
  // A value other than 5 makes the reset visible. It also shows the order: entries 1 to 4 end at
  // 30 + 5 = 35, not 39, so the speed is restored before they fall.
  s->FRUIT_SPEED = 9;  // the new wave sets it back
  frames(1);
  EXPECT_EQ(s->FRUIT_SPEED, 5);
  // Entries 1 to 4 are visited after the wave ended: they are the new wave's and fall at once.
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(card(s, i)->visible());
    EXPECT_FLOAT_EQ(card(s, i)->x(), 800.0f * (i + 1) / 7);
    EXPECT_FLOAT_EQ(card(s, i)->y(), i == 0 ? 30 : 35);
  }
  for (int i = 5; i < 17; ++i) {
    EXPECT_FALSE(card(s, i)->visible());
    EXPECT_FLOAT_EQ(card(s, i)->y(), -card(s, i)->height());
  }
  // Compared as sets, since a new wave may put the pictures in another order.
  EXPECT_EQ(std::set<eng::Image*>(s->_cardCollection.begin(), s->_cardCollection.end()), pool)
      << "the same seventeen pictures serve every wave";
  EXPECT_EQ(s->numChildren(), children);
}

TEST_F(CatchFruitTest, CatcherStepsFifteenAFrameSnapsAndFacesTheWay) {
  auto* s = open();
  dismissHint(s);
  const float x0 = s->_hero->x();
  EXPECT_FLOAT_EQ(x0, 400 - s->_hero->width() / 2) << "placed by its left edge, then pivoted in the middle";
  // The target is 50 away, which takes three steps of 15 and a last one of 5.
  game_->queueInput(eng::InputKind::Down, 0, x0 + 50, 300);
  frames(1);
  EXPECT_TRUE(s->isHeroMove);
  EXPECT_EQ(s->heroFigure->currentAnimation(), "gerak");
  EXPECT_FLOAT_EQ(s->_hero->x(), x0 + 15);
  EXPECT_FLOAT_EQ(s->_hero->scaleX(), 1);
  frames(2);
  EXPECT_FLOAT_EQ(s->_hero->x(), x0 + 45);
  frames(1);
  EXPECT_FLOAT_EQ(s->_hero->x(), x0 + 50) << "closer than a step: taken exactly";
  game_->queueInput(eng::InputKind::Move, 0, x0 - 100, 300);
  frames(1);
  // From x0 + 50 one step of 15 to the left gives x0 + 35. Mirroring does not shift x, because the
  // pivot is in the middle.
  EXPECT_FLOAT_EQ(s->_hero->x(), x0 + 35);
  EXPECT_FLOAT_EQ(s->_hero->scaleX(), -1) << "mirrored to walk left";
  game_->queueInput(eng::InputKind::Up, 0, x0 - 100, 300);
  frames(3);
  EXPECT_FALSE(s->isHeroMove);
  EXPECT_EQ(s->heroFigure->currentAnimation(), "menangkapBuah");
  EXPECT_FLOAT_EQ(s->_hero->x(), x0 + 35) << "stops when the finger lifts";
  EXPECT_FLOAT_EQ(s->_hero->scaleX(), -1);
}

TEST_F(CatchFruitTest, StepsStayInsideButASlowDragReachesTheEdge) {
  auto* s = open();
  dismissHint(s);
  game_->queueInput(eng::InputKind::Down, 0, 799, 300);
  seconds(2);
  // Steps keep the pivot half the catcher's width (about 63) from the edge.
  const float stopped = s->_hero->x();
  // The catcher's last step depends on where he started, so a range is checked: the bound at about
  // 737, less one step of 15 and 5 of slack, gives 717 as the lower limit.
  EXPECT_GT(stopped, 800 - 63 - 15 - 5);
  EXPECT_LT(stopped, 800 - 55);
  // A finger creeping on less than a step a frame is followed exactly, past the step's bound.
  for (float x = stopped + 10; x < 800; x += 10) {
    game_->queueInput(eng::InputKind::Move, 0, x, 300);
    frames(1);
  }
  // The loop ends with the finger at most 10 short of 800, so this last move is also less than a
  // step and is taken exactly.
  game_->queueInput(eng::InputKind::Move, 0, 800, 300);
  frames(1);
  EXPECT_FLOAT_EQ(s->_hero->x(), 800);
  game_->queueInput(eng::InputKind::Up, 0, 800, 300);
  frames(1);
}

TEST_F(CatchFruitTest, PauseTapsAndATouchEndedWhileStopped) {
  auto* s = open();
  dismissHint(s);
  const eng::Rect menu = s->Tombol_menu->bounds(nullptr);
  const float mx = menu.x + menu.width / 2 - 10, my = menu.y + menu.height / 2 + 10;
  // Walking left with finger 0; finger 1 opens the pause menu: that tap does not steer.
  game_->queueInput(eng::InputKind::Down, 0, 100, 300);
  frames(2);
  game_->queueInput(eng::InputKind::Down, 1, mx, my);
  frames(1);
  ASSERT_TRUE(s->pauseMenuOpen());
  // The pause stops the clock before the touch could set a target, so finger 0's 100 remains.
  EXPECT_FLOAT_EQ(s->targetPos.x, 100);
  game_->queueInput(eng::InputKind::Up, 1, mx, my);
  frames(1);
  // Finger 0 lifts while the clock stands: the walking flag stays.
  game_->queueInput(eng::InputKind::Up, 0, 100, 300);
  frames(1);
  EXPECT_TRUE(s->isHeroMove);
  const float x = s->_hero->x();
  const float y = card(s, 0)->y();
  frames(10);
  EXPECT_FLOAT_EQ(s->_hero->x(), x) << "paused: the catcher holds still";
  EXPECT_FLOAT_EQ(card(s, 0)->y(), y) << "paused: the objects hold still";
  EXPECT_FALSE(s->heroFigure->isPlaying());
  // The tap that closes the menu starts the clock first, so it also steers toward the button.
  game_->queueInput(eng::InputKind::Down, 1, mx, my);
  frames(1);
  EXPECT_FALSE(s->pauseMenuOpen());
  EXPECT_TRUE(s->timer->running());
  EXPECT_FLOAT_EQ(s->targetPos.x, mx);
  EXPECT_FLOAT_EQ(s->_hero->x(), x + 15);
  EXPECT_EQ(s->heroFigure->currentAnimation(), "gerak");
  game_->queueInput(eng::InputKind::Up, 1, mx, my);
  frames(1);
  // With the clock running, finger 1's lift ends the walk, although finger 0 began it.
  EXPECT_FALSE(s->isHeroMove);
}

TEST_F(CatchFruitTest, WalksOnToTheLastTargetWhenTheClockRunsAgain) {
  auto* s = open();
  dismissHint(s);
  const float x0 = s->_hero->x();
  game_->queueInput(eng::InputKind::Down, 0, x0 + 90, 300);
  frames(1);
  s->timer->stop();
  // This lift comes while the clock is stopped and is ignored, so target and walking flag survive.
  game_->queueInput(eng::InputKind::Up, 0, x0 + 90, 300);
  frames(5);
  EXPECT_FLOAT_EQ(s->_hero->x(), x0 + 15);
  s->timer->start();
  frames(5);
  // One step before the stop and five after it: 6 x 15 = 90, exactly on the target.
  EXPECT_FLOAT_EQ(s->_hero->x(), x0 + 90);
  EXPECT_EQ(s->heroFigure->currentAnimation(), "gerak") << "until a touch ends";
}

TEST_F(CatchFruitTest, ClockRunningOutSavesScoreAndStageAndOpensTheReport) {
  auto* s = open();
  dismissHint(s);
  overCatcher(s, waveOf(s, "buah"));
  frames(1);
  ASSERT_EQ(s->score, 300);
  // With one second left, the next tick brings time to 0 and ends the game.
  s->time = 1;
  ASSERT_TRUE(nextTick(s));
  EXPECT_TRUE(s->ended());
  EXPECT_FALSE(s->timer->running());
  EXPECT_EQ(s->timerTeks->text(), "0:0");
  EXPECT_EQ(s->scoreTeks->text(), "300") << "the last tick writes the final score";
  ASSERT_NE(s->reportTeks, nullptr);
  EXPECT_EQ(s->reportTeks->text(), "300");
  ASSERT_NE(s->Shade, nullptr);
  EXPECT_EQ(GameData::bestScore(GameData::GAME_CATCHFRUIT), 300);
  EXPECT_EQ(GameData::currentProgress, 6);
  auto stored = store();
  EXPECT_EQ(stored->getInt("currentProgress"), 6);
  EXPECT_EQ(stored->getInt("lastGame"), 4);
  // The list has one slot per game, counted from 0, while lastGame counts from 1: game 4 has its
  // score at index 3.
  EXPECT_EQ(stored->getIntList("scoreArr"), (std::vector<std::int64_t>{0, 0, 0, 300, 0, 0, 0}));
  // Frozen under the report.
  const float y = card(s, 1)->y();
  // Thirty frames of falling would have moved the picture by 150.
  frames(30);
  EXPECT_FLOAT_EQ(card(s, 1)->y(), y);
  EXPECT_EQ(s->time, 0);
  // Leaves the report time to show its first star before the next button is tapped.
  seconds(6);
  EXPECT_TRUE(s->Bintang[0]->visible());
  tapOn(s->btnNext);
  seconds(1.6);
  EXPECT_EQ(game_->lastRequest(), Main::STATE_MAINMAP);
}

TEST_F(CatchFruitTest, NothingCaughtStillSavesTheStage) {
  auto* s = open();
  dismissHint(s);
  s->time = 1;
  ASSERT_TRUE(nextTick(s));
  EXPECT_TRUE(s->ended());
  EXPECT_EQ(GameData::currentProgress, 6);
  // A best score of 0 looks the same as no score, so lastGame is what shows that the game was
  // recorded.
  EXPECT_EQ(GameData::lastGame, 4u);
  EXPECT_EQ(GameData::bestScore(GameData::GAME_CATCHFRUIT), 0);
}

TEST_F(CatchFruitTest, YesInTheExitConfirmationSavesNothing) {
  auto* s = open();
  dismissHint(s);
  overCatcher(s, waveOf(s, "buah"));
  frames(1);
  // Makes sure there is a score to lose; without it the zeros below would prove nothing.
  ASSERT_EQ(s->score, 300);
  openExitConfirmation(s);
  tapOn(s->btnYes);
  EXPECT_EQ(game_->lastRequest(), Main::STATE_MAINMAP);
  frames(2);
  EXPECT_EQ(GameData::currentProgress, 0);
  EXPECT_EQ(GameData::bestScore(GameData::GAME_CATCHFRUIT), 0);
  auto stored = store();
  EXPECT_EQ(stored->getInt("currentProgress"), 0);
  EXPECT_EQ(stored->getIntList("scoreArr"), std::vector<std::int64_t>(7, 0));
}

}  // namespace
