/*
 * Runs the channel page for panel families 9 and 101. Each channel has a type list and a number
 * field, and each pair of neighbouring channels is joined by an "И" or "Или" radio pair. The type
 * lists come from the family's table, minus the offline GPRS types of any card marked online;
 * rebuilding them keeps each channel's type code. A type change drops SIM 2 types on one-SIM
 * panels, moves used channels down over unused ones and recolours the number fields by direction.
 */
#include "pages/ways/Ways.h"

#include <algorithm>

#include "base/Cp1251.h"
#include "session/Colors.h"

namespace zorvan {

// Each entry is a caption, a code and an index into ChannelTypeImages. Every family other than 101
// gets the nine table.
const std::vector<TChannelType>& ChannelTypes(int family) {
  static const std::vector<TChannelType> nine{
      {"Не используется", -1, 0},
      {"Цифровой канал GSM SIM 1", 1, 3},
      {"Цифровой канал GSM SIM 2", 0, 3},
      {"SMS SIM 1", 31, 1},
      {"SMS SIM 2", 30, 1},
      {"GPRS-offline IP1 SIM 1", 11, 5},
      {"GPRS-offline IP2 SIM 1", 21, 5},
      {"GPRS-offline IP1 SIM 2", 10, 5},
      {"GPRS-offline IP2 SIM 2", 20, 5},
      {"SMS Velbar SIM 1", 41, 1},
      {"SMS Velbar SIM 2", 40, 1},
  };
  static const std::vector<TChannelType> hundredOne{
      {"Не используется", -1, 0},  {"Цифровой канал GSM", 1, 3}, {"SMS", 31, 1},
      {"GPRS-offline IP1", 11, 5}, {"GPRS-offline IP2", 21, 5},  {"SMS Velbar", 41, 1},
  };
  return family == 101 ? hundredOne : nine;
}

// Indexed by a type's third value: 0 unused, 1 SMS, 3 data call, 5 GPRS. No type uses 2 or 4.
const std::vector<std::string>& ChannelTypeImages() {
  static const std::vector<std::string> images{":/ways/unused.svg", ":/ways/sms.svg", "", ":/ways/datacall.svg",
                                               "", ":/ways/gprs.svg"};
  return images;
}

// Delphi colour values ($00BBGGRR) of #FFFBF0 and of #EAD0A6, #AAA6DD, #C4E2B1, #F2B7B7,
// #F5C0EC, #DCF394, #AAACFD.
const char* const TformWays::kFirstDirectionColor = "$00F0FBFF";
const char* const TformWays::kDirectionColors[7] = {"$00A6D0EA", "$00DDA6AA", "$00B1E2C4", "$00B7B7F2",
                                                    "$00ECC0F5", "$0094F3DC", "$00FDACAA"};

TformWays::TformWays(std::string id, std::string caption) : TPlainPage(std::move(id), std::move(caption)) {
  ResolveStatusLabels();
  // Connector n sits between channels n and n + 1: rb[2n - 1] is its "И" button and rb[2n] its
  // "Или" button, in one radio group. For n = 1 these are rb[1] and rb[2].
  for (int n = 1; n < kChannels; ++n) {
    rb[2 * n].SetText(W("Или"));
    rb[2 * n - 1].SetText(W("И"));
    const std::string between = W("Каналы ") + std::to_string(n) + W(" и ") + std::to_string(n + 1) + W(": связка");
    rb[2 * n].SetTitle(between);
    rb[2 * n - 1].SetTitle(between);
    const std::string group = "connector" + std::to_string(n);
    JoinRadioGroup(rb[2 * n], group);
    JoinRadioGroup(rb[2 * n - 1], group);
  }
  for (TControl* list : cb) {
    list->SetImageList(ChannelTypeImages());
    list->OnChange([this](TControl&) { SelectionChanged(); });
  }
  for (TControl* button : rb) button->OnChange([this](TControl&) { ColourDirections(); });
  for (TControl* box : {&cb11, &cb22}) box->OnChange([this](TControl&) { ApplyGprsOnline(); });
  for (int n = 1; n <= kChannels; ++n) {
    // Channel n's number is read with "+h" and written with "+H", each followed by n - 1, so
    // channel 1 uses "+h0" and "+H0=".
    AddParam({.field = &etP[n], .read = "+h" + std::to_string(n - 1), .write = "+H" + std::to_string(n - 1) + "=",
              .readStyle = TQuery::ToEdit, .writeStyle = TQuery::FromEdit});
  }
  BuildCombos();
  SetDefaults();
}

bool TformWays::Used(int n) const { return cb[n].ItemIndex() > 0; }

void TformWays::SetConnector(int n, bool newDirection) {
  if (newDirection) rb[2 * n - 1].SetChecked(true);
  else rb[2 * n].SetChecked(true);
}

void TformWays::BuildCombos() {
  // A channel keeps its type when the family's list has the same code: a connection must not
  // lose what a settings file or the user has put into the page.
  ApplyGprsOnline();
}

namespace {

// The offline types of a card that is online are not offered.
bool Excluded(int code, int family, bool simOneOnline, bool simTwoOnline) {
  // Codes 11 and 21 are the SIM 1 offline GPRS types (IP1 and IP2 in family 101). Codes 10 and 20,
  // the SIM 2 ones, exist only outside family 101.
  if (simOneOnline && (code == 11 || code == 21)) return true;
  return family != 101 && simTwoOnline && (code == 10 || code == 20);
}

}  // namespace

int TformWays::TypeCount(bool simOneOnline, bool simTwoOnline) const {
  // Example: family 9 with SIM 1 online gives eleven types minus codes 11 and 21, which is 9, so
  // item indexes 0 to 8 are valid.
  int count = 0;
  for (const TChannelType& type : ChannelTypes(family_))
    if (!Excluded(type.code, family_, simOneOnline, simTwoOnline)) ++count;
  return count;
}

void TformWays::ApplyGprsOnline() {
  // The table's order minus the excluded types is the order the types are put back in.
  std::vector<TListItem> items;
  for (const TChannelType& type : ChannelTypes(family_))
    if (!Excluded(type.code, family_, cb11.Checked(), cb22.Checked()))
      items.push_back({W(type.caption), type.code, type.image});
  for (TControl* list : cb) {
    // The type is kept by code, not by index, because removing types shifts the indexes. A channel
    // on code 11 falls back to item 0 once SIM 1 goes online.
    const int selected = list->ItemIndex();
    const int code = selected >= 0 ? list->ItemCode(selected) : -1;
    list->SetListItems(items);
    list->SetItemIndex(0);
    for (int i = 0; i < static_cast<int>(items.size()); ++i)
      if (items[static_cast<std::size_t>(i)].code == code) {
        list->SetItemIndex(i);
        break;
      }
  }
}

void TformWays::CompactChannels() {
  // Each unused channel i takes the type and number of the next used channel j; j gets i's number
  // and item 0. Example: with 1 used, 2 unused and 3 used, channel 3 moves to 2. Connector i
  // copies j's direction flag unless j is the last channel, which has no connector after it.
  for (int i = 1; i < kChannels; ++i) {
    if (Used(i)) continue;
    int j = i + 1;
    while (j <= kChannels && !Used(j)) ++j;
    if (j > kChannels) continue;
    const std::string number = etP[i].Text();
    etP[i].SetText(etP[j].Text());
    etP[j].SetText(number);
    if (j != kChannels) {
      SetConnector(i, StartsDirection(j));
      SetConnector(j, false);
    }
    cb[i].SetItemIndex(cb[j].ItemIndex());
    cb[j].SetItemIndex(0);
  }
}

void TformWays::ColourDirections() {
  // Channel 1 always has the first colour. Channel n + 1 takes a new colour when connector n
  // starts a direction, otherwise its neighbour's, so the loop must run upward.
  etP[1].SetBackColor(kFirstDirectionColor);
  for (int n = 1; n < kChannels; ++n)
    etP[n + 1].SetBackColor(StartsDirection(n) ? kDirectionColors[n - 1] : etP[n].BackColor());
}

void TformWays::DropSimTwoTypes() {
  const std::string simTwo = "M 2";
  for (TControl* list : cb)
    if (list->Text().find(simTwo) != std::string::npos) list->SetItemIndex(0);
}

void TformWays::SelectionChanged() {
  if (OneSim()) DropSimTwoTypes();
  CompactChannels();
  ColourDirections();
}

void TformWays::SelectChannelType(int digit, int code) {
  // digit counts channels from 0, so digit 0 selects in cb[1]. A code that is not in the list
  // leaves the selection unchanged.
  if (digit < 0 || digit >= kChannels) return;
  TControl& list = cb[digit + 1];
  for (int i = 0; i < static_cast<int>(list.Items().size()); ++i) {
    if (list.ItemCode(i) != code) continue;
    list.SetItemIndex(i);
    if (variant_ == 3 && list.Text().find("M 2") != std::string::npos) list.SetItemIndex(0);
    return;
  }
}

bool TformWays::ApplyText(TControl& target, const std::string& text) {
  // Only text for cb[1] that starts with "w" is taken. Once taken, a malformed element is
  // swallowed without any change. Example: "w131" puts code 31 into channel 2.
  if (&target != &cb[1] || text.empty() || text[0] != 'w') return false;
  // "w" and a reply element: the channel digit and the type's two-digit code.
  const std::string element = text.substr(1);
  if (element.size() != 3 || !std::all_of(element.begin(), element.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return true;
  SelectChannelType(element[0] - '0', (element[1] - '0') * 10 + (element[2] - '0'));
  return true;
}

std::string TformWays::ChannelTypeText(int n) const {
  if (n < 1 || n > kChannels) return {};
  const TControl& list = cb[n];
  if (list.ItemIndex() < 0) return W("Не используется");
  const int code = list.ItemCode(list.ItemIndex());
  // Captions come from the family 9 table whatever the family; a code not found there gives an
  // empty text.
  for (const TChannelType& type : ChannelTypes(9))
    if (type.code == code) return W(type.caption);
  return {};
}

void TformWays::SetDefaults() {
  cb11.SetChecked(false);
  cb22.SetChecked(false);
  for (TControl* list : cb) list->SetItemIndex(0);
  for (int n = 1; n < kChannels; ++n) SetConnector(n, false);
  for (TControl* number : etP) number->SetText("");
  rdo2.SetChecked(true);
  CSDWaitEdit.SetText("30");
  ColourDirections();
}

bool TformWays::ClearForRead() {
  for (const auto& c : Controls())
    if (c->IsA(K::Label)) c->SetFontColor("clWindowText");
  for (TControl* number : etP) number->SetText("");
  CSDWaitEdit.SetText("");
  cb11.SetChecked(false);
  cb22.SetChecked(false);
  for (TControl* list : cb) list->SetItemIndex(0);
  for (int n = 1; n < kChannels; ++n) SetConnector(n, false);
  ColourDirections();
  return true;
}

void TformWays::AdaptToPanel(const TPanelIdentity& panel) {
  family_ = panel.family == 101 ? 101 : 9;
  variant_ = panel.variant;
  if (family_ == 9) {
    cb22.SetVisible(true);
    lbcb22.SetVisible(true);
    lbcb11.SetText(W("GPRS-online SIM 1"));
    // Variant 0 disables the whole page, 3 allows one SIM card and 5 enables everything. Other
    // variants leave the enabled state as it was.
    switch (variant_) {
      case 0:
        SetAllEnabled(false);
        break;
      case 3:
        SetAllEnabled(true);
        lbcb22.SetEnabled(false);
        cb22.SetEnabled(false);
        cb22.SetChecked(false);
        break;
      case 5:
        SetAllEnabled(true);
        break;
      default:
        break;
    }
  } else {
    cb22.SetChecked(false);
    cb22.SetVisible(false);
    lbcb22.SetVisible(false);
    lbcb11.SetText(W("GPRS-online"));
  }
  BuildCombos();
  if (OneSim()) DropSimTwoTypes();
  ColourDirections();
}

void TformWays::OnShown() {
  for (TControl* list : cb)
    if (list->ItemIndex() < 0) list->SetItemIndex(0);
  for (int n = 1; n <= kChannels; ++n) SelectionChanged();
  ApplyGprsOnline();
}

void TformWays::CheckFile(const TIniFile& ini, std::vector<TFileProblem>& problems) const {
  std::vector<TFileProblem> found;
  // The base check's findings on the type lists are dropped. The range check below replaces them,
  // using the number of types that the file's online flags leave.
  TPlainPage::CheckFile(ini, found);
  auto online = [&](const TControl& box) {
    const auto value = FileValue(ini, *this, box);
    return value ? *value == "1" : box.Checked();
  };
  auto isList = [this](const std::string& key) {
    for (const TControl* c : cb)
      if (c->Name() == key) return true;
    return false;
  };
  for (TFileProblem& problem : found)
    if (!isList(problem.key)) problems.push_back(std::move(problem));
  const int count = TypeCount(online(cb11), online(cb22));
  for (const TControl* list : cb) {
    const std::string& key = list->Name();
    if (!FileHoldsPage(ini, *this) || !ini.ValueExists(Section(), key)) continue;
    // Reading with two different defaults tells a number from text: the two reads agree only when
    // the value parses. Valid indexes run from -1 to count - 1, so with count 9 an index of 9 is
    // reported.
    const int index = ini.ReadInteger(Section(), key, -2);
    if (index != ini.ReadInteger(Section(), key, -3) || index < -1 || index >= count)
      problems.push_back({key, ini.ReadString(Section(), key, ""), W("недопустимое значение")});
  }
}

void TformWays::LoadFromIni(const TIniFile& ini) {
  if (!FileHoldsPage(ini, *this)) return;
  // The check boxes first: the lists they shorten decide what the item indexes mean.
  for (TControl* box : {&cb11, &cb22})
    if (const auto value = FileValue(ini, *this, *box)) box->SetChecked(*value == "1");
  // Firmware variant 3 has one SIM card, whatever the family.
  if (variant_ == 3) cb22.SetChecked(false);
  ApplyGprsOnline();
  std::vector<bool> held;
  // held records which lists the file names before the base load overwrites them; any such list
  // left at -1 is then set to item 0.
  for (TControl* list : cb) held.push_back(FileValue(ini, *this, *list).has_value());
  TPlainPage::LoadFromIni(ini);
  // Repeated after the base load, which may have set cb22 from the file.
  if (variant_ == 3) cb22.SetChecked(false);
  for (int n = 1; n <= kChannels; ++n) {
    TControl& list = cb[n];
    if (held[static_cast<std::size_t>(n - 1)] && list.ItemIndex() < 0) list.SetItemIndex(0);
    if (variant_ == 3 && list.Text().find("M 2") != std::string::npos) list.SetItemIndex(0);
  }
  ColourDirections();
}

}  // namespace zorvan

namespace zorvan {

std::vector<const TControl*> TformWays::ReadFields(const TPanelIdentity& panel) const {
  std::vector<const TControl*> fields = TPlainPage::ReadFields(panel);
  fields.push_back(&cb11);
  if (panel.family != 101) fields.push_back(&cb22);
  for (const TControl* list : cb) fields.push_back(list);
  // Of each connector's two buttons, the one that starts a new direction says it all.
  for (int n = 1; n < kChannels; ++n) fields.push_back(&rb[2 * n - 1]);
  fields.insert(fields.end(), {&rdo1, &CSDWaitEdit});
  return fields;
}

}  // namespace zorvan
