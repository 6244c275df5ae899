/*
 * Wraps one picture as a piece: the container owns it and image points at it.
 */
#include "Entity/miniGameObject/PuzzlePiece.h"

#include <cmath>

PuzzlePiece::PuzzlePiece(std::int32_t id_, std::unique_ptr<eng::Image> img, double x, double y)
    : id(id_),
      image(img.get()),
      posXOrigin(static_cast<std::int32_t>(std::trunc(x))),
      posYOrigin(static_cast<std::int32_t>(std::trunc(y))) {
  if (image && image->name.empty()) image->name = "image";
  // This move empties img, so the raw pointer is taken earlier, in the initializer list.
  addChild(std::move(img));
}
