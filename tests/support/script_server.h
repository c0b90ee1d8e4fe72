#pragma once
// The common part of the test servers' drivers: a Python script under /usr/bin/python3 in its
// own temporary folder, which prints one hello line {"ca": ..., "ports": {...}} and then answers
// one JSON command a line. Stopping closes its stdin, which ends it, and removes the folder.
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/child_process.h"

namespace test_support {

class ScriptServer {
 public:
  ScriptServer(const ScriptServer&) = delete;
  ScriptServer& operator=(const ScriptServer&) = delete;

  void Stop();
  bool running() const { return child_.running(); }
  const std::string& failure() const { return failure_; }
  const std::string& caFile() const { return caFile_; }

 protected:
  ScriptServer() = default;
  ~ScriptServer() { Stop(); }

  // Starts `script` (a file in the support folder) with "--dir <temporary folder>" and `args`;
  // false, with failure() saying why, when it does not say hello within `helloSeconds`.
  bool StartScript(const std::string& folderPrefix, const std::string& script, const std::vector<std::string>& args,
                   const std::map<std::string, std::string>& env, double helloSeconds);
  int PortOf(const std::string& name) const;
  // One command, one answer line; null when the server does not answer within 10 s.
  nlohmann::json Command(const nlohmann::json& cmd);

 private:
  ChildProcess child_;
  std::string dir_;
  std::string caFile_;
  std::map<std::string, int> ports_;
  std::string failure_;
};

}  // namespace test_support
