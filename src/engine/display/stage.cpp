#include "engine/display/stage.h"

namespace eng {

Point Touch::location(const DisplayObject* space) const {
  if (!space) return {globalX, globalY};
  return space->globalToLocal({globalX, globalY});
}

const Touch* TouchEvent::getTouch(const DisplayObject* obj, TouchPhase phase) const {
  for (const Touch& t : touches_) {
    if (t.phase == phase && t.target.get() && t.target.get()->isInside(obj)) return &t;
  }
  return nullptr;
}

const Touch* TouchEvent::getTouchAnyPhase(const DisplayObject* obj) const {
  for (const Touch& t : touches_) {
    if (t.target.get() && t.target.get()->isInside(obj)) return &t;
  }
  return nullptr;
}

Stage::Stage(float width, float height)
    : width_(width), height_(height), nativeW_(static_cast<int>(width)), nativeH_(static_cast<int>(height)) {}

Point Stage::nativeToStage(float nx, float ny) const {
  const float sx = nativeW_ > 0 ? width_ / nativeW_ : 1, sy = nativeH_ > 0 ? height_ / nativeH_ : 1;
  return {nx * sx, ny * sy};
}

DisplayObject* Stage::hitTest(Point local) {
  if (DisplayObject* hit = Container::hitTest(local)) return hit;
  // Empty stage area: the stage itself takes the touch.
  return localBounds().contains(local.x, local.y) ? this : nullptr;
}

void Stage::send(Touch& t) {
  DisplayObject* target = t.target.get();
  if (!target) return;
  TouchEvent e({t});
  target->dispatchEvent(e);
}

void Stage::touchDown(int id, float x, float y) {
  if (open_.count(id)) touchUp(id, x, y);
  Touch t;
  t.id = id;
  t.phase = TouchPhase::Began;
  t.globalX = t.previousGlobalX = x;
  t.globalY = t.previousGlobalY = y;
  t.target = WeakRef<DisplayObject>(hitTest({x, y}));
  open_[id] = t;
  send(t);
}

void Stage::touchMove(int id, float x, float y) {
  auto it = open_.find(id);
  if (it == open_.end()) return;
  Touch& t = it->second;
  t.previousGlobalX = t.globalX;
  t.previousGlobalY = t.globalY;
  t.globalX = x;
  t.globalY = y;
  t.phase = TouchPhase::Moved;
  Touch copy = t;
  send(copy);
}

void Stage::touchUp(int id, float x, float y) {
  auto it = open_.find(id);
  if (it == open_.end()) return;
  Touch t = it->second;
  open_.erase(it);
  t.previousGlobalX = t.globalX;
  t.previousGlobalY = t.globalY;
  t.globalX = x;
  t.globalY = y;
  t.phase = TouchPhase::Ended;
  send(t);
}

void Stage::cancelTouches() {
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
    if (!o || !o->stage()) continue;
    Event e(events::kEnterFrame);
    e.passedTime = passedSeconds;
    o->dispatchEvent(e);
  }
}

}  // namespace eng
