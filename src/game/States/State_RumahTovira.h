#pragma once
#include <memory>

#include "States/BaseState.h"
#include "engine/skeleton/figure_factory.h"

class Main;
namespace eng {
class Figure;
}  // namespace eng

// Tovira's house: the rubbish bin (sorting game), the blackboard (arithmetic challenge) and a back
// button to the map. Nothing here is gated; the bin glows at stage 6, the blackboard at stage 7.
class State_RumahTovira : public BaseState {
 public:
  explicit State_RumahTovira(Main& main);
  ~State_RumahTovira() override;

  void initialize() override;
  void destroy() override;

  // Takes the blackboard, the bin and the back button off the screen (the figures off the shared
  // clock too) and clears their references, so no later test of a touch can match them.
  void unloadContent();

  eng::Figure* tempatSampah = nullptr;
  eng::DisplayObject* tempatSampahClip = nullptr;
  eng::Figure* papanTulis = nullptr;
  eng::DisplayObject* papanTulisClip = nullptr;
  eng::Button* btnBack = nullptr;

 protected:
  void initBackground() override;

 private:
  void LoadContent();
  void init();
  void DrawContent();
  void btnHandler(eng::TouchEvent& e);
  std::unique_ptr<eng::Figure> makeFigure(const char* figure, const char* field, const char* animation,
                                          eng::Figure*& ref, eng::DisplayObject*& clip);

  eng::FigureFactory factory_;
  // Built in LoadContent, added in DrawContent.
  std::unique_ptr<eng::Figure> sampahOwned_, papanOwned_;
  std::unique_ptr<eng::Button> backOwned_;
};
