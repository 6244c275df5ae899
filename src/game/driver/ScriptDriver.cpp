/*
 * Plays a script against the running game: lines become queued input, advanced frames, or checks
 * and prints of the game's state. run hands each line to runLine, which turns exceptions from
 * runCommand into ordinary failures, and the first failing line ends the run with 1. Time passes
 * through frames or the wait hook, and once either sets stopped_, run reads no further line and
 * still returns 0. dump builds the JSON that both the dump and the expect command use, so what
 * expect can test is exactly what dump shows.
 */
#include "driver/ScriptDriver.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

#include "Data/GameData.h"
#include "Entity/miniGameObject/PuzzlePiece.h"
#include "Main.h"
#include "States/BaseState.h"
#include "States/State_Clean_Street.h"
#include "States/State_Kamar.h"
#include "States/State_Masjid.h"
#include "States/State_RumahTovira.h"
#include "engine/audio/sound_manager.h"
#include "engine/display/container.h"
#include "engine/display/event.h"
#include "engine/display/image.h"
#include "engine/display/movie_clip.h"
#include "engine/display/stage.h"
#include "engine/render/alpha_mask.h"
#include "engine/skeleton/figure.h"
#include "engine/state/state.h"
#include "engine/text/text_field.h"

using nlohmann::json;

namespace {

struct Found {
  eng::DisplayObject* obj = nullptr;
};

// Visits visible objects in drawing order from the bottom, with their effective alpha.
void walk(eng::DisplayObject* o, float parentAlpha, const std::function<void(eng::DisplayObject*, float)>& fn) {
  // A hidden container hides its whole subtree, so nothing below it is visited.
  if (!o->visible()) return;
  // Alpha multiplies down the tree: 0.5 inside a parent at 0.5 arrives as 0.25.
  const float a = parentAlpha * o->alpha();
  fn(o, a);
  if (auto* c = dynamic_cast<eng::Container*>(o)) {
    // Copy: the visitor does not change the tree, but be safe against nothing else.
    for (int i = 0; i < c->numChildren(); ++i) walk(c->childAt(i), a, fn);
  }
}

// Later matches overwrite earlier ones and the overlay is walked after the stage, so the one left
// is drawn on top. An object at alpha 0 still counts, as the walk tests visible() alone.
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
  // The line has to contain cmd, which holds for a word split from that same line. An empty cmd is
  // found at 0, and the call then just trims.
  std::string rest = line.substr(line.find(cmd) + cmd.size());
  const auto b = rest.find_first_not_of(" \t");
  const auto e = rest.find_last_not_of(" \t");
  return b == std::string::npos ? std::string() : rest.substr(b, e - b + 1);
}

// Length of the well-formed UTF-8 sequence at s[i] (no overlong forms, no surrogates, at most
// U+10FFFF), or 0.
std::size_t utf8Length(const std::string& s, std::size_t i) {
  const auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = at(i);
  if (c < 0x80) return 1;
  std::size_t n = 0;
  unsigned lo = 0x80, hi = 0xbf;  // the range of the second byte
  // c0 and c1 could begin nothing but overlong forms, so two-byte sequences start at c2.
  if (c >= 0xc2 && c <= 0xdf) {
    n = 2;
  } else if (c >= 0xe0 && c <= 0xef) {
    n = 3;
    // A second byte below a0 would make this an overlong form. The ed case below keeps out the
    // surrogates, f0 the overlong four-byte forms, and f4 whatever lies beyond U+10FFFF.
    if (c == 0xe0) lo = 0xa0;
    if (c == 0xed) hi = 0x9f;
  } else if (c >= 0xf0 && c <= 0xf4) {
    n = 4;
    if (c == 0xf0) lo = 0x90;
    if (c == 0xf4) hi = 0x8f;
  } else {
    return 0;
  }
  // The length is tested first, so a sequence cut off at the end of the text is refused before its
  // missing bytes are read.
  if (i + n > s.size() || at(i + 1) < lo || at(i + 1) > hi) return 0;
  for (std::size_t k = 2; k < n; ++k) {
    if (at(i + k) < 0x80 || at(i + k) > 0xbf) return 0;
  }
  return n;
}

