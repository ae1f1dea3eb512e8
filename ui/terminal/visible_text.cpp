#include "ui/terminal/visible_text.h"

#include <cstdint>

#include "platform/platform.h"

namespace zrecfix {
namespace {

// "\ooo": the byte in three octal digits, as ls -b writes it.
void AppendOctalEscape(std::string& out, std::uint8_t byte) {
  out += '\\';
  out += static_cast<char>('0' + (byte >> 6));
  out += static_cast<char>('0' + ((byte >> 3) & 7));
  out += static_cast<char>('0' + (byte & 7));
}

// The letter of the C escape of a control byte, or 0 when it has none.
char EscapeLetter(std::uint8_t byte) {
  switch (byte) {
    case '\a':
      return 'a';
    case '\b':
      return 'b';
    case '\t':
      return 't';
    case '\n':
      return 'n';
    case '\v':
      return 'v';
    case '\f':
      return 'f';
    case '\r':
      return 'r';
    default:
      return 0;
  }
}

// The length of the well-formed UTF-8 character at the start of `text` (which starts with a
// byte from 0x80 up), or 0 when it is none.
std::size_t Utf8CharacterLength(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(0);
  std::size_t length = 0;
  std::uint32_t code = 0, least = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1Fu, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0Fu, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07u, least = 0x10000;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0u) != 0x80u) return 0;
    code = (code << 6) | (byte(i) & 0x3Fu);
  }
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

std::string VisibleText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<std::uint8_t>(text[i]);
    if (byte >= 0x80) {
      const std::size_t length = Utf8CharacterLength(text.substr(i));
      // U+0080 to U+009F are controls too: CSI (U+009B) starts an escape sequence as ESC [ does.
      const bool c1_control =
          length == 2 && byte == 0xC2 && static_cast<std::uint8_t>(text[i + 1]) < 0xA0;
      if (length > 0 && !c1_control) {
        out.append(text.substr(i, length));
        i += length;
        continue;
      }
      for (std::size_t k = 0; k < (c1_control ? 2 : 1); ++k) {
        AppendOctalEscape(out, static_cast<std::uint8_t>(text[i + k]));
      }
      i += c1_control ? 2 : 1;
      continue;
    }
    // Where the backslash separates folders (Windows) no name holds one, and a path must read
    // as the user typed it.
    if (byte == '\\' && platform::PathSeparator() != '\\') {
      out += "\\\\";
    } else if (const char letter = EscapeLetter(byte); letter != 0) {
      out += '\\';
      out += letter;
    } else if (byte < 0x20 || byte == 0x7F) {
      AppendOctalEscape(out, byte);
    } else {
      out += static_cast<char>(byte);
    }
    ++i;
  }
  return out;
}

std::string FirstColumns(std::string_view text, std::size_t columns) {
  std::size_t end = 0;
  for (std::size_t taken = 0; end < text.size() && taken < columns; ++taken) {
    ++end;
    while (end < text.size() && (static_cast<std::uint8_t>(text[end]) & 0xC0u) == 0x80u) ++end;
  }
  return std::string(text.substr(0, end));
}

}  // namespace zrecfix
