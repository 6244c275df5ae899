/*
 * Decodes picture bytes into premultiplied RGBA sources and describes regions of them as textures.
 * decodePng builds a source and its alpha mask while the pixels are held; the compiled-in and file
 * loaders then attach an origin, and only after that can the pixels be dropped. readPixels returns
 * the held pixels or decodes the origin again through the same decodeRgba, so both ways give the
 * same format. The keep-decoded flag is shared by the whole program and read when an origin is
 * set.
 */
#include "engine/render/texture.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>
#include <optional>

#include "engine/core/log.h"
#include "engine/render/alpha_mask.h"

#include <stb/stb_image.h>

namespace eng {

bool allOpaque(const std::uint8_t* rgba, int stride, int w, int h) {
  if (w <= 0 || h <= 0) return false;
  for (int y = 0; y < h; ++y) {
    // Widened before the multiplication, so the row offset of a large picture does not overflow
    // int. The stride may exceed w * 4.
    const std::uint8_t* row = rgba + static_cast<std::ptrdiff_t>(y) * stride;
    for (int x = 0; x < w; ++x) {
      if (row[x * 4 + 3] != 255) return false;
    }
  }
  return true;
}
namespace {
// Atomic, because sources may be made on several threads at once and must still get different ids.
std::uint64_t nextTextureId() {
  static std::atomic<std::uint64_t> next{1};
  return next++;
}
}  // namespace

TextureSource::TextureSource(int w, int h, std::vector<std::uint8_t> px)
    : id(nextTextureId()), width(w), height(h), pixels(std::move(px)) {}

Texture::Texture(std::shared_ptr<TextureSource> root) : root_(std::move(root)) {
  if (root_) region_ = {0, 0, static_cast<float>(root_->width), static_cast<float>(root_->height)};
}

Texture::Texture(std::shared_ptr<TextureSource> root, Rect region, const Rect* frame)
    : root_(std::move(root)), region_(region) {
  // A frame without a positive size is ignored, and the logical size stays that of the region.
  if (frame && frame->width > 0 && frame->height > 0) {
    frame_ = *frame;
    hasFrame_ = true;
  }
}

// A region starting at x 64 in a root 256 wide gives 0.25.
float Texture::u0() const { return root_ ? region_.x / root_->width : 0; }
float Texture::v0() const { return root_ ? region_.y / root_->height : 0; }
float Texture::u1() const { return root_ ? region_.right() / root_->width : 0; }
float Texture::v1() const { return root_ ? region_.bottom() / root_->height : 0; }

namespace {
std::atomic<bool> keepDecoded{true};

// Decoded, premultiplied RGBA; empty with the reason in `why` on failure.
std::vector<std::uint8_t> decodeRgba(const std::uint8_t* data, std::size_t size, int& w, int& h, std::string& why) {
  w = h = 0;
  // stb_image takes the length as an int, hence the upper limit.
  if (!data || size == 0 || size > 0x7fffffff) {
    why = "no data";
    return {};
  }
  int n = 0;
  stbi_uc* px = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &n, 4);
  if (!px) {
    why = stbi_failure_reason();
    return {};
  }
  std::vector<std::uint8_t> pixels(px, px + static_cast<std::size_t>(w) * h * 4);
  stbi_image_free(px);
  // Premultiplies with rounding to nearest: 200 at alpha 128 gives (25600 + 127) / 255 = 100.
  // Alpha 255 would leave the colour unchanged, so it is skipped.
  for (std::size_t i = 0; i < pixels.size(); i += 4) {
    const unsigned a = pixels[i + 3];
    if (a == 255) continue;
    pixels[i] = static_cast<std::uint8_t>((pixels[i] * a + 127) / 255);
    pixels[i + 1] = static_cast<std::uint8_t>((pixels[i + 1] * a + 127) / 255);
    pixels[i + 2] = static_cast<std::uint8_t>((pixels[i + 2] * a + 127) / 255);
  }
  return pixels;
}

// The whole file, quietly; empty optional when it cannot be read.
std::optional<std::vector<std::uint8_t>> slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Reaching the end of the file does not set bad(). An empty file therefore gives an empty
  // vector, which decodeRgba reports as "no data".
  if (in.bad()) return std::nullopt;
  return bytes;
}
}  // namespace

