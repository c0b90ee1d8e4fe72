#pragma once
// A comparable callback: a receiver plus an operation. Two delegates are equal when both parts
// match, so code can remove "this listener" with a freshly built delegate. A delegate whose
// receiver is an engine object checks that the receiver is alive before every call and skips
// the call once it is gone.
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/object.h"

namespace engine {

template <class Sig>
class Delegate;

template <class... A>
class Delegate<void(A...)> {
 public:
  Delegate() = default;

  // A member operation of an engine object (checked receiver).
  template <class T, class M>
    requires std::is_base_of_v<Object, T>
  static Delegate Bind(T* receiver, M method) {
    static_assert(std::is_member_function_pointer_v<M>);
    static_assert(sizeof(M) <= kOpSize);
    Delegate d;
    if (!receiver) return d;
    d.receiver_ = static_cast<Object*>(receiver)->control();
    std::memcpy(d.op_, &method, sizeof(M));
    d.thunk_ = &CallChecked<T, M>;
    return d;
  }

  // A member operation of a plain object whose lifetime its owner guarantees (unchecked).
  template <class T, class M>
    requires(!std::is_base_of_v<Object, T>)
  static Delegate Bind(T* receiver, M method) {
    static_assert(std::is_member_function_pointer_v<M>);
    static_assert(sizeof(M) <= kOpSize);
    Delegate d;
    if (!receiver) return d;
    d.self_ = receiver;
    std::memcpy(d.op_, &method, sizeof(M));
    d.thunk_ = &CallRaw<T, M>;
    return d;
  }

  // A free function.
  static Delegate Function(void (*fn)(A...)) {
    Delegate d;
    if (!fn) return d;
    std::memcpy(d.op_, &fn, sizeof(fn));
    d.thunk_ = &CallFree;
    return d;
  }

  // A callable with an explicit identity: equal to another lambda delegate with the same
  // receiver and key. `receiver` may be null (no liveness check).
  template <class F>
  static Delegate Lambda(Object* receiver, const void* key, F&& f) {
    Delegate d;
    if (receiver) d.receiver_ = receiver->control();
    d.key_ = key;
    d.fn_ = std::make_shared<std::function<void(A...)>>(std::forward<F>(f));
    d.thunk_ = &CallFn;
    return d;
  }

  explicit operator bool() const { return thunk_ != nullptr; }
  // False once a checked receiver has been destroyed.
  bool IsAlive() const { return thunk_ && (!receiver_ || receiver_->object); }
  Object* Receiver() const { return receiver_ ? receiver_->object : nullptr; }

  void operator()(A... args) const {
    if (!thunk_) return;
    if (receiver_ && !receiver_->object) return;
    thunk_(*this, std::forward<A>(args)...);
  }

  friend bool operator==(const Delegate& a, const Delegate& b) {
    return a.thunk_ == b.thunk_ && a.receiver_ == b.receiver_ && a.self_ == b.self_ && a.key_ == b.key_ &&
           std::memcmp(a.op_, b.op_, kOpSize) == 0;
  }

 private:
  static constexpr std::size_t kOpSize = 2 * sizeof(void*);

  template <class T, class M>
  static void CallChecked(const Delegate& d, A... args) {
    M m;
    std::memcpy(&m, d.op_, sizeof(M));
    (static_cast<T*>(d.receiver_->object)->*m)(std::forward<A>(args)...);
  }
  template <class T, class M>
  static void CallRaw(const Delegate& d, A... args) {
    M m;
    std::memcpy(&m, d.op_, sizeof(M));
    (static_cast<T*>(d.self_)->*m)(std::forward<A>(args)...);
  }
  static void CallFree(const Delegate& d, A... args) {
    void (*fn)(A...);
    std::memcpy(&fn, d.op_, sizeof(fn));
    fn(std::forward<A>(args)...);
  }
  static void CallFn(const Delegate& d, A... args) { (*d.fn_)(std::forward<A>(args)...); }

  ControlPtr receiver_;  // remapped when a template is copied (see Ref)
  void* self_ = nullptr;
  const void* key_ = nullptr;
  void (*thunk_)(const Delegate&, A...) = nullptr;
  alignas(void*) unsigned char op_[kOpSize] = {};
  std::shared_ptr<std::function<void(A...)>> fn_;

 public:
  Delegate(const Delegate& o)
      : receiver_(detail::RemapControl(o.receiver_)),
        self_(o.self_),
        key_(o.key_),
        thunk_(o.thunk_),
        fn_(o.fn_) {
    std::memcpy(op_, o.op_, kOpSize);
  }
  Delegate(Delegate&&) noexcept = default;
  Delegate& operator=(const Delegate& o) {
    if (this != &o) {
      receiver_ = detail::RemapControl(o.receiver_);
      self_ = o.self_;
      key_ = o.key_;
      thunk_ = o.thunk_;
      fn_ = o.fn_;
      std::memcpy(op_, o.op_, kOpSize);
    }
    return *this;
  }
  Delegate& operator=(Delegate&&) noexcept = default;
};

namespace detail {
template <class M>
struct MemberSig;
template <class T, class... A>
struct MemberSig<void (T::*)(A...)> {
  using type = void(A...);
};
template <class T, class... A>
struct MemberSig<void (T::*)(A...) const> {
  using type = void(A...);
};
}  // namespace detail

// The common "member of this object" form: Bind(this, &Me::Operation).
template <class T, class M>
auto Bind(T* receiver, M method) {
  return Delegate<typename detail::MemberSig<M>::type>::Bind(receiver, method);
}

}  // namespace engine
