// The main window's own texts, in UTF-8, for both programs.
#pragma once

#include <string_view>

namespace zrecfix {

inline constexpr std::string_view kWindowCaption = "Корректор USB zrec-файлов";
inline constexpr std::string_view kCheckButtonText = "Проверить";
inline constexpr std::string_view kCorrectButtonText = "Исправить";
// Shown in the error box when the window cannot be made.
inline constexpr std::string_view kNoWindowText = "Не удалось создать главное окно";

}  // namespace zrecfix
