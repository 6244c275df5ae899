// The falling games' own art where it rests: rubbish items and digit tiles lie partly below the
// screen's bottom edge once they have fallen, so their pictures must draw nothing there; and the
// arithmetic game's wrong-answer message must show where no tile falls or rests and the board
// does not hide it. These run on the game's real pictures, as a child sees them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "Entity/miniGameObject/PuzzlePiece.h"
#include "States/State_MiniGame_DropBox.h"
#include "States/State_MiniGame_MathRandomOperation.h"
#include "engine/core/random.h"
#include "game_fixture.h"

namespace {

using Box = State_MiniGame_DropBox;
using Math = State_MiniGame_MathRandomOperation;

// The alpha of a picture's pixel, in its own pixels (0 outside it).
std::uint8_t alphaAt(const eng::Texture& tex, const std::vector<std::uint8_t>& px, int x, int y) {
  const eng::Rect& r = tex.region();
  if (x < 0 || y < 0 || x >= static_cast<int>(r.width) || y >= static_cast<int>(r.height)) return 0;
  const int rx = static_cast<int>(r.x) + x, ry = static_cast<int>(r.y) + y;
  return px[(static_cast<std::size_t>(ry) * static_cast<std::size_t>(tex.root()->width) + rx) * 4 + 3];
}

class RestingArtTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    ASSERT_NO_FATAL_FAILURE(startAtLogo()) << "the real pictures are loaded by the logo";
  }

 public:
  template <class Game>
  Game* open(const std::string& id) {
    eng::Random::shared().seed(7);
    game_->changeState(id);
    frames(1);
    auto* s = dynamic_cast<Game*>(game_->state());
    EXPECT_NE(s, nullptr);
    seconds(2.5);  // shade gone, board in, dealt tiles fallen
    return s;
  }

 protected:
  // Drags the piece so its top-left comes to y (its x kept) and lifts the finger there.
  void dragTopTo(BaseState* s, PuzzlePiece* p, float y) {
    s->bringToTop(p);
    const eng::Rect b = p->bounds(nullptr);
    const float cx = b.x + b.width / 2;
    fingerDown(cx, b.y + b.height / 2);
    fingerMove(cx, y + b.height / 2);
    fingerUp(cx, y + b.height / 2);
  }
  // Every row of the piece's picture that shows anything lies wholly on the 480-high stage.
  static void expectDrawnAboveTheBottom(const PuzzlePiece* p) {
    const eng::Texture& tex = p->image->texture();
    const std::vector<std::uint8_t> px = tex.root()->readPixels();
    ASSERT_FALSE(px.empty()) << p->name;
    const int w = static_cast<int>(tex.region().width), h = static_cast<int>(tex.region().height);
    const float rowHeight = p->height() / static_cast<float>(h);
    int lowest = -1;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        if (alphaAt(tex, px, x, y) > 0) lowest = y;
      }
    }
    ASSERT_GE(lowest, 0) << p->name << " draws nothing";
    EXPECT_LE(p->y() + static_cast<float>(lowest + 1) * rowHeight, 480.0f)
        << p->name << " (" << p->blockType << ") at y " << p->y() << ": its row " << lowest << " is cut off";
  }
};

struct RestCase {
  const char* name;
  std::function<BaseState*(RestingArtTest&)> open;
  std::function<std::vector<PuzzlePiece*>(BaseState*)> pieces;
  float fallStep;  // the game's fall per frame: a piece stops up to one step short of this past its floor
};
void PrintTo(const RestCase& c, std::ostream* os) { *os << c.name; }

class RestingPieces : public RestingArtTest, public ::testing::WithParamInterface<RestCase> {};

