/*
 * Fixes the exact text the JSON layer writes and what it agrees to read. Most tests render a value
 * or a parsed text and compare bytes, often parsing the result again to show that the rendering is
 * stable. The layout is the JSON library's two-space indent, but floating-point numbers are
 * written with 32-bit precision, and those that are not finite become strings. Failures of Parse
 * come back as an empty optional with an optional error text, and nesting is limited when parsing.
 */
#include "engine/platform/json_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;
using engine::json::Parse;
using engine::json::Render;

// Rendered documents: parsing and rendering again must give the same bytes.
const char* const kDocuments[] = {
    "{}",
    "[]",
    "0",
    "-5",
    "true",
    "null",
    "\"text\"",
    "1.0",
    "{\n  \"Values\": {}\n}",
    "{\n  \"Values\": {\n    \"coins\": 120,\n    \"name\": \"a b\",\n    \"sound\": true,\n    \"none\": null\n  }\n}",
    "{\n  \"a\": [\n    1,\n    -2,\n    3\n  ],\n  \"b\": []\n}",
    "[\n  {\n    \"x\": 1.5\n  },\n  {},\n  [\n    []\n  ]\n]",
    "{\n  \"Values\": {\n    \"inner\": {\n      \"Values\": {\n        \"k\": 0.1\n      }\n    }\n  }\n}",
    "{\n  \"s\": \"q\\\" b\\\\ n\\n r\\r t\\t f\\f b\\b u\\u0001\\u001f\"\n}",
    "{\n  \"utf8\": \"\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\x88 / \xe2\x80\xa8\"\n}",
    "[\n  1.0,\n  0.5,\n  1E-05,\n  1.234568E+07,\n  16777216.0,\n  1.23456776,\n  -0.333333343,\n  3.402823E+38\n]",
    "[\n  \"NaN\",\n  \"Infinity\",\n  \"-Infinity\"\n]",
    "{\n  \"big\": 9223372036854775807,\n  \"small\": -9223372036854775808,\n  \"ubig\": 18446744073709551615\n}",
    "{\n  \"WARNING!!\": \"x\",\n  \"Hash\": \"ab\",\n  \"Content\": {\n    \"Values\": {\n      \"z\": 1,\n      \"a\": 2\n    }\n  }\n}",
};

TEST(JsonTextTest, ParseThenRenderGivesTheSameBytes) {
  for (const char* doc : kDocuments) {
    std::string error;
    const auto parsed = Parse(doc, &error);
    ASSERT_TRUE(parsed.has_value()) << doc << "\n" << error;
    // Compares contents, since Render gives a std::string; the documents are therefore written
    // exactly in the output layout.
    EXPECT_EQ(Render(*parsed), doc);
  }
}

TEST(JsonTextTest, SimpleDocumentsMatchTheLibraryDump) {
  // Without floats the layout rules are the library's indent-2 dump.
  const char* const simple[] = {
      "{\"a\":1,\"b\":[1,2,{\"c\":\"d\"}],\"e\":{},\"f\":[],\"g\":null,\"h\":false}",
      "[[],[[1]],{\"x\":{\"y\":{\"z\":-3}}}]",
      "{\"esc\":\"\\\"\\\\\\n\\t\\u0002 \xc3\xa9\"}",
      "{\"z\":1,\"a\":2,\"m\":3}",
  };
  for (const char* text : simple) {
    const auto parsed = Parse(text);
    ASSERT_TRUE(parsed.has_value()) << text;
    // The library's own dump can serve as the reference only because these texts hold no
    // floating-point numbers.
    EXPECT_EQ(Render(*parsed), parsed->dump(2)) << text;
  }
}

