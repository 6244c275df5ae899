/*
 * Turns pointer input into touch events and sends the per-frame event through the tree. A touch is
 * hit-tested once, when it goes down, and keeps that target until it ends, so moves outside the
 * object still reach it. The open touches are remembered by id between calls. Listeners run inside
 * these calls and may start or end touches, so each handler finishes its change to that map first
 * and sends a copy.
 */
#include "engine/display/stage.h"

namespace eng {

Point Touch::location(const DisplayObject* space) const {
  if (!space) return {globalX, globalY};
  return space->globalToLocal({globalX, globalY});
}

bool Touch::concerns(const DisplayObject* obj) const {
  if (!obj) return false;
  // A living target is judged by where it sits in the tree now; the recorded holders count only
  // once it is dead.
  if (const DisplayObject* t = target.get()) return t->isInside(obj);
  for (const auto& h : holders) {
    if (h.get() == obj) return true;
  }
  return false;
}

const Touch* TouchEvent::getTouch(const DisplayObject* obj, TouchPhase phase) const {
  for (const Touch& t : touches_) {
    if (t.phase == phase && t.concerns(obj)) return &t;
  }
  return nullptr;
}

const Touch* TouchEvent::getTouchAnyPhase(const DisplayObject* obj) const {
  for (const Touch& t : touches_) {
    if (t.concerns(obj)) return &t;
  }
  return nullptr;
}

Stage::Stage(float width, float height)
    : width_(width), height_(height), nativeW_(static_cast<int>(width)), nativeH_(static_cast<int>(height)) {}

Point Stage::nativeToStage(float nx, float ny) const {
  // A stage 400 wide shown 800 native units wide gives a factor of 0.5, so native 300 becomes 150.
  // Without a positive native size the factor is 1, which avoids dividing by zero.
  const float sx = nativeW_ > 0 ? width_ / nativeW_ : 1, sy = nativeH_ > 0 ? height_ / nativeH_ : 1;
  return {nx * sx, ny * sy};
}

DisplayObject* Stage::hitTest(Point local) {
  if (DisplayObject* hit = Container::hitTest(local)) return hit;
  // Empty stage area, edges included (touches are held to them): the stage takes the touch.
  return local.x >= 0 && local.x <= width_ && local.y >= 0 && local.y <= height_ ? this : nullptr;
}

Point Stage::clamped(float x, float y) const {
  // Written so that NaN lands on 0.
  auto hold = [](float v, float hi) { return v >= 0 ? (v <= hi ? v : hi) : 0.0f; };
  return {hold(x, width_), hold(y, height_)};
}

void Stage::send(const Touch& t) {
  if (DisplayObject* target = t.target.get()) {
    TouchEvent e({t});
    target->dispatchEvent(e);
    return;
  }
  // The target died mid-touch: the containers that held it hear the touch one by one, each
  // reached only if it is still alive, with the target reported as gone.
  TouchEvent e({t}, false);
  // dispatchEvent() writes each holder into the event as its target; this flag keeps target() null
  // all the same.
  e.targetGone_ = true;
  for (const auto& ref : t.holders) {
    DisplayObject* o = ref.get();
    if (!o) continue;
    o->dispatchEvent(e);
    if (e.stopped()) break;
  }
}

void Stage::touchDown(int id, float rawX, float rawY) {
  const Point p = clamped(rawX, rawY);
  // An id that is still open ends its old touch first, so listeners get Ended before the next
  // Began.
  if (open_.count(id)) touchUp(id, p.x, p.y);
  Touch t;
  t.id = id;
  t.phase = TouchPhase::Began;
  t.globalX = t.previousGlobalX = p.x;
  t.globalY = t.previousGlobalY = p.y;
  DisplayObject* hit = hitTest(p);
  t.target = WeakRef<DisplayObject>(hit);
  if (hit) {
    // Recorded now, innermost first, because a destroyed target leaves no parent chain to follow.
    for (DisplayObject* o = hit->parent(); o; o = o->parent()) t.holders.emplace_back(o);
  }
  // Stored before sending, so a listener that calls cancelTouches() already finds this touch.
  open_[id] = t;
  send(t);
}

void Stage::touchMove(int id, float rawX, float rawY) {
  auto it = open_.find(id);
  if (it == open_.end()) return;
  const Point p = clamped(rawX, rawY);
  const float x = p.x, y = p.y;
  Touch& t = it->second;
  t.previousGlobalX = t.globalX;
  t.previousGlobalY = t.globalY;
  t.globalX = x;
  t.globalY = y;
  t.phase = TouchPhase::Moved;
  // A listener may end this touch, which erases the map entry that `t` refers to.
  Touch copy = t;
  send(copy);
}

void Stage::touchUp(int id, float rawX, float rawY) {
  auto it = open_.find(id);
  if (it == open_.end()) return;
  const Point p = clamped(rawX, rawY);
  const float x = p.x, y = p.y;
  Touch t = it->second;
  // Erased before sending, so a listener that cancels touches cannot end this one twice.
  open_.erase(it);
  t.previousGlobalX = t.globalX;
  t.previousGlobalY = t.globalY;
  t.globalX = x;
  t.globalY = y;
  t.phase = TouchPhase::Ended;
  send(t);
}

void Stage::cancelTouches() {
  // Ids are copied out because touchUp() erases from the map, and each is looked up again in case
  // a listener has already ended it.
  std::vector<int> ids;
  for (auto& [id, t] : open_) ids.push_back(id);
  for (int id : ids) {
    auto it = open_.find(id);
    if (it != open_.end()) touchUp(id, it->second.globalX, it->second.globalY);
  }
}

void Stage::broadcastEnterFrame(double passedSeconds) {
  std::vector<WeakRef<DisplayObject>> targets;
  collectListeners(this, events::kEnterFrame, targets);
  for (auto& ref : targets) {
    DisplayObject* o = ref.get();
    // Skips objects that an earlier listener destroyed or took off the stage during this
    // broadcast.
    if (!o || !o->stage()) continue;
    Event e(events::kEnterFrame);
    e.passedTime = passedSeconds;
    o->dispatchEvent(e);
  }
}

}  // namespace eng
