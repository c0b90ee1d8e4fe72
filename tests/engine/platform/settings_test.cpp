// Deployment settings: the file, environment overrides, broken files, secrets in reports.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/log.h"
#include "engine/platform/settings.h"
#include "engine/platform/storage.h"
#include "support/scoped_env.h"

namespace {

using engine::LogType;
using engine::Settings;

using EnvVar = testing_support::ScopedEnv;

std::string WriteFile(const std::string& name, std::string_view text) {
  const std::string path = engine::Application::persistentDataPath() + "/" + name;
  engine::FileIO::CreateDirectory(engine::Application::persistentDataPath());
  EXPECT_TRUE(engine::FileIO::WriteAllText(path, text));
  return path;
}

TEST(SettingsTest, FileValuesAsText) {
  const std::string path = WriteFile("deploy.json", R"({"analytics.host": "127.0.0.1", "analytics.port": 8443,
      "http.timeout": 2.5, "analytics.on": true, "mail.tls": false, "empty": ""})");
  engine::LogSink log;
  ASSERT_TRUE(Settings::LoadFile(path));
  EXPECT_EQ(Settings::Get("analytics.host"), "127.0.0.1");
  EXPECT_EQ(Settings::Get("analytics.port"), "8443");
  EXPECT_EQ(Settings::GetNumber("analytics.port", 0), 8443);
  EXPECT_EQ(Settings::GetNumber("http.timeout", 30), 2.5);
  EXPECT_EQ(Settings::Get("analytics.on"), "true");
  EXPECT_EQ(Settings::Get("mail.tls"), "false");
  EXPECT_EQ(Settings::Get("empty", "fallback"), "");
  EXPECT_EQ(Settings::Get("absent", "fallback"), "fallback");
  EXPECT_EQ(Settings::GetNumber("absent", 7), 7);
  EXPECT_TRUE(log.Entries().empty());
}

TEST(SettingsTest, TheEnvironmentWins) {
  const std::string path = WriteFile("deploy.json", R"({"http.caFile": "/from/file.pem", "analytics.tracking-id": "F"})");
  ASSERT_TRUE(Settings::LoadFile(path));
  Settings::Set("analytics.tracking-id", "S");
  EXPECT_EQ(Settings::Get("analytics.tracking-id"), "S");  // set after the file: replaces it
  {
    const EnvVar ca("TOVRIN_HTTP_CAFILE", "/from/env.pem");
    const EnvVar id("TOVRIN_ANALYTICS_TRACKING_ID", "E");
    EXPECT_EQ(Settings::Get("http.caFile"), "/from/env.pem");
    EXPECT_EQ(Settings::Get("analytics.tracking-id"), "E");
    Settings::Set("analytics.tracking-id", "S2");
    EXPECT_EQ(Settings::Get("analytics.tracking-id"), "E");
    // An empty variable still overrides: it is how a deployment switches an entry off.
    const EnvVar off("TOVRIN_HTTP_CAFILE", "");
    EXPECT_EQ(Settings::Get("http.caFile", "x"), "");
  }
  EXPECT_EQ(Settings::Get("http.caFile"), "/from/file.pem");
}

TEST(SettingsTest, ABrokenFileKeepsTheOldValues) {
  ASSERT_TRUE(Settings::LoadFile(WriteFile("good.json", R"({"analytics.host": "old", "http.timeout": 5})")));
  struct Bad {
    const char* name;
    std::string text;  // empty: the file is missing
    const char* why;
  };
  const std::vector<Bad> cases = {
      {"missing", "", "cannot be read"},
      {"not JSON", R"({"analytics.host": "new",)", "not JSON"},
      {"an array", R"([{"analytics.host": "new"}])", "not a JSON object"},
      {"a string", R"("analytics.host")", "not a JSON object"},
      {"too large", "{\"analytics.host\": \"" + std::string(1u << 20, 'n') + "\"}", "larger than 1048576 bytes"},
  };
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = c.text.empty() ? engine::Application::persistentDataPath() + "/none.json"
                                            : WriteFile("bad.json", c.text);
    engine::LogSink log;
    EXPECT_FALSE(Settings::LoadFile(path));
    ASSERT_EQ(log.Count(LogType::Error), 1u);
    const std::string line = log.Texts(LogType::Error)[0];
    EXPECT_NE(line.find(c.why), std::string::npos) << line;
    EXPECT_NE(line.find(c.text.empty() ? "none.json" : "bad.json"), std::string::npos) << line;
    EXPECT_LT(line.size(), 300u);
    EXPECT_EQ(Settings::Get("analytics.host"), "old");
    EXPECT_EQ(Settings::GetNumber("http.timeout", 30), 5);
  }
}

TEST(SettingsTest, MembersOfOtherKindsAreSkipped) {
  engine::LogSink log;
  ASSERT_TRUE(Settings::LoadText(R"({"a": 1, "nested": {"b": 2}, "list": [1], "nothing": null, "": "x", "c": "three"})",
                                 "test"));
  EXPECT_EQ(Settings::Get("a"), "1");
  EXPECT_EQ(Settings::Get("c"), "three");
  EXPECT_EQ(Settings::Get("nested", "-"), "-");
  EXPECT_EQ(Settings::Get("list", "-"), "-");
  EXPECT_EQ(Settings::Get("nothing", "-"), "-");
  EXPECT_EQ(log.Count(LogType::Warning), 4u);
  EXPECT_TRUE(log.Contains(LogType::Warning, "Settings:LoadFile:test:\"nested\":skipped"));
}

TEST(SettingsTest, ANumberThatIsNotOneIsReportedOnce) {
  Settings::Set("http.timeout", "soon");
  engine::LogSink log;
  EXPECT_EQ(Settings::GetNumber("http.timeout", 30), 30);
  EXPECT_EQ(Settings::GetNumber("http.timeout", 30), 30);
  EXPECT_EQ(log.Count(LogType::Warning), 1u);
  EXPECT_TRUE(log.Contains(LogType::Warning, "Settings:GetNumber:\"http.timeout\":not a number: \"soon\""));
  for (const char* text : {"inf", "nan", "1e999", " 5", "5s", "0x10"}) {
    Settings::Set("n", text);
    EXPECT_EQ(Settings::GetNumber("n", -1), -1) << text;
  }
}

TEST(SettingsTest, SecretsNeverShow) {
  struct Name {
    const char* name;
    bool secret;
  };
  for (const Name& n : std::vector<Name>{{"mail.password", true},
                                         {"social.appSecret", true},
                                         {"push.TOKEN", true},
                                         {"save.key", true},
                                         {"analytics.apiKey", true},
                                         {"mail.passwd", true},
                                         {"analytics.trackingId", false},
                                         {"social.appId", false},
                                         {"analytics.host", false},
                                         {"http.caFile", false}})
    EXPECT_EQ(Settings::IsSecret(n.name), n.secret) << n.name;

  Settings::Set("mail.password", "hunter2-visible");
  EXPECT_EQ(Settings::Shown("mail.password"), "***");
  EXPECT_EQ(Settings::Shown("mail.user"), "\"\"");
  Settings::Set("mail.user", "me");
  EXPECT_EQ(Settings::Shown("mail.user"), "\"me\"");
  // A report about a secret's value does not carry it.
  engine::LogSink log;
  EXPECT_EQ(Settings::GetNumber("mail.password", 1), 1);
  ASSERT_EQ(log.Entries().size(), 1u);
  EXPECT_EQ(log.Entries()[0].text.find("hunter2"), std::string::npos) << log.Entries()[0].text;
}

}  // namespace
