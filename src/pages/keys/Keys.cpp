/*
 * Helpers for the codes page's user code slots, and the page itself. CodeText brings a code to
 * four digits whenever a code field is left or a file is loaded. CodeRecord gives a slot's text
 * for the panel, ParseCodeRecord reads a reported one back, and RecordTakenWhole says whether the
 * report round-trips exactly. TidyCodeSlots and CodesClash compare slots with each other and with
 * the master code. BlockingSupported and AdaptToPanel decide from the panel's identity whether the
 * blocking fields are read and shown.
 */
#include "pages/keys/Keys.h"

#include "base/Cp1251.h"
#include "base/ValueHelpers.h"

namespace zorvan {

const char* const TformKeys::kClashCaption = "Внимание! \"Коды\" не записаны.";
const char* const TformKeys::kClashText =
    "Код для программирования совпадает с кодом постановки/снятия.\n\r"
    "Измените код постановки/снятия или код для программирования\n\r"
    "и перезапишите \"Коды\".";

std::string CodeText(std::string_view text) {
  // The blanks a masked field leaves after the typed digits are no digits: "12" is 0012.
  std::string digits(text.substr(0, text.find_last_not_of(' ') + 1));
  for (char& c : digits)
    if (c == ' ') c = '0';
  const auto value = ParseDecimal(digits);
  // A value that fails to parse or lies outside 0..9999 gives "0000".
  return DecimalText(value && *value >= 0 && *value <= 9999 ? *value : 0, 4);
}

int TidyCodeSlots(TCodeSlots& slots) {
  // Each used slot frees every later used slot with the same code; free slots are never compared.
  for (std::size_t a = 0; a < slots.size(); ++a) {
    if (!slots[a].Used()) continue;
    for (std::size_t b = a + 1; b < slots.size(); ++b)
      if (slots[b].Used() && slots[b].code == slots[a].code) slots[b] = TCodeSlot{};
  }
  int used = 0;
  // Moving slots forward in place is sound because used never passes the slot being read. Example:
  // A used, a free slot, A used, C used give A, C, free, free and return 2.
  for (const TCodeSlot& slot : slots)
    if (slot.Used()) slots[static_cast<std::size_t>(used++)] = slot;
  for (std::size_t i = static_cast<std::size_t>(used); i < slots.size(); ++i) slots[i] = TCodeSlot{};
  return used;
}

bool CodesClash(const TCodeSlots& slots, std::string_view master) {
  // Free slots hold "0000", so a master code 0000 clashes whenever any slot is free.
  for (const TCodeSlot& slot : slots)
    if (slot.code == master) return true;
  return false;
}

std::string CodeRecord(const TCodeSlot& slot) {
  // Example: code 5281, mask 5 and no duress give "5281050".
  return slot.code + HexText(slot.mask, 2) + (slot.duress ? "1" : "0");
}

std::optional<TCodeSlot> ParseCodeRecord(std::string_view value) {
  const std::string trimmed = TrimBlanks(value);
  // Layout: four code digits, one ignored character, two hex mask digits, then the duress digit;
  // anything past the eighth character is ignored.
  if (trimmed.size() < 8) return std::nullopt;
  TCodeSlot slot;
  slot.code = trimmed.substr(0, 4);
  for (char c : slot.code)
    if (c < '0' || c > '9') return std::nullopt;
  const std::string maskDigits = trimmed.substr(5, 2);
  const auto mask = ParseHex(maskDigits);
  if (!mask || maskDigits.find_first_not_of("0123456789ABCDEFabcdef") != std::string::npos) return std::nullopt;
  // Only six partitions exist; other bits mean nothing here.
  slot.mask = static_cast<unsigned>(*mask) & 0x3F;
  // Only '1' means duress; any other character reads as none.
  slot.duress = trimmed[7] == '1';
  return slot;
}

bool RecordTakenWhole(std::string_view value, const TCodeSlot& slot) {
  const std::string trimmed = TrimBlanks(value);
  // Example: "5281 C50" parses to mask 05 after the cut to six bits, so it is not taken whole, and
  // writing the slot back would send 05.
  return trimmed.size() == 8 && trimmed.substr(0, 4) + trimmed.substr(5) == CodeRecord(slot);
}

bool BlockingSupported(const TPanelIdentity& panel) {
  if (panel.family == 101) return true;
  return panel.family == 9 && (panel.variant == 3 || panel.variant == 5) && panel.build >= 2 && panel.build <= 999;
}

TformKeys::TformKeys(std::string id, std::string caption) : TformIncl(std::move(id), std::move(caption)) {
  ResolveStatusLabels();
  // Leaving any code field, the master code's included, puts its text through CodeText.
  for (TControl* code : CodeFields()) {
    code->onExit = [](TControl& c) {
      c.SetText(CodeText(c.Text()));
      return true;
    };
  }
}

std::vector<TControl*> TformKeys::CodeFields() {
  std::vector<TControl*> fields(etCode.begin(), etCode.end());
  fields.push_back(&meMCode);
  return fields;
}

std::vector<const TControl*> TformKeys::ReadFields(const TPanelIdentity& panel) const {
  // Order: the master code first, then for each slot its code, six partition boxes and the duress
  // box; the blocking fields come last, and only where BlockingSupported holds.
  std::vector<const TControl*> fields{&meMCode};
  for (int c = 1; c <= kCodeSlots; ++c) {
    fields.push_back(&etCode[c]);
    for (int p = 1; p <= kPartitions; ++p) fields.push_back(&cbRazd[c][p]);
    fields.push_back(&cbForce[c]);
  }
  if (BlockingSupported(panel)) fields.insert(fields.end(), {&IgnoreCheck, &IgnoreEdit});
  return fields;
}

void TformKeys::ShowStartValues() {
  TformIncl::ShowStartValues();
  // The hints are "0000" for the slots and "5311" for the master code.
  for (TControl* code : CodeFields()) code->SetText(code->Hint());
}

void TformKeys::LoadFromIni(const TIniFile& ini) {
  TformIncl::LoadFromIni(ini);
  // Codes loaded from a file pass through CodeText, so short or malformed values become four
  // digits.
  for (TControl* code : CodeFields()) code->SetText(CodeText(code->Text()));
}

void TformKeys::SetDefaults() {
  TformIncl::SetDefaults();
  etCode[1].SetText("5281");
  etCode[2].SetText("1679");
  cbRazd[1][1].SetChecked(true);
  cbRazd[2][1].SetChecked(true);
  cbForce[2].SetChecked(true);
  meMCode.SetText("5311");
}

void TformKeys::AdaptToPanel(const TPanelIdentity& panel) {
  // These are the same panels as in BlockingSupported; for any other panel the group keeps its
  // current visibility.
  if (panel.family == 9 && (panel.variant == 3 || panel.variant == 5))
    BlockGroup.SetVisible(panel.build >= 2 && panel.build <= 999);
  else if (panel.family == 101)
    BlockGroup.SetVisible(true);
}

std::string TformKeys::FieldCaption(const TControl& field) const {
  // Fields are matched by address, and any field outside the slots goes to the base page.
  for (int c = 1; c <= kCodeSlots; ++c) {
    const std::string code = W("Код ") + std::to_string(c);
    if (&field == &etCode[c]) return code;
    if (&field == &cbForce[c]) return code + W(", под принуждением");
    for (int p = 1; p <= kPartitions; ++p)
      if (&field == &cbRazd[c][p]) return code + W(", раздел ") + std::to_string(p);
  }
  return TformIncl::FieldCaption(field);
}

}  // namespace zorvan
