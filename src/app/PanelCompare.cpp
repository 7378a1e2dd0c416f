/*
 * Compares a settings file with the panel, or two files with each other, page by page. The
 * constructor keeps the read-all pages whose section the file holds and that hold a key of at
 * least one read field. Next walks them, recording the page whose read has just ended and starting
 * the next read through the shell, so it is called again after each read. Record loads the file
 * into a fresh page set up like the read one and compares each field's shown value. CompareFiles
 * does the same for two files without the line.
 */
#include "app/PanelCompare.h"

#include <algorithm>
#include <map>

#include "app/Shell.h"
#include "base/Cp1251.h"
#include "base/FileAccess.h"
#include "link/Modem.h"
#include "model/FieldText.h"

namespace zorvan {
namespace {

// The line is still up: a connection lost during a read ends the worker by itself.
bool LineUp(TShell& shell) {
  const TModem* worker = shell.Device().Worker();
  return shell.Connected() && worker && !worker->Finished() && !worker->IsTerminated();
}

}  // namespace

TPanelComparison::TPanelComparison(TShell& shell, const TIniFile& file) : shell_(shell), file_(file) {
  for (TPageId id : shell.Catalogue().readAll) {
    const TPageEntry& entry = shell.Catalogue().Entry(id);
    if (!entry.kind || !FileHoldsPage(file, shell.PageSet().Page(id))) continue;
    // A section that holds none of the values a read brings (the history page's column
    // widths) has nothing to compare: reading that page would only cost the line its time.
    const TPage& page = shell.PageSet().Page(id);
    const std::vector<const TControl*> fields = page.ReadFields(shell.Identity());
    if (std::any_of(fields.begin(), fields.end(), [&](const TControl* f) { return page.FileHolds(file, *f); }))
      pages_.push_back(id);
  }
}

bool TPanelComparison::Next() {
  // results_ shorter than next_ means the page started last time has no result yet; on the first
  // call next_ is 0 and nothing is recorded.
  if (next_ > 0 && results_.size() < next_) Record(pages_[next_ - 1]);
  if (next_ >= pages_.size()) return false;
  // Once the line is down, every page not yet started is recorded as not compared and no read is
  // begun.
  if (!LineUp(shell_)) {
    for (; next_ < pages_.size(); ++next_)
      results_.push_back({pages_[next_], shell_.PageSet().Page(pages_[next_]).Caption(), false,
                          W("связь с панелью потеряна")});
    return false;
  }
  // The page is shown and then read; returning true tells the caller to wait for that read and
  // call Next again.
  const TPageId page = pages_[next_++];
  shell_.ShowPage(page);
  shell_.ReadPage();
  return true;
}

void TPanelComparison::Record(TPageId id) {
  const TPage& read = shell_.PageSet().Page(id);
  TPageResult result{id, read.Caption(), false, {}};
  const auto& failures = shell_.Failures();
  // Any failure stops the page's comparison; the reason gives the count and the first failure,
  // adding ", ..." when there are more.
  if (!failures.empty()) {
    result.reason = W("не прочитано параметров: ") + std::to_string(failures.size()) + " (" +
                    TShell::FailureText(failures.front()) + (failures.size() > 1 ? ", ..." : "") + ")";
  } else if (shell_.Device().Aborted() || !LineUp(shell_)) {
    result.reason = W("чтение не завершено");
  }
  if (!result.reason.empty()) {
    results_.push_back(std::move(result));
    return;
  }
  // What a load of the file shows, on a page of its own: the window's pages keep their values.
  const TPageEntry& entry = shell_.Catalogue().Entry(id);
  // Setup and adaptation come before the load, so the file's values land on controls shaped as on
  // the read page.
  std::unique_ptr<TPage> fromFile = entry.kind->create(entry.name, read.Caption());
  fromFile->ResolveStatusLabels();
  fromFile->TakeSetupFrom(read);
  fromFile->AdaptToPanel(shell_.Identity());
  fromFile->LoadFromIni(file_);
  const std::vector<const TControl*> fields = read.ReadFields(shell_.Identity());
  // Captions are counted first so a repeated one can be told apart; e.g. two fields captioned
  // alike each get their control name in brackets.
  std::map<std::string, int> captions;
  for (const TControl* field : fields) ++captions[read.FieldCaption(*field)];
  for (const TControl* field : fields) {
    const TControl* loaded = fromFile->Find(field->Name());
    // A key the file lacks says nothing about the field.
    if (!loaded || !fromFile->FileHolds(file_, *loaded)) continue;
    const std::string fileValue = FieldValueText(*loaded), panelValue = FieldValueText(*field);
    // Values compare as shown text, so stored forms that show alike count as equal.
    if (fileValue == panelValue) continue;
    // Fields that share a caption (a row of a grid of fields) are told apart by their names.
    std::string caption = read.FieldCaption(*field);
    if (captions[caption] > 1) caption += " (" + field->Name() + ")";
    differences_.push_back({id, read.Caption(), caption, field->Name(), fileValue, panelValue});
  }
  // compared is true also when differences were found; those are in differences_.
  result.compared = true;
  results_.push_back(std::move(result));
}

std::vector<TPanelComparison::TDifference> TPanelComparison::CompareFiles(const TShell& shell, const TIniFile& first,
                                                                         const TIniFile& second) {
  std::vector<TDifference> differences;
  for (TPageId id : shell.Catalogue().readAll) {
    const TPageEntry& entry = shell.Catalogue().Entry(id);
    const TPage& shown = shell.PageSet().Page(id);
    // Pages that either file lacks are skipped without a note.
    if (!entry.kind || !FileHoldsPage(first, shown) || !FileHoldsPage(second, shown)) continue;
    auto loaded = [&](const TIniFile& file) {
      std::unique_ptr<TPage> page = entry.kind->create(entry.name, shown.Caption());
      page->ResolveStatusLabels();
      page->TakeSetupFrom(shown);
      page->AdaptToPanel(shell.Identity());
      page->LoadFromIni(file);
      return page;
    };
    const std::unique_ptr<TPage> a = loaded(first), b = loaded(second);
    for (const TControl* field : a->ReadFields(shell.Identity())) {
      const TControl* other = b->Find(field->Name());
      // Both files must hold the key; a field that only the second page has is never looked at,
      // since the loop walks the first page's fields.
      if (!other || !a->FileHolds(first, *field) || !b->FileHolds(second, *other)) continue;
      const std::string firstValue = FieldValueText(*field), secondValue = FieldValueText(*other);
      if (firstValue != secondValue)
        differences.push_back({id, shown.Caption(), shown.FieldCaption(*field), field->Name(), firstValue, secondValue});
    }
  }
  return differences;
}

bool TPanelComparison::Equal() const {
  // Every page needs a result, so Equal stays false until Next has returned false.
  return differences_.empty() && results_.size() == pages_.size() &&
         std::all_of(results_.begin(), results_.end(), [](const TPageResult& r) { return r.compared; });
}

std::string TPanelComparison::DifferenceText(const TDifference& d) {
  return d.field + W(": в файле \"") + d.fileValue + W("\", в панели \"") + d.panelValue + "\"";
}

std::string TPanelComparison::NothingToCompareText(const std::string& path) {
  return W("Файл настроек ") + QuotedPath(path) + W(": в нём нет настроек ни одной страницы, сравнивать нечего.");
}

std::string TPanelComparison::NotComparedText(const TPageResult& page) {
  return W("не сравнивалась: ") + page.reason;
}

}  // namespace zorvan
