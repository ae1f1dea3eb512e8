// Entries that Windows 10 and 11 make reparse points, as the listing and the opens meet them:
// OneDrive and deduplicated files are checked and repaired as the files they are, links and
// junctions are refused and never followed, and a OneDrive file that cannot be brought says why.
// Wine makes none of these, so the program's file calls see them through stand-ins
// (testing/reparse_entries_win32.h) that give what Windows gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scan/folder_scan.h"
#include "scan/report_texts.h"
#include "testing/records.h"
#include "testing/reparse_entries_win32.h"
#include "testing/temp_folder.h"
#include "ui/terminal/console_usage.h"
#include "ui/terminal/terminal_texts.h"
#include "ui/terminal/win32/failure_reasons.h"

namespace zrecfix::win32 {
namespace {

using testing::Kind;
using testing::ReparseKind;

const std::string kName = "00001-010120-120000.zrec";
const std::vector<Kind> kKinds = {Kind::Damaged, Kind::Good, Kind::Damaged};

struct Case {
  const char* label;
  ReparseKind kind;
  std::string_view outcome;  // in both modes
  bool repaired;             // by --correct
  std::string_view reason;   // for an error outcome, as the console program says it
};

const Case kCases[] = {
    {"kept on this computer", ReparseKind::CloudFull, " 2 ошибки", true, ""},
    {"only in the cloud, online", ReparseKind::CloudPartial, " 2 ошибки", true, ""},
    {"deduplicated", ReparseKind::Deduplicated, " 2 ошибки", true, ""},
    {"only in the cloud, offline", ReparseKind::CloudOffline, kOutcomeReadError, false,
     kReasonCloudFileNotHere},
    {"only in the cloud, OneDrive not running", ReparseKind::CloudNoProvider, kOutcomeNoAccess,
     false, kReasonCloudFileNotHere},
    {"symbolic link", ReparseKind::SymbolicLink, kOutcomeNoAccess, false, kReasonLink},
    {"junction", ReparseKind::Junction, kOutcomeNoAccess, false, kReasonLink},
};

TEST(ReparseEntries, AreTakenByTheirTagInTheListingAndTheOpen) {
  const testing::Bytes before = testing::MakeFile(kKinds);
  const testing::Bytes repaired = testing::RepairedFile(kKinds);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    testing::TempFolder folder, outside;
    const std::string path = folder.Write(kName, before);
    const std::string target = outside.Write("document.zrec", before);
    testing::ReparseEntries entries;
    entries.Show(path, c.kind, target);
    for (bool check_only : {true, false}) {
      SCOPED_TRACE(check_only ? "check" : "correct");
      MemoryReportLines lines;
      EXPECT_TRUE(ProcessFolder(folder.FolderPath(), lines, check_only).found);
      EXPECT_EQ(lines.lines(),
                std::vector<std::string>{kName + std::string(kEllipsis) + std::string(c.outcome)});
      const std::string reason = c.outcome == kOutcomeNoAccess    ? WhyNotOpened(path, check_only)
                                 : c.outcome == kOutcomeReadError ? WhyNotRead(path)
                                                                  : std::string();
      EXPECT_EQ(reason, c.reason);
    }
    EXPECT_EQ(testing::ReadAll(path), c.repaired ? repaired : before);
    EXPECT_EQ(testing::ReadAll(target), before) << "a link's target is never opened";
  }
}

TEST(ReparseEntries, APlainFileThatCannotBeReadSaysNothingMoreThanTheReadError) {
  testing::TempFolder folder;
  EXPECT_EQ(WhyNotRead(folder.Write(kName, testing::MakeFile(kKinds))), "");
  EXPECT_EQ(WhyNotRead(folder.PathTo("00002-010120-120000.zrec")), "");
}

}  // namespace
}  // namespace zrecfix::win32
