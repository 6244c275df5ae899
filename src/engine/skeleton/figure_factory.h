#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/texture_atlas.h"
#include "engine/skeleton/figure.h"
#include "engine/skeleton/skeleton_data.h"

namespace eng {

// Builds figures by name from the skeleton descriptions and atlases it holds. Holds them shared:
// the same parsed data may sit in several factories, and figures outlive the factory.
class FigureFactory {
 public:
  // Null is ignored. Figures are looked up in the order the descriptions were added.
  void addSkeleton(std::shared_ptr<const SkeletonData> data);
  // Null is ignored. A frame comes from the first atlas, in the order added, that holds it.
  void addAtlas(std::shared_ptr<const TextureAtlas> atlas);

  // A new figure in its setup pose, playing nothing. Unknown name: logs `missing figure "NAME"` and
  // returns null. A frame no atlas holds logs `missing frame "F" in figure "NAME"`; its bone shows
  // nothing.
  std::unique_ptr<Figure> buildFigure(std::string_view name) const;
  bool hasFigure(std::string_view name) const;
  // Every figure name, in lookup order (a name hidden by an earlier description is left out).
  std::vector<std::string> figureNames() const;

  std::size_t skeletonCount() const { return skeletons_.size(); }
  std::size_t atlasCount() const { return atlases_.size(); }
  void clear();

 private:
  std::vector<std::shared_ptr<const SkeletonData>> skeletons_;
  std::vector<std::shared_ptr<const TextureAtlas>> atlases_;
};

}  // namespace eng
