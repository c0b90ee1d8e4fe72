/*
 * Relays frame durations and delayed events; each accepted Wait runs a coroutine under its own
 * ticket, by which it removes itself from running_ when its time is up.
 */
#include "toolkit/relay/mono.h"

#include <algorithm>
#include <string>
#include <utility>

#include "core/player.h"
#include "engine/engine.h"
#include "engine/scene.h"

namespace rEri::ToolMono {

void MonoUpdate::Update() { deltaTime.Invoke(unscaled ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime()); }

void MonoWait::Wait(float seconds) {
  if (!CanWork()) return;
  engine::GameObject* go = gameObject();
  if (!go || !go->activeInHierarchy()) return;
  if (isSingle && inWait) return;
  const std::uint64_t ticket = ++nextTicket_;
  engine::Coroutine c = StartCoroutine(eWait(seconds, MnPlayer::MyId(), ticket));
  // A routine that has already finished is not stored: its own erase has run, so the entry would
  // stay for good.
  if (c && c.IsRunning()) running_.push_back({ticket, std::move(c)});
}

engine::Routine MonoWait::eWait(float seconds, std::string id, std::uint64_t ticket) {
  inWait = true;
  if (isUnscaled)
    co_await engine::WaitForSecondsRealtime{seconds};
  else
    co_await engine::WaitForSeconds{seconds};
  // Removed before the event, so a listener that calls CancelAll does not stop the routine it is
  // running in.
  std::erase_if(running_, [ticket](const Running& r) { return r.ticket == ticket; });
  {
    PlayerIdScope scope(id);
    onWait.Invoke();
  }
  inWait = !running_.empty();
}

void MonoWait::CancelAll() {
  if (!inWait) return;
  std::vector<Running> stopping = std::move(running_);
  running_.clear();
  for (const Running& r : stopping) StopCoroutine(r.routine);
  inWait = false;
}

}  // namespace rEri::ToolMono
