/*
 * Turns XML text into a SkeletonData and answers lookups by name on the result. loadFile() and
 * load() end in parse(), which runs one SkeletonParser and turns its SkeletonError or bad_alloc
 * into an error result; load() throws that error again. run() checks the document and hands each
 * skeleton element to parseFigure, which sorts the bones so that parents come first and only then
 * lets parseAnimation read the animations, because timelines refer to bones by final index. These
 * steps share context_, the prefix of error messages, and totalKeys_, which counts over the whole
 * file, so a parser serves a single run.
 */
#include "engine/skeleton/skeleton_data.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

namespace eng {

// Clamping first makes each curve give exactly 0 and 1 at its ends, and it is what lets Stepped
// jump to 1 once p reaches 1. At p = 0.25, EaseIn gives 0.0625, EaseOut 1 - 0.5625 = 0.4375 and
// EaseInOut about 0.146.
float applyKeyEase(KeyEase e, float p) {
  if (!(p > 0)) return 0;  // also catches NaN
  if (p >= 1) return 1;
  switch (e) {
    case KeyEase::Linear:
      return p;
    case KeyEase::Stepped:
      return 0;
    case KeyEase::EaseIn:
      return p * p;
    case KeyEase::EaseOut:
      return 1 - (1 - p) * (1 - p);
    case KeyEase::EaseInOut:
      return 0.5f - 0.5f * std::cos(3.14159265358979323846f * p);
  }
  // Reached only if e holds a value outside the enumerators; it then blends linearly.
  return p;
}

// The result points into `animations`, so it is valid only while that vector is neither changed
// nor destroyed.
const AnimationData* FigureData::findAnimation(std::string_view n) const {
  for (const AnimationData& a : animations)
    if (a.name == n) return &a;
  return nullptr;
}

int FigureData::findBone(std::string_view n) const {
  for (std::size_t i = 0; i < bones.size(); ++i)
    if (bones[i].name == n) return static_cast<int>(i);
  return -1;
}

// The pointer belongs to this SkeletonData: a caller that keeps it must also keep the data alive.
// The parser refuses a second figure of the same name within a file, so the first match is the
// only one there.
const FigureData* SkeletonData::findFigure(std::string_view n) const {
  for (const FigureData& f : figures_)
    if (f.name == n) return &f;
  return nullptr;
}

namespace {

namespace lim = skeleton_limits;

// Also bounds rotation, which may therefore span many full turns: 100000 degrees is about 277 of
// them.
constexpr double kMaxCoord = 100000;
constexpr double kMaxScale = 1000;

// Both ends are allowed values.
struct Range {
  double lo, hi;
};

std::string quoted(std::string_view s) {
  // Keep messages on one line and short, whatever the file holds.
  std::string out = "\"";
  std::size_t n = 0;
  for (char c : s) {
    const auto u = static_cast<unsigned char>(c);
    const bool continuation = (u & 0xc0) == 0x80;  // cut between characters, not inside one
    // Only bytes that start a character are counted, so a two-byte letter counts once. Of 61 plain
    // letters, 60 are kept and the last is replaced by the dots.
    if (!continuation && ++n > 60) {
      out += "...";
      break;
    }
    out += (u < 0x20 || u == 0x7f) ? '?' : c;
  }
  out += '"';
  return out;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

// Names end up in log lines and lookups: they must be well-formed UTF-8.
bool validUtf8(std::string_view s) {
  // Each lead byte gives the sequence length, its first payload bits and the smallest code point
  // that needs this length. For C3 A9, cp starts as 3 and becomes (3 << 6) | 0x29 = 0xE9, which is
  // at least 0x80 and passes.
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t len = 0;
    std::uint32_t cp = 0, min = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xe0) == 0xc0) {
      len = 2, cp = c & 0x1f, min = 0x80;
    } else if ((c & 0xf0) == 0xe0) {
      len = 3, cp = c & 0x0f, min = 0x800;
    } else if ((c & 0xf8) == 0xf0) {
      len = 4, cp = c & 0x07, min = 0x10000;
    } else {
      // Reached by a continuation byte with no lead before it and by lead bytes from F8 up.
      return false;
    }
    // A sequence cut off by the end of the string is refused here, before the loop below would
    // read past it.
    if (i + len > s.size()) return false;
    for (std::size_t k = 1; k < len; ++k) {
      const auto d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xc0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3f);
    }
    // The minimum refuses overlong forms: C0 AF would decode to 0x2F, which fits in one byte.
    // Surrogates and values above the Unicode range are refused too.
    if (cp < min || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
    i += len;
  }
  return true;
}

}  // namespace

