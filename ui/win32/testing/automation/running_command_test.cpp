// What holds while a command runs: big files make it last long enough to watch.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "core/data_file.h"
#include "testing/records.h"
#include "ui/win32/main_thread_calls.h"
#include "ui/win32/testing/automation/driven_program.h"
#include "ui/win32/testing/automation/program_folder.h"

namespace zrecfix::automation {
namespace {

using testing::Kind;

// Enough files that the command lasts well beyond the report's display pace: each file is
// one read, one write and one flush of the pass, done in milliseconds.
constexpr std::size_t kFiles = 24;
constexpr std::size_t kDamagedPerFile = 60'000;  // every one rewritten in place by a correct

struct BigLayout {
  ProgramFolder folder;
  std::vector<Kind> kinds = std::vector<Kind>(kDamagedPerFile, Kind::Damaged);
  std::vector<std::string> paths;
  std::vector<std::string> lines;

  BigLayout() {
    const testing::Bytes bytes = testing::MakeFile(kinds);
    for (std::size_t i = 1; i <= kFiles; ++i) {
      const std::string number = std::to_string(i);
      const std::string name = std::string(5 - number.size(), '0') + number + "-010124-120000.zrec";
      paths.push_back(folder.WriteDataFile(name, bytes));
      lines.push_back(name + "… " + std::to_string(kDamagedPerFile) + " ошибок");
    }
  }

  void ExpectRepaired() const {
    const testing::Bytes repaired = testing::RepairedFile(kinds);
    for (const std::string& path : paths) EXPECT_TRUE(testing::ReadAll(path) == repaired) << path;
  }

  // After a whole correct: one line for each file, in whatever order, and every file repaired.
  void ExpectReportedAndRepaired(const DrivenProgram& program) const {
    std::vector<std::string> shown = program.ReportLines();
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, lines);
    ExpectRepaired();
  }
};

bool EndsWithEllipsis(const std::vector<std::string>& lines) {
  const std::string ellipsis = "…";
  return !lines.empty() && lines.back().size() >= ellipsis.size() &&
         lines.back().compare(lines.back().size() - ellipsis.size(), ellipsis.size(), ellipsis) ==
             0;
}

TEST(RunningCommand, DisablesBothButtonsKeepsTheWindowServedAndShowsEachLineAsItIsWritten) {
  BigLayout layout;
  DrivenProgram program(layout.folder.program());
  program.PostClick(program.correct_button());
  // A file's line shows its name and the ellipsis while the file is being processed.
  ASSERT_TRUE(
      WaitUntil([&] { return program.BothDisabled() && EndsWithEllipsis(program.ReportLines()); }));
  // The window keeps serving: it lays itself out anew, and clicks on the disabled buttons do
  // nothing (a check after the correct would report "ok").
  program.SetClientSize(600, 400);
  EXPECT_EQ(program.BoxOf(program.memo()), (Box{4, 4, 592, 356}));
  program.PostClick(program.check_button());
  program.PressKey(VK_RETURN);
  EXPECT_TRUE(program.BothDisabled()) << "the command ended too soon to watch it";

  ASSERT_TRUE(WaitUntil([&] { return program.BothEnabled(); }));
  EXPECT_EQ(program.ReportLines().size(), layout.lines.size());
  layout.ExpectReportedAndRepaired(program);
}

TEST(RunningCommand, ACloseRequestLetsTheCommandFinishThenEndsWithExitCodeZero) {
  BigLayout layout;
  DrivenProgram program(layout.folder.program());
  program.PostClick(program.correct_button());
  ASSERT_TRUE(WaitUntil([&] { return program.BothDisabled(); }));
  program.RequestClose();
  EXPECT_EQ(program.WaitForExit(), 0u);
  layout.ExpectRepaired();
}

TEST(RunningCommand, ALogOffWaitsForTheCommandWhichEndsWhole) {
  BigLayout layout;
  DrivenProgram program(layout.folder.program());
  EXPECT_TRUE(program.QueryEndSession()) << "before any command";
  program.PostClick(program.correct_button());
  ASSERT_TRUE(WaitUntil([&] { return program.BothDisabled(); }));
  EXPECT_FALSE(program.QueryEndSession()) << "during the command";
  EXPECT_TRUE(program.BothDisabled()) << "the command ended too soon to watch it";

  ASSERT_TRUE(WaitUntil([&] { return program.BothEnabled(); }));
  layout.ExpectReportedAndRepaired(program);
  EXPECT_TRUE(program.QueryEndSession()) << "after the command";
  EXPECT_TRUE(program.Running());
  program.RequestClose();
  EXPECT_EQ(program.WaitForExit(), 0u);
}

// One data file of many blocks of the pass, each the same damaged records: a repair of it lasts
// long enough to end the session in the middle.
struct LongFile {
  static constexpr std::size_t kBlocks = 96;
  static constexpr const char* kName = "00001-010124-120000.zrec";
  ProgramFolder folder;
  std::vector<Kind> kinds = std::vector<Kind>(kPassBlockRecords, Kind::Damaged);
  testing::Bytes block = testing::MakeFile(kinds);
  testing::Bytes repaired_block = testing::RepairedFile(kinds);
  std::string path = folder.WriteDataFile(kName, block);

  LongFile() {
    std::ofstream out(testing::PathOf(path), std::ios::binary | std::ios::app);
    for (std::size_t i = 1; i < kBlocks; ++i) {
      out.write(reinterpret_cast<const char*>(block.data()),
                static_cast<std::streamsize>(block.size()));
    }
  }

