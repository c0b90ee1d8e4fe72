/*
 * Checks what nodes write to their save files, what they read back, and what happens when a file,
 * key or folder is bad. It starts with the exact text of each payload kind, goes on to round trips
 * and failures, and ends with the yPersistentData and yPlayerPrefs calls themselves. A typical
 * failure test plants bytes with WriteRaw, opens a LogSink before the call under test, and then
 * compares the kept value, the reports and the files on disk. The sink has to come first, because
 * the reports are made during the call.
 */
#include "nodes/save.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/app.h"
#include "nodes/group.h"
#include "nodes/save_support.h"
#include "engine/log.h"
#include "engine/platform/prefs.h"
#include "engine/scene.h"
#include "engine/platform/texture.h"

namespace rEri::nodes_testing {
namespace {

using engine::Color;
using engine::LogType;
using yNode::NodeObject::NodeBool;
using yNode::NodeObject::NodeBoolArray;
using yNode::NodeObject::NodeByte;
using yNode::NodeObject::NodeColor;
using yNode::NodeObject::NodeFloat;
using yNode::NodeObject::NodeFloatArray;
using yNode::NodeObject::NodeInt;
using yNode::NodeObject::NodeIntArray;
using yNode::NodeObject::NodeLong;
using yNode::NodeObject::NodeSprite;
using yNode::NodeObject::NodeGroupBasic;
using yNode::NodeObject::NodeString;
using yNode::NodeObject::NodeTexture2D;

using IntCallback = ActionSortedBase<std::int32_t>::Callback;

// ---------------------------------------------------------------------------------------------
// The text each payload kind leaves in its own file.

struct TextCase {
  // Printed when the case fails, since the key alone (k0, k1 and so on) would not tell which
  // payload it was.
  const char* what;
  // Hides the node type behind one signature, so that a single table can mix ints, colors and
  // arrays.
  std::function<void(const std::string& key)> make;  // saves an asset node under key
  std::string text;
};

// N has to be named, while P follows from the argument. The value is captured by copy because the
// returned function runs long after this call has ended.
template <class N, class P>
std::function<void(const std::string&)> Saves(P value) {
  return [value](const std::string& key) {
    auto* n = engine::Assets::Load<N>("Node-" + key, [&](N& a) {
      a.nodeValue.nodeSetting.key = key;
      a.nodeValue.value = value;
    });
    n->Save();
  };
}

class SaveTextTest : public SaveTest {
 public:
  void Check(const std::vector<TextCase>& cases) {
    int i = 0;
    for (const TextCase& c : cases) {
      // A fresh key for each case keeps one case from reading the file of another; it also makes
      // the node names differ, as in Node-k0 and Node-k1.
      const std::string key = "k" + std::to_string(i++);
      c.make(key);
      EXPECT_EQ(ReadRaw(File(key)), c.text) << c.what;
    }
  }
};

TEST_F(SaveTextTest, ASingleValueSavesItsOwnTextAndAnArrayItsIndentedJson) {
  // The long is one beyond 2^53 in size, which a double cannot hold, so a detour through double
  // would change its last digit. A single float is cut to seven significant digits, 1.2345678
  // giving 1.234568, while an array element keeps nine, 1.23456776. Bools differ too: True on
  // their own, true inside an array.
  Check({
      {"negative int", Saves<NodeInt>(std::int32_t{-5}), "-5"},
      {"int extreme", Saves<NodeInt>(std::numeric_limits<std::int32_t>::min()), "-2147483648"},
      {"long", Saves<NodeLong>(std::int64_t{-9007199254740993}), "-9007199254740993"},
      {"byte", Saves<NodeByte>(std::uint8_t{255}), "255"},
      {"bool true", Saves<NodeBool>(true), "True"},
      {"bool false", Saves<NodeBool>(false), "False"},
      {"text with blank", Saves<NodeString>(std::string("a b")), "a b"},
      {"text unescaped", Saves<NodeString>(std::string("say \"hi\"\n\\ \xC3\xA9")), "say \"hi\"\n\\ \xC3\xA9"},
      {"empty text", Saves<NodeString>(std::string()), ""},
      {"opaque red", Saves<NodeColor>(Color(1, 0, 0, 1)), "#FF0000FF"},
      {"float 7 digits", Saves<NodeFloat>(1.2345678f), "1.234568"},
      {"whole float", Saves<NodeFloat>(3.0f), "3"},
      {"small float", Saves<NodeFloat>(0.00001f), "1E-05"},
      {"large float", Saves<NodeFloat>(12345678.0f), "1.234568E+07"},
      {"nan", Saves<NodeFloat>(std::numeric_limits<float>::quiet_NaN()), "NaN"},
      {"minus infinity", Saves<NodeFloat>(-std::numeric_limits<float>::infinity()), "-Infinity"},
      {"int array", Saves<NodeIntArray>(std::make_shared<std::vector<std::int32_t>>(std::vector<std::int32_t>{1, -2, 3})),
       "[\n  1,\n  -2,\n  3\n]"},
      {"float array exact", Saves<NodeFloatArray>(std::make_shared<std::vector<float>>(std::vector<float>{1.0f, 0.5f, 0.1f})),
       "[\n  1.0,\n  0.5,\n  0.1\n]"},
      {"float array 9 digits", Saves<NodeFloatArray>(std::make_shared<std::vector<float>>(std::vector<float>{1.2345678f})),
       "[\n  1.23456776\n]"},
      {"bool array", Saves<NodeBoolArray>(std::make_shared<std::vector<bool>>(std::vector<bool>{true, false})),
       "[\n  true,\n  false\n]"},
      {"empty array", Saves<NodeIntArray>(std::make_shared<std::vector<std::int32_t>>()), "[]"},
  });
}

TEST_F(SaveTextTest, TheFormTextFollowsTheTokenKinds) {
  // Covers each layout rule once: two blanks per level, one array element per line, and an empty
  // object kept as {} on its own line with its name.
  Token nested = Token::object();
  nested["Values"]["a"] = 1;
  nested["Values"]["b"] = Token::array({true, "x", 2.5, nullptr});
  nested["Values"]["c"] = Token::object();
  EXPECT_EQ(SavedFormText(nested),
            "{\n  \"Values\": {\n    \"a\": 1,\n    \"b\": [\n      true,\n      \"x\",\n      2.5,\n      null\n    ],\n"
            "    \"c\": {}\n  }\n}");
  // At the top level a string is written bare, so the empty string gives empty text and not a pair
  // of quotes.
  EXPECT_EQ(SavedFormText(Token("")), "");
  // This is the largest 64-bit unsigned value; passing through a signed integer or a double would
  // alter it.
  EXPECT_EQ(SavedFormText(Token(std::uint64_t{18446744073709551615u})), "18446744073709551615");
  // A null token has no text of its own, although a null inside an array is written as null. The
  // result is nullopt, which callers can tell apart from the empty text above.
  EXPECT_EQ(SavedFormText(Token()), std::nullopt);
  EXPECT_EQ(SavedFormText(Token(Token::value_t::discarded)), std::nullopt);
}

// ---------------------------------------------------------------------------------------------
// Save, load, delete

TEST_F(SaveTest, SaveThenLoadRestoresTheValueAndRunsTheListenersOnce) {
  auto* n = Asset<NodeInt>("Coins", "coins", std::int32_t{5});
  Calls calls;
  n->Listener(true, IntCallback::Bind(&calls, &Calls::OnInt), false);
  n->Value(-5);
  n->Save();
  n->Value(9);
  // Drops what the changes to -5 and 9 logged, so the one entry compared below must come from
  // Load.
  calls.log.clear();
  n->Load();
  EXPECT_EQ(n->Value(), -5);
  EXPECT_EQ(calls.log, std::vector<std::string>{"-5@0"});
  n->Load();  // equal to the current value: the gate refuses it
  EXPECT_EQ(calls.log.size(), 1u);
}

TEST_F(SaveTest, EachKindReadsBackWhatItSaved) {
  auto* f = Asset<NodeFloat>("F", "f", 1.2345678f);
  f->Save();
  f->Value(0.0f);
  f->Load();
  // The file holds 1.234568, so Load gives that rounded value and not the 1.2345678 that was
  // saved.
  EXPECT_EQ(f->Value(), 1.234568f);

  auto* b = Asset<NodeBool>("B", "b", true);
  b->Save();
  b->Value(false);
  b->Load();
  EXPECT_TRUE(b->Value());

  auto* c = Asset<NodeColor>("C", "c", Color(1, 0, 0, 1));
  c->Save();
  c->Value(Color(0, 0, 1, 0.5f));
  c->Load();
  EXPECT_EQ(c->Value(), Color(1, 0, 0, 1));

  auto* s = Asset<NodeString>("S", "s", std::string("line one\nline \"two\""));
  s->Save();
  s->Value(std::string("other"));
  s->Load();
  EXPECT_EQ(s->Value(), std::string("line one\nline \"two\""));

  // The same value beyond 2^53 as in the text cases, now checked on the way back in as well.
  auto* l = Asset<NodeLong>("L", "l", std::int64_t{-9007199254740993});
  l->Save();
  l->Value(0);
  l->Load();
  EXPECT_EQ(l->Value(), -9007199254740993);

  // Array files read back here (the array's text form is its JSON), so a file is not a dead end.
  auto* a = Asset<NodeIntArray>("A", "a", std::make_shared<std::vector<std::int32_t>>(std::vector<std::int32_t>{4, 5}));
  a->Save();
  // An empty array takes the place of the saved one, so the elements 4 and 5 can only come from
  // the file.
  a->Value(std::make_shared<std::vector<std::int32_t>>());
  a->Load();
  // Stops here on an absent array, because the next line dereferences the pointer.
  ASSERT_TRUE(a->Value());
  EXPECT_EQ(*a->Value(), (std::vector<std::int32_t>{4, 5}));
}

TEST_F(SaveTest, OtherSpellingsOfABoolAndANumberRead) {
  auto* b = Asset<NodeBool>("B", "b", false);
  for (const char* text : {"true", "TRUE", "True"}) {
    // Puts the node back to false before each spelling; otherwise the first success would hide a
    // later failure.
    b->Value(false);
    WriteRaw(File("b"), text);
    b->Load();
    EXPECT_TRUE(b->Value()) << text;
  }
  auto* f = Asset<NodeFloat>("F", "f", 0.0f);
  WriteRaw(File("f"), "2.5");
  f->Load();
  EXPECT_EQ(f->Value(), 2.5f);
}

TEST_F(SaveTest, LoadAndDeleteWithoutAFileDoNothing) {
  engine::LogSink sink;
  auto* n = Asset<NodeInt>("Coins", "coins", std::int32_t{5});
  n->Load();
  n->Delete();
  EXPECT_EQ(n->Value(), 5);
  EXPECT_TRUE(sink.Entries().empty());
  // FilesIn gives the same empty list for a folder that does not exist, so this holds whether or
  // not the calls created one.
  EXPECT_TRUE(FilesIn(Folder()).empty());
}

TEST_F(SaveTest, DeleteRemovesTheFileAndLoadThenKeepsTheValue) {
  auto* n = Asset<NodeInt>("Coins", "coins", std::int32_t{5});
  n->Save();
  ASSERT_TRUE(fs::exists(File("coins")));
  n->Delete();
  EXPECT_FALSE(fs::exists(File("coins")));
  // The deleted file held 5, so a value of 5 after Load would mean that the old text was still
  // being read.
  n->Value(6);
  n->Load();
  EXPECT_EQ(n->Value(), 6);
}

TEST_F(SaveTest, SavingAgainReplacesTheWholeFileAndLeavesNoTemporary) {
  // The first text is far longer than the second, 5000 characters against 5, so writing over it
  // without cutting the rest would leave a tail of x behind.
  auto* s = Asset<NodeString>("S", "s", std::string(5000, 'x'));
  s->Save();
  s->Value(std::string("short"));
  s->Save();
  EXPECT_EQ(ReadRaw(File("s")), "short");
  // Comparing the whole list, not just looking for s.save, also catches a temporary file left next
  // to it.
  EXPECT_EQ(FilesIn(Folder()), std::vector<std::string>{"s.save"});
}

// The empty text and the absent texture save as an empty file and read back from it.
TEST_F(SaveTest, AnEmptyFileReadsBackAsTheEmptyTextOrTheAbsentTexture) {
  auto* s = Asset<NodeString>("S", "s", std::string());
  s->Save();
  // ReadRaw gives an empty string for a missing file too, so existence and size are checked
  // directly.
  ASSERT_TRUE(fs::exists(File("s")));
  EXPECT_EQ(fs::file_size(File("s")), 0u);
  s->Value(std::string("replaced"));
  engine::LogSink sink;
  s->Load();
  EXPECT_EQ(s->Value(), std::string());

  auto* t = Asset<NodeTexture2D>("T", "t", engine::Ref<engine::Texture2D>());
  t->Save();
  EXPECT_EQ(fs::file_size(File("t")), 0u);
  // A real texture stands in the node before Load, so the absent value afterwards shows that the
  // empty file was applied.
  t->Value(engine::Ref<engine::Texture2D>(engine::New<engine::Texture2D>(2, 2)));
  t->Load();
  EXPECT_FALSE(t->Value());
  // The sink was opened before the text was loaded, so this covers both loads.
  EXPECT_EQ(sink.Count(LogType::Exception), 0u);
}

// Every other kind always writes something, so an empty file of it is damaged.
TEST_F(SaveTest, AnEmptyFileOfAnyOtherKindIsReportedAsDamaged) {
  using Loader = std::function<std::string(SaveTest&)>;
  // The loader returns the value after Load as text, which lets one loop compare kinds that share
  // no value type.
  struct Case {
    std::string kind;
    Loader load;
    std::string kept;
  };
  const std::vector<Case> cases = {
      {"int", [](SaveTest& t) { auto* n = t.Asset<NodeInt>("Int", "empty", std::int32_t{7}); n->Load(); return std::to_string(n->Value()); }, "7"},
      {"float", [](SaveTest& t) { auto* n = t.Asset<NodeFloat>("Float", "empty", 7.0f); n->Load(); return std::to_string(n->Value()); }, "7.000000"},
      {"bool", [](SaveTest& t) { auto* n = t.Asset<NodeBool>("Bool", "empty", true); n->Load(); return std::string(n->Value() ? "true" : "false"); }, "true"},
      {"color", [](SaveTest& t) { auto* n = t.Asset<NodeColor>("Color", "empty", Color(1, 0, 0, 1)); n->Load(); return std::string(n->Value() == Color(1, 0, 0, 1) ? "kept" : "changed"); }, "kept"},
      {"group", [](SaveTest& t) {
         // The member has its own key, so the empty file belongs to the group alone. The loader
         // returns the member's value, which is where a wrongly applied load would show.
         auto* member = t.Asset<NodeInt>("Member", "member", std::int32_t{7});
         auto* g = engine::Assets::Load<NodeGroupBasic>("Group", [&](NodeGroupBasic& g) {
           g.nodeValue.nodeSetting.key = "empty";
           g.nodeValue.arrayObject.emplace_back(member);
         });
         g->Load();
         return std::to_string(member->Value());
       }, "7"},
  };
  for (const auto& [kind, load, kept] : cases) {
    // All cases share the key empty, so the file is planted anew each time, and a new sink per
    // case keeps the count at exactly one.
    WriteRaw(File("empty"), "");
    engine::LogSink sink;
    EXPECT_EQ(load(*this), kept) << kind;
    EXPECT_EQ(sink.Count(LogType::Exception), 1u) << kind;
    EXPECT_TRUE(sink.Contains(LogType::Exception, ":Load:Tovrin/empty.save:the file is empty (damaged)")) << kind;
  }
}

TEST_F(SaveTest, KeysMakeSubfoldersAndAnEmptyKeyIsDotSave) {
  // The suffix is added to the whole key: a/b becomes b.save in the folder a, and the empty key
  // leaves only the suffix.
  auto* nested = Asset<NodeInt>("Nested", "a/b", std::int32_t{1});
  auto* bare = Asset<NodeInt>("Bare", "", std::int32_t{2});
  nested->Save();
  bare->Save();
  EXPECT_EQ(ReadRaw(Folder() / "a" / "b.save"), "1");
  EXPECT_EQ(ReadRaw(Folder() / ".save"), "2");
  // Plain joining gives the full path here, so the data path already ends in its separator.
  EXPECT_EQ(yPersistentData::PathKey("a/b"), yApp::yPersistentDataPath() + "a/b.save");
}

TEST_F(SaveTest, TwoNodesWithOneKeyShareOneFile) {
  auto* one = Asset<NodeInt>("One", "shared", std::int32_t{1});
  auto* two = Asset<NodeInt>("Two", "shared", std::int32_t{2});
  one->Save();
  // The second node was authored with 2, so reading 1 proves that the key alone picks the file,
  // not the node's name.
  two->Load();
  EXPECT_EQ(two->Value(), 1);
}

TEST_F(SaveTest, AByteOrderMarkIsSkippedAndBadUtf8ReadsAsReplacement) {
  auto* n = Asset<NodeInt>("N", "n", std::int32_t{0});
  // The literal is split because a hex escape takes in every hex digit that follows; joined, the 4
  // and 2 would become part of the last escape.
  WriteRaw(File("n"), "\xEF\xBB\xBF" "42");
  n->Load();
  EXPECT_EQ(n->Value(), 42);

  auto* s = Asset<NodeString>("S", "s", std::string());
  WriteRaw(File("s"), "a\xFF" "b");
  s->Load();
  // The single invalid byte becomes the three-byte replacement character, and the letters on both
  // sides survive.
  EXPECT_EQ(s->Value(), std::string("a\xEF\xBF\xBD" "b"));
  s->Save();  // and it saves as valid UTF-8
  EXPECT_EQ(ReadRaw(File("s")), "a\xEF\xBF\xBD" "b");
}

TEST_F(SaveTest, ASceneNodeSavesAndLoadsLikeAnAsset) {
  engine::GameObject* go = engine::GameObject::Create("Score");
  auto* n = go->AddComponent<yNode::NodeObject::MonoInt>();
  // A component exists before its key can be set, unlike an asset, whose key is authored inside
  // the load callback; ReInit therefore follows the key.
  n->nodeValue.nodeSetting.key = "score";
  n->ReInit();
  n->Value(17);
  n->Save();
  EXPECT_EQ(ReadRaw(File("score")), "17");
  n->Value(1);
  n->Load();
  EXPECT_EQ(n->Value(), 17);
  n->Delete();
  EXPECT_FALSE(fs::exists(File("score")));
}

TEST_F(SaveTest, ASpriteNodeWritesNothingAndLoadsNothing) {
  auto* n = Asset<NodeSprite>("Picture", "picture", engine::Ref<engine::Sprite>());
  n->Save();
  EXPECT_FALSE(fs::exists(File("picture")));
  // Plants a file under the node's key by hand, so that Load has something to ignore.
  WriteRaw(File("picture"), "anything");
  n->Load();
  EXPECT_FALSE(n->Value());
}

// ---------------------------------------------------------------------------------------------
// Failures

TEST_F(SaveTest, ATextThatDoesNotConvertIsReportedAndKeepsValueAndFile) {
  // Each loader loads the file "bad" into a fresh node holding 7 and gives its value as text.
  using Loader = std::function<std::string(SaveTest&, const std::string& name)>;
  // The name is a parameter so that each case gets its own node, still holding the authored 7,
  // while the key stays bad for all of them.
  const Loader intNode = [](SaveTest& t, const std::string& name) {
    auto* n = t.Asset<NodeInt>(name, "bad", std::int32_t{7});
    n->Load();
    return std::to_string(n->Value());
  };
  const Loader byteNode = [](SaveTest& t, const std::string& name) {
    auto* n = t.Asset<NodeByte>(name, "bad", std::uint8_t{7});
    n->Load();
    return std::to_string(n->Value());
  };
  const Loader floatNode = [](SaveTest& t, const std::string& name) {
    auto* n = t.Asset<NodeFloat>(name, "bad", 7.0f);
    n->Load();
    return std::to_string(n->Value());
  };
  const Loader arrayNode = [](SaveTest& t, const std::string& name) {
    auto* n = t.Asset<NodeIntArray>(name, "bad", std::make_shared<std::vector<std::int32_t>>(std::vector<std::int32_t>{7}));
    n->Load();
    // Size and presence are tested before at(0), so an emptied or absent array is returned as
    // changed instead of throwing.
    return n->Value() && n->Value()->size() == 1 ? std::to_string(n->Value()->at(0)) : std::string("changed");
  };
  struct Case {
    // Points at one of the four local loaders, which live until the end of the test.
    const Loader* load;
    std::string text;
    std::string kept;
  };
  // The numbers sit just outside their ranges or far beyond: 2147483648 is one above the largest
  // int, 256 and -1 miss the byte range on either side, and 1e40 exceeds a float. The array with a
  // string in second place is valid JSON, so it checks that a good first element is not applied
  // alone.
  const std::vector<Case> cases = {
      {&intNode, "abc", "7"},          {&intNode, "12x", "7"},         {&intNode, "2147483648", "7"},
      {&intNode, "1.5e999", "7"},      {&byteNode, "256", "7"},        {&byteNode, "-1", "7"},
      {&floatNode, "seven", "7.000000"}, {&floatNode, "1e40", "7.000000"}, {&arrayNode, "[1, \"a\"]", "7"},
      {&arrayNode, "[1,", "7"},        {&arrayNode, "{}", "7"},        {&arrayNode, "7", "7"},
  };
  int i = 0;
  for (const Case& c : cases) {
    const std::string name = "Node" + std::to_string(i++);
    WriteRaw(File("bad"), c.text);
    engine::LogSink sink;
    EXPECT_EQ((*c.load)(*this, name), c.kept) << c.text;
    EXPECT_EQ(sink.Count(LogType::Exception), 1u) << c.text;
    EXPECT_TRUE(sink.Contains(LogType::Exception, name + ":Load:")) << c.text;
    // A failed load must leave the bad file as it was, so that its content is not lost.
    EXPECT_EQ(ReadRaw(File("bad")), c.text);
  }
}

// A save file that is a pipe, a link to a device or too large is reported, never waited on or
// read without end; the node keeps its value.
TEST_F(SaveTest, ASaveFileThatIsNoRegularFileOrTooLargeIsRefused) {
  // SetUp has removed the folder, and neither mkfifo nor a symlink creates the parent folders it
  // needs.
  fs::create_directories(Folder());
  ASSERT_EQ(::mkfifo(File("pipe").c_str(), 0644), 0);
  fs::create_symlink("/dev/zero", File("zero"));
  WriteRaw(File("large"), std::string(100, '1'));
  // One byte below the size of the file named large, which has 100, so the case sits right at the
  // limit.
  engine::FileIO::SetMaxReadBytes(99);
  for (const char* key : {"pipe", "zero", "large"}) {
    auto* n = Asset<NodeInt>(std::string("N") + key, key, std::int32_t{7});
    engine::LogSink sink;
    // An ordinary open of the pipe would block for lack of a writer, and zero has no end, so a
    // Load that did not refuse them would hang the test.
    n->Load();
    EXPECT_EQ(n->Value(), 7) << key;
    EXPECT_EQ(sink.Count(LogType::Exception), 1u) << key;
    EXPECT_TRUE(sink.Contains(LogType::Exception, "yPersistentData:GetString:")) << key;
    EXPECT_TRUE(yPersistentData::GetBytes(key).empty()) << key;
  }
  // The limit is set by a static call and not per node, so 99 could otherwise carry over into
  // later tests.
  engine::FileIO::SetMaxReadBytes(0);
}

// A report quotes at most the start of a bad input, with its length, escaped so that it stays
// one line, and names the file relative to the data folder.
TEST_F(SaveTest, AReportQuotesABoundedEscapedStartOfTheInput) {
  // The input holds a line break and an escape character near its start, followed by 1 MiB of x,
  // so copying it whole into a report would break both the line and the length checks.
  const std::string forged = "12\n[Error] forged line \x1b[31m" + std::string(1 << 20, 'x');
  auto* n = Asset<NodeInt>("Coins", "bad", std::int32_t{7});
  auto* s = Asset<NodeString>("Name", "key\nforged", std::string("ok"));
  auto* g = engine::Assets::Load<NodeGroupBasic>("Group", [&](NodeGroupBasic& g) {
    g.nodeValue.nodeSetting.key = "group";
    g.nodeValue.arrayObject.emplace_back(n);
  });
  WriteRaw(File("bad"), forged);
  // The JSON string is opened and never closed, so the group's parser fails on the same
  // hostile-looking content.
  WriteRaw(File("group"), "{\"Values\": \"" + forged);
  engine::LogSink sink;
  n->Load();
  g->Load();
  s->Save();
  // The data path ends in a separator, so parent_path only strips that and names the data folder
  // itself.
  const fs::path folder = Folder().parent_path();
  fs::remove_all(folder);
  // With a file where the folder belongs, the second save of s must fail, and its report has to
  // name a key that contains a line break.
  WriteRaw(folder, "a file in place of the folder");
  s->Save();
  // Takes the planted file away, so that a folder can be created in its place again.
  fs::remove(folder);
  EXPECT_EQ(n->Value(), 7);
  // Expects at least one report each from the node, the group and the failed save; the messages
  // below also read the first and last entries, so the list must not be empty.
  ASSERT_GE(sink.Entries().size(), 3u);
  for (const engine::LogEntry& e : sink.Entries()) {
    EXPECT_LT(e.text.size(), 500u) << e.text.substr(0, 200);
    EXPECT_EQ(e.text.find('\n'), std::string::npos) << e.text.substr(0, 200);
    EXPECT_EQ(e.text.find('\x1b'), std::string::npos) << e.text.substr(0, 200);
    EXPECT_EQ(e.text.find(engine::Application::persistentDataPath()), std::string::npos) << e.text.substr(0, 200);
  }
  // The quote covers the first 120 bytes of the input, counted before escaping. The text up to and
  // including [31m is 28 bytes long, so 92 x follow. Escaping lengthens the line break to two
  // characters and the escape character to four, without reducing the number of x. The length in
  // brackets is that of the whole input.
  const std::string start = "\"12\\n[Error] forged line \\x1B[31m" + std::string(120 - 28, 'x') + "\"... (" +
                            std::to_string(forged.size()) + " bytes)";
  EXPECT_TRUE(sink.Contains(LogType::Exception, "Coins:Load:Tovrin/bad.save:")) << sink.Entries().at(0).text.substr(0, 300);
  EXPECT_TRUE(sink.Contains(LogType::Exception, start)) << sink.Entries().at(0).text.substr(0, 300);
  EXPECT_TRUE(sink.Contains(LogType::Exception, "Tovrin/key\\nforged.save")) << sink.Entries().back().text.substr(0, 300);
}

TEST_F(SaveTest, KeysThatLeaveTheFolderAreRefusedWithAReport) {
  // The first parent_path strips the trailing separator and the second steps out of the data
  // folder, to where ../escape would land.
  const fs::path outside = Folder().parent_path().parent_path();
  // The second key goes down one folder and up two, so checking only the start of a key would miss
  // it. The last needs its explicit length of 3, because the literal would otherwise end at the
  // zero byte.
  const std::vector<std::string> keys = {"../escape", "a/../../escape", "/tmp/escape", "a\\b", std::string("a\0b", 3)};
  for (const std::string& key : keys) {
    // Each pass authors a node under the same name, Refused, so the engine is reset before the
    // next one.
    engine::Engine::Reset();
    engine::LogSink sink;
    auto* n = Asset<NodeInt>("Refused", key, std::int32_t{3});
    n->Save();
    n->Load();
    n->Delete();
    EXPECT_EQ(n->Value(), 3);
    // One report each for Save, Load and Delete; the direct store calls come after this count and
    // so do not affect it.
    EXPECT_EQ(sink.Count(LogType::Exception), 3u) << key;
    EXPECT_TRUE(sink.Contains(LogType::Exception, "yPersistentData:PathKey:")) << key;
    EXPECT_FALSE(yPersistentData::SetString(key, "1"));
    EXPECT_FALSE(yPersistentData::HasKey(key));
    // The empty string is how PathKey signals a refusal, and it cannot be confused with the empty
    // key, whose path ends in .save.
    EXPECT_EQ(yPersistentData::PathKey(key), "");
  }
  EXPECT_FALSE(fs::exists(outside / "escape.save"));
  EXPECT_FALSE(fs::exists(Folder().parent_path() / "escape.save"));
  EXPECT_FALSE(fs::exists("/tmp/escape.save"));
  EXPECT_EQ(FilesIn(Folder()), std::vector<std::string>{});
}

TEST_F(SaveTest, NamesThatOnlyLookOddStayInsideTheFolder) {
  // "..." is a file name, not a ".." segment.
  for (const char* key : {"..", ".", "./x", "a/..b", "a//b"}) {
    EXPECT_NE(yPersistentData::PathKey(key), "") << key;
  }
  EXPECT_TRUE(yPersistentData::SetString("..", "dots"));
  // The suffix joins the two dots into the single file name ...save, so the key never acts as a
  // step upwards.
  EXPECT_EQ(ReadRaw(Folder() / "...save"), "dots");
}

TEST_F(SaveTest, AFolderInPlaceOfTheFileFailsTheWriteWithAReport) {
  auto* n = Asset<NodeInt>("N", "dir/n", std::int32_t{1});
  // Gives the folder one ordinary file, which the list at the end has to show as the only one.
  n->Save();
  // A folder where the file should be: the rename over it fails.
  fs::create_directories(Folder() / "blocked.save");
  auto* blocked = Asset<NodeInt>("Blocked", "blocked", std::int32_t{2});
  engine::LogSink sink;
  blocked->Save();
  EXPECT_TRUE(sink.Contains(LogType::Exception, "yPersistentData:SetString:"));
  EXPECT_TRUE(fs::is_directory(Folder() / "blocked.save"));
  // FilesIn lists regular files only, so the folder blocked.save is left out, while a temporary
  // left by the failed rename would appear.
  EXPECT_EQ(FilesIn(Folder()), std::vector<std::string>{"dir/n.save"});
}

TEST_F(SaveTest, AFileInPlaceOfTheFolderFailsTheWriteWithReports) {
  // The key a/b needs a folder named a, and this file takes its place.
  WriteRaw(Folder() / "a", "a file, not a folder");
  auto* n = Asset<NodeInt>("N", "a/b", std::int32_t{1});
  engine::LogSink sink;
  n->Save();
  // Both steps report: first creating the folder, then the write that depended on it.
  EXPECT_TRUE(sink.Contains(LogType::Exception, "yApp.CreateDirectory:"));
  EXPECT_TRUE(sink.Contains(LogType::Exception, "yPersistentData:SetString:"));
  EXPECT_EQ(ReadRaw(Folder() / "a"), "a file, not a folder");
}

// ---------------------------------------------------------------------------------------------
// The store

TEST_F(SaveTest, TheStoreReadsAndWritesTextAndBytes) {
  EXPECT_TRUE(yPersistentData::SetString("t", "h\xC3\xA9llo"));
  EXPECT_TRUE(yPersistentData::HasKey("t"));
  EXPECT_EQ(yPersistentData::GetString("t"), "h\xC3\xA9llo");
  EXPECT_EQ(ReadRaw(File("t")), "h\xC3\xA9llo");  // no byte-order mark

  // Includes a zero, 255, both line-end characters and the bytes of a byte-order mark, so treating
  // the data as text would be likely to change it.
  const std::vector<std::uint8_t> bytes = {0, 255, 10, 13, 0xEF, 0xBB, 0xBF};
  EXPECT_TRUE(yPersistentData::SetBytes("b", bytes));
  EXPECT_EQ(yPersistentData::GetBytes("b"), bytes);

  engine::LogSink sink;
  EXPECT_EQ(yPersistentData::GetBytes("missing"), std::vector<std::uint8_t>{});
  EXPECT_EQ(yPersistentData::GetString("missing"), "");
  // GetString returns an empty string for a missing file as well as an empty one; TryGetString
  // keeps the two apart with nullopt.
  EXPECT_EQ(yPersistentData::TryGetString("missing"), std::nullopt);
  EXPECT_TRUE(sink.Contains(LogType::Exception, "yPersistentData:GetBytes:"));
  EXPECT_TRUE(sink.Contains(LogType::Exception, "yPersistentData:GetString:"));
  EXPECT_FALSE(yPersistentData::HasKey("missing"));
}

TEST_F(SaveTest, DeleteKeyAndDeleteAllLogOnlyUnderTheApplicationDebugSwitch) {
  yPersistentData::SetString("x", "1");
  yPersistentData::SetString("sub/y", "2");
  {
    // Each part has its own sink, so the log lines of one setting of the switch cannot satisfy or
    // spoil the check of another.
    engine::LogSink sink;
    yApp::CanDebug = true;
    EXPECT_TRUE(yPersistentData::DeleteKey("x"));
    EXPECT_TRUE(sink.Contains(LogType::Log, "yPersistentData:DeleteKey:x"));
    EXPECT_TRUE(yPersistentData::DeleteKey("x"));  // already gone: nothing to do
  }
  EXPECT_FALSE(yPersistentData::HasKey("x"));
  {
    engine::LogSink sink;
    yApp::CanDebug = false;
    EXPECT_TRUE(yPersistentData::DeleteAll());
    EXPECT_EQ(sink.Count(LogType::Log), 0u);
  }
  // DeleteAll removes the folder itself and not just its content, which is why the write at the
  // end has to create it again.
  EXPECT_FALSE(fs::exists(Folder()));
  EXPECT_TRUE(yPersistentData::DeleteAll());  // no folder: nothing to do
  {
    engine::LogSink sink;
    yApp::CanDebug = true;
    yPersistentData::DeleteAll();
    EXPECT_TRUE(sink.Contains(LogType::Log, "yPersistentData:DeleteAll"));
  }
  EXPECT_TRUE(yPersistentData::SetString("again", "3"));  // the folder comes back on demand
}

TEST_F(SaveTest, ATextureFileRoundTripsAndAnythingElseGivesTheFallback) {
  // The sides differ and the two colored pixels lie in opposite corners, so swapped axes or a
  // flipped image would show.
  auto* t = engine::New<engine::Texture2D>(3, 2);
  t->SetPixel(0, 0, Color(1, 0, 0, 1));
  t->SetPixel(2, 1, Color(0, 0, 1, 1));
  EXPECT_TRUE(yPersistentData::SetTexture("pics/shot.png", t));
  // Texture names are used as given, without the .save suffix that keys receive.
  EXPECT_TRUE(fs::exists(Folder() / "pics" / "shot.png"));

  auto* fallback = engine::New<engine::Texture2D>(1, 1);
  engine::Texture2D* back = yPersistentData::GetTexture("pics/shot.png", fallback);
  // A failed read returns the fallback pointer itself, so a different pointer means that an image
  // was loaded.
  ASSERT_NE(back, fallback);
  EXPECT_EQ(back->width(), 3);
  EXPECT_EQ(back->height(), 2);
  EXPECT_TRUE(back->isCompressed());
  EXPECT_EQ(back->GetPixel(0, 0), Color(1, 0, 0, 1));
  EXPECT_EQ(back->GetPixel(2, 1), Color(0, 0, 1, 1));

  EXPECT_EQ(yPersistentData::GetTexture("none.png", fallback), fallback);
  WriteRaw(Folder() / "junk.png", "not an image");
  engine::LogSink sink;
  EXPECT_EQ(yPersistentData::GetTexture("junk.png", fallback), fallback);
  EXPECT_TRUE(sink.Contains(LogType::Exception, "yPersistentData:GetTexture:junk.png"));
  EXPECT_EQ(yPersistentData::GetTexture("../shot.png", fallback), fallback);
  EXPECT_TRUE(sink.Contains(LogType::Exception, "yPersistentData:PathFile:../shot.png"));

  auto* render = engine::New<engine::RenderTexture>(2, 2);
  // Three refusals, none of which writes a file: a render texture, no texture at all, and a path
  // that leaves the folder.
  EXPECT_FALSE(yPersistentData::SetTexture("r.png", render));
  EXPECT_FALSE(yPersistentData::SetTexture("r.png", nullptr));
  EXPECT_FALSE(yPersistentData::SetTexture("../r.png", t));
  EXPECT_FALSE(fs::exists(Folder() / "r.png"));
}

TEST_F(SaveTest, AStaleTemporaryOfADeadWriterGoesWithTheNextWrite) {
  // A pid that is certainly gone: a child that has exited and been reaped.
  const pid_t child = ::fork();
  // The child leaves through _exit, so it does not run the exit handlers it inherited from the
  // test program.
  if (child == 0) ::_exit(0);
  ASSERT_GT(child, 0);
  int status = 0;
  // Until it is reaped, an exited child still occupies its pid and would count as existing.
  ASSERT_EQ(::waitpid(child, &status, 0), child);

  fs::create_directories(Folder());
  // The number after .tmp. is the writer's pid, which decides whether the file is stale. Of the
  // four planted files only this one has both a dead writer and the name of the file being saved.
  const std::string dead = ".k.save.tmp." + std::to_string(child) + ".0";
  const std::string mine = ".k.save.tmp." + std::to_string(::getpid()) + ".7";
  // The parent process is alive but is not this one, so its file must stay as well.
  const std::string parent = ".k.save.tmp." + std::to_string(::getppid()) + ".1";
  const std::string other = ".other.save.tmp." + std::to_string(child) + ".0";
  for (const std::string& name : {dead, mine, parent, other}) WriteRaw(Folder() / name, "partial");

  ASSERT_TRUE(yPersistentData::SetString("k", "whole"));
  std::vector<std::string> expected = {mine, parent, other, "k.save"};
  // FilesIn returns sorted names, and the order of these depends on the pids.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(FilesIn(Folder()), expected);
}

TEST_F(SaveTest, PlayerPrefsFlushAndClear) {
  engine::PlayerPrefs::ReloadForTests();
  engine::PlayerPrefs::SetInt("Promotion-Bomb", 3);
  {
    engine::LogSink sink;
    yApp::CanDebug = true;
    EXPECT_TRUE(yPlayerPrefs::SaveAll());
    EXPECT_TRUE(sink.Contains(LogType::Log, "yPlayerPrefs:SaveAll"));
  }
  // Reloading between SaveAll and GetInt means that the 3 has to come from what was flushed and
  // not from memory.
  engine::PlayerPrefs::ReloadForTests();
  EXPECT_EQ(engine::PlayerPrefs::GetInt("Promotion-Bomb"), 3);

  {
    engine::LogSink sink;
    yApp::CanDebug = false;
    EXPECT_TRUE(yPlayerPrefs::DeleteAll());
    EXPECT_EQ(sink.Count(LogType::Log), 0u);
  }
  // Reloads again, so that the missing key shows the stored copy was cleared too.
  engine::PlayerPrefs::ReloadForTests();
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("Promotion-Bomb"));
}

}  // namespace
}  // namespace rEri::nodes_testing
