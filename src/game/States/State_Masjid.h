#pragma once
#include <memory>

#include "States/BaseState.h"
#include "engine/skeleton/figure_factory.h"

class Main;
namespace eng {
class Figure;
}  // namespace eng

// The mosque: the ablution place (ablution game, from stage 2) and the prayer place (the prayer
// movie, from stage 4), and a back button to the map. The next deed's place glows, enlarged.
class State_Masjid : public BaseState {
 public:
  // Each place's fixed size at rest; the glowing one is enlarged about its origin.
  static constexpr float WUDHU_WIDTH = 257, WUDHU_HEIGHT = 184;
  static constexpr float SHALAT_WIDTH = 336, SHALAT_HEIGHT = 312;
  static constexpr float GLOW_SCALE_X = 1.05f, GLOW_SCALE_Y = 1.1f;

  explicit State_Masjid(Main& main);
  ~State_Masjid() override;

  void initialize() override;
  void destroy() override;

  // Takes the two places and the back button off the screen and the places off the shared clock,
  // and stops listening to touches.
  void UnloadContent();

  eng::Figure* btnWudhu = nullptr;
  eng::DisplayObject* btnWudhuClip = nullptr;
  eng::Figure* btnShalat = nullptr;
  eng::DisplayObject* btnShalatClip = nullptr;
  eng::Button* btnBack = nullptr;

 protected:
  void initBackground() override;

 private:
  void LoadContent();
  void initContent();
  void DrawContent();
  void btnHandler(eng::TouchEvent& e);
  // Builds a figure, puts it on the shared clock and starts its one animation.
  std::unique_ptr<eng::Figure> makeFigure(const char* figure, const char* field, const char* animation,
                                          eng::Figure*& ref, eng::DisplayObject*& clip);

  eng::FigureFactory factory_;
  // Built in LoadContent, added in DrawContent.
  std::unique_ptr<eng::Figure> wudhuOwned_, shalatOwned_;
  std::unique_ptr<eng::Button> backOwned_;
  eng::ListenerId touchListener_ = 0;
};