TEST(JsonTextTest, FloatsAsThirtyTwoBitTexts) {
  struct Row {
    float value;
    const char* text;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // The rows fit seven significant digits where those read back as the same float, and nine
  // otherwise: 0.1f gives "0.1", but 1.2345678f needs "1.23456776". 123456789 lies between floats
  // that are 8 apart and lands on 123456792. Whole numbers keep ".0", and negative zero loses its
  // sign.
  const Row rows[] = {
      {1.0f, "1.0"},           {0.5f, "0.5"},         {0.00001f, "1E-05"},   {3.0f, "3.0"},
      {-2.0f, "-2.0"},         {0.1f, "0.1"},         {1e7f, "1E+07"},       {1.2345678f, "1.23456776"},
      {12345678.0f, "12345678.0"}, {16777216.0f, "16777216.0"}, {123456789.0f, "123456792.0"},
      {-0.0f, "0.0"},          {nan, "\"NaN\""},      {inf, "\"Infinity\""}, {-inf, "\"-Infinity\""},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(Render(Json(r.value)), r.text) << r.text;
    // For NaN and the infinities this reads back a string, not a number, which renders to the same
    // quoted text.
    const auto back = Parse(Render(Json(r.value)));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(Render(*back), r.text);
  }
  // A double reaches the text as the float it rounds to.
  EXPECT_EQ(Render(Json(0.1)), "0.1");
  // Beyond the range of a float the value becomes infinite; below its smallest step, as on the
  // next line, it becomes zero.
  EXPECT_EQ(Render(Json(1e300)), "\"Infinity\"");
  EXPECT_EQ(Render(Json(1e-60)), "0.0");
}

TEST(JsonTextTest, FloatMembersInsideContainers) {
  Json doc = Json::object();
  doc["f"] = 1.2345678f;
  // The NaN is stored as a number and turns into a string only when rendered.
  doc["list"] = Json::array({1.0f, 2.5f, std::numeric_limits<float>::quiet_NaN()});
  EXPECT_EQ(Render(doc), "{\n  \"f\": 1.23456776,\n  \"list\": [\n    1.0,\n    2.5,\n    \"NaN\"\n  ]\n}");
}

TEST(JsonTextTest, StringEscapes) {
  EXPECT_EQ(Render(Json("a\"b\\c/d")), "\"a\\\"b\\\\c/d\"");
  // The length is given because the text starts with a NUL. 0x7F is not escaped, unlike the
  // control characters below 0x20.
  EXPECT_EQ(Render(Json(std::string("\x00\x1f\x7f", 3))), "\"\\u0000\\u001f\x7f\"");
  EXPECT_EQ(Render(Json("\xc3\xa9")), "\"\xc3\xa9\"");  // kept as UTF-8
  // A bad sequence becomes U+FFFD, so the rendering parses again.
  const std::string bad = Render(Json(std::string("a\xff" "b")));
  // The literal is split because "b" is a hex digit and would otherwise be read as part of the
  // escape before it.
  EXPECT_EQ(bad, "\"a\xef\xbf\xbd" "b\"");
  EXPECT_TRUE(Parse(bad).has_value());
}

TEST(JsonTextTest, NamesAreEscapedToo) {
  Json doc = Json::object();
  doc["a\"b\n"] = 1;
  EXPECT_EQ(Render(doc), "{\n  \"a\\\"b\\n\": 1\n}");
}

TEST(JsonTextTest, MemberOrderIsKeptAndDuplicatesKeepTheLastValue) {
  const auto parsed = Parse("{\"b\": 1, \"a\": 2, \"b\": 3}");
  ASSERT_TRUE(parsed.has_value());
  // The repeated "b" takes the new value 3 but keeps its first position, ahead of "a".
  EXPECT_EQ(Render(*parsed), "{\n  \"b\": 3,\n  \"a\": 2\n}");
}

TEST(JsonTextTest, ParseRefusesWithoutThrowing) {
  // Strict JSON only: trailing commas, text after the value, comments, single quotes, invalid
  // UTF-8 and cut-off words are all refused.
  const char* const bad[] = {"", "{", "{\"a\":}", "[1,]", "{} x", "// c\n{}", "{'a':1}", "\"\xff\"", "nul"};
  for (const char* text : bad) {
    std::string error;
    EXPECT_FALSE(Parse(text, &error).has_value()) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
  EXPECT_FALSE(Parse("[").has_value());  // no error text asked for
}

TEST(JsonTextTest, DepthLimit) {
  // A depth of 3 gives "[[[]]]".
  const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  // The limit itself is still accepted; one level more is refused below.
  const auto ok = Parse(nested(engine::json::kMaxDepth));
  ASSERT_TRUE(ok.has_value());
  const std::string rendered = Render(*ok);
  EXPECT_EQ(Render(*Parse(rendered)), rendered);
  std::string error;
  EXPECT_FALSE(Parse(nested(engine::json::kMaxDepth + 1), &error).has_value());
  EXPECT_FALSE(error.empty());
  // Brackets inside strings do not count.
  EXPECT_TRUE(Parse("\"" + std::string(2000, '[') + "\"").has_value());
}

TEST(JsonTextTest, DeepDocumentsRenderWithoutRecursion) {
  Json doc = Json::array();
  Json* cur = &doc;
  for (int i = 0; i < 3000; ++i) {
    // Each pass puts an empty array into the innermost one and steps into it. The pointer stays
    // valid because an array is not changed again once cur has moved on.
    cur->push_back(Json::array());
    cur = &(*cur)[0];
  }
  const std::string text = Render(doc);
  EXPECT_EQ(text.substr(0, 5), "[\n  [");
  EXPECT_EQ(text.back(), ']');
}

TEST(JsonTextTest, BinaryValuesAsByteArrays) {
  // JSON has no binary type, so the bytes are written as an ordinary array of numbers, in the same
  // layout.
  EXPECT_EQ(Render(Json::binary({1, 255})), "[\n  1,\n  255\n]");
  EXPECT_EQ(Render(Json::binary({})), "[]");
}

}  // namespace
