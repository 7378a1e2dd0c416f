#pragma once
// The codes page: ten user codes with the partitions each arms and disarms and a duress flag,
// the master user code with which users change their codes, and the keypad blocking after
// three wrong entries.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/KeyFilters.h"
#include "model/Page.h"

namespace zorvan {

inline constexpr int kCodeSlots = 10;
inline constexpr int kPartitions = 6;

// A code as the field keeps it once the user leaves it, a file was loaded or the page written:
// four digits, blanks before the last digit read as "0", anything else as 0. (While typing, the field takes digits
// as they come, or "5" would become "0005" and leave no room for the rest.)
std::string CodeText(std::string_view text);

// One user code slot. A slot is used when it controls at least one partition; a free slot holds
// the empty code.
struct TCodeSlot {
  std::string code = "0000";
  unsigned mask = 0;  // bit p - 1 for partition p
  bool duress = false;
  bool Used() const { return mask != 0; }
  bool operator==(const TCodeSlot&) const = default;
};
using TCodeSlots = std::array<TCodeSlot, kCodeSlots>;

// A used slot with the code of an earlier one is freed, then the used slots are moved to the
// front in order. Returns how many are used.
int TidyCodeSlots(TCodeSlots& slots);
// The master user code equals a slot's code (a free slot's empty code included).
bool CodesClash(const TCodeSlots& slots, std::string_view master);
// A slot as the panel takes it: code, mask in two hexadecimal digits, duress digit ("5281050").
std::string CodeRecord(const TCodeSlot& slot);
// A slot as the panel reports it: "CCCC MMF"; nothing when the value is not one.
std::optional<TCodeSlot> ParseCodeRecord(std::string_view value);
// Whether a reported record is exactly the slot's record, its unused fifth character aside: then
// writing the slot back sends what the panel holds.
bool RecordTakenWhole(std::string_view value, const TCodeSlot& slot);

// Panels that have the keypad blocking.
bool BlockingSupported(const TPanelIdentity& panel);

class TformKeys : public TformIncl {
 public:
  TformKeys(std::string id, std::string caption);

  void SetDefaults() override;
  void LoadFromIni(const TIniFile& ini) override;
  // The code fields show their factory texts too: an empty master user code would clash with
  // every free slot.
  void ShowStartValues() override;
  std::vector<const TControl*> ReadFields(const TPanelIdentity& panel) const override;
  void AdaptToPanel(const TPanelIdentity& panel) override;
  // The slots' fields have no labels of their own: "Код 5", "Код 5, раздел 2".
  std::string FieldCaption(const TControl& field) const override;

  // The clash message: its caption and text (UTF-8).
  static const char* const kClashCaption;
  static const char* const kClashText;

  ZORVAN_CONTROL(GroupBox1, K::GroupBox, .caption = "Коды пользователей");
  ZORVAN_CONTROLS(lbNum, kCodeSlots, K::Label, .caption = "%d");
  ZORVAN_CONTROL(lbRazd1Name, K::Label, .caption = "1");
  ZORVAN_CONTROL(lbRazd2Name, K::Label, .caption = "2");
  ZORVAN_CONTROL(lbRazd3Name, K::Label, .caption = "3");
  ZORVAN_CONTROL(lbRazd4Name, K::Label, .caption = "4");
  ZORVAN_CONTROL(lbRazd5Name, K::Label, .caption = "5");
  ZORVAN_CONTROL(lbRazd6Name, K::Label, .caption = "6");
  ZORVAN_CONTROLS(etCode, kCodeSlots, K::MaskEdit, .hint = "0000", .maxLength = 4, .keys = FilterDigitKey, .state = csSecret, .title = "Код пользователя %d");
  ZORVAN_CONTROLS2(cbRazd, kCodeSlots, kPartitions, K::CheckBox, .hint = "false", .title = "Код пользователя %d: разделы");
  ZORVAN_CONTROLS(cbForce, kCodeSlots, K::CheckBox, .hint = "false", .title = "Код пользователя %d: принуждение");
  ZORVAN_CONTROL(GroupBox2, K::GroupBox, .caption = "Главный код пользователя");
  ZORVAN_CONTROL(Label1, K::Label, .caption = "Код для изменения кодов пользователя");
  ZORVAN_CONTROL(meMCode, K::MaskEdit, .hint = "5311", .maxLength = 4, .keys = FilterDigitKey, .status = "Label1", .state = csSecret, .title = "Главный код пользователя");
  ZORVAN_CONTROL(BlockGroup, K::GroupBox, .caption = "Блокировка");
  ZORVAN_CONTROL(IgnoreCheck, K::CheckBox,
                 .caption = "Включать блокировку при неправильном вводе пароля три раза", .status = "LIgnore1", .title = "Блокировка при неправильном вводе кода три раза");
  ZORVAN_CONTROL(LIgnore1, K::Label, .caption = "Время блокировки:");
  ZORVAN_CONTROL(IgnoreEdit, K::Edit, .maxLength = 5, .keys = FilterDigitKey, .status = "LIgnore1", .title = "Время блокировки, секунд");
  ZORVAN_CONTROL(LIgnore2, K::Label, .caption = "секунд");

 private:
  std::vector<TControl*> CodeFields();
};

}  // namespace zorvan
