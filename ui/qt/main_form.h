// The program's one window: the report area and the two command buttons.
#pragma once

#include <QWidget>
#include <atomic>
#include <functional>
#include <string>

#include "scan/report_lines.h"
#include "ui/qt/memo_lines.h"

class QPlainTextEdit;
class QPushButton;

namespace zrecfix::qt {

// One command's work, run on the worker: fills `lines`, checking only when `check_only`.
using Command = std::function<void(ReportLines& lines, bool check_only)>;

// The window's caption (UTF-8), asked on the main thread at opening and after each command.
using Caption = std::function<std::string()>;

class TMainForm : public QWidget {
  Q_OBJECT

 public:
  // A window whose buttons run `command` (the program's finds its Data folder by the rules of
  // ruled_command.h; tests hand in one that looks elsewhere), under the program's caption alone.
  explicit TMainForm(Command command, QWidget* parent = nullptr);
  // The same, with a caption that may follow the commands (the folder they found, say).
  TMainForm(Command command, Caption caption, QWidget* parent = nullptr);

  QPlainTextEdit* Memo;
  QPushButton* CheckButton;
  QPushButton* CorrectButton;

  // Runs the command in the mode of `Sender`'s Tag, off the main thread; returns when it has
  // ended. Both buttons are disabled meanwhile and enabled after, unless the command threw: then
  // the error box shows and they stay disabled. A close request made meanwhile is honoured after.
  void CorrectButtonClick(QObject* Sender);

  // Asks the command that runs to stop at the next block boundary of the file in hand, then
  // closes the window once it has; closes it at once when none runs. Main thread only.
  void StopAndClose();

  // The report as the command wrote it.
  const TMemoLines& Lines() const { return lines_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  Command command_;
  Caption caption_;
  TMemoLines lines_;
  bool command_running_ = false;
  // Set on the main thread, read by the scan on the worker once a block (StoppableLines).
  std::atomic<bool> stop_wanted_{false};
  bool close_requested_ = false;
};

// The name of a button's Tag property; CheckOnlyForTag turns its value into the mode.
inline constexpr const char* kTagProperty = "Tag";

}  // namespace zrecfix::qt
