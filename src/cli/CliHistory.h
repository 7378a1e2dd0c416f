#pragma once
// zorvan-cli history: the panel's event log to a file, or erased.
#include <string>

#include "cli/CliShell.h"
#include "history/HistoryArchive.h"

namespace zorvan {

struct THistoryRequest {
  bool erase = false;
  std::string exportFile;  // by its extension: ".xls", ".xlsx", ".csv", otherwise text
  // A site's archive: only the records written since its last read are asked (everything
  // with full), and the whole archive is exported.
  THistoryArchive* archive = nullptr;
  bool full = false;
};

// Exit status: 0 done, 1 the panel did not answer or refused (some records, the pointer, the
// erase), 2 a file that cannot be written, 3 a port failure.
int RunHistory(const TCliConnection& connection, const THistoryRequest& request);

}  // namespace zorvan
