// A time alone says little about another machine, so every figure of the benchmark is a ratio of
// two things measured in the same run. Each program prints its rows; scripts/bench adds the head.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>

// The best of a few runs: whatever else the machine does can only add time.
double Seconds(auto&& work, int runs = 3) {
  using Clock = std::chrono::steady_clock;
  double best = std::numeric_limits<double>::infinity();
  for (int run = 0; run < runs; ++run) {
    const Clock::time_point start = Clock::now();
    work();
    best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
  }
  return best;
}

inline void PrintRow(const char* what, double ours, double reference, const char* unit,
                     double target) {
  const double ratio = ours / reference;
  std::printf("| %s | %.3g %s | %.3g %s | %.2f | %g%s |\n", what, ours, unit, reference, unit,
              ratio, target, ratio <= target ? "" : " (missed)");
  std::fflush(stdout);
}
