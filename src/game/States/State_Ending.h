#pragma once
#include "States/MovieScreen.h"

class Main;

// The ending, after the hadith; back to the title menu.
class State_Ending : public MovieScreen {
 public:
  explicit State_Ending(Main& main);

  static const Member kMember;
};
