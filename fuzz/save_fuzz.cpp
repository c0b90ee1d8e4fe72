// Feeds arbitrary bytes, as the content of a save file, to the load of a single value node. The
// first byte picks the node kind, the rest is the file. A load that is reported leaves the value
// as it was; a load that is not leaves a value whose save text is a fixed point of
// load-then-save. Every input starts from the authored values again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "core/player.h"
#include "core/app.h"
#include "nodes/node_value.h"
#include "nodes/save.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/platform/storage.h"

namespace {

namespace NO = rEri::yNode::NodeObject;
namespace fs = std::filesystem;

void Check(bool ok) {
  if (!ok) std::abort();
}

// One node of a kind, as the load sees it.
struct Kind {
  rEri::NodeInit* node = nullptr;
  std::function<void()> load;
  std::function<std::optional<std::string>()> saveText;
  std::function<void(const std::string&)> loadText;
};

class Fixture {
 public:
  static Fixture& Get() {
    static Fixture* fixture = new Fixture();  // lives for the run
    return *fixture;
  }

  std::vector<Kind> kinds;
  std::string path;  // the file every node loads

 private:
  template <class N, class P>
  void Add(P authored) {
    N* n = engine::Assets::Load<N>("fuzz.save." + std::to_string(kinds.size()), [&](N& node) {
      node.nodeValue.nodeSetting.key = "fuzz";
      node.nodeValue.value = authored;
      node.nodeValue.isCompare = false;  // every accepted text is written, so the fixed point shows
    });
    kinds.push_back({n, [n] { n->Load(); }, [n] { return n->SaveText(); },
                     [n](const std::string& text) { n->LoadText(text); }});
  }

  Fixture() {
    engine::Debug::SetConsoleOutput(false);
    // A folder of its own, in memory when the system has one.
    std::error_code ec;
    fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path(ec);
    std::string dir = (base / "tovrin-save-fuzz-XXXXXX").string();
    Check(::mkdtemp(dir.data()) != nullptr);
    engine::Application::SetPersistentDataPath(dir);
    static const std::string folder = dir;
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(folder, ignored);
    });
    rEri::yApp::CanDebug = false;
    rEri::MnPlayer::CheckIsMy();

    Add<NO::NodeInt>(std::int32_t{7});
    Add<NO::NodeByte>(std::uint8_t{7});
    Add<NO::NodeLong>(std::int64_t{7});
    Add<NO::NodeFloat>(7.0f);
    Add<NO::NodeBool>(true);
    Add<NO::NodeString>(std::optional<std::string>("seven"));
    Add<NO::NodeColor>(engine::Color(0.25f, 0.5f, 0.75f, 1.0f));
    Add<NO::NodeIntArray>(std::make_shared<std::vector<std::int32_t>>(std::vector<std::int32_t>{7}));
    Add<NO::NodeFloatArray>(std::make_shared<std::vector<float>>(std::vector<float>{7.0f}));
    Add<NO::NodeBoolArray>(std::make_shared<std::vector<bool>>(std::vector<bool>{true}));
    path = rEri::yPersistentData::PathKey("fuzz");
    Check(!path.empty());
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  Fixture& f = Fixture::Get();
  Kind& k = f.kinds[data[0] % f.kinds.size()];
  k.node->ReInit();
  {
    std::ofstream out(f.path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    Check(static_cast<bool>(out));
  }

  const std::optional<std::string> before = k.saveText();
  engine::LogSink sink;
  k.load();  // never throws: a failure is reported
  const std::optional<std::string> after = k.saveText();
  if (sink.Count(engine::LogType::Exception) > 0) {
    Check(after == before);
    return 0;
  }

  // The text the value saves loads back into the same value.
  Check(after.has_value());
  k.loadText(*after);
  Check(k.saveText() == after);
  Check(sink.Count(engine::LogType::Exception) == 0);
  return 0;
}
