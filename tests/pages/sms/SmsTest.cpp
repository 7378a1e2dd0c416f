// The SMS page: its files, its table and links, and its exchange with the virtual panel.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "base/Cp1251.h"
#include "link/Clock.h"
#include "pages/sms/Sms.h"
#include "tests/pages/PageRig.h"

namespace zorvan {
namespace {

using test::TPageRig;

// Fetches the SMS page from the shell's page set, so each test works on the instance the shell
// itself reads and writes.
TformSMS& Page(TShell& shell) { return *shell.PageSet().Get<TformSMS>(); }

// The bytes written are W's form of the UTF-8 source text, not the UTF-8 itself; at 754 W gives
// one byte for each of 45 Cyrillic letters. Binary mode keeps "\r", "\n" and "\r\n" exactly as the
// test spells them.
void WriteFile(const std::filesystem::path& path, const std::string& utf8Lines) {
  std::ofstream(path, std::ios::binary) << W(utf8Lines.c_str());
}

// Reads the raw bytes in binary mode, so line ends stay untouched and a test can count '\n' or
// compare against W's bytes.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Turns the page's one-byte texts back into UTF-8, so expectations can be written as plain source
// literals.
std::string U(const std::string& cp1251) { return Cp1251ToUtf8(cp1251); }

// Only the first two bars split a line: later bars stay in the text, a single bar gives purpose
// and text, and a line without bars is all text. Control characters become spaces.
TEST(SmsPage, FileLinesSplitAtTheFirstTwoBars) {
  struct TCase {
    const char* line;
    const char *number, *purpose, *text;
  } cases[] = {
      {"17|Тревога в зоне 1|Тревога! Зона 1", "17", "Тревога в зоне 1", "Тревога! Зона 1"},
      {"5|Пожар|Пожар | зона 3 | этаж 2", "5", "Пожар", "Пожар | зона 3 | этаж 2"},
      {"Текст без черт", "", "", "Текст без черт"},
      {"Назначение|Текст", "", "Назначение", "Текст"},
      {"9||", "9", "", ""},
      // A control character inside a line would reach the panel as a line of its own.
      {"3|A\rB|C\tD", "3", "A B", "C D"},
  };
  for (const TCase& c : cases) {
    const TSmsEntry entry = ParseSmsLine(W(c.line));
    EXPECT_EQ(U(entry.number), c.number) << c.line;
    EXPECT_EQ(U(entry.purpose), c.purpose) << c.line;
    EXPECT_EQ(U(entry.text), c.text) << c.line;
  }
  // SmsFileLine trims spaces and tabs from each field before joining them with bars.
  EXPECT_EQ(U(SmsFileLine({W(" 17 "), W("\tТревога "), W(" Текст  ")})), "17|Тревога|Текст");
  // The value sent has its outer spaces trimmed and exactly one trailing space added: "  Zona 1  "
  // gives "Zona 1 ".
  EXPECT_EQ(SmsWriteValue("  Zona 1  "), "Zona 1 ");
}

// The last slot index depends on family, variant and build. Family 101 gives 61 for every case
// shown. Family 9 gives 60 or 61 for variants 3 and 5, depending on the build (build 1 gives 60,
// build 2 gives 61). Variant 4, variant 0 and unknown numbers give 0, which leaves slot 0 alone.
TEST(SmsPage, SlotsExchangedFollowFamilyVariantAndBuild) {
  struct TCase {
    TPanelIdentity panel;
    int last;
  } cases[] = {
      {{101, 0, 0}, 61}, {{101, 4, 1}, 61}, {{9, 3, 1}, 60},  {{9, 3, 2}, 61}, {{9, 5, 0}, 60},
      {{9, 5, 12}, 61},  {{9, 4, 12}, 0},   {{9, 0, 18}, 0},  {{9, 999, 999}, 0},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(LastSmsIndex(c.panel), c.last) << c.panel.family << "." << c.panel.variant << "." << c.panel.build;
}

// Each process gets its own temporary folder. The shell is rooted there, and a headless view
// collects the page's errors and questions. The page reads its shipped files from the data
// directory.
class SmsFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir);
    // Points the page at the folder holding SMS_DEFAULT.txt. SetDefaults and a connection without
    // a user file load from there.
    page.dataFolder = ZORVAN_DATA_DIR "/";
  }
  // Removes the folder and every file a test wrote, including SMS.txt, so the next test starts
  // without user texts.
  void TearDown() override { std::filesystem::remove_all(dir); }

