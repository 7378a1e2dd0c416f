// The keyboard page's parameters and panel operations (worker thread).
#include "base/ValueHelpers.h"
#include "pages/keyboard/Keyboard.h"
#include "session/PageCatalogue.h"
#include "session/PageRun.h"

namespace zorvan {
namespace {

// "+C": "Отключены" is 1, "Короткое нажатие" 0, "Нажатие 4 сек." 2; any other value selects
// nothing, and nothing selected is sent as 0.
class TMedicCodec : public TCodec {
 public:
  std::optional<std::string> Decode(std::string_view reply) const override {
    const auto value = ParseDecimal(TrimBlanks(reply));
    if (!value) return "-1";
    switch (*value) {
      case 1: return "0";
      case 0: return "1";
      case 2: return "2";
      default: return "-1";
    }
  }
  std::optional<std::string> Encode(const TFieldState& field) const override {
    if (field.itemIndex == 0) return "1";
    if (field.itemIndex == 2) return "2";
    return "0";
  }
};

// A checked combo box of partitions: two hexadecimal digits, bit n - 1 for partition n. The
// field's text command is the mask; partitions without an item are dropped when it is shown.
class TPartitionListCodec : public TCodec {
 public:
  std::optional<std::string> Decode(std::string_view reply) const override {
    std::string value(reply);
    for (auto ok = value.find("OK"); ok != std::string::npos; ok = value.find("OK")) value.erase(ok, 2);
    const std::string digits = TrimBlanks(value);
    const auto mask = ParseHex(digits);
    if (!mask || digits.empty() || digits.find_first_not_of("0123456789ABCDEFabcdef") != std::string::npos)
      return std::nullopt;
    return HexText(*mask & 0xFF, 2);
  }
  std::optional<std::string> Encode(const TFieldState& field) const override {
    return HexText(CheckedPartitionMask(field.items, field.itemChecks), 2);
  }
};

const TMedicCodec kMedic;
const TPartitionListCodec kPartitionList;
constexpr TQuery kListStyle = TQuery::Query("OK", 4500, 3);

void ReadKeyboard(TDevZorvan& device, const TPage& page) {
  RunPageSteps(device, page, "Ошибка при чтении параметров клавиатуры!", [&](TPageRun& run) { run.ReadTable(); });
}

void WriteKeyboard(TDevZorvan& device, const TPage& page) {
  RunPageSteps(device, page, "Ошибка при записи параметров клавиатуры!", [&](TPageRun& run) { run.WriteTable(); });
}

}  // namespace

void TformKeyboard::AddParams() {
  AddParam({.field = &cbMedic, .read = "+C", .write = "+C=", .codec = &kMedic, .readStyle = TQuery::QueryValue,
            .writeStyle = TQuery::WriteParam});
  AddParam({.field = &cbExit, .read = "+x", .write = "+x=", .codec = &kPartitionList, .readStyle = kListStyle,
            .writeStyle = kListStyle});
  AddParam({.field = &cbPerimetr, .read = "+b", .write = "+b=", .codec = &kPartitionList, .readStyle = kListStyle,
            .writeStyle = kListStyle});
}

const TPageKind& KeyboardKind() {
  static const TPageKind kind{
      .create = CreatePage<TformKeyboard>,
      .read = ReadKeyboard,
      .write = WriteKeyboard,
  };
  return kind;
}

}  // namespace zorvan
