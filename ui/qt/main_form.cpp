#include "ui/qt/main_form.h"

#include <QCloseEvent>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <exception>
#include <string_view>

#include "scan/stoppable_lines.h"
#include "ui/command/command.h"
#include "ui/command/layout.h"
#include "ui/command/window_texts.h"
#include "ui/qt/app_icon.h"
#include "ui/qt/error_box.h"
#include "ui/qt/report_area.h"
#include "ui/qt/worker_section.h"

namespace zrecfix::qt {
namespace {

QString Text(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// Tahoma where it is installed, else the system's own sans serif; at a pixel height either way, so
// the layout's fixed pixel sizes fit the text.
QFont WindowFont() {
  const QString tahoma = QString::fromUtf8(kFontFamily);
  QFont font = QFontDatabase::hasFamily(tahoma)
                   ? QFont(tahoma)
                   : QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  font.setPixelSize(kFontPixelHeight);
  return font;
}

QPushButton* MakeButton(QWidget* parent, std::string_view text, int tag) {
  auto* button = new QPushButton(Text(text), parent);
  button->setProperty(kTagProperty, tag);
  // Return on a focused button clicks it, as on a dialog; a QWidget window has no dialog's
  // default-button handling, so the window's own keyPressEvent covers the rest.
  button->setAutoDefault(true);
  return button;
}

// The busy pointer over the window while it lives: the window works, but a command is running.
class BusyPointer {
 public:
  BusyPointer() { QGuiApplication::setOverrideCursor(Qt::BusyCursor); }
  ~BusyPointer() { QGuiApplication::restoreOverrideCursor(); }
  BusyPointer(const BusyPointer&) = delete;
  BusyPointer& operator=(const BusyPointer&) = delete;
};

// The program's caption alone, whatever the command did.
Caption FixedCaption() {
  return [] { return std::string(kWindowCaption); };
}

}  // namespace

TMainForm::TMainForm(Command command, QWidget* parent)
    : TMainForm(std::move(command), FixedCaption(), parent) {}

TMainForm::TMainForm(Command command, Caption caption, QWidget* parent)
    : QWidget(parent),
      Memo(new TReportArea(this)),
      CheckButton(MakeButton(this, kCheckButtonText, kCheckButtonTag)),
      CorrectButton(MakeButton(this, kCorrectButtonText, kCorrectButtonTag)),
      command_(std::move(command)),
      caption_(std::move(caption)),
      lines_(*Memo) {
  // The controls go by the names of the window's description, for tests and accessibility tools.
  Memo->setObjectName(QStringLiteral("Memo"));
  CheckButton->setObjectName(QStringLiteral("CheckButton"));
  CorrectButton->setObjectName(QStringLiteral("CorrectButton"));
  setWindowTitle(Text(caption_()));
  setWindowIcon(AppIcon());
  setFont(WindowFont());

  Memo->setReadOnly(true);
  Memo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  Memo->setFocusPolicy(Qt::StrongFocus);
  Memo->setTabChangesFocus(true);
  Memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  Memo->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo->setUndoRedoEnabled(false);  // a report, not an edit: no history to keep growing
  // No flicker as lines come: Qt paints every widget through the window's off-screen backing store.

  CorrectButton->setDefault(true);
  setTabOrder(Memo, CheckButton);
  setTabOrder(CheckButton, CorrectButton);
  for (QPushButton* button : {CheckButton, CorrectButton}) {
    connect(button, &QPushButton::clicked, this, [this, button] { CorrectButtonClick(button); });
  }

  resize(kClientWidth, kClientHeight);
  CorrectButton->setFocus();
}

void TMainForm::CorrectButtonClick(QObject* Sender) {
  const bool check_only = CheckOnlyForTag(Sender->property(kTagProperty).toInt());
  QWidget* focused = focusWidget();
  CheckButton->setEnabled(false);
  CorrectButton->setEnabled(false);

  command_running_ = true;
  stop_wanted_.store(false, std::memory_order_release);
  std::exception_ptr error;
  {
    BusyPointer busy;
    try {
      RunWorkerSection(
          lines_,
          [&](ReportLines& lines) {
            StoppableLines stoppable(lines, stop_wanted_);
            command_(stoppable, check_only);
          },
          [this] { lines_.ShowPending(); });
    } catch (...) {
      error = std::current_exception();
    }
  }
  lines_.ShowPending();  // the whole report shows when the command has ended
  command_running_ = false;
  setWindowTitle(Text(caption_()));  // it may name the folder the command found

  if (error) {
    // The buttons stay disabled: the command broke off, and the program no longer offers it.
    ShowErrorBox(this, MessageOf(error));
  } else {
    CheckButton->setEnabled(true);
    CorrectButton->setEnabled(true);
    // Disabling moved the focus away from the button; it goes back where it was.
    if (focused) focused->setFocus();
  }
  if (close_requested_) close();
}

void TMainForm::StopAndClose() {
  if (command_running_) stop_wanted_.store(true, std::memory_order_release);
  // While a command runs the close waits for its end (closeEvent), which now comes soon.
  close();
}

void TMainForm::resizeEvent(QResizeEvent* event) {
  const MainWindowLayout layout = LayoutFor(width(), height());
  const auto place = [](QWidget* widget, const Box& box) {
    widget->setGeometry(box.left, box.top, box.width, box.height);
  };
  place(Memo, layout.memo);
  place(CheckButton, layout.check_button);
  place(CorrectButton, layout.correct_button);
  QWidget::resizeEvent(event);
}

void TMainForm::closeEvent(QCloseEvent* event) {
  // A command is never cut short: the request waits for its end.
  if (command_running_) {
    close_requested_ = true;
    event->ignore();
    return;
  }
  event->accept();
}

void TMainForm::keyPressEvent(QKeyEvent* event) {
  // Return that no control took (the buttons click themselves, the report keeps it) runs the
  // default button, as on a dialog.
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    if (CorrectButton->isEnabled()) CorrectButton->click();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace zrecfix::qt
