#pragma once
// A comparable callback: a receiver plus an operation. Two delegates are equal when both parts
// match, so code can remove "this listener" with a freshly built delegate. A delegate whose
// receiver is an engine object checks that the receiver is alive before every call and skips
// the call once it is gone.
//
// Arguments travel by const reference (small trivially copyable values by value), so a payload
// reaches every listener uncopied unless the listener itself takes it by value. A `const T&`
// parameter is listed as T in the signature: members taking T or const T& bind to one type.
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/object.h"

namespace engine {

namespace detail {
// How an argument of declared type A is passed on.
template <class A>
using Pass = std::conditional_t<std::is_reference_v<A> || (std::is_trivially_copyable_v<A> && sizeof(A) <= 2 * sizeof(void*)), A,
                                const A&>;
// The signature entry of a listener's parameter P.
template <class P>
using Plain = std::conditional_t<std::is_lvalue_reference_v<P> && std::is_const_v<std::remove_reference_t<P>>,
                                 std::remove_cvref_t<P>, P>;
}  // namespace detail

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
  static Delegate Function(void (*fn)(A...)) { return FromFunction(fn); }
  template <class... P>
    requires(std::is_same_v<detail::Plain<P>, A> && ...)
  static Delegate Function(void (*fn)(P...)) {
    return FromFunction(fn);
  }

  // A callable with an explicit identity: equal to another lambda delegate with the same
  // receiver and key. `receiver` may be null (no liveness check).
  template <class F>
  static Delegate Lambda(Object* receiver, const void* key, F&& f) {
    Delegate d;
    if (receiver) d.receiver_ = receiver->control();
    d.key_ = key;
    d.fn_ = std::make_shared<std::function<void(detail::Pass<A>...)>>(std::forward<F>(f));
    d.thunk_ = &CallFn;
    return d;
  }

  explicit operator bool() const { return thunk_ != nullptr; }
  // False once a checked receiver has been destroyed.
  bool IsAlive() const { return thunk_ && (!receiver_ || receiver_->object); }
  Object* Receiver() const { return receiver_ ? receiver_->object : nullptr; }

  void operator()(detail::Pass<A>... args) const {
    if (!thunk_) return;
    if (receiver_ && !receiver_->object) return;
    thunk_(*this, std::forward<detail::Pass<A>>(args)...);
  }

  friend bool operator==(const Delegate& a, const Delegate& b) {
    return a.thunk_ == b.thunk_ && a.receiver_ == b.receiver_ && a.self_ == b.self_ && a.key_ == b.key_ &&
           std::memcmp(a.op_, b.op_, kOpSize) == 0;
  }

 private:
  static constexpr std::size_t kOpSize = 2 * sizeof(void*);

  template <class... P>
  static Delegate FromFunction(void (*fn)(P...)) {
    Delegate d;
    if (!fn) return d;
    std::memcpy(d.op_, &fn, sizeof(fn));
    d.thunk_ = &CallFree<P...>;
    return d;
  }
  template <class T, class M>
  static void CallChecked(const Delegate& d, detail::Pass<A>... args) {
    M m;
    std::memcpy(&m, d.op_, sizeof(M));
    (static_cast<T*>(d.receiver_->object)->*m)(std::forward<detail::Pass<A>>(args)...);
  }
  template <class T, class M>
  static void CallRaw(const Delegate& d, detail::Pass<A>... args) {
    M m;
    std::memcpy(&m, d.op_, sizeof(M));
    (static_cast<T*>(d.self_)->*m)(std::forward<detail::Pass<A>>(args)...);
  }
  template <class... P>
  static void CallFree(const Delegate& d, detail::Pass<A>... args) {
    void (*fn)(P...);
    std::memcpy(&fn, d.op_, sizeof(fn));
    fn(std::forward<detail::Pass<A>>(args)...);
  }
  static void CallFn(const Delegate& d, detail::Pass<A>... args) { (*d.fn_)(std::forward<detail::Pass<A>>(args)...); }

  ControlPtr receiver_;  // remapped when a template is copied (see Ref)
  void* self_ = nullptr;
  const void* key_ = nullptr;
  void (*thunk_)(const Delegate&, detail::Pass<A>...) = nullptr;
  alignas(void*) unsigned char op_[kOpSize] = {};
  std::shared_ptr<std::function<void(detail::Pass<A>...)>> fn_;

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
  using type = void(Plain<A>...);
};
template <class T, class... A>
struct MemberSig<void (T::*)(A...) const> {
  using type = void(Plain<A>...);
};
}  // namespace detail

// The common "member of this object" form: Bind(this, &Me::Operation).
template <class T, class M>
auto Bind(T* receiver, M method) {
  return Delegate<typename detail::MemberSig<M>::type>::Bind(receiver, method);
}

}  // namespace engine
