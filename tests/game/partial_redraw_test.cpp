// Frames drawn by parts (only what changed since the last frame) must be the very pixels of a
// frame drawn whole. The game's own screens are played with the offscreen GL context drawing
// every frame by parts, and compared at points along the way with a fresh full redraw.
#include <gtest/gtest.h>

#include <string>

#include "States/State_MiniGame_DropBox.h"
#include "engine/platform/frame.h"
#include "game_fixture.h"

namespace {

class PartialRedrawTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    start();
    if (host_->capture().empty()) GTEST_SKIP() << "no GL context through SDL's offscreen driver";
  }

  // Frames as a window runs them: each one stepped, then drawn by parts.
  void play(int n) {
    for (int i = 0; i < n; ++i) {
      frames(1);
      ASSERT_TRUE(host_->paint());
      const eng::FramePainter& p = host_->painter();
      if (!p.lastWasFull() && p.lastArea() > 0 && p.lastArea() < 800LL * 480) ++partialFrames_;
    }
  }
  bool playUntil(const std::string& id, int limit = 3000) {
    for (int i = 0; i < limit && game_->currentStateId() != id; ++i) play(1);
    return game_->currentStateId() == id;
  }

  // The kept frame, brought up to date by parts, against everything drawn afresh.
  void expectSameAsFullRedraw(const std::string& where) {
    SCOPED_TRACE(where);
    const eng::Snapshot parts = host_->capture();
    const eng::Snapshot whole = host_->captureFullRedraw();
    ASSERT_FALSE(parts.empty());
    ASSERT_EQ(parts.rgba.size(), whole.rgba.size());
    int differing = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < parts.height; ++y) {
      for (int x = 0; x < parts.width; ++x) {
        bool same = true;
        for (int c = 0; c < 4; ++c) same = same && parts.at(x, y, c) == whole.at(x, y, c);
        if (!same && differing++ == 0) firstX = x, firstY = y;
      }
    }
    EXPECT_EQ(differing, 0) << "first at (" << firstX << ", " << firstY << ")";
    ++checks_;
  }

  int partialFrames_ = 0;
  int checks_ = 0;
};

TEST_F(PartialRedrawTest, ScreensPlayedByPartsMatchAFullRedrawEverywhere) {
  // Title menu: logo and buttons fly in, then it idles with its figure.
  ASSERT_TRUE(playUntil(Main::STATE_MENU));
  play(4);
  expectSameAsFullRedraw("menu, fly-in under way");
  play(12);
  expectSameAsFullRedraw("menu, fly-in later");
  play(60);
  expectSameAsFullRedraw("menu, idle");

  // Bedroom: the shade fades and the next deed glows.
  GameData::SaveProgress(1);
  game_->changeState(Main::STATE_KAMAR);
  play(10);
  expectSameAsFullRedraw("bedroom, shade fading");
  play(40);
  expectSameAsFullRedraw("bedroom, settled");

  // Map: the river flows and its glow pulses every frame.
  game_->changeState(Main::STATE_MAINMAP);
  play(40);
  expectSameAsFullRedraw("map, river flowing");
  play(7);
  expectSameAsFullRedraw("map, a few frames on");

  // Sorting game: the hint slides away, then an item is dragged across the bins and let go.
  game_->changeState(Main::STATE_DROPBOX);
  play(40);
  auto* box = dynamic_cast<State_MiniGame_DropBox*>(game_->state());
  ASSERT_NE(box, nullptr);
  const eng::Rect hint = box->petunjukText->bounds(nullptr);
  game_->queueInput(eng::InputKind::Down, 0, hint.x + hint.width / 2, hint.y + hint.height / 2);
  play(1);
  game_->queueInput(eng::InputKind::Up, 0, hint.x + hint.width / 2, hint.y + hint.height / 2);
  play(10);
  expectSameAsFullRedraw("sorting game, hint sliding away");
  play(30);
  ASSERT_FALSE(box->imageList.empty());
  PuzzlePiece* item = box->imageList.front();
  box->bringToTop(item);
  const eng::Rect b = item->bounds(nullptr);
  float x = b.x + b.width / 2, y = b.y + b.height / 2;
  game_->queueInput(eng::InputKind::Down, 0, x, y);
  play(1);
  for (int i = 0; i < 12; ++i) {
    x += 17, y += 23;
    game_->queueInput(eng::InputKind::Move, 0, x, y);
    play(1);
    if (i == 5) expectSameAsFullRedraw("sorting game, mid-drag");
  }
  game_->queueInput(eng::InputKind::Up, 0, x, y);
  play(20);
  expectSameAsFullRedraw("sorting game, item let go");

  EXPECT_EQ(checks_, 10);
  EXPECT_GT(partialFrames_, 100) << "most frames must have been drawn by parts for this to prove anything";
}

TEST_F(PartialRedrawTest, ANewContextAndAResizeDrawEverythingAgain) {
  ASSERT_TRUE(playUntil(Main::STATE_MENU));
  play(30);
  host_->loseContext();
  play(1);
  EXPECT_TRUE(host_->painter().lastWasFull());
  expectSameAsFullRedraw("after a new context");
  host_->resize(1000, 600);
  play(1);
  EXPECT_TRUE(host_->painter().lastWasFull());
  play(5);
  expectSameAsFullRedraw("after a resize");
}

}  // namespace
