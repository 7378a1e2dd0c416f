#include "pages/atests/ATestsOperations.h"

#include <algorithm>

#include "base/Cp1251.h"
#include "base/ValueHelpers.h"
#include "model/Codecs.h"
#include "pages/atests/ATests.h"
#include "session/OutArray.h"
#include "session/PageCatalogue.h"
#include "session/PageRun.h"

namespace zorvan {
namespace {

// A list's text as an output element: "*" and the text; a number selects an item.
std::string ListText(const std::string& text) { return "*" + text; }
const char* const kFirstItem = "0";

// What a write put into a list's snapshot: the element text, not the shown text.
std::string Unmarked(const std::string& text) { return !text.empty() && text[0] == '*' ? text.substr(1) : text; }

// The period in hours: "Нет" (the first item) for none. A list text that is no number is none.
class TPeriodCodec : public TCodec {
 public:
  std::optional<std::string> Decode(std::string_view reply) const override {
    const auto hours = ParseHex(TrimBlanks(reply));
    if (!hours) return std::nullopt;
    return *hours == 0 ? kFirstItem : ListText(std::to_string(*hours));
  }
  // The panel keeps the period in one byte.
  std::optional<std::string> Encode(const TFieldState& field) const override {
    const long hours = Hours(field);
    if (hours > 255) return std::nullopt;
    return HexText(hours, 2);
  }
  std::optional<std::string> Fill(const TFieldState& field) const override {
    const long hours = Hours(field);
    if (hours == 0) return field.text == W("Нет") ? std::nullopt : std::optional<std::string>(kFirstItem);
    const std::string shown = std::to_string(hours);
    return field.text == shown ? std::nullopt : std::optional<std::string>(ListText(shown));
  }

