/*
 * Tests how pages keep their controls in ini settings and how control values are accepted. The
 * tests cover saving values in component order, checking a file and loading only what a section
 * holds, hints as defaults, and clearing pages before a read or write. Control basics are also
 * covered: change handlers, listeners, registry lookup and tree selection. SamplePage puts one
 * control of each stored kind on either page base, so the same layout runs as a TformIncl or a
 * TPlainPage. Each test builds fresh pages and a TIniFile, then calls SaveToIni, CheckFile,
 * MissingKeys and LoadFromIni in the order it checks.
 */
#include "model/Page.h"

#include <gtest/gtest.h>

#include <optional>

#include "base/Cp1251.h"

namespace zorvan {
namespace {

using K = TControlKind;

// A page with one control of each stored kind and hints as factory defaults.
template <class Base>
struct SamplePage : Base {
  // Setting a text that differs from the hint lets tests tell hint from shown text: meCode has
  // hint "5281" but shows "1111", so SetDefaults gives "5281" while ShowStartValues keeps "1111".
  SamplePage(const char* name = "formSample") : Base(name) {
    this->Add("lbStatus", K::Label);
    this->Add("etObject", K::Edit, "0050");
    this->Add("meCode", K::MaskEdit, "5281").SetText("1111");
    this->Add("seCount", K::SpinEdit, "3").SetText("7");
    this->Add("cbFlag", K::CheckBox, "true");
    this->Add("rbOn", K::RadioButton, "true");
    this->Add("rbOff", K::RadioButton, "false");
    // The hint "20" is item 1 of the three, while the shown index starts at 2, so defaults, start
    // values and loads each leave a distinct index (1, 0, 2).
    auto& list = this->Add("cbList", K::ComboBox, "20");
    list.SetItems({"10", "20", "30"});
    list.SetItemIndex(2);
    // The image list has an empty hint; only the plain save routine writes its index.
    auto& images = this->Add("cbImages", K::ComboBoxEx, "");
    images.SetItems({"a", "b"});
    images.SetItemIndex(1);
  }
};

TEST(PagePersistence, SaveWritesValueFormsInComponentOrder) {
  SamplePage<TformIncl> page;
  page["cbFlag"].SetChecked(true);
  TIniFile ini;
  page.SaveToIni(ini);
  // lbStatus and cbImages are not written, and rbOn writes "0" although its hint is "true": the
  // shown check state is saved, not the hint, and a list saves its index rather than its text.
  EXPECT_EQ(ini.Keys("formSample"),
            (std::vector<std::string>{"etObject", "meCode", "seCount", "cbFlag", "rbOn", "rbOff", "cbList"}));
  EXPECT_EQ(ini.ReadString("formSample", "cbFlag", ""), "1");
  EXPECT_EQ(ini.ReadString("formSample", "rbOn", ""), "0");
  EXPECT_EQ(ini.ReadString("formSample", "cbList", ""), "2");

  // The plain routine writes the image list too.
  TIniFile plain;
  SavePlainPage(plain, page);
  EXPECT_EQ(plain.ReadString("formSample", "cbImages", ""), "1");
}

TEST(PagePersistence, CheckBoxReadsIntegerFormsAndRefusesWords) {
  // Each integer form is read as a number. The box is first set to the opposite state, so each
  // case proves the load changed it.
  for (const auto& [stored, expected] :
       std::vector<std::pair<const char*, bool>>{{"1", true}, {"0x1", true}, {"$1", true}, {"0", false}}) {
    SamplePage<TformIncl> page;
    page["cbFlag"].SetChecked(!expected);
    TIniFile ini;
    ini.WriteString("formSample", "cbFlag", stored);
    std::vector<TFileProblem> problems;
    page.CheckFile(ini, problems);
    EXPECT_TRUE(problems.empty()) << stored;
    page.LoadFromIni(ini);
    EXPECT_EQ(page["cbFlag"].Checked(), expected) << stored;
  }
}

// A file holds what it holds: a page without its section, and a key without a line, keep what
// they show; a value no typed one could be is named and left out.
TEST(PagePersistence, LoadTakesOnlyWhatTheSectionHoldsAndNamesWhatItCannotTake) {
  for (const bool plain : {false, true}) {
    SCOPED_TRACE(plain ? "plain" : "incl");
    SamplePage<TformIncl> incl;
    SamplePage<TPlainPage> plainPage;
    // Both bases run the same checks through one TPage reference, differing only in which keys
    // count as missing.
    TPage& page = plain ? static_cast<TPage&>(plainPage) : static_cast<TPage&>(incl);
    page["etObject"].SetText("1234");
    page["cbFlag"].SetChecked(true);
    // An empty file changes nothing on the page.
    page.LoadFromIni(TIniFile{});
    EXPECT_EQ(page["etObject"].Text(), "1234");
    EXPECT_TRUE(page["cbFlag"].Checked());
    EXPECT_EQ(page["cbList"].ItemIndex(), 2);

    TIniFile ini;
    ini.WriteString("formSample", "meCode", "2222");
    ini.WriteString("formSample", "cbFlag", "yes");
    ini.WriteString("formSample", "cbList", "9");
    // The escape byte makes this value one no typing could produce. Together with the word "yes"
    // and the index 9 of a three-item list, it is named by CheckFile in component order and
    // skipped on load.
    ini.WriteString("formSample", "etObject", "12\x1b" "34");
    std::vector<TFileProblem> problems;
    page.CheckFile(ini, problems);
    std::vector<std::string> keys;
    for (const TFileProblem& p : problems) keys.push_back(p.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"etObject", "cbFlag", "cbList"}));
    // Keys the section lacks; a plain page also stores cbImages, so it is missing there too.
    EXPECT_EQ(page.MissingKeys(ini), plain ? (std::vector<std::string>{"seCount", "rbOn", "rbOff", "cbImages"})
                                           : (std::vector<std::string>{"seCount", "rbOn", "rbOff"}));
    // Only meCode's value is taken; every other control keeps what it showed before the load.
    page.LoadFromIni(ini);
    EXPECT_EQ(page["meCode"].Text(), "2222");
    EXPECT_EQ(page["etObject"].Text(), "1234");
    EXPECT_TRUE(page["cbFlag"].Checked());
    EXPECT_EQ(page["cbList"].ItemIndex(), 2);
    EXPECT_EQ(page["seCount"].Text(), "7");
  }
}

