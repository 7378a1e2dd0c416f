/*
 * A simulated panel answers the channels page's commands. One shared state holds the SIM mask,
 * eight numbers, eight type codes, eight direction slots, the direction rule and the answer
 * time-out. Each registered handler captures that state and holds its mutex for the whole call.
 * Writes check their argument and answer an error without changing anything when it fails.
 */
#include "pages/ways/WaysPanel.h"

#include <array>
#include <memory>
#include <mutex>
#include <string>

#include "base/ValueHelpers.h"
#include "sim/ParameterStore.h"

namespace zorvan {
namespace {

// One instance per AddWaysCommands call, owned jointly by the handlers' captures. Every channel
// starts with type code 1, every direction slot starts empty, the rule starts at "0" and the
// time-out at 30.
struct TWaysState {
  std::mutex mutex;
  int sims = 0;
  std::array<std::string, 8> numbers;
  std::array<int, 8> types{1, 1, 1, 1, 1, 1, 1, 1};
  std::array<std::string, 8> directions;
  std::string moveOn = "0";
  int answerSeconds = 30;
};

// An empty number passes. Otherwise at most 32 characters, each a digit, '+', 'W' or 'w'.
bool ValidNumber(const std::string& number) {
  if (number.size() > 32) return false;
  for (char c : number)
    if (!((c >= '0' && c <= '9') || c == '+' || c == 'W' || c == 'w')) return false;
  return true;
}

bool KnownType(int code) {
  for (int known : {0, 1, 10, 11, 20, 21, 30, 31, 40, 41})
    if (code == known) return true;
  return false;
}

// A direction: channel digits 0..7 in rising order, each once.
bool ValidDirection(const std::string& direction) {
  // An empty direction is accepted and clears its slot. "0357" passes; "053" fails because 3 is
  // not above 5, and "00" fails as a repeat.
  if (direction.size() > 8) return false;
  char last = 0;
  for (char c : direction) {
    if (c < '0' || c > '7' || (last && c <= last)) return false;
    last = c;
  }
  return true;
}


}  // namespace

void AddWaysCommands(sim::TParameterStore& store) {
  auto state = std::make_shared<TWaysState>();
  store.AddExactHandler("GA", [state](const sim::TCommand& c) {
    std::lock_guard lock(state->mutex);
    if (!c.write) return sim::TAnswer::Ok(std::string(1, static_cast<char>('0' + state->sims)));
    // The argument is one digit 0..3, the SIM bit mask.
    if (c.argument.size() != 1 || c.argument[0] < '0' || c.argument[0] > '3') return sim::TAnswer::Err();
    state->sims = c.argument[0] - '0';
    return sim::TAnswer::Ok();
  });
  for (int i = 0; i < 8; ++i) {
    const std::string digit = std::to_string(i);
    store.AddExactHandler("h" + digit, [state, i](const sim::TCommand& c) {
      std::lock_guard lock(state->mutex);
      if (c.write) return sim::TAnswer::Err();
      return sim::TAnswer::Ok(state->numbers[static_cast<std::size_t>(i)]);
    });
    store.AddExactHandler("H" + digit, [state, i](const sim::TCommand& c) {
      std::lock_guard lock(state->mutex);
      // The upper-case command only writes and the lower-case one only reads.
      if (!c.write || !ValidNumber(c.argument)) return sim::TAnswer::Err();
      state->numbers[static_cast<std::size_t>(i)] = c.argument;
      return sim::TAnswer::Ok();
    });
    // "+D<i>=" and the channel digit again with the code: "+D0=031".
    store.AddExactHandler("D" + digit, [state, i](const sim::TCommand& c) {
      std::lock_guard lock(state->mutex);
      const std::string& a = c.argument;
      // For "+D2=231" the argument "231" starts with this channel's digit '2' and gives code 31,
      // which is known, so it is stored. A mismatched channel digit is refused.
      if (!c.write || a.size() != 3 || a[0] != static_cast<char>('0' + i) || a[1] < '0' || a[1] > '9' || a[2] < '0' ||
          a[2] > '9')
        return sim::TAnswer::Err();
      const int code = (a[1] - '0') * 10 + (a[2] - '0');
      if (!KnownType(code)) return sim::TAnswer::Err();
      state->types[static_cast<std::size_t>(i)] = code;
      return sim::TAnswer::Ok();
    });
    store.AddExactHandler("AND" + digit, [state, i](const sim::TCommand& c) {
      std::lock_guard lock(state->mutex);
      if (!c.write) return sim::TAnswer::Ok(state->directions[static_cast<std::size_t>(i)]);
      if (!ValidDirection(c.argument)) return sim::TAnswer::Err();
      state->directions[static_cast<std::size_t>(i)] = c.argument;
      return sim::TAnswer::Ok();
    });
  }
  // The defaults reply "001 101 201 301 401 501 601 701": each element is the channel digit, then
  // the code as two decimal digits.
  store.AddExactHandler("D", [state](const sim::TCommand& c) {
    std::lock_guard lock(state->mutex);
    if (c.write) return sim::TAnswer::Err();
    std::string reply;
    for (int i = 0; i < 8; ++i) {
      const int code = state->types[static_cast<std::size_t>(i)];
      reply += (i ? " " : "") + std::to_string(i);
      reply += {static_cast<char>('0' + code / 10), static_cast<char>('0' + code % 10)};
    }
    return sim::TAnswer::Ok(reply);
  });
  store.AddExactHandler("DO", [state](const sim::TCommand& c) {
    std::lock_guard lock(state->mutex);
    if (!c.write) return sim::TAnswer::Ok(state->moveOn);
    // Only "0" and "1" are accepted, the values the page sends for its two radio buttons.
    if (c.argument != "0" && c.argument != "1") return sim::TAnswer::Err();
    state->moveOn = c.argument;
    return sim::TAnswer::Ok();
  });
  store.AddExactHandler("digt", [state](const sim::TCommand& c) {
    std::lock_guard lock(state->mutex);
    if (!c.write) {
      return sim::TAnswer::Ok(HexText(state->answerSeconds, 2));
    }
    // Exactly two characters parsed as hex, so a stored time-out never exceeds 255.
    const auto seconds = c.argument.size() == 2 ? ParseHex(c.argument) : std::nullopt;
    if (!seconds) return sim::TAnswer::Err();
    state->answerSeconds = static_cast<int>(*seconds);
    return sim::TAnswer::Ok();
  });
}

}  // namespace zorvan
