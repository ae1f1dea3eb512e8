// The program itself: whatever its command line, it starts, and it ends with exit code 0; when
// it cannot start at all (no display), it says so and ends with 8.
#include <QProcess>
#include <QProcessEnvironment>
#include <QtTest>
#include <csignal>
#include <fstream>
#include <sstream>
#include <string>

#include "ui/terminal/terminal_texts.h"

namespace {

// Whether process `pid` has a handler for SIGTERM by now, so the signal closes its window rather
// than killing it.
bool CatchesTerminate(qint64 pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("SigCgt:", 0) != 0) continue;
    const unsigned long long caught = std::stoull(line.substr(7), nullptr, 16);
    return (caught >> (SIGTERM - 1)) & 1u;
  }
  return false;
}

}  // namespace

class TProgramTest : public QObject {
  Q_OBJECT

 private slots:
  void closesWithExitCodeZero_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no arguments") << QStringList{};
    QTest::newRow("folders and an unknown option") << QStringList{"--bogus", "Data", "/tmp"};
    // Were these passed on to Qt, there would be no such platform and no window.
    QTest::newRow("Qt's own options") << QStringList{"-platform", "no-such-platform", "-reverse"};
  }

  void closesWithExitCodeZero() {
    QFETCH(QStringList, arguments);
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(ZRECFIX_PROGRAM, arguments);
    QVERIFY(program.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(CatchesTerminate(program.processId()), 30000);
    QCOMPARE(program.state(), QProcess::Running);
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
  }

  // Answered on standard output before any window, so no display is asked for: were one, the xcb
  // platform without DISPLAY would fail and say so on standard error.
  void helpAndVersionNeedNoDisplay_data() {
    const QByteArray version = "zrecfix " ZRECFIX_VERSION "\n";
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("begins");
    QTest::addColumn<QByteArray>("holds");
    QTest::newRow("--version") << QStringList{"--version"} << version << version;
    QTest::newRow("--help") << QStringList{"--help"} << version
                            << QByteArray("Использование: zrecfix [ПАПКА|URI]");
    QTest::newRow("--help after a folder") << QStringList{"/tmp", "--help", "--version"} << version
                                           << QByteArray("/run/media/ПОЛЬЗОВАТЕЛЬ/");
    QTest::newRow("-V") << QStringList{"-V"} << version << version;
    QTest::newRow("-vV, grouped") << QStringList{"-vV"} << version << version;
    QTest::newRow("--vers, a start") << QStringList{"--vers"} << version << version;
    QTest::newRow("-h with an unknown option")
        << QStringList{"--bogus", "-h"} << version << QByteArray("Использование");
  }

  void helpAndVersionNeedNoDisplay() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, begins);
    QFETCH(QByteArray, holds);
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    environment.insert("QT_QPA_PLATFORM", "xcb");
    program.setProcessEnvironment(environment);
    program.start(ZRECFIX_PROGRAM, arguments);
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    const QByteArray out = program.readAllStandardOutput();
    QVERIFY2(out.startsWith(begins), out.constData());
    QVERIFY2(out.contains(holds), out.constData());
    QCOMPARE(program.readAllStandardError(), QByteArray());
  }

  // In the window, what the command line holds that the program does not take is said on
  // standard error, and the window opens all the same.
  void warnsOfWhatItIgnoresAndOpens_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("said");
    QTest::newRow("an unknown option")
        << QStringList{"--bogus"}
        << QByteArray("zrecfix: неизвестный параметр не учитывается: --bogus\n");
    QTest::newRow("a missing folder")
        << QStringList{"/no/such/STIK"} << QByteArray("zrecfix: нет такой папки: /no/such/STIK\n");
    QTest::newRow("further folders")
        << QStringList{"/", "/tmp"}
        << QByteArray("zrecfix: берётся только первая папка, эта не учитывается: /tmp\n");
    QTest::newRow("Qt's own options")
        << QStringList{"-platform", "xcb", "-reverse"} << QByteArray();
  }

  void warnsOfWhatItIgnoresAndOpens() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, said);
    QProcess program;
    program.start(ZRECFIX_PROGRAM, arguments);
    QVERIFY(program.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(CatchesTerminate(program.processId()), 30000);
    QCOMPARE(program.state(), QProcess::Running);
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitCode(), 0);
    // Qt may have its own say there too.
    QByteArray own;
    for (const QByteArray& line : program.readAllStandardError().split('\n')) {
      if (line.startsWith("zrecfix: ")) own += line + '\n';
    }
    QCOMPARE(own, said);
  }

  // A script that left out --check must not read a start that did nothing as success.
  void aFailedStartSaysSoAndEndsWithEight() {
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "no-such-platform");
    program.setProcessEnvironment(environment);
    program.start(ZRECFIX_PROGRAM, QStringList{});
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 8);
    QCOMPARE(
        QString::fromUtf8(program.readAllStandardError()),
        QString::fromUtf8("zrecfix: ") +
            QString::fromUtf8(zrecfix::kNoDisplayError.data(), zrecfix::kNoDisplayError.size()) +
            "\n");
  }
};

QTEST_GUILESS_MAIN(TProgramTest)
#include "program_test.moc"
