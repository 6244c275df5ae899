#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/geom.h"
#include "engine/render/texture.h"

namespace eng {

// Named frames cut from one texture, as described by an atlas XML:
//   <TextureAtlas imagePath="sheet.png">
//     <SubTexture name="a" x="0" y="0" width="10" height="12"
//                 [frameX="-2" frameY="-1" frameWidth="14" frameHeight="14"] [rotated="false"]/>
// Coordinates are pixels of the atlas texture (of its region, when it is itself a frame).
// Immutable once built, so one parsed atlas is shared by every user.
class TextureAtlas {
 public:
  // An atlas without frames; `name` appears in the log lines of missing frames.
  TextureAtlas(Texture texture, std::string name);

  // Parses an XML description. Null and one logged line naming the atlas when the texture is
  // invalid, the XML is malformed, the root is not <TextureAtlas>, or a SubTexture has no name,
  // a missing or bad number, a region outside the texture, or rotated="true" (not supported).
  // A repeated frame name logs one line and the later SubTexture wins.
  static std::shared_ptr<TextureAtlas> fromXml(Texture texture, std::string_view xml, std::string name);
  static std::shared_ptr<TextureAtlas> fromXml(Texture texture, const std::uint8_t* data, std::size_t size,
                                               std::string name);

  const std::string& name() const { return name_; }
  const Texture& texture() const { return texture_; }
  // The root's imagePath attribute as written (may be empty).
  const std::string& imagePath() const { return imagePath_; }
  std::size_t size() const { return frames_.size(); }

  // The frame; an invalid texture and one `missing frame "NAME" in atlas "ATLAS"` line when absent.
  Texture getTexture(std::string_view frame) const;
  bool hasTexture(std::string_view frame) const;
  // Every frame whose name starts with `prefix` (all for an empty prefix), in name order
  // (plain std::string ordering: "a10" comes before "a9"). Empty when none match; nothing logged.
  std::vector<Texture> getTextures(std::string_view prefix = {}) const;
  std::vector<std::string> getNames(std::string_view prefix = {}) const;

  // Adds or replaces a frame. `region` in pixels of the atlas texture; false and one logged line
  // when it lies outside it or the numbers are not finite. `frame` as in the XML (may be null).
  bool addRegion(const std::string& frame, Rect region, const Rect* padding = nullptr);

 private:
  template <class Fn>
  void forPrefix(std::string_view prefix, Fn&& fn) const;

  Texture texture_;
  std::string name_;
  std::string imagePath_;
  std::map<std::string, Texture, std::less<>> frames_;
};

}  // namespace eng
