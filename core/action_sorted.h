#pragma once
// Listener lists ordered by registration order: a callback is filed under the order that the
// registering component published (BaseRegister::Order()) when it was added, and an invoke calls
// the orders in ascending sequence, each order's callbacks in the sequence they were added.
//
// The argument-less form is ActionSorted<>, the generic form ActionSorted<T> (one argument).
//
// Invoke while listeners change the list: before each step the number of orders is read again and
// the order at the current position is taken, and that order's callbacks are called as they are at
// that moment. So an order added below the one being called shifts it up and it runs a second
// time, an order added above is reached in the same pass, and changes to the order being called
// take effect from the next pass; a callback removed from a later order is not called.
//
// Each order's callbacks live in a shared, copy-on-write block with a plain (non-atomic) count of
// holders: an invoke holds the block of the one order it is calling, and a change to a held block
// copies it first. Nothing is copied while nobody changes the list. Main thread only.
//
// A list destroyed by one of its own listeners finishes the callbacks it has taken and stops.
// A listener that throws is logged as an exception (with its receiver as the context) and the
// next callback is called.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/lifecycle.h"
#include "core/player.h"
#include "engine/delegate.h"
#include "engine/log.h"

namespace rEri {

namespace detail {

// Called inside a catch block only.
[[gnu::cold, gnu::noinline]] inline void ReportListenerFailure(const engine::Object* receiver) noexcept {
  try {
    const std::string what = engine::CurrentExceptionText();
    engine::Debug::LogException(engine::Exception{"Exception", "ActionSorted:Invoke:" + what}, receiver);
  } catch (...) {
  }
}

}  // namespace detail

template <class... A>
class ActionSorted {
  static_assert(sizeof...(A) <= 1, "a listener list passes no argument or one");

 public:
  using Callback = engine::Delegate<void(A...)>;

  ActionSorted() = default;
  // A copy carries every order and callback (callbacks re-pointed as the engine does for copies).
  ActionSorted(const ActionSorted& o) { CopyFrom(o); }
  ActionSorted& operator=(const ActionSorted& o) {
    if (this != &o) {
      ActionSorted tmp(o);
      std::swap(sortedList, tmp.sortedList);
    }
    return *this;
  }
  // A running invoke stays with the object it started on.
  ActionSorted(ActionSorted&& o) noexcept : sortedList(std::move(o.sortedList)) { o.sortedList.clear(); }
  ActionSorted& operator=(ActionSorted&& o) noexcept {
    if (this != &o) {
      ReleaseAll();
      sortedList = std::move(o.sortedList);
      o.sortedList.clear();
    }
    return *this;
  }
  ~ActionSorted() {
    for (Frame* f = frames_; f; f = f->outer) f->dead = true;
    ReleaseAll();
  }

  // Adds (isRegister true) or removes (false) under the current BaseRegister::Order(). Removal
  // takes the most recently added equal entry; an order, once made, stays.
  void Listener(bool isRegister, Callback call) {
    const int k = BaseRegister::Order();
    try {
      if (isRegister) {
        Slot& s = sortedList[MakeOrder(k)];
        Writable(s).items.push_back(std::move(call));
        return;
      }
      const std::size_t p = Position(k);
      if (p == kNone) return;
      Slot& s = sortedList[p];
      if (!s.list) return;
      const auto& items = s.list->items;
      for (std::size_t i = items.size(); i-- > 0;) {
        if (items[i] == call) {
          auto& w = Writable(s).items;
          w.erase(w.begin() + static_cast<std::ptrdiff_t>(i));
          return;
        }
      }
    } catch (...) {  // allocation: the list stays as it was
      detail::ReportListenerFailure(call.Receiver());
    }
  }

  void Invoke(A... args) {
    Frame frame{frames_};
    frames_ = &frame;
    for (std::size_t p = 0; p < sortedList.size(); ++p) {
      Block* b = sortedList[p].list;
      if (!b) continue;
      const std::size_t n = b->items.size();
      if (n == 0) continue;
      ++b->refs;  // this order's callbacks as they are now
      CallAll(b->items.data(), n, args...);
      Release(b);
      if (frame.dead) return;  // a listener destroyed this list
    }
    frames_ = frame.outer;
  }

  // Makes the order BaseRegister::Order() if it does not exist yet.
  void CreateOrder() {
    try {
      MakeOrder(BaseRegister::Order());
    } catch (...) {
      detail::ReportListenerFailure(nullptr);
    }
  }

  // Inspection.
  std::size_t KeyCount() const { return sortedList.size(); }
  std::vector<int> Keys() const {
    std::vector<int> out;
    out.reserve(sortedList.size());
    for (const Slot& s : sortedList) out.push_back(s.key);
    return out;
  }
  // Callbacks under an order (0 for an order that does not exist).
  std::size_t Count(int key) const {
    const std::size_t p = Position(key);
    return p == kNone || !sortedList[p].list ? 0 : sortedList[p].list->items.size();
  }

