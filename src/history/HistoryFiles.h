#pragma once
// The files the event log is exported to: the spreadsheet stream of LABEL records, CSV and the
// text file of decoded lines. Each gives the file's bytes; the caller writes them.
#include <optional>
#include <string>
#include <vector>

#include "history/HistoryTable.h"

namespace zorvan {

// A worksheet stream: BOF, a code-page record for Windows-1251, one LABEL record per cell
// column by column (empty cells too), EOF. Nothing when the table has more rows than the
// format can address (65536).
std::optional<std::string> BiffWorksheet(const std::vector<std::vector<std::string>>& rows, int columns);
// Comma-separated values in UTF-8 with a byte-order mark, every field quoted.
std::string CsvText(const std::vector<std::vector<std::string>>& rows, int columns);

// How a file name asks for the log: by its extension, in any case.
enum class THistoryFormat { Text, Xls, Xlsx, Csv };
THistoryFormat HistoryFormatOf(const std::string& path);

}  // namespace zorvan
