/*
 * Scales layout coordinates from the design frame, draws random numbers from the shared source and
 * does small geometry, keeping no state of its own.
 */
#include "utility/Util.h"

#include <cmath>

#include "Data/GameData.h"
#include "engine/core/random.h"

std::int32_t Util::GetDynamicValue(const eng::Stage*, double value, std::int32_t axis) {
  // Callers may pass computed or fractional values: they arrive truncated, as integers.
  const double design = std::trunc(value);
  // With SCREEN_WIDTH 800 and CURSTAGEWIDTH 1200, a value of 33.7 becomes 33, then 49.5, then 49.
  const double result = axis == 1 ? static_cast<double>(GameData::CURSTAGEWIDTH) * design / GameData::SCREEN_WIDTH
                                  : static_cast<double>(GameData::CURSTAGEHEIGHT) * design / GameData::SCREEN_HEIGHT;
  return static_cast<std::int32_t>(std::trunc(result));
}

std::int32_t Util::randomInt(std::int32_t low, std::int32_t high) {
  const double u = eng::Random::shared().uniform();
  // The + 1 lets `high` come up: for 1 to 3, u = 0.9 gives floor(3.7) = 3. Widening to double
  // first keeps high - low from overflowing.
  return static_cast<std::int32_t>(std::floor(low + u * (static_cast<double>(high) - low + 1)));
}

double Util::randomRange(double low, double high) { return low + eng::Random::shared().uniform() * (high - low); }

double Util::DistanceTwoPoints(double x1, double x2, double y1, double y2) {
  return std::sqrt((x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2));
}

double Util::degToRad(double deg) { return deg * M_PI / 180.0; }
double Util::radToDeg(double rad) { return rad * 180.0 / M_PI; }