  // The process id in the name keeps concurrent runs of the test binary out of each other's files.
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("zorvan-sms-" + std::to_string(getpid()));
  // Members are built in declaration order, so dir must come before the shell that takes it, and
  // view before the page.
  TShell shell{dir.string() + "/"};
  THeadlessView view{shell};
  // The view is set before the page is fetched, so every error or question the page raises lands
  // in this view.
  TformSMS& page = [this]() -> TformSMS& {
    shell.SetView(&view);
    return Page(shell);
  }();
};

// Ten lines numbered 17 to 26 fill entries 0 to 9; n = 10 gives "26" in entry 9. Entry 10 stays
// empty, and the last slot, 61, holds NOP.
TEST_F(SmsFiles, ATenLineFileFillsTenEntriesAndASaveWritesAllSlots) {
  std::string lines;
  for (int n = 1; n <= 10; ++n) lines += std::to_string(n + 16) + "|Назначение " + std::to_string(n) + "|Текст\r\n";
  WriteFile(dir / "ten.txt", lines);
  ASSERT_TRUE(page.LoadSmsFile((dir / "ten.txt").string()));
  EXPECT_EQ(page.lv1.Rows().size(), 10u);
  EXPECT_EQ(page.Table()[9].number, "26");
  EXPECT_EQ(page.Table()[10], TSmsEntry{});
  EXPECT_EQ(page.Table()[61].text, "NOP");

  // The save writes every slot, not only the ten loaded, so the count of '\n' is 62. The empty
  // slots appear as NOP lines.
  ASSERT_TRUE(page.SaveSmsFile((dir / "saved.txt").string()));
  const std::string saved = ReadFile(dir / "saved.txt");
  EXPECT_EQ(saved.substr(0, saved.find("\r\n")), "17|" + W("Назначение 1") + "|" + W("Текст"));
  EXPECT_NE(saved.find("\r\nNOP|NOP|NOP\r\n"), std::string::npos);
  EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 62);

  // A missing file changes nothing and says so.
  EXPECT_FALSE(page.LoadSmsFile((dir / "none.txt").string()));
  // The failed load leaves the earlier table, with entry 9 still "26".
  EXPECT_EQ(page.Table()[9].number, "26");
  ASSERT_EQ(view.errors.size(), 1u);
  EXPECT_NE(U(view.errors[0]).find("Файл не найден"), std::string::npos);
  // A folder in the way of a save.
  std::filesystem::create_directories(dir / "folder.txt");
  // A folder named like the target cannot be opened as a file, so the save fails and reports an
  // error in the view.
  EXPECT_FALSE(page.SaveSmsFile((dir / "folder.txt").string()));
  EXPECT_NE(U(view.errors.back()).find("Не могу записать СМС в файл"), std::string::npos);
}

// Every shipped slot has a decimal number, a purpose and a text of at most 45 bytes. The shipped
// file itself passes the same check a user's file goes through.
TEST_F(SmsFiles, TheShippedDefaultsAreSixtyTwoShortSlots) {
  page.SetDefaults();
  ASSERT_EQ(page.lv1.Rows().size(), 62u);
  for (const TSmsEntry& entry : page.Table()) {
    EXPECT_TRUE(ParseDecimal(entry.number).has_value()) << entry.number;
    EXPECT_FALSE(entry.purpose.empty());
    EXPECT_FALSE(entry.text.empty());
    EXPECT_LE(entry.text.size(), 45u) << U(entry.text);
  }
  EXPECT_EQ(U(page.Table()[0].text), "Тревога! Зона 1");
  EXPECT_TRUE(SmsFileProblems(ReadFile(ZORVAN_DATA_DIR "/SMS_DEFAULT.txt")).empty());
}

