/*
 * Reads a data-file name with sscanf and the C calendar, and compares two such readings. A length
 * check comes first, then the field pattern, then the ranges and the calendar, and the output is
 * written only after all of them pass.
 */
#include "testing/name_oracle_posix.h"

#include <strings.h>

#include <cstdio>
#include <ctime>

namespace zrecfix::testing {

bool OracleParseDataFileName(const std::string& name, DataFileName& parsed) {
  if (name.size() != 24 || name.find('\0') != std::string::npos) return false;
  for (char c : name) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  // `%n` is not counted in `fields`, so a missing dot still gives 7; `end` staying -1 is what
  // shows it.
  int number = 0, end = -1;
  unsigned short day, month, yy, hour, minute, second;
  int fields = std::sscanf(name.c_str(), "%5d-%2hu%2hu%2hu-%2hu%2hu%2hu.%n", &number, &day, &month,
                           &yy, &hour, &minute, &second, &end);
  if (fields != 7 || end < 0 || ::strcasecmp(name.c_str() + end, "zrec") != 0) return false;
  const auto year = static_cast<unsigned short>(2000 + yy);
  if (number <= 0 || hour >= 24 || minute >= 60 || second >= 60) return false;
  if (month < 1 || month > 12 || day < 1 || day > 31) return false;
  // 30 February 2023 comes back from timegm as 2 March, so the day no longer matches and the name
  // is refused.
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

bool SameReading(bool ours_ok, const DataFileName& ours, bool theirs_ok, const DataFileName& theirs) {
  if (ours_ok != theirs_ok) return false;
  if (!ours_ok) return true;
  return ours.number == theirs.number && ours.day == theirs.day && ours.month == theirs.month &&
         ours.year == theirs.year && ours.hour == theirs.hour && ours.minute == theirs.minute &&
         ours.second == theirs.second;
}

}  // namespace zrecfix::testing
