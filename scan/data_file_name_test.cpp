#include "scan/data_file_name.h"

#include <gtest/gtest.h>

#include "platform/wildcard.h"

namespace zrecfix {
namespace {

struct Accepted {
  const char* name;
  DataFileName parsed;
};

// Blanks and signs inside the groups are part of the rule: C's formatted input lets them through.
const Accepted kAccept[] = {
    {"00001-010120-120000.zrec", {1, 1, 1, 2020, 12, 0, 0}},
    {"00001-010120-120000.ZREC", {1, 1, 1, 2020, 12, 0, 0}},
    {"00001-010120-120000.zReC", {1, 1, 1, 2020, 12, 0, 0}},
    {"99999-311299-235959.zrec", {99999, 31, 12, 2099, 23, 59, 59}},
    {"00001-290200-120000.zrec", {1, 29, 2, 2000, 12, 0, 0}},
    {"00001-290224-000000.zrec", {1, 29, 2, 2024, 0, 0, 0}},
    {" 0001-010120-120000.zrec", {1, 1, 1, 2020, 12, 0, 0}},
    {"00001-1 1 20-120000.zrec", {1, 1, 1, 2020, 12, 0, 0}},
    {"+0001-010120-120000.zrec", {1, 1, 1, 2020, 12, 0, 0}},
    {"00001-0101-1-120000.zrec", {1, 1, 1, 1999, 12, 0, 0}},
    {"00001-0101-0-120000.zrec", {1, 1, 1, 2000, 12, 0, 0}},
    {"00001-010120--00000.zrec", {1, 1, 1, 2020, 0, 0, 0}},
    {"00001-010120-12-000.zrec", {1, 1, 1, 2020, 12, 0, 0}},
    {"00001-010120-1200-0.zrec", {1, 1, 1, 2020, 12, 0, 0}},
    {"00001-0101+1-120000.zrec", {1, 1, 1, 2001, 12, 0, 0}},
    {"12345-150685-093015.zrec", {12345, 15, 6, 2085, 9, 30, 15}},
};

const char* const kReject[] = {
    "00000-010120-120000.zrec",   // number 0
    "-0001-010120-120000.zrec",   // number -1
    "00001-290201-120000.zrec",   // 29 February 2001
    "00001-290200-120000.zrex",   // wrong extension
    "00001-310420-120000.zrec",   // 31 April
    "00001-000120-120000.zrec",   // day 0
    "00001-011320-120000.zrec",   // month 13
    "00001-320120-120000.zrec",   // day 32
    "00001-010120-240000.zrec",   // hour 24
    "00001-010120-126000.zrec",   // minute 60
    "00001-010120-120060.zrec",   // second 60
    "0001-010120-120000.zrec",    // 23 characters
    "000001-010120-120000.zrec",  // 25 characters
    "0000a-010120-120000.zrec",   // a letter in a digit position
    "00001-01a120-120000.zrec",
    "00001-010120-1200a0.zrec",
    "0001 -010120-120000.zrec",   // a blank after the number: the hyphen meets it
    "00001--10120-120000.zrec",   // day -1 wraps to 65535
    "00001-01-120-120000.zrec",   // month -1
    "00001--00120-120000.zrec",   // day -0 is 0
    "00001-01-020-120000.zrec",   // month -0 is 0
    "00001-010120--10000.zrec",   // hour -1
    "00001-010120-12-100.zrec",   // minute -1
    "00001-010120-1200-1.zrec",   // second -1
    "000\xd0\x91-010120-120000.zrec",  // a letter outside ASCII
    "00001-010120-120000.zre\xc3",
    "00001-010120-120000-zrec",   // no dot
    "+-001-010120-120000.zrec",   // a sign without a digit
    "00001-010120-120000. rec",
    "",
};

TEST(ParseDataFileName, Accepts) {
  for (const Accepted& accepted : kAccept) {
    SCOPED_TRACE(accepted.name);
    DataFileName parsed;
    ASSERT_TRUE(ParseDataFileName(accepted.name, parsed));
    EXPECT_EQ(parsed.number, accepted.parsed.number);
    EXPECT_EQ(parsed.day, accepted.parsed.day);
    EXPECT_EQ(parsed.month, accepted.parsed.month);
    EXPECT_EQ(parsed.year, accepted.parsed.year);
    EXPECT_EQ(parsed.hour, accepted.parsed.hour);
    EXPECT_EQ(parsed.minute, accepted.parsed.minute);
    EXPECT_EQ(parsed.second, accepted.parsed.second);
  }
}

TEST(ParseDataFileName, Rejects) {
  for (const char* name : kReject) {
    DataFileName parsed;
    EXPECT_FALSE(ParseDataFileName(name, parsed)) << name;
  }
}

TEST(ParseDataFileName, AShiftedNamePassesTheTestButIsNeverListed) {
  const char* shifted = "  00001-1 1 1-1 1 1.zrec";
  DataFileName parsed;
  EXPECT_TRUE(ParseDataFileName(shifted, parsed));
  EXPECT_EQ(parsed.year, 2001);
  EXPECT_FALSE(platform::MatchesWildcard(shifted, kDataFilePattern));
}

}  // namespace
}  // namespace zrecfix
