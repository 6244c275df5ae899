/*
 * Builds a table of named frames from an atlas XML and looks them up singly or by prefix. fromXml
 * checks the texture, the buffer, the XML, the root and then each SubTexture; a failure at any
 * stage logs one line and returns null, so a partly filled atlas never gets out. Both fromXml and
 * addRegion check a frame against the atlas texture's own region, then shift it into root
 * coordinates. Lookups read one map sorted by name. addRegion writes to that map without a lock,
 * so it must not overlap with lookups on another thread.
 */
#include "engine/assets/texture_atlas.h"

#include <charconv>
#include <cmath>
#include <optional>

#include <pugixml.hpp>

#include "engine/core/log.h"

namespace eng {
namespace {
// Far beyond any texture the GPU takes, small enough that every float conversion is exact.
constexpr double kMaxCoordinate = 1 << 20;

// Absent is kept apart from Bad because the frame* attributes may be left out but, once written,
// must parse.
enum class Num { Absent, Bad, Ok };

// Strict: the whole attribute must be one finite decimal number within kMaxCoordinate.
Num parseNumber(const pugi::xml_node& node, const char* attr, float& out) {
  const pugi::xml_attribute a = node.attribute(attr);
  if (!a) return Num::Absent;
  const std::string_view text = a.value();
  if (text.empty()) return Num::Bad;
  double v = 0;
  // from_chars ignores the locale and skips neither leading spaces nor a plus sign, so " 5" and
  // "+5" are Bad; "5px" fails because parsing stops before the end. It does accept "inf" and
  // "nan", which the isfinite test then turns away.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size()) return Num::Bad;
  if (!std::isfinite(v) || std::fabs(v) > kMaxCoordinate) return Num::Bad;
  out = static_cast<float>(v);
  return Num::Ok;
}

std::string inQuotes(std::string_view s) { return "\"" + std::string(s) + "\""; }
}  // namespace

TextureAtlas::TextureAtlas(Texture texture, std::string name)
    : texture_(std::move(texture)), name_(std::move(name)) {}

std::shared_ptr<TextureAtlas> TextureAtlas::fromXml(Texture texture, std::string_view xml, std::string name) {
  return fromXml(std::move(texture), reinterpret_cast<const std::uint8_t*>(xml.data()), xml.size(),
                 std::move(name));
}

std::shared_ptr<TextureAtlas> TextureAtlas::fromXml(Texture texture, const std::uint8_t* data, std::size_t size,
                                                    std::string name) {
  // Built while `name` still holds its text; the name is moved into the atlas further down, and
  // later messages rely on this copy.
  const std::string prefix = "cannot build atlas " + inQuotes(name) + ": ";
  if (!texture.valid()) {
    logLine(prefix + "no picture");
    return nullptr;
  }
  if (!data || size == 0) {
    logLine(prefix + "empty description");
    return nullptr;
  }
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed = doc.load_buffer(data, size);
  if (!parsed) {
    logLine(prefix + "malformed XML at byte " + std::to_string(parsed.offset) + ": " + parsed.description());
    return nullptr;
  }
  const pugi::xml_node root = doc.document_element();
  if (std::string_view(root.name()) != "TextureAtlas") {
    logLine(prefix + "root element is <" + root.name() + ">, not <TextureAtlas>");
    return nullptr;
  }

  // From here on `texture` and `name` are moved from, so the code below reads them through the
  // atlas.
  auto atlas = std::make_shared<TextureAtlas>(std::move(texture), std::move(name));
  atlas->imagePath_ = root.attribute("imagePath").value();
  const Rect& area = atlas->texture_.region();
  int index = 0;
  for (const pugi::xml_node sub : root.children("SubTexture")) {
    ++index;
    const std::string frame = sub.attribute("name").value();
    const std::string where =
        frame.empty() ? "SubTexture #" + std::to_string(index) : "SubTexture " + inQuotes(frame);
    if (frame.empty()) {
      logLine(prefix + where + " has no name");
      return nullptr;
    }
    Rect r;
    struct Field {
      const char* attr;
      float* value;
    };
    // Each Field points into `r`, so the loop fills the rectangle as it parses. All four
    // attributes are required, hence anything but Ok ends the build.
    for (const Field f : {Field{"x", &r.x}, Field{"y", &r.y}, Field{"width", &r.width}, Field{"height", &r.height}}) {
      const Num n = parseNumber(sub, f.attr, *f.value);
      if (n != Num::Ok) {
        logLine(prefix + where + (n == Num::Absent ? " lacks " : " has a bad ") + f.attr +
                (n == Num::Bad ? "=" + inQuotes(sub.attribute(f.attr).value()) : ""));
        return nullptr;
      }
    }
    // The comparisons are strict, so a frame may touch the far edge: in a picture 64 wide, x=54
    // with width=10 fits and x=55 does not. Zero-sized frames pass too.
    if (r.x < 0 || r.y < 0 || r.width < 0 || r.height < 0 || r.right() > area.width || r.bottom() > area.height) {
      logLine(prefix + where + " lies outside the " + std::to_string(static_cast<int>(area.width)) + "x" +
              std::to_string(static_cast<int>(area.height)) + " picture");
      return nullptr;
    }

    Rect padding;
    bool hasPadding = false;
    // Offsets may be negative and may be absent; only a malformed number fails here. One attribute
    // that parses is enough to set hasPadding.
    for (const Field f : {Field{"frameX", &padding.x}, Field{"frameY", &padding.y},
                          Field{"frameWidth", &padding.width}, Field{"frameHeight", &padding.height}}) {
      const Num n = parseNumber(sub, f.attr, *f.value);
      if (n == Num::Bad) {
        logLine(prefix + where + " has a bad " + f.attr + "=" + inQuotes(sub.attribute(f.attr).value()));
        return nullptr;
      }
      hasPadding = hasPadding || n == Num::Ok;
    }
    // Once any of the four attributes is given, both sizes must be there, so a lone frameWidth is
    // refused as well.
    if (hasPadding && (!sub.attribute("frameWidth") || !sub.attribute("frameHeight"))) {
      logLine(prefix + where + " has a frame offset without frameWidth and frameHeight");
      return nullptr;
    }
    if (padding.width < 0 || padding.height < 0) {
      logLine(prefix + where + " has a negative frame size");
      return nullptr;
    }
    // A zero frame size means "not trimmed", as some packers write it.
    hasPadding = hasPadding && padding.width > 0 && padding.height > 0;

    const pugi::xml_attribute rot = sub.attribute("rotated");
    if (rot) {
      const std::string_view v = rot.value();
      if (v == "true" || v == "1") {
        logLine(prefix + where + " is rotated; rotated frames are not supported");
        return nullptr;
      }
      // Absent, empty, "false" and "0" all mean not rotated. The match is case-sensitive, so
      // "True" ends up here and fails the atlas.
      if (v != "false" && v != "0" && !v.empty()) {
        logLine(prefix + where + " has a bad rotated=" + inQuotes(v));
        return nullptr;
      }
    }

    // Must run before the assignment below, which creates the key and would make every frame look
    // repeated.
    if (atlas->frames_.count(frame)) logLine("atlas " + inQuotes(atlas->name_) + ": frame " + inQuotes(frame) +
                                             " appears twice; the later one is kept");
    // SubTexture coordinates count from the corner of the atlas texture's region, while the new
    // Texture is cut from the root. With a region starting at (100, 50), x=10 y=20 becomes (110,
    // 70); without the shift, an atlas whose texture is itself a frame would show the wrong
    // pixels.
    const Rect inRoot{area.x + r.x, area.y + r.y, r.width, r.height};
    atlas->frames_[frame] = Texture(atlas->texture_.root(), inRoot, hasPadding ? &padding : nullptr);
  }
  return atlas;
}

Texture TextureAtlas::getTexture(std::string_view frame) const {
  const auto it = frames_.find(frame);
  if (it == frames_.end()) {
    logMissing("frame", frame, " in atlas " + inQuotes(name_));
    return {};
  }
  return it->second;
}

bool TextureAtlas::hasTexture(std::string_view frame) const { return frames_.find(frame) != frames_.end(); }

// With the names "jump", "run1", "run2" and "walk", the prefix "run" starts at "run1" and stops at
// "walk". An empty prefix starts at the first name and matches everything, since comparing zero
// characters gives equality.
template <class Fn>
void TextureAtlas::forPrefix(std::string_view prefix, Fn&& fn) const {
  // Names sharing a prefix are contiguous in a sorted map, starting at the prefix itself.
  for (auto it = frames_.lower_bound(prefix); it != frames_.end(); ++it) {
    if (it->first.compare(0, prefix.size(), prefix) != 0) break;
    fn(*it);
  }
}

std::vector<Texture> TextureAtlas::getTextures(std::string_view prefix) const {
  std::vector<Texture> out;
  forPrefix(prefix, [&](const auto& kv) { out.push_back(kv.second); });
  return out;
}

std::vector<std::string> TextureAtlas::getNames(std::string_view prefix) const {
  std::vector<std::string> out;
  forPrefix(prefix, [&](const auto& kv) { out.push_back(kv.first); });
  return out;
}

bool TextureAtlas::addRegion(const std::string& frame, Rect region, const Rect* padding) {
  const Rect& area = texture_.region();
  const auto finite = [](const Rect& r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height);
  };
  // The finite tests are needed besides the range tests: every comparison with NaN is false, so a
  // NaN coordinate would pass as being inside. A refusal leaves an existing frame of that name as
  // it was.
  if (!texture_.valid() || !finite(region) || (padding && !finite(*padding)) || region.x < 0 || region.y < 0 ||
      region.width < 0 || region.height < 0 || region.right() > area.width || region.bottom() > area.height) {
    logLine("atlas " + inQuotes(name_) + ": frame " + inQuotes(frame) + " lies outside its picture");
    return false;
  }
  const Rect inRoot{area.x + region.x, area.y + region.y, region.width, region.height};
  // Replaces a frame of the same name without logging, unlike a repeated name in fromXml.
  frames_[frame] = Texture(texture_.root(), inRoot, padding);
  return true;
}

}  // namespace eng
