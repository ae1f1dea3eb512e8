// A repair cut off at any moment is harmless. The real program, on a display of its own, is given
// Return as a user would press it (the focus is on "Исправить" when the window opens) and killed
// with SIGKILL part-way through the pass over a large file; the file then holds every byte as it
// was except the check bytes of damaged records, each either as it was or repaired, and the
// repaired ones come first in file order. A full pass afterwards finishes the job. The same holds
// when the display goes away during the pass, and when the terminal mode is stopped by Ctrl-C.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "core/data_file.h"
#include "core/record.h"
#include "scan/folder_scan.h"
#include "scan/report_texts.h"
#include "testing/child_process_posix.h"
#include "testing/records.h"
#include "testing/temp_folder.h"
#include "ui/command/window_texts.h"

namespace zrecfix {
namespace {

using testing::Bytes;
using testing::ChildProcess;
using testing::Kind;
using testing::TempFolder;

// 64 MiB: long enough that a kill lands part-way through the pass, short enough for a small
// machine. Every third record is damaged.
constexpr std::size_t kRecords = std::size_t{4} << 20;
// Nothing here is timed; a pass that never starts or never gets there fails instead of hanging.
constexpr auto kPatience = std::chrono::minutes(2);

Kind KindOf(std::size_t record) {
  const Kind pattern[] = {Kind::Good, Kind::Unmatched, Kind::Damaged};
  return pattern[record % 3];
}

struct Files {
  Bytes before, repaired;
};

const Files& TheFiles() {
  static const Files files = [] {
    std::vector<Kind> kinds(kRecords);
    for (std::size_t i = 0; i < kRecords; ++i) kinds[i] = KindOf(i);
    return Files{testing::MakeFile(kinds), testing::RepairedFile(kinds)};
  }();
  return files;
}

// What the kill left: every byte as before but byte 15 of damaged records, which is either as
// before or repaired, the repaired ones first. Returns how many are repaired.
std::size_t CheckCutOffPass(const Bytes& now) {
  const Files& files = TheFiles();
  EXPECT_EQ(now.size(), files.before.size());
  if (now.size() != files.before.size()) return 0;
  std::size_t repaired = 0;
  bool unrepaired_seen = false;
  for (std::size_t i = 0; i < kRecords; ++i) {
    const std::size_t at = i * kRecordSize;
    for (std::size_t b = 0; b < kRecordSize; ++b) {
      const std::uint8_t byte = now[at + b];
      if (byte == files.before[at + b]) {
        if (b == kCheckByteIndex && KindOf(i) == Kind::Damaged) unrepaired_seen = true;
        continue;
      }
      if (b != kCheckByteIndex || byte != files.repaired[at + b]) {
        ADD_FAILURE() << "byte " << b << " of record " << i << " is " << int{byte};
        return repaired;
      }
      if (unrepaired_seen) {
        ADD_FAILURE() << "record " << i << " is repaired after an unrepaired one";
        return repaired;
      }
      ++repaired;
    }
  }
  return repaired;
}

// A stick as a user has it: a copy of the program (it looks for Data beside its own file) and a
// Data folder of data files, each a copy of TheFiles().before.
class Stick {
 public:
  explicit Stick(std::size_t data_files) {
    std::filesystem::copy_file(ZRECFIX_PROGRAM, folder_.path() / "zrecfix");
    std::filesystem::create_directory(folder_.path() / "Data");
    for (std::size_t i = 0; i < data_files; ++i) {
      names_.push_back("0000" + std::to_string(i + 1) + "-010120-120000.zrec");
      folder_.Write("Data/" + names_.back(), TheFiles().before);
    }
  }

  std::string Program() const { return folder_.PathTo("zrecfix"); }
  std::string DataFolder() const { return folder_.PathTo("Data") + "/"; }
  std::string DataFile(std::size_t i) const { return DataFolder() + names_[i]; }
  const std::vector<std::string>& names() const { return names_; }

