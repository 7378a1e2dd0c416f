/*
 * Hosts the shell inherited from TShellOwner and serves as its view: it builds the toolbar and
 * menus from the command tables, gives each catalogue page a scrolled view and each page dialog
 * its own dialog, and binds every form to its widgets. The shell is started here and driven by a
 * 50 ms timer, plus ticks queued by the shell's wake-up hook. Questions and file choices from the
 * shell run through ExecTracked, which records open dialogs so that CloseQuestions can end them
 * when the shell closes. Window and splitter placement is read from windows.ini in the shell's
 * folder at start and written when the window closes.
 */
#include "ui/MainWindow.h"

#include <QApplication>
#include <algorithm>
#include <QCloseEvent>
#include <QFileDialog>
#include <QRegularExpression>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QSerialPortInfo>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "base/Cp1251.h"
#include "base/FileAccess.h"
#include "ui/GuideWindow.h"
#include "ui/PageViews.h"
#include "ui/ReportPrint.h"
#include "ui/PortList.h"
#include "link/Modem.h"
#include "sim/VirtualPanel.h"
#include "ui/Binder.h"
#include "ui/CompareWindow.h"
#include "ui/SitesWindow.h"
#include "ui/UpdateDialogs.h"
#include "ui_ConnectDialog.h"
#include "ui_MainWindow.h"
#include "ui_SplashDialog.h"
#include "ui_TerminalForm.h"

