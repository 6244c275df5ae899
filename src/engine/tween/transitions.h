#pragma once

namespace eng {

// Easing curves; Linear is the default everywhere.
enum class Ease {
  Linear,
  EaseInBack,
  EaseOutBack,
  EaseInOutBack,
  EaseInElastic,
  EaseOutElastic,
  EaseInOutElastic,
  EaseInStrong,  // quintic
  EaseOutStrong,
  EaseInCubic,
  EaseOutCubic,
};

// Progress 0..1 -> eased value; 0 -> 0 and 1 -> 1 exactly for every curve.
float applyEase(Ease e, float t);
const char* easeName(Ease e);

}  // namespace eng
