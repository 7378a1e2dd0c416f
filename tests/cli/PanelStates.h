#pragma once
// Panel states a real panel could hold, generated from a seed: valid for each page and
// consistent between pages (zones in partitions, codes and keys in partitions in use, fire
// loops, 24-hour partitions, channels grouped into directions, both families and loop types).
// And what a panel holds, as its read commands answer: what the round-trip tests compare.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "sim/VirtualPanel.h"

namespace zorvan::test {

struct TPanelState {
  std::string version;              // "09.005.012": family, firmware variant, build
  std::vector<std::string> writes;  // commands that give the virtual panel the state, in order
  int family = 9;
  int variant = 5;
  bool plain = false;                       // plain switches instead of resistive loops
  std::array<bool, 6> partitionShown{};     // [p - 1]: a shown zone selects partition p
  std::string Describe() const {
    std::string text = "version " + version + ":";
    for (const std::string& w : writes) text += " " + w;
    return text;
  }
};

inline std::string Hex(long value, int digits) {
  char text[24];
  std::snprintf(text, sizeof text, "%0*lX", digits, value);
  return text;
}

inline std::string Decimal(long value, int digits) {
  char text[24];
  std::snprintf(text, sizeof text, "%0*ld", digits, value);
  return text;
}

// How many generated states a property test runs: its default, or ZORVAN_PROPERTY_STATES.
inline int PropertyStateCount(int byDefault) {
  if (const char* text = std::getenv("ZORVAN_PROPERTY_STATES"))
    if (const int n = std::atoi(text); n > 0) return n;
  return byDefault;
}

// The seed of the first state: ZORVAN_PROPERTY_SEED to replay a failure, else a fixed one.
inline unsigned PropertySeed() {
  if (const char* text = std::getenv("ZORVAN_PROPERTY_SEED")) return static_cast<unsigned>(std::strtoul(text, nullptr, 10));
  return 27;
}

class TStateGenerator {
 public:
  explicit TStateGenerator(unsigned seed) : random_(seed) {}

