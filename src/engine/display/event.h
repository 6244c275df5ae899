#pragma once
#include <string>

#include "engine/core/weak.h"

namespace eng {

class DisplayObject;

// Event types the engine sends. Games may dispatch types of their own.
namespace events {
inline constexpr const char* kTouch = "touch";
inline constexpr const char* kEnterFrame = "enterFrame";  // broadcast to the stage's tree each frame
inline constexpr const char* kTriggered = "triggered";    // a button released over itself
inline constexpr const char* kAdded = "added";
inline constexpr const char* kAddedToStage = "addedToStage";
inline constexpr const char* kRemoved = "removed";
inline constexpr const char* kRemovedFromStage = "removedFromStage";
inline constexpr const char* kComplete = "complete";
}  // namespace events

class Event {
 public:
  Event(std::string type, bool bubbles = false) : type_(std::move(type)), bubbles_(bubbles) {}
  virtual ~Event() = default;

  const std::string& type() const { return type_; }
  bool bubbles() const { return bubbles_; }
  // The object the event was dispatched on; null if it died, also before the dispatch (a touch
  // whose target died still reaches the containers that held it).
  DisplayObject* target() const { return targetGone_ ? nullptr : target_.get(); }
  // The object whose listener is running now.
  DisplayObject* currentTarget() const { return currentTarget_.get(); }
  // Stops the bubbling after the current object's listeners.
  void stopPropagation() { stopped_ = true; }
  bool stopped() const { return stopped_; }

  // For enterFrame: the passed time of this frame, in seconds.
  double passedTime = 0;

 private:
  friend class DisplayObject;
  friend class Stage;
  std::string type_;
  bool bubbles_;
  bool stopped_ = false;
  bool targetGone_ = false;
  WeakRef<DisplayObject> target_;
  WeakRef<DisplayObject> currentTarget_;
};

}  // namespace eng
