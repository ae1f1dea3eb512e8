// Records of each verdict for the tests' data files, built from a seed so files can hold many
// different ones.
#pragma once

#include <cstdint>
#include <vector>

#include "core/record.h"
#include "testing/temp_folder.h"

namespace zrecfix::testing {

enum class Kind { Good, Damaged, Unmatched };

// One 16-byte record of `kind` whose payload follows from `seed`.
Bytes MakeRecord(Kind kind, std::uint32_t seed);

// The record as a correct pass leaves it: damaged ones carry their expected check byte.
Bytes RepairedRecord(Kind kind, std::uint32_t seed);

// The records of `kinds` one after another, record i built from seed i.
Bytes MakeFile(const std::vector<Kind>& kinds);

// What a correct pass leaves of MakeFile(kinds).
Bytes RepairedFile(const std::vector<Kind>& kinds);

// The records at the record rule's corners: a single byte of every value at every position,
// over a fill of zeros and over a fill of 0xFF.
std::vector<DataRecord> CornerRecords();

}  // namespace zrecfix::testing
