/*
 * Manages the Touch Memory keys page and the dialog used to edit one key. A key travels as a
 * 16-hex-digit code, a partition text ("1,3" or "Все разделы") and a duress flag. Helper functions
 * convert that text to and from a six-bit mask, and to and from the panel's record form. The grid
 * holds the keys from row 1 on with no gaps, and KeyCount, Keys and SetKeys rely on that. The
 * "KEYS" settings section is checked by CheckFile before LoadFromIni uses it, and LoadFromIni
 * skips every value CheckFile has flagged.
 */
#include "pages/tmkeys/TMKeys.h"

#include <algorithm>
#include <cstdint>

#include "base/Cp1251.h"
#include "base/ValueHelpers.h"
#include "link/RequestCodes.h"

namespace zorvan {
namespace {

constexpr int kColumns = 4;
const char kAllPartitions[] = "Все разделы";
const char kYes[] = "ДА";
const char kNo[] = "Нет";

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

bool MeansAll(std::string_view text) { return Cp1251Lower(text).find(W("все")) != std::string::npos; }

// A code as a signed 64-bit number: codes from 8... on are negative and come first.
std::int64_t SignedCode(const std::string& code) {
  const auto value = static_cast<std::uint64_t>(std::strtoull(code.c_str(), nullptr, 16));
  return static_cast<std::int64_t>(value);
}

}  // namespace

char FilterTouchKeyChar(char key) {
  // The result is an uppercase hexadecimal digit, or 0 when the key press should be dropped.
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'F')) return key;
  if (key >= 'a' && key <= 'f') return static_cast<char>(key - 'a' + 'A');
  return 0;
}

bool TouchKeyCodeValid(std::string_view code) {
  if (code.size() != 16 || !std::all_of(code.begin(), code.end(), IsHexDigit)) return false;
  // Only the all-F case is compared after uppercasing, because zeros have no case.
  return code != "0000000000000000" && Cp1251Upper(code) != "FFFFFFFFFFFFFFFF";
}

std::string PartitionText(unsigned mask) {
  std::string text;
  for (int n = 1; n <= 6; ++n)
    if ((mask >> (n - 1)) & 1) text += (text.empty() ? "" : ",") + std::to_string(n);
  return text;
}

unsigned PartitionTextMask(std::string_view text) {
  // Any text containing "все", in any case, means all six partitions.
  if (MeansAll(text)) return 0x3F;
  unsigned mask = 0;
  for (char c : text)
    if (c >= '1' && c <= '6') mask |= 1u << (c - '1');
  return mask;
}

std::string TouchKeyRecord(const TTouchKey& key) {
  // The record is the code, a space, the mask as two hexadecimal digits and then "1" or "0" for
  // duress; the code, " 05" and "1" for partitions 1 and 3 under duress.
  return key.code + " " + HexText(PartitionTextMask(key.partitions), 2) + (key.duress ? "1" : "0");
}

std::optional<TTouchKey> ParseTouchKeyRecord(std::string_view reply) {
  const std::string value = TrimBlanks(reply);
  // Index 16 must be the space, with the two mask digits at 17 and 18, so the record needs at
  // least 19 characters.
  if (value.size() < 19 || value[16] != ' ') return std::nullopt;
  TTouchKey key;
  key.code = Cp1251Upper(value.substr(0, 16));
  if (!std::all_of(key.code.begin(), key.code.end(), IsHexDigit)) return std::nullopt;
  if (!IsHexDigit(value[17]) || !IsHexDigit(value[18])) return std::nullopt;
  // Both digits were checked just above, so ParseHex has a value to give. Bits 6 and 7 are
  // dropped.
  key.partitions = PartitionText(static_cast<unsigned>(*ParseHex(value.substr(17, 2))) & 0x3F);
  // A 19-character record has no duress digit, which reads as no duress.
  key.duress = value.size() > 19 && value[19] == '1';
  return key;
}

