// The game binary: a window by default, or a headless run under the virtual clock.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "Main.h"
#include "States/State_Load.h"
#include "driver/ScriptDriver.h"
#include "engine/audio/sdl_mixer_backend.h"
#include "engine/audio/sound_backend.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/platform/headless_host.h"
#include "engine/platform/window_host.h"
#include "engine/share/share.h"
#include "engine/store/shared_object.h"

namespace fs = std::filesystem;

namespace {

const char* kUsage =
    "usage: borquentival [options]\n"
    "  --headless        no window, no audio device, the virtual clock, as fast as the machine goes\n"
    "  --script FILE     run a script of commands (- reads standard input); headless unless --window\n"
    "  --window          a window even with --script: the script drives the window game at real time\n"
    "  --quit-after S    leave S seconds after the script has ended (or after the start, without one)\n"
    "  --seed N          seed of the game's one random source\n"
    "  --save-dir DIR    where the save store lives (default: the user's data directory)\n"
    "  --app-dir DIR     the application directory with the asset folders, sounds and movies\n"
    "  --fps N           the start-up frame rate (default 30)\n"
    "  --help            this text\n";

constexpr double kMaxQuitAfter = 24 * 3600;

struct Args {
  bool headless = false;
  bool window = false;
  std::string script;
  std::uint64_t seed = 1;
  bool seeded = false;
  std::string saveDir, appDir;
  int fps = 30;
  double quitAfter = -1;  // seconds; negative: run on
};

// Every refusal is one line on standard error and exit status 1.
int refuse(const std::string& what) {
  std::fprintf(stderr, "borquentival: %s\n", what.c_str());
  return 1;
}

bool parseNumber(const char* s, long long lo, long long hi, long long& out) {
  char* end = nullptr;
  errno = 0;
  out = std::strtoll(s, &end, 10);
  return errno == 0 && end && *end == '\0' && end != s && out >= lo && out <= hi;
}

bool parseSeconds(const char* s, double& out) {
  char* end = nullptr;
  errno = 0;
  out = std::strtod(s, &end);
  return errno == 0 && end && *end == '\0' && end != s && out >= 0 && out <= kMaxQuitAfter;
}

// 0 = go on, -1 = done (help shown), otherwise the exit status.
int parse(int argc, char** argv, Args& a) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = ScriptDriver::printable(argv[i]);
    const char* v = nullptr;
    auto value = [&](const char*) {
      if (i + 1 >= argc) return false;
      v = argv[++i];
      return true;
    };
    auto missing = [&](const char* what) { return refuse(arg + " needs " + what + " (see --help)"); };
    long long n = 0;
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return -1;
    } else if (arg == "--headless") {
      a.headless = true;
    } else if (arg == "--window") {
      a.window = true;
    } else if (arg == "--script") {
      if (!value("a file")) return missing("a file");
      a.script = v;
    } else if (arg == "--quit-after") {
      if (!value("seconds")) return missing("seconds");
      if (!parseSeconds(v, a.quitAfter))
        return refuse("--quit-after takes 0 to " + std::to_string(int(kMaxQuitAfter)) + " seconds, not \"" +
                      ScriptDriver::printable(v) + "\"");
    } else if (arg == "--seed") {
      if (!value("a number")) return missing("a number");
      if (!parseNumber(v, 0, 0x7fffffffffffffffLL, n)) return refuse("bad seed \"" + ScriptDriver::printable(v) + "\"");
      a.seed = static_cast<std::uint64_t>(n);
      a.seeded = true;
    } else if (arg == "--save-dir") {
      if (!value("a directory")) return missing("a directory");
      a.saveDir = v;
    } else if (arg == "--app-dir") {
      if (!value("a directory")) return missing("a directory");
      a.appDir = v;
    } else if (arg == "--fps") {
      if (!value("a number")) return missing("a number");
      if (!parseNumber(v, 1, 240, n)) return refuse("--fps takes 1 to 240, not \"" + ScriptDriver::printable(v) + "\"");
      a.fps = static_cast<int>(n);
    } else {
      return refuse("unknown option " + arg + " (see --help)");
    }
  }
  if (a.window && a.headless) return refuse("--window and --headless exclude each other");
  if (!a.script.empty() && !a.window) a.headless = true;
  return 0;
}

// The build tree's application directory, else the installed one, else beside the binary.
std::string findAppDir(const char* argv0) {
  for (const char* dir : {BORQ_BUILD_APP_DIR, BORQ_INSTALL_APP_DIR}) {
    if (fs::is_directory(fs::path(dir) / "embed")) return dir;
  }
  std::error_code ec;
  const fs::path self = fs::canonical(fs::path(argv0), ec);
  if (!ec) {
    const fs::path beside = self.parent_path().parent_path() / "share" / "borquentival";
    if (fs::is_directory(beside)) return beside.string();
  }
  return BORQ_BUILD_APP_DIR;
}

