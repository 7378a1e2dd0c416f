// The built-in image reader and the version lines of images and of the panel's replies.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "firmware/FirmwareImage.h"
#include "fuzz/FuzzCheck.h"
#include "session/DevZorvan.h"

using namespace zorvan;
using namespace zorvan::firmware;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const TImageLines lines = SplitImageText(text);
  // The first line is taken as the image's version line, and built-in blocks are only built from a
  // non-empty split.
  if (!lines.empty()) {
    (void)ParseVersionLine(lines[0]);
    for (const TBlock& block : BuiltInBlocks(lines)) (void)WriteCommand(block);
  }
  // The panel's replies at connection.
  int variant = -7, build = -7;
  // On failure the parser must leave both outputs untouched, which the -7 starting values reveal;
  // on success both must be non-negative.
  if (ParseVersionNumbers(text, variant, build)) ZORVAN_FUZZ_CHECK(variant >= 0 && build >= 0);
  else ZORVAN_FUZZ_CHECK(variant == -7 && build == -7);
  (void)VersionAccepted(text);
  // A readable panel type needs at least two characters, the first a decimal digit.
  if (PanelTypeReadable(text)) ZORVAN_FUZZ_CHECK(text.size() >= 2 && text[0] >= '0' && text[0] <= '9');
  const TVersionNumbers numbers = ParseVersionLine(text);
  (void)ImageNumberForVariant(numbers.variant);
  (void)UpdateOffered(TPanelFirmware{numbers.variant, numbers.build, size % 2 == 0, size % 3 == 0}, text, text);
  return 0;
}
