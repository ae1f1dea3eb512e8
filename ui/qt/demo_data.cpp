/*
 * Draws demo records from a fixed pseudo-random sequence, so the data files come out the same each
 * time. A table pairs each file name with runs of record kinds; the check byte alone decides a
 * record's kind, and a file's records are joined before they are written. The folder has to be
 * new, and the first failed write ends the work.
 */
#include "ui/qt/demo_data.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "core/crc8.h"
#include "core/record.h"

namespace zrecfix::qt {
namespace {

enum class Kind { Good, Damaged, Unmatched };
using Bytes = std::vector<std::uint8_t>;

// The check byte over `record`'s payload with byte 13's loose bits set to `loose_bits`.
std::uint8_t CheckWith(Bytes record, std::uint8_t loose_bits) {
  record[kLooseByteIndex] =
      static_cast<std::uint8_t>((record[kLooseByteIndex] & ~kLooseBits) | loose_bits);
  return Crc8(record.data(), static_cast<std::int32_t>(kPayloadSize));
}

// A record of `kind`, its payload drawn from `state`. Some payloads have no damaged form (the
// damage would leave the check byte as it is); the next one is taken then.
Bytes MakeRecord(Kind kind, std::uint32_t& state) {
  for (;;) {
    Bytes record(kRecordSize);
    for (std::size_t i = 0; i < kPayloadSize; ++i) {
      state = state * 1103515245u + 12345u;
      record[i] = static_cast<std::uint8_t>(state >> 16);
    }
    const std::uint8_t expected = CheckWith(record, kLooseBits);
    // The AND can only clear bits of `expected`: 0x52 and 0x1B, say, give 0x12.
    const auto damaged = static_cast<std::uint8_t>(
        expected & CheckWith(record, static_cast<std::uint8_t>(kLooseBits & ~kVariantClearedBit)));
    if (kind != Kind::Good && damaged == expected) continue;
    std::uint8_t check = expected;
    if (kind == Kind::Damaged) check = damaged;
    if (kind == Kind::Unmatched) {
      // Must differ from both other check bytes. With `expected` 0x52 and `damaged` 0x12, flipping
      // 0x40 gives 0x12, which is taken already, so flipping 0x41 gives 0x13.
      check = static_cast<std::uint8_t>(expected ^ 0x40);
      if (check == damaged) check = static_cast<std::uint8_t>(expected ^ 0x41);
    }
    record[kCheckByteIndex] = check;
    return record;
  }
}

// `seed` is a copy that runs on from record to record, so equal kinds in a row still draw new
// payloads.
Bytes MakeFile(const std::vector<std::pair<Kind, int>>& runs, std::uint32_t seed) {
  Bytes file;
  for (const auto& [kind, count] : runs) {
    for (int i = 0; i < count; ++i) {
      Bytes record = MakeRecord(kind, seed);
      file.insert(file.end(), record.begin(), record.end());
    }
  }
  return file;
}

bool WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // A failed open or write leaves the stream failed, and the flush brings out errors that
  // buffering held back, so this one test covers them all.
  return static_cast<bool>(out.flush());
}

}  // namespace

bool LayDemoData(const std::string& folder) {
  const std::filesystem::path root(std::u8string(folder.begin(), folder.end()));
  std::error_code error;
  // symlink_status does not follow links, so a dangling link counts as something there too.
  // create_directory makes one level only and fails when the parent is missing.
  if (std::filesystem::exists(std::filesystem::symlink_status(root, error)) ||
      !std::filesystem::create_directory(root, error)) {
    return false;
  }
  struct DemoFile {
    const char* name;
    std::vector<std::pair<Kind, int>> runs;
  };
  const DemoFile files[] = {
      {"00001-150324-093000.zrec", {{Kind::Good, 12}}},
      {"00002-150324-101500.zrec", {{Kind::Good, 6}, {Kind::Damaged, 3}, {Kind::Unmatched, 2}}},
      {"00003-160324-120000.zrec", {{Kind::Damaged, 1}, {Kind::Good, 20}}},
      {"00004-170324-081500.ZREC", {{Kind::Damaged, 5}, {Kind::Unmatched, 1}, {Kind::Good, 4}}},
      // Day 32: no data file, so it gets no line and is never touched.
      {"00005-320324-120000.zrec", {{Kind::Damaged, 2}}},
  };
  std::uint32_t seed = 2024;
  for (const DemoFile& file : files) {
    if (!WriteFile(root / file.name, MakeFile(file.runs, seed++))) return false;
  }
  std::ofstream notes(root / "notes.txt");
  notes << "Not a data file: its name does not match the pattern.\n";
  return static_cast<bool>(notes.flush());
}

}  // namespace zrecfix::qt
