// The loop page: thresholds, ratings and loop type against the virtual panel, the linked
// views, the live values and what the detector pictures show.
#include <gtest/gtest.h>

#include "base/Cp1251.h"
#include "link/Clock.h"
#include "pages/acp/Acp.h"
#include "pages/shleif/Shleif.h"
#include "tests/pages/PageRig.h"

namespace zorvan {
namespace {

using test::Logged;
using test::Answering;
using test::RefusedAfterARead;
using test::TChangedOnlyCase;
using test::TPageRig;
using S = TDetectorState;

// Returns the loop page by reference from the shell's page set; each test takes it once and keeps
// the reference.
TformACP& Loops(TShell& shell) { return *shell.PageSet().Get<TformACP>(); }

// Converts the five fields' CP1251 texts to UTF-8 in field order, so that they compare with the
// Cyrillic literals in the expectations.
std::vector<std::string> Texts(const std::array<TControl*, 5>& fields) {
  std::vector<std::string> texts;
  for (TControl* f : fields) texts.push_back(Cp1251ToUtf8(f->Text()));
  return texts;
}

TEST(LoopValues, ThresholdAndRatingRepliesAreTakenOnlyWhole) {
  // A thresholds reply must be exactly five three-digit hex numbers split by single spaces: "00F
  // 0F3 182 1F6 306" gives 15, 243, 386, 502 and 774. A double space, four or six numbers, a
  // non-hex digit, an empty reply or a trailing space each give no value at all.
  const auto thresholds = ParseThresholds("00F 0F3 182 1F6 306");
  ASSERT_TRUE(thresholds);
  EXPECT_EQ(*thresholds, (std::array<int, 5>{15, 243, 386, 502, 774}));
  for (const char* bad : {"00F 0F3  182 1F6", "00F 0F3 182 1F6", "00F 0F3 182 1F6 306 311", "00F 0F3 1X2 1F6 306",
                          "", "00F 0F3 182 1F6 306 "})
    EXPECT_FALSE(ParseThresholds(bad)) << bad;

  // A ratings reply is ten hex pairs: two ratings and a 0A for each of the three loops, then FF.
  // FF decodes as an empty rating and 05 as "5", so this reply gives "", "5", "8", "", "2", "2".
  const auto ratings = DecodeRatings("FF050A08FF0A02020AFF");
  ASSERT_TRUE(ratings);
  EXPECT_EQ(*ratings, (std::array<std::string, 6>{"", "5", "8", "", "2", "2"}));
  // A reply one character short is refused as a whole, yet a pair that is not hex decodes as "0"
  // rather than failing the reply.
  EXPECT_FALSE(DecodeRatings("FF050A08FF0A02020AF"));
  EXPECT_EQ((*DecodeRatings("ZZ050A08050A08050AFF"))[0], "0");
  EXPECT_EQ(EncodeRatings({"8", "5", "8", "5", "8", "5"}), "08050A08050A08050AFF");
  // Encoding maps an empty or non-numeric text to FF, 254 to FE and 0 to 00; 255 also goes out as
  // FF, the same as a rating that is not set.
  EXPECT_EQ(EncodeRatings({"", "abc", "254", "0", "2", "255"}), "FFFF0AFE000A02FF0AFF");
}

TEST(LoopPictures, EachLoopKindShowsItsStates) {
  // Security loop with the default thresholds (positions) and both zones normally open.
  const std::array<int, 5> t{0, 228, 371, 487, 759};
  const struct {
    int live;
    bool firstClosed, secondClosed;
    S first, second;
  } security[] = {
      {0, false, false, S::Fault, S::Fault},         {100, false, false, S::Idle, S::Idle},
      {300, false, false, S::Triggered, S::Idle},    {400, false, false, S::Idle, S::Triggered},
      {600, false, false, S::Triggered, S::Triggered}, {600, true, true, S::Idle, S::Idle},
      {759, false, false, S::Fault, S::Fault},       {228, false, true, S::Idle, S::Triggered},
  };
  // Security view: 0, equal to the first threshold, and 759, equal to the last, both show a fault.
  // 228, equal to T1, still counts with the band below it, so only the normally closed second
  // detector shows triggered.
  for (const auto& c : security) {
    const TLoopPictures p = SecurityLoopPictures(c.live, t, c.firstClosed, c.secondClosed);
    EXPECT_EQ(p.first, c.first) << c.live;
    EXPECT_EQ(p.second, c.second) << c.live;
  }
  const std::array<int, 4> f{0, 199, 541, 755};
  const std::tuple<int, S, S> fire[] = {{0, S::Fault, S::Fault},    {100, S::Idle, S::Idle},
                                        {199, S::Triggered, S::Idle}, {541, S::Triggered, S::Triggered},
                                        {755, S::Fault, S::Fault}};
  // Fire view: 199 and 541, each equal to a threshold, already count with the band above it,
  // unlike the security view; 0 and 755 show a fault.
  for (const auto& [live, first, second] : fire) {
    EXPECT_EQ(FireLoopPictures(live, f).first, first) << live;
    EXPECT_EQ(FireLoopPictures(live, f).second, second) << live;
  }
  // Plain switches: an open line is an open switch, 80 kOhm and more a fault.
  const std::tuple<int, bool, S> plain[] = {{0, false, S::Idle},   {1, false, S::Fault}, {15, false, S::Fault},
                                            {400, false, S::Idle},  {700, false, S::Triggered},
                                            {700, true, S::Idle},  {0, true, S::Triggered}};
  // Only the second picture is checked. A closed switch swaps idle and triggered, so 0 with the
  // switch closed is triggered, while 1 and 15 are faults.
  for (const auto& [live, closed, shown] : plain) EXPECT_EQ(PlainLoopPictures(live, closed).second, shown) << live;
}

TEST(LoopPage, TheTwoViewsOfALoopFollowEachOther) {
  TShell shell("./");
  TformACP& page = Loops(shell);
  page.SetDefaults();
  EXPECT_EQ(page.tsn[1].Thumbs(), (std::vector<int>{0, 228, 371, 487, 759}));
  // The fire view has four thumbs, the security view's thumbs without the fourth, 487.
  EXPECT_EQ(page.ts2n[1].Thumbs(), (std::vector<int>{0, 228, 371, 759}));
  EXPECT_EQ(Cp1251ToUtf8(page.etNormn[1].Text()), "5,59");
  // The user drags the security view.
  page.tsn[2].DragThumbs({0, 199, 371, 487, 755});
  EXPECT_EQ(Cp1251ToUtf8(page.etZAMn[2].Text()), "6,5");
  EXPECT_EQ(page.etNormn[2].Text(), "6,5");
  EXPECT_EQ(page.ts2n[2].Thumbs(), (std::vector<int>{0, 199, 371, 755}));
  // ... and the fire view: the two middle security thresholds meet.
  page.ts2n[3].DragThumbs({0, 199, 541, 755});
  // Moving the fire view's middle thumb to 541 sets both middle security thresholds to 541, so
  // that text shows twice; a higher position reads as fewer kOhm.
  EXPECT_EQ(Texts(page.SecurityTexts(3)), (std::vector<std::string>{"обрыв", "6,5", "1,94", "1,94", "1,18"}));
  EXPECT_EQ(page.tsn[3].Thumbs(), (std::vector<int>{0, 199, 541, 541, 755}));
  // A rating above 254 is kept as 254.
  page.etNomZone1[1].SetText("300");
  EXPECT_EQ(page.etNomZone1[1].Text(), "254");
}

TEST(LoopPage, ASettingsFileRebuildsTheSlidersFromTheTexts) {
  TShell shell("./");
  TformACP& page = Loops(shell);
  page.SetDefaults();
  page.etKOMtsn[1].SetText("2,24");
  TIniFile ini;
  // 6,5 kOhm is position 199, so the second security thumb moves from 228 to 199; 1,12 kOhm on
  // loop 2 gives fire thumb 770.
  ini.WriteString("formACP", "etZAMn1", "6,5");
  ini.WriteString("formACP", "etAlarmn2", "1,12");
  ini.WriteString("formACP", "rzt1", "1");
  page.LoadFromIni(ini);
  EXPECT_EQ(page.tsn[1].Thumbs(), (std::vector<int>{0, 199, 371, 487, 759}));
  EXPECT_EQ(page.ts2n[2].Thumbs()[3], 770);
  EXPECT_EQ(Cp1251ToUtf8(page.etKOMtsn[1].Text()), "обрыв");  // no live value yet
  // The loop type from the file reshapes the page.
  EXPECT_TRUE(page.PlainSwitches());
  EXPECT_FALSE(page.URL2.Visible());
  EXPECT_EQ(page.etNomZone1[2].Text(), "8");  // the file has no rating: kept

  // A threshold a file brings passes the texts' rule, which every text the panel's values
  // give passes too.
  for (int v = 0; v <= 0xFFF; ++v) EXPECT_TRUE(KiloOhmText(LoopValueToText(v, false))) << v;
  const std::pair<const char*, bool> texts[] = {{"обрыв", true}, {"1,12", true}, {"12", true}, {"", true},
                                                {"-120,75", true}, {"abc", false}, {"1.5", false}, {"-", false}, {"1,", false},
                                                // No device value gives them: their writes would carry no number.
                                                {"-1", false}, {"-0,5", false}};
  // Each text is checked alone as etZAMn1 through CheckFile. An empty text and the open-line text
  // pass, while a point instead of a comma, a trailing comma and a bare minus are reported.
  for (const auto& [text, taken] : texts) {
    TIniFile bad;
    bad.WriteString("formACP", "etZAMn1", W(text));
    std::vector<TFileProblem> problems;
    page.CheckFile(bad, problems);
    EXPECT_EQ(problems.empty(), taken) << text;
  }
}

TEST(LoopsOnPanel, ThresholdsRatingsAndTypeAreRead) {
  TPageRig rig;
  ASSERT_TRUE(rig.Connect());
  TformACP& page = Loops(rig.shell);
  // +t10 is panel loop 1's first threshold: 0D6 is 214, position 199 after the offset of 15, which
  // shows on page loop 2 as 6,5. Page loop n is panel loop n-1.
  rig.Preset("+t10=0D6");
  rig.ReadPage("formACP");
  EXPECT_EQ(Texts(page.SecurityTexts(1)), (std::vector<std::string>{"обрыв", "5,59", "3,16", "2,24", "1,17"}));
  EXPECT_EQ(page.tsn[1].Thumbs(), (std::vector<int>{0, 228, 371, 487, 759}));
  EXPECT_EQ(page.ts2n[1].Thumbs(), (std::vector<int>{0, 228, 371, 759}));
  EXPECT_EQ(Cp1251ToUtf8(page.etKZn[2].Text()), "6,5");
  EXPECT_EQ(page.etNomZone1[3].Text(), "8");
  EXPECT_TRUE(rig.shell.Failures().empty());

  // The ratings reply is fixed so that only the loop-type reply changes between reads.
  rig.panel.Parameters().Override("M", [](const sim::TCommand&) { return sim::TAnswer::Ok("FF050A08FF0A02020AFF"); });
  const std::pair<const char*, bool> types[] = {{"1", true}, {"10", true}, {"0", false}, {"", false}, {"2", false}};
  // The replies 1 and 10 select plain switches, while 0, an empty reply and 2 select the other
  // type; exactly one of the two radio buttons ends up checked each time.
  for (const auto& [reply, plain] : types) {
    const std::string answer = reply;
    rig.panel.Parameters().Override("T", [answer](const sim::TCommand&) { return sim::TAnswer::Ok(answer); });
    rig.ReadPage("formACP");
    EXPECT_EQ(page.rzt1.Checked(), plain) << reply;
    EXPECT_EQ(page.rzt0.Checked(), !plain) << reply;
  }
  // The fields go loop by loop, first zone then second, matching the order of the pairs in the
  // reply.
  const std::vector<std::string> ratings{page.etNomZone1[1].Text(), page.etNomZone2[1].Text(), page.etNomZone1[2].Text(),
                                         page.etNomZone2[2].Text(), page.etNomZone1[3].Text(), page.etNomZone2[3].Text()};
  EXPECT_EQ(ratings, (std::vector<std::string>{"", "5", "8", "", "2", "2"}));
}

TEST(LoopsOnPanel, ABrokenThresholdReplyEndsTheRead) {
  TPageRig rig;
  ASSERT_TRUE(rig.Connect());
  TformACP& page = Loops(rig.shell);
  // t0 is well formed and t1 has a double space, so the read stops at t1: no t2, M or T request
  // goes out, and the thresholds already taken stay on the page.
  rig.panel.Parameters().Override("t0", [](const sim::TCommand&) { return sim::TAnswer::Ok("00F 0D6 182 1F6 306"); });
  rig.panel.Parameters().Override("t1", [](const sim::TCommand&) { return sim::TAnswer::Ok("00F 0F3  182 1F6 306"); });
  const std::size_t mark = rig.Mark();
  rig.ReadPage("formACP");
  EXPECT_EQ(rig.SentSince(mark), (std::vector<std::string>{"+t0", "+t1"}));
  // 0D6 from t0 shows as 6,5, so the first reply was applied before the second one failed.
  EXPECT_EQ(Cp1251ToUtf8(page.etZAMn[1].Text()), "6,5");
  EXPECT_TRUE(Logged(rig.shell, "Ошибка при чтении настроек шлейфов!"));
  EXPECT_FALSE(rig.shell.Failures().empty());
}

TEST(LoopsOnPanel, TheTextsAreWhatIsWritten) {
  TPageRig rig;
  ASSERT_TRUE(rig.Connect());
  TformACP& page = Loops(rig.shell);
  page.SetDefaults();
  std::size_t mark = rig.Mark();
  rig.WritePage("formACP");
  std::vector<std::string> expected;
  // The defaults send fifteen threshold writes, loop by loop and threshold by threshold, then the
  // ratings and then the loop type.
  for (const char* loop : {"0", "1", "2"})
    for (const auto& [k, v] : {std::pair{"0", "00F"}, {"1", "0F3"}, {"2", "182"}, {"3", "1F6"}, {"4", "306"}})
      expected.push_back(std::string("+t") + loop + k + "=" + v);
  expected.push_back("+M=08050A08050A08050AFF");
  expected.push_back("+T=0");
  EXPECT_EQ(rig.SentSince(mark), expected);
  EXPECT_TRUE(rig.shell.Failures().empty());

  // Each edited text maps to a write: the open-line text to 00F, 1,12 to 311 and an empty text
  // still to a value. An empty rating goes as FF and 300 as FE.
  page.etKZn[1].SetText(W("обрыв"));
  page.etZAMn[1].SetText("1,12");
  page.etZAM2n[1].SetText("");
  page.etNomZone1[1].SetText("");
  page.etNomZone2[1].SetText("300");
  page.rzt1.SetChecked(true);
  mark = rig.Mark();
  rig.WritePage("formACP");
  const auto sent = rig.SentSince(mark);
  for (const char* line : {"+t00=00F", "+t01=311", "+t02=7AB", "+M=FFFE0A08050A08050AFF", "+T=1"})
    EXPECT_NE(std::find(sent.begin(), sent.end(), line), sent.end()) << line;
  // Reading back shows that the panel kept 254 and the plain type.
  rig.ReadPage("formACP");
  EXPECT_EQ(page.etNomZone2[1].Text(), "254");
  EXPECT_TRUE(page.rzt1.Checked());
}

TEST(LoopsOnPanel, AThresholdNoWriteCanCarryIsNotSent) {
  TPageRig rig;
  ASSERT_TRUE(rig.Connect());
  TformACP& page = Loops(rig.shell);
  page.SetDefaults();
  // -1 has no device value, so +t01= is held back while the other thresholds still go out, and the
  // failure names +t01.
  page.etZAMn[1].SetText("-1");
  const std::size_t mark = rig.Mark();
  rig.WritePage("formACP");
  const auto sent = rig.SentSince(mark);
  EXPECT_NE(std::find(sent.begin(), sent.end(), "+t00=00F"), sent.end());
  for (const std::string& line : sent) EXPECT_NE(line.rfind("+t01=", 0), 0u) << line;
  ASSERT_FALSE(rig.shell.Failures().empty());
  EXPECT_EQ(rig.shell.Failures().front().command, "+t01");
}

TEST(LoopsOnPanel, ARatingsReplyOfAnotherLengthIsAFailedReadNeverWrittenAsNotSet) {
  TPageRig rig;
  ASSERT_TRUE(rig.Connect());
  TformACP& page = Loops(rig.shell);
  // Writes to M succeed, but reads get a 19-character reply: one failure on +M, and the resistor
  // label turns red.
  rig.panel.Parameters().Override("M", [](const sim::TCommand& c) {
    return c.write ? sim::TAnswer::Ok() : sim::TAnswer::Ok("08050A08050A08050AF");
  });
  rig.ReadPage("formACP");
  ASSERT_EQ(rig.shell.Failures().size(), 1u);
  EXPECT_EQ(rig.shell.Failures().front().command, "+M");
  EXPECT_EQ(page.lbResistors.FontColor(), "clRed");

  std::size_t mark = rig.Mark();
  rig.WritePage("formACP");
  // The ratings were never read, so the write sends no +M= at all rather than six not-set ratings,
  // and it logs why.
  for (const std::string& line : rig.WritesSince(mark)) EXPECT_NE(line.rfind("+M=", 0), 0u) << line;
  EXPECT_TRUE(rig.Sent("+t00=00F"));  // the rest of the page goes
  ASSERT_FALSE(rig.shell.Failures().empty());
  EXPECT_EQ(rig.shell.Failures().front().command, "+M");
  EXPECT_TRUE(Logged(rig.shell, "Не отправлено +M=: номиналы резисторов не прочитаны из панели"));

  // What the installer gives after the failure goes: all six ratings, which the write sends together.
  for (int n = 1; n <= 3; ++n) {
    page.etNomZone1[n].SetText("7");
    page.etNomZone2[n].SetText("3");
  }
  mark = rig.Mark();
  rig.WritePage("formACP");
  const auto writes = rig.WritesSince(mark);
  // 7 and 3 in each loop give 07 03 0A three times, then FF, and the earlier +M failure is gone
  // from the list.
  EXPECT_NE(std::find(writes.begin(), writes.end(), "+M=07030A07030A07030AFF"), writes.end());
  for (const auto& failure : rig.shell.Failures()) EXPECT_NE(failure.command, "+M") << TShell::FailureText(failure);
}

TEST(LoopsOnPanel, LiveValuesMoveTheMarkersWhileThePageIsShown) {
  TPageRig rig;
  ASSERT_TRUE(rig.Connect());
  TformACP& page = Loops(rig.shell);
  // The live reply holds one value per loop and a fourth field; 00F, 311 and 12C become positions
  // 0, 770 and 285 after the offset of 15.
  rig.Preset("+cl=00F 311 12C 0");
  rig.shell.ShowPage("formACP");
  // 2600 ms lets at least one +c0 poll run while the page is shown.
  rig.RunFor(2600);
  EXPECT_GE(rig.Count("+c0"), 1);
  EXPECT_EQ(page.tsn[1].Position(), 0);
  EXPECT_EQ(Cp1251ToUtf8(page.etKOMtsn[1].Text()), "обрыв");
  EXPECT_EQ(page.ts2n[2].Position(), 770);
  EXPECT_EQ(page.etKOMts2n[2].Text(), "1,12");
  EXPECT_EQ(page.tsn[3].Position(), 300 - 15);
  // Marker at 285: between T1 and T2, detector 1 closed - triggered when normally open.
  EXPECT_EQ(page.Pictures(3).first, S::Triggered);
  EXPECT_EQ(page.Pictures(3).second, S::Idle);
  // Another page: no more polls.
  rig.shell.ShowPage("formCommon");
  // After 300 ms for any poll already under way, the count must not grow over the next 2500 ms.
  rig.RunFor(300);
  const long polls = rig.Count("+c0");
  rig.RunFor(2500);
  EXPECT_EQ(rig.Count("+c0"), polls);
}

TEST(LoopsOnPanel, AfterAReadAWriteOfOnlyWhatChangedSendsJustThat) {
  // Each case gives a label, an optional rig step, an optional page edit, and the exact lines the
  // changed-only write must send; 3,5 kOhm on panel loop 1's third threshold sends 165 alone.
  const TChangedOnlyCase cases[] = {
      {"a threshold", nullptr, [](TPageSet& p) { p.Get<TformACP>()->etZAM2n[2].SetText("3,5"); }, {"+t12=165"}},
      {"a rating", nullptr, [](TPageSet& p) { p.Get<TformACP>()->etNomZone2[3].SetText("6"); },
       {"+M=08050A08050A08060AFF"}},
      {"the loop type", nullptr, [](TPageSet& p) { p.Get<TformACP>()->rzt1.SetChecked(true); }, {"+T=1"}},
      // 194 shows as 2,99 kOhm, which is 193: what the page shows is sent, the panel has another.
      {"a threshold its text rounds", [](TPageRig& rig) { rig.Preset("+t12=194"); }, nullptr, {"+t12=193"}},
      {"a loop type the page does not know", Answering("T", "2"), nullptr, {"+T=0"}},
      // A read that failed leaves the loop's thresholds unread: one threshold typed does not
      // make the cleared others the panel's, so the loop's thresholds are not sent, and said so.
      {"thresholds not read", RefusedAfterARead("formACP", "+t1"),
       [](TPageSet& p) { p.Get<TformACP>()->etZAM2n[2].SetText("3,16"); }, {"not sent: +t1"}},
      {"ratings not read", RefusedAfterARead("formACP", "+M"),
       [](TPageSet& p) {
         // All six ratings are typed because a failed ratings read leaves them unknown, and the
         // write sends them only together.
         for (int n = 1; n <= 3; ++n) {
           p.Get<TformACP>()->etNomZone1[n].SetText("8");
           p.Get<TformACP>()->etNomZone2[n].SetText("5");
         }
       },
       {"+M=08050A08050A08050AFF"}},
      {"loop type not read", RefusedAfterARead("formACP", "+T"), nullptr, {"+T=0"}},
  };
  // Each case runs on its own through WriteChangedAfterRead, and the whole list it returns is
  // compared.
  for (const TChangedOnlyCase& c : cases) EXPECT_EQ(test::WriteChangedAfterRead("formACP", c), c.sent) << c.what;
}

}  // namespace
}  // namespace zorvan
