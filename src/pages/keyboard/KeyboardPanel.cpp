/*
 * Answers the virtual panel's keyboard commands from one shared state under its mutex: "C" reads
 * or sets the call buttons' value, and "x" and "b" read or set the exit and perimeter masks.
 */
#include "pages/keyboard/KeyboardPanel.h"

#include <memory>
#include <mutex>
#include <string>

#include "base/ValueHelpers.h"
#include "sim/ParameterStore.h"

namespace zorvan {
namespace {

struct TKeyboardState {
  std::mutex mutex;
  // Answered before any write: 2 for "C", and 00 for both masks.
  int medic = 2;
  int perimeter = 0;
  int exit = 0;
};

}  // namespace

void AddKeyboardCommands(sim::TParameterStore& store) {
  auto state = std::make_shared<TKeyboardState>();
  store.AddExactHandler("C", [state](const sim::TCommand& c) {
    std::lock_guard lock(state->mutex);
    if (!c.write) return sim::TAnswer::Ok(std::to_string(state->medic));
    // Any text other than "0", "1" or "2" is refused and leaves the state unchanged.
    if (c.argument != "0" && c.argument != "1" && c.argument != "2") return sim::TAnswer::Err();
    state->medic = c.argument[0] - '0';
    return sim::TAnswer::Ok();
  });
  // One body serves both masks; each handler's init-capture keeps its own member pointer.
  for (const auto& [name, mask] : {std::pair{"x", &TKeyboardState::exit}, std::pair{"b", &TKeyboardState::perimeter}}) {
    store.AddExactHandler(name, [state, mask = mask](const sim::TCommand& c) {
      std::lock_guard lock(state->mutex);
      if (!c.write) return sim::TAnswer::Ok(HexText((*state).*mask, 2));
      const auto value = c.argument.size() == 2 ? ParseHex(c.argument) : std::nullopt;
      // Only two characters at most 3F are accepted, so the mask keeps only the six partition
      // bits.
      if (!value || *value > 0x3F) return sim::TAnswer::Err();
      (*state).*mask = static_cast<int>(*value);
      return sim::TAnswer::Ok();
    });
  }
}

}  // namespace zorvan
