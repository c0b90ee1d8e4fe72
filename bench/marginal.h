#pragma once
// The marginal cost of one listener: a benchmark family run with 0 and 10 listeners (its
// argument) gets a closing line (ns at 10 - ns at 0) / 10, and the same for its allocation
// counter, so the fixed cost of a call is not spread over the listeners. Use
// BENCH_MAIN_WITH_MARGINALS() instead of BENCHMARK_MAIN().
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

class MarginalReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration || r.error_occurred || r.iterations == 0) continue;
      const std::string name = r.benchmark_name();
      const auto slash = name.rfind('/');
      if (slash == std::string::npos) continue;
      const std::string arg = name.substr(slash + 1);
      if (arg != "0" && arg != "10") continue;
      Point& p = families_[name.substr(0, slash)][arg == "10"];
      p.ns = r.real_accumulated_time / static_cast<double>(r.iterations) * 1e9;
      const auto a = r.counters.find("allocs_per_iter");
      p.allocs = a == r.counters.end() ? 0.0 : a->second.value;
      p.seen = true;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const auto& [family, points] : families_) {
      if (!points[0].seen || !points[1].seen) continue;
      std::printf("%s marginal per listener: %.2f ns, %.2f allocations\n", family.c_str(),
                  (points[1].ns - points[0].ns) / 10.0, (points[1].allocs - points[0].allocs) / 10.0);
    }
  }

 private:
  struct Point {
    double ns = 0;
    double allocs = 0;
    bool seen = false;
  };
  std::map<std::string, std::array<Point, 2>> families_;
};

inline int RunWithMarginals(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  MarginalReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench

#define BENCH_MAIN_WITH_MARGINALS() \
  int main(int argc, char** argv) { return bench::RunWithMarginals(argc, argv); }
