// The whole window, offscreen: views bound to models, driven through their widgets.
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include <atomic>
#include <functional>
#include <thread>


#include <QCheckBox>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QMessageBox>
#include <QSplitter>
#include <QTableWidget>

#include "base/Cp1251.h"
#include "base/IniFile.h"
#include "link/Clock.h"
#include "sim/VirtualPanel.h"
#include "ui/Binder.h"
#include "ui/CompareWindow.h"
#include "ui/MainWindow.h"
#include "ui/PortList.h"
#include "ui/Translation.h"
#include "WindowRig.h"

using namespace zorvan;

// Each private slot is a QtTest case, run in declaration order by QTEST_MAIN after initTestCase.
// Most cases build their own MainWindow over a fresh QTemporaryDir, so settings files from one
// case never reach another. The Russian captions checked throughout depend on the translation that
// initTestCase installs.
class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void connectThroughTheDialogsAndExit();
  void standardDialogsSpeakRussian();
  void treeAndSplitterComeBackExactlyAsSaved();
  void ctrlXCutsInATextFieldAndExitsElsewhere();
  void closingWithAWorkersQuestionOpenEndsPromptly();
  void closingDuringAPostedMessageBoxEndsPromptly();
  void virtualPanelAnswersAModemCall();
  void startsWithTheTreeAndRestoresPlacement();
  void generalSettingsPageWritesAndReadsThroughItsWidgets();
  void typedListNumbersStayAsTyped();
  void everyLeaveOfADailyListRunsItsRule();
  void logFollowsNewLinesAfterALongLine();
  void engineerNumbersTakeTheWindowColourWhenEnabled();
  void firstStartOffersTheVirtualPanel();
  void pagesFitTheDefaultWindow();
  void portDetailsNameTheAdapter();
  void compareWithAFileListsTheDifferenceAndOpensItsPage();
  void compareSeesTheFieldsOfHandWrittenReads();
  void writeAfterANewConnectionAsksFirst();
  void closingDuringWriteAllAsksAndEndsTheWriteCleanly();
  void allDefaultsAsksFirst();
};

// Finds the status bar label by object name, so panel 2 means "StatusPanel2". A missing label
// gives an empty string, which makes the comparison fail instead of dereferencing null.
static QString StatusText(QMainWindow& w, int panel) {
  auto* label = w.statusBar()->findChild<QLabel*>(QString("StatusPanel%1").arg(panel));
  return label ? label->text() : QString();
}

// If this fails, QtTest runs none of the cases. Every comparison against a Russian caption,
// including those of Qt's own buttons, needs this translation in place.
void MainWindowTest::initTestCase() { QVERIFY(InstallRussianTranslation(*qApp)); }

// Connecting is modal: the click on tbtnConnect blocks inside the connection dialog's event loop.
// So the dialog is driven by a timer queued before the click. The window lives in an inner block
// so that it is closed and destroyed before current.ini is loaded back.
void MainWindowTest::connectThroughTheDialogsAndExit() {
  QTemporaryDir dir;
  // The window builds its file names by appending to this folder, as in folder + "current.ini", so
  // the trailing slash is required.
  const std::string folder = dir.path().toStdString() + "/";
  {
    MainWindow window(folder);
    window.show();
    auto* connect = window.findChild<QToolButton*>("tbtnConnect");
    auto* read = window.findChild<QToolButton*>("tbtnRead");
    QVERIFY(connect && read);
    // Before any connection only Connect is usable; Read stays disabled until a panel answers.
    QVERIFY(connect->isEnabled());
    QVERIFY(!read->isEnabled());
    QString splashText;
    // The connection dialog: pick the built-in virtual panel and confirm.
    QTimer::singleShot(100, [&] {
      QDialog* dialog = window.ConnectDialogView();
      QVERIFY(dialog->isVisible());
      auto* ports = dialog->findChild<QComboBox*>("ComPorts");
      // The virtual panel must be the first entry of the port list.
      QCOMPARE(ports->itemText(0), MainWindow::VirtualPanelPort());
      ports->setCurrentIndex(0);
      // setCurrentIndex never emits activated, which Qt sends only for a user's choice. The signal
      // is emitted by hand so that handlers bound to it see the pick.
      emit ports->activated(0);
      ports->setEditText(MainWindow::VirtualPanelPort());
      QTest::mouseClick(dialog->findChild<QPushButton*>("OKBtn"), Qt::LeftButton);
    });
    // The checks that follow use no retry. They rely on the click returning only after the dialog
    // and the connection attempt have ended.
    QTest::mouseClick(connect, Qt::LeftButton);
    // The progress dialog closed itself on success.
    splashText = window.SplashView()->findChild<QLabel*>("Panel2")->text();
    QCOMPARE(splashText, QString::fromUtf8("СОЕДИНЕНИЕ УСТАНОВЛЕНО"));
    QVERIFY(!window.SplashView()->isVisible());
    // Once connected the button states swap: Connect is disabled, and Read and Disconnect are
    // enabled.
    QVERIFY(!connect->isEnabled());
    QVERIFY(read->isEnabled());
    QVERIFY(window.findChild<QToolButton*>("tbtnDisconnect")->isEnabled());
    QCOMPARE(StatusText(window, 0), MainWindow::VirtualPanelPort());
    // Status panel 2 is filled in after the connection, so it is polled until it matches.
    QTRY_COMPARE(StatusText(window, 2), QString("09.005.012"));
    // The log fills asynchronously, so QTRY polls until the "+sp" exchange appears.
    QTRY_VERIFY(window.findChild<QPlainTextEdit*>("Memo1")->toPlainText().contains("+sp"));

    // Ctrl+Alt+T opens the terminal window.
    QTest::keyClick(&window, Qt::Key_T, Qt::ControlModifier | Qt::AltModifier);
    QVERIFY(window.TerminalView()->isVisible());
    // The terminal opens with "+v" already in its input line.
    QCOMPARE(window.TerminalView()->findChild<QLineEdit*>("Edit1")->text(), QString("+v"));

    // Exit while connected: the panel is restarted before the port closes.
    window.close();
    // The window object still exists after close, so its log can be read. "com<-+rb" shows the
    // restart command that went out while closing.
    QVERIFY(window.findChild<QPlainTextEdit*>("Memo1")->toPlainText().contains("com<-+rb"));
  }
  TIniFile saved;
  QVERIFY(saved.LoadFromFile(folder + "current.ini"));
  // After the window is destroyed, current.ini holds the master code read from the panel, the same
  // 5281 the general settings test reads back.
  QCOMPARE(QString::fromStdString(saved.ReadString("Connect", "MasterKey", "")), QString("5281"));
  QVERIFY(saved.ValueExists("Debug", "Log"));
  // The list entry, not the temporary device behind it, which is gone at the next start.
  QCOMPARE(ToQt(saved.ReadString("Connect", "ComPort", "")), MainWindow::VirtualPanelPort());
}

