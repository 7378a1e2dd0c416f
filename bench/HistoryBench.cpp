// Reading 512 event log records at the cable's rate, as the ratio of the wall time to the line
// time of the bytes exchanged: once as sixteen 32-record windows (each record repainted on the
// user-interface side as it arrives) and once as the export of the whole log.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <unistd.h>

#include "cli/CliShell.h"
#include "pages/history/History.h"
#include "pages/history/HistoryPanel.h"
#include "sim/VirtualPanel.h"

using namespace zorvan;

namespace {

constexpr double kBytesPerSecond = 19200.0 / 11.0;
constexpr int kRecords = 512;

void Measure(const char* what, sim::TVirtualPanel& panel, TCliShell& cli, const std::function<void()>& run) {
  const auto before = panel.BytesReceived() + panel.BytesSent();
  const auto start = std::chrono::steady_clock::now();
  run();
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const auto bytes = panel.BytesReceived() + panel.BytesSent() - before;
  const double line = static_cast<double>(bytes) / kBytesPerSecond;
  std::printf("%-8s records %d  bytes %7llu  line %7.3f s  wall %7.3f s  ratio %.3f  failures %zu\n", what, kRecords,
              static_cast<unsigned long long>(bytes), line, wall, wall / line, cli.Shell().Failures().size());
}

}  // namespace

int main() {
  sim::TVirtualPanel panel;  // the cable's line rate
  const std::string port = panel.Start();
  EventLogOf(panel.Parameters()).Generate(1024, kRecords, 0, 1);
  TCliConnection connection;
  connection.port = port;
  TCliShell cli(connection);
  TformHistory& page = *cli.Shell().PageSet().Get<TformHistory>();
  page.messagesPath = ZORVAN_DATA_DIR "/Messages.txt";
  if (cli.Connect()) {
    std::fprintf(stderr, "bench: no connection to the virtual panel\n");
    return 1;
  }
  Measure("windows", panel, cli, [&] {
    cli.Shell().ShowPage("formHistory");
    cli.Shell().ReadPage();
    cli.WaitIdle();
    for (int window = 1; window < kRecords / kHistoryWindow; ++window) {
      page.URLLabel1.Click();
      cli.WaitIdle();
    }
  });
  const std::string file = std::filesystem::temp_directory_path() / ("zorvan-bench-history-" + std::to_string(getpid()) + ".txt");
  auto& state = dynamic_cast<THistoryState&>(*cli.Shell().PageSet().WorkerState(TPageId::History));
  state.exportPath = file;
  Measure("export", panel, cli, [&] {
    page.btnStart.Click();
    cli.WaitIdle();
  });
  std::filesystem::remove(file);
  cli.Disconnect();
  return 0;
}
