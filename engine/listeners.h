#pragma once
// The listener store under every event and listener list: delegates in the order added, kept in a
// shared copy-on-write block. An invoke holds the block it started with, so listeners added or
// removed meanwhile change a copy and take effect from the next invoke; nothing is copied while
// nobody changes the list. Entries whose receiver has been destroyed are dropped, the others
// keeping their order, when a listener is added and after a pass that met more dead entries than
// live ones. Main thread only: the count of holders is not atomic.
//
// A listener that throws is reported through the caller's FaultReport, inside the catch block,
// with the listener's receiver as the context; the next listener is called.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/object.h"

namespace engine {

// Reports the exception being handled; called inside a catch block only.
using FaultReport = void (*)(const Object* receiver, std::string_view where) noexcept;

// The engine's report: an exception entry "<receiver's name>:<where>:<message>" ("<where>:<message>"
// without a receiver) with the receiver as the context. A component is named by its object.
void LogListenerFault(const Object* receiver, std::string_view where) noexcept;

// What one pass over a list met.
struct PassCount {
  std::size_t live = 0;
  std::size_t dead = 0;
  PassCount& operator+=(const PassCount& o) {
    live += o.live;
    dead += o.dead;
    return *this;
  }
  bool MostlyDead() const { return dead > live; }
};

// Tells a running invoke that its store was destroyed by one of its own listeners. A store keeps
// one as a (mutable) member; a copy or a move of the store starts with no invoke running.
class InvokeFrames {
 public:
  InvokeFrames() = default;
  InvokeFrames(const InvokeFrames&) noexcept {}
  InvokeFrames& operator=(const InvokeFrames&) noexcept { return *this; }
  ~InvokeFrames() {
    for (Scope* s = top_; s; s = s->outer_) s->gone_ = true;
  }

  class Scope {
   public:
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdangling-pointer"  // the destructor takes the address out again
#endif
    explicit Scope(InvokeFrames& f) : frames_(f), outer_(f.top_) { f.top_ = this; }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
    ~Scope() {
      if (!gone_) frames_.top_ = outer_;
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    bool StoreGone() const { return gone_; }

   private:
    friend class InvokeFrames;
    InvokeFrames& frames_;
    Scope* outer_;
    bool gone_ = false;
  };

 private:
  Scope* top_ = nullptr;
};

template <class D>
class ListenerList {
  struct Block {
    std::uint32_t refs = 1;
    std::vector<D> items;
  };

 public:
  ListenerList() = default;
  // A copy has its own entries (copied one by one, so links into a copied tree are re-pointed).
  ListenerList(const ListenerList& o) : allAliveAt_(o.allAliveAt_) {
    if (o.block_ && !o.block_->items.empty()) block_ = Copy(*o.block_, [](std::size_t, const D&) { return true; });
  }
  ListenerList& operator=(const ListenerList& o) {
    if (this != &o) {
      ListenerList tmp(o);
      std::swap(block_, tmp.block_);
      allAliveAt_ = tmp.allAliveAt_;
    }
    return *this;
  }
  ListenerList(ListenerList&& o) noexcept : block_(std::exchange(o.block_, nullptr)), allAliveAt_(o.allAliveAt_) {}
  ListenerList& operator=(ListenerList&& o) noexcept {
    if (this != &o) {
      Release(block_);
      block_ = std::exchange(o.block_, nullptr);
      allAliveAt_ = o.allAliveAt_;
    }
    return *this;
  }
  ~ListenerList() { Release(block_); }

