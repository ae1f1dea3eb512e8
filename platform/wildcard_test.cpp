#include "platform/wildcard.h"

#include <gtest/gtest.h>

namespace zrecfix::platform {
namespace {

constexpr const char* kPattern = "?????-??????-??????.zrec";

TEST(MatchesWildcard, Accepts) {
  const char* accept[] = {
      "00001-010120-120000.zrec", "00001-010120-120000.ZREC", "abcde-fghijk-lmnopq.ZrEc",
      "  001-1 1 20-1 1 1 .zrec", "-----------------------.zrec" + 4,  // 24 bytes of hyphens
      "\xff\xfe\xfd\xfc\xfb-010120-120000.zrec",                        // one byte per "?"
  };
  for (const char* name : accept) EXPECT_TRUE(MatchesWildcard(name, kPattern)) << name;
}

TEST(MatchesWildcard, Rejects) {
  const char* reject[] = {
      "0001-010120-120000.zrec",    // 23 bytes
      "000001-010120-120000.zrec",  // 25 bytes
      "00001-010120-120000.zre",  "00001-010120-120000.zrecx", "00001_010120-120000.zrec",
      "00001-010120_120000.zrec", "00001-010120-120000_zrec", "",
  };
  for (const char* name : reject) EXPECT_FALSE(MatchesWildcard(name, kPattern)) << name;
}

TEST(MatchesWildcard, StarStandsForAnyRun) {
  EXPECT_TRUE(MatchesWildcard("", "*"));
  EXPECT_TRUE(MatchesWildcard("Data", "*"));
  EXPECT_TRUE(MatchesWildcard("a.b.zrec", "*.ZREC"));
  EXPECT_FALSE(MatchesWildcard("a.zre", "*.zrec"));
  EXPECT_TRUE(MatchesWildcard("abcabd", "*abd"));
}

}  // namespace
}  // namespace zrecfix::platform