// Why a command line cannot be read as text, or empty when it can. Tabs separate words.
std::string textFault(const std::string& s) {
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if ((c < 0x20 && c != '\t') || c == 0x7f) return "control character in the line";
    const std::size_t n = utf8Length(s, i);
    if (n == 0) return "the line is not UTF-8 text";
    i += n;
  }
  return {};
}

// The replace handler matters: by default the library throws on a string that is not UTF-8. An
// indent of -1 keeps the output on one line.
std::string showJson(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

// stof throws when there is no number or it is out of range, and the catch makes both a plain
// false. It would accept "12px" up to the p, which the length test refuses, and "inf" and "nan",
// which isfinite refuses.
bool toFloat(const std::string& s, float& out) {
  try {
    std::size_t used = 0;
    out = std::stof(s, &used);
    return used == s.size() && std::isfinite(out);
  } catch (...) {
    return false;
  }
}

bool toCoordinate(const std::string& s, float& out) {
  return toFloat(s, out) && std::fabs(out) <= ScriptDriver::kMaxCoordinate;
}

// Accepts 0 to max. out is written on success alone, so a caller's default survives a refusal.
bool toInt(const std::string& s, int& out, long max = 100000000) {
  try {
    std::size_t used = 0;
    long v = std::stol(s, &used);
    if (used != s.size() || v < 0 || v > max) return false;
    out = static_cast<int>(v);
    return true;
  } catch (...) {
    return false;
  }
}

// Numbers compare by value (1 == 1.0); everything else exactly.
bool sameJson(const json& a, const json& b) {
  // Floats from the game keep their float rounding when widened: an alpha of 0.25 equals a typed
  // 0.25, but 0.1f does not equal 0.1.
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

// Follows a dotted path: "objects.0.name" takes the array, its element 0, then that object's name.
// The result points into root, which has to outlive it. Null means a missing key, an index out of
// range or a step into a plain value.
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

// Objects the screen's own touch handler reacts to by identity rather than through a listener or
// a button of their own: the places of the world screens and the street's rightmost object.
std::vector<const eng::DisplayObject*> screenControls(eng::State* state) {
  // Clips may still be null here. isControl looks for an existing object in the list, so a null
  // entry matches nothing.
  if (auto* s = dynamic_cast<State_Kamar*>(state)) return {s->kasurClip, s->lemariClip, s->pintuClip};
  if (auto* s = dynamic_cast<State_Masjid*>(state)) return {s->btnWudhuClip, s->btnShalatClip};
  if (auto* s = dynamic_cast<State_RumahTovira*>(state)) return {s->tempatSampahClip, s->papanTulisClip};
  if (auto* s = dynamic_cast<State_Clean_Street*>(state)) {
    // back() needs a non-empty list, hence the order of the tests.
    if (!s->sampahOnStreet.empty() && !s->ended()) return {s->sampahOnStreet.back()};
  }
  return {};
}

// Whether a touch on this object is something a screen reacts to: a button, a draggable piece,
// an object with a touch listener of its own (not the screen or stage, which hear every touch),
// or one the screen's handler looks for.
bool isControl(eng::DisplayObject* o, const std::vector<const eng::DisplayObject*>& screens) {
  // Has to come before the listener test, since a screen may carry a touch listener and would then
  // count as a control itself.
  if (dynamic_cast<eng::State*>(o) || dynamic_cast<eng::Stage*>(o)) return false;
  if (dynamic_cast<eng::Button*>(o) || dynamic_cast<PuzzlePiece*>(o)) return true;
  if (o->hasEventListener(eng::events::kTouch)) return true;
  return std::find(screens.begin(), screens.end(), o) != screens.end();
}

// Whether the object itself draws a pixel at least half opaque at the stage point `p` (its own
// pixels only: a container draws nothing of itself). Pictures answer by their alpha masks, text
// fields and other drawables by their boxes.
bool drawsOpaqueAt(eng::DisplayObject* o, float alpha, eng::Point p) {
  if (alpha < 0.5f || dynamic_cast<eng::Container*>(o)) return false;
  // Bounds and masks are in the object's own coordinates, so the stage point is converted first.
  // The box test then spares the mask lookup for points outside.
  const eng::Point local = o->globalToLocal(p);
  if (!o->localBounds().contains(local.x, local.y)) return false;
  if (auto* img = dynamic_cast<eng::Image*>(o)) return eng::drawnAt(img->texture(), local);
  if (auto* btn = dynamic_cast<eng::Button*>(o)) return eng::drawnAt(btn->upState(), local);
  if (auto* clip = dynamic_cast<eng::MovieClip*>(o)) {
    const eng::Texture* t = clip->currentTexture();
    return t && eng::drawnAt(*t, local);
  }
  // The top byte of the colour is its alpha, and 0x80 is 128 of 255, about half.
  if (auto* text = dynamic_cast<eng::TextField*>(o)) return (text->color() >> 24) >= 0x80 && !text->text().empty();
  return true;
}

}  // namespace

ScriptDriver::ScriptDriver(Main& main, Hooks hooks, std::ostream& out, std::ostream& err)
    : main_(main), hooks_(std::move(hooks)), out_(out), err_(err) {}

// Control characters and bytes that are not UTF-8 become escapes, a newline for instance \x0a, so
// a message stays on one line. The size is tested before each append and characters are not cut,
// so the result can exceed max by up to three bytes, plus the dots that mark a shortened text.
std::string ScriptDriver::printable(const std::string& text, std::size_t max) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size() && out.size() < max) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const std::size_t n = utf8Length(text, i);
    if (c >= 0x20 && c != 0x7f && n > 0) {
      out.append(text, i, n);
      i += n;
    } else {
      static const char* kHex = "0123456789abcdef";
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
      ++i;
    }
  }
  if (i < text.size()) out += "...";
  return out;
}

