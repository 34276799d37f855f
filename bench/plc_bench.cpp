// Cost of one PLC scan on the substitute host.
//
//   plc_bench [--bench-scans N] [--fitting NAME] [benchmark flags]
//       the benchmark: per fitting, N scans (default 100000) and N init scans
//   plc_bench --scans N --fitting NAME
//       N scans of one fitting, the init scans first, then exits (for
//       instruction counts under callgrind: the scans after the init scans
//       start with a call of plc_bench_timed_scans)
//   plc_bench --growth [--fitting NAME]
//       checks that the scan does not get slower over a million scans
//   plc_bench --fittings
//       lists the fittings
//
// Every mode fails (exit status 1) when the library allocates from the heap
// during a scan or calls a slot of the function table that is not a service.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "alloc_count.h"
#include "fittings.h"
#include "meter.h"

namespace {

using bench::Fitting;
using bench::Meter;

constexpr int64_t kWarmupScans = 1000;
constexpr int64_t kGrowthBlock = 1000;
constexpr int64_t kGrowthRun = 1000000;
// The later scans fail the growth check only when they are both this many
// times slower and this much slower than the first ones, on every try.
constexpr int64_t kGrowthFactor = 3;
constexpr int64_t kGrowthSlackNs = 100;
constexpr int kGrowthTries = 3;

bool g_failed = false;

}  // namespace

// Called once before the timed scans of the fixed mode, so that callgrind
// counts those alone (--zero-before=plc_bench_timed_scans): the fitting's own
// scans and the init scans come before it.
extern "C" __attribute__((noinline)) void plc_bench_timed_scans() { asm volatile(""); }

namespace {

std::unique_ptr<host::Host> fitted_host(const Fitting& f, host::Options options = {}) {
  auto h = std::make_unique<host::Host>(std::move(options));
  if (h->bind() != 1) throw std::runtime_error("the library did not bind");
  f.fit(*h);
  h->clear_calls();
  return h;
}

// The broken rule, or empty when the scans kept to them.
std::string broken_rule(const Meter& m) {
  std::string why;
  if (m.allocations())
    why += std::to_string(m.allocations()) + " heap allocation(s) in " + std::to_string(m.scan_count()) + " scans";
  if (m.unexpected_calls()) {
    if (!why.empty()) why += "; ";
    why += std::to_string(m.unexpected_calls()) + " call(s) of slots that are not host services";
  }
  return why;
}

void report(benchmark::State& state, const Meter& m, std::vector<int64_t>& ns) {
  const bench::Summary s = bench::summarize(ns);
  state.counters["median_ns"] = static_cast<double>(s.median);
  state.counters["p99_ns"] = static_cast<double>(s.p99);
  state.counters["worst_ns"] = static_cast<double>(s.worst);
  state.counters["calls/scan"] = m.calls_per_scan();
  state.counters["max_calls"] = static_cast<double>(m.max_calls());
  state.counters["allocs"] = static_cast<double>(m.allocations());
  if (const std::string why = broken_rule(m); !why.empty()) {
    g_failed = true;
    state.SkipWithError(why.c_str());
  }
}

// The benchmark's iterations, one scan each; the time of each library call.
std::vector<int64_t> timed_scans(benchmark::State& state, Meter& m) {
  std::vector<int64_t> ns;
  ns.reserve(static_cast<size_t>(state.max_iterations));
  for (auto _ : state) {
    const int64_t t = m.scan();
    ns.push_back(t);
    state.SetIterationTime(static_cast<double>(t) * 1e-9);
  }
  return ns;
}

// Scans after the init scans and a warm-up; the host calls are those of the
// timed scans.
void scan_benchmark(benchmark::State& state, const Fitting* f) {
  auto h = fitted_host(*f);
  Meter m(*h);
  m.scans(h->options().init_scans + kWarmupScans);
  m.restart_call_count();
  std::vector<int64_t> ns = timed_scans(state, m);
  report(state, m, ns);
}

// Init scans only: the host holds its init-scan flag on every scan. The
// first one finds the retentive memory all zero.
void init_scan_benchmark(benchmark::State& state, const Fitting* f) {
  host::Options options;
  options.init_scans = INT_MAX;
  auto h = fitted_host(*f, options);
  Meter m(*h);
  std::vector<int64_t> ns = timed_scans(state, m);
  if (!ns.empty()) state.counters["first_ns"] = static_cast<double>(ns.front());
  report(state, m, ns);
}

int run_benchmark(int argc, char** argv, int64_t scans, const Fitting* only) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  benchmark::AddCustomContext("clock_floor_ns", std::to_string(bench::clock_floor_ns()));
  for (const Fitting& f : bench::fittings()) {
    if (only && only != &f) continue;
    benchmark::RegisterBenchmark(("scan/" + std::string(f.name)).c_str(), scan_benchmark, &f)
        ->Iterations(scans)->UseManualTime()->Unit(benchmark::kNanosecond);
    benchmark::RegisterBenchmark(("init_scan/" + std::string(f.name)).c_str(), init_scan_benchmark, &f)
        ->Iterations(scans)->UseManualTime()->Unit(benchmark::kNanosecond);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return g_failed ? 1 : 0;
}

// The init scans, then the timed ones: the times and host calls are those of
// the timed scans; allocations and unexpected calls count over all of them.
int run_fixed(const Fitting& f, int64_t scans) {
  auto h = fitted_host(f);
  Meter m(*h);
  const int64_t init = std::min<int64_t>(h->options().init_scans, scans);
  m.scans(init);
  m.restart_call_count();
  std::vector<int64_t> ns;
  ns.reserve(static_cast<size_t>(scans - init));
  plc_bench_timed_scans();
  m.scans(scans - init, &ns);
  const bench::Summary s = bench::summarize(ns);
  std::printf("%s: %lld scans (%d init scans, %lld timed), library call median %lld ns, worst %lld ns; "
              "%.2f host calls per scan, at most %llu; %llu allocations\n",
              f.name, static_cast<long long>(scans), static_cast<int>(init), static_cast<long long>(scans - init),
              static_cast<long long>(s.median), static_cast<long long>(s.worst), m.calls_per_scan(),
              static_cast<unsigned long long>(m.max_calls()), static_cast<unsigned long long>(m.allocations()));
  if (const std::string why = broken_rule(m); !why.empty()) {
    std::fprintf(stderr, "FAILED %s: %s\n", f.name, why.c_str());
    return 1;
  }
  return 0;
}

int64_t block_median(Meter& m) {
  std::vector<int64_t> ns;
  ns.reserve(kGrowthBlock);
  m.scans(kGrowthBlock, &ns);
  return bench::summarize(ns).median;
}

bool growth_ok(const Fitting& f) {
  auto h = fitted_host(f);
  Meter m(*h);
  m.scans(h->options().init_scans);
  const int64_t first = block_median(m);
  const int64_t limit = std::max(kGrowthFactor * first, first + kGrowthSlackNs);
  m.scans(kGrowthRun);
  int64_t later = INT64_MAX;
  for (int i = 0; i < kGrowthTries && later > limit; ++i) later = std::min(later, block_median(m));
  const bool fast = later <= limit;
  const std::string why = broken_rule(m);
  std::printf("%-9s median of the first %lld scans %lld ns, after %lld more %lld ns (limit %lld ns): %s\n", f.name,
              static_cast<long long>(kGrowthBlock), static_cast<long long>(first),
              static_cast<long long>(kGrowthRun), static_cast<long long>(later), static_cast<long long>(limit),
              fast && why.empty() ? "ok" : "FAILED");
  if (!fast)
    std::fprintf(stderr, "FAILED %s: the scan got slower over %lld scans: %lld ns, first %lld ns\n", f.name,
                 static_cast<long long>(kGrowthRun), static_cast<long long>(later), static_cast<long long>(first));
  if (!why.empty()) std::fprintf(stderr, "FAILED %s: %s\n", f.name, why.c_str());
  return fast && why.empty();
}

int run_growth(const Fitting* only) {
  bool ok = true;
  for (const Fitting& f : bench::fittings())
    if (!only || only == &f) ok = growth_ok(f) && ok;
  return ok ? 0 : 1;
}

int64_t count_argument(const char* flag, const char* text) {
  char* end = nullptr;
  const long long v = text ? std::strtoll(text, &end, 10) : 0;
  if (!text || *end || v < 1) {
    std::fprintf(stderr, "%s needs a number of scans of at least 1\n", flag);
    std::exit(2);
  }
  return v;
}

}  // namespace

