// SMS files: their check before a write and the line reader, whose lines write back as read.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/ValueHelpers.h"
#include "fuzz/FuzzCheck.h"
#include "pages/sms/Sms.h"

using namespace zorvan;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  (void)SmsFileProblems(bytes);
  for (std::size_t at = 0; at < bytes.size();) {
    const std::string_view line = NextTextLine(bytes, at);
    const TSmsEntry entry = ParseSmsLine(line);
    const TSmsEntry again = ParseSmsLine(SmsFileLine(entry));
    ZORVAN_FUZZ_CHECK(again.number == TrimBlanks(entry.number));
    ZORVAN_FUZZ_CHECK(again.purpose == TrimBlanks(entry.purpose));
    ZORVAN_FUZZ_CHECK(again.text == TrimBlanks(entry.text));
  }
  return 0;
}
