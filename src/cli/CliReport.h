#pragma once
// zorvan-cli report --load FILE --html OUT: the configuration report of a saved file.
#include <string>

#include "cli/CliShell.h"

namespace zorvan {

struct TReportRequest {
  std::string file;  // the settings file
  std::string html;  // the report written
  bool showCodes = false;
};

// Loads the file's pages as the window's "Загрузить" does (checked first) and writes the report
// of those pages. Exit status: 0 written, 2 a file it refuses or cannot write.
int RunReport(const TReportRequest& request);

}  // namespace zorvan
