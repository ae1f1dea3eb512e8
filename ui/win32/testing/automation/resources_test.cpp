// What the executable carries: its resources (manifest, icon, version) and its header.
#include <gtest/gtest.h>
#include <windows.h>
// imagehlp.h needs the types of windows.h before it.
#include <imagehlp.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/win32/wide_text.h"

namespace zrecfix::automation {
namespace {

#pragma pack(push, 2)
struct IconDirectoryEntry {
  BYTE width, height, colours, reserved;
  WORD planes, bit_count;
  DWORD bytes;
  WORD id;
};
#pragma pack(pop)

// A text of the version block of `program` in the language and code page `language` names.
std::wstring VersionOf(const std::wstring& program, const wchar_t* key,
                       const std::wstring& language) {
  DWORD ignored = 0;
  std::string block(::GetFileVersionInfoSizeW(program.c_str(), &ignored), '\0');
  if (block.empty() ||
      !::GetFileVersionInfoW(program.c_str(), 0, static_cast<DWORD>(block.size()), block.data())) {
    return {};
  }
  wchar_t* value = nullptr;
  UINT length = 0;
  const std::wstring query = L"\\StringFileInfo\\" + language + L"\\" + key;
  if (!::VerQueryValueW(block.data(), query.c_str(), reinterpret_cast<void**>(&value), &length)) {
    return {};
  }
  return std::wstring(value, length > 0 ? length - 1 : 0);
}

class Resources : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* program = std::getenv("ZRECFIX_PROGRAM");
    ASSERT_NE(program, nullptr);
    path_ = platform::Widen(program);
    module_ = ::LoadLibraryExW(path_.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module_, nullptr);
  }
  void TearDown() override {
    if (module_ != nullptr) ::FreeLibrary(module_);
  }
  std::string Resource(const wchar_t* name, const wchar_t* type) const {
    HRSRC found = ::FindResourceW(module_, name, type);
    if (found == nullptr) return {};
    const char* bytes = static_cast<const char*>(::LockResource(::LoadResource(module_, found)));
    return std::string(bytes, ::SizeofResource(module_, found));
  }
  // A text of the version block in the language and code page `language` names (English by
  // default).
  std::wstring Version(const wchar_t* key, const std::wstring& language = L"040904B0") const {
    return VersionOf(path_, key, language);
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

// The system's own reading of the manifest's compatibility section, as QueryActCtxW gives it: a
// count, then one element per declared system. Windows 10 added a field to each element, so the
// elements are searched for, not indexed.
struct Compatibility {
  DWORD count = 0;
  std::string elements;
  bool Declares(const GUID& id) const {
    return elements.find(std::string(reinterpret_cast<const char*>(&id), sizeof id)) !=
           std::string::npos;
  }
};

// The activation context the system makes from `program`'s manifest when it starts it;
// INVALID_HANDLE_VALUE when it cannot. The caller releases it.
HANDLE ActivationContextOf(const std::wstring& program) {
  ACTCTXW request{};
  request.cbSize = sizeof request;
  request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
  request.lpSource = program.c_str();
  request.lpResourceName = MAKEINTRESOURCEW(1);
  return ::CreateActCtxW(&request);
}

Compatibility CompatibilityOf(const std::wstring& program) {
  HANDLE context = ActivationContextOf(program);
  if (context == INVALID_HANDLE_VALUE) return {};
  Compatibility found;
  SIZE_T needed = 0;
  ::QueryActCtxW(0, context, nullptr, CompatibilityInformationInActivationContext, nullptr, 0,
                 &needed);
  std::string buffer(needed, '\0');
  if (needed >= sizeof(DWORD) &&
      ::QueryActCtxW(0, context, nullptr, CompatibilityInformationInActivationContext,
                     buffer.data(), buffer.size(), &needed)) {
    std::memcpy(&found.count, buffer.data(), sizeof found.count);
    found.elements = buffer.substr(sizeof found.count);
  }
  ::ReleaseActCtx(context);
  return found;
}

TEST_F(Resources, ManifestDeclaresEveryWindowsFromVistaTo11) {
  struct System {
    const char* name;
    GUID id;
  };
  const std::vector<System> systems = {
      {"Vista", {0xe2011457, 0x1546, 0x43c5, {0xa5, 0xfe, 0x00, 0x8d, 0xee, 0xe3, 0xd3, 0xf0}}},
      {"7", {0x35138b9a, 0x5d96, 0x4fbd, {0x8e, 0x2d, 0xa2, 0x44, 0x02, 0x25, 0xf9, 0x3a}}},
      {"8", {0x4a2f28e3, 0x53b9, 0x4441, {0xba, 0x9c, 0xd6, 0x9d, 0x4a, 0x4a, 0x6e, 0x38}}},
      {"8.1", {0x1f676c76, 0x80e1, 0x4239, {0x95, 0xbb, 0x83, 0xd0, 0xf6, 0xd0, 0xda, 0x78}}},
      {"10 and 11", {0x8e0f7a12, 0xbfb3, 0x4fe8, {0xb9, 0xa5, 0x48, 0xfd, 0x50, 0xa1, 0x5a, 0x9a}}},
  };
  const Compatibility declared = CompatibilityOf(path_);
  EXPECT_EQ(declared.count, systems.size());
  for (const System& system : systems) {
    EXPECT_TRUE(declared.Declares(system.id)) << "Windows " << system.name;
  }
}

TEST_F(Resources, MainIconComesInEverySizeWindowsAsksForIn32BitColour) {
  const std::string group = Resource(L"MAINICON", MAKEINTRESOURCEW(14));  // RT_GROUP_ICON
  ASSERT_GE(group.size(), 6u);
  WORD count = 0;
  std::memcpy(&count, group.data() + 4, sizeof count);
  ASSERT_EQ(group.size(), 6 + count * sizeof(IconDirectoryEntry));
  std::vector<int> sizes;
  for (WORD i = 0; i < count; ++i) {
    IconDirectoryEntry entry{};
    std::memcpy(&entry, group.data() + 6 + i * sizeof entry, sizeof entry);
    const int size = entry.width == 0 ? 256 : entry.width;
    sizes.push_back(size);
    SCOPED_TRACE(size);
    EXPECT_EQ(entry.height, entry.width);
    EXPECT_EQ(entry.bit_count, 32);
    // The largest is kept as PNG, as Windows reads it from Vista on; the others as bitmaps.
    const std::string image = Resource(MAKEINTRESOURCEW(entry.id), MAKEINTRESOURCEW(3));
    EXPECT_EQ(image.rfind("\x89PNG\r\n\x1a\n", 0) == 0, size == 256);
    // The system finds an image of exactly this size, drawn for it, not stretched from another.
    HICON icon = static_cast<HICON>(
        ::LoadImageW(module_, L"MAINICON", IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(
        ::LookupIconIdFromDirectoryEx(reinterpret_cast<BYTE*>(const_cast<char*>(group.data())),
                                      TRUE, size, size, LR_DEFAULTCOLOR),
        entry.id);
    ::DestroyIcon(icon);
  }
  EXPECT_EQ(sizes, (std::vector<int>{16, 20, 24, 32, 40, 48, 64, 256}));
}

TEST_F(Resources, HeaderAsksToRunFromSwapAndItsChecksumHolds) {
  std::ifstream in(std::filesystem::path(path_), std::ios::binary);
  std::string image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(image.empty());
  DWORD stored = 0, computed = 0;
  const IMAGE_NT_HEADERS* headers =
      ::CheckSumMappedFile(image.data(), static_cast<DWORD>(image.size()), &stored, &computed);
  ASSERT_NE(headers, nullptr);
  EXPECT_TRUE(headers->FileHeader.Characteristics & IMAGE_FILE_REMOVABLE_RUN_FROM_SWAP);
  // Our linker writes a checksum; after the patch it must still be the true one.
  EXPECT_NE(stored, 0u);
  EXPECT_EQ(stored, computed);

  if (!ZRECFIX_PROGRAM_STRIPPED) GTEST_SKIP() << "only the release executable is stripped";
  EXPECT_EQ(headers->FileHeader.PointerToSymbolTable, 0u);
  EXPECT_EQ(headers->FileHeader.NumberOfSymbols, 0u);
  const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(headers);
  for (WORD i = 0; i < headers->FileHeader.NumberOfSections; ++i, ++section) {
    const std::string name(reinterpret_cast<const char*>(section->Name),
                           strnlen(reinterpret_cast<const char*>(section->Name), 8));
    // Longer names, as those of the DWARF sections, stand in the symbol table as "/offset".
    EXPECT_NE(name.rfind(".debug", 0), 0u) << name;
    EXPECT_NE(name.rfind('/', 0), 0u) << name;
  }
}

TEST_F(Resources, VersionNamesTheProductInEnglishAndRussian) {
  const std::wstring version = platform::Widen(ZRECFIX_VERSION);
  for (const std::wstring block : {L"040904B0", L"041904B0"}) {
    SCOPED_TRACE(platform::Narrow(block));
    EXPECT_EQ(Version(L"ProductName", block), L"zrecfix");
    EXPECT_EQ(Version(L"ProductVersion", block), version);
    EXPECT_EQ(Version(L"FileVersion", block), version);
    EXPECT_EQ(Version(L"OriginalFilename", block), L"zrecfix.exe");
    EXPECT_FALSE(Version(L"CompanyName", block).empty());
    EXPECT_EQ(Version(L"LegalCopyright", block).rfind(L"Copyright (c) ", 0), 0u);
    EXPECT_FALSE(Version(L"FileDescription", block).empty());
  }
  // The Russian description is in Cyrillic letters, not in bytes read as another code page, and
  // says the guide's word for the files; the makers are named in Russian.
  const std::wstring russian = Version(L"FileDescription", L"041904B0");
  EXPECT_NE(russian.find(L"zrec-\u0444\u0430\u0439\u043b\u043e\u0432"), std::wstring::npos)
      << "\"zrec-файлов\"";
  EXPECT_NE(russian, Version(L"FileDescription"));
  EXPECT_EQ(Version(L"CompanyName", L"041904B0").rfind(L"\u0420\u0430\u0437\u0440\u0430\u0431", 0),
            0u)
      << "\"Разработчики\"";
}

TEST_F(Resources, ManifestVersionIsTheProgramsAndItDrawsAtEachMonitorsDensity) {
  const std::string manifest = Resource(MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
  EXPECT_NE(manifest.find("name=\"zrecfix\" version=\"" + std::string(ZRECFIX_VERSION) + ".0\""),
            std::string::npos);

  // As the system reads the settings when it starts the program.
  HANDLE context = ActivationContextOf(path_);
  ASSERT_NE(context, INVALID_HANDLE_VALUE);
  const auto setting = [&](const wchar_t* space, const wchar_t* name) {
    wchar_t value[64] = {};
    SIZE_T written = 0;
    if (!::QueryActCtxSettingsW(0, context, space, name, value, 64, &written))
      return std::wstring();
    return std::wstring(value);
  };
  EXPECT_EQ(setting(L"http://schemas.microsoft.com/SMI/2016/WindowsSettings", L"dpiAwareness"),
            L"PerMonitorV2, PerMonitor");
  // Windows before 10 1607 read only this one.
  EXPECT_EQ(setting(L"http://schemas.microsoft.com/SMI/2005/WindowsSettings", L"dpiAware"),
            L"true/pm");
  ::ReleaseActCtx(context);
}

// The console program beside the window program carries the same icon, version block and
// manifest, but for its own name, its own description (so that Task Manager tells the two apart)
// and the density settings, which only a window needs.
class ConsoleResources : public Resources {
 protected:
  void SetUp() override {
    Resources::SetUp();
    console_path_ = std::filesystem::path(path_).parent_path() / L"zrecfixc.exe";
    console_ = ::LoadLibraryExW(console_path_.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(console_, nullptr);
  }
  void TearDown() override {
    if (console_ != nullptr) ::FreeLibrary(console_);
    Resources::TearDown();
  }
  std::string ConsoleResource(const wchar_t* name, const wchar_t* type) const {
    HRSRC found = ::FindResourceW(console_, name, type);
    if (found == nullptr) return {};
    const char* bytes = static_cast<const char*>(::LockResource(::LoadResource(console_, found)));
    return std::string(bytes, ::SizeofResource(console_, found));
  }
  std::wstring ConsoleVersion(const wchar_t* key, const std::wstring& language) const {
    return VersionOf(console_path_.wstring(), key, language);
  }

  std::filesystem::path console_path_;
  HMODULE console_ = nullptr;
};

TEST_F(ConsoleResources, AreTheWindowProgramsButForTheNameAndTheDensity) {
  const std::string group = Resource(L"MAINICON", MAKEINTRESOURCEW(14));
  ASSERT_FALSE(group.empty());
  EXPECT_EQ(ConsoleResource(L"MAINICON", MAKEINTRESOURCEW(14)), group);
  WORD count = 0;
  std::memcpy(&count, group.data() + 4, sizeof count);
  for (WORD i = 0; i < count; ++i) {
    IconDirectoryEntry entry{};
    std::memcpy(&entry, group.data() + 6 + i * sizeof entry, sizeof entry);
    EXPECT_EQ(ConsoleResource(MAKEINTRESOURCEW(entry.id), MAKEINTRESOURCEW(3)),
              Resource(MAKEINTRESOURCEW(entry.id), MAKEINTRESOURCEW(3)));
  }

  for (const std::wstring block : {L"040904B0", L"041904B0"}) {
    for (const wchar_t* key :
         {L"ProductName", L"ProductVersion", L"FileVersion", L"CompanyName", L"LegalCopyright"}) {
      EXPECT_EQ(ConsoleVersion(key, block), Version(key, block)) << platform::Narrow(key);
    }
    EXPECT_EQ(ConsoleVersion(L"OriginalFilename", block), L"zrecfixc.exe");
    const std::wstring description = ConsoleVersion(L"FileDescription", block);
    EXPECT_FALSE(description.empty());
    EXPECT_NE(description, Version(L"FileDescription", block));
    // The window program's description, and then what sets the console program apart.
    EXPECT_EQ(description.rfind(Version(L"FileDescription", block), 0), 0u);
  }

  const std::string manifest = ConsoleResource(MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
  EXPECT_NE(manifest.find("name=\"zrecfixc\" version=\"" + std::string(ZRECFIX_VERSION) + ".0\""),
            std::string::npos);
  EXPECT_NE(manifest.find("level=\"asInvoker\""), std::string::npos);
  EXPECT_EQ(manifest.find("dpiAware"), std::string::npos);
  const Compatibility window = CompatibilityOf(path_),
                      console = CompatibilityOf(console_path_.wstring());
  EXPECT_EQ(console.count, window.count);
  EXPECT_EQ(console.elements, window.elements);
}

TEST_F(ConsoleResources, HeaderIsAConsoleProgramsThatRunsFromSwap) {
  std::ifstream in(console_path_, std::ios::binary);
  std::string image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(image.empty());
  DWORD stored = 0, computed = 0;
  const IMAGE_NT_HEADERS* headers =
      ::CheckSumMappedFile(image.data(), static_cast<DWORD>(image.size()), &stored, &computed);
  ASSERT_NE(headers, nullptr);
  EXPECT_EQ(headers->OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_CUI);
  // Windows 7 is 6.1: the header may ask for no later system.
  EXPECT_LE(headers->OptionalHeader.MajorSubsystemVersion, 6);
  EXPECT_TRUE(headers->FileHeader.Characteristics & IMAGE_FILE_REMOVABLE_RUN_FROM_SWAP);
  EXPECT_EQ(stored, computed);
}

}  // namespace
}  // namespace zrecfix::automation
