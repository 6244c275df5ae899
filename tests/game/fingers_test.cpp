// Two fingers at once on every mini-game that keeps something per touch: nothing stays stuck to a
// lifted finger, nothing is counted twice, and the other finger keeps what it holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "Entity/miniGameObject/PuzzlePiece.h"
#include "States/State_Catch_Fruit.h"
#include "States/State_Clean_Street.h"
#include "States/State_G_Pakaian.h"
#include "States/State_MiniGame_DropBox.h"
#include "States/State_MiniGame_JigsawKasur.h"
#include "States/State_MiniGame_MathRandomOperation.h"
#include "States/State_MiniGame_Wudhu.h"
#include "engine/core/random.h"
#include "game_fixture.h"

namespace {

// The ids start at 1 to stay apart from 0, the mouse, which the fixture's tap() uses to dismiss
// the hint.
constexpr int A = 1, B = 2, C = 3;  // finger ids

// Opens up the fixture's protected helpers with using-declarations, because the cases below are
// plain lambdas that get the fixture as an argument and are not members of it.
class FingersTest : public GameFixture {
 public:
  using GameFixture::centre;
  using GameFixture::fingerDown;
  using GameFixture::fingerMove;
  using GameFixture::fingerUp;
  using GameFixture::frames;
  using GameFixture::played;
  using GameFixture::seconds;

  void SetUp() override {
    GameFixture::SetUp();
    ASSERT_NO_FATAL_FAILURE(startOnFakeArt());
    auto& a = *GameData::assets;
    // The backgrounds and hint texts that the fixture's own fake art does not cover for these
    // games.
    for (const char* key : {"bg_membuangBatu", "Mini_Game_Matematika", "EfekSalah"}) a.addTexture(key, solid(800, 480));
    a.addTexture("Board", solid(800, 300));
    for (const char* key : {"teks4", "teks5", "teks6", "teks7"}) a.addTexture(key, solid(600, 240));
  }

