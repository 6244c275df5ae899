/*
 * Small value types for 2D geometry: points, axis-aligned rectangles, affine matrices and a
 * growing bounding box. transformRect ties them together by sending a rectangle's corners through
 * Matrix::apply and boxing the results.
 */
#pragma once
#include <algorithm>
#include <cmath>

namespace eng {

struct Point {
  float x = 0, y = 0;
};

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  float left() const { return x; }
  float top() const { return y; }
  float right() const { return x + width; }
  float bottom() const { return y + height; }
  // Left and top edges are inside, right and bottom are not, so a point on an edge shared by two
  // neighbours belongs to one of them. With x 0 and width 10, 0 is in and 10 is out.
  bool contains(float px, float py) const { return px >= x && px < x + width && py >= y && py < y + height; }
  bool intersects(const Rect& o) const {
    return x < o.right() && o.x < right() && y < o.bottom() && o.y < bottom();
  }
  bool empty() const { return width <= 0 || height <= 0; }
};

// 2D affine transform: [a c tx; b d ty]. Maps (x, y) to (a*x + c*y + tx, b*x + d*y + ty).
struct Matrix {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  Point apply(float x, float y) const { return {a * x + c * y + tx, b * x + d * y + ty}; }
  // this then other: (other * this)
  Matrix then(const Matrix& o) const {
    // Order matters: scaling by 2 and then moving by 10 takes x = 3 to 16, while the reverse takes
    // it to 26.
    return {o.a * a + o.c * b, o.b * a + o.d * b, o.a * c + o.c * d, o.b * c + o.d * d,
            o.a * tx + o.c * ty + o.tx, o.b * tx + o.d * ty + o.ty};
  }
  Matrix inverted() const {
    const float det = a * d - b * c;
    // A matrix that flattens the plane has no inverse. The caller gets no error, just a matrix
    // that sends every point to (0, 0).
    if (det == 0) return {0, 0, 0, 0, 0, 0};
    const float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
  }
};

constexpr float kPi = 3.14159265358979323846f;
inline float degToRad(float deg) { return deg * kPi / 180.0f; }

// Bounds of rect r transformed by m.
inline Rect transformRect(const Matrix& m, const Rect& r) {
  // Rotation or a negative scale can make any corner the extreme one, so all four are mapped.
  const Point p[4] = {m.apply(r.x, r.y), m.apply(r.right(), r.y), m.apply(r.x, r.bottom()),
                      m.apply(r.right(), r.bottom())};
  float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
  for (const Point& q : p) {
    minX = std::min(minX, q.x);
    maxX = std::max(maxX, q.x);
    minY = std::min(minY, q.y);
    maxY = std::max(maxY, q.y);
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

// The smallest box holding every rectangle added; empty() until the first.
struct RectUnion {
  bool any = false;
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
  void add(const Rect& r) {
    // The first rectangle is copied, not merged; merging with the initial zeros would stretch the
    // box to the origin.
    if (!any) {
      minX = r.x, minY = r.y, maxX = r.right(), maxY = r.bottom();
      any = true;
    } else {
      minX = std::min(minX, r.x);
      minY = std::min(minY, r.y);
      maxX = std::max(maxX, r.right());
      maxY = std::max(maxY, r.bottom());
    }
  }
  bool empty() const { return !any; }
  Rect box() const { return any ? Rect{minX, minY, maxX - minX, maxY - minY} : Rect{}; }
};

}  // namespace eng
