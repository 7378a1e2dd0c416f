// The partition page against the virtual panel: the partitions' reply, the event limit, and
// what a write sends for 24-hour partitions and a hidden quick-arming column.
#include <gtest/gtest.h>
#include <filesystem>
#include <unistd.h>

#include "base/Cp1251.h"
#include "link/Clock.h"
#include "pages/razd/Razd.h"
#include "pages/shleif/Shleif.h"
#include "tests/pages/PageRig.h"

namespace zorvan {
namespace {

using test::Answering;
using test::RefusedAfterARead;
using test::TChangedOnlyCase;
using test::TPageRig;

TformRazd& Partitions(TShell& shell) { return *shell.PageSet().Get<TformRazd>(); }

// A first start without any settings lays the page out as every later start does.
TEST(PartitionPage, AFirstStartShowsWhatARestartShows) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("zorvan-razd-first-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  for (int start = 1; start <= 2; ++start) {
    TShell shell(dir.string() + "/");
    shell.Start();
    const TformRazd& page = Partitions(shell);
    EXPECT_FALSE(page.QuickColumnsShown()) << start;
    EXPECT_FALSE(page.cbEmpty[1].Visible()) << start;
    EXPECT_EQ(page.eca.Enabled(), !page.cbWithoutLimit.Checked()) << start;
    EXPECT_EQ(page.lca.Enabled(), !page.cbWithoutLimit.Checked()) << start;
    shell.Close();  // writes "current.ini", which the second start loads
  }
  EXPECT_TRUE(std::filesystem::exists(dir / "current.ini"));
  std::filesystem::remove_all(dir);
}

TEST(PartitionFields, AFieldIsNineCharacters) {
  const auto p = ParsePartitionField("110101000");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->state, 1);
  EXPECT_TRUE(p->quick1 && !p->quick2 && p->empty && !p->siren && p->day && !p->fire);
  EXPECT_EQ(p->exitDelay, 0);
  EXPECT_EQ(ParsePartitionField("0110100FF")->exitDelay, 255);
  for (const char* bad : {"11010100", "1101010000", "x10101000", "1101010G0"}) EXPECT_FALSE(ParsePartitionField(bad)) << bad;
  TPartitionField first;
  first.quick1 = first.quick2 = first.siren = true;
  first.exitDelay = 60;
  EXPECT_EQ(PartitionValue(first), "01101003C");
}

TEST(PartitionsOnPanel, TheReplyAndTheRulesAfterIt) {
  TPageRig rig;
  ASSERT_TRUE(rig.Connect());
  TformRazd& page = Partitions(rig.shell);
  rig.Preset("+p1=110101000");
  rig.Preset("+p0=0110100FF");
  rig.ReadPage("formRazd");
  EXPECT_EQ(Cp1251ToUtf8(page.etState[2].Text()), "Под охраной");
  EXPECT_TRUE(page.cbQuick1[2].Checked());
  EXPECT_TRUE(page.cbEmpty[2].Checked());
  EXPECT_TRUE(page.cb24h[2].Checked());
  // The 24-hour rule: quick 2 as well, and the partition's quick and fire boxes out of reach.
  EXPECT_TRUE(page.cbQuick2[2].Checked());
  EXPECT_FALSE(page.cbQuick1[2].Enabled());
  EXPECT_FALSE(page.cbQuick2[2].Enabled());
  EXPECT_FALSE(page.cbFire[2].Enabled());
  EXPECT_EQ(page.meIN[1].Text(), "254");
  EXPECT_TRUE(rig.shell.Failures().empty());

  // The event limit: 0 is none, otherwise three digits of at most 255.
  const std::tuple<const char*, bool, const char*> limits[] = {{"0", true, ""}, {"0A", false, "010"}, {"12C", false, "255"}};
  for (const auto& [reply, none, shown] : limits) {
    const std::string answer = reply;
    rig.panel.Parameters().Override("CA", [answer](const sim::TCommand&) { return sim::TAnswer::Ok(answer); });
    rig.ReadPage("formRazd");
    EXPECT_EQ(page.cbWithoutLimit.Checked(), none) << reply;
    if (!none) {
      EXPECT_EQ(page.eca.Text(), shown) << reply;
    }
    EXPECT_EQ(page.eca.Enabled(), !none) << reply;
    EXPECT_EQ(page.lbWithoutLimit.FontColor(), "clBlue") << reply;
  }

  // Fewer than six fields end the read; the partitions before keep their values.
  rig.panel.Parameters().Override("p", [](const sim::TCommand&) { return sim::TAnswer::Ok("011010000 01101"); });
  rig.ReadPage("formRazd");
  EXPECT_TRUE(page.cbSiren[1].Checked());
  EXPECT_FALSE(rig.shell.Failures().empty());
}

