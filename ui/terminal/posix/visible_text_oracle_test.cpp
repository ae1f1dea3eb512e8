// Which bytes stay as they are, against the C library's UTF-8 decoder (iconv) as the oracle; and
// how the others are written, against ls -b.
#include <gtest/gtest.h>
#include <iconv.h>

#include <fstream>
#include <string>
#include <vector>

#include "testing/child_process_posix.h"
#include "testing/temp_folder.h"
#include "ui/terminal/visible_text.h"

namespace zrecfix {
namespace {

// Whether iconv takes all of `text` as UTF-8.
bool IconvTakesUtf8(const std::string& text) {
  iconv_t converter = ::iconv_open("UTF-32LE", "UTF-8");
  if (converter == reinterpret_cast<iconv_t>(-1)) return false;
  std::string in = text, out(text.size() * 4 + 4, '\0');
  char* in_at = in.data();
  char* out_at = out.data();
  std::size_t in_left = in.size(), out_left = out.size();
  const bool taken =
      ::iconv(converter, &in_at, &in_left, &out_at, &out_left) != static_cast<std::size_t>(-1) &&
      in_left == 0;
  ::iconv_close(converter);
  return taken;
}

// Every sequence of up to two bytes from 0x80 up, and three-byte ones from the edges of the
// ranges, stays as it is exactly when iconv takes it as UTF-8.
TEST(VisibleText, KeepsExactlyWhatTheCLibraryTakesAsUtf8) {
  std::vector<std::string> texts;
  for (int a = 0x80; a <= 0xFF; ++a) {
    texts.push_back(std::string(1, static_cast<char>(a)));
    for (int b = 0x00; b <= 0xFF; b += 0x0F) {
      texts.push_back({static_cast<char>(a), static_cast<char>(b)});
      for (int c : {0x7F, 0x80, 0xBF, 0xC0}) {
        texts.push_back({static_cast<char>(a), static_cast<char>(b), static_cast<char>(c)});
        texts.push_back({static_cast<char>(a), static_cast<char>(b), static_cast<char>(c),
                         static_cast<char>(0x80)});
      }
    }
  }
  for (const std::string& text : texts) {
    bool printable = true;
    for (char byte : text) printable = printable && (static_cast<unsigned char>(byte) >= 0x20);
    if (!printable || text.find('\x7f') != std::string::npos) continue;
    // The C1 controls are well-formed UTF-8, and escaped all the same (ls -b below).
    bool c1 = false;
    for (std::size_t k = 0; k + 1 < text.size(); ++k) {
      const auto lead = static_cast<unsigned char>(text[k]);
      const auto next = static_cast<unsigned char>(text[k + 1]);
      c1 = c1 || (lead == 0xC2 && next >= 0x80 && next < 0xA0);
    }
    if (c1) continue;
    EXPECT_EQ(VisibleText(text) == text, IconvTakesUtf8(text));
  }
}

// Each name as ls -b lists it in a UTF-8 locale; blanks, which ls -b escapes for a shell, are
// kept out, as a report line keeps them.
TEST(VisibleText, EscapesAsLsB) {
  const std::vector<std::string> names = {
      "00004-\n10120-120000.zrec",  // a line end
      "bs\\nx",                     // a backslash and n, which must not read as a line end
      "a\x1b[31mred",               // an escape sequence
      "csi\xc2\x9b"
      "31m",  // the same begun by the C1 control CSI
      "c1\xc2\x80\xc2\x9f",
      "\a\b\t\v\f\r\x01\x1f\x7f",
      "bad\xff\xfe\xd0",       // no UTF-8
      "\xed\xa0\x80\xc0\xaf",  // a surrogate, an overlong "/"
      "Данные…ok",
  };
  for (const std::string& name : names) {
    SCOPED_TRACE(::testing::PrintToString(name));
    testing::TempFolder folder;
    std::ofstream(folder.PathTo(name)).put('x');
    testing::PipedProcess ls({"ls", "-b", folder.FolderPath()}, {"LC_ALL=C.UTF-8"});
    const testing::ProgramRun run = ls.Finish();
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(VisibleText(name) + "\n", run.out);
  }
}

}  // namespace
}  // namespace zrecfix
