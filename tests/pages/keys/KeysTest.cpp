// The codes page: the code field's rule, the tidying of the slots, the clash with the master
// user code, and the reads and writes against the virtual panel.
#include <gtest/gtest.h>

#include "base/Cp1251.h"
#include "link/Clock.h"
#include "pages/Rules.h"
#include "pages/keyboard/Keyboard.h"
#include "pages/keys/Keys.h"
#include "pages/shleif/Shleif.h"
#include "tests/pages/PageRig.h"

namespace zorvan {
namespace {

using test::Answering;
using test::RefusedAfterARead;
using test::TChangedOnlyCase;
using test::TPageRig;

TformKeys& Page(TShell& shell) { return *shell.PageSet().Get<TformKeys>(); }

TCodeSlot Slot(const char* code, unsigned mask, bool duress = false) { return {code, mask, duress}; }

TEST(CodesPage, ACodeIsAlwaysFourDigits) {
  const std::pair<const char*, const char*> typed[] = {
      {"12", "0012"}, {" 1 2", "0102"}, {"", "0000"}, {"5281", "5281"}, {"0", "0000"},
      // Two digits typed over a whole masked field leave two blanks after them.
      {"12  ", "0012"}, {"1 2 ", "0102"}, {"    ", "0000"}};
  TShell shell("./");
  TformKeys& page = Page(shell);
  for (const auto& [text, kept] : typed) {
    EXPECT_EQ(CodeText(text), kept) << text;
    // Kept as typed until the user leaves the field.
    page.etCode[3].SetText(text);
    EXPECT_EQ(page.etCode[3].Text(), text) << text;
    page.etCode[3].Exit();
    EXPECT_EQ(page.etCode[3].Text(), kept) << text;
    page.meMCode.SetText(text);
    page.meMCode.Exit();
    EXPECT_EQ(page.meMCode.Text(), kept) << text;
    // A settings file's code is shown with four digits at once.
    if (std::string_view(text).find(' ') != std::string_view::npos) continue;
    TIniFile ini;
    ini.WriteString("formKeys", "etCode4", text);
    page.LoadFromIni(ini);
    EXPECT_EQ(page.etCode[4].Text(), kept) << text;
  }
}

TEST(CodesPage, TidyingFreesLaterDuplicatesAndPacksUsedSlotsToTheFront) {
  struct TCase {
    const char* what;
    TCodeSlots slots;
    int used;
    TCodeSlots tidy;
  };
  const TCase cases[] = {
      {"slot 2 free", {Slot("1111", 0x03), Slot("0000", 0), Slot("3333", 0x04, true)}, 2,
       {Slot("1111", 0x03), Slot("3333", 0x04, true)}},
      {"same code twice", {Slot("1111", 0x01), Slot("1111", 0x02, true), Slot("2222", 0x01)}, 2,
       {Slot("1111", 0x01), Slot("2222", 0x01)}},
      // A free slot's code does not count as a duplicate.
      {"free slot with a code", {Slot("1111", 0), Slot("1111", 0x01)}, 1, {Slot("1111", 0x01)}},
      {"none used", {}, 0, {}},
  };
  for (const TCase& c : cases) {
    TCodeSlots slots = c.slots;
    EXPECT_EQ(TidyCodeSlots(slots), c.used) << c.what;
    EXPECT_EQ(slots, c.tidy) << c.what;
  }
}

TEST(CodesPage, PanelRecordsOfACode) {
  EXPECT_EQ(CodeRecord(Slot("5281", 0x05)), "5281050");
  EXPECT_EQ(CodeRecord(Slot("0042", 0x3F, true)), "00423F1");
  const std::pair<const char*, std::optional<TCodeSlot>> replies[] = {
      {"5281 010", Slot("5281", 0x01)},
      {" 1679 3F1 ", Slot("1679", 0x3F, true)},
      {"1679 0a0", Slot("1679", 0x0A)},
      {"16x9 010", std::nullopt},
      {"1679 0G0", std::nullopt},
      {"1679 01", std::nullopt},
  };
  for (const auto& [reply, slot] : replies) EXPECT_EQ(ParseCodeRecord(reply), slot) << reply;
}

TEST(CodesPage, DefaultsAndTheBlockingGroupOnEachPanel) {
  TShell shell("./");
  TformKeys& page = Page(shell);
  // Before any file: free slots and the factory master user code, which clash with nothing.
  EXPECT_EQ(page.etCode[1].Text(), "0000");
  EXPECT_EQ(page.meMCode.Text(), "5311");
  page.IgnoreCheck.SetChecked(true);
  page.etCode[5].SetText("7777");
  page.SetDefaults();
  EXPECT_EQ(page.etCode[1].Text(), "5281");
  EXPECT_EQ(page.etCode[2].Text(), "1679");
  EXPECT_EQ(page.etCode[5].Text(), "0000");
  EXPECT_TRUE(page.cbRazd[1][1].Checked());
  EXPECT_TRUE(page.cbRazd[2][1].Checked());
  EXPECT_FALSE(page.cbRazd[1][2].Checked());
  EXPECT_TRUE(page.cbForce[2].Checked());
  EXPECT_FALSE(page.cbForce[1].Checked());
  EXPECT_EQ(page.meMCode.Text(), "5311");
  EXPECT_EQ(page.IgnoreEdit.Text(), "");
  EXPECT_TRUE(page.IgnoreCheck.Checked());  // the defaults leave it

  struct TCase {
    TPanelIdentity panel;
    bool before, after, supported;
  };
  const TCase cases[] = {
      {{9, 5, 12}, false, true, true},   {{9, 3, 2}, false, true, true},    {{9, 3, 999}, false, true, true},
      {{9, 5, 1}, true, false, false},   {{9, 3, 1000}, true, false, false}, {{9, 0, 12}, false, false, false},
      {{9, 0, 12}, true, true, false},   {{101, 0, 0}, false, true, true},   {{7, 5, 12}, true, true, false},
  };
  for (const TCase& c : cases) {
    page.BlockGroup.SetVisible(c.before);
    page.AdaptToPanel(c.panel);
    EXPECT_EQ(page.BlockGroup.Visible(), c.after) << c.panel.family << "." << c.panel.variant << "." << c.panel.build;
    EXPECT_EQ(BlockingSupported(c.panel), c.supported) << c.panel.family << "." << c.panel.variant << "." << c.panel.build;
  }
}

TEST(CodesPage, PartitionsWithoutZonesAndTwentyFourHourOnesCannotHaveCodes) {
  TShell shell("./");
  TformKeys& page = Page(shell);
  for (int c = 1; c <= kCodeSlots; ++c)
    for (int p = 1; p <= kPartitions; ++p) page.cbRazd[c][p].SetChecked(true);
  page.cbRazd[4][1].SetChecked(false);
  // Partition 2 has no zone, partition 3 is a 24-hour partition.
  const std::array<bool, 6> inUse{true, false, true, true, true, true};
  const std::array<bool, 6> is24h{false, false, true, false, false, false};
  ApplyCodePartitions(page, inUse, is24h);
  for (int c = 1; c <= kCodeSlots; ++c)
    for (int p = 1; p <= kPartitions; ++p) {
      const bool allowed = p != 2 && p != 3;
      EXPECT_EQ(page.cbRazd[c][p].Enabled(), allowed) << c << p;
      EXPECT_EQ(page.cbRazd[c][p].Checked(), allowed && !(c == 4 && p == 1)) << c << p;
    }
  // Partition 2 gets a zone: its boxes are usable again and stay clear until checked.
  ApplyCodePartitions(page, {true, true, true, true, true, true}, is24h);
  EXPECT_TRUE(page.cbRazd[1][2].Enabled());
  EXPECT_FALSE(page.cbRazd[1][2].Checked());
  EXPECT_FALSE(page.cbRazd[1][3].Enabled());
}

struct TCodesRig : TPageRig {
  explicit TCodesRig(std::string version = "09.005.012") : TPageRig(test::Unthrottled(std::move(version)), "codes") {
    view.onAsk = [this](const TQuestion& q) {
      asked.push_back(Cp1251ToUtf8(q.caption) + "|" + Cp1251ToUtf8(q.text));
      return TAnswer::Ok;
    };
  }
  TformKeys& page = Page(shell);
  std::vector<std::string> asked;

