// The history page: the windows through the log's wrap and the cache, the erased and garbled
// records, the drawing rule, the settings keys, the exports and the erase against the virtual
// panel.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "base/Cp1251.h"
#include "base/IniFile.h"
#include "link/Clock.h"
#include "pages/history/History.h"
#include "pages/history/HistoryPanel.h"
#include "tests/pages/PageRig.h"

namespace zorvan {
namespace {

using test::TPageRig;

TformHistory& Page(TShell& shell) { return *shell.PageSet().Get<TformHistory>(); }

std::string Utf8Cell(const TformHistory& page, int column, int row) {
  return Cp1251ToUtf8(page.StringGrid1.Cell(column, row));
}

std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A rig whose page reads the shipped message file and names the channels itself.
struct THistoryRig : TPageRig {
  THistoryRig() : TPageRig(test::Unthrottled(), "history") {
    Page(shell).messagesPath = std::string(ZORVAN_DATA_DIR) + "/Messages.txt";
    Page(shell).channelText = [](int n) { return W("Канал ") + std::to_string(n); };
  }
  TVirtualEventLog& Log() { return EventLogOf(panel.Parameters()); }
  TformHistory& History() { return Page(shell); }
  THistoryState& State() { return dynamic_cast<THistoryState&>(*shell.PageSet().WorkerState(TPageId::History)); }
  // The "+fer" lines the panel received since the mark.
  std::vector<std::string> RecordReads(std::size_t mark) const {
    std::vector<std::string> reads;
    for (const std::string& line : SentSince(mark))
      if (line.rfind("+fer", 0) == 0) reads.push_back(line);
    return reads;
  }
};

TEST(HistoryOnPanel, FirstWindowCrossesTheWrapNewestOnTopColouredWithEventTexts) {
  THistoryRig rig;
  rig.Log().Generate(1024, 40, 0xFFE8, 7);  // the pointer wraps to 0x0010
  ASSERT_TRUE(rig.Connect());
  const std::size_t mark = rig.Mark();
  rig.ReadPage("formHistory");
  const std::vector<std::string> sent = rig.SentSince(mark);
  ASSERT_FALSE(sent.empty());
  // The channels page is read first, for the channels' names; then the log's pointer.
  const auto pointer = std::find(sent.begin(), sent.end(), "+FP");
  ASSERT_NE(pointer, sent.end());
  ASSERT_NE(pointer, sent.begin());
  EXPECT_EQ(sent.front(), "+GA");
  EXPECT_EQ(*(pointer - 1), "+digt");
  std::vector<std::string> expected;
  for (int i = 0xFFF0; i <= 0xFFFF; ++i) expected.push_back("+fer" + HexText(i, 4));
  for (int i = 0; i <= 0x000F; ++i) expected.push_back("+fer" + HexText(i, 4));
  EXPECT_EQ(rig.RecordReads(mark), expected);

  TformHistory& page = rig.History();
  EXPECT_EQ(Utf8Cell(page, 0, 1), "15");
  EXPECT_EQ(Utf8Cell(page, 0, 32), "65520");
  EXPECT_EQ(Utf8Cell(page, 0, 17), "65535");
  EXPECT_EQ(Utf8Cell(page, 0, 16), "0");
  EXPECT_EQ(Utf8Cell(page, 5, 0), "Событие");
  // Every row of the window, checked against the record the panel holds.
  int drawn = 0;
  for (int row = 1; row <= 32; ++row) {
    const auto index = static_cast<std::uint16_t>(0x0010 - row);
    const std::string record = rig.Log().Record(index);
    EXPECT_EQ(page.StringGrid1.Cell(8, row), record.substr(23)) << row;
    EXPECT_EQ(page.StringGrid1.Cell(1, row), record.substr(9, 8) + " " + record.substr(0, 8)) << row;
    const std::string qualifier = Utf8Cell(page, 4, row);
    if (qualifier.empty()) {
      EXPECT_EQ(page.StringGrid1.Cell(5, row), "") << row;
      EXPECT_EQ(page.StringGrid1.CellColors(0, row), (std::pair<std::string, std::string>{})) << row;
      continue;
    }
    ++drawn;
    const std::string key = page.StringGrid1.Cell(3, row) + (qualifier == "Восстановление" ? "3" : "1");
    EXPECT_EQ(page.StringGrid1.Cell(5, row), page.Messages().EventText(key)) << row;
    EXPECT_NE(page.StringGrid1.Cell(5, row), " ") << key;  // the shipped file knows every generated event
    const auto colors = page.StringGrid1.CellColors(11, row);
    EXPECT_EQ(StringToColor(colors.first), static_cast<TColor>(page.Messages().BackColor(key))) << row;
    EXPECT_EQ(StringToColor(colors.second), static_cast<TColor>(page.Messages().TextColor(key))) << row;
  }
  EXPECT_GT(drawn, 0);
  // Channel texts come from the channels page's hook.
  bool channelShown = false;
  for (int row = 1; row <= 32; ++row)
    channelShown |= Utf8Cell(page, 11, row).find(":Канал ") != std::string::npos;
  EXPECT_TRUE(channelShown);
  EXPECT_TRUE(rig.shell.Failures().empty());
  EXPECT_EQ(page.Label1.FontColor(), "clBlue");
}

TEST(HistoryOnPanel, ErasedRecordIsAskedThreeTimesGarbledOneFailsTheRead) {
  THistoryRig rig;
  rig.Log().Generate(1024, 100, 0, 3);
  rig.Log().SetRecord(90, "12:00:00 01/01/26 FFFF FFFFFFFFFFFFFFFF");
  rig.Log().SetRecord(80, "12:00:00 01/01/26 7EFE 045718113001001a");
  rig.Log().SetRecord(70, "31:63:63 31/15/63 FFFF 0457181130010018");  // time, date and status erased
  ASSERT_TRUE(rig.Connect());
  const std::size_t mark = rig.Mark();
  rig.ReadPage("formHistory");
  const auto reads = rig.RecordReads(mark);
  EXPECT_EQ(std::count(reads.begin(), reads.end(), "+fer005A"), 3);
  EXPECT_EQ(std::count(reads.begin(), reads.end(), "+fer0050"), 3);
  EXPECT_EQ(std::count(reads.begin(), reads.end(), "+fer0046"), 1);
  TformHistory& page = rig.History();
  for (int row : {100 - 90, 100 - 80}) {
    for (int column = 0; column < 12; ++column)
      EXPECT_EQ(Utf8Cell(page, column, row), column == 2 ? "Ошибка" : "") << row << " " << column;
  }
  EXPECT_EQ(Utf8Cell(page, 0, 100 - 70), "70");
  for (int column = 1; column < 12; ++column) EXPECT_EQ(Utf8Cell(page, column, 100 - 70), "") << column;
  // Only the garbled record is a failure; the erased cell is what the panel holds.
  ASSERT_EQ(rig.shell.Failures().size(), 1u);
  EXPECT_EQ(rig.shell.Failures()[0].command, "+fer0050");
  EXPECT_EQ(page.Label1.FontColor(), "clRed");
  // Nothing failed is cached: the next time the window is shown, both are asked for again.
  THistoryState& state = rig.State();
  EXPECT_EQ(state.cache.Size(), 30u);
  EXPECT_EQ(state.cache.Find(90), std::nullopt);
}

TEST(HistoryOnPanel, ALostLineStopsTheWindowAfterTheCurrentRecord) {
  THistoryRig rig;
  ASSERT_TRUE(rig.Connect());
  rig.panel.AddFault({sim::TFaultKind::NoCarrier, "+fer0080", 1});
  TScopedTimeScale fast(0.02);  // the record's 9.5 s wait for its "OK"
  const std::size_t mark = rig.Mark();
  rig.ReadPage("formHistory");
  std::vector<std::string> expected;
  // The connection ends with "NO CARRIER": no further attempt.
  for (int i = 118; i <= 128; ++i) expected.push_back("+fer" + HexText(i, 4));
  EXPECT_EQ(rig.RecordReads(mark), expected);
  TformHistory& page = rig.History();
  EXPECT_EQ(Utf8Cell(page, 0, 23), "127");
  EXPECT_EQ(Utf8Cell(page, 2, 22), "Ошибка");  // the record the line was lost on
  for (int row = 1; row <= 21; ++row) EXPECT_EQ(Utf8Cell(page, 0, row), "") << row;
  EXPECT_FALSE(rig.shell.Failures().empty());
}

TEST(HistoryOnPanel, OlderTwiceThenNewerTwiceComesBackFromTheCache) {
  THistoryRig rig;
  rig.Log().Generate(1024, 200, 0, 11);
  ASSERT_TRUE(rig.Connect());
  TformHistory& page = rig.History();
  rig.Run([&] { page.URLLabel1.Click(); });  // no pointer read yet: nothing happens
  EXPECT_TRUE(rig.RecordReads(0).empty());
  rig.ReadPage("formHistory");
  const auto first = page.StringGrid1.Rows();
  rig.Run([&] { page.URLLabel1.Click(); });
  EXPECT_EQ(Utf8Cell(page, 0, 1), "167");
  rig.Run([&] { page.URLLabel1.Click(); });
  EXPECT_EQ(Utf8Cell(page, 0, 1), "135");
  EXPECT_EQ(Utf8Cell(page, 0, 32), "104");
  // The cache is newest first, each older window below the ones before it.
  std::vector<std::pair<std::string, std::string>> entries;
  {
    std::lock_guard lock(rig.State().mutex);
    entries = rig.State().cache.Entries();
  }
  ASSERT_EQ(entries.size(), 96u);
  for (std::size_t k = 0; k < entries.size(); ++k) EXPECT_EQ(entries[k].first, std::to_string(199 - k)) << k;

  const std::size_t mark = rig.Mark();
  rig.Run([&] { page.URLLabel2.Click(); });
  EXPECT_EQ(Utf8Cell(page, 0, 1), "167");
  rig.Run([&] { page.URLLabel2.Click(); });
  EXPECT_TRUE(rig.RecordReads(mark).empty());
  EXPECT_EQ(page.StringGrid1.Rows(), first);

  // Newer again goes past the pointer: those indices are asked for like any other.
  const std::size_t beyond = rig.Mark();
  rig.Run([&] { page.URLLabel2.Click(); });
  EXPECT_EQ(rig.RecordReads(beyond).size(), 32u * 3u);  // erased cells, each three times
  EXPECT_EQ(Utf8Cell(page, 2, 32), "Ошибка");
}

TEST(HistoryOnPanel, ExportOfTheWholeLogAsTextAndSpreadsheet) {
  THistoryRig rig;
  rig.Log().Generate(1024, 5, 0, 5);
  rig.Log().SetRecord(2, "12:00:00 01/01/26 FFFF FFFFFFFFFFFFFFFF");
  ASSERT_TRUE(rig.Connect());
  const auto text = rig.dir / "История.txt";
  rig.State().exportPath = text.string();
  // A cancel left over from an earlier operation does not empty the export.
  rig.shell.Device().Abort();
  rig.History().btnStart.Click();  // hidden, but its command works for whoever shows it
  rig.Run([] {});
  const std::string bytes = ReadBytes(text);
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t end = bytes.find("\r\n", at);
    ASSERT_NE(end, std::string::npos) << "every line ends with CR LF";
    lines.push_back(bytes.substr(at, end - at));
    at = end + 2;
  }
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[1], rig.Log().Record(4));
  EXPECT_EQ(lines[0].substr(0, 2 + 17 + 1 + 16), "4 " + rig.Log().Record(4).substr(9, 8) + " " +
                                                     rig.Log().Record(4).substr(0, 8) + " " +
                                                     rig.Log().Record(4).substr(23));
  EXPECT_EQ(Cp1251ToUtf8(lines[4]), "2 Ошибка ");
  EXPECT_EQ(lines[5], "12:00:00 01/01/26 FFFF FFFFFFFFFFFFFFFF");
  EXPECT_EQ(lines[8].substr(0, 2), "0 ");

