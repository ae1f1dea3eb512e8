/*
 * Makes the benchmark's input from seeded random generators, so equal arguments give equal bytes
 * on each run. AppendRecord builds single records, and the two in-memory generators and
 * WriteDensityFile call it in a loop. The file writers close their stream, check it and then sync
 * the file, so a caller starts timing with no unwritten pages of it left. Failures to write or
 * sync are thrown as runtime_error.
 */
#include "bench/bench_data.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <stdexcept>

#include "core/record.h"
#include "core/record_rule_tables.h"

namespace zrecfix::bench {
namespace {

enum class Kind { Good, Damaged, Unmatched };

// Appends one record of the wanted kind. It draws payloads from the caller's generator, so one
// more or one fewer draw here changes every record after it for the same seed.
void AppendRecord(std::vector<std::uint8_t>& records, std::mt19937& random, Kind kind) {
  std::uint8_t record[kRecordSize];
  std::uint8_t expected = 0;
  // One payload in eight has a damaged form equal to its expected byte: it cannot be damaged.
  do {
    for (std::size_t i = 0; i < kPayloadSize; ++i) record[i] = static_cast<std::uint8_t>(random());
    expected = ExpectedCheckByte(record);
  } while (kind == Kind::Damaged && (expected & kDamagedMask) == expected);
  switch (kind) {
    case Kind::Good:
      record[kCheckByteIndex] = expected;
      break;
    case Kind::Damaged:
      record[kCheckByteIndex] = expected & kDamagedMask;
      break;
    case Kind::Unmatched:
      // The complement differs from the expected byte in every bit (0x3C becomes 0xC3). It also
      // shares no set bit with the masked form, so with a nonzero mask the record can't pass for a
      // damaged one.
      record[kCheckByteIndex] = static_cast<std::uint8_t>(~expected);
      break;
  }
  records.insert(records.end(), record, record + kRecordSize);
}

// fsync acts on the file, not on what one descriptor wrote, so a newly opened descriptor also
// pushes out pages written through a stream that is already closed.
void SyncFile(const std::filesystem::path& path) {
  int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0 || ::fsync(fd) != 0) throw std::runtime_error("cannot sync " + path.string());
  ::close(fd);
}

}  // namespace

std::vector<std::uint8_t> MixedRecords(std::size_t count, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<std::uint8_t> records;
  records.reserve(count * kRecordSize);
  for (std::size_t i = 0; i < count; ++i) {
    // The roll comes from the same generator, ahead of the payload. 0 to 89 gives a good record,
    // 90 to 94 a damaged one and 95 to 99 an unmatched one, so a roll of 92 is damaged.
    const auto roll = random() % 100;
    AppendRecord(records, random,
                 roll < 90   ? Kind::Good
                 : roll < 95 ? Kind::Damaged
                             : Kind::Unmatched);
  }
  return records;
}

std::vector<std::uint8_t> HalfDamagedRecords(std::size_t count, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<std::uint8_t> records;
  records.reserve(count * kRecordSize);
  for (std::size_t i = 0; i < count; ++i)
    AppendRecord(records, random, i % 2 == 0 ? Kind::Damaged : Kind::Good);
  return records;
}

std::uint64_t WriteDensityFile(const std::filesystem::path& path, std::uint64_t records,
                               bool (*damaged)(std::uint64_t i, std::uint64_t records)) {
  // 1 Mi damaged records and their good forms, taken in turn as the file goes on.
  constexpr std::size_t kPattern = 1 << 20;
  std::mt19937 random(7);
  std::vector<std::uint8_t> bad;
  bad.reserve(kPattern * kRecordSize);
  for (std::size_t i = 0; i < kPattern; ++i) AppendRecord(bad, random, Kind::Damaged);
  std::vector<std::uint8_t> good = bad;
  // Only the check byte is replaced, so entry i of both patterns has the same payload, and
  // choosing between them changes nothing but whether that record is damaged.
  for (std::size_t i = 0; i < kPattern; ++i) {
    good[i * kRecordSize + kCheckByteIndex] = ExpectedCheckByte(&good[i * kRecordSize]);
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  std::vector<std::uint8_t> chunk(kPattern * kRecordSize);
  std::uint64_t count = 0;
  for (std::uint64_t first = 0; first < records; first += kPattern) {
    // The last chunk may be short: 2.5 Mi records go out as 1 Mi, 1 Mi and 512 Ki. With no records
    // the loop is skipped and the file stays empty.
    const std::size_t n =
        static_cast<std::size_t>(std::min<std::uint64_t>(kPattern, records - first));
    for (std::size_t i = 0; i < n; ++i) {
      // The predicate gets the record's place in the whole file, while the bytes come from pattern
      // entry i, which starts again with each chunk.
      const bool is_damaged = damaged(first + i, records);
      count += is_damaged ? 1 : 0;
      const std::uint8_t* from = (is_damaged ? bad : good).data() + i * kRecordSize;
      std::copy(from, from + kRecordSize, chunk.data() + i * kRecordSize);
    }
    out.write(reinterpret_cast<const char*>(chunk.data()),
              static_cast<std::streamsize>(n * kRecordSize));
  }
  // Closing hands the stream's last buffered bytes to the system and can fail itself, so the state
  // is tested after it; that test also catches any earlier failed write.
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path.string());
  SyncFile(path);
  return count;
}

void WriteRepeated(const std::filesystem::path& path, const std::vector<std::uint8_t>& pattern,
                   std::uint64_t bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (std::uint64_t written = 0; written < bytes;) {
    // The last part is cut to fit: a 16 MiB pattern and 40 MiB wanted give 16, 16 and 8 MiB. The
    // pattern must not be empty, since parts of 0 bytes would never reach the end.
    const std::uint64_t part = std::min<std::uint64_t>(pattern.size(), bytes - written);
    out.write(reinterpret_cast<const char*>(pattern.data()), static_cast<std::streamsize>(part));
    written += part;
  }
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path.string());
  SyncFile(path);
}

void CopyToDisk(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
  SyncFile(to);
}

void ReadIntoCache(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> buffer(1 << 20);
  // A short last block makes read fail yet leaves gcount above 0, so the loop goes round once
  // more. The next read gets nothing and ends it.
  while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0) {
  }
}

std::string DataFileName(int index) {
  char name[32];
  // Index 7 gives 00007-010124-120000.zrec. Even the longest int takes 11 characters, which with
  // the 19 fixed ones and the terminator fits in the 32 bytes.
  std::snprintf(name, sizeof name, "%05d-010124-120000.zrec", index);
  return name;
}

}  // namespace zrecfix::bench