// No window is needed here. Only the translation installed by initTestCase is under test.
void MainWindowTest::standardDialogsSpeakRussian() {
  QMessageBox box(QMessageBox::Question, "", "", QMessageBox::Yes | QMessageBox::Cancel);
  QCOMPARE(box.button(QMessageBox::Cancel)->text(), QString::fromUtf8("Отмена"));
  // remove('&') strips the mnemonic marker that translated captions may carry. The Cancel caption
  // above is compared as it stands.
  QCOMPARE(box.button(QMessageBox::Yes)->text().remove('&'), QString::fromUtf8("Да"));
  QFileDialog dialog(nullptr, QString(), QString(), QString::fromUtf8("Файл настроек (*.ini)"));
  // Only a non-native file dialog is built from Qt widgets, so only then is there a
  // QDialogButtonBox child to inspect.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  auto* buttons = dialog.findChild<QDialogButtonBox*>();
  QVERIFY(buttons);
  QCOMPARE(buttons->button(QDialogButtonBox::Open)->text().remove('&'), QString::fromUtf8("Открыть"));
  QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text().remove('&'), QString::fromUtf8("Отмена"));
}

// The placement is written to windows.ini before the first start. Each of the three starts then
// reads what the previous close saved, so any size drift between saving and restoring would grow
// from start to start and show up.
void MainWindowTest::treeAndSplitterComeBackExactlyAsSaved() {
  QTemporaryDir dir;
  const std::string folder = dir.path().toStdString() + "/";
  TIniFile placement;
  placement.WriteInteger("Form1", "xForm.Left", 20);
  placement.WriteInteger("Form1", "xForm.Top", 20);
  placement.WriteInteger("Form1", "xForm.Width", 1000);
  placement.WriteInteger("Form1", "xForm.Height", 700);
  placement.WriteInteger("Form1", "tv1.Width", 237);
  placement.WriteInteger("Form1", "tv1.Height", 401);
  QVERIFY(placement.SaveToFile(folder + "windows.ini"));
  // Several starts in a row: nothing may creep.
  for (int start = 0; start < 3; ++start) {
    MainWindow window(folder);
    window.show();
    // Widget sizes are final only after the shown window has been laid out and exposed.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.findChild<QTreeWidget*>("tv1")->width(), 237);
    QCOMPARE(window.findChild<QTreeWidget*>("tv1")->height(), 401);
    // Closing writes windows.ini. It is loaded straight away to prove the saved tree size equals
    // the restored one.
    window.close();
    TIniFile saved;
    QVERIFY(saved.LoadFromFile(folder + "windows.ini"));
    QCOMPARE(saved.ReadInteger("Form1", "tv1.Width", 0), 237);
    QCOMPARE(saved.ReadInteger("Form1", "tv1.Height", 0), 401);
  }
}

void MainWindowTest::ctrlXCutsInATextFieldAndExitsElsewhere() {
  QTemporaryDir dir;
  MainWindow window(dir.path().toStdString() + "/");
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  // Focus reaches a child only once the window is active, hence the activation and the polled
  // hasFocus.
  window.activateWindow();
  auto* object = window.findChild<QLineEdit*>("etO");
  QVERIFY(object && object->isVisible());
  object->setFocus();
  QTRY_VERIFY(object->hasFocus());
  object->setText("12AB");
  // setSelection(2, 2) selects from index 2 for 2 characters. On "12AB" that is "AB", so the cut
  // leaves "12" and puts "AB" on the clipboard.
  object->setSelection(2, 2);
  QTest::keyClick(object, Qt::Key_X, Qt::ControlModifier);
  // A field's Ctrl+X is its cut, as everywhere else.
  QCOMPARE(object->text(), QString("12"));
  QCOMPARE(QApplication::clipboard()->text(), QString("AB"));
  // The 100 ms wait gives a wrongly routed exit command time to hide the window before visibility
  // is checked.
  QTest::qWait(100);
  QVERIFY(window.isVisible());
  // Outside a text field it is still the exit command.
  auto* tree = window.findChild<QTreeWidget*>("tv1");
  tree->setFocus();
  QTRY_VERIFY(tree->hasFocus());
  QTest::keyClick(tree, Qt::Key_X, Qt::ControlModifier);
  // Polled, because the exit may take effect through the event loop rather than inside keyClick.
  QTRY_VERIFY(!window.isVisible());
}

// Closes the window as soon as a modal box is open; returns when the window has gone.
static qint64 CloseUnderTheBox(MainWindow& window) {
  QElapsedTimer closing;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (QApplication::activeModalWidget() && !closing.isValid()) {
      closing.start();
      window.close();
    }
  });
  poll.start(20);
  // qWaitFor spins the event loop, which is what lets the poll timer fire. The result is -1 if the
  // window is still visible after 5 s. Otherwise it is the milliseconds from close to hidden: a
  // box found at 60 ms with the window gone 80 ms later gives 80.
  if (!QTest::qWaitFor([&] { return !window.isVisible(); }, 5000)) return -1;
  return closing.elapsed();
}

