/*
 * Starts the program as a process of its own, finds its main window and controls, and works them
 * through window messages as a user would. Sent messages return once the program has handled them
 * or the time limit has passed; posted ones return at once, so their callers wait for the effect
 * with WaitUntil. The constructor returns only when every control is found, so the other methods
 * can use the handles without checking them.
 */
#include "ui/win32/testing/automation/driven_program.h"

#include <stdexcept>
#include <thread>

#include "platform/win32/wide_text.h"
#include "ui/command/window_texts.h"

namespace zrecfix::automation {
namespace {

constexpr UINT kAnswerMilliseconds = 120'000;

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  int length = ::GetClassNameW(window, name, 64);
  return std::wstring(name, static_cast<std::size_t>(length > 0 ? length : 0));
}

struct Search {
  DWORD process_id;
  HWND found;
};

// Returning TRUE goes on to the next window, FALSE ends the enumeration with the match. Owned
// windows, such as dialogs, are passed over, as are hidden ones: a window still being set up is
// found on a later try.
BOOL CALLBACK TakeMainWindow(HWND window, LPARAM lparam) {
  auto* search = reinterpret_cast<Search*>(lparam);
  DWORD owner = 0;
  ::GetWindowThreadProcessId(window, &owner);
  if (owner != search->process_id || ::GetWindow(window, GW_OWNER) != nullptr) return TRUE;
  if (!::IsWindowVisible(window) || !(::GetWindowLongW(window, GWL_STYLE) & WS_CAPTION)) {
    return TRUE;
  }
  search->found = window;
  return FALSE;
}

BOOL CALLBACK CollectChild(HWND child, LPARAM lparam) {
  reinterpret_cast<std::vector<HWND>*>(lparam)->push_back(child);
  return TRUE;
}

}  // namespace

// The condition is tested before the clock, so it is tried at least once, and one that already
// holds costs no sleep.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::seconds patience) {
  const auto give_up = std::chrono::steady_clock::now() + patience;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

DrivenProgram::DrivenProgram(const std::filesystem::path& program, int show_command,
                             const std::wstring& arguments) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = static_cast<WORD>(show_command);
  // The quotes keep a path with spaces in one argument. CreateProcessW may write into the command
  // line, hence the mutable string.
  std::wstring command_line = L"\"" + program.wstring() + L"\"";
  if (!arguments.empty()) command_line += L" " + arguments;
  const std::wstring folder = program.parent_path().wstring();
  if (!::CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.c_str(), &startup, &process_)) {
    throw std::runtime_error("the program did not start");
  }
  FindWindows();
}

// Asks the program to close as a user would, and ends it by force only when it has not gone in
// time, so that no process outlives its test and keeps files in the folder open.
DrivenProgram::~DrivenProgram() {
  if (Running()) {
    RequestClose();
    if (::WaitForSingleObject(process_.hProcess, kAnswerMilliseconds) != WAIT_OBJECT_0) {
      ::TerminateProcess(process_.hProcess, 1);
      ::WaitForSingleObject(process_.hProcess, kAnswerMilliseconds);
    }
  }
  ::CloseHandle(process_.hThread);
  ::CloseHandle(process_.hProcess);
}

void DrivenProgram::FindWindows() {
  Search search{process_.dwProcessId, nullptr};
  const bool shown = WaitUntil([&] {
    search.found = nullptr;
    ::EnumWindows(&TakeMainWindow, reinterpret_cast<LPARAM>(&search));
    // A program that ended early stops the wait too; `found` is then null and the check below
    // throws without sitting out the patience.
    return search.found != nullptr || !Running();
  });
  if (!shown || search.found == nullptr) throw std::runtime_error("no main window came");
  window_ = search.found;
  // The controls exist before the window is shown; look them up by their kind and text.
  std::vector<HWND> children;
  ::EnumChildWindows(window_, &CollectChild, reinterpret_cast<LPARAM>(&children));
  for (HWND child : children) {
    const std::wstring kind = ClassOf(child);
    if (_wcsicmp(kind.c_str(), L"Edit") == 0) memo_ = child;
    if (_wcsicmp(kind.c_str(), L"Button") != 0) continue;
    const std::string text = Text(child);
    if (text == kCheckButtonText) check_button_ = child;
    if (text == kCorrectButtonText) correct_button_ = child;
  }
  if (!memo_ || !check_button_ || !correct_button_) throw std::runtime_error("controls missing");
}

std::string DrivenProgram::Text(HWND control) const {
  DWORD_PTR length = 0;
  ::SendMessageTimeoutW(control, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, kAnswerMilliseconds, &length);
  // One more than the length, for the terminating null that WM_GETTEXT writes and counts in the
  // buffer size. A text of 5 characters gets a buffer of 6, `copied` is 5, and the resize drops
  // the null.
  std::wstring text(length + 1, L'\0');
  DWORD_PTR copied = 0;
  ::SendMessageTimeoutW(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                        SMTO_NORMAL, kAnswerMilliseconds, &copied);
  text.resize(copied);
  return platform::Narrow(text);
}