int main(int argc, char** argv) {
  if (!bench::allocation_counter_works()) {
    std::fprintf(stderr, "FAILED: the allocation counter does not see malloc and operator new\n");
    return 1;
  }
  int64_t scans = 0;
  int64_t bench_scans = 100000;
  bool growth = false;
  const Fitting* only = nullptr;
  // Our own flags; the rest is left for the benchmark library.
  std::vector<char*> rest{argv[0]};
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--scans") {
      scans = count_argument("--scans", i + 1 < argc ? argv[++i] : nullptr);
    } else if (a == "--bench-scans") {
      bench_scans = count_argument("--bench-scans", i + 1 < argc ? argv[++i] : nullptr);
    } else if (a == "--growth") {
      growth = true;
    } else if (a == "--fittings") {
      for (const Fitting& f : bench::fittings()) std::printf("%-9s %s\n", f.name, f.what);
      return 0;
    } else if (a == "--fitting") {
      const char* name = i + 1 < argc ? argv[++i] : "";
      only = bench::find_fitting(name);
      if (!only) {
        std::fprintf(stderr, "no fitting named '%s'; there are:\n", name);
        for (const Fitting& f : bench::fittings()) std::fprintf(stderr, "  %-9s %s\n", f.name, f.what);
        return 2;
      }
    } else {
      rest.push_back(argv[i]);
    }
  }
  try {
    if (scans > 0) {
      if (!only) {
        std::fprintf(stderr, "--scans needs --fitting NAME\n");
        return 2;
      }
      return run_fixed(*only, scans);
    }
    if (growth) return run_growth(only);
    rest.push_back(nullptr);
    return run_benchmark(static_cast<int>(rest.size() - 1), rest.data(), bench_scans, only);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "FAILED: %s\n", e.what());
    return 1;
  }
}
