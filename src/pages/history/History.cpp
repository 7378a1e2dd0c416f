/*
 * Shows the panel's event log as a grid: a header row, then one window of records, coloured and
 * labelled from the message file that Reset loads. Column widths and the Start button's visibility
 * come from the page's ini section, are checked there and are saved back to it. The Back, Forward,
 * Start and Clear links only post request codes to the worker. The two export links end in
 * WriteHistoryTable: one writes the shown grid, the other writes every record in the worker's
 * cache, copied into the hidden StringGrid2.
 */
#include "pages/history/History.h"

#include <filesystem>

#include "base/Cp1251.h"
#include "base/FileAccess.h"
#include "base/ProgramFolders.h"
#include "base/ValueHelpers.h"
#include "history/HistoryFiles.h"
#include "history/HistoryXlsx.h"
#include "link/RequestCodes.h"
#include "session/Colors.h"

namespace zorvan {
namespace {

constexpr int kGridRows = kHistoryWindow + 1;  // the header and the window
constexpr const char* kShowButtonKey = "HistoryInFile";
// Wider than any screen, and never zero or negative.
constexpr int kMaxWidth = 10000;

std::string WidthKey(int column) { return "width" + std::to_string(column); }

// Accepts only whole numbers from 1 to kMaxWidth. For example "0", "10001" or "abc" give nullopt,
// so LoadFromIni keeps the current width and CheckFile reports the value.
std::optional<int> WidthValue(const std::string& text) {
  int width = 0;
  if (!ParseWhole(text, width) || width < 1 || width > kMaxWidth) return std::nullopt;
  return width;
}

std::vector<std::string> HeaderRow() { return {HistoryHeaders().begin(), HistoryHeaders().end()}; }

// Only the low 24 bits of the value are kept before it is turned into a name.
std::string ColorName(int color) { return ColorToString(static_cast<TColor>(color) & 0xFFFFFFu); }

}  // namespace

TformHistory::TformHistory(std::string id, std::string caption)
    : TPage(std::move(id), std::move(caption)), messagesPath(DataFolder() + "Messages.txt") {
  ResolveStatusLabels();
  for (int c = 0; c < kHistoryColumns; ++c)
    StringGrid1.SetColumnWidth(c, kHistoryDefaultWidths[static_cast<std::size_t>(c)]);
  // Every row of the grid exists from the start, so cells posted to rows 1 to kHistoryWindow
  // always land inside it.
  StringGrid1.SetRows(std::vector<std::vector<std::string>>(kGridRows, std::vector<std::string>(kHistoryColumns)));
  StringGrid1.SetRow(0, HeaderRow());
  // The hidden grid holds just the header until ExportAllRead replaces its rows.
  StringGrid2.SetRows({HeaderRow()});
  // The links that act on the panel do nothing while there is no connection.
  URLLabel1.onClick = [this](TControl&) { PostRequest(request::kHistoryBack); };
  URLLabel2.onClick = [this](TControl&) { PostRequest(request::kHistoryForward); };
  btnStart.onClick = [this](TControl&) { PostRequest(request::kHistoryFromStart); };
  URLLabel5.onClick = [this](TControl&) { PostRequest(request::kClearHistory); };
  URLLabel3.onClick = [this](TControl&) { ExportFromUser(false); };
  URLLabel4.onClick = [this](TControl&) { ExportFromUser(true); };
}

bool TformHistory::Reset(std::string* error) {
  // The old message file's texts are dropped before the load, and the grid is cleared whether or
  // not the load succeeds.
  messages_ = TMsgFile();
  std::vector<std::vector<std::string>> rows(kGridRows, std::vector<std::string>(kHistoryColumns));
  rows[0] = HeaderRow();
  StringGrid1.SetRows(std::move(rows));
  return messages_.LoadFromFile(messagesPath, error);
}

bool TformHistory::ClearForRead() {
  std::string error;
  if (Reset(&error)) return true;
  ShowError(W("Ошибка"), error);
  return false;
}

void TformHistory::SetDefaults() {
  for (int c = 0; c < kHistoryColumns; ++c)
    StringGrid1.SetColumnWidth(c, kHistoryDefaultWidths[static_cast<std::size_t>(c)]);
}

void TformHistory::LoadFromIni(const TIniFile& ini) {
  // The button's visibility changes only when the key is present; any value other than "1" hides
  // it.
  if (ini.ValueExists(Section(), kShowButtonKey))
    btnStart.SetVisible(ini.ReadString(Section(), kShowButtonKey, "0") == "1");
  for (int c = 0; c < kHistoryColumns; ++c)
    if (ini.ValueExists(Section(), WidthKey(c)))
      if (const auto width = WidthValue(ini.ReadString(Section(), WidthKey(c), ""))) StringGrid1.SetColumnWidth(c, *width);
}

void TformHistory::SaveToIni(TIniFile& ini) const {
  ini.WriteString(Section(), kShowButtonKey, btnStart.Visible() ? "1" : "0");
  for (int c = 0; c < kHistoryColumns; ++c) {
    const int width = StringGrid1.ColumnWidth(c);
    // A width of 0 or less is saved as that column's default.
    ini.WriteInteger(Section(), WidthKey(c), width > 0 ? width : kHistoryDefaultWidths[static_cast<std::size_t>(c)]);
  }
}

void TformHistory::CheckFile(const TIniFile& ini, std::vector<TFileProblem>& problems) const {
  // Absent width keys are accepted; only a present value outside 1 to kMaxWidth is listed.
  TPage::CheckFile(ini, problems);
  for (int c = 0; c < kHistoryColumns; ++c) {
    if (!ini.ValueExists(Section(), WidthKey(c))) continue;
    const std::string text = ini.ReadString(Section(), WidthKey(c), "");
    if (!WidthValue(text))
      problems.push_back({WidthKey(c), text, W("ширина столбца - целое число от 1 до ") + std::to_string(kMaxWidth)});
  }
}

void TformHistory::ApplyOutput(const TPageOutput& output) {
  // Any nonzero first number shows the waiting text; zero hides it; an output with no numbers is
  // ignored.
  if (output.topic == kWaitTopic && !output.numbers.empty()) lbWait.SetVisible(output.numbers[0] != 0);
}

// Row 0 is the header and is skipped.
void TformHistory::DrawRows() {
  const auto& rows = StringGrid1.Rows();
  for (int r = 1; r < static_cast<int>(rows.size()); ++r) {
    const auto key = EventKey(rows[static_cast<std::size_t>(r)]);
    std::pair<std::string, std::string> colors;
    // A row with no event key keeps an empty pair, so its cells lose any earlier colours.
    if (key) colors = {ColorName(messages_.BackColor(*key)), ColorName(messages_.TextColor(*key))};
    for (int c = 0; c < kHistoryColumns; ++c)
      if (StringGrid1.CellColors(c, r) != colors) StringGrid1.SetCellColors(c, r, colors.first, colors.second);
    if (key && StringGrid1.Cell(5, r).empty()) StringGrid1.SetCell(5, r, messages_.EventText(*key));
    // When the message file gives no text, column 5 shows the unknown-event text followed by
    // column 3's value; a row whose column 3 is empty stays blank.
    if (StringGrid1.Cell(5, r).empty() && !StringGrid1.Cell(3, r).empty())
      StringGrid1.SetCell(5, r, W("Неизвестное событие ") + StringGrid1.Cell(3, r));
  }
}

TChannelTexts TformHistory::ChannelTexts() const {
  TChannelTexts texts;
  // Channel n goes to index n - 1, so channels 1 to 8 fill indices 0 to 7; without channelText all
  // eight stay empty.
  if (channelText)
    for (int n = 1; n <= 8; ++n) texts[static_cast<std::size_t>(n - 1)] = channelText(n);
  return texts;
}

THistoryTable GridTable(const TControl& grid, int rows, const TMsgFile& messages) {
  THistoryTable table;
  for (int r = 0; r < rows; ++r) {
    std::vector<std::string> row(kHistoryColumns);
    for (int c = 0; c < kHistoryColumns; ++c) row[static_cast<std::size_t>(c)] = grid.Cell(c, r);
    table.rows.push_back(std::move(row));
  }
  ColourRows(table, messages);
  return table;
}

bool WriteHistoryTable(const std::string& path, const THistoryTable& table, const std::vector<int>& widths,
                       std::string& error) {
  // The path's extension picks the format; only the workbook uses the widths.
  switch (HistoryFormatOf(path)) {
    case THistoryFormat::Xlsx: return WriteHistoryXlsx(path, table, widths, error);
    case THistoryFormat::Csv: return ReplaceFile(path, CsvText(table.rows, kHistoryColumns), error, 0644);
    default: break;
  }
  // An empty result means the rows exceed what a .xls sheet holds, and the file is not touched.
  const auto stream = BiffWorksheet(table.rows, kHistoryColumns);
  if (!stream) {
    error = W("В файл .xls помещается не больше 65535 записей; сохраните историю в файл .xlsx");
    return false;
  }
  return ReplaceFile(path, *stream, error, 0644);
}

bool TformHistory::ExportOpenPage(const std::string& path, std::string& error) const {
  return WriteHistoryTable(path, GridTable(StringGrid1, kGridRows, messages_), StringGrid1.ColumnWidths(), error);
}

bool TformHistory::ExportAllRead(const std::string& path, std::string& error) {
  std::vector<std::pair<std::string, std::string>> records;
  // The cache is copied while the worker's mutex is held, so the table is built after the lock is
  // released.
  if (const THistoryState* state = workerState ? workerState() : nullptr) {
    std::lock_guard lock(state->mutex);
    records = state->cache.Entries();
  }
  const TChannelTexts channels = ChannelTexts();
  std::vector<std::vector<std::string>> rows{HeaderRow()};
  rows.reserve(records.size() + 1);
  for (const auto& [number, record] : records) {
    int index = 0;
    // A number that does not parse leaves index 0.
    ParseWhole(number, index);
    rows.push_back(HistoryTableRow(static_cast<std::uint16_t>(index), record, false, channels, messages_));
  }
  StringGrid2.SetRows(std::move(rows));
  // The hidden grid has no widths of its own, so the shown grid's widths are used.
  return WriteHistoryTable(path, GridTable(StringGrid2, static_cast<int>(StringGrid2.Rows().size()), messages_),
                           StringGrid1.ColumnWidths(), error);
}

void TformHistory::ExportFromUser(bool allRead) {
  // Without a save dialog hook the export does nothing.
  if (!askSaveFile) return;
  std::string path = askSaveFile(W("Экспорт истории в Excel"),
                                 W("Microsoft Excel(*.xls);;Книга Microsoft Excel (*.xlsx)"), W("История.xls"));
  if (path.empty()) return;
  // A name without an extension, e.g. "log", becomes "log.xls" and is written in the .xls format.
  if (std::filesystem::path(path).extension().empty()) path += ".xls";
  std::string error;
  if (!(allRead ? ExportAllRead(path, error) : ExportOpenPage(path, error))) ShowError(W("Ошибка"), error);
}

}  // namespace zorvan
