#pragma once
// A counting allocator for the benchmark binaries: include this header in exactly one file of a
// benchmark binary (each bench/<name>.cpp is its own binary) and it replaces the global operator
// new/delete. AllocCount() is the number of allocations since the process started; report
// allocations per iteration with ReportAllocations; LiveBytes() is what is allocated and not yet
// freed (usable sizes, as the allocator rounds them).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

#include <malloc.h>

namespace bench {
inline std::atomic<std::uint64_t> g_allocs{0};
inline std::atomic<std::int64_t> g_liveBytes{0};
inline std::uint64_t AllocCount() { return g_allocs.load(std::memory_order_relaxed); }
inline std::int64_t LiveBytes() { return g_liveBytes.load(std::memory_order_relaxed); }
inline void* Counted(void* p) {
  if (p) g_liveBytes.fetch_add(static_cast<std::int64_t>(malloc_usable_size(p)), std::memory_order_relaxed);
  return p;
}
inline void Release(void* p) {
  if (p) g_liveBytes.fetch_sub(static_cast<std::int64_t>(malloc_usable_size(p)), std::memory_order_relaxed);
  std::free(p);
}

// Sets counter `name` to the allocations per iteration since `before` was read.
inline void ReportAllocations(benchmark::State& state, std::uint64_t before, const char* name = "allocs_per_iter") {
  const double n = static_cast<double>(AllocCount() - before);
  state.counters[name] = benchmark::Counter(n / static_cast<double>(state.iterations() ? state.iterations() : 1));
}
}  // namespace bench

// Kept out of line: inlined into a caller, GCC pairs malloc with the sized delete and warns.
__attribute__((noinline)) void* operator new(std::size_t n) {
  bench::g_allocs.fetch_add(1, std::memory_order_relaxed);
  if (void* p = bench::Counted(std::malloc(n ? n : 1))) return p;
  throw std::bad_alloc();
}
__attribute__((noinline)) void* operator new[](std::size_t n) { return operator new(n); }
__attribute__((noinline)) void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  bench::g_allocs.fetch_add(1, std::memory_order_relaxed);
  return bench::Counted(std::malloc(n ? n : 1));
}
__attribute__((noinline)) void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
__attribute__((noinline)) void operator delete(void* p) noexcept { bench::Release(p); }
__attribute__((noinline)) void operator delete[](void* p) noexcept { bench::Release(p); }
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept { bench::Release(p); }
__attribute__((noinline)) void operator delete[](void* p, std::size_t) noexcept { bench::Release(p); }
