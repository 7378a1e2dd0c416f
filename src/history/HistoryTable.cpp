#include "history/HistoryTable.h"

#include "base/Cp1251.h"
#include "history/MsgFile.h"

namespace zorvan {
namespace {

std::optional<std::string> Key(const std::vector<std::string>& row, bool needQualifier) {
  if (row.size() < 5 || row[3].empty() || (needQualifier && row[4].empty())) return std::nullopt;
  return row[3] + (row[4] == W("Восстановление") ? "3" : "1");
}

}  // namespace

std::optional<std::string> EventKey(const std::vector<std::string>& row) { return Key(row, true); }
std::optional<std::string> AnyEventKey(const std::vector<std::string>& row) { return Key(row, false); }

THistoryTable HistoryTableWithHeader() {
  THistoryTable table;
  table.rows.emplace_back(HistoryHeaders().begin(), HistoryHeaders().end());
  table.colors.emplace_back();
  return table;
}

std::vector<std::string> HistoryTableRow(std::uint16_t index, std::string_view record, bool failed,
                                         const TChannelTexts& channels, const TMsgFile& messages) {
  std::vector<std::string> row(kHistoryColumns);
  const TRowCells cells = DecodeRecord(index, record, failed, channels);
  for (int c = 0; c < kHistoryColumns; ++c)
    if (cells[static_cast<std::size_t>(c)]) row[static_cast<std::size_t>(c)] = *cells[static_cast<std::size_t>(c)];
  // A failed record has no number in its grid row; a table lists it by its number.
  row[0] = std::to_string(index);
  if (const auto key = AnyEventKey(row)) row[5] = messages.EventText(*key);
  // An event the message file does not know is still an event: say so, with its code.
  if (row[5].empty() && !row[3].empty()) row[5] = W("Неизвестное событие ") + row[3];
  return row;
}

void ColourRows(THistoryTable& table, const TMsgFile& messages) {
  table.colors.resize(table.rows.size());
  for (std::size_t r = 1; r < table.rows.size(); ++r) {
    const auto key = EventKey(table.rows[r]);
    table.colors[r] = key ? std::optional(std::pair(messages.BackColor(*key), messages.TextColor(*key))) : std::nullopt;
  }
}

}  // namespace zorvan
