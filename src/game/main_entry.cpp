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
#include "driver/CommandLine.h"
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

// Every refusal is one line on standard error and exit status 1.
int refuse(const std::string& what) {
  std::fprintf(stderr, "borquentival: %s\n", what.c_str());
  return 1;
}

// The build tree's application directory, else the installed one, else beside the binary.
std::string findAppDir(const char* argv0) {
  for (const char* dir : {BORQ_BUILD_APP_DIR, BORQ_INSTALL_APP_DIR}) {
    // A directory counts only if it holds an `embed` folder; one without it is passed over.
    if (fs::is_directory(fs::path(dir) / "embed")) return dir;
  }
  std::error_code ec;
  // canonical needs the path to exist. With the error code it reports a failure instead of
  // throwing, and the search falls through to the last return.
  const fs::path self = fs::canonical(fs::path(argv0), ec);
  if (!ec) {
    // Two parents up from the binary: /opt/game/bin/borquentival gives
    // /opt/game/share/borquentival.
    const fs::path beside = self.parent_path().parent_path() / "share" / "borquentival";
    if (fs::is_directory(beside)) return beside.string();
  }
  return BORQ_BUILD_APP_DIR;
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
    // At 60 frames a second with 10 s left, 600 is cut to 15, a quarter of a second, before the
    // clock is read again. With 0.01 s left, 0 is raised to 1 so the loop moves on. The inner max
    // matters below 4 frames a second: clamp needs its upper bound to be no less than its lower
    // one.
    const int n = std::clamp(static_cast<int>(left * fps), 1, std::max(1, fps / 4));
    if (host.run(n) < n || game.quitRequested()) return false;
  }
}

}  // namespace

int main(int argc, char** argv) {
  CommandLine a;
  std::string error;
  // Any nonzero result ends the program here: a positive one is a refusal, a negative one prints
  // the usage and exits with status 0.
  if (const int r = a.parse(argc, argv, error)) {
    if (r > 0) return refuse(error);
    std::fputs(CommandLine::kUsage, stdout);
    return 0;
  }

  // Seeded before the game is built, so that whatever the game draws from the shared source
  // follows a given seed.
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

  // Declared before either host, which is built on it: locals die in reverse order, so the host
  // goes first.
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
        // A frame counts only if the host ran it and no quit was asked. `screenshot` and `resize`
        // stay empty with a window.
        hooks.frame = [&] { return host.run(1) == 1 && !game.quitRequested(); };
        hooks.wait = [&](double s) { return runWindowFor(host, game, s); };
        hooks.loseContext = [&] { host.loseContext(); };
        ScriptDriver driver(game, hooks, std::cout, std::cerr);
        status = driver.run(script);
        // The window stays open after a script only if the script succeeded and the run was not
        // ended meanwhile.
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
      // 1.5 s at 30 frames a second is 45 frames.
      host.runFrames(static_cast<int>(std::lround(a.quitAfter * game.frameRate())));
    }
  };
  if (a.script.empty()) {
    runOn();
    return 0;
  }
  // `wait` is left empty, so scripted waits are counted in frames, not in real time.
  ScriptDriver::Hooks hooks;
  hooks.frame = [&] { return host.runFrames(1) == 1 && !host.quitRequested(); };
  hooks.screenshot = [&](const std::string& path) { return host.screenshot(path); };
  hooks.loseContext = [&] { host.loseContext(); };
  hooks.resize = [&](int w, int h) { host.resize(w, h); };
  ScriptDriver driver(game, hooks, std::cout, std::cerr);
  const int status = driver.run(script);
  // Unlike the window, a headless run ends with its script unless --quit-after is given; that time
  // is then added after the script, not counted from the start.
  if (status == 0 && a.quitAfter >= 0 && !driver.stopped()) runOn();
  return status;
}
