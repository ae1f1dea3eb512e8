/*
 * Runs a test body in a forked child and turns the child's exit status into a verdict.
 */
#include "testing/unprivileged_posix.h"

#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zrecfix::testing {

ChildOutcome RunWithoutRootRights(const std::function<bool()>& body) {
  const passwd* nobody = ::getpwnam("nobody");
  const bool root = ::geteuid() == 0;
  if (root && nobody == nullptr) return ChildOutcome::Skipped;
  pid_t child = ::fork();
  if (child < 0) return ChildOutcome::Failed;
  if (child == 0) {
    // The group changes first, because after setuid the process no longer has the right to change
    // it. A failure exits with 2, so the body does not run as root.
    if (root && (::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0)) ::_exit(2);
    ::_exit(body() ? 0 : 1);
  }
  int status = 0;
  // A child ended by a signal has no exit status and counts as failed.
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return ChildOutcome::Failed;
  return WEXITSTATUS(status) == 0 ? ChildOutcome::Passed : ChildOutcome::Failed;
}

}  // namespace zrecfix::testing
