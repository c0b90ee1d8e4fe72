/*
 * Checks how ReadRecord fills C++ structs from JSON text. Each struct has a Fields method that
 * ties member names to variables, and nested records and arrays are filled through the Fields of
 * their own element type. RecordLimits bounds size, depth and array length and chooses how names
 * are matched; a refused input returns false with a short error text.
 */
#include "engine/platform/record_mapper.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace engine::json {
namespace {

struct Person {
  std::string name, id;
  void Fields(RecordFields& f) {
    f.Text("name", name);
    f.Text("id", id);
  }
};

struct Request {
  std::string id, message, data;
  // Optional, so that an absent sender can be told from one with empty fields.
  std::optional<Person> from;
  void Fields(RecordFields& f) {
    f.Text("id", id);
    f.Record("from", from);
    f.Text("message", message);
    f.Text("data", data);
  }
};

// Flattens a nested reply: the cursor sits under paging.cursors in the JSON, but callers get it as
// a plain member. The local structs exist only to describe that path.
struct Inbox {
  std::vector<Request> data;
  std::string after;
  void Fields(RecordFields& f) {
    f.Array("data", data);
    struct Cursors {
      std::string after;
      void Fields(RecordFields& g) { g.Text("after", after); }
    };
    struct Paging {
      Cursors cursors;
      void Fields(RecordFields& g) { g.Record("cursors", cursors); }
    };
    Paging paging;
    f.Record("paging", paging);
    // Works only because Record has filled the local paging by the time it returns. When the JSON
    // has no such member, after becomes empty.
    after = paging.cursors.after;
  }
};

// Names match whatever their case, the first matching member wins, unknown members and entries
// that are not objects are skipped, numbers and bools read as their text, a missing sub-record
// stays absent.
TEST(RecordMapperTest, MembersMatchWithoutRegardToCaseAndUnknownOnesAreIgnored) {
  const std::string text = R"({"DATA":[
      {"Id":"1_2","FROM":{"Name":"Ann","ID":"42"},"message":"hi","Data":1250,"extra":{"deep":[1,2]}},
      7, "x",
      {"id":"3","data":true,"from":null},
      {"id":"4","Data":"a","data":"b","from":"not an object"}],
    "Paging":{"Cursors":{"before":"b","AFTER":"z"}},"unlisted":1})";
  Inbox inbox;
  std::string error;
  ASSERT_TRUE(ReadRecord(text, inbox, error)) << error;
  // Five entries less the 7 and the "x" leave three, so the record with id "3" is at index 1.
  ASSERT_EQ(inbox.data.size(), 3u);
  EXPECT_EQ(inbox.data[0].id, "1_2");
  ASSERT_TRUE(inbox.data[0].from.has_value());
  EXPECT_EQ(inbox.data[0].from->name, "Ann");
  EXPECT_EQ(inbox.data[0].from->id, "42");
  EXPECT_EQ(inbox.data[0].data, "1250");
  EXPECT_EQ(inbox.data[0].message, "hi");
  EXPECT_EQ(inbox.data[1].data, "true");
  EXPECT_FALSE(inbox.data[1].from.has_value());
  EXPECT_EQ(inbox.data[2].data, "a");
  EXPECT_FALSE(inbox.data[2].from.has_value());
  EXPECT_EQ(inbox.after, "z");

  // Exact matching on request.
  RecordLimits exact;
  exact.ignoreCase = false;
  Person p;
  // With case ignored the first member, "Name", would win and give "Upper"; exact matching skips
  // it.
  ASSERT_TRUE(ReadRecord(R"({"Name":"Upper","name":"lower"})", p, error, exact));
  EXPECT_EQ(p.name, "lower");
}

TEST(RecordMapperTest, BadOrUnboundedInputIsRefusedAndLeavesTheRecord) {
  RecordLimits small;
  small.maxBytes = 64;
  small.maxDepth = 4;
  // Five arrays inside the enclosing object make six levels, over the limit of 4. The long name
  // below makes 91 bytes, over the limit of 64.
  const std::string deep = std::string(5, '[') + std::string(5, ']');
  struct Case {
    std::string text;
    const char* error;
  } cases[] = {
      {"", "not JSON"},
      {"{\"name\":", "not JSON"},
      {"[1,2]", "not a JSON object"},
      {"\"text\"", "not a JSON object"},
      {"{\"name\":\"" + std::string(80, 'a') + "\"}", "too large"},
      {"{\"a\":" + deep + "}", "nested too deeply"},
      // Brackets inside strings do not count as nesting.
      {R"({"name":"[[[[[[[[["})", nullptr},
  };
  for (const Case& c : cases) {
    // Filled beforehand, so that a refused input which had already written to the record would
    // show.
    Person p{.name = "kept", .id = "kept"};
    std::string error;
    const bool ok = ReadRecord(c.text, p, error, small);
    if (c.error) {
      EXPECT_FALSE(ok) << c.text;
      EXPECT_EQ(error, c.error) << c.text;
      EXPECT_EQ(p.name, "kept");
    } else {
      EXPECT_TRUE(ok) << c.text << " " << error;
      EXPECT_EQ(p.name, "[[[[[[[[[");
    }
  }

  // A long array keeps its first maxItems entries.
  RecordLimits few;
  // Going over maxItems is not an error, unlike the byte and depth limits: the read succeeds and
  // drops the rest.
  few.maxItems = 2;
  Inbox inbox;
  std::string error;
  ASSERT_TRUE(ReadRecord(R"({"data":[{"id":"1"},{"id":"2"},{"id":"3"}]})", inbox, error, few));
  ASSERT_EQ(inbox.data.size(), 2u);
  EXPECT_EQ(inbox.data[1].id, "2");
}

}  // namespace
}  // namespace engine::json
