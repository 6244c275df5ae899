/*
 * Packs the alpha of a decoded picture into rows of 64-bit words once, in the constructor;
 * drawnAt() later turns a point on a texture into a pixel of its root and looks up that bit.
 */
#include "engine/render/alpha_mask.h"

#include <cmath>

#include "engine/render/texture.h"

namespace eng {

// Each row starts on a new word: a width of 100 gives (100 + 63) / 64 = 2 words, the second using
// 36 bits. Null pixels leave every bit clear.
AlphaMask::AlphaMask(int width, int height, const std::uint8_t* rgba)
    : width_(width > 0 ? width : 0),
      height_(height > 0 ? height : 0),
      stride_((static_cast<std::size_t>(width_) + 63) / 64),
      bits_(stride_ * static_cast<std::size_t>(height_), 0) {
  if (!rgba) return;
  static_assert(kThreshold == 128, "the top bit of alpha is the test");
  for (int y = 0; y < height_; ++y) {
    const std::uint8_t* a = rgba + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) * 4 + 3;
    std::uint64_t* row = bits_.data() + static_cast<std::size_t>(y) * stride_;
    for (int x0 = 0; x0 < width_; x0 += 64) {
      const int n = width_ - x0 < 64 ? width_ - x0 : 64;
      std::uint64_t word = 0;
      // Branch-free: this runs over every decoded pixel while the game loads.
      for (int k = 0; k < n; ++k) word |= static_cast<std::uint64_t>(a[k * 4] >> 7) << k;
      row[x0 >> 6] = word;
      a += 64 * 4;
    }
  }
}

bool drawnAt(const Texture& tex, Point local) {
  const auto& root = tex.root();
  if (!root) return false;
  const AlphaMask* mask = root->alphaMask.get();
  if (!mask) return true;
  const Rect& region = tex.region();
  // With an offset of 10 and a region starting at 100, a local x of 12 gives rx 2 and root pixel
  // 102.
  const float rx = local.x - tex.offsetX(), ry = local.y - tex.offsetY();
  // Outside the region (NaN included): padding, nothing drawn.
  if (!(rx >= 0 && rx < region.width && ry >= 0 && ry < region.height)) return false;
  return mask->opaque(static_cast<int>(std::floor(region.x + rx)), static_cast<int>(std::floor(region.y + ry)));
}

}  // namespace eng
