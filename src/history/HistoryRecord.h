#pragma once
// The panel's event log records: the replies of "+FP" and "+fer", the checks a record must
// pass, and its decoding into the twelve columns of the history grid and into the lines of
// the text export. Plain functions, no I/O.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zorvan {

inline constexpr int kHistoryColumns = 12;
inline constexpr int kHistoryWindow = 32;  // records shown at once
inline constexpr std::size_t kRecordLength = 39;

// The pointer of a "+FP" reply: the four hexadecimal digits after the first "C" of a trimmed
// reply of at least 10 characters; nothing otherwise.
std::optional<std::uint16_t> ParseLogPointer(std::string_view reply);
// "+fer" and the index as four upper-case hexadecimal digits.
std::string RecordCommand(std::uint16_t index);
// The record of a "+fer" reply: the first 39 characters of the trimmed reply, when it has more
// than 38 of them.
std::optional<std::string> RecordFromReply(std::string_view reply);

// Time, date and status erased, or status and message erased.
bool RecordErased(std::string_view record);
// A record to ask for again: status and message erased, or a character outside the record's
// alphabet (space, "/", digits, ":", upper-case A-F).
bool RecordBad(std::string_view record);

// The texts of the eight communication channels, channel n at n - 1 (cp1251).
using TChannelTexts = std::array<std::string, 8>;

// GPRS entries of the whole status word, or, as the text export has them, only SIM 1's first
// address under a shorter name.
enum class TDeliveryStyle { Grid, TextFile };
// The delivery text of a status word given as its 16 bits, most significant first.
std::string DeliveryText(std::string_view bits, const TChannelTexts& channels, TDeliveryStyle style);

// What one record puts into its grid row: the columns it sets; the others keep their text.
using TRowCells = std::array<std::optional<std::string>, kHistoryColumns>;
// failed: the record could not be fetched (its text is then not looked at).
TRowCells DecodeRecord(std::uint16_t index, std::string_view record, bool failed, const TChannelTexts& channels);
// The row of a record that could not be decoded at all: its index and "Ошибка".
TRowCells ErrorRow(std::uint16_t index);
// The record's decoded line of the text export (cp1251, without its line end).
std::string ExportLine(std::uint16_t index, std::string_view record, bool failed, const TChannelTexts& channels);

// The header texts of the grid's row 0 and the default column widths.
const std::array<std::string, kHistoryColumns>& HistoryHeaders();
inline constexpr std::array<int, kHistoryColumns> kHistoryDefaultWidths{50, 105, 60, 25, 95, 140,
                                                                        40, 40, 210, 40, 40, 40};

}  // namespace zorvan
