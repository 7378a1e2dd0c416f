/*
 * Keeps the SMS page's table of slots in step with its list view. An SMS file is read (up to 1
 * MiB), checked for its encoding, and split into lines by Fill, which puts entries both in table_
 * and in list rows. Panel reads come in through ApplyOutput and add rows one at a time. Edits in
 * the memo reach a row and its table entry only through ApplyTextTo. given_ records which slots
 * hold the user's or the panel's text, so MarkUnread can flag only the rest, and a write then
 * skips the flagged slots.
 */
#include "pages/sms/Sms.h"

#include <algorithm>
#include <climits>

#include "base/Cp1251.h"
#include "base/FileAccess.h"
#include "base/ProgramFolders.h"
#include "base/ValueHelpers.h"

namespace zorvan {
namespace {

// 1 << 20 bytes is 1 MiB, the most a single SMS file read will accept.
constexpr std::size_t kMaxSmsFileBytes = 1 << 20;

// A line break or another control character inside a text would reach the panel as a command
// of its own: a text holds none.
std::string Printable(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  return out;
}

std::vector<std::string> FileLines(const std::string& bytes) {
  std::vector<std::string> lines;
  // NextTextLine moves `at` forward, so each pass consumes one line until the bytes run out.
  for (std::size_t at = 0; at < bytes.size();) lines.emplace_back(NextTextLine(bytes, at));
  return lines;
}

// Why the bytes are no SMS file in Windows-1251, or empty. A UTF-8 text would reach the panel
// as two odd letters for every Russian one.
std::string EncodingProblem(const std::string& bytes) {
  // Zero bytes are checked first, because a UTF-16 text would otherwise be tested as UTF-8.
  if (bytes.find('\0') != std::string::npos)
    return W("в файле есть нулевые байты: это двоичный файл или текст в UTF-16, а не файл SMS в Windows-1251");
  if (bytes.starts_with("\xEF\xBB\xBF") || IsUtf8WithLetters(bytes))
    return W("текст в кодировке UTF-8, а файл SMS пишется в Windows-1251");
  return {};
}

std::string JoinedLines(const std::vector<std::string>& lines) {
  std::string text;
  // The memo's lines become one text joined by single spaces, since a slot holds a single line.
  for (const std::string& line : lines) text += (text.empty() ? "" : " ") + line;
  return text;
}

}  // namespace

TSmsEntry ParseSmsLine(std::string_view line) {
  // Control characters become spaces before the split, so every field is a single line.
  const std::string clean = Printable(line);
  const std::size_t first = clean.find('|');
  const std::size_t second = first == std::string::npos ? std::string::npos : clean.find('|', first + 1);
  if (second != std::string::npos)
    return {clean.substr(0, first), clean.substr(first + 1, second - first - 1), clean.substr(second + 1)};
  if (first != std::string::npos) return {"", clean.substr(0, first), clean.substr(first + 1)};
  return {"", "", clean};
}

std::string SmsFileLine(const TSmsEntry& entry) {
  return TrimBlanks(entry.number) + "|" + TrimBlanks(entry.purpose) + "|" + TrimBlanks(entry.text);
}

int LastSmsIndex(const TPanelIdentity& panel) {
  if (panel.family == 101) return 61;
  // Both variants depend on the build: below 2 the last index is 60, from 2 on it is 61.
  if (panel.variant == 3 || panel.variant == 5) return panel.build < 2 ? 60 : 61;
  return 0;
}

std::string SmsWriteValue(std::string_view text) { return TrimBlanks(text) + " "; }

std::vector<std::string> SmsFileProblems(const std::string& bytes) {
  if (std::string why = EncodingProblem(bytes); !why.empty()) return {why};
  std::vector<std::string> problems;
  const std::vector<std::string> lines = FileLines(bytes);
  std::size_t entries = 0;
  // The loop's ++entries runs only when an iteration finishes. A "NOP" break leaves entries at the
  // count of real lines, so a file whose first number is "NOP" gets the "no texts" problem. Lines
  // past kSmsEntries are never looked at.
  for (std::size_t i = 0; i < lines.size() && i < static_cast<std::size_t>(kSmsEntries); ++i, ++entries) {
    const TSmsEntry entry = ParseSmsLine(lines[i]);
    if (entry.number == "NOP") break;  // the table ends here
    const std::string line = W("строка ") + std::to_string(i + 1) + ": ";
    const auto number = ParseDecimal(TrimBlanks(entry.number));
    // The slot goes to the panel as two hexadecimal digits, so 255 is the highest number it can
    // carry.
    if (!number || *number > 255)
      problems.push_back(line + W("номер SMS \"") + entry.number + W("\" не число от 0 до 255"));
    // The length is counted in bytes, which matches characters one for one in cp1251.
    if (TrimBlanks(entry.text).size() > static_cast<std::size_t>(kSmsTextLength))
      problems.push_back(line + W("текст длиннее 45 символов"));
  }
  if (entries == 0) problems.push_back(W("в файле нет ни одного текста SMS"));
  return problems;
}

TformSMS::TformSMS(std::string id, std::string caption)
    : TPage(std::move(id), std::move(caption)), dataFolder(DataFolder()) {
  ResolveStatusLabels();
  lv1.SetColumnWidth(0, 30);
  lv1.SetColumnWidth(1, 250);
  lv1.SetColumnWidth(2, 250);
  // KeepEditedText has to run before ShowSelectedRow. At that point shownRow_ and the memo still
  // belong to the row being left, and ShowSelectedRow then overwrites both.
  lv1.OnChange([this](TControl&) {
    KeepEditedText();
    ShowSelectedRow();
  });
  URLLabel1.onClick = [this](TControl&) { ApplyText(); };
  URLLabel2.onClick = [this](TControl&) { Transliterate(true); };
  URLLabel5.onClick = [this](TControl&) { Transliterate(false); };
  URLLabel3.onClick = [this](TControl&) {
    if (const std::string path = ChooseFile(false); !path.empty()) LoadSmsFile(path);
  };
  URLLabel4.onClick = [this](TControl&) {
    if (const std::string path = ChooseFile(true); !path.empty()) SaveSmsFile(path);
  };
}

std::string TformSMS::ChooseFile(bool save) {
  const auto& ask = save ? askSaveFile : askOpenFile;
  if (!ask) return {};
  std::string path = ask(save ? URLLabel4.Text() : URLLabel3.Text(), "Text Files (*.txt)", save ? "SMS.txt" : "");
  // A name without an extension gets ".txt".
  const std::size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // Only the part after the last '/' is checked for a dot, so "dir.old/sms" still becomes
  // "dir.old/sms.txt".
  if (!name.empty() && name.find('.') == std::string::npos) path += ".txt";
  return path;
}

void TformSMS::Fill(const std::string& bytes, int lines, bool given) {
  const std::vector<std::string> fileLines = FileLines(bytes);
  lv1.ClearRows();
  table_ = TSmsTable{};
  given_.fill(given);
  // The lines a file lacks stay "NOP": the table ends where the file does.
  const int count = std::min(static_cast<int>(fileLines.size()), lines < 0 ? INT_MAX : lines);
  for (int i = 0; i < count; ++i) {
    const auto index = static_cast<std::size_t>(i);
    const TSmsEntry entry = ParseSmsLine(fileLines[index]);
    if (i < kSmsEntries) table_[index] = entry;
    lv1.AddRow({entry.number, entry.purpose, entry.text});
  }
  ShowSelectedRow();
}

bool TformSMS::LoadSmsFile(const std::string& path) {
  std::string bytes, error;
  const TReadResult read = ReadRegularFile(path, kMaxSmsFileBytes, bytes, error);
  if (read != TReadResult::Ok) {
    ShowError(W("Ошибка"), read == TReadResult::Missing ? W("Файл не найден") : error);
    return false;
  }
  if (const std::string why = EncodingProblem(bytes); !why.empty()) {
    ShowError(W("Ошибка"), W("Файл SMS ") + QuotedPath(path) + W(" не загружен: ") + why + ".");
    return false;
  }
  Fill(bytes, -1, true);
  return true;
}

bool TformSMS::SaveSmsFile(const std::string& path) {
  std::string bytes, error;
  // All 62 entries are written with CRLF line ends, including the "NOP" ones, so a file read back
  // again ends its table where this one did.
  for (const TSmsEntry& entry : table_) bytes += SmsFileLine(entry) + "\r\n";
  if (!ReplaceFile(path, bytes, error, 0644)) {
    ShowError(W("Ошибка"), W("Не могу записать СМС в файл"));
    return false;
  }
  return true;
}

void TformSMS::LoadSmsAtConnect() {
  std::string bytes, error;
  bool users = true;
  for (const std::string& path : {userFolder + "SMS.txt", dataFolder + "SMS_DEFAULT.txt"}) {
    const TReadResult read = ReadRegularFile(path, kMaxSmsFileBytes, bytes, error);
    if (read == TReadResult::Missing) {
      // Once the user's file turns out to be missing, whatever loads after it is the shipped file,
      // and given stays false for its texts.
      users = false;
      continue;
    }
    // Any result other than Missing ends the search. A file that exists but can't be read leaves
    // the page as it was, and the shipped file is not tried.
    if (read == TReadResult::Ok) Fill(bytes, kSmsEntries, users);
    return;
  }
}

void TformSMS::KeepEditedText() {
  const int row = shownRow_;
  // The label has to still show the row's number: after the list is cleared or refilled, that row
  // is no longer the one the memo was filled from.
  if (row < 0 || row >= static_cast<int>(lv1.Rows().size()) || lv1.Cell(0, row) != lbN.Text()) return;
  // The memo gets the same treatment ApplyTextTo gives it before the comparison, so a text left as
  // it was never triggers the question.
  if (Printable(JoinedLines(mtext.Lines())) == lv1.Cell(2, row)) return;
  // A text typed and left for another row without "Применить" would be lost without a word.
  if (Confirm(W("SMS"), W("Текст SMS №") + TrimBlanks(lbN.Text()) +
                            W(" изменён, но не применён. Применить его?")))
    ApplyTextTo(row);
}

void TformSMS::ShowSelectedRow() {
  const int row = lv1.SelectedRow();
  shownRow_ = row;
  if (row < 0 || row >= static_cast<int>(lv1.Rows().size())) {
    lbN.SetText("");
    mNaz.SetLines({});
    mtext.SetLines({});
    return;
  }
  lbN.SetText(lv1.Cell(0, row));
  mNaz.SetLines({lv1.Cell(1, row)});
  mtext.SetLines({lv1.Cell(2, row)});
}

void TformSMS::ApplyText() { ApplyTextTo(lv1.SelectedRow()); }

void TformSMS::ApplyTextTo(int row) {
  if (row < 0 || row >= static_cast<int>(lv1.Rows().size())) return;
  const std::string text = Printable(JoinedLines(mtext.Lines()));
  // The entry of the row's slot number; a row whose number no entry has changes no other slot.
  const auto number = ParseDecimal(TrimBlanks(lbN.Text()));
  int entry = -1;
  // The loop does not break, so when two entries share a number the last one wins.
  for (int i = 0; number && i < kSmsEntries; ++i)
    if (ParseDecimal(TrimBlanks(table_[static_cast<std::size_t>(i)].number)) == number) entry = i;
  if (entry < 0) return;
  lv1.SetRow(row, {lv1.Cell(0, row), lv1.Cell(1, row), text});
  table_[static_cast<std::size_t>(entry)].text = text;
  table_[static_cast<std::size_t>(entry)].unread = false;
  // The slot now counts as the user's, so a later failed read won't mark it unread and a write
  // will send it.
  given_[static_cast<std::size_t>(entry)] = true;
}

void TformSMS::Transliterate(bool toLatin) {
  auto convert = [toLatin](const std::string& text) {
    return toLatin ? TranslitToLatin(text) : TranslitToCyrillic(text);
  };
  for (int row = 0; row < static_cast<int>(lv1.Rows().size()); ++row) {
    const std::string text = convert(lv1.Cell(2, row));
    lv1.SetRow(row, {lv1.Cell(0, row), lv1.Cell(1, row), text});
    // Row k's text goes into table entry k.
    if (row < kSmsEntries) table_[static_cast<std::size_t>(row)].text = text;
  }
  std::vector<std::string> lines;
  for (const std::string& line : mtext.Lines()) lines.push_back(convert(line));
  mtext.SetLines(std::move(lines));
}

void TformSMS::SetDefaults() { LoadSmsFile(dataFolder + "SMS_DEFAULT.txt"); }

bool TformSMS::ClearForRead() {
  // Only the rows are cleared. table_ keeps its numbers and purposes, which the read's "read"
  // outputs then bring back as new rows.
  lv1.ClearRows();
  ShowSelectedRow();
  return true;
}

void TformSMS::MarkUnread(int from) {
  for (int i = std::max(0, from); i < kSmsEntries; ++i)
    table_[static_cast<std::size_t>(i)].unread = !given_[static_cast<std::size_t>(i)];
}

void TformSMS::ReadNotReached() { MarkUnread(0); }

void TformSMS::ApplyOutput(const TPageOutput& output) {
  if (output.topic == "unread" && output.numbers.size() == 1) {
    // The first unread index is capped at kSmsEntries, and MarkUnread raises a negative one to 0.
    MarkUnread(static_cast<int>(std::min<long long>(output.numbers[0], kSmsEntries)));
    return;
  }
  if (output.topic != "read" || output.numbers.size() != 1 || output.texts.size() != 1) return;
  const long long index = output.numbers[0];
  if (index < 0 || index >= kSmsEntries) return;
  TSmsEntry& entry = table_[static_cast<std::size_t>(index)];
  entry.text = Printable(output.texts[0]);
  entry.unread = false;
  given_[static_cast<std::size_t>(index)] = true;  // the panel's text, this connection's
  // The row is added at the end, so rows appear in the order the slots were read.
  lv1.AddRow({entry.number, entry.purpose, entry.text});
}

}  // namespace zorvan
