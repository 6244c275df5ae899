#pragma once
#include <functional>
#include <istream>
#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

class Main;

// Drives a headless run from a script: one command per line (see README). Output lines are
// flushed at once so another program can drive the game interactively through a pipe.
class ScriptDriver {
 public:
  // What the driver needs of the run around the game.
  struct Hooks {
    std::function<void()> frame;                        // one frame step at the current rate
    std::function<bool(const std::string&)> screenshot; // the stage as drawn, to a PNG
    std::function<void()> loseContext;                  // lose the GPU context and create it again
    std::function<void(int, int)> resize;               // new native window size
  };

  ScriptDriver(Main& main, Hooks hooks, std::ostream& out, std::ostream& err);

  // Runs the script; returns the process exit status (0, or 1 on the first failure).
  int run(std::istream& in);
  // Runs one line (1-based number for messages); false on failure (message written to err).
  bool runLine(const std::string& line, int number);

  // The state of the game as one JSON object (the `dump` command).
  nlohmann::json dump();

 private:
  void frames(int n);
  void touch(int kind, float x, float y);
  bool fail(int number, const std::string& what);

  Main& main_;
  Hooks hooks_;
  std::ostream& out_;
  std::ostream& err_;
};