  // The same log as a spreadsheet: a row per record below the header, Cyrillic in cp1251.
  const auto xls = rig.dir / "log.xls";
  rig.State().exportPath = xls.string();
  rig.Run([&] { rig.History().btnStart.Click(); });
  const std::string sheet = ReadBytes(xls);
  ASSERT_GT(sheet.size(), 20u);
  EXPECT_EQ(sheet.substr(0, 4), std::string("\x09\x08\x08\x00", 4));
  EXPECT_NE(sheet.find(W("Ошибка")), std::string::npos);
  EXPECT_NE(sheet.find(W("Направления")), std::string::npos);

  // Pointer 0: an empty file.
  rig.Log().Erase();
  rig.State().exportPath = text.string();
  rig.Run([&] { rig.History().btnStart.Click(); });
  EXPECT_TRUE(std::filesystem::exists(text));
  EXPECT_EQ(ReadBytes(text), "");
}

TEST(HistoryOnPanel, APanelThatStopsAnsweringEndsTheExportAfterThreeSilentRecords) {
  THistoryRig rig;
  rig.Log().Generate(1024, 50, 0, 1);
  ASSERT_TRUE(rig.Connect());
  TScopedTimeScale fast(0.02);
  for (const char* command : {"+fer0031", "+fer0030", "+fer002F"})
    rig.panel.AddFault({sim::TFaultKind::Silent, command, 3});
  const auto text = rig.dir / "История.txt";
  rig.State().exportPath = text.string();
  const std::size_t mark = rig.Mark();
  rig.Run([&] { rig.History().btnStart.Click(); });
  const std::vector<std::string> expected{"+fer0031", "+fer0031", "+fer0031", "+fer0030", "+fer0030",
                                          "+fer0030", "+fer002F", "+fer002F", "+fer002F"};
  EXPECT_EQ(rig.RecordReads(mark), expected);  // (the fast clock lets keep-alives in between)
  const THistoryState::TExportResult result = rig.State().lastExport;
  EXPECT_TRUE(result.written);
  EXPECT_EQ(result.records, 3);
  EXPECT_EQ(result.total, 50);
  EXPECT_EQ(Cp1251ToUtf8(ReadBytes(text)), "49 Ошибка \r\n\r\n48 Ошибка \r\n\r\n47 Ошибка \r\n\r\n");
  EXPECT_EQ(rig.shell.Failures().size(), 3u);
}

