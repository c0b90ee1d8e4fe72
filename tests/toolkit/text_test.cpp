// The text blocks: string building and composite formats, the formatted UI text, and the UI text
// that announces its changes with its relay.
#include "toolkit/ui/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform/text_format.h"
#include "engine/scene.h"

namespace rEri {
namespace {

using namespace rEri::yTool;

// Drives the text blocks from tables of inputs and compares the strings they raise or write. Texts
// is the common listener: it attaches to a string event and appends what it hears to `got`, which
// the tests clear before a new case so that a size of 1 means a single raise. Blocks are made by
// the fixture on objects of their own, given their fields, then triggered. A Texts must stay in
// place while its event can still raise, because the listener holds its address.
struct Texts {
  std::vector<std::string> got;
  template <class Event>
  void Listen(Event& event) {
    event.AddListener(Event::Listener::Lambda(nullptr, this, [this](const std::string& v) { got.push_back(v); }));
  }
};

class TextBlocksTest : public ::testing::Test {
 protected:
  // Resetting on both sides keeps objects and listeners of one test out of the next, also after a
  // failed assertion.
  void SetUp() override { engine::Engine::Reset(); }
  void TearDown() override { engine::Engine::Reset(); }
  template <class T>
  T* Make(const char* name = "block") {
    return engine::GameObject::Create(name)->AddComponent<T>();
  }
};

// The value is set between `front` and `end`. With no arguments even doubled braces stay as they
// are; with arguments the text goes through the composite format.
TEST_F(TextBlocksTest, AddStringFormatsOnlyWhenItHasArguments) {
  auto* add = Make<AddString>();
  Texts heard;
  heard.Listen(add->eventString.eventString);
  std::string wide;
  // Four fields of width 999999 would give 3,999,996 characters if nothing stopped the padding.
  for (int i = 0; i < 4; ++i) wide += "{0,999999}";
  struct Case {
    const char* front;
    const char* end;
    std::vector<std::string> args;
    std::string value;
    std::string out;
  };
  // In the fourth row "{{0}}" becomes "{0}", width 3 pads "a" on the left to "  a" and width -3
  // pads it on the right to "a  ".
  const Case cases[] = {
      {"Score ", "", {}, "12", "Score 12"},
      {"", "", {}, "{{0}} {0}", "{{0}} {0}"},  // no arguments: the text as it is
      {"[", "]", {"a", "b"}, "{1}-{0}", "[b-a]"},
      {"", "", {"a"}, "{{0}} {0,3}|{0,-3}|", "{0}   a|a  |"},
      {"", "", {"a"}, "{5} {x} {0", "{5} {x} {0"},  // kept as written
      {"", "", {"{1}"}, "{0}", "{1}"},              // an argument is not read again
  };
  for (const Case& c : cases) {
    add->front = c.front;
    add->end = c.end;
    add->arg = c.args;
    heard.got.clear();
    add->Add(c.value);
    ASSERT_EQ(heard.got.size(), 1u) << c.value;
    EXPECT_EQ(heard.got[0], c.out) << c.value;
  }
  // A format that would pad to megabytes stops at the cap.
  add->arg = {"x"};
  heard.got.clear();
  // The last table row left `front` and `end` empty, so the whole output comes from the padded
  // fields.
  add->Add(wide);
  ASSERT_EQ(heard.got.size(), 1u);
  EXPECT_EQ(heard.got[0].size(), engine::text::kCompositeOutputLimit);
}

// Covers both ways in: a whole new format through Format, and a single argument through Arg or a
// FormatArg.
TEST_F(TextBlocksTest, FormatStringFillsItsArgumentsOnce) {
  auto* format = Make<FormatString>();
  Texts heard;
  heard.Listen(format->eventString);
  struct Case {
    const char* format;
    std::vector<std::string> args;
    const char* out;
  };
  // Spaces inside the braces are accepted, and an index with no argument stays as written. In the
  // third row a second pass would turn "{1}x" into "xx". In the fourth, F2 leaves the string "7"
  // alone and width 4 makes "ab" into "  ab".
  const Case cases[] = {
      {"{ 0 } of {1}", {"3", "5"}, "3 of 5"},
      {"{ 0 } of {1}", {"3"}, "3 of {1}"},
      {"{0}{1}", {"{1}", "x"}, "{1}x"},  // a typed or downloaded argument injects nothing
      {"{0:F2} {1,4}", {"7", "ab"}, "7   ab"},
      {"{2}", {"a", "b"}, "{2}"},
      {"no braces", {}, "no braces"},
  };
  for (const Case& c : cases) {
    format->args = c.args;
    heard.got.clear();
    format->Format(c.format);
    EXPECT_EQ(heard.got, (std::vector<std::string>{c.out})) << c.format;
    // Format also stores what it was given, so a later Arg call can fill the same format again.
    EXPECT_EQ(format->format, c.format);
  }

  format->args = {"1", "2"};
  format->format = "{0}/{1}";
  heard.got.clear();
  // Arg replaces one entry and raises at once: "1/2" becomes "1/9". The relay then changes index 0
  // and the 9 is kept, giving "4/9".
  format->Arg(1, "9");
  auto* arg = Make<FormatArg>();
  arg->target = format;
  arg->index = 0;
  arg->Value("4");
  EXPECT_EQ(heard.got, (std::vector<std::string>{"1/9", "4/9"}));
}

// With one argument the valid index is 0, so 1 and -1 are the nearest misses on either side. Both
// are refused before the list changes or an event is raised. The object names matter because the
// warnings begin with them.
TEST_F(TextBlocksTest, AnArgumentOutsideTheListIsReportedAndIgnored) {
  auto* format = Make<FormatString>("counter");
  format->format = "{0}";
  format->args = {"a"};
  Texts heard;
  heard.Listen(format->eventString);
  engine::LogSink sink;
  format->Arg(1, "b");
  format->Arg(-1, "b");
  auto* arg = Make<FormatArg>("relay");
  arg->Value("c");  // no target
  EXPECT_TRUE(heard.got.empty());
  EXPECT_EQ(format->args, (std::vector<std::string>{"a"}));
  EXPECT_TRUE(sink.Contains(engine::LogType::Warning, "counter:Arg:index 1 is outside the 1 arguments; ignored"));
  EXPECT_TRUE(sink.Contains(engine::LogType::Warning, "counter:Arg:index -1 is outside"));
  EXPECT_TRUE(sink.Contains(engine::LogType::Warning, "relay:Value:no target"));
  EXPECT_EQ(sink.Count(engine::LogType::Exception), 0u);
}

TEST_F(TextBlocksTest, FormatTextWritesItsTargetOnKeyAndEnable) {
  engine::GameObject* go = engine::GameObject::Create("label");
  auto* label = go->AddComponent<yText>();
  int announced = 0;
  label->onTextChange.AddListener(engine::VoidEvent::Listener::Lambda(nullptr, &announced, [&] { ++announced; }));
  // Inactive while the fields are filled in, so the refresh on enabling sees all of them.
  go->SetActive(false);
  auto* format = go->AddComponent<FormatText>();
  format->target = label;
  format->front = "<";
  format->end = ">";
  format->args = {"3", "5"};
  format->key = "{0} of {1}";
  go->SetActive(true);  // enabling refreshes
  EXPECT_EQ(label->text(), "<3 of 5>");
  // Setting the key refreshes without a separate call: "{1}!" gives "5!", and front and end make
  // it "<5!>".
  format->Key("{1}!");
  EXPECT_EQ(label->text(), "<5!>");
  EXPECT_EQ(format->Key(), "{1}!");
  // One write from enabling and one from Key.
  EXPECT_EQ(announced, 2);

  // A target of the base text type works too; its text is a plain field, with no announcement.
  auto* plain = engine::GameObject::Create("plain")->AddComponent<engine::Text>();
  format->target = plain;
  format->Refresh();
  EXPECT_EQ(plain->text, "<5!>");
  format->target = {};
  format->Refresh();  // no target: nothing to write
}

TEST_F(TextBlocksTest, AnnouncingTextFiresOnEveryWriteButPassiveOnes) {
  auto* label = Make<yText>();
  int announced = 0;
  label->onTextChange.AddListener(engine::VoidEvent::Listener::Lambda(nullptr, &announced, [&] { ++announced; }));
  label->text("a");
  // Writing the same text again still announces, so the count is 2 with no comparison of old and
  // new.
  label->text("a");
  label->textPassive("quiet");
  EXPECT_EQ(announced, 2);
  EXPECT_EQ(label->text(), "quiet");
  // Writing through the base type must still reach the announcing setter, which raises the count
  // from 2 to 3.
  WriteText(label, "via the base");
  EXPECT_EQ(announced, 3);
  EXPECT_EQ(label->text(), "via the base");
}

TEST_F(TextBlocksTest, TextChangeRelayFollowsUntilDestroyedEvenWhenDisabled) {
  auto* label = Make<yText>();
  // Written before the relay exists, yet "start" is expected first: on activation the relay passes
  // on the text its target already holds.
  label->textPassive("start");
  engine::GameObject* go = engine::GameObject::Create("relay");
  go->SetActive(false);
  auto* relay = go->AddComponent<OnTextChange>();
  relay->target = label;
  Texts heard;
  heard.Listen(relay->eventString.eventString);
  go->SetActive(true);
  label->text("one");
  relay->enabled(false);
  label->text("two");
  // Destroying the relay ends its listening at once, so "three" is not heard, whereas disabling it
  // let "two" through.
  engine::DestroyImmediate(relay);
  label->text("three");
  EXPECT_EQ(heard.got, (std::vector<std::string>{"start", "one", "two"}));
}

}  // namespace
}  // namespace rEri
