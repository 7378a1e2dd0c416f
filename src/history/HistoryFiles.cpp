/*
 * Builds export files as byte strings: a BIFF worksheet of LABEL records in cp1251, and a quoted
 * UTF-8 CSV. Both take rows of cells and a column count, and cells missing from a short row become
 * empty texts. A file's format is chosen from its extension, falling back to plain text.
 */
#include "history/HistoryFiles.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>

#include "base/Cp1251.h"

namespace zorvan {
namespace {

// Writes a 16-bit value low byte first; anything above 16 bits is dropped, so 0x10203 writes 03
// 02.
void Word(std::string& out, unsigned value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}

constexpr unsigned kBof = 0x0809;
constexpr unsigned kCodePage = 0x0042;
constexpr unsigned kLabel = 0x0204;
constexpr unsigned kEof = 0x000A;
constexpr unsigned kWindows1251 = 1251;
// The longest text a LABEL record of this stream version can carry (records hold at most 2080 bytes).
constexpr std::size_t kMaxLabel = 2080 - 8;
constexpr std::size_t kMaxRows = 65536;

}  // namespace

std::optional<std::string> BiffWorksheet(const std::vector<std::vector<std::string>>& rows, int columns) {
  if (rows.size() > kMaxRows) return std::nullopt;
  std::string out;
  Word(out, kBof);
  // Each record is its type word, then its body length in bytes; the BOF body is the four words
  // that follow.
  Word(out, 8);
  Word(out, 0);       // version
  Word(out, 0x0010);  // worksheet
  Word(out, 0);
  Word(out, 0);
  Word(out, kCodePage);
  Word(out, 2);
  Word(out, kWindows1251);
  // Cells go out column by column, every row of one column before the next; the 65536-row check
  // keeps each row number within its 16-bit word.
  for (int c = 0; c < columns; ++c)
    for (std::size_t r = 0; r < rows.size(); ++r) {
      const auto& row = rows[r];
      const std::string text = static_cast<std::size_t>(c) < row.size() ? row[static_cast<std::size_t>(c)] : "";
      const std::size_t n = std::min(text.size(), kMaxLabel);
      Word(out, kLabel);
      // The length counts the row, column, format and text-length words (8 bytes) plus the text; a
      // 3000-byte text is cut to 2072 bytes, giving 2080.
      Word(out, static_cast<unsigned>(n + 8));
      Word(out, static_cast<unsigned>(r));
      Word(out, static_cast<unsigned>(c));
      Word(out, 0);
      Word(out, static_cast<unsigned>(n));
      out.append(text, 0, n);
    }
  Word(out, kEof);
  Word(out, 0);
  return out;
}

std::string CsvText(const std::vector<std::vector<std::string>>& rows, int columns) {
  std::string out = "\xEF\xBB\xBF";
  for (const auto& row : rows) {
    for (int c = 0; c < columns; ++c) {
      const std::string text = static_cast<std::size_t>(c) < row.size() ? row[static_cast<std::size_t>(c)] : "";
      std::string field = Cp1251ToUtf8(text);
      std::string quoted = "\"";
      // Inner quotes are doubled: a"b becomes "a""b".
      for (char ch : field) quoted += ch == '"' ? std::string("\"\"") : std::string(1, ch);
      out += (c ? "," : "") + quoted + "\"";
    }
    out += "\r\n";
  }
  return out;
}

THistoryFormat HistoryFormatOf(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension == ".xls") return THistoryFormat::Xls;
  if (extension == ".xlsx") return THistoryFormat::Xlsx;
  if (extension == ".csv") return THistoryFormat::Csv;
  return THistoryFormat::Text;
}

}  // namespace zorvan
