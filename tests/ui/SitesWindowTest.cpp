// The site book in the window: a connection filed under a site, read all and write all as
// snapshots, two snapshots compared, one written back and the panel then equal to it, the
// offer to file a visit by the panel's object number, the search of the list, and the archive
// behind the history page. With ZORVAN_SHOTS set, the views are saved there as pictures.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <memory>

#include "app/PanelCompare.h"
#include "app/Shell.h"
#include "base/Cp1251.h"
#include "pages/history/History.h"
#include "ui/Binder.h"
#include "ui/MainWindow.h"
#include "ui/SitesWindow.h"
#include "WindowRig.h"

namespace zorvan {
namespace {

// Answers every message box that opens with its "Yes" (or its default), keeping its text.
class TAnswerer : public QObject {
 public:
  TAnswerer() {
    connect(&timer_, &QTimer::timeout, this, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || !box->isVisible()) return;
      texts.push_back(box->text());
      if (QAbstractButton* yes = box->button(QMessageBox::Yes)) yes->click();
      else box->accept();
    });
    timer_.start(20);
  }
  QStringList texts;

 private:
  QTimer timer_;
};

void Shot(QWidget* widget, const char* name) {
  const QByteArray folder = qgetenv("ZORVAN_SHOTS");
  if (folder.isEmpty()) return;
  QTest::qWait(200);
  widget->grab().save(QString::fromUtf8(folder) + "/" + name + ".png");
}

QStringList Column(QTableWidget* table, int column) {
  QStringList cells;
  for (int row = 0; row < table->rowCount(); ++row) cells << table->item(row, column)->text();
  return cells;
}

// Runs a read all or write all until the site holds that many snapshots: on this busy shared
// machine the virtual panel's replies now and then come too late for a read all to be
// complete, and an incomplete one rightly stores nothing.
bool RunUntilStored(MainWindow& window, const char* button, TSiteBook& book, std::int64_t site, std::size_t count) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (!test::RunCommand(window, button)) continue;
    if (QTest::qWaitFor([&] { return book.Snapshots(site).size() == count; }, 3000)) return true;
  }
  return false;
}

}  // namespace

class SitesWindowTest : public QObject {
  Q_OBJECT
 private slots:
  // A folder of its own for each test: its settings and its book.
  void init() {
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
    qputenv("XDG_DATA_HOME", (folder_->path() + "/data").toUtf8());
  }
  void snapshotsOfTheWindowAreComparedAndWrittenBack();
  void aPanelWhoseNumberIsASiteOffersToFileTheVisit();

 private:
  std::unique_ptr<QTemporaryDir> folder_;
};

