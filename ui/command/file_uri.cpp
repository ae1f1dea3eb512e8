/*
 * Turns a file URI into a local path by stripping the scheme and the authority, cutting off a
 * query or fragment, and only then decoding the escapes. That order keeps an escaped "%3F" or
 * "%23" in the name.
 */
#include "ui/command/file_uri.h"

#include "platform/ascii.h"

namespace zrecfix {
namespace {

// Gives -1 for a character that is no hex digit, which FileUriPath takes as a broken escape.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  const char folded = platform::FoldAsciiCase(c);
  if (folded >= 'a' && folded <= 'f') return folded - 'a' + 10;
  return -1;
}

constexpr std::string_view kScheme = "file:";

}  // namespace

bool IsFileUri(std::string_view text) {
  return text.size() >= kScheme.size() &&
         platform::EqualsIgnoringAsciiCase(text.substr(0, kScheme.size()), kScheme);
}

std::optional<std::string> FileUriPath(std::string_view uri) {
  if (!IsFileUri(uri)) return std::nullopt;
  std::string_view rest = uri.substr(kScheme.size());
  if (rest.substr(0, 2) == "//") {
    rest.remove_prefix(2);
    const std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const std::string_view host = rest.substr(0, slash);
    if (!host.empty() && !platform::EqualsIgnoringAsciiCase(host, "localhost")) {
      return std::nullopt;
    }
    // The slash itself stays, so the path remains absolute.
    rest.remove_prefix(slash);
  }
  // A query or a fragment is no part of the path; a "?" or "#" in a name comes escaped.
  rest = rest.substr(0, rest.find_first_of("?#"));
  if (rest.empty() || rest.front() != '/') return std::nullopt;

  std::string path;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] != '%') {
      path += rest[i];
      continue;
    }
    // Both digits must be there: in "/a%2" the escape starts at 2, and 2 + 2 reaches the size, 4.
    if (i + 2 >= rest.size()) return std::nullopt;
    const int high = HexDigit(rest[i + 1]), low = HexDigit(rest[i + 2]);
    if (high < 0 || low < 0 || (high == 0 && low == 0)) return std::nullopt;
    path += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return path;
}

}  // namespace zrecfix
