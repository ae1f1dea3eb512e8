/*
 * Runs ConsoleOutput against real Windows handles: a console's screen buffer, the NUL device, a
 * file, a pipe without a reader, and no handle at all. The ConsoleScreen fixture gives a test its
 * own console and reads rows back from the screen, so those tests compare what a user would see.
 * The others check the bytes written or the fault reported. ConsoleOutput does not close its
 * handles, so each test closes those it opened.
 */
#include "ui/terminal/win32/console_output.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "platform/win32/wide_text.h"
#include "testing/temp_folder.h"

namespace zrecfix::win32 {
namespace {

// A console of the test process's own, with a blank screen; Wine gives a process started
// without a terminal one only after the one it has is freed, and one that takes text only when
// a display is there.
class ConsoleScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    ::FreeConsole();
    // A process can be attached to one console at a time, so this succeeds only after FreeConsole.
    ASSERT_TRUE(::AllocConsole());
    // CONOUT$ names the console's active screen buffer even when standard output is redirected.
    // Read access is needed to read rows back and for GetConsoleMode, on which ShowsProgress
    // depends.
    screen_ = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(screen_, INVALID_HANDLE_VALUE);
    ::SetConsoleScreenBufferSize(screen_, COORD{80, 50});
  }
  void TearDown() override {
    // TearDown runs even when an assertion in SetUp failed, so the handle may never have been
    // opened.
    if (screen_ != INVALID_HANDLE_VALUE) ::CloseHandle(screen_);
    ::FreeConsole();
  }
  // Row `y` of the screen, trailing blanks cut.
  std::string Row(SHORT y) const {
    // 80 matches the buffer width asked for in SetUp.
    std::wstring row(80, L' ');
    DWORD read = 0;
    ::ReadConsoleOutputCharacterW(screen_, row.data(), 80, COORD{0, y}, &read);
    row.resize(read);
    // On a blank row find_last_not_of returns npos, and npos + 1 wraps to 0, so the whole row is
    // erased and the result is "".
    row.erase(row.find_last_not_of(L' ') + 1);
    return platform::Narrow(row);
  }

  HANDLE screen_ = INVALID_HANDLE_VALUE;
};

TEST_F(ConsoleScreen, ShowsCyrillicWhateverTheCodePage) {
  ::SetConsoleOutputCP(437);
  // Code page 437 has no Cyrillic letters, so these rows come out right only if the text goes
  // through WriteConsoleW as UTF-16.
  ConsoleOutput output(screen_, screen_);
  EXPECT_EQ(output.WriteOut("00002-150224-235959.zrec… 3 ошибки\nНет Data-папки\n"),
            OutputFault::None);
  EXPECT_EQ(Row(0), "00002-150224-235959.zrec… 3 ошибки");
  EXPECT_EQ(Row(1), "Нет Data-папки");
}

// "> CON" and a handle inherited without read access: the console's mode cannot be asked, and
// Windows' GetConsoleMode fails; the text still goes through WriteConsoleW.
TEST_F(ConsoleScreen, ShowsCyrillicOnAConsoleHandleThatCannotBeRead) {
  ::SetConsoleOutputCP(437);
  // Without GENERIC_READ, IsConsole is false for this handle while MayBeConsole is still true. The
  // rows are read back through screen_, which shows the same buffer.
  HANDLE write_only = ::CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(write_only, INVALID_HANDLE_VALUE);
  {
    ConsoleOutput output(write_only, write_only);
    EXPECT_EQ(output.WriteOut("Нет Data-папки\n"), OutputFault::None);
    EXPECT_TRUE(output.WriteError("zrecfix: нет такой папки: E:\\Data\n"));
  }
  ::CloseHandle(write_only);
  EXPECT_EQ(Row(0), "Нет Data-папки");
  EXPECT_EQ(Row(1), "zrecfix: нет такой папки: E:\\Data");
}

// NUL is a character device as a console is; WriteConsoleW refuses it and the bytes go there.
TEST(ConsoleOutputDevice, WritesBytesToACharacterDeviceThatIsNoConsole) {
  HANDLE null_device = ::CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(null_device, INVALID_HANDLE_VALUE);
  // Makes sure the case is the intended one: WriteText tries WriteConsoleW first only when this is
  // true.
  ASSERT_TRUE(MayBeConsole(null_device));
  ConsoleOutput output(null_device, null_device);
  EXPECT_FALSE(output.ShowsProgress());
  EXPECT_EQ(output.WriteOut("00001-010124-120000.zrec…ok\n"), OutputFault::None);
  // The first write cleared the flag for standard output, so this one goes straight to bytes.
  // Standard error has a flag of its own and goes through the refusal separately in the next
  // write.
  EXPECT_EQ(output.WriteOut("Нет Data-папки\n"), OutputFault::None);
  EXPECT_TRUE(output.WriteError("zrecfix: остановлено\n"));
  ::CloseHandle(null_device);
}

