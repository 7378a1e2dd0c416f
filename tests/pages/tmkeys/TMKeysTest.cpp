// The Touch Memory keys page: the key rules, the list's tidying before a write, the key dialog,
// the "KEYS" section of settings files and the exchange with the virtual panel.
#include <gtest/gtest.h>

#include <functional>

#include "base/Cp1251.h"
#include "link/Clock.h"
#include "pages/tmkeys/TMKeys.h"
#include "tests/pages/PageRig.h"

namespace zorvan {
namespace {

using test::Answering;
using test::RefusedAfterARead;
using test::TChangedOnlyCase;
using test::TPageRig;

}  // namespace

void PrintTo(const TTouchKey& key, std::ostream* os) {
  *os << key.code << " [" << Cp1251ToUtf8(key.partitions) << "] " << (key.duress ? "duress" : "");
}

namespace {

TformTMKeys& Page(TShell& shell) { return *shell.PageSet().Get<TformTMKeys>(); }

const TPartitionSet kAll{true, true, true, true, true, true};

TTouchKey Key(const char* code, const char* partitions, bool duress = false) {
  return {code, W(partitions), duress};
}

TEST(TouchKeys, KeyCodesAndPartitionTexts) {
  const std::pair<char, char> typed[] = {{'0', '0'}, {'9', '9'}, {'A', 'A'}, {'f', 'F'}, {'a', 'A'},
                                         {'G', 0},   {'g', 0},   {'\b', 0}, {' ', 0},   {'-', 0}};
  for (const auto& [key, kept] : typed) EXPECT_EQ(FilterTouchKeyChar(key), kept) << key;

  const std::pair<const char*, bool> codes[] = {{"0123456789ABCDEF", true}, {"0000000000000000", false},
                                                {"FFFFFFFFFFFFFFFF", false}, {"0123456789ABCDE", false},
                                                {"0123456789ABCDEG", false}, {"F000000000000000", true}};
  for (const auto& [code, valid] : codes) EXPECT_EQ(TouchKeyCodeValid(code), valid) << code;

  const std::pair<const char*, unsigned> texts[] = {{"Все разделы", 0x3F}, {"ВСЕ", 0x3F}, {"все", 0x3F},
                                                    {"1,3,4", 0x0D},        {"1,3", 0x05},   {"", 0},
                                                    {"7,8,0", 0}};
  for (const auto& [text, mask] : texts) EXPECT_EQ(PartitionTextMask(W(text)), mask) << text;
  EXPECT_EQ(PartitionText(0x3F), "1,2,3,4,5,6");
  EXPECT_EQ(PartitionText(0x0D), "1,3,4");
  EXPECT_EQ(PartitionText(0), "");
  EXPECT_EQ(TouchKeyRecord(Key("0123456789ABCDEF", "1,3")), "0123456789ABCDEF 050");
  EXPECT_EQ(TouchKeyRecord(Key("0123456789ABCDEF", "Все разделы", true)), "0123456789ABCDEF 3F1");
}

TEST(TouchKeys, ReplyRecords) {
  struct TCase {
    const char* reply;
    std::optional<TTouchKey> key;
  };
  const TCase cases[] = {
      {"0123456789ABCDEF 3F1", Key("0123456789ABCDEF", "1,2,3,4,5,6", true)},
      {"0123456789ABCDEF 000", Key("0123456789ABCDEF", "", false)},
      {"0123456789abcdef 050", Key("0123456789ABCDEF", "1,3", false)},
      {"0123456789ABCDEF 05", Key("0123456789ABCDEF", "1,3", false)},
      {"0123456789ABCDEF-050", std::nullopt},
      {"0123456789ABCDEX 050", std::nullopt},
      {"0123456789ABCDEF 0Z0", std::nullopt},
      {"", std::nullopt},
  };
  for (const TCase& c : cases) EXPECT_EQ(ParseTouchKeyRecord(c.reply), c.key) << c.reply;
}

TEST(TouchKeys, TidyingBeforeAWrite) {
  struct TCase {
    const char* what;
    std::vector<TTouchKey> keys;
    TPartitionSet allowed;
    std::vector<TTouchKey> tidy;
  };
  const TPartitionSet noFive{true, true, true, true, false, true};
  const TPartitionSet oneTwo{true, true, false, false, false, false};
  const TCase cases[] = {
      {"codes from 8 on come first",
       {Key("7000000000000001", "1"), Key("8000000000000001", "2"), Key("0000000000000002", "3"),
        Key("F000000000000001", "4")},
       kAll,
       {Key("8000000000000001", "2"), Key("F000000000000001", "4"), Key("0000000000000002", "3"),
        Key("7000000000000001", "1")}},
      {"equal codes once", {Key("1000000000000001", "1"), Key("1000000000000001", "2")}, kAll,
       {Key("1000000000000001", "2")}},
      {"a 24-hour partition 5 leaves 2", {Key("1000000000000001", "2,5")}, noFive, {Key("1000000000000001", "2")}},
      {"all partitions on a panel using 1 and 2", {Key("1000000000000001", "Все разделы")}, oneTwo,
       {Key("1000000000000001", "1,2")}},
      // The text is rewritten only when the allowed numbers differ from it in length.
      {"all six allowed", {Key("1000000000000001", "Все разделы")}, kAll, {Key("1000000000000001", "Все разделы")}},
      {"no partitions, invalid codes",
       {Key("1000000000000001", " "), Key("0000000000000000", "1"), Key("FFFFFFFFFFFFFFFF", "1"),
        Key("1000000000000002", "5")},
       noFive,
       {}},
  };
  for (const TCase& c : cases) EXPECT_EQ(TidyTouchKeys(c.keys, c.allowed), c.tidy) << c.what;
}

struct TKeysWindow {
  TShell shell{"./"};
  THeadlessView view{shell};
  TformTMKeys& page = Page(shell);
  std::vector<std::string> opened;
  std::function<int(TdlgKeys&)> answer;
  TKeysWindow() {
    shell.SetView(&view);
    view.modal = [this](TForm& form) {
      if (&form != &page.dialog) return static_cast<int>(TForm::mrCancel);
      opened.push_back(Cp1251ToUtf8(page.dialog.GroupBox1.Text()));
      return answer ? answer(page.dialog) : static_cast<int>(TForm::mrCancel);
    };
    page.cbTM.SetChecked(true);
    // Every partition in use, whatever the zones say: the dialog itself is under test.
    page.partitionsInUse = [] { return kAll; };
  }
  // The dialog answered as a user would: a code typed, boxes clicked, OK.
  void Typing(const std::string& code, std::initializer_list<int> boxes, bool duress = false) {
    // A copy: the answer runs after the caller's list has gone.
    answer = [=, this, partitions = std::vector<int>(boxes)](TdlgKeys& d) {
      d.etKey.SetText(*AcceptValue(d.etKey, code));  // as typed: through the key filter
      for (int n = 1; n <= 6; ++n) d.CheckBox[n].SetChecked(false);
      for (int n : partitions) d.CheckBox[n].SetChecked(true);
      d.cbEnforce.SetChecked(duress);
      d.ResetModalResult();
      d.OKBtn.Click();
      return d.ModalResult() == TForm::mrOk ? static_cast<int>(TForm::mrOk) : static_cast<int>(TForm::mrCancel);
    };
  }
};

TEST(TouchKeysPage, AddChangeAndDeleteKeysThroughTheDialog) {
  TKeysWindow w;
  TformTMKeys& page = w.page;
  w.Typing("0123456789abcdef", {1, 3});
  page.URLLabel1.Click();
  ASSERT_EQ(w.opened, (std::vector<std::string>{"Ключ №301"}));
  EXPECT_EQ(page.Keys(), (std::vector<TTouchKey>{Key("0123456789ABCDEF", "1,3")}));
  EXPECT_EQ(page.KeyGrid.CellColors(1, 1).first, "");
  EXPECT_EQ(page.KeyGrid.CellColors(1, 2).first, "clBtnFace");

  // All six boxes give "Все разделы"; a code of sixteen "0" or "F" is not taken.
  w.Typing("1000000000000001", {1, 2, 3, 4, 5, 6}, true);
  page.URLLabel1.Click();
  w.Typing("FFFFFFFFFFFFFFFF", {1});
  page.URLLabel1.Click();
  EXPECT_EQ(page.Keys(), (std::vector<TTouchKey>{Key("0123456789ABCDEF", "1,3"),
                                                 Key("1000000000000001", "Все разделы", true)}));
  EXPECT_EQ(w.view.errors.size(), 1u);

  // Change: the dialog opens filled from the row.
  page.KeyGrid.SelectRow(2);
  w.answer = [](TdlgKeys& d) {
    EXPECT_EQ(d.etKey.Text(), "1000000000000001");
    for (int n = 1; n <= 6; ++n) EXPECT_TRUE(d.CheckBox[n].Checked()) << n;
    EXPECT_TRUE(d.cbEnforce.Checked());
    d.CheckBox[6].SetChecked(false);
    d.OKBtn.Click();
    return static_cast<int>(d.ModalResult());
  };
  page.URLLabel2.Click();
  EXPECT_EQ(page.Keys()[1], Key("1000000000000001", "1,2,3,4,5", true));

  // Delete asks first; "no" keeps the key.
  std::vector<std::string> asked;
  TAnswer reply = TAnswer::No;
  w.view.onAsk = [&](const TQuestion& q) {
    asked.push_back(Cp1251ToUtf8(q.text));
    // A yes/no box with the warning sign and no caption.
    EXPECT_EQ(q.kind, TQuestionKind::WarningYesNo);
    EXPECT_EQ(q.caption, "");
    return reply;
  };
  page.KeyGrid.SelectRow(1);
  page.URLLabel3.Click();
  EXPECT_EQ(page.KeyCount(), 2);
  reply = TAnswer::Yes;
  page.URLLabel3.Click();
  EXPECT_EQ(asked, (std::vector<std::string>{"Вы действительно хотите удалить ключ №301?",
                                             "Вы действительно хотите удалить ключ №301?"}));
  EXPECT_EQ(page.Keys(), (std::vector<TTouchKey>{Key("1000000000000001", "1,2,3,4,5", true)}));
  EXPECT_EQ(page.KeyGrid.CellColors(2, 2).first, "clBtnFace");
}

TEST(TouchKeysPage, TheDialogRefusesAShortCodeAndASeventeenthKey) {
  TKeysWindow w;
  TformTMKeys& page = w.page;
  std::vector<std::string> messages;
  w.view.onError = [&](const std::string&, const std::string& text) { messages.push_back(Cp1251ToUtf8(text)); };
  // Fifteen characters: the message, and the dialog stays open.
  w.answer = [](TdlgKeys& d) {
    d.etKey.SetText("0123456789ABCDE");
    d.OKBtn.Click();
    EXPECT_EQ(d.ModalResult(), TForm::mrNone);
    return static_cast<int>(TForm::mrCancel);
  };
  page.URLLabel1.Click();
  EXPECT_EQ(messages, (std::vector<std::string>{"Длина ключа должна быть равна 16 символам"}));
  EXPECT_EQ(page.KeyCount(), 0);

  for (int n = 1; n <= kMaxTouchKeys; ++n) {
    w.Typing(HexText(0x1000 + n, 16), {1});
    page.URLLabel1.Click();
  }
  EXPECT_EQ(page.KeyCount(), 16);
  EXPECT_EQ(w.opened.back(), "Ключ №316");
  const std::size_t opened = w.opened.size();
  page.URLLabel1.Click();
  EXPECT_EQ(w.opened.size(), opened);  // a seventeenth key: the dialog does not open
  EXPECT_EQ(page.KeyCount(), 16);
}

TEST(TouchKeysPage, DialogBoxesFollowThePartitionsInUse) {
  TKeysWindow w;
  TformTMKeys& page = w.page;
  page.partitionsInUse = [] { return TPartitionSet{true, true, false, false, false, false}; };
  page.SetKeys({Key("1000000000000001", "Все разделы")});
  page.KeyGrid.SelectRow(1);
  w.answer = [](TdlgKeys& d) {
    for (int n = 1; n <= 6; ++n) {
      EXPECT_EQ(d.CheckBox[n].Enabled(), n <= 2) << n;
      EXPECT_EQ(d.CheckBox[n].Checked(), n <= 2) << n;
    }
    // All six, also those not in use yet: the key follows them once they are.
    d.btnCheckBoxes.Click();
    for (int n = 1; n <= 6; ++n) EXPECT_TRUE(d.CheckBox[n].Checked()) << n;
    d.btnUncheckBoxes.Click();
    for (int n = 1; n <= 6; ++n) EXPECT_FALSE(d.CheckBox[n].Checked()) << n;
    return static_cast<int>(TForm::mrCancel);
  };
  page.URLLabel2.Click();
  EXPECT_EQ(w.opened.size(), 1u);
}

TEST(TouchKeysPage, TheReaderSwitchAndEachPanelVariant) {
  TShell shell("./");
  TformTMKeys& page = Page(shell);
  auto listOn = [&] {
    return page.KeyGrid.Enabled() && page.cbDiod.Enabled() && page.Label2.Enabled() && page.URLLabel1.Enabled() &&
           page.URLLabel3.Enabled();
  };
  page.cbTM.SetChecked(false);
  EXPECT_FALSE(listOn());
  page.cbTM.SetChecked(true);
  EXPECT_TRUE(listOn());
  page.AdaptToPanel({9, 0, 18});
  EXPECT_FALSE(page.Self().Enabled());
  EXPECT_FALSE(page.cbTM.Enabled());
  page.AdaptToPanel({9, 3, 12});
  EXPECT_TRUE(page.Self().Enabled());
  EXPECT_FALSE(page.cbTM.Enabled());
  EXPECT_FALSE(page.lbTM.Enabled());
  EXPECT_FALSE(listOn());
  page.AdaptToPanel({9, 5, 12});
  EXPECT_TRUE(page.cbTM.Enabled());
  EXPECT_TRUE(listOn());
  page.cbTM.SetChecked(false);
  page.AdaptToPanel({9, 5, 12});
  EXPECT_FALSE(listOn());
  // Variants that know no reader show the page disabled, as variant 0 does.
  for (const TPanelIdentity panel : {TPanelIdentity{9, 1, 12}, TPanelIdentity{9, 7, 12}, TPanelIdentity{101, 2, 12}}) {
    page.AdaptToPanel({9, 5, 12});
    page.cbTM.SetChecked(true);
    page.AdaptToPanel(panel);
    EXPECT_FALSE(page.Self().Enabled()) << panel.variant;
    EXPECT_FALSE(page.cbTM.Enabled()) << panel.variant;
    EXPECT_FALSE(page.KeyGrid.Enabled()) << panel.variant;
    EXPECT_FALSE(page.cbDiod.Enabled()) << panel.variant;
    EXPECT_FALSE(page.URLLabel1.Enabled()) << panel.variant;
  }
}

TEST(TouchKeysPage, KeysSectionOfASettingsFile) {
  TShell shell("./");
  TformTMKeys& page = Page(shell);
  page.SetKeys({Key("0123456789ABCDEF", "1,3"), Key("1000000000000001", "Все разделы", true)});
  page.cbDiod.SetItemIndex(3);
  page.cbTM.SetChecked(true);
  TIniFile ini;
  page.SaveToIni(ini);
  EXPECT_FALSE(ini.SectionExists("formTMKeys"));
  EXPECT_EQ(ini.ReadString("KEYS", "KEYSNUM", ""), "2");
  EXPECT_EQ(ini.ReadString("KEYS", "KEY1", ""), "0123456789ABCDEF");
  EXPECT_EQ(ini.ReadString("KEYS", "KEY1LOOPS", ""), "1,3");
  EXPECT_EQ(Cp1251ToUtf8(ini.ReadString("KEYS", "KEY2LOOPS", "")), "Все разделы");
  EXPECT_EQ(Cp1251ToUtf8(ini.ReadString("KEYS", "KEY1ENFORCE", "")), "Нет");
  EXPECT_EQ(Cp1251ToUtf8(ini.ReadString("KEYS", "KEY2ENFORCE", "")), "ДА");
  EXPECT_EQ(ini.ReadString("KEYS", "Part", ""), "3");
  EXPECT_EQ(ini.ReadString("KEYS", "Enable", ""), "1");

  page.SetDefaults();
  EXPECT_EQ(page.KeyCount(), 0);
  EXPECT_EQ(page.cbDiod.ItemIndex(), 1);
  EXPECT_FALSE(page.cbTM.Checked());
  page.LoadFromIni(ini);
  EXPECT_EQ(page.Keys(), (std::vector<TTouchKey>{Key("0123456789ABCDEF", "1,3"),
                                                 Key("1000000000000001", "Все разделы", true)}));
  EXPECT_EQ(page.cbDiod.ItemIndex(), 3);
  EXPECT_TRUE(page.cbTM.Checked());

  // Loading empties the list first; a smaller count leaves no old rows behind.
  TIniFile one;
  one.WriteString("KEYS", "KEYSNUM", "1");
  one.WriteString("KEYS", "KEY1", "abcdef0123456789");
  one.WriteString("KEYS", "KEY1LOOPS", "2");
  page.LoadFromIni(one);
  EXPECT_EQ(page.Keys(), (std::vector<TTouchKey>{Key("ABCDEF0123456789", "2")}));
  EXPECT_EQ(page.cbDiod.ItemIndex(), 3);  // a key the file lacks changes nothing

  // Values a typed one could not be are named.
  TIniFile bad;
  bad.WriteString("KEYS", "KEYSNUM", "2");
  bad.WriteString("KEYS", "KEY1", "0123456789ABCDEZ");
  bad.WriteString("KEYS", "KEY2", "01234");
  bad.WriteString("KEYS", "KEY2ENFORCE", "может быть");
  bad.WriteString("KEYS", "Part", "9");
  std::vector<TFileProblem> problems;
  page.CheckFile(bad, problems);
  std::vector<std::string> keys;
  for (const TFileProblem& p : problems) keys.push_back(p.key);
  EXPECT_EQ(keys, (std::vector<std::string>{"KEY1", "KEY2", "KEY2ENFORCE", "Part"}));
  TIniFile tooMany;
  tooMany.WriteString("KEYS", "KEYSNUM", "17");
  problems.clear();
  page.CheckFile(tooMany, problems);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].key, "KEYSNUM");
  // A list without a selection saves -1, which its own file must take back.
  page.cbDiod.SetItemIndex(-1);
  TIniFile unselected;
  page.SaveToIni(unselected);
  problems.clear();
  page.CheckFile(unselected, problems);
  EXPECT_TRUE(problems.empty());
}

