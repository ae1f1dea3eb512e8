// The paths the file functions are handed: past the old limit of MAX_PATH characters only the
// "\\?\" form reaches them, and each kind of path keeps what it names.
#include "platform/win32/wide_text.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace zrecfix::platform {
namespace {

TEST(FileApiPath, KeepsWhatEachKindOfPathNamesAtAnyLength) {
  const std::string deep = "\\" + std::string(MAX_PATH, 'a') + "\\00001-010120-120000.zrec";
  struct Case {
    std::string path;
    std::wstring want;
  };
  const std::wstring wide_deep = Widen(deep);
  const Case cases[] = {
      {"C:\\Data\\a.zrec", L"C:\\Data\\a.zrec"},
      {"\\\\.\\C:\\Data\\a.zrec", L"\\\\.\\C:\\Data\\a.zrec"},
      {"\\\\server\\share\\a.zrec", L"\\\\server\\share\\a.zrec"},
      {"C:" + deep, L"\\\\?\\C:" + wide_deep},
      {"\\\\server\\share" + deep, L"\\\\?\\UNC\\server\\share" + wide_deep},
      {"\\\\?\\C:" + deep, L"\\\\?\\C:" + wide_deep},
      {"\\\\?\\UNC\\server\\share" + deep, L"\\\\?\\UNC\\server\\share" + wide_deep},
      // A device path is no network path: never "\\?\UNC\.\".
      {"\\\\.\\C:" + deep, L"\\\\?\\C:" + wide_deep},
      {"\\\\.\\Volume{0b5f3f4a-0000-0000-0000-100000000000}" + deep,
       L"\\\\?\\Volume{0b5f3f4a-0000-0000-0000-100000000000}" + wide_deep},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.substr(0, 40));
    EXPECT_EQ(FileApiPath(c.path), c.want);
  }
}

}  // namespace
}  // namespace zrecfix::platform
