#pragma once
// zorvan-cli read and write: pages between the panel and a settings file, on the same
// page models and main-window logic as the windowed program.
#include <functional>
#include <string>

#include "cli/CliShell.h"

namespace zorvan {

struct TPagesRequest {
  bool write = false;
  std::string page;  // a page identifier or "all"
  std::string file;
  // Write only what changed: the pages are read first on the same connection and only the
  // values that differ from the panel's are sent.
  bool changedOnly = false;
  // After a read all that read everything (and saved its file) or a write all that wrote
  // everything: the connected site's snapshot.
  std::function<void(TShell& shell)> onAllComplete{};
};

// Built page identifiers and "all".
bool IsPageArgument(const std::string& page);
// A page that settings files do not keep and that the tool reads to and writes from a file of
// its own kind (the SMS texts).
bool IsOwnFilePage(const std::string& page);
// "all, formCommon, ...": what IsPageArgument accepts.
std::string PageArgumentList();
// Returns the exit status (0, 1, 2 for a file that cannot be read or written, 3) after printing what went wrong.
// The pages come from the program's catalogue unless one is given (tests).
int RunPages(const TCliConnection& connection, const TPagesRequest& request);
int RunPages(const TCliConnection& connection, const TPagesRequest& request, const TCatalogue& catalogue);

}  // namespace zorvan
