// The firmware update windows in the whole program, offscreen, against the virtual panel's
// boot loader on a fast clock. With ZORVAN_SHOTS set to a folder, the dialogs are saved there.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <algorithm>
#include <fstream>

#include "base/Cp1251.h"
#include "link/Clock.h"
#include "sim/VirtualPanel.h"
#include "ui/MainWindow.h"
#include "ui/UpdateDialogs.h"

using namespace zorvan;

// Qt Test runs each private slot as one test case, in the order declared. Each case builds its own
// main window over a fresh temporary folder, so no case depends on another.
class UpdateWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void updateOfferedAfterConnectingFlashesAndReconnects();
  void aDroppedCallResumesWhenTheUpdateIsStartedAgain();
  void hexFileDialogShowsTheFileAndFlashesIt();
  void aFailureAndAnAbortAfterTheEraseSayTheMemoryIsErased();
  void updateWhileDisconnectedSaysSoBeforeAnyWarning();
};

namespace {

// The panel reports version 09.005.006, older than the REV 09.005.007 that the window title
// announces. This difference is what makes the window offer an update as soon as it connects.
sim::TPanelOptions Offered() {
  sim::TPanelOptions options;
  options.version = "09.005.006";
  options.typepan = "0001";
  options.lineRate = 0;
  return options;
}

// Does nothing unless ZORVAN_SHOTS is set. The image format follows the name's extension, so the
// callers' ".png" names give PNG files.
void Shot(QWidget* widget, const char* name) {
  const QByteArray folder = qgetenv("ZORVAN_SHOTS");
  if (folder.isEmpty()) return;
  widget->grab().save(QString::fromUtf8(folder) + "/" + name);
}

// Connects through the connection dialog to the given port (a modem call when phone is set).
// With a shot name, the main window is saved as the connection dialog shows.
void ConnectTo(MainWindow& window, const std::string& port, const std::string& phone = {}, const char* shot = nullptr) {
  // Combo index 0 is a direct line and index 1 a modem call, picked by whether a phone number is
  // given. ApplyConnectType runs before the number is set.
  TConnectDialog& dialog = window.Shell().ConnectDialog();
  dialog.ConnectType().SetItemIndex(phone.empty() ? 0 : 1);
  dialog.ApplyConnectType();
  dialog.Phones().SetText(phone);
  // Armed before the caller's click because the connection dialog runs modally and the click only
  // returns once it closes. The port is captured by copy, since the lambda runs after ConnectTo
  // has returned; the window must outlive it.
  QTimer::singleShot(50, [&window, port, shot] {
    if (shot) Shot(&window, shot);
    QDialog* view = window.ConnectDialogView();
    view->findChild<QComboBox*>("ComPorts")->setEditText(QString::fromStdString(port));
    QTest::mouseClick(view->findChild<QPushButton*>("OKBtn"), Qt::LeftButton);
  });
}

// Assumes a QLabel of that name exists under root; a missing one is dereferenced as null.
QString Text(QWidget* root, const char* name) { return root->findChild<QLabel*>(name)->text(); }

// rfind with position 0 is a starts-with test. A prefix such as "+W" counts every received line
// beginning with it.
int Count(const sim::TVirtualPanel& panel, const std::string& prefix) {
  int n = 0;
  for (const auto& line : panel.ReceivedLines()) n += line.rfind(prefix, 0) == 0;
  return n;
}

}  // namespace