// The question is asked from a plain std::thread, and its box has to appear on the GUI thread
// while CloseUnderTheBox spins. The window closing under the box must end the question with
// TAnswer::NotAsked within a second.
void MainWindowTest::closingWithAWorkersQuestionOpenEndsPromptly() {
  QTemporaryDir dir;
  MainWindow window(dir.path().toStdString() + "/");
  window.show();
  // It starts at -1, which no TAnswer cast matches, so an answer that was never stored cannot
  // pass.
  std::atomic<int> answer{-1};
  std::thread worker([&] {
    answer = static_cast<int>(window.Shell().Ask({TQuestionKind::YesNo, W("Коды"), W("Записать коды?")}));
  });
  const qint64 took = CloseUnderTheBox(window);
  // The worker is joined before any check, so answer holds its final value and the thread ends
  // before window is destroyed.
  worker.join();
  QVERIFY(took >= 0);
  QVERIFY2(took < 1000, qPrintable(QString::number(took)));
  QCOMPARE(answer.load(), static_cast<int>(TAnswer::NotAsked));
  QVERIFY(!QApplication::activeModalWidget());
}

// PostMessageBox returns at once. The box opens only later, when CloseUnderTheBox spins the event
// loop, and closing the window must dismiss it within a second.
void MainWindowTest::closingDuringAPostedMessageBoxEndsPromptly() {
  QTemporaryDir dir;
  MainWindow window(dir.path().toStdString() + "/");
  window.show();
  window.Shell().Out().PostMessageBox(W("Чтение всех параметров завершено!"));
  const qint64 took = CloseUnderTheBox(window);
  QVERIFY(took >= 0);
  QVERIFY2(took < 1000, qPrintable(QString::number(took)));
  QVERIFY(!QApplication::activeModalWidget());
}

void MainWindowTest::virtualPanelAnswersAModemCall() {
  // Holds a time scale of 0.1 for the length of this test. It is undone when fast leaves scope.
  TScopedTimeScale fast(0.1);
  QTemporaryDir dir;
  MainWindow window(dir.path().toStdString() + "/");
  window.show();
  QTimer::singleShot(100, [&] {
    QDialog* dialog = window.ConnectDialogView();
    auto* ports = dialog->findChild<QComboBox*>("ComPorts");
    ports->setCurrentIndex(0);
    emit ports->activated(0);
    auto* type = dialog->findChild<QComboBox*>("ConnectTypeCombo");
    // Connection type index 2 is the dialed connection, which makes the dialog use the Phones
    // field.
    type->setCurrentIndex(2);
    emit type->activated(2);
    dialog->findChild<QComboBox*>("Phones")->setEditText("8 900 123-45-67");
    QTest::mouseClick(dialog->findChild<QPushButton*>("OKBtn"), Qt::LeftButton);
  });
  QTest::mouseClick(window.findChild<QToolButton*>("tbtnConnect"), Qt::LeftButton);
  QCOMPARE(window.SplashView()->findChild<QLabel*>("Panel2")->text(), QString::fromUtf8("СОЕДИНЕНИЕ УСТАНОВЛЕНО"));
  QVERIFY(window.findChild<QToolButton*>("tbtnRead")->isEnabled());
  // The number is sent with its spaces and dashes removed: "8 900 123-45-67" becomes "ATD
  // 89001234567".
  QVERIFY(window.findChild<QPlainTextEdit*>("Memo1")->toPlainText().contains("ATD 89001234567"));
  window.close();
}

// The window is never shown here. The tree, the geometry and the actions are checked on the
// unshown window, and the geometry must already match windows.ini.
void MainWindowTest::startsWithTheTreeAndRestoresPlacement() {
  QTemporaryDir dir;
  const std::string folder = dir.path().toStdString() + "/";
  TIniFile placement;
  placement.WriteInteger("Form1", "xForm.Left", 33);
  placement.WriteInteger("Form1", "xForm.Top", 44);
  placement.WriteInteger("Form1", "xForm.Width", 900);
  placement.WriteInteger("Form1", "xForm.Height", 650);
  QVERIFY(placement.SaveToFile(folder + "windows.ini"));
  MainWindow window(folder);
  auto* tree = window.findChild<QTreeWidget*>("tv1");
  // Fourteen top-level nodes, so the last is at index 13.
  QCOMPARE(tree->topLevelItemCount(), 14);
  QCOMPARE(tree->topLevelItem(13)->text(0), QString::fromUtf8("История"));
  QCOMPARE(window.geometry().width(), 900);
  QCOMPARE(window.geometry().height(), 650);
  QCOMPARE(window.geometry().left(), 33);
  QVERIFY(!window.findChild<QAction*>("mnuUpdate")->isVisible());
  // "Write only what changed" is a check box in the "Панель" menu, off at first.
  auto* changedOnly = window.findChild<QAction*>("mnuChangedOnly");
  QVERIFY(changedOnly->isCheckable() && !changedOnly->isChecked());
  // The action must sit in the menu of the N4 action.
  QVERIFY(window.findChild<QAction*>("N4")->menu()->actions().contains(changedOnly));
  // trigger() toggles a checkable action, and the device's ChangedOnly flag follows each toggle
  // both ways.
  changedOnly->trigger();
  QVERIFY(changedOnly->isChecked());
  QVERIFY(window.Shell().Device().ChangedOnly());
  changedOnly->trigger();
  QVERIFY(!changedOnly->isChecked() && !window.Shell().Device().ChangedOnly());
  // Picking a node shows its page.
  tree->setCurrentItem(tree->topLevelItem(5));
  QVERIFY(window.Shell().Device().CurrentPage() == TPageId::Shleif);
}

// Connects to the built-in virtual panel through the dialogs.
static bool ConnectToVirtualPanel(MainWindow& window) { return test::ConnectToBuiltInPanel(window); }

