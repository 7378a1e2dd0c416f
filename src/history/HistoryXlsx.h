#pragma once
// The event log as an Office Open XML workbook, with each event row in its colours.
#include <string>
#include <vector>

#include "history/HistoryTable.h"

namespace zorvan {

// Writes through a temporary file beside the target, renamed into place; widths in pixels
// (one per column, 0 for the default). False with the reason (cp1251) when it could not.
bool WriteHistoryXlsx(const std::string& path, const THistoryTable& table, const std::vector<int>& widths,
                      std::string& error);

}  // namespace zorvan
