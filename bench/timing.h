// Wall-clock timing and medians for the benchmark.
#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

namespace zrecfix::bench {

template <typename Work>
double SecondsOf(Work&& work) {
  // The steady clock does not jump when the system time is set.
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Sorts its own copy. Needs at least one value; {4, 1, 10, 2} gives (2 + 4) / 2 = 3.
inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace zrecfix::bench