// The quit request is looked at before each frame, so one made during frame 3 keeps frame 4 from
// running. When the script has already stopped, the call does nothing.
void ScriptDriver::frames(int n) {
  for (int i = 0; i < n && !stopped_; ++i) {
    if (main_.quitRequested() || !hooks_.frame()) stopped_ = true;
  }
}

// Each input gets a frame of its own, so a press and its release are not queued into the same one.
// Callers pass 0 for down, 1 for move and 2 for up, which are cast straight to eng::InputKind and
// must match its values.
void ScriptDriver::touch(int kind, int id, float x, float y) {
  main_.queueInput(static_cast<eng::InputKind>(kind), id, x, y);
  frames(1);
}

// Returns false so that a command can report and give up in one statement.
bool ScriptDriver::fail(int number, const std::string& what) {
  err_ << "line " << number << ": " << what << std::endl;
  return false;
}

int ScriptDriver::run(std::istream& in) {
  std::string line;
  int number = 0;
  while (!stopped_ && std::getline(in, line)) {
    ++number;
    if (!runLine(line, number)) return 1;
    // Keeps a quit from waiting for another line, which matters when the script is typed on
    // standard input.
    if (main_.quitRequested()) break;
  }
  // getline ends the loop alike at the end of the file and on a read error, and bad() tells the
  // two apart.
  if (in.bad()) {
    err_ << "cannot read the script after line " << number << std::endl;
    return 1;
  }
  return 0;
}

bool ScriptDriver::runLine(const std::string& raw, int number) {
  // Nothing a script holds may abort the run: whatever escapes a command is its failure.
  try {
    return runCommand(raw, number);
  } catch (const std::exception& e) {
    return fail(number, "\"" + printable(raw) + "\" failed: " + printable(e.what()));
  }
}