namespace zorvan {
namespace {

// Maps a toolbar button's object name to a standard style icon; a name missing from the table gets
// an empty QIcon, so that button shows no icon.
QIcon CommandIcon(const QStyle* style, const char* button) {
  const std::map<std::string, QStyle::StandardPixmap> icons = {
      {"tbtnConnect", QStyle::SP_DialogYesButton},    {"tbtnDisconnect", QStyle::SP_DialogNoButton},
      {"tbtnRead", QStyle::SP_ArrowDown},             {"tbtnWrite", QStyle::SP_ArrowUp},
      {"tbtnReadAll", QStyle::SP_FileDialogContentsView}, {"tbtnWriteAll", QStyle::SP_DialogSaveButton},
      {"tbtnDefault", QStyle::SP_BrowserReload},      {"tbtnDefaultAll", QStyle::SP_DialogResetButton},
      {"tbtnCalcel", QStyle::SP_BrowserStop},
  };
  // The const char* name becomes a std::string key for the lookup.
  const auto it = icons.find(button);
  return it == icons.end() ? QIcon() : style->standardIcon(it->second);
}

}  // namespace

// The port-list text of the simulated panel; FillPorts puts it first in the list and resolvePort
// compares the chosen port against it.
QString MainWindow::VirtualPanelPort() { return QString::fromUtf8(sim::kPortListEntry); }

MainWindow::MainWindow(const std::string& folder, QWidget* parent, const std::string& stateFolder)
    : TShellOwner(folder, stateFolder),
      QMainWindow(parent),
      ui_(std::make_unique<Ui::MainWindow>()),
      connectUi_(std::make_unique<Ui::ConnectDialog>()),
      splashUi_(std::make_unique<Ui::SplashDialog>()),
      terminalUi_(std::make_unique<Ui::TerminalForm>()),
      connectView_(std::make_unique<QDialog>(this)),
      splashView_(std::make_unique<QDialog>(this)),
      terminalView_(std::make_unique<QDialog>(this)) {
  // The generated forms must exist before BuildCommands and BindForm run, since both work on the
  // widgets they create.
  ui_->setupUi(this);
  connectUi_->setupUi(connectView_.get());
  splashUi_->setupUi(splashView_.get());
  terminalUi_->setupUi(terminalView_.get());
  splashView_->setModal(true);
  BuildCommands();

  // Each page gets a scroll area in the stacked page area, stored by page name for ShowPage; its
  // dialogs are stored by form pointer for ExecModal, and a dialog for which CreatePageDialogView
  // returns null has no view.
  for (const TPageEntry& entry : shell_.Catalogue().pages) {
    TPage& page = shell_.PageSet().Page(entry.id);
    // A page larger than its area scrolls, so that no page decides the tree's width.
    auto* scroll = new QScrollArea(ui_->pageArea);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    QWidget* view = CreatePageView(entry.id, page, scroll);
    scroll->setWidget(view);
    ui_->pageArea->addWidget(scroll);
    pageViews_[page.Name()] = scroll;
    BindForm(view, page);
    const std::vector<TForm*> dialogs = page.Dialogs();
    for (int d = 0; d < static_cast<int>(dialogs.size()); ++d) {
      if (QDialog* dialogView = CreatePageDialogView(entry.id, d, *dialogs[static_cast<std::size_t>(d)], this)) {
        BindForm(dialogView, *dialogs[static_cast<std::size_t>(d)]);
        dialogViews_[dialogs[static_cast<std::size_t>(d)]] = dialogView;
      }
    }
  }
  BindForm(this, shell_.Main());
  BindForm(connectView_.get(), shell_.ConnectDialog());
  BindForm(splashView_.get(), shell_.Splash());
  BindForm(terminalView_.get(), shell_.Terminal());
  // Starting sizes only; RestoreSplitters replaces them at the first showing when windows.ini
  // holds saved values.
  ui_->RzSplitter1->setSizes({480, 180});
  ui_->RzSplitter2->setSizes({200, 800});
  // When the window changes size the pages and the log take it up; the tree keeps its width.
  ui_->RzSplitter2->setStretchFactor(0, 0);
  ui_->RzSplitter2->setStretchFactor(1, 1);
  ui_->RzSplitter1->setStretchFactor(0, 1);
  ui_->RzSplitter1->setStretchFactor(1, 0);
  // Exit's Ctrl+X must reach the menu also while a text field has the focus.
  qApp->installEventFilter(this);

  // A chosen port equal to the simulator's entry starts or reuses the virtual panel and yields its
  // device path; any other name passes through unchanged.
  shell_.resolvePort = [this](const std::string& port) {
    return ToQt(port) == VirtualPanelPort() ? StartVirtualPanel() : port;
  };
  shell_.SetView(this);
  // A worker that waits for this thread is served at once, not at the next timer tick.
  shell_.wakeUi = [this] { QMetaObject::invokeMethod(this, [this] { shell_.Tick(); }, Qt::QueuedConnection); };
  shell_.Start();
  // The firmware, compare and sites windows are created after the shell has started, and each one
  // is given the shell and this window.
  firmware_ = std::make_unique<TFirmwareWindows>(shell_, *this);
  compare_ = std::make_unique<TCompareWindow>(shell_, *this, *this);
  sites_ = std::make_unique<TSitesWindow>(shell_, *this, *this);
  LoadPlacement();
  // The timer is stopped while Tick runs, so a Tick that opens a modal dialog (whose loop keeps
  // serving timers) is not re-entered by the next timeout; start() without an argument reuses the
  // 50 ms interval.
  connect(&timer_, &QTimer::timeout, this, [this] {
    timer_.stop();
    shell_.Tick();
    timer_.start();
  });
  timer_.start(50);
}

// If closeEvent never completed, the shell is closed here; the view is then detached so that the
// shell no longer calls into this window.
MainWindow::~MainWindow() {
  if (!closed_) {
    closed_ = true;
    shell_.Close();
  }
  shell_.SetView(nullptr);
}

// Each command may bring a toolbar button, a menu action or both, known only by object name and
// icon here; actions.at throws std::out_of_range if a menu item names a command that has no menu
// action.
void MainWindow::BuildCommands() {
  auto* toolbar = addToolBar(QString());
  toolbar->setObjectName("ToolBar1");
  toolbar->setMovable(false);
  std::map<std::string, QAction*> actions;
  for (const TCommandInfo& c : MainCommands()) {
    if (c.button) {
      auto* button = new QToolButton(toolbar);
      button->setObjectName(c.button);
      button->setIcon(CommandIcon(style(), c.button));
      button->setAutoRaise(true);
      toolbar->addWidget(button);
    }
    if (c.menu) {
      auto* action = new QAction(this);
      action->setObjectName(c.menu);
      // An empty shortcut string means the command has no shortcut.
      if (*c.shortcut) action->setShortcut(QKeySequence(QString::fromLatin1(c.shortcut)));
      // An option rather than a command: it shows whether it is on.
      if (std::string(c.menu) == "mnuChangedOnly" || std::string(c.menu) == "mnuReportCodes")
        action->setCheckable(true);
      actions[c.menu] = action;
    }
  }
  for (const TMenuInfo& m : MainMenus()) {
    QMenu* menu = menuBar()->addMenu(QString::fromUtf8(m.caption));
    menu->menuAction()->setObjectName(m.name);
    for (const char* item : m.items) {
      if (std::string(item) == "-") menu->addSeparator();
      else menu->addAction(actions.at(item));
    }
  }
  // The log toggle belongs to the window rather than to any menu, so it appears in no menu but
  // still carries a checked state.
  auto* log = new QAction(this);
  log->setObjectName("mnuLog");
  log->setCheckable(true);
  addAction(log);
}

// The modem mode is on only when the connect dialog selects a modem and the cleaned phone number
// is not empty; an existing panel whose mode differs is discarded and started anew, otherwise it
// is reused.
std::string MainWindow::StartVirtualPanel() {
  // A modem call reaches the virtual panel through its virtual GSM modem, as a real one would.
  TConnectDialog& dialog = shell_.ConnectDialog();
  const bool modem = dialog.IsModem() && !TModem::CleanDialNumber(dialog.Phones().Text()).empty();
  if (virtualPanel_ && virtualPanelModem_ != modem) virtualPanel_.reset();
  if (!virtualPanel_) {
    sim::TModemOptions modemOptions;
    modemOptions.enabled = modem;
    virtualPanel_ = std::make_unique<sim::TVirtualPanel>(sim::TPanelOptions{}, modemOptions);
    virtualPanel_->Start();
    virtualPanelModem_ = modem;
  }
  return virtualPanel_->DevicePath();
}

// The list holds the simulator entry followed by the system location of every serial port found,
// and the text already typed is kept over the refill.
void MainWindow::FillPorts() {
  TControl& ports = shell_.ConnectDialog().Ports();
  const std::string typed = ports.Text();
  std::vector<std::string> names{FromQt(VirtualPanelPort())};
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) names.push_back(FromQt(info.systemLocation()));
  ports.SetItems(names);
  // Nothing chosen yet (the first start): the first entry, the virtual panel, which always
  // answers. A serial port that merely exists may have no panel behind it.
  if (!typed.empty()) ports.SetText(typed);
  else ports.SetItemIndex(0);
  ShowPortDetails(*connectUi_->ComPorts);
}

