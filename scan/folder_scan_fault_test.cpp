// Every I/O call of a correct command failed in turn, once alone and once with every call after
// it: the report must say what the failure calls for, no byte but the check byte of a damaged
// record may change, a repair that is reported must be on the disk, and a fault-free pass after it
// must finish the work.
#include <gtest/gtest.h>

#include <iostream>
#include <utility>

#include "core/data_file.h"
#include "core/record.h"
#include "scan/folder_scan.h"
#include "scan/report_texts.h"
#include "testing/faulty_file_system.h"
#include "testing/records.h"
#include "testing/temp_folder.h"

namespace zrecfix {
namespace {

using testing::Bytes;
using testing::Call;
using testing::Kind;

struct FixtureFile {
  std::string name;
  std::vector<Kind> kinds;
  Bytes before, after;  // as laid and as a correct pass leaves it, built once for every run
};

FixtureFile Laid(std::string name, std::vector<Kind> kinds) {
  Bytes before = testing::MakeFile(kinds), after = testing::RepairedFile(kinds);
  return {std::move(name), std::move(kinds), std::move(before), std::move(after)};
}

std::vector<FixtureFile> Fixture() {
  constexpr std::size_t B = kPassBlockRecords;
  std::vector<Kind> two_blocks(B + 4, Kind::Good);
  for (std::size_t i : {std::size_t{3}, B - 2, B - 1, B, B + 1, B + 3})
    two_blocks[i] = Kind::Damaged;
  // In byte order, which is the listing order on POSIX; Windows' order is read from the listing.
  return {
      Laid("00001-010120-120000.zrec", {Kind::Good, Kind::Damaged, Kind::Unmatched, Kind::Damaged}),
      Laid("00002-010120-120000.zrec", two_blocks),
      Laid("00003-010120-120000.zrec", {Kind::Good, Kind::Good})};
}

std::size_t DamagedIn(const FixtureFile& file) {
  std::size_t count = 0;
  for (Kind kind : file.kinds) count += kind == Kind::Damaged ? 1 : 0;
  return count;
}

// Whether call `index` of the log is the first size query of its file, the one that gives the
// record count; the later ones come before a block's repairs are written.
bool IsFirstSizeOfItsFile(const std::vector<testing::LoggedCall>& log, std::size_t index) {
  for (std::size_t i = 0; i < index; ++i) {
    if (log[i].call == Call::Size && log[i].path == log[index].path) return false;
  }
  return true;
}

// The outcome of the file that met the failed call, call `index` of the log.
std::string OutcomeAfter(const std::vector<testing::LoggedCall>& log, std::size_t index,
                         bool later_calls_fail, const FixtureFile& file) {
  const testing::LoggedCall& failed = log[index];
  switch (failed.call) {
    case Call::Open:
      return std::string(kOutcomeNoAccess);
    case Call::Size:
      // Without the file's size now, a repair could grow a file cut meanwhile: none is written.
      return std::string(IsFirstSizeOfItsFile(log, index) ? kOutcomeReadError : kOutcomeWriteError);
    case Call::Read:
      // The one-byte read after a write at the file's end looks for a hole a cut would leave:
      // without it the repair is not known to be whole.
      if (failed.bytes == 1) return std::string(kOutcomeWriteError);
      // A failed block read is read again record by record; only a record's own read failing,
      // or every read after it, ends the pass.
      return (later_calls_fail || failed.bytes == kRecordSize)
                 ? std::string(kOutcomeReadError)
                 : OutcomeText(static_cast<FileResult>(DamagedIn(file)));
    case Call::Write:
    case Call::Flush:
    // A repair that cannot be read back from the device is not known to be there.
    case Call::ReadBackOpen:
    case Call::ReadBack:
      return std::string(kOutcomeWriteError);
    default:
      return OutcomeText(static_cast<FileResult>(DamagedIn(file)));
  }
}

// Every byte as it was, but that a damaged record's check byte may hold its repaired value, and
// must when `all_repaired`.
void ExpectOnlyRepairs(const FixtureFile& file, const Bytes& on_disk, bool all_repaired) {
  const Bytes &before = file.before, &after = file.after;
  ASSERT_EQ(on_disk.size(), before.size()) << file.name;
  for (std::size_t i = 0; i < on_disk.size(); ++i) {
    if (on_disk[i] == before[i] && !(all_repaired && before[i] != after[i])) continue;
    ASSERT_EQ(on_disk[i], after[i]) << file.name << " byte " << i;
    ASSERT_EQ(i % kRecordSize, kCheckByteIndex) << file.name << " byte " << i;
  }
}

struct SweepTotals {
  int runs = 0;
  int failed_calls = 0;
};

void SweepFolder(bool later_calls_fail, SweepTotals& totals) {
  const std::vector<FixtureFile> files = Fixture();
  const std::string ell(kEllipsis);
  for (int n = 1;; ++n) {
    SCOPED_TRACE("failing call " + std::to_string(n) + (later_calls_fail ? " and later" : ""));
    testing::TempFolder folder;
    for (const FixtureFile& file : files) folder.Write(file.name, file.before);
    folder.Write("00000-010120-120000.zrec", testing::MakeFile({Kind::Damaged}));  // no data file

    testing::Faults faults;
    faults.fail_call_number = n;
    faults.fail_later_calls = later_calls_fail;
    testing::FaultyFileSystem file_system(faults);
    MemoryReportLines lines;
    const bool found = ProcessFolder(file_system, folder.FolderPath(), lines, false).found;
    const auto& log = file_system.log();
    ++totals.runs;

    // What the report must say, file by file in the order the files were opened.
    std::vector<std::string> expected;
    const testing::LoggedCall* failed =
        static_cast<std::size_t>(n) <= log.size() ? &log[static_cast<std::size_t>(n) - 1] : nullptr;
    if (failed) ++totals.failed_calls;
    // Files are opened in listing order, each right after its line is appended.
    std::vector<std::string> opened;
    std::size_t opened_before_failure = 0;
    for (std::size_t i = 0; i < log.size(); ++i) {
      if (log[i].call != Call::Open) continue;
      opened.push_back(log[i].path);
      if (failed && i < static_cast<std::size_t>(n) - 1) ++opened_before_failure;
    }
    const bool file_call =
        failed && failed->call != Call::ListStart && failed->call != Call::ListStep;
    if (!failed || (file_call && !later_calls_fail)) {
      EXPECT_EQ(opened.size(), files.size());  // one failure costs no file but its own
    } else if (file_call) {
      EXPECT_EQ(opened.size(), opened_before_failure + (failed->call == Call::Open ? 1 : 0));
    } else {
      EXPECT_EQ(opened.size(), opened_before_failure);  // the listing's end is the scan's end
    }
    for (const std::string& path : opened) {
      const FixtureFile* file = nullptr;
      for (const FixtureFile& f : files) {
        if (path == folder.PathTo(f.name)) file = &f;
      }
      ASSERT_NE(file, nullptr) << path;
      const bool met = file_call && failed->path == path;
      expected.push_back(
          file->name + ell +
          (met ? OutcomeAfter(log, static_cast<std::size_t>(n) - 1, later_calls_fail, *file)
               : OutcomeText(static_cast<FileResult>(DamagedIn(*file)))));
    }
    EXPECT_EQ(lines.lines(), expected);
    EXPECT_EQ(found, !expected.empty());
    if (failed && failed->call == Call::ListStart) {
      EXPECT_TRUE(lines.lines().empty());
    }

    for (const FixtureFile& file : files) {
      const std::string path = folder.PathTo(file.name);
      bool reported_repaired = false;
      for (const std::string& line : lines.lines()) {
        reported_repaired |=
            line == file.name + ell + OutcomeText(static_cast<FileResult>(DamagedIn(file)));
      }
      ExpectOnlyRepairs(file, testing::ReadAll(path), reported_repaired);
    }

    // A fault-free correct pass finishes the work; a check after it finds every file sound.
    MemoryReportLines again, check;
    ProcessFolder(folder.FolderPath(), again, false);
    for (const std::string& line : again.lines())
      EXPECT_EQ(line.find(" Ошибка"), std::string::npos);
    ProcessFolder(folder.FolderPath(), check, true);
    ASSERT_EQ(check.lines().size(), files.size());
    for (const std::string& line : check.lines())
      EXPECT_EQ(line.substr(line.size() - 2), "ok") << line;
    for (const FixtureFile& file : files) {
      EXPECT_EQ(testing::ReadAll(folder.PathTo(file.name)), file.after);
    }
    if (!failed || ::testing::Test::HasFailure()) return;  // a run with no fault is the last
  }
}

TEST(FaultInjection, EachCallFailingAloneInACorrectScan) {
  SweepTotals totals;
  SweepFolder(false, totals);
  std::cout << "single failures: " << totals.failed_calls << " calls failed in " << totals.runs
            << " runs\n";
}

TEST(FaultInjection, EveryCallFromTheNthOnFailingInACorrectScan) {
  SweepTotals totals;
  SweepFolder(true, totals);
  std::cout << "failures from the n-th call on: " << totals.failed_calls << " calls failed in "
            << totals.runs << " runs\n";
}

}  // namespace
}  // namespace zrecfix
