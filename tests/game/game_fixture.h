#pragma once
// A headless game on a fresh save store, for tests that drive whole screens.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Data/GameData.h"
#include "Main.h"
#include "Resources/resources_2.h"
#include "States/BaseState.h"
#include "States/State_Kamar.h"
#include "States/State_MiniGame_JigsawKasur.h"
#include "engine/assets/asset_manager.h"
#include "engine/assets/texture_atlas.h"
#include "engine/audio/sound_backend.h"
#include "engine/audio/sound_manager.h"
#include "engine/core/random.h"
#include "engine/platform/headless_host.h"
#include "engine/share/share.h"
#include "engine/store/shared_object.h"

class GameFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    dir_ = fs::temp_directory_path() / ("borq-game-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "save");
    // The random source as a fresh process has it, so no test leans on the draws of the one before.
    eng::Random::shared().seed(1);
    GameData::resetForTests();
    resources_2::resetForTests();
    eng::Share::reset();
    eng::Share::installFake();
    sounds_ = std::make_shared<eng::RecordingSoundBackend>();
    sounds_->setCheckFiles(false);
  }

  void TearDown() override {
    host_.reset();
    game_.reset();
    GameData::resetForTests();
    resources_2::resetForTests();
    eng::Share::reset();
    std::filesystem::remove_all(dir_);
  }

  // Starts the game; it comes up on the load screen.
  void start(const std::string& appDir = BORQ_ASSET_DIR) {
    Main::Options o;
    o.appDir = appDir;
    o.saveDir = (dir_ / "save").string();
    o.headless = true;
    o.soundBackend = sounds_;
    game_ = std::make_unique<Main>(o);
    game_->onAddedToStage();
    host_ = std::make_unique<eng::HeadlessHost>(*game_, 800, 480);
  }

  // Starts the game and waits for the logo, which loads the registry. Call through
  // ASSERT_NO_FATAL_FAILURE so that a game that never gets there stops the test.
  void startAtLogo() {
    start();
    ASSERT_TRUE(until(Main::STATE_LOGO));
  }
  // The same, then plain pictures for the shell, the HUD, the report and the bed puzzle.
  void startOnFakeArt() {
    ASSERT_NO_FATAL_FAILURE(startAtLogo());
    installFakeArt();
  }

  void frames(int n) { host_->runFrames(n); }
  void seconds(double s) { frames(static_cast<int>(s * game_->frameRate() + 0.5)); }
  // Runs frames until the screen is up (false after `limit` frames).
  bool until(const std::string& id, int limit = 3000) {
    for (int i = 0; i < limit; ++i) {
      if (game_->currentStateId() == id) return true;
      frames(1);
    }
    return game_->currentStateId() == id;
  }
  void tap(float x, float y) {
    game_->queueInput(eng::InputKind::Down, 0, x, y);
    frames(1);
    game_->queueInput(eng::InputKind::Up, 0, x, y);
    frames(1);
  }
  // One phase of the touch `id` (a finger; the mouse is 0) at stage coordinates, then one frame.
  void fingerDown(float x, float y, int id = 0) { fingerPhase(eng::InputKind::Down, x, y, id); }
  void fingerMove(float x, float y, int id = 0) { fingerPhase(eng::InputKind::Move, x, y, id); }
  void fingerUp(float x, float y, int id = 0) { fingerPhase(eng::InputKind::Up, x, y, id); }
  void fingerPhase(eng::InputKind kind, float x, float y, int id) {
    game_->queueInput(kind, id, x, y);
    frames(1);
  }
  // A plain opaque picture of the given size.
  static eng::Texture solid(int w, int h) {
    return eng::Texture(std::make_shared<eng::TextureSource>(w, h, std::vector<std::uint8_t>(w * h * 4, 255)));
  }

  // Plain pictures under every key the shell, the HUD, the report and the bed puzzle ask for, so
  // tests do not depend on the art. Call once the registry exists (from the logo on).
  static void installFakeArt() {
    auto& a = *GameData::assets;
    struct Pic {
      const char* key;
      int w, h;
    };
    for (const Pic& p : {Pic{"HUD", 730, 40}, Pic{"shade", 800, 480}, Pic{"Tutorial", 640, 300},
                         Pic{"Box_Warning_Keluar", 540, 200}, Pic{"Box_Warning_Lanjut", 540, 200},
                         Pic{"tombolYa", 120, 60}, Pic{"tombolTidak", 120, 60}, Pic{"Shade", 800, 480},
                         Pic{"BG_hasil", 500, 360}, Pic{"BG", 800, 480}, Pic{"Blok", 468, 390},
                         Pic{"shadeLoading", 800, 480}, Pic{"Leaderboard", 60, 60}, Pic{"Tombol_kembali", 60, 60},
                         Pic{"teks1", 600, 240}, Pic{"teks2", 600, 240}, Pic{"teks3", 600, 240}}) {
      a.addTexture(p.key, solid(p.w, p.h));
    }
    auto atlas = [&](const char* key, std::initializer_list<std::pair<const char*, std::pair<int, int>>> frames) {
      int h = 0, w = 0;
      for (auto& f : frames) w += f.second.first, h = std::max(h, f.second.second);
      auto at = std::make_shared<eng::TextureAtlas>(solid(w, h), key);
      int x = 0;
      for (auto& f : frames) {
        at->addRegion(f.first, {static_cast<float>(x), 0, static_cast<float>(f.second.first),
                                static_cast<float>(f.second.second)});
        x += f.second.first;
      }
      a.addTextureAtlas(key, at);
    };
    atlas("UI_sprites", {{"Menu_MusikOff", {48, 44}}, {"Menu_MusikOn", {48, 44}}, {"Menu_BackToMenu", {48, 44}},
                         {"Menu_Petunjuk", {48, 44}}, {"Menu_Restart", {48, 44}}, {"Menu_Shade", {70, 280}},
                         {"Tombol_menu", {60, 60}}});
    atlas("AtlasReport", {{"Tombol_mainLagi", {90, 60}}, {"Tombol_beritahuTemen", {90, 60}},
                          {"Tombol_lanjut", {90, 60}}, {"Bintang", {60, 60}}, {"slot_bintang", {60, 60}}});
    for (int l = 1; l <= 6; ++l) {
      const std::string n = std::to_string(l);
      std::vector<std::string> names;
      for (int i = 1; i <= 6; ++i) names.push_back("puzzle" + n + "_0" + std::to_string(i));
      auto at = std::make_shared<eng::TextureAtlas>(solid(156 * 6, 195), "Puzzle" + n);
      for (int i = 0; i < 6; ++i) at->addRegion(names[i], {156.0f * i, 0, 156, 195});
      a.addTextureAtlas("Puzzle" + n, at);
    }
  }

  static eng::Point centre(const eng::DisplayObject* o) {
    const eng::Rect b = o->bounds(nullptr);
    return {b.x + b.width / 2, b.y + b.height / 2};
  }
  // Taps the centre of a display object.
  void tapOn(const eng::DisplayObject* obj) {
    ASSERT_NE(obj, nullptr);
    const eng::Point c = centre(obj);
    tap(c.x, c.y);
  }
  // The mouse down on the object's centre, moved to where the object's top-left would be at
  // (x, y), and lifted there: a frame each.
  void fingerDrag(const eng::DisplayObject* o, float x, float y) {
    const eng::Point from = centre(o), to{x + o->width() / 2, y + o->height() / 2};
    fingerDown(from.x, from.y);
    fingerMove(to.x, to.y);
    fingerUp(to.x, to.y);
  }
  // Each object of world screen `screen` (of type S), tapped at stage 7 on a point of its own
  // pixels once the shade has gone, asks for its target screen.
  template <class S>
  struct OwnPixelCase {
    const char* field;
    std::function<const eng::DisplayObject*(const S&)> object;
    const char* target;
  };
  template <class S>
  void expectEachOpensFromItsOwnPixels(const char* screen, const std::vector<OwnPixelCase<S>>& cases) {
    for (const OwnPixelCase<S>& c : cases) {
      SCOPED_TRACE(c.field);
      GameData::clearData();
      GameData::SaveProgress(7);
      game_->changeState(screen);
      frames(1);
      auto* s = dynamic_cast<S*>(game_->state());
      ASSERT_NE(s, nullptr);
      seconds(1.1);
      const eng::DisplayObject* obj = c.object(*s);
      ASSERT_NE(obj, nullptr);
      const eng::Point p = pointOn(obj, s->LoadShade);
      tap(p.x, p.y);
      seconds(1.6);
      EXPECT_EQ(game_->lastRequest(), c.target);
    }
  }
  // A point where a touch lands on `obj` itself, looking from its centre outwards, with the
  // screen's loading shade put aside while looking (the touch may still meet it).
  eng::Point pointOn(const eng::DisplayObject* obj, eng::DisplayObject* shade) {
    const bool shown = shade && shade->visible();
    if (shade) shade->setVisible(false);
    const eng::Rect b = obj->bounds(nullptr);
    eng::Point found{-1, -1};
    for (float fy = 0.5f; fy > 0.05f && found.x < 0; fy -= 0.1f) {
      for (float fx = 0.5f; fx > 0.05f && found.x < 0; fx -= 0.1f) {
        for (float sx : {1.0f, -1.0f}) {
          const eng::Point p{b.x + b.width * (0.5f + sx * (0.5f - fx)), b.y + b.height * fy};
          eng::DisplayObject* hit = game_->stage().hitTest(p);
          if (hit && hit->isInside(obj)) {
            found = p;
            break;
          }
        }
      }
    }
    if (shade) shade->setVisible(shown);
    EXPECT_GE(found.x, 0) << "nothing of " << obj->name << " can be touched";
    return found;
  }

  // A fresh store at the given stage and the bedroom opened, shown and past its opening shade
  // when `settled`.
  State_Kamar* openBedroom(int stage, bool settled = true) {
    GameData::clearData();
    GameData::SaveProgress(stage);
    GameData::LEVEL_NOW = 0;
    game_->changeState(Main::STATE_KAMAR);
    frames(1);
    auto* room = dynamic_cast<State_Kamar*>(game_->state());
    if (settled) seconds(1.1);
    return room;
  }

  // Opens the bed puzzle on its first picture as the bedroom does and waits 1.6 s: the shade gone,
  // the hint in, the pieces scattered. The sounds so far are drained.
  State_MiniGame_JigsawKasur* openBedPuzzle() {
    GameData::LEVEL_NOW = 1;
    game_->changeState(Main::STATE_JIGSAWKASUR);
    frames(1);
    auto* s = dynamic_cast<State_MiniGame_JigsawKasur*>(game_->state());
    seconds(1.6);
    played();
    return s;
  }

  // Taps a mini-game's hint panel away and waits out its slide, so the clock runs.
  void dismissHint(BaseState* s) {
    tapOn(s->petunjukText);
    seconds(0.6);
  }
  // Runs frames until the clock ticks once (false if it does not within 1.5 s).
  bool nextTick(BaseState* s) {
    const int before = s->time;
    for (int i = 0; i < 45; ++i) {
      frames(1);
      if (s->time != before) return true;
    }
    return false;
  }

  // Opens the pause menu and, from it, the exit confirmation, each past its slide.
  void openExitConfirmation(BaseState* s) {
    tapOn(s->Tombol_menu);
    seconds(0.6);
    tapOn(s->Menu_BackToMenu);
    seconds(0.6);
  }
  // The best scores as the store on disk holds them (empty when it has none).
  std::vector<std::int64_t> storedScores() {
    return eng::SharedObject::open((dir_ / "save").string(), "toviraData")
        ->getIntList("scoreArr")
        .value_or(std::vector<std::int64_t>{});
  }

  // Names of sounds asked to play since the last call.
  std::vector<std::string> played() { return game_->sound()->drainPlayed(); }

  std::filesystem::path dir_;
  std::shared_ptr<eng::RecordingSoundBackend> sounds_;
  std::unique_ptr<Main> game_;
  std::unique_ptr<eng::HeadlessHost> host_;
};
