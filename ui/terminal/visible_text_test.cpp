// Names made visible for a terminal: a table of bytes a terminal would act on.
#include "ui/terminal/visible_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zrecfix {
namespace {

TEST(VisibleText, WritesControlBytesAndBrokenUtf8AsEscapes) {
  struct Case {
    std::string text, shown;
  };
  const std::vector<Case> cases = {
      {"00004-010120-120000.zrec…ok", "00004-010120-120000.zrec…ok"},
      {"00004-\n10120-120000.zrec", "00004-\\n10120-120000.zrec"},
      {"\r\r\r\r7-010120-120000.zrec", "\\r\\r\\r\\r7-010120-120000.zrec"},
      {"0000\t4", "0000\\t4"},
      {"a\x1b[2Jb", "a\\x1b[2Jb"},
      {std::string("a\0b", 3), "a\\x00b"},
      {"\x7f\x1f ~", "\\x7f\\x1f ~"},
      {"Нет доступа", "Нет доступа"},
      {"\xff\xfe", "\\xff\\xfe"},
      {"\xd0", "\\xd0"},                             // a character cut short at the end
      {"\xd0\x41", "\\xd0A"},                        // a lead byte without its continuation
      {"\xc0\xaf", "\\xc0\\xaf"},                    // an overlong "/"
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},           // a surrogate
      {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},  // past U+10FFFF
      {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},      // U+1F600
      {"\\n", "\\n"},                                // a backslash stays one
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(VisibleText(c.text), c.shown);
  }
}

TEST(FirstColumns, CutsWholeCharacters) {
  EXPECT_EQ(FirstColumns("abc", 5), "abc");
  EXPECT_EQ(FirstColumns("abc", 2), "ab");
  EXPECT_EQ(FirstColumns("ok…ошибки", 4), "ok…о");
  EXPECT_EQ(FirstColumns("ok…", 0), "");
}

}  // namespace
}  // namespace zrecfix
