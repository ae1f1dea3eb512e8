/*
 * Runs a message-only window on a thread of its own, so that Ask, a SendMessage to it, blocks the
 * caller for as long as Answer takes inside WindowProc. The constructor returns only once that
 * thread has published its window. Release sets a manual-reset event that stays set, and the
 * destructor relies on it to end the thread.
 */
#include "ui/win32/testing/slow_peer.h"

#include <stdexcept>

#include "ui/win32/base_window.h"

namespace zrecfix::win32 {
namespace {

constexpr wchar_t kPeerClass[] = L"ZrecfixTestSlowPeer";
constexpr UINT kQuestion = WM_APP + 1;

}  // namespace

SlowPeer::SlowPeer(std::chrono::microseconds delay, bool answers)
    : delay_(delay),
      released_(::CreateEventW(nullptr, TRUE, answers ? TRUE : FALSE, nullptr)),
      ready_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
  if (released_ == nullptr || ready_ == nullptr) throw std::runtime_error("CreateEvent failed");
  thread_ = std::thread([this] {
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = &SlowPeer::WindowProc;
    window_class.hInstance = ::GetModuleHandleW(nullptr);
    window_class.lpszClassName = kPeerClass;
    HWND window = nullptr;
    if (RegisterClassOnce(window_class)) {
      window = ::CreateWindowExW(0, kPeerClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 window_class.hInstance, nullptr);
    }
    if (window != nullptr) {
      ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    // Stored before ready_ is set, even when null: the constructor wakes on that event and tells
    // failure by the null handle.
    window_.store(window);
    ::SetEvent(ready_);
    if (window == nullptr) return;
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) ::DispatchMessageW(&message);
    ::DestroyWindow(window);
  });
  ::WaitForSingleObject(ready_, INFINITE);
  if (window_.load() == nullptr) {
    // The thread ends by itself here, but destroying a std::thread that is still joinable would
    // terminate the program.
    thread_.join();
    throw std::runtime_error("the peer's window could not be made");
  }
}

SlowPeer::~SlowPeer() {
  // Comes first: a thread held in Answer would never get back to its message loop to take WM_QUIT,
  // and the join would hang.
  Release();
  ::PostMessageW(window_.load(), WM_QUIT, 0, 0);
  thread_.join();
  ::CloseHandle(ready_);
  ::CloseHandle(released_);
}

void SlowPeer::Ask() const { ::SendMessageW(window_.load(), kQuestion, 0, 0); }

void SlowPeer::Release() { ::SetEvent(released_); }

void SlowPeer::Answer() const {
  if (::WaitForSingleObject(released_, 0) != WAIT_OBJECT_0) {
    ::WaitForSingleObject(released_, INFINITE);
    // A question held until Release is answered right then, without delay_ on top.
    return;
  }
  // Sleep would round a fraction of a millisecond up to a tick of the clock.
  const auto until = std::chrono::steady_clock::now() + delay_;
  while (std::chrono::steady_clock::now() < until) ::YieldProcessor();
}

LRESULT CALLBACK SlowPeer::WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == kQuestion) {
    const auto* self =
        reinterpret_cast<const SlowPeer*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self != nullptr) self->Answer();
    return 0;
  }
  return ::DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace zrecfix::win32