// Every piece at rest, one of them let go a hair above its floor line so that its last fall
// step carries it as far below the line as the fall rule allows, shows all it draws.
TEST_P(RestingPieces, DrawNothingBelowTheStagesBottomEdge) {
  const RestCase& c = GetParam();
  BaseState* s = c.open(*this);
  ASSERT_NE(s, nullptr);
  tap(400, 470);  // lets the sorting game's items fall; a tap on the floor elsewhere
  seconds(2.5);
  std::vector<PuzzlePiece*> pieces = c.pieces(s);
  ASSERT_FALSE(pieces.empty());
  PuzzlePiece* deep = pieces.back();
  const float floorLine = 480 - deep->height();
  dragTopTo(s, deep, floorLine - 0.25f);
  seconds(1);
  ASSERT_GT(deep->y(), floorLine + c.fallStep - 1) << "the deepest rest the fall rule allows";
  for (const PuzzlePiece* p : c.pieces(s)) {
    SCOPED_TRACE(p->name);
    EXPECT_GE(p->y(), 480 - p->height()) << "at rest on its floor";
    expectDrawnAboveTheBottom(p);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Games, RestingPieces,
    ::testing::Values(
        RestCase{"SortingItems",
                 [](RestingArtTest& t) -> BaseState* { return t.open<Box>(Main::STATE_DROPBOX); },
                 [](BaseState* s) { return static_cast<Box*>(s)->imageList; }, 7},
        RestCase{"ArithmeticTiles",
                 [](RestingArtTest& t) -> BaseState* { return t.open<Math>(Main::STATE_MATHRANDOMOPERATION); },
                 [](BaseState* s) { return static_cast<Math*>(s)->imageList; }, 5}),
    [](const ::testing::TestParamInfo<RestCase>& i) { return std::string(i.param.name); });

// The wrong-answer overlay lies beneath the board. Its message (the pixels drawn more solidly than
// its red tint) must show through the board, clear of the HUD, and above the slots: tiles fall
// only from the slots and the deal, and rest on the floor, so nothing passes over it there.
TEST_F(RestingArtTest, WrongAnswerMessageShowsWhereNoTileFallsOrRests) {
  auto* s = open<Math>(Main::STATE_MATHRANDOMOPERATION);
  ASSERT_TRUE(s && s->efekSalah && s->board && s->hud);
  ASSERT_FLOAT_EQ(s->board->y(), 0) << "the board has slid in";
  float slotsTop = 480;
  for (int i = 0; i < 7; ++i) slotsTop = std::min(slotsTop, s->slotAt(i).y);
  float dealtTop = 480;
  for (const PuzzlePiece* p : s->imageList) dealtTop = std::min(dealtTop, p->y());
  const eng::Rect hud = s->hud->bounds(nullptr);
  const eng::Rect ov = s->efekSalah->bounds(nullptr), bd = s->board->bounds(nullptr);

  const eng::Texture& otex = s->efekSalah->texture();
  const eng::Texture& btex = s->board->texture();
  const std::vector<std::uint8_t> opx = otex.root()->readPixels(), bpx = btex.root()->readPixels();
  ASSERT_FALSE(opx.empty());
  ASSERT_FALSE(bpx.empty());
  constexpr std::uint8_t kMessage = 230;  // the tint stays below 0.8 alpha; letters and their plate are solid
  int shown = 0, hidden = 0, low = 0, underHud = 0;
  for (int y = 0; y < static_cast<int>(otex.region().height); ++y) {
    for (int x = 0; x < static_cast<int>(otex.region().width); ++x) {
      if (alphaAt(otex, opx, x, y) < kMessage) continue;
      const float sx = ov.x + static_cast<float>(x), sy = ov.y + static_cast<float>(y);
      if (alphaAt(btex, bpx, static_cast<int>(sx - bd.x), static_cast<int>(sy - bd.y)) > 0) ++hidden;
      if (sy + 1 > std::min(slotsTop, dealtTop)) ++low;
      if (hud.contains(sx + 0.5f, sy + 0.5f)) ++underHud;
      ++shown;
    }
  }
  EXPECT_GT(shown, 2000) << "the overlay carries a message";
  EXPECT_EQ(hidden, 0) << "message pixels under the board's picture";
  EXPECT_EQ(low, 0) << "message pixels at or below y " << std::min(slotsTop, dealtTop) << ", where tiles fall";
  EXPECT_EQ(underHud, 0) << "message pixels under the HUD";
}

}  // namespace