  void Use(int c, std::initializer_list<int> partitions, const char* code, bool duress = false) {
    for (int p = 1; p <= kPartitions; ++p) page.cbRazd[c][p].SetChecked(false);
    for (int p : partitions) page.cbRazd[c][p].SetChecked(true);
    page.etCode[c].SetText(code);
    page.cbForce[c].SetChecked(duress);
  }
  void FreeAll() {
    for (int c = 1; c <= kCodeSlots; ++c) Use(c, {}, "0000");
  }
};

TEST(CodesOnPanel, UsedCodesArePackedAndDuplicatesWrittenOnce) {
  TCodesRig rig;
  ASSERT_TRUE(rig.Connect());
  TformKeys& page = rig.page;
  rig.FreeAll();
  page.meMCode.SetText("5311");
  rig.Use(1, {1, 2}, "1234");
  rig.Use(3, {3}, "4321", true);
  rig.Use(4, {1}, "1234");  // the same code as slot 1
  rig.Use(6, {6}, "77");
  page.IgnoreCheck.SetChecked(false);
  std::size_t mark = rig.Mark();
  rig.WritePage("formKeys");
  EXPECT_EQ(rig.WritesSince(mark), (std::vector<std::string>{"+k=3", "+fmw=5311", "+k0=1234030", "+k1=4321041",
                                                         "+k2=0077200", "+Tb=0000"}));
  EXPECT_TRUE(rig.asked.empty());
  EXPECT_TRUE(rig.shell.Failures().empty());
  // The page shows what the panel now holds.
  EXPECT_EQ(page.etCode[2].Text(), "4321");
  EXPECT_TRUE(page.cbRazd[2][3].Checked());
  EXPECT_TRUE(page.cbForce[2].Checked());
  EXPECT_EQ(page.etCode[3].Text(), "0077");
  EXPECT_TRUE(page.cbRazd[3][6].Checked());
  for (int c = 4; c <= kCodeSlots; ++c) {
    EXPECT_EQ(page.etCode[c].Text(), "0000") << c;
    for (int p = 1; p <= kPartitions; ++p) EXPECT_FALSE(page.cbRazd[c][p].Checked()) << c << p;
  }

  // Read back into a cleared page: the same three codes, the rest empty.
  rig.FreeAll();
  page.meMCode.SetText("0000");
  rig.ReadPage("formKeys");
  EXPECT_EQ(page.meMCode.Text(), "5311");
  EXPECT_EQ(page.etCode[1].Text(), "1234");
  EXPECT_TRUE(page.cbRazd[1][1].Checked());
  EXPECT_TRUE(page.cbRazd[1][2].Checked());
  EXPECT_FALSE(page.cbForce[1].Checked());
  EXPECT_EQ(page.etCode[2].Text(), "4321");
  EXPECT_TRUE(page.cbForce[2].Checked());
  EXPECT_EQ(page.etCode[4].Text(), "0000");
  EXPECT_TRUE(rig.shell.Failures().empty());
}

// The line lost at each step of a codes write: the message names every command the panel
// carried out, as received or, when its answer was lost with the line, as possibly received;
// and it never names as received one the panel did not get.
TEST(CodesOnPanel, ALineLostAtAnyStepOfAWriteSaysExactlyWhatThePanelMayHold) {
  const std::vector<std::string> steps{"+k=2", "+fmw=5311", "+k0=1234030", "+k1=4321041", "+Tb=0000"};
  // The command's name as the message shows it, in brackets.
  auto named = [](const std::string& line) {
    std::string name = line.substr(0, line.find('='));
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
  };
  for (const auto kind : {sim::TFaultKind::CloseLine, sim::TFaultKind::LostBeforeAnswer})
    for (const std::string& lost : steps) {
      const bool carriedOut = kind == sim::TFaultKind::LostBeforeAnswer;
      SCOPED_TRACE(lost + (carriedOut ? ", carried out" : ", not received"));
      TScopedTimeScale fast(0.05);
      TCodesRig rig;
      ASSERT_TRUE(rig.Connect());
      rig.FreeAll();
      rig.page.meMCode.SetText("5311");
      rig.Use(1, {1, 2}, "1234");
      rig.Use(2, {3}, "4321", true);
      rig.page.IgnoreCheck.SetChecked(false);
      const std::size_t mark = rig.Mark();
      rig.panel.AddFault({kind, lost, 1});
      rig.shell.ShowPage("formKeys");
      rig.shell.WritePage();
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      while (rig.shell.Connected() && std::chrono::steady_clock::now() < until) rig.Tick();
      ASSERT_FALSE(rig.shell.Connected());
      ASSERT_EQ(rig.view.errors.size(), 1u);
      const std::string text = Cp1251ToUtf8(rig.view.errors[0]);
      const std::string maybeHead = "Ответ панели не пришёл, панель могла получить и это:";
      const std::size_t maybeAt = std::min(text.find(maybeHead), text.size());
      auto upper = [](std::string part) {
        for (char& c : part) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return part;
      };
      const std::string confirmed = upper(text.substr(0, maybeAt)), maybe = upper(text.substr(maybeAt));
      std::vector<std::string> held = rig.WritesSince(mark);
      if (!carriedOut) held.pop_back();
      ASSERT_EQ(held.size(), static_cast<std::size_t>(std::find(steps.begin(), steps.end(), lost) - steps.begin()) +
                                 (carriedOut ? 1 : 0));
      for (const std::string& step : steps) {
        const bool onPanel = std::find(held.begin(), held.end(), step) != held.end();
        const bool saidReceived = confirmed.find("(" + named(step) + ")") != std::string::npos;
        const bool saidMaybe = maybe.find("(" + named(step) + ")") != std::string::npos;
        EXPECT_FALSE(saidReceived && !onPanel) << step << "\n" << text;
        EXPECT_TRUE(!onPanel || saidReceived || saidMaybe) << step << "\n" << text;
        // The command on the line when it went is the only one whose fate is unknown.
        EXPECT_EQ(saidMaybe, step == lost) << step << "\n" << text;
      }
    }
}

TEST(CodesOnPanel, AClashAsksTheUserAndWritesNoCode) {
  TCodesRig rig;
  ASSERT_TRUE(rig.Connect());
  TformKeys& page = rig.page;
  const std::string caption = "Внимание! \"Коды\" не записаны.";
  const std::string text =
      "Код для программирования совпадает с кодом постановки/снятия.\n\rИзмените код постановки/снятия или код для "
      "программирования\n\rи перезапишите \"Коды\".";
  struct TCase {
    const char* what;
    const char* master;
    bool allUsed;
  };
  // A master code equal to a used code; "0000" while a slot is free (its empty code clashes).
  const TCase cases[] = {{"equal to a used code", "4321", true}, {"0000 with a free slot", "0000", false}};
  for (const TCase& c : cases) {
    rig.asked.clear();
    for (int s = 1; s <= kCodeSlots; ++s) rig.Use(s, {1}, std::to_string(4320 + s).c_str());
    if (!c.allUsed) rig.Use(kCodeSlots, {}, "0000");
    page.meMCode.SetText(c.master);
    page.IgnoreCheck.SetChecked(true);
    page.IgnoreEdit.SetText("60");
    const std::size_t mark = rig.Mark();
    rig.WritePage("formKeys");
    // The blocking is still written; nothing of the codes is.
    EXPECT_EQ(rig.WritesSince(mark), (std::vector<std::string>{"+Tb=003C"})) << c.what;
    ASSERT_EQ(rig.asked.size(), 1u) << c.what;
    EXPECT_EQ(rig.asked[0], caption + "|" + text) << c.what;
    EXPECT_FALSE(rig.shell.Failures().empty()) << c.what;
  }
  // With all ten slots used, "0000" clashes with nothing.
  rig.asked.clear();
  for (int s = 1; s <= kCodeSlots; ++s) rig.Use(s, {1}, std::to_string(4320 + s).c_str());
  page.meMCode.SetText("0000");
  const std::size_t mark = rig.Mark();
  rig.WritePage("formKeys");
  EXPECT_TRUE(rig.asked.empty());
  EXPECT_EQ(rig.WritesSince(mark).front(), "+k=A");
  EXPECT_TRUE(rig.Sent("+k9=4330010"));
}

TEST(CodesOnPanel, AFreeSecondSlotMovesTheThirdCodeUp) {
  TCodesRig rig;
  ASSERT_TRUE(rig.Connect());
  rig.FreeAll();
  rig.page.meMCode.SetText("5311");
  rig.Use(1, {1, 2}, "1234");
  rig.Use(3, {3}, "4321", true);
  const std::size_t mark = rig.Mark();
  rig.WritePage("formKeys");
  EXPECT_EQ(rig.WritesSince(mark), (std::vector<std::string>{"+k=2", "+fmw=5311", "+k0=1234030", "+k1=4321041", "+Tb=0000"}));
  EXPECT_EQ(rig.page.etCode[2].Text(), "4321");
  EXPECT_TRUE(rig.page.cbRazd[2][3].Checked());
  EXPECT_EQ(rig.page.etCode[3].Text(), "0000");
  EXPECT_FALSE(rig.page.cbRazd[3][3].Checked());
}

TEST(CodesOnPanel, ABoxOfADisabledPartitionCountsAsClear) {
  TCodesRig rig;
  ASSERT_TRUE(rig.Connect());
  TformKeys& page = rig.page;
  rig.FreeAll();
  page.meMCode.SetText("5311");
  rig.Use(1, {2}, "1111");
  rig.Use(2, {1, 2}, "2222");
  page.cbRazd[1][2].SetEnabled(false);
  page.cbRazd[2][2].SetEnabled(false);
  const std::size_t mark = rig.Mark();
  rig.WritePage("formKeys");
  EXPECT_EQ(rig.WritesSince(mark), (std::vector<std::string>{"+k=1", "+fmw=5311", "+k0=2222010", "+Tb=0000"}));
  EXPECT_FALSE(page.cbRazd[1][2].Checked());
  EXPECT_FALSE(page.cbRazd[2][2].Checked());
  EXPECT_EQ(page.etCode[1].Text(), "2222");
  EXPECT_EQ(page.etCode[2].Text(), "0000");
}

TEST(CodesOnPanel, ACodeTypedWithoutPartitionsIsNotDroppedUnasked) {
  struct TCase {
    TAnswer answer;
    std::vector<std::string> writes;
  } cases[] = {
      // "No": back to the page, nothing of it sent.
      {TAnswer::No, {}},
      // "Yes": the panel gets the other code; the one without partitions becomes a free slot.
      {TAnswer::Yes, {"+k=1", "+fmw=5311", "+k0=1111010", "+Tb=0000"}},
  };
  for (const TCase& c : cases) {
    TCodesRig rig;
    ASSERT_TRUE(rig.Connect());
    rig.FreeAll();
    rig.page.meMCode.SetText("5311");
    rig.Use(1, {1}, "1111");
    rig.Use(2, {}, "1234");
    rig.page.IgnoreCheck.SetChecked(false);
    std::vector<TAnswer> defaults;
    rig.view.onAsk = [&](const TQuestion& q) {
      rig.asked.push_back(Cp1251ToUtf8(q.text));
      defaults.push_back(q.defaultAnswer);
      return c.answer;
    };
    const std::size_t mark = rig.Mark();
    rig.WritePage("formKeys");
    EXPECT_EQ(rig.WritesSince(mark), c.writes);
    ASSERT_EQ(rig.asked.size(), 1u);
    EXPECT_NE(rig.asked[0].find("Для кодов №2 (1234) не выбран ни один раздел"), std::string::npos) << rig.asked[0];
    EXPECT_EQ(defaults, std::vector<TAnswer>{TAnswer::No});
    EXPECT_TRUE(test::Logged(rig.shell, " # Коды без разделов будут записаны как свободные (0000): №2 (1234)"));
    EXPECT_EQ(rig.shell.Failures().empty(), c.answer == TAnswer::Yes);
    // Refused, the page keeps what was typed.
    if (c.answer == TAnswer::No) {
      EXPECT_EQ(rig.page.etCode[2].Text(), "1234");
    }
  }
}

TEST(CodesOnPanel, ReadsOfCountsAndBlocking) {
  TCodesRig rig;
  ASSERT_TRUE(rig.Connect());
  TformKeys& page = rig.page;
  // Ten codes.
  rig.Preset("+k=A");
  for (int i = 0; i < kCodeSlots; ++i) rig.Preset("+k" + std::to_string(i) + "=" + std::to_string(1000 + i) + "011");
  rig.Preset("+Tb=003C");
  rig.ReadPage("formKeys");
  EXPECT_EQ(page.etCode[10].Text(), "1009");
  EXPECT_TRUE(page.cbForce[10].Checked());
  EXPECT_TRUE(page.IgnoreCheck.Checked());
  EXPECT_EQ(page.IgnoreEdit.Text(), "60");
  EXPECT_EQ(page.LIgnore1.FontColor(), "clBlue");
  EXPECT_EQ(page.LIgnore2.FontColor(), "clBlue");
  // None: every row is emptied; blocking off.
  rig.Preset("+k=0");
  rig.Preset("+Tb=0000");
  rig.ReadPage("formKeys");
  for (int c = 1; c <= kCodeSlots; ++c) {
    EXPECT_EQ(page.etCode[c].Text(), "0000") << c;
    EXPECT_FALSE(page.cbRazd[c][1].Checked()) << c;
    EXPECT_FALSE(page.cbForce[c].Checked()) << c;
  }
  EXPECT_FALSE(page.IgnoreCheck.Checked());
  EXPECT_EQ(page.LIgnore1.FontColor(), "clWindowText");
  EXPECT_EQ(page.LIgnore2.FontColor(), "clWindowText");
  EXPECT_TRUE(rig.shell.Failures().empty());

  // Answers the page cannot take leave the codes as they are and say so.
  const std::pair<const char*, const char*> bad[] = {{"xyz", "5555 010"}, {"B", "5555 010"}, {"1", "12 4 010"}};
  for (const auto& [count, record] : bad) {
    rig.page.etCode[1].SetText("4444");
    for (const auto& [command, reply] : {std::pair{"k", std::string(count)}, std::pair{"k0", std::string(record)}})
      rig.panel.Parameters().Override(command, [reply](const sim::TCommand&) { return sim::TAnswer::Ok(reply); });
    rig.ReadPage("formKeys");
    EXPECT_EQ(page.etCode[1].Text(), "4444") << count << " " << record;
    EXPECT_FALSE(rig.shell.Failures().empty()) << count << " " << record;
  }
}

TEST(CodesOnPanel, BlockingIsNeitherReadNorWrittenOnAPanelWithoutIt) {
  TCodesRig rig("09.004.012");
  ASSERT_TRUE(rig.Connect());
  rig.page.BlockGroup.SetVisible(true);
  rig.page.IgnoreCheck.SetChecked(true);
  rig.page.IgnoreEdit.SetText("60");
  rig.page.meMCode.SetText("5311");
  std::size_t mark = rig.Mark();
  rig.WritePage("formKeys");
  rig.ReadPage("formKeys");
  for (const std::string& line : rig.SentSince(mark)) EXPECT_EQ(line.rfind("+Tb", 0), std::string::npos) << line;
  EXPECT_TRUE(rig.page.BlockGroup.Visible());
}

// Write only what changed, after a read of the panel's codes: "5281" and "1679" (duress) for
// partition 1, master user code "5311", blocking off.
TEST(CodesOnPanel, AfterAReadOnlyTheChangedCommandIsSent) {
  auto use = [](TPageSet& pages, int c, std::initializer_list<int> partitions, const char* code, bool duress = false) {
    TformKeys& page = *pages.Get<TformKeys>();
    for (int p = 1; p <= kPartitions; ++p) page.cbRazd[c][p].SetChecked(false);
    for (int p : partitions) page.cbRazd[c][p].SetChecked(true);
    page.etCode[c].SetText(code);
    page.cbForce[c].SetChecked(duress);
  };
  // A read of the codes that failed shows none of them: the user types back what the panel
  // holds, which the read before it knew.
  auto typeBack = [use](TPageSet& pages) {
    use(pages, 1, {1}, "5281");
    use(pages, 2, {1}, "1679", true);
    pages.Get<TformKeys>()->meMCode.SetText("5311");
  };
  const std::vector<std::string> allCodes{"+k=2", "+fmw=5311", "+k0=5281010", "+k1=1679011"};
  const TChangedOnlyCase cases[] = {
      {"nothing", nullptr, nullptr, {}},
      {"the master user code", nullptr, [](TPageSet& p) { p.Get<TformKeys>()->meMCode.SetText("5312"); }, {"+fmw=5312"}},
      {"a partition of code 2", nullptr, [](TPageSet& p) { p.Get<TformKeys>()->cbRazd[2][3].SetChecked(true); },
       {"+k1=1679051"}},
      {"a third code", nullptr, [use](TPageSet& p) { use(p, 3, {2}, "2468"); }, {"+k=3", "+k2=2468020"}},
      // The second code moves up into the first slot.
      {"the first code freed", nullptr, [use](TPageSet& p) { use(p, 1, {}, "0000"); }, {"+k=1", "+k0=1679011"}},
      {"the blocking", nullptr,
       [](TPageSet& p) {
         p.Get<TformKeys>()->IgnoreCheck.SetChecked(true);
         p.Get<TformKeys>()->IgnoreEdit.SetText("60");
       },
       {"+Tb=003C"}},
      // Replies the page takes, though the write built from what it shows is not what the panel said.
      {"a mask beyond six partitions", Answering("k1", "1679 411"), nullptr, {"+k1=1679011"}},
      {"the blocking in two digits", Answering("Tb", "3C"), nullptr, {"+Tb=003C"}},
      {"the count in two digits", Answering("k", "02"), nullptr, {"+k=2"}},
      // A read that failed forgets what the one before it knew.
      {"a code not read", RefusedAfterARead("formKeys", "+k1"), typeBack, allCodes},
      {"the master user code not read", RefusedAfterARead("formKeys", "+fmr"), typeBack, allCodes},
      {"the blocking not read", RefusedAfterARead("formKeys", "+Tb"), nullptr, {"+Tb=0000"}},
  };
  for (const TChangedOnlyCase& c : cases) EXPECT_EQ(test::WriteChangedAfterRead("formKeys", c), c.sent) << c.what;
}

}  // namespace
}  // namespace zorvan

