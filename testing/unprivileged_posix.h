// Root may write any file, so tests about missing rights run their body in a child process that
// has become an ordinary user.
#pragma once

#include <functional>
#include <string>

namespace zrecfix::testing {

enum class ChildOutcome { Passed, Failed, Skipped };

// Runs `body` in a forked child, as the user "nobody" when this process is root; its result is
// the child's verdict. Skipped when there is no ordinary user to become.
ChildOutcome RunWithoutRootRights(const std::function<bool()>& body);

}  // namespace zrecfix::testing