TEST(PagePersistence, AFreshInclPageShowsHintsAndItsFirstItems) {
  SamplePage<TformIncl> page;
  page.ShowStartValues();
  EXPECT_EQ(page["etObject"].Text(), "0050");
  EXPECT_EQ(page["meCode"].Text(), "1111");
  EXPECT_FALSE(page["cbFlag"].Checked());
  EXPECT_TRUE(page["rbOn"].Checked());
  EXPECT_FALSE(page["rbOff"].Checked());
  EXPECT_EQ(page["cbList"].ItemIndex(), 0);
}

// What a file brings passes what typing passes: the key filter (with its mapping), control
// bytes, the length limit, the normaliser and the value rule.
TEST(ControlValues, AValueFromOutsideIsTakenAsTypingWouldTakeIt) {
  TForm form("formSample");
  auto& hex = form.Add("etHex", K::Edit);
  hex.SetMaxLength(4);
  hex.SetKeyFilter([](char c) -> char {
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) return c;
    // Lowercase a to f is mapped to uppercase by subtracting 32; any other byte yields 0, which
    // refuses the value.
    return c >= 'a' && c <= 'f' ? static_cast<char>(c - 32) : 0;
  });
  auto& padded = form.Add("etPadded", K::Edit);
  padded.SetNormaliser([](std::string_view t) {
    std::string s(t);
    for (char& c : s)
      if (c == ' ') c = '0';
    return s;
  });
  padded.SetValueRule([](std::string_view t) -> std::optional<std::string> {
    if (t.size() > 3) return std::nullopt;
    return std::string(t);
  });
  auto& list = form.Add("cbDigits", K::ComboBox);
  list.SetItems({W("Нет"), "1"});
  list.SetKeyFilter([](char c) -> char { return c >= '0' && c <= '9' ? c : 0; });
  // Each case gives the value that AcceptValue should return, or nullopt when it is refused. For
  // example, "1A2F0" is refused by the length limit of 4, and "12 4" is normalised to "1204",
  // which the rule refuses for being longer than 3.
  const struct {
    TControl* control;
    std::string value;
    std::optional<std::string> taken;
  } cases[] = {
      {&hex, "1a2f", "1A2F"},  {&hex, "1A2G", std::nullopt}, {&hex, "1A2F0", std::nullopt},
      {&hex, "", ""},          {&hex, "\x1b", std::nullopt}, {&padded, "1 2", "102"},
      {&padded, "1\t2", std::nullopt}, {&padded, "12 4", std::nullopt}, {&padded, "a\x7f", std::nullopt},
      {&list, W("Нет"), W("Нет")}, {&list, "24", "24"},  {&list, "2x", std::nullopt},
  };
  // A list value equal to one of its items is taken even though the key filter would refuse its
  // letters. "24" is not an item but passes the digit filter.
  for (const auto& c : cases) EXPECT_EQ(AcceptValue(*c.control, c.value), c.taken) << c.control->Name() << " " << c.value;

  // A file's value is taken only when the field keeps it: a change of form passes, a field
  // that would turn it into another value refuses it.
  auto& clock = form.Add("meClock", K::MaskEdit);
  // Each side of the colon is padded to two digits ("7:5" becomes "07:05"). Text without a colon
  // becomes "08:00".
  clock.SetNormaliser([](std::string_view t) {
    const auto colon = t.find(':');
    if (colon == std::string_view::npos) return std::string("08:00");
    auto two = [](std::string_view d) { return d.size() == 1 ? "0" + std::string(d) : std::string(d); };
    return two(t.substr(0, colon)) + ":" + two(t.substr(colon + 1));
  });
  // Unlike typing, a file's value must survive normalisation as the same value. "abc" and "" would
  // become "08:00", and padded "1 2" would become "102", so all three are refused, while padding a
  // clock to "07:05" passes.
  const struct {
    TControl* control;
    std::string value;
    std::optional<std::string> taken;
  } fileCases[] = {
      {&hex, "1a2f", "1A2F"},      {&clock, "7:5", "07:05"},       {&clock, "07:5", "07:05"},
      {&clock, "abc", std::nullopt}, {&clock, "7:50", "07:50"},    {&clock, "", std::nullopt},
      {&padded, "1 2", std::nullopt}, {&padded, "012", "012"},
  };
  for (const auto& c : fileCases)
    EXPECT_EQ(AcceptFileValue(*c.control, c.value), c.taken) << c.control->Name() << " " << c.value;
}

