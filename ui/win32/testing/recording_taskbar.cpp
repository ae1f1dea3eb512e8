/*
 * Turns each progress call into a short text entry in a locked list, which a test can copy or wait
 * on while another thread makes the calls.
 */
#include "ui/win32/testing/recording_taskbar.h"

namespace zrecfix::win32 {

std::vector<std::string> RecordingTaskbar::Told() const {
  std::lock_guard lock(mutex_);
  return told_;
}

bool RecordingTaskbar::WaitForLast(const std::string& last,
                                   std::chrono::milliseconds patience) const {
  std::unique_lock lock(mutex_);
  // Only the newest entry counts: an entry already followed by another is not found.
  return told_more_.wait_for(lock, patience,
                             [&] { return !told_.empty() && told_.back() == last; });
}

HRESULT STDMETHODCALLTYPE RecordingTaskbar::SetProgressValue(HWND hwnd, ULONGLONG done,
                                                             ULONGLONG total) {
  Tell(hwnd, std::to_string(done) + "/" + std::to_string(total));
  return S_OK;
}

HRESULT STDMETHODCALLTYPE RecordingTaskbar::SetProgressState(HWND hwnd, TBPFLAG flags) {
  Tell(hwnd, flags == TBPF_NOPROGRESS ? "none" : flags == TBPF_NORMAL ? "normal" : "other");
  return S_OK;
}

void RecordingTaskbar::Tell(HWND hwnd, std::string entry) {
  // Asked before the mutex is taken: while the shell holds its answer back, Told still returns,
  // without this entry.
  if (shell_ != nullptr) shell_->Ask();
  window_.store(hwnd);
  {
    std::lock_guard lock(mutex_);
    told_.push_back(std::move(entry));
  }
  told_more_.notify_all();
}

}  // namespace zrecfix::win32
