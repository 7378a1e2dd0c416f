// The rules between the loop, zone and partition pages, on the page models without a display.
#include <gtest/gtest.h>

#include "base/Cp1251.h"
#include "history/MsgFile.h"
#include "pages/Catalogue.h"
#include "pages/Rules.h"
#include "pages/acp/Acp.h"
#include "pages/razd/Razd.h"
#include "pages/shleif/Shleif.h"

namespace zorvan {
namespace {

const TMsgFile& Messages() {
  static const TMsgFile messages = [] {
    TMsgFile file;
    file.LoadFromFile(std::string(ZORVAN_DATA_DIR) + "/Messages.txt");
    return file;
  }();
  return messages;
}

// The pages as the program has them after start-up (its settings loaded, here none) and the
// all-defaults command.
struct TZonePages {
  TZonePages() : pages(PageCatalogue(), TPageContext{.messages = &Messages(), .panel = nullptr, .reconnect = {}, .valuesKnown = {}}) {
    for (TPageId id : PageCatalogue().load) pages.Page(id).LoadFromIni(TIniFile());
    for (TPageId id : PageCatalogue().defaults) pages.Page(id).SetDefaults();
    for (TPageId id : PageCatalogue().defaults) pages.Page(id).AfterDefaults();
  }
  TPageSet pages;
  TformShleif& zones = *pages.Get<TformShleif>();
  TformRazd& razd = *pages.Get<TformRazd>();
  TformACP& loops = *pages.Get<TformACP>();