std::vector<TTouchKey> TidyTouchKeys(std::vector<TTouchKey> keys, const TPartitionSet& allowed) {
  // A stable sort keeps equal codes in their input order, which is what lets the check below keep
  // the later one.
  std::stable_sort(keys.begin(), keys.end(),
                   [](const TTouchKey& a, const TTouchKey& b) { return SignedCode(a.code) < SignedCode(b.code); });
  // Of equal codes the last one stays.
  std::vector<TTouchKey> kept;
  for (std::size_t i = 0; i < keys.size(); ++i)
    if (i + 1 == keys.size() || keys[i].code != keys[i + 1].code) kept.push_back(keys[i]);
  std::erase_if(kept, [](const TTouchKey& key) {
    // The codes are compared by search, so this drops the same all-zero and all-F codes that
    // TouchKeyCodeValid turns away.
    return TrimBlanks(key.partitions).empty() || key.code.find("0000000000000000") != std::string::npos ||
           Cp1251Upper(key.code).find("FFFFFFFFFFFFFFFF") != std::string::npos;
  });
  for (TTouchKey& key : kept) {
    // Commas at both ends let ",3," match the whole number 3, so it can't match inside something
    // longer.
    const std::string listed = "," + key.partitions + ",";
    const bool all = MeansAll(listed);
    std::string allowedText;
    for (int n = 1; n <= 6; ++n)
      if (allowed[static_cast<std::size_t>(n - 1)] && (all || listed.find("," + std::to_string(n) + ",") != std::string::npos))
        allowedText += (allowedText.empty() ? "" : ",") + std::to_string(n);
    // A text whose length is unchanged stays as written: "3,1" with both partitions allowed
    // remains "3,1" and is not turned into "1,3".
    if (allowedText.size() != key.partitions.size()) key.partitions = allowedText;
  }
  // A key with none of its partitions allowed is removed.
  std::erase_if(kept, [](const TTouchKey& key) { return key.partitions.empty(); });
  return kept;
}

// ---- the key dialog ----

TdlgKeys::TdlgKeys() : TForm("dlgKeys") {
  Self().SetText(W("Ключ"));
  ResolveStatusLabels();
  // All six, also those of partitions not in use yet: the key follows them once they are.
  btnCheckBoxes.onClick = [this](TControl&) {
    // CheckBox is indexed from 1 to 6, matching the partition numbers.
    for (TControl* box : CheckBox) box->SetChecked(true);
  };
  btnUncheckBoxes.onClick = [this](TControl&) {
    for (TControl* box : CheckBox) box->SetChecked(false);
  };
  OKBtn.onClick = [this](TControl&) {
    // A code shorter than the field's maximum length is refused and the dialog stays open. The
    // message is shown only if showMessage has been set.
    if (static_cast<int>(etKey.Text().size()) < etKey.MaxLength()) {
      if (showMessage)
        showMessage(W("Длина ключа должна быть равна ") + std::to_string(etKey.MaxLength()) + W(" символам"));
      return;
    }
    CloseModal(mrOk);
  };
  CancelBtn.onClick = [this](TControl&) { CloseModal(mrCancel); };
}

void TdlgKeys::Prepare(int number, const TTouchKey& key, const TPartitionSet& inUse) {
  GroupBox1.SetText(W("Ключ №") + std::to_string(number));
  etKey.SetText(key.code);
  const std::string listed = "," + key.partitions + ",";
  for (int n = 1; n <= 6; ++n) {
    const bool used = inUse[static_cast<std::size_t>(n - 1)];
    CheckBox[n].SetEnabled(used);
    // A partition that is not in use is both disabled and unchecked, whatever the key lists.
    CheckBox[n].SetChecked(used && (MeansAll(listed) || listed.find("," + std::to_string(n) + ",") != std::string::npos));
  }
  cbEnforce.SetChecked(key.duress);
  ResetModalResult();
}

