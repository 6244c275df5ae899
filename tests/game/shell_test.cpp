/*
 * Runs the game from start-up through screen changes, a lost graphics context and window resizes,
 * then checks the shared screen base on a small subclass. The first tests begin with start() and
 * step whole frames until the load or logo screen is current. A requested screen takes its place
 * on a following frame, so checks made right after a request and one frame later can differ.
 * GameData is global state that the load screen fills, which is why the later tests add their
 * textures only after the logo has been reached.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "States/BaseState.h"
#include "States/State_Load.h"
#include "States/State_Logo.h"
#include "engine/text/text_field.h"
#include "game_fixture.h"
#include "utility/AssetLookup.h"

namespace fs = std::filesystem;

namespace {

using ShellTest = GameFixture;

TEST_F(ShellTest, StartUpRunsLoadThenLogoThenAsksForTheMenu) {
  start();
  ASSERT_TRUE(until(Main::STATE_LOAD, 5));
  ASSERT_TRUE(until(Main::STATE_LOGO));
  EXPECT_TRUE(GameData::isLoad);
  EXPECT_EQ(GameData::CURSTAGEWIDTH, 800u);
  EXPECT_EQ(GameData::CURSTAGEHEIGHT, 480u);
  // Pins the logo's length to a single frame: after 120 more frames the last request is still the
  // logo itself, and the 121st asks for the menu.
  frames(120);
  EXPECT_EQ(game_->lastRequest(), Main::STATE_LOGO);
  frames(1);
  EXPECT_EQ(game_->lastRequest(), Main::STATE_MENU);
}

TEST_F(ShellTest, IdentifiersThatNameNoScreenChangeNothing) {
  start();
  ASSERT_TRUE(until(Main::STATE_LOGO));
  eng::State* logo = game_->state();
  for (const char* id : {"popup", "", "Load", "LOGO_STATE", "no such screen"}) {
    game_->changeState(id);
    EXPECT_FALSE(game_->hasPendingState()) << '"' << id << '"';
  }
  // A frame is run before comparing, so a change that had slipped through would have taken effect.
  // Comparing the pointer also catches a logo rebuilt under the same identifier.
  frames(1);
  EXPECT_EQ(game_->state(), logo);
}

TEST_F(ShellTest, TheSameIdentifierTwiceBuildsAFreshScreen) {
  start();
  ASSERT_TRUE(until(Main::STATE_LOGO));
  auto* first = dynamic_cast<State_Logo*>(game_->state());
  ASSERT_NE(first, nullptr);
  // The raw pointer dangles once the screen is replaced, and a new logo could even land at the
  // same address. The weak reference turns empty when its object dies, so it can be tested
  // afterwards.
  eng::WeakRef<eng::DisplayObject> old(first);
  game_->changeState(Main::STATE_LOGO);
  frames(1);
  EXPECT_FALSE(old) << "the old logo is destroyed";
  EXPECT_NE(dynamic_cast<State_Logo*>(game_->state()), nullptr);
}

// The store is read only once every folder has loaded: until then no save file exists.
TEST_F(ShellTest, StoreIsReadOnlyAfterEveryFolderHasLoaded) {
  const fs::path app = dir_ / "app";
  for (const char* f : State_Load::kFolders) {
    fs::create_directories(app / f);
    // Enough pictures that loading spans several frames.
    for (int i = 0; i < 6; ++i) fs::copy_file(fs::path(BORQ_TEST_DATA_DIR) / "game" / "tiny.png", app / f / ("p" + std::to_string(i) + ".png"));
  }
  start(app.string());
  const fs::path store = dir_ / "save" / "toviraData.json";
  int loadFrames = 0;
  // The cap of 500 frames keeps a load that never finishes from hanging the test. The inner checks
  // apply only to frames on which the load screen is current.
  while (game_->currentStateId() != Main::STATE_LOGO && loadFrames < 500) {
    if (game_->currentStateId() == Main::STATE_LOAD) {
      EXPECT_FALSE(fs::exists(store)) << "store written while loading, frame " << loadFrames;
      EXPECT_FALSE(GameData::isLoad);
      EXPECT_EQ(GameData::toviraSave, nullptr);
    }
    frames(1);
    ++loadFrames;
  }
  // The 48 in the message is 6 pictures in each of eight folders, so it has to follow any change
  // to kFolders.
  EXPECT_GT(loadFrames, 3) << "48 pictures load over several frames";
  EXPECT_TRUE(fs::exists(store));
  // This run had to create the store, which takes four flushes; a later read of an existing,
  // unchanged store takes none.
  EXPECT_EQ(GameData::toviraSave->flushCount(), 4);
}

TEST_F(ShellTest, NewContextDuringTheLogoLoadsEverythingAgain) {
  start();
  ASSERT_TRUE(until(Main::STATE_LOGO));
  // Saved before the context is lost, so the last check can tell a value read back from the store
  // from a default.
  GameData::SaveLastState(Main::STATE_KAMAR);
  auto registry = GameData::assets;
  host_->loseContext();
  // Losing the context only requests the load screen. Registry and isLoad therefore stay as they
  // were until the next frame swaps the screens, and both change on that frame.
  EXPECT_EQ(GameData::assets, registry) << "the logo keeps its pictures until the load screen is in place";
  EXPECT_TRUE(GameData::isLoad);
  frames(1);
  EXPECT_EQ(game_->currentStateId(), Main::STATE_LOAD);
  EXPECT_NE(GameData::assets, registry) << "the load screen on the stage builds a new registry";
  EXPECT_FALSE(GameData::isLoad);
  ASSERT_TRUE(until(Main::STATE_LOGO));
  EXPECT_TRUE(GameData::isLoad);
  EXPECT_EQ(GameData::lastState, Main::STATE_KAMAR) << "the store keeps what was saved";
}

TEST_F(ShellTest, NewContextDuringAMiniGameDropsItWithoutSaving) {
  start();
  ASSERT_TRUE(until(Main::STATE_LOGO));
  GameData::LEVEL_NOW = 1;
  game_->changeState(Main::STATE_JIGSAWKASUR);
  ASSERT_TRUE(until(Main::STATE_JIGSAWKASUR, 3));
  seconds(2);
  host_->loseContext();
  ASSERT_TRUE(until(Main::STATE_LOGO));
  EXPECT_EQ(GameData::currentProgress, 0);
  EXPECT_EQ(GameData::scoreArr, std::vector<std::int32_t>(7, 0));
  EXPECT_EQ(GameData::toviraSave->flushCount(), 0) << "a fresh read of an untouched store";
}

// Resizing before loading ends keeps the native size as the layout frame; afterwards the frame
// stays at the logical stage so later screens lay themselves out on it.
TEST_F(ShellTest, ResizeAfterLoadingKeepsTheLayoutFrame) {
  start();
  host_->resize(1200, 720);
  EXPECT_EQ(GameData::CURSTAGEWIDTH, 1200u);
  EXPECT_EQ(GameData::CURSTAGEHEIGHT, 720u);
  ASSERT_TRUE(until(Main::STATE_LOGO));
  // 1200 by 720 has the stage's 5:3 shape, but 960 by 720 has not. Keeping the shape would give a
  // viewport 576 high, so the 720 expected below shows that the stage is stretched to fill the
  // window.
  host_->resize(960, 720);
  EXPECT_EQ(host_->viewport().width, 960);
  EXPECT_EQ(host_->viewport().height, 720);
  EXPECT_EQ(game_->stage().stageWidth(), 800);
  EXPECT_EQ(game_->stage().stageHeight(), 480);
  EXPECT_EQ(GameData::CURSTAGEWIDTH, 800u);
  EXPECT_EQ(GameData::CURSTAGEHEIGHT, 480u);
}

// A bare world-like screen: a background, the two world buttons, the loading shade.
class TestScreen : public BaseState {
 public:
  explicit TestScreen(bool withShade) : withShade_(withShade) {}
  void initialize() override {
    BaseState::initialize();
    showLeaderBoardBtn();
    if (withShade_) {
      // The shade is created last so that it lies over the buttons and takes their touches;
      // hideLoading() then starts fading it.
      initLoading();
      hideLoading();
    }
  }

 protected:
  void initBackground() override {
    // The background has to be set before the base call, which throws when it finds none.
    background = add(lookup::image("bg_test", "background"));
    BaseState::initBackground();
  }

 private:
  bool withShade_;
};

class BaseStateTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    ASSERT_NO_FATAL_FAILURE(startAtLogo());
    // The load screen builds a new registry, so textures can be added only once the logo is up.
    // The 100 by 50 picture matches the stage in neither size nor shape: covering 800 by 480 takes
    // a factor of 8 across and 9.6 down.
    GameData::assets->addTexture("bg_test", solid(100, 50));
    GameData::assets->addTexture("Leaderboard", solid(60, 60));
    GameData::assets->addTexture("Tombol_kembali", solid(60, 60));
    GameData::assets->addTexture("shadeLoading", solid(10, 10));
  }
  TestScreen* show(bool shade) {
    // setState() installs the screen without an identifier, so lastRequest() still names the logo
    // afterwards. The game owns the screen; the returned pointer is valid only while that screen
    // is current.
    game_->setState(std::make_unique<TestScreen>(shade));
    frames(1);
    return dynamic_cast<TestScreen*>(game_->state());
  }
};

TEST_F(BaseStateTest, BackgroundCoversTheLogicalStageWhateverItsSize) {
  TestScreen* s = show(false);
  ASSERT_NE(s, nullptr);
  ASSERT_NE(s->background, nullptr);
  EXPECT_FLOAT_EQ(s->background->width(), 800);
  EXPECT_FLOAT_EQ(s->background->height(), 480);
}

TEST_F(BaseStateTest, ForgottenBackgroundIsTheContractError) {
  class NoBackground : public BaseState {
   protected:
    void initBackground() override { BaseState::initBackground(); }
  };
  NoBackground screen;
  try {
    // Called directly rather than through the game, so the exception arrives in this test.
    screen.initialize();
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "ERROR: You forgot to instantiate new background object :)");
  }
}

TEST_F(BaseStateTest, ClockSplitsTime) {
  TestScreen* s = show(false);
  struct Case {
    int time, minutes, second;
  };
  // Division and remainder truncate towards zero: 125 gives 2 and 5, while -1 gives 0 minutes and
  // -1 seconds, not -1 and 59.
  for (const Case& c : {Case{125, 2, 5}, Case{60, 1, 0}, Case{59, 0, 59}, Case{-1, 0, -1}}) {
    s->time = c.time;
    s->convertToMinutes();
    EXPECT_EQ(s->minutes, c.minutes) << c.time;
    EXPECT_EQ(s->second, c.second) << c.time;
  }
  ASSERT_NE(s->timer, nullptr);
  EXPECT_FALSE(s->timer->running()) << "created stopped";
  EXPECT_EQ(s->timer->periodMs(), 1000);
}

TEST_F(BaseStateTest, TweenScoreFloorsAtZeroAndRewritesTheText) {
  TestScreen* s = show(false);
  auto text = std::make_unique<eng::TextField>(resources_2::hard, 100.0f, 20.0f, "x");
  s->scoreTeks = s->add(std::move(text));
  s->score = 300;
  // 300 - 500 would be -200, which is held at 0. The text starts as "x", so reading "0" proves
  // that it was rewritten.
  s->TweenScore(-500);
  EXPECT_EQ(s->score, 0);
  EXPECT_EQ(s->scoreTeks->text(), "0");
  s->score = 40;
  // A change of 0 still writes the text, which brings it into line with a score that was assigned
  // directly.
  s->TweenScore(0);
  EXPECT_EQ(s->scoreTeks->text(), "40");
}

TEST_F(BaseStateTest, ShadeTakesEveryTouchUntilItHasFaded) {
  TestScreen* s = show(true);
  ASSERT_NE(s->btnLeaderboard, nullptr);
  tap(40, 40);  // the leaderboard button, under the opaque shade
  seconds(2);
  EXPECT_EQ(game_->lastRequest(), Main::STATE_LOGO) << "nothing reacted under the shade";
  EXPECT_FALSE(s->LoadShade->visible());
  // The same tap now works, but the screen change is requested only after the fade. Had the second
  // tap counted as well, the last request could name the menu instead of the leaderboard.
  tap(40, 40);
  // During the 1.5 s fade the shade is up again: the back-to-menu button does not react.
  const eng::Rect back = s->Tombol_KeluarKeMenu->bounds(nullptr);
  tap(back.x + 5, back.y + 5);
  seconds(1.6);
  EXPECT_EQ(game_->lastRequest(), Main::STATE_LEADERBOARD);
}

}  // namespace
