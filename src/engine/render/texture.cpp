#include "engine/render/texture.h"

#include <atomic>
#include <fstream>
#include <iterator>

#include "engine/core/log.h"
#include "engine/render/alpha_mask.h"

#include <stb/stb_image.h>

namespace eng {
namespace {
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
  if (frame && frame->width > 0 && frame->height > 0) {
    frame_ = *frame;
    hasFrame_ = true;
  }
}

float Texture::u0() const { return root_ ? region_.x / root_->width : 0; }
float Texture::v0() const { return root_ ? region_.y / root_->height : 0; }
float Texture::u1() const { return root_ ? region_.right() / root_->width : 0; }
float Texture::v1() const { return root_ ? region_.bottom() / root_->height : 0; }

std::shared_ptr<TextureSource> decodePng(const std::uint8_t* data, std::size_t size, const std::string& label) {
  int w = 0, h = 0, n = 0;
  if (!data || size == 0 || size > 0x7fffffff) {
    logLine("cannot decode picture \"" + label + "\": no data");
    return nullptr;
  }
  stbi_uc* px = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &n, 4);
  if (!px) {
    logLine("cannot decode picture \"" + label + "\": " + stbi_failure_reason());
    return nullptr;
  }
  std::vector<std::uint8_t> pixels(px, px + static_cast<std::size_t>(w) * h * 4);
  stbi_image_free(px);
  for (std::size_t i = 0; i < pixels.size(); i += 4) {
    const unsigned a = pixels[i + 3];
    if (a == 255) continue;
    pixels[i] = static_cast<std::uint8_t>((pixels[i] * a + 127) / 255);
    pixels[i + 1] = static_cast<std::uint8_t>((pixels[i + 1] * a + 127) / 255);
    pixels[i + 2] = static_cast<std::uint8_t>((pixels[i + 2] * a + 127) / 255);
  }
  auto src = std::make_shared<TextureSource>(w, h, std::move(pixels));
  src->label = label;
  src->alphaMask = std::make_shared<const AlphaMask>(w, h, src->pixels.data());
  return src;
}

std::shared_ptr<TextureSource> loadPngFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    logLine("cannot open picture file \"" + path + "\"");
    return nullptr;
  }
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return decodePng(bytes.data(), bytes.size(), path);
}

}  // namespace eng
