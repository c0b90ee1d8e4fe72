/*
 * Fills a DeviceFacts record from the running system. SystemSources::Current gathers the raw
 * inputs, and SystemDeviceFacts turns them into facts, leaving the base value where a count is
 * unknown. The device id is a hash of a machine id and the application id; the machine id comes
 * from a system file, else from one kept in the data folder, else from random bytes. Failures are
 * logged and still yield an id, so callers have no error to handle.
 */
#include "engine/platform/device_system.h"

#include <openssl/rand.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <initializer_list>
#include <limits>
#include <span>

#include "engine/log.h"
#include "engine/platform/crypto.h"
#include "engine/platform/storage.h"

namespace engine {

namespace {

// The views point at string literals, so entries own nothing and stay valid for the whole run.
struct LanguageName {
  std::string_view code;  // ISO 639 code, lower case
  std::string_view name;
};

// The engine's language names by locale language code. Serbian, Croatian and Bosnian share one
// name, as do the Norwegian written forms; Chinese is told apart by territory below.
constexpr LanguageName kLanguages[] = {
    {"af", "Afrikaans"},   {"ar", "Arabic"},        {"be", "Belarusian"},    {"bg", "Bulgarian"},
    {"bs", "SerboCroatian"}, {"ca", "Catalan"},     {"cs", "Czech"},         {"da", "Danish"},
    {"de", "German"},      {"el", "Greek"},         {"en", "English"},       {"es", "Spanish"},
    {"et", "Estonian"},    {"eu", "Basque"},        {"fi", "Finnish"},       {"fo", "Faroese"},
    {"fr", "French"},      {"he", "Hebrew"},        {"hr", "SerboCroatian"}, {"hu", "Hungarian"},
    {"id", "Indonesian"},  {"is", "Icelandic"},     {"it", "Italian"},       {"iw", "Hebrew"},
    {"ja", "Japanese"},    {"ko", "Korean"},        {"lt", "Lithuanian"},    {"lv", "Latvian"},
    {"nb", "Norwegian"},   {"nl", "Dutch"},         {"nn", "Norwegian"},     {"no", "Norwegian"},
    {"pl", "Polish"},      {"pt", "Portuguese"},    {"ro", "Romanian"},      {"ru", "Russian"},
    {"sh", "SerboCroatian"}, {"sk", "Slovak"},      {"sl", "Slovenian"},     {"sr", "SerboCroatian"},
    {"sv", "Swedish"},     {"th", "Thai"},          {"tr", "Turkish"},       {"uk", "Ukrainian"},
    {"vi", "Vietnamese"},  {"zh", "Chinese"},
};

// Changes ASCII letters only and ignores the C locale, so codes compare the same under any
// language setting.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string LowerText(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = Lower(c);
  return out;
}

// The id of a machine-id file (32 hex digits, a line end allowed), lower-cased; empty for
// anything else, such as the "uninitialized" of a machine not set up yet.
std::string ParseMachineId(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
  if (text.size() != 32) return {};
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return {};
  return LowerText(text);
}

// Sixteen bytes become 32 hex digits, the form ParseMachineId accepts when the stored file is read
// back.
std::string RandomMachineId() {
  std::array<std::uint8_t, 16> bytes{};
  if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
    Debug::LogWarning("device: no random bytes for a machine id; the device id is shared with other such machines");
    bytes.fill(0);
  }
  return crypto::ToHexLower(bytes);
}

// A variable set to an empty string counts as unset, so the search goes on to the next name. The
// pointer belongs to the environment; copy it before anything changes that variable.
const char* FirstSet(std::initializer_list<const char*> names) {
  for (const char* name : names)
    if (const char* v = std::getenv(name); v && *v) return v;
  return nullptr;
}

}  // namespace

std::string_view LanguageForLocale(std::string_view locale) {
  // Cuts at the first separator: "pt_BR.UTF-8" gives "pt". Without one, end is npos and the whole
  // text is the code.
  const std::size_t end = locale.find_first_of("_.@-");
  const std::string code = LowerText(locale.substr(0, end));
  if (code.empty() || code == "c" || code == "posix") return "English";
  if (code == "zh") {
    std::string territory;
    // Only '_' or '-' introduces a territory. "zh_TW.UTF-8" has end 2 and the dot at 5, so 5 - 2 -
    // 1 = 2 characters give "tw"; without a dot the huge length is cut to the rest of the text by
    // substr.
    if (end != std::string_view::npos && (locale[end] == '_' || locale[end] == '-'))
      territory = LowerText(locale.substr(end + 1, locale.find_first_of(".@", end + 1) - end - 1));
    if (territory == "cn" || territory == "sg" || territory == "hans") return "ChineseSimplified";
    if (territory == "tw" || territory == "hk" || territory == "mo" || territory == "hant") return "ChineseTraditional";
    return "Chinese";
  }
  for (const LanguageName& l : kLanguages)
    if (l.code == code) return l.name;
  return "Unknown";
}

