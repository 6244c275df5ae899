#include "engine/tween/juggler.h"

#include <algorithm>
#include <cmath>

#include "engine/display/display_object.h"

namespace eng {

// ---------------------------------------------------------------------------------------------
// Tween

Tween::Tween(DisplayObject* target, double seconds, Ease ease)
    : target_(target), hadTarget_(target != nullptr), duration_(std::max<Nanos>(fromSeconds(seconds), 0)), ease_(ease) {}

Tween& Tween::to(Prop p, float end) {
  Channel c;
  c.prop = p;
  c.end = end;
  // Already running: the new channel starts from where the property is now.
  if (started_) c.start = read(c);
  channels_.push_back(std::move(c));
  return *this;
}

Tween& Tween::custom(std::function<float()> get, std::function<void(float)> set, float end) {
  Channel c;
  c.isCustom = true;
  c.get = std::move(get);
  c.set = std::move(set);
  c.end = end;
  if (started_) c.start = read(c);
  channels_.push_back(std::move(c));
  return *this;
}

Tween& Tween::delay(double seconds) {
  if (!started_) elapsed_ = -std::max<Nanos>(fromSeconds(seconds), 0);
  return *this;
}

Tween& Tween::onStart(std::function<void()> fn) {
  onStart_ = std::move(fn);
  return *this;
}

Tween& Tween::onUpdate(std::function<void()> fn) {
  onUpdate_ = std::move(fn);
  return *this;
}

Tween& Tween::onComplete(std::function<void()> fn) {
  onComplete_ = std::move(fn);
  return *this;
}

DisplayObject* Tween::target() const { return target_.get(); }

double Tween::progress() const {
  if (!started_) return 0;
  if (duration_ <= 0) return 1;
  return std::clamp(static_cast<double>(elapsed_) / static_cast<double>(duration_), 0.0, 1.0);
}

float Tween::read(const Channel& c) const {
  if (c.isCustom) return c.get ? c.get() : 0.0f;
  const DisplayObject* o = target_.get();
  if (!o) return 0;
  switch (c.prop) {
    case Prop::X:
      return o->x();
    case Prop::Y:
      return o->y();
    case Prop::ScaleX:
      return o->scaleX();
    case Prop::ScaleY:
      return o->scaleY();
    case Prop::Alpha:
      return o->alpha();
    // The unrotated size, which is what setWidth/setHeight set: a rotated object does not jump.
    case Prop::Width:
      return std::abs(o->scaleX()) * o->localBounds().width;
    case Prop::Height:
      return std::abs(o->scaleY()) * o->localBounds().height;
    case Prop::Rotation:
      return o->rotation();
    case Prop::PivotX:
      return o->pivotX();
    case Prop::PivotY:
      return o->pivotY();
  }
  return 0;
}

void Tween::write(Channel& c, float v) {
  if (c.isCustom) {
    if (c.set) c.set(v);
    return;
  }
  DisplayObject* o = target_.get();
  if (!o) return;
  switch (c.prop) {
    case Prop::X:
      o->setX(v);
      break;
    case Prop::Y:
      o->setY(v);
      break;
    case Prop::ScaleX:
      o->setScaleX(v);
      break;
    case Prop::ScaleY:
      o->setScaleY(v);
      break;
    case Prop::Alpha:
      o->setAlpha(v);
      break;
    case Prop::Width:
      o->setWidth(v);
      break;
    case Prop::Height:
      o->setHeight(v);
      break;
    case Prop::Rotation:
      o->setRotation(v);
      break;
    case Prop::PivotX:
      o->setPivotX(v);
      break;
    case Prop::PivotY:
      o->setPivotY(v);
      break;
  }
}

void Tween::advanceTime(Nanos dt) {
  if (finished_) return;
  if (targetGone()) {
    finished_ = true;
    return;
  }
  // Callbacks and custom setters may remove this tween, destroy its target or even destroy the
  // juggler that owns it: after each one, go on only if all is still whole.
  WeakRef<Tween> self(this);
  auto carryOn = [&] {
    if (!self || finished_) return false;
    if (targetGone()) {
      finished_ = true;
      return false;
    }
    return true;
  };

  elapsed_ += std::max<Nanos>(dt, 0);
  if (elapsed_ < 0) return;  // still waiting out the delay

  if (!started_) {
    started_ = true;
    for (std::size_t i = 0; i < channels_.size(); ++i) {
      channels_[i].start = read(channels_[i]);
      if (channels_[i].isCustom && !carryOn()) return;
    }
    if (onStart_) {
      const std::function<void()> fn = std::move(onStart_);
      onStart_ = nullptr;
      fn();
      if (!carryOn()) return;
    }
  }

  const bool done = elapsed_ >= duration_;
  const float eased = done ? 1.0f : applyEase(ease_, static_cast<float>(static_cast<double>(elapsed_) / duration_));
  for (std::size_t i = 0; i < channels_.size(); ++i) {
    Channel& c = channels_[i];
    // The last update writes the end value itself: start + (end - start) * 1 can miss it by a bit.
    write(c, done ? c.end : c.start + (c.end - c.start) * eased);
    if (c.isCustom && !carryOn()) return;
  }

  if (onUpdate_) {
    const std::function<void()> fn = onUpdate_;
    fn();
    if (!carryOn()) return;
  }

  if (done) {
    finished_ = true;
    if (onComplete_) {
      const std::function<void()> fn = std::move(onComplete_);
      onComplete_ = nullptr;
      fn();
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Juggler

Juggler::Juggler() = default;
Juggler::~Juggler() = default;

Tween& Juggler::tween(DisplayObject* target, double seconds, Ease ease) {
  auto t = std::make_unique<Tween>(target, seconds, ease);
  Tween& ref = *t;
  Entry e;
  e.ref = WeakRef<Animatable>(t.get());
  e.tween = t.get();
  e.owned = std::move(t);
  entries_.push_back(std::move(e));
  return ref;
}

Tween& Juggler::delayCall(double seconds, std::function<void()> fn) {
  return tween(nullptr, seconds).onComplete(std::move(fn));
}

Juggler::Entry* Juggler::find(const Animatable* a) {
  if (!a) return nullptr;
  for (Entry& e : entries_) {
    if (!e.removed && e.ref.get() == a) return &e;
  }
  return nullptr;
}

const Juggler::Entry* Juggler::find(const Animatable* a) const {
  return const_cast<Juggler*>(this)->find(a);
}

void Juggler::add(Animatable* a) {
  if (!a || a == this || find(a)) return;
  Entry e;
  e.ref = WeakRef<Animatable>(a);
  e.tween = dynamic_cast<Tween*>(a);
  entries_.push_back(std::move(e));
}

void Juggler::remove(Animatable* a) {
  Entry* e = find(a);
  if (!e) return;
  // A tween we own dies with its entry: cancel it so that nothing of it runs any more. A tween
  // someone else owns is only taken off; it may be added again and carries on.
  if (e->owned && e->tween) e->tween->finished_ = true;
  e->removed = true;
  compact();
}

bool Juggler::contains(const Animatable* a) const { return find(a) != nullptr; }

void Juggler::removeTweens(const DisplayObject* target) {
  if (!target) return;
  for (Entry& e : entries_) {
    if (e.removed || !e.tween || !e.ref) continue;
    if (e.tween->target() != target) continue;
    e.tween->finished_ = true;
    e.removed = true;
  }
  compact();
}

bool Juggler::containsTweens(const DisplayObject* target) const {
  if (!target) return false;
  for (const Entry& e : entries_) {
    if (e.removed || !e.tween || !e.ref) continue;
    if (!e.tween->finished() && e.tween->target() == target) return true;
  }
  return false;
}

void Juggler::purge() {
  for (Entry& e : entries_) {
    if (e.removed) continue;
    if (e.owned && e.tween) e.tween->finished_ = true;
    e.removed = true;
  }
  compact();
}

std::size_t Juggler::size() const {
  std::size_t n = 0;
  for (const Entry& e : entries_) {
    if (!e.removed && e.ref) ++n;
  }
  return n;
}

void Juggler::compact() {
  if (advancing_ > 0) return;
  std::vector<std::unique_ptr<Animatable>> dead;
  std::size_t w = 0;
  for (std::size_t r = 0; r < entries_.size(); ++r) {
    Entry& e = entries_[r];
    if (e.removed || !e.ref) {
      if (e.owned) dead.push_back(std::move(e.owned));
      continue;
    }
    if (w != r) entries_[w] = std::move(e);
    ++w;
  }
  entries_.resize(w);
  // `dead` goes last, once the list is whole again: a dying tween's captures may call back in.
}

void Juggler::advanceTime(Nanos dt) {
  dt = std::max<Nanos>(dt, 0);
  elapsed_ += dt;
  WeakRef<Juggler> self(this);
  ++advancing_;
  // Only the entries present now move; entries added on the way start on the next advance.
  const std::size_t n = entries_.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (entries_[i].removed) continue;
    Animatable* a = entries_[i].ref.get();
    if (!a) continue;
    a->advanceTime(dt);
    if (!self) return;  // a callback destroyed this juggler
    Entry& e = entries_[i];
    if (!e.removed && e.tween && e.ref && e.tween->finished()) e.removed = true;
  }
  --advancing_;
  compact();
}

// ---------------------------------------------------------------------------------------------
// Timer

Timer::Timer(Juggler& juggler, int periodMs, int repeatCount)
    : juggler_(&juggler), periodMs_(std::max(periodMs, 1)), repeat_(std::max(repeatCount, 0)) {}

Timer::~Timer() {
  if (Juggler* j = juggler_.get()) j->remove(this);
}

void Timer::start() {
  if (running_) return;
  running_ = true;
  acc_ = 0;
  // Added during an advance of the juggler, the timer first counts on its next advance.
  if (Juggler* j = juggler_.get()) j->add(this);
}

void Timer::stop() {
  if (!running_) return;
  running_ = false;
  if (Juggler* j = juggler_.get()) j->remove(this);
}

void Timer::reset() {
  stop();
  count_ = 0;
  acc_ = 0;
}

int Timer::addTickListener(TickFn fn) {
  const int id = nextId_++;
  ticks_.emplace_back(id, std::make_shared<TickFn>(std::move(fn)));
  return id;
}

void Timer::removeTickListener(int id) {
  std::erase_if(ticks_, [id](const auto& t) { return t.first == id; });
}

void Timer::removeTickListeners() { ticks_.clear(); }

void Timer::advanceTime(Nanos dt) {
  if (!running_) return;
  acc_ += std::max<Nanos>(dt, 0);
  const Nanos period = static_cast<Nanos>(periodMs_) * kNanosPerMilli;
  WeakRef<Timer> self(this);
  // Every period that has fully passed is one tick, also when one long frame holds several.
  while (running_ && acc_ >= period) {
    acc_ -= period;
    ++count_;
    if (repeat_ > 0 && count_ >= repeat_) stop();
    // Listeners added during a tick hear the next one; listeners removed during it are skipped.
    // The shared copies keep a running listener alive if it removes itself.
    const auto snapshot = ticks_;
    for (const auto& [id, fn] : snapshot) {
      const bool listening =
          std::any_of(ticks_.begin(), ticks_.end(), [id = id](const auto& t) { return t.first == id; });
      if (!listening) continue;
      (*fn)();
      if (!self) return;  // a listener destroyed this timer (or its owner)
    }
  }
}

}  // namespace eng
