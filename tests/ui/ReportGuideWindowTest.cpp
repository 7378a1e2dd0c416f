// The window's configuration report (PDF, print preview) and its guide (F1 at the shown page).
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QtTest>

#include "WindowRig.h"
#include "ui/GuideWindow.h"
#include "ui/MainWindow.h"

using namespace zorvan;
using namespace zorvan::test;

class ReportGuideWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void f1OpensTheGuideAtTheShownPage();
  void reportOfAFullVirtualPanelAsPdf();
  void reportPreviewOpensForPrinting();
};

namespace {

// Answers the next modal dialog of this type once it is open.
template <class TDialog, class TAnswer>
void WhenOpen(TAnswer answer) {
  // The timer has no parent and is freed by deleteLater once it has answered. It must be started
  // before the call that opens the dialog, because that call blocks in the dialog's modal loop;
  // the 20 ms polls run inside that loop.
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, [poll, answer] {
    // A modal widget of another type casts to null and the poll simply keeps going.
    if (auto* dialog = qobject_cast<TDialog*>(QApplication::activeModalWidget())) {
      // Stopping before answering means a nested event loop inside answer cannot fire the poll a
      // second time.
      poll->stop();
      poll->deleteLater();
      answer(dialog);
    }
  });
  poll->start(20);
}

// With ZORVAN_SHOT_DIR set: the widget as drawn, and under an X server the whole screen too.
void Shot(QWidget& widget, const QString& name) {
  // Pictures are only saved when ZORVAN_SHOT_DIR is set; otherwise this returns at once.
  if (!qEnvironmentVariableIsSet("ZORVAN_SHOT_DIR")) return;
  const QString dir = qEnvironmentVariable("ZORVAN_SHOT_DIR");
  widget.grab().save(dir + "/" + name + ".png");
  // Only on the xcb platform, after a 300 ms wait for the screen to settle, the external import
  // command captures the root window.
  if (QGuiApplication::platformName() == "xcb") {
    QTest::qWait(300);
    QProcess::execute("import", {"-window", "root", dir + "/" + name + "-screen.png"});
  }
}

}  // namespace

void ReportGuideWindowTest::f1OpensTheGuideAtTheShownPage() {
  QTemporaryDir dir;
  MainWindow window(dir.path().toStdString() + "/");
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  // F1 is delivered to the active window, so the test waits until the window has really become
  // active.
  window.activateWindow();
  QTRY_VERIFY(window.isActiveWindow());
  const struct {
    const char* node;
    const char* anchor;
    const char* heading;
  } pages[] = {
      {"Общие настройки", "formCommon", "Общие настройки"},
      {"Зоны", "formShleif", "Зоны"},
      {"Коды", "formKeys", "Коды"},
  };
  // Starting at -1 lets the first page pass at scroll position 0. Each later anchor must scroll
  // further down, so the pages are listed in their document order.
  int lastPosition = -1;
  for (const auto& page : pages) {
    QVERIFY2(ShowPageNode(window, page.node), page.node);
    // Showing a page node can move activation away, so the window is activated again before F1 is
    // sent.
    window.activateWindow();
    QTRY_VERIFY(window.isActiveWindow());
    QTest::keyClick(&window, Qt::Key_F1);
    QTRY_VERIFY(window.Guide() && window.Guide()->isVisible());
    QTextBrowser& browser = window.Guide()->Browser();
    QCOMPARE(browser.source().fragment(), QString(page.anchor));
    // The section's heading is the first line the browser shows.
    QTRY_COMPARE(browser.cursorForPosition(QPoint(4, 4)).block().text(), QString::fromUtf8(page.heading));
    const int position = browser.verticalScrollBar()->value();
    QVERIFY2(position > lastPosition, page.anchor);
    lastPosition = position;
    Shot(*window.Guide(), QString("guide-f1-") + page.anchor);
  }
  // The guide's contents name every page; the browser shows the shipped document.
  QVERIFY(window.Guide()->Browser().toPlainText().contains(QString::fromUtf8("Ключи Touch Memory")));
}

