// The file pass over any file content, against a record-by-record reference built on the record
// rule: the same count in both modes, check mode writing nothing, correct mode changing nothing
// but the check bytes of damaged records, and a second pass finding nothing left to repair.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/data_file.h"
#include "core/record.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void Require(bool condition) {
  if (!condition) std::abort();
}

void Write(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const std::string& ScratchPath() {
  static const std::string path = [] {
    const char* folder = std::getenv("TMPDIR");
    return std::string(folder ? folder : "/tmp") + "/zrecfix-fuzz-" + std::to_string(::getpid()) +
           ".zrec";
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Bytes content(data, data + size);
  Bytes repaired = content;
  std::int64_t damaged = 0;
  for (std::size_t start = 0; start + zrecfix::kRecordSize <= size; start += zrecfix::kRecordSize) {
    zrecfix::DataRecord record;
    std::copy_n(content.begin() + static_cast<std::ptrdiff_t>(start), zrecfix::kRecordSize,
                record.bytes.begin());
    const zrecfix::RecordClass found = zrecfix::ClassifyRecord(record);
    if (found.verdict != zrecfix::RecordVerdict::Damaged) continue;
    ++damaged;
    repaired[start + zrecfix::kCheckByteIndex] = found.expected;
  }

  const std::string& path = ScratchPath();
  Write(path, content);
  Require(zrecfix::ProcessDataFile(path, true) == damaged);
  Require(Read(path) == content);
  Require(zrecfix::ProcessDataFile(path, false) == damaged);
  Require(Read(path) == repaired);
  Require(zrecfix::ProcessDataFile(path, true) == 0);
  std::remove(path.c_str());
  return 0;
}
