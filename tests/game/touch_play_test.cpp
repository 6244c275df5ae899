// Touches as a child makes them: a lift after the dragged thing is gone, a finger (or a held
// mouse) run off the edge of the screen.
#include <gtest/gtest.h>

#include "Entity/miniGameObject/PuzzlePiece.h"
#include "States/State_MiniGame_DropBox.h"
#include "States/State_MiniGame_JigsawKasur.h"
#include "engine/core/random.h"
#include "game_fixture.h"

namespace {

class TouchPlayTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    ASSERT_NO_FATAL_FAILURE(startAtLogo());
  }
  template <class Screen>
  Screen* open(const char* id, double settle) {
    eng::Random::shared().seed(7);
    game_->changeState(id);
    frames(1);
    auto* s = dynamic_cast<Screen*>(game_->state());
    EXPECT_NE(s, nullptr);
    seconds(settle);
    played();
    return s;
  }
};

// Sorting rubbish: an item dragged into its bin is judged and replaced while the finger is still
// down. The finger's lift must still reach the game, so the new item falls from the top instead
// of waiting there under the HUD.
TEST_F(TouchPlayTest, SortingLiftAfterTheItemWasJudgedReleasesTheNewOne) {
  using Box = State_MiniGame_DropBox;
  auto* s = open<Box>(Main::STATE_DROPBOX, 1.2);
  dismissHint(s);
  seconds(2.5);  // the first seven lie on the floor
  ASSERT_TRUE(s->timer->running());
  PuzzlePiece* item = s->imageList[1];
  item->blockType = Box::BASAH;
  s->bringToTop(item);
  const eng::Point from = centre(item), bin = centre(s->tempatSampahOrganik);
  eng::WeakRef<PuzzlePiece> judged(item);
  fingerDown(from.x, from.y);
  for (int i = 1; i <= 10; ++i) fingerMove(from.x + (bin.x - from.x) * i / 10, from.y + (bin.y - from.y) * i / 10);
  ASSERT_FALSE(judged) << "judged in its bin with the finger down";
  EXPECT_EQ(s->score, 250);
  PuzzlePiece* fresh = s->imageList.back();
  EXPECT_FLOAT_EQ(fresh->y(), 0);
  fingerMove(bin.x + 20, bin.y);  // the finger wanders on over the bin
  fingerUp(bin.x + 20, bin.y);
  EXPECT_EQ(fresh->slot, Box::ISRELEASED) << "the lift reached the game";
  seconds(1);
  EXPECT_GT(fresh->y(), 150) << "the new item falls";
  seconds(2);
  EXPECT_GE(fresh->y(), 480 - 78) << "and comes to rest on the floor";
  EXPECT_EQ(s->score, 250) << "nothing judged twice";
}

// Bed puzzle: a piece dragged beyond the screen's corner stays with its centre on the stage, can
// be taken up again from where it lies, and the picture can be finished.
TEST_F(TouchPlayTest, BedPuzzlePieceDraggedOffTheCornerStaysOnTheStage) {
  installFakeArt();
  GameData::LEVEL_NOW = 1;
  auto* s = open<State_MiniGame_JigsawKasur>(Main::STATE_JIGSAWKASUR, 1.6);
  dismissHint(s);
  PuzzlePiece* p = s->imageList[2];
  s->bringToTop(p);
  const eng::Point from = centre(p);
  fingerDown(from.x, from.y);
  for (int i = 1; i <= 10; ++i) fingerMove(from.x + (1100 - from.x) * i / 10, from.y + (600 - from.y) * i / 10);
  fingerUp(1100, 600);
  const eng::Point c = centre(p);
  EXPECT_FLOAT_EQ(c.x, 800);
  EXPECT_FLOAT_EQ(c.y, 480);
  EXPECT_FALSE(p->status);

  // Taken up again at what shows of it, and put in its place; then the rest of the picture.
  auto place = [&](PuzzlePiece* piece, eng::Point grab) {
    ASSERT_TRUE(game_->stage().hitTest(grab)->isInside(piece));
    fingerDown(grab.x, grab.y);
    fingerMove(piece->posXOrigin + piece->width() / 2, piece->posYOrigin + piece->height() / 2);
    fingerUp(piece->posXOrigin + piece->width() / 2, piece->posYOrigin + piece->height() / 2);
  };
  place(p, {780, 470});
  EXPECT_TRUE(p->status);
  for (PuzzlePiece* other : std::vector<PuzzlePiece*>(s->imageList)) {
    if (other->status) continue;
    s->bringToTop(other);
    place(other, centre(other));
  }
  EXPECT_EQ(s->counter, 6) << "the picture is finished";
  ASSERT_TRUE(nextTick(s));
  EXPECT_EQ(s->score, 1000);
}

}  // namespace
