#include "ui/win32/taskbar_button.h"

// objbase.h and shobjidl.h need the types of windows.h before them.
#include <objbase.h>
#include <shobjidl.h>

namespace zrecfix::win32 {

TaskbarButton::~TaskbarButton() {
  if (taskbar_ != nullptr) taskbar_->Release();
}

void TaskbarButton::Connect(HWND window) {
  ITaskbarList3* taskbar = nullptr;
  if (FAILED(::CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList3,
                                reinterpret_cast<void**>(&taskbar)))) {
    return;
  }
  if (FAILED(taskbar->HrInit())) {
    taskbar->Release();
    return;
  }
  Attach(window, taskbar);
  taskbar->Release();
}

void TaskbarButton::Attach(HWND window, ITaskbarList3* taskbar) {
  taskbar->AddRef();
  // A restarted shell made a new button; the old interface belongs to the old shell.
  if (taskbar_ != nullptr) taskbar_->Release();
  taskbar_ = taskbar;
  window_ = window;
  if (shown_ >= 0) {
    const int percent = shown_;
    shown_ = -1;
    Show(percent);
  }
}

void TaskbarButton::Show(int percent) {
  const int was = shown_;
  shown_ = percent < 0 ? -1 : (percent > 100 ? 100 : percent);
  if (taskbar_ == nullptr) return;
  if (shown_ < 0) {
    if (was >= 0) taskbar_->SetProgressState(window_, TBPF_NOPROGRESS);
    return;
  }
  if (was < 0) taskbar_->SetProgressState(window_, TBPF_NORMAL);
  taskbar_->SetProgressValue(window_, static_cast<ULONGLONG>(shown_), 100);
}

}  // namespace zrecfix::win32
