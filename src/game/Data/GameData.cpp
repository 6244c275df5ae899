#include "Data/GameData.h"

#include "engine/assets/asset_manager.h"
#include "engine/store/shared_object.h"

std::uint32_t GameData::CURSTAGEWIDTH = 0;
std::uint32_t GameData::CURSTAGEHEIGHT = 0;
std::shared_ptr<eng::AssetManager> GameData::assets;
bool GameData::isLoad = false;
std::uint32_t GameData::LEVEL_NOW = 0;
std::int32_t GameData::currentProgress = 0;
std::string GameData::lastState;
std::uint32_t GameData::lastGame = 0;
std::vector<std::int32_t> GameData::scoreArr;
std::unique_ptr<eng::SharedObject> GameData::toviraSave;
std::string GameData::saveDir = ".";

namespace {
constexpr const char* kProgress = "currentProgress";
constexpr const char* kLastState = "lastState";
constexpr const char* kLastGame = "lastGame";
constexpr const char* kScores = "scoreArr";
constexpr const char* kFirstState = "intro_state";

std::vector<std::int64_t> widen(const std::vector<std::int32_t>& v) { return {v.begin(), v.end()}; }

void openStore() { GameData::toviraSave = eng::SharedObject::open(GameData::saveDir, GameData::STORE_NAME); }
}  // namespace

void GameData::LoadData() {
  openStore();
  eng::SharedObject& s = *toviraSave;
  // Each missing key gets its default and its own flush.
  if (auto v = s.getInt(kProgress)) {
    currentProgress = static_cast<std::int32_t>(*v);
  } else {
    currentProgress = 0;
    s.setInt(kProgress, currentProgress);
    s.flush();
  }
  if (auto v = s.getString(kLastState)) {
    lastState = *v;
  } else {
    lastState = kFirstState;
    s.setString(kLastState, lastState);
    s.flush();
  }
  if (auto v = s.getInt(kLastGame)) {
    lastGame = static_cast<std::uint32_t>(*v);
  } else {
    lastGame = 0;
    s.setInt(kLastGame, lastGame);
    s.flush();
  }
  if (auto v = s.getIntList(kScores)) {
    scoreArr.assign(v->begin(), v->end());
  } else {
    scoreArr.assign(7, 0);
    s.setIntList(kScores, widen(scoreArr));
    s.flush();
  }
}

void GameData::clearData() {
  openStore();
  currentProgress = 0;
  lastState = kFirstState;
  lastGame = 0;
  scoreArr.assign(7, 0);
  eng::SharedObject& s = *toviraSave;
  s.setInt(kProgress, currentProgress);
  s.setString(kLastState, lastState);
  s.setInt(kLastGame, lastGame);
  s.setIntList(kScores, widen(scoreArr));
  s.flush();
}

void GameData::SaveScore(std::int32_t game, std::int32_t score) {
  if (!toviraSave) return;
  // A stored list shorter than the game number grows with zeros, so the score has its slot and
  // nothing reads or writes outside the list.
  if (game >= 1) {
    const auto index = static_cast<std::size_t>(game - 1);
    if (scoreArr.size() <= index) scoreArr.resize(index + 1, 0);
    if (score >= scoreArr[index]) scoreArr[index] = score;
  }
  toviraSave->setIntList(kScores, widen(scoreArr));
  if (game > 0 && lastGame < static_cast<std::uint32_t>(game)) {
    lastGame = static_cast<std::uint32_t>(game);
    toviraSave->setInt(kLastGame, lastGame);
  }
  toviraSave->flush();
}

void GameData::SaveProgress(std::int32_t stage) {
  if (!toviraSave) return;
  if (stage >= currentProgress) {
    currentProgress = stage;
    toviraSave->setInt(kProgress, currentProgress);
    toviraSave->flush();
  }
}

void GameData::SaveLastState(const std::string& state) {
  if (!toviraSave) return;
  lastState = state;
  toviraSave->setString(kLastState, lastState);
  toviraSave->flush();
}

std::int32_t GameData::bestScore(std::uint32_t game) {
  if (game < 1 || game > scoreArr.size()) return 0;
  return scoreArr[game - 1];
}

void GameData::resetForTests() {
  CURSTAGEWIDTH = CURSTAGEHEIGHT = 0;
  assets.reset();
  isLoad = false;
  LEVEL_NOW = 0;
  currentProgress = 0;
  lastState.clear();
  lastGame = 0;
  scoreArr.clear();
  toviraSave.reset();
}
