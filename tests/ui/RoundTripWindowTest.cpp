// Property tests of the whole program in the window, over generated panel states: the window
// saves the same file as the tool from the same panel, and its read all then write all, with
// or without a settings file between them, leaves every parameter of the panel as it was.
// ZORVAN_PROPERTY_STATES runs more states, ZORVAN_PROPERTY_SEED others.
#include <QComboBox>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include "base/Cp1251.h"
#include "base/IniFile.h"
#include "cli/Cli.h"
#include "sim/VirtualPanel.h"
#include "tests/cli/PanelStates.h"
#include "tests/ui/WindowRig.h"
#include "ui/MainWindow.h"
#include "ui/Translation.h"

using namespace zorvan;

class RoundTripWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QVERIFY(InstallRussianTranslation(*qApp)); }
  void windowAndToolAgreeAndRoundTripsChangeNothing();
};

namespace {

// The window is slower than the tool: fewer states per run.
constexpr int kStatesPerRun = 6;

bool ConnectTo(MainWindow& window, const std::string& port) {
  QTimer::singleShot(100, [&] {
    QDialog* dialog = window.ConnectDialogView();
    auto* ports = dialog->findChild<QComboBox*>("ComPorts");
    ports->setEditText(QString::fromStdString(port));
    QTest::mouseClick(dialog->findChild<QPushButton*>("OKBtn"), Qt::LeftButton);
  });
  QTest::mouseClick(window.findChild<QToolButton*>("tbtnConnect"), Qt::LeftButton);
  return QTest::qWaitFor([&] { return window.findChild<QToolButton*>("tbtnReadAll")->isEnabled(); }, 10000);
}

// The page sections of a settings file, one "[section] key=value" line each; the connection,
// the history's column widths and the window's placement are no page values.
std::vector<std::string> PageLines(const TIniFile& ini) {
  std::vector<std::string> lines;
  for (const std::string& section : ini.Sections()) {
    if (section == "Connect" || section == "formHistory") continue;
    for (const std::string& key : ini.Keys(section)) {
      // The loops' live state texts are the last poll's, not configuration: the tool saves after
      // its connection has ended ("нет связи"), the window while it is still polling.
      if (section == "formACP" && key.rfind("etKOMts", 0) == 0) continue;
      lines.push_back("[" + section + "] " + key + "=" + ini.ReadString(section, key, ""));
    }
  }
  return lines;
}

QString Joined(const std::vector<std::string>& lines) {
  QString text;
  for (const std::string& line : lines) text += "\n" + QString::fromStdString(Cp1251ToUtf8(line));
  return text;
}

}  // namespace

void RoundTripWindowTest::windowAndToolAgreeAndRoundTripsChangeNothing() {
  // The closing messages of read all and write all are acknowledged as the user would.
  QTimer acknowledge;
  QObject::connect(&acknowledge, &QTimer::timeout, [] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->accept();
  });
  acknowledge.start(20);
  test::TStateGenerator generator(test::PropertySeed());
  const int count = test::PropertyStateCount(kStatesPerRun);
  for (int i = 0; i < count; ++i) {
    const test::TPanelState state = generator.Next(i % 2 ? 101 : 9, i % 4 < 2 ? 5 : 3);
    const QString where = QString("state %1 of seed %2: %3")
                              .arg(i)
                              .arg(test::PropertySeed())
                              .arg(QString::fromStdString(state.Describe()));
    sim::TPanelOptions options;
    options.lineRate = 0;
    options.version = state.version;
    sim::TVirtualPanel panel(options);
    const std::string port = panel.Start();
    std::string refused;
    QVERIFY2(test::SetUp(panel, state, refused), qPrintable(where + " refused " + QString::fromStdString(refused)));

    QTemporaryDir dir;
    const std::string toolFile = dir.path().toStdString() + "/tool.ini";
    QCOMPARE(RunCli({"--port", port, "read", "all", "--save", toolFile}), 0);
    const auto reads = test::ParameterReads(panel, 0);
    const test::TSnapshot before = test::Snapshot(panel, reads);

    MainWindow window(dir.path().toStdString() + "/");
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY2(ConnectTo(window, port), qPrintable(where));
    QVERIFY(test::RunCommand(window, "tbtnReadAll"));
    QVERIFY2(window.Shell().Failures().empty(), qPrintable(where));

    // The same panel gives the same file, shown pages or not.
    TIniFile tool, shown;
    QVERIFY(tool.LoadFromFile(toolFile));
    window.Shell().SaveSettings(shown);
    const std::vector<std::string> shownLines = PageLines(shown), toolLines = PageLines(tool);
    for (std::size_t line = 0; line < std::max(shownLines.size(), toolLines.size()); ++line) {
      const std::string inWindow = line < shownLines.size() ? shownLines[line] : "(none)";
      const std::string inTool = line < toolLines.size() ? toolLines[line] : "(none)";
      QVERIFY2(inWindow == inTool, qPrintable(where + ": the window saves " + QString::fromStdString(Cp1251ToUtf8(inWindow)) +
                                             ", the tool " + QString::fromStdString(Cp1251ToUtf8(inTool))));
    }

    // Written back as read: nothing changes.
    QVERIFY(test::RunCommand(window, "tbtnWriteAll"));
    QVERIFY2(window.Shell().Failures().empty(), qPrintable(where));
    // The window's start settings do not ask for the quick-1 column, so it is hidden and quick
    // arming 1 goes on, as through a settings file; everything else comes back as it was.
    QVERIFY2(test::Defects(state.family, before, test::Snapshot(panel, reads), true).empty(),
             qPrintable(where + Joined(test::Defects(state.family, before, test::Snapshot(panel, reads), true))));

    // Through the saved file: only what a file changes on purpose.
    QVERIFY(window.Shell().LoadSettings(shown));
    QVERIFY(test::RunCommand(window, "tbtnWriteAll"));
    QVERIFY2(window.Shell().Failures().empty(), qPrintable(where));
    const auto defects = test::Defects(state.family, before, test::Snapshot(panel, reads), true);
    QVERIFY2(defects.empty(), qPrintable(where + Joined(defects)));
    window.Shell().Disconnect();
  }
}

QTEST_MAIN(RoundTripWindowTest)
#include "RoundTripWindowTest.moc"
