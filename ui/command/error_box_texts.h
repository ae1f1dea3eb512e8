// What the error box of either window says for the failures that are no file's, in UTF-8: what
// happened and what to do. A command that failed so leaves both buttons disabled, hence the
// advice to start the program again.
#pragma once

#include <string_view>

namespace zrecfix {

// For std::bad_alloc, whose own what() is a name no user can act on.
inline constexpr std::string_view kOutOfMemoryText =
    "Не хватило памяти. Закройте zrecfix и лишние программы и запустите zrecfix снова. Если шло "
    "исправление, нажмите «Исправить» ещё раз, а потом «Проверить».";
// The system would not give the program an event object (Windows).
inline constexpr std::string_view kNoSystemResourcesText =
    "Системе не хватило ресурсов. Закройте zrecfix и лишние программы (или перезагрузите "
    "компьютер) и запустите zrecfix снова. Если шло исправление, нажмите «Исправить» ещё раз, а "
    "потом «Проверить».";
// The window's thread did not take a report line from the command (Windows).
inline constexpr std::string_view kReportSilentText =
    "Окно отчёта не ответило, команда остановлена. Закройте zrecfix и запустите его снова. Если "
    "шло исправление, нажмите «Исправить» ещё раз, а потом «Проверить».";

}  // namespace zrecfix
