// Save then load of a group of 100 members in each save form, through the save file and in
// memory; the key derivation alone (the floor of every cipher save and load); and the save-text
// renderer against nlohmann-json's own indented dump of the same document.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/player.h"
#include "core/app.h"
#include "nodes/group.h"
#include "nodes/group_protected.h"
#include "nodes/node_value.h"
#include "engine/platform/crypto.h"
#include "engine/platform/json_text.h"
#include "engine/log.h"
#include "engine/scene.h"

namespace {

namespace NO = rEri::yNode::NodeObject;
using rEri::Token;

constexpr int kMembers = 100;

// 100 asset members in five kinds, made once per process and shared by the three groups.
const std::vector<engine::Object*>& Members() {
  static const std::vector<engine::Object*> members = [] {
    std::vector<engine::Object*> out;
    for (int i = 0; i < kMembers; ++i) {
      const std::string key = "member" + std::to_string(i);
      switch (i % 5) {
        case 0:
          out.push_back(engine::Assets::Load<NO::NodeInt>(key, [&](NO::NodeInt& n) {
            n.nodeValue.nodeSetting.key = key;
            n.nodeValue.value = i * 1000;
          }));
          break;
        case 1:
          out.push_back(engine::Assets::Load<NO::NodeFloat>(key, [&](NO::NodeFloat& n) {
            n.nodeValue.nodeSetting.key = key;
            n.nodeValue.value = 0.1f * static_cast<float>(i);
          }));
          break;
        case 2:
          out.push_back(engine::Assets::Load<NO::NodeString>(key, [&](NO::NodeString& n) {
            n.nodeValue.nodeSetting.key = key;
            n.nodeValue.value = "text of member " + std::to_string(i);
          }));
          break;
        case 3:
          out.push_back(engine::Assets::Load<NO::NodeBool>(key, [&](NO::NodeBool& n) {
            n.nodeValue.nodeSetting.key = key;
            n.nodeValue.value = i % 2 == 0;
          }));
          break;
        default:
          out.push_back(engine::Assets::Load<NO::NodeIntArray>(key, [&](NO::NodeIntArray& n) {
            n.nodeValue.nodeSetting.key = key;
            n.nodeValue.value = std::make_shared<std::vector<std::int32_t>>(std::vector<std::int32_t>{3, 2, 1, 0});
          }));
          break;
      }
    }
    return out;
  }();
  return members;
}

template <class G>
G* Group(const std::string& name) {
  const std::vector<engine::Object*>& members = Members();
  return engine::Assets::Load<G>(name, [&](G& g) {
    g.nodeValue.nodeSetting.key = name;
    g.nodeValue.keyEncrypt = "built-in";
    for (engine::Object* m : members) g.nodeValue.arrayObject.emplace_back(m);
  });
}

// Every benchmark gets its own group, so each form has its own file.
std::string NextName(const char* what) {
  static int made = 0;
  return what + std::to_string(++made);
}

NO::NodeInt* First() { return static_cast<NO::NodeInt*>(Members()[0]); }

// Save, change a member, load: the load restores it through the member's setter.
template <class G>
void BM_SaveLoadFile(benchmark::State& state) {
  G* g = Group<G>(NextName("file"));
  std::int32_t v = 0;
  for (auto _ : state) {
    First()->Value(++v);
    g->Save();
    First()->Value(-1);
    g->Load();
    if (First()->Value() != v) state.SkipWithError("the load did not restore the member");
  }
  g->Delete();
}

// The same without the file system: form, text, parse, apply.
template <class G>
void BM_SaveLoadMemory(benchmark::State& state) {
  G* g = Group<G>(NextName("memory"));
  std::int32_t v = 0;
  for (auto _ : state) {
    First()->Value(++v);
    const std::string text = engine::json::Render(g->SerializedObject());
    First()->Value(-1);
    g->SerializedObject(Token(text));
    if (First()->Value() != v) state.SkipWithError("the load did not restore the member");
  }
}

BENCHMARK_TEMPLATE(BM_SaveLoadFile, NO::NodeGroupBasic)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_SaveLoadFile, NO::NodeGroupSHA256)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_SaveLoadFile, NO::NodeGroupCipher)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_SaveLoadMemory, NO::NodeGroupBasic)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_SaveLoadMemory, NO::NodeGroupSHA256)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_SaveLoadMemory, NO::NodeGroupCipher)->Unit(benchmark::kMicrosecond);

// One derivation of key and IV. Derivations are cached, so a new pass phrase each time measures
// the derivation itself; the cached case is what a cipher save and load pay after the first.
void BM_KeyDerivation(benchmark::State& state) {
  std::uint64_t n = 0;
  for (auto _ : state) {
    const std::string pass = "memory6built-in" + std::to_string(n++);
    auto bytes = engine::crypto::Pbkdf2HmacSha1(pass, rEri::ToolCrypto::StringCipher::kSalt,
                                                rEri::ToolCrypto::StringCipher::kIterations, 48);
    benchmark::DoNotOptimize(bytes.data());
  }
}
BENCHMARK(BM_KeyDerivation)->Unit(benchmark::kMicrosecond);

void BM_KeyDerivationCached(benchmark::State& state) {
  const std::string pass = "memory6built-in";
  for (auto _ : state) {
    auto bytes = engine::crypto::Pbkdf2HmacSha1(pass, rEri::ToolCrypto::StringCipher::kSalt,
                                                rEri::ToolCrypto::StringCipher::kIterations, 48);
    benchmark::DoNotOptimize(bytes.data());
  }
}
BENCHMARK(BM_KeyDerivationCached)->Unit(benchmark::kMicrosecond);

Token Document() {
  static const Token doc = Group<NO::NodeGroupBasic>("render")->SerializedObjectRaw();
  return doc;
}

void BM_RenderEngine(benchmark::State& state) {
  const Token doc = Document();
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string text = engine::json::Render(doc);
    bytes += text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_RenderEngine)->Unit(benchmark::kMicrosecond);

void BM_RenderNlohmannDump(benchmark::State& state) {
  const Token doc = Document();
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string text = doc.dump(2);
    bytes += text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_RenderNlohmannDump)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  engine::Debug::SetConsoleOutput(false);
  rEri::yApp::CanDebug = false;
  rEri::MnPlayer::CheckIsMy();
  // Save files go to a folder of this run, removed at the end.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("tovrin-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  ::setenv("TOVRIN_DATA_DIR", dir.c_str(), 1);
  ::benchmark::Initialize(&argc, argv);
  ::benchmark::RunSpecifiedBenchmarks();
  ::benchmark::Shutdown();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return 0;
}
