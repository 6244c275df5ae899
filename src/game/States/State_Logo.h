#pragma once
#include "States/BaseState.h"

class Main;

// Fades the logo in and out, then asks for the title menu as soon as loading has ended.
class State_Logo : public BaseState {
 public:
  explicit State_Logo(Main& main);

  eng::Image* _logo = nullptr;
  eng::Image* _load = nullptr;

 protected:
  void initBackground() override;

 private:
  void waitForLoad();
};
