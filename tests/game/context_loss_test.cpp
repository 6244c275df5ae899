// A lost GPU context always comes back through loading with every picture, whatever else the
// game asks for in the same frame and wherever in a new game's first minutes it happens.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../engine/log_capture.h"
#include "States/State_Menu.h"
#include "driver/ScriptDriver.h"
#include "engine/display/image.h"
#include "game_fixture.h"

namespace {

// A new game's first minutes, from the title menu: start, the introduction watched a while and
// tapped away, the glowing bed, the bed puzzle's hint tapped away, two pieces home, play on.
const char* const kFirstMinutes = R"(wait 6.1
tap-name _btnStart
wait 8
tap 400 240
wait 2
tap-name kasurClip
wait 3
tap-name petunjuk
wait 2
drag-name imageList[5] 440 377.5 2
drag-name imageList[4] 284 377.5 2
wait 30
)";
constexpr int kPoints = 40;

class ContextLossTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    start();
    ScriptDriver::Hooks hooks;
    hooks.frame = [this] { frame(); return true; };
    hooks.screenshot = [](const std::string&) { return false; };
    hooks.loseContext = [this] { host_->loseContext(); };
    hooks.resize = [this](int w, int h) { host_->resize(w, h); };
    driver_ = std::make_unique<ScriptDriver>(*game_, hooks, out_, err_);
  }
  void TearDown() override {
    driver_.reset();
    GameFixture::TearDown();
  }
  // A new game on a fresh store, up to the title menu.
  void restart() {
    TearDown();
    log_.lines.clear();
    screenAt_.clear();
    loseAt_ = -1;
    lostOn_.clear();
    afterLoss_.clear();
    SetUp();
    toMenu();
  }

  // One frame of a script; the context is lost just before the path's frame `loseAt_`.
  void frame() {
    const int f = static_cast<int>(screenAt_.size());
    screenAt_.push_back(game_->currentStateId());
    if (f == loseAt_) {
      lostOn_ = screenAt_.back();
      host_->loseContext();
    }
    frames(1);
    if (f == loseAt_) afterLoss_ = game_->currentStateId();
  }

  // Reaches the title menu; the first time, keeps what loading put in the registry.
  void toMenu() {
    ASSERT_TRUE(until(Main::STATE_MENU));
    if (!pictures_.empty()) return;
    pictures_ = GameData::assets->getTextureNames();
    atlases_ = GameData::assets->getTextureAtlasNames();
    ASSERT_TRUE(GameData::assets->hasTexture("bg_menu"));
    ASSERT_TRUE(GameData::assets->hasTextureAtlas("UI_sprites"));
  }

  // Runs script lines until the end or the frame after the loss; path frames count on.
  void play(const std::string& script) {
    std::istringstream in(script);
    std::string line;
    for (int n = 1; afterLoss_.empty() && std::getline(in, line); ++n) {
      ASSERT_TRUE(driver_->runLine(line, n)) << err_.str();
    }
  }
  int pathFrames() const { return static_cast<int>(screenAt_.size()); }
  // The path frame of sweep point k, the first at frame 0 and the last at the path's last.
  static int point(int k, int total) { return k * (total - 1) / (kPoints - 1); }

  // The game came back through loading to the title menu with every picture of the first load,
  // and nothing was ever missing.
  void expectBackWithEveryPicture() {
    EXPECT_EQ(afterLoss_, Main::STATE_LOAD) << "the frame after the loss, lost on " << lostOn_;
    ASSERT_TRUE(until(Main::STATE_MENU)) << "lost on " << lostOn_ << ", now " << game_->currentStateId();
    EXPECT_TRUE(GameData::isLoad);
    EXPECT_EQ(GameData::assets->getTextureNames(), pictures_);
    EXPECT_EQ(GameData::assets->getTextureAtlasNames(), atlases_);
    frames(1);
    auto* menu = dynamic_cast<State_Menu*>(game_->state());
    ASSERT_NE(menu, nullptr);
    int images = 0;
    forEachImage(menu, [&](const eng::Image& img) {
      ++images;
      EXPECT_TRUE(img.texture().valid()) << img.name << " has no picture, lost on " << lostOn_;
    });
    EXPECT_GT(images, 5);
    EXPECT_EQ(log_.containing("missing picture"), 0u) << "lost on " << lostOn_;
    EXPECT_EQ(log_.containing("missing atlas"), 0u) << "lost on " << lostOn_;
  }

  template <class Fn>
  static void forEachImage(const eng::DisplayObject* o, const Fn& fn) {
    if (const auto* img = dynamic_cast<const eng::Image*>(o)) fn(*img);
    if (const auto* c = dynamic_cast<const eng::Container*>(o)) {
      for (int i = 0; i < c->numChildren(); ++i) forEachImage(c->childAt(i), fn);
    }
  }

  LogCapture log_;
  std::ostringstream out_, err_;
  std::unique_ptr<ScriptDriver> driver_;
  std::vector<std::string> pictures_, atlases_;
  std::vector<std::string> screenAt_;  // the active screen before each path frame
  int loseAt_ = -1;
  std::string lostOn_, afterLoss_;
};

