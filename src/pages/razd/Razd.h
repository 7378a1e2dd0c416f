#pragma once
// The partition page: per partition its arming state as read, the quick-arming options, the
// wait for an empty event log, the siren, the 24-hour and fire flags and the exit delay; and
// the limit of events one partition may report.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "model/KeyFilters.h"
#include "model/Page.h"
#include "pages/ZoneLayout.h"
#include "session/PageCatalogue.h"

namespace zorvan {

// The event limit as its field keeps it: blanks count as "0", a text that is no number as 0;
// at least 1, at most 255, three digits.
std::string EventLimitText(std::string_view text);

// One partition of a "+p" reply.
struct TPartitionField {
  int state = 0;  // 0 disarmed, 1 armed, 2 had an alarm; another digit shows nothing
  bool quick1 = false, quick2 = false, empty = false, siren = false, day = false, fire = false;
  int exitDelay = 0;
};
// Nothing when the field is not nine characters with a state digit and a hexadecimal delay.
std::optional<TPartitionField> ParsePartitionField(std::string_view field);
std::string PartitionValue(const TPartitionField& field);
// The state text (cp1251) of a state digit; empty for none. And back: -1 for no state text.
std::string PartitionStateText(int state);
int PartitionStateDigit(const std::string& text);

// The arming state is the panel's, not configuration: what it reported on this connection for
// each partition (-1 while not known) is what a write sends back.
struct TRazdState : TPageState {
  std::array<int, 6> reported{-1, -1, -1, -1, -1, -1};
};

class TformRazd : public TformIncl {
 public:
  TformRazd(std::string id, std::string caption);

  void SetDefaults() override;
  bool ClearForRead() override;
  std::vector<const TControl*> ReadFields(const TPanelIdentity& panel) const override;
  void LoadFromIni(const TIniFile& ini) override;
  void OnShown() override;
  // Before any settings: the built-in delays and event limit, not empty fields.
  void ShowStartValues() override;

  bool Fire(int p) const { return cbFire[p].Checked(); }
  bool Day(int p) const { return cb24h[p].Checked(); }
  // The fire and 24-hour rules act only once a settings file has been loaded.
  bool Loaded() const { return loaded_; }
  // While the fire rule runs, the 24-hour rule's unchecked branch stays out of it.
  bool fireRuleRunning = false;
  // Whether the quick 1 and empty-log columns are shown.
  bool QuickColumnsShown() const { return cbQuick1[1].Visible(); }
  void ShowQuickColumns(bool shown);

  // Set by the rules.
  std::function<void()> resetZonesAndPartitions;
  std::function<void()> afterClearOrLoad;  // exit delays and every partition's fire rule
  std::function<bool()> plainSwitches;

  ZORVAN_CONTROL(lbNumHead, K::Label, .caption = "№ раздела");
  ZORVAN_CONTROLS(lbNum, 6, K::Label, .caption = "%d");
  ZORVAN_CONTROL(lbStateHead, K::Label, .caption = "Состояние");
  ZORVAN_CONTROL(Label4, K::Label, .caption = "Быстрая постановка", .state = csHidden);
  ZORVAN_CONTROL(lbQuickHead, K::Label, .caption = "Быстрая постановка");
  ZORVAN_CONTROL(lbQuick1Head, K::Label, .caption = "1");
  ZORVAN_CONTROL(lbQuick2Head, K::Label, .caption = "2");
  ZORVAN_CONTROL(lbEmptyHead, K::Label, .caption = "Ожидание пустого журнала");
  ZORVAN_CONTROL(lbSirenHead, K::Label, .caption = "Сирена");
  ZORVAN_CONTROL(lb24hHead, K::Label, .caption = "24 часа");
  ZORVAN_CONTROL(lbFireHead, K::Label, .caption = "Пожарный");
  ZORVAN_CONTROL(lbExitHead, K::Label, .caption = "Задержка на выход (сек.)");
  ZORVAN_CONTROLS(etState, 6, K::Edit, .hint = "Снято", .status = "lbNumHead", .state = csDisabled, .title = "Раздел %d: состояние");
  ZORVAN_CONTROLS(cbQuick1, 6, K::CheckBox, .hint = "true", .status = "lbNumHead", .title = "Раздел %d: быстрая постановка 1");
  ZORVAN_CONTROLS(cbQuick2, 6, K::CheckBox, .hint = "true", .status = "lbNumHead", .title = "Раздел %d: быстрая постановка 2");
  ZORVAN_CONTROLS(cbEmpty, 6, K::CheckBox, .hint = "false", .status = "lbNumHead", .title = "Раздел %d: ожидание пустого журнала");
  ZORVAN_CONTROLS(cbSiren, 6, K::CheckBox, .hint = "false", .status = "lbNumHead", .title = "Раздел %d: сирена");
  ZORVAN_CONTROLS(cb24h, 6, K::CheckBox, .hint = "false", .status = "lbNumHead", .title = "Раздел %d: 24 часа");
  ZORVAN_CONTROLS(cbFire, 6, K::CheckBox, .hint = "false", .status = "lbNumHead", .title = "Раздел %d: пожарный");
  ZORVAN_CONTROLS(meIN, 6, K::MaskEdit, .hint = "000", .maxLength = 3, .keys = FilterDigitKey,
                  .status = "lbNumHead", .normalise = DelayText, .title = "Раздел %d: задержка на выход, сек.");
  ZORVAN_CONTROL(gbCommon, K::GroupBox, .caption = "Общие настройки разделов");
  ZORVAN_CONTROL(cbWithoutLimit, K::CheckBox, .hint = "true", .status = "lbWithoutLimit");
  ZORVAN_CONTROL(lbWithoutLimit, K::Label, .caption = "Количество событий по разделу без ограничений");
  ZORVAN_CONTROL(lca, K::Label, .caption = "Количество событий по разделу", .state = csDisabled);
  ZORVAN_CONTROL(eca, K::MaskEdit, .hint = "010", .maxLength = 3, .keys = FilterDigitKey, .status = "lca",
                 .normalise = EventLimitText, .state = csDisabled);
  ZORVAN_CONTROL(lbMark, K::Label, .caption = "* 24-часовой раздел не будет иметь кода постановки/снятия.");

 private:
  bool loaded_ = false;
};

}  // namespace zorvan
