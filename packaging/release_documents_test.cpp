// The documents that ship: the user guide names every text the window shows exactly as the
// program writes it, and the README states the version the packages carry.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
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

TEST(Readme, StatesTheProjectVersion) {
  const std::string readme = ReadText(ZRECFIX_README);
  ASSERT_FALSE(readme.empty()) << ZRECFIX_README;
  EXPECT_NE(readme.find("\nVersion " ZRECFIX_VERSION "\n"), std::string::npos)
      << "README.md should have the line \"Version " ZRECFIX_VERSION "\"";
  // The package names it gives carry the same version.
  const std::regex package_name(R"(zrecfix[-_](\d+\.\d+\.\d+))");
  for (std::sregex_iterator it(readme.begin(), readme.end(), package_name), end; it != end; ++it) {
    EXPECT_EQ((*it)[1].str(), ZRECFIX_VERSION) << (*it)[0].str();
  }
}

}  // namespace
}  // namespace zrecfix
