// The report's lines over a real QPlainTextEdit: the lines as appended, one paragraph each.
#include "ui/qt/memo_lines.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>
#include <string>
#include <vector>

#include "ui/qt/testing/form_test_support.h"

using zrecfix::qt::TMemoLines;
using zrecfix::qt::testing::Lines;
using zrecfix::qt::testing::Paragraphs;
Q_DECLARE_METATYPE(Lines)

class TMemoLinesTest : public QObject {
  Q_OBJECT

 private slots:
  void appendAndReplace_data() {
    QTest::addColumn<Lines>("appended");
    QTest::addColumn<int>("replaced");
    QTest::addColumn<Lines>("lines");
    QTest::addColumn<Lines>("shown");
    QTest::newRow("one line completed")
        << Lines{"00001-010124-000000.zrec…"} << 0 << Lines{"00001-010124-000000.zrec…ok"}
        << Lines{"00001-010124-000000.zrec…ok"};
    QTest::newRow("the last of three completed")
        << Lines{"a…ok", "b… 2 ошибки", "c…"} << 2 << Lines{"a…ok", "b… 2 ошибки", "c…ok"}
        << Lines{"a…ok", "b… 2 ошибки", "c…ok"};
    QTest::newRow("a middle line replaced")
        << Lines{"a", "b", "c"} << 1 << Lines{"a", "b…ok", "c"} << Lines{"a", "b…ok", "c"};
    QTest::newRow("a line break in a name stays in one paragraph")
        << Lines{"0000\n-010124-000000.zrec…"} << 0 << Lines{"0000\n-010124-000000.zrec…ok"}
        << Lines{"0000\u2424-010124-000000.zrec…ok"};
    QTest::newRow("bytes that are no UTF-8 come back as they were")
        << Lines{"\xff\xfe-010124-000000.zrec…"} << 0 << Lines{"\xff\xfe-010124-000000.zrec…ok"}
        << Lines{"\uFFFD\uFFFD-010124-000000.zrec…ok"};
  }

  void appendAndReplace() {
    QFETCH(Lines, appended);
    QFETCH(int, replaced);
    QFETCH(Lines, lines);
    QFETCH(Lines, shown);
    QPlainTextEdit memo;
    TMemoLines report(memo);
    for (const std::string& line : appended) report.Append(line);
    const auto index = static_cast<std::size_t>(replaced);
    // As the scan completes a line: read it back and put it again with the outcome.
    report.Replace(index, report.Line(index) + (lines[index].substr(appended[index].size())));

    QCOMPARE(report.Count(), lines.size());
    QCOMPARE(report.lines(), lines);
    for (std::size_t i = 0; i < lines.size(); ++i) QCOMPARE(report.Line(i), lines[i]);
    // The area catches up by itself at the next turn of the event loop.
    QTRY_COMPARE(Paragraphs(memo), shown);
  }

  // Lines appended and replaced before and after the area caught up, and a clear in between:
  // the area shows the lines as they are whenever it is brought up to date.
  void theAreaFollowsTheLines() {
    QPlainTextEdit memo;
    TMemoLines report(memo);
    report.Append("a…");
    report.Append("b…");
    report.ShowPending();
    QCOMPARE(Paragraphs(memo), (Lines{"a…", "b…"}));
    report.Replace(0, "a…ok");  // shown already
    report.Append("c…");
    report.Replace(2, "c… 2 ошибки");  // not shown yet
    report.Replace(1, "b… 37 %");
    report.Replace(1, "b…ok");
    QCOMPARE(Paragraphs(memo), (Lines{"a…", "b…"}));  // not before it is brought up to date
    report.ShowPending();
    QCOMPARE(Paragraphs(memo), (Lines{"a…ok", "b…ok", "c… 2 ошибки"}));
    report.Clear();
    report.Append("d…");
    report.ShowPending();
    QCOMPARE(Paragraphs(memo), Lines{"d…"});
    report.Clear();
    report.ShowPending();
    QCOMPARE(Paragraphs(memo), Lines{});
    QCOMPARE(report.lines(), Lines{});
  }

