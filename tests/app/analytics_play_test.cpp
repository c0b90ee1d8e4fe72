// A headless level played by a deployment with a tracking id and a collect endpoint sends its
// analytics hits to the local test server, and plays exactly as without them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/platform/encoding.h"
#include "program_support.h"
#include "support/test_server.h"

namespace {

using test_support::TestServer;
using namespace app::testing;

// The "key=value" parameters of a recorded query, decoded.
std::vector<std::string> Params(const std::string& query) {
  std::vector<std::string> out;
  std::size_t start = 0;
  // The `<=` lets one last pass run when `start` equals the size, so a trailing separator yields
  // an empty entry: for "a=1&" the second pass starts at 4, `substr(4)` is empty and the loop
  // breaks. An empty query gives one empty string.
  while (start <= query.size()) {
    const std::size_t amp = query.find('&', start);
    // Splitting comes before decoding, so an escaped ampersand inside a value cannot cut a
    // parameter in two.
    out.push_back(engine::encoding::UnEscapeURL(query.substr(start, amp == std::string::npos ? std::string::npos : amp - start)));
    if (amp == std::string::npos) break;
    start = amp + 1;
  }
  return out;
}

bool Has(const std::vector<std::string>& params, const std::string& p) {
  return std::find(params.begin(), params.end(), p) != params.end();
}

TEST(AnalyticsPlay, AHeadlessLevelSendsItsHitsAndPlaysTheSame) {
  TestServer server;
  ASSERT_TRUE(server.Start({{"/collect", {{"body", ""}}}})) << server.failure();
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(FreshDataDir("files"));
  fs::create_directories(dir);
  const std::string settings = (dir / "settings.json").string();
  // The stream is a temporary that closes at the end of this statement, so the file is complete
  // before the program reads it.
  std::ofstream(settings) << "{\"analytics.host\": \"127.0.0.1\", \"analytics.port\": \"" << server.port()
                          << "\", \"http.caFile\": \"" << server.caFile()
                          << "\", \"http.drainSeconds\": 10, \"config.Google-Analytics-Id\": \"UA-TEST-1\"}";
  const std::string plain = (dir / "plain.txt").string(), measured = (dir / "measured.txt").string();

  // The baseline run gets no settings file, and each run has its own data folder so that neither
  // starts from the other's progress.
  const Ran a = RunProgram({"--headless", "--level", "2", "--summary", plain}, FreshDataDir("plain"));
  ASSERT_EQ(a.code, 0) << a.out << a.err;
  // Checked before the second run, while any recorded request could only have come from the
  // unconfigured one.
  EXPECT_TRUE(server.Requests().empty());
  const Ran b = RunProgram({"--headless", "--level", "2", "--summary", measured, "--settings", settings}, FreshDataDir("measured"));
  ASSERT_EQ(b.code, 0) << b.out << b.err;
  // `Bytes` returns an empty string for an unreadable file, so two missing summaries would compare
  // equal; the search for "won" at the end rules that out.
  EXPECT_EQ(Bytes(measured), Bytes(plain));

  const auto requests = server.Requests();
  // Fatal on failure because hits 0 to 2 are indexed below.
  ASSERT_GE(requests.size(), 3u);
  std::vector<std::vector<std::string>> hits;
  for (const auto& r : requests) {
    EXPECT_EQ(r.path, "/collect");
    hits.push_back(Params(r.query));
    EXPECT_TRUE(Has(hits.back(), "tid=UA-TEST-1")) << r.query;
  }
  // The launch pair is in flight together; the level's end comes after.
  const bool startFirst = Has(hits[0], "cd=start");
  const auto& start = hits[startFirst ? 0 : 1];
  const auto& launch = hits[startFirst ? 1 : 0];
  EXPECT_TRUE(Has(start, "t=appview") && Has(start, "sc=start")) << requests[0].query;
  EXPECT_TRUE(Has(launch, "ec=Google Analytics") && Has(launch, "el=Game Launch") && !Has(launch, "sc=start"));
  const auto& finish = hits[2];
  EXPECT_TRUE(Has(finish, "t=event") && Has(finish, "ec=Finish") && Has(finish, "ea=Win") && Has(finish, "el=2"))
      << requests[2].query;
  // `rfind` from position 0 can match only at the start, making it a prefix test; `substr(3)` then
  // leaves the number, so "ev=120" is read as 120.
  const auto ev = std::find_if(finish.begin(), finish.end(), [](const std::string& p) { return p.rfind("ev=", 0) == 0; });
  ASSERT_NE(ev, finish.end());
  EXPECT_GT(std::stoi(ev->substr(3)), 0);
  EXPECT_NE(Bytes(plain).find("won"), std::string::npos) << Bytes(plain);
}

}  // namespace
