// The documents that ship: the user guide names every text the window shows exactly as the
// program writes it, and the README states the version the packages carry.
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

TEST(UserGuide, ShowsEveryReportTextAsTheReportWritesIt) {
  const std::string guide = ReadText(ZRECFIX_USER_GUIDE);
  ASSERT_FALSE(guide.empty()) << ZRECFIX_USER_GUIDE;
  std::vector<std::string> texts = {std::string(kNoDataFolder), std::string(kNoDataFiles),
                                    std::string(kWindowCaption), std::string(kCheckButtonText),
                                    std::string(kCorrectButtonText)};
  // An outcome as it stands in a line: right after the ellipsis.
  for (FileResult result : {FileResult{0}, FileResult{1}, FileResult{3}, FileResult{5},
                            FileResult{21}, ErrNoAccess, ErrRead, ErrWrite}) {
    texts.push_back(std::string(kEllipsis) + OutcomeText(result));
  }
  for (const std::string& text : texts) {
    EXPECT_NE(guide.find(text), std::string::npos) << "the guide lacks \"" << text << "\"";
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

}  // namespace
}  // namespace zrecfix