 private:
  static long Hours(const TFieldState& field) { return PeriodHours(Unmarked(field.text)); }
};

// The mains delay: "ММ:СС" in the list, 10-second units on the wire. A text that is no delay
// is sent as the shortest one, and the list shows it.
class TMainsDelayCodec : public TCodec {
 public:
  std::optional<std::string> Decode(std::string_view reply) const override {
    const auto code = ParseHex(TrimBlanks(reply));
    if (!code || *code > 255) return std::nullopt;
    return *code > 1 ? ListText(MainsDelayText(static_cast<int>(*code))) : kFirstItem;
  }
  std::optional<std::string> Encode(const TFieldState& field) const override {
    return HexText(MainsDelayCode(Unmarked(field.text)).value_or(1), 2);
  }
  std::optional<std::string> Fill(const TFieldState& field) const override {
    const auto code = MainsDelayCode(Unmarked(field.text));
    if (!code || *code <= 1) return field.text == "00:10" ? std::nullopt : std::optional<std::string>(kFirstItem);
    // The panel counts in 10-second steps: the list shows what it will keep.
    const std::string shown = MainsDelayText(*code);
    return field.text == shown ? std::nullopt : std::optional<std::string>(ListText(shown));
  }
};

const TPeriodCodec kPeriod;
const TMainsDelayCodec kMainsDelay;
const TFlagCodec kRestart{TFlagCodec::ZeroIsOff};

enum TRow { kPeriodRow, kDelayRow, kRestartRow };

void Unreadable(TPageRun& run, const TControl& status, const std::string& command, const std::string& reply) {
  run.Device().Out().PostLog(W(" # Непонятный ответ на ") + command + ": " + reply, true, true);
  run.Failed(status, command, TOutcome::Unreadable);
}

void Red(TPageRun& run, std::initializer_list<const TControl*> labels) {
  for (const TControl* label : labels) run.Device().Out().PostColor(*label, clRed);
}

// The entry of a daily test in a "+AH" or "+AM" reply: two digits every three characters.
std::optional<long> DailyEntry(const std::string& reply, std::size_t test) {
  const std::size_t at = test * 3;
  if (at + 2 > reply.size()) return std::nullopt;
  return ParseDecimal(reply.substr(at, 2));
}

const char* const kTestCount = "+AN";
const char* const kTestHours = "+AH";
const char* const kTestMinutes = "+AM";
const char* const kPowerEvents = "+PO";

std::string Slot(const char* command, std::size_t slot) { return command + std::to_string(slot); }
std::string WriteOf(const std::string& command, const std::string& value) { return command + "=" + value; }

// The daily tests' writes for the lists' texts once the write has sorted and corrected them
// (DailyTestsToSend): the count, then each slot's hours and minutes, "no test" slots as 00:00.
struct TDailyWrites {
  std::string count;
  std::array<std::string, 3> hours, minutes;
};

std::string CountWrite(long tests) { return WriteOf(kTestCount, std::to_string(tests)); }
std::string HoursWrite(std::size_t slot, long hours) { return WriteOf(Slot(kTestHours, slot), DecimalText(hours, 2)); }
std::string MinutesWrite(std::size_t slot, long minutes) {
  return WriteOf(Slot(kTestMinutes, slot), DecimalText(minutes, 2));
}

TDailyWrites DailyWrites(const std::array<std::string, 3>& sent) {
  TDailyWrites writes;
  writes.count = CountWrite(std::count_if(sent.begin(), sent.end(), [](const std::string& t) { return !SaysNoTest(t); }));
  for (std::size_t k = 0; k < sent.size(); ++k) {
    const std::optional<std::pair<int, int>> time = SaysNoTest(sent[k]) ? std::nullopt : SplitClock(sent[k], 23, 60);
    writes.hours[k] = HoursWrite(k, time ? time->first : 0);
    writes.minutes[k] = MinutesWrite(k, time ? time->second : 0);
  }
  return writes;
}

// The four power flags a write sends: mains loss and restore together, battery fault, battery low.
std::string PowerEventsValue(bool mains, bool batteryFault, bool batteryLow) {
  return std::string(mains ? "11" : "00") + (batteryFault ? "1" : "0") + (batteryLow ? "1" : "0");
}

void ReadDailyTests(TPageRun& run, const TformATests& page) {
  const TControl &lat1 = page.LAT[1], &lat2 = page.LAT[2], &lat3 = page.LAT[3];
  // Until every list has been read whole, nothing of the tests is known: the write sorts them together.
  run.Forget(CountWrite(0));
  for (std::size_t k = 0; k < 3; ++k) {
    run.Forget(HoursWrite(k, 0));
    run.Forget(MinutesWrite(k, 0));
  }
  const TExchange count = run.Exchange(kTestCount, TQuery::QueryValue);
  if (!count.Ok()) {
    run.Failed(page.Label5, kTestCount, count.outcome);
    Red(run, {&lat1, &lat2, &lat3});
    return;
  }
  const auto tests = ParseDecimal(TrimBlanks(count.value));
  if (!tests) {
    Unreadable(run, page.Label5, kTestCount, count.value);
    Red(run, {&lat1, &lat2, &lat3});
    return;
  }
  run.Succeeded(page.Label5);
  if (run.Stopped()) return;
  const TExchange hours = run.Exchange(kTestHours, TQuery::QueryValue);
  if (!hours.Ok()) run.Failed(lat1, kTestHours, hours.outcome);
  if (run.Stopped()) return;
  const TExchange minutes = run.Exchange(kTestMinutes, TQuery::QueryValue);
  if (!minutes.Ok()) run.Failed(lat1, kTestMinutes, minutes.outcome);
  if (!hours.Ok() || !minutes.Ok()) {
    Red(run, {&lat1, &lat2, &lat3});
    return;
  }
  const std::string hourList = TrimBlanks(hours.value), minuteList = TrimBlanks(minutes.value);
  const auto lists = page.Daily();
  const std::size_t configured = static_cast<std::size_t>(std::min(*tests, 3L));
  std::array<std::string, 3> shown;
  bool whole = true;
  for (std::size_t k = 0; k < lists.size(); ++k) {
    const TControl& status = page.LAT[static_cast<int>(k) + 1];
    if (k >= configured) {
      run.Show(*lists[k], kFirstItem);
      run.Succeeded(status);
      shown[k] = W(kNoDailyTest);
      continue;
    }
    const auto h = DailyEntry(hourList, k), m = DailyEntry(minuteList, k);
    if (!h) Unreadable(run, status, kTestHours, hours.value);
    if (!m) Unreadable(run, status, kTestMinutes, minutes.value);
    if (!h || !m) {
      whole = false;
      continue;
    }
    shown[k] = ClockText(static_cast<int>(*h), static_cast<int>(*m));
    run.Show(*lists[k], ListText(shown[k]));
    run.Succeeded(status);
  }
  if (!whole) return;
  // What the write would send for the lists as they now show, against what the panel holds:
  // its count, and each slot's entries, used or not.
  const TDailyWrites writes = DailyWrites(DailyTestsToSend(shown));
  run.RememberIfHeld(writes.count, std::to_string(*tests));
  for (std::size_t k = 0; k < lists.size(); ++k) {
    if (const auto h = DailyEntry(hourList, k)) run.RememberIfHeld(writes.hours[k], DecimalText(*h, 2));
    if (const auto m = DailyEntry(minuteList, k)) run.RememberIfHeld(writes.minutes[k], DecimalText(*m, 2));
  }
}

void ReadPowerEvents(TPageRun& run, const TformATests& page, bool mains) {
  const std::string write = WriteOf(kPowerEvents, "");
  run.Forget(write);
  const TExchange power = run.Exchange(kPowerEvents, TQuery::QueryValue);
  if (!power.Ok()) {
    run.Failed(page.AKBBreakLabel, kPowerEvents, power.outcome);
    Red(run, {&page.AKBLowPowerLabel});
    if (mains) Red(run, {&page.V220Label});
    return;
  }
  // First mains loss, second mains restore, third battery fault, fourth battery low.
  const std::string events = TrimBlanks(power.value);
  if (events.size() < 4 || events.find_first_not_of("01") != std::string::npos) {
    Unreadable(run, page.AKBBreakLabel, kPowerEvents, power.value);
    Red(run, {&page.AKBLowPowerLabel});
    if (mains) Red(run, {&page.V220Label});
    return;
  }
  const bool mainsOn = mains && events[0] != '0', fault = events[2] != '0', low = events[3] != '0';
  run.ShowChecked(page.AKBBreakCheck, fault);
  run.ShowChecked(page.V220Check, mainsOn);
  run.ShowChecked(page.AKBLowPowerCheck, low);
  run.Succeeded(page.AKBBreakLabel);
  run.Succeeded(page.AKBLowPowerLabel);
  if (mains) run.Succeeded(page.V220Label);
  // Mains loss and restore go together: a panel that holds one without the other gets both.
  run.RememberIfHeld(WriteOf(kPowerEvents, PowerEventsValue(mainsOn, fault, low)), events);
}

void ReadATests(TDevZorvan& device, const TPage& p) {
  const TformATests& page = PageOf<TformATests>(p);
  RunPageSteps(device, page, "Ошибка при чтении системных событий!", [&](TPageRun& run) {
    const auto& rows = page.Params();
    const bool mains = HasMainsEvents(device.Family());
    run.Sequence({[&] { ReadDailyTests(run, page); },
                  [&] { run.Read(rows[kPeriodRow]); },
                  [&] { ReadPowerEvents(run, page, mains); },
                  [&] {
                    if (mains) run.Read(rows[kDelayRow]);
                    else run.Show(page.V220Combo, kFirstItem);
                  },
                  [&] { run.Read(rows[kRestartRow]); }});
  });
}

void WriteDailyTests(TPageRun& run, const TformATests& page) {
  const auto lists = page.Daily();
  std::array<std::string, 3> texts;
  for (std::size_t k = 0; k < lists.size(); ++k) texts[k] = run.Values()[*lists[k]].text;
  // The panel takes its tests from the first slots: times first, and no entry that is no time.
  const std::array<std::string, 3> sent = DailyTestsToSend(texts);
  for (std::size_t k = 0; k < lists.size(); ++k)
    if (sent[k] != texts[k]) run.Show(*lists[k], ListText(sent[k]));
  const TDailyWrites writes = DailyWrites(sent);
  run.Step(page.Label5, writes.count, TQuery::ReadParam, writes.count);
  for (std::size_t k = 0; k < lists.size(); ++k) {
    if (run.Stopped()) return;
    const TControl& status = page.LAT[static_cast<int>(k) + 1];
    const TExchange hours = run.Exchange(writes.hours[k], TQuery::WriteParam);
    if (!hours.Ok()) run.Failed(status, Slot(kTestHours, k), hours.outcome);
    else run.Written(status, Slot(kTestHours, k));
    if (run.Stopped()) return;
    const TExchange minutes = run.Exchange(writes.minutes[k], TQuery::WriteParam);
    if (!minutes.Ok()) run.Failed(status, Slot(kTestMinutes, k), minutes.outcome);
    else run.Written(status, Slot(kTestMinutes, k));
    if (hours.Ok() && minutes.Ok()) run.Succeeded(status);
  }
}

void WritePowerEvents(TPageRun& run, const TformATests& page, bool mains) {
  const TPageValues& values = run.Values();
  const std::string events = PowerEventsValue(mains && values[page.V220Check].checked,
                                              values[page.AKBBreakCheck].checked, values[page.AKBLowPowerCheck].checked);
  const TExchange result = run.Exchange(WriteOf(kPowerEvents, events), TQuery::WriteParam);
  if (result.Ok()) {
    for (const TControl* label : {&page.AKBLowPowerLabel, &page.V220Label, &page.AKBBreakLabel})
      run.Succeeded(*label);
    run.Written(page.AKBBreakLabel, kPowerEvents);
    return;
  }
  run.Failed(page.AKBBreakLabel, kPowerEvents, result.outcome);
  Red(run, {&page.AKBLowPowerLabel, &page.V220Label});
}

void WriteATests(TDevZorvan& device, const TPage& p) {
  const TformATests& page = PageOf<TformATests>(p);
  RunPageSteps(device, page, "Ошибка при записи системных событий!", [&](TPageRun& run) {
    const auto& rows = page.Params();
    const bool mains = HasMainsEvents(device.Family());
    run.Sequence({
        // The daily tests are sorted together: they go only as a whole.
        [&] {
          if (run.Holds({&page.AT1Combo, &page.AT2Combo, &page.AT3Combo}, CountWrite(0))) WriteDailyTests(run, page);
        },
        [&] { run.Write(rows[kPeriodRow]); },
        [&] {
          if (run.Holds({&page.V220Check, &page.AKBBreakCheck, &page.AKBLowPowerCheck}, WriteOf(kPowerEvents, "")))
            WritePowerEvents(run, page, mains);
        },
        // While the mains events are off the delay list is disabled: the shortest delay is sent.
        [&] {
          if (!run.Holds({&page.V220Check}, "+WI=")) return;
          if (mains && run.Values()[page.V220Check].checked) run.Write(rows[kDelayRow]);
          else run.Step(page.Label14, "+WI=01", TQuery::ReadParam, "+WI=");
        },
        [&] { run.Write(rows[kRestartRow]); }});
  });
}

}  // namespace

TParam PeriodParam(TControl& field) {
  return {.field = &field, .read = "+AA", .write = "+AA=", .codec = &kPeriod, .readStyle = TQuery::QueryValue};
}

TParam MainsDelayParam(TControl& field) {
  return {.field = &field, .read = "+WI", .write = "+WI=", .codec = &kMainsDelay, .readStyle = TQuery::QueryValue};
}

TParam RestartParam(TControl& field) {
  return {.field = &field, .read = "+r", .write = "+r=", .codec = &kRestart, .readStyle = TQuery::QueryValue};
}

void TformATests::AddParams() {
  // In the order of TRow.
  AddParam(PeriodParam(ExATCombo));
  AddParam(MainsDelayParam(V220Combo));
  AddParam(RestartParam(RebootCheck));
}

const TPageKind& ATestsKind() {
  static const TPageKind kind{
      .create = CreatePage<TformATests>,
      .read = ReadATests,
      .write = WriteATests,
  };
  return kind;
}

}  // namespace zorvan
