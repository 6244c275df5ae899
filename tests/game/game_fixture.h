#pragma once
// A headless game on a fresh save store, for tests that drive whole screens.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "Data/GameData.h"
#include "Main.h"
#include "Resources/resources_2.h"
#include "engine/assets/asset_manager.h"
#include "engine/audio/sound_backend.h"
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
  // A plain opaque picture of the given size.
  static eng::Texture solid(int w, int h) {
    return eng::Texture(std::make_shared<eng::TextureSource>(w, h, std::vector<std::uint8_t>(w * h * 4, 255)));
  }

  std::filesystem::path dir_;
  std::shared_ptr<eng::RecordingSoundBackend> sounds_;
  std::unique_ptr<Main> game_;
  std::unique_ptr<eng::HeadlessHost> host_;
};
