/*
 * A probe window on the constructing thread and a watcher thread pass a signal to and fro: the
 * watcher posts WM_APP, the window procedure sets an auto-reset event, and the watcher waits for
 * that event for up to five seconds. A miss notes a freeze and runs `unfreeze` on the watcher's
 * thread, after which probing goes on.
 */
#include "ui/win32/testing/answer_watch.h"

#include "ui/win32/base_window.h"

namespace zrecfix::win32 {

AnswerWatch::AnswerWatch(std::function<void()> unfreeze)
    : taken_(::CreateEventW(nullptr, FALSE, FALSE, nullptr)) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = &AnswerWatch::WindowProc;
  window_class.hInstance = ::GetModuleHandleW(nullptr);
  window_class.lpszClassName = L"ZrecfixTestAnswerWatch";
  if (RegisterClassOnce(window_class)) {
    probe_ = ::CreateWindowExW(0, window_class.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                               nullptr, window_class.hInstance, nullptr);
  }
  ::SetWindowLongPtrW(probe_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(taken_));
  watcher_ = std::thread([this, unfreeze = std::move(unfreeze)] {
    while (!stop_.load()) {
      ::PostMessageW(probe_, WM_APP, 0, 0);
      if (::WaitForSingleObject(taken_, 5'000) != WAIT_OBJECT_0 && !stop_.load()) {
        froze_.store(true);
        unfreeze();
      }
      ::Sleep(10);
    }
  });
}

AnswerWatch::~AnswerWatch() {
  stop_.store(true);
  ::SetEvent(taken_);
  // The event just set cuts the watcher's wait short. The join must come before the window and the
  // event go, since the thread uses both.
  watcher_.join();
  ::DestroyWindow(probe_);
  ::CloseHandle(taken_);
}

LRESULT CALLBACK AnswerWatch::WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_APP) {
    ::SetEvent(reinterpret_cast<HANDLE>(::GetWindowLongPtrW(window, GWLP_USERDATA)));
    return 0;
  }
  return ::DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace zrecfix::win32
