#pragma once
#include <cstdint>
#include <random>

namespace eng {

// The one random source: every uniform draw of a run goes through it, so a seed replays a run.
class Random {
 public:
  static Random& shared();
  void seed(std::uint64_t s);
  std::uint64_t seedValue() const { return seed_; }
  // Uniform in [0, 1).
  double uniform();

 private:
  std::uint64_t seed_ = 1;
  std::mt19937_64 gen_{1};
};

}  // namespace eng
