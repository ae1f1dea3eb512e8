// Both commands through the window, end to end on real files in a temporary folder that stands
// for the executable's folder: the report, the files, the buttons, a close request, an exception.
#include <QApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QtTest>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "testing/records.h"
#include "testing/temp_folder.h"
#include "ui/qt/main_form.h"
#include "ui/qt/testing/form_test_support.h"

using zrecfix::ReportLines;
using zrecfix::qt::TMainForm;
using zrecfix::qt::testing::CommandBeside;
using zrecfix::qt::testing::kMixed;
using zrecfix::qt::testing::Lay;
using zrecfix::qt::testing::Lines;
using zrecfix::qt::testing::MainThreadCalls;
using zrecfix::qt::testing::MessageBoxCloser;
using zrecfix::qt::testing::Report;
using zrecfix::qt::testing::Shown;
using zrecfix::qt::testing::Sorted;
using zrecfix::testing::Kind;
using zrecfix::testing::TempFolder;
// Clicks the window's real buttons and compares the report, the bytes of the files and the state
// of the buttons. Most tests run CommandBeside on a temporary folder; others wrap it, or replace
// it with a command that throws, to look at the window halfway. Such commands run on a worker
// thread, so they reach widgets through MainThreadCalls, while the click that started them returns
// only after the command has ended. That lets each test check results right after the click.
Q_DECLARE_METATYPE(Lines)

class TMainFormCommandTest : public QObject {
  Q_OBJECT

 private slots:
  void bothCommandsEndToEnd_data() {
    QTest::addColumn<bool>("check_only");
    QTest::addColumn<Lines>("lines");
    QTest::newRow("check") << true
                           << Lines{"00001-010124-000000.zrec… 3 ошибки",
                                    "00002-020224-235959.ZREC…ok",
                                    "00003-311299-120000.zrec… 1 ошибка"};
    // The report is the same as for a check: it counts the errors found, whether or not they were
    // repaired.
    QTest::newRow("correct") << false
                             << Lines{"00001-010124-000000.zrec… 3 ошибки",
                                      "00002-020224-235959.ZREC…ok",
                                      "00003-311299-120000.zrec… 1 ошибка"};
  }

  // Runs one mode over data files and files that only resemble them, then compares every file byte
  // for byte. A check must leave all of them as written; a correction may change the data files
  // alone.
  void bothCommandsEndToEnd() {
    QFETCH(bool, check_only);
    QFETCH(Lines, lines);
    TempFolder beside;
    std::filesystem::create_directory(beside.path() / "Data");
    struct File {
      std::string name;
      std::vector<Kind> kinds;
      // Whether the name makes it a file the command handles. The upper-case extension still
      // counts; an impossible date or another extension does not.
      bool data_file;
    };
    const std::vector<File> files = {
        {"Data/00001-010124-000000.zrec", kMixed, true},
        {"Data/00002-020224-235959.ZREC", {Kind::Good, Kind::Unmatched}, true},
        {"Data/00003-311299-120000.zrec", {Kind::Damaged, Kind::Good}, true},
        {"Data/00004-320124-000000.zrec", kMixed, false},  // day 32
        {"Data/notes.txt", kMixed, false},
    };
    for (const File& file : files) {
      const std::string path = beside.Write(file.name, zrecfix::testing::MakeFile(file.kinds));
      // A check opens no file for writing, so it gets on with files nobody may write.
      if (check_only) std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    }

    TMainForm form(CommandBeside(beside));
    form.show();
    QTest::mouseClick(check_only ? form.CheckButton : form.CorrectButton, Qt::LeftButton);

    // Sorted first, so that the test does not depend on the order in which the folder lists its
    // files.
    QCOMPARE(Sorted(Report(form)), lines);
    for (const File& file : files) {
      const bool repaired = file.data_file && !check_only;
      // For example, 00004 holds the same mix of records as 00001, but after a correction it must
      // still equal MakeFile(kMixed), because its name is not a data file's.
      QCOMPARE(zrecfix::testing::ReadAll(beside.PathTo(file.name)),
               repaired ? zrecfix::testing::RepairedFile(file.kinds)
                        : zrecfix::testing::MakeFile(file.kinds));
    }
    QVERIFY(form.CheckButton->isEnabled());
    QVERIFY(form.CorrectButton->isEnabled());
  }