TEST(PartitionsOnPanel, WhatAWriteSends) {
  TPageRig rig;
  ASSERT_TRUE(rig.Connect());
  TformRazd& page = Partitions(rig.shell);
  rig.shell.AllDefaults();
  // A 24-hour partition shown disarmed goes armed, and shows it.
  page.etState[2].SetText(W("Снято"));
  std::size_t mark = rig.Mark();
  rig.WritePage("formRazd");
  auto sent = rig.SentSince(mark);
  for (const char* line : {"+CA=00", "+p0=01101003C", "+p1=111001000"})
    EXPECT_NE(std::find(sent.begin(), sent.end(), line), sent.end()) << line;
  EXPECT_EQ(Cp1251ToUtf8(page.etState[2].Text()), "Под охраной");

  page.cbWithoutLimit.SetChecked(false);
  page.eca.SetText("010");
  // The quick 1 column hidden: quick 1 goes on whatever its box holds.
  TIniFile ini;
  rig.shell.SaveSettings(ini);
  ini.WriteString("formRazd", "showQuick1Empty", "0");
  page.LoadFromIni(ini);
  EXPECT_FALSE(page.cbQuick1[1].Visible());
  EXPECT_TRUE(page.Label4.Visible());
  page.cbQuick1[1].SetChecked(false);
  mark = rig.Mark();
  rig.WritePage("formRazd");
  sent = rig.SentSince(mark);
  for (const char* line : {"+CA=0A", "+p0=01101003C"})
    EXPECT_NE(std::find(sent.begin(), sent.end(), line), sent.end()) << line;
  ini.WriteString("formRazd", "showQuick1Empty", "1");
  page.LoadFromIni(ini);
  EXPECT_TRUE(page.cbQuick1[1].Visible());
}

TEST(PartitionsOnPanel, AfterAReadAWriteOfOnlyWhatChangedSendsJustThat) {
  const TChangedOnlyCase cases[] = {
      {"exit delay of partition 2", nullptr, [](TPageSet& p) { p.Get<TformRazd>()->meIN[2].SetText("010"); },
       {"+p1=11100100A"}},
      {"event limit", nullptr,
       [](TPageSet& p) {
         p.Get<TformRazd>()->cbWithoutLimit.SetChecked(false);
         p.Get<TformRazd>()->eca.SetText("020");
       },
       {"+CA=14"}},
      // Partitions go with the zones: the zone page's own setting as well.
      {"entry delay of zone 1", nullptr, [](TPageSet& p) { p.Get<TformShleif>()->meTO[1].SetText("031"); },
       {"+z0=001301F"}},
      // Replies that the page shows as what it would write, though the panel said otherwise.
      {"event limit in one digit", Answering("CA", "0"), nullptr, {"+CA=00"}},
      {"flag digit 2", Answering("p", "01101003C 111001000 011000200 011000000 011000000 011000000"), nullptr,
       {"+p2=011000000"}},
      // A read that failed forgets what the one before it knew.
      {"event limit not read", RefusedAfterARead("formRazd", "+CA"),
       [](TPageSet& p) { p.Get<TformRazd>()->cbWithoutLimit.SetChecked(true); }, {"+CA=00"}},
      // What the failed read's clearing changed is not sent. Partition 3 had only its quick
      // boxes changed by the clearing (its other values were already what the earlier read
      // found), and the user checks them again: it goes; the others keep the clearing's values.
      {"partitions not read", RefusedAfterARead("formRazd", "+p"),
       [](TPageSet& p) {
         p.Get<TformRazd>()->cbQuick1[3].SetChecked(true);
         p.Get<TformRazd>()->cbQuick2[3].SetChecked(true);
       },
       {"+p2=011000000", "not sent: +p0", "not sent: +p1", "not sent: +p3", "not sent: +p4", "not sent: +p5"}},
  };
  for (const TChangedOnlyCase& c : cases) {
    std::vector<std::string> sent = test::WriteChangedAfterRead("formRazd", c);
    // The codes go with the partitions; whether they are left out is the codes page's own matter.
    std::erase_if(sent, [](const std::string& w) {
      return w.rfind("+k", 0) == 0 || w.rfind("+fmw=", 0) == 0 || w.rfind("+Tb=", 0) == 0;
    });
    EXPECT_EQ(sent, c.sent) << c.what;
  }
}

}  // namespace
}  // namespace zorvan
