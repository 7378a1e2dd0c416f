/*
 * Small text and number helpers: cp1251 line splitting and trimming, integer and decimal parsing,
 * transliteration both ways between Cyrillic and a Latin scheme, and loop value conversion. It
 * also formats durations, hex and decimal numbers. The transliteration functions run the kRows
 * table through ReplaceAll one row at a time, so row order decides which spellings win.
 */
#include "base/ValueHelpers.h"

#include <cmath>
#include <cstdio>
#include <cstdint>
#include <vector>

#include "base/Cp1251.h"

namespace zorvan {
namespace {

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  if (from.empty()) return;
  std::string out;
  std::size_t pos = 0;
  while (true) {
    const std::size_t hit = text.find(from, pos);
    if (hit == std::string::npos) break;
    out.append(text, pos, hit - pos);
    out.append(to);
    pos = hit + from.size();
  }
  // pos stays 0 only when nothing was found, since each hit moves pos past a non-empty match. The
  // text is then left untouched without a copy.
  if (pos == 0) return;
  out.append(text, pos, std::string::npos);
  text.swap(out);
}

struct TranslitRow {
  const char* lower;
  const char* lowerLatin;
  const char* upper;
  const char* upperLatin;
};

// Rows 1-33 in the order the passes run; ц/Ц (row 2) take the vowel rule instead of the table.
const TranslitRow kRows[] = {
    {"щ", "shh", "Щ", "Shh"}, {"ц", "cz", "Ц", "Cz"}, {"ч", "ch", "Ч", "Ch"},
    {"ш", "sh", "Ш", "Sh"},   {"ю", "yu", "Ю", "Yu"}, {"я", "ya", "Я", "Ya"},
    {"ё", "yo", "Ё", "Yo"},   {"ж", "zh", "Ж", "Zh"}, {"з", "z", "З", "Z"},
    {"и", "i", "И", "I"},     {"й", "j", "Й", "J"},   {"к", "k", "К", "K"},
    {"л", "l", "Л", "L"},     {"м", "m", "М", "M"},   {"н", "n", "Н", "N"},
    {"о", "o", "О", "O"},     {"п", "p", "П", "P"},   {"р", "r", "Р", "R"},
    {"с", "s", "С", "S"},     {"т", "t", "Т", "T"},   {"у", "u", "У", "U"},
    {"ф", "f", "Ф", "F"},     {"х", "x", "Х", "X"},   {"б", "b", "Б", "B"},
    {"в", "v", "В", "V"},     {"г", "g", "Г", "G"},   {"а", "a", "А", "A"},
    {"ъ", "``", "Ъ", "``"},   {"ы", "y`", "Ы", "Y`"}, {"э", "e`", "Э", "E`"},
    {"ь", "`", "Ь", "`"},     {"д", "d", "Д", "D"},   {"е", "e", "Е", "E"},
};
constexpr std::size_t kTsRow = 1;

// ц before one of these vowels is written c, otherwise cz.
bool SoftVowel(char c) {
  static const std::string vowels = W("ЕЁИЙЫЭЮЯеёийыэюя");
  return vowels.find(c) != std::string::npos;
}

void TranslitTs(std::string& text, char ts, std::string_view soft, std::string_view hard) {
  std::size_t pos = 0;
  while ((pos = text.find(ts, pos)) != std::string::npos) {
    const bool beforeVowel = pos + 1 < text.size() && SoftVowel(text[pos + 1]);
    const std::string_view latin = beforeVowel ? soft : hard;
    text.replace(pos, 1, latin);
    pos += latin.size();
  }
}

std::string FormatHundredths(long long hundredths) {
  std::string out;
  if (hundredths < 0) {
    out += '-';
    hundredths = -hundredths;
  }
  // Examples: 704 gives "7,04", 750 gives "7,5", 700 gives "7" and -5 gives "-0,05". A trailing
  // zero of the fraction is dropped.
  out += std::to_string(hundredths / 100);
  const int frac = static_cast<int>(hundredths % 100);
  if (frac != 0) {
    out += ',';
    out += static_cast<char>('0' + frac / 10);
    if (frac % 10 != 0) out += static_cast<char>('0' + frac % 10);
  }
  return out;
}

bool ParseDecimal(std::string_view text, double& value) {
  const std::string t = TrimBlanks(text);
  if (t.empty()) return false;
  std::size_t i = 0;
  bool negative = false;
  // Comma or point may separate the fraction, so "5." and ",5" both parse. A lone sign or "." has
  // no digits and fails.
  if (t[i] == '-' || t[i] == '+') negative = t[i++] == '-';
  double result = 0;
  bool digits = false;
  for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) {
    result = result * 10 + (t[i] - '0');
    digits = true;
  }
  if (i < t.size() && (t[i] == ',' || t[i] == '.')) {
    double scale = 0.1;
    for (++i; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) {
      result += (t[i] - '0') * scale;
      scale /= 10;
      digits = true;
    }
  }
  if (!digits || i != t.size()) return false;
  value = negative ? -result : result;
  return true;
}

}  // namespace

