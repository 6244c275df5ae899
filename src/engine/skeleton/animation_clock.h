#pragma once
#include <cstddef>
#include <vector>

#include "engine/core/time.h"
#include "engine/core/weak.h"

namespace eng {

class Figure;

// Moves the figures it holds by a passed time; a figure outside every clock stands still. Holds
// figures weakly: a figure destroyed with its screen simply drops out. Figures added during an
// advance first move on the next one; removals take effect at once.
class AnimationClock : public Trackable {
 public:
  AnimationClock() = default;
  AnimationClock(const AnimationClock&) = delete;
  AnimationClock& operator=(const AnimationClock&) = delete;

  // The clock the whole game shares.
  static AnimationClock& shared();

  // Nothing for null or a figure already held.
  void add(Figure* figure);
  void remove(const Figure* figure);
  bool contains(const Figure* figure) const;
  // Living figures held.
  std::size_t size() const;
  void clear();

  // Advances every figure held by `dt` (nothing for dt <= 0).
  void advanceTime(Nanos dt);
  void advanceSeconds(double seconds) { advanceTime(fromSeconds(seconds)); }
  // Total time advanced.
  Nanos elapsed() const { return elapsed_; }

 private:
  std::vector<WeakRef<Figure>> figures_;
  int advancing_ = 0;  // nesting depth: entries are only erased outside an advance
  Nanos elapsed_ = 0;
};

}  // namespace eng