bool setKeepDecodedPixels(bool keep) { return keepDecoded.exchange(keep); }
bool keepDecodedPixels() { return keepDecoded.load(); }

void TextureSource::setOrigin(Origin origin) {
  origin_ = std::move(origin);
  // Must follow the assignment above: dropPixels does nothing until there is an origin.
  if (!keepDecodedPixels()) dropPixels();
}

void TextureSource::dropPixels() const {
  // Swapping with a temporary releases the memory; clear() would keep the capacity.
  if (reloadable()) std::vector<std::uint8_t>().swap(pixels);
}

std::vector<std::uint8_t> TextureSource::readPixels() const {
  const std::size_t need = static_cast<std::size_t>(std::max(width, 0)) * std::max(height, 0) * 4;
  // Without an origin the held pixels are returned even if there are too few. Pixels decoded below
  // go to the caller and are not stored back in `pixels`.
  if (pixels.size() >= need || origin_.empty()) return pixels;
  const std::string what = "picture \"" + label + "\" cannot be read again: ";
  // Declared outside the branch because `data` points into it until decoding is done.
  std::optional<std::vector<std::uint8_t>> file;
  const std::uint8_t* data = origin_.data;
  std::size_t size = origin_.size;
  if (!data) {
    file = slurp(origin_.path);
    if (!file) {
      logLine(what + "cannot open \"" + origin_.path + "\"");
      return {};
    }
    data = file->data();
    size = file->size();
  }
  int w = 0, h = 0;
  std::string why;
  std::vector<std::uint8_t> px = decodeRgba(data, size, w, h, why);
  if (px.empty()) {
    logLine(what + why);
    return {};
  }
  // Width and height are fixed for the source, and texture regions and the alpha mask were made
  // for them, so a picture of another size is refused.
  if (w != width || h != height) {
    logLine(what + "it is now " + std::to_string(w) + "x" + std::to_string(h) + ", was " + std::to_string(width) +
            "x" + std::to_string(height));
    return {};
  }
  return px;
}

std::shared_ptr<TextureSource> decodePng(const std::uint8_t* data, std::size_t size, const std::string& label,
                                         std::string* error) {
  int w = 0, h = 0;
  std::string why;
  std::vector<std::uint8_t> pixels = decodeRgba(data, size, w, h, why);
  if (pixels.empty()) {
    const std::string line = "cannot decode picture \"" + label + "\": " + why;
    if (error) {
      *error = line;
    } else {
      logLine(line);
    }
    return nullptr;
  }
  auto src = std::make_shared<TextureSource>(w, h, std::move(pixels));
  src->label = label;
  // Reads from the source, since the local vector has been moved from.
  src->alphaMask = std::make_shared<const AlphaMask>(w, h, src->pixels.data());
  return src;
}

std::shared_ptr<TextureSource> decodeCompiledPng(const std::uint8_t* data, std::size_t size, const std::string& label) {
  auto src = decodePng(data, size, label);
  // Set only once decodePng has built the mask, because setOrigin may free the pixels at once.
  if (src) src->setOrigin({{}, data, size});
  return src;
}

std::shared_ptr<TextureSource> loadPngFile(const std::string& path) {
  const auto bytes = slurp(path);
  if (!bytes) {
    logLine("cannot open picture file \"" + path + "\"");
    return nullptr;
  }
  auto src = decodePng(bytes->data(), bytes->size(), path);
  // The bytes read here end with this call, so the origin keeps the path and not a pointer to
  // them.
  if (src) src->setOrigin({path, nullptr, 0});
  return src;
}

}  // namespace eng
