#pragma once
#include <cstdint>

#include "engine/core/time.h"

namespace eng {

// The one clock. Headless runs take fixed steps from it; a window feeds it real time.
// Fixed steps spread a second over `fps` frames so that exactly `fps` frames make one
// second (33333333 or 33333334 ns at 30 fps), counted from the last rate change.
class FrameClock {
 public:
  explicit FrameClock(int fps = 30);

  // Clamped to 1..240. Restarts the spreading, so the next `fps` frames make one second.
  void setFrameRate(int fps);
  int frameRate() const { return fps_; }

  // The length of the next fixed step at the current rate.
  Nanos nextFixedStep() const;
  // Advances by `dt` (a fixed step or measured real time) and counts one frame.
  void advance(Nanos dt);

  Nanos now() const { return now_; }
  std::uint64_t frame() const { return frame_; }

 private:
  int fps_;
  std::int64_t phase_ = 0;  // frames taken since the last rate change
  Nanos now_ = 0;
  std::uint64_t frame_ = 0;
};

}  // namespace eng
