// The worker section: the work runs off the main thread, each report call runs on the main
// thread in order, the main thread keeps serving events, and an exception comes back.
#include "ui/qt/worker_section.h"

#include <QCoreApplication>
#include <QTimer>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "scan/report_lines.h"
#include "ui/qt/testing/form_test_support.h"

using zrecfix::MemoryReportLines;
using zrecfix::ReportLines;
using zrecfix::qt::RunWorkerSection;

namespace {

// Lines in memory that note the thread of every call.
class TThreadNotingLines final : public ReportLines {
 public:
  void Clear() override { Note(), lines.Clear(); }
  void Append(const std::string& line) override { Note(), lines.Append(line); }
  std::size_t Count() override { return Note(), lines.Count(); }
  std::string Line(std::size_t index) override { return Note(), lines.Line(index); }
  void Replace(std::size_t index, const std::string& line) override {
    Note(), lines.Replace(index, line);
  }
  void ShowProgress(int percent) override { Note(), percents.push_back(percent); }

  MemoryReportLines lines;
  std::vector<int> percents;
  std::vector<std::thread::id> threads;

 private:
  void Note() { threads.push_back(std::this_thread::get_id()); }
};

// What the scan does to the report for `files` files: append, read back, complete.
void ScanLike(ReportLines& lines, int files) {
  lines.Clear();
  for (int i = 0; i < files; ++i) {
    lines.Append("file " + std::to_string(i) + "…");
    const std::size_t last = lines.Count() - 1;
    lines.Replace(last, lines.Line(last) + "ok");
  }
}

}  // namespace

class TWorkerSectionTest : public QObject {
  Q_OBJECT

 private slots:
  void workRunsOffTheMainThreadAndReportCallsOnIt() {
    TThreadNotingLines report;
    std::thread::id work_thread;
    RunWorkerSection(report, [&](ReportLines& lines) {
      work_thread = std::this_thread::get_id();
      ScanLike(lines, 3);
    });
    QVERIFY(work_thread != std::thread::id());
    QVERIFY(work_thread != std::this_thread::get_id());
    QCOMPARE(report.threads.size(), std::size_t{1 + 3 * 4});
    for (std::thread::id id : report.threads) QVERIFY(id == std::this_thread::get_id());
  }

  void progressIsCarriedToTheMainThreadToo() {
    TThreadNotingLines report;
    RunWorkerSection(report, [](ReportLines& lines) {
      for (int percent : {37, 45, 100, -1}) lines.ShowProgress(percent);
    });
    QCOMPARE(report.percents, (std::vector<int>{37, 45, 100, -1}));
    QCOMPARE(report.threads.size(), std::size_t{4});
    for (std::thread::id id : report.threads) QVERIFY(id == std::this_thread::get_id());
  }

  // Calls that come from the worker one right after another, and calls with long pauses between
  // them, all arrive, each once and in order.
  void callsArriveWhetherTheyComeFastOrSlowly_data() {
    QTest::addColumn<int>("pause_us");
    QTest::newRow("back to back") << 0;
    QTest::newRow("a little apart") << 300;
    QTest::newRow("far apart") << 3000;
  }

  void callsArriveWhetherTheyComeFastOrSlowly() {
    QFETCH(int, pause_us);
    MemoryReportLines report;
    const int calls = pause_us > 1000 ? 20 : 2000;
    RunWorkerSection(report, [&](ReportLines& lines) {
      for (int i = 0; i < calls; ++i) {
        lines.Append(std::to_string(i));
        if (pause_us > 0) std::this_thread::sleep_for(std::chrono::microseconds(pause_us));
      }
    });
    QCOMPARE(report.Count(), std::size_t(calls));
    for (int i = 0; i < calls; ++i) QCOMPARE(report.Line(std::size_t(i)), std::to_string(i));
  }

  void reportCallsTakeEffectInOrder_data() {
    QTest::addColumn<int>("files");
    QTest::newRow("none") << 0;
    QTest::newRow("one") << 1;
    QTest::newRow("many") << 500;
  }

  void reportCallsTakeEffectInOrder() {
    QFETCH(int, files);
    MemoryReportLines direct, through_section;
    ScanLike(direct, files);
    through_section.Append("left from before");
    RunWorkerSection(through_section, [&](ReportLines& lines) { ScanLike(lines, files); });
    QCOMPARE(through_section.lines(), direct.lines());
  }

  void theMainThreadServesEventsMeanwhile() {
    // The work goes on only once the main thread's timer has fired three times.
    std::atomic<int> ticks = 0;
    QTimer timer;
    connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(1);
    MemoryReportLines report;
    RunWorkerSection(report, [&](ReportLines& lines) {
      for (;;) {
        lines.Append("tick?");
        if (ticks >= 3) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
    QVERIFY(ticks >= 3);
  }

  void anExceptionComesBackToTheCaller_data() {
    QTest::addColumn<bool>("from_report");
    QTest::newRow("thrown by the work") << false;
    QTest::newRow("thrown by the report on the main thread") << true;
  }

  void anExceptionComesBackToTheCaller() {
    QFETCH(bool, from_report);
    MemoryReportLines report;
    bool after_throw = false;
    try {
      RunWorkerSection(report, [&](ReportLines& lines) {
        lines.Append("written before");
        if (from_report) lines.Line(7);  // no such line: the memory report throws out_of_range
        throw std::out_of_range("thrown by the work");
        after_throw = true;
      });
      QFAIL("no exception came back");
    } catch (const std::out_of_range&) {
    }
    QVERIFY(!after_throw);
    QCOMPARE(report.lines(), std::vector<std::string>{"written before"});
  }

  void aSectionAfterAnExceptionRunsNormally() {
    MemoryReportLines report;
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, RunWorkerSection(report, [](ReportLines&) {
                               throw std::runtime_error("x");
                             }));
    RunWorkerSection(report, [](ReportLines& lines) { ScanLike(lines, 2); });
    QCOMPARE(report.Count(), std::size_t{2});
  }

  // Last: once told to quit, the application stays so for the rest of this program.
  void aQuitRequestDoesNotCutTheSectionShort() {
    MemoryReportLines report;
    zrecfix::qt::testing::MainThreadCalls on_main_thread;
    RunWorkerSection(report, [&](ReportLines& lines) {
      lines.Append("first");
      on_main_thread.Run([] { QCoreApplication::quit(); });
      ScanLike(lines, 100);
    });
    QCOMPARE(report.Count(), std::size_t{100});
  }
};

QTEST_MAIN(TWorkerSectionTest)
#include "worker_section_test.moc"
