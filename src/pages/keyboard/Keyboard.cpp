/*
 * Keeps the keyboard page's two partition check lists in the settings file under keys of their
 * own, beside the base page's handling. SaveToIni writes a list's item texts and its check marks
 * as two comma-separated keys, and LoadFromIni rebuilds the items and checks from them. CheckFile
 * reports values that the load would drop or misread. StoredAs and FileHolds tell the base page
 * that these lists are stored as text and are present when their DATA key is. CheckedPartitionMask
 * turns a list's checks into the mask that the panel codec sends.
 */
#include "pages/keyboard/Keyboard.h"

#include <algorithm>

#include "base/Cp1251.h"
#include "base/ValueHelpers.h"

namespace zorvan {
namespace {

// The DATA key holds the item texts and the LOG key holds the check marks, each named after the
// list.
std::string DataKey(const TControl& list) { return "DATA" + list.Name(); }
std::string LogKey(const TControl& list) { return "LOG" + list.Name(); }

// The two partition lists are recognised by address, not by name.
bool IsPartitionList(const TformKeyboard& page, const TControl& c) { return &c == &page.cbPerimetr || &c == &page.cbExit; }

// The entries of a list key: its text between commas; none for an empty text.
std::vector<std::string> Entries(const std::string& text) {
  // Example: "1,,3" gives "1", "" and "3", and a trailing comma adds a final empty entry.
  std::vector<std::string> entries;
  if (text.empty()) return entries;
  for (std::size_t from = 0;;) {
    const std::size_t comma = text.find(',', from);
    entries.push_back(text.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
    if (comma == std::string::npos) return entries;
    from = comma + 1;
  }
}

}  // namespace

unsigned CheckedPartitionMask(const std::vector<std::string>& items, const std::vector<bool>& checks) {
  unsigned mask = 0;
  for (std::size_t i = 0; i < items.size() && i < checks.size(); ++i) {
    const auto number = ParseDecimal(items[i]);
    // Items whose text is not a number from 1 to 6 are skipped, as are items beyond the checks.
    // Example: items "1" and "3", both checked, give 0b101 = 5.
    if (checks[i] && number && *number >= 1 && *number <= 6) mask |= 1u << (*number - 1);
  }
  return mask;
}

TformKeyboard::TformKeyboard(std::string id, std::string caption) : TformIncl(std::move(id), std::move(caption)) {
  ResolveStatusLabels();
  AddParams();
}

void TformKeyboard::SetDefaults() {
  TformIncl::SetDefaults();
  // Both lists keep their items; only the checks are cleared.
  for (TControl* list : {&cbPerimetr, &cbExit})
    for (int i = 0; i < static_cast<int>(list->Items().size()); ++i) list->SetItemChecked(i, false);
}

// Checks are remembered by item text before SetItems replaces the items. They are then put back on
// new items with the same text, so a checked 3 stays checked if 3 is still a partition.
void TformKeyboard::SetPartitionItems(TControl& list, const std::vector<int>& partitions) {
  std::vector<std::string> checked;
  for (int i = 0; i < static_cast<int>(list.Items().size()); ++i)
    if (list.ItemChecked(i)) checked.push_back(list.Items()[static_cast<std::size_t>(i)]);
  std::vector<std::string> items;
  for (int n : partitions) items.push_back(std::to_string(n));
  list.SetItems(items);
  for (int i = 0; i < static_cast<int>(items.size()); ++i)
    if (std::find(checked.begin(), checked.end(), items[static_cast<std::size_t>(i)]) != checked.end())
      list.SetItemChecked(i, true);
}

void TformKeyboard::SaveToIni(TIniFile& ini) const {
  TformIncl::SaveToIni(ini);
  // Without a section, the partition lists are not written.
  if (Section().empty()) return;
  for (const TControl* list : {&cbPerimetr, &cbExit}) {
    std::string data, log;
    for (int i = 0; i < static_cast<int>(list->Items().size()); ++i) {
      // Example: items 1, 3 and 5, with 1 and 5 checked, give DATA "1,3,5" and LOG "1,0,1".
      data += (i ? "," : "") + list->Items()[static_cast<std::size_t>(i)];
      log += (i ? "," : "") + std::string(list->ItemChecked(i) ? "1" : "0");
    }
    ini.WriteString(Section(), DataKey(*list), data);
    ini.WriteString(Section(), LogKey(*list), log);
  }
}

void TformKeyboard::LoadFromIni(const TIniFile& ini) {
  TformIncl::LoadFromIni(ini);
  if (!FileHoldsPage(ini, *this)) return;
  for (TControl* list : {&cbPerimetr, &cbExit}) {
    // A list without its DATA key keeps its current items and checks.
    if (!ini.ValueExists(Section(), DataKey(*list))) continue;
    const std::string data = ini.ReadString(Section(), DataKey(*list), "");
    const std::string log = ini.ReadString(Section(), LogKey(*list), "");
    // Every partition digit is an item; the character at the same place of the other key
    // says whether it is checked.
    std::vector<std::string> items;
    std::vector<std::string> checked;
    // The loop reads characters, not entries. For DATA "1,3,5", the digits sit at places 0, 2 and
    // 4, where LOG "1,0,1" has 1, 0 and 1. Commas, digits outside 1..6 and repeated digits are
    // skipped. An item whose place lies past the end of LOG stays unchecked.
    for (std::size_t i = 0; i < data.size(); ++i) {
      if (data[i] < '1' || data[i] > '6') continue;
      const std::string item(1, data[i]);
      if (std::find(items.begin(), items.end(), item) != items.end()) continue;
      items.push_back(item);
      if (i < log.size() && log[i] == '1') checked.push_back(item);
    }
    list->SetItems(items);
    for (int i = 0; i < static_cast<int>(items.size()); ++i)
      if (std::find(checked.begin(), checked.end(), items[static_cast<std::size_t>(i)]) != checked.end())
        list->SetItemChecked(i, true);
  }
}

void TformKeyboard::CheckFile(const TIniFile& ini, std::vector<TFileProblem>& problems) const {
  TformIncl::CheckFile(ini, problems);
  if (!FileHoldsPage(ini, *this)) return;
  // The load pairs the two keys entry by entry: anything else would be dropped or shifted.
  for (const TControl* list : {&cbPerimetr, &cbExit}) {
    const std::string dataKey = DataKey(*list), logKey = LogKey(*list);
    const bool hasData = ini.ValueExists(Section(), dataKey), hasLog = ini.ValueExists(Section(), logKey);
    const std::string data = ini.ReadString(Section(), dataKey, ""), log = ini.ReadString(Section(), logKey, "");
    const std::vector<std::string> partitions = Entries(data), marks = Entries(log);
    std::string seen;
    for (const std::string& p : partitions)
      if (p.size() != 1 || p[0] < '1' || p[0] > '6' || seen.find(p) != std::string::npos) {
        problems.push_back({dataKey, data, W("ожидаются разные номера разделов от 1 до 6 через запятую")});
        break;
      } else {
        seen += p;
      }
    // With neither key present, the list is not in the file and its marks are not checked.
    if (!hasData && !hasLog) continue;
    const bool marksGood = std::all_of(marks.begin(), marks.end(), [](const std::string& m) { return m == "0" || m == "1"; });
    // LOG is reported when any mark is not 0 or 1, or when DATA is present and LOG is missing or
    // has a different number of entries. A LOG without DATA is checked only for its marks.
    if (!marksGood || (hasData && (!hasLog || marks.size() != partitions.size())))
      problems.push_back({logKey, log, W("ожидается 0 или 1 через запятую для каждого раздела из ") + dataKey});
  }
}

TStored TformKeyboard::StoredAs(const TControl& control) const {
  // Stored, under keys of their own (see FileHolds): a write from a file sends them.
  if (IsPartitionList(*this, control)) return TStored::Text;
  return TformIncl::StoredAs(control);
}

bool TformKeyboard::FileHolds(const TIniFile& ini, const TControl& control) const {
  // A list counts as held by the file exactly when its DATA key exists, matching the test in
  // LoadFromIni.
  if (IsPartitionList(*this, control)) return ini.ValueExists(Section(), DataKey(control));
  return TformIncl::FileHolds(ini, control);
}

}  // namespace zorvan
