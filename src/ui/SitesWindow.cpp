/*
 * Builds the site book's interface on a TSiteSession: a menu and a permanent status label added to
 * the main window, and three non-modal dialogs for the site list, one site's snapshots and a
 * field-by-field comparison of two snapshots. The session's onChanged hook refreshes the status
 * label and enables the snapshots menu entry only while a current site exists. The list keeps the
 * sites it shows in shownSites_, so a table row maps straight to a TSite; the snapshots dialog
 * works on the site held in snapshotsSite_. Book failures arrive as ESiteBookError and go to the
 * shell view's error box under one caption.
 */
#include "ui/SitesWindow.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "app/PanelCompare.h"
#include "app/Shell.h"
#include "base/Cp1251.h"
#include "base/FileAccess.h"
#include "ui/Binder.h"

namespace zorvan {
namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// A read-only table that selects whole rows and has no row numbers, its last column stretched; the
// column count is the number of headers.
QTableWidget* MakeTable(QWidget* parent, const char* name, const QStringList& headers) {
  auto* table = new QTableWidget(0, static_cast<int>(headers.size()), parent);
  table->setObjectName(name);
  table->setHorizontalHeaderLabels(headers);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->verticalHeader()->setVisible(false);
  table->horizontalHeader()->setStretchLastSection(true);
  return table;
}

// Appends one row; each cell also carries its full text as a tooltip, since resized columns can
// cut the text short.
void AddRow(QTableWidget* table, const std::vector<std::string>& cells) {
  const int row = table->rowCount();
  table->insertRow(row);
  for (std::size_t column = 0; column < cells.size(); ++column) {
    auto* item = new QTableWidgetItem(ToQt(cells[column]));
    item->setToolTip(item->text());
    table->setItem(row, static_cast<int>(column), item);
  }
}

// ActionRole buttons do not close the dialog; only the box's Close button, through rejected, does.
QPushButton* AddButton(QDialogButtonBox* box, const char* name, const char* caption) {
  auto* button = box->addButton(U(caption), QDialogButtonBox::ActionRole);
  button->setObjectName(name);
  return button;
}

// A site with a modem shows the modem and phone even if it also has a port; otherwise the port, or
// the not-set text when the port is empty too.
std::string ConnectionText(const TSite& site) {
  if (!site.modem.empty()) return W("модем ") + site.modem + ", " + site.phone;
  return site.port.empty() ? W("не задано") : site.port;
}

}  // namespace

