// The report's line list as the worker sees it: each call is carried out on the main thread,
// through a SendMessage to a window of that thread, while the worker waits.
#pragma once

#include <windows.h>

#include <functional>

#include "scan/report_lines.h"

namespace zrecfix::win32 {

// The message that carries a call; its LPARAM points at the call. The receiving window hands it
// to CarryOutMainThreadCall.
inline constexpr UINT kMainThreadCallMessage = WM_APP + 1;

// Worker side: runs `action` on the thread of `window` and returns when it has run there; throws
// what `action` threw, or std::runtime_error when the window did not carry it out.
void CallOnMainThread(HWND window, const std::function<void()>& action);

// Main thread side, for the window's kMainThreadCallMessage: runs the call, keeping an exception
// for the caller.
LRESULT CarryOutMainThreadCall(LPARAM call);

class MainThreadReportLines final : public ReportLines {
 public:
  // `window` belongs to the thread that owns `lines`.
  MainThreadReportLines(HWND window, ReportLines& lines) : window_(window), lines_(lines) {}

  void Clear() override;
  void Append(const std::string& line) override;
  std::size_t Count() override;
  std::string Line(std::size_t index) override;
  void Replace(std::size_t index, const std::string& line) override;

 private:
  HWND window_;
  ReportLines& lines_;
};

}  // namespace zrecfix::win32
