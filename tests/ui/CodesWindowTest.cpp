// The codes, keyboard and Touch Memory pages in the whole window, offscreen, driven through
// their widgets against the built-in virtual panel. With ZORVAN_SHOT_DIR set, the tests leave
// pictures of what they saw there.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include "ui/MainWindow.h"
#include "ui/Translation.h"
#include "WindowRig.h"
#include "widgets/CheckCombo.h"

using namespace zorvan;

class CodesWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QVERIFY(InstallRussianTranslation(*qApp)); }
  void aClashShowsItsMessageAndWritesNoCode();
  void closingWithTheClashMessageOpenEndsPromptly();
  void theKeyDialogTakesTheKeyOnTheReader();
  void theKeyboardListsShowTheirPartitions();
};

namespace {

// Saves a picture only when ZORVAN_SHOT_DIR is set, so the tests write no files unless asked; the
// name is joined to the directory with a "/".
void Shot(QWidget* widget, const char* name) {
  if (qEnvironmentVariableIsSet("ZORVAN_SHOT_DIR"))
    widget->grab().save(qEnvironmentVariable("ZORVAN_SHOT_DIR") + "/" + name);
}

bool ConnectToVirtualPanel(MainWindow& window) { return test::ConnectToBuiltInPanel(window); }

// QVERIFY inside a helper only returns from the helper, so a missing page marks the test failed
// but the caller goes on.
void SelectPage(MainWindow& window, const char* caption) { QVERIFY(test::ShowPageNode(window, caption)); }

// The log widget "Memo1" records every command sent to the panel, and the tests read it to see
// what was written.
QString LogText(MainWindow& window) { return window.findChild<QPlainTextEdit*>("Memo1")->toPlainText(); }

// Runs a toolbar command and waits until it has talked to the panel and ended.
void RunCommand(MainWindow& window, const char* button) {
  // Counts the "-> com: " lines before the click and then waits for both a new one and the
  // button's return to enabled, for up to 10 s. The new line shows the panel was reached. The
  // enabled button shows the command ended.
  auto* command = window.findChild<QToolButton*>(button);
  const auto sent = LogText(window).count("-> com: ");
  QTest::mouseClick(command, Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(LogText(window).count("-> com: ") > sent && command->isEnabled(), 10000);
}

}  // namespace

void CodesWindowTest::aClashShowsItsMessageAndWritesNoCode() {
  QTemporaryDir dir;
  MainWindow window(dir.path().toStdString() + "/");
  window.resize(1000, 760);
  window.show();
  QVERIFY(ConnectToVirtualPanel(window));
  QApplication::setActiveWindow(&window);
  QVERIFY(QTest::qWaitForWindowActive(&window));
  SelectPage(window, "Коды");
  // Reading first fills the page from the virtual panel, whose first code etCode1 is 5281.
  RunCommand(window, "tbtnRead");
  QWidget* page = window.findChild<QWidget*>("formKeys");
  auto* master = page->findChild<QLineEdit*>("meMCode");
  QTRY_COMPARE_WITH_TIMEOUT(window.findChild<QLineEdit*>("etCode1")->text(), QString("5281"), 10000);
  Shot(&window, "codes-page.png");
  master->setFocus();
  master->selectAll();
  QTest::keyClicks(master, "52");
  QTest::keyClick(master, Qt::Key_Tab);
  // A masked field: the two blanks left after the two digits typed over the selection are no
  // digits, so the code is 52.
  QTRY_COMPARE(master->text(), QString("0052"));
  // Making the master code equal to etCode1 sets up the clash the write must refuse.
  master->setFocus();
  master->selectAll();
  QTest::keyClicks(master, "5281");
  QCOMPARE(master->text(), QString("5281"));

  QString caption, text;
  // The clash message is modal and blocks inside the write, so a 20 ms timer finds it. It records
  // the caption and text of the first box only, because a non-empty caption stops further
  // captures, and then accepts it.
  QTimer watch;
  connect(&watch, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible() || !caption.isEmpty()) return;
    caption = box->windowTitle();
    text = box->text();
    Shot(box, "codes-clash-message.png");
    box->accept();
  });
  watch.start(20);
  // Only the log text after this offset is checked, so commands from the earlier read do not
  // count.
  const qsizetype logBefore = LogText(window).size();
  RunCommand(window, "tbtnWrite");
  QTRY_VERIFY_WITH_TIMEOUT(!caption.isEmpty(), 10000);
  // The write still sends a "+Tb=" command, while the checks below require that no "+k" or "+fmw"
  // command follows.
  QTRY_VERIFY_WITH_TIMEOUT(LogText(window).mid(logBefore).contains("-> com: +Tb="), 10000);
  QCOMPARE(caption, QString::fromUtf8("Внимание! \"Коды\" не записаны."));
  QVERIFY(text.startsWith(QString::fromUtf8("Код для программирования совпадает с кодом постановки/снятия.")));
  const QString written = LogText(window).mid(logBefore);
  QVERIFY2(!written.contains("-> com: +k") && !written.contains("-> com: +fmw"), qPrintable(written));
  window.close();
}