void MainWindowTest::generalSettingsPageWritesAndReadsThroughItsWidgets() {
  QTemporaryDir dir;
  MainWindow window(dir.path().toStdString() + "/");
  window.resize(1000, 700);
  window.show();
  QVERIFY(ConnectToVirtualPanel(window));
  // This turns off the question about writing unread pages that writeAfterANewConnectionAsksFirst
  // exercises, so the write below opens no box.
  window.Shell().confirmUnreadWrites = false;  // writes without reading first
  auto* object = window.findChild<QLineEdit*>("etO");
  auto* code = window.findChild<QLineEdit*>("etKey");
  auto* sim1 = window.findChild<QProgressBar*>("GSMSig");
  QVERIFY(object && code && sim1);
  QVERIFY(object->isVisible());
  // The key filters: hexadecimal digits in upper case for the object number, digits for the code.
  object->clear();
  // keyClicks sends real key events, so the filter applies: "g" is not hexadecimal and is dropped,
  // leaving "7".
  QTest::keyClicks(object, "g7");
  QCOMPARE(object->text(), QString("7"));
  QTest::keyClicks(code, "x");
  // "x" is refused, so the code keeps 5281, filled in by the connection.
  QCOMPARE(code->text(), QString("5281"));
  QTest::mouseClick(window.findChild<QToolButton*>("tbtnWrite"), Qt::LeftButton);
  // After the write the object number is shown padded to four digits: "7" becomes "0007".
  QTRY_COMPARE_WITH_TIMEOUT(object->text(), QString("0007"), 10000);
  auto* status = window.findChild<QLabel*>("lbO");
  // The label turns blue once the page holds values from this panel. Before reading it is grey
  // (128, 128, 128), as writeAfterANewConnectionAsksFirst checks.
  QTRY_COMPARE_WITH_TIMEOUT(status->palette().color(QPalette::WindowText), QColor(0, 0, 255), 10000);
  QTRY_VERIFY_WITH_TIMEOUT(window.findChild<QToolButton*>("tbtnRead")->isEnabled(), 10000);
  QTest::mouseClick(window.findChild<QToolButton*>("tbtnRead"), Qt::LeftButton);
  QTRY_COMPARE_WITH_TIMEOUT(object->text(), QString("0007"), 10000);
  QTRY_COMPARE_WITH_TIMEOUT(code->text(), QString("5281"), 10000);
  // 18 is the signal level reported by the virtual panel.
  QTRY_COMPARE_WITH_TIMEOUT(sim1->value(), 18, 10000);
  QCOMPARE(sim1->palette().color(QPalette::Highlight), QColor(0, 0, 255));
  // The gauge shows its level as a number as well.
  QVERIFY(sim1->isTextVisible());
  QCOMPARE(sim1->text(), QString("18"));
  // Other pages have links of the same names: these are the general settings page's.
  auto* commonView = window.findChild<QWidget*>("formCommon");
  QVERIFY(commonView->findChild<QLabel*>("URLLabel6")->text().contains("<a"));
  QVERIFY(!commonView->findChild<QLabel*>("URLLabel5")->text().contains("<a"));
  // Screenshots are saved only when ZORVAN_SHOT_DIR is set. Otherwise this step does nothing.
  if (qEnvironmentVariableIsSet("ZORVAN_SHOT_DIR"))
    window.grab().save(qEnvironmentVariable("ZORVAN_SHOT_DIR") + "/common-after-read.png");
  window.close();
}

// Shows the page of a tree node, as a click on it does.
static void SelectPage(MainWindow& window, const char* caption) {
  auto* tree = window.findChild<QTreeWidget*>("tv1");
  const auto found = tree->findItems(QString::fromUtf8(caption), Qt::MatchExactly);
  QVERIFY(!found.isEmpty());
  tree->setCurrentItem(found.first());
}

// Types into a list as a user does: the old text selected, the new one typed, Tab.
static void TypeIntoList(QComboBox* box, const char* text) {
  box->setFocus(Qt::MouseFocusReason);
  QTRY_VERIFY(box->hasFocus());
  box->lineEdit()->selectAll();
  // Each character is sent as a key event carrying its text, so validators and filters see real
  // typing, which setEditText would bypass.
  for (const QChar c : QString::fromUtf8(text)) QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, c, Qt::NoModifier);
  // Tab leaves the list, and leaving is what runs its rule.
  QTest::keyClick(box, Qt::Key_Tab);
}

static QString LogText(MainWindow& window) { return window.findChild<QPlainTextEdit*>("Memo1")->toPlainText(); }

// How often the log shows a command sent to the panel.
static int TimesSent(MainWindow& window, const char* command) {
  const QRegularExpression sent("-> com: " + QRegularExpression::escape(QString::fromUtf8(command)) + "$",
                                QRegularExpression::MultilineOption);
  return static_cast<int>(LogText(window).count(sent));
}

// Writes the current page and waits for the write to end.
static void WritePage(MainWindow& window) {
  auto* write = window.findChild<QToolButton*>("tbtnWrite");
  const auto sent = LogText(window).count("-> com: ");
  QTest::mouseClick(write, Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(LogText(window).count("-> com: ") > sent && write->isEnabled(), 10000);
}

// The lists keep the number typed (no completion from their items); the siren time's rule
// limits it, and the periodic test's limit is applied by the write.
void MainWindowTest::typedListNumbersStayAsTyped() {
  QTemporaryDir dir;
  MainWindow window(dir.path().toStdString() + "/");
  window.show();
  QVERIFY(ConnectToVirtualPanel(window));
  window.Shell().confirmUnreadWrites = false;  // writes without reading first
  // Without an active window the list cannot take focus, and TypeIntoList waits for that focus.
  QApplication::setActiveWindow(&window);
  QVERIFY(QTest::qWaitForWindowActive(&window));
  struct Case {
    const char* page;
    const char* list;
    const char* typed;
    const char* shown;    // after leaving the list
    const char* written;  // shown after the write
    const char* sent;
  };
  const Case cases[] = {
      {"Выходы", "SyrenTimeComboBox", "2", "2", "2", "+y=02"},
      {"Выходы", "SyrenTimeComboBox", "300", "255", "255", "+y=FF"},
      {"Выходы", "SyrenTimeComboBox", "abc", "1", "1", "+y=01"},
      {"Выходы", "SyrenTimeComboBox", "6", "6", "6", "+y=06"},
      {"Системные события", "ExATCombo", "300", "300", "255", "+AA=FF"},
      {"Системные события", "ExATCombo", "2", "2", "2", "+AA=02"},
      // Letters do not reach the list: it keeps what it had.
      {"Системные события", "ExATCombo", "abc", "2", "2", "+AA=02"},
      {"Системные события", "ExATCombo", "1", "1", "1", "+AA=01"},
  };
  for (const Case& c : cases) {
    SelectPage(window, c.page);
    auto* box = window.findChild<QComboBox*>(c.list);
    QVERIFY(box && box->isVisible());
    TypeIntoList(box, c.typed);
    QCOMPARE(box->currentText(), QString::fromUtf8(c.shown));
    // c.list is a char pointer, so it is compared through std::string. The fixed counts, 5 and 4,
    // prove no typed value was inserted as an item.
    QCOMPARE(box->count(), c.list == std::string("ExATCombo") ? 5 : 4);  // nothing added to the items
    const int before = TimesSent(window, c.sent);
    WritePage(window);
    // Polled, because the matching log line can land a little after WritePage sees Write enabled
    // again.
    QTRY_COMPARE(TimesSent(window, c.sent), before + 1);
    QCOMPARE(box->currentText(), QString::fromUtf8(c.written));
  }
  window.close();
}

// Answers every message box that opens, keeping its text.
class TMessageBoxAnswerer : public QObject {
 public:
  TMessageBoxAnswerer() {
    connect(&timer_, &QTimer::timeout, this, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || !box->isVisible()) return;
      texts.push_back(box->text());
      box->accept();
    });
    timer_.start(20);
  }
  QStringList texts;

 private:
  QTimer timer_;
};

