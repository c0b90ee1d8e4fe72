#pragma once
// A web download wired from scene data: setting a new URL fetches it once on the routine host
// and hands the finished request to eventWWW, under the player id that set it.
#include <string>

#include "core/events.h"
#include "core/lifecycle.h"
#include "core/value.h"
#include "engine/routine.h"

namespace rEri::yNew {

class WwwLoad : public BaseMono {
 public:
  ToolEventClass::EventWWW eventWWW;
  ValueMulti<std::string> url;  // the last URL asked for, per player id

  WwwLoad() = default;
  // A copy keeps its wiring and starts with no URL.
  WwwLoad(const WwwLoad& o) : BaseMono(o), eventWWW(o.eventWWW) {}

  const char* TypeName() const override { return "WwwLoad"; }

  const std::string& Url() { return url.Value(); }
  // Empty or the same as the last: nothing. Otherwise stores it and starts one GET on the
  // routine host, which runs on while this component is inactive. Only http and https are
  // fetched; any other URL is reported and neither stored nor fetched.
  void Url(const std::string& value);

 private:
  static engine::Routine eLoad(engine::Ref<WwwLoad> self, std::string url, std::string id);
};

}  // namespace rEri::yNew