// An empty text is no lines, not one empty line. Otherwise there is one line more than there are
// breaks: "a\r\nb" gives "a" and "b", and a break at the very end would give a last empty line.
std::vector<std::string> DrivenProgram::ReportLines() const {
  const std::string text = Text(memo_);
  std::vector<std::string> lines;
  if (text.empty()) return lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find("\r\n", start);
    lines.push_back(text.substr(start, end == std::string::npos ? end : end - start));
    if (end == std::string::npos) return lines;
    start = end + 2;
  }
}

Box DrivenProgram::ClientBox() const {
  RECT client{};
  ::GetClientRect(window_, &client);
  return Box{0, 0, client.right, client.bottom};
}

Box DrivenProgram::BoxOf(HWND control) const {
  RECT box{};
  ::GetWindowRect(control, &box);
  ::MapWindowPoints(HWND_DESKTOP, window_, reinterpret_cast<POINT*>(&box), 2);
  return Box{box.left, box.top, box.right - box.left, box.bottom - box.top};
}

void DrivenProgram::SetClientSize(int width, int height) const {
  // The frame as the window has it now: measured here, it would be at this process's density,
  // which need not be the program's.
  RECT outer{}, client{};
  ::GetWindowRect(window_, &outer);
  ::GetClientRect(window_, &client);
  // A client area starts at 0, so its right edge is its width. With an outer width of 316 and a
  // client width of 300 the frame takes 16, and asking for 120 sets the window to 136.
  const int frame_width = (outer.right - outer.left) - client.right;
  const int frame_height = (outer.bottom - outer.top) - client.bottom;
  ::SetWindowPos(window_, nullptr, 0, 0, width + frame_width, height + frame_height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // The window lays out its controls when it takes the size; wait until it has.
  DWORD_PTR ignored = 0;
  ::SendMessageTimeoutW(window_, WM_NULL, 0, 0, SMTO_NORMAL, kAnswerMilliseconds, &ignored);
}

// GetFocus would see only the calling thread's own focus, so the program's thread is asked. It is
// the process's first thread, which must be the one that owns the window.
HWND DrivenProgram::Focus() const {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (!::GetGUIThreadInfo(process_.dwThreadId, &info)) return nullptr;
  return info.hwndFocus;
}

void DrivenProgram::Click(HWND button) const {
  DWORD_PTR ignored = 0;
  ::SendMessageTimeoutW(button, BM_CLICK, 0, 0, SMTO_NORMAL, kAnswerMilliseconds, &ignored);
}

void DrivenProgram::PostClick(HWND button) const { ::PostMessageW(button, BM_CLICK, 0, 0); }

// Posted to the focused control, or to the window when nothing has the focus. The 1 is the repeat
// count; the two top bits in the key-up message say that the key was down and is being released.
void DrivenProgram::PressKey(WORD key) const {
  HWND target = Focus();
  ::PostMessageW(target != nullptr ? target : window_, WM_KEYDOWN, key, 1);
  ::PostMessageW(target != nullptr ? target : window_, WM_KEYUP, key, 1 | (3u << 30));
}

void DrivenProgram::Restore() const { ::PostMessageW(window_, WM_SYSCOMMAND, SC_RESTORE, 0); }

// Plays the system's part at a logoff: first the question, then the notice whether the session
// really ends. The notice goes out whatever the answer was; the answer is what is returned.
bool DrivenProgram::QueryEndSession(bool ends) const {
  DWORD_PTR may_end = 0;
  ::SendMessageTimeoutW(window_, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_NORMAL,
                        kAnswerMilliseconds, &may_end);
  DWORD_PTR ignored = 0;
  ::SendMessageTimeoutW(window_, WM_ENDSESSION, ends ? TRUE : FALSE, ENDSESSION_LOGOFF, SMTO_NORMAL,
                        kAnswerMilliseconds, &ignored);
  return may_end != 0;
}

// Goes through the system's input queue, unlike PressKey, and so reaches whichever window is in
// front. That is why the program's window must be there first.
void DrivenProgram::TypeKey(WORD key) const {
  if (::GetForegroundWindow() != window_) {
    ::SetForegroundWindow(window_);
    if (!WaitUntil([&] { return ::GetForegroundWindow() == window_; })) {
      throw std::runtime_error("the window did not come to the front");
    }
  }
  INPUT inputs[2] = {};
  for (INPUT& input : inputs) {
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
  }
  inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
  if (::SendInput(2, inputs, sizeof(INPUT)) != 2) throw std::runtime_error("SendInput failed");
}

void DrivenProgram::RequestClose() const { ::PostMessageW(window_, WM_CLOSE, 0, 0); }

// Does not ask the program to end; something before it, such as RequestClose, must. The exit code
// is read only after the wait, since a running process has none yet.
DWORD DrivenProgram::WaitForExit() {
  if (::WaitForSingleObject(process_.hProcess, kAnswerMilliseconds) != WAIT_OBJECT_0) {
    throw std::runtime_error("the program did not end");
  }
  DWORD code = 0;
  ::GetExitCodeProcess(process_.hProcess, &code);
  return code;
}

// A wait of zero only looks: a process handle is signalled once the process has ended, so a
// timeout means it still runs.
bool DrivenProgram::Running() const {
  return ::WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT;
}

}  // namespace zrecfix::automation
