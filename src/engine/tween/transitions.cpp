/*
 * Maps linear progress to eased progress. applyEase settles both ends itself and hands what lies
 * between to curve, which picks a formula by enumerator; the in-out variants are built from an in
 * and an out curve by inOut. The work is done in double and narrowed to float at the end.
 */
#include "engine/tween/transitions.h"

#include <cmath>

namespace eng {

namespace {

constexpr double kBackOvershoot = 1.70158;  // about a 10 % overshoot
constexpr double kElasticPeriod = 0.3;
constexpr double kTwoPi = 6.283185307179586476925;

// Dips below 0 before rising: t = 0.5 gives about -0.088. outBack is its mirror, 1 - inBack(1 -
// t), and peaks above 1.
double inBack(double t) { return t * t * ((kBackOvershoot + 1) * t - kBackOvershoot); }
double outBack(double t) {
  const double u = t - 1;
  return u * u * ((kBackOvershoot + 1) * u + kBackOvershoot) + 1;
}

// The quarter-period shift puts the sine at -1 when t = 1, so the result there is 1. At t = 0 it
// is about -0.0005, not 0.
double inElastic(double t) {
  const double u = t - 1;
  return -std::pow(2.0, 10 * u) * std::sin((u - kElasticPeriod / 4) * kTwoPi / kElasticPeriod);
}
double outElastic(double t) {
  return std::pow(2.0, -10 * t) * std::sin((t - kElasticPeriod / 4) * kTwoPi / kElasticPeriod) + 1;
}

// An in-out curve: the in curve over the first half, the out curve over the second.
template <double (*In)(double), double (*Out)(double)>
double inOut(double t) {
  // Both halves meet at 0.5, where Out(0) / 2 adds nothing.
  return t < 0.5 ? In(2 * t) / 2 : Out(2 * t - 1) / 2 + 0.5;
}

double curve(Ease e, double t) {
  switch (e) {
    case Ease::Linear:
      return t;
    case Ease::EaseInBack:
      return inBack(t);
    case Ease::EaseOutBack:
      return outBack(t);
    case Ease::EaseInOutBack:
      return inOut<inBack, outBack>(t);
    case Ease::EaseInElastic:
      return inElastic(t);
    case Ease::EaseOutElastic:
      return outElastic(t);
    case Ease::EaseInOutElastic:
      return inOut<inElastic, outElastic>(t);
    case Ease::EaseInStrong:
      return t * t * t * t * t;
    case Ease::EaseOutStrong: {
      // u runs from -1 to 0 and an odd power keeps its sign: t = 0.5 gives 1 - 0.03125 = 0.96875.
      const double u = t - 1;
      return u * u * u * u * u + 1;
    }
    case Ease::EaseInCubic:
      return t * t * t;
    case Ease::EaseOutCubic: {
      const double u = t - 1;
      return u * u * u + 1;
    }
  }
  return t;
}

}  // namespace

// NaN fails t > 0 and so yields 0. Results between the ends are not clamped, so back and elastic
// curves may leave 0..1.
float applyEase(Ease e, float t) {
  // The formulas only come near 0 and 1 at the ends; pin them so tweens land exactly.
  if (!(t > 0)) return 0;
  if (t >= 1) return 1;
  return static_cast<float>(curve(e, t));
}

// Returns string literals, which the caller must not free.
const char* easeName(Ease e) {
  switch (e) {
    case Ease::Linear:
      return "linear";
    case Ease::EaseInBack:
      return "easeInBack";
    case Ease::EaseOutBack:
      return "easeOutBack";
    case Ease::EaseInOutBack:
      return "easeInOutBack";
    case Ease::EaseInElastic:
      return "easeInElastic";
    case Ease::EaseOutElastic:
      return "easeOutElastic";
    case Ease::EaseInOutElastic:
      return "easeInOutElastic";
    case Ease::EaseInStrong:
      return "easeInStrong";
    case Ease::EaseOutStrong:
      return "easeOutStrong";
    case Ease::EaseInCubic:
      return "easeInCubic";
    case Ease::EaseOutCubic:
      return "easeOutCubic";
  }
  return "unknown";
}

}  // namespace eng
