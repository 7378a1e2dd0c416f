/*
 * Keeps each settings page in one file section, one key per control, with StoredAs choosing
 * whether a control goes as text, a flag, a list index or not at all. Saving, loading and checking
 * follow that choice: LoadPage applies only values FileValue accepts, and CheckFile also tests
 * accepted values against the page's parameter table. TformIncl takes its defaults from control
 * hints; TPlainPage can keep lists as their shown text.
 */
#include "model/Page.h"

#include "model/FieldText.h"

#include <algorithm>

#include "base/Cp1251.h"
#include "base/ValueHelpers.h"

namespace zorvan {
namespace {

using K = TControlKind;

bool IsEditLike(const TControl& c) {
  return c.IsA(K::Edit) || c.IsA(K::MaskEdit) || c.IsA(K::SpinEdit);
}

// Before a read, edits are also emptied and check boxes cleared; a check box or radio button
// captioned "!" loses that caption either way.
void ClearMarks(TForm& page, bool forRead) {
  for (const auto& ptr : page.Controls()) {
    TControl& c = *ptr;
    switch (c.Kind()) {
      case K::Label:
        c.SetFontColor("clWindowText");
        c.SetFontStyle(fsRegular);
        break;
      case K::Edit:
        c.SetFontStyle(fsRegular);
        if (forRead) c.SetText("");
        break;
      case K::MaskEdit:
      case K::SpinEdit:
        c.SetFontStyle(fsRegular);
        break;
      case K::CheckBox:
        c.SetFontStyle(fsRegular);
        if (forRead) c.SetChecked(false);
        if (c.Text() == "!") c.SetText("");
        break;
      case K::RadioButton:
        c.SetFontStyle(fsRegular);
        if (c.Text() == "!") c.SetText("");
        break;
      default:
        break;
    }
  }
}

}  // namespace

// Takes what the page's section holds and the control can take; the rest stays as it is.
static void LoadPage(const TIniFile& ini, TPage& page) {
  // A page without a section, or a file without that section, leaves every control as it shows.
  if (!FileHoldsPage(ini, page)) return;
  for (const auto& ptr : page.Controls()) {
    TControl& c = *ptr;
    const auto value = FileValue(ini, page, c);
    // No value when the key is missing, the control is not stored, or the file's value cannot be
    // taken.
    if (!value) continue;
    switch (page.StoredAs(c)) {
      case TStored::Text:
        // A spin edit keeps its number when the file holds none.
        if (c.IsA(K::SpinEdit) && value->empty()) break;
        c.SetText(*value);
        break;
      case TStored::Flag:
        c.SetChecked(*value == "1");
        break;
      case TStored::Index:
        // The string comes from FileValue's check of an in-range integer index, so it is a plain
        // decimal.
        c.SetItemIndex(std::stoi(*value));
        break;
      case TStored::None:
        break;
    }
  }
}

bool HintAsBool(std::string_view hint, bool& value) {
  const std::string lower = Cp1251Lower(TrimBlanks(hint));
  if (lower == "true") return value = true, true;
  if (lower == "false") return value = false, true;
  int n = 0;
  // On failure value is untouched, so the caller's starting value stands.
  if (!ParseInteger(lower, n)) return false;
  value = n != 0;
  return true;
}

// Unlike ClearPageForRead, "!" captions of check boxes and radio buttons stay.
void TformIncl::ClearPage() {
  for (const auto& ptr : Controls()) {
    TControl& c = *ptr;
    if (c.IsA(K::Label)) {
      c.SetFontColor("clWindowText");
      c.SetFontStyle(fsRegular);
    }
    if (c.IsA(K::Edit)) c.SetText("");
    if (c.IsA(K::CheckBox)) c.SetChecked(false);
    if (IsEditLike(c) || c.IsA(K::CheckBox) || c.IsA(K::RadioButton)) c.SetFontStyle(fsRegular);
  }
}

void TformIncl::ResetMarks() {
  for (const auto& ptr : Controls()) {
    TControl& c = *ptr;
    if (c.IsA(K::Label)) c.SetFontColor("clWindowText");
    if (c.IsA(K::Label) || IsEditLike(c) || c.IsA(K::CheckBox) || c.IsA(K::RadioButton))
      c.SetFontStyle(fsRegular);
  }
}

// Writes the same kinds StoredAs reports as stored, so what is saved is what LoadPage reads back.
void TformIncl::SaveToIni(TIniFile& ini) const {
  if (Section().empty()) return;
  for (const auto& ptr : Controls()) {
    const TControl& c = *ptr;
    if (IsEditLike(c)) ini.WriteString(Section(), c.Name(), c.Text());
    else if (c.IsA(K::CheckBox) || c.IsA(K::RadioButton)) ini.WriteBool(Section(), c.Name(), c.Checked());
    else if (c.IsA(K::ComboBox)) ini.WriteInteger(Section(), c.Name(), c.ItemIndex());
  }
}

TStored TformIncl::StoredAs(const TControl& c) const {
  if (IsEditLike(c)) return TStored::Text;
  if (c.IsA(K::CheckBox) || c.IsA(K::RadioButton)) return TStored::Flag;
  if (c.IsA(K::ComboBox)) return TStored::Index;
  return TStored::None;
}

void TformIncl::LoadFromIni(const TIniFile& ini) { LoadPage(ini, *this); }

void TformIncl::ShowStartValues() {
  for (const auto& ptr : Controls()) {
    TControl& c = *ptr;
    if (c.IsA(K::Edit)) {
      c.SetText(c.Hint());
    } else if (c.IsA(K::CheckBox)) {
      c.SetChecked(false);
    } else if (c.IsA(K::RadioButton)) {
      bool on = false;
      // A hint that is no boolean leaves the button off.
      HintAsBool(c.Hint(), on);
      c.SetChecked(on);
    } else if (c.IsA(K::ComboBox)) {
      c.SetItemIndex(0);
    }
  }
}

void TformIncl::SetDefaults() {
  for (const auto& ptr : Controls()) {
    TControl& c = *ptr;
    if (IsEditLike(c)) {
      c.SetText(c.Hint());
    } else if (c.IsA(K::CheckBox) || c.IsA(K::RadioButton)) {
      bool value = false;
      // A hint that is neither a word nor an integer leaves the mark as it is.
      if (HintAsBool(c.Hint(), value)) c.SetChecked(value);
    } else if (c.IsA(K::ComboBox) || c.IsA(K::ComboBoxEx)) {
      // First item equal to the hint, compared exactly: items {"A","B"} with hint "B" give 1; hint
      // "b" gives -1 and clears the choice.
      int found = -1;
      for (std::size_t i = 0; i < c.Items().size() && found < 0; ++i)
        if (c.Items()[i] == c.Hint()) found = static_cast<int>(i);
      c.SetItemIndex(found);
    }
  }
}

void SavePlainPage(TIniFile& ini, const TPage& page, TListStorage lists) {
  const std::string s = page.Section();
  if (s.empty()) return;
  // Matches TPlainPage::StoredAs: in ShownText mode a ComboBox is saved as the text it shows,
  // otherwise lists as their item index.
  const bool asText = lists == TListStorage::ShownText;
  for (const auto& ptr : page.Controls()) {
    const TControl& c = *ptr;
    if (IsEditLike(c)) ini.WriteString(s, c.Name(), c.Text());
    else if (c.IsA(K::CheckBox) || c.IsA(K::RadioButton)) ini.WriteBool(s, c.Name(), c.Checked());
    else if (c.IsA(K::ComboBox) && asText) ini.WriteString(s, c.Name(), c.Text());
    else if (c.IsA(K::ComboBox) || c.IsA(K::ComboBoxEx)) ini.WriteInteger(s, c.Name(), c.ItemIndex());
  }
}

TStored TPlainPage::StoredAs(const TControl& c) const {
  if (IsEditLike(c)) return TStored::Text;
  if (c.IsA(K::CheckBox) || c.IsA(K::RadioButton)) return TStored::Flag;
  if (c.IsA(K::ComboBox)) return lists_ == TListStorage::ShownText ? TStored::Text : TStored::Index;
  if (c.IsA(K::ComboBoxEx)) return TStored::Index;
  return TStored::None;
}

void TPlainPage::LoadFromIni(const TIniFile& ini) { LoadPage(ini, *this); }
void TPlainPage::SaveToIni(TIniFile& ini) const { SavePlainPage(ini, *this, lists_); }

std::vector<const TControl*> TPage::ReadFields(const TPanelIdentity& panel) const {
  std::vector<const TControl*> fields;
  for (const TParam& param : params_) {
    // Skips parameters without a field, with no read style, or whose applies test rejects the
    // panel; a field met again keeps its first place.
    if (!param.field || param.readStyle == TQuery::None || (param.applies && !param.applies(panel))) continue;
    if (std::find(fields.begin(), fields.end(), param.field) == fields.end()) fields.push_back(param.field);
  }
  return fields;
}

bool TPage::FileHolds(const TIniFile& ini, const TControl& control) const {
  return ini.ValueExists(Section(), control.Name());
}

std::optional<std::string> FileValue(const TIniFile& ini, const TPage& page, const TControl& c, std::string* why) {
  const TStored stored = page.StoredAs(c);
  if (stored == TStored::None || !ini.ValueExists(page.Section(), c.Name())) return std::nullopt;
  const std::string s = page.Section();
  switch (stored) {
    case TStored::Text:
      // Text values are passed, with why, to AcceptFileValue, which decides what comes back.
      return AcceptFileValue(c, ini.ReadString(s, c.Name(), ""), why);
    case TStored::Flag: {
      const bool value = ini.ReadBool(s, c.Name(), false);
      // A value ReadBool cannot take comes back as the default, so reads with false and true
      // disagree and the value is refused.
      if (value != ini.ReadBool(s, c.Name(), true)) break;
      return value ? "1" : "0";
    }
    case TStored::Index: {
      // Defaults -2 and -3 lie outside the accepted range and differ, catching an unreadable
      // value; with three items "-1" to "2" pass, "3" does not.
      const int index = ini.ReadInteger(s, c.Name(), -2);
      if (index != ini.ReadInteger(s, c.Name(), -3) || index < -1 || index >= static_cast<int>(c.Items().size()))
        break;
      return std::to_string(index);
    }
    case TStored::None:
      break;
  }
  // Reached only from a refused flag or index.
  if (why) *why = W("недопустимое значение");
  return std::nullopt;
}

namespace {

// What the page's parameter table would send for the value: nothing when the panel cannot
// take it (a number out of range, an item that is none).
bool Sendable(const TPage& page, const TControl& c, const std::string& value) {
  // Each parameter bound to this control with a codec must encode a state built as if the control
  // held the value; one refusal fails it.
  for (const TParam& param : page.Params()) {
    if (param.field != &c || !param.codec) continue;
    TFieldState state;
    state.text = value;
    state.checked = value == "1";
    state.itemIndex = -1;
    if (page.StoredAs(c) == TStored::Index) {
      // A stored index of 2 sets text to Items()[2]; -1 keeps text "-1" and no item.
      state.itemIndex = std::stoi(value);
      if (state.itemIndex >= 0) state.text = c.Items()[static_cast<std::size_t>(state.itemIndex)];
    } else {
      // A text value that matches an item also gives its index, the last match winning.
      for (std::size_t i = 0; i < c.Items().size(); ++i)
        if (c.Items()[i] == value) state.itemIndex = static_cast<int>(i);
    }
    if (!param.codec->Encode(state)) return false;
  }
  return true;
}

// True when some parameter writes this control to the panel.
bool Sent(const TPage& page, const TControl& c) {
  return std::any_of(page.Params().begin(), page.Params().end(),
                     [&](const TParam& param) { return param.field == &c && !param.write.empty(); });
}

}  // namespace

void TPage::CheckFile(const TIniFile& ini, std::vector<TFileProblem>& problems) const {
  if (!FileHoldsPage(ini, *this)) return;
  for (const auto& ptr : Controls()) {
    const TControl& c = *ptr;
    if (StoredAs(c) == TStored::None || !ini.ValueExists(Section(), c.Name())) continue;
    std::string why;
    const auto value = FileValue(ini, *this, c, &why);
    // Later reasons replace earlier ones: out of range, then no item chosen.
    if (value && !Sendable(*this, c, *value)) why = W("вне допустимого диапазона");
    // No item chosen is what a page shows before it is read; the panel holds one of them.
    if (value && *value == "-1" && StoredAs(c) == TStored::Index && Sent(*this, c)) why = W("не выбран ни один пункт");
    if (!value || !why.empty()) problems.push_back({c.Name(), ini.ReadString(Section(), c.Name(), ""), why});
  }
}

std::vector<std::string> TPage::MissingKeys(const TIniFile& ini) const {
  std::vector<std::string> missing;
  if (!FileHoldsPage(ini, *this)) return missing;
  for (const auto& ptr : Controls())
    if (StoredAs(*ptr) != TStored::None && !FileHolds(ini, *ptr)) missing.push_back(ptr->Name());
  return missing;
}

bool FileHoldsPage(const TIniFile& ini, const TPage& page) {
  const std::string section = page.Section();
  return !section.empty() && ini.SectionExists(section);
}

// Qualified call: the member's own name hides the free function.
std::string TPage::FieldCaption(const TControl& c) const { return ::zorvan::FieldCaption(c); }

void ClearPageForRead(TForm& page) { ClearMarks(page, true); }
void ClearPageForWrite(TForm& page) { ClearMarks(page, false); }

}  // namespace zorvan
