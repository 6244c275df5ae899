#pragma once
#include <cmath>
#include <cstdint>

namespace eng {

// All engine time is whole nanoseconds, so frame sums are exact.
using Nanos = std::int64_t;
constexpr Nanos kNanosPerSecond = 1'000'000'000;
constexpr Nanos kNanosPerMilli = 1'000'000;

constexpr double toSeconds(Nanos n) { return static_cast<double>(n) / 1e9; }
inline Nanos fromSeconds(double s) { return static_cast<Nanos>(std::llround(s * 1e9)); }

}  // namespace eng
