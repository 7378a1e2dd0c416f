/*
 * Reads, checks and writes INI text held as a list of sections, each a list of key/value entries
 * in file order. FromBytes parses leniently, skipping whatever it cannot read, while FormProblem
 * rejects files whose shape would leave that parse guessing. LoadFromFile parses only bytes that
 * pass FormProblem. Lookups and writes match names without regard to cp1251 case through SameName.
 * ReplaceSectionText works on raw bytes instead, swapping one section while keeping every other
 * byte.
 */
#include "base/IniFile.h"

#include <optional>
#include <unordered_set>

#include "base/Cp1251.h"
#include "base/FileAccess.h"
#include "base/ValueHelpers.h"

namespace zorvan {
namespace {

// Case folds byte by byte through Cp1251Lower, so "Common" and "COMMON" match, and so do Cyrillic
// names that differ only in case.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Cp1251Lower(a[i]) != Cp1251Lower(b[i])) return false;
  return true;
}

std::string_view TrimSpaces(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The name inside a section header line, or nothing when the line is no header.
std::optional<std::string_view> HeaderName(std::string_view text) {
  text = TrimSpaces(text);
  if (text.empty() || text.front() != '[') return std::nullopt;
  const std::size_t close = text.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  return TrimSpaces(text.substr(1, close - 1));
}

}  // namespace

TIniFile TIniFile::FromBytes(std::string_view bytes) {
  TIniFile ini;
  Section* current = nullptr;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    // Trailing blanks belong to the value, so only the front of the line is trimmed.
    std::string_view line = NextTextLine(bytes, pos);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);

    // Comment markers count only at the start of a line, so a ';' later in a line stays in the
    // value.
    if (TrimSpaces(line).empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[') {
      // A repeated header, in any case, reopens the section found first rather than adding a
      // second one. A '[' line without ']' changes nothing, so the keys after it join the previous
      // section.
      if (const auto header = HeaderName(line)) current = &ini.SectionFor(*header);
      continue;
    }
    const std::size_t eq = line.find('=');
    // Keys before the first header have no section to go into and are dropped.
    if (eq == std::string_view::npos || current == nullptr) continue;
    const std::string_view key = TrimSpaces(line.substr(0, eq));
    if (key.empty()) continue;
    std::string_view value = line.substr(eq + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    bool known = false;
    for (const Entry& e : current->entries) known = known || SameName(e.key, key);
    // The first of two equal keys wins and later copies are skipped; WriteString, by contrast,
    // overwrites.
    if (!known) current->entries.push_back({std::string(key), std::string(value)});
  }
  return ini;
}

std::string TIniFile::ToBytes() const {
  std::string out;
  for (const Section& s : sections_) {
    out += '[' + s.name + "]\r\n";
    for (const Entry& e : s.entries) out += e.key + '=' + e.value + "\r\n";
    out += "\r\n";
  }
  return out;
}

std::string TIniFile::FormProblem(std::string_view bytes) {
  if (bytes.size() >= 2 && ((bytes[0] == '\xFF' && bytes[1] == '\xFE') || (bytes[0] == '\xFE' && bytes[1] == '\xFF')))
    return W("текст в кодировке UTF-16, а файл настроек пишется в Windows-1251");
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF")
    return W("файл начинается с метки порядка байтов UTF-8, а файл настроек пишется в Windows-1251");
  if (bytes.find('\0') != std::string_view::npos)
    return W("в файле есть нулевые байты: это двоичный файл или текст в UTF-16, а не файл настроек");
  // Before the first section only blank lines and comments may stand: anything else is a
  // file of another kind (a log, a document), whose sections would be read by chance.
  std::size_t pos = 0;
  // Counts lines as NextTextLine splits them, so CR LF counts as one line end.
  int line = 0;
  bool sectionSeen = false;
  std::string section;
  std::unordered_set<std::string> sections, keys;
  // Inserts the name in the names' common case; false when it was there already.
  auto fresh = [](std::unordered_set<std::string>& names, std::string_view name) {
    return names.insert(Cp1251Lower(name)).second;
  };
  while (pos < bytes.size()) {
    const std::string_view text = TrimSpaces(NextTextLine(bytes, pos));
    ++line;
    if (text.empty() || text.front() == ';' || text.front() == '#') continue;
    const auto header = HeaderName(text);
    if (!sectionSeen && !header)
      return W("в строке ") + std::to_string(line) +
             W(" перед первым разделом стоит текст, который не является ни разделом, ни комментарием");
    // A header cut short would let the keys below it join the section above.
    if (!header && text.front() == '[')
      return W("в строке ") + std::to_string(line) + W(" заголовок раздела без закрывающей скобки \"]\"");
    if (header) {
      // Which of two copies holds the page's values cannot be told.
      section = *header;
      if (!fresh(sections, section))
        return W("в строке ") + std::to_string(line) + W(" раздел [") + section + W("] повторён");
      // Key names only have to be unique within their own section.
      keys.clear();
      sectionSeen = true;
      continue;
    }
    const std::size_t eq = text.find('=');
    // A line with neither '=' nor a header inside a section is allowed, since FromBytes skips it
    // as well.
    if (eq == std::string_view::npos) continue;
    const std::string_view key = TrimSpaces(text.substr(0, eq));
    if (key.empty()) continue;
    if (!fresh(keys, key))
      return W("в строке ") + std::to_string(line) + W(" ключ ") + std::string(key) + W(" раздела [") + section +
             W("] повторён");
  }
  // A file holding only comments and blank lines, or nothing at all, is refused.
  return sectionSeen ? std::string() : W("в файле нет ни одного раздела настроек");
}

bool TIniFile::LoadFromFile(const std::string& path, std::string* error) {
  // Cleared first, so after a failed read the object holds nothing from the file or from before.
  sections_.clear();
  std::string bytes, why;
  const TReadResult read = ReadRegularFile(path, kMaxFileBytes, bytes, why);
  if (read == TReadResult::Missing) return true;
  // FormProblem is consulted only for a successful read.
  if (read == TReadResult::Ok) why = FormProblem(bytes);
  if (why.empty()) {
    *this = FromBytes(bytes);
    return true;
  }
  if (error) *error = W("Файл настроек ") + QuotedPath(path) + W(" не прочитан: ") + why + ".";
  return false;
}

bool TIniFile::SaveToFile(const std::string& path, std::string* error) const {
  std::string why;
  if (ReplaceFile(path, ToBytes(), why)) return true;
  if (error) *error = W("Файл настроек ") + QuotedPath(path) + W(" не записан: ") + why + ".";
  return false;
}

std::string TIniFile::ReplaceSectionText(std::string_view bytes, std::string_view section,
                                         std::string_view sectionBytes) {
  std::string out;
  bool replaced = false, inside = false;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    const std::size_t start = pos;
    std::size_t length = 0;
    const std::string_view text = NextTextLine(bytes, pos, &length);
    if (const auto header = HeaderName(text)) {
      // Every header updates inside, so the named section's lines are dropped up to the next
      // header of another name.
      inside = SameName(*header, section);
      // A section written twice keeps its first place; the repeat goes.
      if (inside && !replaced) {
        out += sectionBytes;
        replaced = true;
      }
    }
    // Lines are copied with their own line ends, so untouched parts keep CR, LF or CR LF as they
    // were.
    if (!inside) out += bytes.substr(start, length);
  }
  if (!replaced) {
    // A final line without an end gets CR LF first, so the added header starts a line of its own.
    if (!out.empty() && out.back() != '\n' && out.back() != '\r') out += "\r\n";
    out += sectionBytes;
  }
  return out;
}