TEST(HistoryOnPanel, ARecordAnsweredWithERRORIsAskedThreeTimesAndExportedAsReceived) {
  THistoryRig rig;
  rig.Log().Generate(1024, 2, 0, 1);
  ASSERT_TRUE(rig.Connect());
  rig.panel.Parameters().Override("fer", [](const sim::TCommand&) { return sim::TAnswer::Ok("ERROR"); });
  TScopedTimeScale fast(0.02);
  const auto text = rig.dir / "История.txt";
  rig.State().exportPath = text.string();
  const std::size_t mark = rig.Mark();
  rig.Run([&] { rig.History().btnStart.Click(); });
  // The failed line check ends the export after the record, not the record's attempts.
  EXPECT_EQ(rig.RecordReads(mark), (std::vector<std::string>{"+fer0001", "+fer0001", "+fer0001"}));
  EXPECT_EQ(Cp1251ToUtf8(ReadBytes(text)), "1 Ошибка \r\nERROR\r\n");
}

TEST(HistoryOnPanel, PointerThatCannotBeReadLeavesAnEarlierExportAndTheWindow) {
  THistoryRig rig;
  ASSERT_TRUE(rig.Connect());
  rig.ReadPage("formHistory");
  const auto window = rig.History().StringGrid1.Rows();
  const auto text = rig.dir / "История.txt";
  { std::ofstream(text) << "earlier"; }
  rig.State().exportPath = text.string();
  for (const char* reply : {"P0123 L0400", "C012"}) {
    const std::string answer = reply;
    rig.panel.Parameters().Override("FP", [answer](const sim::TCommand&) { return sim::TAnswer::Ok(answer); });
    const std::size_t mark = rig.Mark();
    rig.Run([&] { rig.History().btnStart.Click(); });
    const auto sent = rig.SentSince(mark);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "+FP"), 3) << reply;
    EXPECT_EQ(ReadBytes(text), "earlier") << reply;
    EXPECT_FALSE(rig.shell.Failures().empty());
    rig.Run([&] { rig.shell.ReadPage(); });
  }
  EXPECT_EQ(rig.State().pointer, 0x0096);  // the first read's pointer stays
}

