// The taskbar button's progress: the percentage of the data file being worked on, while its line
// shows one. The shell's taskbar is reached through ITaskbarList3 once it has told the window that
// the button exists; without a taskbar (as under Wine) nothing shows and nothing fails.
#pragma once

#include <windows.h>

#include "scan/report_lines.h"

struct ITaskbarList3;

namespace zrecfix::win32 {

class TaskbarProgress {
 public:
  TaskbarProgress() = default;
  ~TaskbarProgress();
  TaskbarProgress(const TaskbarProgress&) = delete;
  TaskbarProgress& operator=(const TaskbarProgress&) = delete;

  // The number of the message the shell sends a window when its taskbar button has been made
  // ("TaskbarButtonCreated"); 0 when it could not be registered.
  static UINT ButtonCreatedMessage();

  // Main thread, when `window` got that message (again, after the shell restarted): reaches the
  // taskbar. When that fails the progress shows nowhere.
  void Connect(HWND window);

  // Main thread: shows the progress through `taskbar` from now on (it takes a reference), with
  // the percentage that shows now, if any. Connect's last step; tests hand in their own.
  void Attach(HWND window, ITaskbarList3* taskbar);

  // Main thread: shows `percent` (0 to 100) on the button, or no progress for -1.
  void Show(int percent);

 private:
  HWND window_ = nullptr;
  ITaskbarList3* taskbar_ = nullptr;
  bool com_started_ = false;
  int shown_ = -1;
};

// The report's lines on the main thread, whose progress goes to the taskbar button.
class LinesWithTaskbarProgress final : public ReportLines {
 public:
  LinesWithTaskbarProgress(ReportLines& lines, TaskbarProgress& taskbar)
      : lines_(lines), taskbar_(taskbar) {}

  void Clear() override { lines_.Clear(); }
  void Append(const std::string& line) override { lines_.Append(line); }
  std::size_t Count() override { return lines_.Count(); }
  std::string Line(std::size_t index) override { return lines_.Line(index); }
  void Replace(std::size_t index, const std::string& line) override { lines_.Replace(index, line); }
  void ShowProgress(int percent) override { taskbar_.Show(percent); }

 private:
  ReportLines& lines_;
  TaskbarProgress& taskbar_;
};

}  // namespace zrecfix::win32