const TIniFile::Section* TIniFile::FindSection(std::string_view name) const {
  for (const Section& s : sections_)
    if (SameName(s.name, name)) return &s;
  return nullptr;
}

TIniFile::Section& TIniFile::SectionFor(std::string_view name) {
  for (Section& s : sections_)
    if (SameName(s.name, name)) return s;
  // Unknown names are appended at the end with the spelling given; a known name keeps its first
  // spelling.
  sections_.push_back({std::string(name), {}});
  return sections_.back();
}

const std::string* TIniFile::FindValue(std::string_view section, std::string_view key) const {
  const Section* s = FindSection(section);
  if (!s) return nullptr;
  for (const Entry& e : s->entries)
    if (SameName(e.key, key)) return &e.value;
  return nullptr;
}

bool TIniFile::SectionExists(std::string_view section) const { return FindSection(section); }

bool TIniFile::ValueExists(std::string_view section, std::string_view key) const {
  return FindValue(section, key);
}

std::vector<std::string> TIniFile::Sections() const {
  std::vector<std::string> names;
  for (const Section& s : sections_) names.push_back(s.name);
  return names;
}

std::vector<std::string> TIniFile::Keys(std::string_view section) const {
  std::vector<std::string> keys;
  if (const Section* s = FindSection(section))
    for (const Entry& e : s->entries) keys.push_back(e.key);
  return keys;
}

std::string TIniFile::ReadString(std::string_view section, std::string_view key,
                                 std::string_view fallback) const {
  const std::string* v = FindValue(section, key);
  return v ? *v : std::string(fallback);
}

int TIniFile::ReadInteger(std::string_view section, std::string_view key, int fallback) const {
  const std::string* v = FindValue(section, key);
  int value = 0;
  // ParseInteger trims blanks, so " 12 " reads as 12. A value that does not parse gives the
  // fallback, not 0.
  return v && ParseInteger(*v, value) ? value : fallback;
}

bool TIniFile::ReadBool(std::string_view section, std::string_view key, bool fallback) const {
  const std::string* v = FindValue(section, key);
  int value = 0;
  return v && ParseInteger(*v, value) ? value != 0 : fallback;
}

void TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  Section& s = SectionFor(section);
  // A line end inside a value would break the file apart; it is kept as a blank.
  std::string clean(value);
  for (char& c : clean)
    if (c == '\r' || c == '\n') c = ' ';
  for (Entry& e : s.entries)
    if (SameName(e.key, key)) {
      e.value = clean;
      return;
    }
  s.entries.push_back({std::string(key), clean});
}

void TIniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
  WriteString(section, key, std::to_string(value));
}

void TIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

void TIniFile::EraseSection(std::string_view section) {
  for (auto it = sections_.begin(); it != sections_.end(); ++it)
    if (SameName(it->name, section)) {
      // Only the first match is removed. Sections come only through SectionFor, which never adds a
      // second one of the same name.
      sections_.erase(it);
      return;
    }
}

void TIniFile::DeleteKey(std::string_view section, std::string_view key) {
  for (Section& s : sections_)
    if (SameName(s.name, section))
      for (auto it = s.entries.begin(); it != s.entries.end(); ++it)
        if (SameName(it->key, key)) {
          // Stops after the first matching key. FromBytes and WriteString both check for an
          // existing key before adding one.
          s.entries.erase(it);
          return;
        }
}

}  // namespace zorvan
