// The channels page: its lists and rules on the window thread, its settings-file section and
// its exchange with the virtual panel through the shell.
#include <gtest/gtest.h>

#include <algorithm>

#include <cctype>
#include <functional>

#include "base/Cp1251.h"
#include "link/Clock.h"
#include "pages/history/History.h"
#include "pages/ways/Ways.h"
#include "tests/pages/PageRig.h"

namespace zorvan {
namespace {

using test::TPageRig;

TformWays& Page(TShell& shell) { return *shell.PageSet().Get<TformWays>(); }

std::vector<std::string> Captions(const TControl& list) {
  std::vector<std::string> captions;
  for (const std::string& item : list.Items()) captions.push_back(Cp1251ToUtf8(item));
  return captions;
}

std::string Shown(const TControl& list) { return Cp1251ToUtf8(list.Text()); }

// The user picks a type by its caption, as in the drop-down list.
void Choose(TControl& list, const std::string& caption) {
  for (int i = 0; i < static_cast<int>(list.Items().size()); ++i)
    if (Cp1251ToUtf8(list.Items()[static_cast<std::size_t>(i)]) == caption) {
      list.SetItemIndex(i);
      list.Changed();
      return;
    }
  FAIL() << "no item " << caption;
}

const std::vector<std::string> kFamily9 = {
    "Не используется",        "Цифровой канал GSM SIM 1", "Цифровой канал GSM SIM 2", "SMS SIM 1",
    "SMS SIM 2",              "GPRS-offline IP1 SIM 1",   "GPRS-offline IP2 SIM 1",   "GPRS-offline IP1 SIM 2",
    "GPRS-offline IP2 SIM 2", "SMS Velbar SIM 1",         "SMS Velbar SIM 2"};

std::vector<std::string> Without(std::vector<std::string> list, std::initializer_list<const char*> gone) {
  for (const char* caption : gone) std::erase(list, std::string(caption));
  return list;
}

TEST(WaysPage, OnlineSimsShortenEveryListAndGiveTheTypesBackAtTheirPlaces) {
  TShell shell("./");
  TformWays& page = Page(shell);
  ASSERT_EQ(Captions(page.cb[1]), kFamily9);
  Choose(page.cb[1], "GPRS-offline IP2 SIM 1");
  Choose(page.cb[2], "GPRS-offline IP1 SIM 2");
  Choose(page.cb[3], "SMS Velbar SIM 2");

  struct TCase {
    bool sim1, sim2;
    std::vector<std::string> list;
    const char *first, *second, *third;
  } cases[] = {
      {true, false, Without(kFamily9, {"GPRS-offline IP1 SIM 1", "GPRS-offline IP2 SIM 1"}), "Не используется",
       "GPRS-offline IP1 SIM 2", "SMS Velbar SIM 2"},
      {true, true,
       Without(kFamily9, {"GPRS-offline IP1 SIM 1", "GPRS-offline IP2 SIM 1", "GPRS-offline IP1 SIM 2",
                          "GPRS-offline IP2 SIM 2"}),
       "Не используется", "Не используется", "SMS Velbar SIM 2"},
      {false, true, Without(kFamily9, {"GPRS-offline IP1 SIM 2", "GPRS-offline IP2 SIM 2"}), "Не используется",
       "Не используется", "SMS Velbar SIM 2"},
      {false, false, kFamily9, "Не используется", "Не используется", "SMS Velbar SIM 2"},
  };
  for (const TCase& c : cases) {
    page.cb11.SetChecked(c.sim1);
    page.cb22.SetChecked(c.sim2);
    for (TControl* list : page.cb) EXPECT_EQ(Captions(*list), c.list) << c.sim1 << c.sim2;
    // Codes travel with their captions, so the panel gets the type the list shows.
    EXPECT_EQ(page.cb[4].ItemCode(static_cast<int>(c.list.size()) - 1), 40);
    EXPECT_EQ(Shown(page.cb[1]), c.first);
    EXPECT_EQ(Shown(page.cb[2]), c.second);
    EXPECT_EQ(Shown(page.cb[3]), c.third);
  }

  // A family-101 panel: one card, the online switch takes the offline types at positions 3 and 4.
  page.AdaptToPanel({101, 5, 12});
  EXPECT_FALSE(page.cb22.Visible());
  EXPECT_EQ(Cp1251ToUtf8(page.lbcb11.Text()), "GPRS-online");
  const std::vector<std::string> family101 = {"Не используется", "Цифровой канал GSM", "SMS", "GPRS-offline IP1",
                                              "GPRS-offline IP2", "SMS Velbar"};
  EXPECT_EQ(Captions(page.cb[8]), family101);
  Choose(page.cb[1], "SMS");
  page.cb11.SetChecked(true);
  EXPECT_EQ(Captions(page.cb[8]), Without(family101, {"GPRS-offline IP1", "GPRS-offline IP2"}));
  page.cb11.SetChecked(false);
  EXPECT_EQ(Captions(page.cb[8]), family101);
  EXPECT_EQ(Shown(page.cb[1]), "SMS");
  // The history names the type in the family-9 wording.
  EXPECT_EQ(Cp1251ToUtf8(page.ChannelTypeText(1)), "SMS SIM 1");
}

TEST(WaysPage, ChannelTypeTextNamesTheSelectedCodeInTheOneWording) {
  TShell shell("./");
  TformWays& page = Page(shell);
  struct TCase {
    int family;
    const char* chosen;
    const char* text;
  } cases[] = {
      {9, "Не используется", "Не используется"},
      {9, "Цифровой канал GSM SIM 2", "Цифровой канал GSM SIM 2"},
      {9, "SMS Velbar SIM 1", "SMS Velbar SIM 1"},
      {101, "Цифровой канал GSM", "Цифровой канал GSM SIM 1"},
      {101, "GPRS-offline IP2", "GPRS-offline IP2 SIM 1"},
      {101, "SMS Velbar", "SMS Velbar SIM 1"},
  };
  for (const TCase& c : cases) {
    page.AdaptToPanel({c.family, 5, 12});
    Choose(page.cb[1], c.chosen);
    EXPECT_EQ(Cp1251ToUtf8(page.ChannelTypeText(1)), c.text) << c.chosen;
  }
  // A list without a selection is an unused channel; a channel beyond eight has no text.
  page.cb[5].SetItemIndex(-1);
  EXPECT_EQ(Cp1251ToUtf8(page.ChannelTypeText(5)), "Не используется");
  EXPECT_EQ(page.ChannelTypeText(9), "");
  EXPECT_EQ(page.ChannelTypeText(0), "");
}

TEST(WaysPage, AConnectionKeepsTheTypesTheNewListsHave) {
  TShell shell("./");
  TformWays& page = Page(shell);
  Choose(page.cb[1], "SMS SIM 1");
  Choose(page.cb[2], "SMS SIM 2");
  Choose(page.cb[3], "GPRS-offline IP2 SIM 1");
  page.AdaptToPanel({9, 5, 12});
  EXPECT_EQ(Shown(page.cb[2]), "SMS SIM 2");
  // Family 101 has no SIM 2 types; its own wording for the others.
  page.AdaptToPanel({101, 5, 12});
  EXPECT_EQ(Shown(page.cb[1]), "SMS");
  EXPECT_EQ(Shown(page.cb[2]), "Не используется");
  EXPECT_EQ(Shown(page.cb[3]), "GPRS-offline IP2");
  // A panel that may not be configured: every control off.
  page.AdaptToPanel({9, 0, 18});
  EXPECT_FALSE(page.cb[1].Enabled());
  EXPECT_FALSE(page.etP[1].Enabled());
  EXPECT_TRUE(page.cb22.Visible());
  EXPECT_EQ(Cp1251ToUtf8(page.lbcb11.Text()), "GPRS-online SIM 1");
  page.AdaptToPanel({9, 5, 12});
  EXPECT_TRUE(page.cb[1].Enabled());
}

TEST(WaysPage, TheHistoryNamesEachChannelByTheTypeThisPageShows) {
  TShell shell("./");
  TformWays& page = Page(shell);
  TformHistory& history = *shell.PageSet().Get<TformHistory>();
  ASSERT_TRUE(history.channelText);
  Choose(page.cb[1], "Цифровой канал GSM SIM 2");
  Choose(page.cb[2], "SMS Velbar SIM 1");
  EXPECT_EQ(Cp1251ToUtf8(history.channelText(1)), "Цифровой канал GSM SIM 2");
  EXPECT_EQ(Cp1251ToUtf8(history.channelText(2)), "SMS Velbar SIM 1");
  EXPECT_EQ(Cp1251ToUtf8(history.channelText(3)), "Не используется");
  page.AdaptToPanel({101, 5, 12});
  EXPECT_EQ(Cp1251ToUtf8(history.channelText(2)), "SMS Velbar SIM 1");
}

TEST(WaysPage, AnUnusedChannelLetsTheUsedOnesMoveUpWithTheirNumbersAndConnectors) {
  TShell shell("./");
  TformWays& page = Page(shell);
  const char* types[] = {"SMS SIM 1", "Цифровой канал GSM SIM 1", "GPRS-offline IP1 SIM 1", "SMS Velbar SIM 2"};
  for (int n = 1; n <= 4; ++n) {
    page.etP[n].SetText("+7900000000" + std::to_string(n));
    Choose(page.cb[n], types[n - 1]);
  }
  page.SetConnector(2, true);  // channel 3 starts the second direction
  page.SetConnector(3, true);  // channel 4 the third

  Choose(page.cb[2], "Не используется");
  EXPECT_EQ(Shown(page.cb[1]), "SMS SIM 1");
  EXPECT_EQ(Shown(page.cb[2]), "GPRS-offline IP1 SIM 1");
  EXPECT_EQ(Shown(page.cb[3]), "SMS Velbar SIM 2");
  EXPECT_EQ(Shown(page.cb[4]), "Не используется");
  EXPECT_EQ(page.etP[2].Text(), "+79000000003");
  EXPECT_EQ(page.etP[3].Text(), "+79000000004");
  EXPECT_EQ(page.etP[4].Text(), "+79000000002");  // the unused channel keeps its number at the end
  // Each moved channel takes its following connector along: channel 3's "И" is connector 2
  // now, channel 4's "Или" connector 3, and the connector it left is "Или".
  EXPECT_FALSE(page.StartsDirection(1));
  EXPECT_TRUE(page.StartsDirection(2));
  EXPECT_FALSE(page.StartsDirection(3));
  EXPECT_FALSE(page.StartsDirection(4));
  EXPECT_TRUE(page.rb[6].Checked());
  EXPECT_TRUE(page.rb[8].Checked());
  // Directions in their colours: the first one, then the colour of the connector's "И".
  EXPECT_EQ(page.etP[1].BackColor(), "$00F0FBFF");
  EXPECT_EQ(page.etP[2].BackColor(), "$00F0FBFF");
  EXPECT_EQ(page.etP[3].BackColor(), "$00DDA6AA");
  EXPECT_EQ(page.etP[4].BackColor(), "$00DDA6AA");
  page.SetConnector(6, true);
  EXPECT_EQ(page.etP[7].BackColor(), "$0094F3DC");
}

TEST(WaysPage, AOneSimPanelRefusesSimTwoTypesWhereverTheyComeFrom) {
  TShell shell("./");
  TformWays& page = Page(shell);
  Choose(page.cb[1], "SMS SIM 2");
  page.cb22.SetChecked(true);
  page.AdaptToPanel({9, 3, 12});
  EXPECT_FALSE(page.cb22.Checked());
  EXPECT_FALSE(page.cb22.Enabled());
  // Chosen by the user, by a reply element, from a settings file.
  Choose(page.cb[1], "SMS SIM 2");
  EXPECT_EQ(Shown(page.cb[1]), "Не используется");
  EXPECT_TRUE(page.ApplyText(page.cb[1], "w230"));
  EXPECT_EQ(Shown(page.cb[3]), "Не используется");
  EXPECT_TRUE(page.ApplyText(page.cb[1], "w231"));
  EXPECT_EQ(Shown(page.cb[3]), "SMS SIM 1");
  TIniFile ini;
  ini.WriteBool("formWays", "cb22", true);
  ini.WriteInteger("formWays", "cb4", 2);  // "Цифровой канал GSM SIM 2"
  page.LoadFromIni(ini);
  EXPECT_FALSE(page.cb22.Checked());
  EXPECT_EQ(Shown(page.cb[4]), "Не используется");
}

TEST(WaysPage, SettingsFileIndexesMeanTheListsTheCheckBoxesLeave) {
  TShell shell("./");
  TformWays& page = Page(shell);
  page.cb11.SetChecked(true);
  Choose(page.cb[1], "SMS Velbar SIM 1");  // index 7 of the shortened list
  Choose(page.cb[2], "GPRS-offline IP1 SIM 2");
  page.SetConnector(1, true);
  page.etP[1].SetText("+79001112233");
  page.CSDWaitEdit.SetText("120");
  TIniFile ini;
  page.SaveToIni(ini);
  EXPECT_EQ(ini.ReadString("formWays", "cb1", ""), "7");

  page.SetDefaults();
  EXPECT_EQ(Shown(page.cb[1]), "Не используется");
  EXPECT_EQ(page.CSDWaitEdit.Text(), "30");
  page.LoadFromIni(ini);
  EXPECT_TRUE(page.cb11.Checked());
  EXPECT_EQ(Shown(page.cb[1]), "SMS Velbar SIM 1");
  EXPECT_EQ(Shown(page.cb[2]), "GPRS-offline IP1 SIM 2");
  EXPECT_TRUE(page.StartsDirection(1));
  EXPECT_EQ(page.etP[1].Text(), "+79001112233");
  EXPECT_EQ(page.CSDWaitEdit.Text(), "120");
  // An index counts in the list the file's own check boxes leave.
  std::vector<TFileProblem> problems;
  page.CheckFile(ini, problems);
  EXPECT_TRUE(problems.empty());
  ini.WriteBool("formWays", "cb11", false);
  ini.WriteInteger("formWays", "cb3", 10);  // "SMS Velbar SIM 2", beyond the shortened list
  page.CheckFile(ini, problems);
  EXPECT_TRUE(problems.empty());
  page.LoadFromIni(ini);
  EXPECT_EQ(Shown(page.cb[3]), "SMS Velbar SIM 2");
  ini.WriteBool("formWays", "cb11", true);
  ini.WriteString("formWays", "etP2", "12a");
  page.CheckFile(ini, problems);
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0].key, "etP2");
  EXPECT_EQ(problems[1].key, "cb3");
  ini.WriteString("formWays", "etP2", "");
  ini.WriteInteger("formWays", "cb3", 0);
  // No selection in a file counts as the unused item.
  ini.WriteInteger("formWays", "cb1", -1);
  page.LoadFromIni(ini);
  EXPECT_EQ(page.cb[1].ItemIndex(), 0);
}

