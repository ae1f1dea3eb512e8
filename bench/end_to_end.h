// The end-to-end figure: one Check command over a Data folder, as a click runs it, against `cat`
// of the same file.
#pragma once

#include <string>

#include "core/data_file.h"

namespace zrecfix::bench {

// Seconds of one `cat` of the file at `path` into /dev/null, as a user would time it from outside.
// Throws when cat cannot be run or fails.
double CatSeconds(const std::string& path);

// Seconds of one Check command beside `executable_folder` (ending with the separator), whose Data
// folder is to hold exactly one data file, with `damaged` damaged records. Throws on another
// outcome.
double CheckCommandSeconds(const std::string& executable_folder, FileResult damaged);

}  // namespace zrecfix::bench
