#pragma once
#include <cstdint>

namespace eng {
class Stage;
}

// Layout scaling and small helpers shared by the screens.
class Util {
 public:
  // Scales a design coordinate of the 800 x 480 frame to the layout frame. Axis 1 scales along the
  // width, any other along the height. The value is truncated to an integer first, the result too.
  static std::int32_t GetDynamicValue(const eng::Stage* stage, double value, std::int32_t axis);
  // Uniform integer in [low, high], both ends included, from the game's one random source.
  static std::int32_t randomInt(std::int32_t low, std::int32_t high);
  // Uniform real in [low, high).
  static double randomRange(double low, double high);
  // Distance between (x1, y1) and (x2, y2); note the argument order.
  static double DistanceTwoPoints(double x1, double x2, double y1, double y2);
  static double degToRad(double deg);
  static double radToDeg(double rad);
};
