/*
 * Swaps a per-user registry value and the calling thread's DPI awareness for an object's lifetime,
 * keeping both earlier states in its members. Awareness belongs to a thread, so destroy the object
 * on the thread that made it, and nested ones in reverse order.
 */
#include "ui/win32/testing/automation/screen_density.h"

#include <stdexcept>

namespace zrecfix::automation {
namespace {

constexpr wchar_t kDesktopKey[] = L"Control Panel\\Desktop";
constexpr wchar_t kLogPixels[] = L"LogPixels";
// DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2, which the headers give only for newer systems.
const auto kPerMonitorAwareV2 = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4));

using SetThreadAwarenessFunction = HANDLE(WINAPI*)(HANDLE);

// Looked up at run time, so the program still loads where user32 lacks the function; callers then
// skip the awareness step.
SetThreadAwarenessFunction SetThreadAwareness() {
  HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
  if (user32 == nullptr) return nullptr;
  return reinterpret_cast<SetThreadAwarenessFunction>(
      reinterpret_cast<void*>(::GetProcAddress(user32, "SetThreadDpiAwarenessContext")));
}

}  // namespace

ScreenDensity::ScreenDensity(DWORD dpi) {
  DWORD value = 0, size = sizeof value;
  // Must precede the write: with 96 stored and `dpi` 144, `before_` keeps 96.
  if (::RegGetValueW(HKEY_CURRENT_USER, kDesktopKey, kLogPixels, RRF_RT_REG_DWORD, nullptr, &value,
                     &size) == ERROR_SUCCESS) {
    before_ = value;
  }
  if (::RegSetKeyValueW(HKEY_CURRENT_USER, kDesktopKey, kLogPixels, REG_DWORD, &dpi, sizeof dpi) !=
      ERROR_SUCCESS) {
    throw std::runtime_error("the screen's density could not be set");
  }
  if (const auto set = SetThreadAwareness(); set != nullptr) {
    thread_awareness_before_ = set(kPerMonitorAwareV2);
  }
}

ScreenDensity::~ScreenDensity() {
  if (before_) {
    ::RegSetKeyValueW(HKEY_CURRENT_USER, kDesktopKey, kLogPixels, REG_DWORD, &*before_,
                      sizeof *before_);
  } else {
    ::RegDeleteKeyValueW(HKEY_CURRENT_USER, kDesktopKey, kLogPixels);
  }
  // A null earlier context means the constructor's switch was unavailable or refused, leaving
  // nothing to restore.
  if (const auto set = SetThreadAwareness();
      set != nullptr && thread_awareness_before_ != nullptr) {
    set(thread_awareness_before_);
  }
}

}  // namespace zrecfix::automation
