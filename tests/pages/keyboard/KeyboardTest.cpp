// The keyboard page: the partition lists in settings files and on the panel, the emergency
// buttons' encoding.
#include <gtest/gtest.h>

#include "base/Cp1251.h"
#include "pages/Rules.h"
#include "pages/keyboard/Keyboard.h"
#include "tests/pages/PageRig.h"

namespace zorvan {
namespace {

using test::TPageRig;

TformKeyboard& Page(TShell& shell) { return *shell.PageSet().Get<TformKeyboard>(); }

// The items of a list with a "+" after each checked one: "1+,2,5+".
std::string Shown(const TControl& list) {
  std::string shown;
  for (int i = 0; i < static_cast<int>(list.Items().size()); ++i)
    shown += (i ? "," : "") + list.Items()[static_cast<std::size_t>(i)] + (list.ItemChecked(i) ? "+" : "");
  return shown;
}

void Check(TControl& list, std::initializer_list<const char*> items) {
  for (int i = 0; i < static_cast<int>(list.Items().size()); ++i) {
    bool on = false;
    for (const char* item : items) on = on || list.Items()[static_cast<std::size_t>(i)] == item;
    list.SetItemChecked(i, on);
  }
}

TEST(KeyboardPage, PartitionListsInASettingsFile) {
  TShell shell("./");
  TformKeyboard& page = Page(shell);
  page.SetDefaults();
  TIniFile ini;
  page.SaveToIni(ini);
  EXPECT_EQ(ini.ReadString("formKeyboard", "DATAcbPerimetr", ""), "1,2,3,4,5,6");
  EXPECT_EQ(ini.ReadString("formKeyboard", "LOGcbExit", ""), "0,0,0,0,0,0");
  EXPECT_EQ(ini.ReadString("formKeyboard", "cbMedic", ""), "2");

  struct TCase {
    const char* data;
    const char* log;
    const char* shown;
  };
  const TCase cases[] = {
      {"1,2,5", "0,1,1", "1,2+,5+"},
      {"1,2,5", "1", "1+,2,5"},  // a shorter LOG leaves the rest unchecked
      {"1,3,4", "1,0,0,0,1", "1+,3,4"},  // by position: "4" meets the third "0"
      {"", "", ""},
      {"1,9,x,2", "1,1,1,1", "1+,2+"},  // only partition digits become items
  };
  for (const TCase& c : cases) {
    TIniFile file;
    file.WriteString("formKeyboard", "DATAcbExit", c.data);
    file.WriteString("formKeyboard", "LOGcbExit", c.log);
    page.SetDefaults();
    page.LoadFromIni(file);
    EXPECT_EQ(Shown(page.cbExit), c.shown) << c.data << " / " << c.log;
    EXPECT_EQ(Shown(page.cbPerimetr), "1,2,3,4,5,6") << "a list without keys keeps its items";
  }
  // A saved list comes back as it was.
  page.SetPartitionItems(page.cbPerimetr, {1, 3, 4});
  Check(page.cbPerimetr, {"3"});
  TIniFile saved;
  page.SaveToIni(saved);
  EXPECT_EQ(saved.ReadString("formKeyboard", "DATAcbPerimetr", ""), "1,3,4");
  EXPECT_EQ(saved.ReadString("formKeyboard", "LOGcbPerimetr", ""), "0,1,0");
  page.SetPartitionItems(page.cbPerimetr, {1, 2, 3, 4, 5, 6});
  page.LoadFromIni(saved);
  EXPECT_EQ(Shown(page.cbPerimetr), "1,3+,4");
}

TEST(KeyboardPage, NewPartitionItemsKeepTheChecksOfPartitionsStillThere) {
  TShell shell("./");
  TformKeyboard& page = Page(shell);
  Check(page.cbExit, {"1", "3", "5"});
  TformKeyboard::SetPartitionItems(page.cbExit, {1, 2, 5});
  EXPECT_EQ(Shown(page.cbExit), "1+,2,5+");
  TformKeyboard::SetPartitionItems(page.cbExit, {1, 2, 3, 4, 5, 6});
  EXPECT_EQ(Shown(page.cbExit), "1+,2,3,4,5+,6");
}

TEST(KeyboardPage, ThePartitionListsHoldThePartitionsInUse) {
  TShell shell("./");
  TformKeyboard& page = Page(shell);
  Check(page.cbExit, {"2", "3"});
  Check(page.cbPerimetr, {"1", "6"});
  // Partitions 2, 5 and 6 have no zone.
  ApplyPartitionUsageToKeyboard(page, {true, false, true, true, false, false});
  EXPECT_EQ(Shown(page.cbExit), "1,3+,4");
  EXPECT_EQ(Shown(page.cbPerimetr), "1+,3,4");
  // A zone selects partition 2 again: it comes back unchecked, the others keep their checks.
  ApplyPartitionUsageToKeyboard(page, {true, true, true, true, false, false});
  EXPECT_EQ(Shown(page.cbExit), "1,2,3+,4");
  ApplyPartitionUsageToKeyboard(page, {false, false, false, false, false, false});
  EXPECT_EQ(Shown(page.cbExit), "");
}

TEST(KeyboardOnPanel, MasksAndTheEmergencyButtons) {
  TPageRig rig;
  ASSERT_TRUE(rig.Connect());
  TformKeyboard& page = Page(rig.shell);
  TformKeyboard::SetPartitionItems(page.cbExit, {1, 3, 4});
  Check(page.cbExit, {"1", "4"});
  TformKeyboard::SetPartitionItems(page.cbPerimetr, {1, 2, 3, 4, 5, 6});
  Check(page.cbPerimetr, {"2", "6"});
  page.cbMedic.SetItemIndex(0);  // "Отключены"
  std::size_t mark = rig.Mark();
  rig.WritePage("formKeyboard");
  EXPECT_EQ(rig.SentSince(mark), (std::vector<std::string>{"+C=1", "+x=09", "+b=22"}));
  EXPECT_TRUE(rig.shell.Failures().empty());

  // A read mask with partitions the lists do not have: they join the lists, checked, so that
  // a write gives the panel back what it reported. Zones not read say nothing of the
  // partitions in use: the other list keeps all six.
  rig.Preset("+x=3F");
  TformKeyboard::SetPartitionItems(page.cbExit, {1, 2});
  Check(page.cbExit, {});
  rig.ReadPage("formKeyboard");
  EXPECT_EQ(Shown(page.cbExit), "1+,2+,3+,4+,5+,6+");
  EXPECT_EQ(Shown(page.cbPerimetr), "1,2+,3,4,5,6+");
  EXPECT_EQ(Cp1251ToUtf8(page.cbMedic.Text()), "Отключены");
  EXPECT_EQ(page.lbExit.FontColor(), "clBlue");

  // "+C": the panel's numbers and the items they select; nothing selected writes 0.
  const std::pair<const char*, int> medic[] = {{"1", 0}, {"0", 1}, {"2", 2}, {"7", -1}, {"x", -1}};
  for (const auto& [reply, index] : medic) {
    const std::string answer = reply;
    rig.panel.Parameters().Override("C", [answer](const sim::TCommand& c) {
      return c.write ? sim::TAnswer::Ok() : sim::TAnswer::Ok(answer);
    });
    rig.ReadPage("formKeyboard");
    EXPECT_EQ(page.cbMedic.ItemIndex(), index) << reply;
  }
  mark = rig.Mark();
  rig.WritePage("formKeyboard");
  EXPECT_EQ(rig.SentSince(mark).front(), "+C=0");
}

TEST(KeyboardOnPanel, AMaskThatIsNoNumberFailsItsParameterOnly) {
  TPageRig rig;
  ASSERT_TRUE(rig.Connect());
  TformKeyboard& page = Page(rig.shell);
  rig.Preset("+b=05");
  Check(page.cbExit, {"2"});
  rig.panel.Parameters().Override("x", [](const sim::TCommand&) { return sim::TAnswer::Ok("zz"); });
  const std::size_t mark = rig.Mark();
  rig.ReadPage("formKeyboard");
  EXPECT_EQ(rig.SentSince(mark), (std::vector<std::string>{"+C", "+x", "+b"}));  // read once, not again
  EXPECT_EQ(page.lbExit.FontColor(), "clRed");
  EXPECT_EQ(Shown(page.cbExit), "1,2+,3,4,5,6");
  EXPECT_EQ(Shown(page.cbPerimetr), "1+,2,3+,4,5,6");
  EXPECT_EQ(rig.shell.Failures().size(), 1u);
}

}  // namespace
}  // namespace zorvan