  void clearEmptiesBoth() {
    QPlainTextEdit memo;
    TMemoLines report(memo);
    report.Append("first");
    report.Append("second");
    QTRY_COMPARE(Paragraphs(memo), (Lines{"first", "second"}));
    report.Clear();
    QCOMPARE(report.Count(), std::size_t{0});
    QTRY_COMPARE(Paragraphs(memo), Lines{});
    report.Append("after");
    QCOMPARE(report.lines(), Lines{"after"});
    QTRY_COMPARE(Paragraphs(memo), Lines{"after"});
  }

  void aLongLineWrapsOnScreenYetStaysOneLine() {
    QPlainTextEdit memo;
    memo.setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memo.resize(80, 200);
    memo.show();
    TMemoLines report(memo);
    const std::string line = "00001-010124-000000.zrec… 3 ошибки and much more text after it";
    report.Append("first");
    report.Append(line.substr(0, 25));
    report.Replace(1, report.Line(1) + line.substr(25));
    QApplication::processEvents();

    QCOMPARE(report.lines(), (Lines{"first", line}));
    QCOMPARE(memo.document()->blockCount(), 2);
    const QTextBlock block = memo.document()->findBlockByNumber(1);
    QCOMPARE(block.text().toStdString(), line);
    QVERIFY2(block.layout()->lineCount() > 1, "the line did not wrap, so the test shows nothing");
  }

  // A user who scrolled back, or selected something to copy, keeps both while the report grows;
  // one at the end with nothing selected sees it follow its growth. The area does this by itself,
  // as the lines change it only at its end and through cursors of their own.
  void updatesKeepTheUsersPlaceAndSelection_data() {
    QTest::addColumn<int>("scrollBy");  // lines, from the end
    QTest::addColumn<int>("selectFrom");
    QTest::addColumn<int>("selectTo");
    QTest::addColumn<bool>("follows");
    QTest::newRow("at the end") << 0 << 0 << 0 << true;
    QTest::newRow("scrolled back") << -40 << 0 << 0 << false;
    QTest::newRow("a selection at the end") << 0 << 5 << 40 << false;
    QTest::newRow("a selection, scrolled back") << -60 << 100 << 250 << false;
  }

  void updatesKeepTheUsersPlaceAndSelection() {
    QFETCH(int, scrollBy);
    QFETCH(int, selectFrom);
    QFETCH(int, selectTo);
    QFETCH(bool, follows);
    QPlainTextEdit memo;
    memo.setReadOnly(true);
    memo.resize(300, 200);
    memo.show();
    TMemoLines report(memo);
    for (int i = 0; i < 100; ++i) report.Append(std::to_string(i) + "…ok");
    report.ShowPending();
    QApplication::processEvents();
    QScrollBar* bar = memo.verticalScrollBar();
    QCOMPARE(bar->value(), bar->maximum());
    bar->setValue(bar->value() + scrollBy);
    if (selectTo != 0) {
      QTextCursor cursor = memo.textCursor();
      cursor.setPosition(selectFrom);
      cursor.setPosition(selectTo, QTextCursor::KeepAnchor);
      memo.setTextCursor(cursor);
    }
    const int value = bar->value(), start = memo.textCursor().selectionStart(),
              end = memo.textCursor().selectionEnd();
    report.Append("100…");
    report.ShowPending();
    report.Replace(100, "100… 37 %");
    report.ShowPending();
    report.Replace(100, "100… 3 ошибки");
    for (int i = 101; i < 160; ++i) report.Append(std::to_string(i) + "…ok");
    report.ShowPending();
    QApplication::processEvents();
    if (follows) {
      QCOMPARE(bar->value(), bar->maximum());
    } else {
      QCOMPARE(bar->value(), value);
      QVERIFY(bar->value() < bar->maximum());
    }
    if (selectTo == 0) {
      QVERIFY(!memo.textCursor().hasSelection());
    } else {
      QCOMPARE(memo.textCursor().selectionStart(), start);
      QCOMPARE(memo.textCursor().selectionEnd(), end);
    }
  }
};

QTEST_MAIN(TMemoLinesTest)
#include "memo_lines_test.moc"
