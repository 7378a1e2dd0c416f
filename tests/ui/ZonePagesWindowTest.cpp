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

#include "pages/acp/Acp.h"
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

QTEST_MAIN(ZonePagesWindowTest)
#include "ZonePagesWindowTest.moc"
