#pragma once
#include "States/MovieScreen.h"

class Main;

// The supplication for the parents, between the prayer and the last supplication.
class State_DoaOrangTua : public MovieScreen {
 public:
  explicit State_DoaOrangTua(Main& main);

  static const Member kMember;
};
