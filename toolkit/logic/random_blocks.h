#pragma once
// Random blocks. They draw from the engine's one random stream, so a seeded run repeats them.
#include <cstdint>
#include <string>
#include <vector>

#include "core/base.h"
#include "core/events.h"

namespace rEri::ToolRandom {

// A weighted random index. The range is the weights' total, fixed at the first draw (later weight
// changes do not move it); a LuckMax set to m widens the range by m above the weights, and a draw
// that no running sum exceeds (that extra share, the very top, all weights 0) gives index 0.
class LuckyIndex : public BaseWork {
 public:
  const char* TypeName() const override { return "LuckyIndex"; }
  std::vector<float> arrayLuck;
  float luckMax = 0;
  ToolEventClass::EventInt eventInt;

  std::int32_t GetRandom();
  void Call() { eventInt.Invoke(GetRandom()); }  // regardless of the work switch
  float LuckMax() const { return luckMax; }
  void LuckMax(float value);  // stores value plus the sum of the weights
};

class RandomFloat : public BaseM {
 public:
  const char* TypeName() const override { return "RandomFloat"; }
  float min = 0, max = 0;
  ToolEventClass::EventFloat eventFloat;

  void Call();  // uniform between min and max, both reachable
};

}  // namespace rEri::ToolRandom

namespace rEri::ToolDebug {

// Event targets that swallow what they are given, so a designer can park a wire.
class LogTarget : public BaseWork {
 public:
  void LogBool(bool) {}
  void LogFloat(float) {}
  void LogInt(std::int32_t) {}
  void LogString(const std::string&) {}

 protected:
  LogTarget() = default;
};

class Log : public LogTarget {
 public:
  const char* TypeName() const override { return "Log"; }
};
class LogError : public LogTarget {
 public:
  const char* TypeName() const override { return "LogError"; }
};
class LogWarning : public LogTarget {
 public:
  const char* TypeName() const override { return "LogWarning"; }
};

}  // namespace rEri::ToolDebug
