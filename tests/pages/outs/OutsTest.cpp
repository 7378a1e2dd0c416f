// The outputs page: the siren time rule, its settings-file key, the reads and writes and the
// output links against the virtual panel.
#include <gtest/gtest.h>

#include "base/Cp1251.h"
#include "pages/outs/Outs.h"
#include "tests/pages/PageRig.h"

namespace zorvan {
namespace {

using test::TPageRig;

TformOuts& Page(TShell& shell) { return *shell.PageSet().Get<TformOuts>(); }

TEST(OutsPage, SirenTimeStaysANumberUpTo255AndSurvivesASettingsFile) {
  TShell shell("./");
  TformOuts& page = Page(shell);
  const std::pair<const char*, const char*> typed[] = {{"300", "255"}, {"abc", "1"}, {"", "1"}, {"45", "45"},
                                                       {"0", "0"},     {"-5", "1"}};
  for (const auto& [text, kept] : typed) {
    page.SyrenTimeComboBox.SetText(text);
    EXPECT_EQ(page.SyrenTimeComboBox.Text(), kept) << text;
  }
  page.SetDefaults();
  EXPECT_EQ(page.SyrenTimeComboBox.Text(), "120");
  page.SyrenTimeComboBox.SetText("45");
  TIniFile ini;
  page.SaveToIni(ini);
  EXPECT_EQ(ini.ReadString("formOuts", "SyrenTimeComboBoxText", ""), "45");
  page.SetDefaults();
  page.LoadFromIni(ini);
  EXPECT_EQ(page.SyrenTimeComboBox.Text(), "45");
  page.LoadFromIni(TIniFile());  // a file without the page changes nothing
  EXPECT_EQ(page.SyrenTimeComboBox.Text(), "45");
  // The time's own key passes the field's rules like a typed time, and counts as the field's;
  // a time the field would turn into another (300 typed shows 255) is named, not taken.
  TIniFile own;
  own.WriteString("formOuts", "SyrenTimeComboBoxText", "300");
  EXPECT_TRUE(page.FileHolds(own, page.SyrenTimeComboBox));
  std::vector<TFileProblem> problems;
  page.CheckFile(own, problems);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].key, "SyrenTimeComboBoxText");
  page.LoadFromIni(own);
  EXPECT_EQ(page.SyrenTimeComboBox.Text(), "45");
  own.WriteString("formOuts", "SyrenTimeComboBoxText", "075");
  problems.clear();
  page.CheckFile(own, problems);
  EXPECT_TRUE(problems.empty());
  page.LoadFromIni(own);
  EXPECT_EQ(page.SyrenTimeComboBox.Text(), "75");
}

TEST(OutsOnPanel, SirenValuesGoAndComeBack) {
  TPageRig rig;
  ASSERT_TRUE(rig.Connect());
  TformOuts& page = Page(rig.shell);
  page.SyrenTimeComboBox.SetText("30");
  page.SyrenCancelCheckBox.SetChecked(true);
  std::size_t mark = rig.Mark();
  rig.WritePage("formOuts");
  EXPECT_EQ(rig.SentSince(mark), (std::vector<std::string>{"+y=1E", "+yc=1"}));
  EXPECT_EQ(page.SyrenTimeLabel.FontColor(), "clBlue");

  page.SyrenTimeComboBox.SetText("60");
  page.SyrenCancelCheckBox.SetChecked(false);
  mark = rig.Mark();
  rig.ReadPage("formOuts");
  EXPECT_EQ(rig.SentSince(mark), (std::vector<std::string>{"+e", "+y", "+yc"}));
  EXPECT_EQ(page.SyrenTimeComboBox.Text(), "30");
  EXPECT_TRUE(page.SyrenCancelCheckBox.Checked());
  EXPECT_TRUE(rig.shell.Failures().empty());

  // What the panel holds is shown, even when it is no number.
  const std::pair<const char*, const char*> answers[] = {{"00", "1"}, {"01", "1"}, {"FF", "255"}, {"xx", "255"}};
  for (const auto& [answer, shown] : answers) {
    const std::string reply = answer;
    rig.panel.Parameters().Override("y", [reply](const sim::TCommand&) { return sim::TAnswer::Ok(reply); });
    rig.ReadPage("formOuts");
    EXPECT_EQ(page.SyrenTimeComboBox.Text(), shown) << answer;
    EXPECT_EQ(page.SyrenTimeLabel.FontColor(), "clBlue") << answer;
  }
}

TEST(OutsOnPanel, LinksSwitchTheOutputThePanelReports) {
  TPageRig rig;
  TformOuts& page = Page(rig.shell);
  page.URLLabel1.Click();  // not connected: nothing happens
  EXPECT_EQ(Cp1251ToUtf8(page.URLLabel1.Text()), "Включить");
  ASSERT_TRUE(rig.Connect());

  rig.Preset("+e=12");  // ОК2 on
  rig.ReadPage("formOuts");
  EXPECT_EQ(Cp1251ToUtf8(page.URLLabel1.Text()), "Включить");
  EXPECT_EQ(page.URLLabel1.FontColor(), "clGreen");
  EXPECT_EQ(Cp1251ToUtf8(page.URLLabel2.Text()), "Выключить");
  EXPECT_EQ(page.URLLabel2.FontColor(), "clRed");

  std::size_t mark = rig.Mark();
  rig.Run([&] { page.URLLabel1.Click(); });
  EXPECT_EQ(rig.SentSince(mark), (std::vector<std::string>{"+e", "+e=13"}));
  EXPECT_EQ(Cp1251ToUtf8(page.URLLabel1.Text()), "Выключить");  // flipped at once

  rig.Preset("+e=12");
  mark = rig.Mark();
  rig.Run([&] { page.URLLabel2.Click(); });
  EXPECT_EQ(rig.SentSince(mark), (std::vector<std::string>{"+e", "+e=10"}));
}

TEST(OutsOnPanel, ALinkShowsItsOutputSwitchedOnlyWhenThePanelTookTheSwitch) {
  // The panel refuses the switch itself, or already the question of the state.
  for (const char* refused : {"+e=13", "+e"}) {
    TPageRig rig;
    TformOuts& page = Page(rig.shell);
    ASSERT_TRUE(rig.Connect());
    rig.Preset("+e=12");  // ОК2 on
    rig.ReadPage("formOuts");
    rig.panel.AddFault({sim::TFaultKind::Err, refused, -1});
    {
      TScopedTimeScale fast(0.05);
      rig.Run([&] { page.URLLabel1.Click(); });
    }
    rig.RunFor(200);
    EXPECT_EQ(Cp1251ToUtf8(page.URLLabel1.Text()), "Включить") << refused;
    EXPECT_EQ(page.URLLabel1.FontColor(), "clGreen") << refused;
    EXPECT_EQ(Cp1251ToUtf8(page.URLLabel2.Text()), "Выключить") << refused;
    EXPECT_TRUE(test::Logged(rig.shell, "Выход не переключен: панель ответила ERR")) << refused;
  }
}

}  // namespace
}  // namespace zorvan
