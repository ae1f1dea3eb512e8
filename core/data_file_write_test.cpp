// Repairs in one page of the file, or in neighbouring pages of one block that each hold one, go
// out in one write. These tests hold that pass to what a pass of one write per damaged record
// leaves on a device that cannot take a given byte: every write that reaches the byte stops
// there, having written what came before it.
#include <gtest/gtest.h>

#include <optional>

#include "core/data_file.h"
#include "testing/faulty_file_system.h"
#include "testing/records.h"
#include "testing/temp_folder.h"

namespace zrecfix {
namespace {

using testing::Bytes;
using testing::Kind;

enum class Stop { Fails, IsShort };

class BadByteFile final : public platform::File {
 public:
  BadByteFile(std::unique_ptr<platform::File> real, std::optional<std::uint64_t> bad, Stop stop, int& writes)
      : real_(std::move(real)), bad_(bad), stop_(stop), writes_(writes) {}
  bool Size(std::uint64_t& size) override { return real_->Size(size); }
  bool ReadAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t count, std::size_t& done) override {
    return real_->ReadAt(offset, buffer, count, done);
  }
  bool WriteAt(std::uint64_t offset, const std::uint8_t* data, std::size_t count, std::size_t& done) override {
    ++writes_;
    if (!bad_ || *bad_ < offset || *bad_ >= offset + count) return real_->WriteAt(offset, data, count, done);
    const auto before = static_cast<std::size_t>(*bad_ - offset);
    if (!real_->WriteAt(offset, data, before, done)) return false;
    return stop_ == Stop::IsShort;
  }
  bool Flush() override { return real_->Flush(); }
  bool Identify(platform::FileIdentity& identity) override { return real_->Identify(identity); }
  bool Close() override { return real_->Close(); }

 private:
  std::unique_ptr<platform::File> real_;
  std::optional<std::uint64_t> bad_;
  Stop stop_;
  int& writes_;
};

class BadByteFileSystem final : public platform::FileSystem {
 public:
  BadByteFileSystem(std::optional<std::uint64_t> bad, Stop stop) : bad_(bad), stop_(stop) {}
  std::unique_ptr<platform::File> OpenFile(const std::string& path, platform::FileAccess access) override {
    std::unique_ptr<platform::File> real = platform::NativeFileSystem().OpenFile(path, access);
    if (!real) return nullptr;
    return std::make_unique<BadByteFile>(std::move(real), bad_, stop_, writes_);
  }
  std::unique_ptr<platform::UncachedReader> OpenUncachedReader(const std::string& path) override {
    return platform::NativeFileSystem().OpenUncachedReader(path);
  }
  platform::ListingStart ListFolder(const std::string& folder, const std::string& pattern) override {
    return platform::NativeFileSystem().ListFolder(folder, pattern);
  }
  bool IsFolder(const std::string& path) override { return platform::NativeFileSystem().IsFolder(path); }
  int writes() const { return writes_; }

 private:
  std::optional<std::uint64_t> bad_;
  Stop stop_;
  int writes_ = 0;
};

constexpr std::size_t B = kPassBlockRecords;

// Pages of 256 records. Page 0: every other record damaged. Page 1: a run of damaged records
// with an unmatched and a good one inside it, and a run of 64 damaged records. Page 2: one
// damaged record; pages 0 to 2 go out in one write. Page 3: none. Pages 4 and 5: one damaged
// record each, one write. The last page of the first block and the first of the second: one
// damaged record each, neighbours but in two blocks, so two writes; the second block's page also
// holds its last record, damaged.
std::vector<Kind> Layout() {
  std::vector<Kind> kinds(B + 16, Kind::Good);
  for (std::size_t i = 0; i < 256; i += 2) kinds[i] = Kind::Damaged;
  for (std::size_t i = 300; i <= 310; ++i) kinds[i] = Kind::Damaged;
  kinds[305] = Kind::Unmatched;
  kinds[307] = Kind::Good;
  for (std::size_t i = 320; i < 384; ++i) kinds[i] = Kind::Damaged;
  for (std::size_t i : {std::size_t{600}, std::size_t{1100}, std::size_t{1300}, B - 1, B, B + 15}) {
    kinds[i] = Kind::Damaged;
  }
  return kinds;
}

constexpr FileResult kLayoutDamaged = 128 + 9 + 64 + 6;
constexpr int kLayoutWrites = 4;

// What a pass of one write per damaged record returns and leaves when byte `bad` cannot be
// written: the first damaged record that holds the byte ends it with ErrWrite, the damaged ones
// before it repaired.
FileResult OneWritePerRecord(const std::vector<Kind>& kinds, std::optional<std::uint64_t> bad, Bytes& file) {
  file = testing::MakeFile(kinds);
  FileResult damaged = 0;
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    if (kinds[i] != Kind::Damaged) continue;
    if (bad && *bad / 16 == i) return ErrWrite;
    const Bytes repaired = testing::RepairedRecord(kinds[i], static_cast<std::uint32_t>(i));
    std::copy(repaired.begin(), repaired.end(), file.begin() + static_cast<std::ptrdiff_t>(i * 16));
    ++damaged;
  }
  return damaged;
}