 private:
  TempFolder folder_;
  std::vector<std::string> names_;
};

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

// A full correct pass over the stick, as the user runs "Исправить" again, repairs the `left`
// damaged records of each file; a check then says "ok" for each.
void FinishTheJob(const Stick& stick, const std::vector<std::size_t>& left) {
  MemoryReportLines correct, check;
  std::vector<std::string> counts, oks;
  for (std::size_t i = 0; i < left.size(); ++i) {
    const std::string start = stick.names()[i] + std::string(kEllipsis);
    counts.push_back(start + OutcomeText(static_cast<FileResult>(left[i])));
    oks.push_back(start + std::string(kOutcomeOk));
  }
  EXPECT_TRUE(ProcessFolder(stick.DataFolder(), correct, false).found);
  EXPECT_EQ(correct.lines(), counts);
  EXPECT_TRUE(ProcessFolder(stick.DataFolder(), check, true).found);
  EXPECT_EQ(check.lines(), oks);
  for (std::size_t i = 0; i < left.size(); ++i) {
    EXPECT_TRUE(testing::ReadAll(stick.DataFile(i)) == TheFiles().repaired) << stick.names()[i];
  }
}

struct KillMoment {
  const char* name;
  std::size_t damaged_record;  // killed as soon as the n-th damaged record (from 0) is repaired
};

TEST(ProgramKilledDuringRepair, LeavesOnlyAPrefixOfRepairsAndAFullPassFinishesTheJob) {
  const std::size_t damaged = kRecords / 3;
  const KillMoment moments[] = {
      {"at the first repair", 0},
      {"a third of the way", damaged / 3},
      {"two thirds of the way", 2 * damaged / 3},
  };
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
  const auto give_up = std::chrono::steady_clock::now() + kPatience;
  while (!program.Ended(status) && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(program.Ended(status)) << "the program outlived its display";

  const std::size_t first = CheckCutOffPass(testing::ReadAll(stick.DataFile(0)));
  const std::size_t second = CheckCutOffPass(testing::ReadAll(stick.DataFile(1)));
  EXPECT_TRUE(second == 0 || first == damaged) << "the second file was begun first";
  std::cout << "display gone, exit status " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1)
            << ": " << first << " and " << second << " of " << damaged
            << " damaged records repaired\n";
  FinishTheJob(stick, {damaged - first, damaged - second});
}

// No DISPLAY for the programs started while it lives, as over SSH.
class NoDisplay {
 public:
  NoDisplay() {
    if (const char* display = std::getenv("DISPLAY")) saved_ = display;
    ::unsetenv("DISPLAY");
  }
  ~NoDisplay() {
    if (!saved_.empty()) ::setenv("DISPLAY", saved_.c_str(), 1);
  }

 private:
  std::string saved_;
};

// Waits, without a pause, until the first damaged record of any of `files` is repaired; false
// when patience runs out.
bool AwaitFirstRepair(const std::vector<std::string>& files) {
  const std::size_t check_byte = 2 * kRecordSize + kCheckByteIndex;
  const std::uint8_t repaired = TheFiles().repaired[check_byte];
  std::vector<int> watch;
  for (const std::string& file : files) watch.push_back(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  const auto give_up = std::chrono::steady_clock::now() + kPatience;
  bool reached = false;
  while (!reached && std::chrono::steady_clock::now() < give_up) {
    for (int fd : watch) {
      std::uint8_t byte = 0;
      if (::pread(fd, &byte, 1, static_cast<off_t>(check_byte)) == 1 && byte == repaired) {
        reached = true;
      }
    }
  }
  for (int fd : watch) ::close(fd);
  return reached;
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
  EXPECT_EQ(run.err, "zrecfix: " + std::string(kStoppingNotice) +
                         "\nzrecfix: " + std::string(kStoppedNotice) + "\n");

  // What a kill at a block boundary leaves: the damaged records of whole blocks repaired.
  const std::size_t repaired = CheckCutOffPass(testing::ReadAll(stick.DataFile(stopped_file)));
  const std::size_t damaged = kRecords / 3;
  bool at_boundary = false;
  for (std::size_t blocks = 1; blocks * kPassBlockRecords < kRecords; ++blocks) {
    if (repaired == blocks * kPassBlockRecords / 3) at_boundary = true;
  }
  EXPECT_TRUE(at_boundary) << repaired << " repaired";
  std::cout << "stopped with " << repaired << " of " << damaged << " damaged records repaired\n";
  // The other file was never begun.
  EXPECT_TRUE(testing::ReadAll(stick.DataFile(1 - stopped_file)) == TheFiles().before);
  std::vector<std::size_t> left(2, damaged);
  left[stopped_file] = damaged - repaired;
  FinishTheJob(stick, left);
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
  EXPECT_EQ(run.err, "zrecfix: " + std::string(kStoppingNotice) + "\n");
  const std::size_t repaired = CheckCutOffPass(testing::ReadAll(stick.DataFile(0)));
  FinishTheJob(stick, {kRecords / 3 - repaired});
}

}  // namespace
}  // namespace zrecfix
