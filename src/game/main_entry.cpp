// The game binary: a window by default, or a headless run under the virtual clock.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "Main.h"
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
    "  --script FILE     run a script of commands (- reads standard input); implies --headless\n"
    "  --seed N          seed of the game's one random source\n"
    "  --save-dir DIR    where the save store lives (default: the user's data directory)\n"
    "  --app-dir DIR     the application directory with the asset folders, sounds and movies\n"
    "  --fps N           the start-up frame rate (default 30)\n"
    "  --help            this text\n";

struct Args {
  bool headless = false;
  std::string script;
  std::uint64_t seed = 1;
  bool seeded = false;
  std::string saveDir, appDir;
  int fps = 30;
};

bool parseNumber(const char* s, long long lo, long long hi, long long& out) {
  char* end = nullptr;
  errno = 0;
  out = std::strtoll(s, &end, 10);
  return errno == 0 && end && *end == '\0' && end != s && out >= lo && out <= hi;
}

// 0 = go on, otherwise the exit status.
int parse(int argc, char** argv, Args& a) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](const char* what) -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "borquentival: %s needs %s\n%s", arg.c_str(), what, kUsage);
        return nullptr;
      }
      return argv[++i];
    };
    long long n = 0;
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return -1;
    } else if (arg == "--headless") {
      a.headless = true;
    } else if (arg == "--script") {
      const char* v = value("a file");
      if (!v) return 2;
      a.script = v;
      a.headless = true;
    } else if (arg == "--seed") {
      const char* v = value("a number");
      if (!v || !parseNumber(v, 0, 0x7fffffffffffffffLL, n)) return v ? (std::fprintf(stderr, "borquentival: bad seed\n"), 2) : 2;
      a.seed = static_cast<std::uint64_t>(n);
      a.seeded = true;
    } else if (arg == "--save-dir") {
      const char* v = value("a directory");
      if (!v) return 2;
      a.saveDir = v;
    } else if (arg == "--app-dir") {
      const char* v = value("a directory");
      if (!v) return 2;
      a.appDir = v;
    } else if (arg == "--fps") {
      const char* v = value("a number");
      if (!v || !parseNumber(v, 1, 240, n)) return v ? (std::fprintf(stderr, "borquentival: --fps takes 1 to 240\n"), 2) : 2;
      a.fps = static_cast<int>(n);
    } else {
      std::fprintf(stderr, "borquentival: unknown option %s\n%s", arg.c_str(), kUsage);
      return 2;
    }
  }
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

}  // namespace

int main(int argc, char** argv) {
  Args a;
  if (const int r = parse(argc, argv, a)) return r < 0 ? 0 : r;

  eng::Random::shared().seed(a.seeded ? a.seed : static_cast<std::uint64_t>(SDL_GetPerformanceCounter()));
  if (a.appDir.empty()) a.appDir = findAppDir(argv[0]);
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
      host.run();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "borquentival: %s\n", e.what());
      return 1;
    }
    return 0;
  }

  eng::HeadlessHost host(game, 800, 480);
  if (a.script.empty()) {
    while (!host.quitRequested()) host.runFrames(1);
    return 0;
  }
  ScriptDriver::Hooks hooks;
  hooks.frame = [&] { host.runFrames(1); };
  hooks.screenshot = [&](const std::string& path) { return host.screenshot(path); };
  hooks.loseContext = [&] { host.loseContext(); };
  hooks.resize = [&](int w, int h) { host.resize(w, h); };
  ScriptDriver driver(game, hooks, std::cout, std::cerr);
  if (a.script == "-") return driver.run(std::cin);
  std::ifstream in(a.script);
  if (!in) {
    std::fprintf(stderr, "borquentival: cannot read script \"%s\"\n", a.script.c_str());
    return 2;
  }
  return driver.run(in);
}