// Every dialog is built here, hidden; each is a child of the main window and is shown later by
// ShowList, ShowSnapshots or CompareSelected.
TSitesWindow::TSitesWindow(TShell& shell, TShellView& view, QMainWindow& mainWindow)
    : shell_(shell), view_(view), main_(mainWindow), session_(shell) {
  QMenu* menu = main_.menuBar()->addMenu(U("Объекты"));
  menu->menuAction()->setObjectName("mnuSitesMenu");
  auto* open = menu->addAction(U("Книга объектов..."));
  open->setObjectName("mnuSites");
  connect(open, &QAction::triggered, this, [this] { ShowList(); });
  snapshotsAction_ = menu->addAction(U("Снимки текущего объекта..."));
  snapshotsAction_->setObjectName("mnuSiteSnapshots");
  // Stays disabled until UpdateStatus sees a current site.
  snapshotsAction_->setEnabled(false);
  // Passes the current site; when there is none, ShowSnapshots falls back to the list's selected
  // row.
  connect(snapshotsAction_, &QAction::triggered, this, [this] { ShowSnapshots(session_.Current()); });
  status_ = new QLabel(&main_);
  status_->setObjectName("lbSite");
  main_.statusBar()->addPermanentWidget(status_);
  // The lambda captures this, so the destructor clears the hook before the window goes away.
  session_.onChanged = [this] { UpdateStatus(); };

  // The list of sites.
  list_ = std::make_unique<QDialog>(&main_);
  list_->setObjectName("dlgSites");
  list_->setWindowTitle(U("Объекты"));
  auto* layout = new QVBoxLayout(list_.get());
  search_ = new QLineEdit(list_.get());
  search_->setObjectName("etSiteSearch");
  search_->setPlaceholderText(U("Поиск: название, номер объекта, телефон"));
  search_->setClearButtonEnabled(true);
  layout->addWidget(search_);
  sitesTable_ = MakeTable(list_.get(), "SitesTable", {U("Объект"), U("Номер объекта"), U("Подключение"), U("Адрес")});
  // Single selection keeps currentRow the one row that ConnectSelected, RemoveSelected and
  // ShowSnapshots act on.
  sitesTable_->setSelectionMode(QAbstractItemView::SingleSelection);
  layout->addWidget(sitesTable_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, list_.get());
  connect(AddButton(buttons, "btnSiteConnect", "Подключиться"), &QPushButton::clicked, this, [this] { ConnectSelected(); });
  connect(AddButton(buttons, "btnSiteSnapshots", "Снимки..."), &QPushButton::clicked, this, [this] { ShowSnapshots(); });
  connect(AddButton(buttons, "btnSiteAdd", "Добавить текущее подключение..."), &QPushButton::clicked, this,
          [this] { AddConnection(); });
  connect(AddButton(buttons, "btnSiteRemove", "Удалить"), &QPushButton::clicked, this, [this] { RemoveSelected(); });
  connect(buttons, &QDialogButtonBox::rejected, list_.get(), &QDialog::reject);
  layout->addWidget(buttons);
  // Each keystroke in the search box queries the book again and rebuilds the table.
  connect(search_, &QLineEdit::textChanged, this, [this] { FillSites(); });
  connect(sitesTable_, &QTableWidget::cellDoubleClicked, this, [this] { ConnectSelected(); });
  list_->resize(760, 420);

  // A site's snapshots.
  snapshots_ = std::make_unique<QDialog>(&main_);
  snapshots_->setObjectName("dlgSnapshots");
  auto* snapshotsLayout = new QVBoxLayout(snapshots_.get());
  snapshotsCaption_ = new QLabel(snapshots_.get());
  snapshotsLayout->addWidget(snapshotsCaption_);
  snapshotsTable_ = MakeTable(snapshots_.get(), "SnapshotsTable",
                              {U("№"), U("Время (UTC)"), U("Как"), U("Версия"), U("Панель")});
  // Extended selection lets two rows be picked for CompareSelected.
  snapshotsTable_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  snapshotsLayout->addWidget(snapshotsTable_);
  auto* snapshotButtons = new QDialogButtonBox(QDialogButtonBox::Close, snapshots_.get());
  connect(AddButton(snapshotButtons, "btnSnapshotCompare", "Сравнить два"), &QPushButton::clicked, this,
          [this] { CompareSelected(); });
  connect(AddButton(snapshotButtons, "btnSnapshotSave", "Сохранить как файл..."), &QPushButton::clicked, this,
          [this] { SaveSelected(); });
  connect(AddButton(snapshotButtons, "btnSnapshotWrite", "Записать в панель"), &QPushButton::clicked, this,
          [this] { WriteSelected(); });
  connect(snapshotButtons, &QDialogButtonBox::rejected, snapshots_.get(), &QDialog::reject);
  snapshotsLayout->addWidget(snapshotButtons);
  snapshots_->resize(820, 360);

  // Two snapshots field by field.
  comparison_ = std::make_unique<QDialog>(&main_);
  comparison_->setObjectName("dlgSnapshotCompare");
  comparison_->setWindowTitle(U("Сравнение снимков"));
  auto* comparisonLayout = new QVBoxLayout(comparison_.get());
  comparisonSummary_ = new QLabel(comparison_.get());
  comparisonLayout->addWidget(comparisonSummary_);
  comparisonTable_ = MakeTable(comparison_.get(), "SnapshotCompareTable", {U("Страница"), U("Поле"), U("A"), U("B")});
  comparisonLayout->addWidget(comparisonTable_);
  auto* close = new QDialogButtonBox(QDialogButtonBox::Close, comparison_.get());
  connect(close, &QDialogButtonBox::rejected, comparison_.get(), &QDialog::reject);
  comparisonLayout->addWidget(close);
  comparison_->resize(760, 360);
  // Sets the label and the menu entry before the session reports any change.
  UpdateStatus();
}

TSitesWindow::~TSitesWindow() { session_.onChanged = nullptr; }

void TSitesWindow::ShowError(const std::string& text) { view_.ShowError(W("Книга объектов"), text); }

void TSitesWindow::UpdateStatus() {
  status_->setText(ToQt(session_.StatusText()));
  snapshotsAction_->setEnabled(session_.Current().has_value());
}

