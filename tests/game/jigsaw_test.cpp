#include <gtest/gtest.h>

#include <algorithm>

#include "Entity/miniGameObject/PuzzlePiece.h"
#include "States/State_MiniGame_JigsawKasur.h"
#include "game_fixture.h"

namespace {

// The bed puzzle on plain pictures, played by touches as a child would.
class JigsawTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    ASSERT_NO_FATAL_FAILURE(startOnFakeArt());
  }

  // Opens the puzzle as the bed does, past the shade, with the hint dismissed and the pieces scattered.
  State_MiniGame_JigsawKasur* open() {
    auto* s = openBedPuzzle();
    dismissHint(s);
    played();
    return s;
  }
  // Where the finger goes to put the piece's top-left at (x, y).
  static eng::Point fingerFor(const PuzzlePiece* p, float x, float y) {
    return {x + p->width() / 2, y + p->height() / 2};
  }
  // Scattered pieces may overlap: the one to drag is first brought up, as a child picks the top one.
  void dragTopLeftTo(PuzzlePiece* p, float x, float y) {
    if (!p->status) static_cast<eng::Container*>(p->parent())->bringToTop(p);
    fingerDrag(p, x, y);
  }
  void finishPicture(State_MiniGame_JigsawKasur* s) {
    const auto pieces = s->imageList;
    for (PuzzlePiece* p : pieces) dragTopLeftTo(p, static_cast<float>(p->posXOrigin), static_cast<float>(p->posYOrigin));
    ASSERT_EQ(s->counter, 6);
  }
  // Runs frames until the next picture is laid out, its pieces still in their cells.
  void untilNextPicture(State_MiniGame_JigsawKasur* s) {
    const std::uint32_t level = GameData::LEVEL_NOW;
    for (int i = 0; i < 150 && GameData::LEVEL_NOW == level; ++i) frames(1);
    ASSERT_EQ(GameData::LEVEL_NOW, level + 1);
    ASSERT_EQ(s->counter, 0);
  }
};

TEST_F(JigsawTest, NoPieceLocksWhileANewPictureIsShownWhole) {
  auto* s = open();
  finishPicture(s);
  untilNextPicture(s);
  played();
  PuzzlePiece* p = s->imageList[4];
  ASSERT_FLOAT_EQ(p->x(), static_cast<float>(p->posXOrigin)) << "seen whole, in its cell";
  // A nudge from the piece's centre: well within 30 of its own cell.
  const eng::Point c = centre(p);
  fingerDown(c.x, c.y);
  fingerMove(c.x + 6, c.y + 4);
  EXPECT_FALSE(p->status);
  EXPECT_EQ(s->counter, 0);
  fingerUp(c.x + 6, c.y + 4);
  EXPECT_TRUE(played().empty()) << "nothing fits, nothing sounds";
  seconds(1.6);  // the scatter
  EXPECT_FALSE(p->status);
  EXPECT_LT(s->childIndex(s->blok), s->childIndex(p)) << "a free piece lies above the frame";
  // It can be dragged anywhere, then fitted.
  dragTopLeftTo(p, 600, 200);
  EXPECT_FLOAT_EQ(p->x(), 600);
  EXPECT_FLOAT_EQ(p->y(), 200);
  dragTopLeftTo(p, static_cast<float>(p->posXOrigin), static_cast<float>(p->posYOrigin));
  EXPECT_TRUE(p->status);
  EXPECT_EQ(s->counter, 1);
  EXPECT_LT(s->childIndex(p), s->childIndex(s->blok));
}

TEST_F(JigsawTest, FittingSoundComesOnceWithTheLiftOfTheFingerThatLocked) {
  auto* s = open();
  PuzzlePiece* p = s->imageList[2];
  s->bringToTop(p);
  const eng::Point from = centre(p), to = fingerFor(p, static_cast<float>(p->posXOrigin) + 5,
                                                  static_cast<float>(p->posYOrigin));
  fingerDown(from.x, from.y);
  fingerMove(to.x, to.y);
  ASSERT_TRUE(p->status);
  EXPECT_TRUE(played().empty()) << "it locks mid-drag; the sound waits for the lift";
  fingerMove(to.x + 100, to.y + 50);
  EXPECT_FLOAT_EQ(p->x(), static_cast<float>(p->posXOrigin)) << "a locked piece stays";
  fingerUp(to.x + 100, to.y + 50);
  EXPECT_EQ(played(), std::vector<std::string>{"PasangSFX"});
  // Lifts that lock nothing stay silent: on the background, on the pause button, on a free piece.
  tap(790, 470);
  s->bringToTop(s->imageList[0]);
  tapOn(s->imageList[0]);
  tapOn(s->Tombol_menu);
  tapOn(s->Tombol_menu);
  EXPECT_TRUE(played().empty());
  // The whole picture: one sound for each piece, 6 in all.
  const auto pieces = s->imageList;
  int locks = 1;
  for (PuzzlePiece* q : pieces) {
    if (q->status) continue;
    dragTopLeftTo(q, static_cast<float>(q->posXOrigin), static_cast<float>(q->posYOrigin));
    ++locks;
    EXPECT_EQ(std::ranges::count(played(), "PasangSFX"), 1);
  }
  EXPECT_EQ(locks, 6);
}

}  // namespace
