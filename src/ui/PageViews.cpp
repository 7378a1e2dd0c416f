/*
 * Maps each page id to the function that builds its view through the table kViews; a page with no
 * row there gets a plain view that holds only a bold caption label. CreatePageView names every
 * view after its page and puts the page's caption into any label named kViewTitle, whichever
 * factory built the view. CreatePageDialogView returns a dialog view only for rows that carry a
 * dialog factory.
 */
#include "ui/PageViews.h"

#include <QLabel>
#include <QVBoxLayout>

#include "session/PageCatalogue.h"
#include "ui/Binder.h"

namespace zorvan {

// Each built page's view, from its folder.
QWidget* CreateCommonView(TPage& page, QWidget* parent);
QWidget* CreateATestsView(TPage& page, QWidget* parent);
QWidget* CreateGprsView(TPage& page, QWidget* parent);
QWidget* CreateOutsView(TPage& page, QWidget* parent);
QWidget* CreateEnNumberView(TPage& page, QWidget* parent);
QWidget* CreateKeysView(TPage& page, QWidget* parent);
QWidget* CreateKeyboardView(TPage& page, QWidget* parent);
QWidget* CreateTMKeysView(TPage& page, QWidget* parent);
QDialog* CreateKeyDialogView(int dialog, TForm& form, QWidget* parent);
QWidget* CreateAcpView(TPage& page, QWidget* parent);
QWidget* CreateShleifView(TPage& page, QWidget* parent);
QWidget* CreateRazdView(TPage& page, QWidget* parent);
QWidget* CreateWaysView(TPage& page, QWidget* parent);
QWidget* CreateSmsView(TPage& page, QWidget* parent);
QWidget* CreateHistoryView(TPage& page, QWidget* parent);

namespace {

using TViewFactory = QWidget* (*)(TPage& page, QWidget* parent);
// The views of a page's dialogs, in the order of TPage::Dialogs.
using TDialogFactory = QDialog* (*)(int dialog, TForm& form, QWidget* parent);

struct TViewRow {
  TPageId page;
  TViewFactory create;
  // Null for pages without dialogs of their own; in the table only the TMKeys row sets one, so
  // CreatePageDialogView returns null for every other page.
  TDialogFactory createDialog = nullptr;
};

const TViewRow kViews[] = {
    {TPageId::Common, CreateCommonView},
    {TPageId::ATests, CreateATestsView},
    {TPageId::GPRS, CreateGprsView},
    {TPageId::Outs, CreateOutsView},
    {TPageId::EnNumber, CreateEnNumberView},
    {TPageId::Keys, CreateKeysView},
    {TPageId::Keyboard, CreateKeyboardView},
    {TPageId::TMKeys, CreateTMKeysView, CreateKeyDialogView},
    {TPageId::ACP, CreateAcpView},
    {TPageId::Shleif, CreateShleifView},
    {TPageId::Razd, CreateRazdView},
    {TPageId::Ways, CreateWaysView},
    {TPageId::SMS, CreateSmsView},
    {TPageId::History, CreateHistoryView},
};

// The view of a page with no row in kViews: a title label above empty stretch, so the page still
// shows its caption once CreatePageView fills it.
QWidget* CaptionOnly(TPage&, QWidget* parent) {
  auto* view = new QWidget(parent);
  auto* layout = new QVBoxLayout(view);
  auto* title = new QLabel(view);
  title->setObjectName(kViewTitle);
  QFont font = title->font();
  font.setBold(true);
  // Two points above the label's default size, e.g. a 9 pt default becomes 11 pt.
  font.setPointSize(font.pointSize() + 2);
  title->setFont(font);
  layout->addWidget(title);
  layout->addStretch();
  return view;
}

}  // namespace

// Linear search of kViews; null when the page has no row or its row has no dialog factory. The
// dialog index reaches the factory unchanged.
QDialog* CreatePageDialogView(TPageId id, int dialog, TForm& form, QWidget* parent) {
  for (const TViewRow& row : kViews)
    if (row.page == id && row.createDialog) return row.createDialog(dialog, form, parent);
  return nullptr;
}

QWidget* CreatePageView(TPageId id, TPage& page, QWidget* parent) {
  // Any id not found in kViews keeps this fallback. The loop does not stop at a match, so the last
  // matching row would win; each id appears once in the table.
  TViewFactory create = CaptionOnly;
  for (const TViewRow& row : kViews)
    if (row.page == id) create = row.create;
  QWidget* view = create(page, parent);
  // Set here rather than in each factory, so every view carries its page's name, the fallback
  // included.
  view->setObjectName(QString::fromStdString(page.Name()));
  // A form's title is the page's caption, which only the catalogue spells.
  if (auto* title = view->findChild<QLabel*>(kViewTitle)) title->setText(ToQt(page.Caption()));
  return view;
}

}  // namespace zorvan
