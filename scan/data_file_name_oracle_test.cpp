// The hand-written reading of names against the C library's own formatted input, over many
// generated names close to and far from the canonical form.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#include "scan/data_file_name.h"
#include "testing/name_oracle_posix.h"

namespace zrecfix {
namespace {

std::string RandomCanonicalName(std::mt19937& random) {
  char name[32];
  // Each range runs one past what a real name may hold (day 0 to 32, month 0 to 13, hour up to 24,
  // minute and second up to 60), so both sides of each limit come up. The 24 characters and the
  // terminator fit the buffer.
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
  bool theirs_ok = testing::OracleParseDataFileName(name, theirs);
  // A failed ASSERT leaves only this helper, so callers must look at HasFatalFailure to end their
  // loops.
  ASSERT_TRUE(testing::SameReading(ours_ok, ours, theirs_ok, theirs))
      << "\"" << name << "\": ours " << ours_ok << ", the C library's " << theirs_ok;
}

TEST(ParseDataFileNameOracle, AgreesWithTheCLibraryOnMutatedNames) {
  const std::string alphabet = "0123456789 +-.\tzrecZRECx9";
  // A fixed seed lets a failing name come up again on the next run.
  std::mt19937 random(424242);
  int accepted = 0;
  for (int round = 0; round < 300000; ++round) {
    std::string name = RandomCanonicalName(random);
    const int mutations = static_cast<int>(random() % 4);
    // Characters are replaced in place, so the length stays 24 and the length check alone never
    // settles the answer.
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
    // 19 characters plus 5 make 24. Of rounds 0 to 5, only 2 and 4 keep "ZREC.", which must be
    // refused.
    name += (round & 1) ? ".zrec" : "ZREC.";
    if (round % 3 == 0) name.replace(19, 5, ".ZrEc");
    ExpectSameAsOracle(name);
    if (HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace zrecfix
