#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Data/GameData.h"
#include "engine/store/shared_object.h"

namespace fs = std::filesystem;

namespace {

class GameDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("borq-gamedata-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    GameData::resetForTests();
    GameData::saveDir = dir_.string();
  }
  void TearDown() override {
    GameData::resetForTests();
    fs::remove_all(dir_);
  }
  void writeStore(const std::string& json) {
    std::ofstream(dir_ / "toviraData.json") << json;
  }
  // What a fresh open of the store on disk holds.
  std::unique_ptr<eng::SharedObject> reread() { return eng::SharedObject::open(dir_.string(), "toviraData"); }
  int flushes() const { return GameData::toviraSave ? GameData::toviraSave->flushCount() : -1; }

  fs::path dir_;
};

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
  EXPECT_EQ(flushes(), 2);
  EXPECT_EQ(GameData::currentProgress, 4);
  EXPECT_EQ(GameData::lastState, "intro_state");
  EXPECT_EQ(GameData::lastGame, 0u);
  // A stored list is used as stored, whatever its length.
  EXPECT_EQ(GameData::scoreArr, (std::vector<std::int32_t>{10, 20}));
}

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
    EXPECT_EQ(flushes(), ++before) << "every SaveScore flushes";
    EXPECT_EQ(GameData::bestScore(static_cast<std::uint32_t>(c.game)), c.best);
    EXPECT_EQ(GameData::lastGame, c.lastGame);
  }
  auto s = reread();
  EXPECT_EQ(s->getIntList("scoreArr"), (std::vector<std::int64_t>{0, 500, 900, 0, 0, 0, 0}));
  EXPECT_EQ(s->getInt("lastGame"), 5);
}

TEST_F(GameDataTest, ShortStoredScoreListGrowsInsteadOfWritingOutside) {
  writeStore(R"({"currentProgress": 1, "lastState": "kamar_state", "lastGame": 1, "scoreArr": [1000]})");
  GameData::LoadData();
  EXPECT_EQ(GameData::bestScore(7), 0);
  GameData::SaveScore(7, 250);
  EXPECT_EQ(GameData::scoreArr, (std::vector<std::int32_t>{1000, 0, 0, 0, 0, 0, 250}));
  EXPECT_EQ(reread()->getIntList("scoreArr"), (std::vector<std::int64_t>{1000, 0, 0, 0, 0, 0, 250}));
}

TEST_F(GameDataTest, SaveProgressNeverLowersAndSkipsTheFlushWhenIgnored) {
  GameData::LoadData();
  GameData::SaveProgress(9);
  const int after = flushes();
  GameData::SaveProgress(1);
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
  GameData::resetForTests();
  GameData::saveDir = dir_.string();
  GameData::LoadData();
  EXPECT_EQ(flushes(), 0);
  EXPECT_EQ(GameData::lastState, "masjid_state");
  EXPECT_EQ(GameData::currentProgress, 4);
}

}  // namespace
