/*
 * Exports the panel's event log to a file, or erases it, by driving the history page through the
 * shell as the window would. The export target is checked before connecting. For an export, the
 * channels page is read first, then the history worker's shared state is filled under its mutex,
 * the start button is clicked and the shell waits for idle. The result is then copied back out
 * under the same mutex. Outcome turns the shell's failures and one fallback line into the exit
 * status.
 */
#include "cli/CliHistory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "base/Cp1251.h"
#include "base/FileAccess.h"
#include "pages/history/History.h"

namespace zorvan {
namespace {

// The export's file must be one the tool can replace, before the panel is read for minutes.
bool CheckTarget(const std::string& path, std::string& why) {
  // The checks apply to the file a link ends at, since that is the file that gets replaced.
  const std::string target = FollowLinks(path);
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) why = W("это папка, а не файл.");
    else if (!S_ISREG(st.st_mode)) why = W("это не обычный файл.");
    if (!why.empty()) return false;
  } else if (errno != ENOENT) {
    why = SystemErrorText(errno) + ".";
    return false;
  }
  const std::string folder = std::filesystem::absolute(target).parent_path().string();
  // Replacing needs write and search rights on the folder, so a new file in a read-only folder is
  // refused here, before any panel read.
  if (::access(folder.c_str(), W_OK | X_OK) != 0) {
    why = SystemErrorText(errno) + ".";
    return false;
  }
  return true;
}

THistoryState& StateOf(TShell& shell) {
  // A dynamic_cast to a reference throws std::bad_cast if the history worker state is of another
  // type.
  return dynamic_cast<THistoryState&>(*shell.PageSet().WorkerState(TPageId::History));
}

// What failed, one line each; the status for it.
int Outcome(TCliShell& cli, const std::string& fallback) {
  TShell& shell = cli.Shell();
  if (!cli.Alive()) return cli.Failure(W("Связь с панелью потеряна!"));
  for (const TShell::TParamRecord& failure : shell.Failures()) Say(failure.page + ": " + TShell::FailureText(failure));
  if (!fallback.empty()) Say(fallback);
  // Returns 0 only when there are no failures and no fallback line; otherwise it returns 1.
  return shell.Failures().empty() && fallback.empty() ? kExitOk : kExitRefused;
}

}  // namespace

int RunHistory(const TCliConnection& connection, const THistoryRequest& request) {
  std::string why;
  // An erase writes no file, so only an export checks its target.
  if (!request.erase && !CheckTarget(request.exportFile, why)) {
    Say(W("Файл ") + QuotedPath(request.exportFile) + W(" не будет записан: ") + why);
    return kExitUsage;
  }
  TCliShell cli(connection);
  TShell& shell = cli.Shell();
  TformHistory& page = *shell.PageSet().Get<TformHistory>();
  // The command itself is the user's answer to the erase's questions.
  cli.View().onAsk = [](const TQuestion& question) {
    return question.kind == TQuestionKind::WarningOkCancel ? TAnswer::Ok : TAnswer::Yes;
  };
  if (auto failed = cli.Connect()) return *failed;
  if (request.erase) {
    page.URLLabel5.Click();
    cli.WaitIdle();
    const int status = Outcome(cli, {});
    if (status == kExitOk) Say(W("История удалена."));
    cli.Disconnect();
    return status;
  }
  // The channels' names in the delivery texts are the panel's own.
  if (const TPageEntry& ways = shell.Catalogue().Entry(TPageId::Ways); ways.kind) {
    shell.ShowPage(ways.name);
    shell.ReadPage();
    cli.WaitIdle();
  }
  THistoryState& state = StateOf(shell);
  {
    std::lock_guard lock(state.mutex);
    state.exportPath = std::filesystem::absolute(request.exportFile).string();
    // Cleared first: an export that never runs leaves written false, which gives the "not
    // exported" line.
    state.lastExport = {};
    state.archive = request.archive;
    state.archiveFull = request.full;
    // Long logs take minutes at the cable's rate: a progress line every 64 records.
    state.exportProgress = [](int done, int total) {
      // With a total of 100, lines print at 64 and 100; a log of fewer than 64 records prints
      // none.
      if (total >= 64 && (done % 64 == 0 || done == total))
        std::fprintf(stderr, "history: %d/%d\n", done, total);
    };
  }
  page.btnStart.Click();
  cli.WaitIdle();
  THistoryState::TExportResult result;
  {
    std::lock_guard lock(state.mutex);
    result = state.lastExport;
    // Cleared under the lock so the state keeps no callback or archive pointer past this request.
    state.exportProgress = nullptr;
    state.archive = nullptr;
  }
  std::string fallback;
  if (!result.written) fallback = result.error.empty() ? W("История не выгружена") : result.error;
  else if (result.records < result.total)
    fallback = W("Выгружено записей: ") + std::to_string(result.records) + W(" из ") + std::to_string(result.total);
  const int status = Outcome(cli, fallback);
  if (request.archive) Say(W("Записей запрошено у панели: ") + std::to_string(result.asked));
  if (result.written)
    Say(W("Записей выгружено: ") + std::to_string(result.exported) + W(", файл ") + QuotedPath(request.exportFile));
  cli.Disconnect();
  return status;
}

}  // namespace zorvan
