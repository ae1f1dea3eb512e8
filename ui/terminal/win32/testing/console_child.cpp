/*
 * Starts the program under test as a child process with chosen standard handles, waits for it and
 * gathers its exit status and what it wrote. Each run follows one path: the arguments become a
 * quoted line, inheritable handles are opened, StartLine launches the child, the parent closes the
 * handles it passed, and Await collects the status. What differs is where output goes: files, a
 * pipe, or a console screen read back cell by cell. The Ctrl-C run also needs the calling process
 * to share a console with the child and to survive the event itself.
 */
#include "ui/terminal/win32/testing/console_child.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/win32/wide_text.h"

namespace zrecfix::automation {
namespace {

constexpr DWORD kPatienceMs = 300'000;  // a run that never ends fails instead of hanging

// The quoting that CommandLineToArgvW and the C runtime undo: backslashes double only before a
// quote.
void AppendQuoted(std::wstring& line, const std::wstring& argument) {
  // Quotes go on even when there is no space, so an empty argument still arrives as one.
  // Backslashes are held back until the next character shows whether they must double: a\"b
  // becomes "a\\\"b", its one backslash growing to 1 * 2 + 1 = 3.
  line += L'"';
  std::size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    if (c == L'"') backslashes = backslashes * 2 + 1;
    line.append(backslashes, L'\\');
    backslashes = 0;
    line += c;
  }
  line.append(backslashes * 2, L'\\');
  line += L'"';
}

// Opens a handle that a child can inherit, or throws, so callers never pass on
// INVALID_HANDLE_VALUE. The caller owns the handle and closes its copy once the child has started.
HANDLE Inheritable(const std::wstring& name, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE handle = ::CreateFileW(name.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open a standard handle");
  return handle;
}

// `line` is taken by value because CreateProcessW may write into the buffer it is given. The
// program is named separately, so the system does not search for it by the line's first word.
// Inheritance passes on every inheritable handle of this process, not just the three named here.
// The creation flags stay 0: a new process group would start with Ctrl-C disabled.
PROCESS_INFORMATION StartLine(const std::filesystem::path& program, std::wstring line, HANDLE in,
                              HANDLE out, HANDLE err, const std::filesystem::path& working = {}) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                        working.empty() ? nullptr : working.c_str(), &startup, &process)) {
    throw std::runtime_error("cannot start " + testing::Utf8(program));
  }
  return process;
}

PROCESS_INFORMATION Start(const std::filesystem::path& program,
                          const std::vector<std::string>& arguments, HANDLE in, HANDLE out,
                          HANDLE err, const std::filesystem::path& working = {}) {
  return StartLine(program, CommandLineOf(program, arguments), in, out, err, working);
}

DWORD Await(PROCESS_INFORMATION& process) {
  // TerminateProcess only asks for the end, so a second wait follows it; a run that overstays then
  // reports the status 0xdead.
  if (::WaitForSingleObject(process.hProcess, kPatienceMs) != WAIT_OBJECT_0) {
    ::TerminateProcess(process.hProcess, 0xdead);
    ::WaitForSingleObject(process.hProcess, INFINITE);
  }
  DWORD status = 0;
  ::GetExitCodeProcess(process.hProcess, &status);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  // The cleared handles tell ~RedirectedChild that this process has already been waited for.
  process = {};
  return status;
}

// Binary mode keeps "\r\n" as the child wrote it. A file that cannot be opened reads as empty.
std::string ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The test process takes the Ctrl-C it sends to its console, and goes on.
BOOL WINAPI TakeCtrlC(DWORD event) { return event == CTRL_C_EVENT ? TRUE : FALSE; }

}  // namespace

std::wstring CommandLineOf(const std::filesystem::path& program,
                           const std::vector<std::string>& arguments) {
  std::wstring line;
  // The program's own path goes first because the C runtime takes the first word as argv[0].
  AppendQuoted(line, program.wstring());
  for (const std::string& argument : arguments) {
    line += L' ';
    AppendQuoted(line, platform::Widen(argument));
  }
  return line;
}

