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
// Each order's callbacks are an engine::ListenerList (see engine/listeners.h): an invoke holds
// the block of the one order it is calling, and a change to a held block goes to a copy, so
// nothing is copied while nobody changes the list. Entries of destroyed receivers are dropped from
// every order when a callback is added, and after an invoke that met more dead than live ones.
// The payload reaches every callback by reference. Main thread only.
//
// A list destroyed by one of its own listeners finishes the callbacks it has taken and stops.
// A listener that throws is logged as an exception (with its receiver as the context) and the
// next callback is called.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base.h"
#include "core/lifecycle.h"
#include "core/player.h"
#include "engine/delegate.h"
#include "engine/listeners.h"

namespace rEri {

template <class... A>
class ActionSorted {
  static_assert(sizeof...(A) <= 1, "a listener list passes no argument or one");

 public:
  using Callback = engine::Delegate<void(engine::detail::Plain<A>...)>;

  ActionSorted() = default;
  // A copy carries every order and callback (callbacks re-pointed as the engine does for copies).
  ActionSorted(const ActionSorted& o) : sortedList(o.sortedList) {}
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
      sortedList = std::move(o.sortedList);
      o.sortedList.clear();
    }
    return *this;
  }

  // Adds (isRegister true) or removes (false) under the current BaseRegister::Order(). Removal
  // takes the most recently added equal entry; an order, once made, stays.
  void Listener(bool isRegister, Callback call) {
    const int k = BaseRegister::Order();
    const engine::Object* receiver = call.Receiver();
    try {
      if (isRegister) {
        for (Slot& s : sortedList) s.list.Prune();
        sortedList[MakeOrder(k)].list.Add(std::move(call));
        return;
      }
      const std::size_t p = Position(k);
      if (p != kNone) sortedList[p].list.RemoveLast(call);
    } catch (...) {  // allocation: the list stays as it was
      detail::ReportCurrentException(receiver, "ActionSorted:Listener");
    }
  }

  void Invoke(engine::detail::Pass<A>... args) {
    engine::InvokeFrames::Scope scope(frames_);
    engine::PassCount met;
    for (std::size_t p = 0; p < sortedList.size(); ++p) {
      const typename List::Snapshot held(sortedList[p].list);  // this order's callbacks as they are now
      if (held.empty()) continue;
      met += held.Call(&detail::ReportCurrentException, "ActionSorted:Invoke", args...);
      if (scope.StoreGone()) return;  // a listener destroyed this list
    }
    if (met.MostlyDead()) {
      try {
        for (Slot& s : sortedList) s.list.Prune();
      } catch (...) {  // allocation: the dead entries stay until the next add
        detail::ReportCurrentException(nullptr, "ActionSorted:Invoke");
      }
    }
  }

  // Makes the order BaseRegister::Order() if it does not exist yet.
  void CreateOrder() {
    try {
      MakeOrder(BaseRegister::Order());
    } catch (...) {
      detail::ReportCurrentException(nullptr, "ActionSorted:CreateOrder");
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
  // Callbacks stored under an order, dead ones not dropped yet included (0 for an order that does
  // not exist).
  std::size_t Count(int key) const {
    const std::size_t p = Position(key);
    return p == kNone ? 0 : sortedList[p].list.size();
  }

 private:
  using List = engine::ListenerList<Callback>;
  struct Slot {
    int key;
    List list;
  };
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  std::size_t Position(int key) const {
    auto it = std::lower_bound(sortedList.begin(), sortedList.end(), key,
                               [](const Slot& s, int k) { return s.key < k; });
    return it != sortedList.end() && it->key == key ? static_cast<std::size_t>(it - sortedList.begin()) : kNone;
  }
  std::size_t MakeOrder(int key) {
    auto it = std::lower_bound(sortedList.begin(), sortedList.end(), key,
                               [](const Slot& s, int k) { return s.key < k; });
    if (it == sortedList.end() || it->key != key) it = sortedList.insert(it, Slot{key, List()});
    return static_cast<std::size_t>(it - sortedList.begin());
  }

  std::vector<Slot> sortedList;  // ascending keys
  engine::InvokeFrames frames_;
};

// The interface through which values hold their lists.
template <class... A>
class ActionSortedBase {
 public:
  using Callback = engine::Delegate<void(engine::detail::Plain<A>...)>;

  virtual ~ActionSortedBase() = default;
  virtual void Listener(bool isRegister, Callback call) = 0;
  virtual void Invoke(engine::detail::Pass<A>... args) = 0;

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
  void Invoke(engine::detail::Pass<A>... args) override { actionSortedSingle.Invoke(args...); }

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
  void Invoke(engine::detail::Pass<A>... args) override {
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
      detail::ReportCurrentException(nullptr, "ActionSortedMulti:CreateId");
    }
  }

  std::map<std::string, ActionSorted<A...>, std::less<>> actionSortedMulti;
};

}  // namespace rEri