// A refused daily time keeps the list; the next wrong entry is refused again, and the next
// right one is taken.
void MainWindowTest::everyLeaveOfADailyListRunsItsRule() {
  QTemporaryDir dir;
  MainWindow window(dir.path().toStdString() + "/");
  window.show();
  QApplication::setActiveWindow(&window);
  QVERIFY(QTest::qWaitForWindowActive(&window));
  SelectPage(window, "Системные события");
  auto* first = window.findChild<QComboBox*>("AT1Combo");
  QVERIFY(first && first->isVisible());
  TMessageBoxAnswerer answerer;
  const QString refusal = QString::fromUtf8("Введенное значение не является временем.");
  struct Step {
    const char* typed;
    int refusals;       // message boxes so far
    const char* shown;  // the list afterwards
  };
  // refusals counts boxes from the start, not per step, since answerer.texts keeps growing.
  const Step steps[] = {{"8.15", 1, "8.15"}, {"7.00", 2, "7.00"}, {"да", 2, "08:00"},
                        {"25:00", 3, "25:00"}, {"08.15", 3, "08:15"}};
  for (const Step& step : steps) {
    TypeIntoList(first, step.typed);
    QTRY_COMPARE(answerer.texts.size(), step.refusals);
    // The count is checked again after 50 ms, so a second box raised by the same leave would be
    // caught.
    QTest::qWait(50);
    QCOMPARE(answerer.texts.size(), step.refusals);
    for (const QString& text : answerer.texts) QCOMPARE(text, refusal);
    QCOMPARE(first->currentText(), QString::fromUtf8(step.shown));
    // A refused entry keeps the focus; a taken one lets it go on.
    QTRY_COMPARE(first->hasFocus(), step.shown == std::string(step.typed));
  }
  window.close();
}

void MainWindowTest::logFollowsNewLinesAfterALongLine() {
  QTemporaryDir dir;
  MainWindow window(dir.path().toStdString() + "/");
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  auto* memo = window.findChild<QPlainTextEdit*>("Memo1");
  QScrollBar* bar = memo->verticalScrollBar();
  // The log is reached through its control by name, so lines can be appended directly without a
  // panel.
  TControl& log = window.Shell().Main()["Memo1"];
  // The last line of the log is in view.
  auto lastLineShown = [memo] {
    const QPoint bottom(2, memo->viewport()->height() - 2);
    return memo->cursorForPosition(bottom).blockNumber() >= memo->document()->blockCount() - 2;
  };
  // Each line is suffixed with its index so lines differ. processEvents lets the view scroll
  // before the check.
  auto append = [&log](int count, const char* text) {
    for (int i = 0; i < count; ++i) log.AppendLine(text + std::to_string(i));
    QApplication::processEvents();
  };
  append(40, "-> com: +v ");
  QVERIFY(lastLineShown());
  // Block writes of a firmware file: lines wider than the log.
  append(3, (std::string("-> com: +W") + std::string(400, 'A') + " ").c_str());
  QTRY_VERIFY(memo->horizontalScrollBar()->isVisible());
  append(30, "<- com:  OK ");
  QVERIFY(lastLineShown());
  QCOMPARE(bar->value(), bar->maximum());
  // Scrolled up to read: new lines leave the view where it is.
  bar->setValue(10);
  append(20, "-> com: +AQ ");
  QCOMPARE(bar->value(), 10);
  // Back at the end, it follows again.
  bar->setValue(bar->maximum());
  append(20, "-> com: +AZ ");
  QVERIFY(lastLineShown());
  window.close();
}

void MainWindowTest::engineerNumbersTakeTheWindowColourWhenEnabled() {
  QTemporaryDir dir;
  MainWindow window(dir.path().toStdString() + "/");
  window.show();
  SelectPage(window, "Инженерные номера");
  auto* any = window.findChild<QCheckBox*>("cbEnNumber");
  auto* number = window.findChild<QLineEdit*>("etN3");
  QVERIFY(any && number && number->isVisible());
  // The field and button colours are checked to differ first, or the colour checks in the loop
  // would prove nothing.
  const QColor field = QApplication::palette(number).color(QPalette::Base);
  const QColor button = QApplication::palette(number).color(QPalette::Button);
  QVERIFY(field != button);
  // Four clicks toggle the box twice each way. Checked disables the number and gives it the Button
  // colour. Unchecked enables it and gives it Base.
  for (int click = 0; click < 4; ++click) {
    any->click();
    QCOMPARE(number->isEnabled(), !any->isChecked());
    QCOMPARE(number->palette().color(QPalette::Base), any->isChecked() ? button : field);
  }
  window.close();
}

// Nothing chosen yet: the virtual panel, first in the list, whatever serial ports exist.
void MainWindowTest::firstStartOffersTheVirtualPanel() {
  QTemporaryDir dir;
  MainWindow window(dir.path().toStdString() + "/");
  window.show();
  QString offered;
  int entries = 0;
  // Only the initial choice and the entry count are read. Cancel then closes the dialog without
  // connecting.
  QTimer::singleShot(100, [&] {
    QDialog* dialog = window.ConnectDialogView();
    auto* ports = dialog->findChild<QComboBox*>("ComPorts");
    offered = ports->currentText();
    entries = ports->count();
    QTest::mouseClick(dialog->findChild<QPushButton*>("CancelBtn"), Qt::LeftButton);
  });
  QTest::mouseClick(window.findChild<QToolButton*>("tbtnConnect"), Qt::LeftButton);
  QCOMPARE(offered, MainWindow::VirtualPanelPort());
  // Only at least one entry is required, because the real serial ports vary from machine to
  // machine.
  QVERIFY(entries >= 1);
  window.close();
}

