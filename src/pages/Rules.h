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
// perimeter and exit lists hold exactly those, and keep the checks of the ones still there.
void ApplyPartitionUsageToKeyboard(TformKeyboard& keyboard, const std::array<bool, 6>& inUse);
// The codes' partition boxes: those of a partition not in use or 24-hour are cleared and
// disabled; the others are enabled and keep their state.
void ApplyCodePartitions(TformKeys& codes, const std::array<bool, 6>& inUse, const std::array<bool, 6>& is24h);

}  // namespace zorvan
