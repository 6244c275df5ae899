/*
 * Feeds short text scripts to a ScriptDriver and checks the returned status, the exact error text
 * and the number of game frames that passed. The driver acts on the game only through hooks, so a
 * test decides what a frame, a lost context or a failed screenshot means. Output and errors
 * collect in two string streams that outlive a single run, which is why tests clear the error
 * stream between scripts. The later tests need no game: they check how command-line arguments are
 * parsed and how folder and script paths are refused, with temporary folders on disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "States/State_Load.h"
#include "driver/CommandLine.h"
#include "driver/ScriptDriver.h"
#include "engine/display/touch.h"
#include "engine/platform/frame.h"
#include "game_fixture.h"

namespace {

namespace fs = std::filesystem;

// An error line must stay one readable line: printable ASCII or well-formed UTF-8, one newline.
bool oneReadableLine(const std::string& s) {
  // find gives the first newline, so requiring it at the last position rules out any other one.
  if (s.empty() || s.back() != '\n' || s.find('\n') != s.size() - 1) return false;
  const std::string body = s.substr(0, s.size() - 1);
  // The limit is one more than the body's length, so nothing is cut and a difference can come only
  // from an escaped byte.
  return ScriptDriver::printable(body, body.size() + 1) == body;
}

// A started game with a driver whose frame hook steps the fixture by one frame and reports that
// the run goes on.
class DriverTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    start();
    ScriptDriver::Hooks hooks;
    hooks.frame = [this] {
      frames(1);
      return true;
    };
    // Refusing each screenshot lets a test reach the driver's failure message without drawing
    // anything.
    hooks.screenshot = [](const std::string&) { return false; };
    hooks.loseContext = [this] { host_->loseContext(); };
    hooks.resize = [this](int w, int h) { host_->resize(w, h); };
    driver_ = std::make_unique<ScriptDriver>(*game_, hooks, out_, err_);
  }
  // Returns the driver's status, 0 for success and 1 for a failed line. The same driver serves
  // each call in a test, and the game keeps its state between calls.
  int run(const std::string& script) {
    std::istringstream in(script);
    return driver_->run(in);
  }
  std::ostringstream out_, err_;
  std::unique_ptr<ScriptDriver> driver_;
};

// Every bad line fails alone: one readable line naming its number, exit 1, and no frame run.
TEST_F(DriverTest, BadLinesFailWithOneReadableLineAndRunNothing) {
  const std::string longWord(5000, 'z');
  // Covers unknown commands, missing and surplus arguments, numbers out of range or not plain
  // decimal, and unreadable bytes. The dump entry gives its length because a plain C string would
  // end before the zero byte.
  const std::vector<std::string> lines = {
      "jump 3", "frames", "frames -1", "frames x", "frames 1000001", "frames 99999999999999999999", "wait",
      "wait 1e8", "wait 3600.5", "wait nan", "wait -inf", "wait -1", "wait 1s", "tap 1", "tap a b", "tap 1 2 100",
      "tap 1 2 -1", "tap 1 2 3 4", "down 1e30 5", "move 5 inf", "up 5 5 0x1", "drag 1 2 3", "drag 1 2 3 4 0",
      "drag 1 2 3 4 10001", "drag 1 2 3 4 5 6 7", "drag-name", "drag-name x 1 2 3 4 5", "expect screen",
      "resize 0 5", "resize 16385 5", "screenshot", "dump now", "background now",
      // Bytes a script may hold: not UTF-8, a bad sequence inside quotes, control characters.
      "expect screen \xff", "expect screen \"\xc3\x28\"", "expect screen \xed\xa0\x80", "tap 1\x01 2",
      std::string("dump\0", 5), "frames 1\x1b[2J", "expect screen " + longWord + "\x7f"};
  for (const std::string& line : lines) {
    err_.str("");
    const auto before = game_->clock().frame();
    EXPECT_EQ(run("# a comment\n\n" + line + "\n"), 1) << ScriptDriver::printable(line);
    EXPECT_EQ(err_.str().rfind("line 3: ", 0), 0u) << err_.str();
    EXPECT_TRUE(oneReadableLine(err_.str())) << ScriptDriver::printable(err_.str());
    EXPECT_LT(err_.str().size(), 400u) << "a long line is cut";
    EXPECT_EQ(game_->clock().frame(), before) << ScriptDriver::printable(line);
  }
  // A comment may hold anything: it is skipped.
  EXPECT_EQ(run("# \xff\x01 comment\n"), 0) << err_.str();
}

// The second case holds characters of two, three and four bytes, which must pass unchanged.
// Newlines are escaped too, so quoted script text cannot split an error line. The last case shows
// the default limit: 300 letters become 200 and three dots.
TEST_F(DriverTest, PrintableEscapesControlsAndBrokenUtf8AndKeepsText) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"tap 1 2", "tap 1 2"},
      {"Sentuh di sini untuk mulai! é ✓ 😀", "Sentuh di sini untuk mulai! é ✓ 😀"},
      {"a\tb\r\n", "a\\x09b\\x0d\\x0a"},
      {"\xff\xfe", "\\xff\\xfe"},
      {"\xc0\xaf", "\\xc0\\xaf"},              // overlong
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},     // a surrogate
      {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},  // above U+10FFFF
      {"ok\xe2\x82", "ok\\xe2\\x82"},          // cut short
      {std::string(300, 'a'), std::string(200, 'a') + "..."},
  };
  for (const auto& c : cases) EXPECT_EQ(ScriptDriver::printable(c.in), c.out) << c.out;
}

TEST_F(DriverTest, ExpectReadsDottedPathsAndComparesNumbersByValue) {
  // The field checks below need a known screen, so the script first runs until the logo is active.
  ASSERT_EQ(run("until-screen logo_state\n"), 0) << err_.str();
  EXPECT_EQ(run("expect gameData.scoreArr.6 0\n"
                "expect gameData.scoreArr [0,0,0,0,0,0,0]\n"
                "expect fps 30.0\n"
                "expect screen logo_state\n"
                "expect gameData.isLoad true\n"),
            0)
      << err_.str();
  err_.str("");
  // The array holds seven scores, so index 6 above is its last and 7 must fail as a missing field,
  // not read as zero.
  EXPECT_EQ(run("expect gameData.scoreArr.7 0\n"), 1);
  EXPECT_NE(err_.str().find("no such field"), std::string::npos) << err_.str();
  err_.str("");
  EXPECT_EQ(run("frames 1\nexpect gameData.currentProgress 3\n"), 1);
  EXPECT_EQ(err_.str(), "line 2: expect gameData.currentProgress: got 0, want 3\n");
}

TEST_F(DriverTest, TouchesAndWaitsRunFramesAtTheCurrentRate) {
  const auto before = game_->clock().frame();
  // Zero is a valid length and adds no frame. The trailing 3 of the second drag is a finger id, so
  // that drag costs the same six frames as the first.
  ASSERT_EQ(run("wait 1\nwait 0\nframes 0\ntap 10 10\ndrag 10 10 50 50 4\ndrag 10 10 50 50 4 3\n"), 0) << err_.str();
  // 30 frames, a tap is two, a drag of four moves is six.
  EXPECT_EQ(game_->clock().frame() - before, 30u + 2u + 6u + 6u);
  ASSERT_EQ(run("dump\n"), 0);
  EXPECT_NE(out_.str().find("\"screen\""), std::string::npos);
}

// Each finger keeps its own id through its phases, and fingers overlap in time.
TEST_F(DriverTest, TouchCommandsCarryTheirFingersId) {
  std::vector<std::pair<int, eng::TouchPhase>> seen;
  game_->stage().addEventListener(eng::events::kTouch, [&](eng::Event& e) {
    for (const eng::Touch& t : static_cast<eng::TouchEvent&>(e).touches()) seen.emplace_back(t.id, t.phase);
  });
  using P = eng::TouchPhase;
  // Finger 2 goes down and up while finger 1 is still held. The last pair names no finger and must
  // arrive as id 0.
  ASSERT_EQ(run("down 100 100 1\ndown 300 300 2\nmove 120 100 1\nup 300 300 2\nup 120 100 1\n"
                "tap 50 50 7\ndrag 10 10 20 20 1 99\ndown 5 5\nup 5 5\n"),
            0)
      << err_.str();
  const std::vector<std::pair<int, P>> want = {
      {1, P::Began}, {2, P::Began}, {1, P::Moved}, {2, P::Ended}, {1, P::Ended}, {7, P::Began}, {7, P::Ended},
      {99, P::Began}, {99, P::Moved}, {99, P::Ended}, {0, P::Began}, {0, P::Ended}};
  EXPECT_EQ(seen, want);
}

TEST_F(DriverTest, TapNameFailsWhenNothingVisibleHasTheName) {
  EXPECT_EQ(run("tap-name nothingCalledThis\n"), 1);
  EXPECT_NE(err_.str().find("no visible object named \"nothingCalledThis\""), std::string::npos) << err_.str();
}

TEST_F(DriverTest, ScreenshotThatCannotBeWrittenFails) {
  EXPECT_EQ(run("screenshot shot.png\n"), 1);
  EXPECT_EQ(err_.str(), "line 1: screenshot \"shot.png\" failed\n");
  // The PNG writer itself: a device that takes no bytes, a missing folder, then a real file.
  eng::Snapshot shot;
  // Two by two pixels at four bytes each make the 16 bytes assigned below.
  shot.width = shot.height = 2;
  shot.rgba.assign(16, 200);
  // On Linux this device opens normally and fails only when bytes are written, so the writer must
  // check its writes and not just the open.
  EXPECT_FALSE(eng::writePng("/dev/full", shot));
  EXPECT_FALSE(eng::writePng((dir_ / "no" / "such" / "a.png").string(), shot));
  EXPECT_TRUE(eng::writePng((dir_ / "a.png").string(), shot));
  // A PNG signature alone is 8 bytes, so a larger file holds more than the signature.
  EXPECT_GT(fs::file_size(dir_ / "a.png"), 8u);
}

// The run around the game ends (a closed window): the script stops there, without a failure.
TEST_F(DriverTest, AClosedRunStopsTheScript) {
  int left = 3;
  ScriptDriver::Hooks hooks;
  hooks.frame = [&] {
    frames(1);
    // With left at 3 the hook returns true, true, then false, so the run ends on the third of the
    // ten frames and dump is not reached.
    return --left > 0;
  };
  ScriptDriver driver(*game_, hooks, out_, err_);
  std::istringstream in("frames 10\ndump\n");
  EXPECT_EQ(driver.run(in), 0);
  EXPECT_TRUE(driver.stopped());
  EXPECT_EQ(out_.str(), "") << "nothing runs after the run has ended";
}

// A missing value points to the help, while a bad value is quoted with the accepted range or kind.
// A word after an option is taken as its value even with a leading dash, as in --seed -3. The
// twenty-digit seed is too large for 64 bits and must be refused, not wrapped.
TEST(CommandLineTest, BadArgumentsAreOneLineAndStatusOne) {
  const struct {
    std::vector<const char*> args;
    const char* error;
  } cases[] = {
      {{"--bogus"}, "unknown option --bogus (see --help)"},
      {{"--\xff\x01"}, "unknown option --\\xff\\x01 (see --help)"},
      {{"--script"}, "--script needs a file (see --help)"},
      {{"--seed"}, "--seed needs a number (see --help)"},
      {{"--seed", "-3"}, "--seed takes a whole number, not \"-3\""},
      {{"--seed", "99999999999999999999"}, "--seed takes a whole number, not \"99999999999999999999\""},
      {{"--fps", "0"}, "--fps takes 1 to 240, not \"0\""},
      {{"--fps", "241"}, "--fps takes 1 to 240, not \"241\""},
      {{"--quit-after", "-1"}, "--quit-after takes 0 to 86400 seconds, not \"-1\""},
      {{"--quit-after", "nan"}, "--quit-after takes 0 to 86400 seconds, not \"nan\""},
      {{"--quit-after", "1e9"}, "--quit-after takes 0 to 86400 seconds, not \"1e9\""},
      {{"--app-dir"}, "--app-dir needs a directory (see --help)"},
      {{"--window", "--headless"}, "--window and --headless exclude each other"},
  };
  for (const auto& c : cases) {
    // Parsing expects the program name first, as main receives it.
    std::vector<const char*> argv = {"borquentival"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    CommandLine cl;
    std::string error;
    EXPECT_EQ(cl.parse(static_cast<int>(argv.size()), argv.data(), error), 1) << c.error;
    EXPECT_EQ(error, c.error);
  }
}

TEST(CommandLineTest, ScriptsRunHeadlessUnlessAWindowIsAsked) {
  std::string error;
  CommandLine plain;
  const char* a[] = {"b", "--script", "s.script", "--seed", "7"};
  ASSERT_EQ(plain.parse(5, a, error), 0) << error;
  EXPECT_TRUE(plain.headless);
  EXPECT_EQ(plain.seed, 7u);
  // A negative value means no quit time was given, since 0 is itself an accepted time.
  EXPECT_LT(plain.quitAfter, 0);
  CommandLine windowed;
  // The lone dash is accepted as the script's name, not refused as an unknown option.
  const char* b[] = {"b", "--window", "--script", "-", "--quit-after", "2.5"};
  ASSERT_EQ(windowed.parse(6, b, error), 0) << error;
  EXPECT_FALSE(windowed.headless);
  EXPECT_TRUE(windowed.window);
  EXPECT_DOUBLE_EQ(windowed.quitAfter, 2.5);
  CommandLine help;
  const char* c[] = {"b", "--fps", "60", "--help"};
  // Help has its own result, -1, so a caller can tell it from 0 for go on and 1 for an error.
  EXPECT_EQ(help.parse(4, c, error), -1);
}

class PathFaultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's folder.
    dir_ = fs::temp_directory_path() / ("borq-paths-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "empty");
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // test looks at it.
    std::ofstream(dir_ / "file") << "frames 1\n";
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

// Both functions return the fault as text, and an empty string means the path is usable.
TEST_F(PathFaultTest, AppDirMustHoldALoadFolderAndScriptsMustBeFiles) {
  const std::string d = dir_.string();
  EXPECT_EQ(appDirFault(d + "/missing"), "application directory \"" + d + "/missing\" does not exist");
  EXPECT_EQ(appDirFault(d + "/file"), "application directory \"" + d + "/file\" is not a folder");
  EXPECT_EQ(appDirFault(d + "/empty"), "application directory \"" + d +
                                           "/empty\" holds none of the asset folders (embed/background/ and the "
                                           "others; see --app-dir)");
  // One of the folders is enough: the others are missing assets, each logged on its own.
  fs::create_directories(dir_ / "one" / State_Load::kFolders[7]);
  EXPECT_EQ(appDirFault(d + "/one"), "");
  EXPECT_EQ(appDirFault(BORQ_ASSET_DIR), "");

  EXPECT_EQ(scriptFault(d + "/empty"), "script \"" + d + "/empty\" is a folder");
  EXPECT_EQ(scriptFault(d + "/missing"), "script \"" + d + "/missing\" does not exist");
  EXPECT_EQ(scriptFault(d + "/file"), "");
  // The dash passes without a file of that name.
  EXPECT_EQ(scriptFault("-"), "");
  // A link to a folder must be followed and refused like the folder itself, with the message
  // naming the link.
  fs::create_directory_symlink(dir_ / "empty", dir_ / "link");
  EXPECT_EQ(scriptFault(d + "/link"), "script \"" + d + "/link\" is a folder");
}

}  // namespace
