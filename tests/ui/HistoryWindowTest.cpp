// The history page in the whole window, offscreen: a read and an older window fill the grid
// row by row with the event texts and the colours of the message file.
#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include "base/Cp1251.h"
#include "pages/history/History.h"
#include "ui/Binder.h"
#include "ui/MainWindow.h"
#include "ui/Translation.h"

using namespace zorvan;

class HistoryWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QVERIFY(InstallRussianTranslation(*qApp)); }
  void twoWindowsShowColouredRowsWithEventTexts();
};

void HistoryWindowTest::twoWindowsShowColouredRowsWithEventTexts() {
  QTemporaryDir dir;
  MainWindow window(dir.path().toStdString() + "/");
  window.resize(1280, 800);
  window.show();
  TformHistory& page = *window.Shell().PageSet().Get<TformHistory>();
  page.messagesPath = ZORVAN_DATA_DIR "/Messages.txt";
  page.channelText = [](int n) { return W(n == 1 ? "GSM голос" : n == 2 ? "SMS" : "GPRS"); };

  // Through the connection dialog, to the built-in virtual panel.
  QTimer::singleShot(100, [&] {
    QDialog* dialog = window.ConnectDialogView();
    auto* ports = dialog->findChild<QComboBox*>("ComPorts");
    ports->setEditText(MainWindow::VirtualPanelPort());
    QTest::mouseClick(dialog->findChild<QPushButton*>("OKBtn"), Qt::LeftButton);
  });
  QTest::mouseClick(window.findChild<QToolButton*>("tbtnConnect"), Qt::LeftButton);
  auto* read = window.findChild<QToolButton*>("tbtnRead");
  QVERIFY(read->isEnabled());
  window.Shell().ShowPage(TPageId::History);
  auto* view = window.findChild<QWidget*>("formHistory");
  auto* grid = view->findChild<QTableWidget*>("StringGrid1");
  QVERIFY(grid->isVisible());

  QTest::mouseClick(read, Qt::LeftButton);
  // The built-in panel holds 150 events: the newest is 149, at the top.
  QTRY_COMPARE_WITH_TIMEOUT(grid->item(32, 0) ? grid->item(32, 0)->text() : QString(), QString("118"), 20000);
  QTRY_VERIFY_WITH_TIMEOUT(read->isEnabled(), 20000);
  QCOMPARE(grid->item(1, 0)->text(), QString("149"));
  emit view->findChild<QLabel*>("URLLabel1")->linkActivated("#");
  QTRY_COMPARE_WITH_TIMEOUT(grid->item(32, 0) ? grid->item(32, 0)->text() : QString(), QString("86"), 20000);
  QTRY_VERIFY_WITH_TIMEOUT(read->isEnabled(), 20000);
  QCOMPARE(grid->item(1, 0)->text(), QString("117"));

  // Row 0 is the header: the user resizes the columns there.
  QVERIFY(grid->isRowHidden(0));
  QCOMPARE(grid->horizontalHeaderItem(5)->text(), QString("Событие"));
  QCOMPARE(grid->horizontalHeader()->sectionSize(8), 210);
  int coloured = 0;
  for (int row = 1; row <= 32; ++row) {
    const QString qualifier = grid->item(row, 4)->text();
    if (qualifier.isEmpty()) continue;
    ++coloured;
    const std::string key = FromQt(grid->item(row, 3)->text()) + (qualifier == "Восстановление" ? "3" : "1");
    QCOMPARE(grid->item(row, 5)->text(), ToQt(page.Messages().EventText(key)));
    const int back = page.Messages().BackColor(key);
    QCOMPARE(grid->item(row, 7)->background().color(), QColor(back & 0xFF, (back >> 8) & 0xFF, (back >> 16) & 0xFF));
  }
  QVERIFY(coloured > 10);
  // The open page to a workbook: the file type chosen in the save dialog gives the extension.
  QTimer::singleShot(200, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    QVERIFY(dialog);
    QCOMPARE(dialog->nameFilters().size(), 2);
    dialog->selectNameFilter(dialog->nameFilters().at(1));
    emit dialog->filterSelected(dialog->nameFilters().at(1));
    // The suggested name comes first; the user types another, without an extension.
    auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    QVERIFY(name);
    QCOMPARE(name->text(), QString("История.xlsx"));
    name->setText("page");
    static_cast<QDialog*>(dialog)->accept();
  });
  emit view->findChild<QLabel*>("URLLabel3")->linkActivated("#");
  QFile workbook(dir.path() + "/page.xlsx");
  QVERIFY(workbook.open(QIODevice::ReadOnly));
  QCOMPARE(workbook.read(2), QByteArray("PK"));
  // The erase: no export; Yes to the first question; the warning offers OK and Cancel, and
  // Cancel ends it. Each erase question's Enter is the safe answer.
  int answered = 0;
  QStringList questions;
  QStringList defaults;
  bool okAndCancel = false;
  QTimer answerer;
  answerer.setInterval(50);
  QObject::connect(&answerer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || answered >= 3) return;
    questions << box->text();
    defaults << (box->defaultButton() ? box->defaultButton()->text().remove('&') : QString());
    switch (answered++) {
      case 0: box->button(QMessageBox::No)->click(); return;
      case 1: box->button(QMessageBox::Yes)->click(); return;
      default:
        okAndCancel = box->button(QMessageBox::Ok) && box->button(QMessageBox::Cancel);
        box->button(QMessageBox::Cancel)->click();
    }
  });
  answerer.start();
  emit view->findChild<QLabel*>("URLLabel5")->linkActivated("#");
  QTRY_COMPARE_WITH_TIMEOUT(answered, 3, 10000);
  QTRY_VERIFY_WITH_TIMEOUT(read->isEnabled(), 10000);
  answerer.stop();
  QCOMPARE(questions, QStringList({"Сохранить прочитанные записи истории в файл Excel перед удалением?",
                                   "Вы уверены, что хотите стереть историю?", "Её невозможно будет восстановить!"}));
  QCOMPARE(defaults, QStringList({"Да", "Нет", "Отмена"}));
  QVERIFY(okAndCancel);
  QCOMPARE(grid->item(1, 0)->text(), QString("117"));  // nothing erased, nothing reset

  // At the window's first size the columns still show their texts whole.
  window.resize(1000, 700);
  QCoreApplication::processEvents();
  for (int column : {1, 3, 5, 11}) {
    const int needed = static_cast<const QAbstractItemView*>(grid)->sizeHintForColumn(column);
    QVERIFY2(grid->horizontalHeader()->sectionSize(column) >= needed, qPrintable(QString::number(column)));
  }
  if (qEnvironmentVariableIsSet("ZORVAN_SHOT_DIR"))
    window.grab().save(qEnvironmentVariable("ZORVAN_SHOT_DIR") + "/history-default-size.png");
  window.resize(1280, 800);
  QCoreApplication::processEvents();
  if (qEnvironmentVariableIsSet("ZORVAN_SHOT_DIR"))
  {
    window.grab().save(qEnvironmentVariable("ZORVAN_SHOT_DIR") + "/history-two-windows.png");
    // The same with the columns widened, as a user drags them.
    for (const auto& [column, width] : {std::pair{1, 120}, {2, 70}, {3, 35}, {4, 110}, {5, 250}, {6, 50},
                                        {7, 45}, {8, 140}, {10, 65}, {11, 330}})
      page.StringGrid1.SetColumnWidth(column, width);
    QCoreApplication::processEvents();
    window.grab().save(qEnvironmentVariable("ZORVAN_SHOT_DIR") + "/history-two-windows-wide.png");
  }
  window.close();
}

QTEST_MAIN(HistoryWindowTest)
#include "HistoryWindowTest.moc"