void CodesWindowTest::closingWithTheClashMessageOpenEndsPromptly() {
  QTemporaryDir dir;
  // Starts when the clash message appears and is read after the block ends, so the elapsed time
  // includes destroying the window.
  QElapsedTimer closing;
  {
    MainWindow window(dir.path().toStdString() + "/");
    window.show();
    QVERIFY(ConnectToVirtualPanel(window));
    window.Shell().confirmUnreadWrites = false;  // writes without reading first
    SelectPage(window, "Коды");
    auto* master = window.findChild<QWidget*>("formKeys")->findChild<QLineEdit*>("meMCode");
    master->setFocus();
    master->selectAll();
    QTest::keyClicks(master, "0000");  // free slots hold the empty code
    QTimer poll;
    // Closes the window while the modal message is still open. The isValid guard makes this happen
    // once, even though the timer keeps firing.
    connect(&poll, &QTimer::timeout, [&] {
      if (qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) && !closing.isValid()) {
        closing.start();
        window.close();
      }
    });
    poll.start(20);
    QTest::mouseClick(window.findChild<QToolButton*>("tbtnWrite"), Qt::LeftButton);
    // Waits until the close was started and the window is hidden, for up to 10 s.
    QVERIFY(QTest::qWaitFor([&] { return closing.isValid() && !window.isVisible(); }, 10000));
    QVERIFY(!LogText(window).contains("-> com: +k"));
  }
  // The window and its worker are gone.
  QVERIFY2(closing.elapsed() < 2000, qPrintable(QString::number(closing.elapsed())));
  // Destroying the window must also leave no modal widget behind.
  QVERIFY(!QApplication::activeModalWidget());
}

