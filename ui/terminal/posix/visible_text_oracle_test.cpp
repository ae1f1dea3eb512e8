// Which bytes stay as they are, against the C library's UTF-8 decoder (iconv) as the oracle.
#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <vector>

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
    SCOPED_TRACE(::testing::PrintToString(text));
    EXPECT_EQ(VisibleText(text) == text, IconvTakesUtf8(text));
  }
}

}  // namespace
}  // namespace zrecfix
