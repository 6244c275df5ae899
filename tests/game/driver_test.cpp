#include <gtest/gtest.h>

#include <sstream>

#include "driver/ScriptDriver.h"
#include "game_fixture.h"

namespace {

class DriverTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    start();
    ScriptDriver::Hooks hooks;
    hooks.frame = [this] { frames(1); return true; };
    hooks.screenshot = [](const std::string&) { return false; };
    hooks.loseContext = [this] { host_->loseContext(); };
    hooks.resize = [this](int w, int h) { host_->resize(w, h); };
    driver_ = std::make_unique<ScriptDriver>(*game_, hooks, out_, err_);
  }
  int run(const std::string& script) {
    std::istringstream in(script);
    return driver_->run(in);
  }
  std::ostringstream out_, err_;
  std::unique_ptr<ScriptDriver> driver_;
};

TEST_F(DriverTest, BadCommandsFailWithTheirLineNumber) {
  for (const char* line : {"jump 3", "frames", "frames -1", "frames x", "wait", "tap 1", "tap a b", "drag 1 2 3",
                           "drag-name", "expect screen", "resize 0 5", "screenshot", "dump now"}) {
    err_.str("");
    EXPECT_EQ(run(std::string("# a comment\n\n") + line + "\n"), 1) << line;
    EXPECT_EQ(err_.str().rfind("line 3: ", 0), 0u) << line << ": " << err_.str();
  }
}

TEST_F(DriverTest, ExpectReadsDottedPathsAndComparesNumbersByValue) {
  ASSERT_EQ(run("until-screen logo_state\n"), 0) << err_.str();
  EXPECT_EQ(run("expect gameData.scoreArr.6 0\n"
                "expect gameData.scoreArr [0,0,0,0,0,0,0]\n"
                "expect fps 30.0\n"
                "expect screen logo_state\n"
                "expect gameData.isLoad true\n"),
            0)
      << err_.str();
  err_.str("");
  EXPECT_EQ(run("expect gameData.scoreArr.7 0\n"), 1);
  EXPECT_NE(err_.str().find("no such field"), std::string::npos) << err_.str();
  err_.str("");
  EXPECT_EQ(run("frames 1\nexpect gameData.currentProgress 3\n"), 1);
  EXPECT_EQ(err_.str(), "line 2: expect gameData.currentProgress: got 0, want 3\n");
}

TEST_F(DriverTest, TouchesAndWaitsRunFramesAtTheCurrentRate) {
  const auto before = game_->clock().frame();
  ASSERT_EQ(run("wait 1\ntap 10 10\ndrag 10 10 50 50 4\n"), 0) << err_.str();
  // 30 frames, a tap is two, a drag of four moves is six.
  EXPECT_EQ(game_->clock().frame() - before, 30u + 2u + 6u);
  ASSERT_EQ(run("dump\n"), 0);
  EXPECT_NE(out_.str().find("\"screen\""), std::string::npos);
}

TEST_F(DriverTest, TapNameFailsWhenNothingVisibleHasTheName) {
  EXPECT_EQ(run("tap-name nothingCalledThis\n"), 1);
  EXPECT_NE(err_.str().find("no visible object named \"nothingCalledThis\""), std::string::npos) << err_.str();
}

}  // namespace
