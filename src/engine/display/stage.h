#pragma once
#include <map>
#include <vector>

#include "engine/display/container.h"
#include "engine/display/touch.h"

namespace eng {

// The root: a logical stage (800 x 480 for this game) stretched over the native window, each
// axis by its own factor. Turns raw pointer input into touch events.
class Stage : public Container {
 public:
  Stage(float width, float height);

  float stageWidth() const { return width_; }
  float stageHeight() const { return height_; }
  void setStageSize(float w, float h) { width_ = w, height_ = h; }
  int nativeWidth() const { return nativeW_; }
  int nativeHeight() const { return nativeH_; }
  void setNativeSize(int w, int h) { nativeW_ = w, nativeH_ = h; }

  // Native window pixels to stage coordinates.
  Point nativeToStage(float nx, float ny) const;

  // Raw input in stage coordinates, held to the stage (0 to width, 0 to height) as a finger on
  // the screen is. Began hit-tests the topmost visible, touchable object; moved and ended go to
  // the object the touch began on, or, once it is destroyed, to the containers that held it
  // then. Each sends one TouchEvent.
  void touchDown(int id, float x, float y);
  void touchMove(int id, float x, float y);
  void touchUp(int id, float x, float y);
  // Ends every open touch (a lost context or focus).
  void cancelTouches();

  // Sends enterFrame to every listener in the tree, in drawing order.
  void broadcastEnterFrame(double passedSeconds);

  Rect localBounds() const override { return {0, 0, width_, height_}; }
  Rect boundsIn(const Matrix& toSpace) const override { return transformRect(toSpace, localBounds()); }
  DisplayObject* hitTest(Point local) override;

 private:
  void send(const Touch& t);
  Point clamped(float x, float y) const;
  float width_, height_;
  int nativeW_, nativeH_;
  std::map<int, Touch> open_;
};

}  // namespace eng