// Walks the pugixml tree and fills a SkeletonData; every problem throws SkeletonError with a
// message naming the file, the line and the element.
class SkeletonParser {
 public:
  // src is only viewed, so the caller's text must outlive run(). pugixml's load_buffer parses its
  // own copy, which leaves src_ unchanged for counting lines.
  SkeletonParser(std::string_view src, std::string label) : src_(src), label_(std::move(label)) {}

  std::shared_ptr<SkeletonData> run() {
    if (src_.size() > lim::kMaxFileBytes) fail({}, "file is larger than 32 MiB");
    pugi::xml_document doc;
    // Naming the encoding stops pugixml from guessing it from the first bytes.
    const pugi::xml_parse_result r =
        doc.load_buffer(src_.data(), src_.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!r) fail(static_cast<std::ptrdiff_t>(r.offset), std::string("not well-formed XML: ") + r.description());

    pugi::xml_node root;
    for (pugi::xml_node n : doc.children()) {
      if (n.type() == pugi::node_element) {
        if (root) fail(n, "more than one root element");
        root = n;
      } else if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) {
        fail(n, "text outside the root element");
      }
    }
    if (!root) fail({}, "no root element");
    if (std::string_view(root.name()) != "skeletons")
      fail(root, "the root element is <" + std::string(root.name()) + ">, expected <skeletons>");
    checkAttributes(root, {"version"});
    // A missing version is accepted; a version that is present must be 1.
    if (pugi::xml_attribute v = root.attribute("version")) {
      if (trim(v.value()) != "1") fail(root, "version " + quoted(v.value()) + " is not supported (only 1)");
    }

