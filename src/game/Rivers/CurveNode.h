#pragma once

// A point of a curve, in screen coordinates (y grows downwards), kept in full precision.
struct CurvePoint {
  double x = 0;
  double y = 0;
};

// One node of a Bezier chain: where the chain passes, and the control point of the segment that
// starts here (the last node's control point bends nothing).
class CurveNode {
 public:
  CurveNode() = default;
  CurveNode(CurvePoint position, CurvePoint control);

  CurvePoint position;
  CurvePoint control;
};