namespace zorvan {
namespace {

TEST(CodesAndKeyboardRules, APartitionNoZoneSelectsLeavesTheListsAndLocksItsCodeBoxes) {
  TShell shell("./");
  TformShleif& zones = *shell.PageSet().Get<TformShleif>();
  TformKeys& codes = Page(shell);
  TformKeyboard& keyboard = *shell.PageSet().Get<TformKeyboard>();
  for (int c = 1; c <= kCodeSlots; ++c)
    for (int p = 1; p <= kPartitions; ++p) codes.cbRazd[c][p].SetChecked(true);
  // Zones select partitions 1 and 3 only (item i stands for partition i + 1).
  for (int z = 1; z <= 6; ++z) zones.cbRazdNum[z].SetItemIndex(z == 2 ? 2 : 0);
  UpdatePartitionUsage(shell.PageSet());
  UpdateCodePartitions(shell.PageSet());
  EXPECT_EQ(keyboard.cbExit.Items(), (std::vector<std::string>{"1", "3"}));
  EXPECT_EQ(keyboard.cbPerimetr.Items(), (std::vector<std::string>{"1", "3"}));
  for (int c = 1; c <= kCodeSlots; ++c)
    for (int p = 1; p <= kPartitions; ++p) {
      const bool used = p == 1 || p == 3;
      EXPECT_EQ(codes.cbRazd[c][p].Enabled(), used) << c << p;
      EXPECT_EQ(codes.cbRazd[c][p].Checked(), used) << c << p;
    }
}

}  // namespace
}  // namespace zorvan