  // Appends `d`; entries whose receiver is gone go first. An empty delegate, or one whose
  // receiver is already gone, is never called and not stored.
  void Add(D d) {
    if (!d.IsAlive()) return;
    if (allAliveAt_ == detail::g_controlsCleared && (!block_ || block_->refs == 1)) {
      if (!block_) block_ = new Block;
    } else {
      Keep([](std::size_t, const D& e) { return e.IsAlive(); });
      if (!block_) block_ = new Block;
      allAliveAt_ = detail::g_controlsCleared;
    }
    block_->items.push_back(std::move(d));
  }
  // Removes the last entry equal to `d`; false when there is none.
  bool RemoveLast(const D& d) {
    if (!block_) return false;
    const auto& items = block_->items;
    for (std::size_t i = items.size(); i-- > 0;) {
      if (items[i] == d) {
        Keep([i](std::size_t k, const D&) { return k != i; });
        return true;
      }
    }
    return false;
  }
  // Removes every entry equal to `d`.
  void RemoveAll(const D& d) {
    if (!block_) return;
    for (const D& e : block_->items) {
      if (e == d) {
        Keep([&d](std::size_t, const D& x) { return !(x == d); });
        return;
      }
    }
  }
  // Drops the entries whose receiver is gone.
  void Prune() {
    if (!block_ || allAliveAt_ == detail::g_controlsCleared) return;
    for (const D& e : block_->items) {
      if (!e.IsAlive()) {
        Keep([](std::size_t, const D& x) { return x.IsAlive(); });
        break;
      }
    }
    allAliveAt_ = detail::g_controlsCleared;
  }
  void Clear() noexcept {
    Release(block_);
    block_ = nullptr;
  }
  // Stored entries, dead ones not dropped yet included.
  std::size_t size() const { return block_ ? block_->items.size() : 0; }
  bool empty() const { return size() == 0; }

  // The entries as they are now, kept while the snapshot lives.
  class Snapshot {
   public:
    explicit Snapshot(const ListenerList& l) noexcept : b_(l.block_) {
      if (b_) ++b_->refs;
    }
    ~Snapshot() { Release(b_); }
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;

    bool empty() const { return !b_ || b_->items.empty(); }
    // Calls every entry whose receiver is alive at its turn; a throw is reported as
    // `report(receiver, where)` and the pass goes on.
    template <class... P>
    PassCount Call(FaultReport report, std::string_view where, P&... args) const noexcept {
      PassCount c;
      if (!b_) return c;
      const D* items = b_->items.data();  // never moves: every change to a held block goes to a copy
      const std::size_t n = b_->items.size();
      std::size_t i = 0;
      while (i < n) {
        try {
          for (; i < n; ++i) Step(items[i], c, args...);
        } catch (...) {
          report(items[i].Receiver(), where);
          ++i;
        }
      }
      return c;
    }

   private:
    template <class... P>
    static void Step(const D& d, PassCount& c, P&... args) {
      if (!d.IsAlive()) {
        ++c.dead;
        return;
      }
      ++c.live;
      d(args...);
    }
    Block* b_;
  };

 private:
  static void Release(Block* b) noexcept {
    if (b && --b->refs == 0) delete b;
  }
  template <class F>
  static Block* Copy(const Block& from, F keep) {
    Block* b = new Block;
    try {
      b->items.reserve(from.items.size());
      for (std::size_t i = 0; i < from.items.size(); ++i)
        if (keep(i, from.items[i])) b->items.push_back(from.items[i]);
    } catch (...) {
      delete b;
      throw;
    }
    return b;
  }
  // Keeps the entries `keep(index, entry)` accepts, in order, and leaves the block unshared.
  template <class F>
  void Keep(F keep) {
    if (!block_) return;
    if (block_->refs > 1) {
      Block* b = Copy(*block_, keep);
      Release(block_);
      block_ = b;
      return;
    }
    auto& items = block_->items;
    std::size_t out = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (!keep(i, items[i])) continue;
      if (out != i) items[out] = std::move(items[i]);
      ++out;
    }
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(out), items.end());
  }

  Block* block_ = nullptr;
  // The count of cleared control blocks when every entry was last known alive.
  std::uint64_t allAliveAt_ = ~std::uint64_t{0};
};

}  // namespace engine