std::string_view NextTextLine(std::string_view text, std::size_t& pos, std::size_t* withEnd) {
  const std::size_t start = pos;
  // CR LF, a lone CR and a lone LF each end one line. LF CR therefore ends two lines, the second
  // of them empty.
  std::size_t end = text.find_first_of("\r\n", pos);
  if (end == std::string_view::npos) end = text.size();
  pos = end;
  if (pos < text.size() && text[pos] == '\r') ++pos;
  if (pos < text.size() && text[pos] == '\n') ++pos;
  if (withEnd) *withEnd = pos - start;
  return text.substr(start, end - start);
}

std::string TrimBlanks(std::string_view text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ') ++begin;
  while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ') --end;
  return std::string(text.substr(begin, end - begin));
}

bool ParseInteger(std::string_view raw, int& value) {
  const std::string trimmed = TrimBlanks(raw);
  const std::string_view text = trimmed;
  if (text.empty()) return false;
  std::size_t i = 0;
  bool negative = false;
  int base = 10;
  if (text[0] == '$') {
    base = 16;
    i = 1;
  } else if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    i = 2;
  } else if (text[0] == '-' || text[0] == '+') {
    negative = text[0] == '-';
    i = 1;
  }
  if (i >= text.size()) return false;
  std::int64_t result = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else return false;
    result = result * base + digit;
    // Hexadecimal may fill all 32 bits ($FFFFFFFF is -1), decimal must fit a signed int.
    if (result > (base == 16 ? 0xFFFFFFFFLL : 0x80000000LL)) return false;
  }
  if (base == 16) {
    value = static_cast<int>(static_cast<std::uint32_t>(result));
    return true;
  }
  if (negative) result = -result;
  if (result > INT32_MAX || result < INT32_MIN) return false;
  value = static_cast<int>(result);
  return true;
}

std::string TranslitToLatin(std::string_view input) {
  std::string text(input);
  // Lower-case pass, then upper-case pass; Ц sees the vowels the first pass has left.
  for (int upper = 0; upper < 2; ++upper) {
    for (std::size_t row = 0; row < std::size(kRows); ++row) {
      const TranslitRow& r = kRows[row];
      const std::string letter = W(upper ? r.upper : r.lower);
      if (row == kTsRow) TranslitTs(text, letter[0], upper ? "C" : "c", upper ? "Cz" : "cz");
      else ReplaceAll(text, letter, upper ? r.upperLatin : r.lowerLatin);
    }
  }
  return text;
}

std::string TranslitToCyrillic(std::string_view input) {
  std::string text(input);
  // The mixed-case pairs go first. Otherwise the lower-case pass would turn their second letter
  // ("o", "u", "a", "`") into Cyrillic and split them.
  ReplaceAll(text, "Yo", W("Ё"));
  ReplaceAll(text, "E`", W("Э"));
  ReplaceAll(text, "Yu", W("Ю"));
  ReplaceAll(text, "Ya", W("Я"));
  ReplaceAll(text, "y`", W("ы"));
  ReplaceAll(text, "Y`", W("Ы"));
  for (int upper = 0; upper < 2; ++upper) {
    // Rows with longer Latin spellings come before their shorter parts (shh before sh, zh before
    // z, e` before e). Replacing in table order therefore takes the longest spelling first.
    for (const TranslitRow& r : kRows)
      ReplaceAll(text, upper ? r.upperLatin : r.lowerLatin, W(upper ? r.upper : r.lower));
    // A c left over after cz is a ц as well.
    ReplaceAll(text, upper ? "C" : "c", W(upper ? "Ц" : "ц"));
  }
  return text;
}

std::string LoopValueToText(int value, bool isSliderPosition) {
  // Slider positions sit 15 below raw values, so slider position 0 is raw 15, the "обрыв" case.
  const long long v = isSliderPosition ? static_cast<long long>(value) + 15 : value;
  if (v == 15) return W("обрыв");
  if (v == 785) return "1,12";
  // Worked example: raw 200 gives 200 × 0.0082 − 0.1 = 1.54, and 12 / 1.54 − 0.75 ≈ 7.042. That
  // rounds to 704 hundredths, shown as "7,04".
  const double r = 12.0 / (static_cast<double>(v) * 0.0082 - 0.1) - 0.75;
  const double hundredths = std::nearbyint(r * 100.0);  // default rounding: halves to even
  if (!std::isfinite(hundredths) || std::fabs(hundredths) > 1e15) return W("обрыв");
  return FormatHundredths(static_cast<long long>(hundredths));
}

