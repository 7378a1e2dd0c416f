// The event log's records: the replies, the checks, the grid columns and the text export line.
#include "history/HistoryRecord.h"

#include <gtest/gtest.h>

#include "base/Cp1251.h"
#include "history/HistoryCache.h"

namespace zorvan {
namespace {

const TChannelTexts kChannels{"GSM", "SMS", "CSD", "DTMF", "GPRS", "LAN", "Voice", "Radio"};

// A record with this message and status word, at 12:34:56 on 07/08/24.
std::string Record(const std::string& status, const std::string& message) {
  return "12:34:56 07/08/24 " + status + " " + message;
}

std::string Cell(const TRowCells& cells, int column) {
  const auto& cell = cells[static_cast<std::size_t>(column)];
  return cell ? Cp1251ToUtf8(*cell) : "<not set>";
}

TEST(HistoryReplies, PointerNeedsACAndTenCharacters) {
  const struct {
    const char* reply;
    std::optional<std::uint16_t> pointer;
  } cases[] = {
      {"C0123 L03E8", 0x0123},
      {"  FP C0010 L0400\r\n", 0x0010},
      {"xyC0123xyzw", 0x0123},   // the first "C" counts wherever it is
      {"P0123 L03E8", std::nullopt},  // no "C"
      {"C0123 L03E", 0x0123},    // ten characters
      {" C0123 L03 ", std::nullopt},  // nine once trimmed
      {"C01G3 L03E8", std::nullopt},  // not hexadecimal
      {"ABC0123 L03E8", 0x0123},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseLogPointer(c.reply), c.pointer) << c.reply;
}

TEST(HistoryReplies, RecordCommandAndReplyLength) {
  EXPECT_EQ(RecordCommand(31), "+fer001F");
  EXPECT_EQ(RecordCommand(0xFFF0), "+ferFFF0");
  const std::string record = Record("7EFE", "0457181130010018");
  ASSERT_EQ(record.size(), 39u);
  EXPECT_EQ(RecordFromReply(record.substr(0, 38)), std::nullopt);
  EXPECT_EQ(RecordFromReply(" " + record + "\r\n"), record);
  EXPECT_EQ(RecordFromReply(record + "ABCDEF"), record);  // 45 characters: the first 39 count
}

TEST(HistoryReplies, BadRecordsAreAskedForAgain) {
  const struct {
    std::string record;
    bool bad;
  } cases[] = {
      {Record("7EFE", "0457181130010018"), false},
      {Record("7EFE", "045718113001001a"), true},   // lower case
      {Record("7EFE", "0457-81130010018"), true},   // a minus sign
      {Record("FFFF", "FFFFFFFFFFFFFFFF"), true},   // status and message erased
      {"31:63:63 31/15/63 FFFF FFFFFFFFFFFFFFFF", true},
      {"31:63:63 31/15/63 FFFF 0457181130010018", false},  // only time, date and status erased
      {Record("7EFE", "0457181130010018").substr(0, 30) + "x", false},  // not 39 long: not looked at
  };
  for (const auto& c : cases) EXPECT_EQ(RecordBad(c.record), c.bad) << c.record;
}

TEST(HistoryDecoding, MessageColumnByColumnWithItsQualifiers) {
  const struct {
    const char* message;
    const char* qualifier;
    const char* checksum;
  } cases[] = {
      {"0457181130010018", "Тревога", "Да"},
      {"0457183130010018", "Восстановление", "Нет"},
      {"0457186130010018", "", "Нет"},
  };
  for (const auto& c : cases) {
    const TRowCells cells = DecodeRecord(1234, Record("FFFF", c.message), false, kChannels);
    EXPECT_EQ(Cell(cells, 0), "1234");
    EXPECT_EQ(Cell(cells, 1), "07/08/24 12:34:56");
    EXPECT_EQ(Cell(cells, 2), "0457");
    EXPECT_EQ(Cell(cells, 3), "130");
    EXPECT_EQ(Cell(cells, 4), c.qualifier) << c.message;
    EXPECT_EQ(Cell(cells, 5), "<not set>");  // the page fills it when it draws the row
    EXPECT_EQ(Cell(cells, 6), "1");
    EXPECT_EQ(Cell(cells, 7), "001");
    EXPECT_EQ(Cell(cells, 8), c.message);
    EXPECT_EQ(Cell(cells, 9), c.checksum) << c.message;
    EXPECT_EQ(Cell(cells, 10), "Нет");
    EXPECT_EQ(Cell(cells, 11), "");
  }
  EXPECT_EQ(Cell(DecodeRecord(1, Record("FFFF", "04571811300A0018"), false, kChannels), 6), "10");
  EXPECT_EQ(Cell(DecodeRecord(1, Record("FFFF", "0457181130100018"), false, kChannels), 6), "16");
}

TEST(HistoryDecoding, StatusWordGivesDeliveryAndChannels) {
  const struct {
    const char* status;
    const char* delivered;
    const char* text;
  } cases[] = {
      {"7EFE", "Да", "GPRS online SIM1 IP1; 1:GSM; "},
      {"FFFF", "Нет", ""},
      {"70FF", "Да", "GPRS online SIM2 IP2; GPRS online SIM2 IP1; GPRS online SIM1 IP2; GPRS online SIM1 IP1; "},
      {"FF7C", "Нет", "1:GSM; 2:SMS; 8:Radio; "},
      {"7DFF", "Да", "GPRS online SIM1 IP2; "},
  };
  for (const auto& c : cases) {
    const TRowCells cells = DecodeRecord(7, Record(c.status, "0457181130010018"), false, kChannels);
    EXPECT_EQ(Cell(cells, 10), c.delivered) << c.status;
    EXPECT_EQ(Cell(cells, 11), c.text) << c.status;
  }
  // A status word that is no number leaves both delivery columns alone.
  const TRowCells cells = DecodeRecord(7, Record("ZZZZ", "0457181130010018"), false, kChannels);
  EXPECT_EQ(Cell(cells, 10), "<not set>");
  EXPECT_EQ(Cell(cells, 11), "<not set>");
  EXPECT_EQ(Cell(cells, 9), "Да");
}

TEST(HistoryDecoding, FailedErasedAndUndecodableRowsSetOnlyTheirColumns) {
  const struct {
    std::string record;
    bool failed;
    std::vector<std::pair<int, const char*>> set;  // every column set, with its text
  } cases[] = {
      {"", true, {{2, "Ошибка"}}},
      {"31:63:63 31/15/63 FFFF 0457181130010018", false, {{0, "5"}}},
      {Record("7EFE", "FFFFFFFFFFFFFFFF"), false, {{0, "5"}, {2, ""}, {9, ""}}},
      {Record("7EFE", "04571811300100x8"), false, {{0, "5"}, {2, "Ошибка"}, {9, ""}}},
  };
  for (const auto& c : cases) {
    const TRowCells cells = DecodeRecord(5, c.record, c.failed, kChannels);
    TRowCells expected;
    for (const auto& [column, text] : c.set) expected[static_cast<std::size_t>(column)] = W(text);
    EXPECT_EQ(cells, expected) << c.record;
  }
  const TRowCells error = ErrorRow(65520);
  EXPECT_EQ(Cell(error, 0), "65520");
  EXPECT_EQ(Cell(error, 2), "Ошибка");
  EXPECT_EQ(Cell(error, 1), "<not set>");
}

TEST(HistoryDecoding, TextExportLines) {
  const struct {
    std::string record;
    bool failed;
    const char* line;
  } cases[] = {
      {"", true, "12 Ошибка "},
      {"31:63:63 31/15/63 FFFF 0457181130010018", false, "12 12 "},
      {Record("7EFE", "FFFFFFFFFFFFFFFF"), false, "12   "},
      {Record("7EFE", "04571811300100x8"), false, "12 Ошибка  "},
      {Record("7EFE", "0457181130010018"), false,
       "12 07/08/24 12:34:56 0457181130010018 0457 130 Тревога 1 001 Да Да GPRS online SIM; 1:GSM;  "},
      // Only the first GPRS address of SIM 1 is named in the file.
      {Record("F0FF", "0457183130010018"), false,
       "12 07/08/24 12:34:56 0457183130010018 0457 130 Восстановление 1 001 Нет Нет GPRS online SIM;  "},
      {Record("FBFF", "0457186130010018"), false, "12 07/08/24 12:34:56 0457186130010018 0457 130  1 001 Нет Нет  "},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Cp1251ToUtf8(ExportLine(12, c.record, c.failed, kChannels)), c.line) << c.record;
}

TEST(HistoryCacheOrder, WindowsEndUpNewestFirstAndOlderOnesBelow) {
  THistoryCache cache;
  // The first window, newest first as it is read from its oldest record up.
  for (std::uint16_t i = 10; i < 13; ++i) cache.Insert(i, "r" + std::to_string(i), true, 0);
  // An older window goes below, in its own newest-first order.
  const std::size_t end = cache.Size();
  for (std::uint16_t i = 7; i < 10; ++i) cache.Insert(i, "r" + std::to_string(i), false, end);
  // A newer one on top.
  cache.Insert(13, "r13", true, 0);
  std::vector<std::string> numbers;
  for (const auto& [number, text] : cache.Entries()) numbers.push_back(number);
  EXPECT_EQ(numbers, (std::vector<std::string>{"13", "12", "11", "10", "9", "8", "7"}));
  EXPECT_EQ(cache.Find(8), "r8");
  EXPECT_EQ(cache.Find(6), std::nullopt);
  cache.Insert(8, "again", false, 99);  // one entry per index
  EXPECT_EQ(cache.Entries().size(), 7u);
  EXPECT_EQ(cache.Find(8), "again");
  cache.Clear();
  EXPECT_EQ(cache.Size(), 0u);
  EXPECT_EQ(cache.Find(13), std::nullopt);
}

}  // namespace
}  // namespace zorvan
