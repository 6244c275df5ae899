#pragma once
#include <memory>

#include "engine/display/image.h"
#include "engine/state/state.h"

class Main;

// The first screen of every start and of every new GPU context: shows the loading picture while
// the asset registry loads the asset folders, then adds the compiled-in atlases, reads the save
// store and asks for the logo. The constructor only makes the picture; the new registry and the
// loading start once the screen is on the stage.
class State_Load : public eng::State {
 public:
  explicit State_Load(Main& main);
  ~State_Load() override;

  void initialize() override;

  eng::Image* _load = nullptr;
  Main* mainClass = nullptr;

  // The asset folders, in loading order.
  static const char* const kFolders[8];

 private:
  void onProgress(double ratio);
  class Pump;
  std::unique_ptr<Pump> pump_;
  bool done_ = false;
};
