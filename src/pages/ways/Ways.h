#pragma once
// The communication channels page: eight channels (a number and a transmission type each),
// grouped into directions by the connectors between them, the GPRS-online switches of both SIM
// cards, the rule for moving between directions and the data-call answer time-out.
#include <string>
#include <vector>

#include "model/KeyFilters.h"
#include "model/Page.h"

namespace zorvan {

// One transmission type of the channel lists: the panel sees only its code.
struct TChannelType {
  const char* caption;  // UTF-8
  int code;
  int image;
};

// The types a panel family offers, in list order; item 0 is the unused channel (code -1).
const std::vector<TChannelType>& ChannelTypes(int family);

// The pictures the type items index (0 unused, 1 SMS, 3 data call, 5 GPRS).
const std::vector<std::string>& ChannelTypeImages();

class TformWays : public TPlainPage {
 public:
  TformWays(std::string id, std::string caption);

  static constexpr int kChannels = 8;
  // Background colours of the number fields: the first direction, then one per connector "И".
  static const char* const kFirstDirectionColor;
  static const char* const kDirectionColors[7];

  void SetDefaults() override;
  void AdaptToPanel(const TPanelIdentity& panel) override;
  bool ClearForRead() override;
  std::vector<const TControl*> ReadFields(const TPanelIdentity& panel) const override;
  void LoadFromIni(const TIniFile& ini) override;
  // A list's index counts in the list the file's own check boxes leave.
  void CheckFile(const TIniFile& ini, std::vector<TFileProblem>& problems) const override;
  void OnShown() override;
  // "w" and a "+D" reply element posted to the first list selects a channel's type.
  bool ApplyText(TControl& target, const std::string& text) override;

  // The lists for the remembered panel family; each keeps the type it shows when the family's
  // list has its code, and shows the unused item otherwise.
  void BuildCombos();
  // GPRS-online and GPRS-offline on the same SIM card exclude each other: the lists lose the
  // offline types of a card that is online and get them back at their places otherwise.
  void ApplyGprsOnline();
  // Used channels move up to fill the gaps left by unused ones.
  void CompactChannels();
  // Each direction shows in its own colour.
  void ColourDirections();
  // The type with this code in channel digit + 1's list (a one-SIM panel refuses SIM 2 types).
  void SelectChannelType(int digit, int code);
  // The wording of the type selected in channel n's list, whatever the panel family
  // (cp1251): "Не используется" for an unused channel, empty for an unknown code.
  std::string ChannelTypeText(int n) const;

  // Channel n (1..8) has a transmission type.
  bool Used(int n) const;
  // Connector n (1..7) starts a new direction at channel n + 1.
  bool StartsDirection(int n) const { return rb[2 * n - 1].Checked(); }
  void SetConnector(int n, bool newDirection);
  int Family() const { return family_; }
  int Variant() const { return variant_; }

  ZORVAN_CONTROL(Label1, K::Label, .caption = "Канал - это один номер телефона с указанием типа передачи. "
                                              "Каналы в направлении связаны через \"ИЛИ\".");
  ZORVAN_CONTROL(Label2, K::Label, .caption = "Направление - это группа каналов. "
                                              "Направления между собой связаны через \"И\".");
  ZORVAN_CONTROL(Label3, K::Label, .caption = "При выборе типа передачи данных по SMS номер телефона "
                                              "должен начинаться с +7.");
  ZORVAN_CONTROL(Label4, K::Label, .caption = "При изменении настроек на данной странице рекомендуется "
                                              "очистить историю");
  ZORVAN_CONTROL(Label5, K::Label, .caption = "Телефон ПЦН");
  ZORVAN_CONTROL(Label6, K::Label, .caption = "Канал связи");
  ZORVAN_CONTROLS(lb, kChannels, K::Label, .caption = "Номер %d");
  ZORVAN_CONTROLS(etP, kChannels, K::Edit, .maxLength = 32, .keys = FilterPhoneKey, .status = "lb%d", .title = "Канал %d: номер телефона");
  ZORVAN_CONTROLS(cb, kChannels, K::ComboBoxEx, .status = "lb%d", .title = "Канал %d: тип передачи");
  // rb<2n> "Или" and rb<2n-1> "И" between channels n and n + 1.
  ZORVAN_CONTROLS(rb, 2 * (kChannels - 1), K::RadioButton);
  ZORVAN_CONTROL(GroupBox1, K::GroupBox, .caption = "Каналы связи онлайн");
  ZORVAN_CONTROL(cb11, K::CheckBox, .status = "lbcb11");
  ZORVAN_CONTROL(lbcb11, K::Label, .caption = "GPRS-online SIM-1");
  ZORVAN_CONTROL(cb22, K::CheckBox, .status = "lbcb22");
  ZORVAN_CONTROL(lbcb22, K::Label, .caption = "GPRS-online SIM-2");
  ZORVAN_CONTROL(GroupBox2, K::GroupBox, .caption = "Переход между направлениями");
  ZORVAN_CONTROL(rdo1, K::RadioButton, .status = "ldo1", .group = "rdo");
  ZORVAN_CONTROL(ldo1, K::Label, .caption = "оставаться в одном направлении до передачи всех событий");
  ZORVAN_CONTROL(rdo2, K::RadioButton, .status = "ldo2", .group = "rdo");
  ZORVAN_CONTROL(ldo2, K::Label,
                 .caption = "переходить на следующее направление при переборе всех каналов в текущем");
  ZORVAN_CONTROL(GroupBox3, K::GroupBox, .caption = "Параметры канала GSM (CSD)");
  ZORVAN_CONTROL(CSDWaitLabel, K::Label,
                 .caption = "Время ожидания ответа от ПЦН при использовании цифровых каналов связи GSM (CSD) в "
                            "секундах, не более:");
  ZORVAN_CONTROL(CSDWaitEdit, K::Edit, .hint = "30", .maxLength = 3, .keys = FilterDigitKey,
                 .status = "CSDWaitLabel");

 private:
  // A one-SIM panel of family 9: SIM 2 types fall back to the unused item.
  bool OneSim() const { return family_ == 9 && variant_ == 3; }
  void DropSimTwoTypes();
  // How many types the lists offer with these cards online.
  int TypeCount(bool simOneOnline, bool simTwoOnline) const;
  void SelectionChanged();

  int family_ = 9;
  int variant_ = 999;
};

}  // namespace zorvan
