#pragma once
// The Touch Memory keys page: the reader input, the partition its indicator shows, and up to
// sixteen registered keys with their partitions and duress flag, entered in the key dialog.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/Page.h"

namespace zorvan {

inline constexpr int kMaxTouchKeys = 16;
using TPartitionSet = std::array<bool, 6>;  // [n - 1]: partition n

// Key field: hexadecimal digits, lower case made upper; everything else is dropped, backspace too.
char FilterTouchKeyChar(char key);

// One row of the key list: the code, the partition text ("1,3,4" or "Все разделы"), duress.
struct TTouchKey {
  std::string code;
  std::string partitions;
  bool duress = false;
  bool operator==(const TTouchKey&) const = default;
};

// A code the panel takes: sixteen hexadecimal digits, not all "0" and not all "F".
bool TouchKeyCodeValid(std::string_view code);
// The partition text of a mask: the numbers of its set bits, ascending, joined by ",".
std::string PartitionText(unsigned mask);
// The mask a partition text stands for: all six for "Все" in any case, else the digits 1 ... 6 in it.
unsigned PartitionTextMask(std::string_view text);
// What the panel keeps of a key: "<code> <mask><duress>".
std::string TouchKeyRecord(const TTouchKey& key);
// A key as the panel reports it; nothing when the reply is not one.
std::optional<TTouchKey> ParseTouchKeyRecord(std::string_view reply);
// The list as it is written: sorted by code as a signed 64-bit number, equal codes once, keys
// without partitions or with an invalid code dropped, partitions limited to the allowed ones.
std::vector<TTouchKey> TidyTouchKeys(std::vector<TTouchKey> keys, const TPartitionSet& allowed);

// The key dialog.
class TdlgKeys : public TForm {
 public:
  TdlgKeys();

  // Fills the dialog for a key before it opens; partitions not in use are off and disabled.
  void Prepare(int number, const TTouchKey& key, const TPartitionSet& inUse);
  // The key the dialog holds.
  TTouchKey Key() const;
  // Open between Prepare and the end of its modal run: a key read from the reader lands only then.
  bool open = false;
  bool ApplyText(TControl& target, const std::string& text) override;

  // Shows a message for a refused entry (text in cp1251). Set by the page.
  std::function<void(const std::string&)> showMessage;

  ZORVAN_CONTROL(GroupBox1, K::GroupBox, .caption = "Ключ №");
  ZORVAN_CONTROL(etKey, K::Edit, .maxLength = 16, .keys = FilterTouchKeyChar);
  ZORVAN_CONTROL(Label1, K::Label, .caption = "  1   2   3   4    5   6 ");
  ZORVAN_CONTROLS(CheckBox, 6, K::CheckBox);
  ZORVAN_CONTROL(cbEnforce, K::CheckBox, .caption = "Принуждение");
  ZORVAN_CONTROL(Button1, K::Button, .caption = "Считать Ключ");
  ZORVAN_CONTROL(btnCheckBoxes, K::Button, .caption = "Поставить все");
  ZORVAN_CONTROL(btnUncheckBoxes, K::Button, .caption = "Снять все");
  ZORVAN_CONTROL(OKBtn, K::Button, .caption = "OK");
  ZORVAN_CONTROL(CancelBtn, K::Button, .caption = "Отмена");
};

class TformTMKeys : public TformIncl {
 public:
  TformTMKeys(std::string id, std::string caption);

  std::string Section() const override { return "KEYS"; }
  std::vector<TForm*> Dialogs() override { return {&dialog}; }
  void SetDefaults() override;
  void AdaptToPanel(const TPanelIdentity& panel) override;
  void ShowStartValues() override;
  void LoadFromIni(const TIniFile& ini) override;
  void SaveToIni(TIniFile& ini) const override;
  TStored StoredAs(const TControl& control) const override;
  bool FileHolds(const TIniFile& ini, const TControl& control) const override;
  void CheckFile(const TIniFile& ini, std::vector<TFileProblem>& problems) const override;
  std::vector<const TControl*> ReadFields(const TPanelIdentity& panel) const override;

  // The keys of the list, rows 1 ... count.
  std::vector<TTouchKey> Keys() const;
  void SetKeys(const std::vector<TTouchKey>& keys);
  // A key row's content from the panel; rows beyond the list's end are cut off.
  void SetKey(int row, const TTouchKey& key);
  int KeyCount() const;

  // The list's commands; each opens the dialog or asks as the user would.
  void AddKey();
  void ChangeKey();
  void DeleteKey();

  // Partitions at least one zone selects, and those a key may control (in use and not 24-hour).
  // Set by the rules; without them every partition counts.
  std::function<TPartitionSet()> partitionsInUse;
  std::function<TPartitionSet()> keyPartitions;
  TPartitionSet PartitionsInUse() const;
  TPartitionSet KeyPartitions() const;

  TdlgKeys dialog;

  ZORVAN_CONTROL(cbTM, K::CheckBox, .status = "lbTM");
  ZORVAN_CONTROL(lbTM, K::Label, .caption = "Задействовать вход для считывателя Touch Memory");
  ZORVAN_CONTROL(Label2, K::Label, .caption = "Индикатор считывателя показывает состояние выбранного раздела");
  ZORVAN_CONTROL(cbDiod, K::ComboBox, .hint = "Раздел 1", .status = "Label2",
                 .items = {"Нет", "Раздел 1", "Раздел 2", "Раздел 3", "Раздел 4", "Раздел 5", "Раздел 6"});
  ZORVAN_CONTROL(KeyGrid, K::StringGrid, .title = "Ключи");
  ZORVAN_CONTROL(URLLabel1, K::LinkLabel, .caption = "Добавить ключ");
  ZORVAN_CONTROL(URLLabel2, K::LinkLabel, .caption = "Изменить ключ");
  ZORVAN_CONTROL(URLLabel3, K::LinkLabel, .caption = "Удалить ключ");

 private:
  void AddParams();  // beside the operations that run them
  void FollowReaderSwitch();
  void Repaint();
  // Opens the dialog for a row; true when it closed with OK.
  bool EditInDialog(int row, const TTouchKey& key);
  TPanelIdentity panel_{};
};

}  // namespace zorvan
