// The history's panel operations (worker thread): the log pointer, the records with their
// checks and retries, the 32-record windows through the cache, the export of the whole log
// and the erase.
#include <memory>
#include <vector>

#include "base/Cp1251.h"
#include "base/FileAccess.h"
#include "base/ValueHelpers.h"
#include "history/HistoryFiles.h"
#include "link/Modem.h"
#include "link/RequestCodes.h"
#include "link/XComDrv.h"
#include "pages/history/History.h"
#include "session/OutArray.h"
#include "session/PageRun.h"

namespace zorvan {
namespace {

constexpr TQuery kPointerQuery = TQuery::Query("OK", 4500, 1);
constexpr TQuery kRecordQuery = TQuery::Query("OK", 9500, 1);
constexpr TQuery kEraseQuery = TQuery::Query("OK\r", 30000, 1);
constexpr int kTries = 3;

// One record after its attempts.
struct TFetched {
  bool ok = false;
  std::string record;  // the record, or what the last attempt brought
  bool erased = false;  // the panel answered, with an erased record
  TOutcome outcome = TOutcome::Silent;
};

std::optional<std::uint16_t> ReadPointer(TPageRun& run, const TformHistory& page) {
  TOutcome outcome = TOutcome::Silent;
  for (int attempt = 0; attempt < kTries && !run.Stopped(); ++attempt) {
    const TExchange reply = run.Exchange("+FP", kPointerQuery);
    if (!reply.Ok()) {
      outcome = reply.outcome;
      continue;
    }
    if (const auto pointer = ParseLogPointer(reply.value)) return pointer;
    outcome = TOutcome::Unreadable;
  }
  run.Failed(page.Label1, "+FP", outcome);
  return std::nullopt;
}

// What an attempt brought after the echo, without its "OK", on one line.
std::string Received(const std::string& raw, const std::string& command) {
  std::string text = raw.rfind(command, 0) == 0 ? raw.substr(command.size()) : raw;
  if (const std::size_t ok = text.find("OK"); ok != std::string::npos) text.erase(ok);
  for (char& c : text)
    if (c == '\r' || c == '\n') c = ' ';
  return TrimBlanks(text);
}

// The worker is ending, or the user cancelled: no further attempt.
bool AttemptsEnd(TPageRun& run, TOutcome last) {
  const TModem* worker = run.Device().Worker();
  return worker == nullptr || worker->IsTerminated() || last == TOutcome::Cancelled;
}

TFetched FetchRecord(TPageRun& run, std::uint16_t index) {
  TFetched fetched;
  const std::string command = RecordCommand(index);
  if (run.Stopped()) return fetched;
  // A reply that fails the line check ("ERROR") sets the abort flag, which ends the window
  // after this record; the record itself still has its three attempts, so the flag waits.
  bool lineCheckFailed = false;
  for (int attempt = 0; attempt < kTries && (attempt == 0 || !AttemptsEnd(run, fetched.outcome)); ++attempt) {
    fetched.erased = false;  // what the last attempt brought counts
    const TExchange reply = run.Exchange(command, kRecordQuery);
    if (reply.outcome == TOutcome::LineLost && run.Device().Aborted() && !AttemptsEnd(run, reply.outcome)) {
      lineCheckFailed = true;
      run.Device().ClearAbort();
    }
    if (!reply.Ok()) {
      fetched.outcome = reply.outcome;
      // The record text as last received: an export writes it, "ERROR" too.
      if (std::string received = Received(reply.raw, command); !received.empty()) fetched.record = std::move(received);
      continue;
    }
    const auto record = RecordFromReply(reply.value);
    fetched.record = record ? *record : TrimBlanks(reply.value);
    fetched.outcome = TOutcome::Unreadable;
    if (!record) continue;
    fetched.erased = RecordBad(*record) && RecordErased(*record);
    if (RecordBad(*record)) continue;
    fetched.ok = true;
    fetched.outcome = TOutcome::Done;
    break;
  }
  if (lineCheckFailed) run.Device().Abort();
  return fetched;
}

// A record that stayed bad is shown as an error; only a failed exchange or a garbled record is
// a failure of the operation: an erased cell is what the panel holds.
void NoteFailure(TPageRun& run, const TformHistory& page, std::uint16_t index, const TFetched& fetched) {
  if (!fetched.ok && !fetched.erased) run.Failed(page.Label1, RecordCommand(index), fetched.outcome);
}

// Records that got no answer at all, in a row: a panel that has stopped answering would cost
// every remaining record its three waits of 9.5 s.
class TSilence {
 public:
  // True when the read should stop here.
  bool Note(TPageRun& run, const TFetched& fetched) {
    silent_ = fetched.outcome == TOutcome::Silent ? silent_ + 1 : 0;
    if (silent_ < kLimit) return false;
    run.Device().Out().PostLog(W(" # !!! Панель перестала отвечать: ") + std::to_string(kLimit) +
                                   W(" записи подряд остались без ответа. Чтение истории прервано."),
                               true, true);
    return true;
  }

