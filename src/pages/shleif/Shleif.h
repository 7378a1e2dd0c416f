#pragma once
// The zone page: per zone its state as read, the detector's normal state, the Contact ID alarm
// code, the partition and the entry delay, with the partition's exit delay and the resulting
// zone type; and the code a zone fault reports. The rules that keep zones, partitions, loops
// and codes consistent live with the other rules between pages.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/KeyFilters.h"
#include "model/Page.h"
#include "pages/ZoneLayout.h"

namespace zorvan {

class TMsgFile;

// One zone of a "+z" reply: condition, normal state, partition digit, alarm code, entry delay.
struct TZoneField {
  int condition = 0;  // 0 open, 1 closed, 2 fault; another digit shows nothing
  int normal = 0;     // 0 open, 1 closed; another digit shows nothing
  int partition = 0;  // item index: digits 0..5, anything else 0
  std::string code;   // three digits
  int entryDelay = 0;
};
// Nothing when the field is not eight characters of the right kinds.
std::optional<TZoneField> ParseZoneField(std::string_view field);
// The state text (cp1251) of a condition against the normal state; empty for none.
std::string ZoneStateText(int condition, int normal);
// The "+z<k>=" value: normal state, partition digit, code and entry delay in two hex digits.
std::string ZoneValue(int normal, int partition, std::string_view code, int entryDelay);

class TformShleif : public TformIncl {
 public:
  TformShleif(std::string id, std::string caption);

  void SetDefaults() override;
  bool ClearForRead() override;
  std::vector<const TControl*> ReadFields(const TPanelIdentity& panel) const override;
  void OnShown() override;
  // Before any settings: the built-in codes, partitions and delays, not the lists' first items.
  void ShowStartValues() override;

  // The code lists from the event texts; the default alarm code is the item at position 16.
  void FillCodeLists(const TMsgFile& messages);
  void TakeSetupFrom(const TPage& shownPage) override;
  // Position of a three-digit code in the code lists (0 when the file has none).
  int CodePosition(const std::string& code) const;
  // The code that the lists' item selected for this code begins with, which is what a write
  // sends: another code when the lists lack it, empty when they have no such item.
  std::string CodeShownFor(const std::string& code) const;
  static constexpr int kDefaultCodePosition = 16;

  // The partition (1..6) that zone k selects; the zone's loop partner.
  int PartitionOf(int zone) const { return cbRazdNum[zone].ItemIndex() + 1; }
  static int Partner(int zone) { return zone % 2 == 1 ? zone + 1 : zone - 1; }
  static int LoopOf(int zone) { return (zone + 1) / 2; }
  bool FireMark(int zone) const { return imFire[zone].Visible(); }
  // Rows 4 to 6 are hidden with plain-switch loops.
  void ShowZoneRows(int count);
  int ShownZones() const { return Label4.Visible() ? kZoneCount : 3; }

  // Set by the rules.
  std::function<void()> resetZonesAndPartitions;
  std::function<void()> applyFirePartitions;  // every partition with its fire flag
  std::function<void()> fireRuleAfterRead;    // every zone's partition with its fire flag
  std::function<void()> shown;

  ZORVAN_CONTROL(gbZones, K::GroupBox, .caption = "Параметры зон");
  ZORVAN_CONTROL(Label1, K::Label, .caption = "1");
  ZORVAN_CONTROL(Label2, K::Label, .caption = "2");
  ZORVAN_CONTROL(Label3, K::Label, .caption = "3");
  ZORVAN_CONTROL(Label4, K::Label, .caption = "4");
  ZORVAN_CONTROL(Label5, K::Label, .caption = "5");
  ZORVAN_CONTROL(Label6, K::Label, .caption = "6");
  ZORVAN_CONTROLS(imFire, 6, K::Panel, .state = csHidden);
  // Read-only in the view; enabled, so that it is drawn legibly.
  ZORVAN_CONTROLS(etState, 6, K::Edit, .hint = "Нормальное", .status = "gbZones", .title = "Зона %d: состояние");
  ZORVAN_CONTROLS(cbNorm, 6, K::ComboBox, .hint = "Разомкнутое", .status = "gbZones",
                  .items = {"Разомкнутое", "Замкнутое"}, .title = "Зона %d: нормальное состояние");
  ZORVAN_CONTROLS(cbAdemco, 6, K::ComboBox, .status = "gbZones", .title = "Зона %d: код AdemcoID");
  ZORVAN_CONTROLS(cbRazdNum, 6, K::ComboBox, .hint = "1", .status = "gbZones",
                  .items = {"1", "2", "3", "4", "5", "6"}, .title = "Зона %d: номер раздела");
  ZORVAN_CONTROLS(meTO, 6, K::MaskEdit, .hint = "000", .maxLength = 3, .keys = FilterDigitKey, .status = "gbZones",
                  .normalise = DelayText, .title = "Зона %d: задержка на вход, сек.");
  ZORVAN_CONTROLS(meIN, 6, K::MaskEdit, .hint = "000", .maxLength = 3, .keys = FilterDigitKey,
                  .normalise = DelayText, .state = csDisabled);
  // Shown, not typed: read-only in the view, but in the window's own colours, legible.
  ZORVAN_CONTROLS(etType, 6, K::Edit, .hint = "мгновенный");
  ZORVAN_CONTROL(lbCode, K::Label, .caption = "Код неисправности");
  ZORVAN_CONTROL(cbCode, K::ComboBox, .status = "lbCode");

  TControl& RowLabel(int zone) const;

 private:
  const TMsgFile* messages_ = nullptr;
  std::vector<std::string> codes_;  // per item of the code lists, the code it begins with
};

}  // namespace zorvan
