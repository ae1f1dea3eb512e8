// Which folder entries are data files: the name alone decides.
#pragma once

#include <cstdint>
#include <string_view>

namespace zrecfix {

// The folder listing's pattern: "?" is one character, letters match in either case.
inline constexpr std::string_view kDataFilePattern = "?????-??????-??????.zrec";

// What a data file's name encodes: NNNNN-DDMMYY-hhmmss.zrec.
struct DataFileName {
  int number = 0;
  std::uint16_t day = 0, month = 0, year = 0;  // year is 2000 + YY
  std::uint16_t hour = 0, minute = 0, second = 0;
};

// True when `name` is a data file's name: 24 ASCII bytes that read as "%5d-%2hu%2hu%2hu-%2hu%2hu
// %2hu." in C's formatted input (each group skips leading white space, then takes up to its width,
// sign included), followed by "zrec" in any letter case; with a number above 0, a real date and a
// time of day. Stores what the name encodes in `parsed` when it is one.
bool ParseDataFileName(std::string_view name, DataFileName& parsed);

}  // namespace zrecfix
