#pragma once
#include "States/MovieScreen.h"

class Main;

// The hadith, opened by the map's ending button; it ends on its next-to-last frame.
class State_Hadits : public MovieScreen {
 public:
  explicit State_Hadits(Main& main);

  static const Member kMember;
};
