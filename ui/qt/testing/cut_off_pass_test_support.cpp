/*
 * Builds one large data file of good, unmatched and damaged records, lays copies of it on a
 * temporary stick and judges what a pass stopped part-way made of them. AwaitFirstRepair tells
 * when a pass has begun to repair, CheckCutOffPass counts the repairs it left, and FinishTheJob
 * takes the counts still to do. All of them compare with the pair of files from TheFiles, whose
 * layout KindOf decides.
 */
#include "ui/qt/testing/cut_off_pass_test_support.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "core/data_file.h"
#include "core/record.h"
#include "scan/folder_scan.h"
#include "scan/report_texts.h"

namespace zrecfix::cut_off {

using testing::Bytes;
using testing::Kind;

Kind KindOf(std::size_t record) {
  const Kind pattern[] = {Kind::Good, Kind::Unmatched, Kind::Damaged};
  return pattern[record % 3];
}

const Files& TheFiles() {
  // Both versions come from the same list of kinds, so an offset means the same byte of the same
  // record in each.
  static const Files files = [] {
    std::vector<Kind> kinds(kRecords);
    for (std::size_t i = 0; i < kRecords; ++i) kinds[i] = KindOf(i);
    return Files{testing::MakeFile(kinds), testing::RepairedFile(kinds)};
  }();
  return files;
}

std::size_t CheckCutOffPass(const Bytes& now) {
  const Files& files = TheFiles();
  EXPECT_EQ(now.size(), files.before.size());
  // The loop indexes `now` by the laid file's offsets, so a shorter file would be read past its
  // end.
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
      // In records that are not damaged the repaired file equals the laid one, so a change to
      // their check byte fails here as well.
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

bool StoppedAtABlockBoundary(std::size_t repaired) {
  for (std::size_t blocks = 1; blocks * kPassBlockRecords < kRecords; ++blocks) {
    // The damaged record is the last of each three, so the first n records hold n / 3 of them,
    // rounded down: 4 records hold one, record 2. Multiplying comes first, as a block need not be
    // a multiple of three.
    if (repaired == blocks * kPassBlockRecords / 3) return true;
  }
  return false;
}

bool AwaitFirstRepair(const std::vector<std::string>& files) {
  const std::size_t check_byte = 2 * kRecordSize + kCheckByteIndex;
  const std::uint8_t repaired = TheFiles().repaired[check_byte];
  std::vector<int> watch;
  // A file that cannot be opened gives -1, on which pread fails, so it never counts as repaired.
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

Stick::Stick(std::size_t data_files) {
  std::filesystem::copy_file(ZRECFIX_PROGRAM, folder_.path() / "zrecfix");
  std::filesystem::create_directory(folder_.path() / "Data");
  for (std::size_t i = 0; i < data_files; ++i) {
    names_.push_back("0000" + std::to_string(i + 1) + "-010120-120000.zrec");
    folder_.Write("Data/" + names_.back(), TheFiles().before);
  }
}

// `left` needs one entry per file, in the order of names(), because the report is compared as a
// whole list.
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

}  // namespace zrecfix::cut_off
