#pragma once
#include <cstddef>
#include <vector>

#include "engine/core/geom.h"
#include "engine/render/render_context.h"

namespace eng {

// A rectangle of whole pixels, top-down (row 0 at the top).
struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  int right() const { return x + width; }
  int bottom() const { return y + height; }
  bool empty() const { return width <= 0 || height <= 0; }
  long long area() const { return empty() ? 0 : static_cast<long long>(width) * height; }
  bool contains(const PixelRect& o) const {
    return o.x >= x && o.y >= y && o.right() <= right() && o.bottom() <= bottom();
  }
  bool operator==(const PixelRect&) const = default;
};
PixelRect unite(const PixelRect& a, const PixelRect& b);

// Where the stage lands in a target of whole pixels: the viewport (top-down) it is stretched over.
struct StageMapping {
  float stageWidth = 800, stageHeight = 480;
  PixelRect viewport;    // in the target, top-down
  int targetWidth = 0, targetHeight = 0;
  // Pixels covering the stage rectangle `r`, grown by `margin` and clipped to the target.
  PixelRect toPixels(const Rect& r, int margin) const;
  // The stage rectangle a pixel rectangle covers, grown by one pixel against rounding.
  Rect toStage(const PixelRect& p) const;
};

// The pixels to draw again this frame: a few rectangles. Each one added is merged with the
// rectangle it wastes least to join, while there are more than `maxRects` or the join costs
// next to nothing; so drawing stays a handful of scissored passes.
class DirtyRegion {
 public:
  explicit DirtyRegion(std::size_t maxRects = 8) : max_(maxRects) {}

  void clear() { rects_.clear(); }
  void add(PixelRect r);
  const std::vector<PixelRect>& rects() const { return rects_; }
  bool empty() const { return rects_.empty(); }
  long long area() const;

  // Pixels a join may waste and still count as free.
  static constexpr long long kFreeJoin = 64 * 64;

 private:
  void absorb(std::size_t i);
  std::size_t max_;
  std::vector<PixelRect> rects_;
};

// Adds to `out` the pixels of every item that differs between two passes: the items of the
// common beginning and end are skipped, the rest are compared place by place, and an item that
// differs counts with its old and its new bounds.
// Returns the number of items found different.
std::size_t diffDrawLists(const DrawList& before, const DrawList& after, const StageMapping& map, int margin,
                          DirtyRegion& out);

}  // namespace eng
