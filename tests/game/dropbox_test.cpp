/*
 * Plays the rubbish-sorting mini-game as a whole screen, without a window: each test opens it,
 * queues touches, runs frames and then reads the screen's public state, the sounds played and the
 * save store. An item's slot doubles as its state: 99 while it waits at the top, ISHOLD in a
 * finger, ISRELEASED once let go. A held item is judged when a move brings it over a bin, so tests
 * set blockType before they drag. The clock stands still until the hint is dismissed, which tests
 * use to keep it out of the way.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>

#include "Resources/resources_2.h"
#include "States/State_MiniGame_DropBox.h"
#include "engine/assets/texture_atlas.h"
#include "engine/core/random.h"
#include "engine/display/stage.h"
#include "engine/skeleton/figure.h"
#include "engine/store/shared_object.h"
#include "engine/text/text_field.h"
#include "game_fixture.h"

namespace {

using Box = State_MiniGame_DropBox;

class DropBoxTest : public GameFixture {
 protected:
  // The base SetUp comes first: it resets the static game data and makes the sound recorder that
  // the game is started with.
  void SetUp() override {
    GameFixture::SetUp();
    ASSERT_NO_FATAL_FAILURE(startAtLogo());
  }

  // Opens the game as Tovira's rubbish bin does and waits for the loading shade to fade.
  Box* open() {
    // The seed is set before the screen change, because the screen deals its first items as it
    // opens and their kinds and places come from random draws.
    eng::Random::shared().seed(7);
    game_->changeState(Main::STATE_DROPBOX);
    frames(1);
    auto* s = dynamic_cast<Box*>(game_->state());
    // EXPECT rather than ASSERT, since an ASSERT returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_NE(s, nullptr);
    seconds(1.2);
    // Drops the sounds of opening, so a later played() holds just what the test itself caused.
    played();
    return s;
  }
  // A tap below the hint panel: every item lets go and falls to the floor line.
  void releaseAll() {
    tap(400, 465);
    // At 30 frames a second this is 75 frames. An item needs 58 of them to fall the 402 from the
    // top to its resting place at 7 a frame.
    seconds(2.5);
  }
  // Hides the fixture's version and adds the check that the clock really started, as tests that
  // wait for a tick depend on it.
  void dismissHint(Box* s) {
    GameFixture::dismissHint(s);
    ASSERT_TRUE(s->timer->running());
  }
  // Puts a finger on the item (brought to the top first, so it is what the finger lands on).
  void press(Box* s, PuzzlePiece* item) {
    s->bringToTop(item);
    const eng::Point c = centre(item);
    fingerDown(c.x, c.y);
  }
  // Opens the store from disk a second time, so a test sees what was flushed and not what GameData
  // holds in memory.
  std::unique_ptr<eng::SharedObject> store() {
    return eng::SharedObject::open((dir_ / "save").string(), "toviraData");
  }
};

TEST_F(DropBoxTest, SevenItemsWaitAtTheTopUntilAnyTouchEnds) {
  auto* s = open();
  ASSERT_EQ(s->imageList.size(), 7u);
  const int bg = s->childIndex(s->background);
  for (PuzzlePiece* p : s->imageList) {
    EXPECT_EQ(p->slot, 99);
    EXPECT_FLOAT_EQ(p->y(), 0);
    EXPECT_FLOAT_EQ(p->width(), 78);
    EXPECT_FLOAT_EQ(p->height(), 78);
    // The child index is the drawing order: background, waiting items, then the bins, with the
    // organik bin above the other one.
    EXPECT_GT(s->childIndex(p), bg);
    EXPECT_LT(s->childIndex(p), s->childIndex(s->tempatSampahNonOrganik)) << "new items pass behind the bins";
  }
  EXPECT_LT(s->childIndex(s->tempatSampahNonOrganik), s->childIndex(s->tempatSampahOrganik));
  EXPECT_LT(s->childIndex(s->hud), s->childIndex(s->tempatSampahNonOrganik));
  seconds(2);
  for (PuzzlePiece* p : s->imageList) EXPECT_FLOAT_EQ(p->y(), 0);

  // A touch that ends anywhere, hint still up: every item falls 7 a frame and rests on the floor.
  game_->queueInput(eng::InputKind::Down, 0, 400, 465);
  frames(1);
  for (PuzzlePiece* p : s->imageList) EXPECT_EQ(p->slot, 99) << "a touch that begins changes nothing";
  fingerUp(400, 465);
  for (PuzzlePiece* p : s->imageList) {
    EXPECT_EQ(p->slot, Box::ISRELEASED);
    EXPECT_FLOAT_EQ(p->y(), 7) << "released and fallen in the same frame";
  }
  seconds(2.5);
  for (PuzzlePiece* p : s->imageList) {
    // The fall goes in whole steps, so an item stops at the first multiple of 7 at or past 402: 57
    // steps give 399, the 58th gives 406. Hence a range one step wide instead of an exact height.
    EXPECT_GE(p->y(), 480 - 78);
    EXPECT_LT(p->y(), 480 - 78 + 7);
  }
  // More than five seconds have passed, but the hint was never dismissed, so the clock still has
  // its full 60.
  EXPECT_EQ(s->time, 60);
  EXPECT_EQ(s->timerTeks->text(), "0:00");
}

// One row of the judging table. Over the rows, a right answer pays 250 for "basah" and 200 for
// "kering", and a wrong one takes 100 off without going below 0: 150 becomes 50, and 50 becomes 0.
struct JudgeCase {
  const char* kind;
  bool organikBin;
  int scoreBefore;
  int scoreAfter;
  const char* sound;
  const char* binAnimation;
};

// Lets GoogleTest name the row in its messages; without it the struct would be printed as raw
// bytes.
std::ostream& operator<<(std::ostream& os, const JudgeCase& c) {
  return os << c.kind << (c.organikBin ? " into organik" : " into non-organik") << " at " << c.scoreBefore;
}

class JudgeTest : public DropBoxTest, public ::testing::WithParamInterface<JudgeCase> {};

// The judgement happens on the move that reaches the bin, while the finger is still down. The
// later lift is there to end the touch and is not what scores.
TEST_P(JudgeTest, HeldItemOverABinIsJudgedAndReplacedAtOnce) {
  const JudgeCase& c = GetParam();
  auto* s = open();
  releaseAll();
  s->TweenScore(c.scoreBefore);
  PuzzlePiece* item = s->imageList[2];
  // The kind was drawn at random, so it is overwritten. The judgement goes by blockType, and the
  // picture may show the other kind.
  item->blockType = c.kind;
  eng::Figure* bin = c.organikBin ? s->tempatSampahOrganik : s->tempatSampahNonOrganik;
  eng::Figure* other = c.organikBin ? s->tempatSampahNonOrganik : s->tempatSampahOrganik;
  press(s, item);
  fingerMove(400, 300);
  EXPECT_EQ(item->slot, Box::ISHOLD);
  EXPECT_EQ(s->childIndex(item), s->numChildren() - 1) << "a dragged item comes to the top";
  // The item hangs centred on the finger: half of its width of 78 is 39, so a finger at 400 puts
  // its left edge at 361.
  EXPECT_FLOAT_EQ(item->x(), 400 - 39);
  // Empties the sound list before the bin is reached, so that the comparison below can ask for
  // exactly one sound.
  played();
  const eng::Point target = centre(bin);
  // The judged item is destroyed and a new one made, perhaps at the same address: ask a weak
  // reference rather than compare pointers.
  eng::WeakRef<PuzzlePiece> judged(item);
  fingerMove(target.x, target.y);  // the finger has not lifted
  EXPECT_FALSE(judged) << "the judged item is gone";
  ASSERT_EQ(s->imageList.size(), 7u);
  // The replacement is appended, so the list keeps its length of seven and the new item is its
  // last entry. From here on item must not be used, as it points to a destroyed object.
  PuzzlePiece* fresh = s->imageList.back();
  EXPECT_EQ(fresh->slot, 99);
  EXPECT_FLOAT_EQ(fresh->y(), 0);
  EXPECT_EQ(s->childIndex(fresh), s->childIndex(s->background) + 1);
  EXPECT_EQ(s->score, c.scoreAfter);
  EXPECT_EQ(s->scoreTeks->text(), std::to_string(c.scoreAfter)) << "the text changes at once";
  EXPECT_EQ(played(), std::vector<std::string>{c.sound});
  EXPECT_EQ(bin->currentAnimation(), c.binAnimation);
  EXPECT_EQ(other->currentAnimation(), "idle");
  fingerUp(target.x, target.y);
  // Before the clock's first tick the bin keeps its answer; the first tick sets it back.
  seconds(2);
  // The hint is still up after these two seconds, so no tick has come and the answer animation
  // stays.
  EXPECT_EQ(bin->currentAnimation(), c.binAnimation);
  dismissHint(s);
  ASSERT_TRUE(nextTick(s));
  EXPECT_EQ(bin->currentAnimation(), "idle");
}

INSTANTIATE_TEST_SUITE_P(
    Bins, JudgeTest,
    ::testing::Values(JudgeCase{"basah", true, 0, 250, "BerhasilSFX", "JawabanBenar"},
                      JudgeCase{"kering", false, 0, 200, "BerhasilSFX", "JawabanBenar"},
                      JudgeCase{"kering", true, 150, 50, "SalahSFX", "JawabanSalah"},
                      JudgeCase{"basah", false, 50, 0, "SalahSFX", "JawabanSalah"}));

// The first bin touched settles the item. Its judgement destroys the item, so the second move
// drags nothing, although the finger is still down and ends over the right bin.
TEST_F(DropBoxTest, WrongBinOnTheWayIsJudgedBeforeTheRightOne) {
  auto* s = open();
  releaseAll();
  PuzzlePiece* item = s->imageList[0];
  item->blockType = Box::BASAH;
  press(s, item);
  const eng::Point wrong = centre(s->tempatSampahNonOrganik), right = centre(s->tempatSampahOrganik);
  fingerMove(wrong.x, wrong.y);
  fingerMove(right.x, right.y);
  // The wrong answer's 100 is stopped at 0. Had the organik bin judged the item too, the score
  // would be 250.
  EXPECT_EQ(s->score, 0);
  EXPECT_EQ(s->tempatSampahNonOrganik->currentAnimation(), "JawabanSalah");
  EXPECT_EQ(s->tempatSampahOrganik->currentAnimation(), "idle");
  fingerUp(right.x, right.y);
}

TEST_F(DropBoxTest, ReleasedItemFallsThroughABinUnjudged) {
  auto* s = open();
  PuzzlePiece* item = s->imageList[3];
  item->blockType = Box::BASAH;
  s->bringToTop(item);
  // Places the item above the organik bin and releases it by setting its slot, with no finger
  // involved, so the fall alone takes it past the bin.
  item->setPosition(s->tempatSampahOrganik->x(), 60);
  item->slot = Box::ISRELEASED;
  seconds(2.5);
  EXPECT_EQ(std::ranges::count(s->imageList, item), 1);
  EXPECT_EQ(s->score, 0);
  EXPECT_GE(item->y(), 480 - 78);
  EXPECT_EQ(s->tempatSampahOrganik->currentAnimation(), "idle");
}

// Makes 1400 items one by one and checks each against the rules for its draw, then checks how
// often each picture came up.
TEST_F(DropBoxTest, MadeItemsFollowTheDraws) {
  auto* s = open();
  const auto atlas = resources_2::getDropboxAtlas();
  ASSERT_NE(atlas, nullptr);
  std::map<std::string, int> pictures;
  int atOneWidth = 0;
  for (int i = 0; i < 1400; ++i) {
    s->GenerateBlocks();
    PuzzlePiece* p = s->imageList.back();
    ASSERT_GE(p->id, 1);
    ASSERT_LE(p->id, 100);
    ASSERT_EQ(p->blockType, p->id % 2 ? "basah" : "kering") << "odd draws are wet";
    ASSERT_GE(p->x(), 0);
    ASSERT_LE(p->x(), 800 - 78);
    // Counts the items put one width in. About 78 of every 800 draws would be left of the screen,
    // so around 136 of the 1400 items are expected here.
    if (p->x() == 78) ++atOneWidth;
    std::string frame;
    for (const std::string& n : atlas->getNames(p->blockType)) {
      // The item does not tell which picture it got, so the name is found by comparing the corner
      // of its region with those in the atlas. With no match the name stays empty, which the check
      // after the loop catches.
      const eng::Rect r = atlas->getTexture(n).region();
      if (r.x == p->image->texture().region().x && r.y == p->image->texture().region().y) frame = n;
    }
    ++pictures[frame];
    // Taken off the list before it is destroyed, so the screen is not left with a pointer to a
    // dead item.
    s->imageList.pop_back();
    s->destroyChild(p);
  }
  // The count() checks come before the loops below, because operator[] adds a missing key to the
  // map while count() does not.
  EXPECT_EQ(pictures.count(""), 0u);
  EXPECT_EQ(pictures.count("kering6") + pictures.count("kering7"), 0u);
  // Half of the 1400 draws are wet and spread over seven pictures, which gives 100 each. The dry
  // half has five pictures for seven draws, so the fifth collects three shares, 300.
  for (int k = 1; k <= 7; ++k) EXPECT_NEAR(pictures["basah" + std::to_string(k)], 100, 35) << k;
  for (int k = 1; k <= 4; ++k) EXPECT_NEAR(pictures["kering" + std::to_string(k)], 100, 35) << k;
  EXPECT_NEAR(pictures["kering5"], 300, 60) << "a draw above 5 becomes 5";
  // A draw that would put the item left of the screen puts it one item width in instead.
  EXPECT_NEAR(atOneWidth, 1400 * 78 / 800, 40);
}

TEST_F(DropBoxTest, ClockRunningOutSavesStopsAndFreezes) {
  auto* s = open();
  dismissHint(s);
  ASSERT_TRUE(nextTick(s));
  EXPECT_EQ(s->timerTeks->text(), "0:59");
  seconds(2.5);  // the items rest on the floor
  PuzzlePiece* item = s->imageList[1];
  item->blockType = Box::KERING;
  press(s, item);
  const eng::Point bin = centre(s->tempatSampahNonOrganik);
  fingerMove(bin.x, bin.y);
  fingerUp(bin.x, bin.y);
  ASSERT_EQ(s->score, 200);
  // One item held in the air when the clock runs out.
  PuzzlePiece* held = s->imageList[0];
  // The replacement for the judged item went to the end of the list, so index 0 is still one of
  // the first seven, resting on the floor.
  press(s, held);
  fingerMove(400, 250);
  // Cuts the wait: from 1, the next tick brings the clock to 0 and ends the game.
  s->time = 1;
  ASSERT_TRUE(nextTick(s));
  EXPECT_TRUE(s->ended());
  // The seconds are not padded at the end, unlike the "0:00" that stands there before the first
  // tick.
  EXPECT_EQ(s->timerTeks->text(), "0:0");
  EXPECT_FALSE(s->timer->running());
  EXPECT_FALSE(s->listensOnStage());
  // The list is emptied, yet the held item is still a child of the screen, as the parent check
  // below shows. Leaving the list does not remove an item from the display.
  EXPECT_TRUE(s->imageList.empty());
  EXPECT_EQ(GameData::bestScore(GameData::GAME_DROPBOX), 200);
  EXPECT_EQ(GameData::currentProgress, 7);
  auto stored = store();
  EXPECT_EQ(stored->getInt("currentProgress"), 7);
  EXPECT_EQ(stored->getInt("lastGame"), 5);
  ASSERT_NE(s->Shade, nullptr);
  EXPECT_FLOAT_EQ(game_->stage().stageWidth(), 800);
  EXPECT_FLOAT_EQ(game_->stage().stageHeight(), 480);
  // The item stays where it was, under the report: it neither falls nor follows the finger.
  ASSERT_EQ(held->parent(), s);
  fingerUp(400, 250);
  fingerMove(100, 100);
  seconds(1);
  EXPECT_FLOAT_EQ(held->x(), 400 - 39);
  EXPECT_FLOAT_EQ(held->y(), 250 - 39);
  seconds(5);
  EXPECT_EQ(s->reportTeks->text(), "200");
}

// Finishing is enough to move the stage on: with no item sorted, progress becomes 7 and lastGame 5
// while the best score stays 0.
TEST_F(DropBoxTest, NothingDoneStillSavesTheStage) {
  auto* s = open();
  dismissHint(s);
  s->time = 1;
  ASSERT_TRUE(nextTick(s));
  EXPECT_TRUE(s->ended());
  EXPECT_EQ(GameData::currentProgress, 7);
  EXPECT_EQ(GameData::lastGame, 5u);
  EXPECT_EQ(GameData::bestScore(GameData::GAME_DROPBOX), 0);
}

TEST_F(DropBoxTest, YesInTheExitConfirmationSavesNothingAndLeavesTheStage) {
  auto* s = open();
  dismissHint(s);
  seconds(2.5);
  PuzzlePiece* item = s->imageList[4];
  item->blockType = Box::BASAH;
  press(s, item);
  const eng::Point bin = centre(s->tempatSampahOrganik);
  fingerMove(bin.x, bin.y);
  fingerUp(bin.x, bin.y);
  // A real score is earned first, so the zeros found at the end show that leaving dropped it and
  // not that there was nothing to save.
  ASSERT_EQ(s->score, 250);
  openExitConfirmation(s);
  tapOn(s->btnYes);
  // The request is read right after the tap; the change of screen itself is given two more frames.
  EXPECT_EQ(game_->lastRequest(), Main::STATE_RUMAHTOVIRA);
  frames(2);
  EXPECT_NE(game_->state(), s);
  // The stage no longer calls the old screen: touches anywhere on the next one are safe.
  tap(400, 300);
  game_->queueInput(eng::InputKind::Down, 0, 100, 400);
  frames(1);
  game_->queueInput(eng::InputKind::Move, 0, 120, 420);
  frames(1);
  game_->queueInput(eng::InputKind::Up, 0, 120, 420);
  frames(1);
  EXPECT_EQ(GameData::currentProgress, 0);
  EXPECT_EQ(GameData::bestScore(GameData::GAME_DROPBOX), 0);
  auto stored = store();
  EXPECT_EQ(stored->getInt("currentProgress"), 0);
  EXPECT_EQ(stored->getIntList("scoreArr"), std::vector<std::int64_t>(7, 0));
}

}  // namespace
