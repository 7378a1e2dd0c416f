/*
 * Parses and formats the system-events page's texts, and wires the page's list behaviour. Daily
 * test times are validated as five-character clock texts, normalised and sorted so that "no test"
 * entries follow the tests. The mains delay is converted between a minutes-and-seconds text and
 * 10-second codes. The page class selects default items, checks a daily list when it is left,
 * re-sorts all three lists, and hides the mains controls for panels without mains events.
 */
#include "pages/atests/ATests.h"

#include <cstdio>

#include "base/Cp1251.h"
#include "base/ValueHelpers.h"

namespace zorvan {
namespace {

constexpr int kMorningItem = 2;     // "08:00"
constexpr int kPeriodDefaultItem = 3;  // "12"
constexpr int kDelayDefaultItem = 4;   // "05:00"

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Uppercases in cp1251 and searches for a substring, so the word may appear anywhere in the text.
bool SaysYes(std::string_view text) { return Cp1251Upper(text).find(W("ДА")) != std::string::npos; }

}  // namespace

long PeriodHours(std::string_view text) {
  const std::string digits = TrimBlanks(text);
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return 0;
  const auto hours = ParseDecimal(digits);  // none when too long to be a number
  // A digit string too long to parse is treated as the maximum: "300" and a long string both give
  // 255, while "12" gives 12 and "" gives 0.
  return hours && *hours <= 255 ? *hours : 255;
}

std::optional<std::pair<int, int>> SplitClock(std::string_view text, int maxFirst, int maxSecond) {
  // Any non-digit at position 2 serves as the separator: "08.30" splits to (8, 30), while "8:00"
  // has the wrong length and is rejected.
  if (text.size() != 5 || IsDigit(text[2])) return std::nullopt;
  for (std::size_t i : {0u, 1u, 3u, 4u})
    if (!IsDigit(text[i])) return std::nullopt;
  const int first = (text[0] - '0') * 10 + (text[1] - '0');
  const int second = (text[3] - '0') * 10 + (text[4] - '0');
  // The limits are inclusive, so with a limit of 60 "23:60" is accepted.
  if (first > maxFirst || second > maxSecond) return std::nullopt;
  return std::pair{first, second};
}

std::string ClockText(int first, int second) {
  char text[16];
  std::snprintf(text, sizeof text, "%.2d:%.2d", first, second);
  return text;
}

bool SaysNoTest(std::string_view text) { return Cp1251Upper(text).find(W("НЕТ")) != std::string::npos; }

void SortDailyTests(std::array<std::string, 3>& texts) {
  // Swaps a "no test" entry rightward past a following test and restarts from the start. Tests
  // keep their relative order and are not ordered by time: ["Нет", "08:00", "Нет"] becomes
  // ["08:00", "Нет", "Нет"].
  for (std::size_t k = 0; k + 1 < texts.size();) {
    if (SaysNoTest(texts[k]) && !SaysNoTest(texts[k + 1])) {
      std::swap(texts[k], texts[k + 1]);
      k = 0;
    } else {
      ++k;
    }
  }
}

std::optional<std::string> DailyTestEntry(std::string_view text) {
  if (SaysYes(text)) return std::string("08:00");
  // A "no test" entry is returned unchanged, not normalised.
  if (SaysNoTest(text)) return std::string(text);
  const auto time = SplitClock(TrimBlanks(text), 23, 60);
  if (!time) return std::nullopt;
  return ClockText(time->first, time->second);
}

std::array<std::string, 3> DailyTestsToSend(const std::array<std::string, 3>& texts) {
  std::array<std::string, 3> sent;
  // An entry that is neither a time nor "no test" becomes "00:00" before sorting, so it counts as
  // a test.
  for (std::size_t k = 0; k < texts.size(); ++k) sent[k] = DailyTestEntry(texts[k]).value_or("00:00");
  SortDailyTests(sent);
  return sent;
}

std::optional<int> MainsDelayCode(std::string_view text) {
  if (Cp1251Upper(text).find(W("МЕНЕЕ")) != std::string::npos) return 1;
  // Up to 42:30, the longest delay a code can hold: a delay read from the panel ("31:00" for
  // 30:60) must go back as it came, not as the shortest one.
  const auto delay = SplitClock(TrimBlanks(text), 42, 60);
  if (!delay) return std::nullopt;
  // Seconds below 10 are truncated: "05:00" gives 30, "00:15" gives 1, "00:05" gives 0 and is
  // raised to 1, and "42:30" gives 255.
  const int code = (delay->first * 60 + delay->second) / 10;
  return code < 1 ? 1 : code > 255 ? 255 : code;
}

// Code 30 is 300 seconds, shown as "05:00"; codes 0 and 1 both show "00:10".
std::string MainsDelayText(int code) { return code > 1 ? ClockText(code * 10 / 60, code * 10 % 60) : "00:10"; }

void ShowListText(TControl& list, const std::string& text) {
  int found = -1;
  // When several items hold the text, the first one is selected.
  for (std::size_t i = 0; i < list.Items().size() && found < 0; ++i)
    if (list.Items()[i] == text) found = static_cast<int>(i);
  list.SetItemIndex(found);
  list.SetText(text);
}

TformATests::TformATests(std::string id, std::string caption) : TPlainPage(std::move(id), std::move(caption)) {
  ResolveStatusLabels();
  AddParams();
  StoreListsAsText();  // the lists hold typed times and periods, kept as they show
  // Selects the first item of every list; the daily lists' first item is "no test".
  for (TControl* list : {&AT1Combo, &AT2Combo, &AT3Combo, &ExATCombo, &V220Combo}) list->SetItemIndex(0);
  for (TControl* list : Daily()) list->onExit = [this](TControl& c) { return LeaveDailyTest(c); };
  V220Check.OnChange([this](TControl&) { ApplyMainsSwitch(); });
  // Called once here so the delay controls start out matching the checkbox.
  ApplyMainsSwitch();
}

void TformATests::ApplyMainsSwitch() {
  V220Combo.SetEnabled(V220Check.Checked());
  Label14.SetEnabled(V220Check.Checked());
}

bool TformATests::LeaveDailyTest(TControl& list) {
  // "Yes" selects the morning item, and that item's time is then validated like any typed time.
  if (SaysYes(list.Text())) list.SetItemIndex(kMorningItem);
  if (!SaysNoTest(list.Text())) {
    const auto time = SplitClock(TrimBlanks(list.Text()), 23, 60);
    // Returns before sorting, so an invalid entry stays as typed until it is corrected.
    if (!time) {
      ShowError(W("Ошибка!"), W("Введенное значение не является временем."));
      return false;
    }
    ShowListText(list, ClockText(time->first, time->second));
  }
  SortDailyLists();
  return true;
}

void TformATests::SortDailyLists() {
  std::array<std::string, 3> texts;
  const auto lists = Daily();
  for (std::size_t k = 0; k < lists.size(); ++k) texts[k] = lists[k]->Text();
  SortDailyTests(texts);
  for (std::size_t k = 0; k < lists.size(); ++k)
    if (lists[k]->Text() != texts[k]) ShowListText(*lists[k], texts[k]);
}

void TformATests::SetDefaults() {
  for (TControl* list : Daily()) list->SetItemIndex(0);
  ExATCombo.SetItemIndex(kPeriodDefaultItem);
  for (TControl* check : {&AKBBreakCheck, &AKBLowPowerCheck, &V220Check, &RebootCheck}) check->SetChecked(true);
  V220Combo.SetItemIndex(kDelayDefaultItem);
}

void TformATests::AdaptToPanel(const TPanelIdentity& panel) {
  const bool mains = HasMainsEvents(panel.family);
  for (TControl* c : {&V220Label, &V220Check, &Label14, &V220Combo}) c->SetVisible(mains);
  // A panel with mains events only gets the controls shown again; its values are left as they are.
  if (mains) return;
  V220Check.SetChecked(false);
  V220Combo.SetItemIndex(0);
}

}  // namespace zorvan

namespace zorvan {

// Adds to the base fields the three daily lists and both battery checks, and the mains checkbox
// only for panels with mains events.
std::vector<const TControl*> TformATests::ReadFields(const TPanelIdentity& panel) const {
  std::vector<const TControl*> fields = TPlainPage::ReadFields(panel);
  for (const TControl* list : Daily()) fields.push_back(list);
  fields.insert(fields.end(), {&AKBBreakCheck, &AKBLowPowerCheck});
  if (HasMainsEvents(panel.family)) fields.push_back(&V220Check);
  return fields;
}

}  // namespace zorvan
