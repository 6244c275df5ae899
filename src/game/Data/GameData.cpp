#include "Data/GameData.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <iterator>
#include <set>

#include "engine/assets/asset_manager.h"
#include "engine/core/log.h"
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
constexpr std::int64_t kLastStage = GameData::STATE_CLEANSTREET;
constexpr std::int64_t kLastGameNumber = GameData::GAME_CLEANSTREET;
constexpr std::size_t kGames = 7;

// What LoadData could not use as stored. Before a flush first replaces one of them, the file as
// it was is copied aside, so nothing a person might want back is lost.
struct Odd {
  bool progress = false, lastState = false, lastGame = false, scoreList = false;
  std::set<std::size_t> scores;
};
Odd odd;

std::vector<std::int64_t> widen(const std::vector<std::int32_t>& v) { return {v.begin(), v.end()}; }

void openStore() { GameData::toviraSave = eng::SharedObject::open(GameData::saveDir, GameData::STORE_NAME); }

std::string label(const char* key) { return std::string("store \"toviraData\": \"") + key + "\" "; }

// A log line shows at most this much of a stored value.
constexpr std::size_t kShown = 60;

std::string shown(const std::string& s) { return "\"" + eng::printable(s, kShown, "\"\\") + "\""; }

enum class Read { Absent, Ok, Odd };

// Reads a whole number into lo..hi; `out` holds the default and keeps it for an odd value.
Read readWhole(const eng::SharedObject& s, const char* key, std::int64_t lo, std::int64_t hi, std::int64_t& out) {
  if (s.holdsNothing(key)) return Read::Absent;
  const auto w = s.getWhole(key);
  if (!w) {
    eng::logLine(label(key) + "holds " + s.describe(key, kShown) + ", not a whole number; it reads as " +
                 std::to_string(out));
    return Read::Odd;
  }
  if (w->clamped || w->value < lo || w->value > hi) {
    out = std::clamp(w->value, lo, hi);
    eng::logLine(label(key) + "holds " + s.describe(key, kShown) + ", beyond " + std::to_string(lo) + " to " +
                 std::to_string(hi) + "; it reads as " + std::to_string(out));
    return Read::Odd;
  }
  out = w->value;
  return Read::Ok;
}

// Reads the best scores, entry by entry: an entry that is no whole number reads as 0, one beyond
// the score range as the nearer end; the rest as stored.
Read readScores(const eng::SharedObject& s) {
  if (s.holdsNothing(kScores)) return Read::Absent;
  const auto list = s.getWholeList(kScores);
  if (!list) {
    eng::logLine(label(kScores) + "holds " + s.describe(kScores, kShown) +
                 ", not a list of whole numbers; it reads as seven zeros");
    GameData::scoreArr.assign(kGames, 0);
    return Read::Odd;
  }
  GameData::scoreArr.assign(list->size(), 0);
  std::string what;
  std::size_t listed = 0;
  for (std::size_t i = 0; i < list->size(); ++i) {
    const auto& e = (*list)[i];
    std::int64_t v = 0;
    if (e) v = std::clamp<std::int64_t>(e->value, INT32_MIN, INT32_MAX);
    GameData::scoreArr[i] = static_cast<std::int32_t>(v);
    if (e && !e->clamped && e->value == v) continue;
    odd.scores.insert(i);
    if (++listed <= 7) {
      what += (listed > 1 ? ", " : "") + std::string("game ") + std::to_string(i + 1) + " reads as " +
              std::to_string(v) + (e ? " (beyond the score range)" : " (not a whole number)");
    }
  }
  if (listed == 0) return Read::Ok;
  if (listed > 7) what += " and " + std::to_string(listed - 7) + " more";
  eng::logLine(label(kScores) + "holds " + s.describe(kScores, kShown) + ": " + what);
  return Read::Odd;
}

// A whole number of 0..hi under `key`: 0 when absent (written at once, with its own flush) or
// odd (then `isOdd` is set).
std::int64_t readCount(eng::SharedObject& s, const char* key, std::int64_t hi, bool& isOdd) {
  std::int64_t v = 0;
  switch (readWhole(s, key, 0, hi, v)) {
    case Read::Absent:
      s.setInt(key, 0);
      s.flush();
      break;
    case Read::Odd:
      isOdd = true;
      break;
    case Read::Ok:
      break;
  }
  return v;
}

// Called before a write that replaces what LoadData could not use.
void keepBeforeReplacing(bool replacesOdd) {
  if (replacesOdd && GameData::toviraSave->keepCopyOfOriginal()) odd = {};
}

bool anyOdd() { return odd.progress || odd.lastState || odd.lastGame || odd.scoreList || !odd.scores.empty(); }
}  // namespace