TEST_F(ConsoleScreen, ProgressStandsInPlaceAndIsWipedBeforeTheLine) {
  ConsoleOutput output(screen_, screen_);
  ASSERT_TRUE(output.ShowsProgress());
  EXPECT_EQ(output.ProgressWidth() > 0, true);
  output.WriteOut("00001-010124-120000.zrec…ok\n");
  output.ShowProgress("00002-010124-120000.zrec… 37 %");
  EXPECT_TRUE(output.ProgressShown());
  // The new line is one column shorter than the one before. If the rest of the row were not
  // blanked, the old last character would stay and the row would end in "5 %%".
  output.ShowProgress("00002-010124-120000.zrec… 5 %");
  EXPECT_EQ(Row(1), "00002-010124-120000.zrec… 5 %");
  // An empty line moves the cursor to column 0 and blanks the row from there. The cursor stays at
  // that column, so the next WriteOut begins on the same row, with no gap or leftover.
  output.ShowProgress("");
  EXPECT_FALSE(output.ProgressShown());
  EXPECT_EQ(Row(1), "");
  output.WriteOut("00002-010124-120000.zrec… 1 ошибка\n");
  EXPECT_EQ(Row(0), "00001-010124-120000.zrec…ok");
  EXPECT_EQ(Row(1), "00002-010124-120000.zrec… 1 ошибка");
  EXPECT_EQ(Row(2), "");
}

TEST(ConsoleOutput, RedirectedTextIsUtf8WithCrlfLineEnds) {
  testing::TempFolder folder;
  const std::string path = folder.PathTo("out.txt");
  // The share mode is 0, so the file must be closed before ReadAll can open it.
  HANDLE file = ::CreateFileW(platform::Widen(path).c_str(), GENERIC_WRITE, 0, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  {
    ConsoleOutput output(file, file);
    EXPECT_FALSE(output.ShowsProgress());
    EXPECT_EQ(output.WriteOut("a… ошибка\nb\n"), OutputFault::None);
    EXPECT_TRUE(output.WriteError("zrecfix: ё\n"));
  }
  ::CloseHandle(file);
  const testing::Bytes bytes = testing::ReadAll(path);
  // Both streams write through one handle and so share one file position: the error text follows
  // the output. The ellipsis is the three bytes E2 80 A6, and each "\n" became "\r\n".
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
            "a\xE2\x80\xA6 \xD0\xBE\xD1\x88\xD0\xB8\xD0\xB1\xD0\xBA\xD0\xB0\r\nb\r\nzrecfix: "
            "\xD1\x91\r\n");
}

TEST(ConsoleOutput, AMissingHandleIsAClosedOutput) {
  for (HANDLE missing : {HANDLE{nullptr}, INVALID_HANDLE_VALUE}) {
    // WriteText turns both values away with ERROR_INVALID_HANDLE before any system call, and
    // OutputFaultOf maps that to Closed.
    ConsoleOutput output(missing, missing);
    EXPECT_EQ(output.WriteOut("line\n"), OutputFault::Closed);
    EXPECT_FALSE(output.WriteError("zrecfix: x\n"));
    EXPECT_FALSE(output.ShowsProgress());
  }
}

TEST(ConsoleOutput, AClosedPipeIsAReaderGone) {
  HANDLE read_end = nullptr, write_end = nullptr;
  ASSERT_TRUE(::CreatePipe(&read_end, &write_end, nullptr, 0));
  ::CloseHandle(read_end);
  // The read end is already closed, so the write fails at once instead of waiting in the pipe's
  // buffer.
  ConsoleOutput output(write_end, write_end);
  EXPECT_EQ(output.WriteOut("line\n"), OutputFault::ReaderGone);
  ::CloseHandle(write_end);
}

TEST(ConsoleOutput, EachSystemErrorOfAWriteIsTheFaultItMeans) {
  const struct {
    DWORD error;
    OutputFault fault;
  } cases[] = {
      {ERROR_SUCCESS, OutputFault::None},
      {ERROR_NO_DATA, OutputFault::ReaderGone},
      {ERROR_BROKEN_PIPE, OutputFault::ReaderGone},
      {ERROR_DISK_FULL, OutputFault::NoSpace},
      {ERROR_HANDLE_DISK_FULL, OutputFault::NoSpace},
      {ERROR_INVALID_HANDLE, OutputFault::Closed},
      {ERROR_WRITE_FAULT, OutputFault::IoError},
      {ERROR_CRC, OutputFault::IoError},
      {ERROR_ACCESS_DENIED, OutputFault::Other},
  };
  // The error code is printed on a failure to tell which row it was. ERROR_ACCESS_DENIED has no
  // case of its own and shows the default, Other.
  for (const auto& c : cases) EXPECT_EQ(OutputFaultOf(c.error), c.fault) << c.error;
}

}  // namespace
}  // namespace zrecfix::win32