TEST(TouchKeysOnPanel, WriteTidiesReadShowsAndTheReaderFillsTheOpenDialog) {
  TPageRig rig;
  ASSERT_TRUE(rig.Connect());
  TformTMKeys& page = Page(rig.shell);
  page.keyPartitions = [] { return TPartitionSet{true, true, false, false, false, false}; };
  page.cbTM.SetChecked(true);
  page.cbDiod.SetItemIndex(3);
  // Partitions 1 and 2 in use: "Все разделы" goes as 03, a key for partition 3 only is dropped,
  // of two equal codes one is written.
  page.SetKeys({Key("2000000000000002", "Все разделы"), Key("1000000000000001", "3"),
                Key("1000000000000001", "1", true), Key("9000000000000009", "2,5"), Key("3000000000000003", "3")});
  std::size_t mark = rig.Mark();
  rig.WritePage("formTMKeys");
  EXPECT_EQ(rig.SentSince(mark),
            (std::vector<std::string>{"+H=1", "+Ti=03", "+rt=03", "+Tk00=9000000000000009 020",
                                      "+Tk01=1000000000000001 011", "+Tk02=2000000000000002 030"}));
  EXPECT_EQ(page.Keys(), (std::vector<TTouchKey>{Key("9000000000000009", "2"), Key("1000000000000001", "1", true),
                                                 Key("2000000000000002", "1,2")}));
  EXPECT_TRUE(rig.shell.Failures().empty());

  // Read back into an emptied page; a record with 3F1 and one with 000.
  rig.Preset("+rt=03");
  rig.Preset("+Tk02=0123456789ABCDEF 000");
  rig.Preset("+Tk01=2000000000000002 3F1");
  page.SetDefaults();
  rig.ReadPage("formTMKeys");
  EXPECT_TRUE(page.cbTM.Checked());
  EXPECT_EQ(page.cbDiod.ItemIndex(), 3);
  EXPECT_EQ(page.Keys(), (std::vector<TTouchKey>{Key("9000000000000009", "2"),
                                                 Key("2000000000000002", "1,2,3,4,5,6", true),
                                                 Key("0123456789ABCDEF", "")}));
  EXPECT_EQ(page.KeyGrid.Cell(3, 2), W("ДА"));
  EXPECT_EQ(page.KeyGrid.Cell(3, 3), W("Нет"));
  EXPECT_EQ(page.lbTM.FontColor(), "clBlue");

  // The key on the reader lands in the open dialog, and nowhere once it is closed.
  rig.panel.Parameters().SetValue("h", "00000A1B2C3D4E5F");
  rig.view.modal = [&](TForm& form) {
    if (&form != &page.dialog) return static_cast<int>(TForm::mrCancel);
    EXPECT_EQ(page.dialog.etKey.Text(), "0000000000000000");
    mark = rig.Mark();
    rig.Run([&] { page.dialog.Button1.Click(); });
    EXPECT_EQ(rig.SentSince(mark), (std::vector<std::string>{"+h"}));
    EXPECT_EQ(page.dialog.etKey.Text(), "00000A1B2C3D4E5F");
    page.dialog.CheckBox[1].SetChecked(true);
    page.dialog.OKBtn.Click();
    return static_cast<int>(page.dialog.ModalResult());
  };
  page.SetKeys({});
  page.URLLabel1.Click();
  EXPECT_EQ(page.Keys(), (std::vector<TTouchKey>{Key("00000A1B2C3D4E5F", "1")}));
  rig.panel.Parameters().SetValue("h", "1111111111111111");
  rig.Run([&] { page.dialog.Button1.Click(); });
  EXPECT_EQ(page.dialog.etKey.Text(), "00000A1B2C3D4E5F");
}

