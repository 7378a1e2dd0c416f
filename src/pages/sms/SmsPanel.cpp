#include "pages/sms/SmsPanel.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "base/ValueHelpers.h"
#include "sim/ParameterStore.h"

namespace zorvan {
namespace {

struct TSmsState {
  std::mutex mutex;
  std::map<long, std::string> texts;
};


}  // namespace

void AddSmsCommands(sim::TParameterStore& store) {
  auto state = std::make_shared<TSmsState>();
  // "+SM" and the slot as two hexadecimal digits; a write adds "=" and the text with a space.
  store.AddHandler("SM", [state](const sim::TCommand& c) {
    std::lock_guard lock(state->mutex);
    const std::string& line = c.line;  // "+SM11" or "+SM11=text "
    const auto slot = line.size() < 5 ? std::nullopt : ParseHex(std::string_view(line).substr(3, 2));
    if (!slot) return sim::TAnswer::Err();
    if (line.size() == 5) return sim::TAnswer::Ok(state->texts[*slot]);
    if (line[5] != '=') return sim::TAnswer::Err();
    const std::string text = line.substr(6);
    // Up to 45 characters and the space that ends them.
    if (text.empty() || text.back() != ' ' || text.size() > 46) return sim::TAnswer::Err();
    for (char ch : text)
      if (static_cast<unsigned char>(ch) < 0x20) return sim::TAnswer::Err();
    state->texts[*slot] = text;
    return sim::TAnswer::Ok();
  });
}

}  // namespace zorvan
