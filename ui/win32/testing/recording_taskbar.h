// Test helper: a taskbar that writes down what it is told, in the words of ITaskbarList3. Given a
// SlowPeer it first asks it on every call, as the shell's taskbar list waits for the shell: a
// busy or hung shell, seen from the caller.
#pragma once

#include <windows.h>
// objbase.h and shobjidl.h need the types of windows.h before them.
#include <objbase.h>
#include <shobjidl.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "ui/win32/testing/quiet_taskbar_list.h"
#include "ui/win32/testing/slow_peer.h"

namespace zrecfix::win32 {

class RecordingTaskbar final : public QuietTaskbarList {
 public:
  explicit RecordingTaskbar(const SlowPeer* shell = nullptr) : shell_(shell) {}

  // What it was told so far, each entry once its call has returned: "normal", "none", "37/100".
  std::vector<std::string> Told() const;
  // Waits until the last entry is `last`, for up to `patience`; whether it came.
  bool WaitForLast(const std::string& last, std::chrono::milliseconds patience) const;
  HWND window() const { return window_.load(); }
  ULONG references() const { return references_.load(); }

  HRESULT STDMETHODCALLTYPE SetProgressValue(HWND hwnd, ULONGLONG done, ULONGLONG total) override;
  HRESULT STDMETHODCALLTYPE SetProgressState(HWND hwnd, TBPFLAG flags) override;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override { return --references_; }
  HRESULT STDMETHODCALLTYPE HrInit() override { return S_OK; }

 private:
  void Tell(HWND hwnd, std::string entry);

  const SlowPeer* const shell_;
  std::atomic<HWND> window_{nullptr};
  std::atomic<ULONG> references_{1};
  mutable std::mutex mutex_;
  mutable std::condition_variable told_more_;
  std::vector<std::string> told_;
};

}  // namespace zrecfix::win32
