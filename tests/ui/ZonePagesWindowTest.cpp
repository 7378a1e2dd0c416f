// The loop, zone and partition pages in the main window against the built-in virtual panel:
// read, live loop values, a fire partition, plain switches. With ZORVAN_SHOT_DIR set it saves
// what the window shows.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QSvgRenderer>
#include <QSvgWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include <QElapsedTimer>
#include <QGraphicsEffect>
#include <QPlainTextEdit>
#include <QRegularExpression>

#include "link/Clock.h"
#include "pages/acp/Acp.h"
#include "sim/VirtualPanel.h"
#include "pages/razd/Razd.h"
#include "pages/shleif/Shleif.h"
#include "ui/Binder.h"
#include "ui/MainWindow.h"
#include "ui/Translation.h"
#include "tests/ui/WindowRig.h"

using namespace zorvan;

class ZonePagesWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QVERIFY(InstallRussianTranslation(*qApp)); }
  void loopZoneAndPartitionPagesAfterARead();
  void detectorPicturesSideBySide();
  void typedDelayAndThresholdGoAsTyped();
  void theLostLinkShowsOnTheLoopPage();
};

namespace {

void Shot(QWidget& widget, const QString& name) {
  if (qEnvironmentVariableIsSet("ZORVAN_SHOT_DIR")) widget.grab().save(qEnvironmentVariable("ZORVAN_SHOT_DIR") + "/" + name);
}

// Shows a page as a click on its tree node does.
void Show(MainWindow& window, const char* caption) {
  QVERIFY(test::ShowPageNode(window, caption));
  QApplication::processEvents();
}

// Reads the shown page: the commands go off while the worker reads (a short wait for that is
// not enough on a busy machine), and come back when it is done.
bool Read(MainWindow& window) {
  auto* read = window.findChild<QToolButton*>("tbtnRead");
  QTest::mouseClick(read, Qt::LeftButton);
  (void)QTest::qWaitFor([&] { return !read->isEnabled(); }, 2000);
  return QTest::qWaitFor([&] { return read->isEnabled(); }, 20000);
}

QScrollArea* Shown(MainWindow& window) {
  return qobject_cast<QScrollArea*>(window.findChild<QStackedWidget*>("pageArea")->currentWidget());
}

}  // namespace

void ZonePagesWindowTest::loopZoneAndPartitionPagesAfterARead() {
  QTemporaryDir dir;
  MainWindow window(dir.path().toStdString() + "/");
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  QVERIFY(test::ConnectToBuiltInPanel(window));
  TPageSet& pages = window.Shell().PageSet();
  TformACP& loops = *pages.Get<TformACP>();

  // The loop page: read, then open the first group; the live values move.
  Show(window, "Шлейфы");
  QVERIFY(!Shown(window)->horizontalScrollBar()->isVisible() && !Shown(window)->verticalScrollBar()->isVisible());
  Show(window, "Зоны");
  QVERIFY(!Shown(window)->horizontalScrollBar()->isVisible() && !Shown(window)->verticalScrollBar()->isVisible());
  Show(window, "Разделы");
  QVERIFY(!Shown(window)->horizontalScrollBar()->isVisible() && !Shown(window)->verticalScrollBar()->isVisible());
  // Room for an open threshold group in the pictures.
  window.resize(1100, 1080);
  Show(window, "Шлейфы");
  QVERIFY(Read(window));
  auto* kz = test::PageWidget<QLineEdit>(window, "formACP", "etZAMn1");
  QCOMPARE(kz->text(), QString("5,59"));
  auto* link = test::PageWidget<QLabel>(window, "formACP", "URL1");
  QVERIFY(link->isVisible());
  emit link->linkActivated("#");
  QTRY_VERIFY(test::PageWidget<QWidget>(window, "formACP", "RzGroupBox2n1")->isVisible());
  auto* live = test::PageWidget<QLineEdit>(window, "formACP", "etKOMtsn1");
  QTRY_VERIFY_WITH_TIMEOUT(live->text() != QString("обрыв"), 6000);
  QTest::qWait(300);
  const QString first = live->text();
  const int firstMarker = loops.tsn[1].Position();
  Shot(window, "loops-live-1.png");
  QTest::qWait(3500);
  QVERIFY(live->text() != first);
  QVERIFY(loops.tsn[1].Position() != firstMarker);
  Shot(window, "loops-live-2.png");
  QVERIFY(test::PageWidget<QSvgWidget>(window, "formACP", "viewPicture1")->isVisible());

  // Partitions, then partition 1 made a fire partition by a click.
  Show(window, "Разделы");
  QVERIFY(Read(window));
  auto* fire = test::PageWidget<QCheckBox>(window, "formRazd", "cbFire1");
  QVERIFY(fire->isEnabled());
  QTest::mouseClick(fire, Qt::LeftButton, {}, QPoint(6, fire->height() / 2));
  QVERIFY(pages.Get<TformRazd>()->Fire(1));
  Shot(window, "partitions.png");
  Show(window, "Зоны");
  TformShleif& zones = *pages.Get<TformShleif>();
  QVERIFY(zones.FireMark(1) && zones.FireMark(2) && !zones.FireMark(3));
  QCOMPARE(test::PageWidget<QLineEdit>(window, "formShleif", "etType2")->text(), QString("пожарный"));
  QCOMPARE(test::PageWidget<QComboBox>(window, "formShleif", "cbAdemco1")->currentText(), QString("118: Возможность пожара"));
  QVERIFY(test::PageWidget<QWidget>(window, "formShleif", "imFire1")->isVisible());
  QVERIFY(!Shown(window)->horizontalScrollBar()->isVisible());
  Shot(window, "zones-fire-partition.png");
  Show(window, "Шлейфы");
  emit link->linkActivated("#");
  QTRY_VERIFY(test::PageWidget<QWidget>(window, "formACP", "p2n1")->isVisible());
  Shot(window, "loops-fire-view.png");

  // Plain switches: three zones, no resistor fields nor threshold links.
  QTest::mouseClick(test::PageWidget<QRadioButton>(window, "formACP", "rzt1"), Qt::LeftButton);
  QVERIFY(loops.PlainSwitches());
  QVERIFY(!test::PageWidget<QLineEdit>(window, "formACP", "etNomZone11")->isVisible());
  QVERIFY(!link->isVisible());
  Shot(window, "loops-plain.png");
  Show(window, "Зоны");
  QVERIFY(test::PageWidget<QComboBox>(window, "formShleif", "cbNorm3")->isVisible());
  QVERIFY(!test::PageWidget<QComboBox>(window, "formShleif", "cbNorm4")->isVisible());
  Shot(window, "zones-plain.png");
  window.close();
}

