// UTF-8 inside the program, UTF-16 at the Windows API: the conversions between them.
#pragma once

#include <string>
#include <string_view>

namespace zrecfix::platform {

// UTF-16 form of UTF-8 `text`; invalid sequences become U+FFFD.
std::wstring Widen(std::string_view text);

// UTF-8 form of UTF-16 `text`; unpaired surrogates become U+FFFD.
std::string Narrow(std::wstring_view text);

// The UTF-16 form of UTF-8 `path` for the file functions: paths of MAX_PATH characters or more
// reach them only in their "\\?\" form: "\\?\UNC\" for a network path, "\\?\" in place of
// "\\.\" for a device path. A path already in that form is left as it is at any length.
std::wstring FileApiPath(const std::string& path);

}  // namespace zrecfix::platform
