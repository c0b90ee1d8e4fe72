// Memory over a long game: the program played headless over levels 1-50 and over 1-560, each
// in a fresh data folder, with the peak resident memory of each run (the kernel's high-water
// mark). `ratio` = peak of 560 levels / peak of 50 levels; target: at most 1.10. One iteration
// each: a run of all the levels takes minutes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The program's peak resident memory in MiB for `levels`, or a negative number when it failed.
double PeakMiB(const std::string& levels) {
  namespace fs = std::filesystem;
  const fs::path data = fs::temp_directory_path() / ("tovrin-bench-long-run-" + std::to_string(::getpid()) + "-" + levels);
  std::error_code ec;
  fs::remove_all(data, ec);
  fs::create_directories(data, ec);
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) {
      ::dup2(null, 1);
      ::dup2(null, 2);
    }
    ::setenv("TOVRIN_ASSETS_DIR", TOVRIN_ASSETS_ROOT, 1);
    ::execl(TOVRIN_PROGRAM, TOVRIN_PROGRAM, "--headless", "--levels", levels.c_str(), "--data", data.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  const bool ok = ::wait4(child, &status, 0, &usage) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  fs::remove_all(data, ec);
  return ok ? static_cast<double>(usage.ru_maxrss) / 1024.0 : -1;  // ru_maxrss is in KiB
}

void BM_PeakMemoryOverLevels(benchmark::State& state) {
  double short50 = 0, long560 = 0;
  for (auto _ : state) {
    short50 = PeakMiB("1-50");
    long560 = PeakMiB("1-560");
  }
  if (short50 <= 0 || long560 <= 0) {
    state.SkipWithError("the program did not finish its run");
    return;
  }
  state.counters["peak_mib_50"] = short50;
  state.counters["peak_mib_560"] = long560;
  state.counters["ratio"] = long560 / short50;
}
BENCHMARK(BM_PeakMemoryOverLevels)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
