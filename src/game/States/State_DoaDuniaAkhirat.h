#pragma once
#include "States/MovieScreen.h"

class Main;

// The supplication for this world and the next: the prayer deed is done (stage 5),
// back to the mosque.
class State_DoaDuniaAkhirat : public MovieScreen {
 public:
  explicit State_DoaDuniaAkhirat(Main& main);

  static const Member kMember;
};
