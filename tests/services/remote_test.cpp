/*
 * Checks the two ways remote values reach the program. MnRemote downloads a JSON document into its
 * static jsonData, where MnTestDevice looks for this device's id; MnRemoteUnity asks the engine's
 * settings service for an update and copies the values into the nodes it lists. Some tests call
 * OnLoad or Work directly, others step the engine until a delay or a request is over. The
 * document, the key dictionary and the fetch switch are static, so a test must put them in a known
 * state before it relies on them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/platform/sdk_remote_settings.h"
#include "runtime/kit/kit.h"
#include "services/configuration/mn_key.h"
#include "services/configuration/mn_remote.h"
#include "analytics_support.h"

namespace rEri {
namespace {

using engine::GameObject;
using engine::LogType;
using yNode::NodeObject::NodeBool;
using yNode::NodeObject::NodeFloat;
using yNode::NodeObject::NodeInt;
using yNode::NodeObject::NodeString;

class RemoteTest : public testing::AnalyticsRigTest {
 protected:
  MnRemote* MakeRemote() {
    rEri::kit::BuildScope build;
    auto* remote = GameObject::Create("Remote")->AddComponent<MnRemote>();
    remote->isRemoteLoaded = engine::Assets::Load<NodeBool>("isRemoteLoaded");
    return remote;
  }
  // Runs the test-device check on a document ("" for none loaded yet).
  bool TestDevice(const std::string& document) {
    // Cleared first, so an empty document means none loaded and not the one from the case before.
    MnRemote::jsonData.reset();
    if (!document.empty()) MnRemote::jsonData = nlohmann::ordered_json::parse(document);
    MnTestDevice* check = nullptr;
    {
      rEri::kit::BuildScope build;
      check = GameObject::Create("TestDevice")->AddComponent<MnTestDevice>();
      // The node starts as true, so a false result proves that Work wrote it.
      check->isTestDevice = engine::Assets::Load<NodeBool>("isTestDevice", [](NodeBool& n) { n.nodeValue.value = true; });
    }
    check->Work();
    return check->isTestDevice->Value();
  }
};

TEST_F(RemoteTest, TheTestDeviceCheckMatchesTheIdExactly) {
  engine::Device().deviceUniqueIdentifier = "abc";
  // The whole string is compared, so case and a leading space matter. The row with a number, null,
  // an object and an array before "abc" shows that elements of other types are passed over without
  // ending the search.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"", false},  // before the document has loaded
      {R"({})", false},
      {R"({"arrayTestDevice":[]})", false},
      {R"({"arrayTestDevice":"abc"})", false},
      {R"({"arrayTestDevice":["x","abc"]})", true},
      {R"({"arrayTestDevice":["abc","abc"]})", true},
      {R"({"arrayTestDevice":["ABC"," abc"]})", false},
      {R"({"arrayTestDevice":[1,null,{"a":"abc"},["abc"],"abc"]})", true},
      {R"({"arrayTestDevice":[1,null,true]})", false},
  };
  for (const auto& [document, listed] : cases) EXPECT_EQ(TestDevice(document), listed) << document;
}

TEST_F(RemoteTest, ADownloadedObjectIsKeptAndAnythingElseReportedWithTheUrl) {
  struct Case {
    std::string error, text;
    bool loaded;
    std::string report;
  };
  // A request error takes precedence over the body: the empty text of the 404 row is not reported
  // as bad JSON. Without an error an empty body fails in the parser, while "[1,2]" parses and
  // fails on its root.
  const std::vector<Case> cases = {
      {"", R"({"arrayTestDevice":["d"],"other":1})", true, ""},
      {"404 Not Found", "", false, "Remote:LoadEnum:error:404 Not Found:https://h/r.json"},
      {"", "{\"a\":", false, "Remote:LoadEnum:error:not JSON"},
      {"", "[1,2]", false, "Remote:LoadEnum:error:not a JSON object:https://h/r.json"},
      {"", "", false, "Remote:LoadEnum:error:not JSON"},
  };
  for (const Case& c : cases) {
    // The first row leaves a document and a set flag behind, which would spoil the next row's
    // check that neither is there.
    Reset();
    MnRemote* remote = MakeRemote();
    engine::LogSink sink;
    remote->OnLoad(testing::DoneRequest("https://h/r.json", c.error, c.text));
    EXPECT_EQ(remote->isRemoteLoaded->Value(), c.loaded) << c.text;
    EXPECT_EQ(MnRemote::jsonData.has_value(), c.loaded) << c.text;
    if (c.report.empty()) {
      EXPECT_TRUE(sink.Entries().empty());
    } else {
      EXPECT_TRUE(sink.Contains(LogType::Exception, c.report)) << c.report;
    }
  }
}

TEST_F(RemoteTest, AnEmptyUrlFetchesNothingAndAFailedOneIsReported) {
  Host();
  WriteAsset("keys/general", R"({"MnRemote":"","Other":"ftp://h/r.json"})");
  WriteAsset("keys/android", "{}");
  {
    rEri::kit::BuildScope build;
    auto* key = GameObject::Create("MnKey")->AddComponent<MnKey>();
    key->general = "keys/general";
    key->android = "keys/android";
  }
  engine::LogSink sink;
  MnRemote* remote = MakeRemote();
  for (int i = 0; i < 5; ++i) engine::Engine::Step(0.02f);
  EXPECT_TRUE(sink.Entries().empty());
  EXPECT_FALSE(remote->isRemoteLoaded->Value());

  engine::DestroyImmediate(remote->gameObject());
  remote = MakeRemote();
  // The key is changed after the build but before the next frame, early enough for the fetch to
  // use it.
  remote->key = "Other";  // a scheme the web request refuses: it is done at once, with an error
  ASSERT_TRUE(StepUntil([&] { return sink.Count(LogType::Exception) > 0; }));
  EXPECT_TRUE(sink.Contains(LogType::Exception, "Remote:LoadEnum:error:")) << sink.Entries()[0].text;
  // The error text between the prefix and the address belongs to the web request, so just the two
  // ends are checked.
  EXPECT_TRUE(sink.Contains(LogType::Exception, ":ftp://h/r.json"));
  EXPECT_FALSE(MnRemote::jsonData);
}

TEST_F(RemoteTest, RecordedAndAutomaticRunsFetchNothing) {
  Host();
  RemoteFetch::allowed = false;
  // An address that would be reported if it were fetched, so the silent log below shows that no
  // request was made.
  MnKey::dictionary["MnRemote"] = "ftp://h/r.json";
  auto fake = std::make_shared<engine::sdk::FakeRemoteSettings>();
  engine::sdk::SetRemoteSettings(fake);
  engine::LogSink sink;
  MakeRemote();
  {
    rEri::kit::BuildScope build;
    GameObject::Create("RemoteUnity")->AddComponent<MnRemoteUnity>();
  }
  // 300 steps of 0.02 s are 6 s, twice the delay after which MnRemoteUnity would ask.
  for (int i = 0; i < 300; ++i) engine::Engine::Step(0.02f);
  EXPECT_TRUE(sink.Entries().empty());
  EXPECT_TRUE(fake->calls.Texts().empty());
}

// Three seconds of real time after its first frame the manager asks for the values; each update
// writes every listed node through its setter, in array order, keeping a value the service lacks.
TEST_F(RemoteTest, EngineRemoteSettingsFillTheListedNodesByKey) {
  Host();
  auto fake = std::make_shared<engine::sdk::FakeRemoteSettings>();
  // The nodes "m" and "none" below have no value here. "moves" has a value but no node, and the
  // list of reads shows that it is not asked for.
  fake->values = {{"b", true}, {"i", 7}, {"f", 2.5f}, {"s", std::string("remote")}, {"moves", std::string("{}")}};
  engine::sdk::SetRemoteSettings(fake);
  // Each node's key is its name.
  auto load = [](auto tag, const char* key, auto value) {
    using N = typename decltype(tag)::type;
    // The tag argument carries the node type, so one lambda makes all four kinds.
    return engine::Assets::Load<N>(key, [key, value](N& n) {
      n.nodeValue.nodeSetting.key = key;
      n.nodeValue.value = value;
    });
  };
  NodeBool* b = load(std::type_identity<NodeBool>{}, "b", false);
  NodeInt* i = load(std::type_identity<NodeInt>{}, "i", 1);
  NodeInt* missing = load(std::type_identity<NodeInt>{}, "m", 9);
  NodeFloat* f = load(std::type_identity<NodeFloat>{}, "f", 0.0f);
  NodeString* s = load(std::type_identity<NodeString>{}, "s", std::optional<std::string>());
  NodeString* none = load(std::type_identity<NodeString>{}, "none", std::optional<std::string>());
  struct Order {
    std::vector<std::string> calls;
    void OnBool(bool v) { calls.push_back(v ? "b:true" : "b:false"); }
    void OnInt(std::int32_t v) { calls.push_back("i:" + std::to_string(v)); }
  } watch;
  // Adding a listener calls nothing by itself: the calls checked below are the update's alone.
  b->Listener(true, engine::Delegate<void(bool)>::Bind(&watch, &Order::OnBool), false);
  i->Listener(true, engine::Delegate<void(std::int32_t)>::Bind(&watch, &Order::OnInt), false);

  MnRemoteUnity* unity = nullptr;
  {
    rEri::kit::BuildScope build;
    unity = GameObject::Create("RemoteUnity")->AddComponent<MnRemoteUnity>();
    unity->nodeBool = {b};
    // The repeated i shows that the list is walked as it stands: i is read twice, but the second
    // write of 7 changes nothing.
    unity->nodeInt = {i, missing, i};
    unity->nodeFloat = {f};
    unity->nodeString = {s, none};
  }
  // 2.9 s of real time: not yet asked. Game time does not count.
  engine::Time::timeScale(0);
  for (int k = 0; k < 29; ++k) engine::Engine::Step(0.1f);
  EXPECT_TRUE(fake->calls.Texts().empty());
  // These two steps bring the total to 3.1 s. The delay counts from the first frame, so 3.0 s
  // could still fall short of it.
  engine::Engine::Step(0.1f);
  engine::Engine::Step(0.1f);
  ASSERT_TRUE(StepUntil([&] { return fake->calls.Count("Updated") > 0; }));
  EXPECT_EQ(fake->calls.Count("ForceUpdate"), 1u);
  EXPECT_EQ(watch.calls, (std::vector<std::string>{"b:true", "i:7"}));  // the second write of i is equal: no call
  EXPECT_TRUE(b->Value());
  EXPECT_EQ(i->Value(), 7);
  EXPECT_EQ(missing->Value(), 9);
  EXPECT_EQ(f->Value(), 2.5f);
  EXPECT_EQ(s->Value(), std::optional<std::string>("remote"));
  EXPECT_EQ(none->Value(), std::nullopt);
  // Reads go by type (bool, int, float, string), and in array order within a type.
  const std::vector<std::string> reads = {"GetBool(b)", "GetInt(i)", "GetInt(m)", "GetInt(i)", "GetFloat(f)",
                                          "GetString(s)", "GetString(none)"};
  std::vector<std::string> seen;
  for (const std::string& t : fake->calls.Texts())
    if (t.rfind("Get", 0) == 0) seen.push_back(t);
  EXPECT_EQ(seen, reads);

  // A destroyed manager leaves the update event.
  EXPECT_EQ(engine::sdk::RemoteSettings().UpdatedCount(), 1u);
  engine::DestroyImmediate(unity->gameObject());
  EXPECT_EQ(engine::sdk::RemoteSettings().UpdatedCount(), 0u);
}

// The delayed start is a checked call: a manager gone before it comes asks for nothing.
TEST_F(RemoteTest, AManagerGoneBeforeItsDelayedStartAsksForNothing) {
  Host();
  auto fake = std::make_shared<engine::sdk::FakeRemoteSettings>();
  engine::sdk::SetRemoteSettings(fake);
  MnRemoteUnity* unity = nullptr;
  {
    rEri::kit::BuildScope build;
    unity = GameObject::Create("RemoteUnity")->AddComponent<MnRemoteUnity>();
  }
  // One frame lets the manager start, so its delay is pending when it is destroyed. The 50 steps
  // that follow make 5 s, well past the 3 s.
  engine::Engine::Step(0.1f);
  engine::DestroyImmediate(unity->gameObject());
  for (int k = 0; k < 50; ++k) engine::Engine::Step(0.1f);
  EXPECT_TRUE(fake->calls.Texts().empty());
  EXPECT_EQ(fake->UpdatedCount(), 0u);
}

}  // namespace
}  // namespace rEri
