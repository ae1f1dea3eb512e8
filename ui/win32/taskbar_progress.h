// The taskbar button's progress: the percentage of the data file being worked on, while its line
// shows one. Telling the shell waits on another process, which may be slow or hung; so neither the
// worker (inside the report's road) nor the window's thread ever does it. A thread of the
// taskbar's own, in a COM apartment of its own, tells the shell; the others only note what to show.
// Without a taskbar (as under Wine) nothing shows and nothing fails.
//
// Who owns what, and the single step that passes it on:
//  - The percentage to show is a number any thread overwrites (Show) and only the taskbar's
//    thread reads; a percentage overwritten before the thread came to it is simply never shown,
//    so a slow shell sees fewer steps, the last one always.
//  - A taskbar handed in by Attach is the window thread's until it puts it in the hand-over slot;
//    the taskbar's thread takes it out by an exchange to empty and owns it from then on (a second
//    Attach before that takes the first back by the same exchange, and releases it).
//  - A Connect is a count the window's thread raises; the taskbar's thread, seeing it changed,
//    makes its own taskbar list, which lives and dies on that thread.
//  - The state above is shared by the TaskbarProgress and its thread, each holding a reference.
//    At the end the TaskbarProgress asks the thread to stop and waits for it a short while only:
//    a thread held by a hung shell keeps its reference and ends with the program.
#pragma once

#include <windows.h>

#include <memory>

#include "scan/report_lines.h"

struct ITaskbarList3;

namespace zrecfix::win32 {

class TaskbarProgress {
 public:
  TaskbarProgress();
  // Asks the taskbar's thread to show what is pending and end; waits for that a short while at
  // most, so a hung shell never holds the program's end.
  ~TaskbarProgress();
  TaskbarProgress(const TaskbarProgress&) = delete;
  TaskbarProgress& operator=(const TaskbarProgress&) = delete;

  // The number of the message the shell sends a window when its taskbar button has been made
  // ("TaskbarButtonCreated"); 0 when it could not be registered.
  static UINT ButtonCreatedMessage();

  // Window's thread, when `window` got that message (again, after the shell restarted): the
  // taskbar's thread reaches the shell's taskbar anew. When that fails the progress shows nowhere.
  void Connect(HWND window);

  // Window's thread: the taskbar's thread shows the progress of `window` through `taskbar` from
  // now on (a reference is taken), with the percentage to show now, if any. For tests, whose
  // stand-in may be called from any thread.
  void Attach(HWND window, ITaskbarList3* taskbar);

  // Any thread; never waits: `percent` (0 to 100) is to show on the button from now on, or no
  // progress for -1.
  void Show(int percent);

 private:
  struct Shared;
  // The taskbar's thread: shows what the others noted until it is asked to stop.
  static DWORD WINAPI ShowOnTaskbar(void* shared);
  void StartThread();

  std::shared_ptr<Shared> shared_;
  HANDLE thread_ = nullptr;  // window's thread only
};

// The worker's report lines, whose progress goes to the taskbar button: the lines go on to
// `lines`, the percentage is only noted for the taskbar's thread, so no call into the shell lies
// on the report's road.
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
