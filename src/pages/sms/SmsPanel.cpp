#include "pages/sms/SmsPanel.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "sim/ParameterStore.h"

namespace zorvan {
namespace {

struct TSmsState {
  std::mutex mutex;
  std::map<int, std::string> texts;
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

void AddSmsCommands(sim::TParameterStore& store) {
  auto state = std::make_shared<TSmsState>();
  // "+SM" and the slot as two hexadecimal digits; a write adds "=" and the text with a space.
  store.AddHandler("SM", [state](const sim::TCommand& c) {
    std::lock_guard lock(state->mutex);
    const std::string& line = c.line;  // "+SM11" or "+SM11=text "
    if (line.size() < 5 || HexDigit(line[3]) < 0 || HexDigit(line[4]) < 0) return sim::TAnswer::Err();
    const int slot = HexDigit(line[3]) * 16 + HexDigit(line[4]);
    if (line.size() == 5) return sim::TAnswer::Ok(state->texts[slot]);
    if (line[5] != '=') return sim::TAnswer::Err();
    const std::string text = line.substr(6);
    // Up to 45 characters and the space that ends them.
    if (text.empty() || text.back() != ' ' || text.size() > 46) return sim::TAnswer::Err();
    for (char ch : text)
      if (static_cast<unsigned char>(ch) < 0x20) return sim::TAnswer::Err();
    state->texts[slot] = text;
    return sim::TAnswer::Ok();
  });
}

}  // namespace zorvan
