// The partition page's panel operations (worker thread).
#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "base/Cp1251.h"
#include "base/ValueHelpers.h"
#include "pages/razd/Razd.h"
#include "session/OutArray.h"
#include "session/PageCatalogue.h"
#include "session/PageRun.h"

namespace zorvan {
namespace {

const TQuery kPartitionQuery = TQuery::Query("OK", 4500, 3);

const char* const kEventLimitWrite = "+CA=";

// The write command of partition n (1..6), without its value.
std::string PartitionCommand(int n) { return "+p" + HexText(n - 1, 1) + "="; }

// What the write sends for the event limit: "00" without a limit, else the limit 1..255 in
// hexadecimal; nothing for a limit that is no such number.
std::optional<std::string> EventLimitCommand(bool unlimited, const std::string& limitText) {
  if (unlimited) return kEventLimitWrite + std::string("00");
  const auto limit = ParseDecimal(limitText);
  if (!limit || *limit < 1 || *limit > 255) return std::nullopt;
  return kEventLimitWrite + HexText(*limit, 2);
}

// The arming states in a "+p" reply, for the write to send back; -1 where a field is not one.
void TakeReportedStates(TPageRun& run, const std::vector<std::string>& fields) {
  auto& reported = run.State<TRazdState>().reported;
  for (int n = 1; n <= kPartitionCount; ++n) {
    const auto field = n <= static_cast<int>(fields.size()) ? ParsePartitionField(fields[static_cast<std::size_t>(n - 1)])
                                                            : std::nullopt;
    reported[static_cast<std::size_t>(n - 1)] = field ? field->state : -1;
  }
}

// Before partitions are written, the panel says how each one is armed, unless it has on this
// connection: a write must not arm or disarm anything. False when that cannot be known.
bool LearnArmingStates(TPageRun& run, const TformRazd& page) {
  const auto& reported = run.State<TRazdState>().reported;
  if (std::all_of(reported.begin(), reported.end(), [](int state) { return state >= 0; })) return true;
  const TExchange reply = run.Step(page.lbNumHead, "+p", kPartitionQuery, "+p");
  if (!reply.Ok()) return false;
  const std::vector<std::string> fields = SplitAtSpaces(reply.value);
  TakeReportedStates(run, fields);
  for (int n = 1; n <= kPartitionCount; ++n) {
    const int state = reported[static_cast<std::size_t>(n - 1)];
    if (state < 0) {
      run.Failed(page.lbNumHead, "+p", TOutcome::Unreadable);
      return false;
    }
    if (const std::string text = PartitionStateText(state); !text.empty()) run.Show(page.etState[n], text);
  }
  return true;
}

void ReadPartitions(TDevZorvan& device, const TPage& p) {
  const TformRazd& page = PageOf<TformRazd>(p);
  RunPageSteps(device, page, "Ошибка при чтении настроек разделов!", [&](TPageRun& run) {
    if (run.Stopped()) return;
    // Until a read succeeds what the panel holds is not known.
    for (int n = 1; n <= kPartitionCount; ++n) run.Forget(PartitionCommand(n));
    run.State<TRazdState>().reported.fill(-1);
    const TExchange reply = run.Step(page.lbNumHead, "+p", kPartitionQuery, "+p");
    if (reply.Ok()) {
      const std::vector<std::string> fields = SplitAtSpaces(reply.value);
      TakeReportedStates(run, fields);
      // Known only once the whole reply is taken: a broken field may be a broken line.
      std::vector<std::pair<std::string, std::string>> held;
      for (int n = 1; n <= kPartitionCount; ++n) {
        const auto field = n <= static_cast<int>(fields.size())
                               ? ParsePartitionField(fields[static_cast<std::size_t>(n - 1)])
                               : std::nullopt;
        if (!field) {
          // The partitions before keep their new values.
          run.Failed(page.lbNumHead, "+p", TOutcome::Unreadable);
          return;
        }
        if (const std::string state = PartitionStateText(field->state); !state.empty())
          run.Show(page.etState[n], state);
        run.ShowChecked(page.cbQuick1[n], field->quick1);
        run.ShowChecked(page.cbQuick2[n], field->quick2);
        run.ShowChecked(page.cbEmpty[n], field->empty);
        run.ShowChecked(page.cbSiren[n], field->siren);
        run.ShowChecked(page.cb24h[n], field->day);
        run.Show(page.meIN[n], DecimalText(field->exitDelay, 3));
        run.ShowChecked(page.cbFire[n], field->fire);
        // A state the page cannot show, or a delay it cannot send, leaves the write to go.
        if (!PartitionStateText(field->state).empty() && field->exitDelay <= 254)
          held.emplace_back(PartitionCommand(n) + PartitionValue(*field), fields[static_cast<std::size_t>(n - 1)]);
      }
      for (const auto& [command, value] : held) run.RememberIfHeld(command, value);
    }
    if (run.Stopped()) return;
    run.Forget(kEventLimitWrite);
    run.Pending(page.lbWithoutLimit);
    const TExchange limit = run.Exchange("+CA", TQuery::QueryRetry);
    const auto number = limit.Ok() ? ParseHex(TrimBlanks(limit.value)) : std::nullopt;
    if (!number) {
      run.Failed(page.lbWithoutLimit, "+CA", limit.Ok() ? TOutcome::Unreadable : limit.outcome);
      device.Out().PostColor(page.lca, clRed);
      return;
    }
    if (*number != 0) {
      run.ShowChecked(page.cbWithoutLimit, false);
      run.Show(page.eca, std::to_string(*number));
      run.Succeeded(page.lca);
    } else {
      run.ShowChecked(page.cbWithoutLimit, true);
    }
    run.Succeeded(page.lbWithoutLimit);
    if (const auto command = EventLimitCommand(*number == 0, std::to_string(*number)))
      run.RememberIfHeld(*command, TrimBlanks(limit.value));
  });
}

void WritePartitions(TDevZorvan& device, const TPage& p) {
  const TformRazd& page = PageOf<TformRazd>(p);
  RunPageSteps(device, page, "Ошибка при записи настроек разделов!", [&](TPageRun& run) {
    if (run.Stopped()) return;
    if (run.Holds({&page.cbWithoutLimit, &page.eca}, kEventLimitWrite)) {
      const bool unlimited = run.Values()[page.cbWithoutLimit].checked;
      // Nothing goes empty: an empty limit gets the built-in one, shown before it is sent.
      if (!unlimited && run.Values()[page.eca].text.empty()) run.Show(page.eca, page.eca.Hint());
      const auto command = EventLimitCommand(unlimited, run.Values()[page.eca].text);
      if (!command) {
        run.Failed(page.lbWithoutLimit, kEventLimitWrite, TOutcome::Invalid);
        device.Out().PostColor(page.lca, clRed);
      } else {
        const bool ok = run.Step(page.lbWithoutLimit, *command, TQuery::WriteRetry, kEventLimitWrite).Ok();
        device.Out().PostColor(page.lca, ok ? clBlue : clRed);
      }
    }
    // The partitions go in either case, armed as the panel has them.
    if (run.Stopped() || !LearnArmingStates(run, page)) return;
    for (int n = 1; n <= kPartitionCount; ++n) {
      if (run.Stopped()) return;
      const std::string command = PartitionCommand(n);
      if (!run.Holds({&page.cbQuick1[n], &page.cbQuick2[n], &page.cbEmpty[n], &page.cbSiren[n], &page.cb24h[n],
                      &page.cbFire[n], &page.meIN[n]},
                     command))
        continue;
      auto on = [&](const TControl& box) { return run.Values()[box].checked; };
      TPartitionField field;
      field.day = on(page.cb24h[n]);
      field.fire = on(page.cbFire[n]);
      if (field.day || field.fire) {
        // Always armed: that is what the panel gets, and what the page shows.
        field.state = 1;
        run.Show(page.etState[n], PartitionStateText(1));
      } else {
        field.state = run.State<TRazdState>().reported[static_cast<std::size_t>(n - 1)];
      }
      // A hidden quick 1 column means quick arming is on.
      field.quick1 = !run.Values()[page.cbQuick1[n]].visible || on(page.cbQuick1[n]);
      field.quick2 = on(page.cbQuick2[n]);
      field.empty = on(page.cbEmpty[n]);
      field.siren = on(page.cbSiren[n]);
      if (run.Values()[page.meIN[n]].text.empty()) run.Show(page.meIN[n], page.meIN[n].Hint());
      const auto delay = ParseDecimal(run.Values()[page.meIN[n]].text);
      if (!delay || *delay > 254) {
        run.Failed(page.lbNumHead, command, TOutcome::Invalid);
        return;
      }
      field.exitDelay = static_cast<int>(*delay);
      if (!run.Step(page.lbNumHead, command + PartitionValue(field), kPartitionQuery, command).Ok()) return;
    }
  });
}

}  // namespace

const TPageKind& RazdKind() {
  static const TPageKind kind{
      .create = CreatePage<TformRazd>,
      .read = ReadPartitions,
      .write = WritePartitions,
      .createState = [] { return std::unique_ptr<TPageState>(std::make_unique<TRazdState>()); },
  };
  return kind;
}

}  // namespace zorvan
