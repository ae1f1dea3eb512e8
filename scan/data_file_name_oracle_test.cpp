// The hand-written reading of names against the C library's own formatted input, over many
// generated names close to and far from the canonical form.
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <random>
#include <string>
#include <strings.h>

#include "scan/data_file_name.h"

namespace zrecfix {
namespace {

// The C library's verdict: sscanf for the reading, timegm for the date.
bool OracleParse(const std::string& name, DataFileName& parsed) {
  if (name.size() != 24) return false;
  for (unsigned char c : name) {
    if (c >= 0x80) return false;
  }
  int number = 0, end = -1;
  unsigned short day, month, yy, hour, minute, second;
  int fields = std::sscanf(name.c_str(), "%5d-%2hu%2hu%2hu-%2hu%2hu%2hu.%n", &number, &day, &month,
                           &yy, &hour, &minute, &second, &end);
  if (fields != 7 || end < 0 || ::strcasecmp(name.c_str() + end, "zrec") != 0) return false;
  const unsigned short year = static_cast<unsigned short>(2000 + yy);
  if (number <= 0 || hour >= 24 || minute >= 60 || second >= 60) return false;
  if (month < 1 || month > 12 || day < 1 || day > 31) return false;
  std::tm date{};
  date.tm_year = year - 1900;
  date.tm_mon = month - 1;
  date.tm_mday = day;
  date.tm_hour = 12;
  ::timegm(&date);  // normalises an impossible date into another one
  if (date.tm_mday != day || date.tm_mon != month - 1 || date.tm_year != year - 1900) return false;
  parsed = {number, day, month, year, hour, minute, second};
  return true;
}

std::string RandomCanonicalName(std::mt19937& random) {
  char name[32];
  std::snprintf(name, sizeof name, "%05u-%02u%02u%02u-%02u%02u%02u.zrec",
                static_cast<unsigned>(random() % 100000), static_cast<unsigned>(random() % 33),
                static_cast<unsigned>(random() % 14), static_cast<unsigned>(random() % 100),
                static_cast<unsigned>(random() % 25), static_cast<unsigned>(random() % 61),
                static_cast<unsigned>(random() % 61));
  return name;
}

void ExpectSameAsOracle(const std::string& name) {
  DataFileName ours, theirs;
  bool ours_ok = ParseDataFileName(name, ours);
  bool theirs_ok = OracleParse(name, theirs);
  ASSERT_EQ(ours_ok, theirs_ok) << "\"" << name << "\"";
  if (!ours_ok) return;
  ASSERT_EQ(ours.number, theirs.number) << name;
  ASSERT_EQ(ours.day, theirs.day) << name;
  ASSERT_EQ(ours.month, theirs.month) << name;
  ASSERT_EQ(ours.year, theirs.year) << name;
  ASSERT_EQ(ours.hour, theirs.hour) << name;
  ASSERT_EQ(ours.minute, theirs.minute) << name;
  ASSERT_EQ(ours.second, theirs.second) << name;
}

TEST(ParseDataFileNameOracle, AgreesWithTheCLibraryOnMutatedNames) {
  const std::string alphabet = "0123456789 +-.\tzrecZRECx9";
  std::mt19937 random(424242);
  int accepted = 0;
  for (int round = 0; round < 300000; ++round) {
    std::string name = RandomCanonicalName(random);
    const int mutations = static_cast<int>(random() % 4);
    for (int m = 0; m < mutations; ++m) name[random() % name.size()] = alphabet[random() % alphabet.size()];
    DataFileName parsed;
    accepted += ParseDataFileName(name, parsed) ? 1 : 0;
    ExpectSameAsOracle(name);
    if (HasFatalFailure()) return;
  }
  EXPECT_GT(accepted, 1000);  // the generator reaches both answers
}

TEST(ParseDataFileNameOracle, AgreesWithTheCLibraryOnNamesFromASmallAlphabet) {
  const std::string alphabet = "0123456789 +-.";
  std::mt19937 random(77);
  for (int round = 0; round < 200000; ++round) {
    std::string name(19, ' ');
    for (char& c : name) c = alphabet[random() % alphabet.size()];
    name += (round & 1) ? ".zrec" : "ZREC.";
    if (round % 3 == 0) name.replace(19, 5, ".ZrEc");
    ExpectSameAsOracle(name);
    if (HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace zrecfix
