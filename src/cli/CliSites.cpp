/*
 * Carries out the "site" commands against the site book and restores a stored snapshot to a panel.
 * RunSiteBookCommand first checks the argument count for each command, so a usage error is said
 * before the book is opened. It then opens the book at its default path, finds the named site and
 * hands it to Add, Show, Diff or Save. Any ESiteBookError becomes a message and kExitUsage.
 * Listings go to standard output through Print, and messages go to standard error through Say.
 */
#include "cli/CliSites.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "app/PanelCompare.h"
#include "app/SiteSnapshots.h"
#include "base/Cp1251.h"
#include "base/FileAccess.h"
#include "base/ValueHelpers.h"
#include "cli/CliPages.h"
#include "pages/Catalogue.h"
#include "sites/Keyring.h"

namespace zorvan {
namespace {

// Requested output goes to standard output, converted from cp1251 to UTF-8, apart from the
// messages Say writes to standard error.
void Print(const std::string& cp1251) { std::printf("%s\n", Cp1251ToUtf8(cp1251).c_str()); }

// One snapshot per line: number, time taken, the written flag shown as one of two words, version
// and identity, separated by two spaces.
std::string SnapshotLine(const TSnapshot& s) {
  return std::to_string(s.id) + "  " + s.taken + "  " + (s.written ? W("записан ") : W("прочитан")) + "  " +
         s.version + "  " + s.identity;
}

// A text that is not a snapshot number and a number the site has no snapshot for end alike:
// nullopt and one message quoting the text as given.
std::optional<TSnapshot> FindSnapshot(TSiteBook& book, const TSite& site, const std::string& text) {
  const auto number = SnapshotNumber(text);
  std::optional<TSnapshot> snapshot;
  if (number) snapshot = book.Snapshot(site.id, *number);
  if (!snapshot) Say(W("У объекта \"") + site.name + W("\" нет снимка ") + Utf8ToCp1251(text) + ".");
  return snapshot;
}

int Usage(const std::string& text) {
  std::fprintf(stderr, "zorvan-cli: %s\n", text.c_str());
  return kExitUsage;
}

// With a master code given, a name already in the book throws before KeepMasterCode touches the
// keyring; a false KeepMasterCode leaves its reason in why for the message below.
int Add(TSiteBook& book, const TSiteAddRequest& request) {
  TSite site;
  site.name = request.name;
  site.address = request.address;
  site.notes = request.notes;
  site.objectNumber = request.objectNumber;
  site.port = request.port;
  site.modem = request.modem;
  site.phone = request.phone;
  std::string why;
  if (!request.master.empty()) {
    if (book.Find(site.name)) throw ESiteBookError(W("Объект \"") + site.name + W("\" уже есть в книге."));
    site.keepMaster = KeepMasterCode(site.name, request.master, why);
  }
  book.Add(site);
  Say(W("Объект \"") + site.name + W("\" записан в книгу объектов ") + QuotedPath(book.Path()) + ".");
  if (site.keepMaster) Say(W("Мастер-код хранится в хранилище ключей рабочего стола."));
  else if (!request.master.empty())
    Say(W("Мастер-код не сохранён (") + why + W("); передавайте его с --master."));
  return kExitOk;
}

int Show(const TSite& site, TSiteBook& book) {
  Print(W("Объект: ") + site.name);
  Print(W("Адрес: ") + site.address);
  Print(W("Заметки: ") + site.notes);
  Print(W("Номер объекта: ") + site.objectNumber);
  Print(W("Порт: ") + (site.port.empty() ? W("встроенная виртуальная панель") : site.port));
  if (!site.modem.empty()) Print(W("Модем: ") + site.modem + W(", телефон ") + site.phone);
  Print(W("Снимков: ") + std::to_string(book.Snapshots(site.id).size()));
  Print(W("Записей в архиве событий: ") + std::to_string(book.ArchiveRecords(site.id).size()));
  return kExitOk;
}

// Compares two snapshots' settings page by page through a shell with no connection; snapshot a
// takes the comparison's file side and b its panel side. Differences print one per line and give
// kExitRefused; equal snapshots give kExitOk.
int Diff(TSiteBook& book, const TSite& site, const std::string& a, const std::string& b) {
  const auto first = FindSnapshot(book, site, a);
  // b is looked up only when a was found, so a bad pair produces a single message.
  const auto second = first ? FindSnapshot(book, site, b) : std::nullopt;
  if (!first || !second) return kExitUsage;
  TCliShell cli(TCliConnection{});
  const auto differences = TPanelComparison::CompareFiles(cli.Shell(), TIniFile::FromBytes(first->settings),
                                                          TIniFile::FromBytes(second->settings));
  for (const TPanelComparison::TDifference& d : differences)
    Print(d.pageCaption + ": " + d.field + ": " + W("в снимке ") + a + " \"" + d.fileValue + "\", " + W("в снимке ") +
          b + " \"" + d.panelValue + "\"");
  if (differences.empty()) Say(W("Снимки ") + a + W(" и ") + b + W(" совпадают."));
  return differences.empty() ? kExitOk : kExitRefused;
}

// Exports one snapshot's stored settings as a settings file at path; an unknown snapshot or a
// failed write gives kExitUsage.
int Save(TSiteBook& book, const TSite& site, const std::string& number, const std::string& path) {
  const auto snapshot = FindSnapshot(book, site, number);
  if (!snapshot) return kExitUsage;
  std::string error;
  if (!ReplaceFile(path, snapshot->settings, error)) {
    Say(W("Файл настроек ") + QuotedPath(path) + W(" не записан: ") + error + ".");
    return kExitUsage;
  }
  Say(W("Снимок ") + number + W(" записан в файл ") + QuotedPath(path) + ".");
  return kExitOk;
}

}  // namespace

std::optional<std::int64_t> SnapshotNumber(const std::string& text) {
  // At most 18 digits keeps std::stoll in range: the largest, 999999999999999999, is below the
  // int64 limit of about 9.22e18. Signs, blanks and empty text give nullopt, so stoll cannot throw
  // here.
  if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  return std::stoll(text);
}

// An ESiteBookError from opening the book becomes a message and a null pointer; callers turn that
// into kExitUsage.
std::unique_ptr<TSiteBook> OpenSiteBook() {
  try {
    return std::make_unique<TSiteBook>(TSiteBook::DefaultPath());
  } catch (const ESiteBookError& e) {
    Say(e.what());
    return nullptr;
  }
}

std::optional<TSite> FindSite(TSiteBook& book, const std::string& name) {
  auto site = book.Find(name);
  if (!site) Say(W("Объекта \"") + name + W("\" нет в книге объектов ") + QuotedPath(book.Path()) + ".");
  return site;
}

int RunSiteBookCommand(const std::vector<std::string>& arguments, const TSiteAddRequest& connection) {
  if (arguments.empty()) return Usage("site needs add, list, show, remove, snapshots, diff, save or restore");
  const std::string& what = arguments[0];
  const std::size_t n = arguments.size();
  TSiteAddRequest add = connection;
  if (what == "add") {
    // After the name, options come in pairs: "site add Shop --notes text" has n = 4 and passes,
    // while a flag without its value leaves an odd count and is refused.
    if (n < 2 || (n - 2) % 2 != 0) return Usage("site add NAME [--address TEXT] [--notes TEXT] [--object NUMBER]");
    add.name = Utf8ToCp1251(arguments[1]);
    for (std::size_t i = 2; i + 1 < n; i += 2) {
      const std::string value = Utf8ToCp1251(arguments[i + 1]);
      if (arguments[i] == "--address") add.address = value;
      else if (arguments[i] == "--notes") add.notes = value;
      else if (arguments[i] == "--object") add.objectNumber = value;
      else return Usage("site add takes --address, --notes and --object, not " + arguments[i]);
    }
    // A name of only blanks counts as no name.
    if (TrimBlanks(add.name).empty()) return Usage("a site needs a name");
  } else if (what == "list") {
    if (n > 2) return Usage("site list [SEARCH]");
  } else if (what == "show" || what == "remove" || what == "snapshots") {
    if (n != 2) return Usage("site " + what + " NAME");
  } else if (what == "diff") {
    if (n != 4) return Usage("site diff NAME A B");
  } else if (what == "save") {
    if (n != 4) return Usage("site save NAME SNAPSHOT FILE");
  } else if (what == "restore") {
    // restore is refused here whatever its arguments; the usage text asks for --site NAME.
    return Usage("site restore SNAPSHOT needs --site NAME");
  } else {
    return Usage("unknown site command " + what);
  }
  // The book is opened only once the arguments have passed their checks.
  auto book = OpenSiteBook();
  if (!book) return kExitUsage;
  try {
    if (what == "add") return Add(*book, add);
    if (what == "list") {
      // An optional search text narrows the list; each site prints tab-separated, with the phone
      // in place of the port when one is set.
      for (const TSite& site : book->List(n == 2 ? Utf8ToCp1251(arguments[1]) : std::string()))
        Print(site.name + "\t" + site.objectNumber + "\t" + (site.phone.empty() ? site.port : site.phone) + "\t" +
              site.address);
      return kExitOk;
    }
    // Every command left needs a name, and the counts checked above guarantee that arguments[1]
    // exists for each.
    const auto site = FindSite(*book, Utf8ToCp1251(arguments[1]));
    if (!site) return kExitUsage;
    if (what == "show") return Show(*site, *book);
    if (what == "remove") {
      book->Remove(site->name);
      // The keyring entry is forgotten only for a site that kept its master code there.
      if (site->keepMaster) ForgetMasterCode(site->name);
      Say(W("Объект \"") + site->name + W("\" удалён из книги объектов со снимками и архивом событий."));
      return kExitOk;
    }
    if (what == "snapshots") {
      for (const TSnapshot& s : book->Snapshots(site->id)) Print(SnapshotLine(s));
      return kExitOk;
    }
    if (what == "diff") return Diff(*book, *site, arguments[2], arguments[3]);
    // Only "save" reaches this line.
    return Save(*book, *site, arguments[2], arguments[3]);
  } catch (const ESiteBookError& e) {
    Say(e.what());
    return kExitUsage;
  }
}

// Writes a snapshot back to the panel by way of a settings file, so the write goes through
// RunPages with its usual check. Once mkstemp has created the temporary file, each return path
// below removes it.
int RunSiteRestore(TSiteBook& book, const TSite& site, const std::string& number, const TCliConnection& connection,
                   bool changedOnly) {
  const auto snapshot = FindSnapshot(book, site, number);
  if (!snapshot) return kExitUsage;
  // The write runs from a settings file, checked like any other before anything is sent.
  const char* tmp = std::getenv("TMPDIR");
  // A non-empty TMPDIR picks the folder; mkstemp replaces the six X with a unique name and creates
  // the file.
  std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/zorvan-snapshot-XXXXXX";
  const int fd = ::mkstemp(path.data());
  if (fd < 0) {
    Say(W("Снимок не записан во временный файл: ") + SystemErrorText(errno));
    return kExitUsage;
  }
  ::close(fd);
  std::string error;
  if (!ReplaceFile(path, snapshot->settings, error)) {
    ::unlink(path.c_str());
    Say(W("Снимок не записан во временный файл: ") + error);
    return kExitUsage;
  }
  TPagesRequest request;
  request.write = true;
  request.page = "all";
  request.file = path;
  request.changedOnly = changedOnly;
  // When RunPages calls this with its shell, StoreSnapshot adds a snapshot for this site to the
  // book.
  request.onAllComplete = [&](TShell& shell) {
    StoreSnapshot(book, site, shell, true);
  };
  const int status = RunPages(connection, request);
  ::unlink(path.c_str());
  if (status == kExitOk) Say(W("Снимок ") + number + W(" записан в панель."));
  return status;
}

}  // namespace zorvan
