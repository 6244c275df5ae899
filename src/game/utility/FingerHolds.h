#pragma once
#include <algorithm>
#include <map>
#include <optional>

#include "Entity/miniGameObject/PuzzlePiece.h"

// Which finger (touch id) carries which piece, for the games a child may play with several
// fingers at once. A piece destroyed while carried simply counts as carried by nobody.
class FingerHolds {
 public:
  void hold(int finger, PuzzlePiece* piece) { byFinger_[finger] = eng::WeakRef<PuzzlePiece>(piece); }
  void release(int finger) { byFinger_.erase(finger); }
  void clear() { byFinger_.clear(); }
  // Whether a finger down, other than `except`, carries `piece`.
  bool held(const PuzzlePiece* piece, std::optional<int> except = std::nullopt) const {
    return std::ranges::any_of(byFinger_, [&](const auto& h) { return h.first != except && h.second.get() == piece; });
  }

 private:
  std::map<int, eng::WeakRef<PuzzlePiece>> byFinger_;
};