// With no SMS.txt in the shell's folder, a connection loads the shipped texts.
TEST_F(SmsFiles, AConnectionTakesTheUsersTextsBeforeTheShippedOnes) {
  page.LoadSmsAtConnect();
  EXPECT_EQ(U(page.Table()[0].text), "Тревога! Зона 1");
  // The table ends where a short file does, so that reads and writes stop there.
  std::string lines = "1|Своё|Свой текст\r\n";
  for (int n = 2; n <= 70; ++n) lines += std::to_string(n) + "|p|t\r\n";
  // Only the one-line file is written here; the 70-line text built above is used at 696.
  WriteFile(dir / "SMS.txt", "1|Своё|Свой текст\r\n");
  page.LoadSmsAtConnect();
  ASSERT_EQ(page.lv1.Rows().size(), 1u);
  EXPECT_EQ(U(page.Table()[0].text), "Свой текст");
  EXPECT_EQ(page.Table()[1], TSmsEntry{});
  // At most 62 lines from a longer one.
  WriteFile(dir / "SMS.txt", lines);
  // From 70 lines only the first 62 are taken, so the last row is number "62".
  page.LoadSmsAtConnect();
  EXPECT_EQ(page.lv1.Rows().size(), 62u);
  EXPECT_EQ(page.Table()[61].number, "62");
}

// The number is shown as the file spells it ("017"). Apply joins the memo's lines with one space
// and stores the result both in the row's cell and in that row's entry.
TEST_F(SmsFiles, ApplyPutsTheMemoIntoTheRowAndTheEntryOfItsNumber) {
  WriteFile(dir / "f.txt", "1|a|old 1\r\n017|b|old 17\r\n|c|no number\r\n");
  ASSERT_TRUE(page.LoadSmsFile((dir / "f.txt").string()));
  page.lv1.SelectRow(1);
  EXPECT_EQ(page.lbN.Text(), "017");
  EXPECT_EQ(page.mNaz.Lines(), std::vector<std::string>{"b"});
  EXPECT_EQ(page.mtext.Lines(), std::vector<std::string>{"old 17"});
  page.mtext.SetLines({"new", "text"});
  page.URLLabel1.Click();
  EXPECT_EQ(page.lv1.Cell(2, 1), "new text");
  EXPECT_EQ(page.Table()[1].text, "new text");
  EXPECT_EQ(page.Table()[0].text, "old 1");
  // A row without a slot number has no entry to change: the first slot keeps its text.
  page.lv1.SelectRow(2);
  page.mtext.SetLines({"stray"});
  page.URLLabel1.Click();
  EXPECT_EQ(page.Table()[0].text, "old 1");
  // The numberless row's own entry also keeps its text, so Apply changed nothing anywhere.
  EXPECT_EQ(page.Table()[2].text, "no number");
}

// Leaving a row whose memo was edited but not applied asks one question: Yes stores the text and
// No drops it. An untouched memo asks nothing.
TEST_F(SmsFiles, ATextLeftUnappliedForAnotherRowIsOfferedToBeKept) {
  WriteFile(dir / "f.txt", "1|a|old 1\r\n2|b|old 2\r\n3|c|old 3\r\n");
  ASSERT_TRUE(page.LoadSmsFile((dir / "f.txt").string()));
  struct TCase {
    const char* typed;  // nullptr: the memo is left as shown
    TAnswer answer;
    int questions;
    const char* kept;
  } cases[] = {
      {nullptr, TAnswer::Yes, 0, "old 1"},
      {"typed, kept", TAnswer::Yes, 1, "typed, kept"},
      {"typed, dropped", TAnswer::No, 1, "typed, kept"},
  };
  // The cases share one page. The third case expects "typed, kept" because the second case's Yes
  // already stored that text in entry 0, and the third case's No only drops the new typing.
  for (const TCase& c : cases) {
    page.lv1.SelectRow(0);
    if (c.typed) page.mtext.SetLines({c.typed});
    view.questions.clear();
    // The view answers every question with the case's answer and records the question text, which
    // the checks below count.
    view.onAsk = [&](const TQuestion&) { return c.answer; };
    page.lv1.SelectRow(1);
    EXPECT_EQ(static_cast<int>(view.questions.size()), c.questions) << (c.typed ? c.typed : "-");
    if (c.questions > 0) {
      EXPECT_NE(U(view.questions[0]).find("SMS №1 изменён"), std::string::npos);
    }
    EXPECT_EQ(page.lv1.Cell(2, 0), c.kept);
    EXPECT_EQ(page.Table()[0].text, c.kept);
    // The memos show the new row either way.
    EXPECT_EQ(page.mtext.Lines(), std::vector<std::string>{"old 2"});
  }
}

