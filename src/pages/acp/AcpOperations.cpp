// The loop page's panel operations (worker thread): thresholds, resistor ratings, loop type
// and the live loop values.
#include <array>
#include <string>
#include <vector>

#include "base/Cp1251.h"
#include "base/ValueHelpers.h"
#include "pages/acp/Acp.h"
#include "pages/acp/AcpOperations.h"
#include "pages/ZoneLayout.h"
#include "session/OutArray.h"
#include "session/PageCatalogue.h"
#include "session/PageRun.h"

namespace zorvan {
namespace {

const TQuery kLoopQuery = TQuery::Query("OK", 4500, 3);

// The last live values of the three loops (device values), kept between polls.
struct TLoopLevels : TPageState {
  std::array<int, kLoopCount> levels{};
  int failedInARow = 0;  // live queries without an answer, whichever loop they asked
};

std::unique_ptr<TPageState> CreateLoopLevels() { return std::make_unique<TLoopLevels>(); }

const char* const kRatingsWrite = "+M=";
const char* const kLoopTypeWrite = "+T=";

// The write command of threshold k (0..4) of loop n (1..3), without its value.
std::string ThresholdCommand(int n, int k) { return "+t" + std::to_string(n - 1) + std::to_string(k) + "="; }
// What the write sends for a threshold's text.
std::string ThresholdCommandFor(int n, int k, const std::string& text) {
  return ThresholdCommand(n, k) + HexText(LoopTextToValue(text, false), 3);
}
std::string RatingsCommand(const std::array<std::string, 6>& texts) { return kRatingsWrite + EncodeRatings(texts); }
std::string LoopTypeCommand(bool plain) { return kLoopTypeWrite + std::string(plain ? "1" : "0"); }

void ReadLoops(TDevZorvan& device, const TPage& p) {
  const TformACP& page = PageOf<TformACP>(p);
  RunPageSteps(device, page, "Ошибка при чтении настроек шлейфов!", [&](TPageRun& run) {
    TOutArray& out = device.Out();
    for (int n = 1; n <= kLoopCount; ++n) {
      if (run.Stopped()) return;
      const std::string command = "+t" + std::to_string(n - 1);
      // Until a read succeeds what the panel holds is not known.
      for (int k = 0; k < 5; ++k) run.Forget(ThresholdCommand(n, k));
      const TExchange reply = run.Step(page.RzGroupBox2n[n], command, kLoopQuery, command);
      if (!reply.Ok()) continue;
      const auto v = ParseThresholds(reply.value);
      if (!v) {
        // A value that is not five numbers ends the read; the loops before keep theirs.
        run.Failed(page.RzGroupBox2n[n], command, TOutcome::Unreadable);
        return;
      }
      const int fire[] = {(*v)[0], (*v)[1], (*v)[2], (*v)[4]};
      for (int k = 0; k < 5; ++k) out.PostSlider(page.tsn[n], k, std::to_string((*v)[static_cast<std::size_t>(k)]));
      for (int k = 0; k < 4; ++k) out.PostSlider(page.ts2n[n], k, std::to_string(fire[k]));
      const auto security = page.SecurityTexts(n);
      for (std::size_t k = 0; k < 5; ++k) run.Show(*security[k], LoopValueToText((*v)[k], false));
      const auto fireTexts = page.FireTexts(n);
      for (std::size_t k = 0; k < 4; ++k) run.Show(*fireTexts[k], LoopValueToText(fire[k], false));
      // A threshold is known when its shown text writes back the very number the panel gave:
      // the kilo-ohm text may round it.
      const std::vector<std::string> numbers = SplitAtSpaces(reply.value);
      for (std::size_t k = 0; k < 5; ++k)
        run.RememberIfHeld(ThresholdCommandFor(n, static_cast<int>(k), LoopValueToText((*v)[k], false)), numbers[k]);
    }
    if (run.Stopped()) return;
    run.Forget(kRatingsWrite);
    const TExchange ratings = run.Step(page.lbResistors, "+M", kLoopQuery, "+M");
    const auto texts = ratings.Ok() ? DecodeRatings(ratings.value) : std::nullopt;
    if (texts) {
      for (int n = 1; n <= kLoopCount; ++n) {
        run.Show(page.etNomZone1[n], (*texts)[static_cast<std::size_t>(2 * n - 2)]);
        run.Show(page.etNomZone2[n], (*texts)[static_cast<std::size_t>(2 * n - 1)]);
      }
      run.RememberIfHeld(RatingsCommand(*texts), ratings.value);
    } else if (ratings.Ok()) {
      // A value of another length holds no ratings: a failed read, not six empty ratings.
      run.Device().Out().PostLog(W(" # Непонятный ответ на +M: ") + ratings.value, true, true);
      run.Failed(page.lbResistors, "+M", TOutcome::Unreadable);
    }
    // After the values above are on the page, so that the change they make comes first.
    const bool known = texts.has_value();
    if (!run.OnUi([known](TPageSet& pages) {
          if (auto* loops = pages.Get<TformACP>()) loops->SetRatingsUnknown(!known);
        }))
      return;
    ReadLoopType(run, page);
  });
}

void WriteLoops(TDevZorvan& device, const TPage& p) {
  const TformACP& page = PageOf<TformACP>(p);
  RunPageSteps(device, page, "Ошибка при записи настроек шлейфов!", [&](TPageRun& run) {
    for (int n = 1; n <= kLoopCount; ++n) {
      if (run.Stopped()) return;
      const auto texts = page.SecurityTexts(n);
      // The texts are what is written; the sliders only mirror them.
      if (!run.Holds({texts[0], texts[1], texts[2], texts[3], texts[4]}, "+t" + std::to_string(n - 1))) continue;
      for (std::size_t k = 0; k < 5; ++k) {
        const int kk = static_cast<int>(k);
        if (!ThresholdValue(run.Values()[*texts[k]].text)) {
          run.Failed(page.RzGroupBox2n[n], ThresholdCommand(n, kk), TOutcome::Invalid);
          break;
        }
        if (!run.Step(page.RzGroupBox2n[n], ThresholdCommandFor(n, kk, run.Values()[*texts[k]].text), kLoopQuery,
                      ThresholdCommand(n, kk))
                 .Ok())
          break;
      }
    }
    if (run.Stopped()) return;
    std::array<std::string, 6> ratings;
    for (int n = 1; n <= kLoopCount; ++n) {
      ratings[static_cast<std::size_t>(2 * n - 2)] = run.Values()[page.etNomZone1[n]].text;
      ratings[static_cast<std::size_t>(2 * n - 1)] = run.Values()[page.etNomZone2[n]].text;
    }
    bool unknown = false;
    if (!run.OnUi([&unknown](TPageSet& pages) {
          if (const auto* loops = pages.Get<TformACP>()) unknown = loops->RatingsUnknown();
        }))
      return;
    if (unknown) {
      run.Device().Out().PostLog(W(" # Не отправлено +M=: номиналы резисторов не прочитаны из панели"), true, true);
      run.Failed(page.lbResistors, kRatingsWrite, TOutcome::Invalid);
    } else if (run.Holds({&page.etNomZone1[1], &page.etNomZone2[1], &page.etNomZone1[2], &page.etNomZone2[2],
                          &page.etNomZone1[3], &page.etNomZone2[3]},
                         kRatingsWrite)) {
      run.Step(page.lbResistors, RatingsCommand(ratings), kLoopQuery, kRatingsWrite);
    }
    WriteLoopType(run, page, run.Values());
  });
}

// Three queries; a loop that does not answer counts as 0. The live marker moves only when
// the last one answered.
void PollLoopValues(TDevZorvan& device, const TPage& p) {
  const TformACP& page = PageOf<TformACP>(p);
  TLoopLevels* levels = device.Pages() ? dynamic_cast<TLoopLevels*>(device.Pages()->WorkerState(TPageId::ACP)) : nullptr;
  std::array<int, kLoopCount> values{};
  bool last = false;
  for (int n = 0; n < kLoopCount; ++n) {
    const TExchange reply = device.Exchange("+c" + std::to_string(n), kLoopQuery);
    const auto value = reply.Ok() ? ParseHex(TrimBlanks(reply.value)) : std::nullopt;
    // A panel that leaves one live query unanswered leaves the others too: what the page shows
    // is stale from the first unanswered query and the link lost from the second in a row, long
    // before a whole poll (three loops, three tries each) or the keep-alive gives up.
    if (levels && reply.outcome != TOutcome::Cancelled) {
      levels->failedInARow = reply.Ok() ? 0 : levels->failedInARow + 1;
      const int failed = levels->failedInARow;
      const TLiveState state = failed == 0 ? TLiveState::Fresh : failed == 1 ? TLiveState::Stale : TLiveState::Lost;
      // An answer freshens its own loop; silence concerns them all (loop 0).
      device.Out().PostToPage(page.Name(), TformACP::kLiveTopic, {},
                              {failed == 0 ? n + 1 : 0, static_cast<long long>(state)});
    }
    // A reply that is no number ends this poll; the next one tries again.
    if (reply.Ok() && !value) return;
    values[static_cast<std::size_t>(n)] = value ? static_cast<int>(*value) : 0;
    last = reply.Ok();
  }
  if (levels) levels->levels = values;
  if (!last) return;
  for (int n = 1; n <= kLoopCount; ++n) {
    device.Out().PostSliderPosition(page.tsn[n], values[static_cast<std::size_t>(n - 1)]);
    device.Out().PostSliderPosition(page.ts2n[n], values[static_cast<std::size_t>(n - 1)]);
  }
}

}  // namespace

void ReadLoopType(TPageRun& run, const TformACP& page, bool showFailure) {
  if (run.Stopped()) return;
  run.Forget(kLoopTypeWrite);
  if (showFailure) {
    run.Pending(page.lzt0);
    run.Pending(page.lzt1);
  }
  const TExchange reply = run.Exchange("+T", kLoopQuery);
  if (!reply.Ok()) {
    // Recorded either way: what the panel holds is not known, and the operation says so.
    run.Failed(page.lzt0, "+T", reply.outcome, showFailure);
    if (showFailure) run.Device().Out().PostColor(page.lzt1, clRed);
    return;
  }
  run.Succeeded(page.lzt0);
  run.Succeeded(page.lzt1);
  const std::string value = TrimBlanks(reply.value);
  const bool plain = !value.empty() && value[0] == '1';
  run.ShowChecked(plain ? page.rzt1 : page.rzt0, true);
  run.RememberIfHeld(LoopTypeCommand(plain), value);
}

void WriteLoopType(TPageRun& run, const TformACP& page, const TPageValues& values) {
  if (run.Stopped() || !run.Holds({&page.rzt0, &page.rzt1}, kLoopTypeWrite)) return;
  const bool ok =
      run.Step(page.lzt0, LoopTypeCommand(values[page.rzt1].checked), TQuery::ReadParam, kLoopTypeWrite).Ok();
  run.Device().Out().PostColor(page.lzt1, ok ? clBlue : clRed);
}


const TPageKind& AcpKind() {
  static const TPageKind kind{
      .create = CreatePage<TformACP>,
      .read = ReadLoops,
      .write = WriteLoops,
      // The poll is not a keep-alive: the panel's own keep-alive goes on while it runs.
      .idle = {{.operation = PollLoopValues, .periodMs = 2000, .countsAsActivity = false}},
      .createState = CreateLoopLevels,
  };
  return kind;
}

}  // namespace zorvan
