#pragma once
// The configuration report an installer prints or files: every page with its fields' captions
// and values as the window shows them. The pages and their fields come from the catalogue and
// the pages' read fields, so a page built later joins without a change here. One HTML text
// serves the window (printed and made PDF through Qt) and the tool (written as it is).
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "base/IniFile.h"
#include "model/PanelIdentity.h"
#include "session/PageCatalogue.h"

namespace zorvan {

struct TReportField {
  std::string caption;  // cp1251, as all texts here
  std::string value;
};

struct TReportPage {
  std::string id;  // the page's identifier, which is also its anchor in the report
  std::string caption;
  std::vector<TReportField> fields;
};

struct TConfigReport {
  // The lines at the top: the panel's identity, its version, the object number, the date.
  std::vector<std::pair<std::string, std::string>> head;
  std::vector<TReportPage> pages;
};

struct TReportOptions {
  bool showCodes = false;  // codes are masked unless the installer asks for them
};

// A page's fields: its read fields that the window shows on this panel, each as its caption
// and value; check boxes that share a title are one field listing the numbers of the checked
// ones; codes masked unless asked.
TReportPage ReportPage(const TPage& page, const TPanelIdentity& panel, const TReportOptions& options);

// The pages of the list that the panel family's tree shows and that have read fields.
std::vector<TReportPage> ReportPages(const TPageSet& pages, const std::vector<TPageId>& which,
                                     const TPanelIdentity& panel, const TReportOptions& options);

// What a masked code shows.
std::string MaskedCode();

class TShell;

// The report of what the shell's pages show: those of `which` (catalogue order of read-all),
// with the panel the shell last connected to, the object number, where the values came from
// (`source`, cp1251) and the time at the top.
TConfigReport ShellReport(const TShell& shell, const std::vector<TPageId>& which, const std::string& source,
                          std::time_t when, const TReportOptions& options);
// The read-all pages a settings file holds.
std::vector<TPageId> PagesInFile(const TShell& shell, const TIniFile& file);
// Every read-all page.
std::vector<TPageId> AllReportPages(const TShell& shell);

// The report as an HTML document (UTF-8) with a style sheet for printing on A4.
std::string ReportHtml(const TConfigReport& report);

}  // namespace zorvan
