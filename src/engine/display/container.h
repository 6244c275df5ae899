#pragma once
#include <memory>
#include <vector>

#include "engine/display/display_object.h"

namespace eng {

// Ordered children, the last drawn on top. Owns them.
class Container : public DisplayObject {
 public:
  Container();
  ~Container() override;

  // Adds on top (moves the child here if it had another parent). Returns the raw pointer.
  DisplayObject* addChild(std::unique_ptr<DisplayObject> child);
  DisplayObject* addChildAt(std::unique_ptr<DisplayObject> child, int index);
  template <class T>
  T* add(std::unique_ptr<T> child) {
    return static_cast<T*>(addChild(std::move(child)));
  }
  // Takes the child out and hands it back (null if it is not a child).
  std::unique_ptr<DisplayObject> removeChild(DisplayObject* child);
  // Takes the child out and destroys it; returns false if it is not a child.
  bool destroyChild(DisplayObject* child);
  void removeChildren();  // destroys all children

  int numChildren() const { return static_cast<int>(children_.size()); }
  DisplayObject* childAt(int index) const;
  int childIndex(const DisplayObject* child) const;  // -1 if not a child
  bool contains(const DisplayObject* obj) const;     // this or any descendant
  void setChildIndex(DisplayObject* child, int index);
  // Moves the child to the last place, so it is drawn on top.
  void bringToTop(DisplayObject* child);
  // First child (depth-first, from the bottom) with the name, or null.
  DisplayObject* findByName(const std::string& name) const;

  Rect localBounds() const override;
  Rect boundsIn(const Matrix& toSpace) const override;
  DisplayObject* hitTest(Point local) override;
  void render(RenderContext& ctx) override;

  const std::vector<std::unique_ptr<DisplayObject>>& children() const { return children_; }

 private:
  std::vector<std::unique_ptr<DisplayObject>> children_;
  friend class DisplayObject;
};

// Renders one child with its own state pushed. Skips invisible or fully transparent children.
void renderChild(RenderContext& ctx, DisplayObject& child);

}  // namespace eng
