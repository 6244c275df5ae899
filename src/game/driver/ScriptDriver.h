#pragma once
#include <functional>
#include <istream>
#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

class Main;

// Drives a run from a script: one command per line (see README). Output lines are flushed at
// once so another program can drive the game interactively through a pipe.
class ScriptDriver {
 public:
  // What the driver needs of the run around the game.
  struct Hooks {
    std::function<bool()> frame;                        // one frame; false once the run is over
    std::function<bool(const std::string&)> screenshot; // the stage as drawn, to a PNG
    std::function<void()> loseContext;                  // lose the GPU context and create it again
    std::function<void(int, int)> resize;               // new native window size (empty: refused)
    // Real-time runs only: waits S real seconds while frames run at the game's own pace; false
    // once the run is over. Empty: `wait` runs S seconds' worth of frames at the current rate.
    std::function<bool(double)> wait;
  };

  // The largest values the commands take: beyond them a script is surely mistyped.
  static constexpr int kMaxFrames = 1000000;
  static constexpr double kMaxWaitSeconds = 3600;
  static constexpr int kMaxDragSteps = 10000;
  static constexpr int kMaxTouchId = 99;
  static constexpr float kMaxCoordinate = 100000;
  static constexpr int kMaxWindowSize = 16384;

  ScriptDriver(Main& main, Hooks hooks, std::ostream& out, std::ostream& err);

  // Runs the script; returns the process exit status (0, or 1 on the first failure).
  int run(std::istream& in);
  // Runs one line (1-based number for messages); false on failure (message written to err).
  bool runLine(const std::string& line, int number);
  // True once the run around the game is over (the window was closed, or a quit was asked).
  bool stopped() const { return stopped_; }

  // The state of the game as one JSON object (the `dump` command).
  nlohmann::json dump();

  // `text` with control characters and bytes that are not UTF-8 shown as \xNN, cut to `max`
  // bytes: error lines stay one readable line whatever the script held.
  static std::string printable(const std::string& text, std::size_t max = 200);

 private:
  void frames(int n);
  void touch(int kind, int id, float x, float y);
  bool runCommand(const std::string& line, int number);
  bool fail(int number, const std::string& what);

  Main& main_;
  Hooks hooks_;
  std::ostream& out_;
  std::ostream& err_;
  bool stopped_ = false;
};
