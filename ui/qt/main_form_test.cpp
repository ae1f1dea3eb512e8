// The main window on the offscreen platform: its state at opening, its layout, and the keys.
#include "ui/qt/main_form.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>
#include <vector>

using zrecfix::ReportLines;
using zrecfix::qt::TMainForm;

namespace {

QRect Box(int left, int top, int width, int height) { return QRect(left, top, width, height); }

}  // namespace

class TMainFormTest : public QObject {
  Q_OBJECT

 private slots:
  void atOpening() {
    TMainForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));

    QCOMPARE(form.windowTitle(), QString("Корректор USB zrec-файлов"));
    QCOMPARE(form.size(), QSize(400, 300));
    QCOMPARE(form.CheckButton->text(), QString("Проверить"));
    QCOMPARE(form.CorrectButton->text(), QString("Исправить"));
    QCOMPARE(form.CheckButton->property("Tag").toInt(), 1);
    QCOMPARE(form.CorrectButton->property("Tag").toInt(), 0);
    QVERIFY(form.CheckButton->isEnabled());
    QVERIFY(form.CorrectButton->isEnabled());
    QVERIFY(form.CorrectButton->isDefault());
    QCOMPARE(QApplication::focusWidget(), form.CorrectButton);
    QVERIFY(!form.windowIcon().isNull());

    QVERIFY(form.Memo->toPlainText().isEmpty());
    QVERIFY(form.Memo->isReadOnly());
    QCOMPARE(form.Memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(form.Memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(form.Memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

    const bool tahoma = QFontDatabase::hasFamily("Tahoma");
    const QFont font = form.CorrectButton->font();
    QCOMPARE(font.pixelSize(), 11);
    QCOMPARE(form.Memo->font().pixelSize(), 11);
    if (tahoma) QCOMPARE(font.family(), QString("Tahoma"));
    if (!tahoma)
      QCOMPARE(font.family(), QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());

    // Tab order: Memo, CheckButton, CorrectButton, and round again.
    for (QWidget* next : {static_cast<QWidget*>(form.Memo), static_cast<QWidget*>(form.CheckButton),
                          static_cast<QWidget*>(form.CorrectButton)}) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget(), next);
    }
  }

  void layout_data() {
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QRect>("memo");
    QTest::addColumn<QRect>("check");
    QTest::addColumn<QRect>("correct");
    QTest::newRow("as designed") << QSize(400, 300) << Box(4, 4, 392, 256) << Box(116, 268, 80, 25)
                                 << Box(204, 268, 80, 25);
    QTest::newRow("600 x 400") << QSize(600, 400) << Box(4, 4, 592, 356) << Box(194, 368, 80, 25)
                               << Box(326, 368, 80, 25);
    QTest::newRow("200 wide: the buttons overlap")
        << QSize(200, 300) << Box(4, 4, 192, 256) << Box(38, 268, 80, 25) << Box(82, 268, 80, 25);
  }

  void layout() {
    QFETCH(QSize, client);
    QFETCH(QRect, memo);
    QFETCH(QRect, check);
    QFETCH(QRect, correct);
    TMainForm form;
    form.show();
    form.resize(client);
    QTRY_COMPARE(form.size(), client);
    QCOMPARE(form.Memo->geometry(), memo);
    QCOMPARE(form.CheckButton->geometry(), check);
    QCOMPARE(form.CorrectButton->geometry(), correct);
  }

  void enterRunsACommand_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("check_only");
    QTest::newRow("at opening: the default button") << "" << int(Qt::Key_Return) << false;
    QTest::newRow("keypad Enter at opening") << "" << int(Qt::Key_Enter) << false;
    QTest::newRow("in the report: the default button") << "Memo" << int(Qt::Key_Return) << false;
    QTest::newRow("on the check button: that button")
        << "CheckButton" << int(Qt::Key_Return) << true;
  }

  void enterRunsACommand() {
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(bool, check_only);
    std::vector<bool> modes;
    TMainForm form([&](ReportLines&, bool mode) { modes.push_back(mode); });
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    if (focus == "Memo") form.Memo->setFocus();
    if (focus == "CheckButton") form.CheckButton->setFocus();
    const Qt::KeyboardModifiers modifiers =
        key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
    QCOMPARE(modes, std::vector<bool>{check_only});
  }
};

QTEST_MAIN(TMainFormTest)
#include "main_form_test.moc"
