/*
 * Runs every panel operation on the worker thread. Run maps a request code to the connection
 * sequence, the idle cycle, a page read or write, read-all or write-all, a service command, or any
 * page request with that code, then clears the request; idle, connect and reboot return early
 * instead. Each parameter exchange goes through Exchange, which retries as its query style says
 * and classifies the ending. ConnectSequence reads the version, authorises, stops the panel,
 * checks version and panel type, then starts the idle schedule that IdleCycle uses to sleep until
 * the keep-alive or the shown page's live values fall due. The abort flags, cancellable_ and all_
 * are shared by these paths: all_ makes single-page runs leave controls, counters and
 * cancellability to RunAll.
 */
#include "session/DevZorvan.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <exception>

#include "base/Cp1251.h"
#include "base/ValueHelpers.h"
#include "link/Clock.h"
#include "link/Modem.h"
#include "link/RequestCodes.h"
#include "session/OutArray.h"

namespace zorvan {
namespace {

// An 81-character line of '=' that frames read-all, write-all and keep-alive blocks in the log.
const std::string kRuler(81, '=');
// The status bar's last panel: what read-all and write-all are doing.
constexpr int kProgressPanel = 4;
// The longest idle sleep; the keep-alive and live values wake it when they fall due.
constexpr int kIdlePeriodMs = 1000;
// One style for both "+v" reads of a connection, so the first read and the check after stopping
// the panel wait and retry alike.
constexpr TQuery kVersionQuery = TQuery::Query("OK\r", 4500, 6);

// Built once on first use; the returned reference stays valid for the program's life. Buttons are
// switched through PostText, unlike the menus below.
const std::vector<TControlRef>& ControlButtons() {
  static const std::vector<TControlRef> buttons{
      {"MainForm", "tv1"},        {"MainForm", "tbtnDisconnect"}, {"MainForm", "tbtnRead"},
      {"MainForm", "tbtnWrite"},  {"MainForm", "tbtnReadAll"},    {"MainForm", "tbtnWriteAll"},
      {"MainForm", "tbtnDefault"}, {"MainForm", "tbtnDefaultAll"}};
  return buttons;
}

// Menus are switched through PostComponent rather than PostText.
const std::vector<TControlRef>& ControlMenus() {
  static const std::vector<TControlRef> menus{{"MainForm", "mnuFile"},       {"MainForm", "mnuConnections"},
                                              {"MainForm", "mnuProperties"}, {"MainForm", "mnuHelp"},
                                              {"MainForm", "mnuUpdate"},     {"MainForm", "N4"}};
  return menus;
}

// Plain substring test; an empty part matches any text.
bool Contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

}  // namespace

// Example: for "09.004.018" the point is at index 2, the variant text is "004" and the build text
// is "018".
bool ParseVersionNumbers(const std::string& version, int& variant, int& build) {
  auto point = version.find('.');
  // The size check keeps size() - 3 below from wrapping around on a short reply.
  if (point == std::string::npos || version.size() < 3) return false;
  int v = 0, b = 0;
  if (!ParseWhole(std::string_view(version).substr(point + 1, 3), v)) return false;
  if (!ParseWhole(std::string_view(version).substr(version.size() - 3), b)) return false;
  // Outputs are written only after both parts parse, so a failure leaves the caller's values
  // untouched.
  variant = v;
  build = b;
  return true;
}

// A fragment found anywhere in the reply accepts it; the order of the list does not matter.
bool VersionAccepted(const std::string& version) {
  for (std::string_view accepted : {"09.004.", "09.005.", "09.003.", "09.000.018", "101.00"})
    if (Contains(version, accepted)) return true;
  return false;
}

namespace {

// Removes the first occurrence of part, if any.
void EraseFirst(std::string& text, std::string_view part) {
  auto pos = text.find(part);
  if (pos != std::string::npos) text.erase(pos, part.size());
}

}  // namespace

// Examples: "01AB" and "0123" pass (an all-digit reply gives npos, which is at least 2); "1X"
// fails because its first non-digit is at index 1; any control byte or byte from 0x7F up fails the
// character test.
bool PanelTypeReadable(const std::string& typepan) {
  return typepan.size() >= 2 && typepan.find_first_not_of("0123456789") >= 2 &&
         std::all_of(typepan.begin(), typepan.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

namespace {

// Thrown inside ConnectSequence's try only to reach its generic handler, which reports a failed
// version check and ends the connection; EDeviceError is kept apart and rethrown there.
struct TVersionError : std::exception {
  const char* what() const noexcept override { return "version check failed"; }
};

}  // namespace

// Clearing lastWork_ makes every work count from start_ again, so live values first fall due one
// period after the connection comes up.
void TIdleSchedule::Start(std::int64_t now, int keepAliveSeconds) {
  start_ = now;
  lastActivity_ = now;
  keepAliveSeconds_ = keepAliveSeconds;
  lastWork_.clear();
}

// More whole seconds than the interval since the last activity.
bool TIdleSchedule::KeepAliveDue(std::int64_t now) const { return (now - lastActivity_) / 1000 > keepAliveSeconds_; }

// Example: periodMs 2000, last run at 10000, now 11500 gives not due. With countsAsActivity, last
// activity at 11000 and now 12500, the quiet time is 1500 < 2000, so it still waits.
bool TIdleSchedule::WorkDue(const TIdleWork& work, std::int64_t now) const {
  const auto found = lastWork_.find(&work);
  const std::int64_t last = found == lastWork_.end() ? start_ : found->second;
  if (now - last < work.periodMs) return false;
  return !work.countsAsActivity || now - lastActivity_ >= work.periodMs;
}

// The keep-alive falls due once whole seconds exceed the interval, at lastActivity_ + (interval +
// 1) * 1000. Example: interval 60, last activity 0, now 30000 gives 31000. Each work can only
// shorten the wait, and an overdue item gives 0.
std::int64_t TIdleSchedule::MsUntilDue(std::int64_t now, const std::vector<TIdleWork>& works) const {
  std::int64_t wait = lastActivity_ + (static_cast<std::int64_t>(keepAliveSeconds_) + 1) * 1000 - now;
  for (const TIdleWork& work : works) {
    const auto found = lastWork_.find(&work);
    const std::int64_t last = found == lastWork_.end() ? start_ : found->second;
    std::int64_t due = last + work.periodMs - now;
    if (work.countsAsActivity) due = std::max(due, lastActivity_ + work.periodMs - now);
    wait = std::min(wait, due);
  }
  return std::max<std::int64_t>(wait, 0);
}

// The stamp is keyed by the work's address, so WorkDue finds it only when the same object is
// passed again. Work that counts as activity also postpones the keep-alive.
void TIdleSchedule::WorkDone(const TIdleWork& work, std::int64_t now) {
  lastWork_[&work] = now;
  if (work.countsAsActivity) lastActivity_ = now;
}

TDevZorvan::TDevZorvan(TOutArray& out) : TDevice(out) {}

// The check cancels only inside an operation that allows it, and never after StopAfterCommand; in
// that case the command on the line gets its answer and Exchange stops before the next try.
void TDevZorvan::SetWorker(TModem* worker) {
  worker_ = worker;
  if (worker_)
    worker_->SetCancelCheck([this] { return cancellable_.load() && abort_.load() && !letCommandFinish_.load(); });
}

// With no worker, Exchange ends on LineLost before it dereferences worker_.
bool TDevZorvan::Terminated() const { return worker_ == nullptr || worker_->IsTerminated(); }

void TDevZorvan::SetStatus(const std::string& text) { out_.PostText(controls::kSplashStatus, text); }

// ---- the exchange ----

TExchange TDevZorvan::Exchange(const std::string& command, const TQuery& style) {
  // Each try sends once. A try that is unanswered, or whose line check fails, goes on to the next
  // try unless the line is lost or the user cancelled. An answered try returns Done, Refused or
  // Ignored. When the tries run out, the last try's outcome is returned.
  TExchange result;
  // ERR is tested before IGN, so a reply holding both is Refused.
  auto refusal = [](const std::string& reply, TOutcome otherwise) {
    if (Contains(reply, "ERR")) return TOutcome::Refused;
    if (Contains(reply, "IGN")) return TOutcome::Ignored;
    return otherwise;
  };
  result.outcome = TOutcome::Silent;
  for (int attempt = 1; attempt <= std::max(1, style.tries); ++attempt) {
    if (Terminated()) {
      result.outcome = TOutcome::LineLost;
      return result;
    }
    // A stop after the command on the line lets it finish, not try again.
    if (attempt > 1 && letCommandFinish_.load() && Aborted()) {
      result.outcome = TOutcome::Cancelled;
      return result;
    }
    std::string reply;
    int code = 0;
    // Marks that the command went out at least once, whatever the outcome.
    result.sent = true;
    const bool unanswered = worker_->SendCommand(command, reply, true, false, style.requireOk, style.terminator,
                                                 style.timeoutMs, style.attempts);
    result.raw = reply;
    // Order decides the outcome: termination first, then a cancel the operation allows, then ERR
    // or IGN in whatever partial reply came. Only line loss and cancel end the retries.
    if (unanswered) {
      worker_->CheckReply(false, reply, 3, code);
      if (Terminated()) result.outcome = TOutcome::LineLost;
      else if (Aborted() && cancellable_.load()) result.outcome = TOutcome::Cancelled;
      else result.outcome = refusal(reply, TOutcome::Silent);
      if (result.outcome == TOutcome::LineLost || result.outcome == TOutcome::Cancelled) return result;
      continue;
    }
    // The abort flag is set only when the style asks. The loop still retries, and its Terminated
    // check ends it if the connection is going down.
    if (!worker_->CheckReply(false, reply, 3, code)) {
      if (style.lineLossAborts) Abort();
      result.outcome = TOutcome::LineLost;
      continue;
    }
    // Without a required "OK" a refusal still ends the wait; it is no value.
    if (!Contains(reply, "OK")) {
      const TOutcome outcome = refusal(reply, TOutcome::Done);
      if (outcome != TOutcome::Done) {
        result.outcome = outcome;
        return result;
      }
    }
    std::string value = CleanReply(reply);
    if (style.trim) value = TrimBlanks(value);
    // With errFails, an ERR inside the cleaned value refuses the exchange even when the reply also
    // held "OK".
    if (style.errFails && Contains(value, "ERR")) {
      result.outcome = TOutcome::Refused;
      return result;
    }
    result.outcome = TOutcome::Done;
    result.value = std::move(value);
    return result;
  }
  // Reached only after every try: the outcome is that of the last try, and value stays empty.
  return result;
}

void TDevZorvan::DisableControls() {
  for (const auto& button : ControlButtons()) out_.PostText(button, "false");
  for (const auto& menu : ControlMenus()) out_.PostComponent(menu, "false");
}

void TDevZorvan::EnableControls() {
  for (const auto& button : ControlButtons()) out_.PostText(button, "true");
  for (const auto& menu : ControlMenus()) out_.PostComponent(menu, "true");
}

// ---- pages ----

const TPageKind* TDevZorvan::Kind(TPageId page) const {
  // Null when there are no pages or the entry has no kind; every caller treats null as nothing to
  // run.
  return pages_ ? pages_->Catalogue().Entry(page).kind : nullptr;
}

// Whether a read went through whole is judged by failures recorded during this operation only:
// failureCount_ unchanged and no abort.
void TDevZorvan::RunPageOperation(TPageId page, bool write) {
  const TPageKind* kind = Kind(page);
  if (!kind) return;
  const TPageOperation operation = write ? kind->write : kind->read;
  if (!operation) return;
  const int failuresBefore = failureCount_;
  operation(*this, pages_->Page(page));
  // Once the read's posts are applied the window knows what the panel holds, and the rules
  // between pages follow from it before the next page is read.
  if (!write && ui_) {
    const bool whole = failureCount_ == failuresBefore && !Aborted();
    ui_->RunOnUiThread([this, page, whole] { ui_->PageRead(page, whole); });
  }
}

// An entry without steps runs its own operation. Otherwise each step runs the operation of the
// page it names, which may be another page. Steps marked singleOnly are left out during read-all
// or write-all.
void TDevZorvan::RunPage(TPageId page, bool write) {
  if (!pages_) return;
  const TPageEntry& entry = pages_->Catalogue().Entry(page);
  const std::vector<TPageStep>& steps = write ? entry.writeSteps : entry.readSteps;
  if (steps.empty()) {
    RunPageOperation(page, write);
    return;
  }
  for (const TPageStep& step : steps)
    if (!(step.singleOnly && all_)) RunPageOperation(step.page, write);
}

void TDevZorvan::ReadPage() { RunCurrentPage(false); }

void TDevZorvan::WritePage() { RunCurrentPage(true); }

void TDevZorvan::RememberPanelValue(const std::string& writeCommand, const std::string& value) {
  panelValues_[writeCommand] = value;
}

// Only an exact string match counts; a command never read or written on this connection is never
// held.
bool TDevZorvan::PanelHolds(const std::string& writeCommand, const std::string& value) const {
  auto known = panelValues_.find(writeCommand);
  return known != panelValues_.end() && known->second == value;
}

// Inside RunAll, all_ leaves controls, the skipped count and the end of cancellability to RunAll.
// Alone, this method restores them on both the normal and the throwing path. ClearAbort comes
// first, so a cancel left from an earlier operation does not stop this one.
void TDevZorvan::RunCurrentPage(bool write) {
  ClearAbort();
  if (!all_) DisableControls();
  if (!all_) skippedWrites_ = 0;
  cancellable_.store(true);
  writing_ = write;
  try {
    RunPage(CurrentPage(), write);
  } catch (...) {
    writing_ = false;
    if (!all_) cancellable_.store(false);
    if (!all_) EnableControls();
    throw;
  }
  writing_ = false;
  if (!all_) cancellable_.store(false);
  if (!all_ && write && skippedWrites_ > 0)
    out_.PostLog(W(" # Не отправлено без изменений: ") + std::to_string(skippedWrites_), true, true);
  if (!all_) EnableControls();
}

// Puts each page in the catalogue's read-all or write-all order through the single-page path with
// all_ set. It stops at the first abort or termination, then reports panel silence and completion.
// The handler restores controls and all_ before rethrowing, so later single-page runs manage them
// again.
void TDevZorvan::RunAll(bool write) {
  if (!pages_) return;
  const TCatalogue& catalogue = pages_->Catalogue();
  all_ = true;
  DisableControls();
  ClearAbort();
  silentInARow_ = 0;
  panelSilent_ = false;
  skippedWrites_ = 0;
  bool stopped = false;
  // Makes the page current for the worker and posts both its showing and its selection in the page
  // tree.
  auto show = [&](TPageId page) {
    SetCurrentPage(page);
    const std::string name = catalogue.Entry(page).name;
    out_.PostText({name, name}, "Show");
    out_.PostText(controls::kPageTree, std::to_string(static_cast<int>(page)));
  };
  try {
    out_.PostLog(" ", false, false);
    out_.PostLog(kRuler, false, false);
    out_.PostLog(write ? W("Пишем всё") : W("Читаем всё"), false, true);
    const std::vector<TPageId>& order = write ? catalogue.writeAll : catalogue.readAll;
    int total = 0;
    // Counts only the pages the loop will visit. Example: ten pages in the order with a settings
    // file holding three gives total 3, and progress runs from 1 to 3.
    for (TPageId page : order) total += !(write && writeScope_ && !writeScope_->pages.count(page));
    int done = 0;
    for (auto at = order.begin(); at != order.end(); ++at) {
      const TPageId page = *at;
      // A settings file that holds only some pages writes only those.
      if (write && writeScope_ && !writeScope_->pages.count(page)) continue;
      show(page);
      // The progress names the page, in the log and in the status bar.
      const std::string progress = (write ? W("Запись: ") : W("Чтение: ")) + W(catalogue.Entry(page).caption) +
                                   " (" + std::to_string(++done) + W(" из ") + std::to_string(total) + ")";
      out_.PostLog(" # " + progress, true, true);
      out_.PostStatus(progress, kProgressPanel);
      if (write) WritePage();
      else ReadPage();
      // Aborted also covers the abort NoteSilence sets when the panel stops answering. Breaking
      // here skips the completion show, the log and PostAllDone below.
      if (Terminated() || Aborted()) {
        stopped = true;
        // The pages a stopped read did not reach show nothing of this panel.
        if (!write && ui_ && !Terminated())
          for (auto rest = at + 1; rest != order.end(); ++rest)
            if (Kind(*rest)) ui_->RunOnUiThread([this, page = *rest] { ui_->PageNotReached(page); });
        break;
      }
    }
    cancellable_.store(false);
    out_.PostStatus("", kProgressPanel);
    if (panelSilent_) {
      const std::string text = W("Панель перестала отвечать: ") + std::to_string(kSilentLimit) +
                               W(" параметра подряд остались без ответа. ") +
                               (write ? W("Запись всех параметров прервана.") : W("Чтение всех параметров прервано."));
      out_.PostLog(" # !!! " + text, true, true);
      out_.PostMessageBox(text);
    }
    // Completion is reported only when the loop ran through every page in scope.
    if (!stopped) {
      show(TPageId::Common);
      out_.PostLog(write ? W("Окончили писать всё") : W("Окончили читать всё"), false, true);
      out_.PostLog(kRuler, false, false);
      // The shell words the outcome: the completion text, or what failed.
      if (write && skippedWrites_ > 0)
        out_.PostLog(W(" # Не отправлено без изменений: ") + std::to_string(skippedWrites_), true, true);
      out_.PostAllDone(write, skippedWrites_);
    }
  } catch (...) {
    cancellable_.store(false);
    out_.PostStatus("", kProgressPanel);
    EnableControls();
    all_ = false;
    throw;
  }
  EnableControls();
  all_ = false;
}

// Any answer resets the run of silences. Example with kSilentLimit 3: silent, silent, answer,
// silent leaves the count at 1. Outside RunAll the count still grows but never aborts, and only
// RunAll's start resets it otherwise.
void TDevZorvan::NoteSilence(bool silent) {
  if (!silent) {
    silentInARow_ = 0;
  } else if (++silentInARow_ >= kSilentLimit && all_) {
    // A panel that has stopped answering would cost every remaining parameter its tries.
    panelSilent_ = true;
    Abort();
  }
}

void TDevZorvan::ReadAll() { RunAll(false); }

void TDevZorvan::WriteAll() { RunAll(true); }

// ---- dispatch ----

void TDevZorvan::Run(std::uint8_t requestCode) {
  // With no worker the request is neither run nor cleared.
  if (worker_ == nullptr) return;
  auto done = [&] { worker_->ClearRequest(requestCode); };
  switch (requestCode) {
    // Idle and connect return without the shared clear: ConnectSequence clears kConnect itself,
    // and idle has nothing to clear.
    case request::kIdle:
      IdleCycle();
      return;
    case request::kConnect:
      ConnectSequence();
      return;
    case request::kReadPage: ReadPage(); break;
    case request::kWritePage: WritePage(); break;
    case request::kReadAll: ReadAll(); break;
    case request::kWriteAll: WriteAll(); break;
    case request::kStartPanel: StartPanel(); break;
    case request::kStopPanel: StopPanel(); break;
    // The worker is terminated even when RebootPanel returned early after a failed write.
    case request::kRebootPanel:
      RebootPanel();
      worker_->Terminate();
      return;
    case request::kLedTest: LedTest(); break;
    case request::kTerminalLine: TerminalLine(); break;
    // Every page request with this code runs, across all pages, so several can run for one code.
    default: {
      if (!pages_) break;
      for (const TPageEntry& entry : pages_->Catalogue().pages)
        if (entry.kind)
          for (const TPageRequest& request : entry.kind->requests)
            if (request.code == requestCode) RunRequest(request, entry.id);
      break;
    }
  }
  // The request is cleared only when the operation returned; an exception skips this.
  done();
}

// The request's own flags decide abort clearing, controls and cancellability, and finish undoes
// them on both the normal and the throwing path.
void TDevZorvan::RunRequest(const TPageRequest& request, TPageId page) {
  if (request.clearsAbort) ClearAbort();
  if (request.disablesControls) DisableControls();
  cancellable_.store(request.cancellable);
  auto finish = [&] {
    cancellable_.store(false);
    if (request.disablesControls) EnableControls();
  };
  try {
    request.operation(*this, pages_->Page(page));
  } catch (...) {
    finish();
    throw;
  }
  finish();
}

// Sends the field text as typed, in one try. The answered flag is the inverse of SendCommand's
// result; a reply holding "OK" is cleaned, any other is only trimmed.
void TDevZorvan::TerminalLine() {
  std::string line = ui_->FieldText(controls::kTerminalLine);
  std::string reply;
  terminalAnswered_ = !worker_->SendCommand(line, reply, true, false, true, "OK", 4500, 1);
  terminalReply_ = Contains(reply, "OK") ? CleanReply(reply) : TrimBlanks(reply);
}

// ---- connection ----

TExchange TDevZorvan::ReadVersion() {
  // Both numbers are reset to -1 first, so a failed or unparsable reply leaves -1; Authorise
  // compares against these values.
  const TExchange version = Exchange("+v", kVersionQuery);
  variant_ = -1;
  build_ = -1;
  if (version.Ok() && !version.value.empty()) ParseVersionNumbers(version.value, variant_, build_);
  return version;
}

bool TDevZorvan::Authorise(const std::string& masterCode, std::string& message) {
  message.clear();
  // Over a modem link, some variants and builds skip authorisation. Example: variant 5 with build
  // 1 skips it, while variant 5 with build 2 sends "+id=".
  if (worker_->ModemLink() && (variant_ == 0 || ((variant_ == 5 || variant_ == 2) && build_ < 2))) return true;
  int number = 0;
  // A master code that is no number fails with an empty message.
  if (!ParseWhole(TrimBlanks(masterCode), number)) return false;
  char code[16];
  // Pads to at least four digits: 12 becomes "0012".
  std::snprintf(code, sizeof code, "%.4d", number);
  std::string command = std::string("+id=") + code + "\r";
  worker_->Log(W("Авторизация: ") + command, true, true);
  worker_->WriteRaw(command);
  std::string reply;
  worker_->ReadUntilAny(reply, {"OK", "ERR", "IGN"}, 4500);
  worker_->Log(W("Ответ: ") + reply, true, true);
  if (Contains(reply, "OK")) return true;
  if (Contains(reply, "ERR")) {
    message = W("Ошибка авторизации! Неправильно введен мастер-код!");
    return false;
  }
  if (Contains(reply, "IGN")) {
    message = W(
        "Ошибка авторизации! Мастер-код неправильно введен 3 раза подряд! Панель будет игнорировать дальнейшие "
        "команды на протяжении минуты");
    return false;
  }
  return true;  // a panel that does not answer "+id=" at all lets the connection go on
}

void TDevZorvan::StopPanel() {
  // Removes the first echo and the first "OK", then trims; an empty result means the reply held
  // nothing else.
  auto clean = [](std::string reply) {
    EraseFirst(reply, "+sp");
    EraseFirst(reply, "OK");
    return TrimBlanks(reply);
  };
  std::string reply;
  worker_->WriteRaw("+sp\r");
  worker_->Log("+sp", true, true);
  // The first wait is 5000 ms; repeats below wait only 200 ms each, at most 20 of them.
  worker_->ReadUntil(reply, 5000, "OK");
  worker_->Log(reply, true, true);
  // Repeat until an answer holds nothing but the echo and "OK"; a line that keeps
  // sending other text must not hold the worker here for ever.
  for (int round = 0; !clean(reply).empty() && round < 20 && !Terminated(); ++round) {
    worker_->WriteRaw("+sp\r");
    worker_->Log("+sp", true, true);
    worker_->ReadUntil(reply, 200, "OK");
    worker_->Log(reply, true, true);
  }
}

void TDevZorvan::StartPanel() {
  worker_->WriteRaw("+qt\r");
  worker_->Log("com<-+qt", true, true);
  std::string reply;
  // The reply is logged but decides nothing.
  worker_->ReadUntilQuick(reply, 600, "OK");
  worker_->Log(reply, true, true);
}

// A device error while sending "+rb" ends quietly; Run terminates the worker afterwards either
// way.
void TDevZorvan::RebootPanel() {
  try {
    worker_->WriteRaw("+rb\r");
  } catch (const EDeviceError&) {
    return;
  }
  worker_->Log("com<-+rb", true, true);
  worker_->FlushInput();
}

void TDevZorvan::LedTest() {
  std::string reply;
  // The reply is not examined.
  worker_->SendCommand("+t", reply, true, false, false, "", 500, 1);
}

void TDevZorvan::ConnectSequence() {
  // A new connection may be to another panel, or to one changed meanwhile: nothing is known.
  panelValues_.clear();
  // Returning here skips the clear of kConnect further down.
  if (!worker_->DialModem(ui_->ConnectProtocol())) {
    worker_->Terminate();
    return;
  }
  const TExchange first = ReadVersion();
  // Not one byte for every try of "+v": there is no panel on the line. Authorising, stopping
  // and asking again would each wait out their time-outs too, and tell nothing new.
  const bool silent = first.outcome == TOutcome::Silent && first.raw.empty() && !Terminated();
  if (silent) worker_->Log(W(" # !!! Панель не ответила ни на одну попытку +v"), true, true);
  std::string message;
  if (!silent && !Authorise(ui_->FieldText(controls::kMasterKey), message)) {
    SetStatus(message);
    worker_->Terminate();
    return;
  }
  if (!silent) {
    StopPanel();
    SetStatus(W("Идёт проверка версии!"));
  }
  // The second "+v" after stopping the panel. Its value is empty unless the exchange was Done, and
  // an empty value or a silent line ends as a connection failure.
  const std::string reply = silent ? std::string() : Exchange("+v", kVersionQuery).value;
  if (reply.empty()) {
    SetStatus(W("ОШИБКА! Сбой соединения!"));
    worker_->Terminate();
  } else {
    worker_->Log(" # " + reply, true, true);
    try {
      if (!VersionAccepted(reply)) throw TVersionError();
      out_.PostStatus(reply, 2);
      versionText_ = reply;
      int variant = 0, build = 0;
      if (!ParseVersionNumbers(reply, variant, build)) throw TVersionError();
      // Family 101 when the reply contains "101.", otherwise 9.
      family_ = Contains(reply, "101.") ? 101 : 9;
      variant_ = variant;
      build_ = build;
      // The type flags are cleared on each connection, so a panel that gives no type query or
      // answer keeps none from an earlier one.
      typepanA_ = 0;
      typepanB_ = 0;
      panelTypeUnknown_ = false;
      out_.PostStatus("AT45DB161D", 3);
      // The panel-type query is made only for variant 0 from build 14, or for any higher variant.
      if ((variant_ == 0 && build_ >= 14) || variant_ > 0) {
        const TExchange answer = Exchange("+typepan", TQuery::Query("OK\r", 4500, 3));
        panelTypeUnknown_ = !answer.Ok() || !PanelTypeReadable(answer.value);
        if (const std::string& typepan = answer.value; answer.Ok()) {
          // Flags taken from a garbled reply would change the update offer: it sets none.
          if (!PanelTypeReadable(typepan)) out_.PostLog(W(" # Непонятный ответ на +typepan: ") + typepan, true, true);
          else if (typepan.size() >= 4 && typepan.compare(2, 2, "01") == 0) typepanA_ = 1;
          if (PanelTypeReadable(typepan) && typepan.compare(0, 2, "00") == 0) {
            typepanB_ = 1;
            out_.PostStatus("M45PE16", 3);
          }
        }
      }
      if (variant_ == 0 && build_ == 18 && typepanB_ == 0) throw TVersionError();
      // The pages' connected operations are gathered first. They run on the worker right after the
      // UI adaptation is posted, without waiting for it.
      std::vector<std::pair<TPageOperation, const TPage*>> connected;
      if (pages_)
        for (const TPageEntry& entry : pages_->Catalogue().pages)
          if (entry.kind && entry.kind->connected) connected.emplace_back(entry.kind->connected, &pages_->Page(entry.id));
      TPanelInfo info{versionText_, family_, variant_, build_, typepanA_, typepanB_, worker_->ModemLink()};
      ui_->RunOnUiThread([this, info] { ui_->AdaptUiToPanel(info); });
      for (const auto& [operation, page] : connected) operation(*this, *page);
    } catch (const EDeviceError&) {
      throw;
    } catch (...) {
      SetStatus(W("ОШИБКА при проверки версии!"));
      worker_->Terminate();
    }
  }
  // Reached by every path that did not return early, failed checks included, so the connect
  // request never stays pending.
  worker_->ClearRequest(request::kConnect);
  if (Terminated()) return;
  // The keep-alive interval is 5 s over a modem link, 60 s otherwise.
  idle_.Start(NowMs(), worker_->ModemLink() ? 5 : 60);
  SetStatus(W("СОЕДИНЕНИЕ УСТАНОВЛЕНО"));
  out_.PostText(controls::kSplashOk, "Click");
  // Over a modem, a stored upload position survives reconnecting and may resume; otherwise it is
  // reset to its defaults, which forbid resuming.
  if (worker_->ModemLink()) {
    resume_.allowed = true;
  } else {
    resume_ = TFirmwareResume{};
  }
}

void TDevZorvan::IdleCycle() {
  if (idleSuppressed_.load()) {
    // The line is lent to a firmware update: stay off the port, even when told to end (the
    // restart command would cut into the update), until it is given back.
    idleParked_.store(true);
    while (idleSuppressed_.load()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    idleParked_.store(false);
    return;
  }
  try {
    // Sleep on the port instead of spinning: input, a new request or termination wakes it,
    // and otherwise the next keep-alive or live value that falls due (a page shown meanwhile
    // is noticed within the period).
    {
      const TPageKind* shown = Kind(CurrentPage());
      // The clamp keeps the wait from 1 to 1000 ms. Example: an overdue item (0) waits 1 ms, and
      // 4500 waits 1000.
      const std::int64_t due = idle_.MsUntilDue(NowMs(), shown ? shown->idle : std::vector<TIdleWork>{});
      worker_->WaitForActivity(static_cast<int>(std::clamp<std::int64_t>(due, 1, kIdlePeriodMs)));
    }
    // A new request or termination ends this cycle; the request is handled by the next Run.
    if (worker_->CurrentRequest() != 0 || Terminated()) return;
    // Discards what arrived while idle, so it is not read as the reply to what follows.
    worker_->FlushInput();
    if (Terminated()) return;
    if (idle_.KeepAliveDue(NowMs())) {
      if (worker_->ModemLink()) {
        worker_->Log(kRuler, false, false);
        worker_->Log(W("  Поддержка связи с ретранслятором"), false, true);
        Exchange("+AC", TQuery::Query("OK\r", 4500, 3));
        worker_->Log(kRuler, false, false);
      } else {
        worker_->WriteRaw("+sp\r");
        worker_->Log("+sp", true, true);
        std::string reply;
        // Over a direct line, a missing "OK" clicks the disconnect button.
        if (!worker_->ReadUntil(reply, 5000, "OK")) out_.PostText(controls::kDisconnectButton, "Click");
        worker_->Log(reply, true, true);
      }
      // Recorded whether or not the keep-alive was answered.
      idle_.Activity(NowMs());
    }
    // The shown page's live values (signal levels, loop values), each at its own pace.
    const TPageKind* kind = Kind(CurrentPage());
    if (!kind) return;
    for (const TIdleWork& work : kind->idle) {
      // A work that is skipped keeps its old stamp and is checked again on the next cycle.
      if (Terminated() || worker_->CurrentRequest() != 0 || !idle_.WorkDue(work, NowMs())) continue;
      // Device errors are rethrown. Any other failure is ignored, but WorkDone still records it,
      // so a failing work waits a full period before its next try.
      try {
        work.operation(*this, pages_->Page(CurrentPage()));
      } catch (const EDeviceError&) {
        throw;
      } catch (...) {
      }
      idle_.WorkDone(work, NowMs());
    }
  } catch (const std::exception& error) {
    worker_->Log(W(" # !!! Ошибка при работе с COM портом: ") + error.what(), true, true);
    worker_->Terminate();
  }
}

}  // namespace zorvan
