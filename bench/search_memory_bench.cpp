// Find-all against 100 software switches on one veth pair, through the real
// capture library: how much resident memory a search adds to the idle
// process (every parallel identity read holds a capture handle with its
// kernel ring mapped), beside how long it takes beyond its wait limit.
// Root only; it skips otherwise.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>

#include "search_bench.h"
#include "switch/switchconfigstore.h"
#include "switch/switchdiscovery.h"
#include "switch/switchentry.h"

namespace {

using fw::ops_e2e::CSegment;

constexpr int kSwitches = 100;
constexpr int kWaitLimit = 300;

// A field of /proc/self/status in kB, -1 when it is not there.
long StatusKb(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string key = std::string(field) + ":";
  while (std::getline(status, line))
    if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + key.size());
  return -1;
}

// Sets the peak resident size back to the current one; false on kernels
// that cannot, where the peak then counts from the start of the process.
bool ResetPeak() {
  return static_cast<bool>(std::ofstream("/proc/self/clear_refs") << "5" << std::flush);
}

void BM_FindAllResidentMemory(benchmark::State& state) {
  if (!fw::bench::SwitchesServed(state)) return;
  fw::ops_test::ScopedProfile profile;
  CSwitchConfigStore::EnsureOfferedModels(0);
  CSegment seg(kSwitches, 0x51);
  if (!seg.ok()) {
    state.SkipWithError(seg.error().c_str());
    return;
  }
  fw::bench::ProvisionAll(seg, "mem");
  fw::ops_e2e::CRestrictedCapture backend({seg.host_end()});
  // The library is bound and the devices listed before the idle size is
  // taken: a program that searches has done both long before.
  std::vector<fw::CaptureDevice> devices;
  std::string error;
  (void)backend.FindDevices(&devices, &error);
  const bool resettable = ResetPeak();
  long idle_kb = 0, added_kb = 0;
  std::size_t found_count = 0;
  for (auto _ : state) {
    CSwitchDiscovery d(&backend);
    d.SetWaitLimit(kWaitLimit);
    std::vector<std::unique_ptr<CSwitchEntry>> found;
    idle_kb = StatusKb("VmRSS");
    (void)ResetPeak();
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(d.FindAllSwitches(&found, &error));
    state.SetIterationTime(fw::bench::SecondsBeyond(start, kWaitLimit));
    added_kb = std::max(added_kb, StatusKb("VmHWM") - idle_kb);
    found_count = found.size();
  }
  state.counters["switches_found"] = static_cast<double>(found_count);
  state.counters["idle_rss_mb"] = static_cast<double>(idle_kb) / 1024.0;
  state.counters["search_added_mb"] = static_cast<double>(added_kb) / 1024.0;
  state.counters["peak_resettable"] = resettable ? 1 : 0;
  state.counters["buffer_size_bound"] = fw::InspectCaptureLibrary().bufferSize ? 1 : 0;
}
BENCHMARK(BM_FindAllResidentMemory)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