  TPanelState Next(int family, int variant) {
    TPanelState s;
    s.family = family;
    s.variant = variant;
    s.version = (family == 9 ? "09." : "101.") + Decimal(variant, 3) + ".012";
    // Plain switches cannot carry a fire partition; family-101 panels have resistive loops.
    s.plain = family == 9 && Chance(30);
    Add(s, "+T=" + std::string(s.plain ? "1" : "0"));
    enum Kind { Ordinary, Day, Fire };
    std::array<Kind, 6> kinds{};
    for (Kind& kind : kinds) {
      const int roll = Int(0, 99);
      kind = roll < 70 ? Ordinary : roll < 85 || s.plain ? Day : Fire;
    }
    std::vector<int> fireParts, otherParts;
    for (int p = 0; p < 6; ++p) (kinds[static_cast<std::size_t>(p)] == Fire ? fireParts : otherParts).push_back(p);
    if (otherParts.empty()) {
      kinds[0] = Ordinary;
      otherParts.push_back(0);
      fireParts.erase(std::remove(fireParts.begin(), fireParts.end(), 0), fireParts.end());
    }
    // Zones: a fire loop takes both its zones into one fire partition with the fire codes;
    // the other zones take any other partition, and no entry delay in a 24-hour one.
    static const int kCodes[] = {100, 120, 121, 122, 130, 131, 132, 133, 134, 150};
    std::array<int, 6> partition{};
    for (int loop = 0; loop < 3; ++loop) {
      const bool fire = !s.plain && !fireParts.empty() && Chance(40);
      const int firePart = fire ? fireParts[static_cast<std::size_t>(Int(0, static_cast<int>(fireParts.size()) - 1))] : 0;
      for (int k : {2 * loop, 2 * loop + 1}) {
        std::string zone;
        if (fire) {
          partition[static_cast<std::size_t>(k)] = firePart;
          zone = "0" + std::to_string(firePart) + (k % 2 == 0 ? "118" : "110") + "00";
        } else {
          const int p = otherParts[static_cast<std::size_t>(Int(0, static_cast<int>(otherParts.size()) - 1))];
          partition[static_cast<std::size_t>(k)] = p;
          const int delay = kinds[static_cast<std::size_t>(p)] == Day ? 0 : Chance(50) ? 0 : Int(1, 254);
          zone = std::to_string(Int(0, 1)) + std::to_string(p) + std::to_string(kCodes[Int(0, 9)]) + Hex(delay, 2);
        }
        Add(s, "+z" + std::to_string(k) + "=" + zone);
      }
    }
    // Resistor ratings: a fire loop's are 2 and 2 (a settings file's load gives a fire loop
    // those), the others any, or not set.
    std::string ratings;
    for (int loop = 0; loop < 3; ++loop) {
      const bool fire = partition[static_cast<std::size_t>(2 * loop)] == partition[static_cast<std::size_t>(2 * loop + 1)] &&
                        kinds[static_cast<std::size_t>(partition[static_cast<std::size_t>(2 * loop)])] == Fire;
      for (int r = 0; r < 2; ++r) ratings += fire ? "02" : Chance(10) ? "FF" : Hex(Int(1, 30), 2);
      ratings += "0A";
    }
    Add(s, "+M=" + ratings + "FF");
    std::string conditions;
    for (int k = 0; k < 6; ++k) conditions += std::to_string(Int(0, 2));
    Add(s, "+zs=" + conditions);
    // Partitions in use: some zone selects them (hidden zones of plain switches too); the
    // shown zones are what codes may arm.
    unsigned used = 0, shownUsed = 0;
    for (int k = 0; k < 6; ++k) {
      used |= 1u << partition[static_cast<std::size_t>(k)];
      if (!s.plain || k < 3) shownUsed |= 1u << partition[static_cast<std::size_t>(k)];
    }
    unsigned day = 0;
    for (int p = 0; p < 6; ++p) {
      const Kind kind = kinds[static_cast<std::size_t>(p)];
      if (kind == Day) day |= 1u << p;
      s.partitionShown[static_cast<std::size_t>(p)] = (shownUsed >> p) & 1;
      std::string field;
      if (kind != Ordinary) {
        // Always armed, both quick options, no empty-log wait, no exit delay.
        field = std::string("111") + "0" + Bit() + (kind == Day ? "10" : "01") + "00";
      } else {
        field = std::to_string(Int(0, 2)) + Bit() + Bit() + Bit() + Bit() + "00" + Hex(Chance(40) ? 0 : Int(1, 254), 2);
      }
      Add(s, "+p" + std::to_string(p) + "=" + field);
    }
    Add(s, "+CA=" + Hex(Chance(50) ? 0 : Int(1, 255), 2));
    // Keyboard: the buttons arm partitions in use.
    Add(s, "+C=" + std::to_string(Int(0, 2)));
    Add(s, "+x=" + Hex(Subset(used), 2));
    Add(s, "+b=" + Hex(Subset(used), 2));
    // Codes: distinct, each arming partitions of shown zones that are not 24-hour ones.
    const unsigned codeParts = shownUsed & ~day;
    const int codes = codeParts ? Int(0, 10) : 0;
    std::set<std::string> taken;
    const std::string master = Distinct(taken, 4);
    Add(s, "+fmw=" + master);
    Add(s, "+k=" + Hex(codes, 1));
    for (int i = 0; i < codes; ++i)
      Add(s, "+k" + Hex(i, 1) + "=" + Distinct(taken, 4) + Hex(NonEmptySubset(codeParts), 2) + Bit());
    Add(s, "+Tb=" + Hex(Chance(50) ? 0 : Int(1, 255), 4));
    // Touch Memory keys: sorted by code, each for partitions in use that are not 24-hour ones.
    Add(s, "+H=" + Bit());
    Add(s, "+Ti=" + Decimal(Int(0, 6), 2));
    const unsigned keyParts = used & ~day;
    const int keys = keyParts ? Int(0, 6) : 0;
    std::set<std::string> keyCodes;
    while (static_cast<int>(keyCodes.size()) < keys) keyCodes.insert(Hex(Int(1, 7), 1) + Hex(Int(0, 0xFFFFFF), 6) + Hex(Int(0, 0xFFFFFF), 6) + Hex(Int(0, 0xFFF), 3));
    Add(s, "+rt=" + Hex(keys, 2));
    int i = 0;
    for (const std::string& code : keyCodes)
      Add(s, "+Tk" + Hex(i++, 2) + "=" + code + " " + Hex(NonEmptySubset(keyParts), 2) + Bit());
    // Channels: the used ones first, their types from the family's list less what the
    // GPRS-online switches and a one-SIM variant take away, grouped into directions.
    const int sims = family == 101 ? Int(0, 1) : variant == 3 ? Int(0, 1) : Int(0, 3);
    Add(s, "+GA=" + std::to_string(sims));
    std::vector<int> types = family == 9 ? std::vector<int>{1, 0, 31, 30, 11, 21, 10, 20, 41, 40}
                                         : std::vector<int>{1, 31, 11, 21, 41};
    std::erase_if(types, [&](int code) {
      const bool sim2 = code % 10 == 0;
      return ((sims & 1) && (code == 11 || code == 21)) || (family == 9 && (sims & 2) && (code == 10 || code == 20)) ||
             (family == 9 && variant == 3 && sim2);
    });
    const int channels = Int(0, 8);
    for (int n = 0; n < 8; ++n) {
      Add(s, "+H" + std::to_string(n) + "=" + (Chance(20) ? std::string() : (Chance(50) ? "+7" : "8") + Decimal(Int(0, 999999999), 9)));
      if (n < channels)
        Add(s, "+D" + std::to_string(n) + "=" + std::to_string(n) +
                   Decimal(types[static_cast<std::size_t>(Int(0, static_cast<int>(types.size()) - 1))], 2));
    }
    std::vector<std::string> directions;
    for (int n = 0; n < channels; ++n) {
      if (n == 0 || Chance(30)) directions.emplace_back();
      directions.back() += Hex(n, 1);
    }
    for (int d = 0; d < 8; ++d)
      Add(s, "+AND" + std::to_string(d) + "=" + (d < static_cast<int>(directions.size()) ? directions[static_cast<std::size_t>(d)] : ""));
    Add(s, "+DO=" + Bit());
    Add(s, "+digt=" + Hex(Int(0, 255), 2));
    return s;
  }

