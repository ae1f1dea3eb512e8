// Names made visible for a terminal: a table of bytes a terminal would act on.
#include "ui/terminal/visible_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform.h"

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
      {"0000\t4\a\b\v\f", "0000\\t4\\a\\b\\v\\f"},
      {"a\x1b[2Jb", "a\\033[2Jb"},
      {std::string("a\0b", 3), "a\\000b"},
      {"\x7f\x1f ~", "\\177\\037 ~"},
      {"Нет доступа", "Нет доступа"},
      {"\xff\xfe", "\\377\\376"},
      {"\xd0", "\\320"},                             // a character cut short at the end
      {"\xd0\x41", "\\320A"},                        // a lead byte without its continuation
      {"\xc0\xaf", "\\300\\257"},                    // an overlong "/"
      {"\xed\xa0\x80", "\\355\\240\\200"},           // a surrogate
      {"\xf4\x90\x80\x80", "\\364\\220\\200\\200"},  // past U+10FFFF
      {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},      // U+1F600
      {"a\xc2\x9b"
       "31mb",
       "a\\302\\23331mb"},                                           // CSI, a C1 control
      {"\xc2\x80\xc2\x9f\xc2\xa0", "\\302\\200\\302\\237\xc2\xa0"},  // U+00A0 is no control

  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(VisibleText(c.text), c.shown);
  }
  // A backslash and n must not read as a line end; where the backslash separates folders, a
  // path reads as typed.
  EXPECT_EQ(VisibleText("bs\\nx"), platform::PathSeparator() == '\\' ? "bs\\nx" : "bs\\\\nx");
}

TEST(FirstColumns, CutsWholeCharacters) {
  EXPECT_EQ(FirstColumns("abc", 5), "abc");
  EXPECT_EQ(FirstColumns("abc", 2), "ab");
  EXPECT_EQ(FirstColumns("ok…ошибки", 4), "ok…о");
  EXPECT_EQ(FirstColumns("ok…", 0), "");
}

}  // namespace
}  // namespace zrecfix
