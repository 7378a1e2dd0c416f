// A site's event archive topped up at the cable's rate: the archive holds the panel's first
// 1000 records and the panel has written ten more. The incremental export asks for the
// archive's newest record (the check) and the ten new ones; it is timed against an export that
// reads all 1010 records again, on the same connection.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "cli/CliShell.h"
#include "pages/history/History.h"
#include "pages/history/HistoryPanel.h"
#include "sim/VirtualPanel.h"
#include "sites/SiteBook.h"

using namespace zorvan;

namespace {

constexpr int kArchived = 1000;
constexpr int kOnPanel = 1010;

struct TResult {
  double wall = 0;
  int asked = 0;
  int exported = 0;
};

TResult Export(TCliShell& cli, THistoryState& state, TformHistory& page, THistoryArchive& archive, bool full) {
  {
    std::lock_guard lock(state.mutex);
    state.archive = &archive;
    state.archiveFull = full;
    state.lastExport = {};
  }
  const auto start = std::chrono::steady_clock::now();
  page.btnStart.Click();
  cli.WaitIdle();
  TResult result;
  result.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::lock_guard lock(state.mutex);
  result.asked = state.lastExport.asked;
  result.exported = state.lastExport.exported;
  state.archive = nullptr;
  return result;
}

}  // namespace

int main() {
  const auto folder = std::filesystem::temp_directory_path() / ("zorvan-bench-archive-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  sim::TVirtualPanel panel;  // the cable's line rate
  const std::string port = panel.Start();
  TVirtualEventLog& log = EventLogOf(panel.Parameters());
  // The archive as a read of the first 1000 records left it, filled without the line.
  log.Generate(1024, kArchived, 0, 1);
  int status = 0;
  {
    TSiteBook book((folder / "sites.db").string());
    TSite site;
    site.name = "bench";
    site.id = book.Add(site);
    THistoryRead first;
    first.pointer = log.Pointer();
    for (int q = kArchived - 1; q >= 0; --q) {
      const auto index = static_cast<std::uint16_t>(q);
      first.records.push_back({index, log.Record(index), true, false});
    }
    book.StoreHistoryRead(site.id, first);
    // Ten more events: the same generator gives the same first thousand.
    log.Generate(1024, kOnPanel, 0, 1);

    TCliConnection connection;
    connection.port = port;
    TCliShell cli(connection);
    TformHistory& page = *cli.Shell().PageSet().Get<TformHistory>();
    page.messagesPath = ZORVAN_DATA_DIR "/Messages.txt";
    if (cli.Connect()) {
      std::fprintf(stderr, "bench: no connection to the virtual panel\n");
      return 1;
    }
    auto& state = dynamic_cast<THistoryState&>(*cli.Shell().PageSet().WorkerState(TPageId::History));
    state.exportPath = (folder / "archive.txt").string();
    TSiteArchive archive(book, site.id);
    const TResult incremental = Export(cli, state, page, archive, false);
    const TResult everything = Export(cli, state, page, archive, true);
    cli.Disconnect();
    std::printf("incremental  asked %4d  exported %4d  wall %7.3f s\n", incremental.asked, incremental.exported,
                incremental.wall);
    std::printf("read all     asked %4d  exported %4d  wall %7.3f s\n", everything.asked, everything.exported,
                everything.wall);
    std::printf("ratio incremental / read all: %.4f\n", incremental.wall / everything.wall);
    if (incremental.exported != kOnPanel || everything.exported != kOnPanel) status = 1;
  }
  std::filesystem::remove_all(folder);
  return status;
}
