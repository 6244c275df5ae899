/*
 * Checks how GameData keeps progress, last screen, last game and best scores in step with the JSON
 * store on disk. A test usually writes a store file or starts with none, calls LoadData, saves
 * some values, and compares GameData's static fields with a second, fresh reading of the file. The
 * flush count tells how often the file was written, and captured log lines tell what was reported.
 * Because the fields are static, they are reset around each test, and a reset in the middle of a
 * test stands for a restart of the game.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>

#include "../engine/log_capture.h"
#include "Data/GameData.h"
#include "engine/store/shared_object.h"

namespace fs = std::filesystem;

namespace {

// Works on GameData alone, without starting a game. The folder's name holds the process id and the
// test's name, so tests running side by side do not share a store.
class GameDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("borq-gamedata-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    GameData::resetForTests();
    // Set after the reset and before LoadData, which opens the store in this folder. Tests that
    // reset again have to set it again.
    GameData::saveDir = dir_.string();
  }
  // Two tests also call this and SetUp by hand, to give each row of their table an empty folder.
  void TearDown() override {
    GameData::resetForTests();
    fs::remove_all(dir_);
  }
  // The file name is the store's name plus ".json" and must match what LoadData opens. The stream
  // is a temporary, so the text is closed and on disk when this returns.
  void writeStore(const std::string& json) {
    std::ofstream(dir_ / "toviraData.json") << json;
  }
  // What a fresh open of the store on disk holds.
  std::unique_ptr<eng::SharedObject> reread() { return eng::SharedObject::open(dir_.string(), "toviraData"); }
  // Gives -1 when no store is open, which cannot be mistaken for a store that was never flushed.
  int flushes() const { return GameData::toviraSave ? GameData::toviraSave->flushCount() : -1; }
  std::vector<std::string> files() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir_)) out.push_back(e.path().filename().string());
    // A directory is listed in no particular order, so the names are sorted to make the result
    // stable.
    std::sort(out.begin(), out.end());
    return out;
  }
  std::string readFile(const fs::path& p) const {
    // Binary mode, because the contents are compared byte for byte with what was written.
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  fs::path dir_;
};

// Each missing key is filled and flushed on its own, so an empty store costs four flushes.
TEST_F(GameDataTest, FreshStoreGetsItsFourDefaultsWithOneFlushEach) {
  GameData::LoadData();
  EXPECT_EQ(flushes(), 4);
  EXPECT_EQ(GameData::currentProgress, 0);
  EXPECT_EQ(GameData::lastState, "intro_state");
  EXPECT_EQ(GameData::lastGame, 0u);
  EXPECT_EQ(GameData::scoreArr, std::vector<std::int32_t>(7, 0));
  auto s = reread();
  EXPECT_EQ(s->getInt("currentProgress"), 0);
  EXPECT_EQ(s->getString("lastState"), "intro_state");
  EXPECT_EQ(s->getInt("lastGame"), 0);
  EXPECT_EQ(s->getIntList("scoreArr"), std::vector<std::int64_t>(7, 0));
}

TEST_F(GameDataTest, PartialStoreKeepsWhatItHasAndFillsTheRest) {
  writeStore(R"({"currentProgress": 4, "scoreArr": [10, 20]})");
  GameData::LoadData();
  // Two of the four keys were missing, lastState and lastGame, and each took one flush.
  EXPECT_EQ(flushes(), 2);
  EXPECT_EQ(GameData::currentProgress, 4);
  EXPECT_EQ(GameData::lastState, "intro_state");
  EXPECT_EQ(GameData::lastGame, 0u);
  // A stored list is used as stored, whatever its length.
  EXPECT_EQ(GameData::scoreArr, (std::vector<std::int32_t>{10, 20}));
}

// The rows run one after another on the same store, so each builds on the one before and their
// order matters.
TEST_F(GameDataTest, SaveScoreKeepsTheBestAndAlwaysRaisesLastGameAndFlushes) {
  GameData::LoadData();
  struct Case {
    std::int32_t game, score, best;
    std::uint32_t lastGame;
  };
  const Case cases[] = {
      {2, 500, 500, 2},   // first score
      {2, 500, 500, 2},   // a tie is stored again
      {2, 300, 500, 2},   // lower keeps the best
      {5, -40, 0, 5},     // negative never replaces 0, still raises lastGame
      {3, 900, 900, 5},   // lastGame only rises
  };
  int before = flushes();
  for (const Case& c : cases) {
    GameData::SaveScore(c.game, c.score);
    // The count goes up by exactly one per call, also in the rows where neither the best score nor
    // lastGame changes.
    EXPECT_EQ(flushes(), ++before) << "every SaveScore flushes";
    EXPECT_EQ(GameData::bestScore(static_cast<std::uint32_t>(c.game)), c.best);
    EXPECT_EQ(GameData::lastGame, c.lastGame);
  }
  auto s = reread();
  // Games count from 1 and the list from 0: the 500 of game 2 is at index 1 and the 900 of game 3
  // at index 2.
  EXPECT_EQ(s->getIntList("scoreArr"), (std::vector<std::int64_t>{0, 500, 900, 0, 0, 0, 0}));
  EXPECT_EQ(s->getInt("lastGame"), 5);
}

TEST_F(GameDataTest, ShortStoredScoreListGrowsInsteadOfWritingOutside) {
  writeStore(R"({"currentProgress": 1, "lastState": "kamar_state", "lastGame": 1, "scoreArr": [1000]})");
  GameData::LoadData();
  // Asking for a game past the end of the short list gives 0 and does not need the list to grow.
  EXPECT_EQ(GameData::bestScore(7), 0);
  // Saving game 7 fills the gap with zeros up to index 6 and leaves the stored 1000 in place.
  GameData::SaveScore(7, 250);
  EXPECT_EQ(GameData::scoreArr, (std::vector<std::int32_t>{1000, 0, 0, 0, 0, 0, 250}));
  EXPECT_EQ(reread()->getIntList("scoreArr"), (std::vector<std::int64_t>{1000, 0, 0, 0, 0, 0, 250}));
}

TEST_F(GameDataTest, SaveProgressNeverLowersAndSkipsTheFlushWhenIgnored) {
  GameData::LoadData();
  GameData::SaveProgress(9);
  const int after = flushes();
  GameData::SaveProgress(1);
  // A lower stage is ignored before anything is written, so the count does not move.
  EXPECT_EQ(flushes(), after);
  EXPECT_EQ(GameData::currentProgress, 9);
  GameData::SaveProgress(9);  // equal is written again
  EXPECT_EQ(flushes(), after + 1);
  EXPECT_EQ(reread()->getInt("currentProgress"), 9);
}

TEST_F(GameDataTest, ClearDataResetsAllFourInOneFlushAndLeavesLevelNow) {
  GameData::LoadData();
  GameData::SaveProgress(6);
  GameData::SaveScore(4, 1200);
  GameData::SaveLastState("mainmap_state");
  // The level being played is not one of the four stored values, so clearData has to leave it
  // alone.
  GameData::LEVEL_NOW = 4;
  GameData::clearData();
  EXPECT_EQ(flushes(), 1) << "clearData opens the store again and flushes once";
  EXPECT_EQ(GameData::LEVEL_NOW, 4u);
  auto s = reread();
  EXPECT_EQ(s->getInt("currentProgress"), 0);
  EXPECT_EQ(s->getString("lastState"), "intro_state");
  EXPECT_EQ(s->getInt("lastGame"), 0);
  EXPECT_EQ(s->getIntList("scoreArr"), std::vector<std::int64_t>(7, 0));
}

TEST_F(GameDataTest, ReloadingReadsWhatWasSaved) {
  GameData::LoadData();
  GameData::SaveLastState("masjid_state");
  GameData::SaveProgress(4);
  // Wipes the values in memory, so whatever is right after the next load must have come from the
  // file.
  GameData::resetForTests();
  GameData::saveDir = dir_.string();
  GameData::LoadData();
  // The store already had its four keys, so loading had nothing to fill in and wrote nothing.
  EXPECT_EQ(flushes(), 0);
  EXPECT_EQ(GameData::lastState, "masjid_state");
  EXPECT_EQ(GameData::currentProgress, 4);
}

// Stores as other versions, hand edits and accidents leave them. Each value is read on its own:
// an odd one costs only its own key (or its own game), with one line naming it; nothing the game
// does not use is lost, on disk or in a copy kept before the first flush that replaces it.
TEST_F(GameDataTest, HostileStoresCostOnlyTheOddValue) {
  // The scores of an untouched store. Each game has its own value, so a score that lands at the
  // wrong index shows up.
  const std::vector<std::int32_t> baseScores = {1, 2, 3, 4, 5, 6, 7};
  // A megabyte of text, to check that a huge value is neither used as a screen name nor copied
  // whole into the log.
  const std::string mega(1000000, 'x');
  struct Case {
    const char* what;
    std::map<std::string, std::string> raw;  // over a store at stage 3 in the bedroom, game 2, scores 1 to 7
    std::int32_t progress;
    std::string lastState;
    std::uint32_t lastGame;
    std::vector<std::int32_t> scores;
    std::string oddKey;  // the key the one log line names; empty: nothing logged
    bool copyKept;       // the saves below replace the odd value, so a copy of the file is kept first
  };
  // Whole numbers out of range are moved to the nearest limit: stage 2147483648 becomes 9, and
  // lastGame 3000000000 becomes 7. Values that are no whole number, such as true or 4.5, count as
  // 0, while "6" in quotes is read as 6. A copy is due just where the later saves overwrite the
  // odd value: 4.5 reads as 0 and is replaced by game 1, but a lastGame of 7 is not lowered and
  // stays as stored.
  const std::vector<Case> cases = {
      {"plain", {}, 3, "kamar_state", 2, baseScores, "", false},
      {"6.0", {{"currentProgress", "6.0"}}, 6, "kamar_state", 2, baseScores, "", false},
      {"6e0", {{"currentProgress", "6e0"}}, 6, "kamar_state", 2, baseScores, "", false},
      {"\"6\"", {{"currentProgress", "\"6\""}}, 6, "kamar_state", 2, baseScores, "", false},
      {"true", {{"currentProgress", "true"}}, 0, "kamar_state", 2, baseScores, "currentProgress", true},
      {"a list", {{"currentProgress", "[6]"}}, 0, "kamar_state", 2, baseScores, "currentProgress", true},
      {"null holds nothing", {{"currentProgress", "null"}}, 0, "kamar_state", 2, baseScores, "", false},
      {"2147483648", {{"currentProgress", "2147483648"}}, 9, "kamar_state", 2, baseScores, "currentProgress", true},
      {"below 0", {{"currentProgress", "-1"}}, 0, "kamar_state", 2, baseScores, "currentProgress", true},
      {"1e400", {{"currentProgress", "1e400"}}, 9, "kamar_state", 2, baseScores, "currentProgress", true},
      {"lastGame \"3\"", {{"lastGame", "\"3\""}}, 3, "kamar_state", 3, baseScores, "", false},
      {"lastGame 3000000000", {{"lastGame", "3000000000"}}, 3, "kamar_state", 7, baseScores, "lastGame", false},
      {"lastGame 4.5", {{"lastGame", "4.5"}}, 3, "kamar_state", 0, baseScores, "lastGame", true},
      {"score 800.5", {{"scoreArr", "[800.5, 2, 3, 4, 5, 6, 7]"}}, 3, "kamar_state", 2, {0, 2, 3, 4, 5, 6, 7},
       "scoreArr", true},
      {"game 2 at 3000000000", {{"scoreArr", "[1, 3000000000, 3, 4, 5, 6, 7]"}}, 3, "kamar_state", 2,
       {1, INT32_MAX, 3, 4, 5, 6, 7}, "scoreArr", false},
      {"odd entries of other games", {{"scoreArr", "[1, true, \"40\", null, -5, 2147483648, -3000000000]"}}, 3,
       "kamar_state", 2, {1, 0, 40, 0, -5, INT32_MAX, INT32_MIN}, "scoreArr", false},
      {"scores not a list", {{"scoreArr", "{\"a\": 1}"}}, 3, "kamar_state", 2, std::vector<std::int32_t>(7, 0),
       "scoreArr", true},
      {"a short list", {{"scoreArr", "[50]"}}, 3, "kamar_state", 2, {50}, "", false},
      {"extra keys of every type",
       {{"muted", "true"},
        {"version", "1.5"},
        {"settings", "{\"a\": 1}"},
        {"mixed", "[1, \"x\", null]"},
        {"nothing", "null"},
        {"name", "\"Tovira\""},
        {"big", "18446744073709551615"}},
       3, "kamar_state", 2, baseScores, "", false},
      {"lastState masjid", {{"lastState", "\"masjid_state\""}}, 3, "masjid_state", 2, baseScores, "", false},
      {"lastState empty", {{"lastState", "\"\""}}, 3, "intro_state", 2, baseScores, "lastState", true},
      {"lastState kamar", {{"lastState", "\"kamar\""}}, 3, "intro_state", 2, baseScores, "lastState", true},
      {"lastState Load", {{"lastState", "\"Load\""}}, 3, "intro_state", 2, baseScores, "lastState", true},
      {"lastState leaderboard", {{"lastState", "\"leaderboard\""}}, 3, "intro_state", 2, baseScores, "lastState", true},
      {"lastState a mini-game", {{"lastState", "\"Berwudhu\""}}, 3, "intro_state", 2, baseScores, "lastState", true},
      {"lastState a movie", {{"lastState", "\"sholat\""}}, 3, "intro_state", 2, baseScores, "lastState", true},
      {"lastState the menu", {{"lastState", "\"menu_state\""}}, 3, "intro_state", 2, baseScores, "lastState", true},
      {"lastState a number", {{"lastState", "42"}}, 3, "intro_state", 2, baseScores, "lastState", true},
      {"lastState control bytes", {{"lastState", "\"kamar_state\\n\\u0007\""}}, 3, "intro_state", 2, baseScores,
       "lastState", true},
      {"lastState 1 MB", {{"lastState", "\"" + mega + "\""}}, 3, "intro_state", 2, baseScores, "lastState", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // GoogleTest runs these once per test, not per row, so without the two calls a row would find
    // the previous row's store and kept copy.
    TearDown();
    SetUp();
    std::map<std::string, std::string> raw = {{"currentProgress", "3"},
                                              {"lastState", "\"kamar_state\""},
                                              {"lastGame", "2"},
                                              {"scoreArr", "[1, 2, 3, 4, 5, 6, 7]"}};
    // The row's texts replace the plain ones key by key, and keys the plain store lacks are added.
    for (const auto& [k, v] : c.raw) raw[k] = v;
    std::string text = "{";
    // The JSON is put together by hand so that texts like 6.0 or 1e400 reach the file exactly as
    // written. A length above 1 means an entry is already there and a comma is needed.
    for (const auto& [k, v] : raw) text += (text.size() > 1 ? ",\n  \"" : "\n  \"") + k + "\": " + v;
    text += "\n}\n";
    writeStore(text);

    // Made before the load to catch its lines, and made anew for each row so that the counts start
    // from nothing.
    LogCapture log;
    GameData::LoadData();
    EXPECT_EQ(GameData::currentProgress, c.progress);
    EXPECT_EQ(GameData::lastState, c.lastState);
    EXPECT_EQ(GameData::lastGame, c.lastGame);
    EXPECT_EQ(GameData::scoreArr, c.scores);
    if (c.oddKey.empty()) {
      // The front() in the message is evaluated only when the check fails, and then there is a
      // line to show.
      EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    } else {
      ASSERT_EQ(log.lines.size(), 1u);
      EXPECT_NE(log.lines[0].find("\"" + c.oddKey + "\""), std::string::npos) << log.lines[0];
      // The log line names the key and stays short even for the megabyte value.
      EXPECT_LT(log.lines[0].size(), 300u) << log.lines[0].substr(0, 300);
      EXPECT_EQ(log.lines[0].find('\n'), std::string::npos);
    }
    // Loading wrote only what held nothing; every other value is on disk as it was.
    auto s = reread();
    for (const auto& [k, v] : raw) {
      // A null counts as a missing value, so the load has already written the default 0 over it.
      if (v == "null" && k == "currentProgress") {
        EXPECT_EQ(s->getInt(k), 0);
      } else {
        // Compares the text of the value and not its meaning, so 6.0 must not have turned into 6.
        // The bound passed is larger than the longest value in the table.
        EXPECT_EQ(s->describe(k, 2000000), v) << k;
      }
    }

    // A best score of game 1, the last stage and another world screen.
    GameData::SaveScore(1, 100);
    GameData::SaveProgress(9);
    GameData::SaveLastState("mainmap_state");
    s = reread();
    EXPECT_EQ(s->getWhole("currentProgress")->value, 9);
    EXPECT_EQ(s->getString("lastState"), "mainmap_state");
    // With exceptions turned off, text that does not parse gives a discarded value, which is not
    // an array.
    const auto before = nlohmann::json::parse(raw["scoreArr"], nullptr, false);
    const auto after = nlohmann::json::parse(s->describe("scoreArr", 2000000));
    if (before.is_array()) {
      // The list on disk keeps its length: [50] stays one entry long, because game 1 already has
      // its place in it.
      ASSERT_EQ(after.size(), before.size());
      EXPECT_EQ(after[0], 100);
      for (std::size_t i = 1; i < before.size(); ++i) {
        // Only game 1 was saved, so the other entries must still be what the file held, even a
        // true, a null or 3000000000 that the game reads as another number.
        EXPECT_EQ(after[i], before[i]) << "game " << i + 1 << " as stored";
      }
    } else {
      // There was no list to keep entries from, so a new one of seven is written with game 1's
      // score in it.
      EXPECT_EQ(after, nlohmann::json::parse("[100, 0, 0, 0, 0, 0, 0]"));
    }
    for (const auto& [k, v] : raw) {
      if (k != "currentProgress" && k != "lastState" && k != "lastGame" && k != "scoreArr") {
        EXPECT_EQ(s->describe(k, 2000000), v) << "unknown key " << k;
      }
    }
    // Checked in both directions: a row whose odd value survives the saves must not leave a copy
    // behind.
    EXPECT_EQ(fs::exists(dir_ / "toviraData.json.kept-1"), c.copyKept);
    if (c.copyKept) {
      EXPECT_EQ(readFile(dir_ / "toviraData.json.kept-1"), text) << "the file as it was";
    }
    // One odd value is no reason to put the whole file aside, which is what a name with "corrupt"
    // in it would mean.
    for (const std::string& f : files()) EXPECT_EQ(f.find("corrupt"), std::string::npos) << f;

    // What was saved reads back.
    GameData::resetForTests();
    GameData::saveDir = dir_.string();
    GameData::LoadData();
    EXPECT_EQ(GameData::currentProgress, 9);
    EXPECT_EQ(GameData::lastState, "mainmap_state");
    EXPECT_EQ(GameData::bestScore(1), 100);
  }
}

// A folder or an oversized file where the store should be: the game plays on from its defaults in
// memory, never aborts, and what was there is not lost.
TEST_F(GameDataTest, AStoreThatCannotBeReadLeavesTheGamePlayingInMemory) {
  struct Case {
    const char* what;
    bool folder;
  };
  for (const Case& c : {Case{"folder", true}, Case{"oversized file", false}}) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    const fs::path store = dir_ / "toviraData.json";
    // This is well-formed JSON and too big only because of its padding. Its stage 5 must not be
    // taken over, so the 0 expected below shows that the file was not used.
    const std::string big = "{\"currentProgress\": 5, \"pad\": \"" + std::string(2000000, ' ') + "\"}";
    if (c.folder) {
      fs::create_directory(store);
    } else {
      writeStore(big);
    }
    LogCapture log;
    GameData::LoadData();
    EXPECT_EQ(GameData::currentProgress, 0);
    EXPECT_EQ(GameData::lastState, "intro_state");
    EXPECT_EQ(GameData::scoreArr, std::vector<std::int32_t>(7, 0));
    // A folder cannot be replaced, so the opening line is followed by one line for each of the
    // four defaults that could not be flushed. The oversized file is moved aside, after which the
    // flushes work and the one line is the whole report.
    EXPECT_EQ(log.containing("\"toviraData\""), c.folder ? 5u : 1u) << "one line, then one for each failed flush";
    GameData::SaveProgress(2);
    GameData::SaveScore(1, 70);
    EXPECT_EQ(GameData::currentProgress, 2);
    EXPECT_EQ(GameData::bestScore(1), 70);
    if (c.folder) {
      // Four failed flushes while loading, then one each for SaveProgress and SaveScore.
      EXPECT_EQ(log.containing("cannot save"), 6u);
      EXPECT_TRUE(fs::is_directory(store)) << "left where it is";
    } else {
      EXPECT_EQ(readFile(dir_ / "toviraData.json.corrupt-1"), big) << "moved aside whole";
      // With the big file out of the way, a new store was made under the old name and holds the
      // later saves.
      EXPECT_EQ(reread()->getInt("currentProgress"), 2);
    }
  }
}

// A flush that failed leaves the game in memory newer than the file: a later load (after a lost
// GPU context) keeps it, and saves it once the folder can be written again.
TEST_F(GameDataTest, AfterAFailedFlushTheGameInMemoryStaysTheTruth) {
  writeStore(R"({"currentProgress": 2, "lastState": "kamar_state", "lastGame": 2,
                 "scoreArr": [10, 20, 0, 0, 0, 0, 0]})");
  GameData::LoadData();
  const fs::path away = dir_.string() + "-away";
  fs::rename(dir_, away);
  // A plain file now has the folder's name, so no path inside it can be opened or created.
  std::ofstream(dir_) << "not a folder";  // nothing can be written there now
  LogCapture log;
  GameData::SaveProgress(4);
  GameData::SaveLastState("masjid_state");
  GameData::SaveScore(3, 300);
  EXPECT_EQ(log.containing("cannot save"), 3u);
  fs::remove(dir_);
  fs::rename(away, dir_);
  // There is no reset before this load. The file still says stage 2 and "kamar_state", so taking
  // it at its word would lose the three failed saves.
  GameData::LoadData();
  EXPECT_EQ(GameData::currentProgress, 4);
  EXPECT_EQ(GameData::lastState, "masjid_state");
  EXPECT_EQ(GameData::bestScore(3), 300);
  // Game 2's score was not among the failed saves, and it must come through beside them.
  EXPECT_EQ(GameData::bestScore(2), 20);
  auto s = reread();
  EXPECT_EQ(s->getInt("currentProgress"), 4) << "saved again by the load";
  EXPECT_EQ(s->getIntList("scoreArr"), (std::vector<std::int64_t>{10, 20, 300, 0, 0, 0, 0}));
  // With everything on disk, a load reads the store again.
  GameData::LoadData();
  // This load opened the store anew, so its count starts at 0 and shows that nothing was left to
  // save.
  EXPECT_EQ(flushes(), 0);
  EXPECT_EQ(GameData::currentProgress, 4);
}

TEST_F(GameDataTest, ContinueLeadsOnlyToAWorldScreenOrTheStart) {
  for (const char* ok : {"intro_state", "kamar_state", "mainmap_state", "masjid_state", "Rumah_Tovira_state"}) {
    // Set directly and not through a load, so this tests resumeTarget's own check and not the one
    // made while reading the store.
    GameData::lastState = ok;
    EXPECT_EQ(GameData::resumeTarget(), ok);
  }
  // The names must match exactly: real screens outside the world, a wrong case, an empty name and
  // a very long one lead back to the start, with one short log line each.
  for (const std::string& bad : {std::string(), std::string("popup"), std::string("leaderboard"), std::string("load"),
                                 std::string("Puzzle Kasur"), std::string("KAMAR_STATE"), std::string(100000, 'k')}) {
    GameData::lastState = bad;
    LogCapture log;
    EXPECT_EQ(GameData::resumeTarget(), "intro_state") << bad.substr(0, 20);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_LT(log.lines[0].size(), 300u);
  }
}

}  // namespace
