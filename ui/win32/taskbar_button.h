// The progress bar of the window's taskbar button, told through the shell's ITaskbarList3. Each
// call waits on the shell, another process, however long it takes: only the taskbar's own thread
// (TaskbarProgress) holds one of these, never the window's thread nor the worker.
#pragma once

#include <windows.h>

struct ITaskbarList3;

namespace zrecfix::win32 {

class TaskbarButton {
 public:
  TaskbarButton() = default;
  ~TaskbarButton();
  TaskbarButton(const TaskbarButton&) = delete;
  TaskbarButton& operator=(const TaskbarButton&) = delete;

  // Reaches the shell's taskbar list for `window`, on a thread whose COM apartment is started;
  // when that fails the progress shows nowhere until the next Connect or Attach.
  void Connect(HWND window);

  // Shows the progress of `window` through `taskbar` from now on (it takes a reference), with the
  // percentage that shows now, if any. Connect's last step; tests hand in their own.
  void Attach(HWND window, ITaskbarList3* taskbar);

  // Shows `percent` (0 to 100) on the button, or no progress for -1.
  void Show(int percent);

  // What shows now: 0 to 100, or -1 for no progress.
  int shown() const { return shown_; }

 private:
  HWND window_ = nullptr;
  ITaskbarList3* taskbar_ = nullptr;
  int shown_ = -1;
};

}  // namespace zrecfix::win32