TEST(ProcessDataFileWrites, ABadByteLeavesWhatOneWritePerRecordLeaves) {
  const std::vector<Kind> kinds = Layout();
  const struct {
    const char* name;
    std::optional<std::uint64_t> bad;
  } cases[] = {
      {"no bad byte", std::nullopt},
      {"first byte of the first damaged record", 0},
      {"check byte of a damaged record inside a run of repairs", 100 * 16 + 15},
      {"middle of a damaged record inside a run of repairs", 100 * 16 + 7},
      {"a good record between two repairs", 101 * 16 + 3},
      {"the check byte of a good record between two repairs", 101 * 16 + 15},
      {"an unmatched record inside a run of damaged ones", 305 * 16 + 15},
      {"a good record inside a run of damaged ones", 307 * 16},
      {"the last damaged record of a run", 310 * 16 + 15},
      {"a record inside a run of 64 damaged ones", 350 * 16 + 15},
      {"the only damaged record of its page", 600 * 16 + 1},
      {"a good record between a run of repairs and the next page's repair", 450 * 16 + 3},
      {"a good record after the last repair of a write", 601 * 16 + 15},
      {"a good record far from any repair", 800 * 16 + 15},
      {"the first damaged record of two neighbouring pages", 1100 * 16},
      {"a good record at the boundary of two neighbouring pages", 1280 * 16 + 9},
      {"the second damaged record of two neighbouring pages", 1300 * 16 + 15},
      {"the last record of a block, damaged", (B - 1) * 16 + 15},
      {"the first record of the next block, damaged", B * 16 + 2},
      {"a good record between two repairs of the last page", (B + 7) * 16},
      {"the last record of the file, damaged", (B + 15) * 16 + 15},
  };
  for (const auto& fault : cases) {
    for (Stop stop : {Stop::Fails, Stop::IsShort}) {
      SCOPED_TRACE(::testing::Message() << fault.name << (stop == Stop::Fails ? ", write fails" : ", write is short"));
      testing::TempFolder folder;
      std::string path = folder.Write("w.zrec", testing::MakeFile(kinds));
      BadByteFileSystem file_system(fault.bad, stop);
      Bytes expected;
      const FileResult expected_result = OneWritePerRecord(kinds, fault.bad, expected);
      EXPECT_EQ(ProcessDataFile(file_system, path, false), expected_result);
      EXPECT_EQ(testing::ReadAll(path), expected);
    }
  }
}

TEST(ProcessDataFileWrites, RepairsInNeighbouringPagesGoOutInOneWriteAndACheckWritesNothing) {
  const std::vector<Kind> kinds = Layout();
  testing::TempFolder folder;
  std::string path = folder.Write("w.zrec", testing::MakeFile(kinds));
  BadByteFileSystem check(std::nullopt, Stop::Fails);
  EXPECT_EQ(ProcessDataFile(check, path, true), kLayoutDamaged);
  EXPECT_EQ(check.writes(), 0);
  BadByteFileSystem correct(std::nullopt, Stop::Fails);
  EXPECT_EQ(ProcessDataFile(correct, path, false), kLayoutDamaged);
  EXPECT_EQ(correct.writes(), kLayoutWrites);
  EXPECT_EQ(testing::ReadAll(path), testing::RepairedFile(kinds));
}

// The same rule against failures counted by call: a page's write that fails at its first byte
// fails the first repair; one that stops between repairs is carried on one record per write.
TEST(ProcessDataFileWrites, ACountedWriteFailureInsideAPageEndsOrCarriesOnByWhereItStopped) {
  const std::vector<Kind> kinds = {Kind::Good, Kind::Damaged, Kind::Unmatched, Kind::Damaged,
                                   Kind::Good, Kind::Damaged, Kind::Damaged, Kind::Good};
  testing::TempFolder folder;
  {
    std::string path = folder.Write("f.zrec", testing::MakeFile(kinds));
    testing::Faults faults;
    faults.fail_write_number = 1;
    testing::FaultyFileSystem file_system(faults);
    EXPECT_EQ(ProcessDataFile(file_system, path, false), ErrWrite);
    EXPECT_EQ(testing::ReadAll(path), testing::MakeFile(kinds));
  }
  std::vector<Kind> spread(400, Kind::Good);
  spread[10] = spread[300] = Kind::Damaged;
  const struct {
    const char* name;
    std::vector<Kind> kinds;
    FileResult result;
    int writes;
  } halves[] = {
      // Records 1 to 6 in one write of 96 bytes; half of it ends inside good record 4.
      {"inside one page", kinds, 4, 3},
      // Records 10 to 300 in one write across pages 0 and 1; half of it ends inside good record
      // 155, so record 300 goes out on its own.
      {"across neighbouring pages", spread, 2, 2},
  };
  for (const auto& half : halves) {
    SCOPED_TRACE(half.name);
    std::string path = folder.Write("f.zrec", testing::MakeFile(half.kinds));
    testing::Faults faults;
    faults.short_write_number = 1;
    testing::FaultyFileSystem file_system(faults);
    EXPECT_EQ(ProcessDataFile(file_system, path, false), half.result);
    EXPECT_EQ(testing::ReadAll(path), testing::RepairedFile(half.kinds));
    EXPECT_EQ(file_system.calls().writes, half.writes);
  }
}

}  // namespace
}  // namespace zrecfix