std::string DeviceIdFor(std::string_view machineId, std::string_view applicationId) {
  std::string input;
  input.reserve(machineId.size() + 1 + applicationId.size());
  // The line feed keeps the two parts apart; without it "ab" with "c" would hash the same as "a"
  // with "bc". Changing this layout changes every device id.
  input.append(machineId).append("\n").append(applicationId);
  const auto digest = crypto::Sha256(std::span(reinterpret_cast<const std::uint8_t*>(input.data()), input.size()));
  return crypto::ToHexLower(std::span(digest).first<16>());
}

SystemSources SystemSources::Current() {
  SystemSources s;
  s.dataFolder = Application::persistentDataPath();
  // The first set variable wins, in the order POSIX gives them for message language.
  if (const char* locale = FirstSet({"LC_ALL", "LC_MESSAGES", "LANG"})) s.locale = locale;
  if (const long n = ::sysconf(_SC_NPROCESSORS_ONLN); n > 0)
    s.processors = static_cast<int>(std::min<long>(n, std::numeric_limits<int>::max()));
  const long pages = ::sysconf(_SC_PHYS_PAGES), pageSize = ::sysconf(_SC_PAGE_SIZE);
  // sysconf reports failure as -1, hence the checks. Both factors are widened first so that the
  // product is computed in 64 bits.
  if (pages > 0 && pageSize > 0) s.memoryBytes = static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
  return s;
}

// The order matters: a system id is preferred, and the kept file makes a random one last across
// runs. Files that are absent, unreadable or malformed are passed over.
std::string MachineId(const SystemSources& sources) {
  for (const std::string& path : sources.machineIdFiles) {
    if (!FileIO::Exists(path)) continue;
    if (const Result<std::string> text = FileIO::ReadAllText(path)) {
      if (std::string id = ParseMachineId(*text.value); !id.empty()) return id;
    }
  }
  // With nowhere to keep it, each call makes a different id.
  if (sources.dataFolder.empty()) return RandomMachineId();
  const std::string kept = sources.dataFolder + "/" + std::string(kStoredMachineIdFile);
  if (FileIO::Exists(kept)) {
    const Result<std::string> text = FileIO::ReadAllText(kept, FileIO::Links::Refuse);
    if (text) {
      if (std::string id = ParseMachineId(*text.value); !id.empty()) return id;
      Debug::LogWarning("device: " + ShownPath(kept) + " holds no machine id; a new one replaces it");
    } else {
      Debug::LogWarning("device: " + ShownPath(kept) + " cannot be read (" + ReportText(text.error, false) +
                        "); a random id serves this run");
      // Returns without writing, so a file that merely could not be read this time is not
      // replaced; only one that was read and held no id falls through to be overwritten.
      return RandomMachineId();
    }
  }
  std::string id = RandomMachineId();
  FileResult made = FileIO::CreateDirectory(sources.dataFolder);
  // Written only once the folder is there; otherwise made still carries the folder's error for the
  // warning.
  if (made) made = FileIO::WriteAllText(kept, id + "\n");
  if (!made)
    Debug::LogWarning("device: the machine id cannot be kept in " + ShownPath(kept) + " (" +
                      ReportText(made.error, false) + "); a random id serves this run");
  return id;
}

DeviceFacts SystemDeviceFacts(const SystemSources& sources, DeviceFacts base) {
  if (sources.processors > 0) base.processorCount = sources.processors;
  // Shifting by 20 turns bytes into MB: 8,589,934,592 bytes give 8192. The cap keeps the cast to
  // int in range.
  if (sources.memoryBytes > 0)
    base.systemMemorySize = static_cast<int>(std::min<std::uint64_t>(sources.memoryBytes >> 20, std::numeric_limits<int>::max()));
  base.systemLanguage = std::string(LanguageForLocale(sources.locale));
  // The application id must already be set in base, since it goes into the hash.
  base.deviceUniqueIdentifier = DeviceIdFor(MachineId(sources), base.applicationIdentifier);
  return base;
}

}  // namespace engine
