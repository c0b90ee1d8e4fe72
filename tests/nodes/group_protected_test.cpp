/*
 * Tests the two protected save forms of a node group, one that carries a SHA-256 hash beside its
 * content and one whose content is enciphered. Golden rows tie both forms to the texts of the .NET
 * runtime; many other tests build a small group, render its form, change the text, the pass phrase
 * or the saved file, and load the result back. Such a load is judged by the member values and by
 * the exception entries in the fixture's log sink. Values are changed between saving and loading,
 * since a refused load would otherwise look like a successful one.
 */
#include "nodes/group_protected.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/ext.h"
#include "core/app.h"
#include "nodes/group.h"
#include "nodes/node_support.h"
#include "nodes/node_value.h"
#include "engine/platform/crypto.h"
#include "engine/platform/encoding.h"
#include "engine/engine.h"
#include "engine/platform/json_text.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/platform/text_format.h"

namespace rEri::yNode::NodeObject {
namespace {

using engine::LogType;
using engine::Object;
using ToolCrypto::StringCipher;
using yValueClass::ValueGroupSHA256;

namespace fs = std::filesystem;

std::string Render(const Token& t) { return engine::json::Render(t); }

// The .NET generator's escapes: \t \n \r \\.
std::string Unescape(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // A backslash at the very end has nothing to escape and is kept as it is.
    if (s[i] != '\\' || i + 1 == s.size()) {
      out += s[i];
      continue;
    }
    const char c = s[++i];
    // An escaped backslash ends up in the last branch and gives itself. So does the character
    // after an unknown escape, which merely loses its backslash.
    out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
  }
  return out;
}

std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(s);
  while (std::getline(in, part, sep)) parts.push_back(part);
  // getline reports no empty part after a final separator, so it is added here: "a|b|" gives a, b
  // and an empty part. A row whose last column is empty keeps its column count this way. An empty
  // text gives no parts at all.
  if (!s.empty() && s.back() == sep) parts.emplace_back();
  return parts;
}

// One golden case, with the fields in the column order of the file. hash and cipher are the bare
// values of "Hash" and "Content"; hashFile and cipherFile are the whole rendered forms around
// them.
struct GoldenRow {
  std::string name, key, keyEncrypt;
  std::vector<std::string> nodeEncrypt;
  std::string plain, hash, hashFile, cipher, cipherFile;
};

// Skips empty lines and lines that begin with #. A row with a wrong number of columns fails the
// running test without ending it, and the remaining rows are still read. A file that cannot be
// opened gives no rows.
std::vector<GoldenRow> Golden() {
  std::ifstream in(std::string(TOVRIN_SOURCE_DIR) + "/tests/nodes/data/dotnet_group_golden.tsv", std::ios::binary);
  std::vector<GoldenRow> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    // The line is split before its fields are unescaped. In the other order an escaped tab inside
    // a field would turn into a column separator.
    const std::vector<std::string> f = Split(line, '\t');
    if (f.size() != 9) {
      ADD_FAILURE() << "bad golden row: " << line;
      continue;
    }
    GoldenRow r;
    r.name = Unescape(f[0]);
    r.key = Unescape(f[1]);
    r.keyEncrypt = Unescape(f[2]);
    // An empty column means no pass phrase nodes; "x|y" means two, whose values join the pass
    // phrase in that order.
    if (!f[3].empty())
      for (const std::string& v : Split(Unescape(f[3]), '|')) r.nodeEncrypt.push_back(v);
    r.plain = Unescape(f[4]);
    // The hash is hex and the cipher text Base64. Neither alphabet has a tab, a line break or a
    // backslash, so these two columns need no unescaping.
    r.hash = f[5];
    r.hashFile = Unescape(f[6]);
    r.cipher = f[7];
    r.cipherFile = Unescape(f[8]);
    rows.push_back(std::move(r));
  }
  return rows;
}

// Fixture that builds protected groups, either in the shape of a golden row or with three fixed
// ints, and keeps the environment and the save directory of one test from reaching the next. The
// base class is set up first and torn down last.
class ProtectedTest : public nodes_testing::NodeTest {
 public:
  // A key variable left in the environment would replace keyEncrypt in every pass phrase, and none
  // of the expected hashes and cipher texts would match.
  void SetUp() override {
    NodeTest::SetUp();
    ::unsetenv(yValueClass::ValueGroup::kKeyEncryptVariable);
    yApp::CanDebug = false;
  }
  void TearDown() override {
    // The overload with an error_code does not throw, and a directory that does not exist counts
    // as nothing to remove, so tests that never save end cleanly too.
    std::error_code ec;
    fs::remove_all(yApp::yPersistentDataPath(), ec);
    yApp::ResetForTests();
    NodeTest::TearDown();
  }

