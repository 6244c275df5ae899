#include "engine/render/alpha_mask.h"

#include <cmath>

#include "engine/render/texture.h"

namespace eng {

AlphaMask::AlphaMask(int width, int height, const std::uint8_t* rgba)
    : width_(width > 0 ? width : 0),
      height_(height > 0 ? height : 0),
      stride_((static_cast<std::size_t>(width_) + 63) / 64),
      bits_(stride_ * static_cast<std::size_t>(height_), 0) {
  if (!rgba) return;
  const std::uint8_t* a = rgba + 3;
  for (int y = 0; y < height_; ++y) {
    std::uint64_t* row = bits_.data() + static_cast<std::size_t>(y) * stride_;
    for (int x = 0; x < width_; ++x, a += 4) {
      if (*a >= kThreshold) row[x >> 6] |= std::uint64_t{1} << (x & 63);
    }
  }
}

bool drawnAt(const Texture& tex, Point local) {
  const auto& root = tex.root();
  if (!root) return false;
  const AlphaMask* mask = root->alphaMask.get();
  if (!mask) return true;
  const Rect& region = tex.region();
  const float rx = local.x - tex.offsetX(), ry = local.y - tex.offsetY();
  // Outside the region (NaN included): padding, nothing drawn.
  if (!(rx >= 0 && rx < region.width && ry >= 0 && ry < region.height)) return false;
  return mask->opaque(static_cast<int>(std::floor(region.x + rx)), static_cast<int>(std::floor(region.y + ry)));
}

}  // namespace eng
