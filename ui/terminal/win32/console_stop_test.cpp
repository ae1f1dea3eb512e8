// Ctrl-C in the console program's console part-way through a repair of a large file: the pass
// ends at a block boundary, the file holds only its own records and repairs, the status is 32,
// and --correct again finishes the job.
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <fstream>
#include <string>
#include <vector>

#include "core/record.h"
#include "scan/report_texts.h"
#include "testing/records.h"
#include "ui/terminal/terminal_texts.h"
#include "ui/terminal/win32/testing/console_child.h"
#include "ui/win32/testing/automation/program_folder.h"

namespace zrecfix::automation {
namespace {

using testing::Kind;

// 64 MiB: long enough that the stop lands part-way through the pass. Every third record is
// damaged.
constexpr std::size_t kRecords = std::size_t{4} << 20;

std::vector<Kind> LargeFileKinds() {
  std::vector<Kind> kinds(kRecords);
  for (std::size_t i = 0; i < kRecords; ++i) {
    kinds[i] = i % 3 == 0 ? Kind::Good : i % 3 == 1 ? Kind::Unmatched : Kind::Damaged;
  }
  return kinds;
}

// Waits until the first damaged record of `path` is repaired; false after a generous time.
bool AwaitFirstRepair(const std::string& path, std::uint8_t repaired) {
  const std::size_t check_byte = 2 * kRecordSize + kCheckByteIndex;
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (std::chrono::steady_clock::now() < give_up) {
    std::ifstream in(testing::PathOf(path), std::ios::binary);
    in.seekg(static_cast<std::streamoff>(check_byte));
    char byte = 0;
    if (in.get(byte) && static_cast<std::uint8_t>(byte) == repaired) return true;
  }
  return false;
}

TEST(ConsoleProgramStop, CtrlCStopsARepairAtABlockBoundaryAndARerunFinishesIt) {
  const std::vector<Kind> kinds = LargeFileKinds();
  const testing::Bytes before = testing::MakeFile(kinds);
  const testing::Bytes repaired = testing::RepairedFile(kinds);
  ProgramFolder folder;
  const std::string name = "00001-010120-120000.zrec";
  const std::string path = folder.WriteDataFile(name, before);
  const std::filesystem::path console = folder.CopyConsoleProgram();

  OwnConsole own;
  ASSERT_TRUE(own.ok());
  ConsoleRun stopped;
  {
    RedirectedChild child(console, {"--correct"});
    ASSERT_TRUE(AwaitFirstRepair(path, repaired[2 * kRecordSize + kCheckByteIndex]));
    ASSERT_TRUE(PressCtrlC());
    stopped = child.Finish();
  }
  EXPECT_EQ(stopped.status, 32u) << stopped.err;
  EXPECT_NE(stopped.err.find(std::string(kStoppingNotice)), std::string::npos) << stopped.err;
  EXPECT_NE(stopped.err.find(std::string(kStoppedNotice)), std::string::npos) << stopped.err;

  // Every byte as before but the check bytes of damaged records, each either as before or
  // repaired, the repaired ones first: the pass stopped between two blocks.
  const testing::Bytes now = testing::ReadAll(path);
  ASSERT_EQ(now.size(), before.size());
  std::size_t repairs = 0;
  bool gap = false;
  for (std::size_t i = 0; i < kRecords; ++i) {
    const std::size_t at = i * kRecordSize;
    ASSERT_TRUE(std::equal(now.begin() + static_cast<std::ptrdiff_t>(at),
                           now.begin() + static_cast<std::ptrdiff_t>(at + kCheckByteIndex),
                           before.begin() + static_cast<std::ptrdiff_t>(at)))
        << "record " << i;
    const std::uint8_t check = now[at + kCheckByteIndex];
    if (check == before[at + kCheckByteIndex]) {
      gap = gap || kinds[i] == Kind::Damaged;
      continue;
    }
    ASSERT_EQ(check, repaired[at + kCheckByteIndex]) << "record " << i;
    ASSERT_FALSE(gap) << "record " << i << " repaired after one left";
    ++repairs;
  }
  const std::size_t damaged = kRecords / 3;
  EXPECT_GT(repairs, 0u);
  EXPECT_LT(repairs, damaged) << "the pass ended before the stop";

  // Again: the rest is repaired, and a check finds nothing.
  const ConsoleRun rerun = RunRedirected(console, {"--correct"});
  EXPECT_EQ(rerun.status, 1u) << rerun.err;
  EXPECT_EQ(rerun.out, name + std::string(kEllipsis) +
                           OutcomeText(static_cast<FileResult>(damaged - repairs)) + "\r\n");
  EXPECT_EQ(testing::ReadAll(path), repaired);
  const ConsoleRun check = RunRedirected(console, {"--check"});
  EXPECT_EQ(check.status, 0u);
  EXPECT_EQ(check.out, name + std::string(kEllipsis) + std::string(kOutcomeOk) + "\r\n");
}

}  // namespace
}  // namespace zrecfix::automation

namespace zrecfix::automation {
namespace {

// A Ctrl-C before the command has begun, while the program is still writing what it says of
// its command line (held there by a standard error that takes next to nothing), is a stop like
// any other: 32 beside the status of what was met, never 0.
TEST(ConsoleProgramStop, ACtrlCAtOnceGivesTheStopBitBesideTheUsageError) {
  ProgramFolder folder;
  const std::string path =
      folder.WriteDataFile("00001-010120-120000.zrec", testing::MakeFile({Kind::Damaged}));
  const std::filesystem::path console = folder.CopyConsoleProgram();
  OwnConsole own;
  ASSERT_TRUE(own.ok());
  // An option long enough that its message does not fit any pipe's buffer.
  std::string option = "--";
  for (int i = 0; i < 30000; ++i) option += "€";
  const ConsoleRun run = CtrlCWhileItSpeaks(console, {"--check", option});
  EXPECT_EQ(run.status, 16u | 32u) << run.err.substr(0, 200);
  EXPECT_EQ(testing::ReadAll(path), testing::MakeFile({Kind::Damaged}));
}

}  // namespace
}  // namespace zrecfix::automation
