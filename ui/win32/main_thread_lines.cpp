#include "ui/win32/main_thread_lines.h"

#include <exception>
#include <stdexcept>

namespace zrecfix::win32 {
namespace {

struct MainThreadCall {
  const std::function<void()>* action;
  std::exception_ptr error;
  bool done = false;
};

}  // namespace

void CallOnMainThread(HWND window, const std::function<void()>& action) {
  MainThreadCall call{&action, nullptr};
  ::SendMessageW(window, kMainThreadCallMessage, 0, reinterpret_cast<LPARAM>(&call));
  if (call.error) std::rethrow_exception(call.error);
  if (!call.done) throw std::runtime_error("the report window did not answer");
}

LRESULT CarryOutMainThreadCall(LPARAM lparam) {
  auto* call = reinterpret_cast<MainThreadCall*>(lparam);
  try {
    (*call->action)();
  } catch (...) {
    call->error = std::current_exception();
  }
  call->done = true;
  return 0;
}

void MainThreadReportLines::Clear() {
  CallOnMainThread(window_, [&] { lines_.Clear(); });
}

void MainThreadReportLines::Append(const std::string& line) {
  CallOnMainThread(window_, [&] { lines_.Append(line); });
}

std::size_t MainThreadReportLines::Count() {
  std::size_t count = 0;
  CallOnMainThread(window_, [&] { count = lines_.Count(); });
  return count;
}

std::string MainThreadReportLines::Line(std::size_t index) {
  std::string line;
  CallOnMainThread(window_, [&] { line = lines_.Line(index); });
  return line;
}

void MainThreadReportLines::Replace(std::size_t index, const std::string& line) {
  CallOnMainThread(window_, [&] { lines_.Replace(index, line); });
}

}  // namespace zrecfix::win32