TEST(PagePersistence, SetDefaultsFromHints) {
  SamplePage<TformIncl> page;
  // "maybe" is no boolean hint, so the box keeps the state it was given.
  page.Add("cbOdd", K::CheckBox, "maybe").SetChecked(true);
  auto& other = page.Add("cbOther", K::ComboBox, "99");
  other.SetItems({"1", "2"});
  // The hint "99" names no item, so SetDefaults leaves this list with no selection (-1).
  other.SetItemIndex(1);
  page.SetDefaults();
  EXPECT_EQ(page["etObject"].Text(), "0050");
  EXPECT_EQ(page["meCode"].Text(), "5281");
  EXPECT_EQ(page["seCount"].Text(), "3");
  EXPECT_TRUE(page["cbFlag"].Checked());
  EXPECT_TRUE(page["cbOdd"].Checked());  // an unreadable hint leaves the control as it was
  EXPECT_EQ(page["cbList"].ItemIndex(), 1);
  EXPECT_EQ(page["cbOther"].ItemIndex(), -1);
}

// A plain page whose lists hold typed values, as the system events page does.
struct TextListsPage : SamplePage<TPlainPage> {
  // StoreListsAsText makes lists travel as their shown text. The load below therefore restores
  // "10" even though the new list's items are "x" and "y".
  explicit TextListsPage(const char* name) : SamplePage<TPlainPage>(name) { StoreListsAsText(); }
};

TEST(PagePersistence, SystemEventsListsTravelAsTheirShownText) {
  TextListsPage page("formATests");
  page["cbList"].SetText("10");
  TIniFile ini;
  page.SaveToIni(ini);
  EXPECT_EQ(ini.ReadString("formATests", "cbList", ""), "10");
  TextListsPage back("formATests");
  back["cbList"].SetItems({"x", "y"});
  back.LoadFromIni(ini);
  EXPECT_EQ(back["cbList"].Text(), "10");
}

TEST(PagePersistence, ClearPageForReadAndWrite) {
  SamplePage<TformIncl> page;
  page["lbStatus"].SetFontColor("clRed");
  page["etObject"].SetFontStyle(fsBold);
  page["etObject"].SetText("0050");
  page["cbFlag"].SetChecked(true);
  page["cbFlag"].SetText("!");
  auto& link = page.Add("URLLabel1", K::LinkLabel);
  link.SetFontColor("clBlue");
  // ClearPageForWrite resets label colours and font styles and blanks check box captions, while
  // values stay and the link label keeps its colour.
  ClearPageForWrite(page);
  EXPECT_EQ(page["lbStatus"].FontColor(), "clWindowText");
  EXPECT_EQ(page["etObject"].FontStyle(), fsRegular);
  EXPECT_EQ(page["etObject"].Text(), "0050");
  EXPECT_TRUE(page["cbFlag"].Checked());
  EXPECT_EQ(page["cbFlag"].Text(), "");
  EXPECT_EQ(link.FontColor(), "clBlue");
  // ClearPageForRead then empties edits and unchecks boxes. The mask edit keeps "1111".
  ClearPageForRead(page);
  EXPECT_EQ(page["etObject"].Text(), "");
  EXPECT_FALSE(page["cbFlag"].Checked());
  EXPECT_EQ(page["meCode"].Text(), "1111");
}