 private:
  int Int(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  bool Chance(int percent) { return Int(0, 99) < percent; }
  std::string Bit() { return Chance(50) ? "1" : "0"; }
  unsigned Subset(unsigned of) {
    unsigned subset = 0;
    for (int p = 0; p < 6; ++p)
      if (((of >> p) & 1) && Chance(50)) subset |= 1u << p;
    return subset;
  }
  unsigned NonEmptySubset(unsigned of) {
    for (;;)
      if (const unsigned subset = Subset(of)) return subset;
  }
  std::string Distinct(std::set<std::string>& taken, int digits) {
    for (;;) {
      std::string code = Decimal(Int(0, 9999), digits);
      if (taken.insert(code).second) return code;
    }
  }
  static void Add(TPanelState& s, std::string command) { s.writes.push_back(std::move(command)); }

  std::mt19937 random_;
};

// Gives the panel the state; false (with the refused command) when the panel refuses one.
inline bool SetUp(sim::TVirtualPanel& panel, const TPanelState& state, std::string& refused) {
  for (const std::string& command : state.writes) {
    const auto answer = panel.Parameters().Answer(command);
    if (!answer || answer->kind != sim::TAnswer::Kind::Ok) {
      refused = command;
      return false;
    }
  }
  return true;
}

// What the panel holds: the answer to each read command.
using TSnapshot = std::map<std::string, std::string>;

inline TSnapshot Snapshot(sim::TVirtualPanel& panel, const std::vector<std::string>& reads) {
  TSnapshot snapshot;
  for (const std::string& read : reads) {
    const auto answer = panel.Parameters().Answer(read);
    if (!answer) snapshot[read] = "(no command)";
    else if (answer->kind == sim::TAnswer::Kind::Ok) snapshot[read] = answer->value;
    else snapshot[read] = answer->kind == sim::TAnswer::Kind::Err ? "(ERR)" : "(other)";
  }
  return snapshot;
}

// The parameter reads among the lines the program sent from `from` on: the connection's own
// commands, live values and the event log say nothing of the configuration.
inline std::vector<std::string> ParameterReads(const sim::TVirtualPanel& panel, std::size_t from) {
  static const std::set<std::string> kNotConfiguration = {"+v", "+sp", "+st", "+rb", "+typepan", "+AQ", "+AQ1",
                                                          "+AQ2", "+c0", "+c1", "+c2", "+cl", "+FP", "+FH", "+h"};
  std::set<std::string> reads;
  const auto lines = panel.ReceivedLines();
  for (std::size_t i = from; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.empty() || line[0] != '+' || line.find('=') != std::string::npos) continue;
    if (kNotConfiguration.count(line) || line.rfind("+fer", 0) == 0 || line.rfind("+id", 0) == 0) continue;
    reads.insert(line);
  }
  return {reads.begin(), reads.end()};
}

// What a round trip changes on purpose, each with its reason; every other difference is a
// defect. throughFile: the values went through a settings file, or a window whose start
// settings hide the quick-1 column.
inline bool Deliberate(int family, const TSnapshot& before, const std::string& read, const std::string& now,
                       bool throughFile) {
  // A family-101 panel has one SIM card: a write gives the second slot the first one's
  // access data.
  for (const char* second : {"+GC2", "+GN2", "+GU2", "+GP2"})
    if (family == 101 && read == second) {
      const auto first = before.find(read.substr(0, 3) + "1");
      if (first != before.end() && first->second == now) return true;
    }
  // Nothing is sent empty: an empty GPRS access or server field goes with its built-in default.
  static const std::set<std::string> kFilled = {"+GC1", "+GC2", "+GN1", "+GN2", "+GU1", "+GU2", "+GP1",
                                                "+GP2", "+GS1", "+GS2", "+GG1", "+GG2", "+GI1", "+GI2"};
  if (kFilled.count(read) && before.at(read).empty() && !now.empty()) return true;
  // The mains loss and restore events are one switch, shown from the first of the two and sent
  // to both; a family-101 panel has no mains monitoring and gets both off.
  if (read == "+PO") {
    const std::string& was = before.at(read);
    if (was.size() != 4 || now.size() != 4 || was.substr(2) != now.substr(2)) return false;
    return now.substr(0, 2) == (family == 101 || was[0] == '0' ? "00" : "11");
  }
  // An SMS text goes trimmed and followed by one space.
  if (read.rfind("+SM", 0) == 0) {
    std::string trimmed = before.at(read);
    while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
    while (!trimmed.empty() && trimmed.front() == ' ') trimmed.erase(0, 1);
    return now == trimmed + " ";
  }
  // A settings file that does not ask for the quick-1 column hides it, and a hidden column
  // means quick arming on: the partitions go back with quick 1 on, all else as it was.
  if (throughFile && read == "+p") {
    const std::string& was = before.at(read);
    if (was.size() != now.size()) return false;
    for (std::size_t i = 0; i < was.size(); ++i)
      if (was[i] != now[i] && !(i % 10 == 1 && was[i] == '0' && now[i] == '1')) return false;
    return true;
  }
  return false;
}

// The differences between two snapshots that are no deliberate ones, one line each:
// "+p: before -> after".
inline std::vector<std::string> Defects(int family, const TSnapshot& before, const TSnapshot& after, bool throughFile) {
  std::vector<std::string> lines;
  for (const auto& [read, value] : before) {
    const auto found = after.find(read);
    const std::string now = found == after.end() ? "(missing)" : found->second;
    if (now != value && !Deliberate(family, before, read, now, throughFile)) lines.push_back(read + ": " + value + " -> " + now);
  }
  return lines;
}

}  // namespace zorvan::test
