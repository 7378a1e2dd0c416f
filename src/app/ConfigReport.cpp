/*
 * Builds a configuration report from the shell's pages and renders it as HTML. ShellReport fills
 * the head lines from the panel information, the common page's object fields, the source, the
 * local time and the code option. It then calls ReportPages, which turns each listed page into
 * captions and values through ReportPage. ReportPages drops entries without a kind, pages outside
 * the family-101 tree for that family, and pages left with no fields. ReportHtml writes the head
 * table and one table per page, converting each cp1251 text to UTF-8 and escaping it.
 */
#include "app/ConfigReport.h"

#include <algorithm>

#include "app/Shell.h"
#include "base/Cp1251.h"
#include "pages/common/Common.h"
#include "model/FieldText.h"

namespace zorvan {
namespace {

using K = TControlKind;

// The window does not show a field whose control or status label is hidden (rows of a loop
// type, a family's missing options).
bool Shown(const TControl& c) {
  return c.Visible() && (!c.StatusLabel() || c.StatusLabel()->Visible());
}

// Escapes the characters that open markup or end a double-quoted attribute, and turns a newline
// into a line break; single quotes pass unchanged, and every attribute written below is
// double-quoted. Example: a<b"c becomes a&lt;b&quot;c.
std::string Escaped(const std::string& utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (char c : utf8) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\n': out += "<br>"; break;
      default: out += c;
    }
  }
  return out;
}

// Report texts are cp1251, so they become UTF-8 first; escaping byte by byte afterwards is sound
// because UTF-8 multi-byte sequences never contain ASCII bytes.
std::string Html(const std::string& cp1251) { return Escaped(Cp1251ToUtf8(cp1251)); }

}  // namespace

std::string MaskedCode() { return "****"; }

TReportPage ReportPage(const TPage& page, const TPanelIdentity& panel, const TReportOptions& options) {
  // The page name becomes the id, which ReportHtml uses as the heading's anchor.
  TReportPage result{page.Name(), page.Caption(), {}};
  // Check boxes that share a title are one field (the numbers of the checked ones), and so are
  // radio buttons (the checked one's text).
  struct TEntry {
    std::string caption;
    std::vector<const TControl*> controls;
  };
  // Only titled check boxes and radio buttons group; any other field, or an untitled one, gets its
  // own entry even when captions repeat.
  const auto joins = [](const TControl& field) {
    return !field.Title().empty() && (field.IsA(K::CheckBox) || field.IsA(K::RadioButton));
  };
  std::vector<TEntry> entries;
  for (const TControl* field : page.ReadFields(panel)) {
    if (!Shown(*field) || field->IsA(K::Slider)) continue;  // a slider's thresholds are its kilo-ohm fields
    const std::string caption = FieldCaption(*field);
    // The linear search keeps entries in first-seen order; a field joins only an entry with the
    // same caption and the same kind, so check boxes and radio buttons under one caption stay
    // apart.
    auto same = std::find_if(entries.begin(), entries.end(), [&](const TEntry& e) {
      return joins(*field) && e.caption == caption && e.controls.front()->Kind() == field->Kind();
    });
    if (same != entries.end()) same->controls.push_back(field);
    else entries.push_back({caption, {field}});
  }
  for (const TEntry& entry : entries) {
    std::string value;
    const TControl& first = *entry.controls.front();
    // Several check boxes give their numbers in page order, e.g. boxes 1 and 3 checked of 1 to 4
    // gives "1, 3"; none checked gives the W text instead of an empty value.
    if (entry.controls.size() > 1 && first.IsA(K::CheckBox)) {
      for (const TControl* box : entry.controls)
        if (box->Checked()) value += (value.empty() ? "" : ", ") + std::to_string(box->Number());
      if (value.empty()) value = W("нет");
    } else if (entry.controls.size() > 1) {
      for (const TControl* button : entry.controls)
        if (button->Checked()) value = button->Text();
    } else {
      value = FieldValueText(first);
      // A secret field is masked only when it has a value, so an empty code still reads as empty.
      if (first.Secret() && !options.showCodes && !value.empty()) value = MaskedCode();
    }
    result.fields.push_back({entry.caption, value});
  }
  return result;
}

std::vector<TReportPage> ReportPages(const TPageSet& pages, const std::vector<TPageId>& which,
                                     const TPanelIdentity& panel, const TReportOptions& options) {
  std::vector<TReportPage> result;
  for (TPageId id : which) {
    const TPageEntry& entry = pages.Catalogue().Entry(id);
    // An entry without a kind has no page to build; tree101 is dereferenced only for family 101.
    if (!entry.kind || (panel.family == 101 && !*entry.tree101)) continue;
    TReportPage page = ReportPage(pages.Page(id), panel, options);
    // Pages with no shown read fields are left out of the report.
    if (!page.fields.empty()) result.push_back(std::move(page));
  }
  return result;
}

