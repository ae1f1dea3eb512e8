#include "ui/win32/main_thread_calls.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <stdexcept>
#include <string>

#include "ui/command/error_box_texts.h"
#include "ui/win32/base_window.h"
#include "ui/win32/call_watch.h"

namespace zrecfix::win32 {

struct MainThreadCalls::PendingCall {
  const std::function<void()>* action;
  std::chrono::steady_clock::time_point made_at;  // for the main thread's watch (call_watch.h)
  std::exception_ptr error;
  std::atomic<bool> done{false};
};

MainThreadCalls::~MainThreadCalls() {
  Destroy();
  if (done_event_ != nullptr) ::CloseHandle(done_event_);
}

void MainThreadCalls::Destroy() {
  if (HWND window = handle(); window != nullptr) ::DestroyWindow(window);
}

bool MainThreadCalls::Create() {
  if (done_event_ == nullptr) done_event_ = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
  if (done_event_ == nullptr) return false;
  worker_watches_ = WatchingPays();
  message_ = ::RegisterWindowMessageW(kMainThreadCallMessageName);
  if (message_ == 0) return false;
  HINSTANCE instance = ::GetModuleHandleW(nullptr);
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = &MainThreadCalls::WindowProc;
  window_class.hInstance = instance;
  window_class.lpszClassName = kMainThreadCallsClass;
  if (!RegisterClassOnce(window_class)) return false;
  HWND window = ::CreateWindowExW(0, kMainThreadCallsClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                  nullptr, instance, nullptr);
  if (window == nullptr) return false;
  ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  window_.store(window, std::memory_order_release);
  return true;
}

void MainThreadCalls::Call(const std::function<void()>& action) {
  PendingCall call{&action, std::chrono::steady_clock::now(), nullptr};
  in_flight_.store(&call);
  // A main thread that sleeps or handles messages would only be kept waiting: send at once.
  const auto give_up = std::chrono::steady_clock::now() + kCallWatch;
  while (worker_watches_ && !call.done.load(std::memory_order_acquire) &&
         watched_.load(std::memory_order_acquire) && std::chrono::steady_clock::now() < give_up) {
    ::YieldProcessor();
  }
  const bool sent = !call.done.load(std::memory_order_acquire);
  const auto sent_at = std::chrono::steady_clock::now();
  if (sent) ::SendMessageW(handle(), message_, 0, reinterpret_cast<LPARAM>(&call));
  // Still in the slot: nobody took it, and after this exchange nobody can.
  if (in_flight_.exchange(nullptr) == &call) {
    throw std::runtime_error(std::string(kReportSilentText));
  }
  WaitUntilDone(call);
  if (sent) NoteSentCallCost(std::chrono::steady_clock::now() - sent_at);
  if (call.error) std::rethrow_exception(call.error);
}

void MainThreadCalls::NoteSentCallCost(std::chrono::nanoseconds cost) {
  sent_costs_ += cost;
  if (++sent_count_ < kCostSamples) return;
  // The mean: it is what the calls sent cost the worker, and so what a watch that had caught
  // them would have saved.
  wake_cost_.store((sent_costs_ / kCostSamples).count(), std::memory_order_relaxed);
  sent_costs_ = std::chrono::nanoseconds::zero();
  sent_count_ = 0;
}

void MainThreadCalls::WaitUntilDone(const PendingCall& call) {
  // Mostly done already; else the main thread's work on it outlasts the message.
  const auto give_up = std::chrono::steady_clock::now() + kCallWatch;
  while (worker_watches_ && !call.done.load(std::memory_order_acquire) &&
         std::chrono::steady_clock::now() < give_up) {
    ::YieldProcessor();
  }
  while (!call.done.load(std::memory_order_acquire)) {
    worker_sleeps_.store(true);
    if (!call.done.load()) ::WaitForSingleObject(done_event_, INFINITE);
    worker_sleeps_.store(false);
  }
}

bool MainThreadCalls::TakeCall(std::chrono::steady_clock::time_point& made_at) {
  watched_.store(true, std::memory_order_release);
  PendingCall* call = in_flight_.load(std::memory_order_acquire);
  return call != nullptr && CarryOut(call, &made_at);
}

bool MainThreadCalls::CarryOut(PendingCall* call, std::chrono::steady_clock::time_point* made_at) {
  if (!open_ || call == nullptr) return false;
  PendingCall* expected = call;
  if (!in_flight_.compare_exchange_strong(expected, nullptr)) return false;
  // Only now is the address known to be the worker's own call, which waits for this answer.
  if (made_at != nullptr) *made_at = call->made_at;
  try {
    (*call->action)();
  } catch (...) {
    call->error = std::current_exception();
  }
  // The last touch of the call: from here on the worker may have left the frame it lives in.
  call->done.store(true);
  if (worker_sleeps_.load()) ::SetEvent(done_event_);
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
    self->window_.store(nullptr, std::memory_order_release);
  }
  return ::DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace zrecfix::win32
