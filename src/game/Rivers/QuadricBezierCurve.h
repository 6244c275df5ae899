#pragma once
#include <deque>
#include <vector>

#include "Rivers/CurveNode.h"

// A chain of quadratic Bezier segments: segment i runs from node i to node i + 1, bent by node i's
// control point. A plain value: every result is computed anew on each call.
class QuadricBezierCurve {
 public:
  // Appends a node and returns it. A deque, so the reference stays good as more nodes are added.
  CurveNode& add(double x, double y, double cx = 0, double cy = 0);

  // The node list itself.
  std::deque<CurveNode>& nodes() { return nodes_; }
  const std::deque<CurveNode>& nodes() const { return nodes_; }

  // Points along the whole chain: each segment gives its start and inner points at t = 0, 1/s,
  // 2/s... (t summed step by step), then the last node's position closes the list. Empty for a
  // chain of fewer than two nodes or a step count that is not positive.
  std::vector<CurvePoint> convertToPoints(double steps = 60) const;

  // A chain with as many nodes, each moved sideways by `distance`: positive to the left of the
  // direction of travel as seen on screen, negative to the right. This chain is left unchanged.
  QuadricBezierCurve offsetedCurve(double distance) const;

 private:
  static CurvePoint quadraticBezier(const CurvePoint& p0, const CurvePoint& control, const CurvePoint& p2, double t);
  // Unit normal of the segment a -> b, pointing to its left on screen; (0, 0) when a == b.
  static CurvePoint lineSegmentNormal(const CurvePoint& a, const CurvePoint& b);

  std::deque<CurveNode> nodes_;
};
