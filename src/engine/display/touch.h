#pragma once
#include <vector>

#include "engine/core/geom.h"
#include "engine/display/event.h"

namespace eng {

enum class TouchPhase { Began, Moved, Stationary, Ended, Hover };

struct Touch {
  int id = 0;
  TouchPhase phase = TouchPhase::Began;
  float globalX = 0, globalY = 0;  // stage coordinates
  float previousGlobalX = 0, previousGlobalY = 0;
  WeakRef<DisplayObject> target;  // where the touch began; kept through moved and ended; null once it died
  // The containers that held the target when the touch began, nearest first, up to the stage.
  // After the target dies they still hear the touch's later phases, in this order.
  std::vector<WeakRef<DisplayObject>> holders;

  // Position in the coordinates of `space`.
  Point location(const DisplayObject* space) const;
  // Whether the touch concerns `obj`: its live target is `obj` or lies inside it, or, once the
  // target is gone, `obj` held it when the touch began.
  bool concerns(const DisplayObject* obj) const;
};

// Sent to a touch's target and bubbled up to the stage.
class TouchEvent : public Event {
 public:
  explicit TouchEvent(std::vector<Touch> touches, bool bubbles = true)
      : Event(events::kTouch, bubbles), touches_(std::move(touches)) {}

  const std::vector<Touch>& touches() const { return touches_; }
  // The touch of this event that concerns `obj` (see Touch::concerns), in `phase` (or in any
  // phase), or null.
  const Touch* getTouch(const DisplayObject* obj, TouchPhase phase) const;
  const Touch* getTouchAnyPhase(const DisplayObject* obj) const;
  // Whether any touch of this event concerns `obj`.
  bool interactsWith(const DisplayObject* obj) const { return getTouchAnyPhase(obj) != nullptr; }

 private:
  std::vector<Touch> touches_;
};

}  // namespace eng