// Write only what changed, after a read of two keys: a key record goes only when the read told
// it whole and the page changed it; a read that failed leaves what it concerns to be sent.
TEST(TouchKeysOnPanel, AfterAReadOnlyWhatTheReadDidNotTellIsSent) {
  // Before the read: the panel holds two keys, then whatever the case adds.
  auto twoKeys = [](std::function<void(TPageRig&)> then = nullptr) {
    return [then](TPageRig& rig) {
      rig.Preset("+rt=02");
      rig.Preset("+Tk00=1000000000000001 010");
      rig.Preset("+Tk01=2000000000000002 031");
      if (then) then(rig);
    };
  };
  const TChangedOnlyCase cases[] = {
      {"nothing changed", twoKeys(), nullptr, {}},
      {"the second key's duress", twoKeys(),
       [](TPageSet& p) { p.Get<TformTMKeys>()->SetKey(2, Key("2000000000000002", "1,2")); },
       {"+Tk01=2000000000000002 030"}},
      {"a third key", twoKeys(), [](TPageSet& p) { p.Get<TformTMKeys>()->SetKey(3, Key("3000000000000003", "2")); },
       {"+rt=03", "+Tk02=3000000000000003 020"}},
      // The page keeps six partitions; the panel holds a bit beyond them.
      {"a mask beyond six partitions", twoKeys(Answering("Tk01", "2000000000000002 431")), nullptr,
       {"+Tk01=2000000000000002 031"}},
      {"the count in one digit", twoKeys(Answering("rt", "2")), nullptr, {"+rt=02"}},
      // A read that failed forgets what the one before it knew; a key not read keeps its row.
      {"the second key not read", twoKeys(RefusedAfterARead("formTMKeys", "+Tk01")), nullptr,
       {"+Tk01=2000000000000002 031"}},
      {"the count not read", twoKeys(RefusedAfterARead("formTMKeys", "+rt")), nullptr,
       {"+rt=02", "+Tk00=1000000000000001 010", "+Tk01=2000000000000002 031"}},
  };
  for (const TChangedOnlyCase& c : cases) EXPECT_EQ(test::WriteChangedAfterRead("formTMKeys", c), c.sent) << c.what;
}

}  // namespace
}  // namespace zorvan
