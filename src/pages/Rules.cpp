#include "pages/Rules.h"

#include "base/Cp1251.h"
#include "base/ValueHelpers.h"
#include "pages/acp/Acp.h"
#include "pages/common/Common.h"
#include "pages/history/History.h"
#include "pages/keyboard/Keyboard.h"
#include "pages/keys/Keys.h"
#include "pages/razd/Razd.h"
#include "pages/shleif/Shleif.h"
#include "pages/tmkeys/TMKeys.h"
#include "pages/ways/Ways.h"

namespace zorvan {
namespace {

bool Fire(const TPageSet& pages, int p) {
  const auto* razd = pages.Get<TformRazd>();
  return razd && p >= 1 && p <= kPartitionCount && razd->Fire(p);
}

bool Day(const TPageSet& pages, int p) {
  const auto* razd = pages.Get<TformRazd>();
  return razd && p >= 1 && p <= kPartitionCount && razd->Day(p);
}

bool PlainSwitches(const TPageSet& pages) {
  const auto* loops = pages.Get<TformACP>();
  return loops && loops->PlainSwitches();
}

// While the rules are derived from what the pages hold, no rule unchecks a code's partition:
// what was read or loaded stays as it was, and only the user's own changes take it away.
bool derivingRules = false;

struct TDerivingRules {
  TDerivingRules() { derivingRules = true; }
  ~TDerivingRules() { derivingRules = false; }
};

// Rules are best effort: a failure leaves the pages as far as the rule got.
template <class Work>
void Quietly(Work&& work) {
  try {
    work();
  } catch (const std::exception&) {
  }
}

// Selects the item with this text, letter case aside; none when the list lacks it.
void SelectText(TControl& list, const std::string& text) {
  const std::string wanted = Cp1251Lower(text);
  int found = -1;
  for (std::size_t i = 0; i < list.Items().size() && found < 0; ++i)
    if (Cp1251Lower(list.Items()[i]) == wanted) found = static_cast<int>(i);
  list.SetItemIndex(found);
}

// A partition's six flags are off and out of reach while no zone selects it; the fire and
// 24-hour rules keep what they disable.
void ShowPartitionFlags(TformRazd& razd, int p, bool inUse, bool plain, bool clearUnused) {
  TControl* boxes[] = {&razd.cbQuick1[p], &razd.cbQuick2[p], &razd.cbEmpty[p],
                       &razd.cbSiren[p],  &razd.cb24h[p],    &razd.cbFire[p]};
  for (TControl* box : boxes) {
    if (!inUse && clearUnused) box->SetChecked(false);
    box->SetEnabled(inUse);
  }
  if (!inUse) return;
  if (razd.Day(p))
    for (TControl* box : {&razd.cbQuick1[p], &razd.cbQuick2[p], &razd.cbFire[p]}) box->SetEnabled(false);
  if (razd.Fire(p))
    for (TControl* box : {&razd.cbQuick1[p], &razd.cbQuick2[p], &razd.cb24h[p], &razd.cbEmpty[p]})
      box->SetEnabled(false);
  // Plain switches cannot carry a fire partition.
  if (plain) razd.cbFire[p].SetEnabled(false);
}

// Fire marks follow the partitions the zones select now. Marks left from before (partitions
// read before the zones) would take a marked zone's partner into that zone's partition.
void ClearFireMarks(TformShleif& zones) {
  Quietly([&] {
    for (int k = 1; k <= kZoneCount; ++k) {
      zones.imFire[k].SetVisible(false);
      zones.cbNorm[k].SetEnabled(true);
    }
  });
}

void ApplyFirePartitionsOfZones(TPageSet& pages) {
  auto* zones = pages.Get<TformShleif>();
  if (!zones) return;
  ClearFireMarks(*zones);
  for (int k = 1; k <= kZoneCount; ++k) {
    const int p = zones->PartitionOf(k);
    ApplyFirePartition(pages, p, Fire(pages, p));
  }
}

void ApplyEveryFirePartition(TPageSet& pages) {
  for (int p = 1; p <= kPartitionCount; ++p) ApplyFirePartition(pages, p, Fire(pages, p));
}

void FireRule(TPageSet& pages, TformRazd& razd, int p) {
  if (!razd.Loaded()) return;
  razd.fireRuleRunning = true;
  Quietly([&] {
    if (razd.cbFire[p].Checked()) {
      razd.etState[p].SetText(PartitionStateText(1));
      razd.cbQuick1[p].SetChecked(true);
      razd.cbQuick2[p].SetChecked(true);
      razd.cb24h[p].SetChecked(false);
      for (TControl* box : {&razd.cbQuick1[p], &razd.cbQuick2[p], &razd.cb24h[p], &razd.cbEmpty[p]})
        box->SetEnabled(false);
      razd.cbEmpty[p].SetChecked(false);
      razd.meIN[p].SetText("000");
    } else {
      // Whether it is armed stays the panel's: a write sends what the panel reported.
      for (TControl* box : {&razd.cbQuick1[p], &razd.cbQuick2[p], &razd.cb24h[p], &razd.cbEmpty[p]})
        box->SetEnabled(true);
      razd.cbEmpty[p].SetChecked(false);
    }
  });
  razd.fireRuleRunning = false;
  ApplyFirePartition(pages, p, razd.Fire(p));
  UpdateExitDelays(pages);
}

void DayRule(TPageSet& pages, TformRazd& razd, int p) {
  if (!razd.Loaded()) return;
  Quietly([&] {
    if (razd.cb24h[p].Checked()) {
      razd.cbQuick1[p].SetChecked(true);
      razd.cbQuick2[p].SetChecked(true);
      razd.cbQuick1[p].SetEnabled(false);
      razd.cbQuick2[p].SetEnabled(false);
      razd.etState[p].SetText(PartitionStateText(1));
      razd.cbFire[p].SetEnabled(false);
      razd.meIN[p].SetText("000");
    } else if (!razd.fireRuleRunning) {
      razd.cbQuick1[p].SetEnabled(true);
      razd.cbQuick2[p].SetEnabled(true);
      razd.cbFire[p].SetEnabled(!PlainSwitches(pages));
    }
  });
  ApplyFirePartition(pages, p, razd.Fire(p));
  UpdateExitDelays(pages);
}

void EntryDelayChanged(TPageSet& pages, TformShleif& zones, int k) {
  Quietly([&] {
    // The two zones of a fire loop share their entry delay.
    if (Fire(pages, zones.PartitionOf(k)) && zones.FireMark(k))
      zones.meTO[TformShleif::Partner(k)].SetText(zones.meTO[k].Text());
  });
  UpdateZoneTypes(pages);
}

void WireZoneRules(TPageSet& pages, const TPageContext& context) {
  auto* zones = pages.Get<TformShleif>();
  auto* razd = pages.Get<TformRazd>();
  auto* loops = pages.Get<TformACP>();
  if (zones) {
    if (context.messages) zones->FillCodeLists(*context.messages);
    zones->resetZonesAndPartitions = [&pages] { ResetZonesAndPartitions(pages); };
    zones->applyFirePartitions = [&pages] { ApplyEveryFirePartition(pages); };
    zones->fireRuleAfterRead = [&pages] { ApplyFirePartitionsOfZones(pages); };
    // Shown (also by read-all, before the zones are read): what the panel holds of a
    // partition stays; only the user's choice of a zone's partition clears the unused ones.
    zones->shown = [&pages] { UpdatePartitionUsage(pages, false); };
    for (int k = 1; k <= kZoneCount; ++k) {
      zones->meTO[k].OnChange([&pages, zones, k](TControl&) { EntryDelayChanged(pages, *zones, k); });
      // Runs on the user's selection only.
      zones->cbRazdNum[k].OnChange([&pages, zones, k](TControl&) {
        const int p = zones->PartitionOf(k);
        ApplyFirePartition(pages, p, Fire(pages, p));
        UpdatePartitionUsage(pages);
      });
    }
  }
  if (razd) {
    razd->resetZonesAndPartitions = [&pages] { ResetZonesAndPartitions(pages); };
    razd->afterClearOrLoad = [&pages] {
      UpdateExitDelays(pages);
      ApplyEveryFirePartition(pages);
    };
    razd->plainSwitches = [&pages] { return PlainSwitches(pages); };
    for (int p = 1; p <= kPartitionCount; ++p) {
      razd->cbFire[p].OnChange([&pages, razd, p](TControl&) { FireRule(pages, *razd, p); });
      razd->cb24h[p].OnChange([&pages, razd, p](TControl&) { DayRule(pages, *razd, p); });
      razd->meIN[p].OnChange([&pages](TControl&) { UpdateZoneTypes(pages); });
    }
  }
  if (loops) {
    loops->isFireLoop = [&pages](int loop) {
      const auto* z = pages.Get<TformShleif>();
      return z && z->FireMark(2 * loop - 1);
    };
    loops->zoneNormallyClosed = [&pages](int zone) {
      const auto* z = pages.Get<TformShleif>();
      return z && z->cbNorm[zone].ItemIndex() == 1;
    };
    loops->loopTypeChanged = [&pages] { LoopTypeChanged(pages); };
  }
}

}  // namespace

std::array<bool, 6> PartitionsInUse(const TPageSet& pages, bool shownZonesOnly) {
  std::array<bool, 6> inUse{};
  const auto* zones = pages.Get<TformShleif>();
  if (!zones) return inUse;
  const int count = shownZonesOnly && PlainSwitches(pages) ? 3 : kZoneCount;
  for (int k = 1; k <= count; ++k) {
    const int p = zones->PartitionOf(k);
    if (p >= 1 && p <= kPartitionCount) inUse[static_cast<std::size_t>(p - 1)] = true;
  }
  return inUse;
}

std::array<bool, 6> DayPartitions(const TPageSet& pages) {
  std::array<bool, 6> day{};
  for (int p = 1; p <= kPartitionCount; ++p) day[static_cast<std::size_t>(p - 1)] = Day(pages, p);
  return day;
}

void ApplyFirePartition(TPageSet& pages, int p, bool fire) {
  auto* zones = pages.Get<TformShleif>();
  auto* loops = pages.Get<TformACP>();
  if (!zones) return;
  Quietly([&] {
    for (int k = 1; k <= kZoneCount; ++k) {
      if (zones->PartitionOf(k) != p) continue;
      const int j = TformShleif::Partner(k);
      const int n = TformShleif::LoopOf(k);
      const bool skipPartner = k % 2 == 1;
      if (fire) {
        for (int zone : {k, j}) {
          zones->imFire[zone].SetVisible(true);
          zones->cbNorm[zone].SetItemIndex(0);
          zones->cbNorm[zone].SetEnabled(false);
        }
        zones->cbRazdNum[j].SetItemIndex(p - 1);
        zones->meTO[j].SetText(zones->meTO[k].Text());
        zones->etType[j].SetText(zones->etType[k].Text());
        if (loops) {
          loops->p1n[n].SetVisible(false);
          loops->p2n[n].SetVisible(true);
        }
        if (skipPartner) ++k;
      } else {
        if (zones->FireMark(k)) {
          for (int zone : {k, j}) {
            zones->imFire[zone].SetVisible(false);
            zones->cbNorm[zone].SetEnabled(true);
          }
          zones->cbRazdNum[j].SetItemIndex(p - 1);
          if (skipPartner) ++k;
        }
        if (loops) {
          loops->p2n[n].SetVisible(false);
          loops->p1n[n].SetVisible(true);
        }
      }
    }
    UpdateZoneTypes(pages);
    UpdateEntryDelays(pages);
    UpdateFireCodes(pages);
    UpdateExitDelays(pages);
    UpdateCodePartitions(pages);
  });
}

void UpdateZoneTypes(TPageSet& pages) {
  auto* zones = pages.Get<TformShleif>();
  auto* razd = pages.Get<TformRazd>();
  if (!zones || !razd) return;
  Quietly([&] {
    for (int k = 1; k <= kZoneCount; ++k) {
      const int p = zones->PartitionOf(k);
      if (p < 1 || p > kPartitionCount) continue;
      zones->meIN[k].SetText(razd->meIN[p].Text());
      std::string type;
      if (razd->Fire(p)) {
        type = "пожарный";
      } else {
        const bool entry = zones->meTO[k].Text() != "000";
        const bool exit = zones->meIN[k].Text() != "000";
        type = entry && exit ? "вход/выход" : entry ? "входной" : exit ? "выходной" : "мгновенный";
      }
      zones->etType[k].SetText(W(type));
    }
  });
}

void UpdateEntryDelays(TPageSet& pages) {
  auto* zones = pages.Get<TformShleif>();
  if (!zones) return;
  Quietly([&] {
    for (int k = 1; k <= kZoneCount; ++k) {
      const int p = zones->PartitionOf(k);
      if (!Fire(pages, p) && !Day(pages, p)) {
        zones->meTO[k].SetEnabled(true);
      } else {
        zones->meTO[k].SetText("000");
        zones->meTO[k].SetEnabled(false);
      }
    }
  });
}

void UpdateFireCodes(TPageSet& pages) {
  auto* zones = pages.Get<TformShleif>();
  if (!zones) return;
  Quietly([&] {
    for (int n = 1; n <= kLoopCount; ++n) {
      TControl& first = zones->cbAdemco[2 * n - 1];
      TControl& second = zones->cbAdemco[2 * n];
      const bool fire = Fire(pages, zones->PartitionOf(2 * n - 1));
      if (fire) {
        SelectText(first, W("118: Возможность пожара"));
        SelectText(second, W("110: Пожарная тревога"));
      }
      first.SetEnabled(!fire);
      second.SetEnabled(!fire);
    }
  });
}

void UpdateExitDelays(TPageSet& pages) {
  auto* razd = pages.Get<TformRazd>();
  if (!razd) return;
  const std::array<bool, 6> inUse = PartitionsInUse(pages, true);
  Quietly([&] {
    for (int p = 1; p <= kPartitionCount; ++p)
      razd->meIN[p].SetEnabled(!razd->Fire(p) && !razd->Day(p) && inUse[static_cast<std::size_t>(p - 1)]);
  });
}

std::array<bool, 6> UpdatePartitionUsage(TPageSet& pages, bool clearUnused) {
  // Hidden zones of plain-switch loops count too. Zones that hold neither this panel's values
  // nor the user's say nothing of the partitions in use when the rules are derived.
  std::array<bool, 6> inUse = PartitionsInUse(pages, false);
  const auto& known = pages.Context().valuesKnown;
  if (derivingRules && known && !known(TPageId::Shleif)) inUse.fill(true);
  if (!pages.Get<TformShleif>()) return inUse;
  if (auto* razd = pages.Get<TformRazd>()) {
    const bool plain = PlainSwitches(pages);
    Quietly([&] {
      for (int p = 1; p <= kPartitionCount; ++p)
        ShowPartitionFlags(*razd, p, inUse[static_cast<std::size_t>(p - 1)], plain, clearUnused);
    });
  }
  // The keyboard's partition lists take the same set; what the panel reported stays checked
  // unless the user's own choice took its partition away.
  if (auto* keyboard = pages.Get<TformKeyboard>()) ApplyPartitionUsageToKeyboard(*keyboard, inUse, !clearUnused);
  return inUse;
}

TCodePartitions UpdateCodePartitions(TPageSet& pages) {
  // Only the shown zones count for codes; 24-hour partitions have none either. The codes
  // page's boxes take these two sets.
  TCodePartitions partitions{PartitionsInUse(pages, true), DayPartitions(pages)};
  // Derived from zones and partitions that hold neither this panel's values nor the user's,
  // the sets say nothing: no code loses a partition by them.
  const auto& known = pages.Context().valuesKnown;
  if (derivingRules && known && !known(TPageId::Shleif)) partitions.inUse.fill(true);
  if (derivingRules && known && !known(TPageId::Razd)) partitions.day.fill(false);
  if (auto* codes = pages.Get<TformKeys>())
    ApplyCodePartitions(*codes, partitions.inUse, partitions.day, derivingRules);
  return partitions;
}

void ResetZonesAndPartitions(TPageSet& pages) {
  auto* zones = pages.Get<TformShleif>();
  auto* razd = pages.Get<TformRazd>();
  Quietly([&] {
    if (razd) {
      const bool plain = PlainSwitches(pages);
      for (int p = 1; p <= kPartitionCount; ++p) {
        razd->etState[p].SetText(PartitionStateText(0));
        for (TControl* box : {&razd->cbQuick1[p], &razd->cbQuick2[p]}) {
          box->SetEnabled(true);
          box->SetChecked(true);
        }
        for (TControl* box : {&razd->cbEmpty[p], &razd->cb24h[p], &razd->cbSiren[p]}) {
          box->SetEnabled(true);
          box->SetChecked(false);
        }
        razd->cbFire[p].SetChecked(false);
        razd->cbFire[p].SetEnabled(!plain);
      }
    }
    UpdateExitDelays(pages);
    if (!zones) return;
    for (int k = 1; k <= kZoneCount; ++k) {
      zones->imFire[k].SetVisible(false);
      zones->etState[k].SetText(W("Нормальное"));
      zones->cbNorm[k].SetItemIndex(0);
      zones->cbNorm[k].SetEnabled(true);
      zones->cbAdemco[k].SetItemIndex(TformShleif::kDefaultCodePosition);
      zones->cbAdemco[k].SetEnabled(true);
      zones->cbRazdNum[k].SetItemIndex(k == 6 ? 1 : 0);
      zones->meTO[k].SetText(k == 1 ? "030" : "000");
      zones->etType[k].SetText(W(k == 1 ? "входной" : "мгновенный"));
    }
    for (int k = 1; k <= kZoneCount; ++k) ApplyFirePartition(pages, k, Fire(pages, k));
  });
}

void LoopTypeChanged(TPageSet& pages) {
  const bool plain = PlainSwitches(pages);
  Quietly([&] {
    if (auto* zones = pages.Get<TformShleif>()) zones->ShowZoneRows(plain ? 3 : kZoneCount);
    if (auto* razd = pages.Get<TformRazd>())
      for (int p = 1; p <= kPartitionCount; ++p) {
        if (plain) razd->cbFire[p].SetChecked(false);
        // A 24-hour partition cannot be a fire one either.
        razd->cbFire[p].SetEnabled(!plain && !razd->Day(p));
      }
    if (auto* loops = pages.Get<TformACP>()) loops->SwitchLayout();
  });
}

void WirePageRules(TPageSet& pages, const TPageContext& context) {
  // The key dialog offers the partitions some zone selects; a key keeps those that are not
  // 24-hour partitions.
  if (auto* keys = pages.Get<TformTMKeys>()) {
    keys->partitionsInUse = [&pages] { return PartitionsInUse(pages, false); };
    keys->keyPartitions = [&pages] {
      // Zones and partitions that hold neither this panel's values nor the user's say nothing
      // of which partitions a key may keep: the keys keep theirs.
      const auto& known = pages.Context().valuesKnown;
      std::array<bool, 6> allowed{true, true, true, true, true, true};
      if (!known || known(TPageId::Shleif)) allowed = PartitionsInUse(pages, false);
      std::array<bool, 6> day{};
      if (!known || known(TPageId::Razd)) day = DayPartitions(pages);
      for (std::size_t p = 0; p < allowed.size(); ++p) allowed[p] = allowed[p] && !day[p];
      return allowed;
    };
  }
  // The panel restarts and the connection is opened again.
  if (auto* common = pages.Get<TformCommon>()) common->reconnect = context.reconnect;
  // The history reads what it has read so far from its kind's worker state.
  if (auto* history = pages.Get<TformHistory>())
    history->workerState = [&pages] { return dynamic_cast<const THistoryState*>(pages.WorkerState(TPageId::History)); };
  // The history names a record's channel by the type the channels page shows for it.
  if (auto* history = pages.Get<TformHistory>())
    if (const auto* ways = pages.Get<TformWays>())
      history->channelText = [ways](int n) { return ways->ChannelTypeText(n); };
  WireZoneRules(pages, context);
}

void ApplyPartitionUsageToKeyboard(TformKeyboard& keyboard, const std::array<bool, 6>& inUse, bool keepChecked) {
  for (TControl* list : {&keyboard.cbPerimetr, &keyboard.cbExit}) {
    std::array<bool, 6> listed = inUse;
    for (int i = 0; keepChecked && i < static_cast<int>(list->Items().size()); ++i) {
      const auto n = ParseDecimal(list->Items()[static_cast<std::size_t>(i)]);
      if (list->ItemChecked(i) && n && *n >= 1 && *n <= 6) listed[static_cast<std::size_t>(*n - 1)] = true;
    }
    std::vector<int> partitions;
    for (int n = 1; n <= 6; ++n)
      if (listed[static_cast<std::size_t>(n - 1)]) partitions.push_back(n);
    TformKeyboard::SetPartitionItems(*list, partitions);
  }
}

void ApplyCodePartitions(TformKeys& codes, const std::array<bool, 6>& inUse, const std::array<bool, 6>& is24h,
                         bool keepChecked) {
  for (int p = 1; p <= kPartitions; ++p) {
    const bool allowed = inUse[static_cast<std::size_t>(p - 1)] && !is24h[static_cast<std::size_t>(p - 1)];
    for (int c = 1; c <= kCodeSlots; ++c) {
      TControl& box = codes.cbRazd[c][p];
      if (!allowed && !keepChecked) box.SetChecked(false);
      box.SetEnabled(allowed);
    }
  }
}

void DeriveRules(TPageSet& pages) {
  const TDerivingRules deriving;
  const bool plain = PlainSwitches(pages);
  Quietly([&] {
    if (auto* zones = pages.Get<TformShleif>()) zones->ShowZoneRows(plain ? 3 : kZoneCount);
    // 24-hour and fire partitions are always armed, with both quick options and no exit delay.
    if (auto* razd = pages.Get<TformRazd>())
      for (int p = 1; p <= kPartitionCount; ++p) {
        if (!razd->Fire(p) && !razd->Day(p)) continue;
        razd->cbQuick1[p].SetChecked(true);
        razd->cbQuick2[p].SetChecked(true);
        razd->etState[p].SetText(PartitionStateText(1));
        razd->meIN[p].SetText("000");
      }
  });
  UpdatePartitionUsage(pages, false);
  if (auto* zones = pages.Get<TformShleif>()) ClearFireMarks(*zones);
  ApplyEveryFirePartition(pages);
  UpdateCodePartitions(pages);
}

}  // namespace zorvan