void TSitesWindow::ShowList() {
  // When the book could not be opened, its error is shown instead of the list.
  if (!session_.Book()) {
    ShowError(session_.BookError());
    return;
  }
  FillSites();
  list_->show();
  list_->raise();
}

void TSitesWindow::FillSites() {
  TSiteBook* book = session_.Book();
  // Both are cleared before the query, so when the book is missing or the query throws, the table
  // and shownSites_ stay empty and in step.
  sitesTable_->setRowCount(0);
  shownSites_.clear();
  if (!book) return;
  try {
    shownSites_ = book->List(FromQt(search_->text()));
  } catch (const ESiteBookError& e) {
    ShowError(e.what());
    return;
  }
  for (const TSite& site : shownSites_) AddRow(sitesTable_, {site.name, site.objectNumber, ConnectionText(site), site.address});
  sitesTable_->resizeColumnsToContents();
  // Selecting the first row lets Connect act at once without a click.
  if (!shownSites_.empty()) sitesTable_->selectRow(0);
}

std::optional<TSite> TSitesWindow::SelectedSite() const {
  const int row = sitesTable_->currentRow();
  // Rows map by index to shownSites_; currentRow is -1 when no row is current, which gives no
  // site.
  if (row < 0 || row >= static_cast<int>(shownSites_.size())) return std::nullopt;
  return shownSites_[static_cast<std::size_t>(row)];
}

void TSitesWindow::ConnectSelected() {
  const auto site = SelectedSite();
  if (!site) return;
  // One connection at a time: a connected shell must be disconnected first.
  if (shell_.Connected()) {
    ShowError(W("Сначала отключитесь от панели."));
    return;
  }
  list_->hide();
  session_.Connect(*site);
}

void TSitesWindow::RemoveSelected() {
  const auto site = SelectedSite();
  if (!site || !session_.Book()) return;
  const TAnswer answer = view_.Ask({TQuestionKind::YesNoCancel, W("Подтверждение"),
                                    W("Удалить объект \"") + site->name + W("\" со всеми снимками и архивом событий?")});
  // Only Yes removes; No and Cancel both keep the site.
  if (answer != TAnswer::Yes) return;
  try {
    session_.Book()->Remove(site->name);
  } catch (const ESiteBookError& e) {
    ShowError(e.what());
  }
  // Refilled even when removal failed, so the table shows what the book now holds.
  FillSites();
}

void TSitesWindow::AddConnection() {
  bool ok = false;
  const QString name = QInputDialog::getText(list_.get(), U("Новый объект"),
                                             U("Название объекта (подключение - как в окне подключения):"),
                                             QLineEdit::Normal, QString(), &ok);
  // Cancel or a blank name adds nothing; the name is trimmed, e.g. "  Depot 2 " is stored as
  // "Depot 2".
  if (!ok || name.trimmed().isEmpty()) return;
  std::string error;
  const auto site = session_.AddCurrentConnection(FromQt(name.trimmed()), error);
  if (!site) {
    ShowError(error);
    return;
  }
  // A connected panel's visit goes to the site just made.
  if (shell_.Connected() && !session_.Current()) session_.FileVisit(*site);
  FillSites();
}

void TSitesWindow::ShowSnapshots(std::optional<TSite> site) {
  // With no site given, the list's selected row is used; with neither, nothing opens.
  if (!site) site = SelectedSite();
  if (!site) return;
  // Kept so that refills, comparison, saving and writing act on this site even if the list's
  // selection changes meanwhile.
  snapshotsSite_ = site;
  snapshots_->setWindowTitle(ToQt(W("Снимки объекта \"") + site->name + "\""));
  FillSnapshots();
  snapshots_->show();
  snapshots_->raise();
}

void TSitesWindow::FillSnapshots() {
  snapshotsTable_->setRowCount(0);
  TSiteBook* book = session_.Book();
  if (!book || !snapshotsSite_) return;
  std::vector<TSnapshot> list;
  try {
    list = book->Snapshots(snapshotsSite_->id);
  } catch (const ESiteBookError& e) {
    ShowError(e.what());
    return;
  }
  for (const TSnapshot& s : list)
    AddRow(snapshotsTable_, {std::to_string(s.id), s.taken, s.written ? W("записан в панель") : W("прочитан из панели"),
                             s.version, s.identity});
  snapshotsTable_->resizeColumnsToContents();
  // The caption offers writing only when this site is the session's current one, the same test
  // WriteSelected makes.
  const bool current = session_.Current() && session_.Current()->id == snapshotsSite_->id;
  snapshotsCaption_->setText(ToQt(W("Снимков: ") + std::to_string(list.size()) +
                                  (current ? W(". Объект подключён: снимок можно записать в панель.") : std::string())));
}