    auto data = std::make_shared<SkeletonData>();
    data->label_ = label_;
    std::unordered_set<std::string> names;
    for (pugi::xml_node n : elements(root, {"skeleton"})) {
      // Tested before parsing, so figure number 1000 is still accepted and the next one costs no
      // work.
      if (data->figures_.size() >= lim::kMaxFigures) fail(n, "more than 1000 figures");
      FigureData fig = parseFigure(n);
      if (!names.insert(fig.name).second) fail(n, "figure " + quoted(fig.name) + " is defined twice");
      data->figures_.push_back(std::move(fig));
    }
    if (data->figures_.empty()) fail(root, "no <skeleton> in the file");
    return data;
  }

 private:
  [[noreturn]] void fail(std::ptrdiff_t offset, const std::string& msg) const {
    std::string out = "skeleton " + quoted(label_) + ": ";
    if (offset >= 0) out += "line " + std::to_string(lineAt(static_cast<std::size_t>(offset))) + ": ";
    out += context_;
    out += msg;
    throw SkeletonError(out);
  }
  [[noreturn]] void fail(pugi::xml_node at, const std::string& msg) const {
    fail(at ? at.offset_debug() : -1, msg);
  }

  std::size_t lineAt(std::size_t offset) const {
    offset = std::min(offset, src_.size());
    return 1 + static_cast<std::size_t>(std::count(src_.begin(), src_.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
  }

  // Only the listed attributes, each at most once.
  void checkAttributes(pugi::xml_node n, std::initializer_list<std::string_view> allowed) const {
    for (pugi::xml_attribute a : n.attributes()) {
      const std::string_view name = a.name();
      if (std::find(allowed.begin(), allowed.end(), name) == allowed.end())
        fail(n, "<" + std::string(n.name()) + "> has an unknown attribute " + quoted(name));
      // pugixml keeps repeated attributes, and attribute() returns the first, so without this
      // count a second value would be ignored silently.
      int count = 0;
      for (pugi::xml_attribute b : n.attributes())
        if (name == b.name()) ++count;
      if (count > 1) fail(n, "attribute " + quoted(name) + " is given twice");
    }
  }

  // The element children of `n`; anything but the listed elements (and comments) is an error.
  std::vector<pugi::xml_node> elements(pugi::xml_node n, std::initializer_list<std::string_view> allowed) const {
    std::vector<pugi::xml_node> out;
    for (pugi::xml_node c : n.children()) {
      switch (c.type()) {
        case pugi::node_element:
          if (std::find(allowed.begin(), allowed.end(), std::string_view(c.name())) == allowed.end())
            fail(c, "unexpected element <" + std::string(c.name()) + "> in <" + n.name() + ">");
          out.push_back(c);
          break;
        case pugi::node_pcdata:
        case pugi::node_cdata:
          // Whitespace between elements is layout and passes, also inside CDATA.
          if (!trim(c.value()).empty()) fail(c, "unexpected text in <" + std::string(n.name()) + ">");
          break;
        default:
          break;  // comments, processing instructions
      }
    }
    return out;
  }

  // Reads a required name. The limit counts bytes, not characters, and nothing is trimmed, so "
  // arm" and "arm" are different names. The copy is needed because the attribute's text lives in
  // the document, which is gone after run().
  std::string name(pugi::xml_node n, const char* attr) const {
    pugi::xml_attribute a = n.attribute(attr);
    if (!a) fail(n, "<" + std::string(n.name()) + "> has no " + attr);
    const std::string_view v = a.value();
    if (v.empty()) fail(n, std::string(attr) + " is empty");
    if (v.size() > lim::kMaxNameLength) fail(n, std::string(attr) + " is longer than 200 bytes");
    if (!validUtf8(v)) fail(n, std::string(attr) + " is not valid UTF-8");
    return std::string(v);
  }

  // The whole trimmed text must be consumed: "1e3" passes, while "5px", "0x10" and "+5" do not,
  // since from_chars takes no leading plus. It does accept "inf" and "nan", hence the isfinite
  // test. Without that test NaN would also slip through the range check, where both comparisons
  // are false.
  double number(pugi::xml_node n, pugi::xml_attribute a, Range r) const {
    const std::string_view s = trim(a.value());
    double v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v))
      fail(n, std::string(a.name()) + "=" + quoted(a.value()) + " is not a number");
    if (v < r.lo || v > r.hi) {
      std::ostringstream o;
      o << a.name() << "=" << quoted(a.value()) << " is outside " << r.lo << " to " << r.hi;
      fail(n, o.str());
    }
    return v;
  }

  // Only a missing attribute gives nullopt. One that is present but malformed or out of range
  // throws, so a typing error never turns into a default.
  std::optional<double> optNumber(pugi::xml_node n, const char* attr, Range r) const {
    pugi::xml_attribute a = n.attribute(attr);
    if (!a) return std::nullopt;
    return number(n, a, r);
  }

  int wholeNumber(pugi::xml_node n, pugi::xml_attribute a, int lo, int hi) const {
    const std::string_view s = trim(a.value());
    // Wider than the int bounds, so 3000000000 is reported as outside the range rather than as not
    // a number. "2.5" stops at the point and is refused.
    long long v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size())
      fail(n, std::string(a.name()) + "=" + quoted(a.value()) + " is not a whole number");
    if (v < lo || v > hi)
      fail(n, std::string(a.name()) + "=" + quoted(a.value()) + " is outside " + std::to_string(lo) + " to " +
                  std::to_string(hi));
    return static_cast<int>(v);
  }

  // x, y, rotation, scaleX, scaleY (or scale), alpha: present ones are written to `set`.
  void transformValues(pugi::xml_node n, std::array<std::optional<float>, kBoneValueCount>& set) const {
    const Range coord{-kMaxCoord, kMaxCoord}, scale{-kMaxScale, kMaxScale};
    // Missing values leave their slot empty. For a bone the setup default then stays; for a key
    // that value gets no key at all. The narrowing to float comes after the range check.
    auto put = [&](BoneValue b, std::optional<double> v) {
      if (v) set[static_cast<std::size_t>(b)] = static_cast<float>(*v);
    };
    put(BoneValue::X, optNumber(n, "x", coord));
    put(BoneValue::Y, optNumber(n, "y", coord));
    put(BoneValue::Rotation, optNumber(n, "rotation", coord));
    put(BoneValue::ScaleX, optNumber(n, "scaleX", scale));
    put(BoneValue::ScaleY, optNumber(n, "scaleY", scale));
    if (std::optional<double> s = optNumber(n, "scale", scale)) {
      // Mixing them would make the result depend on which is written last, so it is an error even
      // if the numbers agree.
      if (n.attribute("scaleX") || n.attribute("scaleY")) fail(n, "scale is given together with scaleX or scaleY");
      put(BoneValue::ScaleX, s);
      put(BoneValue::ScaleY, s);
    }
    put(BoneValue::Alpha, optNumber(n, "alpha", {0, 1}));
  }

  // Gives each distinct name one index, in order of first use: "head", "arm", "head" yields 0, 1,
  // 0. The map and fig.frames must grow together, because the new index is the size of fig.frames
  // before the name is appended. An empty name is not stored and means no picture.
  int frameIndex(FigureData& fig, std::unordered_map<std::string, int>& index, std::string_view name) const {
    if (name.empty()) return -1;
    auto [it, inserted] = index.emplace(std::string(name), static_cast<int>(fig.frames.size()));
    if (inserted) fig.frames.emplace_back(name);
    return it->second;
  }

  // Unlike name(), this lets an empty value through, so a key with frame="" can hide the picture.
  std::string frameName(pugi::xml_node n, pugi::xml_attribute a) const {
    const std::string_view v = a.value();
    if (v.size() > lim::kMaxNameLength) fail(n, "frame is longer than 200 bytes");
    if (!validUtf8(v)) fail(n, "frame is not valid UTF-8");
    return std::string(v);
  }

  // Works in a fixed order: read the bones, resolve parents, sort, then read animations. Until the
  // sort, parent holds positions in `raw`; afterwards it holds positions in fig.bones.
  FigureData parseFigure(pugi::xml_node node) {
    checkAttributes(node, {"name"});
    FigureData fig;
    fig.name = name(node, "name");
    context_ = "figure " + quoted(fig.name) + ": ";
    std::unordered_map<std::string, int> frameIndexOf;

    // Bones first, wherever they stand among the animations: parents may come after children.
    struct RawBone {
      pugi::xml_node node;
      BoneData data;
      std::string parentName;
    };
    std::vector<RawBone> raw;
    std::unordered_map<std::string, int> rawIndex;
    const std::vector<pugi::xml_node> children = elements(node, {"bone", "animation"});
    for (pugi::xml_node n : children) {
      if (std::string_view(n.name()) != "bone") continue;
      if (raw.size() >= lim::kMaxBones) fail(n, "more than 256 bones");
      checkAttributes(n, {"name", "parent", "x", "y", "rotation", "scaleX", "scaleY", "scale", "alpha", "frame",
                          "pivotX", "pivotY", "behind"});
      RawBone b{n, {}, {}};
      b.data.name = name(n, "name");
      const std::string where = "bone " + quoted(b.data.name) + ": ";
      const std::string saved = context_;
      context_ += where;
      // Stored under the position this bone will take in `raw`, which is pushed only at the end of
      // the loop body.
      if (!rawIndex.emplace(b.data.name, static_cast<int>(raw.size())).second) fail(n, "is defined twice");
      // name() refuses an empty value, so an empty parentName later means just that the attribute
      // is missing: the mark of a root.
      if (n.attribute("parent")) b.parentName = name(n, "parent");
      std::array<std::optional<float>, kBoneValueCount> vals;
      transformValues(n, vals);
      for (std::size_t i = 0; i < kBoneValueCount; ++i)
        if (vals[i]) b.data.setup.v[i] = *vals[i];
      if (pugi::xml_attribute f = n.attribute("frame")) b.data.frame = frameIndex(fig, frameIndexOf, frameName(n, f));
      b.data.pivotX = static_cast<float>(optNumber(n, "pivotX", {-kMaxCoord, kMaxCoord}).value_or(0));
      b.data.pivotY = static_cast<float>(optNumber(n, "pivotY", {-kMaxCoord, kMaxCoord}).value_or(0));
      if (pugi::xml_attribute be = n.attribute("behind")) {
        const std::string_view v = trim(be.value());
        if (v == "true") b.data.behind = true;
        else if (v != "false") fail(n, "behind=" + quoted(be.value()) + " is not true or false");
      }
      // Put back so that the next bone's prefix does not pile up on this one.
      context_ = saved;
      raw.push_back(std::move(b));
    }
    if (raw.empty()) fail(node, "has no bones");

    // Resolve parents; exactly one root.
    const int n = static_cast<int>(raw.size());
    // Parents are looked up only now that rawIndex holds every bone, which is what allows a child
    // to stand before its parent in the file.
    int root = -1;
    std::vector<std::vector<int>> kids(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
      RawBone& b = raw[static_cast<std::size_t>(i)];
      if (b.parentName.empty()) {
        if (root >= 0)
          fail(b.node, "bones " + quoted(raw[static_cast<std::size_t>(root)].data.name) + " and " +
                           quoted(b.data.name) + " both have no parent (a figure has one root)");
        root = i;
        continue;
      }
      auto it = rawIndex.find(b.parentName);
      if (it == rawIndex.end()) fail(b.node, "bone " + quoted(b.data.name) + ": parent " + quoted(b.parentName) + " is unknown");
      if (it->second == i) fail(b.node, "bone " + quoted(b.data.name) + " is its own parent");
      b.data.parent = it->second;
      kids[static_cast<std::size_t>(it->second)].push_back(i);
    }
    if (root < 0) {
      // Every bone has a parent, so the parents make at least one cycle.
      fail(raw[0].node, "no root bone: the parents of " + quoted(raw[0].data.name) + " form a cycle");
    }

    // Parents before children, siblings in file order (iterative: no recursion on file data).
    std::vector<int> order;
    // Maps a position in `raw` to the final one; -1 marks a bone the walk has not reached.
    std::vector<int> newIndex(static_cast<std::size_t>(n), -1);
    std::vector<int> stack{root};
    while (!stack.empty()) {
      const int i = stack.back();
      stack.pop_back();
      newIndex[static_cast<std::size_t>(i)] = static_cast<int>(order.size());
      order.push_back(i);
      const auto& k = kids[static_cast<std::size_t>(i)];
      // Pushed in reverse because the stack pops the last one first. With root A, its children B
      // and C, and D below B, the order becomes A, B, D, C: a whole branch comes before the next
      // sibling.
      for (auto it = k.rbegin(); it != k.rend(); ++it) stack.push_back(*it);
    }
    // There is exactly one root here, so a bone the walk missed has no path up to it, and its
    // parents must run into a cycle.
    if (static_cast<int>(order.size()) < n) {
      for (int i = 0; i < n; ++i) {
        if (newIndex[static_cast<std::size_t>(i)] >= 0) continue;
        // Walk up from an unreached bone until a bone repeats: that one lies on the cycle.
        std::vector<char> seen(static_cast<std::size_t>(n), 0);
        // The starting bone may merely hang below the cycle. With D under B, and B and C each
        // other's parent, the walk D, B, C, B stops at B, so the error names B and not D.
        int j = i;
        while (!seen[static_cast<std::size_t>(j)]) {
          seen[static_cast<std::size_t>(j)] = 1;
          j = raw[static_cast<std::size_t>(j)].data.parent;
        }
        const RawBone& c = raw[static_cast<std::size_t>(j)];
        fail(c.node, "bone " + quoted(c.data.name) + " is its own ancestor (a cycle of parents)");
      }
    }
    for (int i : order) {
      BoneData b = std::move(raw[static_cast<std::size_t>(i)].data);
      // The parent comes earlier in `order`, so its new index is known and smaller than this
      // bone's. The root keeps -1.
      if (b.parent >= 0) b.parent = newIndex[static_cast<std::size_t>(b.parent)];
      // Only the setup pose is known at this point; parseAnimation turns this on later for bones
      // that show a picture in a key.
      b.showsFrames = b.frame >= 0;
      fig.bones.push_back(std::move(b));
    }

    std::unordered_set<std::string> animNames;
    // fig.bones must be complete before this loop, since timelines look bones up there and
    // timelineOfBone takes its size from it.
    for (pugi::xml_node a : children) {
      if (std::string_view(a.name()) != "animation") continue;
      if (fig.animations.size() >= lim::kMaxAnimations) fail(a, "more than 256 animations");
      AnimationData anim = parseAnimation(a, fig, frameIndexOf);
      if (!animNames.insert(anim.name).second) fail(a, "animation " + quoted(anim.name) + " is defined twice");
      fig.animations.push_back(std::move(anim));
    }
    context_.clear();
    return fig;
  }

  // fig is changed as well as read: a key may bring a new frame name into fig.frames or mark a
  // bone as showing pictures. frameIndexOf is the map already used for the bones, so both share
  // one numbering.
  AnimationData parseAnimation(pugi::xml_node node, FigureData& fig, std::unordered_map<std::string, int>& frameIndexOf) {
    checkAttributes(node, {"name", "duration", "loop", "fadeIn"});
    AnimationData anim;
    anim.name = name(node, "name");
    const std::string saved = context_;
    context_ += "animation " + quoted(anim.name) + ": ";
    pugi::xml_attribute dur = node.attribute("duration");
    if (!dur) fail(node, "<animation> has no duration");
    anim.duration = number(node, dur, {0, lim::kMaxDuration});
    // The range above includes 0, so zero needs its own test.
    if (!(anim.duration > 0)) fail(node, "duration must be greater than 0");
    if (pugi::xml_attribute l = node.attribute("loop")) anim.loop = wholeNumber(node, l, 0, lim::kMaxLoop);
    anim.fadeIn = optNumber(node, "fadeIn", {0, lim::kMaxFadeIn}).value_or(0);
    anim.timelineOfBone.assign(fig.bones.size(), -1);

    for (pugi::xml_node t : elements(node, {"timeline"})) {
      checkAttributes(t, {"bone"});
      const std::string boneName = name(t, "bone");
      const int bone = fig.findBone(boneName);
      if (bone < 0) fail(t, "timeline for unknown bone " + quoted(boneName));
      // The -1 set above doubles as the check for duplicates. The reference stays valid because
      // timelineOfBone is not resized again.
      int& slot = anim.timelineOfBone[static_cast<std::size_t>(bone)];
      if (slot >= 0) fail(t, "two timelines for bone " + quoted(boneName));
      // This is the index the timeline gets when it is appended at the end of the loop body.
      slot = static_cast<int>(anim.timelines.size());

      const std::string outer = context_;
      context_ += "timeline " + quoted(boneName) + ": ";
      BoneTimeline tl;
      tl.bone = bone;
      // Below the smallest allowed time, so a first key at 0 passes the test for increasing times.
      double last = -1;
      std::size_t keys = 0;
      for (pugi::xml_node k : elements(t, {"key"})) {
        if (++keys > lim::kMaxKeysPerTimeline) fail(k, "more than 10000 keys");
        // Runs on across timelines, animations and figures, so many timelines that each stay
        // within their own limit still cannot exceed the limit for the file.
        if (++totalKeys_ > lim::kMaxKeysPerFile) fail(k, "more than 2000000 keys in the file");
        checkAttributes(k, {"time", "x", "y", "rotation", "scaleX", "scaleY", "scale", "alpha", "frame", "ease"});
        pugi::xml_attribute ta = k.attribute("time");
        if (!ta) fail(k, "<key> has no time");
        const double time = number(k, ta, {0, lim::kMaxDuration});
        // A key exactly at the duration is allowed.
        if (time > anim.duration) fail(k, "key time " + quoted(ta.value()) + " is beyond the duration");
        if (time <= last) fail(k, "key time " + quoted(ta.value()) + " is not after the previous key's");
        last = time;
        KeyEase ease = KeyEase::Linear;
        if (pugi::xml_attribute e = k.attribute("ease")) ease = parseEase(k, e);
        std::array<std::optional<float>, kBoneValueCount> vals;
        transformValues(k, vals);
        // One key element spreads over separate lists, one per value it names. With x and y at
        // time 0, only x at 1, and both at 2, x gets three keys and y two, so y runs from 0
        // straight to 2. The ease is copied to each value, while frames below are stored without
        // one.
        for (std::size_t i = 0; i < kBoneValueCount; ++i)
          if (vals[i]) tl.values[i].push_back({static_cast<float>(time), *vals[i], ease});
        if (pugi::xml_attribute f = k.attribute("frame")) {
          const int fi = frameIndex(fig, frameIndexOf, frameName(k, f));
          tl.frames.push_back({static_cast<float>(time), fi});
          // A key that only hides the picture does not count as showing one. The flag is never
          // cleared, so a single key in one animation is enough.
          if (fi >= 0) fig.bones[static_cast<std::size_t>(bone)].showsFrames = true;
        }
      }
      if (keys == 0) fail(t, "has no keys");
      context_ = outer;
      anim.timelines.push_back(std::move(tl));
    }
    context_ = saved;
    return anim;
  }

  // Spelling and case must match exactly once outer whitespace is trimmed. No return follows the
  // last test because fail() does not return.
  KeyEase parseEase(pugi::xml_node k, pugi::xml_attribute e) const {
    const std::string_view v = trim(e.value());
    if (v == "linear") return KeyEase::Linear;
    if (v == "stepped") return KeyEase::Stepped;
    if (v == "easeIn") return KeyEase::EaseIn;
    if (v == "easeOut") return KeyEase::EaseOut;
    if (v == "easeInOut") return KeyEase::EaseInOut;
    fail(k, "ease=" + quoted(e.value()) + " is unknown (linear, stepped, easeIn, easeOut, easeInOut)");
  }

  std::string_view src_;
  std::string label_;
  std::string context_;  // "figure \"F\": animation \"A\": " while inside them
  std::size_t totalKeys_ = 0;
};

