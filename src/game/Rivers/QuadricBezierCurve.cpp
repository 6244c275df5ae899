#include "Rivers/QuadricBezierCurve.h"

#include <cmath>

namespace {
CurvePoint unit(CurvePoint v) {
  const double len = std::hypot(v.x, v.y);
  // A direction of no length stays zero rather than turning into NaNs.
  if (len == 0 || !std::isfinite(len)) return {0, 0};
  return {v.x / len, v.y / len};
}
}  // namespace

CurveNode& QuadricBezierCurve::add(double x, double y, double cx, double cy) {
  nodes_.emplace_back(CurvePoint{x, y}, CurvePoint{cx, cy});
  return nodes_.back();
}

CurvePoint QuadricBezierCurve::quadraticBezier(const CurvePoint& p0, const CurvePoint& control, const CurvePoint& p2,
                                               double t) {
  const double u = 1 - t;
  return {u * u * p0.x + 2 * u * t * control.x + t * t * p2.x, u * u * p0.y + 2 * u * t * control.y + t * t * p2.y};
}

CurvePoint QuadricBezierCurve::lineSegmentNormal(const CurvePoint& a, const CurvePoint& b) {
  return unit({b.y - a.y, a.x - b.x});
}

std::vector<CurvePoint> QuadricBezierCurve::convertToPoints(double steps) const {
  std::vector<CurvePoint> out;
  if (nodes_.size() < 2 || !(steps > 0) || !std::isfinite(steps)) return out;
  const double step = 1 / steps;
  for (std::size_t i = 0; i + 1 < nodes_.size(); ++i) {
    const CurveNode& from = nodes_[i];
    const CurvePoint& to = nodes_[i + 1].position;
    // t is summed, not computed as k / steps: with 10 or 30 steps the sum stays just below 1 and
    // the segment gives one point more, almost on the next node.
    for (double t = 0; t < 1; t += step) out.push_back(quadraticBezier(from.position, from.control, to, t));
  }
  const CurveNode& last = nodes_[nodes_.size() - 2];
  out.push_back(quadraticBezier(last.position, last.control, nodes_.back().position, 1));
  return out;
}

QuadricBezierCurve QuadricBezierCurve::offsetedCurve(double distance) const {
  QuadricBezierCurve side;
  const std::size_t n = nodes_.size();
  if (n < 2) {
    side.nodes_ = nodes_;
    return side;
  }
  for (std::size_t i = 0; i < n; ++i) {
    const CurvePoint& p = nodes_[i].position;
    const CurvePoint& c = nodes_[i].control;
    CurvePoint np, nc;
    if (i == 0) {
      np = lineSegmentNormal(p, c);
      nc = lineSegmentNormal(p, nodes_[1].position);
    } else if (i == n - 1) {
      np = lineSegmentNormal(nodes_[n - 2].control, p);
      nc = lineSegmentNormal(nodes_[n - 2].position, p);
    } else {
      // The curve's direction at an inner node: the mean of the incoming and outgoing ones.
      const CurvePoint out = lineSegmentNormal(p, c);
      const CurvePoint in = lineSegmentNormal(nodes_[i - 1].control, p);
      np = unit({out.x + in.x, out.y + in.y});
      nc = lineSegmentNormal(p, nodes_[i + 1].position);
    }
    side.add(p.x + distance * np.x, p.y + distance * np.y, c.x + distance * nc.x, c.y + distance * nc.y);
  }
  return side;
}
