// The resources the executable carries: manifest, icon and version.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/win32/wide_text.h"

namespace zrecfix::automation {
namespace {

#pragma pack(push, 2)
// Packed to 2 bytes the entry takes 14, as it is stored in the resource. With default alignment it
// would take 16, and both the size check and the copy below would reach past a group with a single
// entry.
struct IconDirectoryEntry {
  BYTE width, height, colours, reserved;
  WORD planes, bit_count;
  DWORD bytes;
  WORD id;
};
#pragma pack(pop)

// Opens the executable named by ZRECFIX_PROGRAM for each test and gives access to its raw
// resources and its version strings.
class Resources : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* program = std::getenv("ZRECFIX_PROGRAM");
    ASSERT_NE(program, nullptr);
    path_ = platform::Widen(program);
    // Mapped as data, the program's resources can be read without running any of its code.
    module_ = ::LoadLibraryExW(path_.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module_, nullptr);
  }
  void TearDown() override {
    // TearDown runs even when an assertion in SetUp failed, so the module may be null here.
    if (module_ != nullptr) ::FreeLibrary(module_);
  }
  std::string Resource(const wchar_t* name, const wchar_t* type) const {
    HRSRC found = ::FindResourceW(module_, name, type);
    // A missing resource comes back as an empty string, which then fails the caller's own
    // expectations.
    if (found == nullptr) return {};
    const char* bytes = static_cast<const char*>(::LockResource(::LoadResource(module_, found)));
    // The bytes belong to the loaded module, so they are copied, with the length given because
    // they may contain zeros.
    return std::string(bytes, ::SizeofResource(module_, found));
  }
  std::wstring Version(const wchar_t* key) const {
    DWORD ignored = 0;
    std::string block(::GetFileVersionInfoSizeW(path_.c_str(), &ignored), '\0');
    if (block.empty() ||
        !::GetFileVersionInfoW(path_.c_str(), 0, static_cast<DWORD>(block.size()), block.data())) {
      return {};
    }
    wchar_t* value = nullptr;
    UINT length = 0;
    // Only this one string table is searched; a value stored under another language or code page
    // comes back empty.
    const std::wstring query = L"\\StringFileInfo\\040904B0\\" + std::wstring(key);
    if (!::VerQueryValueW(block.data(), query.c_str(), reinterpret_cast<void**>(&value), &length)) {
      return {};
    }
    // The length counts the closing null: "zrecfix" is reported as 8 and gives 7 characters. The
    // value points into `block`, so it is copied before that goes.
    return std::wstring(value, length > 0 ? length - 1 : 0);
  }

  std::wstring path_;
  HMODULE module_ = nullptr;
};

TEST_F(Resources, ManifestAsksForCommonControls6AndNoElevation) {
  const std::string manifest = Resource(MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
  EXPECT_NE(manifest.find("Microsoft.Windows.Common-Controls"), std::string::npos);
  EXPECT_NE(manifest.find("version=\"6.0.0.0\""), std::string::npos);
  EXPECT_NE(manifest.find("level=\"asInvoker\""), std::string::npos);
  EXPECT_NE(manifest.find("uiAccess=\"false\""), std::string::npos);
}

TEST_F(Resources, MainIconIsOne32By32ImageIn32BitColour) {
  const std::string group = Resource(L"MAINICON", MAKEINTRESOURCEW(14));  // RT_GROUP_ICON
  ASSERT_GE(group.size(), 6 + sizeof(IconDirectoryEntry));
  WORD count = 0;
  // The count is the third WORD of a 6-byte header, hence offset 4, and the first entry follows at
  // 6. Copying avoids reading the string's bytes through a misaligned pointer.
  std::memcpy(&count, group.data() + 4, sizeof count);
  ASSERT_EQ(count, 1);
  IconDirectoryEntry entry{};
  std::memcpy(&entry, group.data() + 6, sizeof entry);
  EXPECT_EQ(entry.width, 32);
  EXPECT_EQ(entry.height, 32);
  EXPECT_EQ(entry.bit_count, 32);
}

TEST_F(Resources, VersionNamesTheProduct) {
  EXPECT_EQ(Version(L"ProductName"), L"zrecfix");
  EXPECT_EQ(Version(L"ProductVersion"), platform::Widen(ZRECFIX_VERSION));
  EXPECT_FALSE(Version(L"FileDescription").empty());
}

}  // namespace
}  // namespace zrecfix::automation
