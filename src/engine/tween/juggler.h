#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/time.h"
#include "engine/core/weak.h"
#include "engine/display/display_object.h"
#include "engine/tween/transitions.h"

namespace eng {

class DisplayObject;

// Anything advanced by passed time. Jugglers hold animatables weakly, so an animatable may die
// before its juggler and a juggler before its animatables.
class Animatable : public Trackable {
 public:
  virtual void advanceTime(Nanos dt) = 0;
};

enum class Prop { X, Y, ScaleX, ScaleY, Alpha, Width, Height, Rotation, PivotX, PivotY };

// Animates float properties of one target from their values when the tween starts (after its
// delay) to the given ends. Ends exactly on the end values, then calls onComplete. A tween
// without properties is a timed callback. A tween whose target dies stops silently.
class Tween : public Animatable {
 public:
  Tween(DisplayObject* target, double seconds, Ease ease = Ease::Linear);

  Tween& to(Prop p, float end);
  // A property of our own: read at start, written on every update. The tween's target (if it has
  // one) bounds its life: when the target dies the tween stops without calling anything.
  Tween& custom(std::function<float()> get, std::function<void(float)> set, float end);
  Tween& delay(double seconds);
  Tween& onStart(std::function<void()> fn);
  Tween& onUpdate(std::function<void()> fn);
  Tween& onComplete(std::function<void()> fn);

  void advanceTime(Nanos dt) override;
  bool finished() const { return finished_; }
  DisplayObject* target() const;
  double progress() const;  // 0..1 of the duration, before easing

 private:
  struct Channel {
    Prop prop = Prop::X;
    bool isCustom = false;
    std::function<float()> get;
    std::function<void(float)> set;
    float start = 0, end = 0;
  };
  friend class Juggler;  // cancels the tweens it removes
  float read(const Channel& c) const;
  void write(Channel& c, float v);
  bool targetGone() const { return hadTarget_ && !target_; }

  WeakRef<DisplayObject> target_;
  bool hadTarget_;
  Nanos duration_;
  Nanos elapsed_ = 0;  // negative while waiting out the delay
  Ease ease_;
  std::vector<Channel> channels_;
  std::function<void()> onStart_, onUpdate_, onComplete_;
  bool started_ = false;
  bool finished_ = false;
};

// Advances a set of animatables. Owns the tweens it creates; holds other animatables weakly.
// Objects added during an advance first move on the next one; removals take effect at once (an
// entry removed during an advance does not run again, not even later in that advance). A
// callback may destroy anything, this juggler included.
class Juggler : public Animatable {
 public:
  Juggler();
  ~Juggler() override;

  // A new tween, owned by this juggler until it finishes or is removed; the reference is for
  // setting it up and is not to be kept.
  Tween& tween(DisplayObject* target, double seconds, Ease ease = Ease::Linear);
  // Calls fn after `seconds` of this juggler's time.
  Tween& delayCall(double seconds, std::function<void()> fn);
  // Non-owning; adding twice adds once. Finished tweens are dropped (a tween of our own dies).
  void add(Animatable* a);
  // Takes `a` off. A tween of our own is cancelled; another's is only paused and may be re-added.
  void remove(Animatable* a);
  bool contains(const Animatable* a) const;
  // Removes every tween of this target (no further callbacks, not even from a running one).
  void removeTweens(const DisplayObject* target);
  bool containsTweens(const DisplayObject* target) const;
  void purge();  // removes everything, without callbacks

  void advanceTime(Nanos dt) override;
  Nanos elapsed() const { return elapsed_; }
  std::size_t size() const;

 private:
  struct Entry {
    WeakRef<Animatable> ref;
    std::unique_ptr<Animatable> owned;  // set for tweens the juggler made
    Tween* tween = nullptr;             // the entry as a tween, if it is one (valid while ref is)
    bool removed = false;               // taken out during an advance; dropped when it ends
  };
  Entry* find(const Animatable* a);
  const Entry* find(const Animatable* a) const;
  // Drops removed and dead entries, unless an advance is running (it compacts when it ends).
  void compact();
  std::vector<Entry> entries_;
  Nanos elapsed_ = 0;
  int advancing_ = 0;  // depth of advanceTime calls running on this juggler
};

// Repeating timer on a juggler's time. Created stopped. Each full period of running time sends
// one tick (a long frame that holds several periods sends several). Starting a stopped timer waits
// a full period for the next tick, counted from the juggler's next advance; starting a running
// one changes nothing. A tick listener may stop or restart the timer, add or remove listeners
// (changes apply from the next tick) or destroy the timer's owner.
class Timer : public Animatable {
 public:
  Timer(Juggler& juggler, int periodMs, int repeatCount = 0);  // 0 repeats without end
  ~Timer() override;
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  void start();
  void stop();
  void reset();  // stops and sets the count to 0
  bool running() const { return running_; }
  int currentCount() const { return count_; }
  int periodMs() const { return periodMs_; }

  using TickFn = std::function<void()>;
  int addTickListener(TickFn fn);  // returns an id
  void removeTickListener(int id);
  void removeTickListeners();

  void advanceTime(Nanos dt) override;

 private:
  WeakRef<Juggler> juggler_;
  int periodMs_;
  int repeat_;
  int count_ = 0;
  bool running_ = false;
  Nanos acc_ = 0;
  int nextId_ = 1;
  std::vector<std::pair<int, std::shared_ptr<TickFn>>> ticks_;
};

}  // namespace eng