bool ScriptDriver::runCommand(const std::string& raw, int number) {
  std::string line = raw;
  // A file with CRLF line ends leaves the carriage return behind, which textFault would refuse as
  // a control character.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  const auto first = line.find_first_not_of(" \t");
  // Comments leave before the text check, so they may hold bytes that a command may not.
  if (first == std::string::npos || line[first] == '#') return true;
  auto bad = [&](const std::string& why) { return fail(number, "bad command \"" + printable(line) + "\": " + why); };
  if (const std::string fault = textFault(line); !fault.empty()) return bad(fault);
  const std::vector<std::string> w = split(line);
  // There is at least one word: blank lines have returned above, and textFault has refused the
  // other whitespace characters that split would skip.
  const std::string& cmd = w[0];
  const auto args = w.size() - 1;
  float x = 0, y = 0, x2 = 0, y2 = 0;
  int n = 0, id = 0;
  const std::string idRange = "ID 0 to " + std::to_string(kMaxTouchId);
  // A missing ID leaves id at 0: with two arguments touchId(3) is true without reading w[3].
  auto touchId = [&](std::size_t at) { return args < at || toInt(w[at], id, kMaxTouchId); };
  // Sets the x and y of the command to the middle of the object's bounds: x 600 and width 100 give
  // 650.
  auto centreOf = [&](const std::string& name) {
    eng::DisplayObject* o = topmostNamed(main_, name);
    if (!o) return false;
    const eng::Rect b = o->bounds(nullptr);
    x = b.x + b.width / 2, y = b.y + b.height / 2;
    return true;
  };

  if (cmd == "frames") {
    if (args != 1 || !toInt(w[1], n, kMaxFrames)) return bad("frames N, N 0 to " + std::to_string(kMaxFrames));
    frames(n);
  } else if (cmd == "wait") {
    // s stays or becomes -1 for a missing argument, trailing letters and an exception from stod,
    // so the one range test below refuses them all.
    double s = -1;
    try {
      std::size_t used = 0;
      if (args == 1) s = std::stod(w[1], &used);
      if (args == 1 && used != w[1].size()) s = -1;
    } catch (...) {
      s = -1;
    }
    // !(s >= 0) also refuses NaN.
    if (!(s >= 0) || s > kMaxWaitSeconds) return bad("wait SECONDS, 0 to " + std::to_string(int(kMaxWaitSeconds)));
    // With a hook, the hook lets the time pass. Without one, seconds become frames: 1.5 at 30
    // frames a second runs 45.
    if (hooks_.wait) {
      if (!stopped_ && (main_.quitRequested() || !hooks_.wait(s))) stopped_ = true;
    } else {
      frames(static_cast<int>(std::lround(s * main_.frameRate())));
    }
  } else if (cmd == "down" || cmd == "move" || cmd == "up") {
    if (args < 2 || args > 3 || !toCoordinate(w[1], x) || !toCoordinate(w[2], y) || !touchId(3))
      return bad(cmd + " X Y [ID], " + idRange);
    touch(cmd == "down" ? 0 : (cmd == "move" ? 1 : 2), id, x, y);
  } else if (cmd == "tap" || cmd == "tap-name") {
    if (cmd == "tap") {
      if (args < 2 || args > 3 || !toCoordinate(w[1], x) || !toCoordinate(w[2], y) || !touchId(3))
        return bad("tap X Y [ID], " + idRange);
    } else {
      if (args < 1) return bad("tap-name NAME");
      // Takes the whole rest of the line, so the name may hold spaces. drag-name reads a single
      // word instead, because numbers follow it.
      const std::string name = restAfter(line, cmd);
      if (!centreOf(name)) return fail(number, "no visible object named \"" + printable(name) + "\"");
    }
    touch(0, id, x, y);
    touch(2, id, x, y);
  } else if (cmd == "drag" || cmd == "drag-name") {
    n = 10;
    const std::string steps = ", N 1 to " + std::to_string(kMaxDragSteps) + ", " + idRange;
    if (cmd == "drag") {
      if (args < 4 || args > 6 || !toCoordinate(w[1], x) || !toCoordinate(w[2], y) || !toCoordinate(w[3], x2) ||
          !toCoordinate(w[4], y2) || (args >= 5 && (!toInt(w[5], n, kMaxDragSteps) || n == 0)) || !touchId(6))
        return bad("drag X1 Y1 X2 Y2 [N [ID]]" + steps);
    } else {
      if (args < 3 || args > 5 || !toCoordinate(w[2], x2) || !toCoordinate(w[3], y2) ||
          (args >= 4 && (!toInt(w[4], n, kMaxDragSteps) || n == 0)) || !touchId(5))
        return bad("drag-name NAME X Y [N [ID]]" + steps);
      if (!centreOf(w[1])) return fail(number, "no visible object named \"" + printable(w[1]) + "\"");
    }
    touch(0, id, x, y);
    // The last step lands on the target, so the release adds no distance. From x 0 to 100 the
    // default ten steps go to 10, 20 and on to 100, and the whole drag takes 12 frames with press
    // and release.
    for (int i = 1; i <= n; ++i) touch(1, id, x + (x2 - x) * i / n, y + (y2 - y) * i / n);
    touch(2, id, x2, y2);
  } else if (cmd == "until-screen") {
    // The rest of the line is the identifier (some have spaces); two minutes at the most.
    if (args < 1) return bad("until-screen ID");
    const std::string want = restAfter(line, cmd);
    // At 30 frames a second this allows 3600 frames.
    const int maxFrames = 120 * main_.frameRate();
    // The screen is compared before a frame is run, so one that is already showing passes without
    // advancing the game.
    for (int i = 0; main_.currentStateId() != want; ++i) {
      if (i >= maxFrames || main_.quitRequested() || stopped_)
        return fail(number, "screen \"" + printable(want) + "\" not reached");
      frames(1);
    }
  } else if (cmd == "dump") {
    // A file must be named .json, so a stray word after dump is still a mistyped line.
    const std::string ext = ".json";
    // The strict size test refuses a bare ".json", which has no name before the ending.
    const bool named = args == 1 && w[1].size() > ext.size() && w[1].compare(w[1].size() - ext.size(), ext.size(), ext) == 0;
    if (args > 1 || (args == 1 && !named)) return bad("dump [FILE.json]");
    if (args == 0) {
      out_ << showJson(dump()) << std::endl;
    } else {
      std::ofstream file(w[1], std::ios::binary | std::ios::trunc);
      file << showJson(dump()) << '\n';
      // Closed before the test, so that an error while flushing the last bytes is noticed too.
      file.close();
      if (!file) return fail(number, "dump \"" + printable(w[1]) + "\" could not be written");
    }
  } else if (cmd == "expect") {
    if (args < 2) return bad("expect PATH VALUE");
    const std::string path = w[1];
    // The search for the path starts 6 characters on, behind the word "expect", so a short path
    // such as "e" is not found inside the command itself.
    const std::string text = restAfter(line.substr(line.find(path, line.find("expect") + 6) + path.size()), "");
    // With exceptions off, text that is not JSON comes back as discarded. So 12 is a number, true
    // a boolean and a bare word a string, while the string "12" has to be written with its quotes.
    json want = json::parse(text, nullptr, false);
    if (want.is_discarded()) want = text;  // a bare word is a string
    const json d = dump();
    const json* got = atPath(d, path);
    if (!got) return fail(number, "expect " + path + ": no such field");
    if (!sameJson(*got, want))
      return fail(number, "expect " + path + ": got " + printable(showJson(*got)) + ", want " + printable(showJson(want)));
  } else if (cmd == "screenshot") {
    if (args != 1) return bad("screenshot FILE");
    if (!hooks_.screenshot) return fail(number, "screenshot works in headless runs only");
    if (!hooks_.screenshot(w[1]))
      return fail(number, "screenshot \"" + printable(w[1]) + "\" failed");
  } else if (cmd == "lose-context") {
    if (args != 0) return bad("lose-context");
    hooks_.loseContext();
  } else if (cmd == "resize") {
    int rw = 0, rh = 0;
    // toInt lets 0 through, so it is excluded separately.
    if (args != 2 || !toInt(w[1], rw, kMaxWindowSize) || !toInt(w[2], rh, kMaxWindowSize) || rw == 0 || rh == 0)
      return bad("resize W H, each 1 to " + std::to_string(kMaxWindowSize));
    if (!hooks_.resize) return fail(number, "resize works in headless runs only");
    hooks_.resize(rw, rh);
  } else if (cmd == "background" || cmd == "foreground") {
    if (args != 0) return bad(cmd);
    // Calls the handler directly and runs no frame, so effects that need one show after the next
    // command that advances time.
    if (cmd == "background") {
      main_.onDeactivate();
    } else {
      main_.onActivate();
    }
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
  // On a screen not derived from BaseState the five fields below are null, but the keys remain, so
  // expect can still compare them.
  auto* base = dynamic_cast<BaseState*>(main_.state());
  d["score"] = base ? json(base->score) : json(nullptr);
  d["time"] = base ? json(base->time) : json(nullptr);
  d["timerText"] = base && base->timerTeks ? json(base->timerTeks->text()) : json(nullptr);
  d["scoreText"] = base && base->scoreTeks ? json(base->scoreTeks->text()) : json(nullptr);
  d["reportText"] = base && base->reportTeks ? json(base->reportTeks->text()) : json(nullptr);
  eng::SoundManager* s = main_.sound();
  // Each expect builds a dump as well, so a test of any field also calls drainPlayed.
  d["sounds"] = s ? json(s->drainPlayed()) : json::array();
  d["mute"] = s ? s->mute() : false;
  // Every visible object in drawing order from the bottom, with where its subtree ends, so that
  // what is drawn above an object is what comes after that end.
  struct Entry {
    eng::DisplayObject* obj;
    float alpha;
    // Index one past the last entry of the object's subtree.
    std::size_t end = 0;
    // control marks the object itself, while touch also holds for everything inside a control,
    // such as a picture in a button.
    bool control = false, touch = false;
  };
  std::vector<Entry> drawn;
  const std::vector<const eng::DisplayObject*> places = screenControls(main_.state());
  std::function<void(eng::DisplayObject*, float, bool)> collect = [&](eng::DisplayObject* o, float parentAlpha,
                                                                      bool inControl) {
    if (!o->visible()) return;
    const float a = parentAlpha * o->alpha();
    const bool control = isControl(o, places);
    // An index and not a reference, because the recursive calls grow the vector and may move its
    // entries.
    const std::size_t at = drawn.size();
    drawn.push_back({o, a, 0, control, inControl || control});
    if (auto* c = dynamic_cast<eng::Container*>(o)) {
      for (int i = 0; i < c->numChildren(); ++i) collect(c->childAt(i), a, inControl || control);
    }
    // An object at 3 with two leaves gets the end 6: entries 3 to 5 are its subtree, and from 6 on
    // everything is drawn above it.
    drawn[at].end = drawn.size();
  };
  // The stage goes first, so all of the overlay ranks above it when covers are searched.
  collect(&main_.stage(), 1, false);
  collect(&main_.overlay(), 1, false);
  auto label = [&](std::size_t k) {
    // An unnamed picture is shown by the nearest named object that holds it.
    for (eng::DisplayObject* o = drawn[k].obj; o; o = o->parent()) {
      if (!o->name.empty()) return o == drawn[k].obj ? o->name : "(in " + o->name + ")";
    }
    return std::string("(unnamed)");
  };

  json objects = json::array();
  // By name, for expect: the effective alpha and the stage bounds of each visible named object
  // (the topmost of a name wins) and the animation each visible named figure plays.
  json names = json::object();
  json boxes = json::object();
  json figures = json::object();
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    eng::DisplayObject* o = drawn[i].obj;
    if (o->name.empty()) continue;
    const eng::Rect b = o->bounds(nullptr);
    json entry = {{"name", o->name}, {"x", b.x}, {"y", b.y}, {"w", b.width}, {"h", b.height},
                  {"alpha", drawn[i].alpha}, {"control", drawn[i].control}, {"touch", drawn[i].touch}};
    if (drawn[i].control) {
      // The topmost object drawn above this control whose own pixels cover its centre.
      const eng::Point centre{b.x + b.width / 2, b.y + b.height / 2};
      // Stays null when nothing above the control hides its centre.
      json cover = nullptr;
      // Runs from the top down, so the first hit is the topmost. Testing before the decrement
      // stops the unsigned index at end, and a control drawn last, with end equal to the size,
      // gets no pass at all.
      for (std::size_t k = drawn.size(); k-- > drawn[i].end;) {
        if (drawsOpaqueAt(drawn[k].obj, drawn[k].alpha, centre)) {
          cover = {{"name", label(k)}, {"touch", drawn[k].touch}};
          break;
        }
      }
      entry["cover"] = cover;
    }
    // This list keeps objects that share a name side by side, while the maps below hold one entry
    // a name.
    objects.push_back(std::move(entry));
    names[o->name] = drawn[i].alpha;
    boxes[o->name] = {{"x", b.x}, {"y", b.y}, {"w", b.width}, {"h", b.height}};
    if (auto* f = dynamic_cast<eng::Figure*>(o)) figures[o->name] = f->currentAnimation();
  }
  d["objects"] = objects;
  d["names"] = names;
  d["boxes"] = boxes;
  d["figures"] = figures;
  return d;
}
