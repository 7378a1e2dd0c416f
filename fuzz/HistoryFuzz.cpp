// Event log replies: the log pointer and the records, decoded for the grid and the text export.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/FuzzCheck.h"
#include "history/HistoryRecord.h"

using namespace zorvan;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view reply(reinterpret_cast<const char*>(data), size);
  if (const auto pointer = ParseLogPointer(reply)) (void)RecordCommand(*pointer);
  const TChannelTexts channels{"+79001234567", "2", "3", "4", "5", "6", "7", "8"};
  const std::uint16_t index = size >= 2 ? static_cast<std::uint16_t>(data[0] << 8 | data[1]) : 0;
  if (const auto record = RecordFromReply(reply)) {
    ZORVAN_FUZZ_CHECK(record->size() == kRecordLength);
    (void)RecordErased(*record);
    (void)RecordBad(*record);
    (void)DecodeRecord(index, *record, false, channels);
    (void)ExportLine(index, *record, false, channels);
  }
  // A record as it stands, whatever its length.
  (void)RecordBad(reply);
  (void)DecodeRecord(index, reply, false, channels);
  (void)ExportLine(index, reply, size % 2 == 0, channels);
  (void)DeliveryText(reply.substr(0, 16), channels, size % 2 ? TDeliveryStyle::Grid : TDeliveryStyle::TextFile);
  return 0;
}