  // One fresh asset node per member of a plain form's "Values" (a nested group for an object),
  // each at its type's zero value.
  std::vector<Object*> MembersFor(const Token& values, const std::string& prefix) {
    std::vector<Object*> members;
    for (const auto& item : values.items()) {
      // The name carries the path from the group down, the key only its last step: for a group H,
      // the member level of a nested group inner is named "H:inner.level" and has the key "level".
      // Equal keys in different groups therefore still give different asset names.
      const std::string name = prefix + item.key();
      const std::string key = item.key();
      const Token& v = item.value();
      if (v.is_object()) {
        // The recursion comes before Load, because the group's callback below stores references to
        // the inner members and these must exist by then.
        const std::vector<Object*> inner = MembersFor(v.at("Values"), name + ".");
        members.push_back(engine::Assets::Load<NodeGroupBasic>(name, [&](NodeGroupBasic& g) {
          g.nodeValue.nodeSetting.key = key;
          for (Object* m : inner) g.nodeValue.arrayObject.emplace_back(m);
        }));
      } else if (v.is_boolean()) {
        members.push_back(Keyed<NodeBool>(name, key));
      } else if (v.is_number_integer()) {
        // Integer and float are told apart by how the number is written: 1 makes an int node, 1.0
        // a float node. A wrong node type would render the value differently and break the
        // comparison with the golden text.
        members.push_back(Keyed<NodeInt>(name, key));
      } else if (v.is_number_float()) {
        members.push_back(Keyed<NodeFloat>(name, key));
      } else if (v.is_string()) {
        members.push_back(Keyed<NodeString>(name, key));
      } else if (v.is_array() && !v.empty() && v[0].is_boolean()) {
        // The first element decides the type of the whole array.
        members.push_back(Keyed<NodeBoolArray>(name, key));
      } else if (v.is_array() && !v.empty() && v[0].is_number_float()) {
        members.push_back(Keyed<NodeFloatArray>(name, key));
      } else {
        // An empty array has no element to judge by and also ends up here, as an int array.
        members.push_back(Keyed<NodeIntArray>(name, key));
      }
    }
    return members;
  }

  // Sets the key and leaves the value alone, so a value that shows up later must have been loaded.
  template <class N>
  N* Keyed(const std::string& name, const std::string& key) {
    return engine::Assets::Load<N>(name, [&](N& n) { n.nodeValue.nodeSetting.key = key; });
  }

  NodeString* Extra(const std::string& name, const std::string& value) {
    return engine::Assets::Load<NodeString>(name, [&](NodeString& n) {
      n.nodeValue.nodeSetting.key = name;
      n.nodeValue.value = value;
    });
  }

  // A protected group G of the golden row's shape, with fresh members.
  template <class G>
  G* GroupFor(const GoldenRow& row, const std::string& name) {
    // Needs a row whose plain text is JSON with a "Values" object.
    const Token plain = *engine::json::Parse(row.plain);
    const std::vector<Object*> members = MembersFor(plain.at("Values"), name + ":");
    std::vector<NodeString*> extras;
    for (std::size_t i = 0; i < row.nodeEncrypt.size(); ++i)
      extras.push_back(Extra(name + ":extra" + std::to_string(i), row.nodeEncrypt[i]));
    // The pass phrase is joined from the key, keyEncrypt and the values of the nodeEncrypt nodes,
    // in this order. All three have to match the row before a hash or a cipher text can agree with
    // it.
    return engine::Assets::Load<G>(name, [&](G& g) {
      g.nodeValue.nodeSetting.key = row.key;
      g.nodeValue.keyEncrypt = row.keyEncrypt;
      for (NodeString* e : extras) g.nodeValue.nodeEncrypt.emplace_back(e);
      for (Object* m : members) g.nodeValue.arrayObject.emplace_back(m);
    });
  }

  // Three int members a=1, b=2, c=3 under a protected group.
  template <class G>
  G* Abc(const std::string& name = "Abc", const std::string& keyEncrypt = "built-in") {
    // The asset names begin with the group's name, so groups H and C in one test have members of
    // their own, while the keys stay a, b and c in both.
    NodeInt* a = Int(name + ".a", "a", 1);
    NodeInt* b = Int(name + ".b", "b", 2);
    NodeInt* c = Int(name + ".c", "c", 3);
    return engine::Assets::Load<G>(name, [&](G& g) {
      // This key and the default text give the pass phrase "abcbuilt-in", which several tests
      // write out in full. A change here has to be made there too.
      g.nodeValue.nodeSetting.key = "abc";
      g.nodeValue.keyEncrypt = keyEncrypt;
      g.nodeValue.arrayObject = {engine::Ref<Object>(a), engine::Ref<Object>(b), engine::Ref<Object>(c)};
    });
  }
  NodeInt* Int(const std::string& name, const std::string& key, std::int32_t v) {
    return engine::Assets::Load<NodeInt>(name, [&](NodeInt& n) {
      n.nodeValue.nodeSetting.key = key;
      n.nodeValue.value = v;
    });
  }
  // The casts are unchecked, so the first three members must be NodeInt. Reading through
  // GetByIndex also moves the group's current index, which is 2 afterwards.
  template <class G>
  static std::vector<std::int32_t> Values(G* g) {
    std::vector<std::int32_t> v;
    for (int i = 0; i < 3; ++i) v.push_back(static_cast<NodeInt*>(g->GetByIndex(i))->Value());
    return v;
  }

