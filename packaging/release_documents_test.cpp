// The documents that ship: the user guide, in Markdown and as the plain text the ZIP carries,
// names every text the window shows exactly as the program writes it; the plain text carries no
// Markdown mark, which Notepad would show as it is; the README and the changelog state the
// version the packages carry; the licence is the MIT licence of the zrecfix developers.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "scan/report_texts.h"
#include "ui/command/window_texts.h"

namespace zrecfix {
namespace {

std::string ReadText(const char* path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// Every text the window can show, as it stands there: an outcome right after the ellipsis.
std::vector<std::string> WindowTexts() {
  std::vector<std::string> texts = {
      std::string(kNoDataFolder),         std::string(kNoDataFiles),
      std::string(kDataFolderUnreadable), std::string(kDataFolderCutOff),
      std::string(kRepairsUnconfirmed),   std::string(kWindowCaption),
      std::string(kCheckButtonText),      std::string(kCorrectButtonText)};
  for (FileResult result : {FileResult{0}, FileResult{1}, FileResult{3}, FileResult{5},
                            FileResult{21}, ErrNoAccess, ErrRead, ErrWrite, ErrStopped}) {
    texts.push_back(std::string(kEllipsis) + OutcomeText(result));
  }
  return texts;
}

TEST(UserGuide, ShowsEveryReportTextAsTheReportWritesIt) {
  for (const char* path : {ZRECFIX_USER_GUIDE, ZRECFIX_PLAIN_GUIDE}) {
    const std::string guide = ReadText(path);
    ASSERT_FALSE(guide.empty()) << path;
    for (const std::string& text : WindowTexts()) {
      EXPECT_NE(guide.find(text), std::string::npos) << path << " lacks \"" << text << "\"";
    }
  }
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// What Notepad would show as a Markdown mark in `line`, or empty when it shows none: a heading's
// "#", a code span's backtick, emphasis, a link or picture, a quote, a table row, a rule, a list
// item marked otherwise than by a dash.
std::string MarkdownMark(const std::string& line) {
  const std::size_t first = line.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  const std::string rest = line.substr(first);
  if (rest[0] == '#') return "a heading's #";
  if (rest[0] == '>') return "a quote's >";
  if (rest[0] == '|') return "a table row";
  if (rest.size() >= 2 && (rest[0] == '*' || rest[0] == '+') && rest[1] == ' ') {
    return "a list item marked by " + rest.substr(0, 1);
  }
  if (rest.size() >= 3 && rest.find_first_not_of(rest[0]) == std::string::npos &&
      (rest[0] == '-' || rest[0] == '=' || rest[0] == '*' || rest[0] == '_')) {
    return "a rule or an underlined heading";
  }
  for (const char* mark : {"`", "**", "__", "](", "!["}) {
    if (line.find(mark) != std::string::npos) return std::string("\"") + mark + "\"";
  }
  return "";
}

TEST(PlainGuide, MarkdownMarkFindsEachMarkAndNothingInPlainText) {
  const struct {
    const char* line;
    bool marked;
  } cases[] = {
      {"# Заголовок", true},
      {"### Windows", true},
      {"Нажмите `Исправить`", true},
      {"Это **важно**", true},
      {"Это __важно__", true},
      {"см. [раздел](#раздел)", true},
      {"![Окно](docs/linux.png)", true},
      {"> цитата", true},
      {"| a | b |", true},
      {"---", true},
      {"=====", true},
      {"* пункт", true},
      {"  + пункт", true},
      {"- пункт со списком", false},
      {"1. Распакуйте архив", false},
      {"    sudo apt install ./zrecfix_0.2.0_amd64.deb", false},
      {"        E:\\Data\\00001-010124-120000.zrec", false},
      {"00002-150224-235959.zrec… 3 ошибки", false},
      {"Пробел - тире и 5 * 3 = 15, файл_с_подчёркиванием", false},
      {"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(!MarkdownMark(c.line).empty(), c.marked) << c.line;
  }
}

TEST(PlainGuide, ReadsInNotepadWithoutMarkdownMarks) {
  // The guide and the Russian list of changes, as the ZIP carries them.
  for (const char* path : {ZRECFIX_PLAIN_GUIDE, ZRECFIX_PLAIN_CHANGES}) {
    SCOPED_TRACE(path);
    const std::string guide = ReadText(path);
    ASSERT_GT(guide.size(), 3u);
    EXPECT_EQ(guide.substr(0, 3), "\xEF\xBB\xBF") << "no UTF-8 byte order mark first";
    std::size_t bare_line_ends = 0;
    for (std::size_t at = guide.find('\n'); at != std::string::npos;
         at = guide.find('\n', at + 1)) {
      if (at == 0 || guide[at - 1] != '\r') ++bare_line_ends;
    }
    EXPECT_EQ(bare_line_ends, 0u) << "lines that do not end in CRLF";
    const std::vector<std::string> lines = Lines(guide.substr(3));
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::string mark = MarkdownMark(lines[i]);
      EXPECT_TRUE(mark.empty()) << "line " << i + 1 << " shows " << mark << ": " << lines[i];
    }
  }
}

// The versions in "zrecfix-X.Y.Z" and "zrecfix_X.Y.Z": after the separator, digits and dots.
std::vector<std::string> PackageVersions(const std::string& text) {
  std::vector<std::string> versions;
  for (std::size_t at = text.find("zrecfix"); at != std::string::npos;
       at = text.find("zrecfix", at + 1)) {
    std::size_t start = at + 7;
    if (start >= text.size() || (text[start] != '-' && text[start] != '_')) continue;
    std::size_t end = ++start;
    while (end < text.size() && ((text[end] >= '0' && text[end] <= '9') || text[end] == '.')) ++end;
    while (end > start && text[end - 1] == '.') --end;  // a full stop after the name
    if (end > start && text[start] >= '0' && text[start] <= '9') {
      versions.push_back(text.substr(start, end - start));
    }
  }
  return versions;
}

TEST(Readme, StatesTheProjectVersion) {
  const std::string readme = ReadText(ZRECFIX_README);
  ASSERT_FALSE(readme.empty()) << ZRECFIX_README;
  EXPECT_NE(readme.find("\nVersion " ZRECFIX_VERSION "\n"), std::string::npos)
      << "README.md should have the line \"Version " ZRECFIX_VERSION "\"";
  // The package names it gives carry the same version.
  for (const std::string& version : PackageVersions(readme)) EXPECT_EQ(version, ZRECFIX_VERSION);
}

// Plain text says what the Markdown says, line by line (the guide has no fenced blocks, whose
// fence lines would go): a line without marks stays as it is, a line with marks keeps its place.
TEST(PlainGuide, KeepsEveryLineOfTheMarkdownGuide) {
  const std::vector<std::string> markdown = Lines(ReadText(ZRECFIX_USER_GUIDE));
  const std::string plain_text = ReadText(ZRECFIX_PLAIN_GUIDE);
  ASSERT_GT(plain_text.size(), 3u) << ZRECFIX_PLAIN_GUIDE;
  const std::vector<std::string> plain = Lines(plain_text.substr(3));
  ASSERT_EQ(plain.size(), markdown.size());
  for (std::size_t i = 0; i < markdown.size(); ++i) {
    if (MarkdownMark(markdown[i]).empty()) {
      EXPECT_EQ(plain[i], markdown[i]) << "line " << i + 1;
    }
  }
}

TEST(Changelog, NamesTheProjectVersionFirst) {
  const std::string changelog = ReadText(ZRECFIX_CHANGELOG);
  const std::size_t first = changelog.find("\n## ");
  ASSERT_NE(first, std::string::npos) << ZRECFIX_CHANGELOG << " has no version heading";
  EXPECT_EQ(changelog.substr(first + 4, std::string(ZRECFIX_VERSION).size() + 1),
            ZRECFIX_VERSION " ")
      << "the newest entry of CHANGELOG.md should be version " ZRECFIX_VERSION;
}

// The versions of the "## X.Y.Z " headings of a list of changes, in their order.
std::vector<std::string> HeadingVersions(const std::string& text) {
  std::vector<std::string> versions;
  for (const std::string& line : Lines(text)) {
    if (line.rfind("## ", 0) != 0) continue;
    const std::size_t end = line.find(' ', 3);
    versions.push_back(line.substr(3, end == std::string::npos ? end : end - 3));
  }
  return versions;
}

TEST(RussianChanges, NameTheVersionsOfTheChangelogInItsOrder) {
  const std::vector<std::string> english = HeadingVersions(ReadText(ZRECFIX_CHANGELOG));
  ASSERT_FALSE(english.empty());
  EXPECT_EQ(HeadingVersions(ReadText(ZRECFIX_CHANGES_RU)), english)
      << "docs/changes.ru.md should have a section for each version of CHANGELOG.md";
}

TEST(License, IsTheMitLicenceOfTheZrecfixDevelopers) {
  const std::vector<std::string> lines = Lines(ReadText(ZRECFIX_LICENSE));
  ASSERT_GE(lines.size(), 3u) << ZRECFIX_LICENSE;
  EXPECT_EQ(lines[0], "MIT License");
  const std::string holder = "Copyright (c) ";
  ASSERT_EQ(lines[2].substr(0, holder.size()), holder);
  EXPECT_EQ(lines[2].substr(lines[2].size() - 19), " zrecfix developers");
}

}  // namespace
}  // namespace zrecfix