RedirectedChild::RedirectedChild(const std::filesystem::path& program,
                                 const std::vector<std::string>& arguments,
                                 const std::filesystem::path& working)
    : RedirectedChild(program, CommandLineOf(program, arguments), working) {}

RedirectedChild::RedirectedChild(const std::filesystem::path& program, const std::wstring& line,
                                 const std::filesystem::path& working) {
  HANDLE in = Inheritable(L"NUL", GENERIC_READ, OPEN_EXISTING);
  HANDLE out = Inheritable((folder_.path() / "out").wstring(), GENERIC_WRITE, CREATE_ALWAYS);
  HANDLE err = Inheritable((folder_.path() / "err").wstring(), GENERIC_WRITE, CREATE_ALWAYS);
  try {
    // On failure the constructor throws and no destructor of this class runs, so the three handles
    // are closed in the catch block as well as after a good start.
    process_ = StartLine(program, line, in, out, err, working);
  } catch (...) {
    ::CloseHandle(in), ::CloseHandle(out), ::CloseHandle(err);
    throw;
  }
  ::CloseHandle(in), ::CloseHandle(out), ::CloseHandle(err);
}

RedirectedChild::~RedirectedChild() {
  // Without a call to Finish the child may still be running with its output files open. It is
  // waited for here, before the member folder_ is destroyed.
  if (process_.hProcess) Await(process_);
}

ConsoleRun RedirectedChild::Finish() {
  ConsoleRun run;
  // The wait comes before the reads, so both files hold the whole output.
  run.status = Await(process_);
  run.out = ReadFileBytes(folder_.path() / "out");
  run.err = ReadFileBytes(folder_.path() / "err");
  return run;
}

ConsoleRun RunRedirected(const std::filesystem::path& program,
                         const std::vector<std::string>& arguments,
                         const std::filesystem::path& working) {
  return RedirectedChild(program, arguments, working).Finish();
}

ConsoleRun RunIntoClosedPipe(const std::filesystem::path& program,
                             const std::vector<std::string>& arguments) {
  testing::TempFolder folder;
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE read_end = nullptr, write_end = nullptr;
  // The reading end is closed before the child starts. Both ends are inheritable, so otherwise the
  // child would hold a reader itself and its writes would not fail.
  if (!::CreatePipe(&read_end, &write_end, &inherit, 0)) throw std::runtime_error("no pipe");
  ::CloseHandle(read_end);
  HANDLE in = Inheritable(L"NUL", GENERIC_READ, OPEN_EXISTING);
  HANDLE err = Inheritable((folder.path() / "err").wstring(), GENERIC_WRITE, CREATE_ALWAYS);
  PROCESS_INFORMATION process{};
  try {
    process = Start(program, arguments, in, write_end, err);
  } catch (...) {
    ::CloseHandle(in), ::CloseHandle(write_end), ::CloseHandle(err);
    throw;
  }
  ::CloseHandle(in), ::CloseHandle(write_end), ::CloseHandle(err);
  ConsoleRun run;
  run.status = Await(process);
  run.err = ReadFileBytes(folder.path() / "err");
  return run;
}

OwnConsole::OwnConsole() {
  ::FreeConsole();
  // When no console can be had, screen_ keeps INVALID_HANDLE_VALUE, and ok() tells the caller so.
  if (!::AllocConsole()) return;
  // Not SetConsoleCtrlHandler(nullptr, TRUE): children would inherit that, and ignore Ctrl-C.
  ::SetConsoleCtrlHandler(TakeCtrlC, TRUE);
  screen_ = Inheritable(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING);
  // Wide enough that no report line wraps.
  ::SetConsoleScreenBufferSize(screen_, COORD{200, 300});
}

OwnConsole::~OwnConsole() {
  ::SetConsoleCtrlHandler(TakeCtrlC, FALSE);
  if (screen_ != INVALID_HANDLE_VALUE) ::CloseHandle(screen_);
  ::FreeConsole();
}

