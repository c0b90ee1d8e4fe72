// Device facts from the system: the language of a locale and its culture name, the device id
// over the machine id, where the machine id comes from, and the record the program keeps.
#include "engine/platform/device_system.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/log.h"
#include "engine/platform/cultures.h"
#include "engine/platform/storage.h"
#include "support/scoped_env.h"

namespace engine {
namespace {

constexpr const char* kMachine = "0123456789abcdef0123456789abcdef";

// True for exactly 32 lower-case hex digits, the form MachineId hands out; the length test is
// needed because an empty string has no wrong character either.
bool IsIdText(const std::string& s) {
  return s.size() == 32 && s.find_first_not_of("0123456789abcdef") == std::string::npos;
}

TEST(Cultures, TableAsTheRuntimeListsIt) {
  const auto all = Cultures();
  ASSERT_EQ(all.size(), 340u);
  EXPECT_EQ(all.front().name, "");
  EXPECT_EQ(all.front().englishName, "Invariant Language (Invariant Country)");
}

// The match is exact and case counts. A miss is not reported: the caller gets its own text back,
// as with "english".
TEST(Cultures, NameForAnEnglishNameIsTheLastMatchOrTheInput) {
  struct Case {
    const char* english;
    const char* name;
  } cases[] = {
      {"English", "en"},
      {"German", "de"},
      // Listed as "zh-Hans", "zh-CN" and last "zh": the last wins.
      {"Chinese (Simplified)", "zh"},
      {"Chinese (Traditional)", "zh-Hant"},
      // Non-ASCII English names survive the table's escapes.
      {"Norwegian Bokm\u00e5l", "nb"},
      {"Invariant Language (Invariant Country)", ""},
      // No culture has these English names: the input comes back.
      {"english", "english"},
      {"ChineseSimplified", "ChineseSimplified"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(CultureNameFor(c.english), c.name) << c.english;
}

// Chains two lookups: locale to engine language, then that name to a culture. The script of
// Chinese comes from the region, and the resulting "ChineseSimplified" has no culture of that
// spelling, so it passes through unchanged. An empty locale, C and POSIX count as English, an
// unrecognized language as Unknown.
TEST(DeviceLanguage, LocaleToEngineNameToCultureName) {
  struct Case {
    const char* locale;
    const char* language;
    const char* culture;
  } cases[] = {
      {"de_DE.UTF-8", "German", "de"},
      {"pt_BR.UTF-8", "Portuguese", "pt"},
      {"EN_us", "English", "en"},
      {"fr", "French", "fr"},
      {"nb_NO.UTF-8", "Norwegian", "no"},
      {"sr_RS@latin", "SerboCroatian", "SerboCroatian"},
      {"zh_CN.UTF-8", "ChineseSimplified", "ChineseSimplified"},
      {"zh_TW.Big5", "ChineseTraditional", "ChineseTraditional"},
      {"zh", "Chinese", "Chinese"},
      {"C", "English", "en"},
      {"POSIX", "English", "en"},
      {"C.UTF-8", "English", "en"},
      {"", "English", "en"},
      {"tlh_XX", "Unknown", "Unknown"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LanguageForLocale(c.locale), c.language) << c.locale;
    EXPECT_EQ(CultureNameFor(LanguageForLocale(c.locale)), c.culture) << c.locale;
  }
}

TEST(DeviceId, FirstHalfOfSha256OverMachineAndApplication) {
  // Python: hashlib.sha256((machine + "\n" + app).encode()).hexdigest()[:32]
  EXPECT_EQ(DeviceIdFor(kMachine, "com.tovrin.game"), "35443476869218d262edf2ebe3942d28");
  EXPECT_EQ(DeviceIdFor(kMachine, "com.other.app"), "794a1fee12792bed5d7dfcc4623667a2");
  EXPECT_EQ(DeviceIdFor("", ""), "01ba4719c80b6fe911b091a7c05124b6");
}

class MachineIdTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test gets a folder named after itself, cleared first in case an earlier run left files
    // behind. The data folder is named here but not created, so storing an id has to work without
    // it.
    dir_ = Application::persistentDataPath() + "/device-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    FileIO::DeleteDirectory(dir_);
    ASSERT_TRUE(FileIO::CreateDirectory(dir_));
    sources_.machineIdFiles = {dir_ + "/etc-machine-id", dir_ + "/dbus-machine-id"};
    sources_.dataFolder = dir_ + "/data";
  }
  void TearDown() override { FileIO::DeleteDirectory(dir_); }
  // ASSERT leaves just this helper when the write fails; the calling test is marked failed but
  // runs on.
  void Write(const std::string& name, const std::string& text) { ASSERT_TRUE(FileIO::WriteAllText(dir_ + "/" + name, text)); }
  std::optional<std::string> Kept() const {
    Result<std::string> r = FileIO::ReadAllText(sources_.dataFolder + "/" + std::string(kStoredMachineIdFile));
    return r.value;
  }

  std::string dir_;
  SystemSources sources_;
};

// Upper-case digits are lowered and the line end is dropped before the id is returned. An unusable
// first file, whether absent, empty, a word or one digit short, passes the search on to the
// second.
TEST_F(MachineIdTest, FirstFileHoldingAnIdGivesIt) {
  struct Case {
    const char* first;  // null: no file
    const char* second;
    const char* id;
  } cases[] = {
      {"0123456789ABCDEF0123456789abcdef\n", "ffffffffffffffffffffffffffffffff\n", kMachine},
      {nullptr, "0123456789abcdef0123456789abcdef", kMachine},
      // A machine not set up yet, an empty file, a wrong length: the next file.
      {"uninitialized\n", "0123456789abcdef0123456789abcdef\n", kMachine},
      {"", "0123456789abcdef0123456789abcdef\n", kMachine},
      {"0123456789abcdef0123456789abcde\n", "0123456789abcdef0123456789abcdef\n", kMachine},
  };
  for (const Case& c : cases) {
    // Removes what the previous row wrote, or a row with a null first file would find the old one.
    FileIO::Delete(sources_.machineIdFiles[0]);
    if (c.first) Write("etc-machine-id", c.first);
    Write("dbus-machine-id", c.second);
    EXPECT_EQ(MachineId(sources_), c.id) << (c.first ? c.first : "(none)");
  }
  EXPECT_FALSE(Kept()) << "nothing is kept while a system file has an id";
}

TEST_F(MachineIdTest, WithoutOneARandomIdIsKeptOnceInTheDataFolder) {
  Write("etc-machine-id", "uninitialized\n");
  const std::string first = MachineId(sources_);
  EXPECT_TRUE(IsIdText(first)) << first;
  EXPECT_EQ(Kept(), first + "\n");
  // The second call has to read the stored id, as a newly drawn random one would differ.
  EXPECT_EQ(MachineId(sources_), first);

  // A damaged kept file is replaced, with a warning.
  ASSERT_TRUE(FileIO::WriteAllText(sources_.dataFolder + "/" + std::string(kStoredMachineIdFile), "garbage"));
  LogSink sink;
  const std::string replaced = MachineId(sources_);
  EXPECT_TRUE(IsIdText(replaced));
  EXPECT_EQ(Kept(), replaced + "\n");
  EXPECT_TRUE(sink.Contains(LogType::Warning, "holds no machine id"));
}

TEST_F(MachineIdTest, AnIdThatCannotBeKeptServesThisRunWithAWarning) {
  // The data folder's place is taken by a file.
  Write("data", "not a folder");
  LogSink sink;
  const std::string id = MachineId(sources_);
  // A failed store does not fail the call: a well-formed id still comes back, and the warning is
  // the sign that it was not kept.
  EXPECT_TRUE(IsIdText(id)) << id;
  EXPECT_TRUE(sink.Contains(LogType::Warning, "cannot be kept"));
}

TEST_F(MachineIdTest, SystemFactsOverTheBaseRecord) {
  Write("etc-machine-id", std::string(kMachine) + "\n");
  sources_.locale = "fr_FR.UTF-8";
  sources_.processors = 12;
  // The size is reported in whole mebibytes: 16 GiB is 16,384 of them, and the extra 12,345 bytes,
  // less than one, are dropped.
  sources_.memoryBytes = (16ull << 30) + 12345;
  DeviceFacts base;
  base.version = "7";
  const DeviceFacts f = SystemDeviceFacts(sources_, base);
  EXPECT_EQ(f.processorCount, 12);
  EXPECT_EQ(f.systemMemorySize, 16384);
  EXPECT_EQ(f.systemLanguage, "French");
  EXPECT_EQ(f.deviceUniqueIdentifier, DeviceIdFor(kMachine, base.applicationIdentifier));
  // The raw machine id must not be readable in the identifier given to the program.
  EXPECT_EQ(f.deviceUniqueIdentifier.find(kMachine), std::string::npos);
  EXPECT_EQ(f.version, "7");
  EXPECT_EQ(f.platform, RuntimePlatform::Android);

  // Unknown counts keep the base's.
  sources_.processors = 0;
  // Zero stands for unknown, so the counts in base stay in place instead of being replaced by 0.
  sources_.memoryBytes = 0;
  const DeviceFacts unknown = SystemDeviceFacts(sources_, base);
  EXPECT_EQ(unknown.processorCount, base.processorCount);
  EXPECT_EQ(unknown.systemMemorySize, base.systemMemorySize);
}

using Env = testing_support::ScopedEnv;

TEST(SystemSources, LocaleFromTheFirstSetOfLcAllLcMessagesLang) {
  struct Case {
    const char* all;
    const char* messages;
    const char* lang;
    const char* locale;
  } cases[] = {
      {"de_DE.UTF-8", "fr_FR.UTF-8", "it_IT.UTF-8", "de_DE.UTF-8"},
      {"", "fr_FR.UTF-8", "it_IT.UTF-8", "fr_FR.UTF-8"},
      {nullptr, nullptr, "it_IT.UTF-8", "it_IT.UTF-8"},
      {nullptr, nullptr, nullptr, ""},
  };
  for (const Case& c : cases) {
    // The three guards need names so that they live until Current() has read the environment. Null
    // and an empty string both pass the choice to the next variable.
    Env all("LC_ALL", c.all), messages("LC_MESSAGES", c.messages), lang("LANG", c.lang);
    EXPECT_EQ(SystemSources::Current().locale, c.locale);
  }
  const SystemSources now = SystemSources::Current();
  EXPECT_GT(now.processors, 0);
  EXPECT_GT(now.memoryBytes, 0u);
  EXPECT_EQ(now.dataFolder, Application::persistentDataPath());
}

TEST(DeviceDefaults, ResetGoesBackToTheRecordTheProgramGave) {
  DeviceFacts system;
  system.version = "42";
  system.deviceUniqueIdentifier = "35443476869218d262edf2ebe3942d28";
  SetDeviceDefaults(system);
  EXPECT_EQ(Device().version, "42");
  // Device() hands out the live record by reference, so this edit changes it but not the defaults
  // that ResetDevice goes back to.
  Device().version = "changed";
  ResetDevice();
  EXPECT_EQ(Device().version, "42");
  EXPECT_EQ(Device().deviceUniqueIdentifier, system.deviceUniqueIdentifier);

  // The defaults are shared by the whole process, so the plain record is put back for the tests
  // that follow.
  SetDeviceDefaults(DeviceFacts{});
  ResetDevice();
  EXPECT_EQ(Device().version, DeviceFacts{}.version);
}

}  // namespace
}  // namespace engine
