// The main window as the keyboard and a screen reader meet it: keys typed through SendInput into
// the window at the front and taken by a message loop that hands them to the dialog manager, as
// the program's does; the report's name as the system's accessibility layer (oleacc) tells it.
#include <windows.h>
// oleacc.h needs the types of windows.h before it.
#include <gtest/gtest.h>
#include <oleacc.h>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "platform/win32/wide_text.h"
#include "ui/win32/main_form.h"

namespace zrecfix::win32 {
namespace {

// Hands the window's messages on as the program's loop does, until `done` or a generous time.
bool PumpUntil(HWND window, const std::function<bool()>& done) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!done()) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    MSG message;
    if (!::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
      continue;
    }
    if (::IsDialogMessageW(window, &message)) continue;
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  return true;
}

// Types `key`, with Shift held when `shift`, as a user does.
void Type(WORD key, bool shift = false) {
  INPUT inputs[4] = {};
  int count = 0;
  const auto add = [&](WORD vk, DWORD flags) {
    inputs[count].type = INPUT_KEYBOARD;
    inputs[count].ki.wVk = vk;
    inputs[count].ki.dwFlags = flags;
    ++count;
  };
  if (shift) add(VK_SHIFT, 0);
  add(key, 0);
  add(key, KEYEVENTF_KEYUP);
  if (shift) add(VK_SHIFT, KEYEVENTF_KEYUP);
  ASSERT_EQ(::SendInput(static_cast<UINT>(count), inputs, sizeof(INPUT)), static_cast<UINT>(count));
}

// A stand-in for a report control that leaves Tab to its dialog, as the system's documentation
// has it, where Wine's moves the focus by itself: it swallows the Tab keys that reach it.
WNDPROC below_the_seam = nullptr;
LRESULT CALLBACK SwallowTab(HWND edit, UINT message, WPARAM wparam, LPARAM lparam) {
  if ((message == WM_KEYDOWN || message == WM_CHAR || message == WM_KEYUP) && wparam == VK_TAB) {
    return 0;
  }
  return ::CallWindowProcW(below_the_seam, edit, message, wparam, lparam);
}

class KeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form_ = std::make_unique<TMainForm>([](ReportLines& lines, bool) { lines.Clear(); });
    ASSERT_TRUE(form_->Create());
    form_->Show(SW_SHOWNORMAL);
    ::SetForegroundWindow(form_->handle());
    ASSERT_TRUE(PumpUntil(form_->handle(), [&] {
      return ::GetForegroundWindow() == form_->handle() &&
             ::GetFocus() == form_->CorrectButton.handle();
    }));
    below_the_seam = reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(
        form_->Memo.handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SwallowTab)));
    ASSERT_NE(below_the_seam, nullptr);
  }
  void TearDown() override {
    form_.reset();
    MSG message;  // the quit that the window's end posted
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    }
  }

  bool FocusMovesTo(const Control& control) {
    return PumpUntil(form_->handle(), [&] { return ::GetFocus() == control.handle(); });
  }
  // Hands on every message waiting that is not input.
  void Drain() const {
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0,
                          PM_REMOVE | PM_QS_POSTMESSAGE | PM_QS_SENDMESSAGE)) {
      if (::IsDialogMessageW(form_->handle(), &message)) continue;
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
  }
  // Whether `button` has the default-button look.
  static bool LooksDefault(const PushButton& button) {
    return (::GetWindowLongW(button.handle(), GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
  }

  std::unique_ptr<TMainForm> form_;
};

TEST_F(KeyboardTest, TabLeavesTheReportEitherWayAndTheDefaultLookFollowsTheFocus) {
  struct Step {
    const char* name;
    bool shift;
    const Control& lands_on;
    const PushButton& looks_default;
  };
  const TMainForm& f = *form_;
  const Step steps[] = {
      {"into the report", false, f.Memo, f.CorrectButton},
      {"out of the report", false, f.CheckButton, f.CheckButton},
      {"on to the correct button", false, f.CorrectButton, f.CorrectButton},
      {"round to the report", false, f.Memo, f.CorrectButton},
      {"back out of the report", true, f.CorrectButton, f.CorrectButton},
      {"back to the check button", true, f.CheckButton, f.CheckButton},
      {"back into the report", true, f.Memo, f.CorrectButton},
  };
  ASSERT_TRUE(LooksDefault(form_->CorrectButton));
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    Type(VK_TAB, step.shift);
    ASSERT_TRUE(FocusMovesTo(step.lands_on));
    // The look follows the focus before the next key is taken: what the window was sent or
    // posted meanwhile comes first.
    Drain();
    EXPECT_TRUE(LooksDefault(step.looks_default));
    const PushButton& other =
        &step.looks_default == &form_->CheckButton ? form_->CorrectButton : form_->CheckButton;
    EXPECT_FALSE(LooksDefault(other));
  }
}

TEST_F(KeyboardTest, TheWindowsDefaultButtonIsTheOneTheDialogManagerIsTold) {
  EXPECT_EQ(::SendMessageW(form_->handle(), DM_SETDEFID, form_->CheckButton.id(), 0), TRUE);
  Type(VK_TAB);
  ASSERT_TRUE(FocusMovesTo(form_->Memo));
  Drain();
  EXPECT_TRUE(LooksDefault(form_->CheckButton));
  EXPECT_FALSE(LooksDefault(form_->CorrectButton));
  EXPECT_EQ(::SendMessageW(form_->handle(), DM_GETDEFID, 0, 0),
            MAKELRESULT(form_->CheckButton.id(), DC_HASDEFID));
  // No other control can be the default one.
  EXPECT_EQ(::SendMessageW(form_->handle(), DM_SETDEFID, form_->Memo.id(), 0), FALSE);
  EXPECT_TRUE(LooksDefault(form_->CheckButton));
}

TEST_F(KeyboardTest, TheReportHasTheNameAScreenReaderSays) {
  ASSERT_TRUE(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  IAccessible* report = nullptr;
  ASSERT_EQ(::AccessibleObjectFromWindow(form_->Memo.handle(), static_cast<DWORD>(OBJID_CLIENT),
                                         __uuidof(IAccessible), reinterpret_cast<void**>(&report)),
            S_OK);
  VARIANT self{};
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  BSTR name = nullptr;
  EXPECT_EQ(report->get_accName(self, &name), S_OK);
  EXPECT_EQ(platform::Narrow(name != nullptr ? name : L""), "Отчёт");
  ::SysFreeString(name);
  report->Release();
  ::CoUninitialize();
}

}  // namespace
}  // namespace zrecfix::win32
