#pragma once
// The scene loader of the loading screen: loads a build scene asynchronously on the routine host
// and publishes a smoothed progress and two flags that bracket the load.
#include <cstdint>

#include "core/base.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "nodes/node_value.h"

namespace rEri {

class MnLoader : public SingletonM<MnLoader> {
 public:
  using NodeInt = yNode::NodeObject::NodeInt;
  using NodeFloat = yNode::NodeObject::NodeFloat;
  using NodeBool = yNode::NodeObject::NodeBool;

  const char* TypeName() const override { return "MnLoader"; }

  engine::Ref<NodeInt> loadedLevel;        // the build index of the scene last loaded
  engine::Ref<NodeFloat> loadingProgress;  // smoothed, 0 to about 1
  engine::Ref<NodeBool> loadingEarly;      // from the start of a load until the scene is loaded
  engine::Ref<NodeBool> loadingLate;       // the same, each end `delay` seconds later
  float delay = 0;                         // seconds of real time before and after the load
  float progress = 0;                      // what loadingProgress moves toward
  bool inLoad = false;

  // Starts loading build scene `value` on MnCoroutine::ins; ignored while a load runs.
  void LoadLevel(int value);
  void UpdateProgress(float value) { progress = value + 0.1f; }

 protected:
  // While enabled: the quicker smoothing after a load.
  void Update() override;

 private:
  static engine::Routine Load(engine::Ref<MnLoader> self, int value, std::uint64_t load);
  void Smooth(float rate);

  // Counts the loads begun, so a load's wind-down can tell that a newer one has begun.
  std::uint64_t loads_ = 0;
};

}  // namespace rEri