  // The file is named after the group's key, not after its asset name, and the key follows the
  // path without a separator in between.
  static std::string FileOf(const std::string& key) { return yApp::yPersistentDataPath() + key + ".save"; }
  // A file that cannot be opened reads as an empty text. Binary mode here and in WriteFile keeps
  // comparisons exact to the byte.
  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
  }

  // Tests that run several cases clear it at the start of a round, so that the counts belong to
  // one case.
  engine::LogSink log;
};

// ---------------------------------------------------------------------------------------------
// Interoperability with the .NET runtime

TEST_F(ProtectedTest, OurFormsEqualTheDotNetBytes) {
  const std::vector<GoldenRow> rows = Golden();
  // An unreadable golden file gives no rows; without this check the loop would then pass without
  // comparing anything.
  ASSERT_GE(rows.size(), 5u);
  for (const GoldenRow& row : rows) {
    SCOPED_TRACE(row.name);
    nodes_testing::ResetFramework();
    log.Clear();
    auto* hash = GroupFor<NodeGroupSHA256>(row, "H");
    // The members start without the row's values, and the plain text fills them. The comparison
    // with row.plain below thus covers reading as well as writing.
    hash->SerializedObjectRaw(Token(row.plain));
    // Shares the members and the pass phrase nodes of the hash group, so the single load above
    // serves both forms.
    auto* cipher = engine::Assets::Load<NodeGroupCipher>("C", [&](NodeGroupCipher& g) {
      g.nodeValue.nodeSetting.key = row.key;
      g.nodeValue.keyEncrypt = row.keyEncrypt;
      g.nodeValue.nodeEncrypt = hash->nodeValue.nodeEncrypt;
      g.nodeValue.arrayObject = hash->nodeValue.arrayObject;
    });

    EXPECT_EQ(Render(hash->SerializedObjectRaw()), row.plain);
    const Token hashForm = hash->SerializedObject();
    EXPECT_EQ(hashForm.value("Hash", ""), row.hash);
    EXPECT_EQ(Render(hashForm), row.hashFile);
    const Token cipherForm = cipher->SerializedObject();
    EXPECT_EQ(cipherForm.value("Content", ""), row.cipher);
    EXPECT_EQ(Render(cipherForm), row.cipherFile);
    // The cipher is also checked on its own, without a group around it. A mismatch here points to
    // the key or the cipher, one in the lines above alone to the layout of the form.
    EXPECT_EQ(StringCipher::Encrypt(row.plain, cipher->nodeValue.KeyEncrypt()), row.cipher);
    EXPECT_EQ(StringCipher::Decrypt(row.cipher, cipher->nodeValue.KeyEncrypt()), row.plain);
    EXPECT_EQ(log.Count(LogType::Exception), 0u);
  }
}

TEST_F(ProtectedTest, TheDotNetFilesLoadIntoFreshGroups) {
  for (const GoldenRow& row : Golden()) {
    SCOPED_TRACE(row.name);
    // Variant 0 loads the hash file, variant 1 the cipher file as it stands, and variant 2 the
    // cipher file with its plus signs lost.
    for (int variant = 0; variant < 3; ++variant) {
      nodes_testing::ResetFramework();
      log.Clear();
      std::string shown;
      if (variant == 0) {
        auto* g = GroupFor<NodeGroupSHA256>(row, "H");
        g->SerializedObject(Token(row.hashFile));
        shown = Render(g->SerializedObjectRaw());
      } else {
        auto* g = GroupFor<NodeGroupCipher>(row, "C");
        std::string file = row.cipherFile;
        // A cipher text whose "+" became blanks on the way still deciphers.
        if (variant == 2) std::replace(file.begin(), file.end(), '+', ' ');
        g->SerializedObject(Token(file));
        shown = Render(g->SerializedObjectRaw());
      }
      // The group was built from the row's shape but without its values, so the values in this
      // text come from the loaded file.
      EXPECT_EQ(shown, row.plain) << "variant " << variant;
      EXPECT_EQ(log.Count(LogType::Exception), 0u);
    }
  }
}

TEST_F(ProtectedTest, TheSaltIsTheCommittedOne) {
  // Changing it makes every existing cipher save file unreadable.
  EXPECT_EQ(engine::crypto::ToHexLower(StringCipher::kSalt), "a2ac0d1a8d2e9c8ab9b8512c93");
  EXPECT_EQ(StringCipher::kIterations, 1000);
}

// ---------------------------------------------------------------------------------------------
// The text cipher

TEST_F(ProtectedTest, TheCipherIsDeterministicAndReadsBack) {
  // The text mixes characters of one, two and three UTF-8 bytes, so a mix-up of character and byte
  // counts would show.
  const std::string text = "h\xc3\xa9llo \xe6\x97\xa5\xe6\x9c\xac {\"a\": 1}";
  const std::string once = StringCipher::Encrypt(text, "pass");
  // Equal input has to give equal output: the golden comparison and the check of saved files
  // against a freshly rendered form both depend on it.
  EXPECT_EQ(StringCipher::Encrypt(text, "pass"), once);
  EXPECT_NE(StringCipher::Encrypt(text, "pass2"), once);
  EXPECT_EQ(StringCipher::Decrypt(once, "pass"), text);
  // The empty text enciphers to one block of padding and deciphers to nothing.
  const std::string empty = StringCipher::Encrypt("", "pass");
  EXPECT_EQ(engine::encoding::Base64Decode(empty)->size(), 16u);
  EXPECT_EQ(StringCipher::Decrypt(empty, "pass"), "");
  EXPECT_EQ(log.Count(LogType::Exception), 0u);
}

