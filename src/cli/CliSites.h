#pragma once
// zorvan-cli site ...: the site book from the command line.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/CliShell.h"
#include "sites/SiteBook.h"

namespace zorvan {

// What "site add" stores besides the connection options.
struct TSiteAddRequest {
  std::string name;
  std::string address;
  std::string notes;
  std::string objectNumber;
  std::string port;
  std::string modem;
  std::string phone;
  std::string master;  // kept in the desktop's keyring when one runs, never in the book
};

// The book at its default place; nothing with the reason said on standard error.
std::unique_ptr<TSiteBook> OpenSiteBook();
// The site of that name (cp1251); nothing with the reason said.
std::optional<TSite> FindSite(TSiteBook& book, const std::string& name);

// site add / list / show / remove / snapshots / diff / save; arguments after "site" (UTF-8).
// Exit status 0, or 2 for a site or snapshot the book does not hold and a file not written.
int RunSiteBookCommand(const std::vector<std::string>& arguments, const TSiteAddRequest& connection);

// site restore SNAPSHOT: the snapshot to the panel as write all from its settings file.
int RunSiteRestore(TSiteBook& book, const TSite& site, const std::string& snapshot, const TCliConnection& connection,
                   bool changedOnly);

// "site restore" and "site diff" take a snapshot's number; nothing when it is not one.
std::optional<std::int64_t> SnapshotNumber(const std::string& text);

}  // namespace zorvan
