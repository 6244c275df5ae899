/*
 * Adds up time and counts frames, with phase_ deciding the length of each fixed step.
 */
#include "engine/core/frame_clock.h"

#include <algorithm>

namespace eng {

FrameClock::FrameClock(int fps) : fps_(std::clamp(fps, 1, 240)) {}

void FrameClock::setFrameRate(int fps) {
  fps_ = std::clamp(fps, 1, 240);
  phase_ = 0;
}

Nanos FrameClock::nextFixedStep() const {
  const std::int64_t k = phase_ % fps_;
  // Subtracting rounded-down running totals loses no remainder: at 30 fps the steps go 33333333,
  // 33333333, 33333334.
  return (k + 1) * kNanosPerSecond / fps_ - k * kNanosPerSecond / fps_;
}

void FrameClock::advance(Nanos dt) {
  now_ += std::max<Nanos>(dt, 0);
  ++frame_;
  ++phase_;
}

}  // namespace eng