// A time scale of 0.025 runs the program's time-outs forty times faster, and the offscreen wait
// limits below are sized for that.
void UpdateWindowTest::updateOfferedAfterConnectingFlashesAndReconnects() {
  TScopedTimeScale fast(0.025);
  sim::TVirtualPanel panel(Offered());
  const std::string port = panel.Start();
  QTemporaryDir dir;
  MainWindow window(dir.path().toStdString() + "/");
  window.resize(1000, 700);
  window.show();
  QVERIFY(window.windowTitle().endsWith(" (Update REV 09.005.007)"));
  // An auto-answer of 1 accepts the question shown after connecting, so the update dialog opens
  // without a user.
  window.Firmware().autoAnswer = 1;
  ConnectTo(window, port);
  // The click blocks in the modal connection dialog until the timer armed by ConnectTo presses OK.
  window.Shell().Main()["tbtnConnect"].Click();
  // The update is offered right after the connection.
  QDialog* dialog = window.Firmware().UpdateView();
  QTRY_VERIFY(dialog->isVisible());
  QCOMPARE(dialog->windowTitle(), QString::fromUtf8("Перепрошивка панели"));
  QCOMPARE(Text(dialog, "lbNewName"), QString("REV 09.005.007"));
  QCOMPARE(Text(dialog, "lbOldName"), QString("09.005.006"));
  // While the update dialog is up, the main window is disabled.
  QVERIFY(!window.isEnabled());
  QVERIFY(!dialog->findChild<QLabel*>("lbTimeAfter")->isVisible());

  QTest::mouseClick(dialog->findChild<QPushButton*>("btnUpdateVer"), Qt::LeftButton);
  auto* bar = dialog->findChild<QProgressBar*>("RzProgressBar1");
  // The bar's maximum is fixed at 1927 before any writing starts. It is larger than the 1622 write
  // lines counted later, so the bar counts more than write commands.
  QCOMPARE(bar->maximum(), 1927);
  // A value above 600 catches the dialog mid-flash, when the time-left label and the disabled
  // start button can be checked.
  QTRY_VERIFY_WITH_TIMEOUT(bar->value() > 600, 20000);
  QCOMPARE(Text(dialog, "lbError"), QString::fromUtf8("Идет загрузка новой версии прошивки..."));
  QVERIFY(dialog->findChild<QLabel*>("lbTimeLost")->isVisible());
  QVERIFY(!dialog->findChild<QPushButton*>("btnUpdateVer")->isEnabled());
  Shot(dialog, "update-writing.png");
  QTRY_COMPARE_WITH_TIMEOUT(Text(dialog, "lbError"), QString::fromUtf8("Перепрошивка успешно завершена!"), 30000);
  QCOMPARE(bar->value(), 1927);
  auto* exit = dialog->findChild<QPushButton*>("btnExit");
  QCOMPARE(exit->text(), QString::fromUtf8("Завершить перепрошивку"));
  QVERIFY(!dialog->findChild<QLabel*>("lbNewName")->isVisible());
  QCOMPARE(Text(dialog, "lbOldName"), QString("REV 09.005.007"));
  Shot(dialog, "update-success.png");
  // One erase ("+BE") and 1622 writes ("+W") reach the panel in a full flash.
  QCOMPARE(Count(panel, "+BE"), 1);
  QCOMPARE(Count(panel, "+W"), 1622);
  // While the dialog waits for its button the panel restarts: nothing polls it (the keep-alive
  // and the signal levels would be due several times over in this wait).
  QTest::qWait(1500);
  QVERIFY(!window.isEnabled());
  {
    // Everything the panel received after the first "+EE" must be free of the "+sp", "+AQ" and
    // "+AZ" polls. A missing "+EE" fails the check before the loop runs.
    const auto lines = panel.ReceivedLines();
    const auto finish = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("+EE", 0) == 0; });
    QVERIFY(finish != lines.end());
    for (auto it = finish + 1; it != lines.end(); ++it)
      QVERIFY2(it->rfind("+sp", 0) != 0 && it->rfind("+AQ", 0) != 0 && it->rfind("+AZ", 0) != 0, it->c_str());
  }

  // Exit reconnects without the connection dialog; the panel has its new version.
  QTest::mouseClick(exit, Qt::LeftButton);
  // Exit closes the dialog and reconnects without showing the connection dialog, so no ConnectTo
  // is armed here.
  QVERIFY(!dialog->isVisible());
  QVERIFY(window.Shell().Connected());
  QCOMPARE(QString::fromStdString(window.Shell().Device().VersionText()), QString("09.005.007"));
  QVERIFY(window.isEnabled());
  // With the panel now at the offered version, no second offer reopens the dialog.
  QVERIFY(!dialog->isVisible());  // nothing more to offer
  window.close();
}

