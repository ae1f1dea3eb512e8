// The texts of the terminal mode and of the command line, in UTF-8, for both programs: the
// notices on standard error (each written after "zrecfix: "), the reasons and details of a file,
// the summary, and the parts of the answer to --help.
#pragma once

#include <string_view>

namespace zrecfix {

// What the program writes on its standard error about its command line, each followed by what
// it is about.
inline constexpr std::string_view kUnknownOptionWarning = "неизвестный параметр не учитывается: ";
inline constexpr std::string_view kFurtherFolderWarning =
    "берётся только первая папка, эта не учитывается: ";
inline constexpr std::string_view kUnknownOptionError = "неизвестный параметр: ";
inline constexpr std::string_view kAmbiguousOptionWarning =
    "неоднозначное сокращение параметра не учитывается: ";
inline constexpr std::string_view kAmbiguousOptionError = "неоднозначное сокращение параметра: ";
inline constexpr std::string_view kReplyWithCommandError =
    "--help и --version нельзя указать вместе с --check или --correct";
inline constexpr std::string_view kBothModesError = "--check и --correct нельзя указать вместе";
inline constexpr std::string_view kUsageHint = "справка: zrecfix --help";
// The terminal mode's notices on standard error: at the first stop request and when the command
// could not run at all (a stopped command's: scan/report_texts.h).
// The notice at the first stop names what asked for it: Ctrl-C (and the console's Ctrl-Break),
// SIGTERM, or a closed terminal, after which no second request can come from it.
inline constexpr std::string_view kStoppingNotice =
    "остановка после текущего блока файла; повторный Ctrl-C — выход сразу";
inline constexpr std::string_view kStoppingOnTerminateNotice =
    "получен SIGTERM: остановка после текущего блока файла; повторный SIGTERM — выход сразу";
inline constexpr std::string_view kStoppingOnHangUpNotice =
    "терминал закрыт (SIGHUP): остановка после текущего блока файла";
inline constexpr std::string_view kNoCommandText = "команду не удалось выполнить";

// The Linux program's answer to --help, after its name and version, is made of these parts
// (LinuxUsageText); the console program's shares the options and the exit status.
inline constexpr std::string_view kUsagePlaces =
    "Использование: zrecfix [ПАПКА|URI]\n"
    "               zrecfix --check|--correct [-v] [ПАПКА|URI]...\n"
    "               zrecfix -h|--help|-V|--version\n"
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
// The options: the replies, the two commands (which the console program, having no window,
// says in its own words), and the rest.
inline constexpr std::string_view kUsageOptionsReplies =
    "  -h, --help     показать эту справку и выйти\n"
    "  -V, --version  показать версию и выйти\n";
inline constexpr std::string_view kUsageOptionsCommands =
    "  --check        проверить без окна: строки отчёта в стандартный вывод\n"
    "  --correct      проверить и исправить без окна\n";
inline constexpr std::string_view kUsageOptions =
    "  --             всё, что дальше, считается папкой, даже если начинается с «-»\n"
    "Короткие параметры можно писать вместе (-vV), длинные — сокращать, пока\n"
    "сокращение не подходит к двум (--chec, но не --c). --help и --version вместе\n"
    "с --check или --correct — ошибка командной строки (16).\n";
inline constexpr std::string_view kUsageTerminalIntro =
    "\n"
    "С --check и --correct окно не открывается и дисплей не нужен (годится и\n"
    "по SSH). Ход обработки большого файла виден в стандартном потоке ошибок,\n"
    "если это терминал, программа не в фоне и TERM не dumb; не помещается по\n"
    "ширине — не выводится. Ctrl-C или сигнал SIGTERM останавливает работу на\n"
    "границе блока текущего файла, повторный Ctrl-C или SIGTERM завершает\n"
    "программу сразу. Код выхода — сумма:\n";
// The exit status, but for the stop (32), whose causes differ between the two systems.
inline constexpr std::string_view kUsageExitStatus =
    "   0  у всех файлов строка кончается на «ok»\n"
    "   1  повреждённые записи исправлены: строка с числом ошибок после --correct\n"
    "   2  исправления записаны, но проверить их на самой флешке нельзя (NTFS\n"
    "      и exFAT через FUSE, данные внутри таблиц файловой системы): извлеките\n"
    "      флешку, вставьте снова и проверьте (--check)\n"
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

inline constexpr std::string_view kEmptyFolderError = "пустое имя папки в командной строке";
// Without a folder argument, the folder the rules took, before its first line.
inline constexpr std::string_view kFolderTakenNotice = "папка: ";

// Standard output took no more lines: the command stops as at Ctrl-C, and this says why.
inline constexpr std::string_view kOutputFailedNotice =
    "стандартный вывод не принимает строки, работа остановлена: ";
inline constexpr std::string_view kOutputReaderGone = "читающая сторона канала закрыта";
inline constexpr std::string_view kOutputNoSpace = "нет места на флешке (диске)";
inline constexpr std::string_view kOutputClosed = "стандартный вывод закрыт";
inline constexpr std::string_view kOutputIoError = "ошибка ввода-вывода";
inline constexpr std::string_view kOutputOtherError = "системная ошибка";

// A stop before the last of several folders: how many were not begun, after this.
inline constexpr std::string_view kFoldersNotReachedNotice = "не проверено папок: ";

// Without a display the window cannot open; a script that meant the terminal mode learns how.
inline constexpr std::string_view kNoDisplayError =
    "нет дисплея, окно не открыть; без окна: zrecfix --check ПАПКА или zrecfix --correct ПАПКА";

// The command ran out of memory (std::bad_alloc, whose own name tells a user nothing).
inline constexpr std::string_view kOutOfMemoryNotice =
    "не хватило памяти; закройте лишние программы и запустите команду ещё раз";

// Why a file's line ends in an error, after the file's path and ": ".
inline constexpr std::string_view kReasonReadOnlyFileSystem = "файловая система только для чтения";
inline constexpr std::string_view kReasonNoPermission = "нет прав на доступ к файлу";
inline constexpr std::string_view kReasonLink = "это символьная ссылка, а не файл";
inline constexpr std::string_view kReasonNotRegular = "это не обычный файл";
inline constexpr std::string_view kReasonLocked = "файл занят другим запуском zrecfix";
inline constexpr std::string_view kReasonGone = "файла больше нет";
inline constexpr std::string_view kReasonCannotOpen = "файл не открывается";
inline constexpr std::string_view kReasonRead =
    "ошибка чтения с флешки (диска) или файл укорочен во время проверки";
inline constexpr std::string_view kReasonWrite =
    "исправление не записано на флешку (диск) или флешка (диск) не вернула его при проверке";

// -v: what the record rule leaves alone in a file, on indented lines after its line: the records
// of other damage, then those of each kind, each kind on a line further in and its first records
// on lines further in again, as "запись N (байт 16·N)", for a flipped bit followed by ": " and
// "байт B, бит K" (two of them joined by " или "); "…" on a line of its own for the rest.
inline constexpr std::string_view kDetailIndent = "    ";
inline constexpr std::string_view kDetailStep = "  ";
inline constexpr std::string_view kDetailOtherDamage =
    "записей с другим повреждением контрольного байта (не исправляются): ";
inline constexpr std::string_view kDetailFlippedBit =
    "записей, которые объяснил бы один неверный бит: ";
inline constexpr std::string_view kDetailNearMiss = "записей с неполным известным повреждением: ";
inline constexpr std::string_view kDetailOtherKind = "записей с иным повреждением: ";
inline constexpr std::string_view kDetailRecord = "запись ";
inline constexpr std::string_view kDetailRecordOffset = " (байт ";
inline constexpr std::string_view kDetailByte = "байт ";
inline constexpr std::string_view kDetailBit = ", бит ";
inline constexpr std::string_view kDetailOr = " или ";
inline constexpr std::string_view kDetailMore = "…";
inline constexpr std::string_view kDetailTailBytes = "байт после последней целой записи: ";
inline constexpr std::string_view kDetailTooShort = "файл короче одной записи (16 байт)";
// -v, on standard error after each folder's summary: the folder, then the records of other
// damage in its files, and when there are any, those of each kind, closed by ")".
inline constexpr std::string_view kTotalsOtherDamage = ": записей с другим повреждением ";
inline constexpr std::string_view kTotalsFlippedBit = " (один неверный бит ";
inline constexpr std::string_view kTotalsNearMiss = ", неполное известное повреждение ";
inline constexpr std::string_view kTotalsOtherKind = ", иное повреждение ";

// The closing summary on standard error: the folder, then these each before its count, and the
// seconds. Each kind of file is named in full, so that the files with an error are never read as
// a count of the damaged records that the lines above call "ошибки".
inline constexpr std::string_view kSummaryFiles = ": файлов: ";
inline constexpr std::string_view kSummaryOk = "; ok: ";
inline constexpr std::string_view kSummaryDamaged = "; с повреждёнными записями: ";
inline constexpr std::string_view kSummaryErrors = "; с ошибкой доступа, чтения или записи: ";
// After a stop: the file it cut short (its line ends in " Прервано") and the files not begun.
inline constexpr std::string_view kSummaryStopped = "; прервано: ";
inline constexpr std::string_view kSummaryNotReached = "; не начато: ";
inline constexpr std::string_view kSummaryTime = "; время: ";
inline constexpr std::string_view kSummarySeconds = " с";

// The terminal mode's parts of the answer to --help, after the rest: -v, then what several
// folders, names and failed output give, then the POSIX entry's signals and display.
inline constexpr std::string_view kTerminalUsageHeading =
    "\nВ режиме терминала (--check, --correct):\n";
// -v: what both terminal programs say of it, but for where the summary shows without it, which
// names the terminal here and the console window in the console program.
inline constexpr std::string_view kVerboseUsageHead =
    "  -v, --verbose  после строки файла — строки с отступом: записи, чей\n"
    "                 контрольный байт неверен, но не тем известным образом\n"
    "                 (не меняются; их число по видам: один неверный бит,\n"
    "                 неполное известное повреждение, иное; первые записи\n"
    "                 каждого вида, номера с 0), байты после последней целой\n"
    "                 записи, файл короче одной записи; в конце — итог\n";
inline constexpr std::string_view kVerboseUsageSummary =
    "                 в стандартном потоке ошибок (без -v итог выводится,\n"
    "                 только если это терминал). Код выхода от -v не меняется:\n";
inline constexpr std::string_view kVerboseUsageTail =
    "                 «ok» значит «нет записей с известным повреждением», а не\n"
    "                 «файл цел».\n";
// What several folders, names and failed output give: the parts both terminal programs share,
// around the Linux program's own (the folder it took, and control bytes, which names on Linux
// may hold and Windows names cannot).
inline constexpr std::string_view kFoldersUsageOrder =
    "Проверяется каждая указанная ПАПКА, по порядку; если их несколько, строкам\n"
    "каждой предшествует строка «==> ПАПКА <==», а код выхода складывается по\n"
    "всем папкам. Пустое имя папки — ошибка командной строки (16).\n";
inline constexpr std::string_view kFoldersUsageLinux =
    "Без ПАПКИ перед отчётом в стандартном потоке ошибок названа взятая папка\n"
    "(«zrecfix: папка: …»); итог после остановки считает и прерванный файл,\n"
    "и не начатые.\n"
    "Управляющие байты в именах файлов и в сообщениях выводятся, как в ls -b\n"
    "(\\n, \\r, \\t, \\\\, \\033…), байты не в UTF-8 — восьмеричным кодом (\\377):\n"
    "одна строка на файл и на сообщение всегда.\n";
inline constexpr std::string_view kFoldersUsageReasons =
    "Почему файл не открылся, не прочитан или не записан, сказано в стандартном\n"
    "потоке ошибок. Если стандартный вывод не принимает строк (канал закрыт,\n"
    "нет места), работа останавливается, как по Ctrl-C, с кодом 8.\n";
inline constexpr std::string_view kSignalsUsage =
    "SIGHUP (обрыв SSH, закрытое окно терминала) и SIGTERM останавливают, как\n"
    "Ctrl-C; сигналы закрытого терминала (SIGHUP, за ним SIGTERM) — одна\n"
    "остановка, не выход сразу. Сигнал, который запустивший оставил\n"
    "игнорируемым (nohup), так и остаётся. Окно на SIGTERM, SIGHUP и SIGINT\n"
    "останавливает работу на границе блока и закрывается. Без дисплея окно не\n"
    "открывается: программа говорит об этом и выходит с кодом 8.\n";

}  // namespace zrecfix
