// The SMS page in the window: the texts a connection loads, a write and a read back from the
// built-in virtual panel, a row shown in the memos and a text applied.
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include "tests/ui/WindowRig.h"
#include "ui/MainWindow.h"
#include "ui/Translation.h"

using namespace zorvan;

// A Qt Test object: initTestCase runs once before the test, so the Russian headers and texts
// compared below are already installed.
class SmsViewTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QVERIFY(InstallRussianTranslation(*qApp)); }
  void textsGoToThePanelAndComeBackIntoTheList();
};

void SmsViewTest::textsGoToThePanelAndComeBackIntoTheList() {
  // The temporary directory is deleted when the test ends; its path with a trailing slash becomes
  // the window's directory, holding the copied texts.
  QTemporaryDir dir;
  // The user's texts beside the settings: the connection takes them.
  QVERIFY(QFile::copy(ZORVAN_DATA_DIR "/SMS_DEFAULT.txt", dir.filePath("SMS.txt")));
  MainWindow window(dir.path().toStdString() + "/");
  window.resize(1100, 820);
  window.show();
  QVERIFY(test::ConnectToBuiltInPanel(window));
  window.Shell().confirmUnreadWrites = false;  // writes without reading first
  QVERIFY(test::ShowPageNode(window, "SMS"));
  auto* list = test::PageWidget<QTreeWidget>(window, "formSMS", "lv1");
  // Waits up to ten seconds for the connection to fill the list with 62 rows.
  QTRY_COMPARE_WITH_TIMEOUT(list->topLevelItemCount(), 62, 10000);
  QCOMPARE(list->headerItem()->text(1), QString::fromUtf8("Назначение"));
  // The write starts without a question, since confirmUnreadWrites is off; the memo then logs each
  // record sent, including the SM3E text.
  QVERIFY(test::RunCommand(window, "tbtnWrite"));
  auto* log = window.findChild<QPlainTextEdit*>("Memo1");
  QTRY_VERIFY_WITH_TIMEOUT(log->toPlainText().contains(QString::fromUtf8("+SM3E=Баланс SIM 2: ")), 20000);

  // Reading fills the list again with the same 62 rows. The memo logs the bare "+SM3E" request, so
  // that line shows the read reached this record.
  QVERIFY(test::RunCommand(window, "tbtnRead"));
  QTRY_COMPARE_WITH_TIMEOUT(list->topLevelItemCount(), 62, 20000);
  QTRY_VERIFY_WITH_TIMEOUT(log->toPlainText().contains("+SM3E\n"), 20000);
  QCOMPARE(list->topLevelItem(12)->text(2), QString::fromUtf8("Раздел 1 поставлен на охрану"));

  // Row index 4 shows "5" in lbN, so the label counts from one.
  list->setCurrentItem(list->topLevelItem(4));
  QCOMPARE(test::PageWidget<QLabel>(window, "formSMS", "lbN")->text(), QString("5"));
  auto* purpose = test::PageWidget<QPlainTextEdit>(window, "formSMS", "mNaz");
  QCOMPARE(purpose->toPlainText(), QString::fromUtf8("Тревога в зоне 5"));
  auto* text = test::PageWidget<QPlainTextEdit>(window, "formSMS", "mtext");
  QCOMPARE(text->toPlainText(), QString::fromUtf8("Тревога! Зона 5"));
  text->setFocus();
  text->moveCursor(QTextCursor::End);
  // Each character goes in as a separate key event carrying its text, as typing would.
  for (const QChar c : QString::fromUtf8(", склад"))
    QTest::sendKeyEvent(QTest::Click, text, Qt::Key_unknown, c, Qt::NoModifier);
  QCOMPARE(text->toPlainText(), QString::fromUtf8("Тревога! Зона 5, склад"));
  // Emitting linkActivated acts as a click on the link, which applies the edited text to the
  // selected row.
  emit test::PageWidget<QLabel>(window, "formSMS", "URLLabel1")->linkActivated("#");
  QCOMPARE(list->topLevelItem(4)->text(2), QString::fromUtf8("Тревога! Зона 5, склад"));
  if (qEnvironmentVariableIsSet("ZORVAN_SHOT_DIR"))
    window.grab().save(qEnvironmentVariable("ZORVAN_SHOT_DIR") + "/sms-after-read.png");
  window.close();
}

QTEST_MAIN(SmsViewTest)
#include "SmsViewTest.moc"
