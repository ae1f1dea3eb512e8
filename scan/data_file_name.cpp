#include "scan/data_file_name.h"

#include <cstddef>

#include "platform/ascii.h"

namespace zrecfix {
namespace {

constexpr std::size_t kNameLength = 24;
constexpr std::string_view kExtension = "zrec";

// Reads a name the way C's formatted input reads it, by hand, so that every C library and locale
// gives the same answer.
class FormattedReader {
 public:
  explicit FormattedReader(std::string_view text) : text_(text) {}

  // A "%Nd"-style group: skips white space (which takes none of the width), then takes up to
  // `width` characters: an optional sign and at least one decimal digit.
  bool Number(std::size_t width, long& value) {
    while (pos_ < text_.size() && IsSpace(text_[pos_])) ++pos_;
    const std::size_t end = pos_ + width < text_.size() ? pos_ + width : text_.size();
    bool negative = false;
    if (pos_ < end && (text_[pos_] == '+' || text_[pos_] == '-')) negative = text_[pos_++] == '-';
    const std::size_t digits_start = pos_;
    long magnitude = 0;
    while (pos_ < end && text_[pos_] >= '0' && text_[pos_] <= '9') {
      magnitude = magnitude * 10 + (text_[pos_++] - '0');
    }
    if (pos_ == digits_start) return false;
    value = negative ? -magnitude : magnitude;
    return true;
  }

  // A "%Nhu" group: as Number, the value taken modulo 65536 as C's conversion does.
  bool Unsigned16(std::size_t width, std::uint16_t& value) {
    long read = 0;
    if (!Number(width, read)) return false;
    value = static_cast<std::uint16_t>(static_cast<unsigned long>(read));
    return true;
  }

  // A literal character of the format: must stand exactly where the reading has got to.
  bool Literal(char c) {
    if (pos_ >= text_.size() || text_[pos_] != c) return false;
    ++pos_;
    return true;
  }

  std::string_view Rest() const { return text_.substr(pos_); }

 private:
  // The C locale's white space.
  static bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

  std::string_view text_;
  std::size_t pos_ = 0;
};

bool IsLeapYear(unsigned year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

bool IsRealDate(unsigned year, unsigned month, unsigned day) {
  static constexpr unsigned kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
  unsigned days = kDays[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
  return day <= days;
}

}  // namespace

bool ParseDataFileName(std::string_view name, DataFileName& parsed) {
  if (name.size() != kNameLength) return false;
  for (char c : name) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }

  FormattedReader reader(name);
  long number = 0;
  std::uint16_t day = 0, month = 0, yy = 0, hour = 0, minute = 0, second = 0;
  bool read = reader.Number(5, number) && reader.Literal('-') && reader.Unsigned16(2, day) &&
              reader.Unsigned16(2, month) && reader.Unsigned16(2, yy) && reader.Literal('-') &&
              reader.Unsigned16(2, hour) && reader.Unsigned16(2, minute) &&
              reader.Unsigned16(2, second) && reader.Literal('.');
  if (!read || !platform::EqualsIgnoringAsciiCase(reader.Rest(), kExtension)) return false;

  const auto year = static_cast<std::uint16_t>(2000 + yy);
  if (number <= 0 || !IsRealDate(year, month, day)) return false;
  if (hour >= 24 || minute >= 60 || second >= 60) return false;
  parsed = {static_cast<int>(number), day, month, year, hour, minute, second};
  return true;
}

}  // namespace zrecfix