void ReportGuideWindowTest::reportOfAFullVirtualPanelAsPdf() {
  const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
  // The test is skipped, not failed, when the text extractor is absent.
  if (pdftotext.isEmpty()) QSKIP("pdftotext (Debian package poppler-utils) is not installed");
  QTemporaryDir dir;
  MainWindow window(dir.path().toStdString() + "/");
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  QVERIFY(ConnectToBuiltInPanel(window));
  // Read-all closes with its message box (and may say more on the way).
  QStringList said;
  // The stack timer accepts every message box that opens and records its text, because read-all
  // may show several before its closing message.
  QTimer boxes;
  QObject::connect(&boxes, &QTimer::timeout, [&said] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      said << box->text();
      box->accept();
    }
  });
  boxes.start(50);
  QTest::mouseClick(window.findChild<QToolButton*>("tbtnReadAll"), Qt::LeftButton);
  // A full read of the virtual panel is given up to 60 s.
  QTRY_VERIFY_WITH_TIMEOUT(said.contains(QString::fromUtf8("Чтение всех параметров завершено!")), 60000);
  boxes.stop();
  const QString pdf = dir.path() + "/report.pdf";
  QString suggested;
  // This is armed before the trigger, whose file dialog blocks until the answer accepts it.
  WhenOpen<QFileDialog>([&suggested](QFileDialog* dialog) {
    auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    suggested = name->text();
    name->setText("report");  // the extension comes from the dialog
    static_cast<QDialog*>(dialog)->accept();
  });
  window.findChild<QAction*>("mnuReportPdf")->trigger();
  // The name the dialog first proposed is checked before it was overwritten.
  QCOMPARE(suggested, QString::fromUtf8("Отчёт.pdf"));
  QVERIFY(QFileInfo::exists(pdf));
  if (qEnvironmentVariableIsSet("ZORVAN_SHOT_DIR"))
    QFile::copy(pdf, qEnvironmentVariable("ZORVAN_SHOT_DIR") + "/report.pdf");
  // The saved report must not be readable by group or others, so the masked permissions must be
  // empty.
  QCOMPARE(QFile(pdf).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());

  QProcess text;
  // The extractor keeps the page layout, uses UTF-8 text and writes to standard output ("-").
  text.start(pdftotext, {"-layout", "-enc", "UTF-8", pdf, "-"});
  QVERIFY(text.waitForFinished(30000));
  QCOMPARE(text.exitCode(), 0);
  const QString shown = QString::fromUtf8(text.readAllStandardOutput());
  // The identity at the top, then each page with its captions and values as the window shows them.
  for (const char* expected :
       {"Отчёт о настройках панели", "Версия прошивки:", "09.005.012", "Номер объекта:", "0050",
        "Общие настройки", "Коды", "Код пользователя 1: разделы", "Код пользователя 2: принуждение", "****",
        "Настройка GPRS", "SIM 1: точка доступа GPRS", "1 минута", "Ключи Touch Memory", "Раздел 1",
        "Инженерные номера", "Нажатие 4 сек."})
    QVERIFY2(shown.contains(QString::fromUtf8(expected)), qPrintable(QString::fromUtf8(expected) + "\n" + shown));
  // Codes are masked unless the installer asks for them.
  QVERIFY2(!shown.contains("5281"), qPrintable(shown));

  // Asked for, they show.
  window.findChild<QAction*>("mnuReportCodes")->trigger();
  // This time the full name with its extension is typed, and the test then reads the file from
  // exactly that path.
  const QString withCodes = dir.path() + "/codes.pdf";
  WhenOpen<QFileDialog>([](QFileDialog* dialog) {
    dialog->findChild<QLineEdit*>("fileNameEdit")->setText("codes.pdf");
    static_cast<QDialog*>(dialog)->accept();
  });
  window.findChild<QAction*>("mnuReportPdf")->trigger();
  // The same QProcess is reused; its first run has already finished.
  text.start(pdftotext, {"-layout", "-enc", "UTF-8", withCodes, "-"});
  QVERIFY(text.waitForFinished(30000));
  QVERIFY(QString::fromUtf8(text.readAllStandardOutput()).contains("5281"));
  window.close();
}

void ReportGuideWindowTest::reportPreviewOpensForPrinting() {
  QTemporaryDir dir;
  MainWindow window(dir.path().toStdString() + "/");
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  bool opened = false;
  WhenOpen<QPrintPreviewDialog>([&opened](QPrintPreviewDialog* preview) {
    // Whether the title matched is recorded, and reject closes the preview without printing.
    opened = preview->windowTitle() == QString::fromUtf8("Отчёт о настройках");
    preview->reject();
  });
  // The trigger returns only after the modal preview has closed, so opened is final when it is
  // checked.
  window.findChild<QAction*>("mnuReport")->trigger();
  QVERIFY(opened);
}

QTEST_MAIN(ReportGuideWindowTest)
#include "ReportGuideWindowTest.moc"
