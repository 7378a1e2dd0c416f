#pragma once
// The history page: the panel's event log 32 records at a time in a grid coloured after the
// message file, older and newer windows, the exports and the erase.
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "history/HistoryArchive.h"
#include "history/HistoryCache.h"
#include "history/HistoryRecord.h"
#include "history/HistoryTable.h"
#include "history/MsgFile.h"
#include "model/Page.h"
#include "session/PageCatalogue.h"

namespace zorvan {

// What the history keeps on the worker side: the log pointer, the window, the direction of
// the last window read and the records read so far. The cache is also read on the window
// thread for the export of everything read, hence its lock.
struct THistoryState : TPageState {
  mutable std::mutex mutex;
  int pointer = -1;  // none read yet: the older and newer windows do nothing
  std::uint16_t windowStart = 0;
  bool newestFirst = true;
  THistoryCache cache;
  // Where the export of the whole log goes (UTF-8 path); its extension chooses the format.
  // Set only while no history request runs.
  std::string exportPath = "История.txt";
  // Told after each record of that export (records done, records in all), on the worker thread.
  std::function<void(int done, int total)> exportProgress;
  // The connected site's event archive: the export then asks the panel only for the records
  // written since the archive's last read (everything when archiveFull) and exports the whole
  // archive. Set only while no history request runs; the archive outlives the request.
  THistoryArchive* archive = nullptr;
  bool archiveFull = false;
  // How the last export ended: whether its file was written, with how many of how many records.
  struct TExportResult {
    bool started = false;
    bool written = false;
    int records = 0;
    int total = 0;
    int asked = 0;     // "+fer" records asked of the panel, a check of the archive included
    int exported = 0;  // rows in the file (the archive's, with an archive)
    std::string error;  // cp1251
  } lastExport;
};

class TformHistory : public TPage {
 public:
  // Asks for a file and exports the open window or every record read to it.
  void ExportFromUser(bool allRead);
  TformHistory(std::string id, std::string caption);

  // The caption of the type chosen for channel n (1..8) on the channels page; set by the rules.
  std::function<std::string(int n)> channelText;
  // The history kind's worker state; set by the rules.
  std::function<const THistoryState*()> workerState;
  // The message file this page reloads at every reset.
  std::string messagesPath;

  // Clears the grid, writes the header, reloads the message file; on failure shows why and
  // refuses.
  bool ClearForRead() override;
  // The same, saying why through error instead of a message box.
  bool Reset(std::string* error);
  void SetDefaults() override;
  void LoadFromIni(const TIniFile& ini) override;
  void SaveToIni(TIniFile& ini) const override;
  void CheckFile(const TIniFile& ini, std::vector<TFileProblem>& problems) const override;
  void ApplyOutput(const TPageOutput& output) override;

  // Colours of each event row and the event texts still missing, as rows are drawn.
  void DrawRows();
  TChannelTexts ChannelTexts() const;
  const TMsgFile& Messages() const { return messages_; }

  // The shown window, and every record read so far (through StringGrid2), to a spreadsheet
  // file: ".xlsx" as a workbook with the rows' colours, anything else as ".xls".
  bool ExportOpenPage(const std::string& path, std::string& error) const;
  bool ExportAllRead(const std::string& path, std::string& error);

  ZORVAN_CONTROL(Label1, K::Label, .caption = "История событий панели");
  ZORVAN_CONTROL(StringGrid1, K::StringGrid);
  ZORVAN_CONTROL(StringGrid2, K::StringGrid, .state = csHidden);
  ZORVAN_CONTROL(URLLabel1, K::LinkLabel, .caption = "Назад");
  ZORVAN_CONTROL(URLLabel2, K::LinkLabel, .caption = "Вперед");
  ZORVAN_CONTROL(URLLabel3, K::LinkLabel, .caption = "Экспорт в Excel открытой страницы истории");
  ZORVAN_CONTROL(URLLabel4, K::LinkLabel, .caption = "Экспорт в Excel всех считанных страниц истории");
  ZORVAN_CONTROL(URLLabel5, K::LinkLabel, .caption = "Очистить историю");
  ZORVAN_CONTROL(btnStart, K::Button, .caption = "Start", .state = csHidden);
  ZORVAN_CONTROL(lbWait, K::Label, .caption = "Пожалуйста, подождите. Идет удаление истории...", .state = csHidden);

  // Topic of the output that shows or hides the waiting text (numbers: 1 shows, 0 hides).
  static constexpr const char* kWaitTopic = "wait";

 private:
  TMsgFile messages_;
};

// The first rows of a grid as a table of 12 columns, with the drawing rule's colours.
THistoryTable GridTable(const TControl& grid, int rows, const TMsgFile& messages);
// A table to a file by the path's extension (".xlsx", ".csv", otherwise ".xls"); the widths only
// go into a workbook. False with the reason (cp1251).
bool WriteHistoryTable(const std::string& path, const THistoryTable& table, const std::vector<int>& widths,
                       std::string& error);

}  // namespace zorvan
