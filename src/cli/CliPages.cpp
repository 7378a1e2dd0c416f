#include "cli/CliPages.h"

#include <unistd.h>

#include <algorithm>
#include <optional>

#include "base/Cp1251.h"
#include "base/FileAccess.h"
#include "pages/Catalogue.h"
#include "pages/sms/Sms.h"

namespace zorvan {
namespace {

// Built pages only: a page that is not built yet has nothing to read or write.
bool Built(const TPageEntry& entry) { return entry.kind != nullptr; }

// The pages a request reads or writes.
std::vector<const TPageEntry*> RequestedPages(const TPagesRequest& request, const TCatalogue& catalogue) {
  std::vector<const TPageEntry*> pages;
  if (request.page != "all") {
    pages.push_back(catalogue.Find(request.page));
    return pages;
  }
  for (TPageId id : request.write ? catalogue.writeAll : catalogue.readAll)
    if (Built(catalogue.Entry(id))) pages.push_back(&catalogue.Entry(id));
  return pages;
}

}  // namespace

bool IsPageArgument(const std::string& page) {
  if (page == "all") return true;
  const TPageEntry* entry = PageCatalogue().Find(page);
  return entry && Built(*entry);
}

bool IsOwnFilePage(const std::string& page) {
  const TPageEntry* entry = PageCatalogue().Find(page);
  return entry && Built(*entry) && entry->id == TPageId::SMS;
}

std::string PageArgumentList() {
  std::string list = "all";
  for (const TPageEntry& entry : PageCatalogue().pages)
    if (Built(entry)) list += std::string(", ") + entry.name;
  return list;
}

namespace {

std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

// What a write from the file may send: the pages it holds and, on them, the fields it holds.
// Says which pages and keys the file leaves out, since the panel keeps those as they are.
TWriteScope ScopeOf(const TShell& shell, const TIniFile& ini, std::vector<const TPageEntry*>& pages,
                    const std::string& file) {
  TWriteScope scope;
  std::vector<std::string> leftOut, neverKept;
  std::vector<const TPageEntry*> held;
  const std::vector<TPageId>& kept = shell.Catalogue().save;
  for (const TPageEntry* entry : pages) {
    const TPage& page = *shell.FindPage(entry->name);
    if (!FileHoldsPage(ini, page)) {
      const bool inFiles = std::find(kept.begin(), kept.end(), entry->id) != kept.end();
      (inFiles ? leftOut : neverKept).push_back(entry->name);
      continue;
    }
    bool any = false;
    for (const auto& control : page.Controls())
      if (page.StoredAs(*control) != TStored::None && page.FileHolds(ini, *control)) {
        scope.fields.insert({page.Name(), control->Name()});
        any = true;
      }
    // A section of nothing but unknown keys (junk, another program's) has nothing to send.
    if (!any) {
      Say(file + ": [" + page.Section() + W("] нет ни одного ключа этой страницы; она не записывается"));
      continue;
    }
    held.push_back(entry);
    scope.pages.insert(entry->id);
    const std::vector<std::string> missing = page.MissingKeys(ini);
    if (!missing.empty())
      Say(file + ": [" + page.Section() + W("] нет ключей ") + Joined(missing) +
          W(": что от них зависит, не отправляется, панель сохранит свои значения"));
  }
  if (!leftOut.empty() && !held.empty())
    Say(file + W(": в файле нет настроек страниц ") + Joined(leftOut) + W("; они не записываются"));
  for (const std::string& name : neverKept) {
    if (held.empty()) break;
    std::string text = name + W(": файл настроек не хранит эту страницу, она не записывается");
    if (IsOwnFilePage(name)) text += W("; у неё свой файл: write ") + name + " --load <" + W("файл") + ">";
    Say(text);
  }
  // A page's write may carry fields of another page (the zones' write sends the loops' type):
  // every field the file holds counts, whichever page it is on.
  for (TPageId id : kept) {
    const TPage* page = shell.FindPage(shell.Catalogue().Entry(id).name);
    if (!page || !FileHoldsPage(ini, *page)) continue;
    for (const auto& control : page->Controls())
      if (page->StoredAs(*control) != TStored::None && page->FileHolds(ini, *control))
        scope.fields.insert({page->Name(), control->Name()});
  }
  pages = held;
  return scope;
}

// A write sends only what the file holds: the pages it has sections for (a command for pages
// the file has none of is refused) and, on them, the fields it has keys for. Says what it
// leaves out, since the panel keeps those values.
bool LimitToFile(TShell& shell, const TIniFile& ini, const std::vector<const TPageEntry*>& pages,
                 const TPagesRequest& request) {
  std::vector<const TPageEntry*> held = pages;
  const TWriteScope scope = ScopeOf(shell, ini, held, request.file);
  if (held.empty()) {
    std::vector<std::string> names;
    for (const TPageEntry* entry : pages) names.push_back(entry->name);
    Say(request.file + W(": в файле нет настроек страниц ") + Joined(names) + W("; ничего не отправлено"));
    return false;
  }
  shell.Device().SetWriteScope(scope);
  return true;
}

// A read replaces the sections it reads (one page's, or all of the program's) and keeps the
// rest of an existing file: that file must be a settings file, or it is left alone.
std::optional<int> CheckReadTarget(const std::string& path) {
  std::string bytes, why;
  const TReadResult read = ReadRegularFile(path, TIniFile::kMaxFileBytes, bytes, why);
  if (read == TReadResult::Failed) {
    Say(W("Файл настроек ") + QuotedPath(path) + W(" не прочитан: ") + why + ".");
    return kExitUsage;
  }
  TIniFile existing;
  if (read == TReadResult::Ok && !bytes.empty() && !existing.LoadFromFile(path, &why)) {
    Say(why);
    return kExitUsage;
  }
  return std::nullopt;
}

// An SMS file to write from: read and checked whole before anything is sent.
bool CheckSmsFile(const std::string& path) {
  std::string bytes, error;
  const TReadResult read = ReadRegularFile(path, 1 << 20, bytes, error);
  if (read != TReadResult::Ok) {
    Say(W("Файл SMS ") + QuotedPath(path) + W(" не прочитан") + (error.empty() ? "" : ": " + error) + ".");
    return false;
  }
  const std::vector<std::string> problems = SmsFileProblems(bytes);
  for (const std::string& problem : problems) Say(path + ": " + problem);
  if (!problems.empty()) Say(path + W(": ничего не отправлено"));
  return problems.empty();
}

// The file's bytes with the sections the read produced put in place of their old lines; the
// file's other sections (pages not read, [Update] ...) and every byte of them stay.
std::string Spliced(std::string bytes, const TIniFile& read) {
  for (const std::string& section : read.Sections()) {
    TIniFile one;
    for (const std::string& key : read.Keys(section)) one.WriteString(section, key, read.ReadString(section, key, ""));
    bytes = TIniFile::ReplaceSectionText(bytes, section, one.ToBytes());
  }
  return bytes;
}

bool SaveRead(const std::string& path, const TIniFile& read) {
  std::string bytes, error;
  if (ReadRegularFile(path, TIniFile::kMaxFileBytes, bytes, error) == TReadResult::Failed ||
      !ReplaceFile(path, Spliced(bytes, read), error)) {
    Say(W("Файл настроек ") + QuotedPath(path) + W(" не записан: ") + error + ".");
    return false;
  }
  return true;
}

// The read in front of a write of only what changed: it tells the program what the panel
// holds. A parameter it could not read is simply sent.
std::optional<int> ReadBeforeWrite(TCliShell& cli, const TPagesRequest& request) {
  TShell& shell = cli.Shell();
  // On already: a read may learn more for a write of only what changed (the channels page asks
  // the direction slots after its last direction).
  shell.SetChangedOnly(true);
  if (request.page == "all") {
    shell.ReadAllPages();
  } else {
    shell.ShowPage(request.page);
    shell.ReadPage();
  }
  cli.WaitIdle();
  if (!cli.Alive()) return cli.Failure(W("Связь с панелью потеряна!"));
  for (const TShell::TParamRecord& failure : shell.Failures())
    Say(failure.page + W(": не прочитано, будет отправлено: ") + TShell::FailureText(failure));
  if (shell.Device().Aborted()) {
    Say(W("Чтение перед записью не завершено; ничего не отправлено"));
    cli.Disconnect();
    return kExitRefused;
  }
  return std::nullopt;
}

}  // namespace

int RunPages(const TCliConnection& connection, const TPagesRequest& request) {
  return RunPages(connection, request, PageCatalogue());
}

int RunPages(const TCliConnection& connection, const TPagesRequest& request, const TCatalogue& catalogue) {
  TCliShell cli(connection, catalogue);
  TShell& shell = cli.Shell();
  const std::vector<const TPageEntry*> pages = RequestedPages(request, catalogue);
  TWriteScope scope;
  std::optional<TIniFile> settings;
  // The SMS texts go to and come from an SMS file, not a settings file.
  TformSMS* sms = request.page == "all" ? nullptr : dynamic_cast<TformSMS*>(shell.FindPage(request.page));
  if (sms && request.write) {
    if (!CheckSmsFile(request.file)) return kExitUsage;
  } else if (sms) {
  } else if (request.write) {
    // A missing file would load as empty and write nothing but defaults.
    if (access(request.file.c_str(), R_OK) != 0) {
      Say(request.file + W(": файл настроек не найден или недоступен"));
      return kExitUsage;
    }
    TIniFile ini;
    std::string error;
    if (!ini.LoadFromFile(request.file, &error)) {
      Say(error);
      return kExitUsage;
    }
    // Every value is checked before anything is sent; only the pages the file holds are written.
    // The values are loaded once the panel is connected and the pages have adapted to it, as
    // in the window: a list position in the file means the connected panel's list.
    if (shell.RefuseUnloadable(ini, request.file)) return kExitUsage;
    if (!LimitToFile(shell, ini, pages, request)) return kExitUsage;
    settings = std::move(ini);
    if (request.changedOnly) {
      // The read that comes first must not be limited to the file's keys.
      scope = *shell.Device().WriteScope();
      shell.Device().SetWriteScope(std::nullopt);
    }
  } else if (auto failed = CheckReadTarget(request.file)) {
    return *failed;
  }
  if (auto failed = cli.Connect()) return *failed;
  if (request.write && request.changedOnly)
    if (auto failed = ReadBeforeWrite(cli, request)) return *failed;
  if (settings) {
    // Over what the panel's adaptation (and any read) showed; checked above.
    if (!shell.LoadSettings(*settings, request.file, false)) {
      cli.Disconnect();
      return kExitUsage;
    }
    if (request.changedOnly) shell.Device().SetWriteScope(scope);
  }
  // After the connection's own texts and any read, so that the file's are the ones sent.
  if (sms && request.write && !sms->LoadSmsFile(request.file)) return kExitUsage;
  // The command line decides, not the option a saved file carries in its [Connect] section.
  shell.SetChangedOnly(request.changedOnly);
  if (request.page == "all") {
    if (request.write) shell.WriteAllPages();
    else shell.ReadAllPages();
  } else {
    shell.ShowPage(request.page);
    if (request.write) shell.WritePage();
    else shell.ReadPage();
  }
  cli.WaitIdle();
  shell.Device().SetWriteScope(std::nullopt);
  if (!cli.Alive()) {
    // The shell has said what reached the panel (a message on standard error).
    const int status = cli.Failure(W("Связь с панелью потеряна!"));
    return request.write ? kExitPortFailed : status;
  }
  const bool aborted = shell.Device().Aborted();
  cli.Disconnect();
  const auto& failures = shell.Failures();
  for (const TShell::TParamRecord& failure : failures) Say(failure.page + ": " + TShell::FailureText(failure));
  if (aborted && failures.empty()) Say(W("Операция с панелью не завершена"));
  const bool complete = failures.empty() && !aborted;
  // Write-all's closing message has said it already.
  if (request.write && request.page != "all" && shell.Device().SkippedWrites() > 0)
    Say(W("Не отправлено без изменений (панель уже хранит эти значения): ") +
        std::to_string(shell.Device().SkippedWrites()));
  if (!request.write) {
    // A partial read never replaces a file: what was not read would come back as empty values.
    if (!complete) {
      Say(request.file + W(": файл не записан, потому что прочитано не всё"));
      return kExitRefused;
    }
    if (sms && sms->Table()[0].number == "NOP") {
      // The slots and purposes come from an SMS file; without one nothing was read.
      Say(request.file + W(": файл не записан: нет списка SMS (ни SMS.txt, ни SMS_DEFAULT.txt)"));
      return kExitUsage;
    }
    if (sms) return sms->SaveSmsFile(request.file) ? kExitOk : kExitUsage;
    TIniFile ini;
    if (request.page == "all") shell.SaveSettings(ini);
    else shell.FindPage(request.page)->SaveToIni(ini);
    if (!SaveRead(request.file, ini)) return kExitUsage;
  }
  if (complete && request.page == "all" && request.onAllComplete) request.onAllComplete(shell);
  return complete ? kExitOk : kExitRefused;
}

}  // namespace zorvan
