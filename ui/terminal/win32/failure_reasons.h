// Why a data file's pass ended in an error on Windows, in the user's words, looked at again
// right after the pass.
#pragma once

#include <string>

namespace zrecfix::win32 {

// Why the entry at `path` (UTF-8) did not open as the pass opens it (`check_only` chooses the
// access); empty when it opens now.
std::string WhyNotOpened(const std::string& path, bool check_only);

// Why the file at `path` (UTF-8) could not be read to its end, when this system can tell more
// than that a read failed (a OneDrive file that is not on this computer); else empty.
std::string WhyNotRead(const std::string& path);

}  // namespace zrecfix::win32
