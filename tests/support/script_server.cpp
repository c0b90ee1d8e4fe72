/*
 * Runs a Python script as a child process and talks to it in lines: a hello line at start, then
 * one JSON answer for one JSON command. StartScript fills the folder, the CA path and the port map
 * that the other methods read, so it has to succeed before ports or commands are used. Stop undoes
 * a start and also clears up after a failed one.
 */
#include "tests/support/script_server.h"

#include <signal.h>

#include <cstdlib>
#include <filesystem>

namespace test_support {

bool ScriptServer::StartScript(const std::string& folderPrefix, const std::string& script,
                               const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
                               double helloSeconds) {
  // Stop leaves failure_ alone, so a reason set on the failing paths below outlives their own Stop
  // call.
  Stop();
  failure_.clear();
  ::signal(SIGPIPE, SIG_IGN);  // a server that died must fail the write, not end the tests
  namespace fs = std::filesystem;
  std::error_code ec;
  std::string base = fs::temp_directory_path(ec).string() + "/" + folderPrefix + "-XXXXXX";
  // mkdtemp writes the real name over the X's in place, so base holds the final path afterwards.
  if (!::mkdtemp(base.data())) {
    failure_ = "no temporary folder";
    return false;
  }
  dir_ = base;
  std::vector<std::string> argv = {"/usr/bin/python3", std::string(TOVRIN_TEST_SUPPORT_DIR) + "/" + script, "--dir", dir_};
  argv.insert(argv.end(), args.begin(), args.end());
  if (!child_.Start(argv, env)) {
    failure_ = "cannot start /usr/bin/python3";
    Stop();
    return false;
  }
  std::string line;
  if (!child_.ReadLine(line, helloSeconds)) {
    failure_ = "the server did not start within " + std::to_string(static_cast<int>(helloSeconds)) + " s";
    Stop();
    return false;
  }
  // With exceptions off, bad JSON gives a discarded value, which is no object and fails the next
  // check.
  const nlohmann::json hello = nlohmann::json::parse(line, nullptr, false);
  if (!hello.is_object() || !hello.contains("ca") || !hello.contains("ports")) {
    failure_ = "unexpected first line: " + line;
    Stop();
    return false;
  }
  caFile_ = hello["ca"].get<std::string>();
  for (const auto& [k, v] : hello["ports"].items()) ports_[k] = v.get<int>();
  return true;
}

void ScriptServer::Stop() {
  child_.Stop();  // the server ends when its stdin closes
  ports_.clear();
  if (!dir_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  dir_.clear();
}

int ScriptServer::PortOf(const std::string& name) const {
  const auto it = ports_.find(name);
  // 0 means an unknown name or a stopped server.
  return it == ports_.end() ? 0 : it->second;
}

nlohmann::json ScriptServer::Command(const nlohmann::json& cmd) {
  std::string line;
  if (!child_.WriteLine(cmd.dump()) || !child_.ReadLine(line, 10)) return nullptr;
  return nlohmann::json::parse(line, nullptr, false);
}

}  // namespace test_support