ConsoleRun OwnConsole::Run(const std::filesystem::path& program,
                           const std::vector<std::string>& arguments) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  ::GetConsoleScreenBufferInfo(screen_, &info);
  // A buffer of 200 by 300 gives 60000 cells to blank, so that text from an earlier run cannot
  // show up in this one's rows.
  const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
  DWORD done = 0;
  ::FillConsoleOutputCharacterW(screen_, L' ', cells, COORD{0, 0}, &done);
  ::SetConsoleCursorPosition(screen_, COORD{0, 0});

  HANDLE in = Inheritable(L"NUL", GENERIC_READ, OPEN_EXISTING);
  PROCESS_INFORMATION process = Start(program, arguments, in, screen_, screen_);
  ::CloseHandle(in);
  ConsoleRun run;
  run.status = Await(process);

  ::GetConsoleScreenBufferInfo(screen_, &info);
  // A cursor at column 0 of row 3 means that rows 0 to 2 hold text, so 3 rows; at column 5 of row
  // 3 that row is begun too, so 4.
  const SHORT rows =
      static_cast<SHORT>(info.dwCursorPosition.Y + (info.dwCursorPosition.X ? 1 : 0));
  std::wstring row(static_cast<std::size_t>(info.dwSize.X), L' ');
  for (SHORT y = 0; y < rows; ++y) {
    DWORD read = 0;
    ::ReadConsoleOutputCharacterW(screen_, row.data(), static_cast<DWORD>(row.size()), COORD{0, y},
                                  &read);
    std::wstring text = row.substr(0, read);
    // For a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole row is
    // erased and only its "\n" remains.
    text.erase(text.find_last_not_of(L' ') + 1);
    run.out += platform::Narrow(text) + "\n";
  }
  return run;
}

ConsoleRun CtrlCWhileItSpeaks(const std::filesystem::path& program,
                              const std::vector<std::string>& arguments) {
  testing::TempFolder folder;
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE read_end = nullptr, write_end = nullptr;
  // The tiny size is what holds the child in its first write. The reading end is then made
  // non-inheritable, so that only this process has it.
  if (!::CreatePipe(&read_end, &write_end, &inherit, 1)) throw std::runtime_error("no pipe");
  ::SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
  HANDLE in = Inheritable(L"NUL", GENERIC_READ, OPEN_EXISTING);
  HANDLE out = Inheritable((folder.path() / "out").wstring(), GENERIC_WRITE, CREATE_ALWAYS);
  PROCESS_INFORMATION process{};
  try {
    process = Start(program, arguments, in, out, write_end);
  } catch (...) {
    ::CloseHandle(in), ::CloseHandle(out), ::CloseHandle(write_end), ::CloseHandle(read_end);
    throw;
  }
  ::CloseHandle(in), ::CloseHandle(out), ::CloseHandle(write_end);
  // The first bytes on standard error: the program is past its start and in its first write.
  DWORD waiting = 0;
  const ULONGLONG give_up = ::GetTickCount64() + kPatienceMs;
  // The peek leaves the bytes in the pipe, so the child stays held. It fails once the child has
  // ended without writing, which also ends the loop.
  while (::PeekNamedPipe(read_end, nullptr, 0, nullptr, &waiting, nullptr) && waiting == 0 &&
         ::GetTickCount64() < give_up) {
    ::Sleep(1);
  }
  PressCtrlC();
  // The event reaches the program on a thread the system starts in it, some time later; the
  // program stays held in its write until the pipe is read.
  ::Sleep(1000);
  ConsoleRun run;
  char buffer[4096];
  DWORD got = 0;
  // This process has closed its own writing end, so ReadFile fails once the child's is gone, and
  // the loop ends.
  while (::ReadFile(read_end, buffer, sizeof buffer, &got, nullptr) && got > 0) {
    run.err.append(buffer, got);
  }
  ::CloseHandle(read_end);
  // Only after the pipe is drained: a child still held in a write could not end, and the wait
  // would run out.
  run.status = Await(process);
  run.out = ReadFileBytes(folder.path() / "out");
  return run;
}

bool PressCtrlC() { return ::GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0) != 0; }

}  // namespace zrecfix::automation
