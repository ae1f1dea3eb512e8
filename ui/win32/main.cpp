// The program entry: the main window and the message loop. The command line is not read, and
// the exit code is 0 on every path.
#include <windows.h>
// commctrl.h needs the types of windows.h before it.
#include <commctrl.h>

#include <exception>
#include <stdexcept>
#include <string>

#include "platform/win32/error_mode.h"
#include "ui/command/command.h"
#include "ui/command/window_texts.h"
#include "ui/win32/error_box.h"
#include "ui/win32/main_form.h"
#include "ui/win32/show_command.h"

namespace {

void RunMessageLoop(HWND main_window) {
  MSG message;
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (::IsDialogMessageW(main_window, &message)) continue;
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
}

void Run(int show_command) {
  // Loads the version 6 common controls the manifest asks for, for the visual style.
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
  ::InitCommonControlsEx(&controls);

  zrecfix::win32::TMainForm form([](zrecfix::ReportLines& lines, bool check_only) {
    zrecfix::EndWindowReport(zrecfix::RunCommand(lines, check_only), lines);
  });
  form.SetErrorReporter(
      [&form](std::exception_ptr error) { zrecfix::win32::ShowErrorBox(form.handle(), error); });
  if (!form.Create()) throw std::runtime_error(std::string(zrecfix::kNoWindowText));
  form.Show(zrecfix::win32::OpeningShowCommand(show_command));
  RunMessageLoop(form.handle());
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int show_command) {
  // First of all, before any file or drive is touched.
  zrecfix::platform::KeepSystemErrorBoxesAway();
  try {
    Run(show_command);
  } catch (...) {
    zrecfix::win32::ShowErrorBox(nullptr, std::current_exception());
  }
  return 0;
}
