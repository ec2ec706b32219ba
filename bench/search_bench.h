// What the benchmarks of searches among software switches share.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "platform/profile.h"
#include "tests/e2e/ops_net.h"

namespace fw::bench {

// The settings a search reads, in place for the life of a benchmark; the
// benchmark is skipped where no software switches can be served.
class CSearchBench {
 public:
  explicit CSearchBench(benchmark::State& state) : m_ok(ops_e2e::CSegment::Unavailable().empty()) {
    if (m_ok)
      SetAppProfile(&m_profile);
    else
      state.SkipWithError(ops_e2e::CSegment::Unavailable().c_str());
  }
  ~CSearchBench() { SetAppProfile(nullptr); }
  bool ok() const { return m_ok; }

 private:
  CProfile m_profile;
  bool m_ok;
};

// Gives every switch of the segment a name (prefix and its number) and a
// revision a search accepts.
inline void ProvisionAll(ops_e2e::CSegment& segment, const std::string& prefix) {
  auto lock = segment.Lock();
  int i = 0;
  for (auto& core : segment.cores())
    ops_e2e::Provision(*core, prefix + std::to_string(i++), "0104");
}

// How long since `since` beyond a wait limit of `waitLimitMs`, in seconds.
inline double SecondsBeyond(std::chrono::steady_clock::time_point since, int waitLimitMs) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count() -
         waitLimitMs / 1000.0;
}

}  // namespace fw::bench
