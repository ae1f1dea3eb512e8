// The real program over a stand-in USB stick of our own (a FUSE file system over a backing
// folder, testing/fuse_stick_linux.cpp) that is truthful, drops every write, refuses O_DIRECT,
// is pulled out part-way, or fails its listing between entries; and its terminal mode stopped
// on a stick that keeps nothing. The program is started on the
// mount as "Open with" starts it, on a display of its own, and given Return (the focus is on
// "Исправить"); its report is copied out as a user would copy it, and the backing files are
// compared byte for byte. Skipped where /dev/fuse cannot be used.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "core/data_file.h"
#include "core/record.h"
#include "scan/folder_scan.h"
#include "scan/report_texts.h"
#include "testing/child_process_posix.h"
#include "testing/records.h"
#include "testing/scratch_mount_linux.h"
#include "testing/temp_folder.h"
#include "ui/qt/testing/no_display.h"

namespace zrecfix {
namespace {

using testing::Bytes;
using testing::ChildProcess;
using testing::Kind;
using testing::OutputOf;
using testing::TempFolder;

// Nothing here is timed; a program or a mount that never gets there fails instead of hanging.
constexpr auto kPatience = std::chrono::minutes(2);
// 64 KiB each, so the program reads each in one block.
constexpr std::size_t kRecords = 4096;
const char* const kNames[] = {"00001-010120-120000.zrec", "00002-010120-120000.zrec",
                              "00003-010120-120000.zrec"};

// The first and the last file have every fifth record damaged (a repair in each page), the
// middle one none.
std::vector<Kind> KindsOf(std::size_t file) {
  std::vector<Kind> kinds(kRecords, Kind::Good);
  if (file == 1) return kinds;
  for (std::size_t i = 0; i < kRecords; i += 5) kinds[i] = Kind::Damaged;
  for (std::size_t i = 3; i < kRecords; i += 50) kinds[i] = Kind::Unmatched;
  return kinds;
}

// The stick, mounted for as long as the object lives; unmounted when it goes (and by
// fusermount3 if the server dies first).
struct StickFile {
  std::string name;
  Bytes bytes;
};

// The three files of the report tests.
std::vector<StickFile> ThreeFiles() {
  std::vector<StickFile> files;
  for (std::size_t i = 0; i < std::size(kNames); ++i) {
    files.push_back({kNames[i], testing::MakeFile(KindsOf(i))});
  }
  return files;
}

class MountedStick {
 public:
  explicit MountedStick(const std::vector<std::string>& modes,
                        const std::vector<StickFile>& files = ThreeFiles()) {
    std::filesystem::create_directory(backing_.path() / "Data");
    for (const StickFile& file : files) backing_.Write("Data/" + file.name, file.bytes);
    mount_point_ = mount_.path().string();
    std::vector<std::string> argv = {ZRECFIX_FUSE_STICK};
    argv.insert(argv.end(), modes.begin(), modes.end());
    argv.push_back(backing_.path().string());
    argv.push_back(mount_point_);
    server_ = std::make_unique<ChildProcess>(argv, std::vector<std::string>{}, SIGTERM, -1, true);
    const auto give_up = std::chrono::steady_clock::now() + kPatience;
    int status = 0;
    while (!testing::Mounted(mount_point_)) {
      if (server_->Ended(status) || std::chrono::steady_clock::now() > give_up) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    mounted_ = true;
  }
  ~MountedStick() {
    if (mounted_) {
      // Non-zero when the mount is gone already (auto_unmount after the server ended): fine.
      const int status =
          std::system(("fusermount3 -u -z '" + mount_point_ + "' 2>/dev/null").c_str());
      static_cast<void>(status);
    }
    server_.reset();
  }

  bool mounted() const { return mounted_; }
  const std::string& mount_point() const { return mount_point_; }
  std::string BackingFile(std::size_t i) const { return backing_.PathTo("Data") + "/" + kNames[i]; }
  std::string MountedFile(const std::string& name) const { return mount_point_ + "/Data/" + name; }
  std::string BackingData() const { return backing_.PathTo("Data") + "/"; }

 private:
  TempFolder backing_, mount_;
  std::string mount_point_;
  std::unique_ptr<ChildProcess> server_;
  bool mounted_ = false;
};

// The program on the mount, Return pressed in its window, and its report read back until it is
// `expected` or patience runs out; returns the last report read.
std::string RepairReport(const MountedStick& stick, const std::string& display,
                         const std::string& expected) {
  ChildProcess program({ZRECFIX_PROGRAM, stick.mount_point()},
                       {"DISPLAY=" + display, "QT_QPA_PLATFORM=xcb"}, SIGTERM);
  const std::string env = "DISPLAY=" + display + " ";
  const std::string window =
      OutputOf(env + "timeout 120 xdotool search --sync --all --onlyvisible --pid " +
               std::to_string(program.pid()) + " --name . | head -n 1");
  if (window.empty()) return "(no window)";
  // Without a window manager nothing gives the window the focus; windowfocus does.
  if (OutputOf(env + "xdotool windowfocus --sync " + window + " key Return && echo pressed") !=
      "pressed") {
    return "(Return not pressed)";
  }
  const auto start = std::chrono::steady_clock::now();
  std::string report;
  for (;;) {
    // As a user copies it: a click in the report, Ctrl+A, Ctrl+C, and the clipboard read.
    report = OutputOf(env + "xdotool mousemove --window " + window +
                      " 100 50 click 1 key ctrl+a ctrl+c 2>/dev/null && " + env +
                      "xclip -o -selection clipboard 2>/dev/null");
    if (report == expected || std::chrono::steady_clock::now() - start > kPatience) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  std::cout << "report complete after "
            << std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now() - start)
                   .count()
            << " ms\n";
  return report;
}

enum class Left { AsItWas, Repaired };

struct StickCase {
  const char* name;
  std::vector<std::string> modes;
  std::vector<std::string> outcomes;  // after each file's name and the ellipsis
  std::string folder_line;            // after the files' lines; empty for none
  std::vector<Left> backing;          // each file on the backing folder afterwards
};

std::string Count(std::size_t file) {
  FileResult damaged = 0;
  for (Kind kind : KindsOf(file)) damaged += kind == Kind::Damaged ? 1 : 0;
  return OutcomeText(damaged);
}

TEST(ProgramOnAFuseStick, ReportsOnlyWhatTheStickKeptAndWhatItListed) {
  if (::access("/dev/fuse", R_OK | W_OK) != 0) {
    GTEST_SKIP() << "/dev/fuse cannot be used here: " << std::strerror(errno);
  }
  const std::string ok(kOutcomeOk), no_access(kOutcomeNoAccess), write_error(kOutcomeWriteError);
  // Pulled out during the first file's read-back: it has read the file (64 KiB) and the read-back
  // asks for as much again.
  const std::string pulled = "--eio-after=" + std::to_string(kRecords * 16 + 4096);
  // Pulled out while the second file is read, the first read and read back whole.
  const std::string pulled_later = "--eio-after=" + std::to_string(2 * kRecords * 16 + 100);
  const std::string read_error(kOutcomeReadError);
  const StickCase cases[] = {
      {"truthful",
       {},
       {Count(0), ok, Count(2)},
       "",
       {Left::Repaired, Left::AsItWas, Left::Repaired}},
      {"drops every write",
       {"--drop-writes"},
       {write_error, ok, write_error},
       "",
       {Left::AsItWas, Left::AsItWas, Left::AsItWas}},
      {"refuses O_DIRECT",
       {"--no-direct"},
       {Count(0), ok, Count(2)},
       "",
       {Left::Repaired, Left::AsItWas, Left::Repaired}},
      {"refuses O_DIRECT and drops every write",
       {"--no-direct", "--drop-writes"},
       {write_error, ok, write_error},
       "",
       {Left::AsItWas, Left::AsItWas, Left::AsItWas}},
      // The listing was read whole before the first file; each file after the pull gets its
      // line at once.
      {"pulled out part-way",
       {pulled},
       {write_error, no_access, no_access},
       "",
       {Left::Repaired, Left::AsItWas, Left::AsItWas}},
      {"pulled out in the second file",
       {pulled_later},
       {Count(0), read_error, no_access},
       "",
       {Left::Repaired, Left::AsItWas, Left::AsItWas}},
      // ".", ".." and the first name come; the fourth part fails.
      {"listing fails between entries",
       {"--list-fail-from=4"},
       {Count(0)},
       std::string(kDataFolderCutOff),
       {Left::Repaired, Left::AsItWas, Left::AsItWas}},
  };
  testing::VirtualDisplay display;
  ASSERT_FALSE(display.name().empty());
  for (const StickCase& c : cases) {
    SCOPED_TRACE(c.name);
    MountedStick stick(c.modes);
    if (!stick.mounted()) GTEST_SKIP() << "the FUSE stick could not be mounted here";
    std::string expected;
    for (std::size_t i = 0; i < c.outcomes.size(); ++i) {
      expected += std::string(kNames[i]) + std::string(kEllipsis) + c.outcomes[i] + "\n";
    }
    if (!c.folder_line.empty()) expected += c.folder_line + "\n";
    expected.pop_back();
    std::cout << c.name << ": ";
    EXPECT_EQ(RepairReport(stick, display.name(), expected), expected);
    for (std::size_t i = 0; i < std::size(kNames); ++i) {
      const Bytes want = c.backing[i] == Left::Repaired ? testing::RepairedFile(KindsOf(i))
                                                        : testing::MakeFile(KindsOf(i));
      EXPECT_TRUE(testing::ReadAll(stick.BackingFile(i)) == want) << kNames[i];
    }
    // A check of the backing folder afterwards still counts what the stick did not keep.
    MemoryReportLines check;
    ProcessFolder(stick.BackingData(), check, true);
    for (std::size_t i = 0; i < std::size(kNames); ++i) {
      const bool left = c.backing[i] == Left::AsItWas && i != 1;
      EXPECT_EQ(check.lines().at(i),
                std::string(kNames[i]) + std::string(kEllipsis) + (left ? Count(i) : ok));
    }
  }
}

using testing::NoDisplay;

// Waits until the first repair of `path` shows through the system's cache (where a stick that
// drops writes still shows it); false when patience runs out.
bool AwaitFirstRepairInTheCache(const std::string& path, std::size_t record,
                                std::uint8_t repaired) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  const auto give_up = std::chrono::steady_clock::now() + kPatience;
  bool reached = false;
  while (fd >= 0 && !reached && std::chrono::steady_clock::now() < give_up) {
    std::uint8_t byte = 0;
    const off_t at = static_cast<off_t>(record * kRecordSize + kCheckByteIndex);
    reached = ::pread(fd, &byte, 1, at) == 1 && byte == repaired;
    if (!reached) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (fd >= 0) ::close(fd);
  return reached;
}

// A stick that keeps no write and whose cache lasts across opens, as a block device's does: the
// terminal mode's --correct is stopped by Ctrl-C part-way through a large file. The stop is read
// back as an end is, so the file's line is a write error, not "stopped"; and the check after it,
// a new process, counts every damaged record the stick still holds, not the repairs the cache
// remembers.
TEST(ProgramOnAFuseStick, ACorrectStoppedOnAStickThatKeepsNothingIsAWriteError) {
  if (::access("/dev/fuse", R_OK | W_OK) != 0) {
    GTEST_SKIP() << "/dev/fuse cannot be used here: " << std::strerror(errno);
  }
  // 16 blocks of the pass, every third record damaged.
  constexpr std::size_t kLargeRecords = 16 * kPassBlockRecords;
  std::vector<Kind> kinds(kLargeRecords, Kind::Good);
  for (std::size_t i = 2; i < kLargeRecords; i += 3) kinds[i] = Kind::Damaged;
  const std::string name = kNames[0];
  MountedStick stick({"--drop-writes"}, {{name, testing::MakeFile(kinds)}});
  if (!stick.mounted()) GTEST_SKIP() << "the FUSE stick could not be mounted here";
  const NoDisplay no_display;

  testing::PipedProcess correct({ZRECFIX_PROGRAM, "--correct", stick.mount_point()}, {});
  const std::uint8_t repaired = testing::RepairedFile(
      {Kind::Good, Kind::Good, Kind::Damaged})[2 * kRecordSize + kCheckByteIndex];
  const bool reached = AwaitFirstRepairInTheCache(stick.MountedFile(name), 2, repaired);
  ::kill(correct.pid(), SIGINT);
  const testing::ProgramRun run = correct.Finish();
  ASSERT_TRUE(reached) << "no repair began";
  ASSERT_TRUE(WIFEXITED(run.status));
  // A file error (8) in a file the stop cut short (32).
  EXPECT_EQ(WEXITSTATUS(run.status), 8 | 32) << run.err;
  EXPECT_EQ(run.out, name + std::string(kEllipsis) + std::string(kOutcomeWriteError) + "\n");

  const FileResult damaged = static_cast<FileResult>(kLargeRecords / 3);
  testing::PipedProcess check({ZRECFIX_PROGRAM, "--check", stick.mount_point()}, {});
  const testing::ProgramRun checked = check.Finish();
  EXPECT_EQ(checked.out, name + std::string(kEllipsis) + OutcomeText(damaged) + "\n");
  EXPECT_TRUE(testing::ReadAll(stick.BackingData() + name) == testing::MakeFile(kinds));
  std::cout << "stopped on a stick that keeps nothing: \"" << run.out.substr(name.size())
            << "\"; the check after it: \"" << checked.out.substr(name.size()) << "\"\n";
}

}  // namespace
}  // namespace zrecfix
