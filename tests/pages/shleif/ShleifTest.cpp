// The zone page against the virtual panel: the zones' reply field by field, the writes, the
// fault code, and all six zones written with plain switches.
#include <gtest/gtest.h>

#include <functional>

#include "base/Cp1251.h"
#include "link/Clock.h"
#include "pages/acp/Acp.h"
#include "pages/razd/Razd.h"
#include "pages/shleif/Shleif.h"
#include "tests/pages/PageRig.h"

namespace zorvan {
namespace {

using test::Logged;
using test::Answering;
using test::RefusedAfterARead;
using test::TChangedOnlyCase;
using test::TPageRig;

TformShleif& Zones(TShell& shell) { return *shell.PageSet().Get<TformShleif>(); }

// A state digit the page has no text for leaves the text the page's own clearing shows before
// the read; the clearing common to every page must not empty it after that.
TEST(StateTexts, AReadOfAStateWithoutATextKeepsThePagesOwnClearing) {
  struct TCase {
    const char* page;
    const char* command;
    const char* reply;  // the first field's state digit has no text
    std::function<const TControl&(TShell&)> state;
    const char* shown;
  };
  const TCase cases[] = {
      {"formShleif", "z", "3001301E 00013000 00213000 01213000 00313000 00113000",
       [](TShell& shell) -> const TControl& { return Zones(shell).etState[1]; }, "Нормальное"},
      {"formRazd", "p", "51101003C 111001000 011000000 011000000 011000000 011000000",
       [](TShell& shell) -> const TControl& { return shell.PageSet().Get<TformRazd>()->etState[1]; }, "Снято"},
  };
  for (const TCase& c : cases) {
    TPageRig rig;
    ASSERT_TRUE(rig.Connect());
    Answering(c.command, c.reply)(rig);
    rig.ReadPage(c.page);
    EXPECT_EQ(Cp1251ToUtf8(c.state(rig.shell).Text()), c.shown) << c.page;
  }
}

TEST(ZoneFields, AFieldIsEightCharactersOfTheirKinds) {
  const auto zone = ParseZoneField("2001301E");
  ASSERT_TRUE(zone);
  EXPECT_EQ(zone->condition, 2);
  EXPECT_EQ(zone->partition, 0);
  EXPECT_EQ(zone->code, "130");
  EXPECT_EQ(zone->entryDelay, 30);
  EXPECT_EQ(ParseZoneField("00713000")->partition, 0);  // partition digit 7: partition 1
  for (const char* bad : {"0013000", "000130000", "x0013000", "0001300G", ""}) EXPECT_FALSE(ParseZoneField(bad)) << bad;
  EXPECT_EQ(ZoneValue(1, 2, "130", 254), "12130FE");
  const std::tuple<int, int, const char*> states[] = {{0, 0, "Нормальное"}, {1, 0, "Нарушенное"}, {2, 1, "Аварийное"},
                                                      {0, 1, "Нарушенное"}, {1, 1, "Нормальное"}, {3, 0, ""}};
  for (const auto& [condition, normal, text] : states) EXPECT_EQ(Cp1251ToUtf8(ZoneStateText(condition, normal)), text);
}

TEST(ZonePage, BeforeAnySettingsItShowsTheBuiltInCodesAndPartitions) {
  TShell shell("./");
  TformShleif& page = Zones(shell);
  page.ShowStartValues();
  EXPECT_EQ(Cp1251ToUtf8(page.cbAdemco[3].Text()), "130: Тревога по зоне");
  EXPECT_EQ(Cp1251ToUtf8(page.cbCode.Text()), "380: Неисправность датчика зоны");
  EXPECT_EQ(page.PartitionOf(6), 2);
  EXPECT_EQ(page.meTO[1].Text(), "030");
}

TEST(ZonesOnPanel, TheZonesReplyIsShownZoneByZone) {
  TPageRig rig;
  ASSERT_TRUE(rig.Connect());
  TformShleif& page = Zones(rig.shell);
  ASSERT_GT(page.cbAdemco[1].Items().size(), 16u);
  rig.panel.Parameters().Override("z", [](const sim::TCommand&) {
    return sim::TAnswer::Ok("00013000 10113000 2001301E 01213000 11313000 00213000");
  });
  rig.ReadPage("formShleif");
  const char* states[] = {"Нормальное", "Нарушенное", "Аварийное", "Нарушенное", "Нормальное", "Нормальное"};
  const int normal[] = {0, 0, 0, 1, 1, 0};
  const int partition[] = {1, 2, 1, 3, 4, 3};
  for (int k = 1; k <= 6; ++k) {
    EXPECT_EQ(Cp1251ToUtf8(page.etState[k].Text()), states[k - 1]) << k;
    EXPECT_EQ(page.cbNorm[k].ItemIndex(), normal[k - 1]) << k;
    EXPECT_EQ(page.PartitionOf(k), partition[k - 1]) << k;
    EXPECT_EQ(Cp1251ToUtf8(page.cbAdemco[k].Text()), "130: Тревога по зоне") << k;
  }
  EXPECT_EQ(page.meTO[3].Text(), "030");
  EXPECT_EQ(page.meTO[1].Text(), "000");
  EXPECT_EQ(Cp1251ToUtf8(page.cbCode.Text()), "380: Неисправность датчика зоны");
  EXPECT_EQ(page.lbCode.FontColor(), "clBlue");
  EXPECT_TRUE(rig.shell.Failures().empty());

  // Fewer than six fields: the zones before keep their new values.
  rig.panel.Parameters().Override("z", [](const sim::TCommand&) { return sim::TAnswer::Ok("11013000 0001300G"); });
  rig.ReadPage("formShleif");
  EXPECT_EQ(Cp1251ToUtf8(page.etState[1].Text()), "Нормальное");
  EXPECT_EQ(page.cbNorm[1].ItemIndex(), 1);
  EXPECT_TRUE(Logged(rig.shell, "Ошибка при чтении параметров шлейфов!"));
}

TEST(ZonesOnPanel, AFailedLoopTypeInTheZoneReadLeavesTheLoopPageAsItIsButIsNoSuccess) {
  TPageRig rig;
  ASSERT_TRUE(rig.Connect());
  TformACP& loops = *rig.shell.PageSet().Get<TformACP>();
  rig.ReadPage("formACP");
  ASSERT_EQ(loops.lzt0.FontColor(), "clBlue");
  rig.panel.AddFault({sim::TFaultKind::Err, "+T", -1});
  {
    TScopedTimeScale fast(0.05);
    rig.ReadPage("formShleif");
  }
  EXPECT_EQ(loops.lzt0.FontColor(), "clBlue");
  EXPECT_EQ(loops.lzt1.FontColor(), "clBlue");
  ASSERT_EQ(rig.shell.Failures().size(), 1u);
  EXPECT_EQ(rig.shell.Failures().front().command, "+T");
}

TEST(ZonesOnPanel, ZonesAreWrittenAsTheirFieldsSay) {
  TPageRig rig;
  ASSERT_TRUE(rig.Connect());
  TformShleif& page = Zones(rig.shell);
  rig.shell.AllDefaults();
  page.cbNorm[2].SetItemIndex(1);
  page.cbRazdNum[2].SetItemIndex(2);
  page.meTO[2].SetText("300");
  std::size_t mark = rig.Mark();
  rig.WritePage("formShleif");
  const auto sent = rig.SentSince(mark);
  for (const char* line : {"+f=1380", "+z0=001301E", "+z1=12130FE", "+z5=0113000", "+T=0"})
    EXPECT_NE(std::find(sent.begin(), sent.end(), line), sent.end()) << line;
  // Alone, the zone page writes the partitions too; the codes page is not built here.
  EXPECT_NE(std::find(sent.begin(), sent.end(), "+p0=01101003C"), sent.end());
  EXPECT_EQ(page.meTO[2].Text(), "254");

  // Plain switches: three zones shown, all six written.
  rig.shell.PageSet().Get<TformACP>()->rzt1.SetChecked(true);
  EXPECT_EQ(page.ShownZones(), 3);
  mark = rig.Mark();
  rig.WritePage("formShleif");
  const auto plain = rig.SentSince(mark);
  for (const char* line : {"+z3=0013000", "+z4=0013000", "+z5=0113000", "+T=1"})
    EXPECT_NE(std::find(plain.begin(), plain.end(), line), plain.end()) << line;

  // What was written comes back.
  rig.ReadPage("formShleif");
  EXPECT_EQ(page.cbNorm[2].ItemIndex(), 1);
  EXPECT_EQ(page.PartitionOf(2), 3);
  EXPECT_EQ(page.meTO[2].Text(), "254");
  EXPECT_TRUE(rig.shell.PageSet().Get<TformACP>()->rzt1.Checked());
}

TEST(ZonesOnPanel, ThePanelReportsTheConditionsItIsGiven) {
  TPageRig rig;
  ASSERT_TRUE(rig.Connect());
  TformShleif& page = Zones(rig.shell);
  rig.Preset("+zs=012100");  // zone 4 is normally closed on the virtual panel
  rig.ReadPage("formShleif");
  const char* states[] = {"Нормальное", "Нарушенное", "Аварийное", "Нормальное", "Нормальное", "Нормальное"};
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(Cp1251ToUtf8(page.etState[k].Text()), states[k - 1]) << k;
  EXPECT_EQ(rig.panel.Parameters().Answer("+zs=0123")->kind, sim::TAnswer::Kind::Err);
}

TEST(ZonesOnPanel, ReadingAFirePartitionMakesFireZones) {
  TPageRig rig;
  ASSERT_TRUE(rig.Connect());
  TformShleif& page = Zones(rig.shell);
  rig.Preset("+p2=011000100");  // partition 3 is a fire partition
  rig.Preset("+z2=0213000");    // zone 3 in partition 3, its partner zone 4 in partition 1
  rig.ReadPage("formShleif");
  EXPECT_TRUE(page.FireMark(3));
  EXPECT_TRUE(page.FireMark(4));
  EXPECT_EQ(page.PartitionOf(4), 3);
  EXPECT_EQ(Cp1251ToUtf8(page.etType[4].Text()), "пожарный");
  EXPECT_EQ(Cp1251ToUtf8(page.cbAdemco[3].Text()), "118: Возможность пожара");
  EXPECT_TRUE(rig.shell.PageSet().Get<TformACP>()->p2n[2].Visible());
}

TEST(ZonesOnPanel, AfterAReadAWriteOfOnlyWhatChangedSendsJustThat) {
  const TChangedOnlyCase cases[] = {
      {"normal state of zone 2", nullptr, [](TPageSet& p) { p.Get<TformShleif>()->cbNorm[2].SetItemIndex(1); },
       {"+z1=1013000"}},
      {"alarm code of zone 5", nullptr,
       [](TPageSet& p) {
         auto& zones = *p.Get<TformShleif>();
         zones.cbAdemco[5].SetItemIndex(zones.CodePosition("121"));
       },
       {"+z4=0312100"}},
      {"fault code", nullptr,
       [](TPageSet& p) {
         auto& zones = *p.Get<TformShleif>();
         zones.cbCode.SetItemIndex(zones.CodePosition("121"));
       },
       {"+f=1121"}},
      // The zone page writes the partitions as well.
      {"siren of partition 4", nullptr, [](TPageSet& p) { p.Get<TformRazd>()->cbSiren[4].SetChecked(true); },
       {"+p3=011010000"}},
      // And the loop type, which the loop page writes too: what one page's read learnt, the
      // other's write leaves out.
      {"loop type", nullptr, [](TPageSet& p) { p.Get<TformACP>()->rzt1.SetChecked(true); }, {"+T=1"}},
      // Replies that the page shows as what it would write, though the panel said otherwise.
      {"partition digit 7", Answering("z", "0071301E 00013000 00213000 01213000 00313000 00113000"), nullptr,
       {"+z0=001301E"}},
      {"fault code without its leading 1", Answering("f", "0380"), nullptr, {"+f=1380"}},
      // A read that failed leaves its clearing (the normal states) in the zones, which no write
      // sends; zone 2, whose normal state the user gives again, goes with the values the earlier
      // read of this connection found.
      {"zones not read", RefusedAfterARead("formShleif", "+z"),
       [](TPageSet& p) { p.Get<TformShleif>()->cbNorm[2].SetItemIndex(0); },
       {"+z1=0013000", "not sent: +z0", "not sent: +z2", "not sent: +z3", "not sent: +z4", "not sent: +z5"}},
      {"fault code not read", RefusedAfterARead("formShleif", "+f"),
       [](TPageSet& p) {
         auto& zones = *p.Get<TformShleif>();
         zones.cbCode.SetItemIndex(zones.CodePosition("380"));
       },
       {"+f=1380"}},
  };
  for (const TChangedOnlyCase& c : cases) {
    std::vector<std::string> sent = test::WriteChangedAfterRead("formShleif", c);
    // The codes go with the zones; whether they are left out is the codes page's own matter.
    std::erase_if(sent, [](const std::string& w) {
      return w.rfind("+k", 0) == 0 || w.rfind("+fmw=", 0) == 0 || w.rfind("+Tb=", 0) == 0;
    });
    EXPECT_EQ(sent, c.sent) << c.what;
  }
}

TEST(ZonesOnPanel, TheLoopTypeOneOfItsPagesReadIsLeftOutOfTheOthersWrite) {
  for (const auto& [read, written] : {std::pair{"formShleif", "formACP"}, std::pair{"formACP", "formShleif"}}) {
    TPageRig rig;
    ASSERT_TRUE(rig.Connect());
    rig.shell.SetChangedOnly(true);
    rig.ReadPage(read);
    const std::size_t mark = rig.Mark();
    rig.WritePage(written);
    const auto sent = rig.WritesSince(mark);
    // The write went, with what the read did not cover.
    EXPECT_FALSE(sent.empty()) << written;
    EXPECT_TRUE(std::none_of(sent.begin(), sent.end(), [](const std::string& w) { return w.rfind("+T=", 0) == 0; }))
        << read << " then " << written << ": " << ::testing::PrintToString(sent);
  }
}

}  // namespace
}  // namespace zorvan