  std::string Type(int zone) const { return Cp1251ToUtf8(zones.etType[zone].Text()); }
  std::string Code(int zone) const { return Cp1251ToUtf8(zones.cbAdemco[zone].Text()); }
  // The user picks a zone's partition.
  void Select(int zone, int partition) {
    zones.cbRazdNum[zone].SetItemIndex(partition - 1);
    zones.cbRazdNum[zone].Changed();
  }
};

TEST(ZoneRules, AllDefaultsGiveTheFactoryZonesAndPartitions) {
  TZonePages z;
  EXPECT_EQ(z.Type(1), "вход/выход");
  for (int k = 2; k <= 5; ++k) EXPECT_EQ(z.Type(k), "выходной") << k;
  EXPECT_EQ(z.Type(6), "мгновенный");
  EXPECT_EQ(z.zones.cbRazdNum[6].ItemIndex(), 1);
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(z.Code(k), "130: Тревога по зоне") << k;
  EXPECT_EQ(Cp1251ToUtf8(z.zones.cbCode.Text()), "380: Неисправность датчика зоны");
  // Partition 1: siren, both quick options, 60 s exit delay, copied to its zones.
  EXPECT_TRUE(z.razd.cbSiren[1].Checked());
  EXPECT_TRUE(z.razd.cbQuick1[1].Checked() && z.razd.cbQuick2[1].Checked());
  EXPECT_EQ(z.razd.meIN[1].Text(), "060");
  EXPECT_EQ(z.zones.meIN[2].Text(), "060");
  // Partition 2 is a 24-hour partition: armed, no exit delay, quick options fixed, no fire.
  EXPECT_TRUE(z.razd.cb24h[2].Checked());
  EXPECT_EQ(Cp1251ToUtf8(z.razd.etState[2].Text()), "Под охраной");
  EXPECT_EQ(z.razd.meIN[2].Text(), "000");
  EXPECT_FALSE(z.razd.meIN[2].Enabled());
  EXPECT_FALSE(z.razd.cbQuick1[2].Enabled());
  EXPECT_FALSE(z.razd.cbFire[2].Enabled());
  // Its zone has no entry delay either, and no code partitions.
  EXPECT_FALSE(z.zones.meTO[6].Enabled());
  const TCodePartitions codes = UpdateCodePartitions(z.pages);
  EXPECT_TRUE(codes.inUse[0] && codes.inUse[1] && !codes.inUse[2]);
  EXPECT_TRUE(codes.day[1] && !codes.day[0]);
  EXPECT_EQ(z.loops.etNomZone1[1].Text(), "8");
  EXPECT_TRUE(z.loops.rzt0.Checked());
}

TEST(ZoneRules, AFirePartitionTakesBothZonesOfItsLoop) {
  TZonePages z;
  for (int k : {3, 4, 5}) z.Select(k, 4);
  z.Select(2, 3);
  ASSERT_EQ(z.zones.PartitionOf(1), 1);
  ASSERT_EQ(z.zones.PartitionOf(2), 3);
  z.razd.cbFire[1].SetChecked(true);

  EXPECT_EQ(z.zones.PartitionOf(2), 1);  // moved into the fire partition
  for (int k : {1, 2}) {
    EXPECT_TRUE(z.zones.FireMark(k)) << k;
    EXPECT_EQ(z.zones.cbNorm[k].ItemIndex(), 0) << k;
    EXPECT_FALSE(z.zones.cbNorm[k].Enabled()) << k;
    EXPECT_EQ(z.Type(k), "пожарный") << k;
    EXPECT_EQ(z.zones.meTO[k].Text(), "000") << k;
    EXPECT_FALSE(z.zones.meTO[k].Enabled()) << k;
  }
  EXPECT_EQ(z.Code(1), "118: Возможность пожара");
  EXPECT_EQ(z.Code(2), "110: Пожарная тревога");
  EXPECT_FALSE(z.zones.cbAdemco[1].Enabled());
  // Loop 1 shows its fire view on the loop page; loop 2 keeps the security view.
  EXPECT_TRUE(z.loops.p2n[1].Visible());
  EXPECT_FALSE(z.loops.p1n[1].Visible());
  EXPECT_TRUE(z.loops.p1n[2].Visible());
  // The partition itself: armed, quick options fixed, no 24 hours, no empty log, no exit delay.
  EXPECT_EQ(Cp1251ToUtf8(z.razd.etState[1].Text()), "Под охраной");
  EXPECT_FALSE(z.razd.cb24h[1].Enabled());
  EXPECT_FALSE(z.razd.cbEmpty[1].Enabled());
  EXPECT_EQ(z.razd.meIN[1].Text(), "000");
  EXPECT_FALSE(z.razd.meIN[1].Enabled());
  // Fire defaults of that loop on the loop page.
  z.loops.SetDefaults();
  EXPECT_EQ(Cp1251ToUtf8(z.loops.etZAMn[1].Text()), "6,5");
  EXPECT_EQ(z.loops.etZAM2n[1].Text(), "1,94");
  EXPECT_EQ(z.loops.etZAM1n[1].Text(), "1,94");
  EXPECT_EQ(z.loops.etRAZn[1].Text(), "1,18");
  EXPECT_EQ(z.loops.etNomZone1[1].Text(), "2");
  EXPECT_EQ(z.loops.etNomZone2[2].Text(), "5");

  // Off again: the zones are ordinary ones, their normal state free again.
  z.razd.cbFire[1].SetChecked(false);
  EXPECT_FALSE(z.zones.FireMark(1));
  EXPECT_TRUE(z.zones.cbNorm[2].Enabled());
  EXPECT_TRUE(z.zones.cbAdemco[1].Enabled());
  EXPECT_TRUE(z.loops.p1n[1].Visible());
  // Armed or not is the panel's to say: the rule does not disarm the partition.
  EXPECT_EQ(Cp1251ToUtf8(z.razd.etState[1].Text()), "Под охраной");
}

TEST(ZoneRules, ZoneTypeFollowsEntryAndExitDelays) {
  TZonePages z;
  const struct {
    const char* entry;
    const char* exit;
    const char* type;
  } cases[] = {{"030", "060", "вход/выход"}, {"030", "000", "входной"}, {"000", "060", "выходной"},
               {"000", "000", "мгновенный"}, {"300", "060", "вход/выход"}};
  for (const auto& c : cases) {
    z.razd.meIN[1].SetText(c.exit);
    z.zones.meTO[3].SetText(c.entry);
    EXPECT_EQ(z.Type(3), c.type) << c.entry << " " << c.exit;
    EXPECT_EQ(z.zones.meIN[3].Text(), z.razd.meIN[1].Text());
  }
  EXPECT_EQ(z.zones.meTO[3].Text(), "254");
}

TEST(ZoneRules, DelaysKeepThreeDigitsWithinTheirRange) {
  TZonePages z;
  const std::pair<const char*, const char*> typed[] = {{"300", "254"}, {"", "000"}, {" 5", "005"},
                                                       {"abc", "000"}, {"255", "254"}, {"7", "007"}};
  for (const auto& [text, kept] : typed) {
    z.zones.meTO[1].SetText(text);
    EXPECT_EQ(z.zones.meTO[1].Text(), kept) << text;
    z.razd.meIN[1].SetText(text);
    EXPECT_EQ(z.razd.meIN[1].Text(), kept) << text;
  }
  const std::pair<const char*, const char*> limits[] = {{"0", "001"}, {"300", "255"}, {"", "001"}, {"10", "010"}};
  for (const auto& [text, kept] : limits) {
    z.razd.eca.SetText(text);
    EXPECT_EQ(z.razd.eca.Text(), kept) << text;
  }
}

TEST(ZoneRules, AnUnusedPartitionLosesItsFlags) {
  TZonePages z;
  z.Select(4, 3);
  EXPECT_TRUE(z.razd.cbSiren[3].Enabled());
  z.razd.cbSiren[3].SetChecked(true);
  z.razd.cbEmpty[3].SetChecked(true);
  EXPECT_TRUE(z.razd.meIN[3].Enabled());
  z.Select(4, 1);  // no zone in partition 3 any more
  for (TControl* box : {&z.razd.cbQuick1[3], &z.razd.cbQuick2[3], &z.razd.cbEmpty[3], &z.razd.cbSiren[3],
                        &z.razd.cb24h[3], &z.razd.cbFire[3]}) {
    EXPECT_FALSE(box->Checked()) << box->Name();
    EXPECT_FALSE(box->Enabled()) << box->Name();
  }
  EXPECT_FALSE(z.razd.meIN[3].Enabled());
  EXPECT_FALSE(UpdatePartitionUsage(z.pages)[2]);
}

TEST(ZoneRules, ShowingTheZonePageKeepsWhatThePanelHoldsOfUnusedPartitions) {
  TZonePages z;
  // Read before the zones (as read-all does): partition 3 has its flags, no zone selects it yet.
  z.razd.cbSiren[3].SetChecked(true);
  z.zones.OnShown();
  EXPECT_TRUE(z.razd.cbSiren[3].Checked());
  EXPECT_FALSE(z.razd.cbSiren[3].Enabled());
}

TEST(ZoneRules, PlainSwitchesShowThreeZonesAndNoFirePartitions) {
  TZonePages z;
  z.Select(3, 3);
  z.razd.cbFire[3].SetChecked(true);
  ASSERT_TRUE(z.zones.FireMark(4));
  z.loops.rzt1.SetChecked(true);
  EXPECT_EQ(z.zones.ShownZones(), 3);
  EXPECT_FALSE(z.zones.meTO[4].Visible());
  EXPECT_TRUE(z.zones.meTO[3].Visible());
  for (int p = 1; p <= 6; ++p) {
    EXPECT_FALSE(z.razd.cbFire[p].Checked()) << p;
    EXPECT_FALSE(z.razd.cbFire[p].Enabled()) << p;
  }
  // The loop page: no resistor fields, no links to the thresholds, no pictures beside R1.
  EXPECT_FALSE(z.loops.etNomZone1[1].Visible());
  EXPECT_FALSE(z.loops.URL1.Visible());
  EXPECT_FALSE(z.loops.pSensor[1].Visible());
  EXPECT_TRUE(z.loops.pSensor[2].Visible());
  EXPECT_TRUE(z.loops.Label2.Visible());
  EXPECT_TRUE(z.loops.imFont1.Visible() && !z.loops.imFont.Visible());
  // The fire zones are ordinary ones again; showing the zone page does not offer fire
  // partitions to plain switches.
  EXPECT_FALSE(z.zones.FireMark(4));
  z.zones.OnShown();
  EXPECT_FALSE(z.razd.cbFire[1].Enabled());
  // Zone 6 (hidden) still counts for the partition boxes, not for the codes.
  EXPECT_TRUE(UpdatePartitionUsage(z.pages)[1]);
  EXPECT_FALSE(UpdateCodePartitions(z.pages).inUse[1]);

  z.loops.rzt0.SetChecked(true);
  EXPECT_EQ(z.zones.ShownZones(), 6);
  EXPECT_TRUE(z.razd.cbFire[1].Enabled());
  EXPECT_FALSE(z.razd.cbFire[2].Enabled());  // still a 24-hour partition
  EXPECT_TRUE(z.loops.URL1.Visible());
}

TEST(ZoneRules, ALinkOpensItsThresholdGroupAlone) {
  TZonePages z;
  z.loops.URL2.Click();
  EXPECT_TRUE(z.loops.RzGroupBox2n[2].Visible());
  z.loops.URL1.Click();
  EXPECT_TRUE(z.loops.RzGroupBox2n[1].Visible());
  EXPECT_FALSE(z.loops.RzGroupBox2n[2].Visible());
  z.loops.URL1.Click();
  EXPECT_FALSE(z.loops.RzGroupBox2n[1].Visible());
  z.loops.URL3.Click();
  z.loops.OnShown();  // showing the page closes them
  EXPECT_FALSE(z.loops.RzGroupBox2n[3].Visible());
}

TEST(ZoneRules, TheTwentyFourHourRuleAndTheFireRuleExcludeEachOther) {
  TZonePages z;
  z.Select(3, 3);
  z.razd.cb24h[3].SetChecked(true);
  EXPECT_FALSE(z.razd.cbFire[3].Enabled());
  EXPECT_TRUE(z.razd.cbQuick2[3].Checked());
  z.razd.cb24h[3].SetChecked(false);
  EXPECT_TRUE(z.razd.cbFire[3].Enabled());
  EXPECT_EQ(Cp1251ToUtf8(z.razd.etState[3].Text()), "Под охраной");
  z.razd.cbFire[3].SetChecked(true);
  EXPECT_FALSE(z.razd.cb24h[3].Enabled());
  // Zone 3's partner joined the fire partition.
  EXPECT_EQ(z.zones.PartitionOf(4), 3);
  EXPECT_TRUE(z.zones.FireMark(4));
}

}  // namespace
}  // namespace zorvan
