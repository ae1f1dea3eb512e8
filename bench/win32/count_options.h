// The Windows benchmarks' options: each a name followed by a positive count.
#pragma once

#include <cwchar>
#include <initializer_list>
#include <stdexcept>

namespace zrecfix::bench {

struct CountOption {
  const wchar_t* name;
  int* value;  // set when the option is given
};

// Sets the count of each option `argv` names; throws std::invalid_argument, with `usage` for an
// unknown name, when a count is not positive or a name is not one of `options`.
inline void ParseCounts(int argc, wchar_t** argv, std::initializer_list<CountOption> options,
                        const char* usage) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const int value = ::_wtoi(argv[i + 1]);
    if (value <= 0) throw std::invalid_argument("counts must be positive");
    const CountOption* found = nullptr;
    for (const CountOption& option : options) {
      if (std::wcscmp(argv[i], option.name) == 0) found = &option;
    }
    if (found == nullptr) throw std::invalid_argument(usage);
    *found->value = value;
  }
}

}  // namespace zrecfix::bench