TConfigReport ShellReport(const TShell& shell, const std::vector<TPageId>& which, const std::string& source,
                          std::time_t when, const TReportOptions& options) {
  TConfigReport report;
  const TPanelInfo& panel = shell.Panel();
  // An empty version stands for no connected panel, and then the family, variant and build line is
  // not written.
  if (panel.version.empty()) {
    report.head.push_back({W("Панель"), W("не подключена")});
  } else {
    report.head.push_back({W("Панель"), W("Zorvan, семейство ") + std::to_string(panel.family) + W(", вариант ") +
                                             std::to_string(panel.variant) + W(", сборка ") +
                                             std::to_string(panel.build)});
    report.head.push_back({W("Версия прошивки"), panel.version});
  }
  // The object line appears only when the page set holds the common page, taking that page's label
  // text as caption and its edit text as value.
  if (const auto* common = shell.PageSet().Get<TformCommon>())
    report.head.push_back({common->lbO.Text(), common->etO.Text()});
  report.head.push_back({W("Источник"), source});
  // date stays empty if localtime_r fails, giving a date line with no value; 32 bytes hold the
  // 16-character dd.mm.yyyy hh:mm text.
  char date[32] = "";
  std::tm local{};
  if (localtime_r(&when, &local)) std::strftime(date, sizeof date, "%d.%m.%Y %H:%M", &local);
  report.head.push_back({W("Дата"), date});
  report.head.push_back({W("Коды"), options.showCodes ? W("показаны") : W("скрыты")});
  report.pages = ReportPages(shell.PageSet(), which, shell.Identity(), options);
  return report;
}

std::vector<TPageId> PagesInFile(const TShell& shell, const TIniFile& file) {
  std::vector<TPageId> pages;
  for (TPageId id : shell.Catalogue().readAll)
    if (shell.Catalogue().Entry(id).kind && FileHoldsPage(file, shell.PageSet().Page(id))) pages.push_back(id);
  return pages;
}

std::vector<TPageId> AllReportPages(const TShell& shell) { return shell.Catalogue().readAll; }

std::string ReportHtml(const TConfigReport& report) {
  // The title and column headers are written as they stand, not through Html(), unlike the cp1251
  // report texts.
  std::string title = "Отчёт о настройках панели Zorvan";
  std::string html =
      "<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + title +
      "</title>\n<style>\n"
      "body { font-family: 'DejaVu Sans', sans-serif; font-size: 10pt; }\n"
      "h1 { font-size: 13pt; }\n"
      "h2 { font-size: 11pt; margin-top: 12pt; }\n"
      "table { border-collapse: collapse; width: 100%; }\n"
      "th, td { border: 1px solid #808080; padding: 2pt 5pt; text-align: left; vertical-align: top; }\n"
      "th { background: #e8e8e8; }\n"
      "table.head td { border: none; padding: 1pt 5pt 1pt 0; }\n"
      "@media print {\n"
      "  @page { size: A4; margin: 15mm; }\n"
      "  h2 { page-break-after: avoid; }\n"
      "  tr { page-break-inside: avoid; }\n"
      "}\n"
      "</style>\n</head>\n<body>\n<h1 style=\"font-size: 14pt\">" + title + "</h1>\n";
  html += "<table class=\"head\" cellspacing=\"0\" cellpadding=\"2\" width=\"100%\">\n";
  for (const auto& [caption, value] : report.head)
    html += "<tr><td width=\"30%\"><b>" + Html(caption) + ":</b></td><td>" + Html(value) + "</td></tr>\n";
  html += "</table>\n";
  for (const TReportPage& page : report.pages) {
    // The page id is escaped but not converted, and serves as both the id attribute and a named
    // anchor, so a link to #id reaches the heading.
    html += "<h2 style=\"font-size: 11pt\" id=\"" + Escaped(page.id) + "\"><a name=\"" + Escaped(page.id) + "\"></a>" + Html(page.caption) +
            "</h2>\n";
    html += "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\">\n"
            "<tr><th width=\"62%\">Параметр</th><th>Значение</th></tr>\n";
    for (const TReportField& field : page.fields)
      html += "<tr><td class=\"caption\">" + Html(field.caption) + "</td><td>" + Html(field.value) + "</td></tr>\n";
    html += "</table>\n";
  }
  html += "</body>\n</html>\n";
  return html;
}

}  // namespace zorvan
