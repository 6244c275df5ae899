#pragma once
#include "engine/display/container.h"
#include "engine/tween/juggler.h"

namespace eng {

class Application;

// A screen: the one active display tree under the stage. Owns its juggler, so its tweens and
// timers stop when it dies. Construction stays cheap; the engine calls initialize() once the
// screen is on the stage, and destroy() before it is taken off and deleted.
class State : public Container {
 public:
  State();
  ~State() override;

  virtual void initialize() {}
  // Every frame while active, after enterFrame, with the passed time in seconds.
  virtual void update(double /*passedSeconds*/) {}
  virtual void destroy() {}

  Juggler& juggler() { return juggler_; }

 private:
  Juggler juggler_;
};

}  // namespace eng
