// What the window shows while a command runs: the progress of a long file in its line, and the
// busy pointer. The long file is made slow by a file system that moves the scan's clock at every
// read, so nothing here waits for real time.
#include <QApplication>
#include <QCursor>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "scan/folder_scan.h"
#include "testing/faulty_file_system.h"
#include "testing/records.h"
#include "testing/temp_folder.h"
#include "ui/qt/main_form.h"
#include "ui/qt/testing/form_test_support.h"

using zrecfix::ReportLines;
using zrecfix::qt::TMainForm;
using zrecfix::qt::testing::Lines;
using zrecfix::qt::testing::MainThreadCalls;
using zrecfix::qt::testing::MessageBoxCloser;
using zrecfix::qt::testing::Report;
using zrecfix::qt::testing::Shown;
using zrecfix::testing::Kind;
using zrecfix::testing::TempFolder;

namespace {

const std::string kName = "00001-010124-000000.zrec";

// The pointer the application shows now: the override, if one is set, else none.
int PointerShape() {
  const QCursor* cursor = QGuiApplication::overrideCursor();
  return cursor ? int(cursor->shape()) : -1;
}

}  // namespace

class TMainFormProgressTest : public QObject {
  Q_OBJECT

 private slots:
  void aLongFileShowsItsProgress_data() {
    QTest::addColumn<bool>("check_only");
    QTest::newRow("check") << true;
    QTest::newRow("correct") << false;
  }

  void aLongFileShowsItsProgress() {
    QFETCH(bool, check_only);
    TempFolder beside;
    std::filesystem::create_directory(beside.path() / "Data");
    std::vector<Kind> kinds(300000, Kind::Good);  // many reads whatever the pass's block size
    for (std::size_t i = 0; i < kinds.size(); i += 100) kinds[i] = Kind::Damaged;
    const std::string path = beside.Write("Data/" + kName, zrecfix::testing::MakeFile(kinds));

    TMainForm* form = nullptr;
    MainThreadCalls on_main_thread;
    // A check's reads run on two threads by turns, one at a time, while the scan reads the clock.
    std::atomic<std::chrono::steady_clock::time_point> now{};
    std::vector<Lines> shown;  // what the window showed at each read
    zrecfix::testing::Faults faults;
    faults.before_read = [&](const std::string&) {
      on_main_thread.Run([&] { shown.push_back(Shown(*form)); });
      now = now.load() + std::chrono::milliseconds(300);
    };
    zrecfix::testing::FaultyFileSystem slow(faults);
    TMainForm window([&](ReportLines& lines, bool mode) {
      lines.Clear();
      zrecfix::ProcessFolder(slow, beside.PathTo("Data") + "/", lines, mode,
                             [&] { return now.load(); });
    });
    form = &window;
    window.show();
    QTest::mouseClick(check_only ? window.CheckButton : window.CorrectButton, Qt::LeftButton);

    // First the name alone, then growing percentages, then the outcome after the name.
    const QString base = QString::fromStdString(kName) + "…";
    const QRegularExpression progress("^" + QRegularExpression::escape(base) + " (\\d+) %$");
    QVERIFY(shown.size() > 3);
    QCOMPARE(shown.front(), Lines{kName + "…"});
    int last_percent = -1;
    for (const Lines& lines : shown) {
      QCOMPARE(lines.size(), std::size_t{1});
      const QString line = QString::fromStdString(lines.front());
      if (line == base) {
        QCOMPARE(last_percent, -1);  // never back to the name alone once progress showed
        continue;
      }
      const QRegularExpressionMatch match = progress.match(line);
      QVERIFY2(match.hasMatch(), qPrintable(line));
      QVERIFY(match.captured(1).toInt() >= last_percent);
      last_percent = match.captured(1).toInt();
    }
    QVERIFY2(last_percent >= 0, "no progress showed");
    QCOMPARE(Report(window), Lines{kName + "… 3000 ошибок"});
    QCOMPARE(zrecfix::testing::ReadAll(path), check_only ? zrecfix::testing::MakeFile(kinds)
                                                         : zrecfix::testing::RepairedFile(kinds));
  }

  void theBusyPointerShowsDuringACommand_data() {
    QTest::addColumn<bool>("throws");
    QTest::newRow("a command that ends") << false;
    QTest::newRow("a command that throws") << true;
  }

  void theBusyPointerShowsDuringACommand() {
    QFETCH(bool, throws);
    MainThreadCalls on_main_thread;
    int during = -1;
    TMainForm form([&](ReportLines& lines, bool) {
      lines.Append("line");
      on_main_thread.Run([&] { during = PointerShape(); });
      if (throws) throw std::runtime_error("Диск пропал");
    });
    form.show();
    QCOMPARE(PointerShape(), -1);

    int under_box = -2;
    {
      MessageBoxCloser closer([&](QMessageBox&) { under_box = PointerShape(); });
      QTest::mouseClick(form.CheckButton, Qt::LeftButton);
    }

    QCOMPARE(during, int(Qt::BusyCursor));
    QCOMPARE(PointerShape(), -1);
    // The error box comes after the command: the ordinary pointer over it.
    if (throws) QCOMPARE(under_box, -1);
  }
};

QTEST_MAIN(TMainFormProgressTest)
#include "main_form_progress_test.moc"