// At the window's first size every built page shows whole, without scrolling.
void MainWindowTest::pagesFitTheDefaultWindow() {
  QTemporaryDir dir;
  MainWindow window(dir.path().toStdString() + "/");
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  // Each listed page must show in the stacked pageArea as a QScrollArea, with neither scroll bar
  // visible.
  for (const char* page : {"Общие настройки", "Системные события", "Настройки GPRS", "Выходы", "Инженерные номера"}) {
    SelectPage(window, page);
    QApplication::processEvents();
    auto* scroll = qobject_cast<QScrollArea*>(
        window.findChild<QStackedWidget*>("pageArea")->currentWidget());
    QVERIFY(scroll);
    // Polled, because scroll bars settle after layout. The page caption is the failure message.
    QTRY_VERIFY2(!scroll->horizontalScrollBar()->isVisible() && !scroll->verticalScrollBar()->isVisible(), page);
    if (qEnvironmentVariableIsSet("ZORVAN_SHOT_DIR"))
      window.grab().save(qEnvironmentVariable("ZORVAN_SHOT_DIR") + "/page-" + scroll->widget()->objectName() + ".png");
  }
  window.close();
}

// Description, then manufacturer in parentheses, then the serial number after a comma. Empty parts
// are dropped along with their punctuation. A description of only a space gives an empty result.
void MainWindowTest::portDetailsNameTheAdapter() {
  struct Case {
    const char *description, *manufacturer, *serial, *expected;
  };
  const Case cases[] = {
      {"FT232R USB UART", "FTDI", "A10K3B2C", "FT232R USB UART (FTDI), серийный номер A10K3B2C"},
      {"Prolific USB-Serial Controller", "Prolific Technology Inc.", "", "Prolific USB-Serial Controller"},
      {"", "", "0001", "серийный номер 0001"},
      {"", "QinHeng Electronics", "", "QinHeng Electronics"},
      {" ", "", "", ""},
  };
  for (const Case& c : cases)
    QCOMPARE(PortDetailText(QString::fromUtf8(c.description), QString::fromUtf8(c.manufacturer),
                            QString::fromUtf8(c.serial)),
             QString::fromUtf8(c.expected));
}

void MainWindowTest::compareWithAFileListsTheDifferenceAndOpensItsPage() {
  QTemporaryDir dir;
  // The comparison file uses the page's object name as section and the widget's name as key. A
  // list's text is stored under its name plus "Text".
  const std::string file = dir.path().toStdString() + "/site.ini";
  TIniFile ini;
  ini.WriteString("formCommon", "etO", "0049");
  ini.WriteString("formOuts", "SyrenTimeComboBoxText", "30");
  // Fields whose labels repeat on their page: the rows say which SIM card and which code.
  ini.WriteString("formGPRS", "etSIM2Login", "beeline");
  ini.WriteString("formKeys", "etCode5", "4455");
  QVERIFY(ini.SaveToFile(file));
  MainWindow window(dir.path().toStdString() + "/");
  window.resize(1000, 700);
  window.show();
  auto* compare = window.findChild<QAction*>("mnuCompare");
  // Compare is enabled only while connected.
  QVERIFY(compare && !compare->isEnabled());  // only while connected
  QVERIFY(ConnectToVirtualPanel(window));
  QVERIFY(compare->isEnabled());
  auto* object = window.findChild<QLineEdit*>("etO");
  // The compared values are not the window's own: the first row's fourth column is "0050", not
  // this "1234".
  object->setText("1234");  // the window's own edits are not what is compared
  // Setting autoFile makes Compare use this file instead of asking for one.
  window.Compare().autoFile = file;
  compare->trigger();
  QTRY_VERIFY_WITH_TIMEOUT(window.Compare().View()->isVisible(), 20000);
  QTableWidget* table = window.Compare().Table();
  if (qEnvironmentVariableIsSet("ZORVAN_SHOT_DIR"))
    window.Compare().View()->grab().save(qEnvironmentVariable("ZORVAN_SHOT_DIR") + "/comparison.png");
  // Four keys were written but only three rows appear: the siren-time entry gives no row.
  QCOMPARE(table->rowCount(), 3);
  const QStringList expected = {"Общие настройки", "Номер объекта", "0049", "0050"};
  // Columns hold page caption, field caption, the file's value and the compared value.
  for (int column = 0; column < 4; ++column) QCOMPARE(table->item(0, column)->text(), expected[column]);
  QCOMPARE(table->item(1, 1)->text(), QString::fromUtf8("SIM 2: имя пользователя GPRS"));
  QCOMPARE(table->item(1, 2)->text(), QString("beeline"));
  QCOMPARE(table->item(2, 1)->text(), QString::fromUtf8("Код 5"));
  QCOMPARE(table->item(2, 2)->text(), QString("4455"));
  // Another page is shown first, so the switch to Common can only come from activating the row.
  window.Shell().ShowPage(TPageId::Outs);
  emit table->cellActivated(0, 1);
  QVERIFY(window.Shell().Device().CurrentPage() == TPageId::Common);
  // Activating the row also puts the row's compared value, "0050", into the field.
  QCOMPARE(object->text(), QString("0050"));
  window.close();
}