TTouchKey TdlgKeys::Key() const {
  TTouchKey key;
  key.code = etKey.Text();
  bool all = true;
  for (int n = 1; n <= 6; ++n) {
    all = all && CheckBox[n].Checked();
    if (CheckBox[n].Checked()) key.partitions += (key.partitions.empty() ? "" : ",") + std::to_string(n);
  }
  // All six checked (disabled boxes included) gives the "all" text and not the list of numbers.
  if (all) key.partitions = W(kAllPartitions);
  key.duress = cbEnforce.Checked();
  return key;
}

bool TdlgKeys::ApplyText(TControl& target, const std::string& text) {
  // A key read after the dialog closed goes nowhere; one read while it is open passes the
  // field's rules like a typed one.
  if (&target != &etKey) return false;
  if (open)
    if (const auto accepted = AcceptValue(etKey, text)) etKey.SetText(*accepted);
  return true;
}

// ---- the page ----

TformTMKeys::TformTMKeys(std::string id, std::string caption) : TformIncl(std::move(id), std::move(caption)) {
  ResolveStatusLabels();
  AddParams();
  for (int column = 0; column < kColumns; ++column)
    KeyGrid.SetCell(column, 0, W(std::array{"№", "Код ключа Touch Memory", "Управление разделами", "Принуждение"}[column]));
  // Rows show the numbers 301 and up, the same numbers EditInDialog puts in the dialog's title.
  for (int row = 1; row <= kMaxTouchKeys; ++row) KeyGrid.SetCell(0, row, std::to_string(300 + row));
  for (int row = 1; row <= kMaxTouchKeys; ++row)
    for (int column = 1; column < kColumns; ++column) KeyGrid.SetCell(column, row, "");
  // "999", and the headers of columns 1 and 3, plus 3 pixels; column 2 takes the rest of 481.
  KeyGrid.SetColumnWidth(0, 35);
  KeyGrid.SetColumnWidth(1, 175);
  KeyGrid.SetColumnWidth(3, 100);
  // Column 2 gets 481 - 35 - 175 - 100 = 171 pixels.
  KeyGrid.SetColumnWidth(2, 481 - 35 - 175 - 100);
  Repaint();
  cbTM.OnChange([this](TControl&) { FollowReaderSwitch(); });
  URLLabel1.onClick = [this](TControl&) { AddKey(); };
  URLLabel2.onClick = [this](TControl&) { ChangeKey(); };
  URLLabel3.onClick = [this](TControl&) { DeleteKey(); };
  // The dialog's button asks the panel for the key it reads. The answer reaches the field through
  // ApplyText, and only while the dialog is open.
  dialog.Button1.onClick = [this](TControl&) { PostRequest(request::kReadTouchMemoryKey); };
  dialog.showMessage = [this](const std::string& text) { ShowError(W("Ключ"), text); };
  // This is called once here so the enabled state matches the switch before any event has fired.
  FollowReaderSwitch();
}

TPartitionSet TformTMKeys::PartitionsInUse() const {
  // Without a callback every partition counts as in use.
  return partitionsInUse ? partitionsInUse() : TPartitionSet{true, true, true, true, true, true};
}

TPartitionSet TformTMKeys::KeyPartitions() const {
  return keyPartitions ? keyPartitions() : TPartitionSet{true, true, true, true, true, true};
}

int TformTMKeys::KeyCount() const {
  int count = 0;
  while (count < kMaxTouchKeys && !KeyGrid.Cell(1, count + 1).empty()) ++count;
  return count;
}

std::vector<TTouchKey> TformTMKeys::Keys() const {
  std::vector<TTouchKey> keys;
  for (int row = 1; row <= KeyCount(); ++row)
    keys.push_back({KeyGrid.Cell(1, row), KeyGrid.Cell(2, row), KeyGrid.Cell(3, row) == W(kYes)});
  return keys;
}

