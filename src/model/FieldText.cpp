/*
 * Turns a control into the words shown for it: FieldValueText picks its wording by the control's
 * kind, and FieldCaption walks a chain of fallbacks from the title down to the control name.
 */
#include "model/FieldText.h"

#include <algorithm>

#include "base/Cp1251.h"
#include "base/ValueHelpers.h"

namespace zorvan {

using K = TControlKind;

std::string FieldValueText(const TControl& c) {
  switch (c.Kind()) {
    case K::CheckBox:
    case K::RadioButton:
      return c.Checked() ? W("да") : W("нет");
    case K::RadioGroup:
      // An index of -1, or any index at or past the item count, gives an empty string rather than
      // an item.
      return c.ItemIndex() >= 0 && c.ItemIndex() < static_cast<int>(c.Items().size())
                 ? c.Items()[static_cast<std::size_t>(c.ItemIndex())]
                 : std::string();
    case K::CheckCombo: {
      std::string text;
      for (std::size_t i = 0; i < c.Items().size(); ++i)
        if (c.ItemChecked(static_cast<int>(i))) text += (text.empty() ? "" : ", ") + c.Items()[i];
      return text;
    }
    case K::StringGrid: {
      // The rows under the grid's fixed first row, one after the other.
      std::string text;
      for (std::size_t row = 1; row < c.Rows().size(); ++row) {
        // Row 0 is never shown; a row with no cells counts as empty too, as the min keeps
        // begin()+1 from passing end().
        const std::vector<std::string>& cells = c.Rows()[row];
        // A row with nothing beside its fixed first cell (a number) is empty.
        if (std::all_of(cells.begin() + std::min<std::size_t>(1, cells.size()), cells.end(),
                        [](const std::string& cell) { return TrimBlanks(cell).empty(); }))
          continue;
        std::string shown;
        // The shown row keeps its number and its empty cells: cells "2","c","" give "2 c ", and
        // rows are joined by "; ".
        for (const std::string& cell : cells) shown += (shown.empty() ? "" : " ") + cell;
        text += (text.empty() ? "" : "; ") + shown;
      }
      return text;
    }
    case K::Slider: {
      std::string text;
      for (int thumb : c.Thumbs()) text += (text.empty() ? "" : " ") + std::to_string(thumb);
      return text;
    }
    default:
      return c.Text();
  }
}

std::string FieldCaption(const TControl& c) {
  if (!c.Title().empty()) return c.Title();
  if (const TControl* label = c.StatusLabel(); label && !label->Text().empty()) return label->Text();
  // A check box or radio button with a caption is named by it; any other control falls back to its
  // name, so an edit holding "abc" is named by Name().
  return c.Text().empty() || !(c.IsA(K::CheckBox) || c.IsA(K::RadioButton)) ? c.Name() : c.Text();
}

}  // namespace zorvan
