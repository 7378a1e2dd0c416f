/*
 * Implements the control model. Every setter stores the new state, calls Notify so listening views
 * repaint, and calls Changed to run the rules' handlers only for changes that count as a user
 * value, after views already show it. TForm builds its controls from table rows: it numbers
 * indexed names, queues status labels until ResolveStatusLabels, and shares one member list per
 * radio group. AcceptValue and AcceptFileValue put outside values through the checks typed input
 * passes, and TFormRegistry resolves form and control names.
 */
#include "model/Control.h"

#include <cstdio>
#include <stdexcept>

#include "base/Cp1251.h"
#include "base/ValueHelpers.h"

namespace zorvan {

void TControl::Notify() {
  // A listener that changes the model again would recurse; the outer call repaints anyway.
  if (notifying_) return;
  // The listener list is copied so a listener may add or remove listeners without invalidating the
  // walk.
  notifying_ = true;
  const auto copy = listeners_;
  for (const auto& [id, listener] : copy) listener(*this);
  notifying_ = false;
}

int TControl::AddListener(Listener listener) {
  listeners_.emplace_back(nextListener_, std::move(listener));
  // Ids start at 1 and only grow, so an id is never reused; removing an unknown id does nothing.
  return nextListener_++;
}

void TControl::RemoveListener(int id) {
  std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

void TControl::Changed() {
  // A handler may add another; walk a copy.
  const auto handlers = changeHandlers_;
  // Callers run Notify first, so the views already show the new state when the handlers run.
  for (const auto& handler : handlers) handler(*this);
}

void TControl::SetText(std::string_view text) {
  // The normaliser runs before the comparison: if it turns a blank into "0" and the text is
  // already "0", typing "" changes nothing stored but repaints, and no handler runs.
  const std::string kept = normaliser_ ? normaliser_(text) : std::string(text);
  if (text_ == kept) {
    // A view that shows what was typed must show what is kept instead.
    if (kept != text) Notify();
    return;
  }
  text_ = kept;
  Notify();
  Changed();
}

void TControl::SetChecked(bool checked) {
  if (checked_ == checked) return;
  checked_ = checked;
  // Other members are unchecked directly rather than through SetChecked, so no handler ever sees
  // two buttons checked. Every repaint happens before any handler. Unchecking a button leaves its
  // group with none checked.
  std::vector<TControl*> turnedOff;
  if (checked && radioGroup_)
    for (TControl* other : *radioGroup_)
      if (other != this && other->checked_) {
        other->checked_ = false;
        turnedOff.push_back(other);
      }
  for (TControl* other : turnedOff) other->Notify();
  Notify();
  for (TControl* other : turnedOff) other->Changed();
  Changed();
}

const std::vector<TControl*>& TControl::RadioGroupMembers() const {
  static const std::vector<TControl*> none;
  return radioGroup_ ? *radioGroup_ : none;
}

TControl* TControl::CheckedRadio() const {
  for (TControl* member : RadioGroupMembers())
    if (member->Checked()) return member;
  return nullptr;
}

void TControl::SetItemIndex(int index) {
  // Out of range gives -1: with items {"A","B"}, index 5 selects nothing and a combo box shows "".
  // No change handler runs here.
  if (index < 0 || index >= static_cast<int>(items_.size())) index = -1;
  const bool list = kind_ == TControlKind::ComboBox || kind_ == TControlKind::ComboBoxEx;
  const std::string itemText = list && index >= 0 ? items_[static_cast<std::size_t>(index)] : std::string();
  // An edited list keeps its index while its text changes: selecting the item again shows it.
  if (itemIndex_ == index && (!list || text_ == itemText)) return;
  itemIndex_ = index;
  if (list) text_ = itemText;
  Notify();
}

void TControl::SetItems(std::vector<std::string> items) {
  // Codes, images and checks are reset to the new length, so the parallel vectors stay as long as
  // the items; the selection is cleared and the text kept.
  items_ = std::move(items);
  itemCodes_.assign(items_.size(), 0);
  itemImages_.assign(items_.size(), -1);
  itemChecks_.assign(items_.size(), false);
  itemIndex_ = -1;
  Notify();
}

void TControl::SetListItems(const std::vector<TListItem>& items) {
  std::vector<std::string> texts;
  for (const TListItem& item : items) texts.push_back(item.text);
  items_ = std::move(texts);
  itemCodes_.clear();
  itemImages_.clear();
  // Codes and images come from the items themselves, so every parallel vector again matches the
  // item count.
  for (const TListItem& item : items) {
    itemCodes_.push_back(item.code);
    itemImages_.push_back(item.image);
  }
  itemChecks_.assign(items_.size(), false);
  itemIndex_ = -1;
  Notify();
}

int TControl::ItemCode(int index) const {
  // Reads beyond any list give its default (code 0, image -1, unchecked) instead of failing.
  return index >= 0 && index < static_cast<int>(itemCodes_.size()) ? itemCodes_[static_cast<std::size_t>(index)] : 0;
}

int TControl::ItemImage(int index) const {
  return index >= 0 && index < static_cast<int>(itemImages_.size()) ? itemImages_[static_cast<std::size_t>(index)]
                                                                     : -1;
}

bool TControl::ItemChecked(int index) const {
  return index >= 0 && index < static_cast<int>(itemChecks_.size()) && itemChecks_[static_cast<std::size_t>(index)];
}

void TControl::SetItemChecked(int index, bool checked) {
  // An index beyond the items is ignored, so marks never outgrow the list.
  if (index < 0 || index >= static_cast<int>(itemChecks_.size())) return;
  if (itemChecks_[static_cast<std::size_t>(index)] == checked) return;
  itemChecks_[static_cast<std::size_t>(index)] = checked;
  Notify();
  Changed();
}

void TControl::SetThumbs(std::vector<int> thumbs) {
  if (thumbs_ == thumbs) return;
  thumbs_ = std::move(thumbs);
  Notify();
}

void TControl::SetThumb(int index, int value) {
  // A thumb can only be changed, never added; an index beyond the thumbs is ignored.
  if (index < 0 || index >= static_cast<int>(thumbs_.size())) return;
  if (thumbs_[static_cast<std::size_t>(index)] == value) return;
  thumbs_[static_cast<std::size_t>(index)] = value;
  Notify();
}

void TControl::DragThumbs(std::vector<int> thumbs) {
  if (thumbs_ == thumbs) return;
  thumbs_ = std::move(thumbs);
  Notify();
  Changed();
}

void TControl::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  Notify();
}

void TControl::SetVisible(bool visible) {
  if (visible_ == visible) return;
  visible_ = visible;
  Notify();
}

void TControl::SetFontColor(std::string_view color) {
  if (fontColor_ == color) return;
  fontColor_ = color;
  Notify();
}

void TControl::SetFontStyle(unsigned style) {
  if (fontStyle_ == style) return;
  fontStyle_ = style;
  Notify();
}

void TControl::SetBackColor(std::string_view color) {
  if (backColor_ == color) return;
  backColor_ = color;
  Notify();
}

void TControl::SetPosition(int position) {
  if (position_ == position) return;
  position_ = position;
  Notify();
}

void TControl::AppendLine(std::string_view line) {
  // Adding or clearing lines only repaints; only SetLines runs the change handlers.
  lines_.emplace_back(line);
  Notify();
}

void TControl::ClearLines() {
  lines_.clear();
  Notify();
}

void TControl::SetLines(std::vector<std::string> lines) {
  if (lines_ == lines) return;
  lines_ = std::move(lines);
  Notify();
  Changed();
}

void TControl::AddRow(std::vector<std::string> row) {
  rows_.push_back(std::move(row));
  Notify();
}

void TControl::ClearRows() {
  rows_.clear();
  cellColors_.clear();
  // Handlers run only when a row had been selected, since the selection has then become -1.
  const bool hadSelection = selectedRow_ >= 0;
  selectedRow_ = -1;
  Notify();
  if (hadSelection) Changed();
}

void TControl::SetRow(int row, std::vector<std::string> texts) {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return;
  // The row's cell colours and the selection stay as they were.
  rows_[static_cast<std::size_t>(row)] = std::move(texts);
  Notify();
}

void TControl::SetRows(std::vector<std::vector<std::string>> rows) {
  rows_ = std::move(rows);
  cellColors_.clear();
  const bool hadSelection = selectedRow_ >= 0;
  selectedRow_ = -1;
  Notify();
  if (hadSelection) Changed();
}

void TControl::RemoveRow(int row) {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return;
  rows_.erase(rows_.begin() + row);
  std::map<std::pair<int, int>, std::pair<std::string, std::string>> moved;
  for (auto& [cell, colors] : cellColors_) {
    const auto [column, r] = cell;
    // Colour keys are (column, row): removing row 1 drops row 1's colours, moves row 2's to row 1
    // and keeps row 0's.
    if (r != row) moved[{column, r > row ? r - 1 : r}] = std::move(colors);
  }
  cellColors_ = std::move(moved);
  // A selection below moves up with its row; a removed selected row leaves none.
  const bool lost = selectedRow_ == row;
  if (lost) selectedRow_ = -1;
  else if (selectedRow_ > row) --selectedRow_;
  Notify();
  if (lost) Changed();
}

void TControl::SelectRow(int row) {
  if (row < 0 || row >= static_cast<int>(rows_.size())) row = -1;
  if (selectedRow_ == row) return;
  selectedRow_ = row;
  Notify();
  Changed();
}

int TControl::ColumnWidth(int column) const {
  return column >= 0 && column < static_cast<int>(columnWidths_.size()) ? columnWidths_[static_cast<std::size_t>(column)]
                                                                         : 0;
}

void TControl::SetColumnWidth(int column, int width) {
  if (column < 0 || width < 0 || ColumnWidth(column) == width) return;
  // The widths grow with zeros: setting column 3 on no widths gives {0, 0, 0, width}. A negative
  // column or width is ignored.
  if (column >= static_cast<int>(columnWidths_.size())) columnWidths_.resize(static_cast<std::size_t>(column) + 1, 0);
  columnWidths_[static_cast<std::size_t>(column)] = width;
  Notify();
}

void TControl::SetImageList(std::vector<std::string> paths) {
  if (imageList_ == paths) return;
  imageList_ = std::move(paths);
  Notify();
}

std::string TControl::Cell(int column, int row) const {
  if (row < 0 || column < 0 || row >= static_cast<int>(rows_.size())) return {};
  const auto& r = rows_[static_cast<std::size_t>(row)];
  // Rows may be ragged; a missing cell reads as empty.
  return column < static_cast<int>(r.size()) ? r[static_cast<std::size_t>(column)] : std::string();
}

void TControl::SetCell(int column, int row, std::string_view text) {
  if (row < 0 || column < 0) return;
  // Setting a cell grows the table: SetCell(2, 4, ...) on an empty grid gives 5 rows, the last
  // with 3 cells.
  if (row >= static_cast<int>(rows_.size())) rows_.resize(static_cast<std::size_t>(row) + 1);
  auto& r = rows_[static_cast<std::size_t>(row)];
  if (column >= static_cast<int>(r.size())) r.resize(static_cast<std::size_t>(column) + 1);
  r[static_cast<std::size_t>(column)] = text;
  Notify();
}

std::pair<std::string, std::string> TControl::CellColors(int column, int row) const {
  auto found = cellColors_.find({column, row});
  return found == cellColors_.end() ? std::pair<std::string, std::string>{} : found->second;
}

void TControl::SetCellColors(int column, int row, std::string_view background, std::string_view text) {
  if (row < 0 || column < 0) return;
  // Colours are kept by position alone, whether or not the cell has text yet.
  cellColors_[{column, row}] = {std::string(background), std::string(text)};
  Notify();
}

void TControl::SetNodes(std::vector<TTreeNode> nodes) {
  nodes_ = std::move(nodes);
  // New nodes clear the selection without running the change handlers.
  selectedNode_ = -1;
  Notify();
}

void TControl::SelectNode(int index) {
  if (index < 0 || index >= static_cast<int>(nodes_.size())) return;
  if (selectedNode_ == index) return;
  selectedNode_ = index;
  Notify();
  Changed();
}

TControl& TForm::Add(std::string name, TControlKind kind, std::string_view hint) {
  // Each control lives behind its own pointer, so references handed out stay valid as the list
  // grows.
  controls_.push_back(std::make_unique<TControl>(std::move(name), kind, Name()));
  TControl& c = *controls_.back();
  c.SetHint(hint);
  return c;
}

namespace {

// Each "%d" in a table text takes the control's next number.
std::string Numbered(const char* utf8, std::initializer_list<int> numbers) {
  // Numbers fill "%d" in order: "Zone %d.%d" with {2, 3} gives "Zone 2.3". A "%d" without a number
  // stays, and surplus numbers are ignored. The search resumes after the inserted digits. The
  // result passes through W.
  std::string text = utf8;
  std::size_t from = 0;
  for (int number : numbers) {
    const auto at = text.find("%d", from);
    if (at == std::string::npos) break;
    const std::string digits = std::to_string(number);
    text.replace(at, 2, digits);
    from = at + digits.size();
  }
  return W(text);
}

}  // namespace

TControl& TForm::DeclareOne(const TControlSpec& row, std::string name, std::initializer_list<int> number) {
  // A name declared twice throws at once, while the form is built.
  if (Find(name)) throw std::logic_error("control " + name + " declared twice on " + Name());
  TControl& c = Add(std::move(name), row.kind, W(row.hint));
  // The caption is set before the normaliser, so it is stored as written; no change handler is
  // attached yet.
  if (*row.caption) c.SetText(Numbered(row.caption, number));
  c.SetMaxLength(row.maxLength);
  c.SetKeyFilter(row.keys);
  c.SetNormaliser(row.normalise);
  c.SetValueRule(row.rule);
  if (row.items.size() > 0) {
    std::vector<std::string> items;
    for (const char* item : row.items) items.push_back(W(item));
    c.SetItems(std::move(items));
  }
  if (row.state & csDisabled) c.SetEnabled(false);
  if (row.state & csHidden) c.SetVisible(false);
  if (row.state & csSecret) c.SetSecret(true);
  if (*row.title) c.SetTitle(Numbered(row.title, number));
  // Only the last number is kept: grid control {2, 3} gets 3.
  if (number.size() > 0) c.SetNumber(*(number.end() - 1));
  if (row.position != 0) c.SetPosition(row.position);
  // The status label may be declared later in the table, so it is queued until
  // ResolveStatusLabels.
  if (*row.status) pendingStatus_.emplace_back(&c, Numbered(row.status, number));
  if (*row.group) JoinRadioGroup(c, Numbered(row.group, number));
  return c;
}

TControl& TForm::Declare(const TControlSpec& row) { return DeclareOne(row, row.name, {}); }

TControlArray TForm::DeclareArray(int count, const TControlSpec& row) {
  TControlArray controls;
  // Names run from 1: count 3 gives stem1, stem2, stem3.
  for (int n = 1; n <= count; ++n) controls.Append(DeclareOne(row, row.name + std::to_string(n), {n}));
  return controls;
}

TControlGrid TForm::DeclareGrid(int count1, int count2, const TControlSpec& row) {
  TControlGrid grid;
  for (int i = 1; i <= count1; ++i) {
    TControlArray controls;
    for (int j = 1; j <= count2; ++j)
      controls.Append(DeclareOne(row, row.name + std::to_string(i) + std::to_string(j), {i, j}));
    grid.Append(std::move(controls));
  }
  return grid;
}

void TForm::ResolveStatusLabels() {
  // The lookup throws when a queued label name is absent from the form.
  for (auto& [control, label] : pendingStatus_) control->SetStatusLabel(&(*this)[label]);
  pendingStatus_.clear();
}

void TForm::JoinRadioGroup(TControl& button, const std::string& group) {
  // A group is created on first use and its list is shared by every member. Joining the same group
  // again is harmless; joining a second group throws.
  auto& members = radioGroups_[group];
  if (!members) members = std::make_shared<std::vector<TControl*>>();
  if (button.radioGroup_ == members) return;
  if (button.radioGroup_) throw std::logic_error("control " + button.Name() + " is in two radio groups on " + Name());
  members->push_back(&button);
  button.radioGroup_ = members;
}

void TForm::SetAllEnabled(bool enabled) {
  // The form's own control is left alone.
  for (const auto& c : controls_) c->SetEnabled(enabled);
}

TControl* TForm::Find(std::string_view name) {
  // Linear search in component order; the first match wins.
  for (auto& c : controls_)
    if (c->Name() == name) return c.get();
  return nullptr;
}

const TControl* TForm::Find(std::string_view name) const {
  for (const auto& c : controls_)
    if (c->Name() == name) return c.get();
  return nullptr;
}

TControl& TForm::operator[](std::string_view name) {
  if (TControl* c = Find(name)) return *c;
  throw std::logic_error("no control " + std::string(name) + " on " + Name());
}

std::optional<std::string> AcceptValue(const TControl& control, std::string_view value, std::string* why) {
  auto refuse = [why](const char* utf8) -> std::optional<std::string> {
    if (why) *why = W(utf8);
    return std::nullopt;
  };
  // Choosing an item of a list is no typing.
  for (const std::string& item : control.Items())
    if (item == value) return item;
  for (char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    // Line ends, escapes and other control bytes cannot be typed into a field.
    if (byte < 0x20 || byte == 0x7F) return refuse("недопустимый символ");
  }
  // The order matters: normaliser, then key filter per character (which may replace it), then the
  // length of the filtered text, then the value rule, which may rewrite it. A normaliser that pads
  // can push a value over the limit.
  const std::string normalised = control.Normaliser() ? control.Normaliser()(value) : std::string(value);
  std::string taken;
  for (char c : normalised) {
    if (control.KeyFilter()) {
      const char kept = control.KeyFilter()(c);
      if (kept == 0) return refuse("недопустимый символ");
      c = kept;
    }
    taken += c;
  }
  if (control.MaxLength() > 0 && static_cast<int>(taken.size()) > control.MaxLength()) {
    if (why) *why = W("длиннее ") + std::to_string(control.MaxLength()) + W(" символов");
    return std::nullopt;
  }
  if (control.ValueRule()) {
    auto ruled = control.ValueRule()(taken);
    if (!ruled) return refuse("недопустимое значение");
    taken = *ruled;
  }
  return taken;
}

namespace {

// A value's form left out: blanks around it, letter case and the zeros in front of each run
// of digits ("7:5" and "07:05", "5" and "005" have one shape).
std::string Shape(std::string_view value) {
  // Leading zeros shrink to one digit: " abc 007 " gives "ABC#7" and "000" gives "#0", because the
  // scan keeps the run's last character.
  const std::string text = Cp1251Upper(TrimBlanks(value));
  std::string shape;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] < '0' || text[i] > '9') {
      shape += text[i++];
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    std::size_t first = i;
    while (first + 1 < end && text[first] == '0') ++first;
    shape += "#" + text.substr(first, end - first);
    i = end;
  }
  return shape;
}

}  // namespace

std::optional<std::string> AcceptFileValue(const TControl& control, std::string_view value, std::string* why) {
  auto taken = AcceptValue(control, value, why);
  // A change of form only is accepted: "5" normalised to "005" gives "#5" both ways and returns
  // "005", while a clamp of "300" to "255" is refused.
  if (!taken || Shape(*taken) == Shape(value)) return taken;
  if (why) *why = W("поле приняло бы его как \"") + *taken + "\"";
  return std::nullopt;
}

TForm* TFormRegistry::FindForm(std::string_view name) const {
  // Forms are searched in registration order; the first match wins.
  for (TForm* f : forms_)
    if (f->Name() == name) return f;
  return nullptr;
}

TControl* TFormRegistry::Find(std::string_view form, std::string_view control) const {
  TForm* f = FindForm(form);
  if (!f) return nullptr;
  // An empty control name, or the form's own name, gives the form's own control.
  if (control.empty() || control == f->Name()) return &f->Self();
  return f->Find(control);
}

}  // namespace zorvan
