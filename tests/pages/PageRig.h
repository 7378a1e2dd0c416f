#pragma once
// A page test's rig: the shell without a window, connected to a virtual panel on a pty.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/HeadlessView.h"
#include "base/Cp1251.h"
#include "link/Clock.h"
#include "sim/VirtualPanel.h"

namespace zorvan::test {

inline sim::TPanelOptions Unthrottled(std::string version = "09.005.012") {
  sim::TPanelOptions options;
  options.version = std::move(version);
  options.lineRate = 0;
  return options;
}

// Whether a line of the main window's log holds the text (UTF-8).
inline bool Logged(TShell& shell, const std::string& utf8) {
  for (const std::string& line : shell.Main().Log().Lines())
    if (Cp1251ToUtf8(line).find(utf8) != std::string::npos) return true;
  return false;
}

struct TPageRig {
  explicit TPageRig(sim::TPanelOptions options = Unthrottled(), std::string name = "page")
      : dir(std::filesystem::temp_directory_path() / ("zorvan-" + name + "-" + std::to_string(getpid()))),
        panel(std::move(options)) {
    std::filesystem::create_directories(dir);
    device = panel.Start();
    shell.SetView(&view);
    shell.Start();
    view.onConnectDialog = [this](TConnectDialog& dialog) { dialog.Ports().SetText(device); };
    view.progressLimitMs = 10000;
  }
  ~TPageRig() {
    shell.Disconnect();
    std::filesystem::remove_all(dir);
  }
  // The panel refuses a line from now on (a test's own fault).
  bool refusing = false;
  bool Connect() {
    shell.Connect();
    shell.Drain();
    return shell.Connected();
  }
  void Tick() { view.Tick(); }
  // Runs a command that posts a request and waits until the worker is idle again.
  void Run(const std::function<void()>& command) {
    command();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (shell.Busy() && std::chrono::steady_clock::now() < until) Tick();
    shell.Drain();
  }
  void ReadPage(const std::string& page) {
    shell.ShowPage(page);
    Run([&] { shell.ReadPage(); });
  }
  void WritePage(const std::string& page) {
    shell.ShowPage(page);
    Run([&] { shell.WritePage(); });
  }
  void RunFor(int realMs) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(realMs);
    while (std::chrono::steady_clock::now() < until) Tick();
  }
  bool Sent(const std::string& line) const {
    auto lines = panel.ReceivedLines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  long Count(const std::string& line) const {
    auto lines = panel.ReceivedLines();
    return std::count(lines.begin(), lines.end(), line);
  }
  // The lines the panel received since the mark.
  std::vector<std::string> SentSince(std::size_t mark) const {
    auto lines = panel.ReceivedLines();
    return {lines.begin() + static_cast<long>(std::min(mark, lines.size())), lines.end()};
  }
  std::size_t Mark() const { return panel.ReceivedLines().size(); }
  // The write commands since the mark, with their values; the authorisation is none.
  std::vector<std::string> WritesSince(std::size_t mark) const {
    std::vector<std::string> writes;
    for (const std::string& line : SentSince(mark))
      if (line.find('=') != std::string::npos && line.rfind("+id=", 0) != 0) writes.push_back(line);
    return writes;
  }
  // Writes one command to the panel's own store, as if it had been configured before.
  void Preset(const std::string& line) { panel.Parameters().Answer(line); }

  std::filesystem::path dir;
  sim::TVirtualPanel panel;
  std::string device;
  TShell shell{dir.string() + "/"};
  THeadlessView view{shell};
};

// A write of only what changed after a read: what the panel is made to hold or answer first,
// the user's edit, and the write commands that must go (and nothing else).
struct TChangedOnlyCase {
  const char* what;
  std::function<void(TPageRig&)> before;
  std::function<void(TPageSet&)> change;
  std::vector<std::string> sent;
};

// Before a read: the panel answers a read of `name` ("CA") with `value`, whatever it holds.
inline std::function<void(TPageRig&)> Answering(std::string name, std::string value) {
  return [=](TPageRig& rig) {
    rig.panel.Parameters().Override(name, [value](const sim::TCommand&) { return sim::TAnswer::Ok(value); });
  };
}

// Before a read: a read of the page that learns what the panel holds, and from then on the
// panel refuses the line ("+CA").
inline std::function<void(TPageRig&)> RefusedAfterARead(std::string page, std::string line) {
  return [=](TPageRig& rig) {
    rig.ReadPage(page);
    rig.panel.AddFault({sim::TFaultKind::Err, line, -1});
    rig.refusing = true;
  };
}

// On a connection of its own: the panel is prepared, the page read with faults as prepared,
// the faults cleared, the edit made and the page written with only what changed; gives the
// write commands sent.
inline std::vector<std::string> WriteChangedAfterRead(const std::string& page, const TChangedOnlyCase& c) {
  TPageRig rig;
  if (!rig.Connect()) return {"not connected"};
  rig.shell.SetChangedOnly(true);
  if (c.before) c.before(rig);
  {
    // A refused read waits out its tries: that read alone runs on a fast clock, since on a fast
    // clock the other steps' short waits would be at the mercy of a busy machine.
    std::optional<TScopedTimeScale> fast;
    if (rig.refusing) fast.emplace(0.05);
    rig.ReadPage(page);
  }
  rig.panel.ClearFaults();
  if (c.change) c.change(rig.shell.PageSet());
  const std::size_t mark = rig.Mark();
  rig.WritePage(page);
  // What a failed read left is not sent: each such parameter follows the writes, named.
  std::vector<std::string> sent = rig.WritesSince(mark);
  for (const TShell::TParamRecord& failure : rig.shell.Failures()) {
    if (failure.reason.find(W("не отправлено")) != 0) return {"write failed"};
    sent.push_back("not sent: " + failure.command);
  }
  return sent;
}

}  // namespace zorvan::test
