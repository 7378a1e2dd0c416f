/*
 * Applies output-queue elements to the control models. ApplyElement dispatches on the element's
 * kind. Control texts and colours reach a control through the registry, and page outputs reach
 * their form. Log, message, status, parameter and completion elements go to the context's
 * callbacks, each skipped when its callback or the registry is missing. A control text goes first
 * to its form's ApplyText; only when that returns false is ApplyControlText used and the form's
 * Applied hook run. A std::exception or an unparsable number thrown while applying drops just that
 * element.
 */
#include "app/OutputApplier.h"

#include <algorithm>
#include <exception>

#include "base/ValueHelpers.h"
#include "model/Page.h"
#include "session/Colors.h"

namespace zorvan {
namespace {

using K = TControlKind;

// A number where one is needed; the element is dropped when the text is none.
struct TNotANumber {};
// Throws rather than returning a flag, so any case can give up on the whole element in one step;
// ApplyElement catches it.
int Number(const std::string& text) {
  int value = 0;
  if (!ParseInteger(text, value)) throw TNotANumber{};
  return value;
}

// A null result, also when the context has no registry, makes every caller skip the element.
TControl* Resolve(const TApplyContext& context, const TControlRef& ref) {
  return context.registry ? context.registry->Find(ref.form, ref.control) : nullptr;
}

TForm* FormOf(const TApplyContext& context, const TControlRef& ref) {
  return context.registry ? context.registry->FindForm(ref.form) : nullptr;
}

// A checked combo box takes a partition mask: bit n - 1 checks the items whose text is n.
void ApplyMask(TControl& c, const std::string& text) {
  // The mask is hex text with blanks trimmed; text that is not hex drops the element before any
  // item changes.
  const auto mask = ParseHex(TrimBlanks(text));
  if (!mask) throw TNotANumber{};
  // A number the panel reported that the list lacks joins it, in order: dropping it would
  // make a later write take it away from the panel.
  std::vector<long> numbers;
  // Items whose text is not a decimal number are kept but never checked.
  for (const std::string& item : c.Items())
    if (const auto number = ParseDecimal(item)) numbers.push_back(*number);
  std::vector<std::string> items = c.Items();
  bool grown = false;
  // Only bits 0 to 30 are read (numbers 1 to 31). A missing number is inserted before the first
  // item with a larger number, else at the end; e.g. items 1, 2, 5 with mask 9 (bits 0 and 3)
  // become 1, 2, 4, 5.
  for (long n = 1; n <= 31; ++n)
    if (((*mask >> (n - 1)) & 1) && std::find(numbers.begin(), numbers.end(), n) == numbers.end()) {
      auto at = std::find_if(items.begin(), items.end(), [n](const std::string& item) {
        const auto number = ParseDecimal(item);
        return number && *number > n;
      });
      items.insert(at, std::to_string(n));
      grown = true;
    }
  // The list is replaced only when something was added.
  if (grown) c.SetItems(items);
  // Every item is set, so items outside the mask are unchecked; in the example 1 and 4 are
  // checked, 2 and 5 cleared.
  for (int i = 0; i < static_cast<int>(c.Items().size()); ++i) {
    const auto number = ParseDecimal(c.Items()[static_cast<std::size_t>(i)]);
    c.SetItemChecked(i, number && *number >= 1 && *number <= 31 && ((*mask >> (*number - 1)) & 1));
  }
}

}  // namespace

void ApplyControlText(TControl& c, const std::string& text) {
  switch (c.Kind()) {
    case K::Gauge:
      // Text starting with cl is a colour name; anything else must be a number.
      if (text.rfind("cl", 0) == 0) c.SetBackColor(text);
      else c.SetPosition(Number(text));
      return;
    case K::Shape:
      c.SetBackColor(text);
      return;
    case K::LinkLabel:
    case K::Label:
      // t and f are enable commands, so a label can never be given the text t or f itself.
      if (text == "t") c.SetEnabled(true);
      else if (text == "f") c.SetEnabled(false);
      else c.SetText(text);
      return;
    case K::Edit:
    case K::MaskEdit:
      c.SetText(text);
      return;
    case K::SpinEdit:
      // The text is rewritten from the parsed integer; text that is not a number drops the element
      // and leaves the old value.
      c.SetText(std::to_string(Number(text)));
      return;
    case K::CheckBox:
      c.SetChecked(text == "true");
      return;
    case K::RadioButton:
      // Only true acts, checking the button and then clicking it so its handlers run; any other
      // text changes nothing.
      if (text == "true") {
        c.SetChecked(true);
        c.Click();
      }
      return;
    case K::Button:
    case K::ToolButton:
      if (text == "Click") c.Click();  // also when the button is disabled
      else c.SetEnabled(text == "true");
      return;
    case K::RadioGroup:
      c.SetItemIndex(Number(text));
      return;
    case K::ComboBoxEx:
      // The texts with "w" are its page's to apply (the channel types).
      if (text.find('w') == std::string::npos) c.SetItemIndex(Number(text));
      return;
    case K::ComboBox:
      // A leading * sets the free text without it; otherwise the text is an item index.
      if (!text.empty() && text[0] == '*') c.SetText(text.substr(1));
      else c.SetItemIndex(Number(text));
      return;
    case K::Panel:
      c.SetText(text);
      return;
    case K::ProgressBar:
      c.SetPosition(Number(text));
      return;
    case K::Form:
      if (text == "Show") c.SetVisible(true);
      else if (text == "Hide") c.SetVisible(false);
      return;
    case K::TreeView:
      // true and false set enabled; any other text must be a node number.
      if (text == "true") c.SetEnabled(true);
      else if (text == "false") c.SetEnabled(false);
      else c.SelectNode(Number(text));
      return;
    case K::Memo:
      // Each text appends a line; no text clears a memo here.
      c.AppendLine(text);
      return;
    case K::CheckCombo:
      ApplyMask(c, text);
      return;
    case K::Slider:
      c.SetText(text);
      return;
    case K::ListView:
    case K::StringGrid:
      // Lists and grids obey only Clear; their rows come as full-list and grid-cell elements.
      if (text == "Clear") c.ClearRows();
      return;
    default:
      // Show makes the control visible, while any other text sets enabled to whether it is true,
      // so Hide disables rather than hides.
      if (text == "Show") c.SetVisible(true);
      else c.SetEnabled(text == "true");
      return;
  }
}

void ApplyControlColor(TControl& c, const std::string& color) {
  // Names StringToColor rejects are ignored, as are kinds not listed below.
  if (!StringToColor(color)) return;
  switch (c.Kind()) {
    case K::Edit:
    case K::CheckBox:
    case K::SpinEdit:
      c.SetBackColor(color);
      return;
    case K::Label:
    case K::RadioButton:
    case K::RadioGroup:
      c.SetFontColor(color);
      return;
    default:
      return;
  }
}

void ApplyElement(const TOutElement& element, const TApplyContext& context) {
  // Both catches are empty: whatever the element changed before the throw, such as a filled call,
  // stays, and the queue goes on.
  try {
    switch (element.Kind()) {
      case kOutMemo: {
        const auto& e = static_cast<const TMemoOut&>(element);
        if (context.log) context.log(e.text, e.showInWindow);
        return;
      }
      case kOutControl: {
        const auto& e = static_cast<const TControlOut&>(element);
        TControl* c = Resolve(context, e.target);
        if (!c) return;
        // filled is reported before the form sees the text, also when the form then handles it
        // itself.
        if (context.filled) context.filled(*c);
        TForm* form = FormOf(context, e.target);
        if (form && form->ApplyText(*c, e.text)) return;
        ApplyControlText(*c, e.text);
        if (form) form->Applied(*c);
        return;
      }
      case kOutColor: {
        const auto& e = static_cast<const TControlOut&>(element);
        if (TControl* c = Resolve(context, e.target)) ApplyControlColor(*c, e.text);
        return;
      }
      case kOutComponent: {
        const auto& e = static_cast<const TCompOut&>(element);
        bool on = false;
        // Text HintAsBool cannot read disables the item.
        if (!HintAsBool(e.text, on)) on = false;
        if (TControl* c = Resolve(context, e.menuItem)) c->SetEnabled(on);
        return;
      }
      case kOutTriSlider: {
        // Loop device values: the slider shows them 15 lower.
        const auto& e = static_cast<const TTriSliderOut&>(element);
        TControl* c = Resolve(context, e.slider);
        if (!c || !c->IsA(K::Slider)) return;
        // position moves the slider itself by the number; any other text is the value of thumb
        // e.number.
        if (e.text == "position") {
          c->SetPosition(e.number - 15);
        } else {
          // Thumb numbers outside 0 to 15 are dropped before filled is reported.
          if (e.number < 0 || e.number > 15) return;
          if (context.filled) context.filled(*c);
          // Set by code: the thumbs change without running the drag's handlers.
          std::vector<int> thumbs = c->Thumbs();
          // Thumbs grow to reach the index, new ones zero; e.g. with two thumbs, number 4 and text
          // 20 give five thumbs, the last set to 5.
          if (e.number >= static_cast<int>(thumbs.size())) thumbs.resize(static_cast<std::size_t>(e.number) + 1);
          thumbs[static_cast<std::size_t>(e.number)] = Number(e.text) - 15;
          c->SetThumbs(std::move(thumbs));
        }
        if (TForm* form = FormOf(context, e.slider)) form->Applied(*c);
        return;
      }
      case kOutFullList: {
        const auto& e = static_cast<const TFullListOut&>(element);
        if (TControl* c = Resolve(context, e.listView)) {
          if (context.filled) context.filled(*c);
          // The caption is the row's first cell, the texts follow.
          std::vector<std::string> row{e.caption};
          row.insert(row.end(), e.texts.begin(), e.texts.end());
          c->AddRow(std::move(row));
        }
        return;
      }
      case kOutMessage:
        if (context.messageBox) context.messageBox(static_cast<const TMsgOut&>(element).text);
        return;
      case kOutStatus: {
        const auto& e = static_cast<const TStatusOut&>(element);
        if (context.status) context.status(e.panel, e.text);
        return;
      }
      case kOutGridCell: {
        const auto& e = static_cast<const TOutStringGrid&>(element);
        if (TControl* c = Resolve(context, e.grid)) {
          if (context.filled) context.filled(*c);
          c->SetCell(e.column, e.row, e.text);
        }
        return;
      }
      case kOutParam: {
        const auto& e = static_cast<const TParamOut&>(element);
        if (context.param) context.param(e.status, e.command, e.reason, e.failed, e.maybeReceived);
        return;
      }
      case kOutPage: {
        const auto& e = static_cast<const TPageOut&>(element);
        // Page outputs are applied by the named form; without a registry or that form they are
        // dropped.
        if (TForm* form = context.registry ? context.registry->FindForm(e.page) : nullptr) form->ApplyOutput(e.output);
        return;
      }
      case kOutAllDone:
        if (context.allDone) {
          const auto& done = static_cast<const TAllDoneOut&>(element);
          context.allDone(done.write, done.skipped);
        }
        return;
      default:
        return;
    }
  } catch (const TNotANumber&) {
  } catch (const std::exception&) {
  }
}

}  // namespace zorvan
