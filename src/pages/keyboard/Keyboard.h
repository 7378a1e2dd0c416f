#pragma once
// The keyboard page: the emergency-service call buttons, and the partitions that the
// "Периметр" and "Выход" buttons arm at one touch, chosen among the partitions in use.
#include <string>
#include <vector>

#include "model/Page.h"

namespace zorvan {

// A checked combo box's partition mask: bit n - 1 for every checked item whose text is n.
unsigned CheckedPartitionMask(const std::vector<std::string>& items, const std::vector<bool>& checks);

class TformKeyboard : public TformIncl {
 public:
  TformKeyboard(std::string id, std::string caption);

  void SetDefaults() override;
  void LoadFromIni(const TIniFile& ini) override;
  void SaveToIni(TIniFile& ini) const override;
  // The partition lists live under keys of their own ("DATA" and "LOG" with the list's name).
  TStored StoredAs(const TControl& control) const override;
  bool FileHolds(const TIniFile& ini, const TControl& control) const override;
  void CheckFile(const TIniFile& ini, std::vector<TFileProblem>& problems) const override;

  // A list's items become these partition numbers; the partitions that were checked and are
  // still there stay checked.
  static void SetPartitionItems(TControl& list, const std::vector<int>& partitions);

  ZORVAN_CONTROL(GroupBox1, K::GroupBox, .caption = "Параметры клавиатуры");
  ZORVAN_CONTROL(lbMedic, K::Label, .caption = "Задействовать кнопки вызова экстренных служб");
  ZORVAN_CONTROL(cbMedic, K::ComboBox, .hint = "Нажатие 4 сек.", .status = "lbMedic",
                 .items = {"Отключены", "Короткое нажатие", "Нажатие 4 сек."});
  ZORVAN_CONTROL(lbPerimetr, K::Label,
                 .caption = "Кнопка \"Периметр\" - быстрое взятие под охрану выбранных разделов");
  ZORVAN_CONTROL(cbPerimetr, K::CheckCombo, .status = "lbPerimetr", .items = {"1", "2", "3", "4", "5", "6"});
  ZORVAN_CONTROL(lbExit, K::Label, .caption = "Кнопка \"Выход\" - быстрое взятие под охрану выбранных разделов");
  ZORVAN_CONTROL(cbExit, K::CheckCombo, .status = "lbExit", .items = {"1", "2", "3", "4", "5", "6"});

 private:
  void AddParams();  // beside the operations that run them
};

}  // namespace zorvan