// Channels 1 to 3 used, channel 2 joined by "Или", channel 3 starting a new direction.
void ThreeChannels(TformWays& page) {
  page.etP[1].SetText("+79001234501");
  page.etP[2].SetText("+79001234502");
  page.etP[3].SetText("83952000003");
  Choose(page.cb[1], "SMS SIM 1");
  Choose(page.cb[2], "GPRS-offline IP1 SIM 1");
  Choose(page.cb[3], "Цифровой канал GSM SIM 1");
  page.SetConnector(1, false);
  page.SetConnector(2, true);
}

TEST(WaysOnPanel, AWriteSendsTypesDirectionsAndTheCorrectedTimeOut) {
  TPageRig rig(test::Unthrottled(), "ways-write");
  ASSERT_TRUE(rig.Connect());
  TformWays& page = Page(rig.shell);
  ThreeChannels(page);
  page.cb11.SetChecked(false);
  page.cb22.SetChecked(true);
  page.rdo1.SetChecked(true);
  page.CSDWaitEdit.SetText("300");
  const std::size_t mark = rig.Mark();
  rig.WritePage("formWays");
  EXPECT_EQ(rig.SentSince(mark),
            (std::vector<std::string>{"+GA=2", "+H0=+79001234501", "+H1=+79001234502", "+H2=83952000003", "+H3=",
                                      "+H4=", "+H5=", "+H6=", "+H7=", "+D0=031", "+D1=111", "+D2=201", "+AND0=01",
                                      "+AND1=2", "+AND2=", "+AND3=", "+AND4=", "+AND5=", "+AND6=", "+AND7=", "+DO=1",
                                      "+digt=FF"}));
  EXPECT_TRUE(rig.shell.Failures().empty());
  EXPECT_EQ(page.CSDWaitEdit.Text(), "255");

  // Nothing used: no direction at all, every slot emptied; an empty time-out goes out as 30.
  page.SetDefaults();
  page.CSDWaitEdit.SetText("");
  const std::size_t again = rig.Mark();
  rig.WritePage("formWays");
  const auto sent = rig.SentSince(again);
  const std::vector<std::string> tail(sent.end() - 10, sent.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"+AND0=", "+AND1=", "+AND2=", "+AND3=", "+AND4=", "+AND5=", "+AND6=",
                                            "+AND7=", "+DO=0", "+digt=1E"}));
  // No channel type is written for an unused channel.
  for (const std::string& line : sent)
    EXPECT_FALSE(line.size() > 3 && line.rfind("+D", 0) == 0 && std::isdigit(static_cast<unsigned char>(line[2])))
        << line;
  EXPECT_EQ(page.CSDWaitEdit.Text(), "30");
}

