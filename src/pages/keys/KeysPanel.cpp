/*
 * Simulates the panel's side of the code commands. AddKeysCommands builds one shared TCodesState
 * and registers store handlers for the code count, each slot, the master code and the blocking
 * time; every handler captures that state and locks its mutex. Reads answer with the stored text.
 * Writes are checked and stored only when well formed, otherwise they answer an error.
 */
#include "pages/keys/KeysPanel.h"

#include <array>
#include <memory>
#include <mutex>
#include <string>

#include "base/ValueHelpers.h"
#include "pages/keys/Keys.h"
#include "sim/ParameterStore.h"

namespace zorvan {
namespace {

struct TCodesState {
  std::mutex mutex;
  // Two used slots, matching the two records filled below.
  int used = 2;
  std::array<std::string, kCodeSlots> records{"5281 010", "1679 011"};
  std::string master = "5311";
  int blockSeconds = 0;
};

bool AllDigits(const std::string& text) { return text.find_first_not_of("0123456789") == std::string::npos; }

}  // namespace

void AddKeysCommands(sim::TParameterStore& store) {
  auto state = std::make_shared<TCodesState>();
  // Slots without a starting record read back as a free code, "0000 000".
  for (auto& record : state->records)
    if (record.empty()) record = "0000 000";
  store.AddExactHandler("k", [state](const sim::TCommand& c) {
    std::lock_guard lock(state->mutex);
    if (!c.write) return sim::TAnswer::Ok(HexText(state->used, 1));
    const auto used = c.argument.size() == 1 ? ParseHex(c.argument) : std::nullopt;
    // The argument must be one hexadecimal digit no larger than kCodeSlots; "3" sets three used
    // slots.
    if (!used || *used > kCodeSlots) return sim::TAnswer::Err();
    state->used = static_cast<int>(*used);
    return sim::TAnswer::Ok();
  });
  for (int slot = 0; slot < kCodeSlots; ++slot) {
    store.AddExactHandler("k" + HexText(slot, 1), [state, slot](const sim::TCommand& c) {
      std::lock_guard lock(state->mutex);
      std::string& record = state->records[static_cast<std::size_t>(slot)];
      if (!c.write) return sim::TAnswer::Ok(record);
      // Four digits, the mask in two hexadecimal digits, the duress digit.
      const std::string& a = c.argument;
      if (a.size() != 7 || !AllDigits(a.substr(0, 4)) || !ParseHex(a.substr(4, 2)) || (a[6] != '0' && a[6] != '1'))
        return sim::TAnswer::Err();
      // Stored as a read returns it: writing "5281010" reads back "5281 010".
      record = a.substr(0, 4) + " " + a.substr(4);
      return sim::TAnswer::Ok();
    });
  }
  store.AddExactHandler("fmr", [state](const sim::TCommand& c) {
    std::lock_guard lock(state->mutex);
    // Read only; the master code is written through "fmw".
    if (c.write) return sim::TAnswer::Err();
    return sim::TAnswer::Ok(state->master);
  });
  store.AddExactHandler("fmw", [state](const sim::TCommand& c) {
    std::lock_guard lock(state->mutex);
    if (!c.write || c.argument.size() != 4 || !AllDigits(c.argument)) return sim::TAnswer::Err();
    state->master = c.argument;
    return sim::TAnswer::Ok();
  });
  store.AddExactHandler("Tb", [state](const sim::TCommand& c) {
    std::lock_guard lock(state->mutex);
    if (!c.write) return sim::TAnswer::Ok(HexText(state->blockSeconds, 4));
    // Four hexadecimal digits: "003C" stores 60 seconds.
    const auto seconds = c.argument.size() == 4 ? ParseHex(c.argument) : std::nullopt;
    if (!seconds) return sim::TAnswer::Err();
    state->blockSeconds = static_cast<int>(*seconds);
    return sim::TAnswer::Ok();
  });
}

}  // namespace zorvan
