#pragma once
#include <memory>

#include "States/BaseState.h"
#include "engine/skeleton/figure_factory.h"

class Main;
namespace eng {
class Figure;
class SkeletonData;
class TextureAtlas;
}  // namespace eng

// Pendaru's bedroom: the bed (bed puzzle), the wardrobe (dressing game, from stage 1) and the
// door (village map, from stage 2; it saves stage 3). The next deed's object glows.
class State_Kamar : public BaseState {
 public:
  // The bedroom's own compiled-in skeleton description and atlas (picture and description).
  static constexpr const char* SkeletonXMLData = "State_Kamar/SkeletonXMLData";
  static constexpr const char* textureImage = "State_Kamar/textureImage";
  static constexpr const char* XMLData = "State_Kamar/XMLData";

  explicit State_Kamar(Main& main);
  ~State_Kamar() override;

  void initialize() override;
  void destroy() override;

  // Takes the four figures off the shared clock and the screen and stops listening to touches.
  void UnloadContent();

  eng::Figure* pendaru = nullptr;
  eng::DisplayObject* pendaruClip = nullptr;
  eng::Figure* lemari = nullptr;
  eng::DisplayObject* lemariClip = nullptr;
  eng::Figure* pintu = nullptr;
  eng::DisplayObject* pintuClip = nullptr;
  eng::Figure* kasur = nullptr;
  eng::DisplayObject* kasurClip = nullptr;

 protected:
  void initBackground() override;

 private:
  void LoadContent();
  void init();
  void DrawContent();
  void btnHandler(eng::TouchEvent& e);
  // Builds a figure, puts it on the shared clock and starts its one animation.
  std::unique_ptr<eng::Figure> makeFigure(const char* figure, const char* field, const char* animation,
                                          eng::Figure*& ref, eng::DisplayObject*& clip);
  void releaseFigures();

  std::shared_ptr<const eng::SkeletonData> ownSkeleton_;
  std::shared_ptr<eng::TextureAtlas> ownAtlas_;
  eng::FigureFactory factory_;
  // Built in LoadContent, added in DrawContent.
  std::unique_ptr<eng::Figure> pendaruOwned_, lemariOwned_, pintuOwned_, kasurOwned_;
  eng::ListenerId touchListener_ = 0;
};
