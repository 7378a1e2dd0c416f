// Contact ID messages and the message file of event texts and colours.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/FuzzCheck.h"
#include "history/ContactID.h"
#include "history/MsgFile.h"

using namespace zorvan;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const TContactID message(bytes.substr(0, 32));
  (void)message.Account();
  (void)message.Qualifier();
  (void)message.EventCode();
  (void)message.PartitionDigits();
  (void)message.Zone();
  const int partition = message.Partition();
  ZORVAN_FUZZ_CHECK(partition >= -1 && partition <= 0xFF);
  (void)message.QualifierText();
  // Only sixteen hexadecimal digits (of either case) can carry a good checksum.
  if (message.ChecksumOk()) {
    ZORVAN_FUZZ_CHECK(message.Text().size() == 16);
    for (char c : message.Text()) ZORVAN_FUZZ_CHECK(std::isxdigit(static_cast<unsigned char>(c)) != 0);
  }

  TMsgFile file;
  file.LoadFromText(bytes);
  for (int row = 0; row < file.RowCount(); ++row)
    for (int column = 0; column < 4; ++column) (void)file.Field(row, column);
  (void)file.EventText(std::string(bytes.substr(0, 4)));
  (void)file.EventText(message.EventCode() + "1");
  return 0;
}
