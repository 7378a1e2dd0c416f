// The long operations of the command-line tool's shell against the virtual panel at a line's
// rate, each as the ratio of its wall time to the line time of the bytes that crossed the line
// (counted by the virtual panel): terminal round trips of "+v", read all and write all of every
// page the catalogue builds. On the programming cable (19200 bit/s, 8N2: 11 bits a character)
// or, with --modem, through the virtual GSM modem at 9600 bit/s (8N1: 10 bits a character).
//   zorvan-bench-line [--modem] [ROUND_TRIPS]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "cli/CliShell.h"
#include "sim/VirtualPanel.h"

using namespace zorvan;

namespace {

struct TLine {
  double bitsPerSecond;
  double bitsPerCharacter;
  double BytesPerSecond() const { return bitsPerSecond / bitsPerCharacter; }
};

int Measure(const char* what, sim::TVirtualPanel& panel, TShell& shell, const TLine& line,
            const std::function<bool()>& operation) {
  const auto before = panel.BytesReceived() + panel.BytesSent();
  const auto start = std::chrono::steady_clock::now();
  const bool ok = operation();
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const auto bytes = panel.BytesReceived() + panel.BytesSent() - before;
  const double lineTime = static_cast<double>(bytes) / line.BytesPerSecond();
  std::printf("%-12s bytes %6llu  line %7.3f s  wall %7.3f s  ratio %.3f%s\n", what,
              static_cast<unsigned long long>(bytes), lineTime, wall, wall / lineTime,
              ok && shell.Failures().empty() ? "" : "  (with failures)");
  std::fflush(stdout);
  return ok ? 0 : 1;
}

// Serves the worker until it has finished its request, as the tool does, but polling tightly:
// the loop's own latency is not what is measured.
void Serve(TShell& shell) {
  while (shell.Busy()) shell.Tick(0.05);
  shell.Tick();
}

}  // namespace

int main(int argc, char** argv) {
  bool modem = false;
  int trips = 100;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--modem") == 0) modem = true;
    else trips = std::atoi(argv[i]);
  }
  const TLine line = modem ? TLine{9600, 10} : TLine{19200, 11};
  sim::TPanelOptions options;  // a family-9 variant-5 panel, think time off
  options.lineRate = line.BytesPerSecond();
  sim::TModemOptions modemOptions;
  modemOptions.enabled = modem;
  sim::TVirtualPanel panel(options, modemOptions);
  TCliConnection connection;
  connection.port = panel.Start();
  if (modem) connection.phone = "89001234567";
  TCliShell cli(connection);
  TShell& shell = cli.Shell();
  if (cli.Connect()) {
    std::fprintf(stderr, "bench: no connection to the virtual panel\n");
    return 1;
  }
  std::printf("%s\n", modem ? "9600 bit/s through the virtual modem (10 bits a character)"
                            : "19200 bit/s on the cable (11 bits a character)");
  int failed = 0;
  shell.Terminal()["Edit1"].SetText("+v");
  failed |= Measure("round trips", panel, shell, line, [&] {
    for (int i = 0; i < trips; ++i) {
      shell.Terminal()["Button1"].Click();
      Serve(shell);
      if (!shell.Device().TerminalAnswered()) return false;
    }
    return true;
  });
  failed |= Measure("read all", panel, shell, line, [&] {
    shell.ReadAllPages();
    Serve(shell);
    return true;
  });
  failed |= Measure("write all", panel, shell, line, [&] {
    shell.WriteAllPages();
    Serve(shell);
    return true;
  });
  cli.Disconnect();
  return failed;
}
