#include "driver/ScriptDriver.h"

#include <cmath>
#include <sstream>
#include <vector>

#include "Data/GameData.h"
#include "Main.h"
#include "States/BaseState.h"
#include "engine/audio/sound_manager.h"
#include "engine/display/container.h"
#include "engine/skeleton/figure.h"
#include "engine/text/text_field.h"

using nlohmann::json;

namespace {

struct Found {
  eng::DisplayObject* obj = nullptr;
};

// Visits visible objects in drawing order from the bottom, with their effective alpha.
void walk(eng::DisplayObject* o, float parentAlpha, const std::function<void(eng::DisplayObject*, float)>& fn) {
  if (!o->visible()) return;
  const float a = parentAlpha * o->alpha();
  fn(o, a);
  if (auto* c = dynamic_cast<eng::Container*>(o)) {
    // Copy: the visitor does not change the tree, but be safe against nothing else.
    for (int i = 0; i < c->numChildren(); ++i) walk(c->childAt(i), a, fn);
  }
}

eng::DisplayObject* topmostNamed(Main& main, const std::string& name) {
  eng::DisplayObject* found = nullptr;
  auto visit = [&](eng::DisplayObject* o, float) {
    if (o->name == name) found = o;
  };
  walk(&main.stage(), 1, visit);
  walk(&main.overlay(), 1, visit);
  return found;
}

std::vector<std::string> split(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  std::string w;
  while (in >> w) words.push_back(w);
  return words;
}

// The line after its command word, trimmed: for arguments that may hold spaces.
std::string restAfter(const std::string& line, const std::string& cmd) {
  std::string rest = line.substr(line.find(cmd) + cmd.size());
  const auto b = rest.find_first_not_of(" \t");
  const auto e = rest.find_last_not_of(" \t");
  return b == std::string::npos ? std::string() : rest.substr(b, e - b + 1);
}

bool toFloat(const std::string& s, float& out) {
  try {
    std::size_t used = 0;
    out = std::stof(s, &used);
    return used == s.size() && std::isfinite(out);
  } catch (...) {
    return false;
  }
}

bool toInt(const std::string& s, int& out) {
  try {
    std::size_t used = 0;
    long v = std::stol(s, &used);
    if (used != s.size() || v < 0 || v > 100000000) return false;
    out = static_cast<int>(v);
    return true;
  } catch (...) {
    return false;
  }
}

// Numbers compare by value (1 == 1.0); everything else exactly.
bool sameJson(const json& a, const json& b) {
  if (a.is_number() && b.is_number()) return a.get<double>() == b.get<double>();
  if (a.is_array() && b.is_array()) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (!sameJson(a[i], b[i])) return false;
    }
    return true;
  }
  return a == b;
}

const json* atPath(const json& root, const std::string& path) {
  const json* cur = &root;
  std::istringstream in(path);
  std::string part;
  while (std::getline(in, part, '.')) {
    if (cur->is_object()) {
      auto it = cur->find(part);
      if (it == cur->end()) return nullptr;
      cur = &*it;
    } else if (cur->is_array()) {
      int i = 0;
      if (!toInt(part, i) || static_cast<std::size_t>(i) >= cur->size()) return nullptr;
      cur = &(*cur)[static_cast<std::size_t>(i)];
    } else {
      return nullptr;
    }
  }
  return cur;
}

}  // namespace

ScriptDriver::ScriptDriver(Main& main, Hooks hooks, std::ostream& out, std::ostream& err)
    : main_(main), hooks_(std::move(hooks)), out_(out), err_(err) {}

void ScriptDriver::frames(int n) {
  for (int i = 0; i < n && !main_.quitRequested(); ++i) hooks_.frame();
}

void ScriptDriver::touch(int kind, float x, float y) {
  main_.queueInput(static_cast<eng::InputKind>(kind), 0, x, y);
  frames(1);
}

bool ScriptDriver::fail(int number, const std::string& what) {
  err_ << "line " << number << ": " << what << std::endl;
  return false;
}

int ScriptDriver::run(std::istream& in) {
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!runLine(line, number)) return 1;
    if (main_.quitRequested()) break;
  }
  return 0;
}