TEST(HistoryOnPanel, EraseAsksThreeTimesAndAnyOtherAnswerLeavesLogAndCache) {
  THistoryRig rig;
  ASSERT_TRUE(rig.Connect());
  rig.ReadPage("formHistory");
  ASSERT_EQ(rig.State().cache.Size(), 32u);
  // The first question offers an export of what was read (No: none); Cancel there ends it all.
  const std::vector<std::vector<TAnswer>> refusals{
      {TAnswer::Cancel},
      {TAnswer::No, TAnswer::No},
      {TAnswer::No, TAnswer::Cancel},
      {TAnswer::No, TAnswer::Yes, TAnswer::Cancel},
      {TAnswer::No, TAnswer::Yes, TAnswer::Ok, TAnswer::No},
      {TAnswer::No, TAnswer::Yes, TAnswer::Ok, TAnswer::Cancel}};
  for (const auto& answers : refusals) {
    std::size_t asked = 0;
    rig.view.onAsk = [&](const TQuestion&) { return answers[std::min(asked++, answers.size() - 1)]; };
    const std::size_t mark = rig.Mark();
    rig.Run([&] { rig.History().URLLabel5.Click(); });
    EXPECT_EQ(asked, answers.size());
    EXPECT_TRUE(rig.SentSince(mark).empty());
    EXPECT_EQ(rig.State().cache.Size(), 32u);
  }
  std::vector<std::string> questions;
  std::vector<TAnswer> defaults;
  rig.view.onAsk = [&](const TQuestion& q) {
    questions.push_back(Cp1251ToUtf8(q.text));
    defaults.push_back(q.defaultAnswer);
    if (questions.size() == 1) return TAnswer::No;  // no export
    return q.kind == TQuestionKind::WarningOkCancel ? TAnswer::Ok : TAnswer::Yes;
  };
  const std::size_t mark = rig.Mark();
  rig.Run([&] { rig.History().URLLabel5.Click(); });
  EXPECT_EQ(questions, (std::vector<std::string>{"Сохранить прочитанные записи истории в файл Excel перед удалением?",
                                                 "Вы уверены, что хотите стереть историю?",
                                                 "Её невозможно будет восстановить!", "Точно?"}));
  // Enter keeps the log: every erase question defaults to its safe answer; the export to "Yes".
  EXPECT_EQ(defaults, (std::vector<TAnswer>{TAnswer::Yes, TAnswer::No, TAnswer::Cancel, TAnswer::No}));
  EXPECT_EQ(rig.SentSince(mark), std::vector<std::string>{"+FH"});
  EXPECT_EQ(rig.State().cache.Size(), 0u);
  EXPECT_EQ(rig.Log().Pointer(), 0);
  EXPECT_EQ(rig.History().StringGrid1.Cell(0, 1), "");
  EXPECT_FALSE(rig.History().lbWait.Visible());
}

