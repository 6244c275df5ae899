/*
 * Works out which pixels must be drawn again when one draw list replaces another. diffDrawLists
 * finds the items that changed, StageMapping turns their stage bounds into clipped pixel
 * rectangles, and DirtyRegion gathers those into a short list by joining the ones that waste
 * little. toStage goes the other way, from a pixel rectangle back to the stage area it covers.
 */
#include "engine/render/damage.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng {

// An empty rectangle must not take part in the min and max, or a default one at 0,0 would stretch
// the result to the origin.
PixelRect unite(const PixelRect& a, const PixelRect& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const int x1 = std::max(a.right(), b.right()), y1 = std::max(a.bottom(), b.bottom());
  return {x0, y0, x1 - x0, y1 - y0};
}

PixelRect StageMapping::toPixels(const Rect& r, int margin) const {
  // Written as negated comparisons so that a NaN size is rejected as well.
  if (!(r.width > 0) || !(r.height > 0) || stageWidth <= 0 || stageHeight <= 0) return {};
  const double sx = static_cast<double>(viewport.width) / stageWidth;
  const double sy = static_cast<double>(viewport.height) / stageHeight;
  // Compares before casting, because converting a double outside the int range is undefined.
  auto clampTo = [](double v, int lo, int hi) {
    if (!(v > lo)) return lo;  // NaN too
    if (!(v < hi)) return hi;
    return static_cast<int>(v);
  };
  // Edges round outwards so partly covered pixels count. At scale 2 with no viewport offset, x
  // 10.3 and width 5 span 20.6 to 30.6, giving 20 to 31, or 19 to 32 with margin 1. A rectangle
  // wholly off the target clamps to zero size, which add ignores.
  const int x0 = clampTo(std::floor(viewport.x + r.x * sx) - margin, 0, targetWidth);
  const int y0 = clampTo(std::floor(viewport.y + r.y * sy) - margin, 0, targetHeight);
  const int x1 = clampTo(std::ceil(viewport.x + r.right() * sx) + margin, 0, targetWidth);
  const int y1 = clampTo(std::ceil(viewport.y + r.bottom() * sy) + margin, 0, targetHeight);
  return {x0, y0, x1 - x0, y1 - y0};
}

Rect StageMapping::toStage(const PixelRect& p) const {
  const float kx = viewport.width > 0 ? stageWidth / viewport.width : 1;
  const float ky = viewport.height > 0 ? stageHeight / viewport.height : 1;
  return {(p.x - 1 - viewport.x) * kx, (p.y - 1 - viewport.y) * ky, (p.width + 2) * kx, (p.height + 2) * ky};
}

long long DirtyRegion::area() const {
  long long a = 0;
  for (const PixelRect& r : rects_) a += r.area();
  return a;
}

void DirtyRegion::add(PixelRect r) {
  if (r.empty()) return;
  for (const PixelRect& e : rects_) {
    if (e.contains(r)) return;
  }
  rects_.push_back(r);
  absorb(rects_.size() - 1);
  while (rects_.size() > max_) {
    // Join the pair that wastes the fewest pixels.
    long long best = std::numeric_limits<long long>::max();
    std::size_t bi = 0, bj = 1;
    for (std::size_t i = 0; i < rects_.size(); ++i) {
      for (std::size_t j = i + 1; j < rects_.size(); ++j) {
        // Waste is the union's area beyond the two parts, and overlap can make it negative.
        const long long waste = unite(rects_[i], rects_[j]).area() - rects_[i].area() - rects_[j].area();
        if (waste < best) best = waste, bi = i, bj = j;
      }
    }
    rects_[bi] = unite(rects_[bi], rects_[bj]);
    rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(bj));
    absorb(bi < bj ? bi : bi - 1);
  }
}

void DirtyRegion::absorb(std::size_t i) {
  // Joins rectangle i with any other that it overlaps or nearly meets, again until none is left.
  bool joined = true;
  while (joined) {
    joined = false;
    for (std::size_t j = 0; j < rects_.size(); ++j) {
      if (j == i) continue;
      const PixelRect u = unite(rects_[i], rects_[j]);
      if (u.area() - rects_[i].area() - rects_[j].area() <= kFreeJoin) {
        rects_[i] = u;
        rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(j));
        // Erasing an earlier entry shifts the grown rectangle down by one. The scan then restarts,
        // since its larger bounds may now reach rectangles that were too far before.
        if (j < i) --i;
        joined = true;
        break;
      }
    }
  }
}

std::size_t diffDrawLists(const DrawList& before, const DrawList& after, const StageMapping& map, int margin,
                          DirtyRegion& out) {
  const std::size_t nb = before.size(), na = after.size();
  std::size_t head = 0;
  while (head < nb && head < na && after.sameItem(head, before, head)) ++head;
  // Bounding the tail by what the head left keeps the two from overlapping. From A B C to A N B C
  // the head is 1 and the tail 2, so only N is compared and counted.
  std::size_t tail = 0;
  while (tail < nb - head && tail < na - head && after.sameItem(na - 1 - tail, before, nb - 1 - tail)) ++tail;
  const std::size_t endB = nb - tail, endA = na - tail;
  std::size_t differing = 0;
  auto add = [&](const Rect& r) { out.add(map.toPixels(r, margin)); };
  for (std::size_t k = 0; head + k < endB || head + k < endA; ++k) {
    const std::size_t i = head + k;
    if (i < endB && i < endA && after.sameItem(i, before, i)) continue;
    ++differing;
    if (i < endB) before.forEachArea(i, add);
    if (i < endA) after.forEachArea(i, add);
  }
  return differing;
}

}  // namespace eng
