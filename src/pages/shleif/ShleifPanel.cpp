/*
 * Registers the virtual panel's zone commands on a parameter store. Every handler holds one shared
 * TZonesState, which lives as long as any handler does, and locks its mutex before touching it.
 * "+f" reads and writes the fault code, "+z" reports all six zones, "+z0" to "+z5" each write one
 * zone, and "+zs" reads or writes the conditions that "+z" puts in front of each zone.
 */
#include "pages/shleif/ShleifPanel.h"

#include <array>
#include <memory>
#include <mutex>
#include <string>

#include "base/ValueHelpers.h"
#include "sim/ParameterStore.h"

namespace zorvan {
namespace {

struct TZonesState {
  std::mutex mutex;
  std::string faultCode = "380";
  // Per zone what "+z<k>=" writes: normal state, partition digit, code, entry delay.
  std::array<std::string, 6> zones{"001301E", "0013000", "0213000", "1213000", "0313000", "0113000"};
  std::string conditions = "000000";
};

bool Digits(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

void AddShleifCommands(sim::TParameterStore& store) {
  auto state = std::make_shared<TZonesState>();
  store.AddExactHandler("f", [state](const sim::TCommand& c) {
    std::lock_guard lock(state->mutex);
    // A read answers "1" before the stored code. A write must be four digits starting with "1" and
    // keeps the last three, so "+f=1234" stores "234" and a read then answers "1234".
    if (!c.write) return sim::TAnswer::Ok("1" + state->faultCode);
    if (c.argument.size() != 4 || c.argument[0] != '1' || !Digits(c.argument)) return sim::TAnswer::Err();
    state->faultCode = c.argument.substr(1);
    return sim::TAnswer::Ok();
  });
  store.AddExactHandler("z", [state](const sim::TCommand& c) {
    std::lock_guard lock(state->mutex);
    if (c.write) return sim::TAnswer::Err();
    {
      std::string value;
      for (std::size_t k = 0; k < 6; ++k)
        value += (k ? " " : "") + std::string(1, state->conditions[k]) + state->zones[k];
      return sim::TAnswer::Ok(value);
    }
  });
  // "+z<k>=": normal state, partition, three-digit code and two hexadecimal digits.
  auto zone = [state](const sim::TCommand& c) {
    std::lock_guard lock(state->mutex);
    if (!c.write) return sim::TAnswer::Err();
    // Putting the name's digit back in front of the argument lets one length check cover both:
    // "+z3=" with a seven-character value gives "3=" plus 7 characters, which is 9.
    const std::string a = c.name.substr(1) + "=" + c.argument;
    if (a.size() != 9 || a[0] < '0' || a[0] > '5' || a[1] != '=') return sim::TAnswer::Err();
    const std::string value = a.substr(2);
    if ((value[0] != '0' && value[0] != '1') || value[1] < '0' || value[1] > '5' || !Digits(value.substr(2, 3)) ||
        !ParseHex(value.substr(5, 2)) || value.substr(5, 2).find_first_of("abcdef") != std::string::npos)
      return sim::TAnswer::Err();
    state->zones[static_cast<std::size_t>(a[0] - '0')] = value;
    return sim::TAnswer::Ok();
  };
  // The same lambda serves all six names, and the zone comes from the name itself.
  for (int k = 0; k < 6; ++k) store.AddExactHandler("z" + std::to_string(k), zone);
  store.AddExactHandler("zs", [state](const sim::TCommand& c) {
    std::lock_guard lock(state->mutex);
    if (!c.write) return sim::TAnswer::Ok(state->conditions);
    // Exactly six digits, each of them 0, 1 or 2.
    if (c.argument.size() != 6 || c.argument.find_first_not_of("012") != std::string::npos)
      return sim::TAnswer::Err();
    state->conditions = c.argument;
    return sim::TAnswer::Ok();
  });
}

}  // namespace zorvan