// Only the connect dialog, the splash and page dialogs with a view can be shown; any other form
// returns mrCancel without a dialog appearing.
int MainWindow::ExecModal(TForm& form) {
  QDialog* dialog = &form == &shell_.ConnectDialog() ? connectView_.get()
                    : &form == &shell_.Splash()      ? splashView_.get()
                                                     : nullptr;
  // A page's dialog closes with the window, like a message box.
  const bool pageDialog = !dialog && dialogViews_.count(&form) > 0;
  if (pageDialog) dialog = dialogViews_.at(&form);
  if (!dialog) return TForm::mrCancel;
  // The port list is refreshed each time the connect dialog opens, so ports plugged in since the
  // last opening appear.
  if (dialog == connectView_.get()) FillPorts();
  form.ResetModalResult();
  // onCloseModal lets the form end its dialog with a result; it is cleared after the loop so that
  // the form keeps no pointer to a finished dialog.
  form.onCloseModal = [dialog](int result) { dialog->done(result); };
  int result = TForm::mrCancel;
  // The connect dialog and the splash use a plain exec, so CloseQuestions does not end them; a
  // page dialog is tracked and counts as cancelled if the shell closed it.
  if (!pageDialog) result = dialog->exec();
  else if (!ExecTracked(*dialog, result)) result = TForm::mrCancel;
  form.onCloseModal = nullptr;
  // Closing by the window frame is a cancel.
  return result == TForm::mrOk ? TForm::mrOk : TForm::mrCancel;
}

// Returns false without showing anything once the shell is closing. While the dialog runs it is
// listed in openDialogs_; the finished handler records whether the shell was closing when the
// dialog ended, which marks it as ended by CloseQuestions.
bool MainWindow::ExecTracked(QDialog& dialog, int& result) {
  if (shell_.Closing()) return false;
  openDialogs_.push_back(&dialog);
  bool closedByShell = false;
  auto closing = connect(&dialog, &QDialog::finished, &dialog, [this, &closedByShell] {
    closedByShell = shell_.Closing();
  });
  result = dialog.exec();
  // The handler holds a reference to the local flag, so it is disconnected before the flag goes
  // out of scope.
  disconnect(closing);
  openDialogs_.erase(std::remove(openDialogs_.begin(), openDialogs_.end(), &dialog), openDialogs_.end());
  return !closedByShell;
}

