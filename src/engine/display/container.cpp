/*
 * Holds an ordered, owned list of children and carries attaching, detaching, bounds, hit tests and
 * drawing down the tree. Index 0 is the bottom, so drawing runs forwards and hit testing
 * backwards. Adding links the child first and dispatches afterwards, while removal dispatches
 * first and unlinks afterwards, so in both cases listeners start out with the child in the tree.
 * Those listeners may destroy or move objects, so weak references are held across the dispatches
 * and positions are looked up again.
 */
#include "engine/display/container.h"

#include <algorithm>

#include "engine/display/stage.h"

namespace eng {

namespace {
// The targets are gathered before the first dispatch, so a listener that alters the tree cannot
// upset the walk. The event does not bubble, so a container hears it once for itself and not again
// for each descendant.
void notifyTree(DisplayObject* obj, const char* type) {
  std::vector<WeakRef<DisplayObject>> targets;
  collectListeners(obj, type, targets);
  for (auto& t : targets) {
    if (DisplayObject* o = t.get()) {
      Event e(type);
      o->dispatchEvent(e);
    }
  }
}
}  // namespace

Container::Container() = default;

Container::~Container() {
  // Children die first, from the top, while their parent is still whole.
  while (!children_.empty()) {
    // The child leaves the vector and loses its parent link before it dies at the end of this
    // pass, so its destructor never sees a half-destroyed slot.
    std::unique_ptr<DisplayObject> c = std::move(children_.back());
    children_.pop_back();
    c->parent_ = nullptr;
  }
}

DisplayObject* Container::addChild(std::unique_ptr<DisplayObject> child) {
  return addChildAt(std::move(child), numChildren());
}

DisplayObject* Container::addChildAt(std::unique_ptr<DisplayObject> child, int index) {
  if (!child) return nullptr;
  DisplayObject* raw = child.get();
  // Out-of-range places are accepted: with three children, 99 appends at 3 and -5 becomes 0.
  index = std::clamp(index, 0, numChildren());
  raw->parent_ = this;
  children_.insert(children_.begin() + index, std::move(child));
  // A listener may destroy the new child, so `raw` is used only after checking this reference, and
  // the caller then gets null instead of a dangling pointer.
  WeakRef<DisplayObject> ref(raw);
  Event added(events::kAdded, true);
  raw->dispatchEvent(added);
  if (ref && raw->stage()) notifyTree(raw, events::kAddedToStage);
  return ref.get();
}

std::unique_ptr<DisplayObject> Container::removeChild(DisplayObject* child) {
  const int i = childIndex(child);
  if (i < 0) return nullptr;
  // Read before `removed` goes out, because a listener may take this container itself off the
  // stage.
  const bool onStage = stage() != nullptr;
  WeakRef<DisplayObject> ref(child);
  Event removed(events::kRemoved, true);
  child->dispatchEvent(removed);
  if (ref && onStage) notifyTree(child, events::kRemovedFromStage);
  // Listeners may have rearranged the children: look again.
  const int j = childIndex(ref.get());
  // Also reached when a listener has already removed or destroyed the child; there is then nothing
  // left here to hand back.
  if (j < 0) return nullptr;
  std::unique_ptr<DisplayObject> out = std::move(children_[j]);
  children_.erase(children_.begin() + j);
  out->parent_ = nullptr;
  return out;
}

bool Container::destroyChild(DisplayObject* child) {
  std::unique_ptr<DisplayObject> c = removeChild(child);
  return c != nullptr;
}

void Container::removeChildren() {
  while (!children_.empty()) destroyChild(children_.back().get());
}

DisplayObject* Container::childAt(int index) const {
  if (index < 0 || index >= numChildren()) return nullptr;
  return children_[index].get();
}

int Container::childIndex(const DisplayObject* child) const {
  if (!child) return -1;
  for (int i = 0; i < numChildren(); ++i) {
    if (children_[i].get() == child) return i;
  }
  return -1;
}

bool Container::contains(const DisplayObject* obj) const { return obj && obj->isInside(this); }

void Container::setChildIndex(DisplayObject* child, int index) {
  const int i = childIndex(child);
  if (i < 0) return;
  std::unique_ptr<DisplayObject> c = std::move(children_[i]);
  // The index counts places after the child is taken out: in A B C, moving A to 1 gives B A C.
  children_.erase(children_.begin() + i);
  index = std::clamp(index, 0, numChildren());
  children_.insert(children_.begin() + index, std::move(c));
}

void Container::bringToTop(DisplayObject* child) { setChildIndex(child, numChildren()); }

DisplayObject* Container::findByName(const std::string& n) const {
  for (const auto& c : children_) {
    if (c->name == n) return c.get();
    if (auto* cc = dynamic_cast<Container*>(c.get())) {
      if (DisplayObject* f = cc->findByName(n)) return f;
    }
  }
  return nullptr;
}

Rect Container::localBounds() const { return boundsIn(Matrix{}); }

Rect Container::boundsIn(const Matrix& toSpace) const {
  if (children_.empty()) return transformRect(toSpace, {});
  RectUnion u;
  // The child's own matrix applies first, then the way from this container to the target space.
  for (const auto& c : children_) u.add(c->boundsIn(c->transformationMatrix().then(toSpace)));
  return u.box();
}

DisplayObject* Container::hitTest(Point local) {
  if (!visible() || !touchable()) return nullptr;
  for (int i = numChildren() - 1; i >= 0; --i) {
    DisplayObject* c = children_[i].get();
    if (!c->visible() || !c->touchable()) continue;
    const Matrix m = c->transformationMatrix();
    // Scaled to nothing along an axis: no point lies on it (and it has no inverse to map through).
    if (m.a * m.d - m.b * m.c == 0) continue;
    // The point goes into the child's coordinates through the inverse, so each level tests in its
    // own untransformed space.
    const Point p = m.inverted().apply(local.x, local.y);
    if (DisplayObject* hit = c->hitTest(p)) return hit;
  }
  return nullptr;
}

void Container::render(RenderContext& ctx) {
  for (const auto& c : children_) renderChild(ctx, *c);
}

void renderChild(RenderContext& ctx, DisplayObject& child) {
  if (!child.visible() || child.alpha() <= 0) return;
  ctx.push(child.transformationMatrix(), child.alpha(), child.blendMode());
  child.render(ctx);
  ctx.pop();
}

}  // namespace eng
