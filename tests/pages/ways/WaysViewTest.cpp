// The channels page in the window: typed numbers, chosen types with their pictures, a write and
// a read back from the built-in virtual panel.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include "tests/ui/WindowRig.h"
#include "ui/MainWindow.h"
#include "ui/Translation.h"

using namespace zorvan;

// The test class needs a running application with a window, so it is run through QTEST_MAIN rather
// than a gtest main.
class WaysViewTest : public QObject {
  Q_OBJECT

 private slots:
  // The page node and the list items below are looked up by their Russian captions, so the test
  // stops at once if the Russian translation cannot be installed.
  void initTestCase() { QVERIFY(InstallRussianTranslation(*qApp)); }
  void channelsGoToThePanelAndComeBackWithTheirPictures();
};

void WaysViewTest::channelsGoToThePanelAndComeBackWithTheirPictures() {
  // The window gets a fresh temporary directory, with a trailing slash, as its base path, so each
  // run starts from an empty directory.
  QTemporaryDir dir;
  MainWindow window(dir.path().toStdString() + "/");
  window.resize(1100, 820);
  window.show();
  QVERIFY(test::ConnectToBuiltInPanel(window));
  window.Shell().confirmUnreadWrites = false;  // writes without reading first
  QVERIFY(test::ShowPageNode(window, "Каналы связи"));
  auto list = [&](const QString& name) { return test::PageWidget<QComboBox>(window, "formWays", name); };
  auto edit = [&](const QString& name) { return test::PageWidget<QLineEdit>(window, "formWays", name); };
  auto radio = [&](const QString& name) { return test::PageWidget<QRadioButton>(window, "formWays", name); };
  auto* first = list("cb1");
  QVERIFY(first && first->isVisible());
  // Eleven items, the same count as the family-9 list the page tests expect: the unused caption
  // plus ten channel types.
  QCOMPARE(first->count(), 11);
  // Every used type has its picture, drawn from the page's own images.
  for (int i = 1; i < first->count(); ++i)
    QVERIFY2(!first->itemIcon(i).pixmap(16, 16).isNull(), qPrintable(first->itemText(i)));

  struct TChannel {
    const char* number;
    const char* type;
  } channels[] = {{"+7a9001234501", "SMS SIM 1"},
                  {"+79001234502", "GPRS-offline IP1 SIM 1"},
                  {"83952W000003", "Цифровой канал GSM SIM 1"}};
  // Each number is typed key by key rather than set, so the field's key filter runs on it; channel
  // 1 carries a lowercase letter and channel 3 an uppercase W.
  for (int n = 1; n <= 3; ++n) {
    auto* number = edit(QString("etP%1").arg(n));
    number->clear();
    QTest::keyClicks(number, channels[n - 1].number);
    QVERIFY(test::ChooseItem(list(QString("cb%1").arg(n)), channels[n - 1].type));
  }
  // The letter was not a key a number takes.
  QCOMPARE(edit("etP1")->text(), QString("+79001234501"));
  radio("rb3")->click();  // channel 3 starts the second direction
  QVERIFY(test::RunCommand(window, "tbtnWrite"));
  auto* log = window.findChild<QPlainTextEdit*>("Memo1");
  // A write sends the time-out last, so its line in the log marks the write as finished before the
  // AND lines are checked.
  QTRY_VERIFY_WITH_TIMEOUT(log->toPlainText().contains("+digt=1E"), 20000);
  QVERIFY(log->toPlainText().contains("+AND0=01"));
  QVERIFY(log->toPlainText().contains("+AND1=2"));

  // The read replaces the page's fields with what the built-in panel now holds; the waits poll
  // until the read has reached its last fields.
  QVERIFY(test::RunCommand(window, "tbtnRead"));
  auto* third = list("cb3");
  QTRY_COMPARE_WITH_TIMEOUT(third->currentText(), QString::fromUtf8("Цифровой канал GSM SIM 1"), 20000);
  QTRY_COMPARE_WITH_TIMEOUT(edit("CSDWaitEdit")->text(), QString("30"), 20000);
  QCOMPARE(first->currentText(), QString("SMS SIM 1"));
  QCOMPARE(list("cb4")->currentText(), QString::fromUtf8("Не используется"));
  // Both connectors come back as they were written: channel 3 still heads the second direction,
  // and channels 1 and 2 still share the first, as the AND lines in the log showed.
  QVERIFY(radio("rb3")->isChecked());
  QVERIFY(radio("rb2")->isChecked());
  // The uppercase W typed into channel 3 passes the key filter and survives the round trip through
  // the panel.
  QCOMPARE(edit("etP3")->text(), QString("83952W000003"));
  // The second direction shows in its own colour.
  QCOMPARE(edit("etP3")->palette().color(QPalette::Base), QColor(0xAA, 0xA6, 0xDD));
  // The colours are compared by red, green and blue; the page tests give the same colours in the
  // page's own form, with blue first.
  QCOMPARE(edit("etP2")->palette().color(QPalette::Base), QColor(0xFF, 0xFB, 0xF0));
  first->setFocus();
  // A screenshot is saved only when that environment variable is set, into the directory it names.
  if (qEnvironmentVariableIsSet("ZORVAN_SHOT_DIR"))
    window.grab().save(qEnvironmentVariable("ZORVAN_SHOT_DIR") + "/ways-after-read.png");
  window.close();
}

QTEST_MAIN(WaysViewTest)
#include "WaysViewTest.moc"
