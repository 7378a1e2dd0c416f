// The time from a click on the window's "read" button to the first byte of the page's first
// command at the virtual panel, measured in the window's shell (offscreen), several times.
//   zorvan-bench-click [PAGE] [CLICKS]
#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "sim/VirtualPanel.h"
#include "ui/MainWindow.h"

using namespace zorvan;

namespace {

double NowMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const char* page = argc > 1 ? argv[1] : "formGPRS";
  const int clicks = argc > 2 ? std::atoi(argv[2]) : 10;
  QTemporaryDir dir;
  sim::TVirtualPanel panel;  // the cable's line rate
  const std::string port = panel.Start();
  MainWindow window(dir.path().toStdString() + "/");
  window.show();
  window.Shell().ConnectDialog().Ports().SetText(port);
  QTimer::singleShot(50, [&] { window.ConnectDialogView()->findChild<QPushButton*>("OKBtn")->click(); });
  window.Shell().Connect();
  if (!window.Shell().Connected()) {
    std::fprintf(stderr, "bench: the window did not connect\n");
    return 1;
  }
  window.Shell().ShowPage(page);
  auto* read = window.findChild<QToolButton*>("tbtnRead");
  std::vector<double> delays;
  for (int i = 0; i < clicks; ++i) {
    // Let the connection settle into its idle cycle, as between two clicks of a user.
    const double settle = NowMs() + 300;
    while (NowMs() < settle) QApplication::processEvents(QEventLoop::AllEvents, 10);
    const auto before = panel.BytesReceived();
    const double start = NowMs();
    read->click();
    while (panel.BytesReceived() == before && NowMs() - start < 5000) QApplication::processEvents();
    delays.push_back(NowMs() - start);
    while (window.Shell().Busy()) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
  }
  window.Shell().Disconnect();
  std::sort(delays.begin(), delays.end());
  std::printf("click on \"read\" to the first byte at the panel (%s, %d clicks): min %.2f ms, median %.2f ms, max %.2f ms\n",
              page, clicks, delays.front(), delays[delays.size() / 2], delays.back());
  return 0;
}