void TformTMKeys::SetKey(int row, const TTouchKey& key) {
  if (row < 1 || row > kMaxTouchKeys) return;
  KeyGrid.SetCell(1, row, key.code);
  KeyGrid.SetCell(2, row, key.partitions);
  // A row without a code shows no duress text, so a cleared row looks completely empty.
  KeyGrid.SetCell(3, row, key.code.empty() ? "" : W(key.duress ? kYes : kNo));
  Repaint();
}

void TformTMKeys::SetKeys(const std::vector<TTouchKey>& keys) {
  for (int row = 1; row <= kMaxTouchKeys; ++row)
    SetKey(row, row <= static_cast<int>(keys.size()) ? keys[static_cast<std::size_t>(row - 1)] : TTouchKey{});
}

void TformTMKeys::Repaint() {
  const int count = KeyCount();
  for (int row = 1; row <= kMaxTouchKeys; ++row)
    for (int column = 1; column < kColumns; ++column)
      KeyGrid.SetCellColors(column, row, row > count ? "clBtnFace" : "", "");
}

void TformTMKeys::FollowReaderSwitch() {
  // A switch that is disabled counts as off even when it is checked, as it is on variant 3.
  const bool on = cbTM.Checked() && cbTM.Enabled();
  for (TControl* c : {&KeyGrid, &Label2, &cbDiod, &URLLabel1, &URLLabel2, &URLLabel3}) c->SetEnabled(on);
}

bool TformTMKeys::EditInDialog(int row, const TTouchKey& key) {
  dialog.Prepare(300 + row, key, PartitionsInUse());
  // open is set only for the time ExecDialog runs, so ApplyText puts a read code into the field
  // only during that time.
  dialog.open = true;
  const int result = ExecDialog(dialog);
  dialog.open = false;
  if (result != TForm::mrOk) return false;
  const TTouchKey edited = dialog.Key();
  // The dialog has already made sure of the length; the all-0 and all-F codes are refused here,
  // and the grid stays as it was.
  if (!TouchKeyCodeValid(edited.code)) {
    ShowError(W("Ключ"), W("Код ключа из одних \"0\" или одних \"F\" недопустим: ключ не сохранён"));
    return false;
  }
  SetKey(row, edited);
  return true;
}

void TformTMKeys::AddKey() {
  const int count = KeyCount();
  if (count >= kMaxTouchKeys) return;
  // A new key starts with the all-zero code, which the user has to replace. Its partitions and
  // duress come from the dialog's current state, so they are taken over from the dialog's last
  // use.
  EditInDialog(count + 1, {"0000000000000000", dialog.Key().partitions, dialog.cbEnforce.Checked()});
}

void TformTMKeys::ChangeKey() {
  const int row = KeyGrid.SelectedRow();
  if (row < 1 || row > KeyCount()) return;
  EditInDialog(row, {KeyGrid.Cell(1, row), KeyGrid.Cell(2, row), KeyGrid.Cell(3, row) == W(kYes)});
}

void TformTMKeys::DeleteKey() {
  const int row = KeyGrid.SelectedRow();
  if (row < 1 || row > KeyCount()) return;
  if (!Confirm("", W("Вы действительно хотите удалить ключ №") + KeyGrid.Cell(0, row) + "?", true)) return;
  std::vector<TTouchKey> keys = Keys();
  keys.erase(keys.begin() + (row - 1));
  // Keys below the deleted one move up one row and get the numbers of their new rows.
  SetKeys(keys);
}

void TformTMKeys::ShowStartValues() {
  TformIncl::ShowStartValues();
  SetKeys({});
}

void TformTMKeys::SetDefaults() {
  cbTM.SetChecked(false);
  // Item 1 is what the defaults select, and the keys are emptied.
  cbDiod.SetItemIndex(1);
  SetKeys({});
}

