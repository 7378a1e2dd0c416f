// Write only what changed against a full write all, through the virtual GSM modem at 9600 bit/s
// (10 bits a character): read all, change one field, then write all with the option on; change
// the field again and write all with the option off. Prints the bytes and the times side by side.
//   zorvan-bench-changed [PAGE FIELD VALUE1 VALUE2]
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include "cli/CliShell.h"
#include "sim/VirtualPanel.h"

using namespace zorvan;

namespace {

constexpr double kBytesPerSecond = 9600.0 / 10.0;

struct TResult {
  unsigned long long bytes = 0;
  double wall = 0;
  int skipped = 0;
  bool failed = false;
};

TResult WriteAll(sim::TVirtualPanel& panel, TShell& shell) {
  TResult r;
  const auto before = panel.BytesReceived() + panel.BytesSent();
  const auto start = std::chrono::steady_clock::now();
  shell.WriteAllPages();
  while (shell.Busy()) shell.Tick(0.05);
  shell.Tick();
  r.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  r.bytes = panel.BytesReceived() + panel.BytesSent() - before;
  r.skipped = shell.Device().SkippedWrites();
  r.failed = !shell.Failures().empty();
  return r;
}

void Print(const char* what, const TResult& r) {
  std::printf("%-26s bytes %6llu  line %7.3f s  wall %7.3f s  left out %3d%s\n", what, r.bytes,
              static_cast<double>(r.bytes) / kBytesPerSecond, r.wall, r.skipped, r.failed ? "  (with failures)" : "");
}

}  // namespace

int main(int argc, char** argv) {
  const std::string page = argc > 4 ? argv[1] : "formGPRS";
  const std::string field = argc > 4 ? argv[2] : "etSIM1Phone";
  const std::string first = argc > 4 ? argv[3] : "*98#";
  const std::string second = argc > 4 ? argv[4] : "*97#";
  sim::TPanelOptions options;
  options.lineRate = kBytesPerSecond;
  sim::TModemOptions modem;
  modem.enabled = true;
  sim::TVirtualPanel panel(options, modem);
  TCliConnection connection;
  connection.port = panel.Start();
  connection.phone = "89001234567";
  TCliShell cli(connection);
  TShell& shell = cli.Shell();
  if (cli.Connect()) {
    std::fprintf(stderr, "bench: no connection to the virtual panel\n");
    return 1;
  }
  TPage* target = shell.FindPage(page);
  if (!target || !target->Find(field)) {
    std::fprintf(stderr, "bench: no field %s on %s\n", field.c_str(), page.c_str());
    return 1;
  }
  // The option on before the read, as a user has it: a read may then learn more (the channels
  // page's empty direction slots).
  shell.SetChangedOnly(true);
  shell.ReadAllPages();
  while (shell.Busy()) shell.Tick(0.05);
  shell.Tick();
  (*target)[field].SetText(first);
  const TResult changed = WriteAll(panel, shell);
  (*target)[field].SetText(second);
  shell.SetChangedOnly(false);
  const TResult full = WriteAll(panel, shell);
  cli.Disconnect();
  std::printf("9600 bit/s through the virtual modem; read all, then %s.%s changed before each write all\n", page.c_str(),
              field.c_str());
  Print("write all, changed only", changed);
  Print("write all, everything", full);
  std::printf("time saved: %.1f %%\n", 100.0 * (1.0 - changed.wall / full.wall));
  return changed.failed || full.failed ? 1 : 0;
}
