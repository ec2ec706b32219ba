// What the benchmarks of searches among software switches share.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "tests/e2e/ops_net.h"
#include "tests/unit/switch/ops_fixture.h"

namespace fw::bench {

// False, with the benchmark skipped, where no software switches can be served.
inline bool SwitchesServed(benchmark::State& state) {
  const std::string why = ops_e2e::CSegment::Unavailable();
  if (!why.empty()) state.SkipWithError(why.c_str());
  return why.empty();
}

// Names every switch of the segment (prefix and its number) with a revision
// a search accepts.
inline void ProvisionAll(ops_e2e::CSegment& segment, const std::string& prefix) {
  auto lock = segment.Lock();
  int i = 0;
  for (auto& core : segment.cores())
    ops_e2e::Provision(*core, prefix + std::to_string(i++), "0104");
}

// The seconds since `since` beyond a wait limit of `waitLimitMs`.
inline double SecondsBeyond(std::chrono::steady_clock::time_point since, int waitLimitMs) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count() -
         waitLimitMs / 1000.0;
}

}  // namespace fw::bench
