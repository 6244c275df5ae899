/*
 * Plays the card-matching game through its fixture: taps on cards, simulated seconds, then checks
 * on the state, texts, sounds and saved data. Most tests call open() to reach a chosen phase, then
 * turn() to touch cells. A second card is compared half a second after its touch and the clock
 * ticks about once a second, so the waits place each check before or after one of these events.
 * Cells are looked up by card name because the deal is shuffled. The last test calls the shuffle
 * directly, without a running game.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "States/State_G_Pakaian.h"
#include "engine/core/random.h"
#include "engine/store/shared_object.h"
#include "engine/text/text_field.h"
#include "game_fixture.h"

namespace {

// The dressing game on the real card atlas, with the HUD and report on plain pictures.
class PakaianTest : public GameFixture {
 protected:
  // A fatal assertion inside a helper returns from that helper alone. The wrapper makes such a
  // failure end SetUp too, so no test body runs on a game that did not start.
  void SetUp() override {
    GameFixture::SetUp();
    ASSERT_NO_FATAL_FAILURE(startOnFakeArt());
  }

  enum class Until { Dealing, HintUp, Playing };
  // Opens the game as the wardrobe does and waits: not at all, until the cards are covered and the
  // hint panel is in, or until the hint panel has been dismissed and the clock runs.
  State_G_Pakaian* open(Until until = Until::Playing) {
    game_->changeState(Main::STATE_G_PAKAIAN);
    frames(1);
    auto* s = dynamic_cast<State_G_Pakaian*>(game_->state());
    // The deal lasts 3.6 s; the further 0.6 s lets the hint panel arrive, which must happen before
    // it can be dismissed.
    if (until != Until::Dealing) seconds(3.6 + 0.6);
    if (until == Until::Playing) dismissHint(s);
    // Reading the sounds also empties the list. Dropping those of the opening here lets a test
    // compare played() with exactly the sounds of its own touches.
    played();
    return s;
  }
  // The hint panel out of the way without tapping it, so the clock stays stopped.
  static void liftHintAside(BaseState* s) {
    // The text and its panel are moved separately, both far above the stage, so neither lies over
    // a card.
    s->petunjukText->setY(-600);
    s->findByName("petunjuk")->setY(-600);
  }
  // Touches the back even when the card is open, since an open card's back stays in place at alpha
  // 0. No time is added for the comparison, so callers step the clock themselves.
  void turn(State_G_Pakaian* s, std::size_t i) { tapOn(s->cardBack()[i]); }
  // Cells grouped by their card's name.
  static std::map<std::string, std::vector<std::size_t>> kinds(State_G_Pakaian* s) {
    std::map<std::string, std::vector<std::size_t>> out;
    // Cells are pushed in rising order, and the map sorts by name: begin() is "Baju" and rbegin()
    // is "Sarung", wherever the shuffle put them.
    for (std::size_t i = 0; i < s->cardBack().size(); ++i) out[s->cardBack()[i]->name].push_back(i);
    return out;
  }
  // Two cells of different kinds.
  static std::pair<std::size_t, std::size_t> mismatch(State_G_Pakaian* s) {
    // Cell 0 has a single twin, so cell 1 or cell 2 already differs from it. The {0, 0} below
    // means that no mismatch was found.
    for (std::size_t j = 1; j < 12; ++j) {
      if (s->cardBack()[j]->name != s->cardBack()[0]->name) return {0, j};
    }
    return {0, 0};
  }
  // The two cells of one kind.
  static std::pair<std::size_t, std::size_t> pair(State_G_Pakaian* s) {
    const auto all = kinds(s);
    return {all.begin()->second[0], all.begin()->second[1]};
  }
  // The comparison is exact, so a back that is still fading counts as not face up.
  static bool faceUp(const State_G_Pakaian* s, std::size_t i) { return s->cardBack()[i]->alpha() == 0; }
  // Reads the stored save, so a test can check what was written as well as the values GameData
  // holds in memory.
  std::shared_ptr<eng::SharedObject> store() { return eng::SharedObject::open((dir_ / "save").string(), "toviraData"); }
};

TEST_F(PakaianTest, DealFliesTheFacesInThenCoversThemAndSetsTheClock) {
  auto* s = open(Until::Dealing);
  // Twelve cards, two of each kind, each back named as the face under it.
  std::map<std::string, int> count;
  for (std::size_t i = 0; i < 12; ++i) {
    ASSERT_EQ(s->cardBack()[i]->name, s->cardCollection()[i]->name);
    ++count[s->cardCollection()[i]->name];
    // Each back sits directly above its own face, so fading the back out uncovers that face and no
    // other card's picture comes between them.
    EXPECT_EQ(s->childIndex(s->cardBack()[i]), s->childIndex(s->cardCollection()[i]) + 1) << "back over face";
  }
  EXPECT_EQ(count, (std::map<std::string, int>{{"Baju", 2}, {"Baju Taqwa", 2}, {"Celana", 2}, {"Kupluk", 2},
                                                {"Sajadah", 2}, {"Sarung", 2}}));
  seconds(1.5);
  EXPECT_FLOAT_EQ(s->cardCollection()[7]->scaleX(), 0) << "still waiting in the centre";
  EXPECT_FLOAT_EQ(s->cardCollection()[7]->x(), 400);
  // Nothing reacts while the faces fly.
  turn(s, 3);
  seconds(1.0);
  EXPECT_TRUE(played().empty());
  EXPECT_EQ(s->openedCard(), 0u);
  EXPECT_FALSE(s->cardBack()[3]->visible());
  // The time stays 0 through the deal; its end sets the 60 seconds.
  EXPECT_EQ(s->time, 0);
  seconds(1.1);  // 3.6 s in all
  for (std::size_t i = 0; i < 12; ++i) {
    EXPECT_TRUE(s->cardBack()[i]->visible());
    EXPECT_FLOAT_EQ(s->cardBack()[i]->alpha(), 1);
    EXPECT_FLOAT_EQ(s->cardCollection()[i]->x(), s->cardPos()[i].x);
    EXPECT_FLOAT_EQ(s->cardCollection()[i]->y(), s->cardPos()[i].y);
    EXPECT_FLOAT_EQ(s->cardCollection()[i]->scaleY(), 1);
  }
  EXPECT_FLOAT_EQ(s->cardPos()[0].x, 100);
  EXPECT_FLOAT_EQ(s->cardPos()[11].x, 550);
  EXPECT_FLOAT_EQ(s->cardPos()[11].y, 365);
  EXPECT_EQ(s->time, 60);
  seconds(5);
  EXPECT_EQ(s->time, 60) << "the clock waits for the hint panel";
  // The text is written by a tick, so it keeps its starting value although the time is already 60.
  EXPECT_EQ(s->timerTeks->text(), "0:00");
  dismissHint(s);
  ASSERT_TRUE(nextTick(s));
  EXPECT_EQ(s->timerTeks->text(), "0:59");
}

TEST_F(PakaianTest, PairScoresAThousandAndStaysOpenTheHudCatchingUpAtTheTick) {
  auto* s = open();
  // Starting just after a tick leaves nearly a second before the next one, so the 0.55 s wait
  // below ends with the score text still unwritten.
  ASSERT_TRUE(nextTick(s));
  const auto [a, b] = pair(s);
  turn(s, a);
  turn(s, b);
  EXPECT_EQ(played(), (std::vector<std::string>{"ClickSFX", "ClickSFX"}));
  EXPECT_FALSE(s->canTouchCard());
  seconds(0.55);
  EXPECT_EQ(s->score, 1000);
  EXPECT_EQ(played(), (std::vector<std::string>{"BenarSFX"}));
  EXPECT_TRUE(s->canTouchCard());
  EXPECT_EQ(s->trueCard(), 1u);
  EXPECT_EQ(s->scoreTeks->text(), "0") << "a turn does not write the score text";
  ASSERT_TRUE(nextTick(s));
  EXPECT_EQ(s->scoreTeks->text(), "1000");
  // Two seconds is longer than a mismatch needs to turn back, so cards still open now are open to
  // stay.
  seconds(2);
  EXPECT_TRUE(faceUp(s, a));
  EXPECT_TRUE(faceUp(s, b));
  // A found card does nothing when touched again.
  turn(s, a);
  EXPECT_TRUE(played().empty());
  EXPECT_EQ(s->openedCard(), 0u);
}

TEST_F(PakaianTest, MismatchCostsTwoHundredFlooredAtZeroAndBlocksForOneSecond) {
  auto* s = open();
  const auto [a, b] = mismatch(s);
  ASSERT_NE(a, b);
  // Ends as the lowest cell outside the pair: 2 for {0, 1}, 1 for {0, 2}. It may be of the same
  // kind as `a`.
  std::size_t other = 0;
  while (other == a || other == b) ++other;
  turn(s, a);
  // Were this touch taken as the second card, the card would be compared with itself and its name
  // would match.
  turn(s, a);  // the open first card again: nothing
  EXPECT_EQ(played(), (std::vector<std::string>{"ClickSFX"}));
  EXPECT_EQ(s->openedCard(), 1u);
  turn(s, b);
  turn(s, other);  // blocked during the look
  EXPECT_FALSE(faceUp(s, other));
  seconds(0.5);
  // 0 - 200 is held at 0.
  EXPECT_EQ(s->score, 0) << "a mismatch at 0 stays at 0";
  turn(s, other);  // blocked while they turn back
  EXPECT_FALSE(faceUp(s, other));
  EXPECT_EQ(played(), (std::vector<std::string>{"ClickSFX", "SalahSFX"}));
  // Together with the 0.5 s before the comparison this makes the full second of blocking.
  seconds(0.5);
  EXPECT_FLOAT_EQ(s->cardBack()[a]->alpha(), 1);
  EXPECT_FLOAT_EQ(s->cardBack()[b]->alpha(), 1);
  EXPECT_TRUE(s->canTouchCard());
  // Either card of the mismatch can be turned again: `a` as the second card of a turn, `b` as the first.
  turn(s, other);
  turn(s, a);
  EXPECT_EQ(played(), (std::vector<std::string>{"ClickSFX", "ClickSFX"}));
  // Whether `other` and `a` matched depends on the deal. The wait outlasts a mismatch as well, and
  // the result sound is dropped, so `b` can be tested in both cases.
  seconds(1.1);
  played();
  turn(s, b);
  EXPECT_EQ(played(), (std::vector<std::string>{"ClickSFX"}));
  EXPECT_TRUE(faceUp(s, b));
}

// Pairs are judged by the whole name: the two shirts share a word but are different things.
struct NamePairCase {
  // Both names must be among the six dealt, since they are looked up with at(), which throws on a
  // missing key. "Sajadah" is already used up by the test's opening pair.
  const char* first;
  const char* second;
  bool pair;
};
class PakaianNameTest : public PakaianTest, public ::testing::WithParamInterface<NamePairCase> {};

TEST_P(PakaianNameTest, TwoCardsPairOnlyWhenTheirNamesAreEqual) {
  const NamePairCase& c = GetParam();
  auto* s = open();
  // A found pair first, so a mismatch has points to cost.
  const auto all = kinds(s);
  const auto& mat = all.at("Sajadah");
  turn(s, mat[0]);
  turn(s, mat[1]);
  seconds(0.55);
  ASSERT_EQ(s->score, 1000);
  played();
  const std::size_t a = all.at(c.first)[0];
  // Equal names need the kind's second cell, because index 0 would be the card already open.
  // Different names can both use index 0.
  const std::size_t b = all.at(c.second)[c.pair ? 1 : 0];
  turn(s, a);
  turn(s, b);
  seconds(0.55);
  EXPECT_EQ(played(), (std::vector<std::string>{"ClickSFX", "ClickSFX", c.pair ? "BenarSFX" : "SalahSFX"}));
  // From 1000, a pair gives 1000 + 1000 = 2000 and a mismatch 1000 - 200 = 800.
  EXPECT_EQ(s->score, c.pair ? 2000 : 800);
  EXPECT_EQ(s->trueCard(), c.pair ? 2u : 1u);
  // 1.15 s after the second touch a mismatch has turned back, so being face up now tells a found
  // pair from a missed one.
  seconds(0.6);
  EXPECT_EQ(faceUp(s, a), c.pair);
  EXPECT_EQ(faceUp(s, b), c.pair);
}

// The unequal names come in both orders because "Baju" is the beginning of "Baju Taqwa": a match
// by prefix would accept one order and refuse the other.
INSTANTIATE_TEST_SUITE_P(Names, PakaianNameTest,
                         ::testing::Values(NamePairCase{"Baju", "Baju Taqwa", false},
                                           NamePairCase{"Baju Taqwa", "Baju", false},
                                           NamePairCase{"Baju", "Baju", true},
                                           NamePairCase{"Baju Taqwa", "Baju Taqwa", true}));

TEST_F(PakaianTest, SixPairsEndHalfASecondAfterTheLastCardWithTheHintStillUp) {
  auto* s = open(Until::HintUp);
  // Cards react under the hint panel wherever it does not cover them; here it covers none.
  liftHintAside(s);
  // Six pairs at 0.55 s each take 3.3 s, yet the time must still read 60 because the hint panel
  // has not been dismissed.
  for (const auto& [name, cells] : kinds(s)) {
    turn(s, cells[0]);
    turn(s, cells[1]);
    seconds(0.55);
  }
  EXPECT_EQ(s->score, 6000);
  EXPECT_TRUE(s->ended());
  EXPECT_EQ(s->time, 60);
  EXPECT_EQ(GameData::bestScore(GameData::GAME_G_PAKAIAN), 6000);
  EXPECT_EQ(GameData::currentProgress, GameData::STATE_G_PAKAIAN);
  EXPECT_EQ(store()->getInt("currentProgress"), GameData::STATE_G_PAKAIAN);
  seconds(3);
  EXPECT_EQ(s->time, 60) << "no tick follows";
  seconds(10);
  EXPECT_EQ(s->reportTeks->text(), "6000");
  EXPECT_TRUE(s->Bintang[2]->visible());
}

TEST_F(PakaianTest, LastPairEndsTheGameBeforeTheNextTick) {
  auto* s = open();
  auto all = kinds(s);
  // Stops one short of the end: five kinds are found here, and the sixth is kept for rbegin()
  // below.
  for (auto it = all.begin(); std::next(it) != all.end(); ++it) {
    turn(s, it->second[0]);
    turn(s, it->second[1]);
    seconds(0.55);
  }
  // The last pair is touched right after a tick, so its comparison at 0.5 s ends the game before
  // the next tick is due.
  ASSERT_TRUE(nextTick(s));
  const int t = s->time;
  turn(s, all.rbegin()->second[0]);
  turn(s, all.rbegin()->second[1]);
  seconds(0.55);
  EXPECT_TRUE(s->ended());
  seconds(2);
  EXPECT_EQ(s->time, t) << "no tick follows";
}

TEST_F(PakaianTest, ClockRunsOutWithNothingDoneAndStillSavesStageTwo) {
  auto* s = open();
  ASSERT_TRUE(nextTick(s));
  EXPECT_EQ(s->timerTeks->text(), "0:59");
  // Setting the time directly saves waiting. The tick takes 66 to 65, shown as 1 minute and 5
  // seconds with no leading zero: "1:5".
  s->time = 66;
  ASSERT_TRUE(nextTick(s));
  EXPECT_EQ(s->timerTeks->text(), "1:5");
  s->time = 10;
  ASSERT_TRUE(nextTick(s));
  EXPECT_EQ(s->timerTeks->text(), "0:9");
  s->time = 1;
  ASSERT_TRUE(nextTick(s));
  EXPECT_TRUE(s->ended());
  EXPECT_EQ(s->timerTeks->text(), "0:0");
  auto saved = store();
  EXPECT_EQ(saved->getInt("currentProgress"), GameData::STATE_G_PAKAIAN);
  EXPECT_EQ(saved->getInt("lastGame"), static_cast<std::int64_t>(GameData::GAME_G_PAKAIAN));
  EXPECT_EQ(saved->getIntList("scoreArr"), std::vector<std::int64_t>(7, 0));
  seconds(3);
  ASSERT_NE(s->BG_Hasil, nullptr);
  EXPECT_FLOAT_EQ(s->Shade->alpha(), 1);
  EXPECT_TRUE(s->reportTeks->visible());
  EXPECT_EQ(s->reportTeks->text(), "0");
  const int t = s->time;
  seconds(2);
  EXPECT_EQ(s->time, t);
  tapOn(s->btnNext);
  // Leaving by this button takes time, unlike the exit confirmation, whose request is there at
  // once.
  seconds(1.6);
  EXPECT_EQ(game_->lastRequest(), Main::STATE_KAMAR);
}

TEST_F(PakaianTest, PairPendingWhenTheClockRunsOutNeitherScoresNorEndsAgain) {
  auto* s = open();
  ASSERT_TRUE(nextTick(s));
  s->time = 1;
  // About 0.3 s remain to the tick that takes the time from 1 to 0, while the comparison needs 0.5
  // s, so the game ends with the pair still waiting.
  seconds(0.7);
  const auto [a, b] = pair(s);
  turn(s, a);
  turn(s, b);  // compared 0.5 s from now, after the tick
  ASSERT_TRUE(nextTick(s));
  ASSERT_TRUE(s->ended());
  // Passes the moment when the comparison would have come, about 0.2 s after the end.
  seconds(1);
  EXPECT_EQ(s->score, 0);
  EXPECT_EQ(s->trueCard(), 0u);
  EXPECT_EQ(GameData::bestScore(GameData::GAME_G_PAKAIAN), 0);
}

TEST_F(PakaianTest, ComparisonUnderWayCompletesWhileThePauseMenuHoldsTheClock) {
  auto* s = open();
  ASSERT_TRUE(nextTick(s));
  const auto [a, b] = mismatch(s);
  turn(s, a);
  // Set before the comparison so that the cost shows: 400 - 200 = 200, whereas a score of 0 would
  // stay 0 with or without it.
  s->score = 400;
  turn(s, b);
  tapOn(s->Tombol_menu);
  ASSERT_TRUE(s->pauseMenuOpen());
  const int t = s->time;
  seconds(2);
  EXPECT_EQ(s->score, 200);
  EXPECT_FLOAT_EQ(s->cardBack()[b]->alpha(), 1);
  EXPECT_TRUE(s->canTouchCard());
  EXPECT_EQ(s->time, t);
}

TEST_F(PakaianTest, PauseMenuDuringTheDealLetsTheClockRunFromTheDealsEnd) {
  auto* s = open(Until::Dealing);
  seconds(1.1);  // the loading shade takes every touch until it has faded
  tapOn(s->Tombol_menu);
  // The second tap closes the menu again, and closing it is what starts the timer this early.
  tapOn(s->Tombol_menu);
  ASSERT_TRUE(s->timer->running());
  // 1.1 + 1.5 = 2.6 s, a full second short of the deal's end.
  seconds(1.5);
  EXPECT_EQ(s->time, 0) << "ticks before the deal's end change nothing";
  EXPECT_EQ(s->timerTeks->text(), "0:00");
  seconds(1.0);  // the deal is over
  ASSERT_TRUE(nextTick(s));
  EXPECT_EQ(s->time, 59) << "counting down while the hint panel shows";
}

TEST_F(PakaianTest, YesInTheExitConfirmationLeavesForTheBedroomSavingNothing) {
  auto* s = open();
  const auto [a, b] = pair(s);
  turn(s, a);
  turn(s, b);
  seconds(0.6);
  // There must be points to lose, or the zeros checked below would prove nothing.
  ASSERT_EQ(s->score, 1000);
  openExitConfirmation(s);
  tapOn(s->btnYes);
  EXPECT_EQ(game_->lastRequest(), Main::STATE_KAMAR) << "at once, without the loading shade";
  EXPECT_EQ(GameData::currentProgress, 0);
  EXPECT_EQ(GameData::scoreArr, std::vector<std::int32_t>(7, 0));
  EXPECT_EQ(store()->getIntList("scoreArr"), std::vector<std::int64_t>(7, 0));
}

TEST(PakaianShuffle, KeepsEveryCardAndCanPutAnyCardAnywhere) {
  // A fixed seed gives the same 500 shuffles on every run.
  eng::Random::shared().seed(5);
  std::set<std::pair<int, int>> seen;  // (place, card)
  bool sideBySide = false;
  for (int run = 0; run < 500; ++run) {
    std::vector<int> cards = {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5};
    std::vector<int>& out = State_G_Pakaian::shuffleCard(cards);
    ASSERT_EQ(&out, &cards) << "the same list, shuffled in place";
    std::vector<int> sorted = cards;
    std::sort(sorted.begin(), sorted.end());
    ASSERT_EQ(sorted, (std::vector<int>{0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5}));
    for (int i = 0; i < 12; ++i) seen.insert({i, cards[static_cast<std::size_t>(i)]});
    // The cards lie in rows of four, so i % 4 == 3 is the end of a row: cells 3 and 4 follow each
    // other in the list but are not neighbours on the table.
    for (int i = 0; i + 1 < 12; ++i) sideBySide = sideBySide || (i % 4 != 3 && cards[i] == cards[i + 1]);
  }
  // 12 places times 6 kinds is 72, so each kind has turned up in each place.
  EXPECT_EQ(seen.size(), 72u);
  EXPECT_TRUE(sideBySide) << "two of a kind may lie side by side";
}

}  // namespace