void SitesWindowTest::snapshotsOfTheWindowAreComparedAndWrittenBack() {
  MainWindow window(folder_->path().toStdString() + "/");
  window.resize(1100, 760);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  TAnswerer answerer;
  TSitesWindow& sites = window.Sites();
  QVERIFY(test::ConnectToBuiltInPanel(window));
  // A configured panel first: one that lacks the GPRS log-ins would get their defaults from
  // any write, and a written snapshot would differ from the read one there as well.
  QVERIFY(test::RunCommand(window, "tbtnWriteAll"));
  std::string error;
  const auto site = sites.Session().AddCurrentConnection(W("Склад на Лесной"), error);
  QVERIFY2(site, error.c_str());
  sites.Session().FileVisit(*site);
  auto* status = window.findChild<QLabel*>("lbSite");
  QCOMPARE(status->text(), QString::fromUtf8("Объект: Склад на Лесной"));

  TSiteBook& book = *sites.Session().Book();
  QVERIFY(RunUntilStored(window, "tbtnReadAll", book, site->id, 1));
  // The site took the panel's object number from the read.
  QTRY_VERIFY2(status->text() == QString::fromUtf8("Объект: Склад на Лесной (0050)"), qPrintable(answerer.texts.join("\n")));
  window.Shell().FindPage("formCommon")->Find("etO")->SetText("0077");
  QVERIFY2(RunUntilStored(window, "tbtnWriteAll", book, site->id, 2), qPrintable(answerer.texts.join("\n")));

  sites.ShowSnapshots(sites.Session().Current());
  QTableWidget* list = sites.SnapshotsTable();
  QCOMPARE(list->rowCount(), 2);
  QCOMPARE(list->item(0, 2)->text(), QString::fromUtf8("прочитан из панели"));
  QCOMPARE(list->item(1, 2)->text(), QString::fromUtf8("записан в панель"));
  Shot(sites.SnapshotsView(), "snapshots");
  list->selectAll();
  sites.CompareSelected();
  QTableWidget* differences = sites.ComparisonTable();
  QCOMPARE(Column(differences, 1).join("; "), QString::fromUtf8("Номер объекта"));
  QCOMPARE(differences->item(0, 2)->text(), QString("0050"));
  QCOMPARE(differences->item(0, 3)->text(), QString("0077"));
  Shot(sites.ComparisonView(), "snapshots-compared");
  sites.ComparisonView()->hide();

  // The first snapshot back to the panel; a new read of the panel equals it.
  const std::int64_t firstId = book.Snapshots(site->id)[0].id;
  for (int attempt = 0; attempt < 3 && book.Snapshots(site->id).size() < 3; ++attempt) {
    std::string why;
    QVERIFY2(sites.Session().WriteSnapshot(firstId, why), why.c_str());
    (void)QTest::qWaitFor([&] { return !window.Shell().Busy() && book.Snapshots(site->id).size() == 3; }, 20000);
  }
  QCOMPARE(book.Snapshots(site->id).size(), std::size_t{3});
  QVERIFY(RunUntilStored(window, "tbtnReadAll", book, site->id, 4));
  const auto all = book.Snapshots(site->id);
  const auto first = book.Snapshot(site->id, all[0].id), last = book.Snapshot(site->id, all[3].id);
  QVERIFY(TPanelComparison::CompareFiles(window.Shell(), TIniFile::FromBytes(first->settings),
                                         TIniFile::FromBytes(last->settings))
              .empty());

  // The list finds the site by its number and by part of its name in another case.
  sites.ShowList();
  for (const char* search : {"0050", "лесн", ""}) {
    sites.Search()->setText(QString::fromUtf8(search));
    QCOMPARE(Column(sites.SitesTable(), 0), QStringList{QString::fromUtf8("Склад на Лесной")});
  }
  sites.Search()->setText("0051");
  QCOMPARE(sites.SitesTable()->rowCount(), 0);
  sites.Search()->clear();
  Shot(sites.ListView(), "sites");
  sites.ListView()->hide();
  sites.SnapshotsView()->hide();

  // The history page reads through the site's archive: filled by an export, then topped up.
  auto* state = dynamic_cast<THistoryState*>(window.Shell().PageSet().WorkerState(TPageId::History));
  QVERIFY(state && state->archive);
  {
    std::lock_guard lock(state->mutex);
    state->exportPath = (folder_->path() + "/history.txt").toStdString();
  }
  window.Shell().PageSet().Get<TformHistory>()->btnStart.Click();
  QTRY_VERIFY_WITH_TIMEOUT(!window.Shell().Busy() && state->lastExport.started, 60000);
  const std::size_t archived = book.ArchiveRecords(site->id).size();
  QVERIFY(archived > 0);
  QVERIFY(test::ShowPageNode(window, "История"));
  QTRY_VERIFY(window.Shell().Device().CurrentPage() == TPageId::History && !window.Shell().Busy());
  const std::string told = W("Архив объекта: записей этого журнала ") + std::to_string(archived) +
                           W(", новых прочитано из панели: 0");
  const auto& lines = window.Shell().Main().Log().Lines();
  auto toldInLog = [&] {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return line.find(told) != std::string::npos; });
  };
  for (int attempt = 0; attempt < 3 && !toldInLog(); ++attempt) {
    QVERIFY(test::RunCommand(window, "tbtnRead"));
    (void)QTest::qWaitFor(toldInLog, 3000);
  }
  QVERIFY(toldInLog());
  Shot(&window, "history-archive");
  window.close();
}

void SitesWindowTest::aPanelWhoseNumberIsASiteOffersToFileTheVisit() {
  MainWindow window(folder_->path().toStdString() + "/");
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  TSitesWindow& sites = window.Sites();
  TSite site;
  site.name = W("Аптека");
  site.objectNumber = "0050";
  site.id = sites.Session().Book()->Add(site);
  TAnswerer answerer;
  QVERIFY(test::ConnectToBuiltInPanel(window));
  QVERIFY(!sites.Session().Current());
  QVERIFY(RunUntilStored(window, "tbtnReadAll", *sites.Session().Book(), site.id, 1));
  QVERIFY(sites.Session().Current().has_value());
  QCOMPARE(sites.Session().Current()->name, W("Аптека"));
  QVERIFY(answerer.texts.join("\n").contains(QString::fromUtf8("Записать посещение в этот объект?")));
  window.close();
}

}  // namespace zorvan

QTEST_MAIN(zorvan::SitesWindowTest)
#include "SitesWindowTest.moc"