  // Seven folder layouts, each run in both modes, give 14 rows. An entry ending in a slash is a
  // folder, any other a file. The report must not depend on the mode. The rows with "Data/",
  // "data/" and "DATA/" side by side need a file system that tells case apart.
  void theDataFolder_data() {
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<bool>("check_only");
    QTest::addColumn<Lines>("lines");
    const struct {
      const char* name;
      QStringList entries;
      Lines lines;
    } cases[] = {
        {"no Data folder", {}, {"Нет Data-папки"}},
        {"a file named Data", {"Data"}, {"Нет Data-папки"}},
        {"an empty Data folder", {"Data/"}, {"Нет USB zrec-файлов"}},
        {"no data file in Data",
         {"Data/", "Data/notes.txt", "Data/00000-010124-000000.zrec"},
         {"Нет USB zrec-файлов"}},
        {"a data folder in another case",
         {"data/", "data/00001-010124-000000.zrec"},
         {"00001-010124-000000.zrec… 3 ошибки"}},
        {"Data itself before another case",
         {"Data/", "DATA/", "DATA/00001-010124-000000.zrec"},
         {"Нет USB zrec-файлов"}},
        {"two other cases: neither",
         {"data/", "data/00001-010124-000000.zrec", "DATA/", "DATA/00001-010124-000000.zrec"},
         {"Нет Data-папки"}},
    };
    for (const auto& c : cases) {
      for (bool check_only : {true, false}) {
        // Builds names such as "an empty Data folder, check", so a failure tells the layout and
        // the mode.
        QTest::addRow("%s, %s", c.name, check_only ? "check" : "correct")
            << c.entries << check_only << c.lines;
      }
    }
  }

  void theDataFolder() {
    QFETCH(QStringList, entries);
    QFETCH(bool, check_only);
    QFETCH(Lines, lines);
    TempFolder beside;
    Lay(beside, entries);
    TMainForm form(CommandBeside(beside));
    form.show();
    QTest::mouseClick(check_only ? form.CheckButton : form.CorrectButton, Qt::LeftButton);
    QCOMPARE(Report(form), lines);
  }

  // Stops a command halfway to look at the window from the main thread: the buttons are off, the
  // line written so far shows, further clicks and Enter are ignored, and resizing works.
  void duringACommand() {
    TempFolder beside;
    Lay(beside, {"Data/", "Data/00001-010124-000000.zrec"});
    // The command's lambda is written before the window exists, so it reaches the window through
    // this pointer, which must be set before the click.
    TMainForm* form = nullptr;
    MainThreadCalls on_main_thread;
    int commands = 0;
    // These start as the opposite of what is expected, so the test fails if the probe never runs.
    bool check_enabled = true, correct_enabled = true;
    Lines shown_meanwhile;
    TMainForm window([&](ReportLines& lines, bool check_only) {
      ++commands;
      lines.Clear();
      lines.Append("first line");
      // Widgets may be touched only on the main thread, and this lambda runs on the worker.
      on_main_thread.Run([&] {
        check_enabled = form->CheckButton->isEnabled();
        correct_enabled = form->CorrectButton->isEnabled();
        shown_meanwhile = Shown(*form);
        // Neither clicks nor Enter start a second command.
        QTest::mouseClick(form->CheckButton, Qt::LeftButton);
        QTest::mouseClick(form->CorrectButton, Qt::LeftButton);
        QTest::keyClick(form, Qt::Key_Return);
        // The window still resizes.
        form->resize(600, 400);
      });
      // The real command follows the probe. The final report holds its line alone, so "first line"
      // has to be cleared by then.
      CommandBeside(beside)(lines, check_only);
    });
    form = &window;
    window.show();
    QTest::mouseClick(window.CorrectButton, Qt::LeftButton);

    QCOMPARE(commands, 1);
    QVERIFY(!check_enabled);
    QVERIFY(!correct_enabled);
    QCOMPARE(shown_meanwhile, Lines{"first line"});
    // The place for a 600 x 400 window: left 0.61 * 600 - 40 = 326, top 400 - 32 = 368. It shows
    // that the resize made during the command took effect.
    QCOMPARE(window.CorrectButton->geometry(), QRect(326, 368, 80, 25));
    QCOMPARE(Report(window), Lines{"00001-010124-000000.zrec… 3 ошибки"});
    QVERIFY(window.CheckButton->isEnabled());
    QVERIFY(window.CorrectButton->isEnabled());
  }

  // One window runs three commands. Each report replaces the one before, and the folder is looked
  // for anew every time.
  void commandsInARow() {
    TempFolder beside;
    TMainForm form(CommandBeside(beside));
    form.show();
    QTest::mouseClick(form.CheckButton, Qt::LeftButton);
    QCOMPARE(Report(form), Lines{"Нет Data-папки"});

    // A Data folder made while the program runs is found by the next command.
    Lay(beside, {"Data/", "Data/00001-010124-000000.zrec"});
    QTest::mouseClick(form.CorrectButton, Qt::LeftButton);
    QCOMPARE(Report(form), Lines{"00001-010124-000000.zrec… 3 ошибки"});
    // The "ok" here proves that the correction before it wrote its repairs to the disk, rather
    // than only reporting the errors.
    QTest::mouseClick(form.CheckButton, Qt::LeftButton);
    QCOMPARE(Report(form), Lines{"00001-010124-000000.zrec…ok"});
  }