void MainWindow::ShowMessage(const std::string& text) {
  QMessageBox box(QMessageBox::Information, QString::fromUtf8("Информация"), ToQt(text), QMessageBox::Ok, this);
  int result = 0;
  ExecTracked(box, result);
}

void MainWindow::ShowError(const std::string& caption, const std::string& text) {
  QMessageBox box(QMessageBox::Critical, ToQt(caption), ToQt(text), QMessageBox::Ok, this);
  int result = 0;
  ExecTracked(box, result);
}

// WarningYesNo changes only the icon and keeps the Yes and No buttons; YesNoCancel adds Cancel.
TAnswer MainWindow::Ask(const TQuestion& question) {
  QMessageBox::Icon icon = QMessageBox::Question;
  QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No;
  switch (question.kind) {
    case TQuestionKind::YesNo: break;
    case TQuestionKind::YesNoCancel: buttons |= QMessageBox::Cancel; break;
    case TQuestionKind::Warning:
      icon = QMessageBox::Warning;
      buttons = QMessageBox::Ok;
      break;
    case TQuestionKind::Information:
      icon = QMessageBox::Information;
      buttons = QMessageBox::Ok;
      break;
    case TQuestionKind::WarningOkCancel:
      icon = QMessageBox::Warning;
      buttons = QMessageBox::Ok | QMessageBox::Cancel;
      break;
    case TQuestionKind::WarningYesNo: icon = QMessageBox::Warning; break;
  }
  QMessageBox box(icon, ToQt(question.caption), ToQt(question.text), buttons, this);
  int result = 0;
  // A box ended because the shell is closing is reported as never asked, not as a refusal.
  if (!ExecTracked(box, result)) return TAnswer::NotAsked;
  switch (result) {
    case QMessageBox::Yes: return TAnswer::Yes;
    case QMessageBox::No: return TAnswer::No;
    case QMessageBox::Ok: return TAnswer::Ok;
    // Any other result, including Cancel or Escape, counts as Cancel.
    default: return TAnswer::Cancel;
  }
}

