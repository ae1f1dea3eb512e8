/*
 * Checks the URI parser against a table of URIs and the path each must give, with nullopt standing
 * for a refusal, and checks the recognition of the scheme apart from it.
 */
#include "ui/command/file_uri.h"

#include <gtest/gtest.h>

namespace zrecfix {
namespace {

TEST(FileUriPath, DecodesTheLocalPath) {
  const struct {
    const char* uri;
    std::optional<std::string> path;
  } cases[] = {
      {"file:///media/ivan/STICK", "/media/ivan/STICK"},
      {"file:///media/ivan/%D0%A4%D0%BB%D0%B5%D1%88%D0%BA%D0%B0%201",
       "/media/ivan/\xD0\xA4\xD0\xBB\xD0\xB5\xD1\x88\xD0\xBA\xD0\xB0 1"},
      {"file:///a%2fb%2Fc%25d", "/a/b/c%d"},
      {"file:///tmp/", "/tmp/"},
      {"FILE:///tmp", "/tmp"},
      {"file://localhost/tmp", "/tmp"},
      {"file://LocalHost/tmp", "/tmp"},
      {"file:/tmp/x y", "/tmp/x y"},
      {"file:///", "/"},
      {"file:///tmp/a#b", "/tmp/a"},
      {"file:///tmp/a?x=1#b", "/tmp/a"},
      {"file:///tmp/a%23b%3F", "/tmp/a#b?"},
      {"file://localhost?x", std::nullopt},
      {"file://otherhost/tmp", std::nullopt},
      {"file://localhost", std::nullopt},
      {"file:tmp", std::nullopt},
      {"file:", std::nullopt},
      {"file:///a%2", std::nullopt},
      {"file:///a%", std::nullopt},
      {"file:///a%zz", std::nullopt},
      {"file:///a%00b", std::nullopt},
      {"/tmp", std::nullopt},
      {"http:///tmp", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    // All rows share one expectation, so the trace tells which URI failed.
    SCOPED_TRACE(c.uri);
    EXPECT_EQ(FileUriPath(c.uri), c.path);
  }
}

TEST(IsFileUri, LooksAtTheSchemeOnly) {
  // The bare scheme counts as a file URI here although FileUriPath finds no path in it.
  EXPECT_TRUE(IsFileUri("file:"));
  EXPECT_TRUE(IsFileUri("File://x"));
  // One character shorter than the scheme, so the size test refuses it.
  EXPECT_FALSE(IsFileUri("file"));
  EXPECT_FALSE(IsFileUri("/file:/x"));
  // The fifth character is "s" where the scheme has its colon.
  EXPECT_FALSE(IsFileUri("files:/x"));
}

}  // namespace
}  // namespace zrecfix
