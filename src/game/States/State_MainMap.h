#pragma once
#include <memory>

#include "Rivers/QuadricBezierCurve.h"
#include "States/BaseState.h"
#include "engine/skeleton/figure_factory.h"

class Main;
class River;
namespace eng {
class Figure;
}

// The village map, the hub once Pendaru has left his house: his house, the mosque (from stage 3),
// the garden (5), Tovira's house (6), the stone (8) and, at stage 9, the ending button. A river
// of two bands flows under the map picture and shows through its clear channel.
class State_MainMap : public BaseState {
 public:
  explicit State_MainMap(Main& main);
  ~State_MainMap() override;

  void initialize() override;
  void destroy() override;

  QuadricBezierCurve riverCurve;
  // The scrolling lava band, and above it the glow band whose brightness pulses.
  River* river = nullptr;
  River* riverGlow = nullptr;
  // Factor of the river's flow.
  double speed = 1;

  eng::Figure* endingButton = nullptr;
  eng::DisplayObject* endingButtonClip = nullptr;
  eng::Figure* rumahPendaru = nullptr;
  eng::DisplayObject* rumahPendaruClip = nullptr;
  eng::Figure* masjid = nullptr;
  eng::DisplayObject* masjidClip = nullptr;
  eng::Figure* kebun = nullptr;
  eng::DisplayObject* kebunClip = nullptr;
  eng::Figure* rumahTovira = nullptr;
  eng::DisplayObject* rumahToviraClip = nullptr;
  eng::Figure* batu = nullptr;
  eng::DisplayObject* batuClip = nullptr;

 protected:
  void initBackground() override;

 private:
  void LoadContent();
  void init();
  void Draw();
  void touchHandler(eng::TouchEvent& e);
  void enterFrame(double passedSeconds);
  std::unique_ptr<eng::Figure> makeFigure(const char* figure, const char* field, eng::Figure*& ref,
                                          eng::DisplayObject*& clip);
  void releaseFigures();

  eng::FigureFactory factory_;
  // Built in LoadContent, added in Draw.
  std::unique_ptr<eng::Figure> endingOwned_, rumahOwned_, masjidOwned_, kebunOwned_, toviraOwned_, batuOwned_;
  eng::ListenerId frameListener_ = 0;
};
