// Find-all against 50 software switches on two veth pairs: how long the
// search takes beyond its own wait limit. The listening part is what the
// threads add; the reading part is three EEROM frames per switch, each with
// the transaction's fixed pause before its reply is looked for.
#include <benchmark/benchmark.h>

#include <chrono>

#include "search_bench.h"
#include "switch/switchconfigstore.h"
#include "switch/switchdiscovery.h"
#include "switch/switchentry.h"

namespace {

using fw::ops_e2e::CSegment;

constexpr int kWaitLimit = 300;

struct Net {
  Net() : a(25, 0x31), b(25, 0x32) {
    for (auto* s : {&a, &b}) fw::bench::ProvisionAll(*s, "bench");
    backend = std::make_unique<fw::ops_e2e::CRestrictedCapture>(
        std::set<std::string>{a.host_end(), b.host_end()});
  }
  CSegment a, b;
  std::unique_ptr<fw::ops_e2e::CRestrictedCapture> backend;
};

void BM_ListenBeyondWaitLimit(benchmark::State& state) {
  if (!fw::bench::SwitchesServed(state)) return;
  fw::ops_test::ScopedProfile profile;
  Net net;
  std::size_t heard = 0;
  for (auto _ : state) {
    CSwitchDiscovery d(net.backend.get());
    d.SetWaitLimit(kWaitLimit);
    std::vector<CSwitchDiscovery::Heard> result;
    std::string error;
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(d.ListenAll(&result, &error));
    state.SetIterationTime(fw::bench::SecondsBeyond(start, kWaitLimit));
    heard = 0;
    for (const auto& h : result) heard += h.macs.size();
  }
  state.counters["switches_heard"] = static_cast<double>(heard);
}
BENCHMARK(BM_ListenBeyondWaitLimit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FindAllBeyondWaitLimit(benchmark::State& state) {
  if (!fw::bench::SwitchesServed(state)) return;
  fw::ops_test::ScopedProfile profile;
  CSwitchConfigStore::EnsureOfferedModels(0);
  Net net;
  std::size_t found_count = 0;
  for (auto _ : state) {
    CSwitchDiscovery d(net.backend.get());
    d.SetWaitLimit(kWaitLimit);
    std::vector<std::unique_ptr<CSwitchEntry>> found;
    std::string error;
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(d.FindAllSwitches(&found, &error));
    state.SetIterationTime(fw::bench::SecondsBeyond(start, kWaitLimit));
    found_count = found.size();
  }
  state.counters["switches_found"] = static_cast<double>(found_count);
}
BENCHMARK(BM_FindAllBeyondWaitLimit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
