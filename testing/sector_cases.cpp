/*
 * Generates test files of many sizes, each with one damaged record at the start, middle or end,
 * and the same files as they should be after repair.
 */
#include "testing/sector_cases.h"

#include "core/record.h"
#include "testing/records.h"

namespace zrecfix::testing {

namespace {

constexpr std::uint64_t kMiB = 1 << 20;

}  // namespace

std::vector<SectorCase> SectorCases() {
  const std::uint64_t sizes[] = {16,        32,
                                 48,        500,
                                 511,       512,
                                 513,       1000,
                                 1024,      1040,
                                 2048,      3000,
                                 4080,      4095,
                                 4096,      4097,
                                 4112,      5000,
                                 6000,      8191,
                                 8192,      8208,
                                 10000,     12288,
                                 16392,     32752,
                                 65535,     65536,
                                 65552,     100000,
                                 kMiB - 16, kMiB,
                                 kMiB + 40, 2 * kMiB + 1000};
  std::vector<SectorCase> cases;
  for (std::uint64_t bytes : sizes) {
    // Whole records only: 513 bytes hold 32, so the damaged indexes are 0, 16 and 31. The smallest
    // size holds one record, which keeps `records - 1` from wrapping and makes its three cases the
    // same file.
    const std::uint64_t records = bytes / kRecordSize;
    cases.push_back({bytes, 0, "start"});
    cases.push_back({bytes, records / 2, "middle"});
    cases.push_back({bytes, records - 1, "last"});
  }
  return cases;
}

bool ReachesAPathOfItsOwn(const SectorCase& c) {
  for (std::uint64_t bytes :
       {std::uint64_t{16}, std::uint64_t{513}, std::uint64_t{4097}, kMiB + 40, 2 * kMiB + 1000}) {
    // Only the size is compared, so a chosen size brings all three of its repair positions.
    if (c.bytes == bytes) return true;
  }
  return false;
}

Bytes SectorCaseFile(const SectorCase& c, bool repaired) {
  std::vector<Kind> kinds(static_cast<std::size_t>(c.bytes / kRecordSize), Kind::Good);
  kinds[static_cast<std::size_t>(c.repair)] = Kind::Damaged;
  Bytes file = repaired ? RepairedFile(kinds) : MakeFile(kinds);
  // Bytes past the last whole record are filled alike in both forms: 500 bytes are 31 records and
  // 4 bytes of 0xA5, which a repair must leave alone.
  file.resize(static_cast<std::size_t>(c.bytes), 0xA5);
  return file;
}

std::string NameOf(const SectorCase& c) {
  return std::to_string(c.bytes) + " bytes, repair in the " + c.where + " record";
}

}  // namespace zrecfix::testing
