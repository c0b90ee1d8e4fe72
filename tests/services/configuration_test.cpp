/*
 * Writes small JSON key documents as assets, builds the managers that read them, and checks the
 * resulting table and the values it passes on. The table in MnKey is static, so it is shared by
 * the whole program and a test reads it without holding the manager. Managers are created inside a
 * BuildScope with their fields filled before it closes, and the results are checked once it has
 * closed. The last tests follow values outward: into the analytics tracker, into the nodes that
 * show application facts, and back to the key documents in the source tree.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log.h"
#include "runtime/kit/kit.h"
#include "services/analytics/analytics_front.h"
#include "services/configuration/mn_application.h"
#include "services/configuration/mn_key.h"
#include "analytics_support.h"

namespace rEri {
namespace {

using engine::GameObject;
using engine::LogType;
using yNode::NodeObject::NodeInt;
using yNode::NodeObject::NodeString;

class ConfigurationTest : public testing::AnalyticsRigTest {
 protected:
  // Both paths are assigned while the build scope is open, so they are in place before the manager
  // reads its documents. The scope closes on return, and callers can check the table straight
  // away.
  MnKey* MakeKey(const std::string& general = "keys/general", const std::string& android = "keys/android") {
    rEri::kit::BuildScope build;
    auto* key = GameObject::Create("MnKey")->AddComponent<MnKey>();
    key->general = general;
    key->android = android;
    return key;
  }
};

// Key merge: the Android document wins over the general one, also with an empty value; within one
// document the later duplicate wins; a deployment setting wins over both.
TEST_F(ConfigurationTest, TheAndroidDocumentAndTheSettingsWinKeyByKey) {
  WriteAsset("keys/general", R"({"App-NameShort":"Tov","MnRemote":"https://a/r","Google-Analytics-Id":"UA-1",
                                 "Twice":"first","Twice":"second","Only-General":"g"})");
  WriteAsset("keys/android", R"({"MnRemote":"","Google-Analytics-Id":"UA-2","App-Hashtag":"#t"})");
  // The setting is named by the key with "config." in front. The Android document says "#t" for
  // the same key, so "#deployed" can come from the setting alone.
  engine::Settings::Set("config.App-Hashtag", "#deployed");
  MakeKey();

  // MnRemote is a URL in the general document and empty in the Android one, so an empty value
  // counts as an override and not as absent. Lookup is case-sensitive, and an unknown or empty key
  // yields an empty string.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"App-NameShort", "Tov"},       {"MnRemote", ""},         {"Google-Analytics-Id", "UA-2"},
      {"Twice", "second"},            {"Only-General", "g"},    {"App-Hashtag", "#deployed"},
      {"app-nameshort", ""},          {"Unknown", ""},          {"", ""},
  };
  for (const auto& [key, value] : cases) EXPECT_EQ(MnKey::GetValue(key), value) << key;
}

TEST_F(ConfigurationTest, ABrokenDocumentIsReportedByNameAndTheOtherStillLoads) {
  struct Case {
    const char* general;  // nullptr: no such asset
    const char* report;
  };
  const Case cases[] = {
      {nullptr, "MnKey:AddAsset:\"keys/general\":missing"},
      {"{\"A\":", "MnKey:AddAsset:\"keys/general\":not JSON"},
      {"[\"A\"]", "MnKey:AddAsset:\"keys/general\":not an object"},
      {"\"text\"", "MnKey:AddAsset:\"keys/general\":not an object"},
  };
  for (const Case& c : cases) {
    // Each round starts from a fresh engine and an empty asset folder, so a document or table
    // entry from the case before cannot satisfy this one.
    Reset();
    std::filesystem::remove_all(assets_);
    if (c.general) WriteAsset("keys/general", c.general);
    WriteAsset("keys/android", R"({"B":"b"})");
    // The reports come while the key manager is being built, so the sink has to be listening
    // before that.
    engine::LogSink sink;
    MakeKey();
    EXPECT_TRUE(sink.Contains(LogType::Exception, c.report)) << c.report;
    // The whole table is compared, which also shows that a refused document adds nothing: the
    // truncated {"A": leaves no entry for A.
    EXPECT_EQ(MnKey::dictionary, (std::map<std::string, std::string>{{"B", "b"}})) << c.report;
  }
}

TEST_F(ConfigurationTest, AMemberThatIsNotAStringIsReportedAndSkipped) {
  // The two bad members stand between two good ones, so Z arrives only if the reading carries on
  // after a refusal. N and O each give one report, hence the count of 2.
  WriteAsset("keys/general", R"({"A":"a","N":5,"O":{"x":"y"},"Z":"z"})");
  WriteAsset("keys/android", "{}");
  engine::LogSink sink;
  MakeKey();
  EXPECT_EQ(MnKey::dictionary, (std::map<std::string, std::string>{{"A", "a"}, {"Z", "z"}}));
  EXPECT_EQ(sink.Count(LogType::Exception), 2u);
  EXPECT_TRUE(sink.Contains(LogType::Exception, "MnKey:AddAsset:\"keys/general\":\"N\":not a string"));
}

TEST_F(ConfigurationTest, AnotherKeyManagerRebuildsTheTable) {
  WriteAsset("keys/general", R"({"A":"a"})");
  WriteAsset("keys/android", "{}");
  WriteAsset("keys/other", R"({"B":"b"})");
  MakeKey();
  EXPECT_EQ(MnKey::GetValue("A"), "a");
  // The second manager names a different general document. A then reads as empty, so the table is
  // replaced and not merged with the old one.
  MakeKey("keys/other", "keys/android");
  EXPECT_EQ(MnKey::GetValue("A"), "");
  EXPECT_EQ(MnKey::GetValue("B"), "b");
}

// The key manager is created before every other manager of its scene, whatever the order of the
// scene data: the analytics front reads the tracking id in its own creation hook.
TEST_F(ConfigurationTest, TheKeyManagerIsCreatedBeforeTheManagersThatReadIt) {
  WriteAsset("keys/general", R"({"Google-Analytics-Id":"UA-77","App-NameShort":"Tov"})");
  WriteAsset("keys/android", "{}");
  engine::Device().version = "42";
  // Declared outside the block because the tracker can be checked only after the build scope has
  // closed.
  yAnalyticsGoogle::GoogleAnalyticsPlatform* tracker = nullptr;
  {
    rEri::kit::BuildScope build;
    GameObject* root = GameObject::Create("Managers");
    GameObject* front = GameObject::Create("MnAnalyticsGoogle");
    front->transform()->SetParent(root->transform());
    // The front and its tracker are added before the key manager, in the same scope. Creation in
    // the order of the scene data would find no keys yet and leave the tracking code unset.
    tracker = front->AddComponent<yAnalyticsGoogle::GoogleAnalyticsPlatform>();
    front->AddComponent<Analytics::MnAnalyticsGoogle>()->tracker = tracker;
    GameObject* keys = GameObject::Create("MnKey");
    keys->transform()->SetParent(root->transform());
    auto* key = keys->AddComponent<MnKey>();
    key->general = "keys/general";
    key->android = "keys/android";
  }
  EXPECT_EQ(tracker->trackingCode, "UA-77");
  EXPECT_TRUE(tracker->trackingCodeSet);
  // Joined from App-NameShort, the device's version and the platform: "Tov", "42" and "Android".
  EXPECT_EQ(tracker->appVersion, "Tov-42-Android");
  ASSERT_TRUE(MnKey::ins);
}

TEST_F(ConfigurationTest, ApplicationFactsReachTheirNodes) {
  engine::DeviceFacts& d = engine::Device();
  d.buildGUID = "guid";
  d.installerName = "store";
  d.deviceUniqueIdentifier = "device-1";
  struct Case {
    const char* version;
    int expected;  // the node starts at -1
    bool reported;
  };
  // 2147483648 is one more than a 32-bit int can hold and is refused, not wrapped. "7a" and "1.0"
  // show that the whole text must be a number, and "-3" that a sign is allowed. A refused text
  // leaves the node at -1.
  const Case cases[] = {{"17", 17, false}, {"-3", -3, false}, {"1.0", -1, true}, {"", -1, true},
                        {"2147483648", -1, true}, {"7a", -1, true}};
  for (const Case& c : cases) {
    // The device facts set above the loop outlast this reset, since "store" and "device-1" are
    // expected in every round.
    engine::Engine::Reset();
    d.version = c.version;
    auto text = [](const char* name) { return engine::Assets::Load<NodeString>(name); };
    NodeInt* version = engine::Assets::Load<NodeInt>("version", [](NodeInt& n) { n.nodeValue.value = -1; });
    engine::LogSink sink;
    MnApplication* app = nullptr;
    {
      rEri::kit::BuildScope build;
      app = GameObject::Create("MnApplication")->AddComponent<MnApplication>();
      app->Application_buildGUID = text("guid");
      app->Application_identifier = text("id");
      app->Application_installerName = text("installer");
      app->Application_platform = text("platform");
      app->Application_version = version;
      app->SystemInfo_deviceUniqueIdentifier = text("device");
    }
    EXPECT_EQ(version->Value(), c.expected) << c.version;
    EXPECT_EQ(sink.Contains(LogType::Exception, "MnApplication:version:not a whole number"), c.reported) << c.version;
    EXPECT_EQ(app->SystemInfo_deviceUniqueIdentifier->Value(), std::optional<std::string>("device-1"));
    EXPECT_EQ(app->Application_platform->Value(), std::optional<std::string>("Android"));
    EXPECT_EQ(app->Application_installerName->Value(), std::optional<std::string>("store"));
    EXPECT_EQ(app->Application_identifier->Value(), std::optional<std::string>("com.tovrin.game"));
  }
}

// The shipped key documents hold every key the system reads, and no value that contacts anything.
TEST_F(ConfigurationTest, TheShippedKeyDocumentsSendNothing) {
  // Leaves the fixture's own asset folder for the one in the source tree. The macro must be a
  // string literal, as it is joined to "/assets" at compile time.
  engine::Resources::SetAssetsRoot(TOVRIN_SOURCE_DIR "/assets");
  MakeKey("configuration/KeysGeneral", "configuration/KeysAndroid");
  // The table is asked directly because GetValue returns an empty string both for a key that is
  // missing and for one that is present but empty.
  for (const char* key : {"App-NameShort", "Google-Analytics-Id", "OneSignal-Id", "Google-Project-Number", "MnRemote",
                          "MnShowcase", "App-Hashtag", "App-CrossLink", "Social-StoreLink", "Social-PreviewPicture",
                          "Social-VideoLink"})
    EXPECT_TRUE(MnKey::dictionary.contains(key)) << key;
  EXPECT_EQ(MnKey::GetValue("Google-Analytics-Id"), "");
  EXPECT_EQ(MnKey::GetValue("MnRemote"), "");
  EXPECT_EQ(MnKey::GetValue("MnShowcase"), "");
}

}  // namespace
}  // namespace rEri
