#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {
class AssetManager;
class SharedObject;
}  // namespace eng

// The game-wide record: layout frame, asset registry, flags that cross screens, and the story's
// progress with its save store "toviraData". Everything is class-level; one record per run.
class GameData {
 public:
  // Layout frame: the size GetDynamicValue scales design coordinates to.
  static std::uint32_t CURSTAGEWIDTH;
  static std::uint32_t CURSTAGEHEIGHT;
  // Design frame.
  static constexpr std::uint32_t SCREEN_WIDTH = 800;
  static constexpr std::uint32_t SCREEN_HEIGHT = 480;

  static std::shared_ptr<eng::AssetManager> assets;
  static bool isLoad;
  static std::uint32_t LEVEL_NOW;

  // Saved values.
  static std::int32_t currentProgress;
  static std::string lastState;
  static std::uint32_t lastGame;
  // Empty until the store is read; a stored list is used as stored, whatever its length.
  static std::vector<std::int32_t> scoreArr;
  static std::unique_ptr<eng::SharedObject> toviraSave;

  // Progress stages.
  static constexpr std::int32_t STATE_JIGSAWKASUR = 1;
  static constexpr std::int32_t STATE_G_PAKAIAN = 2;
  static constexpr std::int32_t STATE_PINTU = 3;
  static constexpr std::int32_t STATE_WUDHU = 4;
  static constexpr std::int32_t STATE_SHOLAT = 5;
  static constexpr std::int32_t STATE_CATCHFRUIT = 6;
  static constexpr std::int32_t STATE_DROPBOX = 7;
  static constexpr std::int32_t STATE_MATHRANDOMOPERATION = 8;
  static constexpr std::int32_t STATE_CLEANSTREET = 9;

  // Game numbers: game n keeps its best score at scoreArr[n - 1].
  static constexpr std::uint32_t GAME_JIGSAWKASUR = 1;
  static constexpr std::uint32_t GAME_G_PAKAIAN = 2;
  static constexpr std::uint32_t GAME_WUDHU = 3;
  static constexpr std::uint32_t GAME_CATCHFRUIT = 4;
  static constexpr std::uint32_t GAME_DROPBOX = 5;
  static constexpr std::uint32_t GAME_MATHRANDOMOPERATION = 6;
  static constexpr std::uint32_t GAME_CLEANSTREET = 7;

  static constexpr const char* STORE_NAME = "toviraData";

  static void LoadData();
  static void clearData();
  static void SaveScore(std::int32_t game, std::int32_t score);
  static void SaveProgress(std::int32_t stage);
  static void SaveLastState(const std::string& state);

  // The best score of a game, 0 when the stored list does not reach it.
  static std::int32_t bestScore(std::uint32_t game);

  // Whether `id` may stand in the store as lastState: a world screen or the start, "intro_state".
  static bool resumableState(const std::string& id);
  // Where Continue leads: lastState when it is resumable, otherwise "intro_state" (logged).
  static std::string resumeTarget();
  // The progress stage held in the save store, read as LoadData reads it; the field when no store
  // is open.
  static std::int32_t storedProgress();

  // Where the store's file lives (set by the binary before the first load; tests point it at a
  // temporary directory).
  static std::string saveDir;
  // Back to the start of a run: initial values, no store open. For tests.
  static void resetForTests();
};
