// The local path in a file:// URI, as file managers pass folders to the programs they start.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zrecfix {

// Whether `text` begins with the scheme "file:" (in any letter case).
bool IsFileUri(std::string_view text);

// The path that the file URI `uri` names on this machine, its percent escapes decoded into the
// bytes they stand for (UTF-8 names such as Cyrillic ones come back as written): for
// "file:///media/ivan/%D0%A4%D0%BB%D0%B5%D1%88%D0%BA%D0%B0%201", "/media/ivan/Флешка 1". The
// authority must be empty or "localhost"; "file:/path" is taken too. A query ("?...") or a
// fragment ("#...") is left out. Nothing when `uri` is no
// file URI, names another host, has no absolute path, or has an escape that is broken or stands
// for a zero byte.
std::optional<std::string> FileUriPath(std::string_view uri);

}  // namespace zrecfix