// The Latin link rewrites every entry, not just the selected one, and the memo follows the entry.
// The Cyrillic link then restores both texts byte for byte.
TEST_F(SmsFiles, FortyFiveCyrillicCharactersGoToLatinAndComeBack) {
  const std::string text = "Съешь же ещё этих мягких булок да выпей чаю!!";
  ASSERT_EQ(W(text.c_str()).size(), 45u);
  WriteFile(dir / "t.txt", "1|a|" + text + "\r\n2|b|ЦИФРЫ И ЩИТ\r\n");
  ASSERT_TRUE(page.LoadSmsFile((dir / "t.txt").string()));
  page.lv1.SelectRow(0);
  page.URLLabel2.Click();
  EXPECT_EQ(page.Table()[0].text, "S``esh` zhe eshhyo e`tix myagkix bulok da vy`pej chayu!!");
  EXPECT_EQ(page.lv1.Cell(2, 0), page.Table()[0].text);
  EXPECT_EQ(page.mtext.Lines(), std::vector<std::string>{page.Table()[0].text});
  EXPECT_EQ(page.Table()[1].text, "CIFRY` I ShhIT");
  page.URLLabel5.Click();
  EXPECT_EQ(U(page.Table()[0].text), text);
  EXPECT_EQ(U(page.Table()[1].text), "ЦИФРЫ И ЩИТ");
  EXPECT_EQ(U(page.mtext.Lines()[0]), text);
}

TEST(SmsFileCheck, NamesEveryEntryAWriteCouldNotSend) {
  const std::string good = W("1|a|Тревога\r\n2|b|Норма\r\nNOP|NOP|NOP\r\nx|after the end|");
  EXPECT_TRUE(SmsFileProblems(good).empty());
  const auto problems = SmsFileProblems(W("1|a|b\r\nx|bad|text\r\n256|a|b\r\n3|a|") + std::string(46, 'z') + "\r\n");
  ASSERT_EQ(problems.size(), 3u);
  EXPECT_EQ(U(problems[0]), "строка 2: номер SMS \"x\" не число от 0 до 255");
  EXPECT_EQ(U(problems[1]), "строка 3: номер SMS \"256\" не число от 0 до 255");
  EXPECT_EQ(U(problems[2]), "строка 4: текст длиннее 45 символов");
}