// Fields that pages read by hand (the power events, the ratings, a zone's entry delay) are
// compared as table rows are, each under its own caption.
void MainWindowTest::compareSeesTheFieldsOfHandWrittenReads() {
  QTemporaryDir dir;
  const std::string file = dir.path().toStdString() + "/site.ini";
  TIniFile ini;
  ini.WriteString("formATests", "AKBBreakCheck", "0");
  ini.WriteString("formACP", "etNomZone11", "2");
  ini.WriteString("formShleif", "meTO1", "016");
  QVERIFY(ini.SaveToFile(file));
  MainWindow window(dir.path().toStdString() + "/");
  window.resize(1000, 700);
  window.show();
  QVERIFY(ConnectToVirtualPanel(window));
  window.Compare().autoFile = file;
  window.findChild<QAction*>("mnuCompare")->trigger();
  QTRY_VERIFY_WITH_TIMEOUT(window.Compare().View()->isVisible(), 20000);
  QTableWidget* table = window.Compare().Table();
  if (qEnvironmentVariableIsSet("ZORVAN_SHOT_DIR"))
    window.Compare().View()->grab().save(qEnvironmentVariable("ZORVAN_SHOT_DIR") + "/compare-hand-written.png");
  // The checkbox value "0" is shown as a word. Field captions carry their loop or zone number, as
  // in "Шлейф 1".
  const QList<QStringList> expected = {
      {"Системные события", "Генерировать событие \"Неисправность АКБ\"", "нет", "да"},
      {"Шлейфы", "Шлейф 1: резистор R1, кОм", "2", "8"},
      {"Зоны", "Зона 1: задержка на вход, сек.", "016", "030"},
  };
  QCOMPARE(table->rowCount(), static_cast<int>(expected.size()));
  for (int row = 0; row < table->rowCount(); ++row)
    for (int column = 0; column < 4; ++column)
      QCOMPARE(table->item(row, column)->text(), expected[row][column]);
  window.close();
}

// Answers every message box that opens while the action runs: the first with its own answer,
// the rest (a closing summary) with OK. Gives the first box's text.
static QString AnswerBoxes(const std::function<void()>& action, const std::function<void(QMessageBox*)>& answer,
                           QString* defaultButton = nullptr, QStringList* later = nullptr) {
  QString first;
  bool answered = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    if (answered) {
      if (later) later->append(box->text());
      box->accept();
      return;
    }
    answered = true;
    first = box->text();
    if (defaultButton && box->defaultButton()) *defaultButton = box->defaultButton()->text().remove('&');
    answer(box);
  });
  poll.start(20);
  action();
  return first;
}

// Return activates the box's default button, so this checks which button that is.
static void PressEnter(QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); }

static std::function<void(QMessageBox*)> Press(QMessageBox::StandardButton button) {
  return [button](QMessageBox* box) { QTest::mouseClick(box->button(button), Qt::LeftButton); };
}

// Pages not read from the current connection are flagged. Writing them first asks, naming the
// pages and the master code the window holds. Enter answers No.
void MainWindowTest::writeAfterANewConnectionAsksFirst() {
  QTemporaryDir dir;
  MainWindow window(dir.path().toStdString() + "/");
  window.resize(1000, 700);
  window.show();
  auto* notice = window.findChild<QLabel*>("lbPageSource");
  QVERIFY(notice && !notice->isVisible());
  auto* key = window.findChild<QLineEdit*>("etKey");
  TPage& common = window.Shell().PageSet().Page(TPageId::Common);
  // What the window holds from before: another panel's master code.
  common["etKey"].SetText("1111");
  QVERIFY(ConnectToVirtualPanel(window));
  QVERIFY(notice->isVisible());
  QVERIFY(notice->text().contains(QString::fromUtf8("не прочитана с этой панели")));
  // Grey marks a page not read on this connection, in contrast to the blue after reading.
  QCOMPARE(window.findChild<QLabel*>("lbO")->palette().color(QPalette::WindowText), QColor(128, 128, 128));
  if (qEnvironmentVariableIsSet("ZORVAN_SHOT_DIR"))
    window.grab().save(qEnvironmentVariable("ZORVAN_SHOT_DIR") + "/common-not-read-on-this-connection.png");
  common["etO"].SetText("0123");
  auto* write = window.findChild<QToolButton*>("tbtnWrite");

  // Enter answers "No": nothing is sent.
  QString defaultButton;
  const QString asked = AnswerBoxes([&] { QTest::mouseClick(write, Qt::LeftButton); }, PressEnter, &defaultButton);
  QVERIFY2(asked.contains(QString::fromUtf8("«Общие настройки» не прочитана с этой панели")), qPrintable(asked));
  QVERIFY2(asked.contains(QString::fromUtf8("мастер-код 1111")), qPrintable(asked));
  QCOMPARE(defaultButton, QString::fromUtf8("Нет"));
  // The 300 ms wait gives any wrongly sent command time to reach the log before the zero counts.
  QTest::qWait(300);
  QCOMPARE(TimesSent(window, "+o=0123"), 0);
  QCOMPARE(TimesSent(window, "+FMW=1111"), 0);

  // Read, then written without a question; the notice goes.
  QVERIFY(test::RunCommand(window, "tbtnRead"));
  QTRY_VERIFY(!notice->isVisible());
  QCOMPARE(key->text(), QString("5281"));
  common["etO"].SetText("0123");
  const QString second = AnswerBoxes([&] { QVERIFY(test::RunCommand(window, "tbtnWrite")); }, PressEnter);
  // An empty result proves no box opened: the read page is written without a question.
  QVERIFY2(second.isEmpty(), qPrintable(second));
  QTRY_COMPARE_WITH_TIMEOUT(TimesSent(window, "+o=0123"), 1, 10000);

  // A new connection: the pages are not this connection's again, and "Yes" writes.
  QTest::mouseClick(window.findChild<QToolButton*>("tbtnDisconnect"), Qt::LeftButton);
  // Disconnecting hides the notice, and the next connection shows it again.
  QVERIFY(!notice->isVisible());
  QVERIFY(ConnectToVirtualPanel(window));
  QVERIFY(notice->isVisible());
  const QString third =
      AnswerBoxes([&] { QVERIFY(test::RunCommand(window, "tbtnWrite")); }, Press(QMessageBox::Yes));
  // The question now names 5281, the code read earlier and still held in the window.
  QVERIFY(third.contains(QString::fromUtf8("мастер-код 5281")));
  QTRY_COMPARE_WITH_TIMEOUT(TimesSent(window, "+o=0123"), 2, 10000);
  QVERIFY(!notice->isVisible());

  // Write-all names every page not read and asks once.
  QTest::mouseClick(window.findChild<QToolButton*>("tbtnDisconnect"), Qt::LeftButton);
  QVERIFY(ConnectToVirtualPanel(window));
  const auto sent = LogText(window).count("-> com: ");
  const QString all = AnswerBoxes(
      [&] { QTest::mouseClick(window.findChild<QToolButton*>("tbtnWriteAll"), Qt::LeftButton); }, PressEnter);
  for (const char* page : {"«Общие настройки»", "«Зоны»", "«SMS»"})
    QVERIFY2(all.contains(QString::fromUtf8(page)), qPrintable(all));
  QTest::qWait(300);
  // The unchanged count of sent lines proves the refused write-all sent nothing at all.
  QCOMPARE(LogText(window).count("-> com: "), sent);
  window.close();
}

