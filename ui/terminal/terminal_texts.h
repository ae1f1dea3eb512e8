// The terminal mode's own texts, in UTF-8, each written after "zrecfix: " where it is a notice
// on standard error.
#pragma once

#include <string_view>

namespace zrecfix {

inline constexpr std::string_view kEmptyFolderError = "пустое имя папки в командной строке";

// Standard output took no more lines: the command stops as at Ctrl-C, and this says why.
inline constexpr std::string_view kOutputFailedNotice =
    "стандартный вывод не принимает строки, работа остановлена: ";
inline constexpr std::string_view kOutputReaderGone = "читающая сторона канала закрыта";
inline constexpr std::string_view kOutputNoSpace = "нет места на устройстве";
inline constexpr std::string_view kOutputClosed = "стандартный вывод закрыт";
inline constexpr std::string_view kOutputIoError = "ошибка ввода-вывода";
inline constexpr std::string_view kOutputOtherError = "системная ошибка";

// A stop that fell between two files: how many data files were not reached, after this.
inline constexpr std::string_view kStoppedBetweenFilesNotice = "остановлено; не проверено файлов: ";
// A stop before the last of several folders: how many were not begun, after this.
inline constexpr std::string_view kFoldersNotReachedNotice = "не проверено папок: ";

// Without a display the window cannot open; a script that meant the terminal mode learns how.
inline constexpr std::string_view kNoDisplayError =
    "нет дисплея, окно не открыть; без окна: zrecfix --check ПАПКА или zrecfix --correct ПАПКА";

// Why a file's line ends in an error, after the file's path and ": ".
inline constexpr std::string_view kReasonReadOnlyFileSystem = "файловая система только для чтения";
inline constexpr std::string_view kReasonNoPermission = "нет прав на доступ к файлу";
inline constexpr std::string_view kReasonLink = "это символьная ссылка, а не файл";
inline constexpr std::string_view kReasonNotRegular = "это не обычный файл";
inline constexpr std::string_view kReasonLocked = "файл занят другой программой zrecfix";
inline constexpr std::string_view kReasonGone = "файла больше нет";
inline constexpr std::string_view kReasonCannotOpen = "файл не открывается";
inline constexpr std::string_view kReasonRead =
    "ошибка ввода-вывода при чтении или файл укорочен во время проверки";
inline constexpr std::string_view kReasonWrite =
    "исправление не записано на устройство или устройство не вернуло его при проверке";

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
// seconds.
inline constexpr std::string_view kSummaryFiles = ": файлов ";
inline constexpr std::string_view kSummaryOk = ", ok ";
inline constexpr std::string_view kSummaryDamaged = ", с повреждёнными записями ";
inline constexpr std::string_view kSummaryErrors = ", с ошибками ";
inline constexpr std::string_view kSummarySeconds = " с";

// The terminal mode's parts of the answer to --help, after the rest: -v, then what several
// folders, names and failed output give, then the POSIX entry's signals and display.
inline constexpr std::string_view kTerminalUsageHeading =
    "\nВ режиме терминала (--check, --correct):\n";
inline constexpr std::string_view kVerboseUsage =
    "  -v, --verbose  после строки файла — строки с отступом: записи, чей\n"
    "                 контрольный байт неверен, но не тем известным образом\n"
    "                 (не меняются; их число по видам: один неверный бит,\n"
    "                 неполное известное повреждение, иное; первые записи\n"
    "                 каждого вида, номера с 0), байты после последней целой\n"
    "                 записи, файл короче одной записи; в конце — итог\n"
    "                 в стандартном потоке ошибок (без -v итог выводится,\n"
    "                 только если это терминал). Код выхода от -v не меняется:\n"
    "                 «ok» значит «нет записей с известным повреждением», а не\n"
    "                 «файл цел».\n";
inline constexpr std::string_view kFoldersUsage =
    "Проверяется каждая указанная ПАПКА, по порядку; если их несколько, строкам\n"
    "каждой предшествует строка «==> ПАПКА <==», а код выхода складывается по\n"
    "всем папкам. Пустое имя папки — ошибка командной строки (16).\n"
    "Управляющие байты в именах файлов выводятся видимо (\\n, \\r, \\t, \\x1b…),\n"
    "байты не в UTF-8 — как \\xNN: одна строка на файл всегда.\n"
    "Почему файл не открылся, не прочитан или не записан, сказано в стандартном\n"
    "потоке ошибок. Если стандартный вывод не принимает строк (канал закрыт,\n"
    "нет места), работа останавливается, как по Ctrl-C, с кодом 8.\n";
inline constexpr std::string_view kSignalsUsage =
    "SIGHUP (обрыв SSH, закрытое окно терминала) и SIGTERM останавливают, как\n"
    "Ctrl-C; сигнал, который запустивший оставил игнорируемым (nohup), так и\n"
    "остаётся. Без дисплея окно не открывается: программа говорит об этом и\n"
    "выходит с кодом 8.\n";

}  // namespace zrecfix
