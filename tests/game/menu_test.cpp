/*
 * Tests the main menu from its off-screen start through fly-in, touches and fly-out to the request
 * for the next screen. The tests count time from the frame that builds the menu, run frames up to
 * a chosen moment, then check positions, sounds, the saved game and lastRequest(). Start resets
 * the save, asking first when a game is in progress, and leads to the introduction; Continue keeps
 * the save and leads to the last world screen. GameData, the mute switch and the animation clock
 * are shared and outlive a menu, so a test sets what it needs before opening one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "States/State_Menu.h"
#include "engine/audio/sound_manager.h"
#include "engine/skeleton/animation_clock.h"
#include "engine/skeleton/figure.h"
#include "engine/store/shared_object.h"
#include "../engine/log_capture.h"
#include "engine/core/weak.h"
#include "game_fixture.h"
#include "utility/AssetLookup.h"

namespace {

class MenuTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    ASSERT_NO_FATAL_FAILURE(startOnFakeArt());
    auto& a = *GameData::assets;
    a.addTexture("bg_menu", solid(40, 24));
    // The region sizes fix positions expected later. Buttons 200 wide are centred at (800 - 200) /
    // 2 = 300, and the titles, 400 and 360 wide, come to rest at 200 and 220. Other sizes here
    // would shift them.
    auto menu = std::make_shared<eng::TextureAtlas>(solid(400, 500), "AtlasMenu");
    menu->addRegion("Tombol_Main", {0, 0, 200, 50});
    menu->addRegion("Tombol_lanjut", {0, 50, 200, 50});
    menu->addRegion("Tombol_keluar", {0, 100, 200, 50});
    menu->addRegion("Title_borquental", {0, 150, 400, 80});
    menu->addRegion("Title_Zendrill", {0, 230, 360, 80});
    a.addTextureAtlas("AtlasMenu", menu);
    auto ui = a.getTextureAtlas("UI_sprites");
    ui->addRegion("Tombol_Music", {0, 0, 60, 40});
    ui->addRegion("Tombol_MusicOff", {0, 0, 60, 40});
  }

  // The change takes effect in the following frame, which builds the menu, and its time is counted
  // from there. The pointer belongs to the game and dies with the menu, so after opening another
  // one a test must use the new pointer.
  State_Menu* open() {
    game_->changeState(Main::STATE_MENU);
    frames(1);
    menu_ = dynamic_cast<State_Menu*>(game_->state());
    openedAt_ = game_->clock().now();
    return menu_;
  }
  // Seconds of the menu's own time (its tweens start moving the frame after it is built).
  double now() const { return eng::toSeconds(game_->clock().now() - openedAt_); }
  // Runs frames until the menu's own time has reached `t` seconds.
  void runTo(double t) {
    while (now() < t) frames(1);
  }
  // A touch that begins and ends on the object.
  void press(const eng::DisplayObject* obj) { tapOn(obj); }
  // Searches the calls recorded since the last sounds_->clear(). It tells that a call was made,
  // not when or in what order.
  bool soundCalled(eng::SoundCallKind kind, const std::string& name) const {
    const auto& c = sounds_->calls();
    return std::any_of(c.begin(), c.end(), [&](const eng::SoundCall& s) { return s.kind == kind && s.name == name; });
  }
  // Frames until changeState is asked for something other than the menu (-1 after `limit`).
  int framesUntilHandOver(int limit = 400) {
    // The request is looked at before a frame is run, so 0 means that the hand-over had already
    // been asked for. At 30 frames a second the default limit is about 13 s. It relies on open()
    // having made the menu the latest request.
    for (int i = 0; i < limit; ++i) {
      if (game_->lastRequest() != Main::STATE_MENU) return i;
      frames(1);
    }
    return -1;
  }

  State_Menu* menu_ = nullptr;
  eng::Nanos openedAt_ = 0;
};

TEST_F(MenuTest, StartsItsMusicAfterStoppingEverySound) {
  // Drops the calls made while the fixture started, so that the first StopAll found below is not
  // one of those.
  sounds_->clear();
  ASSERT_NE(open(), nullptr);
  const auto& c = sounds_->calls();
  auto stopAll = std::find_if(c.begin(), c.end(), [](auto& s) { return s.kind == eng::SoundCallKind::StopAll; });
  auto bgm = std::find_if(c.begin(), c.end(),
                          [](auto& s) { return s.kind == eng::SoundCallKind::Play && s.name == "GameBGM"; });
  ASSERT_NE(stopAll, c.end());
  ASSERT_NE(bgm, c.end());
  // The order matters: a StopAll after the Play would silence the music just started.
  EXPECT_LT(stopAll - c.begin(), bgm - c.begin());
}

TEST_F(MenuTest, EverythingStartsOffScreenInItsDrawingOrder) {
  State_Menu* m = open();
  ASSERT_NE(m, nullptr);
  // 480 is the height of the screen, so the buttons start right below it. The titles start right
  // outside the side edges: -400 is the width of the first one, 800 the right edge.
  for (eng::Button* b : {m->_btnStart, m->_btnLanjut, m->_btnExit}) {
    EXPECT_FLOAT_EQ(b->x(), 300) << b->name;
    EXPECT_FLOAT_EQ(b->y(), 480) << b->name;
  }
  EXPECT_FLOAT_EQ(m->_title1->x(), -400);
  EXPECT_FLOAT_EQ(m->_title1->y(), 62.4f);
  EXPECT_FLOAT_EQ(m->_title2->x(), 800);
  EXPECT_FLOAT_EQ(m->_title2->y(), 160);
  EXPECT_FLOAT_EQ(m->_btnMusic->x(), 690);
  EXPECT_FLOAT_EQ(m->_btnMusic->y(), 390);
  EXPECT_FLOAT_EQ(m->_btnMusic->alpha(), 0);
  EXPECT_FLOAT_EQ(m->_btnMusicOff->x(), 690);
  EXPECT_FLOAT_EQ(m->_btnMusicOff->y(), 390);
  EXPECT_FALSE(m->_btnMusicOff->visible());
  ASSERT_NE(m->btnYes, nullptr);
  EXPECT_FLOAT_EQ(m->btnYes->x(), 225);
  EXPECT_FLOAT_EQ(m->btnNo->x(), 480);
  EXPECT_FLOAT_EQ(m->confirmationBuatBaru->y(), -480);

  // From bottom to top. The confirmation begins beneath the buttons and is raised when it is
  // shown. A build may have no butterfly, so it joins the list, and the expected count, when it
  // exists.
  std::vector<eng::DisplayObject*> order = {m->background, m->confirmationBuatBaru, m->btnYes,  m->btnNo,  m->_btnStart,
                                            m->_btnExit,   m->_btnLanjut,           m->_title1, m->_title2};
  if (m->kupu2Clip) order.push_back(m->kupu2Clip);
  order.push_back(m->_btnMusic);
  order.push_back(m->_btnMusicOff);
  ASSERT_EQ(m->numChildren(), static_cast<int>(order.size()));
  for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(m->childAt(static_cast<int>(i)), order[i]) << i;
}

TEST_F(MenuTest, FlyInEndsWithEverythingInPlace) {
  State_Menu* m = open();
  // The fly-in runs in stages, each waiting for the one before. 2.45 and 4.4 s probe the second
  // title and the buttons while they still wait, and by 10 s all movement is over.
  runTo(2.45);
  EXPECT_FLOAT_EQ(m->_title2->x(), 800) << "the second title waits for the first";
  runTo(4.4);
  EXPECT_FLOAT_EQ(m->_btnStart->y(), 480) << "the buttons wait for the second title";
  runTo(10);
  EXPECT_FLOAT_EQ(m->_title1->x(), 200);
  EXPECT_FLOAT_EQ(m->_title2->x(), 220);
  EXPECT_FLOAT_EQ(m->_btnStart->y(), 288);
  EXPECT_FLOAT_EQ(m->_btnLanjut->y(), 348);
  EXPECT_FLOAT_EQ(m->_btnExit->y(), 408);
  EXPECT_FLOAT_EQ(m->_btnMusic->alpha(), 1);
  if (m->kupu2Clip) {
    EXPECT_FLOAT_EQ(m->kupu2Clip->x(), 568);
    EXPECT_FLOAT_EQ(m->kupu2Clip->y(), 72);
    EXPECT_FLOAT_EQ(m->kupu2Clip->rotation(), -45);
  }
}

// The music buttons react from 4.5 s, the other three from 6.0 s; before, a touch does nothing.
TEST_F(MenuTest, ButtonsReactOnlyOnceTheyHaveArrived) {
  enum Which { Music, Start, Continue, Exit };
  struct Case {
    double at;
    Which button;
    bool reacts;
  };
  // With progress above 0 Start asks first, so its reaction can be seen as the confirmation coming
  // in. In a fresh game it would fly out at once.
  GameData::SaveProgress(2);
  for (const Case& c :
       {Case{0.1, Music, false}, Case{4.4, Music, false}, Case{4.6, Music, true}, Case{4.6, Start, false},
        Case{5.9, Start, false}, Case{5.9, Continue, false}, Case{5.9, Exit, false}, Case{6.05, Start, true},
        Case{6.05, Continue, true}, Case{6.05, Exit, true}}) {
    SCOPED_TRACE(std::to_string(c.at) + " s, button " + std::to_string(c.button));
    // The mute switch outlives the menu, and a music case that reacts leaves it on, so each case
    // has to begin unmuted.
    lookup::setMute(false);
    State_Menu* m = open();
    runTo(c.at);
    played();
    eng::DisplayObject* b = c.button == Music      ? static_cast<eng::DisplayObject*>(m->_btnMusic)
                            : c.button == Start    ? m->_btnStart
                            : c.button == Continue ? m->_btnLanjut
                                                   : m->_btnExit;
    const eng::Rect r = b->bounds(nullptr);
    // Sends the press without the release: the buttons act on touch-down, and one frame is enough
    // to see it. The sounds are fetched right after that frame, before some cases run further
    // ones.
    game_->queueInput(eng::InputKind::Down, 0, r.x + r.width / 2, r.y + r.height / 2);
    frames(1);
    const auto p = played();
    switch (c.button) {
      case Music:
        EXPECT_EQ(lookup::muted(), c.reacts);
        EXPECT_TRUE(p.empty());
        break;
      case Start:
        frames(20);
        // The confirmation waits at -480 and rests at 175, so a y above 0 means that it has been
        // called in.
        EXPECT_EQ(m->confirmationBuatBaru->y() > 0, c.reacts) << "start asks over a game in progress";
        break;
      case Continue:
        EXPECT_EQ(m->flyingOut(), c.reacts);
        break;
      case Exit:
        EXPECT_EQ(game_->quitRequested(), c.reacts);
        break;
    }
    if (c.button != Music) {
      EXPECT_EQ(p, c.reacts ? std::vector<std::string>{"ClickSFX"} : std::vector<std::string>{});
    }
    game_->queueInput(eng::InputKind::Up, 0, r.x + r.width / 2, r.y + r.height / 2);
    if (game_->quitRequested()) return;  // the last case: the run is over
    frames(1);
  }
}

TEST_F(MenuTest, StartOnAFreshGameResetsAndFliesOutWithoutAsking) {
  // Stage 0 but something saved: start still resets it all.
  GameData::SaveScore(1, 120);
  GameData::SaveLastState(Main::STATE_KAMAR);
  State_Menu* m = open();
  runTo(6.2);
  played();
  press(m->_btnStart);
  EXPECT_EQ(played(), std::vector<std::string>{"ClickSFX"});
  EXPECT_EQ(GameData::lastState, "intro_state");
  EXPECT_EQ(GameData::lastGame, 0u);
  EXPECT_EQ(GameData::scoreArr, std::vector<std::int32_t>(7, 0));
  // The reset has to reach the store as well as the fields in memory, or the old game would come
  // back with the next load.
  EXPECT_EQ(GameData::toviraSave->getString("lastState"), "intro_state");
  EXPECT_TRUE(m->flyingOut());
  EXPECT_EQ(m->flyOutTarget(), Main::STATE_INTRO);
  EXPECT_LT(m->confirmationBuatBaru->y(), 0) << "no confirmation";
}

TEST_F(MenuTest, StartOverAGameInProgressAsksAndNoChangesNothing) {
  GameData::SaveProgress(GameData::STATE_G_PAKAIAN);
  GameData::SaveScore(1, 4000);
  GameData::SaveLastState(Main::STATE_KAMAR);
  State_Menu* m = open();
  runTo(6.2);
  // Counted after the three saves above, so a later difference would be a write caused by the
  // buttons.
  const int flushes = GameData::toviraSave->flushCount();
  press(m->_btnStart);
  frames(20);
  EXPECT_FLOAT_EQ(m->confirmationBuatBaru->y(), 175);
  EXPECT_FLOAT_EQ(m->btnYes->y(), 300);
  EXPECT_FLOAT_EQ(m->btnNo->y(), 300);
  EXPECT_EQ(m->childAt(m->numChildren() - 1), m->btnNo) << "the confirmation comes to the top";
  EXPECT_FALSE(m->flyingOut());
  played();
  press(m->btnNo);
  frames(20);
  EXPECT_TRUE(played().empty()) << "no plays no sound";
  // Put away at -600, further up than the -480 at which it was built.
  EXPECT_FLOAT_EQ(m->confirmationBuatBaru->y(), -600);
  EXPECT_FLOAT_EQ(m->btnYes->y(), -600);
  EXPECT_FLOAT_EQ(m->btnNo->y(), -600);
  EXPECT_EQ(GameData::currentProgress, GameData::STATE_G_PAKAIAN);
  EXPECT_EQ(GameData::bestScore(1), 4000);
  EXPECT_EQ(GameData::toviraSave->flushCount(), flushes);
  // 200 frames are about 6.7 s, longer than the 4.2 s a yes takes to hand over, so a fly-out set
  // off by the no would show here.
  EXPECT_EQ(framesUntilHandOver(200), -1);
  // Asked again, it shows again.
  press(m->_btnStart);
  frames(20);
  EXPECT_FLOAT_EQ(m->confirmationBuatBaru->y(), 175);
}

TEST_F(MenuTest, YesResetsTheStoreAndHandsOverAfterFourPointTwoSeconds) {
  GameData::SaveProgress(GameData::STATE_PINTU);
  GameData::SaveScore(2, 900);
  GameData::SaveLastState(Main::STATE_MAINMAP);
  State_Menu* m = open();
  runTo(6.2);
  press(m->_btnStart);
  frames(20);
  played();
  const double tapped = now();
  // The point lies 60 right of and 30 below the button's corner at (225, 300). Down and Up are
  // queued apart, so the checks in between show that the reset happens at the touch and does not
  // wait for the hand-over.
  game_->queueInput(eng::InputKind::Down, 0, 285, 330);  // the yes button, moved to x 225
  frames(1);
  EXPECT_TRUE(played().empty()) << "yes plays no sound";
  EXPECT_EQ(GameData::currentProgress, 0);
  EXPECT_EQ(GameData::lastState, "intro_state");
  EXPECT_EQ(GameData::lastGame, 0u);
  EXPECT_EQ(GameData::scoreArr, std::vector<std::int32_t>(7, 0));
  EXPECT_EQ(GameData::toviraSave->getInt("currentProgress"), 0);
  game_->queueInput(eng::InputKind::Up, 0, 285, 330);
  runTo(tapped + 0.05);
  EXPECT_FLOAT_EQ(m->confirmationBuatBaru->y(), 175) << "hidden only 0.1 s later";
  runTo(tapped + 0.15);
  EXPECT_LT(m->confirmationBuatBaru->y(), 175);
  EXPECT_FALSE(m->flyingOut());
  runTo(tapped + 0.16);
  EXPECT_FALSE(m->flyingOut());
  // The fly-out begins about 0.2 s after the yes and takes 4 s. Together that makes the 4.2 s
  // which the probes at 4.1 and 4.35 below enclose.
  runTo(tapped + 0.5);
  EXPECT_TRUE(m->flyingOut());
  EXPECT_GT(m->_btnExit->y(), 408);

  // From the yes on, start does not react.
  played();
  press(m->_btnStart);
  EXPECT_TRUE(played().empty());

  runTo(tapped + 4.1);
  EXPECT_EQ(game_->lastRequest(), Main::STATE_MENU);
  runTo(tapped + 4.35);
  EXPECT_EQ(game_->lastRequest(), Main::STATE_INTRO);
}

TEST_F(MenuTest, ContinueOnAFreshStoreGoesToTheIntroductionAndChangesNothing) {
  State_Menu* m = open();
  runTo(6.2);
  // With nothing saved, Continue must not create a save either; an unchanged flush count shows
  // that nothing was written.
  const int flushes = GameData::toviraSave->flushCount();
  press(m->_btnLanjut);
  EXPECT_EQ(m->flyOutTarget(), Main::STATE_INTRO);
  // 100 frames are 3.3 s, still short of the 4 s that the fly-out takes.
  frames(100);
  EXPECT_EQ(game_->lastRequest(), Main::STATE_MENU) << "not before 4 s";
  ASSERT_GE(framesUntilHandOver(), 0);
  EXPECT_EQ(game_->lastRequest(), Main::STATE_INTRO);
  EXPECT_EQ(GameData::toviraSave->flushCount(), flushes);
  EXPECT_EQ(GameData::currentProgress, 0);
  EXPECT_EQ(GameData::lastState, "intro_state");
}

TEST_F(MenuTest, ContinueHandsOverToTheLastWorldScreenAfterFourSecondsAndStopsTheMusic) {
  GameData::SaveProgress(1);
  GameData::SaveLastState(Main::STATE_KAMAR);
  State_Menu* m = open();
  runTo(6.2);
  const double tapped = now();
  press(m->_btnLanjut);
  // The fly-out order: exit, then continue, then start, then the titles.
  runTo(tapped + 0.9);
  // Each probe comes shortly before a full second, when the piece whose turn it is has moved and
  // the next one still rests. The titles leave on the side opposite to the one they came from, the
  // first to the right, the second to the left.
  EXPECT_GT(m->_btnExit->y(), 408);
  EXPECT_FLOAT_EQ(m->_btnLanjut->y(), 348);
  runTo(tapped + 1.9);
  EXPECT_GT(m->_btnLanjut->y(), 348);
  EXPECT_FLOAT_EQ(m->_btnStart->y(), 288);
  runTo(tapped + 2.9);
  EXPECT_GT(m->_btnStart->y(), 288);
  EXPECT_FLOAT_EQ(m->_title1->x(), 200);
  runTo(tapped + 3.9);
  EXPECT_GT(m->_title1->x(), 200);
  EXPECT_LT(m->_title2->x(), 220);
  EXPECT_FLOAT_EQ(m->_btnMusic->alpha(), 0);
  EXPECT_FALSE(soundCalled(eng::SoundCallKind::Stop, "GameBGM"));
  EXPECT_EQ(game_->lastRequest(), Main::STATE_MENU);
  // Ten frames are a third of a second: enough to get from 3.9 to 4.0 s, too few to let a much
  // later hand-over pass. The 1e-6 below absorbs rounding in the seconds.
  ASSERT_GE(framesUntilHandOver(10), 0);
  EXPECT_LE(now() - tapped, 4.0 + 1e-6);
  EXPECT_EQ(game_->lastRequest(), Main::STATE_KAMAR);
  EXPECT_TRUE(soundCalled(eng::SoundCallKind::Stop, "GameBGM")) << "stopped just before the hand-over";
  EXPECT_EQ(GameData::currentProgress, 1) << "nothing is reset";
}

// Several requests during one fly-out make one hand-over, at the time of the first; the latest
// request names the screen. Once it has handed over, the menu does nothing more.
TEST_F(MenuTest, OneHandOverHoweverOftenTheButtonsAreTapped) {
  GameData::SaveProgress(1);
  GameData::SaveLastState(Main::STATE_KAMAR);
  State_Menu* m = open();
  // Watches the menu without keeping it alive, so it turns empty once the game releases the
  // screen.
  eng::WeakRef<eng::DisplayObject> menu(m);
  runTo(6.2);
  const double tapped = now();
  press(m->_btnLanjut);
  runTo(tapped + 1.5);
  // If a further tap restarted the wait, the hand-over would slip from 4 to about 5.5 s, and the
  // ten frames allowed after 3.9 s would not reach it.
  press(m->_btnLanjut);
  press(m->_btnLanjut);
  runTo(tapped + 3.9);
  EXPECT_EQ(game_->lastRequest(), Main::STATE_MENU);
  const int built = game_->screensBuilt();
  ASSERT_GE(framesUntilHandOver(10), 0);
  EXPECT_EQ(game_->lastRequest(), Main::STATE_KAMAR);
  // Gives any timer left over from the extra taps time to fire. A second hand-over would raise
  // screensBuilt() by more than one.
  frames(200);
  EXPECT_EQ(game_->screensBuilt(), built + 1) << "one hand-over";
  EXPECT_FALSE(menu) << "the menu is gone";
  EXPECT_FALSE(game_->quitRequested());
}

// A last screen that names no world screen (saved by another version, or edited by hand) would
// fly the buttons out toward nothing: Continue then starts at the introduction.
TEST_F(MenuTest, ContinueNeverFliesOutTowardAnIdentifierThatNamesNoWorldScreen) {
  struct Case {
    const char* what;
    std::string stored;  // lastState as the store file holds it; empty: set in memory only
    std::string inMemory;
  };
  // The name is checked in two places. A bad one in the file is replaced by LoadData, so the menu
  // finds a usable name and logs nothing. A bad one set in memory reaches the menu, which logs it
  // once and chooses the introduction itself.
  const Case cases[] = {
      {"stored leaderboard", "\"leaderboard\"", ""},
      {"stored mini-game", "\"Berwudhu\"", ""},
      {"in memory, no screen", "", "popup"},
      {"in memory, empty", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.stored.empty()) {
      // The stream is a temporary, closed at the end of this statement, so the file is complete
      // before LoadData reads it.
      std::ofstream(dir_ / "save" / "toviraData.json")
          << R"({"currentProgress": 4, "lastGame": 3, "scoreArr": [1,2,3,0,0,0,0], "lastState": )" << c.stored << "}";
      GameData::LoadData();
      // The progress from the file is still taken over; an unusable screen name does not discard
      // the rest of the save.
      EXPECT_EQ(GameData::currentProgress, 4);
      EXPECT_EQ(GameData::lastState, Main::STATE_INTRO);
    } else {
      GameData::lastState = c.inMemory;
    }
    State_Menu* m = open();
    runTo(6.2);
    // Created once the menu has arrived, so that it counts the messages from this press and not
    // those from opening.
    LogCapture log;
    press(m->_btnLanjut);
    EXPECT_TRUE(m->flyingOut());
    EXPECT_EQ(m->flyOutTarget(), Main::STATE_INTRO);
    EXPECT_EQ(log.containing("names no world screen"), c.stored.empty() ? 1u : 0u);
    ASSERT_GE(framesUntilHandOver(), 0);
    EXPECT_EQ(game_->lastRequest(), Main::STATE_INTRO);
    frames(2);
  }
}

TEST_F(MenuTest, MusicButtonsSwitchTheMasterMute) {
  State_Menu* m = open();
  runTo(4.7);
  played();
  press(m->_btnMusic);
  EXPECT_TRUE(lookup::muted());
  EXPECT_TRUE(m->_btnMusicOff->visible());
  press(m->_btnMusicOff);  // it lies above the music button, at the same place
  EXPECT_FALSE(lookup::muted());
  EXPECT_FALSE(m->_btnMusicOff->visible());
  EXPECT_TRUE(played().empty()) << "the music buttons play no sound";
}

TEST_F(MenuTest, MuteAlreadyOnShowsTheMusicOffButtonAndStillStartsTheMusic) {
  // Set before the menu exists, to show that it reads the switch while being built. The music is
  // started all the same, so that lifting the mute later is enough to hear it.
  lookup::setMute(true);
  sounds_->clear();
  State_Menu* m = open();
  EXPECT_TRUE(m->_btnMusicOff->visible());
  EXPECT_GT(m->childIndex(m->_btnMusicOff), m->childIndex(m->_btnMusic));
  EXPECT_TRUE(soundCalled(eng::SoundCallKind::Play, "GameBGM"));
  runTo(4.3);
  press(m->_btnMusicOff);
  EXPECT_TRUE(lookup::muted()) << "too early";
  runTo(4.7);
  press(m->_btnMusicOff);
  EXPECT_FALSE(lookup::muted());
  EXPECT_FALSE(m->_btnMusicOff->visible());
  // Lifting the mute must also arrive at the sound system; the button and the flag alone would not
  // make anything audible.
  const auto& c = sounds_->calls();
  EXPECT_TRUE(std::any_of(c.begin(), c.end(), [](auto& s) { return s.kind == eng::SoundCallKind::Mute && !s.muted; }));
}

TEST_F(MenuTest, AdvancesTheSharedClockEveryFrameAndReleasesTheButterfly) {
  State_Menu* m = open();
  const eng::Nanos before = eng::AnimationClock::shared().elapsed();
  frames(30);
  // 30 frames make exactly one second. The menu drives the shared clock, and without its step in
  // each frame the butterfly would stand still.
  EXPECT_EQ(eng::AnimationClock::shared().elapsed() - before, eng::fromSeconds(1.0));
  if (!m->kupu2) GTEST_SKIP() << "no compiled-in butterfly in this build";
  EXPECT_TRUE(eng::AnimationClock::shared().contains(m->kupu2));
  EXPECT_EQ(m->kupu2->currentAnimation(), "AnimasiKupu2");
  // Once the new menu is built, m points to a released one. This weak reference can still be asked
  // what became of the butterfly.
  eng::WeakRef<eng::DisplayObject> fly(m->kupu2Clip);
  game_->changeState(Main::STATE_MENU);
  frames(1);
  EXPECT_FALSE(fly) << "released with its menu";
  // The old butterfly must leave the shared clock together with its menu. Two entries would mean
  // that the clock still holds it.
  EXPECT_EQ(eng::AnimationClock::shared().size(), 1u) << "only the new menu's butterfly";
}

}  // namespace