void TformTMKeys::AdaptToPanel(const TPanelIdentity& panel) {
  panel_ = panel;
  // Only variants 3 and 5 know the reader; every other variant shows the page disabled.
  if (panel.variant != 3 && panel.variant != 5) {
    SetAllEnabled(false);
    Self().SetEnabled(false);
    return;
  }
  SetAllEnabled(true);
  Self().SetEnabled(true);
  if (panel.variant == 3) {
    // On variant 3 the page is enabled, but the reader's switch and every key control are
    // disabled.
    for (TControl* c : {&KeyGrid, &Label2, &cbDiod, &URLLabel1, &URLLabel2, &URLLabel3, &lbTM, &cbTM})
      c->SetEnabled(false);
    return;
  }
  if (panel.variant == 5) FollowReaderSwitch();
}

// ---- settings files: section "KEYS" ----

namespace {

const char kCountKey[] = "KEYSNUM";
const char kPartKey[] = "Part";
const char kEnableKey[] = "Enable";

// Builds the key names, for example KEY3, KEY3LOOPS and KEY3ENFORCE.
std::string KeyName(int n, const char* suffix = "") { return "KEY" + std::to_string(n) + suffix; }

// A key's partitions as a file holds them: what the grid shows, a list like "1,3", all of them,
// or none (a key read with none, which a write leaves out). Anything else would be cut to the
// digits it holds, or drop the key.
bool PartitionListValid(const std::string& text) {
  if (text.empty() || text == W(kAllPartitions)) return true;
  std::string seen;
  // Digits sit at even positions and commas at odd ones: "1,3" passes, "1,1" repeats a digit, "13"
  // has no comma at position 1, and "1," ends with a comma.
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const char digit = text[i];
    if (digit < '1' || digit > '6' || seen.find(digit) != std::string::npos) return false;
    if (i + 1 < text.size() && text[i + 1] != ',') return false;
    if (i + 1 == text.size() - 1) return false;  // a comma at the end
    seen += digit;
  }
  return true;
}

}  // namespace

void TformTMKeys::SaveToIni(TIniFile& ini) const {
  const std::vector<TTouchKey> keys = Keys();
  // The count is written first, then three values for each key numbered from 1, then the selector
  // index and the switch.
  ini.WriteInteger(Section(), kCountKey, static_cast<int>(keys.size()));
  for (int n = 1; n <= static_cast<int>(keys.size()); ++n) {
    const TTouchKey& key = keys[static_cast<std::size_t>(n - 1)];
    ini.WriteString(Section(), KeyName(n), key.code);
    ini.WriteString(Section(), KeyName(n, "LOOPS"), key.partitions);
    ini.WriteString(Section(), KeyName(n, "ENFORCE"), W(key.duress ? kYes : kNo));
  }
  ini.WriteInteger(Section(), kPartKey, cbDiod.ItemIndex());
  ini.WriteBool(Section(), kEnableKey, cbTM.Checked());
}

void TformTMKeys::CheckFile(const TIniFile& ini, std::vector<TFileProblem>& problems) const {
  if (!FileHoldsPage(ini, *this)) return;
  const std::string s = Section();
  auto problem = [&](const std::string& key, const char* why) {
    problems.push_back({key, ini.ReadString(s, key, ""), W(why)});
  };
  if (ini.ValueExists(s, kCountKey)) {
    const int count = ini.ReadInteger(s, kCountKey, -1);
    // Reading the value with two different defaults and getting different results means it does
    // not parse as a number.
    if (count != ini.ReadInteger(s, kCountKey, -2) || count < 0 || count > kMaxTouchKeys) {
      problem(kCountKey, "недопустимое значение");
    } else {
      for (int n = 1; n <= count; ++n) {
        const std::string code = ini.ReadString(s, KeyName(n), "");
        // The code has to pass the key field's own rules and also be exactly 16 characters long.
        if (!ini.ValueExists(s, KeyName(n)) || !AcceptValue(dialog.etKey, code) || code.size() != 16)
          problem(KeyName(n), "код ключа - 16 шестнадцатеричных цифр");
        if (!PartitionListValid(ini.ReadString(s, KeyName(n, "LOOPS"), "")))
          problem(KeyName(n, "LOOPS"), "ожидаются разные номера разделов от 1 до 6 через запятую или \"Все разделы\"");
        // A missing ENFORCE reads as "Нет" and a missing LOOPS reads as "", so neither absence
        // counts as a problem.
        const std::string enforce = ini.ReadString(s, KeyName(n, "ENFORCE"), W(kNo));
        if (enforce != W(kYes) && enforce != W(kNo)) problem(KeyName(n, "ENFORCE"), "ожидается \"ДА\" или \"Нет\"");
      }
    }
  }
  if (ini.ValueExists(s, kPartKey)) {
    // -1 is no selection, as a page without one saves it.
    const int part = ini.ReadInteger(s, kPartKey, -2);
    if (part != ini.ReadInteger(s, kPartKey, -3) || part < -1 || part >= static_cast<int>(cbDiod.Items().size()))
      problem(kPartKey, "недопустимое значение");
  }
  // A boolean that reads differently under the two defaults does not parse as one.
  if (ini.ValueExists(s, kEnableKey) && ini.ReadBool(s, kEnableKey, false) != ini.ReadBool(s, kEnableKey, true))
    problem(kEnableKey, "недопустимое значение");
}

