// The terminal mode stopped by Ctrl-C, SIGTERM or SIGHUP part-way through a large file, with no
// display, also when started as scripts and wrappers start it (a standard descriptor closed, a
// signal ignored): the pass ends at a block boundary and leaves what a kill there would leave.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "core/data_file.h"
#include "core/record.h"
#include "scan/report_texts.h"
#include "testing/child_process_posix.h"
#include "ui/qt/testing/cut_off_pass_test_support.h"
#include "ui/qt/testing/no_display.h"
#include "ui/terminal/terminal_texts.h"

namespace zrecfix {
namespace {

using namespace cut_off;

using testing::NoDisplay;

// The line that names the Data folder beside the program, taken as none was named.
std::string FolderTaken(const Stick& stick) {
  std::string folder = stick.DataFolder();
  folder.pop_back();
  return "zrecfix: " + std::string(kFolderTakenNotice) + folder + "\n";
}

// Ctrl-C in the terminal mode, with no display: the pass over the large file ends at the next
// block boundary, leaving what a kill there would leave; its line claims neither "ok" nor a
// count, no further file is begun, standard error says so, and the exit status is 32.
TEST(TerminalModeInterrupted, StopsAtABlockBoundaryAndSaysSo) {
  const NoDisplay no_display;
  Stick stick(2);
  testing::PipedProcess program({stick.Program(), "--correct"}, {"QT_QPA_PLATFORM=xcb"});
  const bool reached = AwaitFirstRepair({stick.DataFile(0), stick.DataFile(1)});
  ::kill(program.pid(), SIGINT);
  const testing::ProgramRun run = program.Finish();
  ASSERT_TRUE(reached) << "no repair began";

  ASSERT_TRUE(WIFEXITED(run.status));
  EXPECT_EQ(WEXITSTATUS(run.status), 32);
  const std::string stopped = std::string(kEllipsis) + std::string(kOutcomeStopped) + "\n";
  ASSERT_GE(run.out.size(), stopped.size());
  ASSERT_EQ(run.out.substr(run.out.size() - stopped.size()), stopped) << run.out;
  // The stopped file's line is the only line: the pass had only just begun.
  const std::string name = run.out.substr(0, run.out.size() - stopped.size());
  const std::size_t stopped_file = name == stick.names()[0] ? 0 : 1;
  ASSERT_EQ(name, stick.names()[stopped_file]) << run.out;
  EXPECT_EQ(run.err, FolderTaken(stick) + "zrecfix: " + std::string(kStoppingNotice) +
                         "\nzrecfix: " + std::string(kStoppedNotice) + "\n");

  // What a kill at a block boundary leaves: the damaged records of whole blocks repaired.
  const std::size_t repaired = CheckCutOffPass(testing::ReadAll(stick.DataFile(stopped_file)));
  const std::size_t damaged = kRecords / 3;
  EXPECT_TRUE(StoppedAtABlockBoundary(repaired)) << repaired << " repaired";
  std::cout << "stopped with " << repaired << " of " << damaged << " damaged records repaired\n";
  // The other file was never begun.
  EXPECT_TRUE(testing::ReadAll(stick.DataFile(1 - stopped_file)) == TheFiles().before);
  std::vector<std::size_t> left(2, damaged);
  left[stopped_file] = damaged - repaired;
  FinishTheJob(stick, left);
}

// With -v the details come from the same pass, so SIGTERM stops it at the block boundary as
// without -v: no second read runs on, and a stopped file tells no details.
TEST(TerminalModeInterrupted, VerboseStopsAtABlockBoundaryToo) {
  const NoDisplay no_display;
  Stick stick(1);
  testing::PipedProcess program({stick.Program(), "--correct", "-v"}, {"QT_QPA_PLATFORM=xcb"});
  const bool reached = AwaitFirstRepair({stick.DataFile(0)});
  ::kill(program.pid(), SIGTERM);
  const testing::ProgramRun run = program.Finish();
  ASSERT_TRUE(reached) << "no repair began";
  ASSERT_TRUE(WIFEXITED(run.status));
  EXPECT_EQ(WEXITSTATUS(run.status), 32);
  EXPECT_EQ(run.out,
            stick.names()[0] + std::string(kEllipsis) + std::string(kOutcomeStopped) + "\n");
  const std::string stopping =
      FolderTaken(stick) + "zrecfix: " + std::string(kStoppingOnTerminateNotice) + "\n";
  const std::string stopped = "zrecfix: " + std::string(kStoppedNotice) + "\n";
  EXPECT_EQ(run.err.rfind(stopping, 0), 0u) << run.err;
  ASSERT_GE(run.err.size(), stopped.size());
  EXPECT_EQ(run.err.substr(run.err.size() - stopped.size()), stopped) << run.err;
  const std::size_t repaired = CheckCutOffPass(testing::ReadAll(stick.DataFile(0)));
  EXPECT_TRUE(StoppedAtABlockBoundary(repaired)) << repaired << " repaired";
  FinishTheJob(stick, {kRecords / 3 - repaired});
}

// A second stop signal does not wait for the block boundary: the program ends at once, still
// with what a kill leaves. Two SIGINTs sent together would be one (a pending signal does not
// queue), and a pause between them would race the boundary; SIGINT then SIGTERM both arrive.
TEST(TerminalModeInterrupted, ASecondStopSignalEndsAtOnce) {
  const NoDisplay no_display;
  Stick stick(1);
  testing::PipedProcess program({stick.Program(), "--correct"}, {"QT_QPA_PLATFORM=xcb"});
  const bool reached = AwaitFirstRepair({stick.DataFile(0)});
  ::kill(program.pid(), SIGINT);
  ::kill(program.pid(), SIGTERM);
  const testing::ProgramRun run = program.Finish();
  ASSERT_TRUE(reached) << "no repair began";
  ASSERT_TRUE(WIFEXITED(run.status));
  EXPECT_EQ(WEXITSTATUS(run.status), 32);
  // Neither the file's line nor the closing notice: it did not wait for them.
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, FolderTaken(stick) + "zrecfix: " + std::string(kStoppingNotice) + "\n");
  const std::size_t repaired = CheckCutOffPass(testing::ReadAll(stick.DataFile(0)));
  FinishTheJob(stick, {kRecords / 3 - repaired});
}

// Started as scripts and service wrappers start it, and stopped mid-repair: a closed standard
// descriptor never becomes the data file (a notice written there would lie over its records),
// SIGHUP stops as Ctrl-C does, and a signal the caller left ignored stays ignored.
TEST(TerminalModeInterrupted, AsScriptsStartIt) {
  const std::string stopping = "zrecfix: " + std::string(kStoppingNotice) + "\n";
  const std::string stopped = "zrecfix: " + std::string(kStoppedNotice) + "\n";
  const std::string stopped_line = std::string(kEllipsis) + std::string(kOutcomeStopped) + "\n";
  const struct {
    const char* name;
    std::string before, after;  // shell words around the program's
    int signal;
    int status;
    bool stops;       // else the pass runs to its end
    bool lines_seen;  // standard output reaches the test
    std::string err;  // after the line that names the folder taken, when standard error is open
  } cases[] = {
      {"standard input closed", "", " 0<&-", SIGINT, 32, true, true, stopping + stopped},
      {"standard output closed", "", " >&-", SIGINT, 40, true, false,
       stopping + "zrecfix: " + std::string(kOutputFailedNotice) + std::string(kOutputClosed) +
           "\n"},
      {"standard error closed", "", " 2>&-", SIGINT, 32, true, true, ""},
      {"a hang-up", "", "", SIGHUP, 32, true, true,
       "zrecfix: " + std::string(kStoppingOnHangUpNotice) + "\n" + stopped},
      {"SIGINT ignored by the caller", "trap '' INT; ", "", SIGINT, 1, false, true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const NoDisplay no_display;
    Stick stick(1);
    testing::PipedProcess program(
        {"sh", "-c", c.before + "exec '" + stick.Program() + "' --correct" + c.after},
        {"QT_QPA_PLATFORM=xcb"});
    const bool reached = AwaitFirstRepair({stick.DataFile(0)});
    ::kill(program.pid(), c.signal);
    const testing::ProgramRun run = program.Finish();
    ASSERT_TRUE(reached) << "no repair began";
    ASSERT_TRUE(WIFEXITED(run.status)) << run.status;
    EXPECT_EQ(WEXITSTATUS(run.status), c.status);
    EXPECT_EQ(run.err, c.err.empty() && c.after == " 2>&-" ? "" : FolderTaken(stick) + c.err);
    const std::string line =
        stick.names()[0] +
        (c.stops
             ? stopped_line
             : std::string(kEllipsis) + OutcomeText(static_cast<FileResult>(kRecords / 3)) + "\n");
    EXPECT_EQ(run.out, c.lines_seen ? line : "");
    // The data file holds only its records and their repairs.
    if (c.stops) {
      const std::size_t repaired = CheckCutOffPass(testing::ReadAll(stick.DataFile(0)));
      FinishTheJob(stick, {kRecords / 3 - repaired});
    } else {
      EXPECT_TRUE(testing::ReadAll(stick.DataFile(0)) == TheFiles().repaired);
    }
  }
}

}  // namespace
}  // namespace zrecfix
