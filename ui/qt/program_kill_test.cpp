// A repair cut off at any moment is harmless. The real program, on a display of its own, is given
// Return as a user would press it (the focus is on "Исправить" when the window opens) and killed
// with SIGKILL part-way through the pass over a large file; the file then holds every byte as it
// was except the check bytes of damaged records, each either as it was or repaired, and the
// repaired ones come first in file order. A full pass afterwards finishes the job. The same holds
// when the display goes away during the pass.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <iostream>
#include <thread>

#include "core/data_file.h"
#include "testing/child_process_posix.h"
#include "testing/slow_cases.h"
#include "ui/qt/testing/cut_off_pass_test_support.h"

namespace zrecfix {
namespace {

using namespace cut_off;
using testing::ChildProcess;

// The program of `stick` on `display`, and Return pressed in its window as soon as it shows (the
// focus is on "Исправить" then), through the X server's test extension, so it arrives as a key
// press of the keyboard would: a repair starts.
class RunningRepair {
 public:
  RunningRepair(const Stick& stick, const std::string& display)
      : program_({stick.Program()}, {"DISPLAY=" + display, "QT_QPA_PLATFORM=xcb"}),
        // Without a window manager nothing gives the window the focus; windowfocus does.
        input_({"xdotool", "search", "--sync", "--all", "--onlyvisible", "--pid",
                std::to_string(program_.pid()), "--name", ".", "windowfocus", "--sync", "%1", "key",
                "Return"},
               {"DISPLAY=" + display}) {}

  ChildProcess& program() { return program_; }

  // Waits until damaged record `nth` (from 0) of `data_file` is repaired; false when the program
  // ends first, the key could not be pressed, or patience runs out. The file is watched from
  // before the key press on and without a pause, so a kill that follows comes right after.
  bool AwaitRepairOf(const std::string& data_file, std::size_t nth) {
    const int watch = ::open(data_file.c_str(), O_RDONLY | O_CLOEXEC);
    if (watch < 0) return false;
    const std::size_t check_byte = (3 * nth + 2) * kRecordSize + kCheckByteIndex;
    const std::uint8_t repaired = TheFiles().repaired[check_byte];
    const auto give_up = std::chrono::steady_clock::now() + kPatience;
    bool reached = false;
    for (int status = 0; !reached;) {
      std::uint8_t byte = 0;
      reached = ::pread(watch, &byte, 1, static_cast<off_t>(check_byte)) == 1 && byte == repaired;
      if (input_.Ended(status) && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) break;
      if (program_.Ended(status) || std::chrono::steady_clock::now() > give_up) break;
    }
    ::close(watch);
    return reached;
  }

