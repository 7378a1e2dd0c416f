#pragma once
// The panel's layout that the loop, zone and partition pages share: six zones, six partitions,
// and the delays of zones and partitions, kept as three digits.
#include <string>
#include <string_view>
#include <vector>

#include "base/ValueHelpers.h"

namespace zorvan {

inline constexpr int kZoneCount = 6;
inline constexpr int kPartitionCount = 6;

// A delay as its field keeps it: blanks count as "0", a text that is no number as 0, 255 and
// more become 254.
inline std::string DelayText(std::string_view text) {
  std::string digits(text);
  for (char& c : digits)
    if (c == ' ') c = '0';
  const auto number = ParseDecimal(digits);
  long value = number ? *number : 0;
  if (value > 254) value = 254;
  return DecimalText(value, 3);
}

// The fields of a multi-value reply, split at single spaces (two in a row give an empty field).
inline std::vector<std::string> SplitAtSpaces(std::string_view value) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t space = value.find(' ', start);
    fields.emplace_back(value.substr(start, space == std::string_view::npos ? std::string_view::npos : space - start));
    if (space == std::string_view::npos) return fields;
    start = space + 1;
  }
}

}  // namespace zorvan
