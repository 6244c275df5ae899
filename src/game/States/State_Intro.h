#pragma once
#include "States/MovieScreen.h"

class Main;

// The introduction: Pendaru's story begins, then the bedroom.
class State_Intro : public MovieScreen {
 public:
  explicit State_Intro(Main& main);

  static const Member kMember;
};
