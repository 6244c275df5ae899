#pragma once
#include <memory>

namespace eng {

// A lifetime token: objects that may die while something else still points at them
// (tween targets, event targets, timers on a juggler) derive from Trackable and hand
// out WeakRefs, which read null once the object is destroyed.
template <class T>
class WeakRef;

class Trackable {
 public:
  Trackable() : token_(std::make_shared<Trackable*>(this)) {}
  Trackable(const Trackable&) : Trackable() {}
  Trackable& operator=(const Trackable&) { return *this; }
  virtual ~Trackable() { *token_ = nullptr; }

 protected:
  template <class T>
  friend class WeakRef;
  std::shared_ptr<Trackable*> token_;
};

template <class T>
class WeakRef {
 public:
  WeakRef() = default;
  WeakRef(T* obj) : token_(obj ? obj->Trackable::token_ : nullptr) {}  // NOLINT: implicit by design
  T* get() const { return token_ && *token_ ? static_cast<T*>(*token_) : nullptr; }
  explicit operator bool() const { return get() != nullptr; }
  T* operator->() const { return get(); }
  bool operator==(const WeakRef& o) const { return token_ == o.token_; }

 private:
  std::shared_ptr<Trackable*> token_;
};

}  // namespace eng