// A file saved on another system is the same file: its lines end with CR or LF alone; a file
// that is not Windows-1251 text is refused, since its letters would reach the panel garbled.
TEST(SmsFileCheck, ReadsEveryLineEndAndRefusesOtherEncodings) {
  const std::string crOnly = W("1|a|Тревога\r256|b|Норма\r");
  ASSERT_EQ(SmsFileProblems(crOnly).size(), 1u);
  EXPECT_EQ(U(SmsFileProblems(crOnly)[0]), "строка 2: номер SMS \"256\" не число от 0 до 255");
  EXPECT_TRUE(SmsFileProblems(W("1|a|Тревога\n2|b|Норма\n")).empty());
  const struct {
    const char* name;
    std::string bytes;
    const char* reason;
  } refused[] = {
      {"UTF-8", "1|a|Тревога\r\n2|b|Норма\r\n", "UTF-8"},
      {"UTF-8 with a byte-order mark, Latin text", "\xEF\xBB\xBF" "1|a|Alarm\r\n", "UTF-8"},
      {"UTF-16", std::string("1\0|\0a\0|\0b\0", 10), "нулевые байты"},
  };
  // Each refused encoding gives exactly one problem that names the reason, not one problem per bad
  // line.
  for (const auto& c : refused) {
    const auto problems = SmsFileProblems(c.bytes);
    ASSERT_EQ(problems.size(), 1u) << c.name;
    EXPECT_NE(U(problems[0]).find(c.reason), std::string::npos) << c.name << ": " << U(problems[0]);
  }
  // Cyrillic Windows-1251 with the letters UTF-8 could mistake for its own (Ё, ё after a letter).
  EXPECT_TRUE(SmsFileProblems(W("1|a|ТЁМНО, ещё\r\n")).empty());
}

TEST_F(SmsFiles, AFileInUtf8IsNotLoadedAndChangesNothing) {
  // This file has CR-only line ends; it loads as two rows.
  WriteFile(dir / "cp.txt", "5|Назначение|Текст\r7|Второе|Ещё\r");
  ASSERT_TRUE(page.LoadSmsFile((dir / "cp.txt").string()));
  ASSERT_EQ(page.lv1.Rows().size(), 2u);
  EXPECT_EQ(page.Table()[1].number, "7");
  // Written without W, these bytes are the source's UTF-8, which the load refuses while keeping
  // the earlier table.
  std::ofstream(dir / "utf8.txt", std::ios::binary) << "9|Назначение|Текст\r\n";
  EXPECT_FALSE(page.LoadSmsFile((dir / "utf8.txt").string()));
  EXPECT_EQ(page.Table()[0].number, "5");
  ASSERT_FALSE(view.errors.empty());
  EXPECT_NE(U(view.errors.back()).find("UTF-8"), std::string::npos);
}

struct SmsOnPanel : ::testing::Test {
  // ASSERT inside a void helper ends only the helper, so a test that calls Load goes on even after
  // a failed load.
  void Load(TPageRig& rig, const std::string& lines) {
    WriteFile(rig.dir / "sms.txt", lines);
    ASSERT_TRUE(Page(rig.shell).LoadSmsFile((rig.dir / "sms.txt").string()));
  }
};

// One line goes out per loaded row. The number is sent as two hex digits (17 is 11, 2 is 02, 42 is
// 2A), and the text is trimmed with one trailing space.
TEST_F(SmsOnPanel, AWriteSendsTrimmedTextsUntilTheTableEndsAndAReadBringsThemBack) {
  TPageRig rig(test::Unthrottled(), "sms-write");
  ASSERT_TRUE(rig.Connect());
  TformSMS& page = Page(rig.shell);
  std::string lines = "17|Тревога|   Тревога! Зона 1   \r\n";
  for (int n = 2; n <= 9; ++n) lines += std::to_string(n) + "|p|t" + std::to_string(n) + "\r\n";
  lines += "42|Звонок|ZVONOK OK\r\n";
  Load(rig, lines);
  const std::size_t mark = rig.Mark();
  rig.WritePage("formSMS");
  const auto sent = rig.SentSince(mark);
  ASSERT_EQ(sent.size(), 10u);
  EXPECT_EQ(sent[0], W("+SM11=Тревога! Зона 1 "));
  EXPECT_EQ(sent[1], "+SM02=t2 ");
  EXPECT_EQ(sent[9], "+SM2A=ZVONOK OK ");
  EXPECT_TRUE(rig.shell.Failures().empty());
  EXPECT_TRUE(rig.view.messages.empty());

  // The table is cleared and reloaded with local texts, so the read must replace them with the
  // panel's texts. The purpose column keeps the file's words.
  page.ClearForRead();
  Load(rig, "17|Тревога|local\r\n42|Звонок|local\r\n");
  rig.ReadPage("formSMS");
  EXPECT_TRUE(rig.Sent("+SM11"));
  ASSERT_GE(page.lv1.Rows().size(), 2u);
  EXPECT_EQ(U(page.Table()[0].text), "Тревога! Зона 1");
  EXPECT_EQ(U(page.lv1.Cell(2, 0)), "Тревога! Зона 1");
  EXPECT_EQ(U(page.lv1.Cell(1, 0)), "Тревога");
  // An "OK" inside the text is the text's, not the end of the answer.
  EXPECT_EQ(page.Table()[1].text, "ZVONOK OK");
}