// Without the event texts "Назад" and "Вперед" read nothing and leave the window where it is,
// so the next move reads the window it names.
TEST(HistoryOnPanel, WithoutTheMessageFileTheWindowDoesNotMove) {
  THistoryRig rig;
  rig.Log().Generate(1024, 200, 0, 11);
  ASSERT_TRUE(rig.Connect());
  TformHistory& page = rig.History();
  rig.ReadPage("formHistory");
  const std::uint16_t start = rig.State().windowStart;
  const std::string shipped = page.messagesPath;
  page.messagesPath = (rig.dir / "missing" / "Messages.txt").string();
  for (TControl* link : {&page.URLLabel1, &page.URLLabel2}) {
    page.Label1.SetFontColor("clWindowText");
    const std::size_t mark = rig.Mark();
    rig.Run([&] { link->Click(); });
    EXPECT_TRUE(rig.RecordReads(mark).empty()) << link->Name();
    EXPECT_EQ(rig.State().windowStart, start) << link->Name();
    EXPECT_NE(page.Label1.FontColor(), "clBlue") << link->Name();
  }
  page.messagesPath = shipped;
  rig.Run([&] { page.URLLabel1.Click(); });
  EXPECT_EQ(Utf8Cell(page, 0, 1), "167");
}

// The records read and the window stay for the whole run, a new connection included.
TEST(HistoryOnPanel, AReconnectionKeepsTheRecordsReadAndTheWindow) {
  THistoryRig rig;
  rig.Log().Generate(1024, 200, 0, 11);
  ASSERT_TRUE(rig.Connect());
  rig.ReadPage("formHistory");
  rig.Run([&] { rig.History().URLLabel1.Click(); });
  const std::uint16_t start = rig.State().windowStart;
  rig.shell.Disconnect();
  rig.shell.Drain();
  ASSERT_TRUE(rig.Connect());
  EXPECT_EQ(rig.State().windowStart, start);
  {
    std::lock_guard lock(rig.State().mutex);
    EXPECT_EQ(rig.State().cache.Size(), 64u);
  }
  const auto all = rig.dir / "all-after-reconnect.xls";
  std::string error;
  ASSERT_TRUE(rig.History().ExportAllRead(all.string(), error)) << error;
  EXPECT_NE(ReadBytes(all).find(rig.Log().Record(199).substr(23)), std::string::npos);
  // Older again goes on from the window kept.
  rig.Run([&] { rig.History().URLLabel1.Click(); });
  EXPECT_EQ(Utf8Cell(rig.History(), 0, 1), "135");
}

