/*
 * Plays the panel's side of the partition commands. One shared state, locked by its mutex in every
 * handler, holds six partition fields and the event limit. The "p" handler answers only reads,
 * with all six fields joined by single spaces. The "p0" to "p5" handlers take only writes and each
 * replaces one field after checking its form. The "CA" handler reads or writes the limit, so a
 * read after a write sees the new values.
 */
#include "pages/razd/RazdPanel.h"

#include <array>
#include <memory>
#include <mutex>
#include <string>

#include "base/ValueHelpers.h"
#include "sim/ParameterStore.h"

namespace zorvan {
namespace {

struct TPartitionsState {
  std::mutex mutex;
  // State digit, six flags, exit delay in two hexadecimal digits.
  std::array<std::string, 6> partitions{"01101003C", "111001000", "011000000",
                                        "011000000", "011000000", "011000000"};
  std::string limit = "00";
};

}  // namespace

void AddRazdCommands(sim::TParameterStore& store) {
  auto state = std::make_shared<TPartitionsState>();
  store.AddExactHandler("p", [state](const sim::TCommand& c) {
    std::lock_guard lock(state->mutex);
    if (c.write) return sim::TAnswer::Err();
    std::string value;
    for (const std::string& p : state->partitions) value += (value.empty() ? "" : " ") + p;
    return sim::TAnswer::Ok(value);
  });
  auto partition = [state](const sim::TCommand& c) {
    std::lock_guard lock(state->mutex);
    if (!c.write) return sim::TAnswer::Err();
    // Rebuilt as "<digit>=<value>": for "p2" with "011000000" this is "2=011000000", 11
    // characters; any longer name or argument fails the size check.
    const std::string a = c.name.substr(1) + "=" + c.argument;
    if (a.size() != 11 || a[0] < '0' || a[0] > '5' || a[1] != '=') return sim::TAnswer::Err();
    const std::string value = a.substr(2);
    // The value must be a state digit 0 to 2, six 0/1 flags and two uppercase hexadecimal digits.
    if (value[0] < '0' || value[0] > '2' || value.substr(1, 6).find_first_not_of("01") != std::string::npos ||
        value.substr(7).find_first_not_of("0123456789ABCDEF") != std::string::npos)
      return sim::TAnswer::Err();
    state->partitions[static_cast<std::size_t>(a[0] - '0')] = value;
    return sim::TAnswer::Ok();
  };
  for (int p = 0; p < 6; ++p) store.AddExactHandler("p" + std::to_string(p), partition);
  store.AddExactHandler("CA", [state](const sim::TCommand& c) {
    std::lock_guard lock(state->mutex);
    if (!c.write) return sim::TAnswer::Ok(state->limit);
    if (c.argument.size() != 2 || c.argument.find_first_not_of("0123456789ABCDEF") != std::string::npos)
      return sim::TAnswer::Err();
    state->limit = c.argument;
    return sim::TAnswer::Ok();
  });
}

}  // namespace zorvan
