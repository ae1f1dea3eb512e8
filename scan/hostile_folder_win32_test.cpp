// The scan against what Windows adds: file attributes and share modes of other openers.
#include <windows.h>

#include <gtest/gtest.h>

#include "platform/win32/wide_text.h"
#include "scan/folder_scan.h"
#include "scan/report_texts.h"
#include "testing/records.h"
#include "testing/temp_folder.h"

namespace zrecfix {
namespace {

using testing::Kind;
using testing::MakeFile;
using testing::TempFolder;

const std::string kEll(kEllipsis);

TEST(HostileFolderWin32, HiddenAndSystemDataFilesAreListedLikeAnyOther) {
  TempFolder folder;
  std::string path = folder.Write("00001-010120-120000.zrec", MakeFile({Kind::Damaged}));
  ASSERT_TRUE(::SetFileAttributesW(platform::Widen(path).c_str(),
                                   FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
  MemoryReportLines lines;
  EXPECT_TRUE(ProcessFolder(folder.FolderPath(), lines, false));
  EXPECT_EQ(lines.lines(), std::vector<std::string>{"00001-010120-120000.zrec" + kEll + " 1 ошибка"});
}

TEST(HostileFolderWin32, AnotherProcessWritingTheFileIsNoAccess) {
  TempFolder folder;
  std::string path = folder.Write("00001-010120-120000.zrec", MakeFile({Kind::Damaged}));
  HANDLE writer = ::CreateFileW(platform::Widen(path).c_str(), GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  MemoryReportLines lines;
  ProcessFolder(folder.FolderPath(), lines, false);
  ::CloseHandle(writer);
  EXPECT_EQ(lines.lines(), std::vector<std::string>{"00001-010120-120000.zrec" + kEll + " Нет доступа"});
  EXPECT_EQ(testing::ReadAll(path), MakeFile({Kind::Damaged}));
}

}  // namespace
}  // namespace zrecfix
