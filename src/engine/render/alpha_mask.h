#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/geom.h"

namespace eng {

class Texture;

// Which pixels of a picture are drawn: one bit per pixel, set where alpha is at least half.
// Built when the picture is decoded and kept after its pixels leave the CPU, so that a touch can
// be tested against what shows rather than against the picture's rectangle.
class AlphaMask {
 public:
  static constexpr std::uint8_t kThreshold = 128;  // alpha of at least half, out of 255

  // From `width` x `height` RGBA8 pixels (straight or premultiplied: only alpha is read).
  AlphaMask(int width, int height, const std::uint8_t* rgba);

  int width() const { return width_; }
  int height() const { return height_; }
  // Whether the pixel is drawn; false outside the picture.
  bool opaque(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return false;
    const std::uint64_t word = bits_[static_cast<std::size_t>(y) * stride_ + static_cast<std::size_t>(x >> 6)];
    return (word >> (x & 63)) & 1u;
  }
  std::size_t bytes() const { return bits_.size() * sizeof(std::uint64_t); }

 private:
  int width_, height_;
  std::size_t stride_;  // words per row
  std::vector<std::uint64_t> bits_;
};

// Whether a point of `tex`, in its logical coordinates (frame padding included), lies on a drawn
// pixel of its root. A root without a mask (made by hand) counts as drawn all over the texture's
// rectangle; with a mask, the padding around an atlas region is not drawn.
bool drawnAt(const Texture& tex, Point local);

}  // namespace eng
