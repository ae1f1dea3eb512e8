// Files of many sizes, each with one repair at its start, in its middle or in its last whole
// record, for the tests that hold the uncached read-back to the sector rules of a device: sizes
// below, at and past multiples of 512 and 4096 bytes and of the pass's block, most of them with
// bytes after the last whole record.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "testing/temp_folder.h"

namespace zrecfix::testing {

struct SectorCase {
  std::uint64_t bytes;   // the file's size
  std::uint64_t repair;  // the damaged record
  const char* where;     // "start", "middle" or "last"
};

// Every size with each of the three places of its repair.
std::vector<SectorCase> SectorCases();

// Whether `c` reaches a path of the read-back that no smaller case reaches: one record, a file
// past a sector of 512 and of 4096 bytes, and past one and two blocks of the pass. These are the
// cases the sanitizer builds run (testing::SlowCases); the others differ only in size.
bool ReachesAPathOfItsOwn(const SectorCase& c);

// The file of `c` as written, or as a correct pass leaves it.
Bytes SectorCaseFile(const SectorCase& c, bool repaired);

// "4097 bytes, repair in the last record", for a test's trace.
std::string NameOf(const SectorCase& c);

}  // namespace zrecfix::testing
