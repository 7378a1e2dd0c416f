/*
 * Simulates the panel's Touch Memory commands on a parameter store. AddTMKeysCommands registers
 * exact handlers that share one state object through a shared pointer, and each handler locks its
 * mutex, so every command sees one reader flag, one indicator, one key count and one set of
 * sixteen records. A read answers the stored value. A malformed write is answered with an error
 * and leaves the state as it was. The count and the records are kept apart: writing a smaller
 * count does not clear the records past it.
 */
#include "pages/tmkeys/TMKeysPanel.h"

#include <array>
#include <memory>
#include <mutex>

#include "base/ValueHelpers.h"
#include "sim/ParameterStore.h"

namespace zorvan {
namespace {

constexpr int kRecords = 16;

struct TTouchKeysState {
  std::mutex mutex;
  bool reader = false;
  int indicator = 1;
  int count = 0;
  std::array<std::string, kRecords> records;
};

// Only upper-case digits pass: "0A" is accepted, "0a" is not.
bool HexDigits(const std::string& text, std::size_t count) {
  return text.size() == count && text.find_first_not_of("0123456789ABCDEF") == std::string::npos;
}

}  // namespace

void AddTMKeysCommands(sim::TParameterStore& store) {
  auto state = std::make_shared<TTouchKeysState>();
  store.AddExactHandler("H", [state](const sim::TCommand& c) {
    std::lock_guard lock(state->mutex);
    if (!c.write) return sim::TAnswer::Ok(state->reader ? "1" : "0");
    if (c.argument != "0" && c.argument != "1") return sim::TAnswer::Err();
    state->reader = c.argument == "1";
    return sim::TAnswer::Ok();
  });
  store.AddExactHandler("Ti", [state](const sim::TCommand& c) {
    std::lock_guard lock(state->mutex);
    if (!c.write) return sim::TAnswer::Ok(DecimalText(state->indicator, 2));
    const auto value = c.argument.size() == 2 ? ParseDecimal(c.argument) : std::nullopt;
    if (!value || *value > 6) return sim::TAnswer::Err();
    state->indicator = static_cast<int>(*value);
    return sim::TAnswer::Ok();
  });
  store.AddExactHandler("rt", [state](const sim::TCommand& c) {
    std::lock_guard lock(state->mutex);
    if (!c.write) return sim::TAnswer::Ok(HexText(state->count, 2));
    const auto value = HexDigits(c.argument, 2) ? ParseHex(c.argument) : std::nullopt;
    if (!value || *value > kRecords) return sim::TAnswer::Err();
    state->count = static_cast<int>(*value);
    return sim::TAnswer::Ok();
  });
  for (int i = 0; i < kRecords; ++i) {
    store.AddExactHandler("Tk" + HexText(i, 2), [state, i](const sim::TCommand& c) {
      std::lock_guard lock(state->mutex);
      std::string& record = state->records[static_cast<std::size_t>(i)];
      // A record that was never written reads as an error, not as an empty reply.
      if (!c.write) return record.empty() ? sim::TAnswer::Err() : sim::TAnswer::Ok(record);
      // Sixteen digits, a space, the mask and the duress digit.
      const std::string& a = c.argument;
      if (a.size() != 20 || !HexDigits(a.substr(0, 16), 16) || a[16] != ' ' || !HexDigits(a.substr(17, 2), 2) ||
          (a[19] != '0' && a[19] != '1'))
        return sim::TAnswer::Err();
      record = a;
      return sim::TAnswer::Ok();
    });
  }
  store.AddValue("h", kReaderKeyDefault);
}

bool PutKeyOnReader(sim::TParameterStore& store, const std::string& code) {
  // The code is checked the same way as a record's code: sixteen upper-case hexadecimal digits and
  // nothing else.
  if (!HexDigits(code, 16)) return false;
  store.SetValue("h", code);
  return true;
}

}  // namespace zorvan
