#include "pages/Rules.h"

#include "pages/common/Common.h"
#include "pages/history/History.h"
#include "pages/keyboard/Keyboard.h"
#include "pages/keys/Keys.h"
#include "pages/ways/Ways.h"

namespace zorvan {

void WirePageRules(TPageSet& pages, const TPageContext& context) {
  // The panel restarts and the connection is opened again.
  if (auto* common = pages.Get<TformCommon>()) common->reconnect = context.reconnect;
  // The history reads what it has read so far from its kind's worker state.
  if (auto* history = pages.Get<TformHistory>())
    history->workerState = [&pages] { return dynamic_cast<const THistoryState*>(pages.WorkerState(TPageId::History)); };
  // The history names a record's channel by the type the channels page shows for it.
  if (auto* history = pages.Get<TformHistory>())
    if (const auto* ways = pages.Get<TformWays>())
      history->channelText = [ways](int n) { return ways->ChannelTypeText(n); };
}

void ApplyPartitionUsageToKeyboard(TformKeyboard& keyboard, const std::array<bool, 6>& inUse) {
  std::vector<int> partitions;
  for (int n = 1; n <= 6; ++n)
    if (inUse[static_cast<std::size_t>(n - 1)]) partitions.push_back(n);
  for (TControl* list : {&keyboard.cbPerimetr, &keyboard.cbExit}) TformKeyboard::SetPartitionItems(*list, partitions);
}

void ApplyCodePartitions(TformKeys& codes, const std::array<bool, 6>& inUse, const std::array<bool, 6>& is24h) {
  for (int p = 1; p <= kPartitions; ++p) {
    const bool allowed = inUse[static_cast<std::size_t>(p - 1)] && !is24h[static_cast<std::size_t>(p - 1)];
    for (int c = 1; c <= kCodeSlots; ++c) {
      TControl& box = codes.cbRazd[c][p];
      if (!allowed) box.SetChecked(false);
      box.SetEnabled(allowed);
    }
  }
}

}  // namespace zorvan
