#pragma once
// The rules between pages: one place, wired once every page exists, over typed access to the
// pages (a page not built yet is a null). They run on the user-interface thread: from the
// pages' change handlers, or from a worker step run there.
#include <array>

#include "session/PageCatalogue.h"

namespace zorvan {

class TformKeyboard;
class TformKeys;

void WirePageRules(TPageSet& pages, const TPageContext& context);

// The partitions in use ([n - 1]: some zone selects partition n) on the keyboard page: the
// perimeter and exit lists hold exactly those, and keep the checks of the ones still there;
// with keepChecked they also keep every checked partition.
void ApplyPartitionUsageToKeyboard(TformKeyboard& keyboard, const std::array<bool, 6>& inUse,
                                   bool keepChecked = false);
// The codes' partition boxes: those of a partition not in use or 24-hour are disabled, and
// cleared unless keepChecked; the others are enabled and keep their state.
void ApplyCodePartitions(TformKeys& codes, const std::array<bool, 6>& inUse, const std::array<bool, 6>& is24h,
                         bool keepChecked = false);
// Every rule between the pages, in one order, as state derived from what they hold: after a
// read, a load, defaults. It never unchecks what a page holds.
void DeriveRules(TPageSet& pages);
// Zones, partitions and loops. Partitions and zones are numbered from 1.
// A fire partition takes both zones of every loop it touches; they become fire zones.
void ApplyFirePartition(TPageSet& pages, int partition, bool fire);
// Every zone's copied exit delay and type.
void UpdateZoneTypes(TPageSet& pages);
// Entry delays are typed only in partitions that are neither fire nor 24-hour ones.
void UpdateEntryDelays(TPageSet& pages);
// A fire loop reports the fire codes.
void UpdateFireCodes(TPageSet& pages);
// Exit delays are typed only in partitions in use that are neither fire nor 24-hour ones.
void UpdateExitDelays(TPageSet& pages);
// Partitions no zone selects lose their flags (and their keyboard entries): out of reach, and
// unchecked when clearUnused; returns the partitions in use.
std::array<bool, 6> UpdatePartitionUsage(TPageSet& pages, bool clearUnused = true);
// Partitions without shown zones and 24-hour partitions lose their arm/disarm codes.
struct TCodePartitions {
  std::array<bool, 6> inUse{};
  std::array<bool, 6> day{};
};
TCodePartitions UpdateCodePartitions(TPageSet& pages);
// Zones and partitions back to their defaults.
void ResetZonesAndPartitions(TPageSet& pages);
// The loop type became the checked one: zone count, fire boxes, the loop page's layout.
void LoopTypeChanged(TPageSet& pages);

// Partitions that a zone selects: all six zones, or only the shown ones.
std::array<bool, 6> PartitionsInUse(const TPageSet& pages, bool shownZonesOnly);
// 24-hour partitions.
std::array<bool, 6> DayPartitions(const TPageSet& pages);

}  // namespace zorvan