// Ids are read from the first column's text, not from row order, then sorted ascending: selecting
// ids 12 and 7 gives {7, 12}, so column A always holds the lower id.
std::vector<std::int64_t> TSitesWindow::SelectedSnapshots() const {
  std::vector<std::int64_t> ids;
  for (const QModelIndex& index : snapshotsTable_->selectionModel()->selectedRows())
    ids.push_back(snapshotsTable_->item(index.row(), 0)->text().toLongLong());
  std::sort(ids.begin(), ids.end());
  return ids;
}

void TSitesWindow::CompareSelected() {
  const auto ids = SelectedSnapshots();
  TSiteBook* book = session_.Book();
  if (!book || !snapshotsSite_) return;
  // Exactly two; one or three selected rows give the error.
  if (ids.size() != 2) {
    ShowError(W("Выберите два снимка."));
    return;
  }
  const auto a = book->Snapshot(snapshotsSite_->id, ids[0]), b = book->Snapshot(snapshotsSite_->id, ids[1]);
  // A snapshot missing from the book ends the comparison without a message.
  if (!a || !b) return;
  const auto differences =
      TPanelComparison::CompareFiles(shell_, TIniFile::FromBytes(a->settings), TIniFile::FromBytes(b->settings));
  comparisonTable_->setRowCount(0);
  comparisonTable_->setHorizontalHeaderLabels({U("Страница"), U("Поле"), ToQt(W("Снимок ") + std::to_string(ids[0])),
                                               ToQt(W("Снимок ") + std::to_string(ids[1]))});
  for (const TPanelComparison::TDifference& d : differences)
    AddRow(comparisonTable_, {d.pageCaption, d.field, d.fileValue, d.panelValue});
  comparisonTable_->resizeColumnsToContents();
  comparisonSummary_->setText(ToQt(W("Снимки ") + std::to_string(ids[0]) + " (" + a->taken + W(") и ") +
                                   std::to_string(ids[1]) + " (" + b->taken + ")" +
                                   (differences.empty() ? W(" совпадают.")
                                                        : W(": отличий ") + std::to_string(differences.size()) + ".")));
  comparison_->show();
  comparison_->raise();
}

void TSitesWindow::SaveSelected() {
  const auto ids = SelectedSnapshots();
  TSiteBook* book = session_.Book();
  // Exactly one snapshot; a missing book or site gives the same message.
  if (!book || !snapshotsSite_ || ids.size() != 1) {
    ShowError(W("Выберите один снимок."));
    return;
  }
  const auto snapshot = book->Snapshot(snapshotsSite_->id, ids[0]);
  if (!snapshot) return;
  const std::string path = view_.AskSaveSettingsPath();
  // An empty path ends without writing anything.
  if (path.empty()) return;
  std::string error;
  // The snapshot's stored settings bytes go to ReplaceFile as they are; on failure the message
  // names the path and the error.
  if (!ReplaceFile(path, snapshot->settings, error)) ShowError(W("Файл настроек ") + QuotedPath(path) + W(" не записан: ") + error);
}

void TSitesWindow::WriteSelected() {
  const auto ids = SelectedSnapshots();
  // The snapshot's site must be the session's current site and the shell must be connected; this
  // is checked before the selection, so a wrong site reports that first.
  const bool current = session_.Current() && snapshotsSite_ && session_.Current()->id == snapshotsSite_->id;
  if (!current || !shell_.Connected()) {
    ShowError(W("Снимок записывается в панель подключённого объекта."));
    return;
  }
  if (ids.size() != 1) {
    ShowError(W("Выберите один снимок."));
    return;
  }
  const TAnswer answer = view_.Ask({TQuestionKind::YesNoCancel, W("Подтверждение"),
                                    W("Записать снимок ") + std::to_string(ids[0]) + W(" в панель?")});
  if (answer != TAnswer::Yes) return;
  std::string error;
  // The snapshots dialog is hidden before the write starts and stays hidden whether the write
  // succeeds or fails.
  snapshots_->hide();
  if (!session_.WriteSnapshot(ids[0], error)) ShowError(error);
}

}  // namespace zorvan
