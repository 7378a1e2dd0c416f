/*
 * Turns "+z" reply fields into zone values and back, and keeps the zone page's controls. The code
 * lists are built from the event texts, and codes_ runs parallel to their items, so a code can be
 * mapped to the item a write would send. ClearForRead, ShowZoneRows and ShowStartValues set the
 * row controls, and the rule hooks are called only when they are set.
 */
#include "pages/shleif/Shleif.h"

#include "base/Cp1251.h"
#include "base/ValueHelpers.h"
#include "history/MsgFile.h"

namespace zorvan {

std::optional<TZoneField> ParseZoneField(std::string_view field) {
  // Eight characters: condition, normal state and partition digits, three code characters, two
  // hexadecimal delay digits. For "0130301E" the condition is 0, normal 1, partition 3, code
  // "030", entry delay 30.
  if (field.size() != 8) return std::nullopt;
  auto digit = [&](std::size_t i) { return field[i] >= '0' && field[i] <= '9' ? field[i] - '0' : -1; };
  TZoneField zone;
  zone.condition = digit(0);
  zone.normal = digit(1);
  const int partition = digit(2);
  if (zone.condition < 0 || zone.normal < 0 || partition < 0) return std::nullopt;
  // A partition digit of 6 to 9 becomes item index 0.
  zone.partition = partition <= 5 ? partition : 0;
  zone.code = std::string(field.substr(3, 3));
  const auto delay = ParseHex(field.substr(6, 2));
  if (!delay) return std::nullopt;
  zone.entryDelay = static_cast<int>(*delay);
  return zone;
}

// A fault (2) ignores the normal state; 0 or 1 is "normal" when it equals the normal state and
// "violated" otherwise.
std::string ZoneStateText(int condition, int normal) {
  if (condition == 2) return W("Аварийное");
  if (condition != 0 && condition != 1) return {};
  return condition == normal ? W("Нормальное") : W("Нарушенное");
}

// ZoneValue(1, 3, "130", 30) gives "13130" plus "1E", the reply field without its condition digit.
std::string ZoneValue(int normal, int partition, std::string_view code, int entryDelay) {
  return std::to_string(normal) + std::to_string(partition) + std::string(code) + HexText(entryDelay, 2);
}

TformShleif::TformShleif(std::string id, std::string caption) : TformIncl(std::move(id), std::move(caption)) {
  ResolveStatusLabels();
  meTO[1].SetHint("030");
  cbRazdNum[6].SetHint("2");
}

TControl& TformShleif::RowLabel(int zone) const {
  // zone must be 1 to 6.
  TControl* labels[] = {&Label1, &Label2, &Label3, &Label4, &Label5, &Label6};
  return *labels[zone - 1];
}

void TformShleif::FillCodeLists(const TMsgFile& messages) {
  messages_ = &messages;
  std::vector<std::string> items;
  const std::string restore = W("ВОССТ");
  for (int row = 0; row < messages.RowCount(); ++row) {
    const std::string key = messages.Field(row, 0);
    const std::string text = messages.Field(row, 1);
    // Items whose text contains the restore marker, and empty keys, are skipped; an item is the
    // key without its last character, ": ", then the text.
    if (text.find(restore) != std::string::npos || key.empty()) continue;
    items.push_back(key.substr(0, key.size() - 1) + ": " + text);
  }
  codes_.clear();
  for (const std::string& item : items) codes_.push_back(item.substr(0, 3));
  cbCode.SetItems(items);
  cbCode.SetItemIndex(0);
  // The fault list's hint is the item at the position of "380", when the list is that long.
  const int fault = CodePosition("380");
  if (fault < static_cast<int>(items.size())) cbCode.SetHint(items[static_cast<std::size_t>(fault)]);
  for (TControl* list : cbAdemco) {
    list->SetItems(items);
    // Every zone list selects the default position, even when its hint cannot be set because the
    // list is shorter.
    if (kDefaultCodePosition < static_cast<int>(items.size()))
      list->SetHint(items[kDefaultCodePosition]);
    list->SetItemIndex(kDefaultCodePosition);
  }
}

int TformShleif::CodePosition(const std::string& code) const {
  // Without an event file every code maps to position 0.
  return messages_ ? messages_->EventIndex(code + "1") : 0;
}

std::string TformShleif::CodeShownFor(const std::string& code) const {
  const auto position = static_cast<std::size_t>(CodePosition(code));
  // Empty when the position lies past the list.
  return position < codes_.size() ? codes_[position] : std::string();
}

void TformShleif::ShowZoneRows(int count) {
  for (int k = 1; k <= kZoneCount; ++k) {
    // A count of 3 hides every control of rows 4 to 6.
    const bool rowShown = k <= count;
    for (TControl* c : {&RowLabel(k), &etState[k], &cbNorm[k], &cbAdemco[k], &cbRazdNum[k], &meTO[k], &meIN[k],
                        &etType[k]})
      c->SetVisible(rowShown);
  }
}

void TformShleif::SetDefaults() {
  TformIncl::SetDefaults();
  if (resetZonesAndPartitions) resetZonesAndPartitions();
}

bool TformShleif::ClearForRead() {
  ClearPage();
  cbCode.SetItemIndex(0);
  // Each row starts as a read would leave it: normal state text, closed, the default code,
  // partition 1, zero delays, instant type.
  for (int k = 1; k <= kZoneCount; ++k) {
    imFire[k].SetVisible(false);
    etState[k].SetText(W("Нормальное"));
    cbNorm[k].SetItemIndex(1);
    cbNorm[k].SetEnabled(true);
    cbAdemco[k].SetItemIndex(kDefaultCodePosition);
    cbAdemco[k].SetEnabled(true);
    cbRazdNum[k].SetItemIndex(0);
    meTO[k].SetText("000");
    meIN[k].SetText("000");
    etType[k].SetText(W("мгновенный"));
  }
  if (applyFirePartitions) applyFirePartitions();
  return true;
}

void TformShleif::ShowStartValues() {
  TformIncl::ShowStartValues();
  for (const auto& control : Controls()) {
    TControl& c = *control;
    // Mask edits take their hint, so zone 1's entry delay shows "030".
    if (c.IsA(K::MaskEdit)) c.SetText(c.Hint());
    if (!c.IsA(K::ComboBox) || c.Hint().empty()) continue;
    // A list selects the item equal to its hint; with no match its selection stays as it was.
    for (std::size_t i = 0; i < c.Items().size(); ++i)
      if (c.Items()[i] == c.Hint()) c.SetItemIndex(static_cast<int>(i));
  }
}

void TformShleif::OnShown() {
  if (shown) shown();
}

}  // namespace zorvan

namespace zorvan {

void TformShleif::TakeSetupFrom(const TPage& shownPage) {
  // The lists are copied only from another zone page that already has an event file.
  if (const auto* zones = dynamic_cast<const TformShleif*>(&shownPage); zones && zones->messages_)
    FillCodeLists(*zones->messages_);
}

// A zone's state is what the panel saw, not its configuration.
std::vector<const TControl*> TformShleif::ReadFields(const TPanelIdentity& panel) const {
  std::vector<const TControl*> fields = TformIncl::ReadFields(panel);
  fields.push_back(&cbCode);
  // Per zone only the normal state, partition, code and entry delay count; the exit delay and type
  // columns do not.
  for (int k = 1; k <= kZoneCount; ++k) fields.insert(fields.end(), {&cbNorm[k], &cbRazdNum[k], &cbAdemco[k], &meTO[k]});
  return fields;
}

}  // namespace zorvan