  // Closing during a command is refused at first: close() returns false and the window stays
  // visible. The request is remembered, the correction finishes the file, and only then does the
  // window go away.
  void aCloseRequestWaitsForTheCommand() {
    TempFolder beside;
    Lay(beside, {"Data/", "Data/00001-010124-000000.zrec"});
    TMainForm* form = nullptr;
    MainThreadCalls on_main_thread;
    bool closed_meanwhile = true, visible_meanwhile = false;
    TMainForm window([&](ReportLines& lines, bool check_only) {
      on_main_thread.Run([&] {
        closed_meanwhile = form->close();
        visible_meanwhile = form->isVisible();
      });
      CommandBeside(beside)(lines, check_only);
    });
    form = &window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(window.CorrectButton, Qt::LeftButton);

    QVERIFY(!closed_meanwhile);
    QVERIFY(visible_meanwhile);
    // The command ran to its end, then the window closed.
    QCOMPARE(window.Lines().lines(), Lines{"00001-010124-000000.zrec… 3 ошибки"});
    QCOMPARE(zrecfix::testing::ReadAll(beside.PathTo("Data/00001-010124-000000.zrec")),
             zrecfix::testing::RepairedFile(kMixed));
    QVERIFY(!window.isVisible());
  }

  void anExceptionShowsTheErrorBox_data() {
    QTest::addColumn<bool>("std_exception");
    QTest::addColumn<QString>("message");
    QTest::newRow("a std::exception: its message") << true << "Диск пропал";
    QTest::newRow("anything else: no text") << false << "";
  }

  // The command throws on the worker, yet the box must come up on the main thread, with the
  // buttons still disabled underneath.
  void anExceptionShowsTheErrorBox() {
    QFETCH(bool, std_exception);
    QFETCH(QString, message);
    TMainForm form([&](ReportLines& lines, bool) {
      lines.Append("written before");
      if (std_exception) throw std::runtime_error(message.toStdString());
      throw 42;
    });
    form.show();

    QString box_text, box_title;
    QMessageBox::Icon box_icon = QMessageBox::NoIcon;
    bool buttons_enabled_under_box = true;
    {
      // The box holds up the click until it is closed, so the closer has to be in place before the
      // click.
      MessageBoxCloser closer([&](QMessageBox& box) {
        box_text = box.text();
        box_title = box.windowTitle();
        box_icon = box.icon();
        buttons_enabled_under_box =
            form.CheckButton->isEnabled() || form.CorrectButton->isEnabled();
      });
      QTest::mouseClick(form.CheckButton, Qt::LeftButton);
    }

    // The icon starts as NoIcon, so this also proves that a box appeared. In the row without a
    // message, the empty text could not show that.
    QCOMPARE(box_icon, QMessageBox::Critical);
    QCOMPARE(box_text, message);
    QCOMPARE(box_title, QString("qt_main_form_command_tests"));
    QVERIFY(!buttons_enabled_under_box);
    // Stopped: the report keeps what was written, the buttons stay disabled, the window works.
    QCOMPARE(Report(form), Lines{"written before"});
    QVERIFY(!form.CheckButton->isEnabled());
    QVERIFY(!form.CorrectButton->isEnabled());
    QTest::keyClick(&form, Qt::Key_Return);
    form.resize(600, 400);
    // The report area is 8 narrower and 44 lower than the window: 600 - 8 = 592 and 400 - 44 =
    // 356. The comparison is retried until the layout catches up.
    QTRY_COMPARE(form.Memo->size(), QSize(592, 356));
    // No command counts as running after the exception, so the close is accepted at once.
    QVERIFY(form.close());
  }

  // Wrapping is a matter of display only: a line broken over several rows must still read back as
  // one line of the report.
  void aWrappedLineStaysOneLine() {
    TempFolder beside;
    Lay(beside, {"Data/", "Data/00001-010124-000000.zrec"});
    TMainForm form(CommandBeside(beside));
    form.resize(90, 300);  // a report area too narrow for one line
    form.show();
    QTest::mouseClick(form.CorrectButton, Qt::LeftButton);
    QApplication::processEvents();

    const Lines expected{"00001-010124-000000.zrec… 3 ошибки"};
    QCOMPARE(Report(form), expected);
    // In a plain text document a paragraph is one block however often it wraps; the rows on screen
    // are counted in the block's layout.
    const QTextBlock block = form.Memo->document()->firstBlock();
    QVERIFY2(block.layout()->lineCount() > 1, "the line did not wrap, so the test shows nothing");
  }
};

QTEST_MAIN(TMainFormCommandTest)
#include "main_form_command_test.moc"
