/*
 * Decodes the panel's event log: it parses the pointer and record replies, tells erased and bad
 * records apart, and turns a 39-character record into grid cells or one export line. DecodeRecord
 * and ExportLine take the same path: the fourth space-separated field goes to TContactID, is
 * checked for being all hexadecimal and not all F, and is then decoded along with date, time and
 * status, which are read from fixed 1-based positions.
 */
#include "history/HistoryRecord.h"

#include <algorithm>
#include <vector>

#include "base/Cp1251.h"
#include "base/ValueHelpers.h"
#include "history/ContactID.h"

namespace zorvan {
namespace {

// Either pattern, found anywhere in a record, marks it erased; the tail at the very end also marks
// it bad.
constexpr std::string_view kErasedHead = "31:63:63 31/15/63 FFFF";
constexpr std::string_view kErasedTail = "FFFF FFFFFFFFFFFFFFFF";

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// Only upper-case hexadecimal letters pass, so a lower-case "a" makes a 39-character record bad.
bool RecordCharacter(char c) {
  return c == ' ' || c == '/' || c == ':' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

// The fourth field of the record split at single spaces.
std::string MessageField(std::string_view record) {
  std::size_t start = 0;
  for (int field = 0; field < 3; ++field) {
    const std::size_t space = record.find(' ', start);
    if (space == std::string_view::npos) return {};
    start = space + 1;
  }
  // When no space follows the fourth field, npos minus start is a huge length and substr takes the
  // rest of the record.
  return std::string(record.substr(start, record.find(' ', start) - start));
}

std::string Piece(std::string_view record, std::size_t position, std::size_t length) {
  // Positions are 1-based: Piece(r, 10, 8) takes r[9] to r[16]. A start past the end, or position
  // 0 (whose minus one wraps to the largest size_t), gives an empty text instead of a throw from
  // substr.
  return position - 1 < record.size() ? std::string(record.substr(position - 1, length)) : std::string();
}

// Date, a space and time, as the grid and the text export show them.
std::string DateTime(std::string_view record) { return Piece(record, 10, 8) + " " + Piece(record, 1, 8); }

// The status word's bits, or nothing when it does not convert.
std::optional<std::string> StatusBits(std::string_view record) {
  std::string bits = Piece(record, 19, 4);
  if (!HexToBits(bits)) return std::nullopt;
  return bits;
}

bool AllF(const std::string& message) {
  return std::all_of(message.begin(), message.end(), [](char c) { return c == 'F'; });
}

// The decoded pieces of a message that is all hexadecimal and not all "F".
struct TDecoded {
  std::string dateTime, message, account, code, qualifier, partition, zone, checksum;
};

TDecoded Decode(std::string_view record, const TContactID& id) {
  const int partition = id.Partition();
  return {DateTime(record),
          id.Text(),
          id.Account(),
          id.EventCode(),
          id.QualifierText(),
          partition < 0 ? std::string() : std::to_string(partition),
          id.Zone(),
          id.ChecksumOk() ? W("Да") : W("Нет")};
}

}  // namespace

std::optional<std::uint16_t> ParseLogPointer(std::string_view reply) {
  const std::string trimmed = TrimBlanks(reply);
  // The length check applies to the whole trimmed reply, wherever its C stands; fewer than four
  // characters after the C make substr return fewer, and the reply is refused. Digits 01A3 give
  // pointer 419.
  const std::size_t c = trimmed.find('C');
  if (c == std::string::npos || trimmed.size() < 10) return std::nullopt;
  const std::string digits = trimmed.substr(c + 1, 4);
  if (digits.size() != 4) return std::nullopt;
  const auto value = ParseHex(digits);
  if (!value) return std::nullopt;
  return static_cast<std::uint16_t>(*value);
}

std::string RecordCommand(std::uint16_t index) { return "+fer" + HexText(index, 4); }

std::optional<std::string> RecordFromReply(std::string_view reply) {
  std::string trimmed = TrimBlanks(reply);
  if (trimmed.size() < kRecordLength) return std::nullopt;
  trimmed.resize(kRecordLength);
  return trimmed;
}

bool RecordErased(std::string_view record) { return Contains(record, kErasedHead) || Contains(record, kErasedTail); }

bool RecordBad(std::string_view record) {
  // Only a record of exactly 39 characters is checked against the alphabet; at any other length, a
  // record is bad only when it ends in the erased tail.
  if (record.size() >= kErasedTail.size() && record.substr(record.size() - kErasedTail.size()) == kErasedTail)
    return true;
  return record.size() == kRecordLength && !std::all_of(record.begin(), record.end(), RecordCharacter);
}

std::string DeliveryText(std::string_view bits, const TChannelTexts& channels, TDeliveryStyle style) {
  // Bit b counts from the least significant end, so it sits at 15 - b in the string, and a 0 marks
  // a delivery. A string that is not 16 long reports no zero bits, which gives an empty text.
  auto zero = [&](int bit) { return bits.size() == 16 && bits[static_cast<std::size_t>(15 - bit)] == '0'; };
  std::string text;
  for (int n = 1; n <= 8; ++n)
    if (zero(n - 1)) text += std::to_string(n) + ":" + channels[static_cast<std::size_t>(n - 1)] + "; ";
  if (style == TDeliveryStyle::TextFile) {
    if (zero(8)) text = "GPRS online SIM; " + text;
    return text;
  }
  // Each one goes in front, so the last address of SIM 2 ends up first.
  const char* gprs[] = {"GPRS online SIM1 IP1; ", "GPRS online SIM1 IP2; ", "GPRS online SIM2 IP1; ",
                        "GPRS online SIM2 IP2; "};
  // With bits 8 and 10 both 0, the text begins "GPRS online SIM2 IP1; GPRS online SIM1 IP1; ".
  for (int bit = 8; bit <= 11; ++bit)
    if (zero(bit)) text = gprs[bit - 8] + text;
  return text;
}

TRowCells ErrorRow(std::uint16_t index) {
  TRowCells cells;
  cells[0] = std::to_string(index);
  cells[2] = W("Ошибка");
  return cells;
}

TRowCells DecodeRecord(std::uint16_t index, std::string_view record, bool failed, const TChannelTexts& channels) {
  TRowCells cells;
  // Column 0 stays unset, so the grid row keeps whatever number it already shows.
  if (failed) {
    cells[2] = W("Ошибка");
    return cells;
  }
  cells[0] = std::to_string(index);
  if (RecordErased(record)) return cells;
  const auto bits = StatusBits(record);
  const TContactID id(MessageField(record));
  // Only the account and checksum columns are set; the rest keep their previous text.
  if (!id.IsAllHex()) {
    cells[2] = W("Ошибка");
    cells[9] = "";
    return cells;
  }
  if (AllF(id.Text())) {
    cells[2] = "";
    cells[9] = "";
    return cells;
  }
  // Column 5, the event text, is never set here.
  const TDecoded d = Decode(record, id);
  cells[1] = d.dateTime;
  cells[8] = d.message;
  cells[2] = d.account;
  cells[3] = d.code;
  cells[4] = d.qualifier;
  cells[6] = d.partition;
  cells[7] = d.zone;
  cells[9] = d.checksum;
  if (bits) {
    // A 0 in the most significant status bit gives "Да" in column 10.
    cells[10] = (*bits)[0] == '0' ? W("Да") : W("Нет");
    cells[11] = DeliveryText(*bits, channels, TDeliveryStyle::Grid);
  }
  return cells;
}

std::string ExportLine(std::uint16_t index, std::string_view record, bool failed, const TChannelTexts& channels) {
  std::vector<std::string> pieces{std::to_string(index)};
  if (failed) {
    pieces.push_back(W("Ошибка"));
  } else if (RecordErased(record)) {
    pieces.push_back(std::to_string(index));
  } else {
    const TContactID id(MessageField(record));
    // A message that is not all hexadecimal gives "Ошибка" and an empty piece; an all-F message
    // gives two empty pieces, so the line for index 7 reads "7   ".
    if (!id.IsAllHex() || AllF(id.Text())) {
      pieces.push_back(id.IsAllHex() ? std::string() : W("Ошибка"));
      pieces.emplace_back();
    } else {
      const TDecoded d = Decode(record, id);
      pieces.insert(pieces.end(),
                    {d.dateTime, d.message, d.account, d.code, d.qualifier, d.partition, d.zone, d.checksum});
      if (const auto bits = StatusBits(record)) {
        pieces.push_back((*bits)[0] == '0' ? W("Да") : W("Нет"));
        pieces.push_back(DeliveryText(*bits, channels, TDeliveryStyle::TextFile));
      }
    }
  }
  std::string line;
  // Every piece, including the last, is followed by one space.
  for (const std::string& piece : pieces) line += piece + " ";
  return line;
}

const std::array<std::string, kHistoryColumns>& HistoryHeaders() {
  static const std::array<std::string, kHistoryColumns> headers{
      W("№"),      W("Время"),  W("№ объекта"), W("Код"), W("Т\\В"),      W("Событие"),
      W("Раздел"), W("Шлейф"), W("Посылка"),   W("КС"),  W("Передано"), W("Направления")};
  return headers;
}

}  // namespace zorvan
