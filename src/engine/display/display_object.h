#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/geom.h"
#include "engine/core/weak.h"
#include "engine/display/event.h"
#include "engine/render/render_context.h"

namespace eng {

class Container;
class Stage;

using Listener = std::function<void(Event&)>;
using ListenerId = std::uint64_t;

// A node of the display tree. Placed by its top-left corner unless a pivot is set; rotation in
// degrees, positive turns clockwise on screen (y grows downwards). Owned by its parent.
class DisplayObject : public Trackable {
 public:
  DisplayObject();
  ~DisplayObject() override;
  DisplayObject(const DisplayObject&) = delete;
  DisplayObject& operator=(const DisplayObject&) = delete;

  std::string name;

  float x() const { return x_; }
  float y() const { return y_; }
  void setX(float v) { x_ = v; }
  void setY(float v) { y_ = v; }
  void setPosition(float px, float py) { x_ = px; y_ = py; }
  float pivotX() const { return pivotX_; }
  float pivotY() const { return pivotY_; }
  void setPivotX(float v) { pivotX_ = v; }
  void setPivotY(float v) { pivotY_ = v; }
  float scaleX() const { return scaleX_; }
  float scaleY() const { return scaleY_; }
  void setScaleX(float v) { scaleX_ = v; }
  void setScaleY(float v) { scaleY_ = v; }
  void setScale(float v) { scaleX_ = scaleY_ = v; }
  float rotation() const { return rotation_; }  // degrees
  void setRotation(float deg) { rotation_ = deg; }
  float alpha() const { return alpha_; }
  void setAlpha(float v) { alpha_ = v < 0 ? 0 : (v > 1 ? 1 : v); }
  bool visible() const { return visible_; }
  void setVisible(bool v) { visible_ = v; }
  bool touchable() const { return touchable_; }
  void setTouchable(bool v) { touchable_ = v; }
  BlendMode blendMode() const { return blend_; }
  void setBlendMode(BlendMode m) { blend_ = m; }

  // Size in the parent's coordinates (bounds with scale and rotation). Setting one sets the
  // scale along that axis so that the unrotated size matches; a zero-sized object keeps its scale.
  float width() const;
  float height() const;
  void setWidth(float w);
  void setHeight(float h);

  // Bounds in the coordinates of `space` (null: the stage / root of this tree).
  Rect bounds(const DisplayObject* space) const;
  // Bounds in this object's own coordinates, before its transform.
  virtual Rect localBounds() const = 0;
  // Bounds after the transform `toSpace`. A container unites its children's own, each taken
  // through its full transform, so nested rotations do not widen the box.
  virtual Rect boundsIn(const Matrix& toSpace) const;

  // Transform from local coordinates to the parent's.
  Matrix transformationMatrix() const;
  // Transform from local coordinates to `space` (null: the root of the tree).
  Matrix transformTo(const DisplayObject* space) const;
  Point localToGlobal(Point local) const;
  Point globalToLocal(Point global) const;

  // Topmost visible, touchable object under `local` (this object's coordinates), or null.
  // Alpha plays no part. Containers test children from the last to the first.
  virtual DisplayObject* hitTest(Point local);

  // Draws this object in the current state of `ctx` (its own transform already pushed).
  virtual void render(RenderContext& ctx) = 0;

  Container* parent() const { return parent_; }
  // The root of the tree this object is in (itself when it has no parent).
  DisplayObject* root();
  Stage* stage();
  // True if this is `other` or lies inside it.
  bool isInside(const DisplayObject* other) const;
  // Removes this object from its parent and destroys it (nothing if it has no parent). Event
  // dispatch survives this: it checks its targets are alive after every listener.
  void removeFromParent();

  // Events. Listeners die with the object; a listener may remove itself or others while running.
  ListenerId addEventListener(const std::string& type, Listener fn);
  void removeEventListener(ListenerId id);
  void removeEventListeners(const std::string& type);  // all listeners of a type
  void removeAllEventListeners();
  bool hasEventListener(const std::string& type) const;
  // Runs this object's listeners and, if the event bubbles, each ancestor's in turn.
  void dispatchEvent(Event& e);

 protected:
  friend class Container;
  void runListeners(Event& e);

 private:
  float x_ = 0, y_ = 0, pivotX_ = 0, pivotY_ = 0, scaleX_ = 1, scaleY_ = 1, rotation_ = 0, alpha_ = 1;
  bool visible_ = true, touchable_ = true;
  BlendMode blend_ = BlendMode::Normal;
  Container* parent_ = nullptr;
  struct Entry {
    ListenerId id;
    std::string type;
    std::shared_ptr<Listener> fn;
  };
  std::vector<Entry> listeners_;
};

// Broadcast helper: every object of the tree under `root` that listens to `type`, in drawing order.
void collectListeners(DisplayObject* root, const std::string& type, std::vector<WeakRef<DisplayObject>>& out);

}  // namespace eng
