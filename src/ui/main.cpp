// zorvan-config: the configuration program of the Zorvan GSM/GPRS alarm panel.
#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstring>
#include <memory>

#include "base/ProgramFolders.h"
#include "ui/Binder.h"
#include "ui/MainWindow.h"
#include "ui/Translation.h"

namespace {

// What the options are, as --help prints them.
struct TOptions {
  QCommandLineOption port{"port", "Preselect the serial port PATH in the connection dialog.", "PATH"};
  QCommandLineOption virtualPanel{"virtual", "Preselect the built-in virtual panel."};

  void AddTo(QCommandLineParser& parser) const {
    parser.setApplicationDescription("Configuration program of the Zorvan GSM/GPRS alarm panel");
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(port);
    parser.addOption(virtualPanel);
  }
};

void NameTheProgram() {
  QCoreApplication::setApplicationName("zorvan-config");
  QCoreApplication::setApplicationVersion(ZORVAN_VERSION);
}

// --help and --version only print and exit: they need no display, so they are answered before
// the window system is opened (which aborts without a display).
bool OnlyPrints(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (std::strcmp(arg, "--") == 0) return false;
    if (std::strcmp(arg, "-h") == 0 || std::strcmp(arg, "-?") == 0 || std::strcmp(arg, "--help") == 0 ||
        std::strcmp(arg, "--help-all") == 0 || std::strcmp(arg, "-v") == 0 || std::strcmp(arg, "--version") == 0)
      return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const TOptions options;
  QCommandLineParser parser;
  options.AddTo(parser);
  if (OnlyPrints(argc, argv)) {
    QCoreApplication app(argc, argv);
    NameTheProgram();
    parser.process(app);  // prints and exits
    return 0;
  }
  QApplication app(argc, argv);
  NameTheProgram();
  if (!zorvan::InstallRussianTranslation(app))
    qWarning("Qt's Russian translation is not installed (Debian package qt6-translations-l10n)");
  parser.process(app);
  const zorvan::TProgramFolders folders = zorvan::ProgramFolders("zorvan-config");
  zorvan::MainWindow window(folders.config, nullptr, folders.state);
  if (parser.isSet(options.port))
    window.Shell().ConnectDialog().Ports().SetText(zorvan::FromQt(parser.value(options.port)));
  else if (parser.isSet(options.virtualPanel))
    window.Shell().ConnectDialog().Ports().SetText(zorvan::FromQt(zorvan::MainWindow::VirtualPanelPort()));
  window.show();
  return QApplication::exec();
}
