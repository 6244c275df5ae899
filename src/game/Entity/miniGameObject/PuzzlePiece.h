#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/display/container.h"
#include "engine/display/image.h"

// The draggable piece of four mini-games: a container holding exactly one picture at its origin,
// so its size and bounds are the picture's.
class PuzzlePiece : public eng::Container {
 public:
  PuzzlePiece(std::int32_t id, std::unique_ptr<eng::Image> image, double posXOrigin, double posYOrigin);

  std::int32_t id;
  eng::Image* image;
  std::int32_t posXOrigin;  // home position; fractions are dropped when stored
  std::int32_t posYOrigin;
  bool status = false;  // locked in place / accepted
  std::string blockType;
  std::int32_t slot = 99;  // 99: in no slot
};