TEST(PagePersistence, HintsAsBooleans) {
  bool v = false;
  // Words are matched without regard to case and any nonzero number counts as true, while an empty
  // hint or another word is refused.
  EXPECT_TRUE(HintAsBool("TRUE", v) && v);
  EXPECT_TRUE(HintAsBool("False", v) && !v);
  EXPECT_TRUE(HintAsBool("2", v) && v);
  EXPECT_FALSE(HintAsBool("", v));
  EXPECT_FALSE(HintAsBool("yes", v));
}

TEST(ControlModel, RegistryAndHandlers) {
  TForm form("Form1");
  auto& edit = form.Add("etO", K::Edit);
  int changes = 0;
  edit.OnChange([&](TControl&) { ++changes; });
  edit.SetText("1");
  // Setting the same text again is no change, so the handler runs once.
  edit.SetText("1");
  EXPECT_EQ(changes, 1);
  int repaint = 0;
  const int id = edit.AddListener([&](const TControl&) { ++repaint; });
  edit.SetEnabled(false);
  // After removal by its id the listener misses the second enabled change, leaving one repaint.
  edit.RemoveListener(id);
  edit.SetEnabled(true);
  EXPECT_EQ(repaint, 1);
  TFormRegistry registry;
  registry.Register(form);
  EXPECT_EQ(registry.Find("Form1", "etO"), &edit);
  // An empty control name finds the form itself.
  EXPECT_EQ(registry.Find("Form1", ""), &form.Self());
  EXPECT_EQ(registry.Find("Form1", "none"), nullptr);
  EXPECT_EQ(registry.Find("Form2", "etO"), nullptr);
  auto& tree = form.Add("tv1", K::TreeView);
  tree.SetNodes({{"a", 1}, {"b", 2}});
  tree.SelectNode(1);
  // A node value not in the tree leaves the selection where it was.
  tree.SelectNode(99);
  EXPECT_EQ(tree.SelectedNode(), 1);
}

TEST(ControlModel, SelectingTheItemOfAnEditedListShowsIt) {
  TForm form("formSample");
  TControl& list = form.Add("cbTime", K::ComboBox);
  list.SetItems({"none", "08:00"});
  list.SetItemIndex(0);
  // Typing a text that is not an item keeps the selected index, and selecting that index again
  // shows the item's text.
  list.SetText("8.1");
  EXPECT_EQ(list.ItemIndex(), 0);
  list.SetItemIndex(0);
  EXPECT_EQ(list.Text(), "none");
  // Without a rule a control may always be left; a page without a shell shows no message.
  EXPECT_TRUE(list.Exit());
  TPage page("formPage");
  page.ShowError("caption", "text");
}

// A page kept in a section of another name, and one that settings files do not keep.
template <class Base>
struct SectionPage : SamplePage<Base> {
  // An empty section name means settings files do not keep the page.
  SectionPage(const char* name, std::string section) : SamplePage<Base>(name), section_(std::move(section)) {}
  std::string Section() const override { return section_; }
  std::string section_;
};

TEST(PagePersistence, APageKeepsItsOwnSectionOrNone) {
  SectionPage<TformIncl> keys("formTMKeys", "KEYS");
  SectionPage<TPlainPage> sms("formSMS", "");
  keys["etObject"].SetText("0A1B");
  TIniFile ini;
  keys.SaveToIni(ini);
  sms.SaveToIni(ini);
  // The page with no section writes nothing, so only KEYS appears.
  EXPECT_EQ(ini.Sections(), (std::vector<std::string>{"KEYS"}));
  EXPECT_EQ(ini.ReadString("KEYS", "etObject", ""), "0A1B");
  EXPECT_TRUE(FileHoldsPage(ini, keys));

  // A section named like the page that is kept nowhere is not its.
  ini.WriteString("formSMS", "etObject", "9999");
  // Even with a section named after the page, a page kept nowhere does not read it, so its text
  // stays.
  EXPECT_FALSE(FileHoldsPage(ini, sms));
  sms["etObject"].SetText("1234");
  sms.LoadFromIni(ini);
  EXPECT_EQ(sms["etObject"].Text(), "1234");

  SectionPage<TformIncl> loaded("formTMKeys", "KEYS");
  // A fresh page with the same section name takes back the saved value.
  loaded.LoadFromIni(ini);
  EXPECT_EQ(loaded["etObject"].Text(), "0A1B");
}

}  // namespace
}  // namespace zorvan
