// Every built page's view against its model: the same controls by name and kind both ways.
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

#include "app/Shell.h"
#include "pages/Catalogue.h"
#include "ui/Binder.h"
#include "ui/PageViews.h"

using namespace zorvan;

class PageViewsTest : public QObject {
  Q_OBJECT

 private slots:
  void everyControlHasItsWidgetAndEveryWidgetItsControl();
  void aRenamedOrMistypedWidgetIsReported();
};

// Each catalogue page gets a fresh view, and every mismatch between that view and its model is
// gathered before anything is asserted.
void PageViewsTest::everyControlHasItsWidgetAndEveryWidgetItsControl() {
  TPageSet pages(PageCatalogue());
  for (const TPageEntry& entry : PageCatalogue().pages) {
    // Entries whose kind is zero or false are skipped, so no view is built or checked for them.
    if (!entry.kind) continue;
    // The stack parent owns the page view and its dialog views. Qt deletes them when the parent
    // goes out of scope at the end of each iteration, so no widgets outlive their page.
    QWidget parent;
    QWidget* view = CreatePageView(entry.id, pages.Page(entry.id), &parent);
    const std::vector<std::string> problems = ViewMismatches(view, pages.Page(entry.id));
    std::string all;
    // Each problem is prefixed with the page name. The single failure message then lists every
    // mismatch of the page, not only the first.
    for (const std::string& p : problems) all += std::string(entry.name) + ": " + p + "\n";
    QVERIFY2(problems.empty(), all.c_str());
    // The title is the page's caption.
    auto* title = view->findChild<QLabel*>(kViewTitle);
    QVERIFY2(title && !title->text().isEmpty(), entry.name);
    // The page's own dialogs have views that agree with their models too.
    const std::vector<TForm*> dialogs = pages.Page(entry.id).Dialogs();
    // The dialog is named to CreatePageDialogView only by its position d in the page's Dialogs()
    // list.
    for (int d = 0; d < static_cast<int>(dialogs.size()); ++d) {
      TForm& dialog = *dialogs[static_cast<std::size_t>(d)];
      QDialog* dialogView = CreatePageDialogView(entry.id, d, dialog, &parent);
      QVERIFY2(dialogView, dialog.Name().c_str());
      std::string dialogProblems;
      for (const std::string& p : ViewMismatches(dialogView, dialog)) dialogProblems += dialog.Name() + ": " + p + "\n";
      QVERIFY2(dialogProblems.empty(), dialogProblems.c_str());
    }
  }
}

void PageViewsTest::aRenamedOrMistypedWidgetIsReported() {
  TPageSet pages(PageCatalogue());
  TPage& page = pages.Page(TPageId::Common);
  QWidget parent;
  QWidget* view = CreatePageView(TPageId::Common, page, &parent);
  // The view is broken three ways. Renaming etO leaves that control without a widget and etObject
  // without a control. A QLabel takes the name etKey while the real line edit is renamed, so the
  // only etKey is of the wrong kind.
  view->findChild<QLineEdit*>("etO")->setObjectName("etObject");
  auto* impostor = new QLabel(view);
  impostor->setObjectName("etKey");
  // The typed lookup matches only QLineEdit children, so it finds the real edit and not the
  // impostor label just named etKey.
  view->findChild<QLineEdit*>("etKey")->setObjectName("etKeyOld");
  const std::vector<std::string> problems = ViewMismatches(view, page);
  // The checks compare exact message texts, so any change to ViewMismatches' wording must be made
  // here too.
  auto has = [&](const std::string& text) { return std::find(problems.begin(), problems.end(), text) != problems.end(); };
  QVERIFY(has("etO: no widget of this name"));
  QVERIFY(has("etObject: widget without a control"));
  QVERIFY(has("etKey: widget of another kind"));
}

QTEST_MAIN(PageViewsTest)
#include "PageViewsTest.moc"