  // Opens a game on a fixed seed, waits out the shade (and the deal) and taps the hint away.
  template <class Game>
  Game* open(const std::string& id, double wait = 1.6) {
    eng::Random::shared().seed(5);
    // Set before the screen change, as the fixture does for the bed puzzle, so the screen finds
    // level 1 when it opens.
    GameData::LEVEL_NOW = 1;
    game_->changeState(id);
    frames(1);
    auto* s = dynamic_cast<Game*>(game_->state());
    EXPECT_NE(s, nullptr);
    seconds(wait);
    // A failed cast has already been reported above; the check keeps dismissHint from reading
    // through a null pointer.
    if (s) dismissHint(s);
    played();
    return s;
  }
  // Puts finger `id` on the object, brought up first so that it is what the finger lands on.
  void press(eng::DisplayObject* o, int id) {
    // An object without a parent gives a null cast here as well, so it is simply not raised.
    if (auto* c = dynamic_cast<eng::Container*>(o->parent())) c->bringToTop(o);
    const eng::Point p = centre(o);
    fingerDown(p.x, p.y, id);
  }
  long count(const std::vector<std::string>& sounds, const char* name) { return std::ranges::count(sounds, name); }
};

// The name becomes part of the test's name, so it may hold only letters, digits and underscores
// and must differ from the other names.
struct FingersCase {
  const char* name;
  std::function<void(FingersTest&)> play;
};

// Each case runs inside a fixture of its own, so the game sees a fresh save store.
class TwoFingers : public FingersTest, public ::testing::WithParamInterface<FingersCase> {};

TEST_P(TwoFingers, EachFingerKeepsItsOwnAndNothingCountsTwice) { GetParam().play(*this); }

// One entry per game. Each opens its screen on a fixed seed, gives two or three fingers something
// to hold or touch, and checks that what one finger does leaves the others' objects alone.
const FingersCase kCases[] = {
    {"bed_puzzle",
     [](FingersTest& t) {
       auto* s = t.open<State_MiniGame_JigsawKasur>(Main::STATE_JIGSAWKASUR);
       PuzzlePiece* held = s->imageList[0];
       PuzzlePiece* fitted = s->imageList[5];
       t.press(held, A);
       // Parks the first piece in finger A, away from its home, while finger B does the fitting.
       t.fingerMove(700, 300, A);
       t.press(fitted, B);
       // A dragged piece hangs centred on its finger, so the finger goes to the home corner plus
       // half the piece's size to bring the piece exactly home.
       t.fingerMove(fitted->posXOrigin + fitted->width() / 2, fitted->posYOrigin + fitted->height() / 2, B);
       t.fingerUp(fitted->posXOrigin + fitted->width() / 2, fitted->posYOrigin + fitted->height() / 2, B);
       EXPECT_TRUE(fitted->status);
       EXPECT_EQ(s->counter, 1);
       EXPECT_EQ(t.count(t.played(), "PasangSFX"), 1);
       t.fingerMove(650, 280, A);
       EXPECT_FLOAT_EQ(held->x(), 650 - held->width() / 2) << "the other finger still drags its piece";
       t.fingerUp(650, 280, A);
       // Finger A lifts away from its piece's home, so nothing fits and no sound plays: the one
       // PasangSFX belonged to finger B.
       EXPECT_TRUE(t.played().empty());
       EXPECT_FALSE(held->status);
     }},
    {"ablution",
     [](FingersTest& t) {
       auto* s = t.open<State_MiniGame_Wudhu>(Main::STATE_WUDHU);
       // Finds a card by id, since the list is not taken to be in step order. The result is used
       // unchecked, so the id must be one that was dealt.
       auto card = [s](int id) { return *std::ranges::find_if(s->cards(), [id](PuzzlePiece* p) { return p->id == id; }); };
       const eng::Point target = FingersTest::centre(s->target());
       // Cards 0 and 1 are the first two steps and have to reach the target in that order. Card 4
       // just sits in a third finger to see what the re-deal does to it.
       PuzzlePiece *first = card(0), *second = card(1), *idle = card(4);
       t.press(idle, C);
       t.fingerMove(300, 150, C);
       t.press(first, A);
       t.fingerMove(target.x, target.y, A);
       t.press(second, B);
       t.fingerMove(target.x, target.y + 10, B);
       ASSERT_EQ(s->accepted(), 2) << "each next step counts as it touches the target";
       // Acceptance and payment are separate: both cards were accepted on touching the target, but
       // each is paid when its own finger lifts. So this lift brings 1000, and the first card's
       // 1000 comes with finger A.
       t.fingerUp(target.x, target.y + 10, B);
       EXPECT_EQ(s->score, 1000);
       EXPECT_EQ(second->parent(), nullptr);
       EXPECT_NE(first->parent(), nullptr) << "the first card stays in its finger";
       t.seconds(0.6);
       EXPECT_FLOAT_EQ(idle->x(), 300 - idle->width() / 2) << "the re-deal leaves a held card in its finger";
       t.fingerUp(target.x, target.y, A);
       EXPECT_EQ(s->score, 2000) << "each accepted card paid once";
       EXPECT_EQ(first->parent(), nullptr);
       const auto sounds = t.played();
       EXPECT_EQ(t.count(sounds, "BenarSFX"), 2);
       EXPECT_EQ(t.count(sounds, "SalahSFX"), 0);
       t.fingerUp(300, 150, C);
       t.seconds(0.6);
       // Once its finger lets go, the card that missed the re-deal goes to its own place.
       EXPECT_FLOAT_EQ(idle->x(), static_cast<float>(idle->posXOrigin));
       EXPECT_FLOAT_EQ(idle->y(), static_cast<float>(idle->posYOrigin));
     }},
    {"sorting",
     [](FingersTest& t) {
       auto* s = t.open<State_MiniGame_DropBox>(Main::STATE_DROPBOX);
       t.seconds(2.5);  // the hint's tap let every item fall to the floor
       PuzzlePiece* item = s->imageList[0];
       t.press(item, A);
       t.fingerMove(400, 60, A);  // held high, clear of both bins
       // This finger lands on nothing and lifts. The end of a touch is also what makes waiting
       // items fall, so it must not release an item held by another finger.
       t.fingerDown(20, 470, B);
       t.fingerUp(20, 470, B);
       // Long enough to notice a wrong release: ten frames of falling would move the item by 70.
       t.frames(10);
       EXPECT_EQ(item->slot, State_MiniGame_DropBox::ISHOLD) << "another finger's lift does not let go of it";
       EXPECT_FLOAT_EQ(item->y(), 60 - item->height() / 2);
       t.fingerUp(400, 60, A);
       t.frames(10);
       EXPECT_EQ(item->slot, State_MiniGame_DropBox::ISRELEASED);
       EXPECT_GT(item->y(), 60 - item->height() / 2) << "its own finger's lift does";
       EXPECT_EQ(s->score, 0);
     }},
    {"arithmetic",
     [](FingersTest& t) {
       auto* s = t.open<State_MiniGame_MathRandomOperation>(Main::STATE_MATHRANDOMOPERATION, 2.5);
       // Looks for the first tile that is not an operator, the kind this case then lays in slot 0.
       PuzzlePiece* tile = *std::ranges::find_if(s->imageList, [](PuzzlePiece* p) {
         return !State_MiniGame_MathRandomOperation::IsOperator(p->blockType);
       });
       t.press(tile, A);
       t.fingerMove(400, 300, A);
       // Taken after the drag, so finger B comes down on the tile where finger A is holding it.
       const eng::Point on = FingersTest::centre(tile);
       t.fingerDown(on.x, on.y, B);
       t.fingerMove(100, 350, B);
       EXPECT_FLOAT_EQ(tile->x(), 400 - tile->width() / 2) << "the tile stays with the first finger";
       const eng::Rect& slot = s->slotAt(0);
       // Brings the tile's corner onto the slot's corner. The tile counts as in the slot while it
       // is still held, before any lift.
       t.fingerMove(slot.x + tile->width() / 2, slot.y + tile->height() / 2, A);
       EXPECT_EQ(tile->slot, 0);
       t.fingerMove(200, 350, B);
       t.fingerUp(200, 350, B);
       EXPECT_EQ(tile->slot, 0) << "the second finger neither drags it nor takes it out";
       // Finger B has lifted already, so a single sound shows that just the holder's lift set the
       // tile down.
       t.fingerUp(slot.x + 30, slot.y + 30, A);
       EXPECT_EQ(t.count(t.played(), "PasangSFX"), 1);
     }},
    {"cleaning_the_street",
     [](FingersTest& t) {
       auto* s = t.open<State_Clean_Street>(Main::STATE_CLEANSTREET);
       eng::Image* o = s->sampahOnStreet.back();
       // The place to drop depends on what was dealt: BESI goes to the upper zone at 110, anything
       // else to the lower one at 420.
       const float zoneY = o->name == State_Clean_Street::BESI ? 110 : 420;
       const eng::Point c = FingersTest::centre(o);
       t.fingerDown(c.x, c.y, A);
       t.fingerMove(c.x, zoneY, A);
       // Finger A's object is already over its right zone, so a lift credited to the wrong finger
       // would score it here.
       t.fingerDown(100, 450, B);
       t.fingerUp(100, 450, B);
       EXPECT_TRUE(t.played().empty()) << "the object belongs to the finger that holds it";
       // Stops the case if the object has left the list, before it is read again below.
       ASSERT_EQ(s->sampahOnStreet.back(), o);
       t.fingerMove(c.x, zoneY + 5, A);
       EXPECT_FLOAT_EQ(o->y(), zoneY + 5 - o->height() / 2);
       t.fingerUp(c.x, zoneY + 5, A);
       EXPECT_EQ(t.played(), std::vector<std::string>{"BenarSFX"});
       EXPECT_EQ(s->score, 100);
     }},
    {"catching_fruit",
     [](FingersTest& t) {
       auto* s = t.open<State_Catch_Fruit>(Main::STATE_CATCHFRUIT);
       t.fingerDown(60, 400, A);
       t.fingerDown(740, 400, B);
       EXPECT_FLOAT_EQ(s->targetPos.x, 740) << "the newest finger steers";
       // Finger A moves while the newer finger B is down, and the target stays at 740.
       t.fingerMove(60, 400, A);
       EXPECT_FLOAT_EQ(s->targetPos.x, 740);
       t.fingerUp(740, 400, B);
       EXPECT_TRUE(s->isHeroMove) << "a finger is still down";
       // With the newest finger gone, steering falls back to the one still down, at its last
       // point.
       EXPECT_FLOAT_EQ(s->targetPos.x, 60);
       t.fingerUp(60, 400, A);
       EXPECT_FALSE(s->isHeroMove);
       // Read after the last lift, so half a second without any change means that no leftover
       // target is pulling the catcher.
       const float x = s->_hero->x();
       t.seconds(0.5);
       EXPECT_FLOAT_EQ(s->_hero->x(), x) << "with every finger lifted the catcher stands";
     }},
    {"dressing",
     [](FingersTest& t) {
       auto* s = t.open<State_G_Pakaian>(Main::STATE_G_PAKAIAN, 4.2);
       std::size_t a = 0, b = 1, other = 2;
       // Searches for the partner of card 0, the first later card with the same name. The loop
       // after it picks a third card that is neither: with the partner at 2, other moves on to 3.
       for (; b < 12 && s->cardBack()[b]->name != s->cardBack()[a]->name; ++b) {
       }
       while (other == a || other == b) ++other;
       t.press(s->cardBack()[a], A);
       t.press(s->cardBack()[b], B);
       t.press(s->cardBack()[other], C);
       for (int id : {A, B, C}) t.fingerUp(10, 470, id);
       t.seconds(0.55);
       EXPECT_EQ(s->score, 1000);
       EXPECT_EQ(s->trueCard(), 1u);
       EXPECT_FLOAT_EQ(s->cardBack()[other]->alpha(), 1) << "a third card waits for the next turn";
       const auto sounds = t.played();
       // Three cards were pressed but two clicks are heard: the third press came while a pair was
       // open and turned nothing.
       EXPECT_EQ(t.count(sounds, "ClickSFX"), 2);
       EXPECT_EQ(t.count(sounds, "BenarSFX"), 1);
     }},
};

// Names each test after its case instead of its index.
INSTANTIATE_TEST_SUITE_P(Games, TwoFingers, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
