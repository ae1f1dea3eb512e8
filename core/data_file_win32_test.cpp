// The file pass against what only Windows offers: share modes of other openers, and the rules of
// its uncached reads, which Wine does not enforce.
#include <gtest/gtest.h>
#include <windows.h>

#include <iostream>

#include "core/data_file.h"
#include "platform/win32/wide_text.h"
#include "testing/no_buffering_rules_win32.h"
#include "testing/records.h"
#include "testing/sector_cases.h"
#include "testing/temp_folder.h"

namespace zrecfix {
namespace {

using testing::Kind;
using testing::MakeFile;
using testing::ReadAll;
using testing::TempFolder;

HANDLE OpenOther(const std::string& path, DWORD access, DWORD share) {
  return ::CreateFileW(platform::Widen(path).c_str(), access, share, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

TEST(ProcessDataFileWin32, OtherOpenersWhoWriteKeepThePassOut) {
  TempFolder folder;
  const testing::Bytes content = MakeFile({Kind::Damaged});
  std::string path = folder.Write("shared.zrec", content);

  HANDLE writer = OpenOther(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  EXPECT_EQ(ProcessDataFile(path, true), ErrNoAccess);
  EXPECT_EQ(ProcessDataFile(path, false), ErrNoAccess);
  ::CloseHandle(writer);

  // A reader that lets others read: a check may share the file, a repair may not.
  HANDLE reader = OpenOther(path, GENERIC_READ, FILE_SHARE_READ);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  EXPECT_EQ(ProcessDataFile(path, true), 1);
  EXPECT_EQ(ProcessDataFile(path, false), ErrNoAccess);
  ::CloseHandle(reader);
  EXPECT_EQ(ReadAll(path), content);
  EXPECT_EQ(ProcessDataFile(path, false), 1);
}

TEST(ProcessDataFileWin32, WhileThePassHoldsTheFileOthersMayReadButNotWrite) {
  // The share mode is seen from outside by an opener racing a long pass; here it is enough to
  // open the file the way the pass does and try both kinds of second opener.
  TempFolder folder;
  std::string path = folder.Write("held.zrec", MakeFile({Kind::Good}));
  auto held = platform::NativeFileSystem().OpenFile(path, platform::FileAccess::ReadWrite);
  ASSERT_TRUE(held);
  HANDLE reader = OpenOther(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
  EXPECT_NE(reader, INVALID_HANDLE_VALUE);
  if (reader != INVALID_HANDLE_VALUE) ::CloseHandle(reader);
  HANDLE writer = OpenOther(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
  EXPECT_EQ(writer, INVALID_HANDLE_VALUE);
  if (writer != INVALID_HANDLE_VALUE) ::CloseHandle(writer);
}

// Every repair that is kept is counted, whatever the file's size and wherever its repair lies,
// with the read-back held to the sector rules of real Windows: at the end of a file that is not
// a whole number of sectors a read comes back short, and asking for the rest would be refused.
TEST(ProcessDataFileWin32, TheReadBackKeepsTheSectorRulesOfUnbufferedReads) {
  for (std::size_t sector : {std::size_t{512}, std::size_t{4096}}) {
    int false_write_errors = 0, cases = 0;
    for (const testing::SectorCase& c : testing::SectorCases()) {
      SCOPED_TRACE(::testing::Message() << sector << "-byte sectors, " << testing::NameOf(c));
      TempFolder folder;
      const std::string path = folder.Write("s.zrec", testing::SectorCaseFile(c, false));
      testing::NoBufferingRules rules(sector);
      const FileResult result = ProcessDataFile(path, false);
      EXPECT_EQ(result, 1);
      EXPECT_EQ(rules.refused(), 0);
      const bool kept = ReadAll(path) == testing::SectorCaseFile(c, true);
      EXPECT_TRUE(kept);
      false_write_errors += result == ErrWrite && kept ? 1 : 0;
      ++cases;
    }
    std::cout << sector << "-byte sectors: " << false_write_errors << " of " << cases
              << " kept repairs reported as write errors\n";
  }
}

}  // namespace
}  // namespace zrecfix
