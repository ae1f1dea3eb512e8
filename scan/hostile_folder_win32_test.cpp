// The scan against what Windows adds: file attributes, reparse points and share modes of other
// openers.
#include <windows.h>
#include <winioctl.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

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
  EXPECT_TRUE(ProcessFolder(folder.FolderPath(), lines, false).found);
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

// The mount-point form of the reparse data (a junction), which the SDK's user-mode headers lack.
struct MountPointReparseData {
  DWORD tag;
  WORD data_length;
  WORD reserved;
  WORD substitute_offset;
  WORD substitute_length;
  WORD print_offset;
  WORD print_length;
  WCHAR names[MAX_PATH + 8];
};

// Turns the empty folder `at` into a junction to the folder `target`. False where the file system
// or the system has no junctions.
bool MakeJunction(const std::wstring& at, const std::wstring& target) {
  if (!::CreateDirectoryW(at.c_str(), nullptr)) return false;
  HANDLE folder = ::CreateFileW(at.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (folder == INVALID_HANDLE_VALUE) return false;
  const std::wstring substitute = L"\\??\\" + target;
  MountPointReparseData data{};
  data.tag = IO_REPARSE_TAG_MOUNT_POINT;
  data.substitute_length = static_cast<WORD>(substitute.size() * sizeof(WCHAR));
  data.print_offset = static_cast<WORD>(data.substitute_length + sizeof(WCHAR));
  std::memcpy(data.names, substitute.c_str(), data.substitute_length);
  // The names with their two terminating nulls, after the four offset and length fields.
  data.data_length = static_cast<WORD>(8 + data.substitute_length + 2 * sizeof(WCHAR));
  DWORD returned = 0;
  const BOOL set = ::DeviceIoControl(folder, FSCTL_SET_REPARSE_POINT, &data, 8 + data.data_length,
                                     nullptr, 0, &returned, nullptr);
  ::CloseHandle(folder);
  return set != 0;
}

bool IsReparsePoint(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesW(platform::Widen(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

TEST(HostileFolderWin32, ReparsePointsNamedLikeDataFilesAreNoAccessAndNeverFollowed) {
  // Symbolic links need developer mode or an administrator; Wine 8 reports success for
  // CreateSymbolicLinkW without making anything and has no FSCTL_SET_REPARSE_POINT. Each case
  // runs where the system makes its entry.
  TempFolder outside, folder;
  const testing::Bytes content = MakeFile({Kind::Damaged, Kind::Good, Kind::Damaged});
  const std::wstring target = platform::Widen(outside.Write("document.txt", content));
  const std::wstring sub = platform::Widen(outside.PathTo("sub"));
  ASSERT_TRUE(::CreateDirectoryW(sub.c_str(), nullptr));
  const DWORD unprivileged = 0x2;  // SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
  struct Maker {
    const char* name;
    std::function<void(const std::wstring&)> make;
  };
  const Maker makers[] = {
      {"00001-010120-120000.zrec",
       [&](const std::wstring& at) {
         ::CreateSymbolicLinkW(at.c_str(), target.c_str(), unprivileged);
       }},
      {"00002-010120-120000.zrec",
       [&](const std::wstring& at) {
         ::CreateSymbolicLinkW(at.c_str(), sub.c_str(),
                               unprivileged | SYMBOLIC_LINK_FLAG_DIRECTORY);
       }},
      {"00003-010120-120000.zrec", [&](const std::wstring& at) { MakeJunction(at, sub); }},
  };
  std::vector<std::string> want;
  for (const Maker& maker : makers) {
    maker.make(platform::Widen(folder.PathTo(maker.name)));
    if (IsReparsePoint(folder.PathTo(maker.name))) {
      want.push_back(maker.name + kEll + " Нет доступа");
    }
  }
  if (want.empty()) GTEST_SKIP() << "this system made neither symbolic links nor junctions";
  for (bool check_only : {true, false}) {
    MemoryReportLines lines;
    EXPECT_TRUE(ProcessFolder(folder.FolderPath(), lines, check_only).found);
    EXPECT_EQ(lines.lines(), want);
  }
  EXPECT_EQ(testing::ReadAll(platform::Narrow(target)), content);
}

}  // namespace
}  // namespace zrecfix
