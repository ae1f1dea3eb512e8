// An independent model of the data-file name test: the C library's formatted input for the
// reading, its calendar for the date.
#pragma once

#include <string>

#include "scan/data_file_name.h"

namespace zrecfix::testing {

// The C library's verdict on `name`; on acceptance stores what the name encodes in `parsed`.
bool OracleParseDataFileName(const std::string& name, DataFileName& parsed);

// Whether two readings of one name agree: both reject it, or both accept it with the same values.
bool SameReading(bool ours_ok, const DataFileName& ours, bool theirs_ok, const DataFileName& theirs);

}  // namespace zrecfix::testing