void GameData::LoadData() {
  // After a failed flush the record in memory is newer than the file: it stays the truth.
  if (toviraSave && toviraSave->unsaved()) {
    eng::logLine("store \"toviraData\" holds progress that is not on disk yet; the game in memory is kept");
    toviraSave->flush();
    return;
  }
  openStore();
  odd = {};
  eng::SharedObject& s = *toviraSave;
  // Each key is read on its own; each missing one gets its default and its own flush.
  currentProgress = static_cast<std::int32_t>(readCount(s, kProgress, kLastStage, odd.progress));

  lastState = kFirstState;
  if (s.holdsNothing(kLastState)) {
    s.setString(kLastState, lastState);
    s.flush();
  } else if (auto v = s.getString(kLastState); v && resumableState(*v)) {
    lastState = *v;
  } else {
    odd.lastState = true;
    eng::logLine(label(kLastState) + "holds " + (v ? shown(*v) : s.describe(kLastState, kShown)) +
                 ", which names no world screen; it reads as \"" + kFirstState + "\"");
  }

  lastGame = static_cast<std::uint32_t>(readCount(s, kLastGame, kLastGameNumber, odd.lastGame));

  switch (readScores(s)) {
    case Read::Absent:
      scoreArr.assign(kGames, 0);
      s.setIntList(kScores, widen(scoreArr));
      s.flush();
      break;
    case Read::Odd:
      odd.scoreList = odd.scores.empty();
      break;
    case Read::Ok:
      break;
  }
}

void GameData::clearData() {
  const bool replacesOdd = anyOdd();
  openStore();
  currentProgress = 0;
  lastState = kFirstState;
  lastGame = 0;
  scoreArr.assign(kGames, 0);
  keepBeforeReplacing(replacesOdd);
  odd = {};
  eng::SharedObject& s = *toviraSave;
  s.setInt(kProgress, currentProgress);
  s.setString(kLastState, lastState);
  s.setInt(kLastGame, lastGame);
  s.setIntList(kScores, widen(scoreArr));
  s.flush();
}

void GameData::SaveScore(std::int32_t game, std::int32_t score) {
  if (!toviraSave) return;
  eng::SharedObject& s = *toviraSave;
  // A stored list shorter than the game number grows with zeros, so the score has its slot and
  // nothing reads or writes outside the list.
  if (game >= 1) {
    const auto index = static_cast<std::size_t>(game - 1);
    if (scoreArr.size() <= index) scoreArr.resize(index + 1, 0);
    if (score >= scoreArr[index]) {
      scoreArr[index] = score;
      // Only this game's entry changes on disk: the others stay as stored, and so does this one
      // when it already holds as much (a stored value beyond the score range is never lowered).
      const auto stored = s.getWholeList(kScores);
      if (!stored) {
        keepBeforeReplacing(odd.scoreList);
        s.setIntList(kScores, widen(scoreArr));
      } else if (index >= stored->size() || !(*stored)[index] || (*stored)[index]->value < score) {
        keepBeforeReplacing(odd.scores.count(index) > 0);
        s.setListElement(kScores, index, score);
      }
    }
  }
  if (!s.getWholeList(kScores)) {
    keepBeforeReplacing(odd.scoreList);
    s.setIntList(kScores, widen(scoreArr));
  }
  if (game > 0 && lastGame < static_cast<std::uint32_t>(game)) {
    lastGame = static_cast<std::uint32_t>(game);
    keepBeforeReplacing(odd.lastGame);
    s.setInt(kLastGame, lastGame);
  }
  s.flush();
}

void GameData::SaveProgress(std::int32_t stage) {
  if (!toviraSave) return;
  if (stage >= currentProgress) {
    currentProgress = stage;
    keepBeforeReplacing(odd.progress);
    toviraSave->setInt(kProgress, currentProgress);
    toviraSave->flush();
  }
}

void GameData::SaveLastState(const std::string& state) {
  if (!toviraSave) return;
  lastState = state;
  keepBeforeReplacing(odd.lastState);
  toviraSave->setString(kLastState, lastState);
  toviraSave->flush();
}

bool GameData::resumableState(const std::string& id) {
  static const char* const kResumable[] = {kFirstState, "kamar_state", "mainmap_state", "masjid_state",
                                           "Rumah_Tovira_state"};
  return std::any_of(std::begin(kResumable), std::end(kResumable), [&](const char* r) { return id == r; });
}

std::string GameData::resumeTarget() {
  if (resumableState(lastState)) return lastState;
  eng::logLine("last screen " + shown(lastState) + " names no world screen; continuing at \"" + kFirstState + "\"");
  return kFirstState;
}

std::int32_t GameData::storedProgress() {
  if (!toviraSave) return currentProgress;
  const auto w = toviraSave->getWhole(kProgress);
  if (!w) return 0;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(w->value, 0, kLastStage));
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
  odd = {};
}
