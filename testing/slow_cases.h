// The slow end-to-end tables (a real program killed, stopped or timed over large files, loop
// devices, FUSE sticks, many sizes of one file) run whole in the plain builds. The sanitizer
// builds are there to find memory and thread faults in our code, which one case per path of ours
// finds as well as a whole table of sizes and moments: there only the cases that reach a path no
// other case reaches run, over smaller files. Every case thus runs in at least one build.
// ZRECFIX_ALL_SLOW_CASES=1 in the environment asks an instrumented build for every case too.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <iostream>
#include <iterator>
#include <type_traits>
#include <vector>

namespace zrecfix::testing {

// True in the plain builds (and where ZRECFIX_ALL_SLOW_CASES=1 asks for it), false under
// AddressSanitizer and ThreadSanitizer.
bool AllSlowCases();

// The number of records, bytes or files a slow case takes: `full` where AllSlowCases(), else
// `instrumented`, which must still reach every path the case is there for.
std::size_t SlowCaseSize(std::size_t full, std::size_t instrumented);

// The cases of slow table `table` this build runs, in their order: all of them where
// AllSlowCases(), else those for which `own_path(case)` holds. Says on standard output how many
// are left to the plain builds, so a reader of the log knows.
template <typename Table, typename OwnPath>
auto SlowCases(const Table& table, OwnPath own_path) {
  using Case = std::remove_cvref_t<decltype(*std::begin(table))>;
  std::vector<Case> kept;
  for (const auto& c : table) {
    if (AllSlowCases() || own_path(c)) kept.push_back(c);
  }
  const auto all = static_cast<std::size_t>(std::distance(std::begin(table), std::end(table)));
  if (kept.size() < all) {
    std::cout << "slow table: " << kept.size() << " of " << all
              << " cases here; the plain build runs every one\n";
  }
  return kept;
}

}  // namespace zrecfix::testing

// The first statement of a slow test whose paths other cases already take: it runs in the plain
// builds and is skipped, saying so, under the sanitizers.
#define ZRECFIX_SLOW_TEST_IN_PLAIN_BUILDS_ONLY()                                         \
  if (!::zrecfix::testing::AllSlowCases())                                               \
  GTEST_SKIP() << "a slow end-to-end case whose paths other cases take here; the plain " \
                  "build runs it"
