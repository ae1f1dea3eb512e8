#include "ui/win32/main_thread_calls.h"

#include <chrono>
#include <exception>
#include <stdexcept>

#include "ui/win32/base_window.h"

namespace zrecfix::win32 {

struct MainThreadCalls::PendingCall {
  const std::function<void()>* action;
  std::exception_ptr error;
  std::atomic<bool> done{false};
};

MainThreadCalls::~MainThreadCalls() { Destroy(); }

void MainThreadCalls::Destroy() {
  if (window_ != nullptr) ::DestroyWindow(window_);
}

bool MainThreadCalls::Create() {
  message_ = ::RegisterWindowMessageW(kMainThreadCallMessageName);
  if (message_ == 0) return false;
  HINSTANCE instance = ::GetModuleHandleW(nullptr);
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = &MainThreadCalls::WindowProc;
  window_class.hInstance = instance;
  window_class.lpszClassName = kMainThreadCallsClass;
  if (!RegisterClassOnce(window_class)) return false;
  window_ = ::CreateWindowExW(0, kMainThreadCallsClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              instance, nullptr);
  if (window_ == nullptr) return false;
  ::SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  return true;
}

void MainThreadCalls::Call(const std::function<void()>& action) {
  PendingCall call{&action, nullptr};
  in_flight_.store(&call);
  // A main thread that sleeps or handles messages would only be kept waiting: send at once.
  const auto give_up = std::chrono::steady_clock::now() + kCallWatch;
  while (!call.done.load(std::memory_order_acquire) && watched_.load(std::memory_order_acquire) &&
         std::chrono::steady_clock::now() < give_up) {
    ::YieldProcessor();
  }
  // The main thread carries out what it takes before it handles the message, so once the
  // message is answered the call has been carried out, or it never will be.
  if (!call.done.load(std::memory_order_acquire)) {
    ::SendMessageW(window_, message_, 0, reinterpret_cast<LPARAM>(&call));
  }
  // Not taken (no open section, or the window is gone): nobody may take it later.
  in_flight_.store(nullptr);
  if (!call.done.load(std::memory_order_acquire)) {
    throw std::runtime_error("the report window did not answer");
  }
  if (call.error) std::rethrow_exception(call.error);
}

bool MainThreadCalls::TakeCall() {
  watched_.store(true, std::memory_order_release);
  PendingCall* call = in_flight_.load(std::memory_order_acquire);
  return call != nullptr && CarryOut(call);
}

bool MainThreadCalls::CarryOut(PendingCall* call) {
  if (!open_ || call == nullptr) return false;
  PendingCall* expected = call;
  if (!in_flight_.compare_exchange_strong(expected, nullptr)) return false;
  // Only now is the address known to be the worker's own call, which waits for this answer.
  try {
    (*call->action)();
  } catch (...) {
    call->error = std::current_exception();
  }
  call->done.store(true, std::memory_order_release);
  return true;
}

LRESULT CALLBACK MainThreadCalls::WindowProc(HWND window, UINT message, WPARAM wparam,
                                             LPARAM lparam) {
  auto* self = reinterpret_cast<MainThreadCalls*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self != nullptr && message == self->message_) {
    // Sent by another thread and waiting for the answer: not posted, not a notification.
    const DWORD kind = ::InSendMessageEx(nullptr) & (ISMEX_SEND | ISMEX_NOTIFY | ISMEX_CALLBACK);
    if (kind == ISMEX_SEND) self->CarryOut(reinterpret_cast<PendingCall*>(lparam));
    return 0;
  }
  if (message == WM_NCDESTROY && self != nullptr) {
    ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    self->window_ = nullptr;
  }
  return ::DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace zrecfix::win32
