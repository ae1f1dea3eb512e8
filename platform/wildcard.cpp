/*
 * Matches a name against a wildcard pattern in one loop over byte indexes, without recursion or
 * allocation.
 */
#include "platform/wildcard.h"

#include <cstddef>

#include "platform/ascii.h"

namespace zrecfix::platform {

bool MatchesWildcard(std::string_view name, std::string_view pattern) {
  // Greedy match with one back-tracking point, the last "*" seen.
  std::size_t n = 0, p = 0;
  std::size_t star = std::string_view::npos, star_n = 0;
  while (n < name.size()) {
    // Tested before the literal comparison, or a "*" in the name would use it up as one byte.
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      star_n = n;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || FoldAsciiCase(pattern[p]) == FoldAsciiCase(name[n]))) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      // With "abcabd" and "*abd", the star grows to "abc" before the rest fits.
      p = star + 1;
      n = ++star_n;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace zrecfix::platform
