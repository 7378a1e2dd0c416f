// Panel replies: the cleaning of a raw reply and every page's decoding of a value, with the
// round trip of the number codecs (a value encoded and decoded gives itself).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/ValueHelpers.h"
#include "fuzz/FuzzCheck.h"
#include "model/Codecs.h"
#include "pages/Catalogue.h"
#include "pages/keys/Keys.h"
#include "pages/razd/Razd.h"
#include "pages/shleif/Shleif.h"
#include "pages/tmkeys/TMKeys.h"
#include "session/PageCatalogue.h"

using namespace zorvan;

namespace {

const TPageSet& Pages() {
  static const TPageSet pages(PageCatalogue());
  return pages;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string value = CleanReply(bytes);
  for (const auto& page : Pages().All())
    for (const TParam& param : page->Params()) {
      if (!param.codec) continue;
      (void)param.codec->Decode(value);
      (void)param.codec->Held(value);
    }
  if (const auto slot = ParseCodeRecord(value)) (void)CodeRecord(*slot);
  if (const auto key = ParseTouchKeyRecord(value)) {
    // A key record read is written back in the same form.
    const auto again = ParseTouchKeyRecord(TouchKeyRecord(*key));
    ZORVAN_FUZZ_CHECK(again && again->code == key->code && again->partitions == key->partitions);
  }
  (void)ParseZoneField(value);
  (void)ParsePartitionField(value);

  if (size >= 5) {
    // Number codecs of every width and range: decode(encode(n)) is n.
    const int width = data[0] % 6;
    const long low = static_cast<long>(data[1]) * 4 - 200;
    const long high = low + static_cast<long>(data[2]) * 300;
    const long number = low + static_cast<long>((data[3] << 8) | data[4]) % (high - low + 1);
    const THexCodec hex(width, low < 0 ? 0 : low, high);
    const TDecimalCodec decimal(width, low < 0 ? 0 : low, high);
    TFieldState field;
    field.text = std::to_string(number);
    for (const TCodec* codec : {static_cast<const TCodec*>(&hex), static_cast<const TCodec*>(&decimal)}) {
      const auto sent = codec->Encode(field);
      if (!sent) continue;
      const auto shown = codec->Decode(*sent);
      ZORVAN_FUZZ_CHECK(shown && *shown == field.text);
    }
  }
  return 0;
}
