/*
 * Links the shell's connection events to the site book. The constructor chains into onConnected
 * and takes over onAllComplete, and the destructor puts both back and detaches the history
 * archive. Connect fills the connection dialog from a stored site and sets connecting_ only while
 * shell_.Connect runs. Connected copies connecting_ into current_ and attaches that site's archive
 * to the history page's worker state. After each read all or write all, AllComplete stores a
 * snapshot for current_, first offering to file an unfiled read.
 */
#include "app/SiteSession.h"

#include "app/Shell.h"
#include "app/SiteSnapshots.h"
#include "base/Cp1251.h"
#include "pages/history/History.h"

namespace zorvan {

// The earlier handler runs first, so whatever the shell already did on connect still happens. Both
// lambdas capture this, which is why the destructor undoes both assignments.
TSiteSession::TSiteSession(TShell& shell, std::string bookPath) : shell_(shell), bookPath_(std::move(bookPath)) {
  previousOnConnected_ = shell_.onConnected;
  shell_.onConnected = [this] {
    if (previousOnConnected_) previousOnConnected_();
    Connected();
  };
  shell_.onAllComplete = [this](bool write) { AllComplete(write); };
}

// The archives in archives_ are destroyed with the session. The history state's pointer is
// therefore cleared under its mutex, before a worker could reach a destroyed archive.
TSiteSession::~TSiteSession() {
  shell_.onConnected = previousOnConnected_;
  shell_.onAllComplete = nullptr;
  if (auto* state = dynamic_cast<THistoryState*>(shell_.PageSet().WorkerState(TPageId::History))) {
    std::lock_guard lock(state->mutex);
    state->archive = nullptr;
  }
}

// On failure book_ stays null and bookError_ keeps the reason, and the next call tries to open the
// book again.
TSiteBook* TSiteSession::Book() {
  if (!book_) {
    try {
      book_ = std::make_unique<TSiteBook>(bookPath_.empty() ? TSiteBook::DefaultPath() : bookPath_);
      bookError_.clear();
    } catch (const ESiteBookError& e) {
      bookError_ = e.what();
    }
  }
  return book_.get();
}

std::string TSiteSession::StatusText() const {
  if (!current_) return {};
  return W("Объект: ") + current_->name + (current_->objectNumber.empty() ? "" : " (" + current_->objectNumber + ")");
}

void TSiteSession::Connect(const TSite& site) {
  TConnectDialog& dialog = shell_.ConnectDialog();
  dialog.Ports().SetText(site.port);
  // Index 1 is v32, 2 is v110, and anything else is 0. AddCurrentConnection reads the index back
  // with the same mapping.
  dialog.ConnectType().SetItemIndex(site.modem == "v32" ? 1 : site.modem == "v110" ? 2 : 0);
  dialog.ApplyConnectType();
  dialog.Phones().SetText(site.phone);
  connecting_ = site;
  // One action: the stored connection instead of the dialog.
  auto previous = shell_.connectWithoutDialog;
  shell_.connectWithoutDialog = [] { return true; };
  shell_.Connect();
  shell_.connectWithoutDialog = previous;
  connecting_.reset();
}

void TSiteSession::Connected() {
  // A connection made through the dialog belongs to no site until the user files it.
  current_ = connecting_;
  AttachArchive();
  if (onChanged) onChanged();
}

void TSiteSession::FileVisit(const TSite& site) {
  current_ = site;
  AttachArchive();
  if (onChanged) onChanged();
}

// With no current site, or a book that fails to open, the history gets a null archive. Each attach
// adds a new archive and keeps the older ones, and only the pointer swap is done under the mutex.
void TSiteSession::AttachArchive() {
  auto* state = dynamic_cast<THistoryState*>(shell_.PageSet().WorkerState(TPageId::History));
  if (!state) return;
  TSiteBook* book = current_ ? Book() : nullptr;
  if (book) archives_.push_back(std::make_unique<TSiteArchive>(*book, current_->id));
  std::lock_guard lock(state->mutex);
  state->archive = book ? archives_.back().get() : nullptr;
}

void TSiteSession::AllComplete(bool write) {
  TSiteBook* book = Book();
  if (!book) return;
  try {
    // Only an unfiled read all gets the offer; a write all without a site stores nothing.
    if (!current_ && !write) {
      // The panel says which object it is: the installer may file this visit there.
      if (const auto site = book->FindByObjectNumber(PanelObjectNumber(shell_))) {
        const TAnswer answer = shell_.Ask({TQuestionKind::YesNoCancel, W("Книга объектов"),
                                           W("Номер объекта панели ") + site->objectNumber + W(" - это объект \"") +
                                               site->name + W("\". Записать посещение в этот объект?")});
        // Any answer other than Yes leaves current_ empty, so the check below returns without a
        // snapshot.
        if (answer == TAnswer::Yes) FileVisit(*site);
      }
    }
    if (!current_) return;
    const std::int64_t id = StoreSnapshot(*book, *current_, shell_, write);
    // Reloaded because StoreSnapshot may have given the site the panel's object number.
    if (const auto updated = book->FindById(current_->id)) current_ = updated;
    shell_.Main().Log().AppendLine(W(" # Снимок ") + std::to_string(id) + W(" объекта \"") + current_->name +
                                   W("\" сохранён в книге объектов"));
    if (onChanged) onChanged();
  } catch (const ESiteBookError& e) {
    shell_.Main().Log().AppendLine(std::string(" # !!! ") + e.what());
  }
}

std::optional<TSite> TSiteSession::AddCurrentConnection(const std::string& name, std::string& error) {
  TSiteBook* book = Book();
  if (!book) {
    error = bookError_;
    return std::nullopt;
  }
  TConnectDialog& dialog = shell_.ConnectDialog();
  TSite site;
  site.name = name;
  site.port = dialog.Ports().Text();
  const int type = dialog.ConnectType().ItemIndex();
  site.modem = type == 1 ? "v32" : type == 2 ? "v110" : "";
  if (!site.modem.empty()) site.phone = dialog.Phones().Text();
  try {
    site.id = book->Add(site);
  } catch (const ESiteBookError& e) {
    error = e.what();
    return std::nullopt;
  }
  return site;
}

bool TSiteSession::WriteSnapshot(std::int64_t id, std::string& error) {
  TSiteBook* book = Book();
  // Looked up under the current site's id. Without a current site or a book, nothing is found.
  const auto snapshot = book && current_ ? book->Snapshot(current_->id, id) : std::nullopt;
  if (!snapshot) {
    error = book ? W("Снимок не найден.") : bookError_;
    return false;
  }
  // Checked as any settings file before anything is sent; a key it lacks is not written.
  // Loading a settings file puts defaults into connection fields it lacks (the master code
  // too): the connection's own stay as they are.
  TConnectDialog& dialog = shell_.ConnectDialog();
  const std::string master = dialog.MasterKey().Text();
  const int type = dialog.ConnectType().ItemIndex();
  const bool loaded = shell_.LoadSettings(TIniFile::FromBytes(snapshot->settings), W("снимок ") + std::to_string(id), false);
  dialog.MasterKey().SetText(master);
  dialog.ConnectType().SetItemIndex(type);
  dialog.ApplyConnectType();
  if (!loaded) {
    error = W("Снимок не загружен.");
    return false;
  }
  shell_.WriteAllPages();
  return true;
}

}  // namespace zorvan
