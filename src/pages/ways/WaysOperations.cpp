// The channels page's panel operations (worker thread).
#include <algorithm>
#include <cstdio>

#include "base/Cp1251.h"
#include "base/ValueHelpers.h"
#include "pages/ways/Ways.h"
#include "session/OutArray.h"
#include "session/PageCatalogue.h"
#include "session/PageRun.h"

namespace zorvan {
namespace {

constexpr int kChannels = TformWays::kChannels;
constexpr int kDirectionSlots = 8;

std::string Digit(int value) { return HexText(value, 1); }

const char* const kActiveSims = "+GA";
const char* const kTypes = "+D";
const char* const kDirections = "+AND";
const char* const kDirectionRule = "+DO";
const char* const kAnswerTimeOut = "+digt";

std::string WriteOf(const std::string& command, const std::string& value) { return command + "=" + value; }

// Bit 0 SIM 1, bit 1 SIM 2.
std::string ActiveSimsValue(bool one, bool two) { return Digit((one ? 1 : 0) | (two ? 2 : 0)); }

// "+D" and the channel digit; the write adds the digit again with the type's code ("+D0=031").
std::string TypeCommand(int digit) { return kTypes + std::to_string(digit); }
std::string TypeWrite(int digit, int code) {
  char value[16];
  std::snprintf(value, sizeof value, "%d%.2d", digit, code);
  return WriteOf(TypeCommand(digit), value);
}

std::string DirectionSlot(int d) { return kDirections + Digit(d); }

// "0" moves on to the next direction (rdo2), "1" stays in one (rdo1).
std::string DirectionRuleValue(bool moveOn) { return moveOn ? "0" : "1"; }

// The time-out a write sends for the field's text: corrected rather than refused, 30 for no
// number, at most 255.
long AnswerTimeOut(const std::string& text) {
  const auto typed = ParseDecimal(TrimBlanks(text));
  return !typed ? 30 : *typed > 255 ? 255 : *typed;
}
std::string AnswerTimeOutWrite(long seconds) { return WriteOf(kAnswerTimeOut, HexText(seconds, 2)); }

// Every list back to the unused item from channel `from` on.
void ShowUnusedFrom(TDevZorvan& device, const TformWays& page, int from) {
  for (int n = from; n <= kChannels; ++n) device.Out().PostText(page.cb[n], "0");
}

void ReadActiveSims(TPageRun& run, const TformWays& page) {
  TDevZorvan& device = run.Device();
  run.Forget(WriteOf(kActiveSims, ""));
  const TExchange reply = run.Step(page.lbcb11, kActiveSims, TQuery::ReadParam, kActiveSims);
  const std::string value = TrimBlanks(reply.value);
  if (!reply.Ok() || value.empty()) return;
  device.Out().PostColor(page.lbcb22, clBlue);
  const auto sims = ParseHex(value);
  if (!sims) {
    device.Out().PostLog(W("Ошибка при расшифровке активных SIM!"), true, true);
    device.Out().PostColor(page.lbcb22, clRed);
    run.Failed(page.lbcb11, kActiveSims, TOutcome::Unreadable);
    return;
  }
  if (*sims < 0 || *sims > 3) return;
  const bool one = (*sims & 1) != 0, two = (*sims & 2) != 0;
  run.ShowChecked(page.cb11, one);
  run.ShowChecked(page.cb22, two);
  // A one-SIM panel shows SIM 2 off, and its write sends it off.
  if (two && device.Variant() == 3) run.ShowChecked(page.cb22, false);
  run.RememberIfHeld(WriteOf(kActiveSims, ActiveSimsValue(one, two && device.Variant() != 3)), value);
}

void ReadTypes(TPageRun& run, const TformWays& page, bool& ok) {
  for (int k = 0; k < kChannels; ++k) run.Forget(TypeWrite(k, 0));
  // The number labels keep the numbers' outcome; only a failure shows on the first one.
  const TExchange reply = run.Exchange(kTypes, TQuery::QueryRetry);
  ok = reply.Ok();
  if (!ok) {
    run.Failed(page.lb[1], kTypes, reply.outcome);
    return;
  }
  // Elements in channel order, each the channel digit and the type's code ("031").
  std::size_t at = 0;
  const std::string& text = reply.value;
  for (int k = 0; at <= text.size(); ++k) {
    const std::size_t space = std::min(text.find(' ', at), text.size());
    const std::string element = text.substr(at, space - at);
    if (!element.empty() && element[0] == static_cast<char>('0' + k)) {
      run.Device().Out().PostText(page.cb[1], "w" + element);
      // What the panel holds for the channel, whatever the page can show of it.
      const auto code = k < kChannels && element.size() == 3 ? ParseDecimal(element.substr(1)) : std::nullopt;
      if (code) run.RememberIfHeld(TypeWrite(k, static_cast<int>(*code)), element);
    }
    at = space + 1;
  }
}

// The slots after those the page shows, read only to know what the panel holds there: a write
// of only what changed then leaves out the empty slots it would otherwise send every time.
void ReadTrailingSlots(TPageRun& run, int from) {
  if (!run.Device().ChangedOnly()) return;
  for (int d = from; d < kDirectionSlots && !run.Stopped(); ++d) {
    const TExchange reply = run.Exchange(DirectionSlot(d), TQuery::QueryRetry);
    // Nothing the page shows depends on it: the slot is simply written again.
    if (!reply.Ok()) return;
    run.Remember(WriteOf(DirectionSlot(d), TrimBlanks(reply.value)));
  }
}

// Slot by slot until an empty one; at most eight channel digits in all. False when a slot
// could not be read or the directions do not describe the channels in order.
bool ReadDirections(TPageRun& run, const TformWays& page) {
  TDevZorvan& device = run.Device();
  for (int d = 0; d < kDirectionSlots; ++d) run.Forget(WriteOf(DirectionSlot(d), ""));
  std::vector<std::string> directions;
  // The slots read, as the panel holds them; one cut short is not known whole.
  std::vector<std::string> held;
  std::size_t collected = 0;
  int slots = 0;
  for (int d = 0; d < kDirectionSlots && collected < kChannels; ++d) {
    if (run.Stopped()) return false;
    const std::string command = DirectionSlot(d);
    const TExchange reply = run.Exchange(command, TQuery::QueryRetry);
    if (!reply.Ok()) {
      run.Failed(page.lb[1], command, reply.outcome);
      ShowUnusedFrom(device, page, 1);
      return false;
    }
    slots = d + 1;
    const std::string value = TrimBlanks(reply.value);
    held.push_back(value);
    if (value.empty()) break;
    directions.push_back(value.substr(0, kChannels - collected));
    collected += directions.back().size();
  }
  int c = 1;
  for (std::size_t i = 0; i < directions.size(); ++i) {
    if (i > 0) device.Out().PostChecked(page.rb[2 * c - 3], true);
    for (char digit : directions[i]) {
      const auto channel = ParseHex(std::string(1, digit));
      if (!channel || *channel + 1 != c) {
        // What the panel holds is no sequence of channels: nothing from here on is shown used.
        device.Out().PostLog(W(" # Непонятный ответ на +AND: ") + directions[i], true, true);
        run.Failed(page.lb[c], DirectionSlot(static_cast<int>(i)), TOutcome::Unreadable);
        ShowUnusedFrom(device, page, c);
        return false;
      }
      if (c < kChannels) device.Out().PostChecked(page.rb[2 * c], true);
      ++c;
    }
  }
  ShowUnusedFrom(device, page, c);
  for (std::size_t d = 0; d < held.size(); ++d)
    if (d >= directions.size() || directions[d] == held[d])
      run.Remember(WriteOf(DirectionSlot(static_cast<int>(d)), held[d]));
  ReadTrailingSlots(run, slots);
  return true;
}

void ReadDirectionRule(TPageRun& run, const TformWays& page) {
  TDevZorvan& device = run.Device();
  run.Pending(page.ldo1);
  run.Pending(page.ldo2);
  run.Forget(WriteOf(kDirectionRule, ""));
  const TExchange reply = run.Exchange(kDirectionRule, TQuery::Query("OK", 4500, 3));
  const std::string value = TrimBlanks(reply.value);
  if (!reply.Ok() || value.empty()) {
    if (reply.Ok()) device.Out().PostLog(W("Ошибка при расшифровке типа перехода по направлениям!"), true, true);
    device.Out().PostColor(page.ldo2, clRed);
    run.Failed(page.ldo1, kDirectionRule, reply.Ok() ? TOutcome::Unreadable : reply.outcome);
    return;
  }
  run.Succeeded(page.ldo1);
  device.Out().PostColor(page.ldo2, clBlue);
  const bool moveOn = value[0] == '0';
  device.Out().PostChecked(moveOn ? page.rdo2 : page.rdo1, true);
  run.RememberIfHeld(WriteOf(kDirectionRule, DirectionRuleValue(moveOn)), value);
}

void ReadAnswerTimeOut(TPageRun& run, const TformWays& page) {
  run.Forget(WriteOf(kAnswerTimeOut, ""));
  const TExchange reply = run.Step(page.CSDWaitLabel, kAnswerTimeOut, TQuery::ReadParam, kAnswerTimeOut);
  const std::string value = TrimBlanks(reply.value);
  if (!reply.Ok() || value.empty()) return;
  const auto seconds = ParseHex(value);
  if (!seconds || *seconds > 255) {
    run.Failed(page.CSDWaitLabel, kAnswerTimeOut, TOutcome::Unreadable);
    return;
  }
  const std::string shown = std::to_string(*seconds);
  run.Show(page.CSDWaitEdit, shown);
  run.RememberIfHeld(AnswerTimeOutWrite(AnswerTimeOut(shown)), value);
}

void ReadWays(TDevZorvan& device, const TPage& p) {
  const TformWays& page = PageOf<TformWays>(p);
  RunPageSteps(device, page, "Ошибка при чтении каналов связи!", [&](TPageRun& run) {
    bool typesRead = false;
    run.Sequence({
        [&] { ReadActiveSims(run, page); },
        [&] {
          if (!run.OnUi([](TPageSet& pages) { pages.Get<TformWays>()->ApplyGprsOnline(); })) throw TPageRun::TNotRun();
        },
        [&] {
          for (int n = 1; n <= kChannels && !run.Stopped(); ++n)
            run.Read(page.Params()[static_cast<std::size_t>(n - 1)]);
        },
        [&] { ReadTypes(run, page, typesRead); },
    });
    if (!typesRead || run.Stopped()) return;
    // Channels outside every direction show unused, whatever their type. Directions that
    // could not be read whole end the read: the rule and the time-out are not asked.
    if (!ReadDirections(run, page)) return;
    run.Sequence({
        [&] { ReadDirectionRule(run, page); },
        [&] { ReadAnswerTimeOut(run, page); },
    });
  });
}

// The page after its used channels have moved up, as the write sends it.
void Compact(TPageRun& run) {
  const bool ran = run.OnUi([](TPageSet& pages) {
    TformWays& ways = *pages.Get<TformWays>();
    ways.CompactChannels();
    ways.ColourDirections();
  });
  if (!ran) throw TPageRun::TNotRun();
}

void WriteActiveSims(TPageRun& run, const TformWays& page) {
  const std::string command = WriteOf(kActiveSims, "");
  if (!run.Holds({&page.cb11, &page.cb22}, command)) return;
  const std::string value = ActiveSimsValue(run.Values()[page.cb11].checked, run.Values()[page.cb22].checked);
  const bool ok = run.Step(page.lbcb11, command + value, TQuery::ReadParam, command).Ok();
  run.Device().Out().PostColor(page.lbcb22, ok ? clBlue : clRed);
}

int CodeOf(TPageRun& run, const TformWays& page, int n) {
  const TFieldState& list = run.Values()[page.cb[n]];
  if (list.itemIndex <= 0 || list.itemIndex >= static_cast<int>(list.itemCodes.size())) return -1;
  return list.itemCodes[static_cast<std::size_t>(list.itemIndex)];
}

void WriteTypes(TPageRun& run, const TformWays& page) {
  bool written = false;
  const bool firstUnused = CodeOf(run, page, 1) < 0;
  for (int n = 1; n <= kChannels; ++n) {
    if (run.Stopped() || (firstUnused && n > 2)) return;
    const int code = CodeOf(run, page, n);
    if (code < 0) {
      run.Device().Out().PostColor(page.lb[n], clBlue);
      if (written) return;
      continue;
    }
    const std::string command = TypeWrite(n - 1, code);
    if (!run.Holds({&page.cb[n]}, command)) {
      written = true;
      continue;
    }
    if (!run.Step(page.lb[n], command, TQuery::ReadParam, command).Ok()) return;
    written = true;
  }
}

void WriteDirections(TPageRun& run, const TformWays& page) {
  auto used = [&](int n) { return CodeOf(run, page, n) >= 0; };
  // The directions depend on the lists up to the first unused one and the connectors between
  // the used channels: a settings file must hold those.
  int leading = 0;
  while (leading < kChannels && used(leading + 1)) ++leading;
  std::vector<const TControl*> fields;
  for (int n = 1; n <= std::min(leading + 1, kChannels); ++n) fields.push_back(&page.cb[n]);
  for (int j = 1; j < leading; ++j) {
    fields.push_back(&page.rb[2 * j - 1]);
    fields.push_back(&page.rb[2 * j]);
  }
  for (const TControl* field : fields)
    if (!run.Holds({field}, kDirections)) return;
  int d = 0;
  // A failed slot shows on the label of its direction's first channel.
  auto write = [&](const std::string& value, int firstChannel) {
    if (run.Stopped()) return false;
    const std::string command = WriteOf(DirectionSlot(d), value);
    const TExchange reply = run.Exchange(command, TQuery::WriteRetry);
    ++d;
    if (!reply.Ok()) {
      run.Failed(page.lb[firstChannel], command, reply.outcome);
      return false;
    }
    run.Written(page.lb[firstChannel], command);
    return true;
  };
  std::string s = used(1) ? "0" : "";
  int first = 1;
  for (int j = 1; j < kChannels && used(j + 1); ++j) {
    if (!run.Values()[page.rb[2 * j - 1]].checked) {
      s += Digit(j);
      continue;
    }
    if (!write(s, first)) return;
    s = Digit(j);
    first = j + 1;
  }
  if (!s.empty() && !write(s, first)) return;
  while (d < kDirectionSlots)
    if (!write("", 1)) return;
}

void WriteDirectionRule(TPageRun& run, const TformWays& page) {
  const std::string command = WriteOf(kDirectionRule, "");
  if (!run.Holds({&page.rdo1, &page.rdo2}, command)) return;
  const std::string value = DirectionRuleValue(run.Values()[page.rdo2].checked);
  const bool ok = run.Step(page.ldo1, command + value, TQuery::ReadParam, command).Ok();
  run.Device().Out().PostColor(page.ldo2, ok ? clBlue : clRed);
}

void WriteAnswerTimeOut(TPageRun& run, const TformWays& page) {
  if (!run.Holds({&page.CSDWaitEdit}, WriteOf(kAnswerTimeOut, ""))) return;
  // The field shows what is sent.
  const long seconds = AnswerTimeOut(run.Values()[page.CSDWaitEdit].text);
  run.Show(page.CSDWaitEdit, std::to_string(seconds));
  const std::string command = AnswerTimeOutWrite(seconds);
  run.Step(page.CSDWaitLabel, command, TQuery::ReadParam, command);
}

void WriteWays(TDevZorvan& device, const TPage& p) {
  const TformWays& page = PageOf<TformWays>(p);
  RunPageSteps(device, page, "Ошибка при записи каналов связи!", [&](TPageRun& run) {
    Compact(run);
    run.Sequence({
        [&] { WriteActiveSims(run, page); },
        [&] {
          for (int n = 1; n <= kChannels; ++n) run.Write(page.Params()[static_cast<std::size_t>(n - 1)]);
        },
        [&] { WriteTypes(run, page); },
        [&] { WriteDirections(run, page); },
        [&] { WriteDirectionRule(run, page); },
        [&] { WriteAnswerTimeOut(run, page); },
    });
  });
}

}  // namespace

const TPageKind& WaysKind() {
  static const TPageKind kind{
      .create = CreatePage<TformWays>,
      .read = ReadWays,
      .write = WriteWays,
  };
  return kind;
}

}  // namespace zorvan
