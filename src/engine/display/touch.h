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
  WeakRef<DisplayObject> target;  // where the touch began; kept through moved and ended

  // Position in the coordinates of `space`.
  Point location(const DisplayObject* space) const;
};

// Sent to a touch's target and bubbled up to the stage.
class TouchEvent : public Event {
 public:
  explicit TouchEvent(std::vector<Touch> touches) : Event(events::kTouch, true), touches_(std::move(touches)) {}

  const std::vector<Touch>& touches() const { return touches_; }
  // The touch of this event whose target is `obj` or lies inside it, in `phase` (any phase when
  // `anyPhase`), or null.
  const Touch* getTouch(const DisplayObject* obj, TouchPhase phase) const;
  const Touch* getTouchAnyPhase(const DisplayObject* obj) const;
  // Whether any touch of this event targets `obj` or something inside it.
  bool interactsWith(const DisplayObject* obj) const { return getTouchAnyPhase(obj) != nullptr; }

 private:
  std::vector<Touch> touches_;
};

}  // namespace eng