// Returns the first chosen path, or an empty string when the dialog is cancelled or ended by the
// shell.
std::string MainWindow::AskFile(const TFileQuestion& question) {
  QFileDialog dialog(this, ToQt(question.caption), QString::fromStdString(shell_.Folder()), ToQt(question.filter));
  dialog.setAcceptMode(question.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // A name typed without an extension takes the one of the file type chosen (before the
  // dialog asks about overwriting).
  auto suffixOf = [&dialog](const QString& filter) {
    // The first "*.ext" in the filter gives the suffix: "Файл настроек (*.ini)" yields "ini",
    // while "*.*" does not match and clears the default suffix.
    const auto chosen = QRegularExpression(R"(\*\.(\w+))").match(filter);
    dialog.setDefaultSuffix(chosen.hasMatch() ? chosen.captured(1) : QString());
  };
  if (question.save) {
    suffixOf(dialog.selectedNameFilter());
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, suffixOf);
  }
  if (!question.suggested.empty()) dialog.selectFile(ToQt(question.suggested));
  int result = 0;
  if (!ExecTracked(dialog, result) || result != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first().toStdString();
}

void MainWindow::CloseQuestions() {
  // Each one's loop ends once the close that asked for it has returned.
  for (QDialog* dialog : openDialogs_) dialog->done(QDialog::Rejected);
}

// These settings and log dialogs use a plain exec rather than ExecTracked, so CloseQuestions does
// not end them; cancelling yields an empty string.
std::string MainWindow::AskSaveSettingsPath() {
  QFileDialog dialog(this, QString(), QString::fromStdString(shell_.Folder()),
                     QString::fromUtf8("Файл настроек(*.ini)"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix("ini");
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first().toStdString();
}

// getOpenFileName returns an empty QString on cancel, which becomes an empty string here.
std::string MainWindow::AskLoadSettingsPath() {
  return QFileDialog::getOpenFileName(this, QString(), QString::fromStdString(shell_.Folder()),
                                      QString::fromUtf8("Файл настроек (*.ini);;Все файлы (*.*)"))
      .toStdString();
}

std::string MainWindow::AskSaveLogPath() {
  QFileDialog dialog(this, QString(), QString::fromStdString(shell_.Folder()), "Text Files (*.txt)");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix("txt");
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first().toStdString();
}

// An unknown page name is ignored and the current page stays.
void MainWindow::ShowPage(const std::string& page) {
  const auto it = pageViews_.find(page);
  if (it != pageViews_.end()) ui_->pageArea->setCurrentWidget(it->second);
}

void MainWindow::ShowAbout() {
  QMessageBox about(this);
  about.setWindowTitle(QString::fromUtf8("О программе"));
  about.setIconPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(48, 48));
  about.setText(QString::fromUtf8("Программа настройки охранной панели Zorvan GSM/GPRS\nВерсия ") +
                QApplication::applicationVersion());
  about.setInformativeText("<a href=\"https://zorvan.example\">zorvan.example</a>");
  about.exec();
}

// The guide is created once, owned by this window, and reused on every later call.
void MainWindow::ShowGuide(const std::string& anchor) {
  if (!guide_) guide_ = new TGuideWindow(this);
  guide_->ShowAt(QString::fromStdString(anchor));
}

// Without pdf, the report is shown in a print preview on A4 with 15 mm margins; the html is
// captured by reference, which is valid because the preview runs and ends inside this call.
void MainWindow::ShowReport(const std::string& html, bool pdf) {
  if (!pdf) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    printer.setDocName(QString::fromUtf8("Отчёт о настройках"));
    QPrintPreviewDialog preview(&printer, this);
    preview.setWindowTitle(QString::fromUtf8("Отчёт о настройках"));
    preview.resize(900, 800);
    connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
            [&html](QPrinter* target) { PrintReport(html, *target); });
    int result = 0;
    ExecTracked(preview, result);
    return;
  }
  // The shell's folder is joined directly with the file name, as it is with windows.ini, so the
  // suggested file lies in that folder.
  QFileDialog dialog(this, QString::fromUtf8("Отчёт о настройках в PDF"),
                     QString::fromStdString(shell_.Folder()) + QString::fromUtf8("Отчёт.pdf"),
                     QString::fromUtf8("Документ PDF (*.pdf)"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix("pdf");
  int result = 0;
  if (!ExecTracked(dialog, result) || result != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const std::string path = dialog.selectedFiles().first().toStdString();
  const QByteArray document = ReportPdf(html);
  std::string error;
  // Codes may be in it: a new file is its owner's alone, as a settings file is.
  if (document.isEmpty()) error = W("не удалось составить документ");
  else ReplaceFile(path, std::string_view(document.constData(), static_cast<std::size_t>(document.size())), error);
  // A failure either to build the PDF or to write the file is reported with the quoted path.
  if (!error.empty()) ShowError("Error", W("Отчёт ") + QuotedPath(path) + W(" не записан: ") + error);
}

void MainWindow::ShowTerminal() {
  terminalView_->show();
  terminalView_->raise();
}

void MainWindow::CloseMainWindow() { close(); }

// The filter is installed on the whole application, so it acts only on widgets whose top-level
// window is this one.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  // A text field claims Ctrl+X for cutting; in this window it is the exit command, whatever has
  // the focus. Kept from the field, the key goes on to the menu's shortcut.
  if (event->type() == QEvent::ShortcutOverride) {
    // Only Ctrl+X is matched, with the keypad modifier ignored; returning true keeps a focused
    // text field from claiming the key.
    const auto* key = static_cast<QKeyEvent*>(event);
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget && widget->window() == this && key->key() == Qt::Key_X &&
        (key->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier)
      return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

// The first showing applies the saved splitter sizes; later showings leave them as the user set
// them.
void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (!splittersRestored_) {
    splittersRestored_ = true;
    RestoreSplitters();
  }
}

// A negative saved size leaves the splitter alone. For example, with a pane total of 1000 a saved
// 200 gives {200, 800}, and a saved 1500 is clamped to {1000, 0}.
void MainWindow::RestoreSplitters() {
  // Only now do the splitters have their final size; a size given earlier is scaled on the way.
  auto place = [](QSplitter* splitter, int first) {
    if (first < 0) return;
    const QList<int> sizes = splitter->sizes();
    int total = 0;
    for (int size : sizes) total += size;
    if (total <= 0 || sizes.size() != 2) return;
    first = std::clamp(first, 0, total);
    splitter->setSizes({first, total - first});
  };
  place(ui_->RzSplitter2, savedTreeWidth_);
  place(ui_->RzSplitter1, savedTreeHeight_);
}

// Ctrl+Alt+T opens the terminal only with exactly these modifiers; other keys go to the base
// class.
void MainWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_T && event->modifiers() == (Qt::ControlModifier | Qt::AltModifier)) {
    ShowTerminal();
    return;
  }
  QMainWindow::keyPressEvent(event);
}

// Geometry is restored only when xForm.Left was saved; otherwise the window is centred on the
// primary screen. Tree sizes are clamped to zero or more and applied now if the window is already
// visible, else at its first showing.
void MainWindow::LoadPlacement() {
  TIniFile ini;
  ini.LoadFromFile(shell_.Folder() + "windows.ini");
  const char* s = "Form1";
  const bool maximized = ini.ReadBool(s, "xForm.WindowState", false);
  QRect geometry = this->geometry();
  if (ini.ValueExists(s, "xForm.Left")) {
    geometry.moveLeft(ini.ReadInteger(s, "xForm.Left", 0));
    geometry.moveTop(ini.ReadInteger(s, "xForm.Top", geometry.top()));
    geometry.setHeight(ini.ReadInteger(s, "xForm.Height", geometry.height()));
    geometry.setWidth(ini.ReadInteger(s, "xForm.Width", geometry.width()));
    setGeometry(geometry);
  } else if (const QScreen* screen = QApplication::primaryScreen()) {
    geometry.moveCenter(screen->availableGeometry().center());
    setGeometry(geometry);
  }
  if (ini.ValueExists(s, "tv1.Width")) savedTreeWidth_ = std::max(0, ini.ReadInteger(s, "tv1.Width", 200));
  if (ini.ValueExists(s, "tv1.Height")) savedTreeHeight_ = std::max(0, ini.ReadInteger(s, "tv1.Height", 480));
  if (isVisible()) RestoreSplitters();
  // Maximizing comes after the normal geometry is set, so un-maximizing returns to the saved size.
  if (maximized) setWindowState(windowState() | Qt::WindowMaximized);
}

// normalGeometry keeps a maximized window's restored size. The tree's width and height are saved
// and later reread as the first pane sizes of the two splitters.
void MainWindow::SavePlacement() {
  TIniFile ini;
  const char* s = "Form1";
  const QRect g = normalGeometry().isValid() ? normalGeometry() : geometry();
  ini.WriteInteger(s, "xForm.Left", g.left());
  ini.WriteInteger(s, "xForm.Top", g.top());
  ini.WriteInteger(s, "xForm.Height", g.height());
  ini.WriteInteger(s, "xForm.Width", g.width());
  ini.WriteBool(s, "xForm.WindowState", isMaximized());
  ini.WriteInteger(s, "ToolBar1.Width", findChild<QToolBar*>("ToolBar1")->width());
  ini.WriteInteger(s, "tv1.Width", ui_->tv1->width());
  ini.WriteInteger(s, "tv1.Height", ui_->tv1->height());
  std::string error;
  if (!ini.SaveToFile(shell_.Folder() + "windows.ini", &error)) ShowError("Error", error);
}

// A refused shell close defers the window close with a zero-delay retry until the worker's
// question ends. On success, closed_ prevents a second shutdown in the destructor, and the timer
// stops before Drain so that no Tick runs during it.
void MainWindow::closeEvent(QCloseEvent* event) {
  if (!closed_) {
    if (!shell_.Close()) {
      // A worker's question is open below this call: it ends first, then the window closes.
      event->ignore();
      QTimer::singleShot(0, this, &QWidget::close);
      return;
    }
    closed_ = true;
    SavePlacement();
    timer_.stop();
    shell_.Drain();
  }
  event->accept();
}

}  // namespace zorvan
