/*
 * Times one `cat` process and one Check command run inside this process. Both outcomes are checked
 * after the clock has stopped, so the checks add nothing to the figures.
 */
#include "bench/end_to_end.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bench/bench_io.h"
#include "bench/timing.h"
#include "scan/report_lines.h"
#include "scan/report_texts.h"
#include "ui/command/command.h"

extern char** environ;

namespace zrecfix::bench {

double CatSeconds(const std::string& path) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  char cat[] = "cat";
  std::string argument = path;
  char* argv[] = {cat, argument.data(), nullptr};
  // Stays -1 when the spawn fails; WIFEXITED is then false, so the check below fails.
  int status = -1;
  const double seconds = SecondsOf([&] {
    pid_t child = 0;
    if (posix_spawnp(&child, "cat", &actions, nullptr, argv, environ) == 0) {
      ::waitpid(child, &status, 0);
    }
  });
  posix_spawn_file_actions_destroy(&actions);
  Check(WIFEXITED(status) && WEXITSTATUS(status) == 0, "cat");
  return seconds;
}

double CheckCommandSeconds(const std::string& executable_folder, FileResult damaged) {
  MemoryReportLines lines;
  const double seconds =
      SecondsOf([&] { RunCommand(platform::NativeFileSystem(), executable_folder, lines, true); });
  const std::string outcome = OutcomeText(damaged);
  // Exactly one line, ending in the outcome text. The size test comes first because the
  // subtraction would wrap around for a shorter line.
  Check(lines.lines().size() == 1 && lines.lines()[0].size() >= outcome.size() &&
            lines.lines()[0].compare(lines.lines()[0].size() - outcome.size(), outcome.size(),
                                     outcome) == 0,
        "check command");
  return seconds;
}

}  // namespace zrecfix::bench