SkeletonParseResult SkeletonData::parse(std::string_view xml, std::string label) {
  SkeletonParseResult r;
  try {
    // If run() throws, this assignment does not happen, so data stays null and a half-filled
    // skeleton is dropped.
    r.data = SkeletonParser(xml, std::move(label)).run();
  } catch (const SkeletonError& e) {
    r.error = e.what();
  } catch (const std::bad_alloc&) {
    r.error = "skeleton: out of memory while parsing";
  }
  return r;
}

SkeletonParseResult SkeletonData::parse(const std::uint8_t* data, std::size_t size, std::string label) {
  // A null pointer is read as empty input whatever size says, and so ends in an error result.
  if (!data) size = 0;
  return parse(std::string_view(reinterpret_cast<const char*>(data), size), std::move(label));
}

std::shared_ptr<const SkeletonData> SkeletonData::load(std::string_view xml, std::string label) {
  SkeletonParseResult r = parse(xml, std::move(label));
  if (!r) throw SkeletonError(r.error);
  return r.data;
}

// Binary mode keeps the bytes as they are in the file. Errors from parsing show only the part
// after the last slash, so "data/figures/a.xml" is named "a.xml"; a file that cannot be opened is
// reported by the path as given.
std::shared_ptr<const SkeletonData> SkeletonData::loadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw SkeletonError("skeleton " + quoted(path) + ": cannot be read");
  std::ostringstream ss;
  ss << in.rdbuf();
  // Must stay alive through load(), which only views it.
  const std::string text = ss.str();
  const std::size_t slash = path.find_last_of('/');
  return load(text, slash == std::string::npos ? path : path.substr(slash + 1));
}

}  // namespace eng
