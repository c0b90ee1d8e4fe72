/*
 * Keeps the current id, the local id and the isMy flag derived from them in step, and moves views
 * from one owner to another. A change of either id goes through CheckIsMy, which also updates the
 * live instance's node. PlayerIdScope restores through the same setter, so leaving a scope
 * refreshes the flag too.
 */
#include "core/player.h"

#include <cstddef>

#include "core/node_port.h"
#include "core/services_contract.h"

namespace rEri {

void MnPlayer::CurrentId(const std::string& value) {
  if (value == currentId) return;
  currentId = value;
  CheckIsMy();
}

void MnPlayer::MyId(const std::string& value) {
  if (value == myId) return;
  if (canDebug) engine::Debug::Log("MyId:" + myId + ":" + value);
  myId = value;
  CheckIsMy();
}

void MnPlayer::CheckIsMy() {
  isMy = myId == currentId;
  // "0" stays local even after the room has given the local player another id, such as "7".
  if (currentId == "0") isMy = true;
  Mirror();
}

void MnPlayer::FinalizeId() { finalId = isMy ? std::string("0") : currentId; }

void MnPlayer::ResetForTests() {
  canDebug = false;
  finalId.clear();
  isMy = false;
  myId.assign(1, '0');
  currentId.assign(1, '0');
}

void MnPlayer::Awaked() {
  canDebug = false;
  CurrentId("0");
  // CurrentId returns early when the id is already "0", so the flag and the node are set
  // explicitly.
  isMy = true;
  WriteMirror(true);
}

void MnPlayer::OnDestroyed() {
  CurrentId("0");
  // Must follow the id reset, which can turn the flag on again.
  isMy = false;
  WriteMirror(false);
  canDebug = false;
}

void MnPlayer::Mirror() noexcept {
  if (MnPlayer* p = ins.get()) p->WriteMirror(isMy);
}

void MnPlayer::WriteMirror(bool value) noexcept { NodePort::Write(nodeIsMy, value); }

void PlayerIdScope::Restore() noexcept {
  try {
    // The setter copies a string and may throw, while this runs from a destructor.
    MnPlayer::CurrentId(saved_);
  } catch (...) {
    detail::ReportCurrentException(nullptr, "PlayerIdScope");
  }
}

// ---------------------------------------------------------------------------------------------
void View::Awake() {
  if (Id() == "-1") gameObject()->SetActive(false);
  Awaked();
}

void View::ChangeId(std::string& stored, const std::string& value) {
  detail::Guarded(this, "Id", [&] {
    if (value == stored) return;
    engine::GameObject* go = gameObject();
    go->SetActive(false);  // components below leave under the old id
    stored = value;
    // The flag is settled before reactivation, so components waking below already see the new
    // owner.
    isMy = value == MnPlayer::MyId();
    if (stored == "0") isMy = true;
    if (stored != "-1") go->SetActive(true);
  });
}

namespace yView {

void ViewIndex::FindId() {
  const auto* room = yNew::MnRoomPlayer::ins.get();
  if (!room || index < 0) return;
  const auto& list = room->listPlayer;
  if (static_cast<std::size_t>(index) >= list.size()) return;
  const std::string id = list[static_cast<std::size_t>(index)].id;  // the list may change meanwhile
  Id(id);
}

}  // namespace yView

}  // namespace rEri
