// The zone page's panel operations (worker thread).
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

void ReadZones(TDevZorvan& device, const TPage& p) {
  const TformShleif& page = PageOf<TformShleif>(p);
  RunPageSteps(device, page, "Ошибка при чтении параметров шлейфов!", [&](TPageRun& run) {
    if (run.Stopped()) return;
    const TExchange fault = run.Step(page.lbCode, "+f", TQuery::ReadParam, "+f");
    if (fault.Ok() && !fault.value.empty()) {
      // A code the list lacks selects the first item.
      const std::string code = fault.value.size() >= 4 ? fault.value.substr(1, 3) : std::string();
      run.Show(page.cbCode, std::to_string(page.CodePosition(code)));
    }
    if (run.Stopped()) return;
    const TExchange zones = run.Step(page.gbZones, "+z", kZoneQuery, "+z");
    if (zones.Ok()) {
      const std::vector<std::string> fields = SplitAtSpaces(zones.value);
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
      }
      // The fire partitions take their zones once the values above are on the page.
      if (!run.OnUi([](TPageSet& pages) {
            if (auto* zonesPage = pages.Get<TformShleif>(); zonesPage && zonesPage->fireRuleAfterRead)
              zonesPage->fireRuleAfterRead();
          }))
        return;
    }
    if (const TPageSet* pages = device.Pages())
      if (const TformACP* loops = pages->Get<TformACP>()) ReadLoopType(run, *loops);
  });
}

void WriteZones(TDevZorvan& device, const TPage& p) {
  const TformShleif& page = PageOf<TformShleif>(p);
  RunPageSteps(device, page, "Ошибка при записи параметров шлейфов!", [&](TPageRun& run) {
    if (run.Stopped()) return;
    if (run.Holds({&page.cbCode}, "+f=")) {
      const std::string code = run.Values()[page.cbCode].text.substr(0, 3);
      // Without a code (no event texts to choose from) nothing is sent.
      if (IsCode(code)) run.Step(page.lbCode, "+f=1" + code, TQuery::ReadParam, "+f=");
      else run.Failed(page.lbCode, "+f=", TOutcome::Invalid);
    }
    // Every zone goes, also those plain-switch loops do not show.
    for (int k = 1; k <= kZoneCount; ++k) {
      if (run.Stopped()) return;
      const std::string command = "+z" + HexText(k - 1, 1) + "=";
      if (!run.Holds({&page.cbNorm[k], &page.cbRazdNum[k], &page.cbAdemco[k], &page.meTO[k]}, command)) continue;
      const TFieldState& norm = run.Values()[page.cbNorm[k]];
      const TFieldState& partition = run.Values()[page.cbRazdNum[k]];
      const std::string code = run.Values()[page.cbAdemco[k]].text.substr(0, 3);
      const auto delay = ParseDecimal(run.Values()[page.meTO[k]].text);
      if (norm.itemIndex < 0 || partition.itemIndex < 0 || !IsCode(code) || !delay || *delay > 254) {
        run.Failed(page.gbZones, command, TOutcome::Invalid);
        break;
      }
      const std::string value = ZoneValue(norm.itemIndex, partition.itemIndex, code, static_cast<int>(*delay));
      if (!run.Step(page.gbZones, command + value, kZoneQuery, command).Ok()) break;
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
