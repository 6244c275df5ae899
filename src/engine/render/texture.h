#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/geom.h"
#include "engine/render/alpha_mask.h"

namespace eng {

// Pixels of one root texture, premultiplied RGBA8, kept on the CPU so that the GPU copy can be
// rebuilt after a lost context. The backend uploads lazily and keys its GPU objects by `id`.
struct TextureSource : std::enable_shared_from_this<TextureSource> {
  TextureSource(int w, int h, std::vector<std::uint8_t> premultipliedRgba);
  TextureSource(const TextureSource&) = delete;
  TextureSource& operator=(const TextureSource&) = delete;

  const std::uint64_t id;  // unique for the run, never reused
  const int width;
  const int height;
  std::vector<std::uint8_t> pixels;  // width * height * 4, premultiplied
  bool mipmaps = false;
  bool repeat = false;  // wrap-around sampling (tiled textures)
  bool smoothing = true;
  // Which pixels are drawn, for hit-testing; built on decoding, kept when `pixels` are dropped.
  std::shared_ptr<const AlphaMask> alphaMask;
  std::string label;  // for logs and contact sheets
  // Bumped by whoever rewrites `pixels` in place (movie frames); the backend uploads again.
  std::uint64_t version = 0;
};

// A texture: a region of a root source, with an optional frame that pads it to a larger logical
// size (atlas frame offsets). Cheap to copy.
class Texture {
 public:
  Texture() = default;
  explicit Texture(std::shared_ptr<TextureSource> root);
  // `region` in root pixels; `frame` as in atlas descriptions: frameX/frameY (usually <= 0) and
  // the logical frame size. Without a frame the logical size is the region's size.
  Texture(std::shared_ptr<TextureSource> root, Rect region, const Rect* frame = nullptr);

  bool valid() const { return root_ != nullptr; }
  explicit operator bool() const { return valid(); }

  // Logical size in stage pixels.
  float width() const { return hasFrame_ ? frame_.width : region_.width; }
  float height() const { return hasFrame_ ? frame_.height : region_.height; }
  // Where the region's pixels sit inside the logical frame (top-left offset, >= 0).
  float offsetX() const { return hasFrame_ ? -frame_.x : 0; }
  float offsetY() const { return hasFrame_ ? -frame_.y : 0; }
  const Rect& region() const { return region_; }
  // Texture coordinates of the region's corners in the root.
  float u0() const;
  float v0() const;
  float u1() const;
  float v1() const;

  const std::shared_ptr<TextureSource>& root() const { return root_; }

 private:
  std::shared_ptr<TextureSource> root_;
  Rect region_;
  Rect frame_;
  bool hasFrame_ = false;
};

// Decodes a PNG from memory or a file into a texture source; null and one logged line on failure.
std::shared_ptr<TextureSource> decodePng(const std::uint8_t* data, std::size_t size, const std::string& label);
std::shared_ptr<TextureSource> loadPngFile(const std::string& path);

}  // namespace eng