// Connects to a panel that takes its time over each command, starts write-all (no question:
// the pages are the user's for this panel) and waits until the first commands have gone.
static void StartWriteAll(MainWindow& window, const std::string& port) {
  // port is captured by value. window is captured by reference and outlives the timer's single
  // shot.
  QTimer::singleShot(100, [&window, port] {
    QDialog* dialog = window.ConnectDialogView();
    dialog->findChild<QComboBox*>("ComPorts")->setEditText(QString::fromStdString(port));
    QTest::mouseClick(dialog->findChild<QPushButton*>("OKBtn"), Qt::LeftButton);
  });
  QTest::mouseClick(window.findChild<QToolButton*>("tbtnConnect"), Qt::LeftButton);
  QVERIFY(window.Shell().Connected());
  window.Shell().confirmUnreadWrites = false;
  QTest::mouseClick(window.findChild<QToolButton*>("tbtnWriteAll"), Qt::LeftButton);
  const QRegularExpression written("-> com: \\+\\w+=", QRegularExpression::MultilineOption);
  QTRY_VERIFY_WITH_TIMEOUT(LogText(window).count(written) >= 3, 10000);
}

// thinkMs of 40 makes each command take time, so write-all lasts long enough to close during it.
static sim::TPanelOptions SlowPanel() {
  sim::TPanelOptions options;
  options.thinkMs = 40;
  return options;
}

// Closing during write-all asks. Enter hits Cancel and leaves the window open. "No" cancels after
// the current command's reply. "Yes" lets the write finish. Each window is declared after its
// panel, so it is destroyed first, while the panel's port still exists.
void MainWindowTest::closingDuringWriteAllAsksAndEndsTheWriteCleanly() {
  QTemporaryDir dir;
  const QString finished = QString::fromUtf8("Запись всех параметров завершена!");
  {
    // Enter keeps the window open and the write going.
    sim::TVirtualPanel panel(SlowPanel());
    const std::string port = panel.Start();
    MainWindow window(dir.path().toStdString() + "/");
    window.show();
    StartWriteAll(window, port);
    QString defaultButton;
    const QString asked = AnswerBoxes([&] { window.close(); }, PressEnter, &defaultButton);
    QVERIFY2(asked.contains(QString::fromUtf8("Идёт запись настроек в панель")), qPrintable(asked));
    QCOMPARE(defaultButton, QString::fromUtf8("Отмена"));
    QVERIFY(window.isVisible());
    QVERIFY(window.Shell().Connected());

    // "No": the write stops after the command on the line, which has its answer; then exit.
    QStringList later;
    AnswerBoxes([&] { window.close(); }, Press(QMessageBox::No), nullptr, &later);
    QVERIFY(!window.isVisible());
    // With "No", no closing summary may appear.
    QVERIFY2(later.isEmpty(), qPrintable(later.join(" | ")));
    const QString log = LogText(window);
    QVERIFY(log.contains(QString::fromUtf8("Операция отменена")));
    const QStringList lines = log.split('\n');
    // Finds the last logged write: a sent line with "+" and "=".
    int lastWrite = -1;
    for (int i = 0; i < lines.size(); ++i)
      if (lines[i].contains("-> com: +") && lines[i].contains('=')) lastWrite = i;
    QVERIFY(lastWrite >= 0);
    // Its reply follows before anything else is sent.
    bool answered = false;
    // Scans forward from the last write. It stops at the first reply or at the next sent line,
    // whichever comes first.
    for (int i = lastWrite + 1; i < lines.size() && !answered && !lines[i].contains("-> com:"); ++i)
      answered = lines[i].contains("<- com:");
    QVERIFY2(answered, qPrintable(lines.mid(lastWrite, 4).join(" | ")));
    // The first restart command must come after the last write.
    QVERIFY(log.indexOf("com<-+rb") > log.lastIndexOf(lines[lastWrite]));
  }
  {
    // "Yes": the write runs to its end, then the window closes.
    sim::TVirtualPanel panel(SlowPanel());
    const std::string port = panel.Start();
    MainWindow window(dir.path().toStdString() + "/");
    window.show();
    StartWriteAll(window, port);
    QStringList later;
    AnswerBoxes([&] { window.close(); }, Press(QMessageBox::Yes), nullptr, &later);
    QVERIFY(!window.isVisible());
    // The write's own closing message came before the window went.
    QCOMPARE(later, QStringList{finished});
    // The progress named each page as it came.
    QVERIFY(LogText(window).contains(QString::fromUtf8("# Запись: Общие настройки (1 из ")));
    QVERIFY(!LogText(window).contains(QString::fromUtf8("Операция отменена")));
  }
}

// "Defaults for everything" is reached through both the N2 control and tbtnDefaultAll. It must ask
// first with No as default, so Enter keeps "0123". "Yes" restores the default "0050".
void MainWindowTest::allDefaultsAsksFirst() {
  QTemporaryDir dir;
  MainWindow window(dir.path().toStdString() + "/");
  window.show();
  TPage& common = window.Shell().PageSet().Page(TPageId::Common);
  common["etO"].SetText("0123");
  QString defaultButton;
  const QString asked =
      AnswerBoxes([&] { window.Shell().Main()["N2"].Click(); }, PressEnter, &defaultButton);
  QVERIFY2(asked.contains(QString::fromUtf8("Заменить все настройки значениями по умолчанию?")), qPrintable(asked));
  QCOMPARE(defaultButton, QString::fromUtf8("Нет"));
  QCOMPARE(common["etO"].Text(), std::string("0123"));
  // Only the effect matters here, so the box text returned is ignored.
  AnswerBoxes([&] { window.Shell().Main()["tbtnDefaultAll"].Click(); }, Press(QMessageBox::Yes));
  QCOMPARE(common["etO"].Text(), std::string("0050"));
  window.close();
}

// QTEST_MAIN builds the QApplication and runs the slots. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
