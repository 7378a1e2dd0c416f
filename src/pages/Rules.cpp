#include "pages/Rules.h"

#include "pages/common/Common.h"
#include "pages/history/History.h"

namespace zorvan {

void WirePageRules(TPageSet& pages, const TPageContext& context) {
  // The panel restarts and the connection is opened again.
  if (auto* common = pages.Get<TformCommon>()) common->reconnect = context.reconnect;
  // The history reads what it has read so far from its kind's worker state.
  if (auto* history = pages.Get<TformHistory>())
    history->workerState = [&pages] { return dynamic_cast<const THistoryState*>(pages.WorkerState(TPageId::History)); };
}

}  // namespace zorvan
