// The exchange's readers fed byte by byte: the state of a reply after every byte, as the reader
// sees it while the answer arrives, the value it cleans out of it, and the modem's result lines.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/Cp1251.h"
#include "base/ValueHelpers.h"
#include "fuzz/FuzzCheck.h"
#include "link/LinkHost.h"
#include "link/Modem.h"

using namespace zorvan;

namespace {

class TQuietHost : public TLinkHost {
 public:
  void Run(std::uint8_t) override {}
  void Log(const std::string&, bool, bool) override {}
  void ConnectStatus(const std::string&) override {}
  void WorkerFailed(const std::string&) override {}
  void ConnectionEnded() override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::vector<std::vector<std::string>> terminators{{"OK"}, {"OK\r"}, {"\r"}, {"CONNECT", "NO CARRIER", "ERROR"}};
  for (const auto& wanted : terminators) {
    std::string reply;
    for (char byte : bytes) {
      reply += byte;
      (void)ReplyState(Cp1251Upper(reply), wanted);
    }
  }
  (void)CleanReply(bytes);
  (void)TModem::CleanDialNumber(bytes);
  static TQuietHost host;
  static TModem modem("/nonexistent-port", host);
  for (int mode = 0; mode <= 3; ++mode) {
    int code = -1;
    (void)modem.CheckReply(size % 2 == 0, bytes, mode, code);
    ZORVAN_FUZZ_CHECK(code >= 0 && code <= 2);
  }
  return 0;
}
