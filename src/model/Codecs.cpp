/*
 * Implements the codecs that turn panel replies into field text and field state into the value a
 * write sends. Each numeric codec parses, checks the bounds through InRange, then formats. When
 * any step fails it returns nothing, so the read counts as failed or the write sends nothing.
 */
#include "model/Codecs.h"

#include "base/ValueHelpers.h"

namespace zorvan {
namespace {

// Both bounds are inclusive: with min 0 and max 255, 255 passes and 256 gives nothing, as does an
// empty parse.
std::optional<long> InRange(std::optional<long> value, long min, long max) {
  if (!value || *value < min || *value > max) return std::nullopt;
  return value;
}

std::string Trimmed(std::string_view text) { return TrimBlanks(text); }

}  // namespace

// Only the value-bearing members are compared; enabled, visible and unread are left out, so a
// disabled field and an enabled one with the same text compare equal.
bool SameValue(const TFieldState& a, const TFieldState& b) {
  return a.text == b.text && a.checked == b.checked && a.itemIndex == b.itemIndex && a.items == b.items &&
         a.itemChecks == b.itemChecks && a.rows == b.rows && a.lines == b.lines && a.thumbs == b.thumbs;
}

std::optional<std::string> TTextCodec::Decode(std::string_view reply) const { return Trimmed(reply); }
std::optional<std::string> TTextCodec::Encode(const TFieldState& field) const { return field.text; }

// The result is the field's check state as "true" or "false", not the wire digit.
std::optional<std::string> TFlagCodec::Decode(std::string_view reply) const {
  const std::string value = Trimmed(reply);
  // A switch is "0" or "1"; anything else is no answer to trust.
  if (value != "0" && value != "1") return std::nullopt;
  bool on = false;
  switch (rule_) {
    case OneIsOn: on = value == "1"; break;
    case OneIsOff: on = value != "1"; break;
    case FirstIsOne: on = value[0] == '1'; break;
    case ZeroIsOff: on = value[0] != '0'; break;
  }
  return on ? "true" : "false";
}

std::optional<std::string> TFlagCodec::Encode(const TFieldState& field) const {
  // Only OneIsOff inverts: an unchecked field sends "1" under OneIsOff, and "0" under each other
  // rule.
  const bool one = rule_ == OneIsOff ? !field.checked : field.checked;
  return one ? "1" : "0";
}

std::optional<std::string> THexCodec::Decode(std::string_view reply) const {
  // The reply is parsed as hexadecimal and shown in decimal, so a reply "1F" with bounds 0..255
  // shows "31".
  auto value = InRange(ParseHex(Trimmed(reply)), min_, max_);
  if (!value) return std::nullopt;
  return std::to_string(*value);
}

std::optional<std::string> THexCodec::Encode(const TFieldState& field) const {
  // The same bounds hold on the way out: a field out of range sends nothing rather than a clamped
  // value.
  auto value = InRange(ParseDecimal(Trimmed(field.text)), min_, max_);
  if (!value) return std::nullopt;
  return HexText(*value, width_);
}

std::optional<std::string> TDecimalCodec::Decode(std::string_view reply) const {
  auto value = InRange(ParseDecimal(Trimmed(reply)), min_, max_);
  if (!value) return std::nullopt;
  return std::to_string(*value);
}

std::optional<std::string> TDecimalCodec::Encode(const TFieldState& field) const {
  auto value = InRange(ParseDecimal(Trimmed(field.text)), min_, max_);
  if (!value) return std::nullopt;
  return DecimalText(*value, width_);
}

std::optional<std::string> TItemIndexCodec::Decode(std::string_view reply) const {
  auto value = ParseDecimal(Trimmed(reply));
  if (!value) return std::nullopt;
  // Integer division drops the remainder: with scale 10 and offset 1, replies "30" and "35" both
  // give item 2.
  const long index = *value / scale_ - offset_;
  if (index < 0 || index >= items_) return std::nullopt;
  return std::to_string(index);
}

std::optional<std::string> TItemIndexCodec::Encode(const TFieldState& field) const {
  if (field.itemIndex < 0 || field.itemIndex >= items_) return std::nullopt;
  // The inverse of Decode: item 2 with offset 1 and scale 10 sends (2 + 1) x 10 = 30.
  return DecimalText(static_cast<long>(field.itemIndex + offset_) * scale_, width_);
}

std::optional<std::string> TPartitionMaskCodec::Decode(std::string_view reply) const {
  const std::string value = Trimmed(reply);
  if (value.size() != 2) return std::nullopt;
  auto mask = ParseHex(value);
  // A mask above 0x3F would set bits beyond the six partitions.
  if (!mask || *mask > 0x3F) return std::nullopt;
  std::string bits;
  // Bit n becomes character n, lowest bit first: mask 0x05 gives "101000".
  for (int n = 0; n < 6; ++n) bits += (*mask >> n) & 1 ? '1' : '0';
  return bits;
}

std::optional<std::string> TPartitionMaskCodec::Encode(const TFieldState& field) const {
  // Character n sets bit n, so "101000" gives mask 5, written as two hexadecimal digits.
  if (field.text.size() != 6) return std::nullopt;
  long mask = 0;
  for (int n = 0; n < 6; ++n) {
    const char c = field.text[static_cast<std::size_t>(n)];
    if (c != '0' && c != '1') return std::nullopt;
    if (c == '1') mask |= 1L << n;
  }
  return HexText(mask, 2);
}

}  // namespace zorvan