TEST(WaysOnPanel, AWriteSendsThePageAsItLooksAfterItsGapsAreClosed) {
  TPageRig rig(test::Unthrottled(), "ways-gaps");
  ASSERT_TRUE(rig.Connect());
  TformWays& page = Page(rig.shell);
  // A gap that no selection closed (a settings file with an unused channel 1).
  TIniFile ini;
  ini.WriteInteger("formWays", "cb2", 3);  // "SMS SIM 1"
  ini.WriteString("formWays", "etP2", "+79005556677");
  page.LoadFromIni(ini);
  ASSERT_EQ(Shown(page.cb[1]), "Не используется");
  rig.WritePage("formWays");
  EXPECT_TRUE(rig.Sent("+H0=+79005556677"));
  EXPECT_TRUE(rig.Sent("+D0=031"));
  EXPECT_TRUE(rig.Sent("+AND0=0"));
  EXPECT_EQ(Shown(page.cb[1]), "SMS SIM 1");
  EXPECT_EQ(Shown(page.cb[2]), "Не используется");
}

TEST(WaysOnPanel, AReadShowsTypesOnlyInsideTheDirections) {
  TPageRig rig(test::Unthrottled(), "ways-read");
  ASSERT_TRUE(rig.Connect());
  TformWays& page = Page(rig.shell);
  rig.panel.Parameters().Override("D", [](const sim::TCommand&) { return sim::TAnswer::Ok("031 111 301"); });
  rig.Preset("+H0=+79001234501");
  rig.Preset("+GA=2");
  rig.Preset("+DO=1");
  rig.Preset("+digt=B4");

  struct TCase {
    const char* directions[3];
    std::vector<std::string> shown;  // channels 1..3
    std::vector<bool> connectors;    // connectors 1..2 start a direction
    bool complete;
  } cases[] = {
      // Element 301 stands at position 2: its first character is not 2, so channel 3 keeps none.
      {{"01", "", ""}, {"SMS SIM 1", "GPRS-offline IP1 SIM 1", "Не используется"}, {false, false}, true},
      {{"0", "1", ""}, {"SMS SIM 1", "GPRS-offline IP1 SIM 1", "Не используется"}, {true, false}, true},
      // A direction that skips channel 3 is no sequence: channels 3..8 show unused.
      {{"01", "3", ""}, {"SMS SIM 1", "GPRS-offline IP1 SIM 1", "Не используется"}, {false, true}, false},
      {{"", "", ""}, {"Не используется", "Не используется", "Не используется"}, {false, false}, true},
  };
  for (const TCase& c : cases) {
    for (int d = 0; d < 3; ++d) rig.Preset("+AND" + std::to_string(d) + "=" + c.directions[d]);
    rig.shell.ShowPage("formWays");
    rig.Run([&] { rig.shell.ReadPage(); });
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(Shown(page.cb[n]), c.shown[static_cast<std::size_t>(n - 1)]) << n;
    for (int n = 4; n <= 8; ++n) EXPECT_EQ(Shown(page.cb[n]), "Не используется") << n;
    EXPECT_EQ(page.StartsDirection(1), c.connectors[0]) << c.directions[1];
    EXPECT_EQ(page.StartsDirection(2), c.connectors[1]) << c.directions[1];
    EXPECT_EQ(rig.shell.Failures().empty(), c.complete) << c.directions[0] << "|" << c.directions[1];
    // The second card online has taken its own offline types away, not the first card's.
    EXPECT_FALSE(page.cb11.Checked());
    EXPECT_TRUE(page.cb22.Checked());
    EXPECT_EQ(page.cb[4].Items().size(), 9u);
    EXPECT_EQ(page.etP[1].Text(), "+79001234501");
    // Directions that are no sequence end the read before the rule and the time-out.
    EXPECT_EQ(page.CSDWaitEdit.Text(), c.complete ? "180" : "") << c.directions[1];
    if (c.complete) {
      EXPECT_TRUE(page.rdo1.Checked());
    }
    EXPECT_EQ(page.lbcb22.FontColor(), "clBlue");
  }
  EXPECT_TRUE(rig.Sent("+AND0"));
}

