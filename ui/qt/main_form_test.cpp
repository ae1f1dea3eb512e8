// The main window on the offscreen platform: its state at opening, its layout, the keys, and the
// words of its error box.
#include "ui/qt/main_form.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>
#include <new>
#include <stdexcept>
#include <vector>

#include "ui/command/error_box_texts.h"
#include "ui/qt/error_box.h"

using zrecfix::ReportLines;
using zrecfix::qt::TMainForm;
using Modes = std::vector<bool>;  // the modes of the commands that ran, in order
// Checks the window without any files: commands here do nothing or just record the mode they were
// called with. Keys go to whichever widget has the focus, and the focus is moved by Tab, so the
// tests cover the tab order, the default button and the return of the focus after a command
// together. Tests that use the focus first wait for the window to become active, since until then
// the application has no focus widget. The error texts are checked by calling MessageOf directly.
Q_DECLARE_METATYPE(Modes)

namespace {

QRect Box(int left, int top, int width, int height) { return QRect(left, top, width, height); }

// For the tests that run no command.
void NoCommand(ReportLines&, bool) {}

}  // namespace

class TMainFormTest : public QObject {
  Q_OBJECT

 private slots:
  void atOpening() {
    TMainForm form(NoCommand);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));

    QCOMPARE(form.windowTitle(), QString("Корректор USB zrec-файлов"));
    QCOMPARE(form.size(), QSize(400, 300));
    QCOMPARE(form.CheckButton->text(), QString("Проверить"));
    QCOMPARE(form.CorrectButton->text(), QString("Исправить"));
    // The Tag chooses the mode of the click: 1 only checks, 0 corrects.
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

    // Tahoma may be missing on the machine, so the expected family depends on what is installed;
    // the size of 11 pixels is required either way.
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
      // The focus starts on CorrectButton, so the first Tab already wraps round to Memo. Memo in
      // turn must pass Tab on instead of keeping it.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget(), next);
    }
  }

  // The rows follow one rule for a window of W x H. Memo is W - 8 by H - 44, the buttons' top is H
  // - 32, and their left edges are 0.39 W - 40 and 0.61 W - 40. For W = 400 that gives 116 and
  // 204.
  void layout_data() {
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QRect>("memo");
    QTest::addColumn<QRect>("check");
    QTest::addColumn<QRect>("correct");
    QTest::newRow("as designed") << QSize(400, 300) << Box(4, 4, 392, 256) << Box(116, 268, 80, 25)
                                 << Box(204, 268, 80, 25);
    QTest::newRow("600 x 400") << QSize(600, 400) << Box(4, 4, 592, 356) << Box(194, 368, 80, 25)
                               << Box(326, 368, 80, 25);
    // The check button spans 38 to 118 and the other starts at 82, so they share 36 pixels; the
    // rule is kept rather than the buttons being moved apart.
    QTest::newRow("200 wide: the buttons overlap")
        << QSize(200, 300) << Box(4, 4, 192, 256) << Box(38, 268, 80, 25) << Box(82, 268, 80, 25);
  }

  void layout() {
    QFETCH(QSize, client);
    QFETCH(QRect, memo);
    QFETCH(QRect, check);
    QFETCH(QRect, correct);
    TMainForm form(NoCommand);
    form.show();
    form.resize(client);
    // A resize may reach the window late, so the size is polled before the positions are compared.
    QTRY_COMPARE(form.size(), client);
    QCOMPARE(form.Memo->geometry(), memo);
    QCOMPARE(form.CheckButton->geometry(), check);
    QCOMPARE(form.CorrectButton->geometry(), correct);
  }

  // An empty focus name leaves the focus where opening put it. The expected modes list the
  // commands run, so an empty list means that Enter started nothing.
  void enterRunsACommand_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<Modes>("modes");
    const Modes correct{false}, check{true}, none{};
    QTest::newRow("at opening: the default button") << "" << int(Qt::Key_Return) << correct;
    QTest::newRow("keypad Enter at opening") << "" << int(Qt::Key_Enter) << correct;
    QTest::newRow("in the report: nothing") << "Memo" << int(Qt::Key_Return) << none;
    QTest::newRow("keypad Enter in the report: nothing") << "Memo" << int(Qt::Key_Enter) << none;
    QTest::newRow("on the check button: that button")
        << "CheckButton" << int(Qt::Key_Return) << check;
    QTest::newRow("keypad Enter on the check button")
        << "CheckButton" << int(Qt::Key_Enter) << check;
    QTest::newRow("on the correct button: that button")
        << "CorrectButton" << int(Qt::Key_Return) << correct;
  }

  // The key goes to the focused widget, as a user's would; the focus gets there by Tab.
  void enterRunsACommand() {
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(Modes, modes);
    Modes ran;
    TMainForm form([&](ReportLines&, bool mode) { ran.push_back(mode); });
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // Tabs until the named widget has the focus. A name that no widget in the tab order bears
    // would make this loop endless, so the rows must use the exact object names.
    if (!focus.isEmpty()) {
      while (QApplication::focusWidget()->objectName() != focus) TabOn();
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), ModifiersFor(key));
    // The command adds to `ran` on the worker, but the key press returns only after it has ended,
    // so reading here does not race with it.
    QCOMPARE(ran, modes);
  }

  // `after_tab` is the next stop in the tab order; from CorrectButton, the last one, it wraps
  // round to Memo.
  void theKeyboardWorksAfterACommand_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("check_only");
    QTest::addColumn<QString>("after_tab");
    QTest::newRow("check") << "CheckButton" << true << "CorrectButton";
    QTest::newRow("correct") << "CorrectButton" << false << "Memo";
  }

  // Enter on a button runs its command; afterwards the same button has the focus again, so a
  // second Enter runs it again and Tab moves on.
  void theKeyboardWorksAfterACommand() {
    QFETCH(QString, button);
    QFETCH(bool, check_only);
    QFETCH(QString, after_tab);
    Modes ran;
    TMainForm form([&](ReportLines& lines, bool mode) {
      ran.push_back(mode);
      lines.Append("line");
    });
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    while (QApplication::focusWidget()->objectName() != button) TabOn();

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(ran, Modes{check_only});
    // Both buttons are disabled while the command runs, and Qt takes the focus from a disabled
    // widget, so the window has to give it back afterwards.
    QCOMPARE(QApplication::focusWidget()->objectName(), button);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    QCOMPARE(ran, (Modes{check_only, check_only}));
    TabOn();
    QCOMPARE(QApplication::focusWidget()->objectName(), after_tab);
    // In the report Enter does nothing, after a command as before one.
    while (QApplication::focusWidget() != form.Memo) TabOn();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Still two commands, so the Enter in the report added none.
    QCOMPARE(ran.size(), std::size_t{2});
  }

  // The error box says out of memory in the user's words, not the library's name for it.
  void errorMessages() {
    using zrecfix::qt::MessageOf;
    QCOMPARE(MessageOf(std::make_exception_ptr(std::bad_alloc())),
             QString::fromUtf8(zrecfix::kOutOfMemoryText.data(),
                               static_cast<qsizetype>(zrecfix::kOutOfMemoryText.size())));
    QCOMPARE(MessageOf(std::make_exception_ptr(std::runtime_error("text"))), QString("text"));
    // A thrown value that is no std::exception carries no message, so the text is empty.
    QCOMPARE(MessageOf(std::make_exception_ptr(42)), QString());
  }

 private:
  static void TabOn() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); }
  static Qt::KeyboardModifiers ModifiersFor(int key) {
    // A real keypad Enter arrives with the keypad modifier, so the simulated one carries it too.
    return key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
  }
};

QTEST_MAIN(TMainFormTest)
#include "main_form_test.moc"
