// The session ends during a repair on a slow stick: the window with the real scan over a file
// system whose writes take 50 ms each, as on a worn stick, and the system's two messages sent
// from another thread, as the system sends them. A block of this file takes 86 writes, over four
// seconds: more than Windows waits for a program that has agreed to end.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/data_file.h"
#include "testing/faulty_file_system.h"
#include "testing/records.h"
#include "testing/temp_folder.h"
#include "ui/command/command.h"
#include "ui/win32/main_form.h"

namespace zrecfix::win32 {
namespace {

using testing::Kind;

constexpr const char* kName = "00001-010124-120000.zrec";

// One block with a damaged record at the start of every third page: each is a write of its own.
std::vector<Kind> SparselyDamagedBlock() {
  constexpr std::size_t kPageRecords = 4096 / 16;
  std::vector<Kind> kinds(kPassBlockRecords, Kind::Good);
  for (std::size_t i = 0; i < kinds.size(); i += 3 * kPageRecords) kinds[i] = Kind::Damaged;
  return kinds;
}

TEST(SessionEndOnASlowStick, ARepairStopsBeforeItsNextWriteAndTheReportSaysSo) {
  const std::vector<Kind> kinds = SparselyDamagedBlock();
  testing::TempFolder data;
  const std::string path = data.Write(kName, testing::MakeFile(kinds));
  std::atomic<int> writes{0};
  testing::Faults faults;
  faults.before_write = [&](const std::string&) {
    ++writes;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  };
  testing::FaultyFileSystem stick(faults);
  auto owned_form = std::make_unique<TMainForm>([&](ReportLines& lines, bool check_only) {
    lines.Clear();
    SayStopInReport(ScanDataFolder(stick, data.FolderPath(), lines, check_only), lines);
  });
  TMainForm& form = *owned_form;
  ASSERT_TRUE(form.Create());
  form.Show(SW_SHOWNORMAL);

  LRESULT may_end = -1;
  int writes_asked = 0, writes_answered = 0;
  std::chrono::steady_clock::duration answer{};
  std::thread system([&] {
    while (writes < 3) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    may_end = ::SendMessageW(form.handle(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF);
    writes_asked = writes;
    const auto asked = std::chrono::steady_clock::now();
    ::SendMessageW(form.handle(), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    answer = std::chrono::steady_clock::now() - asked;
    writes_answered = writes;
  });
  ::SendMessageW(form.CorrectButton.handle(), BM_CLICK, 0, 0);
  system.join();

  EXPECT_EQ(may_end, FALSE);
  // The write under way when the end came is finished, and no other begins.
  EXPECT_LE(writes_answered, writes_asked + 1);
  const std::vector<std::string> report = {
      std::string(kName) + "… Прервано",
      "остановлено, запустите команду ещё раз; проверены не все файлы"};
  ASSERT_EQ(form.lines().Count(), report.size());
  for (std::size_t i = 0; i < report.size(); ++i) EXPECT_EQ(form.lines().Line(i), report[i]);
  // The repairs written are on the stick, the first ones of the file; the rest as they were.
  const testing::Bytes now = testing::ReadAll(path), before = testing::MakeFile(kinds),
                       repaired = testing::RepairedFile(kinds);
  std::size_t repairs = 0;
  for (std::size_t at = 15; at < now.size(); at += 16) {
    if (now[at] == before[at]) continue;
    EXPECT_EQ(now[at], repaired[at]);
    EXPECT_EQ(at, (repairs++) * 3 * 4096 + 15) << "a repair after one left undone";
  }
  EXPECT_EQ(repairs, static_cast<std::size_t>(writes_answered));
  std::cout << "the session's end answered after "
            << std::chrono::duration_cast<std::chrono::milliseconds>(answer).count()
            << " ms, with writes of 50 ms\n";
  owned_form.reset();
  MSG message;  // the quit that the window's end posted
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
  }
}

}  // namespace
}  // namespace zrecfix::win32
