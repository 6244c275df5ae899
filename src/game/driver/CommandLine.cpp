/*
 * Turns the argument list into option fields and checks the application directory and script path
 * against the file system. parse goes from left to right, so a repeated option keeps its last
 * value, and it stops at the first problem. Values are checked as they are read, while conflicts
 * between options are judged after the loop, where their order no longer matters. The two path
 * checks are separate calls for after parsing.
 */
#include "driver/CommandLine.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "States/State_Load.h"
#include "driver/ScriptDriver.h"

namespace fs = std::filesystem;

const char* const CommandLine::kUsage =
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

namespace {

std::string quoted(const std::string& s) { return "\"" + ScriptDriver::printable(s) + "\""; }

// strtoll reports overflow through errno, hence the reset before the call. The whole string has to
// be used up: "30x" stops at the x and is refused, and an empty string leaves end equal to s.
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
  // !(out >= 0) also refuses NaN.
  return errno == 0 && end && *end == '\0' && end != s && out >= 0 && out <= CommandLine::kMaxQuitAfter;
}

}  // namespace

int CommandLine::parse(int argc, const char* const* argv, std::string& error) {
  auto refuse = [&](const std::string& why) {
    error = why;
    return 1;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const std::string shown = ScriptDriver::printable(arg);
    const char* v = nullptr;
    // Takes the next argument whatever it looks like: "--script --window" makes "--window" the
    // file name.
    auto value = [&] {
      if (i + 1 >= argc) return false;
      v = argv[++i];
      return true;
    };
    auto missing = [&](const char* what) { return refuse(shown + " needs " + what + " (see --help)"); };
    long long n = 0;
    if (arg == "--help" || arg == "-h") {
      // Leaves at once, so arguments after it are not checked.
      return -1;
    } else if (arg == "--headless") {
      headless = true;
    } else if (arg == "--window") {
      window = true;
    } else if (arg == "--script") {
      if (!value()) return missing("a file");
      script = v;
    } else if (arg == "--quit-after") {
      if (!value()) return missing("seconds");
      if (!parseSeconds(v, quitAfter))
        return refuse("--quit-after takes 0 to " + std::to_string(static_cast<int>(kMaxQuitAfter)) + " seconds, not " +
                      quoted(v));
    } else if (arg == "--seed") {
      if (!value()) return missing("a number");
      // The limit is the largest signed 64-bit value, because the number passes through a long
      // long on its way to the unsigned seed.
      if (!parseNumber(v, 0, 0x7fffffffffffffffLL, n)) return refuse("--seed takes a whole number, not " + quoted(v));
      seed = static_cast<std::uint64_t>(n);
      seeded = true;
    } else if (arg == "--save-dir") {
      if (!value()) return missing("a directory");
      saveDir = v;
    } else if (arg == "--app-dir") {
      if (!value()) return missing("a directory");
      appDir = v;
    } else if (arg == "--fps") {
      if (!value()) return missing("a number");
      if (!parseNumber(v, 1, 240, n)) return refuse("--fps takes 1 to 240, not " + quoted(v));
      fps = static_cast<int>(n);
    } else {
      return refuse("unknown option " + shown + " (see --help)");
    }
  }
  if (window && headless) return refuse("--window and --headless exclude each other");
  // Comes after the conflict test and leaves --window alone: "--script a" ends up headless,
  // "--script a --window" does not.
  if (!script.empty() && !window) headless = true;
  return 0;
}

std::string appDirFault(const std::string& dir) {
  // With an error_code the file system calls return false on an error instead of throwing.
  std::error_code ec;
  if (!fs::exists(dir, ec)) return "application directory " + quoted(dir) + " does not exist";
  if (!fs::is_directory(dir, ec)) return "application directory " + quoted(dir) + " is not a folder";
  for (const char* folder : State_Load::kFolders) {
    if (fs::is_directory(fs::path(dir) / folder, ec)) return {};
  }
  return "application directory " + quoted(dir) + " holds none of the asset folders (" + State_Load::kFolders[0] +
         " and the others; see --app-dir)";
}

std::string scriptFault(const std::string& path) {
  if (path == "-") return {};
  std::error_code ec;
  // One status answers both tests. A pipe or a device passes, since just absence and folders are
  // refused.
  const auto st = fs::status(path, ec);
  if (!fs::exists(st)) return "script " + quoted(path) + " does not exist";
  if (fs::is_directory(st)) return "script " + quoted(path) + " is a folder";
  return {};
}