// Directions that could not be read whole end the read before the rule and the time-out.
TEST(WaysOnPanel, DirectionsNotReadWholeEndTheRead) {
  const std::pair<const char*, std::function<void(TPageRig&)>> cases[] = {
      {"refused slot", [](TPageRig& rig) { rig.panel.AddFault({sim::TFaultKind::Err, "+AND1", -1}); }},
      {"channels out of order", [](TPageRig& rig) { rig.Preset("+AND0=02"); }},
  };
  for (const auto& [what, prepare] : cases) {
    TPageRig rig;
    ASSERT_TRUE(rig.Connect());
    rig.Preset("+AND0=01");
    prepare(rig);
    const std::size_t mark = rig.Mark();
    {
      TScopedTimeScale fast(0.05);
      rig.ReadPage("formWays");
    }
    const auto sent = rig.SentSince(mark);
    EXPECT_EQ(std::find(sent.begin(), sent.end(), "+DO"), sent.end()) << what;
    EXPECT_EQ(std::find(sent.begin(), sent.end(), "+digt"), sent.end()) << what;
    EXPECT_FALSE(rig.shell.Failures().empty()) << what;
  }
}

// A file never puts the second card online on a one-card panel, whatever its family.
TEST(WaysPage, AFileLeavesTheSecondCardOfflineOnVariantThree) {
  for (int family : {9, 101}) {
    TShell shell("./");
    TformWays& page = Page(shell);
    page.AdaptToPanel({.family = family, .variant = 3, .build = 12});
    TIniFile ini;
    ini.WriteBool("formWays", "cb11", true);
    ini.WriteBool("formWays", "cb22", true);
    page.LoadFromIni(ini);
    EXPECT_TRUE(page.cb11.Checked()) << family;
    EXPECT_FALSE(page.cb22.Checked()) << family;
  }
}