void ZonePagesWindowTest::detectorPicturesSideBySide() {
  QTemporaryDir dir;
  MainWindow window(dir.path().toStdString() + "/");  // registers the pictures
  QWidget sheet;
  auto* grid = new QGridLayout(&sheet);
  const char* kinds[] = {"detector", "smoke"};
  const char* states[] = {"idle", "alarm", "fault"};
  for (int row = 0; row < 2; ++row)
    for (int column = 0; column < 3; ++column) {
      auto* picture = new QSvgWidget(QString(":/acp/pictures/%1_%2.svg").arg(kinds[row], states[column]), &sheet);
      QVERIFY(picture->renderer()->isValid());
      picture->setFixedSize(128, 160);
      grid->addWidget(picture, 2 * row, column);
      grid->addWidget(new QLabel(QString("%1 / %2").arg(kinds[row], states[column]), &sheet), 2 * row + 1, column,
                      Qt::AlignHCenter);
    }
  for (const char* background : {"loops_resistive", "loops_plain"}) {
    QSvgWidget picture(QString(":/acp/pictures/%1.svg").arg(background));
    QVERIFY(picture.renderer()->isValid());
  }
  sheet.show();
  QVERIFY(QTest::qWaitForWindowExposed(&sheet));
  Shot(sheet, "detector-pictures.png");
}

namespace {

QString LogText(MainWindow& window) { return window.findChild<QPlainTextEdit*>("Memo1")->toPlainText(); }

// Writes the shown page and waits until the commands come back.
bool Write(MainWindow& window) {
  auto* write = window.findChild<QToolButton*>("tbtnWrite");
  QTest::mouseClick(write, Qt::LeftButton);
  (void)QTest::qWaitFor([&] { return !write->isEnabled(); }, 2000);
  return QTest::qWaitFor([&] { return write->isEnabled(); }, 20000);
}

// Selects a field's whole text and types over it, as a user does, then leaves it.
void TypeOver(QLineEdit* field, const char* text) {
  field->setFocus(Qt::MouseFocusReason);
  QTRY_VERIFY(field->hasFocus());
  QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(field, QString::fromUtf8(text));
  QTest::keyClick(field, Qt::Key_Tab);
}

}  // namespace