TEST(HistoryPage, ExportsOfTheOpenPageAndOfEverythingRead) {
  THistoryRig rig;
  TformHistory& page = rig.History();
  // Nothing read yet: only the header row, twelve labels.
  const auto all = rig.dir / "all.xls";
  std::string error;
  ASSERT_TRUE(page.ExportAllRead(all.string(), error)) << error;
  auto labels = [](const std::string& sheet) {
    long count = 0;
    for (std::size_t at = 18; at + 4 <= sheet.size();) {
      const unsigned type = static_cast<unsigned char>(sheet[at]) | static_cast<unsigned char>(sheet[at + 1]) << 8;
      const unsigned length = static_cast<unsigned char>(sheet[at + 2]) | static_cast<unsigned char>(sheet[at + 3]) << 8;
      count += type == 0x0204;
      at += 4 + length;
    }
    return count;
  };
  EXPECT_EQ(labels(ReadBytes(all)), 12);

  ASSERT_TRUE(rig.Connect());
  rig.ReadPage("formHistory");
  rig.Run([&] { page.URLLabel1.Click(); });
  const auto open = rig.dir / "open.xls";
  ASSERT_TRUE(page.ExportOpenPage(open.string(), error)) << error;
  EXPECT_EQ(labels(ReadBytes(open)), 12 * 33);
  ASSERT_TRUE(page.ExportAllRead(all.string(), error)) << error;
  EXPECT_EQ(labels(ReadBytes(all)), 12 * 65);
  EXPECT_EQ(page.StringGrid2.Cell(0, 1), "149");
  EXPECT_EQ(page.StringGrid2.Cell(0, 64), "86");
  // Event texts for every decoded event, whatever the qualifier.
  for (int row = 1; row <= 64; ++row)
    if (!page.StringGrid2.Cell(3, row).empty()) {
      EXPECT_FALSE(page.StringGrid2.Cell(5, row).empty()) << row;
    }

  // The save dialog's answer chooses the file; a cancel writes nothing.
  std::string asked;
  page.askSaveFile = [&](const std::string&, const std::string& filter, const std::string&) {
    asked = filter;
    return (rig.dir / "chosen").string();
  };
  page.URLLabel3.Click();
  EXPECT_NE(Cp1251ToUtf8(asked).find("*.xlsx"), std::string::npos);
  EXPECT_EQ(labels(ReadBytes(rig.dir / "chosen.xls")), 12 * 33);
  page.askSaveFile = [](const std::string&, const std::string&, const std::string&) { return std::string(); };
  std::filesystem::remove(rig.dir / "chosen.xls");
  page.URLLabel4.Click();
  EXPECT_FALSE(std::filesystem::exists(rig.dir / "chosen.xls"));
}

TEST(HistoryPage, SettingsKeysAndMissingMessageFile) {
  TShell shell("./");
  TformHistory& page = Page(shell);
  EXPECT_FALSE(page.btnStart.Visible());
  const struct {
    const char* value;  // nullptr: no key
    bool shown;
  } cases[] = {{nullptr, false}, {"0", false}, {"1", true}, {"yes", false}};
  for (const auto& c : cases) {
    page.btnStart.SetVisible(false);
    TIniFile ini;
    ini.WriteString("formHistory", "width11", "300");
    if (c.value) ini.WriteString("formHistory", "HistoryInFile", c.value);
    page.LoadFromIni(ini);
    EXPECT_EQ(page.btnStart.Visible(), c.shown) << (c.value ? c.value : "none");
    TIniFile saved;
    page.SaveToIni(saved);
    EXPECT_EQ(saved.ReadString("formHistory", "HistoryInFile", ""), c.shown ? "1" : "0");
    EXPECT_EQ(saved.ReadString("formHistory", "width11", ""), "300");
    EXPECT_EQ(saved.ReadString("formHistory", "width0", ""), "50");
  }
  page.SetDefaults();
  EXPECT_EQ(page.StringGrid1.ColumnWidth(11), 40);
  // A width that is no width is named and not taken.
  TIniFile bad;
  bad.WriteString("formHistory", "width3", "-5");
  bad.WriteString("formHistory", "width4", "abc");
  std::vector<TFileProblem> problems;
  page.CheckFile(bad, problems);
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0].key, "width3");
  page.LoadFromIni(bad);
  EXPECT_EQ(page.StringGrid1.ColumnWidth(3), 25);

  std::vector<std::string> errors;
  page.showError = [&](const std::string&, const std::string& text) { errors.push_back(text); };
  page.messagesPath = "/nonexistent/Messages.txt";
  EXPECT_FALSE(page.ClearForRead());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(page.StringGrid1.Cell(1, 0), W("Время"));  // the header is written all the same
}

}  // namespace
}  // namespace zorvan
