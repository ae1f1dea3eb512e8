// A small demo Data folder, so a newcomer sees both commands at work: data files with good,
// damaged and unmatched records, one whose name fails the name test, and one file of another
// kind.
#pragma once

#include <string>

namespace zrecfix::qt {

// Makes the folder `folder` (UTF-8, without a trailing separator) and fills it. Touches nothing
// and returns false when anything is already at that path or a file cannot be written.
bool LayDemoData(const std::string& folder);

}  // namespace zrecfix::qt
