#include "engine/core/random.h"

namespace eng {

Random& Random::shared() {
  static Random r;
  return r;
}

void Random::seed(std::uint64_t s) {
  seed_ = s;
  gen_.seed(s);
}

double Random::uniform() {
  // 53 random bits: exactly representable, never 1.0.
  return static_cast<double>(gen_() >> 11) * (1.0 / 9007199254740992.0);
}

}  // namespace eng