  bool FirstBlockRepaired() const {
    std::ifstream in(testing::PathOf(path), std::ios::binary);
    testing::Bytes first(repaired_block.size());
    in.read(reinterpret_cast<char*>(first.data()), static_cast<std::streamsize>(first.size()));
    return in && first == repaired_block;
  }

  // How many blocks from the start are repaired; -1 unless the file is just that many repaired
  // blocks and then the rest as they were, every one whole.
  int RepairedBlocks() const {
    std::ifstream in(testing::PathOf(path), std::ios::binary);
    testing::Bytes read(block.size());
    int repaired = 0;
    for (std::size_t i = 0; i < kBlocks; ++i) {
      in.read(reinterpret_cast<char*>(read.data()), static_cast<std::streamsize>(read.size()));
      if (!in) return -1;
      if (read == repaired_block && repaired == static_cast<int>(i)) {
        ++repaired;
      } else if (read != block) {
        return -1;
      }
    }
    return in.peek() == std::ifstream::traits_type::eof() ? repaired : -1;
  }
};

TEST(RunningCommand, AForcedLogOffStopsARepairAtABlockBoundaryBeforeTheProgramAnswers) {
  LongFile file;
  DrivenProgram program(file.folder.program());
  program.PostClick(program.correct_button());
  ASSERT_TRUE(WaitUntil([&] { return program.BothDisabled(); }));
  ASSERT_TRUE(WaitUntil([&] { return file.FirstBlockRepaired() || program.BothEnabled(); }));
  // The user is asked to wait, chooses to log off anyway, and the system says the session ends.
  EXPECT_FALSE(program.QueryEndSession(true)) << "during the repair";
  // From here on the system may end the program at any moment: the file must be as it stays.
  const int at_answer = file.RepairedBlocks();
  EXPECT_GE(at_answer, 1);
  EXPECT_LT(at_answer, static_cast<int>(LongFile::kBlocks)) << "the repair ended too soon";

  // Here it is not ended: the stopped file's line says so, and the report's last line that it
  // is not whole.
  ASSERT_TRUE(WaitUntil([&] { return program.BothEnabled(); }));
  EXPECT_EQ(
      program.ReportLines(),
      (std::vector<std::string>{std::string(LongFile::kName) + "… Прервано",
                                "остановлено, запустите команду ещё раз; проверены не все файлы"}));
  std::this_thread::sleep_for(std::chrono::seconds(1));
  EXPECT_EQ(file.RepairedBlocks(), at_answer) << "written after the answer";
  EXPECT_TRUE(program.QueryEndSession()) << "after the repair";
  program.RequestClose();
  EXPECT_EQ(program.WaitForExit(), 0u);
}

// The program's message-only window that takes the worker's calls.
HWND CallWindowOf(HWND main_window) {
  DWORD process = 0;
  ::GetWindowThreadProcessId(main_window, &process);
  for (HWND window = nullptr;;) {
    window = ::FindWindowExW(HWND_MESSAGE, window, win32::kMainThreadCallsClass, nullptr);
    if (window == nullptr) return nullptr;
    DWORD owner = 0;
    ::GetWindowThreadProcessId(window, &owner);
    if (owner == process) return window;
  }
}

// What another program might send: the old call message and the registered one, posted, sent and
// broadcast, with values that would crash the program if it called through them.
void SendStrays(HWND main_window, HWND call_window) {
  const UINT registered = ::RegisterWindowMessageW(win32::kMainThreadCallMessageName);
  ASSERT_NE(registered, 0u);
  for (const UINT message : {registered, static_cast<UINT>(WM_APP + 1)}) {
    for (const LPARAM lparam : {LPARAM{0x7ffe0000}, LPARAM{1}, LPARAM{0}}) {
      for (HWND target : {call_window, main_window}) {
        ::PostMessageW(target, message, 0, lparam);
        DWORD_PTR ignored = 0;
        ::SendMessageTimeoutW(target, message, 0, lparam, SMTO_NORMAL, 120'000, &ignored);
      }
      ::PostMessageW(HWND_BROADCAST, message, 0, lparam);
      DWORD_PTR ignored = 0;
      ::SendMessageTimeoutW(HWND_BROADCAST, message, 0, lparam, SMTO_NORMAL, 120'000, &ignored);
    }
  }
}

TEST(RunningCommand, StrayCallMessagesFromAnotherProgramDoNothingDuringOrBetweenCommands) {
  BigLayout layout;
  DrivenProgram program(layout.folder.program());
  const HWND call_window = CallWindowOf(program.window());
  ASSERT_NE(call_window, nullptr);

  SendStrays(program.window(), call_window);
  ASSERT_TRUE(program.Running());
  EXPECT_EQ(program.ReportLines(), std::vector<std::string>{});

  program.PostClick(program.correct_button());
  ASSERT_TRUE(WaitUntil([&] { return program.BothDisabled(); }));
  // The first round begins while the command runs; more follow until it has ended.
  do {
    SendStrays(program.window(), call_window);
  } while (program.Running() && program.BothDisabled());
  ASSERT_TRUE(WaitUntil([&] { return program.BothEnabled() || !program.Running(); }));
  ASSERT_TRUE(program.Running());
  layout.ExpectReportedAndRepaired(program);

  SendStrays(program.window(), call_window);
  ASSERT_TRUE(program.Running());
  EXPECT_EQ(program.ReportLines().size(), layout.lines.size());
  program.RequestClose();
  EXPECT_EQ(program.WaitForExit(), 0u);
}

}  // namespace
}  // namespace zrecfix::automation