// The 46-byte text in row 2 stops the write, so row 3 is never sent. The message names the table's
// second SMS.
TEST_F(SmsOnPanel, ATextTooLongOrASlotWithoutNumberStopsWithItsMessage) {
  TPageRig rig(test::Unthrottled(), "sms-bad");
  ASSERT_TRUE(rig.Connect());
  Load(rig, "1|a|short\r\n2|b|" + std::string(46, 'x') + "\r\n3|c|never\r\n");
  std::size_t mark = rig.Mark();
  rig.WritePage("formSMS");
  EXPECT_EQ(rig.SentSince(mark), std::vector<std::string>{"+SM01=short "});
  ASSERT_EQ(rig.view.messages.size(), 1u);
  EXPECT_EQ(U(rig.view.messages[0]), "ОШИБКА! Начиная с SMS № 2 сообщения не записаны!");
  EXPECT_FALSE(rig.shell.Failures().empty());

  // A line without "|" has no slot number: the read ends at it.
  Load(rig, "1|a|b\r\nno bars at all\r\n3|c|d\r\n");
  mark = rig.Mark();
  rig.ReadPage("formSMS");
  EXPECT_EQ(rig.SentSince(mark), std::vector<std::string>{"+SM01"});
  bool logged = false;
  for (const std::string& line : rig.shell.Main().Log().Lines())
    logged = logged || U(line).find("Ошибка при чтении SMS!") != std::string::npos;
  EXPECT_TRUE(logged);
  // Counted as a failure, which the window's summary and the tool's exit status see.
  ASSERT_FALSE(rig.shell.Failures().empty());
  EXPECT_EQ(U(TShell::FailureText(rig.shell.Failures().back())), "Настройка SMS (+SM): недопустимое значение");

  // Without any slot (no SMS file at all) a read has nothing to ask and fails nothing.
  Load(rig, "");
  mark = rig.Mark();
  rig.ReadPage("formSMS");
  // No rows means no command goes out and no failure is counted.
  EXPECT_TRUE(rig.SentSince(mark).empty());
  EXPECT_TRUE(rig.shell.Failures().empty());
}

TEST_F(SmsOnPanel, ASilentSlotLeavesTheRestWithTheirLocalTexts) {
  // Shortened waits let the silent slot time out quickly.
  TScopedTimeScale fast(0.02);
  TPageRig rig(test::Unthrottled(), "sms-silent");
  ASSERT_TRUE(rig.Connect());
  TformSMS& page = Page(rig.shell);
  Load(rig, "1|a|one\r\n2|b|two\r\n3|c|three\r\n");
  rig.Preset("+SM01=panel one ");
  rig.panel.AddFault({sim::TFaultKind::Silent, "+SM02", -1});
  // Slot 1 comes back with the panel's text, trimmed of its trailing space. The silent slot 2 ends
  // the read, so rows 2 and 3 keep the file's texts.
  rig.ReadPage("formSMS");
  ASSERT_EQ(page.lv1.Rows().size(), 3u);
  EXPECT_EQ(page.lv1.Cell(2, 0), "panel one");
  EXPECT_EQ(page.lv1.Cell(2, 1), "two");
  EXPECT_EQ(page.lv1.Cell(2, 2), "three");
  // The rows not read say so; the one read does not.
  EXPECT_EQ(U(page.lv1.Cell(1, 0)), "a");
  EXPECT_EQ(U(page.lv1.Cell(1, 1)), "(не прочитано) b");
  EXPECT_EQ(U(page.lv1.Cell(1, 2)), "(не прочитано) c");
  ASSERT_EQ(rig.view.messages.size(), 1u);
  // The slot as the table numbers it.
  EXPECT_EQ(U(rig.view.messages[0]), "ОШИБКА! Начиная с SMS № 2 сообщения не прочитаны!");
  EXPECT_FALSE(rig.shell.Failures().empty());
}