// Empty when the directory holds at least one of the load screen's folders, else why not:
// without any of them the game would run blank.
std::string appDirFault(const std::string& dir) {
  std::error_code ec;
  const std::string shown = "\"" + ScriptDriver::printable(dir) + "\"";
  if (!fs::exists(dir, ec)) return "application directory " + shown + " does not exist";
  if (!fs::is_directory(dir, ec)) return "application directory " + shown + " is not a folder";
  for (const char* folder : State_Load::kFolders) {
    if (fs::is_directory(fs::path(dir) / folder, ec)) return {};
  }
  return "application directory " + shown + " holds none of the asset folders (" + State_Load::kFolders[0] +
         " and the others); see --app-dir";
}

// Empty when the script can be read as a stream, else why not.
std::string scriptFault(const std::string& path) {
  if (path == "-") return {};
  std::error_code ec;
  const std::string shown = "\"" + ScriptDriver::printable(path) + "\"";
  const auto st = fs::status(path, ec);
  if (!fs::exists(st)) return "script " + shown + " does not exist";
  if (fs::is_directory(st)) return "script " + shown + " is a folder";
  return {};
}

// Runs the window's frames at the game's own pace for `seconds` of real time, in short runs so
// the deadline is kept even when frames are slow. False once the window has closed.
bool runWindowFor(eng::WindowHost& host, eng::Application& game, double seconds) {
  using Clock = std::chrono::steady_clock;
  const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  for (;;) {
    const double left = std::chrono::duration<double>(end - Clock::now()).count();
    if (left <= 0) return true;
    const int fps = std::max(1, game.frameRate());
    const int n = std::clamp(static_cast<int>(left * fps), 1, std::max(1, fps / 4));
    if (host.run(n) < n || game.quitRequested()) return false;
  }
}

}  // namespace

int main(int argc, char** argv) {
  Args a;
  if (const int r = parse(argc, argv, a)) return r < 0 ? 0 : r;

  eng::Random::shared().seed(a.seeded ? a.seed : static_cast<std::uint64_t>(SDL_GetPerformanceCounter()));
  if (a.appDir.empty()) a.appDir = findAppDir(argv[0]);
  if (const std::string fault = appDirFault(a.appDir); !fault.empty()) return refuse(fault);
  if (const std::string fault = scriptFault(a.script); !a.script.empty() && !fault.empty()) return refuse(fault);
  std::ifstream file;
  if (!a.script.empty() && a.script != "-") {
    file.open(a.script);
    if (!file) return refuse("cannot read script \"" + ScriptDriver::printable(a.script) + "\"");
  }
  std::istream& script = a.script == "-" ? std::cin : file;
  if (a.saveDir.empty()) a.saveDir = eng::SharedObjectStore::defaultDirectory("Borquentival", "Zendrill");
  if (a.saveDir.empty()) a.saveDir = ".";

  Main::Options opt;
  opt.appDir = a.appDir;
  opt.saveDir = a.saveDir;
  opt.headless = a.headless;
  if (a.headless) {
    // No device: sounds are recorded, sharing is a fake that keeps the messages.
    eng::Share::installFake();
  } else {
    opt.soundBackend = std::make_shared<eng::SdlMixerSoundBackend>();
  }

  Main game(opt);
  game.setFrameRate(a.fps);
  game.onAddedToStage();

  if (!a.headless) {
    try {
      eng::WindowHost::Options wo;
      wo.title = "Borquentival Zendrill";
      wo.width = 1200;
      wo.height = 720;
      eng::WindowHost host(game, wo);
      int status = 0;
      bool open = true;
      if (a.window) {
        ScriptDriver::Hooks hooks;
        hooks.frame = [&] { return host.run(1) == 1 && !game.quitRequested(); };
        hooks.wait = [&](double s) { return runWindowFor(host, game, s); };
        hooks.loseContext = [&] { host.loseContext(); };
        ScriptDriver driver(game, hooks, std::cout, std::cerr);
        status = driver.run(script);
        open = status == 0 && !driver.stopped() && !game.quitRequested();
      }
      if (open) {
        if (a.quitAfter >= 0) {
          runWindowFor(host, game, a.quitAfter);
        } else {
          host.run();
        }
      }
      return status;
    } catch (const std::exception& e) {
      return refuse(e.what());
    }
  }

  eng::HeadlessHost host(game, 800, 480);
  // Headless, --quit-after counts seconds of the virtual clock.
  auto runOn = [&] {
    if (a.quitAfter < 0) {
      while (!host.quitRequested()) host.runFrames(1);
    } else {
      host.runFrames(static_cast<int>(std::lround(a.quitAfter * game.frameRate())));
    }
  };
  if (a.script.empty()) {
    runOn();
    return 0;
  }
  ScriptDriver::Hooks hooks;
  hooks.frame = [&] { return host.runFrames(1) == 1 && !host.quitRequested(); };
  hooks.screenshot = [&](const std::string& path) { return host.screenshot(path); };
  hooks.loseContext = [&] { host.loseContext(); };
  hooks.resize = [&](int w, int h) { host.resize(w, h); };
  ScriptDriver driver(game, hooks, std::cout, std::cerr);
  const int status = driver.run(script);
  if (status == 0 && a.quitAfter >= 0 && !driver.stopped()) runOn();
  return status;
}