int LoopTextToValue(std::string_view input, bool wantSliderPosition) {
  const int shift = wantSliderPosition ? 15 : 0;
  const std::string text = input.empty() ? std::string("0") : std::string(input);
  if (text == "1,12") return 785 - shift;
  if (text.find(W("обрыв")) != std::string::npos) return 15 - shift;
  double x = 0;
  if (!ParseDecimal(text, x) || x + 0.75 == 0.0) return 15 - shift;
  // Multiplying by the reciprocal of 0.0082 undoes LoopValueToText's formula. For example, "7,04"
  // gives 12 / 7.79 + 0.1 ≈ 1.6404, × 121.95 ≈ 200.
  const double v = std::nearbyint((12.0 / (x + 0.75) + 0.1) * 121.95121951219512);
  if (!std::isfinite(v) || v > INT32_MAX / 2 || v < INT32_MIN / 2) return 15 - shift;
  return static_cast<int>(v) - shift;
}

bool HexToBits(std::string& text) {
  // The text is trimmed and upper-cased in place before the checks, so the caller's string changes
  // even when false is returned.
  text = Cp1251Upper(TrimBlanks(text));
  if (text.size() < 4) return false;
  std::string bits;
  for (std::size_t i = 0; i < 4; ++i) {
    const char c = text[i];
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else return false;
    // Only the first four hex digits count, most significant bit first: "a0f1" gives
    // "1010000011110001", and anything after them is ignored.
    for (int bit = 3; bit >= 0; --bit) bits += (digit >> bit) & 1 ? '1' : '0';
  }
  text = bits;
  return true;
}

std::string DurationText(long long seconds) {
  if (seconds < 0) seconds = 0;
  const long long d = seconds / 86400, rest = seconds % 86400;
  const long long h = rest / 3600, m = rest % 3600 / 60, s = rest % 60;
  std::string out;
  // Once a larger unit is shown, the smaller ones appear even when zero. For example, 3600 gives
  // "1 ч 0 мин 0 сек ", with a trailing space.
  if (d > 0) out += std::to_string(d) + W(" сут ");
  if (d > 0 || h > 0) out += std::to_string(h) + W(" ч ");
  if (d > 0 || h > 0 || m > 0) out += std::to_string(m) + W(" мин ");
  out += std::to_string(s) + W(" сек ");
  return out;
}

std::string CleanReply(std::string_view reply) {
  const std::size_t ok = reply.find("OK");
  if (ok == std::string_view::npos) return {};
  // Example: "ATI\r1234\rOK" keeps "ATI\r1234", and the loop below keeps only the part after the
  // last CR, "1234". A reply without "OK" yields an empty string.
  std::string_view head = reply.substr(0, ok);
  while (!head.empty() && head.back() == '\r') head.remove_suffix(1);
  std::string value = TrimBlanks(head);
  std::size_t cr;
  while ((cr = value.find('\r')) != std::string::npos) value = value.substr(cr + 1, 255);
  return value;
}

namespace {

std::optional<long> ParseDigits(std::string_view text, int base) {
  // An empty text, more than nine characters, a sign or blanks all give no value.
  if (text.empty() || text.size() > 9) return std::nullopt;  // fits a long everywhere
  long value = 0;
  for (char c : text) {
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else return std::nullopt;
    value = value * base + digit;
  }
  return value;
}

}  // namespace

std::optional<long> ParseHex(std::string_view text) { return ParseDigits(text, 16); }
std::optional<long> ParseDecimal(std::string_view text) { return ParseDigits(text, 10); }

bool ParseWhole(std::string_view text, int& value) {
  const auto number = ParseDecimal(text);
  if (!number) return false;
  value = static_cast<int>(*number);
  return true;
}

std::string HexText(long value, int width) {
  char text[32];
  // Zero-padded to width, with upper-case digits, so HexText(255, 4) gives "00FF".
  std::snprintf(text, sizeof text, "%0*lX", width, value);
  return text;
}

std::string DecimalText(long value, int width) {
  char text[32];
  // Zero-padded to width, so DecimalText(7, 3) gives "007".
  std::snprintf(text, sizeof text, "%0*ld", width, value);
  return text;
}

}  // namespace zorvan
