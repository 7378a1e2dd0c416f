// The zone page's panel operations (worker thread).
#include <optional>
#include <utility>
#include <vector>

#include "base/Cp1251.h"
#include "base/ValueHelpers.h"
#include "pages/acp/Acp.h"
#include "pages/acp/AcpOperations.h"
#include "pages/shleif/Shleif.h"
#include "session/OutArray.h"
#include "session/PageCatalogue.h"
#include "session/PageRun.h"
#include "session/UiBridge.h"

namespace zorvan {
namespace {

const TQuery kZoneQuery = TQuery::Query("OK", 4500, 3);

// A Contact ID code as the lists' items begin with it: three digits.
bool IsCode(const std::string& code) {
  return code.size() == 3 && code.find_first_not_of("0123456789") == std::string::npos;
}

const char* const kFaultCodeWrite = "+f=";

// What the write sends for a fault code; nothing without a code.
std::optional<std::string> FaultCodeCommand(const std::string& code) {
  if (!IsCode(code)) return std::nullopt;
  return kFaultCodeWrite + ("1" + code);
}

// The write command of zone k (1..6), without its value.
std::string ZoneCommand(int k) { return "+z" + HexText(k - 1, 1) + "="; }

// What the write sends for a zone from its list positions, code and entry delay text;
// nothing when one of them is no value.
std::optional<std::string> ZoneCommandFor(int k, int normal, int partition, const std::string& code,
                                          const std::string& delayText) {
  const auto delay = ParseDecimal(delayText);
  if (normal < 0 || partition < 0 || !IsCode(code) || !delay || *delay > 254) return std::nullopt;
  return ZoneCommand(k) + ZoneValue(normal, partition, code, static_cast<int>(*delay));
}

void ReadZones(TDevZorvan& device, const TPage& p) {
  const TformShleif& page = PageOf<TformShleif>(p);
  RunPageSteps(device, page, "Ошибка при чтении параметров шлейфов!", [&](TPageRun& run) {
    if (run.Stopped()) return;
    // Until a read succeeds what the panel holds is not known.
    run.Forget(kFaultCodeWrite);
    const TExchange fault = run.Step(page.lbCode, "+f", TQuery::ReadParam, "+f");
    if (fault.Ok() && !fault.value.empty()) {
      // A code the list lacks selects the first item.
      const std::string code = fault.value.size() >= 4 ? fault.value.substr(1, 3) : std::string();
      run.Show(page.cbCode, std::to_string(page.CodePosition(code)));
      if (const auto command = FaultCodeCommand(page.CodeShownFor(code))) run.RememberIfHeld(*command, fault.value);
    }
    if (run.Stopped()) return;
    for (int k = 1; k <= kZoneCount; ++k) run.Forget(ZoneCommand(k));
    const TExchange zones = run.Step(page.gbZones, "+z", kZoneQuery, "+z");
    if (zones.Ok()) {
      const std::vector<std::string> fields = SplitAtSpaces(zones.value);
      // Known only once the whole reply is taken: a broken field may be a broken line.
      std::vector<std::pair<std::string, std::string>> held;
      for (int k = 1; k <= kZoneCount; ++k) {
        const auto zone = k <= static_cast<int>(fields.size())
                              ? ParseZoneField(fields[static_cast<std::size_t>(k - 1)])
                              : std::nullopt;
        if (!zone) {
          // The zones before keep their new values.
          run.Failed(page.gbZones, "+z", TOutcome::Unreadable);
          return;
        }
        if (const std::string state = ZoneStateText(zone->condition, zone->normal); !state.empty())
          run.Show(page.etState[k], state);
        if (zone->normal == 0 || zone->normal == 1) run.Show(page.cbNorm[k], std::to_string(zone->normal));
        run.Show(page.cbRazdNum[k], std::to_string(zone->partition));
        run.Show(page.cbAdemco[k], std::to_string(page.CodePosition(zone->code)));
        run.Show(page.meTO[k], std::to_string(zone->entryDelay));
        const std::string& field = fields[static_cast<std::size_t>(k - 1)];
        const int normal = zone->normal == 0 || zone->normal == 1 ? zone->normal : -1;
        if (const auto command = ZoneCommandFor(k, normal, zone->partition, page.CodeShownFor(zone->code),
                                                std::to_string(zone->entryDelay)))
          held.emplace_back(*command, field.substr(1));
      }
      for (const auto& [command, value] : held) run.RememberIfHeld(command, value);
      // The fire partitions take their zones once the values above are on the page.
      if (!run.OnUi([](TPageSet& pages) {
            if (auto* zonesPage = pages.Get<TformShleif>(); zonesPage && zonesPage->fireRuleAfterRead)
              zonesPage->fireRuleAfterRead();
          }))
        return;
    }
    if (const TPageSet* pages = device.Pages())
      if (const TformACP* loops = pages->Get<TformACP>()) ReadLoopType(run, *loops, false);
  });
}

void WriteZones(TDevZorvan& device, const TPage& p) {
  const TformShleif& page = PageOf<TformShleif>(p);
  RunPageSteps(device, page, "Ошибка при записи параметров шлейфов!", [&](TPageRun& run) {
    if (run.Stopped()) return;
    if (run.Holds({&page.cbCode}, kFaultCodeWrite)) {
      // Without a code (no event texts to choose from) nothing is sent.
      if (const auto command = FaultCodeCommand(run.Values()[page.cbCode].text.substr(0, 3)))
        run.Step(page.lbCode, *command, TQuery::ReadParam, kFaultCodeWrite);
      else run.Failed(page.lbCode, kFaultCodeWrite, TOutcome::Invalid);
    }
    // Every zone goes, also those plain-switch loops do not show.
    for (int k = 1; k <= kZoneCount; ++k) {
      if (run.Stopped()) return;
      const std::string name = ZoneCommand(k);
      if (!run.Holds({&page.cbNorm[k], &page.cbRazdNum[k], &page.cbAdemco[k], &page.meTO[k]}, name)) continue;
      const auto command = ZoneCommandFor(k, run.Values()[page.cbNorm[k]].itemIndex,
                                          run.Values()[page.cbRazdNum[k]].itemIndex,
                                          run.Values()[page.cbAdemco[k]].text.substr(0, 3),
                                          run.Values()[page.meTO[k]].text);
      if (!command) {
        run.Failed(page.gbZones, name, TOutcome::Invalid);
        break;
      }
      if (!run.Step(page.gbZones, *command, kZoneQuery, name).Ok()) break;
    }
    if (const TPageSet* pages = device.Pages())
      if (const TformACP* loops = pages->Get<TformACP>()) {
        const TPageValues values = device.Ui().PageValues(*loops);
        if (!values.taken) throw TPageRun::TNotRun();
        WriteLoopType(run, *loops, values);
      }
  });
}

}  // namespace

const TPageKind& ShleifKind() {
  static const TPageKind kind{
      .create = CreatePage<TformShleif>,
      .read = ReadZones,
      .write = WriteZones,
  };
  return kind;
}

}  // namespace zorvan
