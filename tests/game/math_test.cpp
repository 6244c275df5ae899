/*
 * Tests the arithmetic mini-game from its random equation to the saved score. The first half calls
 * drawEquation, symbolsOf and apply directly, with scripted draws and with 20000 random ones. The
 * second half runs the whole screen: it seeds the shared generator, draws once to learn the
 * equation, then seeds again so that the screen draws the same one. Tiles move by queued touches,
 * and the tests step time themselves. The clock waits until the hint is dismissed. played() hands
 * over the sounds since its last call, so it is called once before a step to empty the list.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <utility>

#include "Entity/miniGameObject/PuzzlePiece.h"
#include "Resources/resources_2.h"
#include "States/State_MiniGame_MathRandomOperation.h"
#include "engine/assets/texture_atlas.h"
#include "engine/core/random.h"
#include "engine/store/shared_object.h"
#include "engine/text/text_field.h"
#include "game_fixture.h"
#include "utility/Util.h"

namespace {

using Math = State_MiniGame_MathRandomOperation;

// ---- the equation on its own -----------------------------------------------------------------

// Draws handed out in order; records the ranges asked for.
struct ScriptedDraws {
  // Consumed from the front, one per call. A call past the last value would read an empty deque,
  // so a case must list as many draws as drawEquation makes.
  std::deque<std::int32_t> values;
  // Kept in call order: asked[0] is the range for the result, asked[1] the one for the choice of
  // operator, and asked[2], when there is one, the one for an operand of a sum or difference.
  std::vector<std::pair<std::int32_t, std::int32_t>> asked;
  std::int32_t operator()(std::int32_t lo, std::int32_t hi) {
    asked.emplace_back(lo, hi);
    const std::int32_t v = values.front();
    values.pop_front();
    return v;
  }
};

// One script and the equation it must lead to. In {20, 98, 30} the 20 becomes the result, 98
// selects "-" and 30 becomes num2, so num1 is 20 + 30 = 50.
struct EquationCase {
  std::vector<std::int32_t> draws;
  std::int32_t num1, num2, result;
  const char* op;
  std::vector<std::string> items;
};

class MathEquationTest : public ::testing::TestWithParam<EquationCase> {};

TEST_P(MathEquationTest, DrawsTheEquationAndItsTiles) {
  const EquationCase& c = GetParam();
  // Passed on through std::ref, so that drawEquation works on this very object. With a copy,
  // values and asked would stay untouched here and the checks after the call would see nothing.
  ScriptedDraws d{{c.draws.begin(), c.draws.end()}, {}};
  const Math::Equation eq = Math::drawEquation(std::ref(d));
  EXPECT_EQ(eq.op, c.op);
  EXPECT_EQ(eq.num1, c.num1);
  EXPECT_EQ(eq.num2, c.num2);
  EXPECT_EQ(eq.result, c.result);
  EXPECT_EQ(Math::symbolsOf(eq), c.items);
  EXPECT_TRUE(d.values.empty()) << "every scripted draw is used";
  ASSERT_GE(d.asked.size(), 2u);
  EXPECT_EQ(d.asked[0], std::make_pair(1, 99));
  EXPECT_EQ(d.asked[1], std::make_pair(1, 99));
  // Products and quotients need no third draw. For a difference the upper bound keeps num1 within
  // two digits: with result 20 it is 79, and 20 + 79 = 99.
  if (d.asked.size() == 3) {
    EXPECT_EQ(d.asked[2], std::make_pair(1, 99 - c.result));
  }
}

// In these cases an even second draw gives a sum or a difference, an odd one a product (1, 7, 49)
// or a quotient (51, 99). The tiles are the operator, the digits of num1, num2 and result without
// leading zeros, then "0" until there are seven.
INSTANTIATE_TEST_SUITE_P(
    Draws, MathEquationTest,
    ::testing::Values(
        // An even pick with result 99 leaves only 98 + 1.
        EquationCase{{99, 2, 1}, 98, 1, 99, "+", {"+", "9", "8", "1", "9", "9", "0"}},
        // One-digit numbers are filled up with "0" tiles for their tens.
        EquationCase{{21, 7}, 7, 3, 21, "x", {"x", "7", "3", "2", "1", "0", "0"}},
        EquationCase{{5, 2, 5}, 0, 5, 5, "+", {"+", "0", "5", "5", "0", "0", "0"}},
        EquationCase{{10, 50, 5}, 5, 5, 10, "+", {"+", "5", "5", "1", "0", "0", "0"}},
        EquationCase{{20, 98, 30}, 50, 30, 20, "-", {"-", "5", "0", "3", "0", "2", "0"}},
        EquationCase{{35, 49}, 7, 5, 35, "x", {"x", "7", "5", "3", "5", "0", "0"}},
        EquationCase{{97, 1}, 97, 1, 97, "x", {"x", "9", "7", "1", "9", "7", "0"}},
        EquationCase{{49, 51}, 98, 2, 49, "/", {"/", "9", "8", "2", "4", "9", "0"}},
        EquationCase{{50, 99}, 50, 1, 50, "/", {"/", "5", "0", "1", "5", "0", "0"}}));

TEST(MathEquation, EveryDrawnEquationIsTrueAndFitsSevenTiles) {
  // A fixed seed makes the 20000 equations, and so the shares counted below, the same on each run.
  eng::Random::shared().seed(11);
  // In the order +, -, x, /. Dividing by 200 below turns a count out of 20000 into a percentage:
  // 7000 sums read as 35.
  int counts[4] = {};
  for (int i = 0; i < 20000; ++i) {
    const Math::Equation eq = Math::drawEquation(&Util::randomInt);
    SCOPED_TRACE(std::to_string(eq.num1) + " " + eq.op + " " + std::to_string(eq.num2) + " = " +
                 std::to_string(eq.result));
    for (std::int32_t n : {eq.num1, eq.num2, eq.result}) {
      ASSERT_GE(n, 0);
      ASSERT_LE(n, 99);
    }
    ASSERT_GE(eq.result, 1);
    ASSERT_EQ(Math::apply(eq.num1, eq.op, eq.num2), eq.result);
    const auto items = Math::symbolsOf(eq);
    ASSERT_EQ(items.size(), 7u);
    ASSERT_TRUE(Math::IsOperator(items[0]));
    ASSERT_TRUE(std::none_of(items.begin() + 1, items.end(), Math::IsOperator));
    if (eq.op == "-") {
      ASSERT_LE(eq.result, 49);
      ++counts[1];
    } else if (eq.op == "/") {
      // Dividing by 2 needs num1 = 2 * result to fit two digits: 49 gives 98 / 2, while 50 would
      // need 100 and is divided by 1 instead.
      ASSERT_EQ(eq.num2, eq.result <= 49 ? 2 : 1);
      ++counts[3];
    } else if (eq.op == "x") {
      if (eq.result % 2 == 0) {
        ASSERT_EQ(eq.num2, 2);
      }
      ++counts[2];
    } else {
      ++counts[0];
    }
  }
  // About 35, 15, 25 and 25 in 100.
  EXPECT_NEAR(counts[0] / 200.0, 35, 3);
  EXPECT_NEAR(counts[1] / 200.0, 15, 3);
  EXPECT_NEAR(counts[2] / 200.0, 25, 3);
  EXPECT_NEAR(counts[3] / 200.0, 25, 3);
}

TEST(MathEquation, ArithmeticOfTheCheck) {
  EXPECT_EQ(Math::apply(12, "/", 0), 0) << "a zero divisor gives 0";
  EXPECT_EQ(Math::apply(7, "/", 2), 3);
  EXPECT_EQ(Math::apply(-11, "/", 2), -5) << "toward zero";
  EXPECT_EQ(Math::apply(5, "-", 9), -4);
  EXPECT_EQ(Math::apply(99, "x", 99), 9801);
}

// ---- the screen ------------------------------------------------------------------------------

class MathGameTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    // If the fixture cannot start, this leaves SetUp before assets is dereferenced. The textures
    // have to be registered before a test opens the screen.
    ASSERT_NO_FATAL_FAILURE(startOnFakeArt());
    auto& a = *GameData::assets;
    a.addTexture("Mini_Game_Matematika", solid(800, 480));
    a.addTexture("Board", solid(800, 300));
    a.addTexture("EfekSalah", solid(800, 480));
    a.addTexture("teks6", solid(600, 240));
  }

  // The equation a seed will draw when the game is opened right after seeding.
  static Math::Equation predict(std::uint64_t seed) {
    // Leaves the shared generator one equation further on, so a caller who wants the same equation
    // again must seed once more.
    eng::Random::shared().seed(seed);
    return Math::drawEquation(&Util::randomInt);
  }
  // The first seed from 1 whose equation has the operator.
  static std::uint64_t seedFor(const std::string& op) {
    // There is no upper limit. The loop ends because each of the four operators turns up among the
    // draws; a string that is no operator would keep it running forever.
    for (std::uint64_t s = 1;; ++s) {
      if (predict(s).op == op) return s;
    }
  }

  // Opens the game on a seed and waits for the shade, the board and the tiles' fall.
  Math* open(std::uint64_t seed = 3) {
    const Math::Equation eq = predict(seed);
    // Puts the generator back to where predict() began. Nothing may draw from it between here and
    // the building of the screen, or the screen would get a different equation from eq.
    eng::Random::shared().seed(seed);
    game_->changeState(Main::STATE_MATHRANDOMOPERATION);
    frames(1);
    auto* s = dynamic_cast<Math*>(game_->state());
    EXPECT_NE(s, nullptr);
    if (!s) return nullptr;
    EXPECT_EQ(s->operandSlot, eq.op);
    EXPECT_EQ(s->num1, eq.num1);
    EXPECT_EQ(s->num2, eq.num2);
    // The fall itself is short: from 300 to 375 at 5 a frame takes 15 frames, half a second. The
    // played() after it discards the sounds of the opening.
    seconds(2.5);
    played();
    return s;
  }
  // Waits up to 45 frames, one and a half seconds, for the clock to tick. Either sign counts,
  // because a tick may change just one: after a right answer time is already 0 and the text alone
  // moves on. The clock must be running, so the hint has to be dismissed first.
  bool nextTick(BaseState* s) {
    const std::string before = s->timerTeks->text();
    const int t = s->time;
    for (int i = 0; i < 45; ++i) {
      frames(1);
      if (s->time != t || s->timerTeks->text() != before) return true;
    }
    return false;
  }

  // A touch that begins on the tile and moves it so its top-left is at (x, y), then lifts.
  void dragTo(Math* s, PuzzlePiece* p, float x, float y) {
    // Tiles on the floor can overlap, and the touch goes to the topmost one. Without this the
    // finger might pick up a neighbour.
    s->bringToTop(p);
    fingerDrag(p, x, y);
  }
  void place(Math* s, PuzzlePiece* p, int slot) {
    const eng::Rect& r = s->slotAt(slot);
    dragTo(s, p, r.x, r.y);
  }
  // A free tile with the symbol.
  PuzzlePiece* freeTile(Math* s, const std::string& symbol) {
    for (PuzzlePiece* p : s->imageList) {
      // Slot 99 marks a tile that sits in no slot. Passing over the placed ones makes repeated
      // digits work: for 99 the second call finds the second "9".
      if (p->slot == 99 && p->blockType == symbol) return p;
    }
    return nullptr;
  }
  // Places a number's two digits into its tens and units slots.
  void placeNumber(Math* s, std::int32_t n, int tensSlot) {
    // A one-digit number gets a zero in front, so 7 becomes "0" and "7"; the filler tiles exist
    // for this. The ASSERTs below return from this helper alone, and the calling test goes on.
    const std::string tens = std::to_string(n / 10), units = std::to_string(n % 10);
    PuzzlePiece* a = freeTile(s, tens);
    ASSERT_NE(a, nullptr) << tens;
    place(s, a, tensSlot);
    ASSERT_EQ(a->slot, tensSlot);
    PuzzlePiece* b = freeTile(s, units);
    ASSERT_NE(b, nullptr) << units;
    place(s, b, tensSlot + 1);
    ASSERT_EQ(b->slot, tensSlot + 1);
  }
  void tapCheck(Math* s) {
    const eng::Rect b = s->checkButton->bounds(nullptr);
    tap(b.x + b.width / 2, b.y + b.height / 2);
  }
};

TEST_F(MathGameTest, DealsSevenTilesThatFallToTheFloorUnderTheCheckButton) {
  auto* s = open();
  ASSERT_EQ(s->imageList.size(), 7u);
  ASSERT_EQ(s->itemList, Math::symbolsOf({s->num1, s->num2, s->result, s->operandSlot}));
  const auto atlas = resources_2::getMatematikaAtlas();
  for (std::size_t i = 0; i < 7; ++i) {
    PuzzlePiece* p = s->imageList[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(p->id, static_cast<int>(i));
    EXPECT_EQ(p->name, "imageList[" + std::to_string(i) + "]");
    EXPECT_EQ(p->blockType, s->itemList[i]);
    EXPECT_EQ(p->slot, 99);
    EXPECT_FLOAT_EQ(p->width(), 60);
    EXPECT_FLOAT_EQ(p->height(), 109);
    const eng::Rect want = atlas->getTexture("mathbox000" + p->blockType).region();
    EXPECT_FLOAT_EQ(p->image->texture().region().x, want.x);
    EXPECT_FLOAT_EQ(p->image->texture().region().y, want.y);
    EXPECT_LE(p->x(), 740);
    EXPECT_FLOAT_EQ(p->y(), 375) << "dealt at 300, 5 a frame, resting up to 4 below 480 - 109";
    // Tiles are drawn above the board but below the check button, so a tile can neither cover the
    // button nor take its touch.
    EXPECT_GT(s->childIndex(p), s->childIndex(s->board));
    EXPECT_LT(s->childIndex(p), s->childIndex(s->checkButton));
  }
  EXPECT_EQ(s->childIndex(s->background), 0);
  EXPECT_EQ(s->childIndex(s->efekSalah), 1);
  EXPECT_EQ(s->childIndex(s->board), 2);
  EXPECT_LT(s->childIndex(s->checkButton), s->childIndex(s->hud));
  EXPECT_FLOAT_EQ(s->board->y(), 0);
  EXPECT_FLOAT_EQ(s->checkButton->x(), 720);
  EXPECT_FLOAT_EQ(s->checkButton->y(), 255);
  EXPECT_FLOAT_EQ(s->efekSalah->alpha(), 0);
  EXPECT_EQ(s->time, 120) << "the clock waits for the hint";
  EXPECT_EQ(s->timerTeks->text(), "0:00");
}

TEST_F(MathGameTest, SlotTakesTheRightKindOfTileNearerThanThirty) {
  auto* s = open();
  PuzzlePiece* op = s->imageList[0];
  PuzzlePiece* digit = s->imageList[1];
  const eng::Rect& s0 = s->slotAt(0);
  // Distance is measured between top-left corners: 18 * 18 + 24 * 24 = 900 = 30 * 30. The limit
  // itself is refused, and the 29 tried next is accepted.
  dragTo(s, digit, s0.x + 18, s0.y + 24);  // exactly 30 away
  EXPECT_EQ(digit->slot, 99);
  EXPECT_EQ(std::ranges::count(played(), "PasangSFX"), 0);
  dragTo(s, digit, s0.x, s0.y + 29);
  EXPECT_EQ(digit->slot, 0);
  EXPECT_EQ(s->slotList[0], digit->blockType);
  EXPECT_TRUE(s->slotListOccupiedStatus[0]);
  EXPECT_EQ(std::ranges::count(played(), "PasangSFX"), 1);
  // A free tile would sink by 10 in two frames, so an unchanged y shows that fitting ended the
  // fall.
  frames(2);
  EXPECT_FLOAT_EQ(digit->x(), s0.x) << "held exactly at the slot";
  EXPECT_FLOAT_EQ(digit->y(), s0.y);
  EXPECT_EQ(s->childIndex(digit), s->childIndex(s->board) + 1) << "directly above the board";

  // The occupied slot takes no second tile, and the operator fits only its own slot.
  PuzzlePiece* other = s->imageList[2];
  // At a distance of 5 it is the occupied mark that refuses the tile, not the reach.
  dragTo(s, other, s0.x + 5, s0.y);
  EXPECT_EQ(other->slot, 99);
  dragTo(s, op, s->slotAt(3).x, s->slotAt(3).y);
  EXPECT_EQ(op->slot, 99);
  dragTo(s, other, s->slotAt(6).x, s->slotAt(6).y);
  EXPECT_EQ(other->slot, 99);
  dragTo(s, op, s->slotAt(6).x + 10, s->slotAt(6).y - 10);
  EXPECT_EQ(op->slot, 6);
  EXPECT_EQ(s->slotList[6], s->operandSlot);
  // 40 frames at 5 each cover 200. A tile stops at its first step at or past 371, which from an
  // arbitrary height can be anywhere from 371 to just under 376.
  frames(40);
  EXPECT_GE(other->y(), 371) << "a tile left free falls back to the floor";
  EXPECT_LT(other->y(), 376);
}

TEST_F(MathGameTest, TileTakenOutFitsStraightBackWithTheSoundAgain) {
  auto* s = open();
  dismissHint(s);  // the panel lies over the board
  PuzzlePiece* p = s->imageList[3];
  place(s, p, 4);
  ASSERT_EQ(p->slot, 4);
  played();
  const eng::Rect& slot = s->slotAt(4);
  const float cx = slot.x + 30, cy = slot.y + 54.5f;
  game_->queueInput(eng::InputKind::Down, 0, cx, cy);
  frames(1);
  // The touch alone takes the tile out, before any movement. The slot then reads SLOT_EMPTIED and
  // does not go back to SLOT_NEVER.
  EXPECT_EQ(p->slot, 99);
  EXPECT_EQ(s->slotList[4], Math::SLOT_EMPTIED);
  EXPECT_FALSE(s->slotListOccupiedStatus[4]);
  EXPECT_GT(p->y(), slot.y) << "free again, it falls";
  // The step of 5 that the tile has fallen meanwhile must not count: 20 across and 25 down would
  // be 32 away, out of reach.
  game_->queueInput(eng::InputKind::Move, 0, cx + 20, cy + 20);  // 28.3 from where it sat
  frames(1);
  EXPECT_EQ(p->slot, 4);
  EXPECT_EQ(s->slotList[4], p->blockType);
  EXPECT_EQ(played(), std::vector<std::string>{"PasangSFX"});
  // The finger is still down, but fitting ended the drag. Moving on must neither pull the tile
  // along nor play the sound a second time.
  game_->queueInput(eng::InputKind::Move, 0, cx + 200, cy + 100);
  frames(1);
  game_->queueInput(eng::InputKind::Up, 0, cx + 200, cy + 100);
  frames(1);
  EXPECT_FLOAT_EQ(p->x(), slot.x) << "a fitted tile no longer follows the finger";
  EXPECT_TRUE(played().empty());
}

TEST_F(MathGameTest, WrongCheckFlashesTheOverlayAndDropsEveryPlacedTile) {
  // The hint stays open in this test, so the clock stands at 120 throughout, and the check of time
  // below shows that a wrong answer costs no seconds.
  auto* s = open(seedFor("+"));
  tapCheck(s);  // an empty board is wrong
  EXPECT_EQ(played(), std::vector<std::string>{"SalahSFX"});
  EXPECT_EQ(s->score, 0);

  // d(-1) + (-1)(-1) = (-1)e never holds for digits d and e.
  ASSERT_EQ(s->operandSlot, "+");
  place(s, s->imageList[1], 0);
  place(s, s->imageList[2], 5);
  PuzzlePiece* op = s->imageList[0];
  place(s, op, 6);
  ASSERT_EQ(op->slot, 6);
  // Outlasts the flash of the first check, so that the alpha values measured below belong to the
  // second one alone.
  seconds(2);
  played();
  tapCheck(s);
  EXPECT_EQ(played(), std::vector<std::string>{"SalahSFX"});
  EXPECT_EQ(s->score, 0);
  EXPECT_EQ(s->time, 120);
  for (PuzzlePiece* p : s->imageList) EXPECT_EQ(p->slot, 99);
  EXPECT_EQ(s->slotList[0], Math::SLOT_EMPTIED);
  EXPECT_EQ(s->slotList[5], Math::SLOT_EMPTIED);
  EXPECT_EQ(s->slotList[6], Math::SLOT_EMPTIED);
  EXPECT_EQ(s->slotList[1], Math::SLOT_NEVER);
  EXPECT_TRUE(std::ranges::none_of(s->slotListOccupiedStatus, [](bool b) { return b; }));
  seconds(0.5);
  EXPECT_NEAR(s->efekSalah->alpha(), 1, 0.05);
  seconds(0.4);
  EXPECT_NEAR(s->efekSalah->alpha(), 1, 0.05) << "held for half a second";
  seconds(0.7);
  EXPECT_FLOAT_EQ(s->efekSalah->alpha(), 0);
  seconds(1);
  for (PuzzlePiece* p : s->imageList) {
    EXPECT_GE(p->y(), 371) << "every tile fell back to the floor";
    EXPECT_LT(p->y(), 376);
  }
}

// Boards whose numbers would come out right if an empty slot counted as a number of its own.
struct GapCase {
  const char* name;
  std::vector<int> emptied;  // slots filled, then cleared again by taking their tiles out
};
// The parameter comes through WithParamInterface because MathGameTest already brings in
// ::testing::Test; TestWithParam would add that base a second time.
class MathGapTest : public MathGameTest, public ::testing::WithParamInterface<GapCase> {};

TEST_P(MathGapTest, CheckWithAnEmptyDigitSlotIsWrong) {
  // A "/" equation whose tiles hold a "0" and a "1": read with gaps, __ / __ = 01 would hold.
  std::uint64_t seed = 1;
  // Two empty numbers read as the same nonzero value would divide to 1, the 01 laid out as the
  // result. The digits are looked up beforehand because freeTile returns null for a symbol that
  // was not dealt. 50 / 1 = 50 would qualify.
  for (;; ++seed) {
    const auto items = Math::symbolsOf(predict(seed));
    if (items[0] == "/" && std::ranges::count(items, "1") > 0 && std::ranges::count(items, "0") > 0) break;
  }
  auto* s = open(seed);
  ASSERT_EQ(s->operandSlot, "/");
  dismissHint(s);
  place(s, freeTile(s, "0"), 4);
  place(s, freeTile(s, "1"), 5);
  ASSERT_EQ(s->slotList[4], "0");
  ASSERT_EQ(s->slotList[5], "1");
  // Any spare digit will do, since it is taken out again; the inner loop ends up with the last
  // free one. The operator is passed over because digit slots refuse it.
  for (int slot : GetParam().emptied) {
    PuzzlePiece* t = nullptr;
    for (PuzzlePiece* p : s->imageList) {
      if (p->slot == 99 && !Math::IsOperator(p->blockType)) t = p;
    }
    ASSERT_NE(t, nullptr);
    place(s, t, slot);
    ASSERT_EQ(t->slot, slot);
    const eng::Rect& r = s->slotAt(slot);
    tap(r.x + 30, r.y + 54.5f);  // taken out again: it falls
    ASSERT_EQ(t->slot, 99);
    seconds(1.5);
  }
  played();
  tapCheck(s);
  EXPECT_EQ(played(), std::vector<std::string>{"SalahSFX"}) << "__ / __ = 01";
  EXPECT_EQ(s->score, 0);
  EXPECT_GT(s->time, 0);
  // An accepted answer sets time to 0 and ends the game at the next tick, so a tick that passes
  // without an end confirms the refusal.
  ASSERT_TRUE(nextTick(s));
  EXPECT_FALSE(s->ended());
  EXPECT_EQ(GameData::currentProgress, 0);
}

INSTANTIATE_TEST_SUITE_P(Gaps, MathGapTest,
                         ::testing::Values(GapCase{"never_filled", {}}, GapCase{"taken_out", {0, 1, 2, 3}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MathGameTest, RightAnswerScoresTheSecondsLeftAndEndsAtTheNextTick) {
  auto* s = open(seedFor("x"));
  dismissHint(s);
  ASSERT_TRUE(nextTick(s));
  EXPECT_EQ(s->timerTeks->text(), "1:59");
  placeNumber(s, s->num1, 0);
  placeNumber(s, s->num2, 2);
  placeNumber(s, s->result, 4);
  // Set after the tiles are placed, because the clock runs on while they are dragged. Each second
  // left is worth 100, so 75 gives 7500.
  s->time = 75;
  played();
  tapCheck(s);
  EXPECT_EQ(played(), std::vector<std::string>{"LolosSFX"});
  EXPECT_EQ(s->score, 7500);
  EXPECT_EQ(s->scoreTeks->text(), "7500");
  EXPECT_EQ(s->time, 0);
  EXPECT_FALSE(s->tilesMoving());
  PuzzlePiece* free = freeTile(s, "x");
  ASSERT_NE(free, nullptr) << "the operator stayed out; the drawn one judges";
  // If tiles still fell, this one would be 15 lower after three frames.
  free->setY(100);
  frames(3);
  EXPECT_FLOAT_EQ(free->y(), 100) << "tiles stay where they are";
  EXPECT_FALSE(s->ended());
  // The tap judges the answer and sets time to 0, but the ending belongs to the timer: saving and
  // the report come with this tick.
  ASSERT_TRUE(nextTick(s));
  EXPECT_TRUE(s->ended());
  EXPECT_EQ(s->timerTeks->text(), "0:0");
  EXPECT_EQ(GameData::bestScore(GameData::GAME_MATHRANDOMOPERATION), 7500);
  EXPECT_EQ(GameData::currentProgress, GameData::STATE_MATHRANDOMOPERATION);
  EXPECT_EQ(storedScores()[5], 7500);
  ASSERT_NE(s->Shade, nullptr) << "the report is open";
  EXPECT_FALSE(s->hasEventListener(eng::events::kTouch)) << "nothing on the board reacts any more";
  seconds(16);
  EXPECT_EQ(s->reportTeks->text(), "7500");
}

TEST_F(MathGameTest, SwappedNumbersOfASumAreRightBeforeTheFirstTick) {
  auto* s = open(seedFor("+"));
  // The check calculates with the digits in the slots and does not insist on the drawn order. A
  // sum shows this, as swapping the unequal numbers of a difference would change its value.
  placeNumber(s, s->num2, 0);
  placeNumber(s, s->num1, 2);
  placeNumber(s, s->result, 4);
  played();
  tapCheck(s);
  EXPECT_EQ(played(), std::vector<std::string>{"LolosSFX"});
  EXPECT_EQ(s->score, 12000) << "the clock still at 120";
  EXPECT_FALSE(s->timer->running());
  dismissHint(s);
  ASSERT_TRUE(nextTick(s));
  EXPECT_TRUE(s->ended());
  EXPECT_EQ(GameData::bestScore(GameData::GAME_MATHRANDOMOPERATION), 12000);
}

TEST_F(MathGameTest, ClockRunningOutShowsZeroForASecondThenSavesScoreZeroAndStageEight) {
  auto* s = open();
  dismissHint(s);
  ASSERT_TRUE(nextTick(s));
  // Jumps to the last second. The next tick shows 0 and the one after it ends the game, which
  // leaves a second in which the check button can still be touched.
  s->time = 1;
  ASSERT_TRUE(nextTick(s));
  EXPECT_EQ(s->timerTeks->text(), "0:0");
  EXPECT_FALSE(s->ended());
  played();
  tapCheck(s);
  EXPECT_TRUE(played().empty()) << "the check does nothing at 0";
  EXPECT_FLOAT_EQ(s->efekSalah->alpha(), 0);
  // At the final tick time may stay 0 and the text "0:0", so nextTick can miss it; ended() covers
  // that case.
  ASSERT_TRUE(nextTick(s) || s->ended());
  EXPECT_TRUE(s->ended());
  EXPECT_EQ(s->timerTeks->text(), "0:0");
  EXPECT_EQ(s->score, 0);
  EXPECT_EQ(GameData::currentProgress, GameData::STATE_MATHRANDOMOPERATION);
  EXPECT_EQ(GameData::lastGame, GameData::GAME_MATHRANDOMOPERATION) << "a score of 0 is saved";
  EXPECT_NE(s->BG_Hasil, nullptr);
  const int t = s->time;
  seconds(3);
  EXPECT_EQ(s->time, t) << "the clock does not count again";
}

TEST_F(MathGameTest, YesInTheExitConfirmationReturnsToTheHouseSavingNothing) {
  auto* s = open(seedFor("+"));
  dismissHint(s);
  ASSERT_TRUE(nextTick(s));
  // Puts the game under way, so that the zeros below show that leaving discards it.
  placeNumber(s, s->num1, 0);
  openExitConfirmation(s);
  EXPECT_FALSE(s->timer->running());
  tapOn(s->btnYes);
  EXPECT_EQ(game_->lastRequest(), Main::STATE_RUMAHTOVIRA);
  EXPECT_EQ(GameData::currentProgress, 0);
  EXPECT_EQ(GameData::lastGame, 0u);
  EXPECT_EQ(storedScores(), std::vector<std::int64_t>(7, 0));
}

TEST_F(MathGameTest, AFaultInATouchIsDroppedAndTheGameGoesOn) {
  auto* s = open();
  // Failing to read the slot must stay confined to this one touch: no score is given, and the
  // screen keeps handling input.
  s->slotList[0] = "?";  // cannot be read as a number
  tapCheck(s);
  EXPECT_EQ(s->score, 0);
  s->slotList[0] = Math::SLOT_NEVER;
  PuzzlePiece* p = s->imageList[1];
  place(s, p, 0);
  EXPECT_EQ(p->slot, 0) << "later touches still work";
}

}  // namespace
