/*
 * Plays the card-ordering game with simulated touches and clock ticks. Six cards with ids 0 to 5
 * lie shuffled in a row and have to be dropped on a target in id order. The right next card is
 * accepted as soon as it is dragged onto the target, but its 1000 points come when the finger
 * lifts; a wrong one dropped there costs 500. The clock runs only once the hint is dismissed, and
 * it decides when follow-up animations play and when the report opens. played() hands over the
 * sounds since its last call and clears them, so tests also call it just to discard earlier ones.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "Entity/miniGameObject/PuzzlePiece.h"
#include "States/State_MiniGame_Wudhu.h"
#include "engine/core/random.h"
#include "engine/display/movie_clip.h"
#include "engine/skeleton/animation_clock.h"
#include "engine/skeleton/figure.h"
#include "engine/store/shared_object.h"
#include "engine/text/text_field.h"
#include "game_fixture.h"

namespace {

// The ablution game on its real pictures and figure, with the HUD and report on plain ones.
class WudhuTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    // A fatal assertion inside a helper leaves only that helper. The wrapper makes SetUp() stop
    // too, so no test runs on a half-started game.
    ASSERT_NO_FATAL_FAILURE(startOnFakeArt());
  }

  // Opens the game as the mosque does and waits for the loading shade to fade.
  State_MiniGame_Wudhu* open() {
    game_->changeState(Main::STATE_WUDHU);
    frames(1);
    auto* s = dynamic_cast<State_MiniGame_Wudhu*>(game_->state());
    seconds(1.1);
    // Discards the sounds made while opening, so a test's first played() holds only what its own
    // touches caused.
    played();
    return s;
  }
  // Looks a card up by its step, because its index in cards() is its shuffled place in the row.
  // Gives null once the game has ended and the list is empty.
  static PuzzlePiece* card(State_MiniGame_Wudhu* s, int id) {
    for (PuzzlePiece* p : s->cards()) {
      if (p->id == id) return p;
    }
    return nullptr;
  }
  // Picks the card up and moves the finger to (x, y); the finger stays down.
  void grab(PuzzlePiece* p, float x, float y) {
    ASSERT_NE(p, nullptr);
    // The centre is read before the touch, as the card starts following the finger. Down and move
    // run in separate frames, so the card is already held when the move arrives.
    const eng::Point c = centre(p);
    game_->queueInput(eng::InputKind::Down, 0, c.x, c.y);
    frames(1);
    game_->queueInput(eng::InputKind::Move, 0, x, y);
    frames(1);
  }
  void release(float x, float y) {
    game_->queueInput(eng::InputKind::Up, 0, x, y);
    frames(1);
  }
  void dropOnTarget(State_MiniGame_Wudhu* s, PuzzlePiece* p) {
    // A held card keeps its centre under the finger, so moving to the target's centre lays the
    // card squarely over it.
    const eng::Point t = centre(s->target());
    grab(p, t.x, t.y);
    release(t.x, t.y);
  }
  // Steps `from` to `to` - 1, each dropped on the target in order; the last drop is the last thing done.
  // Each waits out the slides of the last re-deal first, so the finger lands on the card it aims at.
  void acceptSteps(State_MiniGame_Wudhu* s, int from, int to) {
    for (int id = from; id < to; ++id) {
      seconds(0.6);
      dropOnTarget(s, card(s, id));
    }
  }
  static std::string anim(State_MiniGame_Wudhu* s) { return s->figure()->currentAnimation(); }
  static std::string clock(BaseState* s) { return s->timerTeks->text(); }
  // Opens the store in the fixture's own save folder, so saved values can be checked apart from
  // GameData's variables.
  std::shared_ptr<eng::SharedObject> store() { return eng::SharedObject::open((dir_ / "save").string(), "toviraData"); }
};

TEST_F(WudhuTest, DealsAShuffledRowAtTheDesignedPlaces) {
  auto* s = open();
  // The places are 125 apart and a card is about 101.6 wide, which leaves gaps of about 23 and
  // ends the last card near 756 on the 800-wide stage.
  const std::vector<int> row = {29, 154, 279, 404, 529, 654};
  EXPECT_EQ(s->rowX(), row);
  std::set<int> ids;
  for (std::size_t i = 0; i < s->cards().size(); ++i) {
    // The list runs in row order, so index i matches rowX()[i] and the name. The drawing order
    // checked further down follows the ids instead and does not depend on the shuffle.
    PuzzlePiece* p = s->cards()[i];
    ids.insert(p->id);
    EXPECT_EQ(p->posXOrigin, row[i]);
    EXPECT_EQ(p->posYOrigin, 355);
    EXPECT_FLOAT_EQ(p->x(), static_cast<float>(row[i]));
    EXPECT_FLOAT_EQ(p->width(), 101.5625f);
    EXPECT_FLOAT_EQ(p->height(), 104);
    EXPECT_EQ(p->name, "imageList[" + std::to_string(i) + "]");
  }
  EXPECT_EQ(ids, (std::set<int>{0, 1, 2, 3, 4, 5}));
  // Cards lie in step order above the target, under both feedback animations.
  for (int id = 1; id < 6; ++id) EXPECT_LT(s->childIndex(card(s, id - 1)), s->childIndex(card(s, id)));
  EXPECT_LT(s->childIndex(s->target()), s->childIndex(card(s, 0)));
  EXPECT_LT(s->childIndex(card(s, 5)), s->childIndex(s->rightFeedback()));
  EXPECT_LT(s->childIndex(s->rightFeedback()), s->childIndex(s->wrongFeedback()));
  EXPECT_LT(s->childIndex(s->figure()), s->childIndex(s->hud));
  EXPECT_FLOAT_EQ(s->target()->x(), 530);
  EXPECT_FLOAT_EQ(s->target()->y(), 80);
  EXPECT_FLOAT_EQ(s->rightFeedback()->x(), 300);
  EXPECT_FLOAT_EQ(s->rightFeedback()->y(), 190);
  EXPECT_FLOAT_EQ(s->figure()->x(), 80);
  EXPECT_FLOAT_EQ(s->figure()->y(), 80);
  EXPECT_FALSE(s->figure()->isPlaying()) << "the figure stands still at the start";
  // The figure is registered with the clock from the start although it is not playing, so a later
  // animation needs only to be started.
  EXPECT_TRUE(eng::AnimationClock::shared().contains(s->figure()));
}

TEST_F(WudhuTest, RightCardCountsOnTouchAndPaysWhenTheFingerLifts) {
  auto* s = open();
  PuzzlePiece* first = card(s, 0);
  const eng::Point t = centre(s->target());
  grab(first, t.x, t.y);
  // Acceptance happens on the move, before any lift. awaitingRelease() then marks a reward that is
  // still owed, and the score stays at 0 until the finger goes up.
  EXPECT_TRUE(first->status);
  EXPECT_EQ(s->accepted(), 1);
  EXPECT_TRUE(s->awaitingRelease());
  // Dragged off the target again before lifting: still paid.
  game_->queueInput(eng::InputKind::Move, 0, 100, 250);
  frames(1);
  EXPECT_FLOAT_EQ(first->x(), 100 - first->width() / 2) << "the card's centre follows the finger";
  EXPECT_EQ(s->score, 0);
  release(100, 250);
  EXPECT_EQ(s->score, 1000);
  EXPECT_EQ(s->scoreTeks->text(), "1000") << "the score text changes at once";
  const auto sounds = played();
  EXPECT_EQ(sounds, (std::vector<std::string>{"PasangSFX", "BenarSFX"}));
  EXPECT_EQ(first->parent(), nullptr) << "the accepted card leaves the screen";
  EXPECT_EQ(s->cards().size(), 6u) << "but stays in the list";
  EXPECT_EQ(anim(s), "CuciTangan");
  EXPECT_TRUE(s->figure()->isPlaying());
  // The feedback is well visible after 0.4 seconds and gone after 1.2, so the two waits sample it
  // during and after its run.
  seconds(0.4);
  EXPECT_GT(s->rightFeedback()->alpha(), 0.5f);
  EXPECT_FLOAT_EQ(s->wrongFeedback()->alpha(), 0);
  seconds(0.8);
  EXPECT_FLOAT_EQ(s->rightFeedback()->alpha(), 0);
  // The re-deal: every card on its new home, at distinct row places.
  std::set<int> homes;
  for (PuzzlePiece* p : s->cards()) {
    homes.insert(p->posXOrigin);
    // The accepted card has left the screen but still gets a home in the re-deal, which is why six
    // distinct homes are expected. Only cards still on the screen are checked for having moved
    // there.
    if (p->parent()) {
      EXPECT_FLOAT_EQ(p->x(), static_cast<float>(p->posXOrigin));
    }
  }
  EXPECT_EQ(homes.size(), 6u);
}

TEST_F(WudhuTest, CardOutOfOrderOnTheTargetGoesHomeAndCosts500FlooredAtZero) {
  auto* s = open();
  // One right card earns 1000 first, so the three wrong drops below can show both the cost and the
  // floor: 500, 0 and 0 again.
  acceptSteps(s, 0, 1);
  seconds(1.1);
  played();
  PuzzlePiece* wrong = card(s, 3);
  // Can be repeated without a pause, because a wrong card is back in its place on the very frame
  // of the lift.
  auto dropWrong = [&] {
    const eng::Point t = centre(s->target());
    grab(wrong, t.x, t.y);
    EXPECT_FALSE(wrong->status) << "out of order is not acted on while dragged";
    release(t.x, t.y);
  };
  dropWrong();
  EXPECT_EQ(s->score, 500);
  EXPECT_FLOAT_EQ(wrong->x(), static_cast<float>(wrong->posXOrigin)) << "home at once, no slide";
  EXPECT_FLOAT_EQ(wrong->y(), static_cast<float>(wrong->posYOrigin));
  EXPECT_EQ(played(), (std::vector<std::string>{"PasangSFX", "SalahSFX"}));
  EXPECT_FALSE(s->figure()->isPlaying()) << "a wrong card halts the figure";
  EXPECT_EQ(anim(s), "CuciTangan");
  seconds(0.4);
  EXPECT_GT(s->wrongFeedback()->alpha(), 0.5f);
  seconds(0.8);
  dropWrong();
  EXPECT_EQ(s->score, 0);
  dropWrong();
  EXPECT_EQ(s->score, 0);
  EXPECT_EQ(s->scoreTeks->text(), "0");
  // Holds two pairs, for the second and third drops; the first drop's sounds were taken by the
  // earlier played().
  EXPECT_EQ(played(), (std::vector<std::string>{"PasangSFX", "SalahSFX", "PasangSFX", "SalahSFX"}))
      << "the wrong sound plays at 0 all the same";
}

TEST_F(WudhuTest, CardOutOfOrderDraggedAcrossTheTargetAndDroppedElsewhereSlidesHomeFree) {
  auto* s = open();
  PuzzlePiece* wrong = card(s, 4);
  const eng::Point t = centre(s->target());
  grab(wrong, t.x, t.y);
  game_->queueInput(eng::InputKind::Move, 0, 400, 150);
  frames(1);
  release(400, 150);
  // A score of 0 alone proves little here, since a penalty would be floored to 0 as well. The
  // missing "SalahSFX" in the next check shows that the card was not judged wrong.
  EXPECT_EQ(s->score, 0);
  EXPECT_EQ(played(), (std::vector<std::string>{"PasangSFX"}));
  // Let go with its centre at y 150, the card has its top edge at 98, while its home is at 355.
  // Still being more than 50 away right after the lift rules out a jump.
  EXPECT_GT(std::abs(wrong->y() - static_cast<float>(wrong->posYOrigin)), 50.0f) << "it slides, not jumps";
  seconds(0.6);
  EXPECT_FLOAT_EQ(wrong->x(), static_cast<float>(wrong->posXOrigin));
  EXPECT_FLOAT_EQ(wrong->y(), static_cast<float>(wrong->posYOrigin));
}

TEST_F(WudhuTest, CardGrabbedAgainWhileSlidingHomeFollowsTheFingerAtOnce) {
  auto* s = open();
  dismissHint(s);
  PuzzlePiece* p = card(s, 3);
  grab(p, 400, 200);
  release(400, 200);
  seconds(0.15);
  // Let go at 200, the card's top edge is at 148 and its home at 355. These two bounds make sure
  // it is caught between 168 and 335, in the middle of its slide.
  ASSERT_GT(p->y(), 200 - p->height() / 2 + 20) << "on its way home";
  ASSERT_LT(p->y(), static_cast<float>(p->posYOrigin) - 20);
  const eng::Point on = pointOn(p, s->LoadShade);
  fingerDown(on.x, on.y);
  fingerMove(150, 150);  // against the slide: up and to the left
  EXPECT_FLOAT_EQ(p->x(), 150 - p->width() / 2);
  EXPECT_FLOAT_EQ(p->y(), 150 - p->height() / 2);
  // Longer than the rest of the slide would take, so a slide still alive would have moved the card
  // by now.
  seconds(0.5);
  EXPECT_FLOAT_EQ(p->y(), 150 - p->height() / 2) << "no slide pulls it from under the finger";
  fingerUp(150, 150);
  seconds(0.6);
  EXPECT_FLOAT_EQ(p->x(), static_cast<float>(p->posXOrigin));
  EXPECT_FLOAT_EQ(p->y(), static_cast<float>(p->posYOrigin));
}

TEST_F(WudhuTest, CardLetGoAboveTheTargetSlidesHomeThroughItAndTheNextLiftLeavesItAlone) {
  auto* s = open();
  dismissHint(s);
  acceptSteps(s, 0, 1);
  seconds(0.6);
  ASSERT_EQ(s->score, 1000);
  PuzzlePiece* next = card(s, 1);  // the right next card
  const eng::Rect target = s->target()->bounds(nullptr);
  // The finger holds the card by its centre, so this height leaves its lower edge 10 above the
  // target: close, but not touching.
  const float above = target.y - next->height() / 2 - 10;
  grab(next, target.x + target.width / 2, above);
  release(target.x + target.width / 2, above);
  ASSERT_FALSE(next->status) << "let go clear of the target";
  bool crossing = false;
  // Steps single frames to stop on the first one where the sliding card overlaps the target. The
  // tap below then lifts a finger at exactly the moment when a check on overlap alone would judge
  // the card.
  for (int i = 0; i < 30 && !crossing; ++i) {
    frames(1);
    crossing = next->bounds(nullptr).intersects(target);
  }
  ASSERT_TRUE(crossing) << "its way home crosses the target";
  played();
  tap(790, 470);  // the floor beside the row
  EXPECT_EQ(played(), (std::vector<std::string>{"PasangSFX"})) << "only the card in the lifted finger is judged";
  EXPECT_EQ(s->score, 1000);
  EXPECT_FALSE(next->status);
  // By now a wrong feedback started by the tap would be visible, so an alpha of 0 shows that none
  // was.
  seconds(0.3);
  EXPECT_FLOAT_EQ(s->wrongFeedback()->alpha(), 0);
  seconds(0.3);
  EXPECT_FLOAT_EQ(next->y(), static_cast<float>(next->posYOrigin));
  dropOnTarget(s, next);
  EXPECT_EQ(s->accepted(), 2) << "and it is still taken as the next step";
  EXPECT_EQ(s->score, 2000);
}

TEST_F(WudhuTest, AnyReleaseAnywherePlaysTheFittingSoundAndSendsTheRowHome) {
  auto* s = open();
  PuzzlePiece* p = card(s, 2);
  p->setPosition(400, 200);  // as a second finger would leave it
  tap(790, 470);             // the floor beside the row
  EXPECT_EQ(played(), (std::vector<std::string>{"PasangSFX"}));
  // The tap never touched the card: lifting a finger anywhere sends every card that is out of
  // place back home.
  seconds(0.6);
  EXPECT_FLOAT_EQ(p->x(), static_cast<float>(p->posXOrigin));
  EXPECT_FLOAT_EQ(p->y(), static_cast<float>(p->posYOrigin));
  // Over the HUD and the hint panel too.
  tapOn(s->hud);
  tapOn(s->petunjukText);
  EXPECT_EQ(played(), (std::vector<std::string>{"PasangSFX", "PasangSFX"}));
  EXPECT_EQ(s->score, 0);
}

TEST_F(WudhuTest, SixthStepAtFortyFollowsUpAtThirtySevenAndReportsAtThirtyTwo) {
  auto* s = open();
  dismissHint(s);
  acceptSteps(s, 0, 5);
  // Starting just after a tick leaves almost a full second before the next one. The 0.6-second
  // wait in acceptSteps() and the drop fit into it, so the sixth card lands while the time is
  // still 40.
  ASSERT_TRUE(nextTick(s));
  s->time = 40;
  const std::string text = clock(s);
  acceptSteps(s, 5, 6);
  ASSERT_EQ(s->accepted(), 6);
  EXPECT_EQ(s->score, 6000);
  EXPECT_EQ(anim(s), "BasuhKakiKanan");
  // Both events count from the sixth step: the second foot's animation starts three ticks later,
  // at 37, and the report comes after eight, at 32.
  for (int expect = 39; expect >= 33; --expect) {
    ASSERT_TRUE(nextTick(s));
    ASSERT_EQ(s->time, expect);
    EXPECT_EQ(clock(s), text) << "the clock text stands once all six are done";
    EXPECT_EQ(anim(s), expect <= 37 ? "BasuhKakiKiri" : "BasuhKakiKanan") << "at " << expect;
    EXPECT_FALSE(s->ended()) << "at " << expect;
  }
  ASSERT_TRUE(nextTick(s));
  EXPECT_EQ(s->time, 32);
  EXPECT_TRUE(s->ended());
  EXPECT_EQ(GameData::bestScore(GameData::GAME_WUDHU), 6000);
  EXPECT_EQ(GameData::currentProgress, GameData::STATE_WUDHU);
  // Behind the report the board is empty and nothing reacts any more.
  EXPECT_TRUE(s->cards().empty());
  EXPECT_EQ(s->target(), nullptr);
  EXPECT_EQ(s->rightFeedback(), nullptr);
  EXPECT_FALSE(eng::AnimationClock::shared().contains(s->figure())) << "the figure stands still";
  played();
  tap(400, 300);
  EXPECT_TRUE(played().empty());
  // Gives the report time to open and count up to the full score before its text and third star
  // are read.
  seconds(12);
  EXPECT_EQ(s->reportTeks->text(), "6000");
  EXPECT_TRUE(s->Bintang[2]->visible());
}

TEST_F(WudhuTest, SixthStepAtSixReportsAtZero) {
  auto* s = open();
  dismissHint(s);
  acceptSteps(s, 0, 5);
  ASSERT_TRUE(nextTick(s));
  // Eight ticks from 6 would end at -2, so here the clock running out ends the game first: five
  // ticks lead to 1, and the sixth to 0.
  s->time = 6;
  acceptSteps(s, 5, 6);
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(nextTick(s));
  EXPECT_FALSE(s->ended());
  ASSERT_TRUE(nextTick(s));
  EXPECT_EQ(s->time, 0);
  EXPECT_TRUE(s->ended());
}

TEST_F(WudhuTest, AllSixUnderTheHintThenTheClockStartsAtSixtyAndEndsAtFiftyTwo) {
  auto* s = open();
  // The hint does not block the cards, so all six steps can be done before the clock has ever
  // ticked.
  acceptSteps(s, 0, 6);
  seconds(3);
  EXPECT_EQ(s->time, 60) << "no clock while the hint shows";
  EXPECT_EQ(clock(s), "0:00");
  EXPECT_EQ(s->scoreTeks->text(), "6000");
  dismissHint(s);
  // The eight ticks to the report are counted from the clock's start at 60, not from the sixth
  // card: 60 - 8 = 52.
  for (int expect = 59; expect > 52; --expect) {
    ASSERT_TRUE(nextTick(s));
    EXPECT_FALSE(s->ended()) << "at " << expect;
  }
  ASSERT_TRUE(nextTick(s));
  EXPECT_EQ(s->time, 52);
  EXPECT_TRUE(s->ended());
  EXPECT_EQ(clock(s), "0:00") << "written on no tick after the sixth step";
}

// "kumur3" follows the second step only when the third has not come within three ticks.
struct RinseCase {
  // Counted from the second accepted card. With 2 ticks the third card comes first and cancels the
  // follow-up; with 3 the follow-up has already played.
  int ticksBeforeThird;
  bool rinsesAgain;
};
// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// base beside the one from the fixture.
class WudhuRinseTest : public WudhuTest, public ::testing::WithParamInterface<RinseCase> {};

TEST_P(WudhuRinseTest, FollowUpAfterTheSecondStep) {
  auto* s = open();
  dismissHint(s);
  acceptSteps(s, 0, 2);
  bool rinsed = false;
  for (int i = 0; i < GetParam().ticksBeforeThird; ++i) {
    ASSERT_TRUE(nextTick(s));
    // Looked at after every tick and remembered, because the third step's own animation replaces
    // this one.
    rinsed = rinsed || anim(s) == "kumur3";
  }
  acceptSteps(s, 2, 3);
  // Five more ticks give a follow-up that was wrongly left pending the time to show itself.
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(nextTick(s));
    rinsed = rinsed || anim(s) == "kumur3";
  }
  EXPECT_EQ(rinsed, GetParam().rinsesAgain);
}

INSTANTIATE_TEST_SUITE_P(Ticks, WudhuRinseTest, ::testing::Values(RinseCase{2, false}, RinseCase{3, true}));

TEST_F(WudhuTest, ClockRunsOutWithNothingDoneAndStillSavesStageFour) {
  auto* s = open();
  EXPECT_EQ(clock(s), "0:00");
  dismissHint(s);
  ASSERT_TRUE(nextTick(s));
  EXPECT_EQ(clock(s), "0:59");
  // The tick counts down before it writes, so 66 shows as 65, that is "1:5". Seconds get no
  // leading zero; "0:00" is just the text shown before the first tick.
  s->time = 66;
  ASSERT_TRUE(nextTick(s));
  EXPECT_EQ(clock(s), "1:5");
  s->time = 10;
  ASSERT_TRUE(nextTick(s));
  EXPECT_EQ(clock(s), "0:9");
  s->time = 1;
  ASSERT_TRUE(nextTick(s));
  EXPECT_TRUE(s->ended());
  EXPECT_EQ(clock(s), "0:0");
  // Running out of time saves as well: progress and last game are written, while all seven scores
  // stay 0 because nothing was earned.
  auto saved = store();
  EXPECT_EQ(saved->getInt("currentProgress"), GameData::STATE_WUDHU);
  EXPECT_EQ(saved->getInt("lastGame"), static_cast<std::int64_t>(GameData::GAME_WUDHU));
  EXPECT_EQ(saved->getIntList("scoreArr"), std::vector<std::int64_t>(7, 0));
  // The report opens: shade, panel and count, and its next button leads back to the mosque.
  seconds(3);
  ASSERT_NE(s->BG_Hasil, nullptr);
  EXPECT_FLOAT_EQ(s->Shade->alpha(), 1);
  EXPECT_TRUE(s->reportTeks->visible());
  EXPECT_EQ(s->reportTeks->text(), "0");
  // Remembered after the game has ended, to show that the open report does not set the clock going
  // again.
  const int t = s->time;
  seconds(2);
  EXPECT_EQ(s->time, t) << "the clock does not count again";
  tapOn(s->btnNext);
  // Unlike the exit confirmation, the next button leaves through the loading shade, so the request
  // comes only after its fade.
  seconds(1.6);
  EXPECT_EQ(game_->lastRequest(), Main::STATE_MASJID);
}

TEST_F(WudhuTest, TickThatEndsTheGameWhileTheRightCardIsHeldLosesItsReward) {
  auto* s = open();
  dismissHint(s);
  ASSERT_TRUE(nextTick(s));
  // Set right after a tick, so the two frames of grab() pass before the next tick takes the time
  // to 0 and ends the game.
  s->time = 1;
  const eng::Point t = centre(s->target());
  grab(card(s, 0), t.x, t.y);
  ASSERT_TRUE(s->awaitingRelease());
  ASSERT_TRUE(nextTick(s));
  ASSERT_TRUE(s->ended());
  // The card was accepted, but its 1000 points were still waiting for the lift. The game has ended
  // by now, so this lift pays nothing and the saved best score stays 0.
  release(t.x, t.y);
  EXPECT_EQ(s->score, 0);
  EXPECT_EQ(GameData::bestScore(GameData::GAME_WUDHU), 0);
  EXPECT_EQ(GameData::currentProgress, GameData::STATE_WUDHU);
}

TEST_F(WudhuTest, YesInTheExitConfirmationLeavesForTheMosqueSavingNothing) {
  auto* s = open();
  dismissHint(s);
  acceptSteps(s, 0, 2);
  ASSERT_EQ(s->score, 2000);
  openExitConfirmation(s);
  EXPECT_FALSE(s->timer->running());
  tapOn(s->btnYes);
  EXPECT_EQ(game_->lastRequest(), Main::STATE_MASJID) << "at once, without the loading shade";
  // Leaving this way throws away the 2000 points: neither GameData nor the store takes up the
  // score or the progress.
  EXPECT_EQ(GameData::currentProgress, 0);
  EXPECT_EQ(GameData::scoreArr, std::vector<std::int32_t>(7, 0));
  EXPECT_EQ(store()->getIntList("scoreArr"), std::vector<std::int64_t>(7, 0));
}

TEST(WudhuRandomize, KeepsEveryCardAndReachesEveryPlace) {
  eng::Random::shared().seed(11);
  // The lists being shuffled hold plain pointers, so this vector keeps the pieces alive throughout
  // the test.
  std::vector<std::unique_ptr<PuzzlePiece>> owned;
  std::vector<PuzzlePiece*> base;
  for (int id = 0; id < 6; ++id) {
    owned.push_back(std::make_unique<PuzzlePiece>(id, std::make_unique<eng::Image>(), 0, 0));
    base.push_back(owned.back().get());
  }
  std::set<std::pair<int, int>> seen;  // (place, id)
  for (int run = 0; run < 400; ++run) {
    // Each run starts again from the ordered list, so the places reached come from a single
    // shuffle and not from many piled on one another.
    std::vector<PuzzlePiece*> list = base;
    State_MiniGame_Wudhu::randomize(list);
    ASSERT_EQ(list.size(), 6u);
    std::set<PuzzlePiece*> distinct(list.begin(), list.end());
    ASSERT_EQ(distinct.size(), 6u);
    for (int i = 0; i < 6; ++i) seen.insert({i, list[static_cast<std::size_t>(i)]->id});
  }
  // 6 places times 6 ids. With an even shuffle, 400 runs miss a given pair with a chance of
  // (5/6)^400, which is practically nil, and the fixed seed makes the result repeatable.
  EXPECT_EQ(seen.size(), 36u);
}

// A wrong answer must read as clearly as a right one: frame for frame, the wrong feedback covers
// about as much of the stage as the right one, in red where the right one is green, and has its
// size, since the game centres both by the right one's width.
TEST_F(WudhuTest, WrongFeedbackIsAsBigAndBoldAsTheRightOneInItsOwnColour) {
  const auto atlas = resources_2::getWudhuAtlas1();
  ASSERT_NE(atlas, nullptr);
  const std::vector<eng::Texture> right = atlas->getTextures("benar000"), wrong = atlas->getTextures("salah000");
  ASSERT_FALSE(right.empty());
  ASSERT_EQ(wrong.size(), right.size());
  struct Ink {
    // The box starts inside out, with huge minimums and maximums of -1, so the first drawn pixel
    // sets all four edges.
    int drawn = 0, red = 0, green = 0, x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
  };
  auto ink = [](const eng::Texture& t) {
    const std::vector<std::uint8_t> px = t.root()->readPixels();
    const int W = t.root()->width;
    Ink k;
    const eng::Rect r = t.region();
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y) {
      for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
        // The pixels are those of the whole sheet, row by row with four bytes each, so the row
        // length is the sheet's width W and not the frame's.
        const std::uint8_t* p = &px[(static_cast<std::size_t>(y) * W + x) * 4];
        // Pixels less than half opaque are skipped, so soft edges and faint glows do not count as
        // ink.
        if (p[3] < 128) continue;
        ++k.drawn;
        k.x0 = std::min(k.x0, x), k.y0 = std::min(k.y0, y), k.x1 = std::max(k.x1, x), k.y1 = std::max(k.y1, y);
        // A colour has to lead by a clear margin, so white, grey and black count as neither red
        // nor green and weigh only in the total.
        if (p[0] > p[1] + 60 && p[0] > p[2] + 40) ++k.red;
        if (p[1] > p[0] + 40) ++k.green;
      }
    }
    return k;
  };
  for (std::size_t i = 0; i < right.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(wrong[i].width(), right[i].width());
    EXPECT_FLOAT_EQ(wrong[i].height(), right[i].height());
    const Ink r = ink(right[i]), w = ink(wrong[i]);
    ASSERT_GT(r.drawn, 0);
    // At least 85 percent, written as a product to stay in whole numbers: for 1000 drawn pixels on
    // the right, the wrong one needs 850.
    EXPECT_GE(w.drawn * 100, r.drawn * 85) << "as much ink";
    // Both boxes are in sheet coordinates, and the frames lie at different spots there, so only
    // the extents are compared and not the edges.
    EXPECT_GE((w.x1 - w.x0) * 100, (r.x1 - r.x0) * 85) << "as wide";
    EXPECT_GE((w.y1 - w.y0) * 100, (r.y1 - r.y0) * 85) << "as tall";
    EXPECT_GT(w.red, w.drawn / 2) << "red";
    EXPECT_EQ(w.green, 0);
    EXPECT_GT(r.green, r.drawn / 3) << "green";
    EXPECT_EQ(r.red, 0);
  }
}

}  // namespace