// The three changes that used to replace the load screen, each asked for in the loss's frame.
TEST_F(ContextLossTest, PauseMenuRestartInTheLossFrame) {
  toMenu();
  GameData::LEVEL_NOW = 1;
  game_->changeState(Main::STATE_JIGSAWKASUR);
  ASSERT_TRUE(until(Main::STATE_JIGSAWKASUR, 3));
  seconds(1.6);
  play("tap-name Tombol_menu\nwait 0.6\n");
  loseAt_ = pathFrames();
  play("tap-name Menu_Restart\n");
  EXPECT_EQ(lostOn_, Main::STATE_JIGSAWKASUR);
  EXPECT_EQ(log_.containing("screen change to \"Puzzle Kasur\" dropped"), 1u);
  expectBackWithEveryPicture();
}

TEST_F(ContextLossTest, LeaderboardBackButtonInTheLossFrame) {
  toMenu();
  game_->changeState(Main::STATE_LEADERBOARD);
  ASSERT_TRUE(until(Main::STATE_LEADERBOARD, 3));
  seconds(1.6);
  const int built = game_->screensBuilt();
  loseAt_ = 0;
  play("tap-name backBtn\n");
  EXPECT_EQ(log_.containing("screen change to \"intro_state\" dropped"), 1u);
  EXPECT_EQ(game_->screensBuilt(), built + 1) << "the load screen only: the dropped screen was never built";
  expectBackWithEveryPicture();
}

TEST_F(ContextLossTest, MenuFlyOutEndingInTheLossFrame) {
  toMenu();
  // Where the fly-out ends, learnt on a first game; the second loses its context just then.
  play("wait 6.1\ntap-name _btnStart\n");
  while (game_->lastRequest() != Main::STATE_INTRO && pathFrames() < 600) frame();
  ASSERT_EQ(game_->lastRequest(), Main::STATE_INTRO);
  const int flyOutEnd = pathFrames() - 1;
  restart();
  loseAt_ = flyOutEnd;
  play("wait 6.1\ntap-name _btnStart\nwait 10\n");
  EXPECT_EQ(lostOn_, Main::STATE_MENU);
  EXPECT_EQ(log_.containing("screen change to \"intro_state\" dropped"), 1u);
  expectBackWithEveryPicture();
}

// Without a loss the path passes every screen, and the sweep's points fall on each of them.
TEST_F(ContextLossTest, FirstMinutesPassMenuIntroBedroomAndBedPuzzle) {
  toMenu();
  play(kFirstMinutes);
  EXPECT_EQ(game_->currentStateId(), Main::STATE_JIGSAWKASUR);
  EXPECT_TRUE(game_->state() && static_cast<BaseState*>(game_->state())->timer->running());
  EXPECT_EQ(log_.containing("missing"), 0u);
  std::set<std::string> atPoints;
  for (int k = 0; k < kPoints; ++k) atPoints.insert(screenAt_[static_cast<std::size_t>(point(k, pathFrames()))]);
  EXPECT_EQ(atPoints, (std::set<std::string>{Main::STATE_MENU, Main::STATE_INTRO, Main::STATE_KAMAR,
                                             Main::STATE_JIGSAWKASUR}));
}

// A loss at 40 evenly spread points of the first minutes, ten to each test.
class ContextLossSweep : public ContextLossTest, public ::testing::WithParamInterface<int> {};

TEST_P(ContextLossSweep, EachLossComesBackThroughLoadingWithEveryPicture) {
  toMenu();
  play(kFirstMinutes);  // once without a loss, to learn the path's length
  const int total = pathFrames();
  ASSERT_GT(total, 1500);
  for (int k = GetParam(); k < GetParam() + kPoints / 4; ++k) {
    restart();
    loseAt_ = point(k, total);
    play(kFirstMinutes);
    SCOPED_TRACE("point " + std::to_string(k) + ", frame " + std::to_string(loseAt_) + " on " + lostOn_);
    ASSERT_FALSE(lostOn_.empty());
    expectBackWithEveryPicture();
  }
}

INSTANTIATE_TEST_SUITE_P(Points, ContextLossSweep, ::testing::Values(0, 10, 20, 30));

}  // namespace