 private:
  static constexpr int kLimit = 3;
  int silent_ = 0;
};

TformHistory& HistoryPage(TPageSet& pages) { return *pages.Get<TformHistory>(); }

TChannelTexts TakeChannels(TPageRun& run) {
  TChannelTexts channels;
  run.OnUi([&](TPageSet& pages) { channels = HistoryPage(pages).ChannelTexts(); });
  return channels;
}

// The page's reset on the window thread; false (with the reason shown) stops the request.
bool ResetPage(TPageRun& run, std::string* why = nullptr) {
  std::string error;
  bool reset = false;
  if (!run.OnUi([&](TPageSet& pages) { reset = HistoryPage(pages).Reset(&error); })) return false;
  if (!reset) {
    run.Device().Out().PostLog(" # !!! " + error, true, true);
    run.Device().Out().PostMessageBox(error);
    if (why) *why = error;
  }
  return reset;
}

bool Repaint(TPageRun& run) {
  return run.OnUi([](TPageSet& pages) { HistoryPage(pages).DrawRows(); });
}

void PostRow(TDevZorvan& device, const TformHistory& page, const TRowCells& cells, int row) {
  for (int c = 0; c < kHistoryColumns; ++c)
    if (const auto& text = cells[static_cast<std::size_t>(c)]) device.Out().PostGridCell(page.StringGrid1, *text, c, row);
}

// Indices first up to, not including, last (modulo 65536) into rows 32 upwards. False when
// the page could not be reset for it: nothing was read.
bool FetchWindow(TPageRun& run, const TformHistory& page, THistoryState& state, std::uint16_t first,
                 std::uint16_t last, bool reset) {
  if (reset && !ResetPage(run)) return false;
  const TChannelTexts channels = TakeChannels(run);
  if (!Repaint(run)) return true;
  std::size_t cachedBefore = 0;
  bool atFront = true;
  {
    std::lock_guard lock(state.mutex);
    cachedBefore = state.cache.Size();
    atFront = state.newestFirst;
  }
  int row = kHistoryWindow;
  TSilence silence;
  bool panelSilent = false;
  for (std::uint16_t i = first; i != last; ++i, --row) {
    try {
      std::optional<std::string> record;
      {
        std::lock_guard lock(state.mutex);
        record = state.cache.Find(i);
      }
      bool failed = false;
      if (!record) {
        const TFetched fetched = FetchRecord(run, i);
        NoteFailure(run, page, i, fetched);
        panelSilent = silence.Note(run, fetched);
        failed = !fetched.ok;
        if (fetched.ok) {
          std::lock_guard lock(state.mutex);
          state.cache.Insert(i, fetched.record, atFront, cachedBefore);
        }
        record = fetched.record;
      }
      PostRow(run.Device(), page, DecodeRecord(i, *record, failed, channels), row);
    } catch (const EDeviceError&) {
      throw;  // the port is gone: the connection ends, not just this row
    } catch (const std::exception&) {
      PostRow(run.Device(), page, ErrorRow(i), row);
    }
    if (!Repaint(run) || run.Stopped() || panelSilent) break;
  }
  return true;
}

// With a site's archive that the panel's log continues: the records written since are asked
// and stored, and the archive's records of this log fill the cache, so that the windows come
// from it (also those the panel's ring no longer holds).
void TopUpFromArchive(TPageRun& run, const TformHistory& page, THistoryState& state, THistoryArchive& archive,
                      std::uint16_t pointer) {
  const auto mark = archive.Mark();
  if (!mark) return;
  const TFetched check = FetchRecord(run, mark->checkIndex);
  if (!check.ok || check.record != mark->checkRecord) return;
  THistoryRead read;
  read.pointer = pointer;
  read.incremental = true;
  TSilence silence;
  for (std::uint16_t index : IncrementalIndices(*mark, pointer)) {
    if (run.Stopped()) break;
    const TFetched fetched = FetchRecord(run, index);
    NoteFailure(run, page, index, fetched);
    read.records.push_back({index, fetched.record, fetched.ok, fetched.erased});
    if (silence.Note(run, fetched)) break;
  }
  std::string error;
  if (!archive.Store(read, error)) {
    run.Device().Out().PostLog(" # !!! " + error, true, true);
    return;
  }
  const std::vector<THistoryArchived> records = archive.Records();
  std::size_t cached = 0;
  {
    std::lock_guard lock(state.mutex);
    for (const THistoryArchived& r : records) {
      // Only the log the panel holds now; an index seen again is an older record.
      if (r.generation != records.front().generation || state.cache.Find(r.index)) continue;
      state.cache.Insert(r.index, r.record, false, state.cache.Size());
      ++cached;
    }
  }
  run.Device().Out().PostLog(W(" # Архив объекта: записей этого журнала ") + std::to_string(cached) +
                                 W(", новых прочитано из панели: ") + std::to_string(read.records.size()),
                             true, true);
}

// Request 3, and the history's part of read-all: the channels page has been read just before.
void ReadHistory(TDevZorvan& device, const TPage& p) {
  const auto& page = PageOf<TformHistory>(p);
  RunPageSteps(device, page, "Ошибка при чтении истории!", [&](TPageRun& run) {
    auto& state = run.State<THistoryState>();
    {
      std::lock_guard lock(state.mutex);
      state.cache.Clear();
      state.newestFirst = true;
    }
    run.Pending(page.Label1);
    const auto pointer = ReadPointer(run, page);
    if (!pointer) return;
    THistoryArchive* archive = nullptr;
    {
      std::lock_guard lock(state.mutex);
      archive = state.archive;
    }
    if (archive) TopUpFromArchive(run, page, state, *archive, *pointer);
    const auto start = static_cast<std::uint16_t>(*pointer - kHistoryWindow);
    {
      std::lock_guard lock(state.mutex);
      state.pointer = *pointer;
      state.windowStart = start;
    }
    // The grid was cleared before the request; rows are simply overwritten.
    FetchWindow(run, page, state, start, *pointer, false);
    if (run.FailureCount() == 0 && !run.Stopped()) run.Succeeded(page.Label1);
  });
}

void MoveWindow(TDevZorvan& device, const TPage& p, bool older) {
  const auto& page = PageOf<TformHistory>(p);
  RunPageSteps(device, page, "Ошибка при чтении истории!", [&](TPageRun& run) {
    auto& state = run.State<THistoryState>();
    std::uint16_t first = 0, last = 0;
    {
      std::lock_guard lock(state.mutex);
      if (state.pointer < 0) return;
      state.newestFirst = !older;
      first = static_cast<std::uint16_t>(state.windowStart + (older ? -kHistoryWindow : kHistoryWindow));
      last = older ? state.windowStart : static_cast<std::uint16_t>(state.windowStart + 2 * kHistoryWindow);
    }
    run.Pending(page.Label1);
    // Without the event texts nothing is read: the window stays where it is.
    if (!FetchWindow(run, page, state, first, last, true)) return;
    {
      std::lock_guard lock(state.mutex);
      state.windowStart = first;
    }
    if (run.FailureCount() == 0 && !run.Stopped()) run.Succeeded(page.Label1);
  });
}

void OlderWindow(TDevZorvan& device, const TPage& page) { MoveWindow(device, page, true); }
void NewerWindow(TDevZorvan& device, const TPage& page) { MoveWindow(device, page, false); }

// Request 12: every record from the newest down to index 0, to the chosen file.
void ExportHistory(TDevZorvan& device, const TPage& p) {
  const auto& page = PageOf<TformHistory>(p);
  RunPageSteps(device, page, "Ошибка при выгрузке истории!", [&](TPageRun& run) {
    auto& state = run.State<THistoryState>();
    std::string path;
    std::function<void(int, int)> progress;
    THistoryArchive* archive = nullptr;
    bool full = false;
    {
      std::lock_guard lock(state.mutex);
      path = state.exportPath;
      progress = state.exportProgress;
      archive = state.archive;
      full = state.archiveFull;
    }
    // What the caller learns of the export, however it ends.
    THistoryState::TExportResult result;
    result.started = true;
    struct TReport {
      THistoryState& state;
      THistoryState::TExportResult& result;
      ~TReport() {
        std::lock_guard lock(state.mutex);
        state.lastExport = result;
      }
    } report{state, result};
    if (!ResetPage(run, &result.error)) {
      run.Broken();
      return;
    }
    const TChannelTexts channels = TakeChannels(run);
    TMsgFile messages;
    run.OnUi([&](TPageSet& pages) { messages = HistoryPage(pages).Messages(); });
    run.Pending(page.Label1);
    const auto pointer = ReadPointer(run, page);
    // Without a pointer nothing is known: a file from an earlier export stays as it was.
    if (!pointer) {
      result.error = W("Указатель журнала событий не прочитан");
      return;
    }
    const THistoryFormat format = HistoryFormatOf(path);
    std::string text;
    THistoryTable table = HistoryTableWithHeader();
    auto addRow = [&](std::uint16_t index, const std::string& record, bool failed) {
      if (format == THistoryFormat::Text)
        text += ExportLine(index, record, failed, channels) + "\r\n" + record + "\r\n";
      else
        table.rows.push_back(HistoryTableRow(index, record, failed, channels, messages));
      ++result.exported;
    };
    // With an archive whose newest record the panel still holds, only what is new is asked.
    std::vector<std::uint16_t> indices;
    THistoryRead read;
    read.pointer = *pointer;
    if (archive && !full)
      if (const auto mark = archive->Mark()) {
        const TFetched check = FetchRecord(run, mark->checkIndex);
        ++result.asked;
        if (check.ok && check.record == mark->checkRecord) {
          read.incremental = true;
          indices = IncrementalIndices(*mark, *pointer);
        }
      }
    if (!read.incremental)
      for (int q = *pointer - 1; q >= 0; --q) indices.push_back(static_cast<std::uint16_t>(q));
    const int total = static_cast<int>(indices.size());
    int done = 0;
    TSilence silence;
    for (std::uint16_t index : indices) {
      if (run.Stopped()) break;
      const TFetched fetched = FetchRecord(run, index);
      NoteFailure(run, page, index, fetched);
      ++done;
      ++result.asked;
      if (archive) read.records.push_back({index, fetched.record, fetched.ok, fetched.erased});
      else addRow(index, fetched.record, !fetched.ok);
      if (progress) progress(done, total);
      if (silence.Note(run, fetched)) break;
    }
    if (archive) {
      // What came is kept even when the read was cut short; the file shows the whole archive.
      std::string error;
      if (!archive->Store(read, error)) {
        result.error = error;
        device.Out().PostLog(" # !!! " + error, true, true);
        run.Broken();
        return;
      }
      for (const THistoryArchived& r : archive->Records()) addRow(r.index, r.record, false);
    }
    std::string error;
    bool written = false;
    if (format == THistoryFormat::Text) {
      written = ReplaceFile(path, text, error, 0644);
    } else {
      ColourRows(table, messages);
      std::vector<int> widths(kHistoryDefaultWidths.begin(), kHistoryDefaultWidths.end());
      written = WriteHistoryTable(path, table, widths, error);
    }
    result.total = total;
    result.records = done;
    if (!written) {
      result.error = error;
      device.Out().PostLog(" # !!! " + error, true, true);
      device.Out().PostMessageBox(error);
      run.Broken();
      return;
    }
    result.written = true;
    std::string shown = QuotedPath(path);
    if (done < total) {
      device.Out().PostLog(W(" # Выгрузка истории прервана: в файл ") + shown + W(" записано записей: ") +
                               std::to_string(done) + W(" из ") + std::to_string(total),
                           true, true);
      run.Broken();
      return;
    }
    device.Out().PostLog(W(" # История выгружена в файл ") + shown + W(", записей: ") + std::to_string(result.exported), true,
                         true);
    if (run.FailureCount() == 0) run.Succeeded(page.Label1);
  });
}

// Request 17: three questions, then the erase with the waiting text shown.
void EraseHistory(TDevZorvan& device, const TPage& p) {
  const auto& page = PageOf<TformHistory>(p);
  RunPageSteps(device, page, "Ошибка при удалении истории!", [&](TPageRun& run) {
    auto& state = run.State<THistoryState>();
    bool anyRead = false;
    {
      std::lock_guard lock(state.mutex);
      anyRead = state.cache.Size() > 0;
    }
    // An erased log cannot be read again: what was read may be kept first.
    if (anyRead) {
      const TAnswer keep = run.Ask(TQuestionKind::YesNoCancel, W("Очистить историю"),
                                   W("Сохранить прочитанные записи истории в файл Excel перед удалением?"),
                                   TAnswer::Yes);
      if (keep != TAnswer::Yes && keep != TAnswer::No) return;
      if (keep == TAnswer::Yes &&
          !run.OnUi([](TPageSet& pages) {
            static_cast<TformHistory&>(pages.Page(TPageId::History)).ExportFromUser(true);
          }))
        return;
    }
    // Three presses of Enter must not erase the log: each question defaults to the safe answer.
    if (run.Ask(TQuestionKind::YesNoCancel, W("Подтверждение"), W("Вы уверены, что хотите стереть историю?"),
                TAnswer::No) != TAnswer::Yes)
      return;
    if (run.Ask(TQuestionKind::WarningOkCancel, W("Внимание"), W("Её невозможно будет восстановить!"),
                TAnswer::Cancel) != TAnswer::Ok)
      return;
    if (run.Ask(TQuestionKind::YesNoCancel, W("Подтверждение"), W("Точно?"), TAnswer::No) != TAnswer::Yes) return;
    {
      std::lock_guard lock(state.mutex);
      state.cache.Clear();
    }
    ResetPage(run);
    // The waiting text goes away however the erase ends.
    struct TWaiting {
      TDevZorvan& device;
      const std::string& page;
      TWaiting(TDevZorvan& d, const std::string& p) : device(d), page(p) {
        device.Out().PostToPage(page, TformHistory::kWaitTopic, {}, {1});
      }
      ~TWaiting() { device.Out().PostToPage(page, TformHistory::kWaitTopic, {}, {0}); }
    };
    TExchange erased;
    {
      const TWaiting waiting(device, page.Name());
      erased = run.Step(page.Label1, "+FH", kEraseQuery, "+FH");
    }
    if (erased.Ok()) device.Out().PostLog(W(" # История удалена"), true, true);
  });
}

std::unique_ptr<TPageState> CreateHistoryState() { return std::make_unique<THistoryState>(); }

}  // namespace

const TPageKind& HistoryKind() {
  static const TPageKind kind{
      .create = CreatePage<TformHistory>,
      .read = ReadHistory,
      .requests = {{.code = request::kHistoryBack, .operation = OlderWindow, .disablesControls = true,
                    .cancellable = true},
                   {.code = request::kHistoryForward, .operation = NewerWindow, .disablesControls = true,
                    .cancellable = true},
                   {.code = request::kHistoryFromStart, .operation = ExportHistory, .disablesControls = true,
                    .cancellable = true},
                   {.code = request::kClearHistory, .operation = EraseHistory, .disablesControls = true}},
      .createState = CreateHistoryState,
      .stateLastsTheRun = true,
  };
  return kind;
}

}  // namespace zorvan