TEST_F(SmsOnPanel, APanelWithoutSmsTextsExchangesTheFirstSlotOnly) {
  // Version 9.4.12 has a last index of 0, as the variant 4 case at 615 shows, so only number 1 of
  // the three loaded rows is exchanged.
  TPageRig rig(test::Unthrottled("09.004.012"), "sms-variant4");
  ASSERT_TRUE(rig.Connect());
  Load(rig, "1|a|one\r\n2|b|two\r\n3|c|three\r\n");
  std::size_t mark = rig.Mark();
  rig.WritePage("formSMS");
  EXPECT_EQ(rig.SentSince(mark), std::vector<std::string>{"+SM01=one "});
  mark = rig.Mark();
  rig.ReadPage("formSMS");
  EXPECT_EQ(rig.SentSince(mark), std::vector<std::string>{"+SM01"});
}

TEST_F(SmsOnPanel, AfterAReadAWriteOfOnlyWhatChangedSendsTheChangedSlotAlone) {
  TScopedTimeScale fast(0.02);
  // The panel's texts, one with a tab that the page shows as a space.
  std::map<std::string, std::string> held{{"01", "one "}, {"02", "two "}, {"03", "a\tb "}};
  std::mutex heldMutex;
  TPageRig rig(test::Unthrottled(), "sms-changed");
  // The handler plays the panel's memory. A five-character line like "+SM03" is a read of slot
  // "03"; a longer line stores everything after the '='. The mutex serialises access to held.
  rig.panel.Parameters().Override("SM", [&](const sim::TCommand& c) {
    std::lock_guard lock(heldMutex);
    const std::string slot = c.line.substr(3, 2);
    if (c.line.size() == 5) return sim::TAnswer::Ok(held[slot]);
    held[slot] = c.line.substr(6);
    return sim::TAnswer::Ok();
  });
  ASSERT_TRUE(rig.Connect());
  TformSMS& page = Page(rig.shell);
  Load(rig, "1|a|one\r\n2|b|two\r\n3|c|three\r\n");
  rig.shell.SetChangedOnly(true);
  auto write = [&] {
    const std::size_t mark = rig.Mark();
    rig.WritePage("formSMS");
    EXPECT_TRUE(rig.shell.Failures().empty());
    return rig.SentSince(mark);
  };
  using Lines = std::vector<std::string>;
  rig.ReadPage("formSMS");
  EXPECT_EQ(page.Table()[2].text, "a b");
  // The page shows the tab as a space, so "a b" differs from what the panel holds and is sent
  // once. After that the panel holds it and nothing more goes.
  EXPECT_EQ(write(), Lines{"+SM03=a b "});
  EXPECT_EQ(write(), Lines{});

  page.lv1.SelectRow(1);
  page.mtext.SetLines({"deux"});
  page.URLLabel1.Click();
  // Only the slot whose entry Apply changed is sent.
  EXPECT_EQ(write(), Lines{"+SM02=deux "});

  // A read that fails at slot 2 leaves it to be sent; slot 3, not read again, is still known.
  rig.panel.AddFault({sim::TFaultKind::Err, "+SM02", -1});
  // The refused read of slot 2 forgets what the page knew of it, so the next write sends it again.
  // Slot 3, not read this time, stays known and is not resent.
  rig.ReadPage("formSMS");
  EXPECT_FALSE(rig.shell.Failures().empty());
  rig.panel.ClearFaults();
  EXPECT_EQ(write(), Lines{"+SM02=deux "});
  EXPECT_EQ(write(), Lines{});
}

}  // namespace
}  // namespace zorvan
