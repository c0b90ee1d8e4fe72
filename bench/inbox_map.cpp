// Mapping a 100-request "/me/apprequests" answer into the inbox's records, against simdjson
// parsing the same bytes. BM_MapVsParse runs all in each iteration and reports `ratio` = mapping
// time / floor time, the floor being simdjson's parse walking every member of the parsed
// document (as the level loader's benchmark counts it); target: within 3x. `ratioParseOnly`
// compares with the bare parse, no member read.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include <nlohmann/json.hpp>
#include <simdjson.h>

#include "services/social/list_request.h"

namespace {

std::string Answer() {
  nlohmann::ordered_json data = nlohmann::ordered_json::array();
  for (int i = 0; i < 100; ++i) {
    const std::string n = std::to_string(i);
    data.push_back({{"id", "1234567890" + n + "_98765432" + n},
                    {"from", {{"name", "Sender Name " + n}, {"id", "10000000" + n}}},
                    {"to", {{"name", "Me Myself"}, {"id", "100000009999"}}},
                    {"message", "It is Your Turn"},
                    {"created_time", "2026-12-01T10:00:" + n + "+0000"},
                    {"data", std::to_string(1000 + i * 7)}});
  }
  nlohmann::ordered_json doc;
  doc["data"] = data;
  doc["paging"] = {{"cursors", {{"before", "QVFIUmFiY2RlZmdoaWprbG1ub3Bx"}, {"after", "QVFIUnN0dXZ3eHl6MDEyMzQ1Njc4"}}}};
  return doc.dump();
}

std::size_t Map(const std::string& text) {
  rEri::yFacebook::Invitations out;
  std::string error;
  rEri::yFacebook::ReadInvitations(text, out, error);
  return out.data.size();
}

std::size_t Parse(simdjson::dom::parser& parser, const simdjson::padded_string& text) {
  simdjson::dom::element root;
  if (parser.parse(text).get(root) != simdjson::SUCCESS) return 0;
  simdjson::dom::array data;
  if (root["data"].get_array().get(data) != simdjson::SUCCESS) return 0;
  return data.size();
}

// Every member's key and string bytes, read from the parsed tree.
std::size_t Walk(simdjson::dom::element e) {
  std::size_t n = 0;
  simdjson::dom::object object;
  simdjson::dom::array array;
  std::string_view text;
  if (e.get_object().get(object) == simdjson::SUCCESS) {
    for (auto field : object) n += field.key.size() + Walk(field.value);
  } else if (e.get_array().get(array) == simdjson::SUCCESS) {
    for (auto item : array) n += Walk(item);
  } else if (e.get_string().get(text) == simdjson::SUCCESS) {
    n += text.size();
  }
  return n;
}

std::size_t ParseAndWalk(simdjson::dom::parser& parser, const simdjson::padded_string& text) {
  simdjson::dom::element root;
  if (parser.parse(text).get(root) != simdjson::SUCCESS) return 0;
  return Walk(root);
}

void BM_InboxMap(benchmark::State& state) {
  const std::string text = Answer();
  for (auto _ : state) benchmark::DoNotOptimize(Map(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_InboxMap);

void BM_SimdjsonParse(benchmark::State& state) {
  const std::string text = Answer();
  const simdjson::padded_string padded(text);
  simdjson::dom::parser parser;
  for (auto _ : state) benchmark::DoNotOptimize(Parse(parser, padded));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_SimdjsonParse);

void BM_SimdjsonParseAndWalk(benchmark::State& state) {
  const std::string text = Answer();
  const simdjson::padded_string padded(text);
  simdjson::dom::parser parser;
  for (auto _ : state) benchmark::DoNotOptimize(ParseAndWalk(parser, padded));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_SimdjsonParseAndWalk);

// All in each iteration, so the ratios compare the same machine state.
void BM_MapVsParse(benchmark::State& state) {
  const std::string text = Answer();
  const simdjson::padded_string padded(text);
  simdjson::dom::parser parser;
  using Clock = std::chrono::steady_clock;
  Clock::duration map{}, floor{}, parse{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    benchmark::DoNotOptimize(Map(text));
    const auto t1 = Clock::now();
    benchmark::DoNotOptimize(ParseAndWalk(parser, padded));
    const auto t2 = Clock::now();
    benchmark::DoNotOptimize(Parse(parser, padded));
    const auto t3 = Clock::now();
    map += t1 - t0;
    floor += t2 - t1;
    parse += t3 - t2;
  }
  const auto ratio = [&](Clock::duration d) {
    return d.count() ? static_cast<double>(map.count()) / static_cast<double>(d.count()) : 0.0;
  };
  state.counters["ratio"] = ratio(floor);
  state.counters["ratioParseOnly"] = ratio(parse);
}
BENCHMARK(BM_MapVsParse);

}  // namespace

BENCHMARK_MAIN();
