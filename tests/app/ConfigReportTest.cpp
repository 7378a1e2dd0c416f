// The configuration report's rules over a page's read fields, on a small page of its own.
#include <gtest/gtest.h>

#include "app/ConfigReport.h"
#include "base/Cp1251.h"

namespace zorvan {
namespace {

using K = TControlKind;

class TFixturePage : public TPage {
 public:
  // The constructor resolves the status labels so that a field naming a label through .status,
  // such as etNumber, takes that label's caption, "Номер объекта", as its row caption.
  TFixturePage() : TPage("formFixture", W("Проба")) { ResolveStatusLabels(); }
  // The returned order sets the row order, and the list also hands over a hidden edit, a slider
  // and a field under a hidden label to show that the report drops them.
  std::vector<const TControl*> ReadFields(const TPanelIdentity&) const override {
    std::vector<const TControl*> fields{&etNumber, &etCode1, &etCode2};
    for (const TControlArray& row : cbPart)
      for (TControl* box : row) fields.push_back(box);
    fields.insert(fields.end(), {&rbOr, &rbAnd, &tsLoop, &etHidden, &etUnderHidden, &cbUntitled, &etFree});
    return fields;
  }

  ZORVAN_CONTROL(lbNumber, K::Label, .caption = "Номер объекта");
  ZORVAN_CONTROL(etNumber, K::Edit, .status = "lbNumber");
  ZORVAN_CONTROL(etCode1, K::Edit, .state = csSecret, .title = "Код 1");
  ZORVAN_CONTROL(etCode2, K::Edit, .state = csSecret, .title = "Код 2");
  // This makes two rows of six check boxes, and each row's title takes its code number, so the
  // expected rows read "Код 1" and "Код 2".
  ZORVAN_CONTROLS2(cbPart, 2, 6, K::CheckBox, .title = "Код %d: разделы");
  ZORVAN_CONTROL(rbOr, K::RadioButton, .caption = "Или", .group = "link", .title = "Связка");
  ZORVAN_CONTROL(rbAnd, K::RadioButton, .caption = "И", .group = "link", .title = "Связка");
  ZORVAN_CONTROL(tsLoop, K::Slider, .title = "Ползунок");
  ZORVAN_CONTROL(etHidden, K::Edit, .state = csHidden, .title = "Скрытое");
  ZORVAN_CONTROL(lbGone, K::Label, .caption = "Скрытая подпись", .state = csHidden);
  ZORVAN_CONTROL(etUnderHidden, K::Edit, .status = "lbGone");
  ZORVAN_CONTROL(cbUntitled, K::CheckBox, .caption = "Сирена");
  ZORVAN_CONTROL(etFree, K::Edit, .title = "Примечание");
};

std::vector<std::pair<std::string, std::string>> Rows(const TReportPage& page) {
  std::vector<std::pair<std::string, std::string>> rows;
  // Captions and values come back in CP1251 and are converted to UTF-8 so they can be compared
  // with the literals.
  for (const TReportField& field : page.fields) rows.push_back({Cp1251ToUtf8(field.caption), Cp1251ToUtf8(field.value)});
  return rows;
}

TEST(ConfigReport, AFieldIsItsCaptionAndItsValueAsShown) {
  TFixturePage page;
  page.etNumber.SetText("0050");
  page.etCode1.SetText("1234");
  // Boxes [1][1] and [1][3] show up in the report as "1, 3" under "Код 1: разделы".
  page.cbPart[1][1].SetChecked(true);
  page.cbPart[1][3].SetChecked(true);
  page.rbAnd.SetChecked(true);
  page.tsLoop.SetThumbs({10, 20});
  page.etHidden.SetText("x");
  page.etUnderHidden.SetText("y");
  page.cbUntitled.SetChecked(true);
  page.etFree.SetText(W("a<b & \"c\""));
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"Номер объекта", "0050"},
      {"Код 1", "****"},            // a code is masked
      {"Код 2", ""},                // an empty one shows that it is empty
      {"Код 1: разделы", "1, 3"},   // check boxes of one title: the numbers checked
      {"Код 2: разделы", "нет"},
      {"Связка", "И"},              // radio buttons of one title: the one checked
      {"Сирена", "да"},             // hidden fields and sliders are left out
      {"Примечание", "a<b & \"c\""},
  };
  // The default options mask etCode1's four digits as "****".
  EXPECT_EQ(Rows(ReportPage(page, {}, {})), expected);

  TReportOptions shown;
  shown.showCodes = true;
  const auto rows = Rows(ReportPage(page, {}, shown));
  // With showCodes set, the same row shows the typed code instead.
  EXPECT_EQ(rows[1], (std::pair<std::string, std::string>{"Код 1", "1234"}));
}

TEST(ConfigReport, TheHtmlEscapesTextsAndNamesEachPage) {
  TFixturePage page;
  page.etFree.SetText(W("a<b & \"c\""));
  TConfigReport report;
  report.head.push_back({W("Дата"), "13.12.2026"});
  report.pages.push_back(ReportPage(page, {}, {}));
  const std::string html = ReportHtml(report);
  // <, & and " must each be turned into an entity inside the cell.
  EXPECT_NE(html.find("<td class=\"caption\">Примечание</td><td>a&lt;b &amp; &quot;c&quot;</td>"), std::string::npos)
      << html;
  // The page's name becomes the anchor, and its caption becomes the heading text.
  EXPECT_NE(html.find("<a name=\"formFixture\"></a>Проба</h2>"), std::string::npos);
  EXPECT_NE(html.find("<b>Дата:</b></td><td>13.12.2026</td>"), std::string::npos);
}

}  // namespace
}  // namespace zorvan
