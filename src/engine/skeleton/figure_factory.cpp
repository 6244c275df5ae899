/*
 * Keeps parsed skeletons and atlases in two separate lists and joins them only when a figure is
 * built, so an atlas may be added after the skeleton that names its frames. In both lists the
 * earliest match wins, so the order of adding decides between equal names.
 */
#include "engine/skeleton/figure_factory.h"

#include <algorithm>

#include "engine/core/log.h"

namespace eng {

void FigureFactory::addSkeleton(std::shared_ptr<const SkeletonData> data) {
  if (data) skeletons_.push_back(std::move(data));
}

void FigureFactory::addAtlas(std::shared_ptr<const TextureAtlas> atlas) {
  if (atlas) atlases_.push_back(std::move(atlas));
}

bool FigureFactory::hasFigure(std::string_view name) const {
  return std::any_of(skeletons_.begin(), skeletons_.end(),
                     [&](const auto& s) { return s->findFigure(name) != nullptr; });
}

std::vector<std::string> FigureFactory::figureNames() const {
  std::vector<std::string> out;
  for (const auto& s : skeletons_)
    for (const FigureData& f : s->figures())
      if (std::find(out.begin(), out.end(), f.name) == out.end()) out.push_back(f.name);
  return out;
}

std::unique_ptr<Figure> FigureFactory::buildFigure(std::string_view name) const {
  for (const auto& s : skeletons_) {
    const FigureData* fig = s->findFigure(name);
    if (!fig) continue;
    std::vector<Texture> frames;
    frames.reserve(fig->frames.size());
    for (const std::string& frame : fig->frames) {
      // hasTexture first: getTexture logs for every atlas that lacks the frame.
      const auto it = std::find_if(atlases_.begin(), atlases_.end(),
                                   [&](const auto& a) { return a->hasTexture(frame); });
      if (it != atlases_.end()) {
        frames.push_back((*it)->getTexture(frame));
      } else {
        logMissing("frame", frame, " in figure \"" + fig->name + "\"");
        // An empty Texture fills the slot, so frames[i] still belongs to fig->frames[i], the index
        // that bones and frame keys hold.
        frames.emplace_back();
      }
    }
    // fig points into the data that s owns, so s is handed over with it.
    return std::make_unique<Figure>(s, *fig, std::move(frames));
  }
  logMissing("figure", name);
  return nullptr;
}

void FigureFactory::clear() {
  skeletons_.clear();
  atlases_.clear();
}

}  // namespace eng