TEST_F(ProtectedTest, FailedDecipheringGivesNothingAndSaysWhy) {
  const std::string cipher = StringCipher::Encrypt("{\"Values\": {}}", "right");
  // report is the start of the expected entry. Its last part tells a text that is no Base64 from
  // one that decodes but does not decipher.
  struct Case {
    std::string input, pass, report;
  };
  // The truncated case still is Base64. The plain text has 14 bytes, which pad to one block of 16
  // and encode to 24 characters; cutting four leaves 20, which decode to 15 bytes and no longer
  // fill a block. "abc" fails earlier, since its three characters make no complete group of four.
  const std::vector<Case> cases = {
      {cipher, "wrong", "StringCipher.Decrypt:Exception:"},
      {cipher.substr(0, cipher.size() - 4), "right", "StringCipher.Decrypt:Exception:"},  // truncated
      {"", "right", "StringCipher.Decrypt:Exception:"},
      {"not*base64", "right", "StringCipher.Decrypt:Base64:"},
      {"abc", "right", "StringCipher.Decrypt:Base64:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    log.Clear();
    // An enciphered empty text also deciphers to nothing, so the result alone does not reveal a
    // failure. The one log entry does.
    EXPECT_EQ(StringCipher::Decrypt(c.input, c.pass), "");
    EXPECT_EQ(log.Count(LogType::Exception), 1u);
    EXPECT_TRUE(log.Contains(LogType::Exception, c.report));
  }
}

// A wrong key that passes the padding check by chance deciphers to garbage: it comes back as
// valid UTF-8, which the plain reader then refuses as no JSON.
TEST_F(ProtectedTest, DecipheredBytesAreReadAsUtf8) {
  std::string pass;
  std::string garbage;
  const std::string cipher = StringCipher::Encrypt("{}", "right");
  engine::LogSink quiet;
  // Roughly one wrong key in 256 leaves an ending that looks like valid padding, so 4000 tries are
  // ample. The cipher is deterministic, hence the same try succeeds on every run.
  for (int i = 0; i < 4000 && garbage.empty(); ++i) {
    pass = "wrong" + std::to_string(i);
    garbage = StringCipher::Decrypt(cipher, pass);
  }
  ASSERT_FALSE(garbage.empty()) << "no wrong key passed the padding check";
  // Valid UTF-8 survives the way to UTF-16 and back unchanged, whereas stray bytes have no UTF-16
  // form to return from.
  EXPECT_EQ(engine::text::FromUtf16(engine::text::ToUtf16(garbage)), garbage);
}

// ---------------------------------------------------------------------------------------------
// Hash form

TEST_F(ProtectedTest, HashFormLayout) {
  auto* g = Abc<NodeGroupSHA256>();
  const Token form = g->SerializedObject();
  const std::string plain = Render(g->SerializedObjectRaw());
  // The hash is taken over the pass phrase followed by the plain form's own text. In the file the
  // same content stands two blanks deeper, so a reader has to render "Content" again before it can
  // compare hashes.
  EXPECT_EQ(Render(form), "{\n  \"WARNING!!\": \"Your data will be deleted if you edit this file!!!!\",\n  \"Hash\": \"" +
                              ExtHash::HashSHA256UTF8("abcbuilt-in" + plain) +
                              "\",\n  \"Content\": {\n    \"Values\": {\n      \"a\": 1,\n      \"b\": 2,\n      \"c\": 3\n    }\n  }\n}");
  // Plain and name forms stay those of the basic group.
  EXPECT_EQ(plain, "{\n  \"Values\": {\n    \"a\": 1,\n    \"b\": 2,\n    \"c\": 3\n  }\n}");
  EXPECT_EQ(Render(g->SerializedObjectName()), "{\n  \"Abc.a\": 1,\n  \"Abc.b\": 2,\n  \"Abc.c\": 3\n}");
}

TEST_F(ProtectedTest, HashFormChecksContentButNotLayoutOrWarning) {
  // edit gets the rendered file of a group holding 10, 20 and 30 and returns the text to load;
  // loads tells whether that text must be accepted.
  struct Case {
    std::string what;
    std::function<std::string(std::string)> edit;
    bool loads;
  };
  // If from does not occur, the text passes through unchanged. A pattern therefore has to match
  // the rendered layout exactly, line breaks and indentation included, or its case tests nothing.
  auto replace = [](std::string from, std::string to) {
    return [from, to](std::string s) {
      const std::size_t at = s.find(from);
      if (at != std::string::npos) s.replace(at, from.size(), to);
      return s;
    };
  };
  const std::vector<Case> cases = {
      {"unchanged", [](std::string s) { return s; }, true},
      {"re-indented", [](std::string s) {
         // This also strips the blanks in the warning, which the hash does not cover. The content
         // has only numbers and keys without blanks, so it keeps its meaning.
         std::string flat;
         for (char c : s)
           if (c != '\n' && c != ' ') flat += c;
         return flat;
       }, true},
      {"warning edited", replace("Your data", "Nobody's data"), true},
      {"warning removed", replace("\"WARNING!!\": \"Your data will be deleted if you edit this file!!!!\",", ""), true},
      {"value changed", replace("\"b\": 20", "\"b\": 21"), false},
      {"key changed", replace("\"b\": 20", "\"B\": 20"), false},
      {"members reordered", replace("\"a\": 10,\n      \"b\": 20", "\"b\": 20,\n      \"a\": 10"), false},
      {"member added", replace("\"c\": 30", "\"c\": 30, \"d\": 1"), false},
      {"hash in upper case", [](std::string s) {
         // The searched text has 9 characters, which puts at on the first of the 64 hex digits.
         // The same hash in upper case is refused, as the comparison is exact.
         const std::size_t at = s.find("\"Hash\": \"") + 9;
         std::transform(s.begin() + static_cast<long>(at), s.begin() + static_cast<long>(at) + 64, s.begin() + static_cast<long>(at),
                        [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
         return s;
       }, false},
      {"hash removed", [](std::string s) {
         // Removes the whole rest of the line with its comma and line break, so the text stays
         // valid JSON and only the hash is missing.
         const std::size_t at = s.find("\"Hash\"");
         return s.erase(at, s.find('\n', at) - at + 1);
       }, false},
      {"hash no text", [](std::string s) {
         // Offset 8 is the opening quote, and 66 characters are the 64 digits with both quotes.
         // What remains is the bare number 12.
         const std::size_t at = s.find("\"Hash\": \"") + 8;
         return s.replace(at, 66, "12");
       }, false},
      {"content removed", [](std::string s) { return "{\"Hash\": \"" + s.substr(s.find("\"Hash\": \"") + 9, 64) + "\"}"; }, false},
      {"a plain group file", [](std::string) { return std::string("{\"Values\": {\"a\": 10, \"b\": 20, \"c\": 30}}"); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    nodes_testing::ResetFramework();
    log.Clear();
    auto* g = Abc<NodeGroupSHA256>();
    // The file is made from 10, 20 and 30, and the members then go back to 1, 2 and 3, so each
    // value shows whether the file was applied.
    for (int i = 0; i < 3; ++i) static_cast<NodeInt*>(g->GetByIndex(i))->Value(10 * (i + 1));
    const std::string file = c.edit(Render(g->SerializedObject()));
    for (int i = 0; i < 3; ++i) static_cast<NodeInt*>(g->GetByIndex(i))->Value(i + 1);
    g->SerializedObject(Token(file));
    if (c.loads) {
      EXPECT_EQ(Values(g), (std::vector<std::int32_t>{10, 20, 30}));
      EXPECT_EQ(log.Count(LogType::Exception), 0u);
    } else {
      EXPECT_EQ(Values(g), (std::vector<std::int32_t>{1, 2, 3}));
      // Exactly one entry is allowed, and it is the same for an edited value, a missing hash and a
      // missing content.
      EXPECT_EQ(log.Texts(LogType::Exception), std::vector<std::string>{"Exception: Abc:HackDetected!!!"});
    }
  }
}

TEST_F(ProtectedTest, AProtectedSaveTextThatIsNoObjectIsAnErrorNotAHack) {
  for (const std::string text : {"[1]", "{\"Hash\": ", "17"}) {
    SCOPED_TRACE(text);
    log.Clear();
    // The groups have different names so that the entries below show which of them reported; a
    // count of 2 is one entry from each.
    auto* h = Abc<NodeGroupSHA256>("H");
    auto* c = Abc<NodeGroupCipher>("C");
    h->SerializedObject(Token(text));
    c->SerializedObject(Token(text));
    EXPECT_EQ(log.Count(LogType::Exception), 2u);
    EXPECT_FALSE(log.Contains(LogType::Exception, "HackDetected"));
    EXPECT_TRUE(log.Contains(LogType::Exception, "H:SerializedObject:Set:"));
    EXPECT_TRUE(log.Contains(LogType::Exception, "C:SerializedObject:Set:"));
  }
  log.Clear();
  // A token with nothing to load is passed over without any report, unlike the broken texts above.
  Abc<NodeGroupSHA256>("H")->SerializedObject(Token(""));
  Abc<NodeGroupCipher>("C")->SerializedObject(Token());
  EXPECT_EQ(log.Count(LogType::Exception), 0u);
}

// ---------------------------------------------------------------------------------------------
// Cipher form

TEST_F(ProtectedTest, CipherFormRefusesWhatDoesNotDecipher) {
  struct Case {
    std::string what;
    std::function<std::string(const std::string&)> file;
    std::vector<std::string> reports;  // in order, after "Exception: "
  };
  // A failure inside the cipher gives two entries, the cipher's own and then the group's. Content
  // that is missing or no text never reaches the cipher and gives the group's entry alone. Content
  // that is no Base64, or deciphers to no JSON, is reported as a reading error and not as a hack.
  const std::vector<Case> cases = {
      {"wrong pass phrase", [](const std::string&) {
         return "{\"Content\": \"" + StringCipher::Encrypt("{\"Values\": {\"a\": 10}}", "abcother") + "\"}";
       }, {"StringCipher.Decrypt:Exception:", "Abc:HackDetected!!!"}},
      {"content missing", [](const std::string&) { return std::string("{\"Other\": 1}"); }, {"Abc:HackDetected!!!"}},
      {"content empty", [](const std::string&) { return std::string("{\"Content\": \"\"}"); },
       {"StringCipher.Decrypt:Exception:", "Abc:HackDetected!!!"}},
      {"content no text", [](const std::string&) { return std::string("{\"Content\": 5}"); }, {"Abc:HackDetected!!!"}},
      {"a plain group file", [](const std::string&) { return std::string("{\"Values\": {\"a\": 10}}"); }, {"Abc:HackDetected!!!"}},
      {"deciphers to no JSON", [](const std::string&) {
         // Enciphered with the group's own pass phrase, so deciphering succeeds and it is the JSON
         // reader that refuses the text.
         return "{\"Content\": \"" + StringCipher::Encrypt("not json", "abcbuilt-in") + "\"}";
       }, {"Abc:SerializedObject:Set:the text is no JSON"}},
      {"content no Base64", [](const std::string&) { return std::string("{\"Content\": \"%%%%\"}"); },
       {"Abc:SerializedObject:Set:the content is no valid Base64"}},
      {"cipher text damaged", [](const std::string& good) {
         std::string s = good;
         // Offset 12 lands on the first character of the cipher text. The replacement always
         // differs from what stood there, so the first enciphered byte changes.
         const std::size_t at = s.find("\"Content\": \"") + 12;
         s[at] = s[at] == 'A' ? 'B' : 'A';
         return s;
       }, {}},  // either refused as a hack or, rarely, a garbage text that is no JSON
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    nodes_testing::ResetFramework();
    log.Clear();
    auto* g = Abc<NodeGroupCipher>();
    static_cast<NodeInt*>(g->GetByIndex(0))->Value(10);
    const std::string good = Render(g->SerializedObject());
    static_cast<NodeInt*>(g->GetByIndex(0))->Value(1);
    g->SerializedObject(Token(c.file(good)));
    EXPECT_EQ(Values(g), (std::vector<std::int32_t>{1, 2, 3}));
    const std::vector<std::string> texts = log.Texts(LogType::Exception);
    // An empty list only asks for some report; the unchanged values are what this case fixes.
    if (c.reports.empty()) {
      EXPECT_FALSE(texts.empty());
      continue;
    }
    ASSERT_EQ(texts.size(), c.reports.size());
    // rfind with position 0 looks at the start of the text alone, which makes this a prefix test.
    // Whatever follows the expected part is left open.
    for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(texts[i].rfind("Exception: " + c.reports[i], 0), 0u) << texts[i];
  }
}

TEST_F(ProtectedTest, ChangingAPassPhraseNodeBetweenSaveAndLoadFailsBothForms) {
  for (int form = 0; form < 2; ++form) {
    SCOPED_TRACE(form);
    nodes_testing::ResetFramework();
    log.Clear();
    NodeString* device = Extra("Device", "d1");
    NodeInt* a = Int("A", "a", 1);
    // A generic lambda, so that one body sets up both group types.
    auto author = [&](auto& g) {
      g.nodeValue.nodeSetting.key = "g";
      g.nodeValue.keyEncrypt = "t";
      g.nodeValue.nodeEncrypt = {device};
      g.nodeValue.arrayObject = {engine::Ref<Object>(a)};
    };
    NodeGroup* g = form == 0 ? static_cast<NodeGroup*>(engine::Assets::Load<NodeGroupSHA256>("G", author))
                             : static_cast<NodeGroup*>(engine::Assets::Load<NodeGroupCipher>("G", author));
    // Key g, text t and the device's value d1.
    EXPECT_EQ(g->Node().KeyEncrypt(), "gtd1");
    a->Value(5);
    const std::string file = Render(g->SerializedObject());
    a->Value(1);
    // The pass phrase is now "gtd2", while the file was made with "gtd1".
    device->Value(std::string("d2"));
    g->SerializedObject(Token(file));
    EXPECT_EQ(a->Value(), 1);
    EXPECT_TRUE(log.Contains(LogType::Exception, "G:HackDetected!!!"));
    // With the old value back, the very same file loads. The refusal came from the pass phrase
    // alone, and the node's value is read at each use instead of being remembered.
    device->Value(std::string("d1"));
    g->SerializedObject(Token(file));
    EXPECT_EQ(a->Value(), 5);
  }
}

TEST_F(ProtectedTest, ThePassPhraseIsNeverLogged) {
  // Each pass phrase in this test contains SECRET, so one search through the log covers a failed
  // load of either form and a failed direct call of the cipher.
  auto* g = Abc<NodeGroupCipher>("Abc", "SECRET-built-in");
  const std::string file = Render(g->SerializedObject());
  g->nodeValue.keyEncrypt = "SECRET-other";
  g->SerializedObject(Token(file));
  auto* h = Abc<NodeGroupSHA256>("H", "SECRET-built-in");
  h->SerializedObject(Token("{\"Hash\": \"x\", \"Content\": {}}"));
  StringCipher::Decrypt("AAAA", "SECRET-direct");
  // Three failures were provoked above. Without their entries the search would have nothing to
  // look through and would prove nothing.
  ASSERT_GE(log.Count(LogType::Exception), 3u);
  for (const engine::LogEntry& e : log.Entries()) EXPECT_EQ(e.text.find("SECRET"), std::string::npos) << e.text;
}

TEST_F(ProtectedTest, ADeploymentReplacesTheBuiltInKey) {
  auto* g = Abc<NodeGroupCipher>();
  const std::string authored = Render(g->SerializedObject());
  ::setenv(yValueClass::ValueGroup::kKeyEncryptVariable, "deployed", 1);
  // The same group, not initialised again, already renders with the new key, so the variable is
  // looked up at each use.
  const std::string deployed = Render(g->SerializedObject());
  EXPECT_NE(deployed, authored);
  // Only the built-in text is replaced; the group's key still leads the pass phrase.
  EXPECT_EQ(g->nodeValue.KeyEncrypt(), "abcdeployed");
  g->SerializedObject(Token(authored));  // a file of the authored key no longer loads
  EXPECT_TRUE(log.Contains(LogType::Exception, "Abc:HackDetected!!!"));
  ::unsetenv(yValueClass::ValueGroup::kKeyEncryptVariable);
}

// ---------------------------------------------------------------------------------------------
// Save files

TEST_F(ProtectedTest, SaveAndLoadThroughTheFile) {
  for (int form = 0; form < 2; ++form) {
    SCOPED_TRACE(form);
    nodes_testing::ResetFramework();
    log.Clear();
    NodeGroup* g = form == 0 ? static_cast<NodeGroup*>(Abc<NodeGroupSHA256>()) : static_cast<NodeGroup*>(Abc<NodeGroupCipher>());
    static_cast<NodeInt*>(g->GetByIndex(1))->Value(22);
    g->Save();
    EXPECT_EQ(ReadFile(FileOf("abc")), Render(g->SerializedObject()));
    static_cast<NodeInt*>(g->GetByIndex(1))->Value(2);
    g->Load();
    EXPECT_EQ(static_cast<NodeInt*>(g->GetByIndex(1))->Value(), 22);
    g->Delete();
    EXPECT_FALSE(fs::exists(FileOf("abc")));
    EXPECT_EQ(log.Count(LogType::Exception), 0u);
  }
}

TEST_F(ProtectedTest, ARefusedFileStaysOnDiskAndTheValuesStay) {
  for (int form = 0; form < 2; ++form) {
    SCOPED_TRACE(form);
    nodes_testing::ResetFramework();
    log.Clear();
    NodeGroup* g = form == 0 ? static_cast<NodeGroup*>(Abc<NodeGroupSHA256>()) : static_cast<NodeGroup*>(Abc<NodeGroupCipher>());
    auto* b = static_cast<NodeInt*>(g->GetByIndex(1));
    b->Value(22);
    g->Save();
    std::string text = ReadFile(FileOf("abc"));
    if (form == 0) {
      // Both texts have 7 characters. The value changes while the hash still belongs to 22.
      text.replace(text.find("\"b\": 22"), 7, "\"b\": 99");  // tampered
    } else {
      // Loading now uses the pass phrase "abcanother build" on a file that was made with
      // "abcbuilt-in".
      g->Node().keyEncrypt = "another build";  // read with the wrong pass phrase
    }
    WriteFile(FileOf("abc"), text);
    // 5 is neither the saved 22 nor the edited 99, so either of them would be noticed if the
    // refused file were applied.
    b->Value(5);
    g->Load();
    EXPECT_EQ(b->Value(), 5);
    EXPECT_TRUE(log.Contains(LogType::Exception, "Abc:HackDetected!!!"));
    // A refused load must neither delete nor rewrite the file, so that a build with the right pass
    // phrase can still read it.
    EXPECT_EQ(ReadFile(FileOf("abc")), text);
  }
}

TEST_F(ProtectedTest, AFormThatCannotBeBuiltLeavesTheOldFile) {
  for (int form = 0; form < 2; ++form) {
    SCOPED_TRACE(form);
    nodes_testing::ResetFramework();
    NodeInt* one = Int("One", "k", 1);
    NodeInt* two = Int("Two", "k2", 2);
    auto author = [&](auto& g) {
      g.nodeValue.nodeSetting.key = "dup";
      g.nodeValue.arrayObject = {engine::Ref<Object>(one), engine::Ref<Object>(two)};
    };
    NodeGroup* g = form == 0 ? static_cast<NodeGroup*>(engine::Assets::Load<NodeGroupSHA256>("G", author))
                             : static_cast<NodeGroup*>(engine::Assets::Load<NodeGroupCipher>("G", author));
    g->Save();
    const std::string good = ReadFile(FileOf("dup"));
    ASSERT_FALSE(good.empty());
    // A second member with the key "k" breaks the form: the save is reported and writes nothing.
    NodeInt* clash = Int("Clash", "k", 3);
    g->Node().arrayObject.emplace_back(clash);
    // arrayObject is just the list of entries; the members are gathered from it by Init, so the
    // added one counts only after this call.
    g->Node().Init();
    log.Clear();
    g->Save();
    EXPECT_EQ(ReadFile(FileOf("dup")), good);
    EXPECT_TRUE(g->SerializedObject().is_discarded());
    EXPECT_TRUE(log.Contains(LogType::Exception, "G:SerializedObjectRaw:two members have the key \"k\""));
  }
}

TEST_F(ProtectedTest, ScenePairsSaveLikeAssetPairs) {
  engine::GameObject* go = engine::GameObject::Create("Progress");
  // Activation initialises the components, so keys and members are set while the object is
  // inactive.
  go->SetActive(false);
  auto* n = go->AddComponent<MonoInt>();
  n->nodeValue.nodeSetting.key = "n";
  auto* g = go->AddComponent<MonoGroupCipher>();
  g->nodeValue.nodeSetting.key = "progress";
  g->nodeValue.arrayObject = {engine::Ref<Object>(n)};
  go->SetActive(true);
  n->Value(8);
  g->Save();
  n->Value(0);
  g->Load();
  EXPECT_EQ(n->Value(), 8);
  // The cipher form begins directly with "Content" and has no warning before it.
  EXPECT_EQ(ReadFile(FileOf("progress")).rfind("{\n  \"Content\": \"", 0), 0u);
}

// ---------------------------------------------------------------------------------------------
// Protected groups among others

TEST_F(ProtectedTest, AProtectedMemberTravelsInItsPlainForm) {
  auto* inner = Abc<NodeGroupCipher>();
  NodeInt* coins = Int("Coins", "coins", 4);
  auto* outer = engine::Assets::Load<NodeGroupBasic>("Outer", [&](NodeGroupBasic& g) {
    g.nodeValue.nodeSetting.key = "outer";
    g.nodeValue.arrayObject = {engine::Ref<Object>(coins), engine::Ref<Object>(inner)};
  });
  // The inner group is a cipher group, yet its values stand here in clear. Protection comes from
  // the group whose form is saved, so a protected group nested in a basic one is not protected in
  // that file.
  EXPECT_EQ(Render(outer->SerializedObject()),
            "{\n  \"Values\": {\n    \"coins\": 4,\n    \"abc\": {\n      \"Values\": {\n        \"a\": 1,\n        \"b\": 2,\n"
            "        \"c\": 3\n      }\n    }\n  }\n}");
  outer->SerializedObject(Token(R"({"Values": {"abc": {"Values": {"c": 33}}}})"));
  EXPECT_EQ(Values(inner), (std::vector<std::int32_t>{1, 2, 33}));
}

TEST_F(ProtectedTest, AProtectedFileLoadedIntoAPlainGroupSetsNothing) {
  auto* protectedGroup = Abc<NodeGroupSHA256>("P");
  static_cast<NodeInt*>(protectedGroup->GetByIndex(0))->Value(10);
  const std::string file = Render(protectedGroup->SerializedObject());
  auto* plain = engine::Assets::Load<NodeGroupBasic>("Plain", [&](NodeGroupBasic& g) {
    g.nodeValue.nodeSetting.key = "abc";
    // Both groups hold the same nodes, so any value taken from the file would show in either.
    g.nodeValue.arrayObject = protectedGroup->nodeValue.arrayObject;
  });
  static_cast<NodeInt*>(plain->GetByIndex(0))->Value(1);
  // The file has no "Values" at its top level, so it is read as a flat form. "WARNING!!", "Hash"
  // and "Content" match no member key, and unknown names are ignored without a report.
  plain->SerializedObject(Token(file));
  EXPECT_EQ(Values(plain), (std::vector<std::int32_t>{1, 2, 3}));
  EXPECT_EQ(log.Count(LogType::Exception), 0u);
}

TEST_F(ProtectedTest, AVerifiedFileOfANetworkedGroupOwnedHereGoesToThePeers) {
  engine::GameObject::Create("Transport")->AddComponent<MnPhoton>();
  auto* g = Abc<NodeGroupSHA256>();
  static_cast<NodeInt*>(g->GetByIndex(0))->Value(10);
  const std::string file = Render(g->SerializedObject());
  static_cast<NodeInt*>(g->GetByIndex(0))->Value(1);
  g->UseRpc(true);
  NodeSetting::inRoom = true;
  // The group is networked, in a room and not handling a received message, so the content is sent
  // and the local value stays 1.
  g->SerializedObject(Token(file));
  EXPECT_EQ(static_cast<NodeInt*>(g->GetByIndex(0))->Value(), 1);
  // inRpc marks the handling of a received message. With it set, the same file is applied here
  // instead of being sent once more.
  MnRPC::inRpc = true;
  g->SerializedObject(Token(file));
  MnRPC::inRpc = false;
  EXPECT_EQ(static_cast<NodeInt*>(g->GetByIndex(0))->Value(), 10);
  EXPECT_EQ(log.Count(LogType::Exception), 0u);
}

}  // namespace
}  // namespace rEri::yNode::NodeObject
