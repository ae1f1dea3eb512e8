#include "ui/win32/worker_section.h"

#include <atomic>
#include <exception>
#include <stdexcept>
#include <thread>

namespace zrecfix::win32 {
namespace {

class Event {
 public:
  Event() : handle_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    if (handle_ == nullptr) throw std::runtime_error("CreateEvent failed");
  }
  ~Event() { ::CloseHandle(handle_); }
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  HANDLE handle() const { return handle_; }
  // Asked before every turn of the waiting loop, so without a call into the system, which under
  // Wine is a round trip to its server on each of the worker's line operations.
  bool IsSet() const { return set_.load(std::memory_order_acquire); }
  void Set() {
    set_.store(true, std::memory_order_release);
    ::SetEvent(handle_);
  }

 private:
  HANDLE handle_;
  std::atomic<bool> set_{false};
};

// One turn of the waiting loop; stores in `quit_code` the code of a WM_QUIT it took.
void Turn(const Event& done, HWND dialog_window, bool& quit_taken, WPARAM& quit_code) {
  MSG message;
  if (!::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    HANDLE wait_for = done.handle();
    ::MsgWaitForMultipleObjects(1, &wait_for, FALSE, INFINITE, QS_ALLINPUT);
    return;
  }
  if (message.message == WM_QUIT) {
    quit_taken = true;
    quit_code = message.wParam;
    return;
  }
  if (dialog_window != nullptr && ::IsDialogMessageW(dialog_window, &message)) return;
  ::TranslateMessage(&message);
  ::DispatchMessageW(&message);
}

}  // namespace

void RunWorkerSection(const std::function<void()>& work, HWND dialog_window) {
  Event done;
  std::exception_ptr error;
  std::thread worker([&] {
    try {
      work();
    } catch (...) {
      error = std::current_exception();
    }
    done.Set();
  });
  bool quit_taken = false;
  WPARAM quit_code = 0;
  while (!done.IsSet()) Turn(done, dialog_window, quit_taken, quit_code);
  worker.join();
  if (quit_taken) ::PostQuitMessage(static_cast<int>(quit_code));
  if (error) std::rethrow_exception(error);
}

}  // namespace zrecfix::win32
