/*
 * Places nodes in the display tree, converts between their coordinate spaces and runs event
 * listeners. Matrices are built on demand from the stored fields and joined by walking the parent
 * links; nothing is cached, so setters have nothing to invalidate. An event fixes its path up the
 * tree first, then each object on it runs a snapshot of its matching listeners. Both stages check
 * again what is still alive, since a listener may destroy the very object it runs on.
 */
#include "engine/display/display_object.h"

#include <cmath>

#include "engine/display/container.h"
#include "engine/display/stage.h"

namespace eng {

namespace {
ListenerId nextListenerId() {
  // One counter serves all objects, so an id given to the wrong object removes nothing. Counting
  // starts at 1, which leaves 0 free to mean no listener.
  static ListenerId next = 1;
  return next++;
}
}  // namespace

DisplayObject::DisplayObject() = default;
DisplayObject::~DisplayObject() = default;

Matrix DisplayObject::transformationMatrix() const {
  Matrix m;
  const float rad = degToRad(rotation_);
  const float cs = std::cos(rad), sn = std::sin(rad);
  m.a = scaleX_ * cs;
  m.b = scaleX_ * sn;
  m.c = -scaleY_ * sn;
  m.d = scaleY_ * cs;
  // Chosen so that the pivot lands on (x, y) whatever the scale and rotation. With x 100, pivotX
  // 10, scaleX 2 and no rotation, tx is 80, and local 10 maps to 2 * 10 + 80 = 100.
  m.tx = x_ - (pivotX_ * m.a + pivotY_ * m.c);
  m.ty = y_ - (pivotX_ * m.b + pivotY_ * m.d);
  return m;
}

Matrix DisplayObject::transformTo(const DisplayObject* space) const {
  Matrix toRoot;
  for (const DisplayObject* o = this; o; o = o->parent_) {
    // Tested before this node's matrix is joined on, so the result ends in the coordinates of
    // `space`, and asking for an object's transform to itself gives the identity.
    if (o == space) return toRoot;
    toRoot = toRoot.then(o->transformationMatrix());
  }
  if (!space) return toRoot;
  // space is not an ancestor: go through the common root.
  return toRoot.then(space->transformTo(nullptr).inverted());
}

Point DisplayObject::localToGlobal(Point local) const {
  const Matrix m = transformTo(nullptr);
  return m.apply(local.x, local.y);
}

Point DisplayObject::globalToLocal(Point global) const {
  const Matrix m = transformTo(nullptr).inverted();
  return m.apply(global.x, global.y);
}

Rect DisplayObject::boundsIn(const Matrix& toSpace) const { return transformRect(toSpace, localBounds()); }

Rect DisplayObject::bounds(const DisplayObject* space) const { return boundsIn(transformTo(space)); }

float DisplayObject::width() const { return boundsIn(transformationMatrix()).width; }
float DisplayObject::height() const { return boundsIn(transformationMatrix()).height; }

void DisplayObject::setWidth(float w) {
  const float lw = localBounds().width;
  // Worked out from the unscaled width, so the old scale plays no part: an object 50 wide set to
  // 100 gets scale 2, however often this is called.
  if (lw != 0) scaleX_ = w / lw;
}

void DisplayObject::setHeight(float h) {
  const float lh = localBounds().height;
  if (lh != 0) scaleY_ = h / lh;
}

DisplayObject* DisplayObject::hitTest(Point local) {
  if (!visible_ || !touchable_) return nullptr;
  return localBounds().contains(local.x, local.y) ? this : nullptr;
}

DisplayObject* DisplayObject::root() {
  DisplayObject* o = this;
  while (o->parent_) o = o->parent_;
  return o;
}

// Null when the topmost object is not a Stage, which is how the code tells that an object is off
// stage.
Stage* DisplayObject::stage() { return dynamic_cast<Stage*>(root()); }

bool DisplayObject::isInside(const DisplayObject* other) const {
  for (const DisplayObject* o = this; o; o = o->parent_) {
    if (o == other) return true;
  }
  return false;
}

void DisplayObject::removeFromParent() {
  if (parent_) parent_->destroyChild(this);
}

ListenerId DisplayObject::addEventListener(const std::string& type, Listener fn) {
  const ListenerId id = nextListenerId();
  // The function is shared so that a snapshot in runListeners() keeps it alive: a listener that
  // removes itself does not destroy the closure it is running in.
  listeners_.push_back({id, type, std::make_shared<Listener>(std::move(fn))});
  return id;
}

void DisplayObject::removeEventListener(ListenerId id) {
  std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
}

void DisplayObject::removeEventListeners(const std::string& type) {
  std::erase_if(listeners_, [&](const Entry& e) { return e.type == type; });
}

void DisplayObject::removeAllEventListeners() { listeners_.clear(); }

bool DisplayObject::hasEventListener(const std::string& type) const {
  for (const Entry& e : listeners_) {
    if (e.type == type) return true;
  }
  return false;
}

void DisplayObject::runListeners(Event& e) {
  // Snapshot: listeners added now wait for the next event; removed ones still present in the
  // snapshot are skipped.
  std::vector<std::pair<ListenerId, std::shared_ptr<Listener>>> snapshot;
  for (const Entry& en : listeners_) {
    if (en.type == e.type()) snapshot.emplace_back(en.id, en.fn);
  }
  WeakRef<DisplayObject> self(this);
  e.currentTarget_ = self;
  for (auto& [id, fn] : snapshot) {
    DisplayObject* me = self.get();
    // The previous listener may have destroyed this object, so members are reached only through
    // `me`, after this check.
    if (!me) return;
    bool still = false;
    // Searched by id each time, because earlier listeners may have added or erased entries and
    // shifted their places.
    for (const Entry& en : me->listeners_) {
      if (en.id == id) {
        still = true;
        break;
      }
    }
    if (still) (*fn)(e);
  }
}

void DisplayObject::dispatchEvent(Event& e) {
  e.target_ = WeakRef<DisplayObject>(this);
  // Cleared so that an event object can be dispatched again, as Stage::send() does for the holders
  // of a dead target.
  e.stopped_ = false;
  // The chain is fixed when the event starts; links that die on the way are skipped.
  std::vector<WeakRef<DisplayObject>> chain;
  chain.emplace_back(this);
  if (e.bubbles()) {
    for (DisplayObject* o = parent_; o; o = o->parent_) chain.emplace_back(o);
  }
  for (auto& ref : chain) {
    DisplayObject* o = ref.get();
    if (!o) continue;
    o->runListeners(e);
    if (e.stopped()) break;
  }
}

void collectListeners(DisplayObject* root, const std::string& type, std::vector<WeakRef<DisplayObject>>& out) {
  if (!root) return;
  // An object comes before its children, and children from the bottom up.
  if (root->hasEventListener(type)) out.emplace_back(root);
  if (auto* c = dynamic_cast<Container*>(root)) {
    for (const auto& child : c->children()) collectListeners(child.get(), type, out);
  }
}

}  // namespace eng
