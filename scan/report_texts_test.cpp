/*
 * Pins the report's Russian wording character for character: the text made for each result and the
 * fixed folder messages.
 */
#include "scan/report_texts.h"

#include <gtest/gtest.h>

namespace zrecfix {
namespace {

TEST(OutcomeText, ForEachResult) {
  // The counts cover three plural forms. 21 goes with 1 and 22 with 2, but 11, 12, 111 and 112 go
  // with 5, so the last digit alone does not settle the form. 5000000000 does not fit in 32 bits,
  // so a count narrowed on the way would show.
  const std::pair<FileResult, const char*> cases[] = {
      {0, "ok"},
      {1, " 1 ошибка"},        {2, " 2 ошибки"},      {3, " 3 ошибки"},
      {4, " 4 ошибки"},        {5, " 5 ошибок"},      {10, " 10 ошибок"},
      {11, " 11 ошибок"},      {12, " 12 ошибок"},    {14, " 14 ошибок"},
      {20, " 20 ошибок"},      {21, " 21 ошибка"},    {22, " 22 ошибки"},
      {25, " 25 ошибок"},      {100, " 100 ошибок"},  {101, " 101 ошибка"},
      {104, " 104 ошибки"},    {111, " 111 ошибок"},  {112, " 112 ошибок"},
      {1001, " 1001 ошибка"},  {5000000000, " 5000000000 ошибок"},
      {ErrNoAccess, " Нет доступа"}, {ErrRead, " Ошибка чтения"}, {ErrWrite, " Ошибка записи"},
      {ErrStopped, " Прервано"},
  };
  for (auto [result, text] : cases) EXPECT_EQ(OutcomeText(result), text) << result;
}

TEST(ReportTexts, EllipsisIsOneCharacter) {
  EXPECT_EQ(kEllipsis, "\u2026");
  EXPECT_EQ(kNoDataFolder, "Нет Data-папки");
  EXPECT_EQ(kNoDataFiles, "Нет USB zrec-файлов");
}

// The folder messages added beside those two; the user guide quotes them as they stand here.
TEST(ReportTexts, FolderMessagesSayWhatTheyMeanForTheFiles) {
  EXPECT_EQ(kDataFolderUnreadable, "Нет доступа к Data-папке");
  EXPECT_EQ(kDataFolderCutOff, "Data-папка прочитана не до конца: часть файлов не проверена");
}

}  // namespace
}  // namespace zrecfix
