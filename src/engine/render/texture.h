#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/geom.h"
#include "engine/render/alpha_mask.h"

namespace eng {

// Pixels of one root texture, premultiplied RGBA8. The backend uploads lazily and keys its GPU
// objects by `id`.
//
// Decoded pictures (decodePng with an origin: a file, or compiled-in bytes) hold their pixels
// only until the first upload, or not at all where decoded pixels are not kept (a host that
// draws only for the odd screenshot): the backend decodes them again from the origin when it
// must upload again (a lost context). Width, height and what is built at decode time stay.
// Sources built by hand (glyph pages, movie frames, tests) have no origin and keep their pixels.
// Whether every pixel of `h` rows of `w` RGBA8 pixels, `stride` bytes apart, has alpha 255.
bool allOpaque(const std::uint8_t* rgba, int stride, int w, int h);

struct TextureSource : std::enable_shared_from_this<TextureSource> {
  // Where a decoded picture's bytes can be read again: a file path, or bytes that live as long as
  // the program (compiled-in). Neither set: no origin.
  struct Origin {
    std::string path;
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    bool empty() const { return path.empty() && !data; }
  };

  TextureSource(int w, int h, std::vector<std::uint8_t> premultipliedRgba);
  TextureSource(const TextureSource&) = delete;
  TextureSource& operator=(const TextureSource&) = delete;

  const std::uint64_t id;  // unique for the run, never reused
  const int width;
  const int height;
  // width * height * 4, premultiplied. For a source with an origin it is only a cache of the
  // decoded origin (mutable so that the backend can drop it after uploading); may be empty.
  mutable std::vector<std::uint8_t> pixels;
  bool mipmaps = false;
  bool repeat = false;  // wrap-around sampling (tiled textures)
  bool smoothing = true;
  // Which pixels are drawn, for hit-testing; built on decoding, kept when `pixels` are dropped.
  std::shared_ptr<const AlphaMask> alphaMask;
  std::string label;  // for logs and contact sheets
  // Bumped by whoever rewrites `pixels` in place (movie frames); the backend uploads again.
  std::uint64_t version = 0;
  // Every pixel has alpha 255, as its maker knows (a movie without alpha): the backend need not
  // look at the pixels to draw them without blending.
  bool opaque = false;

  // Makes the pixels a cache of `origin`; drops them at once when decoded pixels are not kept.
  void setOrigin(Origin origin);
  const Origin& origin() const { return origin_; }
  // Whether the pixels may be dropped and decoded again: an origin, and never rewritten in place.
  bool reloadable() const { return !origin_.empty() && version == 0; }
  // Frees the pixels of a reloadable source (after an upload); nothing for the others.
  void dropPixels() const;
  // The pixels: the held ones, or decoded again from the origin. Empty, with one logged line
  // naming the picture, when the origin can no longer be read or decodes to another size.
  std::vector<std::uint8_t> readPixels() const;

 private:
  Origin origin_;
};

// Whether decoded pictures keep their pixels until their first upload (the default) or drop them
// at once (the window and headless hosts: the backend decodes again when it draws). Returns the
// previous setting.
bool setKeepDecodedPixels(bool keep);
bool keepDecodedPixels();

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
// With `error` set, nothing is logged: the line goes there instead (for worker threads).
// decodePng gives no origin: its caller sets one when the bytes can be read again.
std::shared_ptr<TextureSource> decodePng(const std::uint8_t* data, std::size_t size, const std::string& label,
                                         std::string* error = nullptr);
// A picture compiled into the program: `data` must live as long as the program.
std::shared_ptr<TextureSource> decodeCompiledPng(const std::uint8_t* data, std::size_t size, const std::string& label);
std::shared_ptr<TextureSource> loadPngFile(const std::string& path);

}  // namespace eng
