/*
 * Builds the report's variable texts from fixed pieces; for a count of damaged records,
 * OutcomeText has ErrorWordEnding pick the Russian plural.
 */
#include "scan/report_texts.h"

namespace zrecfix {

std::string_view ErrorWordEnding(std::uint64_t count) {
  const std::uint64_t last = count % 10, last_two = count % 100;
  // Counts ending in 11 to 14 take "ок" whatever their last digit: 112 gives 12 - 2 = 10, while 22
  // gives 20 and so "ки".
  if (last != 0 && last < 5 && last_two - last != 10) return last == 1 ? "ка" : "ки";
  return "ок";
}

std::string OutcomeText(FileResult result) {
  switch (result) {
    case 0:
      return std::string(kOutcomeOk);
    case ErrNoAccess:
      return std::string(kOutcomeNoAccess);
    case ErrRead:
      return std::string(kOutcomeReadError);
    case ErrWrite:
      return std::string(kOutcomeWriteError);
    case ErrStopped:
      return std::string(kOutcomeStopped);
    default:
      break;
  }
  // Any result without a case above is printed as a count, so a new error code needs its own case.
  const auto count = static_cast<std::uint64_t>(result);
  std::string text(" ");
  text.append(std::to_string(count)).append(" ошиб").append(ErrorWordEnding(count));
  return text;
}

std::string ProgressText(int percent) {
  std::string text(" ");
  text.append(std::to_string(percent)).append(kProgressSuffix);
  return text;
}

std::string StoppedText(bool in_file, int not_reached) {
  if (in_file) return std::string(kStoppedNotice);
  return std::string(kStoppedBetweenFilesNotice) + std::to_string(not_reached);
}

}  // namespace zrecfix