void UpdateWindowTest::aDroppedCallResumesWhenTheUpdateIsStartedAgain() {
  // Two calls and two flashes: a slower clock keeps their time-outs clear of a busy machine.
  TScopedTimeScale fast(0.05);
  // The modem option makes the virtual panel answer a dialled call, matching the phone number that
  // ConnectTo passes.
  sim::TModemOptions modem;
  modem.enabled = true;
  sim::TVirtualPanel panel(Offered(), modem);
  sim::TBootLoaderOptions drop;
  // The boot loader drops the line after 100 blocks, leaving the panel erased but not fully
  // written.
  drop.dropAfterBlocks = 100;
  panel.BootLoader().SetOptions(drop);
  const std::string port = panel.Start();
  QTemporaryDir dir;
  MainWindow window(dir.path().toStdString() + "/");
  window.show();
  window.Firmware().autoAnswer = 1;
  ConnectTo(window, port, "5551234");
  window.Shell().Main()["tbtnConnect"].Click();
  QDialog* dialog = window.Firmware().UpdateView();
  QTRY_VERIFY(dialog->isVisible());
  QTest::mouseClick(dialog->findChild<QPushButton*>("btnUpdateVer"), Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(Text(dialog, "lbError").startsWith(QString::fromUtf8("В процессе перепрошивки возникли ошибки!")),
                           40000);
  // The line went, not the panel's will; the memory holds half an image.
  QVERIFY(Text(dialog, "lbError").contains(QString::fromUtf8("связь с панелью потеряна. Память панели стерта")));
  // The device keeps a resume point after the drop; the second run starts from it rather than from
  // the top.
  QCOMPARE(window.Shell().Device().FirmwareResume().nextLine, 401);

  // After a failure the exit button asks for the connection again; the update is offered
  // again and continues with block 100 without erasing.
  ConnectTo(window, port, "5551234");
  QTest::mouseClick(dialog->findChild<QPushButton*>("btnExit"), Qt::LeftButton);
  QTRY_VERIFY(dialog->isVisible());
  // The count of lines received so far marks where the resumed run's lines begin.
  const auto before = panel.ReceivedLines().size();
  QTest::mouseClick(dialog->findChild<QPushButton*>("btnUpdateVer"), Qt::LeftButton);
  QTRY_COMPARE_WITH_TIMEOUT(Text(dialog, "lbError"), QString::fromUtf8("Перепрошивка успешно завершена!"), 60000);
  const auto lines = panel.ReceivedLines();
  // The size is cast to long for iterator arithmetic. Only the lines sent after the restart are
  // kept.
  std::vector<std::string> resumed(lines.begin() + static_cast<long>(before), lines.end());
  QVERIFY(resumed.size() > 2);
  // The resumed run opens with "+BL" and goes straight to a write at 0190; no new "+BE" is sent.
  // The erase counts stay at one across both runs.
  QCOMPARE(QString::fromStdString(resumed[0]), QString("+BL"));
  QCOMPARE(QString::fromStdString(resumed[1].substr(0, 7)), QString("+W0190:"));
  QCOMPARE(Count(panel, "+BE"), 1);
  QCOMPARE(panel.BootLoader().Erases(), 1);
  // Closes the success dialog through the form's button binding, so the window can close.
  window.Firmware().Update().UpdateDialog()["btnExit"].Click();
  window.close();
}

// Writes an ini file and two Intel HEX files into the program's folder before the window is built
// over that folder.
void UpdateWindowTest::hexFileDialogShowsTheFileAndFlashesIt() {
  TScopedTimeScale fast(0.025);
  sim::TVirtualPanel panel(Offered());
  const std::string port = panel.Start();
  QTemporaryDir dir;
  const std::string folder = dir.path().toStdString() + "/";
  {
    std::ofstream ini(folder + "current.ini", std::ios::binary);
    // The ini file is written in binary mode so the CRLF line ends stay as written.
    ini << "[Update]\r\nUpdatePanelVersion=vbnqsu\r\n";
  }
  const std::string hex = folder + "panel.hex";
  {
    std::ofstream file(hex, std::ios::binary);
    // 22 paragraphs: the last block has two rows.
    for (unsigned p = 0; p < 22; ++p) {
      char line[64];
      // The checksum sums the record's byte count (16), the address high and low bytes and the
      // data bytes, then takes the two's complement of the low byte. For p = 1 the address is
      // 0x0010 and the data bytes are 0x10 to 0x1F. The sum is 16 + 0 + 16 + 376 = 408 (0x198), so
      // the checksum is 0x100 − 0x98 = 0x68.
      unsigned sum = 16 + ((p * 16) >> 8) + ((p * 16) & 0xFF);
      std::string data;
      for (unsigned i = 0; i < 16; ++i) {
        const unsigned byte = (p * 16 + i) & 0xFF;
        sum += byte;
        char part[4];
        std::snprintf(part, sizeof part, "%02X", byte);
        data += part;
      }
      std::snprintf(line, sizeof line, ":10%04X00%s%02X\r\n", p * 16, data.c_str(), (0x100 - (sum & 0xFF)) & 0xFF);
      file << line;
    }
    // End-of-file record.
    file << ":00000001FF\r\n";
  }
  MainWindow window(folder);
  window.resize(1000, 700);
  window.show();
  // An auto-answer of 0 declines the offer, so the update is reached only through the menu.
  window.Firmware().autoAnswer = 0;  // the offer after connecting is declined
  TMainForm& main = window.Shell().Main();
  QVERIFY(main["mnuUpdate"].Visible());
  ConnectTo(window, port);
  main["tbtnConnect"].Click();
  QVERIFY(window.Shell().Connected());

  // A second file typed into the path after browsing the first one.
  const std::string other = folder + "other.hex";
  {
    std::ofstream file(other, std::ios::binary);
    for (unsigned p = 0; p < 8; ++p) {
      char line[64];
      // The address high byte is always 0 here, since p * 16 stays below 256. For p = 0 the sum is
      // 16 + 0 + 16 × 0x5A = 1456 (0x5B0). Its low byte is 0xB0, so the checksum is 0x50.
      unsigned sum = 16 + p * 16 + 0x5A * 16;
      std::string data;
      for (unsigned i = 0; i < 16; ++i) data += "5A";
      std::snprintf(line, sizeof line, ":10%04X00%s%02X\r\n", p * 16, data.c_str(), (0x100 - (sum & 0xFF)) & 0xFF);
      file << line;
    }
    file << ":00000001FF\r\n";
  }
  // When set, the browse button takes this path instead of asking the user; the test then sees
  // etPath hold it.
  window.Firmware().autoHexFile = hex;
  QDialog* fileView = window.Firmware().FileView();
  // Armed before the menu click because the file dialog is modal and the click blocks until it
  // closes.
  QTimer::singleShot(50, [&] {
    QCOMPARE(fileView->windowTitle(), QString::fromUtf8("Обновление версии прошивки"));
    auto* grid = fileView->findChild<QTableWidget*>("sgHex");
    QCOMPARE(grid->rowCount(), 8);
    auto* ok = fileView->findChild<QPushButton*>("btnOK");
    QVERIFY(!ok->isEnabled());  // nothing to flash yet
    QTest::mouseClick(fileView->findChild<QToolButton*>("RzBitBtn1"), Qt::LeftButton);
    QVERIFY(ok->isEnabled());
    QCOMPARE(fileView->findChild<QLineEdit*>("etPath")->text(), QString::fromStdString(hex));
    QCOMPARE(grid->rowCount(), 22);
    // Column 0 holds the paragraph index in hex, so row 21 shows 0015. Column 16 holds byte offset
    // 0F, so row 1 ends with 1F.
    QCOMPARE(grid->item(21, 0)->text(), QString("0015"));
    QCOMPARE(grid->item(1, 16)->text(), QString("1F"));
    QCOMPARE(grid->horizontalHeaderItem(16)->text(), QString("0F"));
    fileView->resize(760, 420);
    Shot(fileView, "hex-dialog.png");
    auto* path = fileView->findChild<QLineEdit*>("etPath");
    path->selectAll();
    // The typed path replaces the browsed one. OK must then reload and show the typed file before
    // sending anything.
    QTest::keyClicks(path, QString::fromStdString(other));
    QTest::mouseClick(ok, Qt::LeftButton);
    // The dialog comes back with the typed file's table before anything is sent.
    QTimer::singleShot(50, [&, grid] {
      QVERIFY(fileView->isVisible());
      QCOMPARE(grid->rowCount(), 8);
      QCOMPARE(grid->item(0, 1)->text(), QString("5A"));
      // Lines have been exchanged with the panel, but no write has gone out yet.
      QVERIFY(panel.ReceivedLines().size() > 0 && Count(panel, "+W") == 0);
      QTest::mouseClick(fileView->findChild<QPushButton*>("btnOK"), Qt::LeftButton);
    });
  });
  // The click returns once the file dialog is closed. At that point the flash is running, shown by
  // a visible status-bar progress bar and a disabled window.
  main["mnuUpdate"].Click();
  auto* bar = window.statusBar()->findChild<QProgressBar*>("RzProgressBar1");
  QVERIFY(bar && bar->isVisible());
  QCOMPARE(window.Firmware().infos.size(), 1u);
  // The single notice reports that the file was read again after the path changed.
  QVERIFY(QString::fromStdString(Cp1251ToUtf8(window.Firmware().infos[0])).contains("прочитан заново"));
  QCOMPARE(bar->maximum(), 2 + 103);
  QVERIFY(!window.isEnabled());
  QTRY_VERIFY_WITH_TIMEOUT(window.isEnabled(), 20000);
  QCOMPARE(bar->value(), 105);
  // The eight paragraphs of the typed file go out as two writes.
  QCOMPARE(Count(panel, "+W"), 2);
  QCOMPARE(Count(panel, "+EE"), 1);
  // The file update logs its exchange: the typed file's bytes went out.
  QVERIFY(window.findChild<QPlainTextEdit*>("Memo1")->toPlainText().contains("-> com: +W0004:5A5A"));
  window.close();
}

void UpdateWindowTest::aFailureAndAnAbortAfterTheEraseSayTheMemoryIsErased() {
  TScopedTimeScale fast(0.025);
  sim::TVirtualPanel panel(Offered());
  sim::TBootLoaderOptions refuse;
  // The boot loader refuses block 0010, so the failure comes after the erase.
  refuse.refuseBlock = "0010";
  panel.BootLoader().SetOptions(refuse);
  const std::string port = panel.Start();
  QTemporaryDir dir;
  MainWindow window(dir.path().toStdString() + "/");
  window.resize(1000, 700);
  window.show();
  window.Firmware().autoAnswer = 1;
  ConnectTo(window, port);
  window.Shell().Main()["tbtnConnect"].Click();
  QDialog* dialog = window.Firmware().UpdateView();
  QTRY_VERIFY(dialog->isVisible());
  auto* start = dialog->findChild<QPushButton*>("btnUpdateVer");
  auto* exit = dialog->findChild<QPushButton*>("btnExit");
  auto* memo = window.findChild<QPlainTextEdit*>("Memo1");
  const QString erased = QString::fromUtf8(
      "Память панели стерта: панель не будет работать, пока прошивка не будет обновлена. Запустите перепрошивку еще "
      "раз.");

  // A block refused after the erase.
  QTest::mouseClick(start, Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(Text(dialog, "lbError").startsWith(QString::fromUtf8("В процессе перепрошивки возникли ошибки!")),
                           20000);
  QVERIFY(Text(dialog, "lbError").contains(QString::fromUtf8("Не удалось записать блок 0010: панель не приняла команду.")));
  QVERIFY(Text(dialog, "lbError").contains(erased));
  // The time-left label is emptied on failure.
  QVERIFY(Text(dialog, "lbTimeLost").isEmpty());
  QVERIFY(!start->isEnabled());
  QVERIFY(exit->isEnabled());
  QVERIFY(memo->toPlainText().contains(QString::fromUtf8("ОШИБКА! Прошивка не обновлена! Не удалось записать блок 0010")));
  QVERIFY(memo->toPlainText().contains(erased));
  Shot(dialog, "update-failed.png");

  // The exit button reconnects through the connection dialog; the update is offered again.
  panel.BootLoader().SetOptions({});
  ConnectTo(window, port);
  QTest::mouseClick(exit, Qt::LeftButton);
  QTRY_VERIFY(dialog->isVisible());
  QVERIFY(start->isEnabled());
  QVERIFY(Text(dialog, "lbError").isEmpty());

  // Stopped half-way: the log says what the panel was left with.
  memo->clear();
  QTest::mouseClick(start, Qt::LeftButton);
  auto* bar = dialog->findChild<QProgressBar*>("RzProgressBar1");
  QTRY_VERIFY_WITH_TIMEOUT(bar->value() > 100, 20000);
  Shot(dialog, "update-before-abort.png");
  // The exit button asks first; a "No" leaves the flash running.
  window.Firmware().autoAnswer = 0;
  const auto asked = window.Firmware().questions.size();
  QTest::mouseClick(exit, Qt::LeftButton);
  QCOMPARE(window.Firmware().questions.size(), asked + 1);
  QVERIFY(QString::fromStdString(Cp1251ToUtf8(window.Firmware().questions.back())).contains("Прервать перепрошивку?"));
  QVERIFY(dialog->isVisible());
  const int reached = bar->value();
  // The bar moving past its earlier value shows the flash kept going after the "No".
  QTRY_VERIFY_WITH_TIMEOUT(bar->value() > reached, 20000);
  window.Firmware().autoAnswer = 1;
  // After the abort is accepted, the window reconnects through the connection dialog. The shot is
  // taken as that dialog shows.
  ConnectTo(window, port, {}, "update-aborted.png");
  QTest::mouseClick(exit, Qt::LeftButton);
  QTRY_VERIFY(window.Shell().Connected());
  // Said in a message, not only in the log.
  QVERIFY(QString::fromStdString(Cp1251ToUtf8(window.Firmware().infos.back())).startsWith("Перепрошивка прервана"));
  QVERIFY(memo->toPlainText().contains(QString::fromUtf8("ОШИБКА! Прошивка не обновлена! Перепрошивка прервана. ") + erased));
  // Fewer writes than a full image and no finishing "+EE" confirm the flash stopped part-way.
  QVERIFY(Count(panel, "+W") < 1622);
  QCOMPARE(Count(panel, "+EE"), 0);
  // Closes the update dialog only if the reconnect left it open.
  if (dialog->isVisible()) exit->click();
  window.close();
}

// No panel is started, so the window stays disconnected.
void UpdateWindowTest::updateWhileDisconnectedSaysSoBeforeAnyWarning() {
  QTemporaryDir dir;
  MainWindow window(dir.path().toStdString() + "/");
  window.show();
  QString title, text;
  QTimer poll;
  // The polling timer catches the modal message box while the menu click is blocked inside it. It
  // records the box's text and accepts it so the click can return.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      title = box->windowTitle();
      text = box->text();
      Shot(box, "update-disconnected.png");
      box->accept();
    }
  });
  poll.start(20);
  window.Shell().Main()["N5"].Click();
  poll.stop();
  QCOMPARE(title, QString::fromUtf8("Перепрошивка панели"));
  QCOMPARE(text, QString::fromUtf8("Нет соединения с панелью!"));
  // No question was asked before the message, and the update dialog never opened.
  QVERIFY(window.Firmware().questions.empty());
  QVERIFY(!window.Firmware().UpdateView()->isVisible());
  window.close();
}

// Creates the application object and runs every test slot.
QTEST_MAIN(UpdateWindowTest)
#include "UpdateWindowTest.moc"
