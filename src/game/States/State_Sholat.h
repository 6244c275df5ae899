#pragma once
#include "States/MovieScreen.h"

class Main;

// The prayer, first of the three movies of the mosque's prayer place.
class State_Sholat : public MovieScreen {
 public:
  explicit State_Sholat(Main& main);

  static const Member kMember;
};
