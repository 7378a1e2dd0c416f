/*
 * Builds an HTML configuration report from a saved settings file without any panel connection. The
 * file is read first. It must name at least one page and pass the shell's settings check. It is
 * then loaded into the pages the way the window's load does. Only after all that is the report
 * built from those pages and written. Every refusal is said on standard error and returns
 * kExitUsage.
 */
#include "cli/CliReport.h"

#include <ctime>

#include "app/ConfigReport.h"
#include "base/Cp1251.h"
#include "base/FileAccess.h"

namespace zorvan {

int RunReport(const TReportRequest& request) {
  TIniFile ini;
  std::string error;
  if (!ini.LoadFromFile(request.file, &error)) {
    Say(error);
    return kExitUsage;
  }
  // An empty connection: the shell only holds pages here, and no Connect is made.
  TCliShell cli(TCliConnection{});
  TShell& shell = cli.Shell();
  const std::vector<TPageId> pages = PagesInFile(shell, ini);
  if (pages.empty()) {
    Say(W("Файл настроек ") + QuotedPath(request.file) + W(": в нём нет настроек ни одной страницы, отчёт пуст."));
    return kExitUsage;
  }
  // The check runs before LoadPages, so values the shell refuses never reach the pages.
  if (const std::string problems = shell.CheckSettings(ini, request.file); !problems.empty()) {
    Say(W("Отчёт не составлен. Недопустимые значения:\n") + problems);
    return kExitUsage;
  }
  try {
    shell.LoadPages(ini);
  } catch (const std::exception& e) {
    Say(W("Отчёт не составлен: ") + e.what());
    return kExitUsage;
  }
  TReportOptions options;
  options.showCodes = request.showCodes;
  // The report is stamped with the current time and names its source file.
  const TConfigReport report = ShellReport(shell, pages, W("файл настроек ") + QuotedPath(request.file),
                                           std::time(nullptr), options);
  // Codes may be in it, so a new file is its owner's alone, as a settings file is.
  if (!ReplaceFile(request.html, ReportHtml(report), error)) {
    Say(W("Отчёт ") + QuotedPath(request.html) + W(" не записан: ") + error);
    return kExitUsage;
  }
  return kExitOk;
}

}  // namespace zorvan
