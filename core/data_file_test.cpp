#include "core/data_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "testing/faulty_file_system.h"
#include "testing/records.h"
#include "testing/temp_folder.h"

namespace zrecfix {
namespace {

using testing::Bytes;
using testing::Kind;
using testing::MakeFile;
using testing::MakeRecord;
using testing::ReadAll;
using testing::RepairedFile;
using testing::TempFolder;

constexpr Kind G = Kind::Good;
constexpr Kind D = Kind::Damaged;
constexpr Kind U = Kind::Unmatched;

Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(ProcessDataFile, FilesWithoutAWholeRecordGiveZeroAndStayAsTheyWere) {
  TempFolder folder;
  for (std::size_t size = 0; size < 16; ++size) {
    Bytes content(size, 0xA5);
    for (bool check_only : {true, false}) {
      std::string path = folder.Write("short.zrec", content);
      EXPECT_EQ(ProcessDataFile(path, check_only), 0) << size;
      EXPECT_EQ(ReadAll(path), content) << size;
    }
  }
}

TEST(ProcessDataFile, BytesAfterTheLastWholeRecordAreNeverTouched) {
  TempFolder folder;
  const Bytes tail = {0x11};  // would be a damaged check byte, were it a record's
  std::string path = folder.Write("17.zrec", Concat(MakeFile({D}), tail));
  EXPECT_EQ(ProcessDataFile(path, false), 1);
  EXPECT_EQ(ReadAll(path), Concat(RepairedFile({D}), tail));
}

TEST(ProcessDataFile, CheckCountsAndChangesNothing) {
  TempFolder folder;
  const Bytes content = MakeFile({G, D, U, D});
  std::string path = folder.Write("a.zrec", content);
  EXPECT_EQ(ProcessDataFile(path, true), 2);
  EXPECT_EQ(ReadAll(path), content);
}

TEST(ProcessDataFile, CorrectRewritesOnlyTheCheckBytesOfDamagedRecords) {
  TempFolder folder;
  const std::vector<Kind> kinds = {G, D, U, D};
  std::string path = folder.Write("a.zrec", MakeFile(kinds));
  EXPECT_EQ(ProcessDataFile(path, false), 2);

  const Bytes before = MakeFile(kinds), after = ReadAll(path);
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < after.size(); ++i) {
    bool may_change = (i == 1 * 16 + 15) || (i == 3 * 16 + 15);
    if (!may_change) {
      EXPECT_EQ(after[i], before[i]) << "byte " << i;
    }
  }
  EXPECT_EQ(after, RepairedFile(kinds));
  EXPECT_EQ(ProcessDataFile(path, true), 0);
  EXPECT_EQ(ProcessDataFile(path, false), 0);
  EXPECT_EQ(ReadAll(path), RepairedFile(kinds));
}

TEST(ProcessDataFile, KnownRecordsRepairToTheirPublishedCheckBytes) {
  TempFolder folder;
  Bytes zeros_damaged(16, 0x00);
  zeros_damaged[15] = 0x11;
  Bytes byte13_damaged = zeros_damaged;
  byte13_damaged[13] = 0x01;
  std::string path = folder.Write("k.zrec", Concat(zeros_damaged, byte13_damaged));
  EXPECT_EQ(ProcessDataFile(path, false), 2);

  Bytes expected(32, 0x00);
  expected[15] = 0x55;
  expected[16 + 13] = 0x01;  // its own loose bits, not the forced ones
  expected[16 + 15] = 0x55;
  EXPECT_EQ(ReadAll(path), expected);
}

TEST(ProcessDataFile, UnmatchedRecordsAreNeitherCountedNorChanged) {
  TempFolder folder;
  const Bytes content = MakeFile({U, U, U});
  std::string path = folder.Write("u.zrec", content);
  EXPECT_EQ(ProcessDataFile(path, true), 0);
  EXPECT_EQ(ProcessDataFile(path, false), 0);
  EXPECT_EQ(ReadAll(path), content);
}

TEST(ProcessDataFile, RepairsOnBothSidesOfABlockBoundary) {
  TempFolder folder;
  constexpr std::size_t B = kPassBlockRecords;
  std::vector<Kind> kinds(2 * B + 808, G);
  for (std::size_t i : {std::size_t{0}, B - 2, B - 1, B, B + 1, 2 * B - 1, 2 * B, 2 * B + 807})
    kinds[i] = D;
  std::string path = folder.Write("big.zrec", MakeFile(kinds));
  EXPECT_EQ(ProcessDataFile(path, true), 8);
  EXPECT_EQ(ProcessDataFile(path, false), 8);
  EXPECT_EQ(ReadAll(path), RepairedFile(kinds));
}

TEST(ProcessDataFile, MissingFileOrFolderIsNoAccess) {
  TempFolder folder;
  std::filesystem::create_directory(folder.path() / "00001-010120-120000.zrec");
  for (bool check_only : {true, false}) {
    EXPECT_EQ(ProcessDataFile(folder.PathTo("missing.zrec"), check_only), ErrNoAccess);
    EXPECT_EQ(ProcessDataFile(folder.PathTo("00001-010120-120000.zrec"), check_only), ErrNoAccess);
  }
}

// True when the platform keeps this process from writing a read-only file (not so for root).
bool ReadOnlyIsEnforced(const std::string& path) {
  std::ofstream probe(testing::PathOf(path), std::ios::binary | std::ios::app);
  return !probe.is_open();
}

TEST(ProcessDataFile, ReadOnlyFileIsCheckedButNotOpenedForCorrection) {
  TempFolder folder;
  const Bytes content = MakeFile({G, D});
  std::string path = folder.Write("ro.zrec", content);
  std::filesystem::permissions(testing::PathOf(path),
                               std::filesystem::perms::owner_write |
                                   std::filesystem::perms::group_write |
                                   std::filesystem::perms::others_write,
                               std::filesystem::perm_options::remove);
  if (!ReadOnlyIsEnforced(path)) GTEST_SKIP() << "this user may write read-only files";
  EXPECT_EQ(ProcessDataFile(path, true), 1);
  EXPECT_EQ(ProcessDataFile(path, false), ErrNoAccess);
  EXPECT_EQ(ReadAll(path), content);
}

// Faults injected through the platform layer, each against what a pass that reads and writes
// one record at a time leaves behind: every damaged record before the failing one repaired,
// nothing after it touched.
struct FaultCase {
  const char* name;
  testing::Faults faults;
  bool check_only;
  FileResult result;
  std::size_t repaired_below;    // records before this index are left repaired
  bool stop = false;             // asked to stop after the first block, of the two the file has
  std::vector<Kind> kinds = {};  // the file, when not the table's own
  std::optional<std::uint64_t> flipped = {};  // a byte changed on the device after the writes
};

// Asks for a stop at the first chance, which is after the first block.
class StopAtOnce final : public FileProgress {
 public:
  void RecordsDone(std::uint64_t, std::uint64_t) override {}
  bool StopWanted() override { return true; }
};

testing::Faults FailReadAt(std::uint64_t record) {
  testing::Faults faults;
  faults.fail_read_at_record = record;
  return faults;
}
testing::Faults ShortReadAt(std::uint64_t record) {
  testing::Faults faults;
  faults.short_read_at_record = record;
  return faults;
}
testing::Faults FailWrite(int number) {
  testing::Faults faults;
  faults.fail_write_number = number;
  return faults;
}
testing::Faults ShortWrite(int number) {
  testing::Faults faults;
  faults.short_write_number = number;
  return faults;
}
testing::Faults FailSize() {
  testing::Faults faults;
  faults.fail_size = true;
  return faults;
}
testing::Faults FailFlush() {
  testing::Faults faults;
  faults.fail_flush = true;
  return faults;
}
testing::Faults DropWrites() {
  testing::Faults faults;
  faults.drop_writes = true;
  return faults;
}
// A record beside a repair changed on the device once the writes are done, as a bit that flash
// loses: the byte `byte` of the file has its lowest bit flipped after the first write.
testing::Faults FlipAfterFirstWrite(std::uint64_t byte) {
  testing::Faults faults;
  faults.flip_after_first_write = byte;
  return faults;
}
// The read-back reaches a copy of the file, byte for byte as the pass left it, but not the file.
testing::Faults ReadBackACopy() {
  testing::Faults faults;
  faults.read_back_path = [](const std::string& path) {
    const std::string copy = path + ".copy";
    std::filesystem::copy_file(testing::PathOf(path), testing::PathOf(copy),
                               std::filesystem::copy_options::overwrite_existing);
    return copy;
  };
  return faults;
}

// Record k of the table starts page 2k of the file and the rest is good, so every repair is a
// write of its own, as in a pass of one write per record. Repairs that share a page, or lie in
// neighbouring pages, go out together; their faults are tested in data_file_write_test.cpp.
constexpr std::uint64_t P = 2 * 4096 / 16;

std::vector<Kind> OnePagePerKind(const std::vector<Kind>& kinds) {
  std::vector<Kind> spread(kinds.size() * P, G);
  for (std::size_t k = 0; k < kinds.size(); ++k) spread[k * P] = kinds[k];
  return spread;
}

TEST(ProcessDataFile, FaultsEndThePassWithTheRightCodeAndBytes) {
  const std::vector<Kind> kinds = OnePagePerKind({G, D, U, D, G, D, D, G});
  const std::size_t all = kinds.size();
  const FaultCase cases[] = {
      {"read fails at record 3", FailReadAt(3 * P), false, ErrRead, 3 * P},
      {"read fails at record 0", FailReadAt(0), false, ErrRead, 0},
      {"read fails at the last record", FailReadAt(7 * P), false, ErrRead, 7 * P},
      {"read comes back short at record 3", ShortReadAt(3 * P), false, ErrRead, 3 * P},
      {"read fails while checking", FailReadAt(5 * P), true, ErrRead, 0},
      {"size unknown", FailSize(), false, ErrRead, 0},
      {"second write fails", FailWrite(2), false, ErrWrite, 3 * P},
      {"first write fails", FailWrite(1), false, ErrWrite, 1 * P},
      {"second write is short", ShortWrite(2), false, ErrWrite, 3 * P},
      {"flush fails after repairs", FailFlush(), false, ErrWrite, all},
      {"flush would fail, but check writes nothing", FailFlush(), true, 4, 0},
      // A stop is read back as an end is: what the device did not keep is a write error.
      {"stopped on a device that keeps nothing", DropWrites(), false, ErrWrite, 0, true},
      {"stopped, and the flush fails", FailFlush(), false, ErrWrite, all, true},
      {"stopped on a truthful device", {}, false, ErrStopped, all, true},
      {"stopped while checking", FailFlush(), true, ErrStopped, 0, true},
      {"read fails after repairs on a device that keeps nothing",
       [] {
         testing::Faults faults = FailReadAt(5 * P);
         faults.drop_writes = true;
         return faults;
       }(),
       false, ErrRead, 0},
      // Records 0 to 2 go out in one write; record 1, unmatched, is carried back as it was read,
      // and must read back so.
      {"a record beside a repair changed on the device",
       FlipAfterFirstWrite(1 * 16 + 4),
       false,
       ErrWrite,
       10,
       false,
       {D, U, D, G, G, G, G, G, G, G},
       1 * 16 + 4},
      {"a repair changed on the device",
       FlipAfterFirstWrite(2 * 16 + 4),
       false,
       ErrWrite,
       10,
       false,
       {D, U, D, G, G, G, G, G, G, G},
       2 * 16 + 4},
      {"the read-back opens another file that holds the same bytes", ReadBackACopy(), false,
       ErrWrite, all},
  };
  for (const FaultCase& fault : cases) {
    SCOPED_TRACE(fault.name);
    std::vector<Kind> file = fault.kinds.empty() ? kinds : fault.kinds;
    // The second block, all good, is there to stop before.
    if (fault.stop) file.resize(kinds.size() + kPassBlockRecords, G);
    TempFolder folder;
    std::string path = folder.Write("f.zrec", MakeFile(file));
    testing::FaultyFileSystem file_system(fault.faults);
    StopAtOnce stop;
    EXPECT_EQ(ProcessDataFile(file_system, path, fault.check_only, fault.stop ? &stop : nullptr),
              fault.result);

    Bytes expected = RepairedFile(file);
    Bytes original = MakeFile(file);
    std::copy(original.begin() + static_cast<std::ptrdiff_t>(fault.repaired_below * 16),
              original.end(),
              expected.begin() + static_cast<std::ptrdiff_t>(fault.repaired_below * 16));
    if (fault.flipped) expected[*fault.flipped] ^= 1;
    EXPECT_EQ(ReadAll(path), expected);
    EXPECT_EQ(file_system.calls().opens, 1);
    EXPECT_EQ(file_system.calls().closes, 1);
    // A write error, or a device that did not keep the writes, leaves the system told to forget
    // what it caches of the file, so the next command reads the device; otherwise the cache is
    // left alone.
    const bool forgets = fault.result == ErrWrite || fault.faults.drop_writes;
    EXPECT_EQ(file_system.CountOf(testing::Call::ForgetCached), forgets ? 1 : 0);
  }
}

TEST(ProcessDataFile, ARepairedFileIsFlushedOnceAndACheckedOneNever) {
  TempFolder folder;
  std::string path = folder.Write("f.zrec", MakeFile({D, G, D}));
  testing::FaultyFileSystem check({});
  EXPECT_EQ(ProcessDataFile(check, path, true), 2);
  EXPECT_EQ(check.calls().flushes, 0);
  EXPECT_EQ(check.calls().writes, 0);

  testing::FaultyFileSystem correct({});
  EXPECT_EQ(ProcessDataFile(correct, path, false), 2);
  EXPECT_EQ(correct.calls().flushes, 1);
  EXPECT_EQ(correct.calls().writes, 1);  // both repairs lie in the first page

  testing::FaultyFileSystem clean({});
  EXPECT_EQ(ProcessDataFile(clean, path, false), 0);
  EXPECT_EQ(clean.calls().flushes, 0);
}

TEST(ProcessDataFile, AReadFailureInALaterBlockKeepsTheRepairsBeforeIt) {
  constexpr std::size_t B = kPassBlockRecords;
  std::vector<Kind> kinds(B + 4, G);
  for (std::size_t i = B - 6; i < B + 4; ++i) kinds[i] = D;
  TempFolder folder;
  std::string path = folder.Write("f.zrec", MakeFile(kinds));
  testing::FaultyFileSystem file_system(FailReadAt(B + 1));
  EXPECT_EQ(ProcessDataFile(file_system, path, false), ErrRead);

  Bytes expected = RepairedFile(kinds), original = MakeFile(kinds);
  const auto cut = static_cast<std::ptrdiff_t>((B + 1) * 16);
  std::copy(original.begin() + cut, original.end(), expected.begin() + cut);
  EXPECT_EQ(ReadAll(path), expected);
}

}  // namespace
}  // namespace zrecfix
