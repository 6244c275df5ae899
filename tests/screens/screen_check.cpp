#include "screen_check.h"

#include <cstdio>
#include <limits>
#include <sstream>

namespace screen_check {
namespace {

constexpr float kStageW = 800, kStageH = 480;
constexpr float kSlack = 0.01f;  // layout sums in floats
constexpr float kInf = std::numeric_limits<float>::infinity();

// How far a control may reach: the stage, or where the game's own numbers put it.
struct Reach {
  const char* screen;  // empty: every screen
  const char* name;    // ending in '[': every object of that list
  float left, top, right, bottom;
};

const Reach kReaches[] = {
    // The pause button sits in the top-right corner, 13 past the right edge and 10 above the top,
    // so only its round face shows.
    {"", "Tombol_menu", 0, -10, 813, kStageH},
    // An item falls 7 a frame from y 0 while its top is above 402 (480 less its 78): it stops at
    // 406, 4 past the bottom, and its picture keeps that much clear at its foot.
    {"Membuang Sampah", "imageList[", 0, 0, kStageW, 484},
    // A tile falls 5 a frame from y 300 while its top is above 371 (480 less its 109): it rests at
    // 375, 4 past the bottom, with a clear margin at its foot.
    {"Belajar Matematika", "imageList[", 0, 0, kStageW, 484},
    // The check button stands at a tenth of the width from the right (x 720) and is 85 wide.
    {"Belajar Matematika", "checkButton", 0, 0, 805, kStageH},
};

// Pieces of panels that wait outside the stage until they slide in: the pause menu, the hint
// panel and the two confirmations. Wholly outside, they are not on show.
const char* const kParked[] = {"Menu_Petunjuk", "Menu_BackToMenu", "Menu_Restart", "Menu_MusikOn",
                               "Menu_MusikOff", "petunjuk",        "petunjukText", "btnYes",
                               "btnNo"};

// Layers laid over the whole screen while a panel is open (the report, the pause menu): what lies
// beneath waits and is not for touching then.
const char* const kModal[] = {"Shade", "PauseShade"};

bool nameMatches(const std::string& name, const std::string& pattern) {
  if (!pattern.empty() && pattern.back() == '[') return name.compare(0, pattern.size(), pattern) == 0;
  return name == pattern;
}

struct Box {
  float x, y, w, h;
  float right() const { return x + w; }
  float bottom() const { return y + h; }
  bool meetsStage() const { return right() > 0 && bottom() > 0 && x < kStageW && y < kStageH; }
};

Box boxOf(const nlohmann::json& o) {
  return {o.value("x", 0.f), o.value("y", 0.f), o.value("w", 0.f), o.value("h", 0.f)};
}

std::string fmt(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

std::string describe(const std::string& screen, const std::string& name, const Box& b) {
  return "\"" + screen + "\": " + name + " at (" + fmt(b.x) + ", " + fmt(b.y) + ") " + fmt(b.w) + " x " + fmt(b.h);
}

}  // namespace

std::vector<std::string> check(const nlohmann::json& dump, bool atRest) {
  std::vector<std::string> faults;
  const std::string screen = dump.value("screen", "");
  const nlohmann::json& objects = dump.contains("objects") ? dump["objects"] : nlohmann::json::array();

  // The topmost modal layer on show: controls drawn before it lie beneath it.
  std::size_t modalAt = 0;
  bool modal = false;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    const nlohmann::json& o = objects[i];
    for (const char* m : kModal) {
      if (o.value("name", "") == m && o.value("alpha", 0.f) > 0 && boxOf(o).meetsStage()) modal = true, modalAt = i;
    }
  }

  for (std::size_t i = 0; i < objects.size(); ++i) {
    const nlohmann::json& o = objects[i];
    if (!o.value("control", false)) continue;
    const std::string name = o.value("name", "");
    const Box b = boxOf(o);
    bool parked = false;
    for (const char* p : kParked) parked = parked || (name == p && !b.meetsStage());
    if (parked) continue;

    Box reach{0, 0, kStageW, kStageH};
    for (const Reach& r : kReaches) {
      if ((*r.screen == 0 || screen == r.screen) && nameMatches(name, r.name)) {
        reach = {r.left, r.top, r.right - r.left, r.bottom - r.top};
      }
    }
    std::string past;
    if (b.x < reach.x - kSlack) past += " left to " + fmt(b.x) + ",";
    if (b.y < reach.y - kSlack) past += " top to " + fmt(b.y) + ",";
    if (b.right() > reach.right() + kSlack) past += " right to " + fmt(b.right()) + ",";
    if (b.bottom() > reach.bottom() + kSlack) past += " bottom to " + fmt(b.bottom()) + ",";
    if (!past.empty()) {
      past.pop_back();
      faults.push_back(describe(screen, name, b) + " reaches past the stage:" + past);
    }

    if (!atRest || (modal && i < modalAt)) continue;
    const auto cover = o.find("cover");
    if (cover == o.end()) {
      faults.push_back(describe(screen, name, b) + ": the dump does not say what covers its centre");
    } else if (cover->is_object() && !cover->value("touch", false)) {
      faults.push_back(describe(screen, name, b) + " has its centre covered by " + cover->value("name", "?"));
    }
  }
  return faults;
}

std::vector<std::string> dumpsOf(const std::string& script) {
  std::vector<std::string> files;
  std::istringstream in(script);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string cmd, file, extra;
    if (words >> cmd >> file && cmd == "dump" && !(words >> extra)) files.push_back(file);
  }
  return files;
}

}  // namespace screen_check
