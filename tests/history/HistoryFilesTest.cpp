// The spreadsheet stream and the CSV text of the event log, byte by byte.
#include "history/HistoryFiles.h"

#include <gtest/gtest.h>

#include "base/Cp1251.h"
#include "history/HistoryXlsx.h"
#include "history/MsgFile.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace zorvan {
namespace {

// Each int becomes one char, so values above 127 give single raw bytes, as the spreadsheet stream
// needs.
std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out += static_cast<char>(v);
  return out;
}

TEST(HistorySpreadsheet, LabelsColumnByColumnBetweenBofCodePageAndEof) {
  const std::vector<std::vector<std::string>> rows{{"A", W("Код")}, {"", "xy"}};
  // The second argument is the column count. Labels are written column by column, with row indexes
  // inside each column.
  const auto stream = BiffWorksheet(rows, 2);
  ASSERT_TRUE(stream);
  std::string expected = Bytes({0x09, 0x08, 0x08, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00});
  expected += Bytes({0x42, 0x00, 0x02, 0x00, 0xE3, 0x04});  // code page 1251
  // Column 0: row 0 "A", row 1 empty; column 1: row 0 "Код" in cp1251, row 1 "xy".
  expected += Bytes({0x04, 0x02, 0x09, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00}) + "A";
  expected += Bytes({0x04, 0x02, 0x08, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
  expected += Bytes({0x04, 0x02, 0x0B, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x03, 0x00}) +
              Bytes({0xCA, 0xEE, 0xE4});
  expected += Bytes({0x04, 0x02, 0x0A, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00}) + "xy";
  expected += Bytes({0x0A, 0x00, 0x00, 0x00});
  EXPECT_EQ(*stream, expected);
}

TEST(HistorySpreadsheet, ShortRowsGiveEmptyCellsAndLongTextsStayWhole) {
  const std::string longText(300, 'x');
  const auto stream = BiffWorksheet({{"a"}, {longText, "b"}}, 3);
  ASSERT_TRUE(stream);
  // Six labels, empty ones included, and the 300 characters whole.
  EXPECT_EQ(stream->size(), 12u + 6u + 6u * 12u + 1u + 300u + 1u + 4u);
  EXPECT_NE(stream->find(longText), std::string::npos);
  // More rows than the format addresses is refused rather than wrapped onto row 0.
  EXPECT_EQ(BiffWorksheet(std::vector<std::vector<std::string>>(65537, {"x"}), 1), std::nullopt);
  EXPECT_TRUE(BiffWorksheet(std::vector<std::vector<std::string>>(65536, {"x"}), 1));
}

TEST(HistoryCsv, QuotedUtf8WithByteOrderMark) {
  // Every field is quoted, including the empty one that pads the short second row. Inner quotes
  // are doubled and rows end in CRLF, all after the UTF-8 byte order mark.
  EXPECT_EQ(CsvText({{W("Код"), "a\"b"}, {"1"}}, 2),
            "\xEF\xBB\xBF\"Код\",\"a\"\"b\"\r\n\"1\",\"\"\r\n");
}

TEST(HistoryFormats, ChosenByExtensionInAnyCase) {
  const std::pair<const char*, THistoryFormat> cases[] = {
      {"log.xls", THistoryFormat::Xls},   {"LOG.XLSX", THistoryFormat::Xlsx}, {"a/b.csv", THistoryFormat::Csv},
      {"История.txt", THistoryFormat::Text}, {"noext", THistoryFormat::Text},  {"x.xls.bak", THistoryFormat::Text}};
  for (const auto& [path, format] : cases) EXPECT_EQ(HistoryFormatOf(path), format) << path;
}

TEST(HistoryTableRows, EventTextForEveryDecodedEventColoursOnlyForAlarmsAndRestores) {
  TMsgFile messages;
  // Each message line is code|text|number|number. The two numbers come back as the colour pair for
  // rows with that event, as the checks below show.
  messages.LoadFromText(W("1301|Проникновение|255|16777215\n1303|ВОССТ. Проникновение|65280|0\n"));
  const TChannelTexts channels{};
  THistoryTable table = HistoryTableWithHeader();
  // The first argument ends up in column 0, as row 4's "0" shows. Rows 1..4 follow the header row
  // 0.
  table.rows.push_back(HistoryTableRow(3, "12:34:56 07/08/24 FFFF 0457181130010018", false, channels, messages));
  table.rows.push_back(HistoryTableRow(2, "12:34:56 07/08/24 FFFF 0457183130010018", false, channels, messages));
  table.rows.push_back(HistoryTableRow(1, "12:34:56 07/08/24 FFFF 0457186130010018", false, channels, messages));
  // An empty line flagged true still makes a row, and column 2 holds the error text.
  table.rows.push_back(HistoryTableRow(0, "", true, channels, messages));
  // Colours are set after all rows exist. Row 3 has the alarm's text but gets no colour.
  ColourRows(table, messages);
  EXPECT_EQ(Cp1251ToUtf8(table.rows[0][5]), "Событие");
  EXPECT_EQ(Cp1251ToUtf8(table.rows[1][5]), "Проникновение");
  EXPECT_EQ(Cp1251ToUtf8(table.rows[2][5]), "ВОССТ. Проникновение");
  EXPECT_EQ(Cp1251ToUtf8(table.rows[3][5]), "Проникновение");  // qualifier 6 counts as an event
  EXPECT_EQ(table.rows[4][0], "0");
  EXPECT_EQ(Cp1251ToUtf8(table.rows[4][2]), "Ошибка");
  EXPECT_EQ(table.colors[1], std::pair(255, 16777215));
  EXPECT_EQ(table.colors[2], std::pair(65280, 0));
  EXPECT_EQ(table.colors[3], std::nullopt);
  EXPECT_EQ(table.colors[4], std::nullopt);
}

}  // namespace
}  // namespace zorvan

namespace zorvan {
namespace {

TEST(HistoryWorkbook, WrittenWholeOrNotAtAll) {
  const auto dir = std::filesystem::temp_directory_path() / ("zorvan-xlsx-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  THistoryTable table = HistoryTableWithHeader();
  table.rows.push_back({"1", W("Тревога")});
  table.colors.push_back(std::pair(255, 0));
  std::string error;
  // The table has a header row, one data row and a single colour pair.
  ASSERT_TRUE(WriteHistoryXlsx((dir / "log.xlsx").string(), table, {50, 105}, error)) << error;
  std::ifstream in(dir / "log.xlsx", std::ios::binary);
  char magic[2] = {};
  in.read(magic, 2);
  EXPECT_EQ(std::string(magic, 2), "PK");
  // Nothing but the workbook is left in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
  // A missing parent folder makes the write fail. The error names the path and the reason, and the
  // folder is not created.
  EXPECT_FALSE(WriteHistoryXlsx((dir / "missing" / "log.xlsx").string(), table, {}, error));
  EXPECT_NE(Cp1251ToUtf8(error).find("missing/log.xlsx"), std::string::npos) << Cp1251ToUtf8(error);
  EXPECT_NE(Cp1251ToUtf8(error).find("нет такого файла"), std::string::npos) << Cp1251ToUtf8(error);
  EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace zorvan
