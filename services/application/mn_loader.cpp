/*
 * LoadLevel accepts one load at a time and starts the Load routine on the routine host. The
 * routine moves the two flags, the progress target and the enabled state through a fixed sequence,
 * and checks after a wait that the loader still exists before touching it. Smooth eases the
 * published value toward `progress`: the routine calls it while the scene loads, and Update calls
 * it while the component is enabled.
 */
#include "services/application/mn_loader.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/math.h"
#include "runtime/startup.h"

namespace rEri {

namespace {
template <class N, class V>
void Write(const engine::Ref<N>& node, V value) {
  if (node) node->Value(value);
}
}  // namespace

void MnLoader::LoadLevel(int value) {
  if (inLoad) return;
  MnCoroutine* host = MnCoroutine::ins.get();
  if (!host || !host->isActiveAndEnabled()) {
    engine::Debug::LogWarning(detail::ObjectName(this) + ":LoadLevel:no routine host", this);
    return;
  }
  inLoad = true;
  Write(loadingProgress, 0.0f);
  progress = 0.1f;
  // The raised count is this load's own number; Load compares it with loads_ after its closing
  // waits.
  host->StartCoroutine(Load(this, value, ++loads_));
}

void MnLoader::Smooth(float rate) {
  if (!loadingProgress) return;
  // At rate 8 and a frame of 0.02 s, t is 0.16, so 16% of the gap closes; the upper bound keeps a
  // long frame from overshooting the target.
  const float t = std::clamp(engine::Time::unscaledDeltaTime() * rate, 0.0f, 1.0f);
  const float from = loadingProgress->Value();
  loadingProgress->Value(from + (progress - from) * t);
}

void MnLoader::Update() { Smooth(8); }

engine::Routine MnLoader::Load(engine::Ref<MnLoader> self, int value, std::uint64_t load) {
  Write(self->loadingEarly, true);
  co_await engine::WaitForSecondsRealtime{self->delay};
  if (!self) co_return;
  Write(self->loadingLate, true);
  co_await engine::WaitForEndOfFrame{};
  if (!self) co_return;

  const std::shared_ptr<engine::AsyncOperation> op = engine::SceneManager::LoadSceneAsync(value);
  // A null operation skips the loop, so the flags are still wound down.
  while (op && !op->isDone()) {
    self->progress = op->progress() + 0.1f;
    self->Smooth(3);
    co_await engine::WaitForEndOfFrame{};
    if (!self) co_return;
  }
  co_await engine::WaitForEndOfFrame{};
  if (!self) co_return;

  self->enabled(true);
  self->inLoad = false;
  if (op) Write(self->loadedLevel, value);  // a scene outside the build was reported and not loaded
  Write(self->loadingEarly, false);
  co_await engine::WaitForSecondsRealtime{self->delay};
  // A load accepted since inLoad cleared owns the flags and the smoothing now.
  if (!self || self->loads_ != load) co_return;
  Write(self->loadingLate, false);
  co_await engine::WaitForEndOfFrame{};
  if (!self || self->loads_ != load) co_return;
  self->enabled(false);
  co_await engine::NextFrame();
}

}  // namespace rEri
