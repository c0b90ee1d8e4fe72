// The response-header collector fed raw lines, as the transfer hands them over.
#include <gtest/gtest.h>

#include "engine/platform/http_headers.h"

namespace {

using engine::HttpHeaderCollector;
using Map = std::map<std::string, std::string>;

// Each case feeds its lines to a new collector and compares the whole map, so a header too many
// fails as well as one missing.
TEST(HttpHeadersTest, LinesToHeaders) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    Map headers;
    std::string withoutProtocol;
  };
  // Names are upper-cased and values trimmed. Headers outlast the blank line that closes a
  // response but not the next status line, so only the 404 is left of three responses. A folded
  // line is joined with one space; after a refused line such as "bad name: x" it is ignored. "E:"
  // still counts, with an empty value.
  const std::vector<Case> cases = {
      {"plain",
       {"HTTP/1.1 200 OK\r\n", "Content-Type: text/plain\r\n", "x-lower:  padded \t\r\n", "\r\n"},
       {{"STATUS", "HTTP/1.1 200 OK"}, {"CONTENT-TYPE", "text/plain"}, {"X-LOWER", "padded"}},
       "200 OK"},
      {"last of a repeated name",
       {"HTTP/1.1 200 OK", "Set-Cookie: a=1", "set-cookie: b=2"},
       {{"STATUS", "HTTP/1.1 200 OK"}, {"SET-COOKIE", "b=2"}},
       "200 OK"},
      {"interim and redirect responses dropped",
       {"HTTP/1.1 100 Continue", "", "HTTP/1.1 302 Found", "Location: /b", "X-Hop: 1", "", "HTTP/1.1 404 Not Found",
        "Content-Length: 9", ""},
       {{"STATUS", "HTTP/1.1 404 Not Found"}, {"CONTENT-LENGTH", "9"}},
       "404 Not Found"},
      {"folded continuation", {"HTTP/1.0 200 OK", "X-Long: one", "  two", "\tthree"},
       {{"STATUS", "HTTP/1.0 200 OK"}, {"X-LONG", "one two three"}}, "200 OK"},
      {"no reason phrase", {"HTTP/2 204", "a: b"}, {{"STATUS", "HTTP/2 204"}, {"A", "b"}}, "204"},
      {"a server cannot forge STATUS", {"HTTP/1.1 500 Internal Server Error", "Status: 200 OK"},
       {{"STATUS", "HTTP/1.1 500 Internal Server Error"}}, "500 Internal Server Error"},
      {"not headers", {"HTTP/1.1 200 OK", "no colon here", ": no name", "bad name: x", " leading fold", "E:"},
       {{"STATUS", "HTTP/1.1 200 OK"}, {"E", ""}}, "200 OK"},
      {"nothing before a status line", {"X-Early: 1"}, {{"X-EARLY", "1"}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HttpHeaderCollector h;
    for (const std::string& line : c.lines) h.Line(line);
    EXPECT_EQ(h.headers(), c.headers);
    EXPECT_EQ(h.StatusWithoutProtocol(), c.withoutProtocol);
  }
}

TEST(HttpHeadersTest, Bounded) {
  HttpHeaderCollector h;
  h.Line("HTTP/1.1 200 OK");
  // The names are all different, so each line asks for a new entry and none merely replaces an
  // older one.
  for (int i = 0; i < 1000; ++i) h.Line("X-" + std::to_string(i) + ": v");
  EXPECT_EQ(h.headers().size(), HttpHeaderCollector::kMaxHeaders + 1);  // with STATUS
  // Each header beyond the limit is counted once as dropped.
  EXPECT_EQ(h.dropped(), 1000 - HttpHeaderCollector::kMaxHeaders);
  // One huge value and its continuations stay within the byte bound.
  HttpHeaderCollector big;
  big.Line("HTTP/1.1 200 OK");
  // Half the bound, then ten continuations of a quarter each, ask for three times the bound in
  // total.
  big.Line("X-Big: " + std::string(HttpHeaderCollector::kMaxBytes / 2, 'a'));
  for (int i = 0; i < 10; ++i) big.Line(" " + std::string(HttpHeaderCollector::kMaxBytes / 4, 'b'));
  // A repeated name replaces the value, so the short one must still be accepted after the large
  // one used up the room.
  big.Line("X-Big: small");
  EXPECT_LE(big.headers().at("X-BIG").size(), HttpHeaderCollector::kMaxBytes);
  EXPECT_EQ(big.headers().at("X-BIG"), "small");
  EXPECT_GT(big.dropped(), 0u);
}

}  // namespace
