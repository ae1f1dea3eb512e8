#include "ui/win32/taskbar_progress.h"

// objbase.h and shobjidl.h need the types of windows.h before them.
#include <objbase.h>
#include <shobjidl.h>

#include <atomic>
#include <stdexcept>
#include <string>

#include "ui/command/error_box_texts.h"
#include "ui/win32/taskbar_button.h"

namespace zrecfix::win32 {
namespace {

// How long the program's end waits for the taskbar's thread: enough for a shell that answers at
// all, too short to notice. The window, and with it the button, is gone by then anyway.
constexpr DWORD kEndWaitMs = 500;

}  // namespace

struct TaskbarProgress::Shared {
  Shared() : wake(::CreateEventW(nullptr, FALSE, FALSE, nullptr)) {
    if (wake == nullptr) throw std::runtime_error(std::string(kNoSystemResourcesText));
  }
  ~Shared() {
    if (ITaskbarList3* taskbar = handed.exchange(nullptr)) taskbar->Release();
    ::CloseHandle(wake);
  }
  Shared(const Shared&) = delete;
  Shared& operator=(const Shared&) = delete;

  HANDLE wake;  // auto-reset: something changed, or the thread is to stop
  std::atomic<int> percent{-1};
  std::atomic<HWND> window{nullptr};
  std::atomic<unsigned> connects{0};
  std::atomic<ITaskbarList3*> handed{nullptr};
  std::atomic<bool> stop{false};
};

DWORD WINAPI TaskbarProgress::ShowOnTaskbar(void* parameter) {
  const std::unique_ptr<std::shared_ptr<Shared>> reference(
      static_cast<std::shared_ptr<Shared>*>(parameter));
  auto& shared = **reference;
  const bool com_started = SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  {
    TaskbarButton button;
    unsigned connected = 0;
    bool stop = false;
    while (!stop) {
      // An apartment's thread goes on taking its messages while it waits.
      HANDLE wake = shared.wake;
      const DWORD woken = ::MsgWaitForMultipleObjects(1, &wake, FALSE, INFINITE, QS_ALLINPUT);
      if (woken == WAIT_OBJECT_0 + 1) {
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&message);
        continue;
      }
      // A wait that fails would fail again at once: the progress then shows no more.
      if (woken != WAIT_OBJECT_0) break;
      stop = shared.stop.load();
      const HWND window = shared.window.load();
      if (ITaskbarList3* taskbar = shared.handed.exchange(nullptr)) {
        button.Attach(window, taskbar);
        taskbar->Release();
      }
      if (const unsigned connects = shared.connects.load(); connects != connected) {
        connected = connects;
        if (com_started) button.Connect(window);
      }
      if (const int percent = shared.percent.load(); percent != button.shown()) {
        button.Show(percent);
      }
    }
  }
  if (com_started) ::CoUninitialize();
  return 0;
}

TaskbarProgress::TaskbarProgress() : shared_(std::make_shared<Shared>()) {}

TaskbarProgress::~TaskbarProgress() {
  if (thread_ == nullptr) return;
  shared_->stop.store(true);
  ::SetEvent(shared_->wake);
  // Not ended by then: a hung shell holds it; it keeps its own reference to what it uses.
  ::WaitForSingleObject(thread_, kEndWaitMs);
  ::CloseHandle(thread_);
}

UINT TaskbarProgress::ButtonCreatedMessage() {
  static const UINT message = ::RegisterWindowMessageW(L"TaskbarButtonCreated");
  return message;
}

void TaskbarProgress::Connect(HWND window) {
  shared_->window.store(window);
  shared_->connects.fetch_add(1);
  StartThread();
  ::SetEvent(shared_->wake);
}

void TaskbarProgress::Attach(HWND window, ITaskbarList3* taskbar) {
  taskbar->AddRef();
  shared_->window.store(window);
  // One not taken yet is taken back by this same exchange.
  if (ITaskbarList3* earlier = shared_->handed.exchange(taskbar)) earlier->Release();
  StartThread();
  ::SetEvent(shared_->wake);
}

void TaskbarProgress::Show(int percent) {
  const int clamped = percent < 0 ? -1 : (percent > 100 ? 100 : percent);
  if (shared_->percent.exchange(clamped) != clamped) ::SetEvent(shared_->wake);
}

void TaskbarProgress::StartThread() {
  if (thread_ != nullptr) return;
  auto* reference = new std::shared_ptr<Shared>(shared_);
  thread_ = ::CreateThread(nullptr, 0, &ShowOnTaskbar, reference, 0, nullptr);
  // Without the thread the progress shows nowhere; the report does not care.
  if (thread_ == nullptr) delete reference;
}

}  // namespace zrecfix::win32