void TformTMKeys::LoadFromIni(const TIniFile& ini) {
  if (!FileHoldsPage(ini, *this)) return;
  std::vector<TFileProblem> problems;
  CheckFile(ini, problems);
  const std::string s = Section();
  auto bad = [&](const std::string& key) {
    return std::any_of(problems.begin(), problems.end(), [&](const TFileProblem& p) { return p.key == key; });
  };
  // A count with a problem leaves the grid as it was, and none of the keys are loaded.
  if (ini.ValueExists(s, kCountKey) && !bad(kCountKey)) {
    const int count = ini.ReadInteger(s, kCountKey, 0);
    std::vector<TTouchKey> keys;
    for (int n = 1; n <= count; ++n) {
      // Only a problem with the code drops a key, and the keys after it move up. AcceptValue
      // succeeded for every code that reaches the line below.
      if (bad(KeyName(n))) continue;
      keys.push_back({*AcceptValue(dialog.etKey, ini.ReadString(s, KeyName(n), "")),
                      ini.ReadString(s, KeyName(n, "LOOPS"), ""), ini.ReadString(s, KeyName(n, "ENFORCE"), "") == W(kYes)});
    }
    SetKeys(keys);
  }
  // Like the count, these two values are applied only when present and free of problems.
  if (ini.ValueExists(s, kPartKey) && !bad(kPartKey)) cbDiod.SetItemIndex(ini.ReadInteger(s, kPartKey, 0));
  if (ini.ValueExists(s, kEnableKey) && !bad(kEnableKey)) cbTM.SetChecked(ini.ReadBool(s, kEnableKey, false));
}

std::vector<const TControl*> TformTMKeys::ReadFields(const TPanelIdentity& panel) const {
  std::vector<const TControl*> fields = TformIncl::ReadFields(panel);
  // The key grid is also read from the panel, in addition to the fields the base page reads.
  fields.push_back(&KeyGrid);
  return fields;
}

TStored TformTMKeys::StoredAs(const TControl& control) const {
  // Each control is matched to how its value is stored. Controls not listed here are not stored.
  if (&control == &cbTM) return TStored::Flag;
  if (&control == &cbDiod) return TStored::Index;
  if (&control == &KeyGrid) return TStored::Text;
  return TStored::None;
}

bool TformTMKeys::FileHolds(const TIniFile& ini, const TControl& control) const {
  if (&control == &cbTM) return ini.ValueExists(Section(), kEnableKey);
  if (&control == &cbDiod) return ini.ValueExists(Section(), kPartKey);
  // A file holds the grid when it has the key count, since the count is written first.
  if (&control == &KeyGrid) return ini.ValueExists(Section(), kCountKey);
  return false;
}

}  // namespace zorvan
