#include "core/block_reader.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/record.h"
#include "testing/faulty_file_system.h"
#include "testing/records.h"
#include "testing/temp_folder.h"

namespace zrecfix {
namespace {

using testing::Bytes;
using testing::Kind;

constexpr std::size_t kBlock = 5;  // records per block: a few records make many blocks

struct Seen {
  std::vector<std::string> calls;  // the file's calls in order, as "read <bytes>"
  std::vector<std::uint64_t> firsts;
  std::size_t found = 0;  // damaged records of the blocks the reader classified
  bool failed = false;    // a record's own read failed
};

std::vector<std::string> CallsOf(const testing::FaultyFileSystem& file_system) {
  std::vector<std::string> calls;
  for (const testing::LoggedCall& call : file_system.log()) {
    if (call.call == testing::Call::Read) calls.push_back("read " + std::to_string(call.bytes));
  }
  return calls;
}

// What the pass does with each block: a block that is not whole is read again record by record
// until a record's read fails, which ends the reading. `reader` null: the same with plain reads
// of each block, the order the reader must keep.
Seen Drive(const std::string& path, const testing::Faults& faults, std::uint64_t records,
           std::optional<bool> classify_ahead, const Bytes& content) {
  testing::FaultyFileSystem file_system(faults);
  std::unique_ptr<platform::File> file = file_system.OpenFile(path, platform::FileAccess::ReadOnly);
  Seen seen;
  std::vector<std::uint8_t> plain(kBlock * kRecordSize);
  auto one_by_one = [&](std::uint64_t first, std::size_t count, std::uint8_t* buffer) {
    for (std::size_t i = 0; i < count; ++i) {
      std::size_t done = 0;
      if (!file->ReadAt((first + i) * kRecordSize, buffer, kRecordSize, done) ||
          done != kRecordSize) {
        return false;
      }
    }
    return true;
  };
  if (!classify_ahead) {
    for (std::uint64_t first = 0; first < records && !seen.failed; first += kBlock) {
      const std::size_t count =
          static_cast<std::size_t>(std::min<std::uint64_t>(kBlock, records - first));
      std::size_t done = 0;
      seen.firsts.push_back(first);
      if (!file->ReadAt(first * kRecordSize, plain.data(), count * kRecordSize, done) ||
          done != count * kRecordSize) {
        seen.failed = !one_by_one(first, count, plain.data());
      }
    }
  } else {
    BlockReader reader(*file, records, kBlock, *classify_ahead);
    while (reader.More() && !seen.failed) {
      const ReadBlock block = reader.Next();
      seen.firsts.push_back(block.first);
      if (block.whole) {
        const Bytes got(block.data, block.data + block.count * kRecordSize);
        const auto at = content.begin() + static_cast<std::ptrdiff_t>(block.first * kRecordSize);
        EXPECT_EQ(got, Bytes(at, at + static_cast<std::ptrdiff_t>(got.size())))
            << "block at record " << block.first;
        EXPECT_EQ(block.classified, *classify_ahead);
        seen.found += block.found;
      } else {
        EXPECT_FALSE(block.classified);
        seen.failed = !one_by_one(block.first, block.count, block.data);
      }
    }
  }
  seen.calls = CallsOf(file_system);
  return seen;
}

// The reads reach the file in the order that reading each block in turn would give them, with a
// failed or short block read again record by record before the next block is read; the records
// come back as the file holds them, and a check's damaged records are all counted.
TEST(BlockReader, ReadsInFileOrderWhateverTheFaults) {
  constexpr std::uint64_t kRecords = 7 * kBlock + 3;  // eight blocks, the last one short
  std::vector<Kind> kinds(kRecords, Kind::Good);
  std::size_t damaged = 0;
  for (std::size_t i = 0; i < kRecords; i += 3) {
    kinds[i] = i % 2 ? Kind::Unmatched : Kind::Damaged;
    damaged += i % 2 ? 0 : 1;
  }
  testing::TempFolder folder;
  const Bytes content = testing::MakeFile(kinds);
  const std::string path = folder.Write("r.zrec", content);
  auto fail_at = [](std::uint64_t record) {
    testing::Faults faults;
    faults.fail_read_at_record = record;
    return faults;
  };
  auto short_at = [](std::uint64_t record) {
    testing::Faults faults;
    faults.short_read_at_record = record;
    return faults;
  };
  const struct {
    const char* name;
    testing::Faults faults;
  } cases[] = {
      {"no fault", {}},
      {"the first block's read fails", fail_at(0)},
      {"the caller's block fails", fail_at(2 * kBlock + 1)},
      {"the helper's block fails", fail_at(3 * kBlock + 4)},
      {"the last, short block fails", fail_at(kRecords - 1)},
      {"a block comes short on the caller's side", short_at(4 * kBlock)},
      {"a block comes short on the helper's side", short_at(5 * kBlock + 2)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Seen plain = Drive(path, c.faults, kRecords, std::nullopt, content);
    for (bool classify_ahead : {false, true}) {
      SCOPED_TRACE(classify_ahead ? "classified ahead" : "read on demand");
      const Seen seen = Drive(path, c.faults, kRecords, classify_ahead, content);
      EXPECT_EQ(seen.calls, plain.calls);
      EXPECT_EQ(seen.firsts, plain.firsts);
      EXPECT_EQ(seen.failed, plain.failed);
      if (classify_ahead && !c.faults.fail_read_at_record && !c.faults.short_read_at_record) {
        EXPECT_EQ(seen.found, damaged);
      }
    }
  }
}

// A reader left before its last block stops its helper without reading further than a pass that
// had read each block in turn, however far the helper had got.
TEST(BlockReader, LeftEarlyItEndsCleanly) {
  constexpr std::uint64_t kRecords = 40 * kBlock;
  testing::TempFolder folder;
  const std::string path =
      folder.Write("r.zrec", testing::MakeFile(std::vector<Kind>(kRecords, Kind::Good)));
  for (std::uint64_t taken : {1u, 2u, 7u}) {
    testing::FaultyFileSystem file_system({});
    std::unique_ptr<platform::File> file =
        file_system.OpenFile(path, platform::FileAccess::ReadOnly);
    {
      BlockReader reader(*file, kRecords, kBlock, true);
      for (std::uint64_t i = 0; i < taken; ++i) EXPECT_TRUE(reader.Next().whole);
    }
    const std::size_t reads = CallsOf(file_system).size();
    EXPECT_GE(reads, taken);
    EXPECT_LE(reads, taken + 1);  // the next block, at most
  }
}

}  // namespace
}  // namespace zrecfix