bool ScriptDriver::runLine(const std::string& raw, int number) {
  std::string line = raw;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  const auto first = line.find_first_not_of(" \t");
  if (first == std::string::npos || line[first] == '#') return true;
  const std::vector<std::string> w = split(line);
  const std::string& cmd = w[0];
  const auto args = w.size() - 1;
  auto bad = [&](const std::string& why) { return fail(number, "bad command \"" + line + "\": " + why); };
  float x = 0, y = 0, x2 = 0, y2 = 0;
  int n = 0;

  if (cmd == "frames") {
    if (args != 1 || !toInt(w[1], n)) return bad("frames N");
    frames(n);
  } else if (cmd == "wait") {
    float s = 0;
    if (args != 1 || !toFloat(w[1], s) || s < 0) return bad("wait SECONDS");
    frames(static_cast<int>(std::lround(s * main_.frameRate())));
  } else if (cmd == "down" || cmd == "move" || cmd == "up") {
    if (args != 2 || !toFloat(w[1], x) || !toFloat(w[2], y)) return bad(cmd + " X Y");
    touch(cmd == "down" ? 0 : (cmd == "move" ? 1 : 2), x, y);
  } else if (cmd == "tap" || cmd == "tap-name") {
    if (cmd == "tap") {
      if (args != 2 || !toFloat(w[1], x) || !toFloat(w[2], y)) return bad("tap X Y");
    } else {
      if (args < 1) return bad("tap-name NAME");
      const std::string name = restAfter(line, cmd);
      eng::DisplayObject* o = topmostNamed(main_, name);
      if (!o) return fail(number, "no visible object named \"" + name + "\"");
      const eng::Rect b = o->bounds(nullptr);
      x = b.x + b.width / 2, y = b.y + b.height / 2;
    }
    touch(0, x, y);
    touch(2, x, y);
  } else if (cmd == "drag" || cmd == "drag-name") {
    n = 10;
    if (cmd == "drag") {
      if ((args != 4 && args != 5) || !toFloat(w[1], x) || !toFloat(w[2], y) || !toFloat(w[3], x2) ||
          !toFloat(w[4], y2) || (args == 5 && !toInt(w[5], n)))
        return bad("drag X1 Y1 X2 Y2 [N]");
    } else {
      if ((args != 3 && args != 4) || !toFloat(w[2], x2) || !toFloat(w[3], y2) || (args == 4 && !toInt(w[4], n)))
        return bad("drag-name NAME X Y [N]");
      eng::DisplayObject* o = topmostNamed(main_, w[1]);
      if (!o) return fail(number, "no visible object named \"" + w[1] + "\"");
      const eng::Rect b = o->bounds(nullptr);
      x = b.x + b.width / 2, y = b.y + b.height / 2;
    }
    touch(0, x, y);
    for (int i = 1; i <= n; ++i) touch(1, x + (x2 - x) * i / n, y + (y2 - y) * i / n);
    touch(2, x2, y2);
  } else if (cmd == "until-screen") {
    // The rest of the line is the identifier (some have spaces); two minutes at the most.
    if (args < 1) return bad("until-screen ID");
    const std::string id = restAfter(line, cmd);
    const int maxFrames = 120 * main_.frameRate();
    for (int i = 0; main_.currentStateId() != id; ++i) {
      if (i >= maxFrames || main_.quitRequested()) return fail(number, "screen \"" + id + "\" not reached");
      frames(1);
    }
  } else if (cmd == "dump") {
    if (args != 0) return bad("dump");
    out_ << dump().dump() << std::endl;
  } else if (cmd == "expect") {
    if (args < 2) return bad("expect PATH VALUE");
    const std::string path = w[1];
    const std::string text = line.substr(line.find(path, line.find("expect") + 6) + path.size() + 1);
    json want = json::parse(text, nullptr, false);
    if (want.is_discarded()) want = text;  // a bare word is a string
    const json d = dump();
    const json* got = atPath(d, path);
    if (!got) return fail(number, "expect " + path + ": no such field");
    if (!sameJson(*got, want)) return fail(number, "expect " + path + ": got " + got->dump() + ", want " + want.dump());
  } else if (cmd == "screenshot") {
    if (args != 1) return bad("screenshot FILE");
    if (!hooks_.screenshot || !hooks_.screenshot(w[1])) return fail(number, "screenshot \"" + w[1] + "\" failed");
  } else if (cmd == "lose-context") {
    if (args != 0) return bad("lose-context");
    hooks_.loseContext();
  } else if (cmd == "resize") {
    int rw = 0, rh = 0;
    if (args != 2 || !toInt(w[1], rw) || !toInt(w[2], rh) || rw == 0 || rh == 0) return bad("resize W H");
    hooks_.resize(rw, rh);
  } else if (cmd == "background") {
    main_.onDeactivate();
  } else if (cmd == "foreground") {
    main_.onActivate();
  } else {
    return bad("unknown command");
  }
  return true;
}

json ScriptDriver::dump() {
  json d;
  d["screen"] = main_.currentStateId();
  d["frame"] = main_.clock().frame();
  d["requested"] = main_.lastRequest();
  d["fps"] = main_.frameRate();
  json gd;
  gd["currentProgress"] = GameData::currentProgress;
  gd["lastState"] = GameData::lastState;
  gd["lastGame"] = GameData::lastGame;
  gd["scoreArr"] = GameData::scoreArr;
  gd["LEVEL_NOW"] = GameData::LEVEL_NOW;
  gd["isLoad"] = GameData::isLoad;
  gd["CURSTAGEWIDTH"] = GameData::CURSTAGEWIDTH;
  gd["CURSTAGEHEIGHT"] = GameData::CURSTAGEHEIGHT;
  d["gameData"] = gd;
  auto* base = dynamic_cast<BaseState*>(main_.state());
  d["score"] = base ? json(base->score) : json(nullptr);
  d["time"] = base ? json(base->time) : json(nullptr);
  d["timerText"] = base && base->timerTeks ? json(base->timerTeks->text()) : json(nullptr);
  d["scoreText"] = base && base->scoreTeks ? json(base->scoreTeks->text()) : json(nullptr);
  d["reportText"] = base && base->reportTeks ? json(base->reportTeks->text()) : json(nullptr);
  eng::SoundManager* s = main_.sound();
  d["sounds"] = s ? json(s->drainPlayed()) : json::array();
  d["mute"] = s ? s->mute() : false;
  json objects = json::array();
  // By name, for expect: the effective alpha of each visible named object (the topmost of a
  // name wins) and the animation each visible named figure plays.
  json names = json::object();
  json figures = json::object();
  auto visit = [&](eng::DisplayObject* o, float alpha) {
    if (o->name.empty()) return;
    const eng::Rect b = o->bounds(nullptr);
    objects.push_back({{"name", o->name}, {"x", b.x}, {"y", b.y}, {"w", b.width}, {"h", b.height}, {"alpha", alpha}});
    names[o->name] = alpha;
    if (auto* f = dynamic_cast<eng::Figure*>(o)) figures[o->name] = f->currentAnimation();
  };
  walk(&main_.stage(), 1, visit);
  walk(&main_.overlay(), 1, visit);
  d["objects"] = objects;
  d["names"] = names;
  d["figures"] = figures;
  return d;
}
