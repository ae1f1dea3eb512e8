// The main window's own texts, in UTF-8, for both programs.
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

// What the Linux program writes on its standard error about its command line, each after
// "zrecfix: " and followed by what it is about.
inline constexpr std::string_view kUnknownOptionWarning = "неизвестный параметр не учитывается: ";
inline constexpr std::string_view kFurtherFolderWarning =
    "берётся только первая папка, эта не учитывается: ";
inline constexpr std::string_view kUnknownOptionError = "неизвестный параметр: ";
inline constexpr std::string_view kBothModesError = "--check и --correct нельзя указать вместе";
inline constexpr std::string_view kUsageHint = "справка: zrecfix --help";
inline constexpr std::string_view kFolderNotFound = "нет такой папки: ";
inline constexpr std::string_view kRelativeFolderNotFound =
    "рабочая папка недоступна, относительный путь не найден: ";

// The terminal mode's notices on standard error: at the first stop signal and when the command
// could not run at all (a stopped command's: scan/report_texts.h).
inline constexpr std::string_view kStoppingNotice =
    "остановка после текущего блока файла; повторный Ctrl-C — выход сразу";
inline constexpr std::string_view kNoCommandText = "команду не удалось выполнить";

// The Linux program's answer to --help, after its name and version, is made of these parts
// (LinuxUsageText); the console program's shares the options and the exit status.
inline constexpr std::string_view kUsagePlaces =
    "Использование: zrecfix [ПАПКА]\n"
    "               zrecfix --check [ПАПКА]\n"
    "               zrecfix --correct [ПАПКА]\n"
    "\n"
    "zrecfix проверяет zrec-файлы в папке Data, а командой «Исправить» (кнопка\n"
    "в окне или --correct) исправляет в них повреждённые контрольные байты.\n"
    "«Исправить» и --correct меняют файлы на месте и резервной копии не делают:\n"
    "работайте с копией папки Data на диске.\n"
    "\n"
    "При каждой команде (кнопка в окне, --check или --correct) папка Data\n"
    "берётся из первого подходящего места:\n"
    "  1. ПАПКА из командной строки: путь или адрес file://. Если в ней есть папка\n"
    "     Data, берётся она, иначе сама ПАПКА. Если ПАПКИ нет (например, опечатка),\n"
    "     другие места не просматриваются: в отчёте появится «Нет Data-папки».\n"
    "     Окно берёт только первую ПАПКУ, остальные не учитываются.\n"
    "  2. Папка Data рядом с запущенным файлом программы (годится и символьная\n"
    "     ссылка на программу, положенная рядом с Data).\n"
    "  3. Папка Data в корне подключённой флешки (тома в /media/ПОЛЬЗОВАТЕЛЬ/,\n"
    "     /run/media/ПОЛЬЗОВАТЕЛЬ/ или /media/), если папка Data есть ровно на\n"
    "     одной из них. Если на нескольких, укажите нужную флешку в командной\n"
    "     строке. Сетевые тома и тома FUSE (кроме fuseblk) не просматриваются.\n"
    "  Иначе в отчёте появится «Нет Data-папки».\n"
    "Папку data или DATA программа тоже примет, если такая папка одна, а папки\n"
    "с точным именем Data нет.\n"
    "\n";
inline constexpr std::string_view kUsageOptions =
    "  -h, --help     показать эту справку и выйти\n"
    "  -V, --version  показать версию и выйти\n"
    "  --check        проверить без окна: строки отчёта в стандартный вывод\n"
    "  --correct      проверить и исправить без окна\n"
    "  --             всё, что дальше, считается папкой, даже если начинается с «-»\n";
inline constexpr std::string_view kUsageTerminalIntro =
    "\n"
    "С --check и --correct окно не открывается и дисплей не нужен (годится и\n"
    "по SSH). Ход обработки большого файла виден в стандартном потоке ошибок,\n"
    "если это терминал. Ctrl-C или сигнал SIGTERM останавливает работу на границе\n"
    "блока текущего файла, повторный Ctrl-C завершает программу сразу. Код\n"
    "выхода — сумма:\n";
// The exit status, but for the stop (32), whose causes differ between the two systems.
inline constexpr std::string_view kUsageExitStatus =
    "   0  у всех файлов строка кончается на «ok»\n"
    "   1  повреждённые записи исправлены: строка с числом ошибок после --correct\n"
    "   4  повреждённые записи найдены и не исправлены: строка с числом ошибок\n"
    "      после --check\n"
    "   8  строка файла кончается на «Нет доступа», «Ошибка чтения» или «Ошибка\n"
    "      записи», папка Data прочитана не до конца или не читается,\n"
    "      проверять нечего (нет папки Data, нет zrec-файлов) или стандартный\n"
    "      вывод не принимает строк\n"
    "  16  ошибка в командной строке\n";
inline constexpr std::string_view kUsageExitStopped =
    "  32  работа остановлена (Ctrl-C, SIGTERM или SIGHUP)\n";
inline constexpr std::string_view kUsageGuide =
    "\n"
    "Что значит каждая строка отчёта и что делать дальше, написано в руководстве\n"
    "пользователя: /usr/share/doc/zrecfix/user-guide.ru.md (и в man zrecfix).\n";

}  // namespace zrecfix
