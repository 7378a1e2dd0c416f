/*
 * Converts between single-byte Windows-1251 and UTF-8, and maps case within cp1251. Bytes below
 * 0x80 pass through, 0xC0-0xFF follow a fixed offset, and 0x80-0xBF go through kHigh, which
 * CodePointToByte searches to go the other way. UTF-8 input is decoded through MultiByteSequence,
 * which accepts only shortest, in-range forms, so every malformed byte becomes '?'.
 */
#include "base/Cp1251.h"

#include <array>

namespace zorvan {
namespace {

// Code points of bytes 0x80-0xBF; 0xC0-0xFF are U+0410-U+044F in order.
constexpr std::array<char16_t, 64> kHigh = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};

int CodePointToByte(char32_t cp) {
  if (cp < 0x80) return static_cast<int>(cp);
  if (cp >= 0x0410 && cp <= 0x044F) return static_cast<int>(0xC0 + (cp - 0x0410));
  // U+FFFD also sits in the table, for byte 0x98. Returning -1 here makes a replacement character
  // come out as '?' instead of 0x98.
  if (cp == 0xFFFD) return -1;
  for (std::size_t i = 0; i < kHigh.size(); ++i)
    if (kHigh[i] == cp) return static_cast<int>(0x80 + i);
  return -1;
}

// Three bytes are enough, since every code point from the table or the Cyrillic range is below
// U+10000.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

char32_t Cp1251ToCodePoint(unsigned char byte) {
  if (byte < 0x80) return byte;
  if (byte >= 0xC0) return 0x0410 + (byte - 0xC0);
  return kHigh[byte - 0x80];
}

std::string Cp1251ToUtf8(std::string_view cp1251) {
  std::string out;
  out.reserve(cp1251.size() * 2);
  for (char c : cp1251) AppendUtf8(out, Cp1251ToCodePoint(static_cast<unsigned char>(c)));
  return out;
}

namespace {

// The length of the well-formed UTF-8 sequence of more than one byte at utf8[i], with its code
// point; 0 when none starts there. Only the shortest form of a code point counts: an overlong
// form ("\xC0\x8D" for a carriage return) would otherwise smuggle control bytes past any check
// on the UTF-8 text. The allowed range of the second byte rules out overlong forms, surrogates
// and code points beyond U+10FFFF.
std::size_t MultiByteSequence(std::string_view utf8, std::size_t i, char32_t& cp) {
  const auto byteAt = [&](std::size_t at) { return static_cast<unsigned char>(utf8[at]); };
  const unsigned char b = byteAt(i);
  int extra = 0;
  unsigned char low = 0x80, high = 0xBF;
  if (b >= 0xC2 && b <= 0xDF) {
    extra = 1;
    cp = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    extra = 2;
    cp = b & 0x0F;
    if (b == 0xE0) low = 0xA0;
    if (b == 0xED) high = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    extra = 3;
    cp = b & 0x07;
    if (b == 0xF0) low = 0x90;
    if (b == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is rejected rather than read past it. For example, a
  // lone 0xD0 as the last byte gives 0.
  if (i + static_cast<std::size_t>(extra) >= utf8.size()) return 0;
  for (int k = 1; k <= extra; ++k) {
    const unsigned char c = byteAt(i + static_cast<std::size_t>(k));
    // Worked example "\xD0\x90": b = 0xD0 gives extra 1 and cp 0x10. 0x90 lies in 0x80-0xBF, so cp
    // = 0x10 << 6 | 0x10 = 0x410 and the length is 2. CodePointToByte then turns 0x410 into 0xC0.
    if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xBF)) return 0;
    cp = (cp << 6) | (c & 0x3F);
  }
  return static_cast<std::size_t>(extra) + 1;
}

}  // namespace

std::string Utf8ToCp1251(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    if (b < 0x80) {
      out += static_cast<char>(b);
      ++i;
      continue;
    }
    char32_t cp = 0;
    const std::size_t length = MultiByteSequence(utf8, i, cp);
    if (length == 0) {
      // Only one byte is skipped, so each following byte of a bad sequence is tried again as a
      // start and yields its own '?'.
      out += '?';
      ++i;
      continue;
    }
    i += length;
    const int byte = CodePointToByte(cp);
    out += byte < 0 ? '?' : static_cast<char>(byte);
  }
  return out;
}

bool IsUtf8WithLetters(std::string_view bytes) {
  bool multiByte = false;
  for (std::size_t i = 0; i < bytes.size();) {
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      ++i;
      continue;
    }
    char32_t cp = 0;
    const std::size_t length = MultiByteSequence(bytes, i, cp);
    // One bad sequence makes the whole text count as not UTF-8. Pure ASCII returns false, since no
    // multi-byte sequence was seen.
    if (length == 0) return false;
    multiByte = true;
    i += length;
  }
  return multiByte;
}

char Cp1251Upper(char c) {
  const auto b = static_cast<unsigned char>(c);
  if (b >= 'a' && b <= 'z') return static_cast<char>(b - 32);
  // 0xE0-0xFF map down to 0xC0-0xDF. Bytes in 0x80-0xBF other than 0xB8 are returned unchanged.
  if (b >= 0xE0) return static_cast<char>(b - 32);
  if (b == 0xB8) return static_cast<char>(0xA8);  // ё
  return c;
}

char Cp1251Lower(char c) {
  const auto b = static_cast<unsigned char>(c);
  if (b >= 'A' && b <= 'Z') return static_cast<char>(b + 32);
  if (b >= 0xC0 && b <= 0xDF) return static_cast<char>(b + 32);
  if (b == 0xA8) return static_cast<char>(0xB8);  // Ё
  return c;
}

std::string Cp1251Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = Cp1251Upper(c);
  return out;
}

std::string Cp1251Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = Cp1251Lower(c);
  return out;
}

}  // namespace zorvan
