// Every text the report shows, in UTF-8. Each program converts them at its own edge.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/data_file.h"

namespace zrecfix {

// Stands between a data file's name and its outcome.
inline constexpr std::string_view kEllipsis = "\xE2\x80\xA6";  // U+2026

inline constexpr std::string_view kOutcomeOk = "ok";
inline constexpr std::string_view kOutcomeNoAccess = " Нет доступа";
inline constexpr std::string_view kOutcomeReadError = " Ошибка чтения";
inline constexpr std::string_view kOutcomeWriteError = " Ошибка записи";
// The user stopped the pass part-way: neither "ok" nor a count would be true of the file.
inline constexpr std::string_view kOutcomeStopped = " Прервано";

// What follows the ellipsis while a long file is worked on: a blank, the whole percentage of its
// records done, a blank and this.
inline constexpr std::string_view kProgressSuffix = " %";

// Folder-level messages of a command.
inline constexpr std::string_view kNoDataFolder = "Нет Data-папки";
inline constexpr std::string_view kNoDataFiles = "Нет USB zrec-файлов";
// The listing of the Data folder stopped with an error before its end (the stick dropped out):
// the files after the lines so far were never seen. Comes after them, and says what it means
// for the user's files, not only for the folder.
inline constexpr std::string_view kDataFolderCutOff =
    "Data-папка прочитана не до конца: часть файлов не проверена";
// Repairs were written and flushed, but the read-back went through a cache in front of the stick
// that no reader can pass (a file system run by a program, as NTFS and exFAT are on Linux; data
// kept inside the file system's tables), so it could not show that the stick keeps them. Comes
// after the files' lines in a window, once per folder; the terminal says it on standard error.
inline constexpr std::string_view kRepairsUnconfirmed =
    "Исправления записаны, но проверить их на самой флешке нельзя (мешает кэш системы): "
    "извлеките флешку, вставьте снова и проверьте ещё раз";
// The Data folder is there, but it could not be listed (no right to, an I/O error); in place of
// kNoDataFiles, which it would otherwise wrongly claim.
inline constexpr std::string_view kDataFolderUnreadable = "Нет доступа к Data-папке";

// A command stopped part-way: the terminal mode says it on standard error, a window as the
// report's last line, so that a report cut short never looks complete. The stop came inside a
// file (whose line says so), or between two files: how many data files were not reached, after
// the second.
inline constexpr std::string_view kStoppedNotice =
    "остановлено, запустите команду ещё раз; проверены не все файлы";
inline constexpr std::string_view kStoppedBetweenFilesNotice =
    "остановлено, запустите команду ещё раз; не проверено файлов: ";

// The ending of "ошиб" for `count` (1 or more) damaged records: "ка", "ки" or "ок".
std::string_view ErrorWordEnding(std::uint64_t count);

// What follows the ellipsis in a data file's line for `result`.
std::string OutcomeText(FileResult result);

// What a stopped command says of itself (kStoppedNotice or kStoppedBetweenFilesNotice with the
// count): `in_file` when the stop came inside a file, else `not_reached` data files were never
// begun.
std::string StoppedText(bool in_file, int not_reached);

// What follows the ellipsis while `percent` of a data file's records are done: " 37 %".
std::string ProgressText(int percent);

}  // namespace zrecfix
