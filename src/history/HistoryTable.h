#pragma once
// The event log as a table for the spreadsheet and CSV files: a header row and one row of
// twelve texts per record (cp1251), with the colours of each event row.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "history/HistoryRecord.h"

namespace zorvan {

class TMsgFile;

struct THistoryTable {
  std::vector<std::vector<std::string>> rows;  // row 0: the header
  // Background and text colour (0x00BBGGRR) of a row drawn in its event's colours.
  std::vector<std::optional<std::pair<int, int>>> colors;
};

// The key into the message file of a decoded row, or nothing when the row has no event code
// or no alarm/restore text (such rows keep the grid's own colours and get no event text).
std::optional<std::string> EventKey(const std::vector<std::string>& row);
// The same key for every decoded event: a row without alarm/restore text counts as an event.
std::optional<std::string> AnyEventKey(const std::vector<std::string>& row);

// A table holding only the header row.
THistoryTable HistoryTableWithHeader();
// One record's row, decoded as in the grid, with the event text for every decoded event;
// number: the record number as listed.
std::vector<std::string> HistoryTableRow(std::uint16_t index, std::string_view record, bool failed,
                                         const TChannelTexts& channels, const TMsgFile& messages);
// Colours of every row after the drawing rule (rows below the header with a key).
void ColourRows(THistoryTable& table, const TMsgFile& messages);

}  // namespace zorvan