void ZonePagesWindowTest::typedDelayAndThresholdGoAsTyped() {
  QTemporaryDir dir;
  MainWindow window(dir.path().toStdString() + "/");
  window.resize(1100, 1000);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  QVERIFY(test::ConnectToBuiltInPanel(window));
  QApplication::setActiveWindow(&window);
  QVERIFY(QTest::qWaitForWindowActive(&window));

  // A delay typed over the whole field is the number typed.
  Show(window, "Зоны");
  QVERIFY(Read(window));
  auto* delay = test::PageWidget<QLineEdit>(window, "formShleif", "meTO1");
  struct Case {
    const char* typed;
    const char* shown;
  } cases[] = {{"45", "045"}, {"7", "007"}, {"120", "120"}, {"300", "254"}};
  for (const Case& c : cases) {
    TypeOver(delay, c.typed);
    QCOMPARE(delay->text(), QString(c.shown));
  }
  TypeOver(delay, "45");
  QVERIFY(Write(window));
  const QRegularExpression zoneOne("-> com: \\+z0=\\w+2D$", QRegularExpression::MultilineOption);
  QVERIFY2(LogText(window).contains(zoneOne), qPrintable(LogText(window).right(600)));

  // A threshold typed in kilo-ohms moves its thumb and is written as that value.
  Show(window, "Шлейфы");
  QVERIFY(Read(window));
  emit test::PageWidget<QLabel>(window, "formACP", "URL1")->linkActivated("#");
  auto* group = test::PageWidget<QWidget>(window, "formACP", "RzGroupBox2n1");
  QTRY_VERIFY(group->isVisible());
  // A read of the same loop type leaves the open group open.
  QVERIFY(Read(window));
  QVERIFY(group->isVisible());
  TformACP& loops = *window.Shell().PageSet().Get<TformACP>();
  auto* second = test::PageWidget<QLineEdit>(window, "formACP", "etZAMn1");
  TypeOver(second, "4.0");
  // 4 kilo-ohm is device value 320, slider position 305.
  QTRY_COMPARE(loops.tsn[1].Thumbs().at(1), 305);
  QCOMPARE(loops.ts2n[1].Thumbs().at(1), 305);
  QVERIFY(second->text().startsWith("4"));
  // Past its neighbour a threshold stops at it.
  TypeOver(test::PageWidget<QLineEdit>(window, "formACP", "etZAM2n1"), "9");
  QTRY_COMPARE(loops.tsn[1].Thumbs().at(2), 305);
  TypeOver(test::PageWidget<QLineEdit>(window, "formACP", "etZAM2n1"), "3,16");
  QTRY_COMPARE(loops.tsn[1].Thumbs().at(2), 371);
  QVERIFY(Write(window));
  QVERIFY2(LogText(window).contains(QRegularExpression("-> com: \\+t01=140$", QRegularExpression::MultilineOption)),
           qPrintable(LogText(window).right(600)));
  QVERIFY(LogText(window).contains(QRegularExpression("-> com: \\+t02=182$", QRegularExpression::MultilineOption)));
  window.close();
}

void ZonePagesWindowTest::theLostLinkShowsOnTheLoopPage() {
  // Time runs five times faster for the time-outs; the times reported are the program's.
  constexpr double kScale = 0.2;
  TScopedTimeScale fast(kScale);
  // One poll of a loop that does not answer: three tries of 4.5 s.
  constexpr double kFailedPollMs = 3 * 4500;
  for (const bool pulled : {false, true}) {
    sim::TVirtualPanel panel;
    const std::string port = panel.Start();
    QTemporaryDir dir;
    MainWindow window(dir.path().toStdString() + "/");
    window.resize(1100, 1000);
    window.show();
    QTimer::singleShot(100, [&] {
      QDialog* dialog = window.ConnectDialogView();
      dialog->findChild<QComboBox*>("ComPorts")->setEditText(QString::fromStdString(port));
      QTest::mouseClick(dialog->findChild<QPushButton*>("OKBtn"), Qt::LeftButton);
    });
    QTest::mouseClick(window.findChild<QToolButton*>("tbtnConnect"), Qt::LeftButton);
    QVERIFY(window.Shell().Connected());
    Show(window, "Шлейфы");
    TformACP& loops = *window.Shell().PageSet().Get<TformACP>();
    auto* live = test::PageWidget<QLineEdit>(window, "formACP", "etKOMtsn1");
    auto* picture = test::PageWidget<QWidget>(window, "formACP", "viewPicture1");
    // A live value has come: the text beside the slider is no longer the start value.
    QTRY_VERIFY_WITH_TIMEOUT(live->text() != QString::fromUtf8("обрыв") && !live->text().isEmpty(), 10000);
    QVERIFY(loops.Live(1) == TLiveState::Fresh && live->isEnabled());
    QVERIFY(!picture->graphicsEffect());

    panel.AddFault({pulled ? sim::TFaultKind::CloseLine : sim::TFaultKind::Silent, "", -1});
    QElapsedTimer clock;
    clock.start();
    bool greyed = false;
    QVERIFY(QTest::qWaitFor(
        [&] {
          greyed = greyed || picture->graphicsEffect() != nullptr;
          return live->text() == QString::fromUtf8("нет связи");
        },
        30000));
    const double shownAfterMs = static_cast<double>(clock.elapsed()) / kScale;
    qInfo("%s: \"нет связи\" after %.1f s on the panel's clock", pulled ? "cable pulled" : "panel silent",
          shownAfterMs / 1000);
    // Within two failed polls (and the poll's own spacing, and a busy machine's slack), and
    // the pictures grey from the first.
    QVERIFY2(shownAfterMs <= 2 * kFailedPollMs + 2 * 2000 + 5000, qPrintable(QString::number(shownAfterMs)));
    QVERIFY(greyed || picture->graphicsEffect());
    QVERIFY(!live->isEnabled());
    QVERIFY(picture->graphicsEffect());
    Shot(window, pulled ? "loops-cable-pulled.png" : "loops-panel-silent.png");
    window.close();
  }
}

QTEST_MAIN(ZonePagesWindowTest)
#include "ZonePagesWindowTest.moc"
