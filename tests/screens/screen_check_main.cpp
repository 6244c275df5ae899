// Checks the dumps a scenario script wrote: screen_check SCRIPT WORK_DIR. Files named
// NAME.rest.json are moments at rest (both checks), NAME.play.json moments in play (the stage
// check only). Prints every fault and exits 1 if there is one, or if a dump is missing.
#include <fstream>
#include <iostream>
#include <sstream>

#include "screen_check.h"

namespace {

bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: screen_check SCRIPT WORK_DIR\n";
    return 2;
  }
  std::ifstream scriptFile(argv[1]);
  std::stringstream script;
  script << scriptFile.rdbuf();
  if (!scriptFile) {
    std::cerr << "cannot read " << argv[1] << "\n";
    return 1;
  }
  const std::vector<std::string> dumps = screen_check::dumpsOf(script.str());
  int bad = 0;
  if (dumps.empty()) {
    std::cerr << argv[1] << " writes no dump to check\n";
    return 1;
  }
  for (const std::string& name : dumps) {
    const bool rest = endsWith(name, ".rest.json");
    if (!rest && !endsWith(name, ".play.json")) {
      std::cerr << name << ": not named .rest.json or .play.json\n";
      ++bad;
      continue;
    }
    std::ifstream in(std::string(argv[2]) + "/" + name);
    const nlohmann::json dump = nlohmann::json::parse(in, nullptr, false);
    if (!in.is_open() || dump.is_discarded() || !dump.is_object()) {
      std::cerr << name << ": missing or not a dump\n";
      ++bad;
      continue;
    }
    for (const std::string& fault : screen_check::check(dump, rest)) {
      std::cerr << name << ": " << fault << "\n";
      ++bad;
    }
  }
  if (bad) return 1;
  std::cout << dumps.size() << " moments checked, no faults\n";
  return 0;
}
