#include "pages/Rules.h"

#include "pages/common/Common.h"
#include "pages/history/History.h"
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

}  // namespace zorvan
