/*
 * Plays the bed puzzle, and in one case the dressing game, by simulated touches and stepped time,
 * checking the clock, piece locking, scores, saving and the final report. The fixture starts the
 * game, open() gives a screen whose clock is still held by the hint, and dismissHint() must come
 * before a test can count on ticks. Several tests write time, score or the static level directly,
 * so late situations are reached without playing up to them. The report tests run on the same
 * fixture, once for each row of a score table.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "Entity/miniGameObject/PuzzlePiece.h"
#include "States/State_G_Pakaian.h"
#include "States/State_MiniGame_JigsawKasur.h"
#include "engine/store/shared_object.h"
#include "engine/text/text_field.h"
#include "game_fixture.h"

namespace {

class BedPuzzleTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    // A fatal assertion inside a helper only returns from that helper; the macro makes SetUp
    // return as well, and the test body is then skipped.
    ASSERT_NO_FATAL_FAILURE(startOnFakeArt());
  }

  // The bed puzzle past its shade, the hint still up.
  State_MiniGame_JigsawKasur* open() { return openBedPuzzle(); }
  std::string clock(BaseState* s) { return s->timerTeks->text(); }

  // A move of a touch that began on the piece, leaving its top-left at (x, y).
  void dragTopLeftTo(State_MiniGame_JigsawKasur* s, PuzzlePiece* p, float x, float y) {
    // The raise does not outlast a lock: a piece that fits ends up just above the background.
    s->bringToTop(p);
    fingerDrag(p, x, y);
  }
  void lockAll(State_MiniGame_JigsawKasur* s) {
    // Copied, so the loop stays valid if a drag changes the screen's own list. The pieces
    // themselves are not copied.
    const auto pieces = s->imageList;
    for (PuzzlePiece* p : pieces) {
      if (!p->status) dragTopLeftTo(s, p, static_cast<float>(p->posXOrigin), static_cast<float>(p->posYOrigin));
    }
  }
};

TEST_F(BedPuzzleTest, ClockWaitsForTheHintThenTicksWithoutLeadingZeros) {
  auto* s = open();
  seconds(5);
  EXPECT_EQ(s->time, 90);
  // The starting text is not worked out from the 90 seconds; it stands until the first tick writes
  // 1:29.
  EXPECT_EQ(clock(s), "0:00");
  dismissHint(s);
  ASSERT_TRUE(nextTick(s));
  EXPECT_EQ(clock(s), "1:29");
  for (int i = 0; i < 24; ++i) ASSERT_TRUE(nextTick(s));
  // 25 ticks in all leave 90 - 25 = 65 seconds, one minute and 5, and the seconds are not padded
  // to two digits.
  EXPECT_EQ(clock(s), "1:5") << "65 s";
}

// Pause menu and hint panel, in the orders that matter for the clock.
TEST_F(BedPuzzleTest, PauseMenuClosedOverTheHintLeavesTheClockToTheHint) {
  auto* s = open();
  tapOn(s->Tombol_menu);
  seconds(0.6);
  EXPECT_TRUE(s->pauseMenuOpen());
  EXPECT_FALSE(s->timer->running());
  tapOn(s->Tombol_menu);
  // Long enough for several ticks, had closing the menu started the clock.
  seconds(5);
  EXPECT_FALSE(s->timer->running()) << "the hint still covers the game";
  EXPECT_EQ(s->time, 90);
  EXPECT_EQ(clock(s), "0:00");
  dismissHint(s);
  EXPECT_TRUE(s->timer->running());
  ASSERT_TRUE(nextTick(s));
  EXPECT_EQ(s->time, 89);
  // The hint shown again from the menu holds the clock the same way once the menu closes.
  tapOn(s->Tombol_menu);
  seconds(0.6);
  tapOn(s->Menu_Petunjuk);
  seconds(0.6);
  tapOn(s->Tombol_menu);
  seconds(2);
  EXPECT_FALSE(s->timer->running());
  dismissHint(s);
  EXPECT_TRUE(s->timer->running());
}

TEST_F(BedPuzzleTest, SecondTapOnTheLeavingHintDoesNotDelayTheClock) {
  auto* s = open();
  tapOn(s->petunjukText);
  seconds(0.3);
  tap(400, 200);  // the panel is still on its way out
  // If the second tap had restarted the slide at 0.3 s, it would end near 0.8 s and the timer
  // would still be stopped here.
  seconds(0.25);  // 0.5 s and a little after the first tap
  EXPECT_TRUE(s->timer->running());
}

TEST_F(BedPuzzleTest, PauseMenuOpenedDuringTheHintSlideKeepsTheClockStopped) {
  auto* s = open();
  tapOn(s->petunjukText);
  tapOn(s->Tombol_menu);  // within the 0.5 s slide
  // The slide ends during this wait with the menu open, so the end of the hint alone must not
  // start the clock. Closing the menu does.
  seconds(3);
  EXPECT_FALSE(s->timer->running());
  EXPECT_EQ(s->time, 90);
  tapOn(s->Tombol_menu);
  seconds(0.6);
  EXPECT_TRUE(s->timer->running());
}

TEST_F(BedPuzzleTest, ExitConfirmationStopsTheClockAndYesLeavesWithoutSaving) {
  auto* s = open();
  dismissHint(s);
  // Shows that the clock was really going, so the stop seen next comes from the menu and its box.
  ASSERT_TRUE(nextTick(s));
  openExitConfirmation(s);
  EXPECT_FALSE(s->timer->running());
  seconds(2);
  EXPECT_FALSE(s->timer->running());
  // Closing the pause menu sends the box away with it and the game goes on.
  tapOn(s->Tombol_menu);
  seconds(0.6);
  EXPECT_TRUE(s->timer->running());
  for (eng::DisplayObject* o : {static_cast<eng::DisplayObject*>(s->confirmationKeluar),
                                static_cast<eng::DisplayObject*>(s->btnYes), static_cast<eng::DisplayObject*>(s->btnNo)}) {
    // The bottom edge is at or above the top of the screen, so no part of the box or its buttons
    // can still be seen.
    EXPECT_LE(o->y() + o->height(), 0) << o->name << " is off the screen";
  }
  openExitConfirmation(s);
  EXPECT_GT(s->confirmationKeluar->y(), 0) << "and comes back from the menu";
  tapOn(s->btnYes);
  EXPECT_EQ(game_->lastRequest(), Main::STATE_KAMAR);
  auto stored = eng::SharedObject::open((dir_ / "save").string(), "toviraData");
  EXPECT_EQ(stored->getInt("currentProgress"), 0);
  EXPECT_EQ(stored->getInt("lastGame"), 0);
  EXPECT_EQ(stored->getIntList("scoreArr"), std::vector<std::int64_t>(7, 0));
  // The statics are checked besides the store, since a score could be changed in memory without
  // being written.
  EXPECT_EQ(GameData::currentProgress, 0);
  EXPECT_EQ(GameData::scoreArr, std::vector<std::int32_t>(7, 0));
}

TEST_F(BedPuzzleTest, RestartAtTheFourthPictureBeginsAtTheFirst) {
  auto* s = open();
  // The level is static and outlives the screen, so a restart has to set it back itself.
  GameData::LEVEL_NOW = 4;
  tapOn(s->Tombol_menu);
  seconds(0.6);
  tapOn(s->Menu_Restart);
  EXPECT_EQ(GameData::LEVEL_NOW, 1u);
  auto* again = dynamic_cast<State_MiniGame_JigsawKasur*>(game_->state());
  ASSERT_NE(again, nullptr);
  // Only the address of the old screen is compared; it must not be dereferenced after the restart.
  ASSERT_NE(again, s);
  ASSERT_EQ(again->imageList.size(), 6u);
  const auto puzzle1 = GameData::assets->getTextureAtlas("Puzzle1");
  // Regions cut from one atlas share a root texture, so this shows that the first picture's art
  // was built, which the level number alone would not.
  EXPECT_EQ(again->imageList[0]->image->texture().root(), puzzle1->texture().root());
}

TEST_F(BedPuzzleTest, PieceLocksAtDistanceThirtyButNotThirtyOne) {
  auto* s = open();
  PuzzlePiece* p = s->imageList[4];
  // The offset is along x only, so the distance is exactly 31. The miss has to come first, because
  // a locked piece would already have its status set.
  dragTopLeftTo(s, p, p->posXOrigin + 31.0f, static_cast<float>(p->posYOrigin));
  EXPECT_FALSE(p->status);
  EXPECT_EQ(s->counter, 0);
  dragTopLeftTo(s, p, p->posXOrigin + 30.0f, static_cast<float>(p->posYOrigin));
  EXPECT_TRUE(p->status);
  EXPECT_EQ(s->counter, 1);
  // The piece was dropped 30 to the right, so the lock also moves it onto its cell.
  EXPECT_FLOAT_EQ(p->x(), static_cast<float>(p->posXOrigin));
  EXPECT_EQ(s->childIndex(p), s->childIndex(s->background) + 1) << "locked pieces lie just above the background";
  EXPECT_LT(s->childIndex(p), s->childIndex(s->blok));
}

TEST_F(BedPuzzleTest, PieceNearAnotherCellIsPulledThereButStaysFree) {
  auto* s = open();
  PuzzlePiece* p = s->imageList[0];
  PuzzlePiece* other = s->imageList[2];
  // 10 right and 10 up is about 14.1 away, well within 30, but the cell belongs to piece 2, so
  // piece 0 gets its position and not the lock.
  dragTopLeftTo(s, p, other->posXOrigin + 10.0f, other->posYOrigin - 10.0f);
  EXPECT_FLOAT_EQ(p->x(), static_cast<float>(other->posXOrigin));
  EXPECT_FLOAT_EQ(p->y(), static_cast<float>(other->posYOrigin));
  EXPECT_FALSE(p->status);
}

TEST_F(BedPuzzleTest, FittingSoundPlaysOnceOnTheLiftThatLocksAPiece) {
  auto* s = open();
  tap(400, 470);
  EXPECT_TRUE(std::ranges::count(played(), "PasangSFX") == 0);
  for (int i : {1, 3}) {
    PuzzlePiece* p = s->imageList[static_cast<std::size_t>(i)];
    dragTopLeftTo(s, p, static_cast<float>(p->posXOrigin), static_cast<float>(p->posYOrigin));
    // The count is 1 for the second piece too, because played() returns only the sounds since its
    // last call.
    EXPECT_EQ(std::ranges::count(played(), "PasangSFX"), 1) << "piece " << i;
  }
  tap(790, 470);
  EXPECT_EQ(std::ranges::count(played(), "PasangSFX"), 0) << "a lift that locks nothing is silent";
}

TEST_F(BedPuzzleTest, PictureFinishedWithOneSecondLeftPausesThenAddsTen) {
  auto* s = open();
  dismissHint(s);
  ASSERT_TRUE(nextTick(s));
  s->time = 1;
  lockAll(s);
  ASSERT_EQ(s->counter, 6);
  // The clock reaches 0 here, but a finished picture goes on to the next instead of ending the
  // game.
  ASSERT_TRUE(nextTick(s));
  EXPECT_EQ(clock(s), "0:0");
  EXPECT_EQ(s->score, 1000);
  ASSERT_TRUE(nextTick(s));
  EXPECT_EQ(clock(s), "0:0");
  ASSERT_TRUE(nextTick(s));
  EXPECT_EQ(clock(s), "0:0") << "the text stands through the pause";
  // Three ticks and the ten extra seconds: 1 - 3 + 10 = 8. The next tick makes it 7 and writes the
  // text again.
  EXPECT_EQ(s->time, 8);
  EXPECT_EQ(GameData::LEVEL_NOW, 2u);
  EXPECT_EQ(s->counter, 0);
  ASSERT_TRUE(nextTick(s));
  EXPECT_EQ(clock(s), "0:7");
}

TEST_F(BedPuzzleTest, SixPicturesScoreSixThousandSavedAsReported) {
  auto* s = open();
  dismissHint(s);
  for (int picture = 1; picture <= 6; ++picture) {
    ASSERT_EQ(GameData::LEVEL_NOW, static_cast<std::uint32_t>(picture));
    seconds(1.6);  // the scatter
    lockAll(s);
    ASSERT_EQ(s->counter, 6) << "picture " << picture;
    if (picture < 6) {
      // Three ticks lead to the next picture. The sixth has none after it, so the single tick
      // below the loop ends the game.
      for (int i = 0; i < 3; ++i) ASSERT_TRUE(nextTick(s));
    }
  }
  ASSERT_TRUE(nextTick(s));
  EXPECT_TRUE(s->ended());
  EXPECT_EQ(s->score, 6000);
  EXPECT_EQ(GameData::bestScore(1), 6000);
  EXPECT_EQ(GameData::currentProgress, 1);
  EXPECT_TRUE(s->imageList.empty()) << "pieces go once the report is open";
  seconds(12);
  EXPECT_EQ(s->reportTeks->text(), "6000");
  EXPECT_TRUE(s->Bintang[2]->visible());
}

TEST_F(BedPuzzleTest, ClockRunningOutOnTheFirstPictureStillSaves) {
  auto* s = open();
  dismissHint(s);
  ASSERT_TRUE(nextTick(s));
  s->time = 1;
  ASSERT_TRUE(nextTick(s));
  EXPECT_TRUE(s->ended());
  // The test places no piece, yet the first picture's 1000 is saved and the progress moves to 1.
  EXPECT_EQ(GameData::bestScore(1), 1000);
  EXPECT_EQ(GameData::currentProgress, 1);
  // Closing a pause menu afterwards must not wake the finished clock.
  const int t = s->time;
  tapOn(s->Tombol_menu);
  seconds(0.6);
  tapOn(s->Tombol_menu);
  seconds(3);
  EXPECT_EQ(s->time, t);
}

// The dressing game's last pair scores between two ticks of its clock, and the game ends on it:
// the HUD above the report still shows the final score, as every game's does.
TEST_F(BedPuzzleTest, HudShowsTheFinalScoreWhenTheLastPointsComeBetweenTicks) {
  game_->changeState(Main::STATE_G_PAKAIAN);
  // The change of state takes effect in a frame step, so the new screen can be fetched only after
  // one.
  frames(1);
  auto* s = dynamic_cast<State_G_Pakaian*>(game_->state());
  ASSERT_NE(s, nullptr);
  seconds(4.2);  // the deal and the hint panel
  dismissHint(s);
  std::map<std::string, std::vector<std::size_t>> kinds;
  // Cards of a pair share a name, so grouping the cells by name lets the loop below turn up
  // matching pairs only. It relies on each name having two cells.
  for (std::size_t i = 0; i < s->cardBack().size(); ++i) kinds[s->cardBack()[i]->name].push_back(i);
  for (const auto& [name, cells] : kinds) {
    tapOn(s->cardBack()[cells[0]]);
    tapOn(s->cardBack()[cells[1]]);
    seconds(1.2);  // the look at the two faces, then the comparison
  }
  ASSERT_TRUE(s->ended());
  ASSERT_EQ(s->score, 6000);
  ASSERT_NE(s->Shade, nullptr) << "the report has come";
  EXPECT_EQ(s->scoreTeks->text(), "6000");
  seconds(13);
  EXPECT_EQ(s->scoreTeks->text(), "6000");
  EXPECT_EQ(s->reportTeks->text(), "6000");
}

// The report on its own: count-up, stars and their sounds for a table of scores. The first star
// comes whatever the score, the second at 3000, the third at exactly 5000.
struct ReportCase {
  int score;
  int stars;
  // The text the report ends on, once the count is over.
  const char* shown;
};

// The fixture base is a plain one, so the parameter interface is added here to provide GetParam().
class ReportTest : public BedPuzzleTest, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(ReportTest, CountsUpAndAwardsStars) {
  const ReportCase& c = GetParam();
  auto* s = open();
  // Puts a stale text in the HUD, so that the check after createReport() shows it was rewritten.
  s->scoreTeks->setText(std::to_string(0));
  s->score = c.score;
  s->createReport();
  EXPECT_EQ(s->scoreTeks->text(), std::to_string(c.score)) << "the HUD shows the final score under the report";
  s->showReport();
  // Discards the sounds so far, so that the star sounds counted at the end belong to the report
  // alone.
  played();
  // -1 means not seen yet. The count is kept from the first frame on which the star is visible.
  int secondStarAt = -1, thirdStarAt = -1;
  std::string firstShown;
  // 600 frames, 20 seconds at 30 frames a second.
  for (int i = 0; i < 30 * 20; ++i) {
    frames(1);
    if (firstShown.empty() && s->reportTeks->visible()) firstShown = s->reportTeks->text();
    if (secondStarAt < 0 && s->Bintang[1]->visible()) secondStarAt = s->countedScore();
    if (thirdStarAt < 0 && s->Bintang[2]->visible()) thirdStarAt = s->countedScore();
  }
  EXPECT_EQ(firstShown, "0") << "the number appears as the count's start, not the HUD's text";
  EXPECT_EQ(s->reportTeks->text(), c.shown);
  int visible = 0;
  for (auto* b : s->Bintang) visible += b->visible() ? 1 : 0;
  EXPECT_EQ(visible, c.stars);
  EXPECT_EQ(std::ranges::count(played(), "BintangSFX"), c.stars);
  if (c.stars >= 2) {
    EXPECT_EQ(secondStarAt, 3000) << "the second star starts on the frame that reads 3000";
  }
  if (c.stars == 3) {
    EXPECT_EQ(thirdStarAt, 5000) << "the third star starts on the frame that reads 5000";
  }
}

// 2990 and 3000, and 4999 and 5000, lie on either side of a star's threshold. The score names the
// case and test names must be unique, so a score can be listed only once.
INSTANTIATE_TEST_SUITE_P(Scores, ReportTest,
                         ::testing::Values(ReportCase{0, 1, "0"}, ReportCase{250, 1, "250"},
                                           ReportCase{2990, 1, "2990"}, ReportCase{3000, 2, "3000"},
                                           ReportCase{4999, 2, "4999"}, ReportCase{5000, 3, "5000"},
                                           ReportCase{6000, 3, "6000"}),
                         [](const auto& info) { return "score" + std::to_string(info.param.score); });

TEST_F(BedPuzzleTest, NextReactsBeforeTheReportIsVisible) {
  auto* s = open();
  s->createReport();
  s->showReport();
  frames(1);
  // The button is still fully transparent, and the tap on it must count all the same.
  EXPECT_FLOAT_EQ(s->btnNext->alpha(), 0);
  tapOn(s->btnNext);
  seconds(1.6);
  EXPECT_EQ(game_->lastRequest(), Main::STATE_KAMAR);
}

TEST_F(BedPuzzleTest, SeveralTapsOnPlayAgainMakeOneNewScreen) {
  auto* s = open();
  s->createReport();
  s->showReport();
  frames(1);
  const int built = game_->screensBuilt();
  const eng::Rect b = s->btnPlayAgain->bounds(nullptr);
  // Three separate touches, queued before a single frame so that the same step handles them all.
  for (int id = 1; id <= 3; ++id) game_->queueInput(eng::InputKind::Down, id, b.x + 5, b.y + 5);
  frames(1);
  EXPECT_EQ(game_->screensBuilt(), built + 1);
  EXPECT_EQ(GameData::LEVEL_NOW, 1u);
}

TEST_F(BedPuzzleTest, ShareSendsTheMessageWithTitleAndScoreAndSaysItWasCopied) {
  auto* s = open();
  s->score = 4200;
  s->createReport();
  s->showReport();
  seconds(5);  // the buttons are in and the first star has landed
  // The cast is unchecked and relies on the fixture having installed the fake.
  auto& fake = static_cast<eng::FakeShare&>(*eng::Share::instance());
  tapOn(s->btnTweet);
  ASSERT_EQ(fake.messages().size(), 1u);
  EXPECT_EQ(fake.messages()[0],
            "Hore! Saya berhasil menyelesaikan misi Puzzle Kasur dengan nilai 4200 di game Borquentival Zendrill :)");
  ASSERT_NE(s->shareNotice, nullptr);
  EXPECT_EQ(s->shareNoticeText->text(), "Pesan disalin!");
  EXPECT_EQ(s->childIndex(s->shareNotice), s->numChildren() - 1) << "above the report";
  seconds(1.5);
  EXPECT_TRUE(s->shareNotice->visible());
  EXPECT_FLOAT_EQ(s->shareNotice->alpha(), 1);
  // 2.1 seconds after the tap, against 1.5 at the check before, when the notice was still fully
  // opaque.
  seconds(0.6);
  EXPECT_FALSE(s->shareNotice->visible()) << "gone after about two seconds";
  // A share that did not go out says nothing.
  fake.setAvailable(false);
  tapOn(s->btnTweet);
  seconds(0.2);
  EXPECT_FALSE(s->shareNotice->visible());
}

}  // namespace
