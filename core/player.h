#pragma once
// The process-wide player-id context and the owner views.
//
// Ids are texts: "0" is the local player (and everything without an owner), "-1" is no owner.
// Code runs for CurrentId(); IsMy() tells whether that is the local player. A View at the root
// of a hierarchy gives the components below it their owner id.
#include <cstddef>
#include <string>
#include <utility>

#include "core/base.h"

namespace rEri::yNode::NodeObject {
class NodeBool;
}

namespace rEri {

class MnPlayer : public SingletonM<MnPlayer> {
 public:
  const char* TypeName() const override { return "MnPlayer"; }

  // Scene-visible mirror of IsMy (scene data).
  engine::Ref<yNode::NodeObject::NodeBool> nodeIsMy;

  // Id trace switch: logs MyId changes and the components' id brackets. Nothing turns it on.
  inline static bool canDebug = false;
  // Key of the current player's per-player entries, set by FinalizeId(); empty until then.
  inline static std::string finalId;

  static const std::string& CurrentId() { return currentId; }
  static void CurrentId(const std::string& value);
  // Written only by the room layer, with the id the room gave the local player.
  static const std::string& MyId() { return myId; }
  static void MyId(const std::string& value);
  static bool IsMy() { return isMy; }

  static void CheckIsMy();
  static void FinalizeId();

  // The state before any context component existed.
  static void ResetForTests();

 protected:
  void Awaked() override;
  void OnDestroyed() override;

 private:
  // Writes nodeIsMy: every recomputation while the instance lives, and its creation and destruction.
  void WriteMirror(bool value) noexcept;
  static void Mirror() noexcept;

  inline static bool isMy = false;
  inline static std::string myId = "0";
  inline static std::string currentId = "0";
};

// Ids are a few characters: a plain loop beats a library compare call on the per-frame paths.
inline bool SameId(const std::string& a, const std::string& b) noexcept {
  const std::size_t n = a.size();
  if (n != b.size()) return false;
  const char* x = a.data();
  const char* y = b.data();
  for (std::size_t i = 0; i < n; ++i)
    if (x[i] != y[i]) return false;
  return true;
}

// The one player-id guard: it makes an id current (or keeps the current one) and, when it ends,
// also by an exception, restores the id that was current when it began. Guards nest, each
// restoring its own saved id; a moved guard hands its restore to the new one, so a stack of
// guards can live in a vector (the component brackets).
class PlayerIdScope {
 public:
  PlayerIdScope() : saved_(MnPlayer::CurrentId()) {}
  explicit PlayerIdScope(const std::string& id) : saved_(MnPlayer::CurrentId()) { MnPlayer::CurrentId(id); }
  PlayerIdScope(PlayerIdScope&& o) noexcept : saved_(std::move(o.saved_)), armed_(o.armed_) { o.armed_ = false; }
  ~PlayerIdScope() {
    if (armed_ && !SameId(saved_, MnPlayer::CurrentId())) Restore();
  }
  PlayerIdScope(const PlayerIdScope&) = delete;
  PlayerIdScope& operator=(const PlayerIdScope&) = delete;
  PlayerIdScope& operator=(PlayerIdScope&&) = delete;

  // The id it restores.
  const std::string& Saved() const { return saved_; }
  // Ends without restoring (the owner of a guard left open goes away).
  void Dismiss() noexcept { armed_ = false; }

 private:
  void Restore() noexcept;

  std::string saved_;
  bool armed_ = true;
};

// ---------------------------------------------------------------------------------------------
class View : public BaseM {
 public:
  bool isMy = true;

  virtual std::string Id() const = 0;
  virtual void Id(const std::string& value) = 0;
  // Refreshes Id from its source before a component reads it.
  virtual void FindId() {}
  bool IsMy() const { return isMy; }

 protected:
  View() = default;
  View(const View&) = default;

  virtual void Awaked() {}
  // A view with no owner keeps its hierarchy inactive.
  void Awake() final;

  // The id change: the hierarchy leaves under the old id and, unless the new id is "-1",
  // comes back under the new one.
  void ChangeId(std::string& stored, const std::string& value);
};

namespace yView {

class ViewId : public View {
 public:
  std::string id = "-1";  // editor-set

  const char* TypeName() const override { return "ViewId"; }
  std::string Id() const override { return id; }
  void Id(const std::string& value) override { ChangeId(id, value); }
};

class ViewIndex : public View {
 public:
  std::string id = "-1";
  int index = 0;  // editor-set: position in the room's player list

  const char* TypeName() const override { return "ViewIndex"; }
  std::string Id() const override { return id; }
  void Id(const std::string& value) override { ChangeId(id, value); }
  // Takes the id of the room player at `index`; without one the id stays.
  void FindId() override;
};

}  // namespace yView

}  // namespace rEri
