#include "ui/terminal/file_details.h"

#include <algorithm>

#include "core/block_classifier.h"
#include "core/data_file.h"
#include "core/record.h"
#include "ui/terminal/terminal_texts.h"

namespace zrecfix {

bool ReadFileDetails(platform::FileSystem& file_system, const std::string& path,
                     FileDetails& details) {
  details = {};
  std::unique_ptr<platform::File> file = file_system.OpenFile(path, platform::FileAccess::ReadOnly);
  std::uint64_t size = 0;
  if (!file || !file->Size(size)) return false;
  const std::uint64_t records = size / kRecordSize;
  details.too_short = size > 0 && records == 0;
  details.tail_bytes = records > 0 ? size % kRecordSize : 0;
  const std::size_t block =
      static_cast<std::size_t>(std::min<std::uint64_t>(kPassBlockRecords, records));
  std::vector<std::uint8_t> data(block * kRecordSize), expected(block);
  std::vector<std::uint64_t> damaged(DamagedWords(block));
  for (std::uint64_t first = 0; first < records; first += block) {
    const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(block, records - first));
    std::size_t done = 0;
    if (!file->ReadAt(first * kRecordSize, data.data(), count * kRecordSize, done) ||
        done != count * kRecordSize) {
      return false;
    }
    ClassifyBlock(data.data(), count, expected.data(), damaged.data());
    for (std::size_t i = 0; i < count; ++i) {
      const bool is_damaged = (damaged[i / 64] >> (i % 64)) & 1u;
      if (is_damaged || data[i * kRecordSize + kCheckByteIndex] == expected[i]) continue;
      if (details.first_other.size() < kNamedOtherDamage) details.first_other.push_back(first + i);
      ++details.other_damage;
    }
  }
  return true;
}

std::vector<std::string> FileDetailLines(const FileDetails& details) {
  std::vector<std::string> lines;
  const std::string indent(kDetailIndent);
  if (details.too_short) lines.push_back(indent + std::string(kDetailTooShort));
  if (details.other_damage > 0) {
    std::string numbers;
    for (std::uint64_t number : details.first_other) {
      numbers += (numbers.empty() ? "" : ", ") + std::to_string(number);
    }
    if (details.other_damage > details.first_other.size()) numbers += ", …";
    lines.push_back(indent + std::string(kDetailOtherDamage) +
                    std::to_string(details.other_damage) + "; " + std::string(kDetailFirstRecords) +
                    numbers);
  }
  if (details.tail_bytes > 0) {
    lines.push_back(indent + std::string(kDetailTailBytes) + std::to_string(details.tail_bytes));
  }
  return lines;
}

}  // namespace zrecfix