TEST(WaysOnPanel, AOneSimPanelKeepsItsSecondCardOffline) {
  TPageRig rig(test::Unthrottled("09.003.012"), "ways-onesim");
  ASSERT_TRUE(rig.Connect());
  TformWays& page = Page(rig.shell);
  for (const char* sims : {"2", "3"}) {
    rig.Preset(std::string("+GA=") + sims);
    rig.ReadPage("formWays");
    EXPECT_FALSE(page.cb22.Checked()) << sims;
    EXPECT_EQ(page.cb11.Checked(), std::string(sims) == "3");
  }
}

// A write of only what changed, after a read: two channels in one direction, and a stale
// direction in a slot after the empty one that ends the directions.
struct WaysChangedOnly : ::testing::Test {
  void SetUp() override {
    ASSERT_TRUE(rig.Connect());
    for (const char* line : {"+H0=+79001234501", "+H1=+79001234502", "+D0=031", "+D1=111", "+AND0=01", "+AND2=7",
                             "+GA=2", "+DO=1", "+digt=1E"})
      rig.Preset(line);
    rig.shell.SetChangedOnly(true);
    rig.ReadPage("formWays");
    ASSERT_TRUE(rig.shell.Failures().empty());
    // The stale slot is cleared; everything else the panel holds already.
    ASSERT_EQ(Write(), std::vector<std::string>{"+AND2="});
    ASSERT_EQ(Write(), std::vector<std::string>{});
  }
  std::vector<std::string> Write() {
    const std::size_t mark = rig.Mark();
    rig.WritePage("formWays");
    EXPECT_TRUE(rig.shell.Failures().empty());
    std::vector<std::string> writes;
    for (const std::string& line : rig.SentSince(mark))
      if (line.find('=') != std::string::npos) writes.push_back(line);
    return writes;
  }
  TPageRig rig{test::Unthrottled(), "ways-changed"};
  TformWays& page = Page(rig.shell);
};

