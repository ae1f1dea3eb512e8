// What -v finds in real files: other damage, a tail, a file too short for one record.
#include "ui/terminal/file_details.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/records.h"
#include "testing/temp_folder.h"

namespace zrecfix {
namespace {

using testing::Kind;

TEST(FileDetails, FindsWhatTheRuleLeavesAlone) {
  struct Case {
    const char* name;
    std::vector<Kind> kinds;
    std::size_t tail;
    FileDetails expected;
  };
  const std::vector<Kind> seven_unmatched = {Kind::Unmatched, Kind::Good,      Kind::Unmatched,
                                             Kind::Damaged,   Kind::Unmatched, Kind::Unmatched,
                                             Kind::Unmatched, Kind::Unmatched, Kind::Unmatched};
  const std::vector<Case> cases = {
      {"good and damaged only", {Kind::Good, Kind::Damaged}, 0, {}},
      {"empty", {}, 0, {}},
      {"too short", {}, 7, {0, {}, 0, true}},
      {"a tail", {Kind::Good}, 5, {0, {}, 5, false}},
      {"other damage",
       {Kind::Good, Kind::Unmatched, Kind::Damaged, Kind::Unmatched},
       0,
       {2, {1, 3}, 0, false}},
      {"more than are named", seven_unmatched, 15, {7, {0, 2, 4, 5, 6}, 15, false}},
  };
  testing::TempFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::Bytes bytes = testing::MakeFile(c.kinds);
    bytes.resize(bytes.size() + c.tail, 0x5A);
    folder.Write("f.zrec", bytes);
    FileDetails found;
    ASSERT_TRUE(
        ReadFileDetails(platform::NativeFileSystem(), folder.FolderPath() + "f.zrec", found));
    EXPECT_EQ(found.other_damage, c.expected.other_damage);
    EXPECT_EQ(found.first_other, c.expected.first_other);
    EXPECT_EQ(found.tail_bytes, c.expected.tail_bytes);
    EXPECT_EQ(found.too_short, c.expected.too_short);
  }
  FileDetails none;
  EXPECT_FALSE(ReadFileDetails(platform::NativeFileSystem(), folder.FolderPath() + "gone", none));
}

TEST(FileDetails, TellsThemOnIndentedLines) {
  EXPECT_TRUE(FileDetailLines({}).empty());
  const std::vector<std::string> lines = FileDetailLines({7, {0, 2, 4, 5, 6}, 15, false});
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0],
            "    записей с другим повреждением контрольного байта (не исправляются): 7; первые "
            "номера записей: 0, 2, 4, 5, 6, …");
  EXPECT_EQ(lines[1], "    байт после последней целой записи: 15");
  EXPECT_EQ(FileDetailLines({0, {}, 0, true}),
            std::vector<std::string>{"    файл короче одной записи (16 байт)"});
}

}  // namespace
}  // namespace zrecfix