 private:
  struct Block {
    std::uint32_t refs = 1;
    std::vector<Callback> items;
  };
  struct Slot {
    int key;
    Block* list;  // null until the order first receives a callback
  };
  struct Frame {
    Frame* outer;
    bool dead = false;
  };
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  static void Release(Block* b) noexcept {
    if (--b->refs == 0) delete b;
  }
  void ReleaseAll() noexcept {
    for (Slot& s : sortedList)
      if (s.list) Release(s.list);
    sortedList.clear();
  }
  void CopyFrom(const ActionSorted& o) {
    sortedList.reserve(o.sortedList.size());
    for (const Slot& s : o.sortedList) {
      Block* b = nullptr;
      if (s.list) {
        b = new Block;
        try {
          b->items = s.list->items;
        } catch (...) {
          delete b;
          throw;
        }
      }
      sortedList.push_back(Slot{s.key, b});
    }
  }
  // The block of a slot, made or unshared so that it can be changed.
  static Block& Writable(Slot& s) {
    if (!s.list) {
      s.list = new Block;
    } else if (s.list->refs > 1) {
      Block* copy = new Block;
      try {
        copy->items = s.list->items;
      } catch (...) {
        delete copy;
        throw;
      }
      Release(s.list);
      s.list = copy;
    }
    return *s.list;
  }
  std::size_t Position(int key) const {
    auto it = std::lower_bound(sortedList.begin(), sortedList.end(), key,
                               [](const Slot& s, int k) { return s.key < k; });
    return it != sortedList.end() && it->key == key ? static_cast<std::size_t>(it - sortedList.begin()) : kNone;
  }
  std::size_t MakeOrder(int key) {
    auto it = std::lower_bound(sortedList.begin(), sortedList.end(), key,
                               [](const Slot& s, int k) { return s.key < k; });
    if (it == sortedList.end() || it->key != key) it = sortedList.insert(it, Slot{key, nullptr});
    return static_cast<std::size_t>(it - sortedList.begin());
  }
  // The held block's items do not move: every change to a held block goes to a copy.
  static void CallAll(const Callback* items, std::size_t n, A&... args) noexcept {
    std::size_t i = 0;
    while (i < n) {
      try {
        for (; i < n; ++i) items[i](args...);
      } catch (...) {
        detail::ReportListenerFailure(items[i].Receiver());
        ++i;
      }
    }
  }

  std::vector<Slot> sortedList;  // ascending keys
  Frame* frames_ = nullptr;      // invokes running on this list, innermost first
};

// The interface through which values hold their lists.
template <class... A>
class ActionSortedBase {
 public:
  using Callback = engine::Delegate<void(A...)>;

  virtual ~ActionSortedBase() = default;
  virtual void Listener(bool isRegister, Callback call) = 0;
  virtual void Invoke(A... args) = 0;

 protected:
  ActionSortedBase() = default;
  ActionSortedBase(const ActionSortedBase&) = default;
  ActionSortedBase& operator=(const ActionSortedBase&) = default;
};

// One ordered list.
template <class... A>
class ActionSortedSingle final : public ActionSortedBase<A...> {
 public:
  using Callback = typename ActionSortedBase<A...>::Callback;

  void Listener(bool isRegister, Callback call) override { actionSortedSingle.Listener(isRegister, std::move(call)); }
  void Invoke(A... args) override { actionSortedSingle.Invoke(args...); }

  ActionSorted<A...> actionSortedSingle;
};

// One ordered list per final player id; a call reaches only the list of MnPlayer::finalId.
template <class... A>
class ActionSortedMulti final : public ActionSortedBase<A...> {
 public:
  using Callback = typename ActionSortedBase<A...>::Callback;

  void Listener(bool isRegister, Callback call) override {
    MnPlayer::FinalizeId();
    if (isRegister) CreateId();
    auto it = actionSortedMulti.find(std::string_view(MnPlayer::finalId));
    if (it == actionSortedMulti.end()) return;
    it->second.Listener(isRegister, std::move(call));
  }
  void Invoke(A... args) override {
    MnPlayer::FinalizeId();
    auto it = actionSortedMulti.find(std::string_view(MnPlayer::finalId));
    if (it == actionSortedMulti.end()) return;
    it->second.Invoke(args...);  // map nodes never move, so new ids may be added meanwhile
  }
  // Makes an empty list for MnPlayer::finalId if it has none.
  void CreateId() {
    try {
      actionSortedMulti.try_emplace(std::string(MnPlayer::finalId));
    } catch (...) {
      detail::ReportListenerFailure(nullptr);
    }
  }

  std::map<std::string, ActionSorted<A...>, std::less<>> actionSortedMulti;
};

}  // namespace rEri
