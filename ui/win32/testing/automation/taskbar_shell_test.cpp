// The real program with a taskbar of our own: a stand-in registered as the system's TaskbarList
// class in the tests' Wine prefix (standin_taskbar.cpp), reached when the program hears that its
// taskbar button exists. A shell that answers late or never may hold the taskbar; the window, the
// command and the program's end go on without it.
#include <windows.h>
// objbase.h and shobjidl.h need the types of windows.h before them.
#include <gtest/gtest.h>
#include <objbase.h>
#include <shobjidl.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "testing/records.h"
#include "testing/temp_folder.h"
#include "ui/win32/testing/automation/driven_program.h"
#include "ui/win32/testing/automation/program_folder.h"

namespace zrecfix::automation {
namespace {

using testing::Kind;

// The stand-in lies beside this test.
std::wstring StandInPath() {
  wchar_t own[MAX_PATH];
  const DWORD length = ::GetModuleFileNameW(nullptr, own, MAX_PATH);
  return (std::filesystem::path(std::wstring(own, length)).parent_path() /
          L"zrecfix_standin_taskbar.dll")
      .wstring();
}

std::wstring ClassKey() {
  wchar_t clsid[64];
  ::StringFromGUID2(CLSID_TaskbarList, clsid, 64);
  return L"Software\\Classes\\CLSID\\" + std::wstring(clsid) + L"\\InprocServer32";
}

std::optional<std::wstring> ReadValue(HKEY key, const wchar_t* name) {
  wchar_t value[1024];
  DWORD size = sizeof value;
  if (::RegGetValueW(key, nullptr, name, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  return std::wstring(value);
}

void WriteValue(HKEY key, const wchar_t* name, const std::wstring& value) {
  ::RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

// Registers the stand-in as the system's taskbar list under HKLM for its lifetime, and puts back
// what the prefix held before.
class RegisteredStandIn {
 public:
  RegisteredStandIn() {
    if (::RegCreateKeyExW(HKEY_LOCAL_MACHINE, ClassKey().c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                          nullptr, &key_, nullptr) != ERROR_SUCCESS) {
      key_ = nullptr;
      return;
    }
    path_ = ReadValue(key_, nullptr);
    model_ = ReadValue(key_, L"ThreadingModel");
    WriteValue(key_, nullptr, StandInPath());
    WriteValue(key_, L"ThreadingModel", L"Apartment");
  }
  ~RegisteredStandIn() {
    if (key_ == nullptr) return;
    for (const auto& [name, value] : {std::pair{static_cast<const wchar_t*>(nullptr), path_},
                                      std::pair{L"ThreadingModel", model_}}) {
      if (value) {
        WriteValue(key_, name, *value);
      } else {
        ::RegDeleteValueW(key_, name);
      }
    }
    ::RegCloseKey(key_);
  }
  RegisteredStandIn(const RegisteredStandIn&) = delete;
  RegisteredStandIn& operator=(const RegisteredStandIn&) = delete;

  bool registered() const { return key_ != nullptr; }

 private:
  HKEY key_ = nullptr;
  std::optional<std::wstring> path_, model_;
};

std::vector<std::string> LinesOf(const std::filesystem::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(TaskbarShell, ASlowOrHungShellHoldsNeitherTheWindowNorTheCommandNorTheProgramsEnd) {
  ASSERT_TRUE(std::filesystem::exists(StandInPath()));
  const RegisteredStandIn stand_in;
  ASSERT_TRUE(stand_in.registered());
  const UINT button_created = ::RegisterWindowMessageW(L"TaskbarButtonCreated");
  ASSERT_NE(button_created, 0u);
  for (const wchar_t* shell : {L"5000", L"never"}) {
    SCOPED_TRACE(std::filesystem::path(shell).string());
    testing::TempFolder logs;
    const std::filesystem::path log = logs.path() / "calls.txt";
    ::SetEnvironmentVariableW(L"ZRECFIX_STANDIN_TASKBAR", shell);
    ::SetEnvironmentVariableW(L"ZRECFIX_STANDIN_TASKBAR_LOG", log.wstring().c_str());
    ProgramFolder folder;
    folder.WriteDataFile("00001-010124-120000.zrec",
                         testing::MakeFile({Kind::Damaged, Kind::Good}));
    DrivenProgram program(folder.program());
    ::SetEnvironmentVariableW(L"ZRECFIX_STANDIN_TASKBAR", nullptr);
    ::SetEnvironmentVariableW(L"ZRECFIX_STANDIN_TASKBAR_LOG", nullptr);

    // As the shell tells a window that its button is there.
    ::PostMessageW(program.window(), button_created, 0, 0);
    EXPECT_TRUE(WaitUntil([&] { return !LinesOf(log).empty(); })) << "the stand-in was not reached";
    EXPECT_EQ(LinesOf(log).front(), "HrInit");
    program.Click(program.check_button());
    EXPECT_TRUE(WaitUntil([&] { return program.BothEnabled(); }));
    EXPECT_EQ(program.ReportLines(),
              std::vector<std::string>{"00001-010124-120000.zrec… 1 ошибка"});
    program.RequestClose();
    EXPECT_EQ(program.WaitForExit(), 0u);
  }
}

}  // namespace
}  // namespace zrecfix::automation
