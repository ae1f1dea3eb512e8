// Name matching for folder listings on systems whose listing takes no pattern.
#pragma once

#include <string_view>

namespace zrecfix::platform {

// True when `name` matches `pattern`: "?" stands for exactly one byte, "*" for any run of bytes,
// ASCII letters match in either case, every other byte only itself.
bool MatchesWildcard(std::string_view name, std::string_view pattern);

}  // namespace zrecfix::platform
