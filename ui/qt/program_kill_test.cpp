// A repair cut off at any moment is harmless. The real program, on a display of its own, is given
// Return as a user would press it (the focus is on "Исправить" when the window opens) and killed
// with SIGKILL part-way through the pass over a large file; the file then holds every byte as it
// was except the check bytes of damaged records, each either as it was or repaired, and the
// repaired ones come first in file order. A full pass afterwards finishes the job.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "core/record.h"
#include "scan/folder_scan.h"
#include "scan/report_texts.h"
#include "testing/child_process_posix.h"
#include "testing/records.h"
#include "testing/temp_folder.h"

namespace zrecfix {
namespace {

using testing::Bytes;
using testing::ChildProcess;
using testing::Kind;
using testing::TempFolder;

const char* const kName = "00001-010120-120000.zrec";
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

// Waits for `done`, polling; false when `program` ends first or patience runs out.
template <typename Condition>
bool AwaitWhileRunning(ChildProcess& program, Condition done) {
  const auto give_up = std::chrono::steady_clock::now() + kPatience;
  int status = 0;
  while (!done()) {
    if (program.Ended(status) || std::chrono::steady_clock::now() > give_up) return false;
  }
  return true;
}

// Presses Return in the program's window once it shows, through the X server's test extension,
// so it arrives as a key press of the keyboard would.
bool PressReturnInWindowOf(ChildProcess& program, const std::string& display) {
  // Without a window manager nothing gives the window the focus; windowfocus does.
  ChildProcess input({"xdotool", "search", "--sync", "--all", "--onlyvisible", "--pid",
                      std::to_string(program.pid()), "--name", ".", "windowfocus", "--sync", "%1",
                      "key", "Return"},
                     {"DISPLAY=" + display});
  int status = 0;
  const bool pressed = AwaitWhileRunning(program, [&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return input.Ended(status);
  });
  return pressed && WIFEXITED(status) && WEXITSTATUS(status) == 0;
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
  const Files& files = TheFiles();
  testing::VirtualDisplay display;
  ASSERT_FALSE(display.name().empty());
  bool cut_short = false;

  for (const KillMoment& moment : moments) {
    SCOPED_TRACE(moment.name);
    TempFolder stick;
    // The program looks for Data beside its own file: a copy of it goes on the stick.
    const std::filesystem::path program_path = stick.path() / "zrecfix";
    std::filesystem::copy_file(ZRECFIX_PROGRAM, program_path);
    std::filesystem::create_directory(stick.path() / "Data");
    const std::string data_file = stick.Write(std::string("Data/") + kName, files.before);

    ChildProcess program({testing::Utf8(program_path)},
                         {"DISPLAY=" + display.name(), "QT_QPA_PLATFORM=xcb"});
    ASSERT_TRUE(PressReturnInWindowOf(program, display.name()));

    const int watch = ::open(data_file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(watch, 0);
    const std::size_t record = 3 * moment.damaged_record + 2;
    const off_t check_byte = static_cast<off_t>(record * kRecordSize + kCheckByteIndex);
    const std::uint8_t repaired_byte = files.repaired[static_cast<std::size_t>(check_byte)];
    const bool reached = AwaitWhileRunning(program, [&] {
      std::uint8_t byte = 0;
      return ::pread(watch, &byte, 1, check_byte) == 1 && byte == repaired_byte;
    });
    const int status = program.Stop(SIGKILL);
    ::close(watch);
    ASSERT_TRUE(reached) << "the program ended or never repaired record " << record;
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    const std::size_t repaired = CheckCutOffPass(testing::ReadAll(data_file));
    EXPECT_GT(repaired, moment.damaged_record);
    if (repaired < damaged) cut_short = true;
    std::cout << moment.name << ": " << repaired << " of " << damaged << " repaired\n";

    const std::string folder = testing::Utf8(stick.path() / "Data") + "/";
    MemoryReportLines correct, check;
    EXPECT_TRUE(ProcessFolder(folder, correct, false));
    EXPECT_EQ(correct.lines(),
              std::vector<std::string>{kName + std::string(kEllipsis) +
                                       OutcomeText(static_cast<FileResult>(damaged - repaired))});
    EXPECT_TRUE(ProcessFolder(folder, check, true));
    EXPECT_EQ(check.lines(),
              std::vector<std::string>{kName + std::string(kEllipsis) + std::string(kOutcomeOk)});
    EXPECT_TRUE(testing::ReadAll(data_file) == files.repaired);
  }
  // Kills that all came after the last repair would prove nothing about a cut-off pass.
  EXPECT_TRUE(cut_short) << "no kill landed before the pass had ended";
}

}  // namespace
}  // namespace zrecfix
