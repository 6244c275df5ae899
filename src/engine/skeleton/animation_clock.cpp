/*
 * Passes elapsed time to a list of weakly held figures, whose completion hooks may change the list
 * or destroy the clock meanwhile. Removal during an advance leaves an empty entry, and the
 * outermost advance erases such entries at its end.
 */
#include "engine/skeleton/animation_clock.h"

#include <algorithm>
#include <limits>

#include "engine/skeleton/figure.h"

namespace eng {
namespace {
constexpr Nanos kMaxNanos = std::numeric_limits<Nanos>::max();
}  // namespace

AnimationClock& AnimationClock::shared() {
  static AnimationClock clock;
  return clock;
}

void AnimationClock::add(Figure* figure) {
  if (!figure || contains(figure)) return;
  figures_.emplace_back(figure);
}

void AnimationClock::remove(const Figure* figure) {
  if (!figure) return;
  for (auto& f : figures_) {
    if (f.get() == figure) f = WeakRef<Figure>();  // a hole, erased after the advance
  }
  if (advancing_ == 0)
    figures_.erase(std::remove_if(figures_.begin(), figures_.end(), [](const auto& f) { return !f; }),
                   figures_.end());
}

bool AnimationClock::contains(const Figure* figure) const {
  return figure && std::any_of(figures_.begin(), figures_.end(), [&](const auto& f) { return f.get() == figure; });
}

std::size_t AnimationClock::size() const {
  return static_cast<std::size_t>(std::count_if(figures_.begin(), figures_.end(), [](const auto& f) { return bool(f); }));
}

void AnimationClock::clear() {
  for (auto& f : figures_) f = WeakRef<Figure>();
  if (advancing_ == 0) figures_.clear();
}

void AnimationClock::advanceTime(Nanos dt) {
  if (dt <= 0) return;
  // Stops at the maximum instead of overflowing.
  elapsed_ = dt > kMaxNanos - elapsed_ ? kMaxNanos : elapsed_ + dt;
  WeakRef<AnimationClock> self(this);  // a completion hook may destroy this clock
  ++advancing_;
  // The count is fixed here, so figures added by a hook wait for the next advance. Indexing stays
  // valid when an addition reallocates the vector.
  const std::size_t n = figures_.size();
  for (std::size_t i = 0; i < n && i < figures_.size(); ++i) {
    if (Figure* f = figures_[i].get()) f->advanceTime(dt);
    // No member may be touched once the clock is gone, not even the depth counter.
    if (!self) return;
  }
  if (--advancing_ == 0)
    figures_.erase(std::remove_if(figures_.begin(), figures_.end(), [](const auto& f) { return !f; }),
                   figures_.end());
}

}  // namespace eng
