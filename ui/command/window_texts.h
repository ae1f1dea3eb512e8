// The main window's own texts, in UTF-8, for both programs. The terminal mode's and the command
// line's are in ui/terminal/terminal_texts.h.
#pragma once

#include <string_view>

namespace zrecfix {

inline constexpr std::string_view kWindowCaption = "Корректор USB zrec-файлов";
// Between the path of a Data folder that the Linux program found away from itself and the caption.
inline constexpr std::string_view kCaptionPathSeparator = " — ";
inline constexpr std::string_view kCheckButtonText = "Проверить";
inline constexpr std::string_view kCorrectButtonText = "Исправить";
// The report's name, as screen readers say it; the window does not show it.
inline constexpr std::string_view kReportName = "Отчёт";
// The reason a log-off or shutdown is held while a repair runs, as the system shows it.
inline constexpr std::string_view kRepairRunningReason = "Идёт исправление файлов";
// Shown in the error box when the window cannot be made.
inline constexpr std::string_view kNoWindowText = "Не удалось создать главное окно";

}  // namespace zrecfix
