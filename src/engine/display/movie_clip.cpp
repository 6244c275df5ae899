/*
 * Steps through a list of textures by adding up the nanoseconds passed to advanceTime(), and draws
 * the current one. The place in time is the current frame, the time spent on it and its phase
 * within a second; jumping or changing the rate resets the last two.
 */
#include "engine/display/movie_clip.h"

#include <algorithm>

namespace eng {

MovieClip::MovieClip(std::vector<Texture> frames, int fps) : frames_(std::move(frames)), fps_(std::clamp(fps, 1, 1000)) {}

void MovieClip::play() {
  if (ended_) {
    ended_ = false;
    current_ = 0;
    restartFrame();
  }
  playing_ = true;
}

void MovieClip::stop() { playing_ = false; }

void MovieClip::setCurrentFrame(int frame) {
  current_ = frames_.empty() ? 0 : std::clamp(frame, 0, numFrames() - 1);
  ended_ = false;
  restartFrame();
}

const Texture* MovieClip::currentTexture() const {
  if (frames_.empty()) return nullptr;
  return &frames_[current_];
}

void MovieClip::setFps(int fps) {
  fps_ = std::clamp(fps, 1, 1000);
  restartFrame();
}

Nanos MovieClip::frameLength(int phase) const {
  // The difference of two rounded-down boundaries, so the lengths in a cycle add up to exactly one
  // second: at 3 fps they are 333333333, 333333333 and 333333334.
  return (phase + 1) * kNanosPerSecond / fps_ - phase * kNanosPerSecond / fps_;
}

void MovieClip::advanceTime(Nanos dt) {
  if (!playing_ || frames_.empty() || dt <= 0) return;
  inFrame_ += dt;
  bool passedEnd = false;
  while (playing_ && inFrame_ >= frameLength(phase_)) {
    // The remainder carries over, so one long step can cross several frames without losing time.
    inFrame_ -= frameLength(phase_);
    phase_ = (phase_ + 1) % fps_;
    if (current_ + 1 < numFrames()) {
      ++current_;
    } else if (loop_) {
      current_ = 0;
      passedEnd = true;
    } else {
      // Stays on the last frame.
      playing_ = false;
      ended_ = true;
      passedEnd = true;
      restartFrame();
    }
  }
  if (passedEnd) {
    // Once per advance, however many times a long frame went round; a listener may destroy us.
    Event e(events::kComplete);
    dispatchEvent(e);
  }
}

Rect MovieClip::localBounds() const {
  const Texture* t = currentTexture();
  return t ? Rect{0, 0, t->width(), t->height()} : Rect{};
}

void MovieClip::render(RenderContext& ctx) {
  if (const Texture* t = currentTexture()) ctx.drawTexture(*t, t->width(), t->height());
}

}  // namespace eng