TEST_F(WaysChangedOnly, OneChangeSendsItsOwnCommandAlone) {
  struct TCase {
    const char* change;
    std::function<void()> apply;
    std::vector<std::string> sent;
  } cases[] = {
      {"time-out", [&] { page.CSDWaitEdit.SetText("45"); }, {"+digt=2D"}},
      {"direction rule", [&] { page.rdo2.SetChecked(true); }, {"+DO=0"}},
      {"second card", [&] { page.cb22.SetChecked(false); }, {"+GA=0"}},
      {"connector", [&] { page.SetConnector(1, true); }, {"+AND0=0", "+AND1=1"}},
      {"type", [&] { Choose(page.cb[2], "SMS SIM 2"); }, {"+D1=130"}},
      {"number", [&] { page.etP[2].SetText("+79001234599"); }, {"+H1=+79001234599"}},
  };
  for (const TCase& c : cases) {
    c.apply();
    EXPECT_EQ(Write(), c.sent) << c.change;
  }
}

TEST_F(WaysChangedOnly, AReadThatFailsLeavesWhatItConcernsToBeSent) {
  TScopedTimeScale fast(0.02);
  struct TCase {
    const char* fault;
    std::vector<std::string> sent;
  } cases[] = {
      {"+DO", {"+DO=1"}},
      // A slot after the directions that could not be read is written again, with those after it.
      {"+AND4", {"+AND4=", "+AND5=", "+AND6=", "+AND7="}},
  };
  for (const TCase& c : cases) {
    rig.panel.AddFault({sim::TFaultKind::Err, c.fault, -1});
    rig.ReadPage("formWays");
    rig.panel.ClearFaults();
    EXPECT_EQ(Write(), c.sent) << c.fault;
    EXPECT_EQ(Write(), std::vector<std::string>{}) << c.fault;
  }
  // The time-out field is emptied for the read; after a failed read its 30 would be neither
  // the panel's value nor the user's: it is not sent, and the write names it.
  rig.panel.AddFault({sim::TFaultKind::Err, "+digt", -1});
  rig.ReadPage("formWays");
  rig.panel.ClearFaults();
  const std::size_t mark = rig.Mark();
  rig.WritePage("formWays");
  const auto sent = rig.SentSince(mark);
  EXPECT_EQ(std::count_if(sent.begin(), sent.end(), [](const std::string& l) { return l.rfind("+digt=", 0) == 0; }), 0);
  ASSERT_EQ(rig.shell.Failures().size(), 1u);
  EXPECT_EQ(rig.shell.Failures()[0].command, "+digt");
}

}  // namespace
}  // namespace zorvan
