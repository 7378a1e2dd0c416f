/*
 * Simulates the panel's loop commands by registering exact-name handlers on a parameter store. All
 * handlers capture one shared TLoopsState through a shared_ptr and lock its mutex for the whole
 * call, so the state outlives this function and stays consistent between reads and writes.
 * Thresholds, ratings and the loop type are stored as written. The live values are computed from
 * the clock on each read, and "cl" changes the bases and amplitude they are computed from.
 */
#include "pages/acp/AcpPanel.h"

#include <array>
#include <chrono>
#include <cmath>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>

#include "base/ValueHelpers.h"
#include "sim/ParameterStore.h"

namespace zorvan {
namespace {

struct TLoopsState {
  std::mutex mutex;
  // Thresholds of each loop as device values, the defaults of a security loop.
  std::array<std::array<int, 5>, 3> thresholds{{{15, 243, 386, 502, 774}, {15, 243, 386, 502, 774}, {15, 243, 386, 502, 774}}};
  // Twenty uppercase hex characters; the "M" write accepts only a replacement of exactly that
  // form.
  std::string ratings = "08050A08050A08050AFF";
  // Only '0' or '1' can be written here.
  char type = '0';
  // Live values: each loop wanders around its base by up to its amplitude, slowly. Loop 1
  // sweeps most of the scale, so that its detectors go through their states.
  std::array<int, 3> live{400, 420, 600};
  std::array<int, 3> amplitude{330, 24, 24};
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();

  // Returns the value as a sine with a nine-second period, offset by 2.1 radians per loop, clamped
  // to 15..785. Loop 0 with base 400 and amplitude 330 spans 70..730; a base of 785 with amplitude
  // 200 would reach 985 and is clamped to 785.
  int Live(int loop) const {
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double phase = seconds * 2.0 * 3.14159265358979 / 9.0 + loop * 2.1;
    const auto n = static_cast<std::size_t>(loop);
    const int value = live[n] + static_cast<int>(std::lround(amplitude[n] * std::sin(phase)));
    return value < 15 ? 15 : value > 785 ? 785 : value;
  }
};

// Uppercase digits only, and an empty text is rejected.
bool HexDigits(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789ABCDEF") == std::string::npos;
}

}  // namespace

void AddAcpCommands(sim::TParameterStore& store) {
  auto state = std::make_shared<TLoopsState>();
  // "+t<n>" reads loop n + 1; "+t<n><k>=VVV" writes one threshold. Exact names only: the
  // panel has other commands that start with these letters.
  auto thresholds = [state](const sim::TCommand& c) {
    std::lock_guard lock(state->mutex);
    // Drops the leading letter and appends "=argument" on a write: a write of "t12" with "1F4"
    // gives "12=1F4", meaning loop 1, threshold 2, value 500.
    const std::string a = c.name.substr(1) + (c.write ? "=" + c.argument : "");
    if (a.empty() || a[0] < '0' || a[0] > '2') return sim::TAnswer::Err();
    auto& loop = state->thresholds[static_cast<std::size_t>(a[0] - '0')];
    if (!c.write) {
      // A read of a single threshold such as "t12" is refused; only "t<n>" answers, with all five
      // as three-digit hex separated by spaces.
      if (a.size() != 1) return sim::TAnswer::Err();
      std::string value;
      for (int v : loop) value += (value.empty() ? "" : " ") + HexText(v, 3);
      return sim::TAnswer::Ok(value);
    }
    // A write to "t<n>" alone fails here because a[1] is '='.
    if (a.size() < 4 || a[1] < '0' || a[1] > '4' || a[2] != '=') return sim::TAnswer::Err();
    const std::string digits = a.substr(3);
    // At least three hex digits are required, so "0F" is refused while "00F" is accepted.
    const auto value = HexDigits(digits) && digits.size() >= 3 ? ParseHex(digits) : std::nullopt;
    if (!value) return sim::TAnswer::Err();
    loop[static_cast<std::size_t>(a[1] - '0')] = static_cast<int>(*value);
    return sim::TAnswer::Ok();
  };
  // Registers 18 names: t0..t2 for reads and t00..t24 for single-threshold writes.
  for (const char* n : {"0", "1", "2"}) {
    store.AddExactHandler(std::string("t") + n, thresholds);
    for (const char* k : {"0", "1", "2", "3", "4"}) store.AddExactHandler(std::string("t") + n + k, thresholds);
  }
  store.AddExactHandler("M", [state](const sim::TCommand& c) {
    std::lock_guard lock(state->mutex);
    if (!c.write) return sim::TAnswer::Ok(state->ratings);
    if (c.argument.size() != 20 || !HexDigits(c.argument)) return sim::TAnswer::Err();
    state->ratings = c.argument;
    return sim::TAnswer::Ok();
  });
  store.AddExactHandler("T", [state](const sim::TCommand& c) {
    std::lock_guard lock(state->mutex);
    if (!c.write) return sim::TAnswer::Ok(std::string(1, state->type));
    if (c.argument != "0" && c.argument != "1") return sim::TAnswer::Err();
    state->type = c.argument[0];
    return sim::TAnswer::Ok();
  });
  for (int n = 0; n < 3; ++n)
    store.AddExactHandler("c" + std::to_string(n), [state, n](const sim::TCommand& c) {
      std::lock_guard lock(state->mutex);
      // The live values are read-only.
      if (c.write) return sim::TAnswer::Err();
      return sim::TAnswer::Ok(HexText(state->Live(n), 3));
    });
  store.AddExactHandler("cl", [state](const sim::TCommand& c) {
    std::lock_guard lock(state->mutex);
    if (!c.write) {
      std::string value;
      // Each base is followed by a space, then amplitude[0] in decimal: the defaults read "190 1A4
      // 258 330".
      for (int v : state->live) value += HexText(v, 3) + " ";
      return sim::TAnswer::Ok(value + std::to_string(state->amplitude[0]));
    }
    std::istringstream in(c.argument);
    std::array<std::string, 3> hex;
    // When nothing follows the three values, loop 0's current amplitude is kept.
    int amplitude = state->amplitude[0];
    if (!(in >> hex[0] >> hex[1] >> hex[2])) return sim::TAnswer::Err();
    in >> amplitude;
    std::array<int, 3> live{};
    for (std::size_t n = 0; n < 3; ++n) {
      const auto value = ParseHex(hex[n]);
      // Every value is checked before any is stored, so a bad argument leaves the state unchanged.
      if (!value || *value < 15 || *value > 785) return sim::TAnswer::Err();
      live[n] = static_cast<int>(*value);
    }
    if (amplitude < 0 || amplitude > 200) return sim::TAnswer::Err();
    state->live = live;
    // One amplitude is applied to all three loops.
    state->amplitude.fill(amplitude);
    return sim::TAnswer::Ok();
  });
}

}  // namespace zorvan
