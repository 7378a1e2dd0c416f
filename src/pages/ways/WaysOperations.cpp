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

// Every list back to the unused item from channel `from` on.
void ShowUnusedFrom(TDevZorvan& device, const TformWays& page, int from) {
  for (int n = from; n <= kChannels; ++n) device.Out().PostText(page.cb[n], "0");
}

void ReadActiveSims(TPageRun& run, const TformWays& page) {
  TDevZorvan& device = run.Device();
  const TExchange reply = run.Step(page.lbcb11, "+GA", TQuery::ReadParam, "+GA");
  const std::string value = TrimBlanks(reply.value);
  if (!reply.Ok() || value.empty()) return;
  device.Out().PostColor(page.lbcb22, clBlue);
  const auto sims = ParseHex(value);
  if (!sims) {
    device.Out().PostLog(W("Ошибка при расшифровке активных SIM!"), true, true);
    device.Out().PostColor(page.lbcb22, clRed);
    run.Failed(page.lbcb11, "+GA", TOutcome::Unreadable);
    return;
  }
  if (*sims < 0 || *sims > 3) return;
  run.ShowChecked(page.cb11, (*sims & 1) != 0);
  run.ShowChecked(page.cb22, (*sims & 2) != 0);
  if ((*sims & 2) != 0 && device.Variant() == 3) run.ShowChecked(page.cb22, false);
}

void ReadTypes(TPageRun& run, const TformWays& page, bool& ok) {
  // The number labels keep the numbers' outcome; only a failure shows on the first one.
  const TExchange reply = run.Exchange("+D", TQuery::QueryRetry);
  ok = reply.Ok();
  if (!ok) {
    run.Failed(page.lb[1], "+D", reply.outcome);
    return;
  }
  // Elements in channel order, each the channel digit and the type's code ("031").
  std::size_t at = 0;
  const std::string& text = reply.value;
  for (int k = 0; at <= text.size(); ++k) {
    const std::size_t space = std::min(text.find(' ', at), text.size());
    const std::string element = text.substr(at, space - at);
    if (!element.empty() && element[0] == static_cast<char>('0' + k))
      run.Device().Out().PostText(page.cb[1], "w" + element);
    at = space + 1;
  }
}

// Slot by slot until an empty one; at most eight channel digits in all. False when a slot
// could not be read or the directions do not describe the channels in order.
bool ReadDirections(TPageRun& run, const TformWays& page) {
  TDevZorvan& device = run.Device();
  std::vector<std::string> directions;
  std::size_t collected = 0;
  for (int d = 0; d < kDirectionSlots && collected < kChannels; ++d) {
    if (run.Stopped()) return false;
    const std::string command = "+AND" + Digit(d);
    const TExchange reply = run.Exchange(command, TQuery::QueryRetry);
    if (!reply.Ok()) {
      run.Failed(page.lb[1], command, reply.outcome);
      ShowUnusedFrom(device, page, 1);
      return false;
    }
    const std::string value = TrimBlanks(reply.value);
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
        run.Failed(page.lb[c], "+AND" + Digit(static_cast<int>(i)), TOutcome::Unreadable);
        ShowUnusedFrom(device, page, c);
        return false;
      }
      if (c < kChannels) device.Out().PostChecked(page.rb[2 * c], true);
      ++c;
    }
  }
  ShowUnusedFrom(device, page, c);
  return true;
}

void ReadDirectionRule(TPageRun& run, const TformWays& page) {
  TDevZorvan& device = run.Device();
  run.Pending(page.ldo1);
  run.Pending(page.ldo2);
  const TExchange reply = run.Exchange("+DO", TQuery::Query("OK", 4500, 3));
  const std::string value = TrimBlanks(reply.value);
  if (!reply.Ok() || value.empty()) {
    if (reply.Ok()) device.Out().PostLog(W("Ошибка при расшифровке типа перехода по направлениям!"), true, true);
    device.Out().PostColor(page.ldo2, clRed);
    run.Failed(page.ldo1, "+DO", reply.Ok() ? TOutcome::Unreadable : reply.outcome);
    return;
  }
  run.Succeeded(page.ldo1);
  device.Out().PostColor(page.ldo2, clBlue);
  device.Out().PostChecked(value[0] == '0' ? page.rdo2 : page.rdo1, true);
}

void ReadAnswerTimeOut(TPageRun& run, const TformWays& page) {
  const TExchange reply = run.Step(page.CSDWaitLabel, "+digt", TQuery::ReadParam, "+digt");
  const std::string value = TrimBlanks(reply.value);
  if (!reply.Ok() || value.empty()) return;
  const auto seconds = ParseHex(value);
  if (!seconds || *seconds > 255) {
    run.Failed(page.CSDWaitLabel, "+digt", TOutcome::Unreadable);
    return;
  }
  run.Show(page.CSDWaitEdit, std::to_string(*seconds));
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
    // Channels outside every direction show unused, whatever their type.
    ReadDirections(run, page);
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
  if (!run.Holds({&page.cb11, &page.cb22}, "+GA=")) return;
  const bool one = run.Values()[page.cb11].checked;
  const bool two = run.Values()[page.cb22].checked;
  const int sims = (one ? 1 : 0) | (two ? 2 : 0);
  const bool ok = run.Step(page.lbcb11, "+GA=" + Digit(sims), TQuery::ReadParam, "+GA=").Ok();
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
    char value[16];
    std::snprintf(value, sizeof value, "%d%.2d", n - 1, code);
    const std::string command = "+D" + std::to_string(n - 1) + "=";
    if (!run.Holds({&page.cb[n]}, command)) {
      written = true;
      continue;
    }
    if (!run.Step(page.lb[n], command + value, TQuery::ReadParam, command).Ok()) return;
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
    if (!run.Holds({field}, "+AND")) return;
  int d = 0;
  // A failed slot shows on the label of its direction's first channel.
  auto write = [&](const std::string& value, int firstChannel) {
    if (run.Stopped()) return false;
    const std::string command = "+AND" + Digit(d) + "=";
    const TExchange reply = run.Exchange(command + value, TQuery::WriteRetry);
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
  if (!run.Holds({&page.rdo1, &page.rdo2}, "+DO=")) return;
  const std::string value = run.Values()[page.rdo2].checked ? "0" : "1";
  const bool ok = run.Step(page.ldo1, "+DO=" + value, TQuery::ReadParam, "+DO=").Ok();
  run.Device().Out().PostColor(page.ldo2, ok ? clBlue : clRed);
}

void WriteAnswerTimeOut(TPageRun& run, const TformWays& page) {
  if (!run.Holds({&page.CSDWaitEdit}, "+digt=")) return;
  // Corrected rather than refused: the field shows what is sent.
  const auto typed = ParseDecimal(TrimBlanks(run.Values()[page.CSDWaitEdit].text));
  const long seconds = !typed ? 30 : *typed > 255 ? 255 : *typed;
  run.Show(page.CSDWaitEdit, std::to_string(seconds));
  run.Step(page.CSDWaitLabel, "+digt=" + HexText(seconds, 2), TQuery::ReadParam, "+digt=");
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
