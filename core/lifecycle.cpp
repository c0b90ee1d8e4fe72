/*
 * Runs each engine entry as a guarded step: check the work switch, make the component's viewId the
 * current player id, call the hook, then put the previous id back. Enabling and disabling reach
 * IsActive, whose SetActive hook BaseRegister turns into IsRegister. Enable and disable have no
 * effect until Start has completed. Setters ignore a repeated value, so a disable followed by a
 * destroy deactivates once.
 */
#include "core/lifecycle.h"

#include <utility>

namespace rEri {

void BaseMono::FindView() {
  View* v = GetComponentInParent<View>();
  view = v;
  if (!v) return;
  v->FindId();
  viewId = v->Id();
  isMy = v->IsMy();
}

void BaseMono::Open(bool trace) {
  const std::string& current = MnPlayer::CurrentId();
  if (trace && MnPlayer::canDebug && current != viewId)
    engine::Debug::Log("CurrentId:" + current + ":" + viewId, this);
  // With current id "0" and viewId "7", the first open saves "0" and a nested one "7"; closing the
  // nested one returns lastId to "0".
  brackets_.emplace_back(viewId);
  lastId = brackets_.back().Saved();
}

void BaseMono::Close(bool trace) noexcept {
  if (brackets_.empty()) return;  // nothing open, nothing to restore
  // The trace has its own try so that a failed log cannot skip the pop below or escape this
  // noexcept function, which Bracket's destructor calls.
  try {
    const std::string& saved = brackets_.back().Saved();
    if (trace && MnPlayer::canDebug && MnPlayer::CurrentId() != saved)
      engine::Debug::Log("CurrentId:" + MnPlayer::CurrentId() + ":" + saved, this);
  } catch (...) {
    detail::ReportCurrentException(this, "ApplyLastId");
  }
  brackets_.pop_back();  // restores the id its open found
  try {
    lastId = brackets_.empty() ? viewId : brackets_.back().Saved();
  } catch (...) {
    detail::ReportCurrentException(this, "ApplyLastId");
  }
}

void BaseMono::ApplyViewId() { Open(true); }
void BaseMono::ApplyLastId() { Close(true); }
void BaseMono::ApplyViewIdTick() { Open(false); }
void BaseMono::ApplyLastIdTick() { Close(false); }

void BaseMono::Awake() {
  detail::Guarded(this, "Awake", [&] {
    isStarted = false;
    if (!CanWork()) return;
    FindView();
    Bracket b(*this);
    Awaked();
  });
}

void BaseMono::Start() {
  detail::Guarded(this, "Start", [&] {
    isStarted = false;
    if (!CanWork()) return;  // never counts as started: enable and disable stay idle
    FindView();
    {
      Bracket b(*this);
      Started();
    }
    // Reached only if Started returns; after a throw the component stays idle on later enables and
    // disables.
    isStarted = true;
    EnableStep();
  });
}

void BaseMono::OnEnable() {
  detail::Guarded(this, "OnEnable", [&] { EnableStep(); });
}

// The engine's first enable precedes the first frame; the first-frame entry runs this then.
void BaseMono::EnableStep() {
  if (!isStarted || !CanWork()) return;
  FindView();
  Bracket b(*this);
  OnEnabled();
  IsActive(true);
}

void BaseMono::OnDisable() {
  detail::Guarded(this, "OnDisable", [&] {
    if (!isStarted || !CanWork()) return;
    // No FindView: the component leaves under the owner it had.
    Bracket b(*this);
    detail::ScopedValue<bool> flag(baseMono.inDisable, true);
    OnDisabled();
    IsActive(false);
  });
}

void BaseMono::OnDestroy() {
  detail::Guarded(this, "OnDestroy", [&] {
    isStarted = false;
    if (!CanWork()) return;
    Bracket b(*this);
    OnDestroyed();
    IsActive(false);
  });
}

void BaseMono::IsActive(bool value) {
  detail::Guarded(this, "IsActive", [&] {
    if (!CanWork() || value == baseMono.isActive) return;
    // Stored before the hook, so a SetActive that throws is not run again by repeating the same
    // value.
    baseMono.isActive = value;
    if (value) FindView();
    Bracket b(*this);
    SetActive(value);
  });
}

// ---------------------------------------------------------------------------------------------
void BaseRegister::IsRegister(bool value) {
  detail::Guarded(this, "IsRegister", [&] {
    if (value == baseRegister.isRegister) return;
    Bracket b(*this);
    Order(baseRegister.order);
    // Keeps Register's result rather than value: if registering returns false, a later
    // IsRegister(true) tries again.
    baseRegister.isRegister = Register(value);
  });
}

void BaseRegister::ForceRegister() {
  IsRegister(false);
  IsRegister(true);
}

void BaseRegister::ForceExecute() {
  IsRegister(!IsRegister());
  IsRegister(!IsRegister());
}

// ---------------------------------------------------------------------------------------------
void NodeInit::Init(bool value) {
  detail::Guarded(this, "Init", [&] {
    if (value == isInit) return;
    // Set before OnInit so that a nested Init with the same value returns at once.
    isInit = value;
    OnInit(value);
    SetDebug();
  });
}

void NodeInit::ReInit() {
  Init(!isInit);
  Init(!isInit);
}

}  // namespace rEri
