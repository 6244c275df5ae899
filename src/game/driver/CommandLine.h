#pragma once
#include <cstdint>
#include <string>

// The game binary's options (see --help and README).
struct CommandLine {
  bool headless = false;
  bool window = false;
  std::string script;  // empty: none; "-": standard input
  std::uint64_t seed = 1;
  bool seeded = false;
  std::string saveDir, appDir;
  int fps = 30;
  double quitAfter = -1;  // seconds after the script (or the start); negative: run on

  static const char* const kUsage;
  static constexpr double kMaxQuitAfter = 24 * 3600;

  // 0: go on; -1: --help was asked (print kUsage, exit 0); otherwise the exit status, with the
  // refusal as one line in `error`.
  int parse(int argc, const char* const* argv, std::string& error);
};

// Empty when `dir` holds at least one of the load screen's folders; otherwise the one line why
// not (without any of them the game would run blank).
std::string appDirFault(const std::string& dir);
// Empty when the script can be read as a stream ("-" always can); otherwise the one line why not.
std::string scriptFault(const std::string& path);