void CodesWindowTest::theKeyDialogTakesTheKeyOnTheReader() {
  QTemporaryDir dir;
  MainWindow window(dir.path().toStdString() + "/");
  window.resize(1000, 760);
  window.show();
  QVERIFY(ConnectToVirtualPanel(window));
  window.Shell().confirmUnreadWrites = false;  // writes without reading first
  SelectPage(window, "Ключи Touch Memory");
  QWidget* page = window.findChild<QWidget*>("formTMKeys");
  auto* reader = page->findChild<QCheckBox*>("cbTM");
  QVERIFY(reader && reader->isEnabled());
  // Clicks only when unchecked, since a click on a checked box would clear it.
  if (!reader->isChecked()) QTest::mouseClick(reader, Qt::LeftButton);
  auto* add = page->findChild<QLabel*>("URLLabel1");
  QTRY_VERIFY(add->isEnabled());

  QString number, code;
  bool seen = false;
  // Activating the link opens the modal dialog and blocks, so the dialog is driven from this
  // single shot, which runs inside the dialog's event loop. A failing QVERIFY here only leaves the
  // lambda, and the seen flag shows it ran at all.
  QTimer::singleShot(100, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    QVERIFY(dialog && dialog->objectName() == "dlgKeys");
    seen = true;
    auto* key = dialog->findChild<QLineEdit*>("etKey");
    QCOMPARE(key->text(), QString("0000000000000000"));
    // Backspace and letters beyond F do nothing.
    QTest::keyClick(key, Qt::Key_Backspace);
    QTest::keyClicks(key, "xyz");
    QCOMPARE(key->text(), QString("0000000000000000"));
    // Button1 takes the key from the reader, and the virtual panel supplies 2C00000A1B2C3D01.
    QTest::mouseClick(dialog->findChild<QPushButton*>("Button1"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(key->text(), QString("2C00000A1B2C3D01"), 10000);
    QTest::mouseClick(dialog->findChild<QCheckBox*>("CheckBox1"), Qt::LeftButton);
    // The panel's zones use partition 1 only: the other boxes cannot be chosen.
    QVERIFY(!dialog->findChild<QCheckBox*>("CheckBox3")->isEnabled());
    number = dialog->findChild<QGroupBox*>("GroupBox1")->title();
    code = key->text();
    Shot(dialog, "tmkeys-dialog-after-reader.png");
    QTest::mouseClick(dialog->findChild<QPushButton*>("OKBtn"), Qt::LeftButton);
  });
  // Returns only after OKBtn has closed the dialog.
  emit add->linkActivated("#");
  QVERIFY(seen);
  QCOMPARE(number, QString::fromUtf8("Ключ №301"));
  auto* grid = window.findChild<QTableWidget*>("KeyGrid");
  // The key taken from the reader lands in the grid's row 1.
  QCOMPARE(grid->item(1, 1)->text(), QString("2C00000A1B2C3D01"));
  QCOMPARE(grid->item(1, 2)->text(), QString("1"));
  QCOMPARE(grid->item(1, 3)->text(), QString::fromUtf8("Нет"));
  RunCommand(window, "tbtnWrite");
  // The write sends the key slot as "Tk00" with the read code.
  QTRY_VERIFY_WITH_TIMEOUT(LogText(window).contains("-> com: +Tk00=2C00000A1B2C3D01 010"), 10000);
  Shot(&window, "tmkeys-page.png");
  window.close();
}

void CodesWindowTest::theKeyboardListsShowTheirPartitions() {
  QTemporaryDir dir;
  MainWindow window(dir.path().toStdString() + "/");
  window.resize(1000, 760);
  window.show();
  QVERIFY(ConnectToVirtualPanel(window));
  window.Shell().confirmUnreadWrites = false;  // writes without reading first
  SelectPage(window, "Клавиатура");
  auto* exit = window.findChild<TCheckedComboBox*>("cbExit");
  QVERIFY(exit && exit->isVisible());
  QCOMPARE(exit->Field()->text(), QString::fromUtf8("<нет>"));
  // The boxes are checked in the order 3 then 0, yet the field shows the 1-based numbers in
  // ascending order, "1,4".
  exit->Model().SetChecked(3, true);
  exit->Model().SetChecked(0, true);
  QCOMPARE(exit->Field()->text(), QString("1,4"));
  RunCommand(window, "tbtnWrite");
  QTRY_VERIFY_WITH_TIMEOUT(LogText(window).contains("-> com: +x=09"), 10000);
  // The popup is opened only for the picture and closed before the window closes.
  exit->OpenPopup();
  QTRY_VERIFY(exit->PopupOpen());
  Shot(&window, "keyboard-page.png");
  Shot(exit->Popup(), "keyboard-exit-list-open.png");
  exit->ClosePopup();
  window.close();
}

// QTEST_MAIN creates the application that initTestCase gives the Russian translation. The page
// captions and messages matched above depend on that translation.
QTEST_MAIN(CodesWindowTest)
#include "CodesWindowTest.moc"
