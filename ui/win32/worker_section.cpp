#include "ui/win32/worker_section.h"

#include <atomic>
#include <chrono>
#include <exception>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

#include "ui/command/error_box_texts.h"
#include "ui/win32/call_watch.h"

namespace zrecfix::win32 {
namespace {

class Event {
 public:
  Event() : handle_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    if (handle_ == nullptr) throw std::runtime_error(std::string(kNoSystemResourcesText));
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

// Carries out the worker's calls as they come one after another, each within the watch after the
// one before, for up to a frame at most; whether it carried out any.
bool ServeCalls(CallTaker& calls, const Event& done, CallWatch& watch) {
  constexpr std::chrono::milliseconds kFrame{16};
  const auto now = [] { return std::chrono::steady_clock::now(); };
  const auto frame_end = now() + kFrame;
  auto watch_end = now() + watch.Watch();
  bool served = false;
  while (!done.IsSet()) {
    const auto looked = now();
    if (looked >= frame_end) break;
    std::chrono::steady_clock::time_point made_at;
    if (calls.TakeCall(made_at)) {
      served = true;
      const auto call_done = now();
      watch.Served(made_at, call_done, calls.WakeCost());
      watch_end = call_done + watch.Watch();
    } else if (looked >= watch_end) {
      break;
    } else {
      ::YieldProcessor();
    }
  }
  calls.StopWatching();
  return served;
}

// Handles every waiting message; stores in `quit_code` the code of a WM_QUIT it took. Whether
// there was any.
bool HandleMessages(HWND dialog_window, bool& quit_taken, WPARAM& quit_code) {
  bool handled = false;
  MSG message;
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    handled = true;
    if (message.message == WM_QUIT) {
      quit_taken = true;
      quit_code = message.wParam;
      continue;
    }
    if (dialog_window != nullptr && ::IsDialogMessageW(dialog_window, &message)) continue;
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  return handled;
}

// What a handler inside the waiting loop needs of the section it runs in (WaitForWorkerSectionEnd).
// Set by RunWorkerSection for its duration, on the thread that runs it.
struct RunningSection {
  const Event& done;
  CallTaker* calls;
  CallWatch watch;
};
thread_local RunningSection* running_section = nullptr;

class RunningSectionMark {
 public:
  explicit RunningSectionMark(RunningSection& section)
      : outer_(std::exchange(running_section, &section)) {}
  ~RunningSectionMark() { running_section = outer_; }
  RunningSectionMark(const RunningSectionMark&) = delete;
  RunningSectionMark& operator=(const RunningSectionMark&) = delete;

 private:
  RunningSection* outer_;
};

}  // namespace

bool WaitForWorkerSectionEnd() {
  RunningSection* section = running_section;
  if (section == nullptr) return false;
  while (!section->done.IsSet()) {
    if (section->calls != nullptr && ServeCalls(*section->calls, section->done, section->watch)) {
      continue;
    }
    // Only messages sent from other threads: the worker's call when it sends it, and the
    // system's. Nothing posted and no input is taken inside the handler that waits.
    MSG ignored;
    ::PeekMessageW(&ignored, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    if (section->done.IsSet()) break;
    HANDLE wait_for = section->done.handle();
    ::MsgWaitForMultipleObjects(1, &wait_for, FALSE, INFINITE, QS_SENDMESSAGE);
  }
  return true;
}

void RunWorkerSection(const std::function<void()>& work, HWND dialog_window, CallTaker* calls) {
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
  RunningSection section{done, calls, CallWatch()};
  bool quit_taken = false;
  WPARAM quit_code = 0;
  {
    const RunningSectionMark mark(section);
    while (!done.IsSet()) {
      const bool served = calls != nullptr && ServeCalls(*calls, done, section.watch);
      const bool handled = HandleMessages(dialog_window, quit_taken, quit_code);
      if (served || handled || done.IsSet()) continue;
      // Nothing to do: sleep until a message, a call sent by the worker, or the worker's end.
      HANDLE wait_for = done.handle();
      ::MsgWaitForMultipleObjects(1, &wait_for, FALSE, INFINITE, QS_ALLINPUT);
    }
  }
  worker.join();
  if (quit_taken) ::PostQuitMessage(static_cast<int>(quit_code));
  if (error) std::rethrow_exception(error);
}

}  // namespace zrecfix::win32
