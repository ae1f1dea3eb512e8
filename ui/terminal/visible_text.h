// Text for a terminal that shows what it holds: a name may carry any byte but "/" and NUL, and
// a line end, a carriage return or an escape sequence in it would split or hide its line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zrecfix {

// `text` with what a terminal would act on written as ls -b writes it: a backslash as "\\" (but
// where it is the path separator, as on Windows, and no name can hold one), the
// controls with a C escape as it ("\a", "\b", "\t", "\n", "\v", "\f", "\r"), every other byte
// below 0x20 and 0x7F as "\ooo" in three octal digits (ESC as "\033"), each byte of a C1 control
// (U+0080 to U+009F in UTF-8) so, and each byte that is not part of a well-formed UTF-8 character
// (an overlong form, a surrogate, a code point past U+10FFFF included) so too. Unlike ls -b, a
// blank stays a blank: a report line is read, not pasted into a shell. Well-formed characters
// from U+00A0 up stay as they are.
std::string VisibleText(std::string_view text);

// The first `columns` characters of `text` (UTF-8 as VisibleText leaves it, one column a
// character), or all of it when it is shorter.
std::string FirstColumns(std::string_view text, std::size_t columns);

}  // namespace zrecfix
