// Text for a terminal that shows what it holds: a name may carry any byte but "/" and NUL, and
// a line end, a carriage return or an escape sequence in it would split or hide its line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zrecfix {

// `text` with each byte below 0x20 and 0x7F written as a visible escape ("\n", "\r", "\t", else
// "\xNN" in lower-case hex, as "\x1b"), and each byte that is not part of a well-formed UTF-8
// character (an overlong form, a surrogate, a code point past U+10FFFF included) as "\xNN".
// Well-formed characters from U+0080 up stay as they are.
std::string VisibleText(std::string_view text);

// The first `columns` characters of `text` (UTF-8 as VisibleText leaves it, one column a
// character), or all of it when it is shorter.
std::string FirstColumns(std::string_view text, std::size_t columns);

}  // namespace zrecfix