 private:
  ChildProcess program_;
  ChildProcess input_;
};

// Waits for `program` to end, its status in `status`; false when patience runs out first.
bool AwaitEnd(ChildProcess& program, int& status) {
  const auto give_up = std::chrono::steady_clock::now() + kPatience;
  while (!program.Ended(status)) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

struct KillMoment {
  const char* name;
  std::size_t damaged_record;  // killed as soon as the n-th damaged record (from 0) is repaired
  bool own_path;               // the other moments take the same paths of the program
};

TEST(ProgramKilledDuringRepair, LeavesOnlyAPrefixOfRepairsAndAFullPassFinishesTheJob) {
  const std::size_t damaged = kRecords / 3;
  const KillMoment table[] = {
      {"at the first repair", 0, false},
      {"a third of the way", damaged / 3, true},
      {"two thirds of the way", 2 * damaged / 3, false},
  };
  const auto moments = testing::SlowCases(table, [](const KillMoment& m) { return m.own_path; });
  testing::VirtualDisplay display;
  ASSERT_FALSE(display.name().empty());
  bool cut_short = false;

  for (const KillMoment& moment : moments) {
    SCOPED_TRACE(moment.name);
    Stick stick(1);
    RunningRepair repair(stick, display.name());
    const bool reached = repair.AwaitRepairOf(stick.DataFile(0), moment.damaged_record);
    const int status = repair.program().Stop(SIGKILL);
    ASSERT_TRUE(reached) << "the program ended or never got there";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    const std::size_t repaired = CheckCutOffPass(testing::ReadAll(stick.DataFile(0)));
    EXPECT_GT(repaired, moment.damaged_record);
    if (repaired < damaged) cut_short = true;
    std::cout << "killed " << moment.name << ": " << repaired << " of " << damaged
              << " damaged records repaired\n";
    FinishTheJob(stick, {damaged - repaired});
  }
  // Kills that all came after the last repair would prove nothing about a cut-off pass.
  EXPECT_TRUE(cut_short) << "no kill landed before the pass had ended";
}

// A log-off or shutdown sends SIGTERM, and SIGKILL a while later: the window stops its repair at
// the next block boundary, the file's repairs flushed and read back, and only then closes, so
// nothing is left for the SIGKILL to cut. The program ends through its normal close.
TEST(ProgramSignalledDuringRepair, StopsAtABlockBoundaryAndCloses) {
  const std::size_t damaged = kRecords / 3;
  testing::VirtualDisplay display;
  ASSERT_FALSE(display.name().empty());
  Stick stick(2);
  RunningRepair repair(stick, display.name());
  const bool reached = repair.AwaitRepairOf(stick.DataFile(0), 0);
  ChildProcess& program = repair.program();
  ::kill(program.pid(), SIGTERM);
  int status = 0;
  const bool ended = AwaitEnd(program, status);
  ASSERT_TRUE(reached) << "no repair began";
  ASSERT_TRUE(ended) << "the window did not close";
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // A run of repaired blocks followed by untouched ones, stopped well before the end; the
  // second file never begun.
  const std::size_t repaired = CheckCutOffPass(testing::ReadAll(stick.DataFile(0)));
  EXPECT_TRUE(StoppedAtABlockBoundary(repaired)) << repaired << " repaired";
  EXPECT_TRUE(testing::ReadAll(stick.DataFile(1)) == TheFiles().before);
  std::cout << "SIGTERM: " << repaired << " of " << damaged << " damaged records repaired\n";
  FinishTheJob(stick, {damaged - repaired, damaged});
}

// With no command running, a stop signal closes the window at once.
TEST(ProgramSignalledWhileIdle, ClosesAtOnce) {
  testing::VirtualDisplay display;
  ASSERT_FALSE(display.name().empty());
  Stick stick(1);
  ChildProcess program({stick.Program()}, {"DISPLAY=" + display.name(), "QT_QPA_PLATFORM=xcb"});
  ChildProcess shown({"xdotool", "search", "--sync", "--all", "--onlyvisible", "--pid",
                      std::to_string(program.pid()), "--name", "."},
                     {"DISPLAY=" + display.name()});
  const int found = shown.Wait();
  ASSERT_TRUE(WIFEXITED(found) && WEXITSTATUS(found) == 0) << "the window never showed";
  ::kill(program.pid(), SIGHUP);
  int status = 0;
  const bool ended = AwaitEnd(program, status);
  ASSERT_TRUE(ended) << "the window did not close";
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(testing::ReadAll(stick.DataFile(0)) == TheFiles().before);
}

TEST(ProgramLosingItsDisplayDuringRepair, EndsAndLeavesWhatAKillLeaves) {
  // Qt ends the program (exit code 1) as soon as its connection to the display breaks, while
  // the worker is still in the middle of a file; the files after it are not reached.
  const std::size_t damaged = kRecords / 3;
  testing::VirtualDisplay display;
  ASSERT_FALSE(display.name().empty());
  Stick stick(2);
  RunningRepair repair(stick, display.name());
  ASSERT_TRUE(repair.AwaitRepairOf(stick.DataFile(0), damaged / 3));
  ChildProcess& program = repair.program();
  display.Stop();
  int status = 0;
  const bool ended = AwaitEnd(program, status);
  ASSERT_TRUE(ended) << "the program outlived its display";
  // Through Qt's exit, not a crash of a worker that ran on into what the exit tore down.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;

  const std::size_t first = CheckCutOffPass(testing::ReadAll(stick.DataFile(0)));
  const std::size_t second = CheckCutOffPass(testing::ReadAll(stick.DataFile(1)));
  EXPECT_TRUE(second == 0 || first == damaged) << "the second file was begun first";
  std::cout << "display gone, exit status " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1)
            << ": " << first << " and " << second << " of " << damaged
            << " damaged records repaired\n";
  FinishTheJob(stick, {damaged - first, damaged - second});
}

}  // namespace
}  // namespace zrecfix
