// The name test against the C library's formatted input, on any bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "scan/data_file_name.h"
#include "testing/name_oracle_posix.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string name(reinterpret_cast<const char*>(data), size);
  zrecfix::DataFileName ours, theirs;
  const bool ours_ok = zrecfix::ParseDataFileName(name, ours);
  const bool theirs_ok = zrecfix::testing::OracleParseDataFileName(name, theirs);
  if (!zrecfix::testing::SameReading(ours_ok, ours, theirs_ok, theirs)) std::abort();
  return 0;
}
