// What the command says on standard error about a named folder it cannot take, in UTF-8, after
// "zrecfix: " and followed by the folder: the window and the terminal mode say it alike.
#pragma once

#include <string_view>

namespace zrecfix {

inline constexpr std::string_view kFolderNotFound = "нет такой папки: ";
inline constexpr std::string_view kRelativeFolderNotFound =
    "текущая папка недоступна, относительный путь не найден: ";

}  // namespace zrecfix
