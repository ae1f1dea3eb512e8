#include "testing/slow_cases.h"

#include <cstdlib>
#include <cstring>

namespace zrecfix::testing {

bool AllSlowCases() {
  // Set by CMake: 1 in the builds under a sanitizer, 0 in the others.
  if (!ZRECFIX_INSTRUMENTED_BUILD) return true;
  const char* asked = std::getenv("ZRECFIX_ALL_SLOW_CASES");
  return asked != nullptr && std::strcmp(asked, "1") == 0;
}

std::size_t SlowCaseSize(std::size_t full, std::size_t instrumented) {
  return AllSlowCases() ? full : instrumented;
}

}  // namespace zrecfix::testing
