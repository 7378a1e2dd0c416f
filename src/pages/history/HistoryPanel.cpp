/*
 * Simulates a panel's event log for the virtual panel. A seeded generator writes Contact ID
 * records into a map keyed by a 16-bit cell index, and three command handlers read the pointer and
 * capacity, read one cell, or erase the log. Record answers a cell from the test overrides first,
 * then from the generated records, then with the erased-cell text. Every member takes the one
 * mutex. AddHistoryCommands builds the log with its default size and a fixed seed and attaches it
 * to the store so that EventLogOf can find it later.
 */
#include "pages/history/HistoryPanel.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "base/ValueHelpers.h"
#include "sim/ParameterStore.h"

namespace zorvan {
namespace {

// AddHistoryCommands attaches the log under this name and EventLogOf fetches it by the same name.
constexpr const char* kAttachName = "history.log";
// Record returns this text for any cell that holds neither a generated nor an overridden record.
const std::string kErasedCell = "31:63:63 31/15/63 FFFF FFFFFFFFFFFFFFFF";

// What installers see in a real log: arming and disarming by user codes, alarms with their
// restores, periodic tests, power and faults.
struct TEventKind {
  int code;
  bool restores;  // followed by its restore a little later
  bool user;      // the zone field holds a user number
  // Relative chance of this kind in Generate's weighted pick; the twelve weights sum to 92.
  int weight;
};
constexpr TEventKind kKinds[] = {
    {401, false, true, 30}, {130, true, false, 12}, {602, false, false, 20}, {301, true, false, 6},
    {302, true, false, 4},  {110, true, false, 3},  {383, true, false, 4},   {373, true, false, 3},
    {120, false, false, 2}, {344, false, false, 2}, {407, false, true, 4},   {137, true, false, 2},
};

// Zero-padded text of the value's last two decimal digits: 7 gives "07" and 125 gives "25". The
// four-byte buffer holds two digits and the terminator.
std::string Text2(int value) {
  char text[4];
  std::snprintf(text, sizeof text, "%02d", value % 100);
  return text;
}

// Seeded source of records with a clock that only moves forward; the same seed and the same order
// of calls give the same stamps, statuses and events.
class TGenerator {
 public:
  explicit TGenerator(unsigned seed) : random_(seed) {}
  int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  // The record of an event now, and the clock moved on.
  std::string Next(char qualifier, int code, int partition, int zone) {
    // Each event comes 20 seconds to 90 minutes after the one before it.
    seconds_ += Uniform(20, 5400);
    return Stamp() + " " + Status() + " " + ContactIdMessage("0457", qualifier, code, partition, zone);
  }

 private:
  // Example: seconds_ 28900 falls on day 0 and gives "08:01:40 01/01/25"; day 360 starts year 26.
  std::string Stamp() const {
    // Days of thirty days a month are good enough for a log's dates.
    const long long s = seconds_;
    const long long days = s / 86400;
    const int day = static_cast<int>(days % 30) + 1;
    const int month = static_cast<int>(days / 30 % 12) + 1;
    const int year = 25 + static_cast<int>(days / 360);
    return Text2(static_cast<int>(s / 3600 % 24)) + ":" + Text2(static_cast<int>(s / 60 % 60)) + ":" +
           Text2(static_cast<int>(s % 60)) + " " + Text2(day) + "/" + Text2(month) + "/" + Text2(year);
  }
  // Mostly delivered through one or two channels, sometimes online by GPRS, sometimes not at all.
  std::string Status() {
    // All sixteen bits start set, and one record in ten keeps FFFF. Otherwise bit 15 and one of
    // bits 0 to 2 are cleared. Each of two further clears then happens one time in three: one of
    // bits 3 to 7, and one of bits 8 to 11.
    unsigned word = 0xFFFF;
    if (Uniform(1, 10) > 1) {
      word &= ~0x8000u;
      word &= ~(1u << Uniform(0, 2));
      if (Uniform(1, 3) == 1) word &= ~(1u << Uniform(3, 7));
      if (Uniform(1, 3) == 1) word &= ~(1u << (8 + Uniform(0, 3)));
    }
    return HexText(static_cast<long>(word), 4);
  }

  std::mt19937 random_;
  // The clock starts at 08:00:00 on the first day.
  long long seconds_ = 8 * 3600;
};

// An alarm waiting for its restore, with the partition and zone it was reported with.
struct TPending {
  int code, partition, zone;
};

}  // namespace

// Joins the account, "18", the qualifier, three decimal code digits, two hex partition digits and
// three decimal zone digits. It then appends one hex digit that makes the digit sum a multiple of
// 15, counting each 0 as 10. Example: "0457", '1', 401, partition 1 and zone 3 give
// "045718140101003", whose sum is 85; 85 % 15 is 10, so the check digit is 5.
std::string ContactIdMessage(const std::string& account, char qualifier, int code, int partition, int zone) {
  std::string digits = account + "18" + qualifier + DecimalText(code, 3) + HexText(partition, 2) + DecimalText(zone, 3);
  int sum = 0;
  for (char c : digits) {
    const auto value = ParseHex(std::string(1, c));
    // A character that does not parse as hex counts like 0, that is, as 10.
    const long v = value ? *value : 0;
    sum += static_cast<int>(v == 0 ? 10 : v);
  }
  // A sum already divisible by 15 gives check 15, written as F.
  const int check = 15 - sum % 15;
  return digits + HexText(check, 1);
}

void TVirtualEventLog::Generate(int capacity, int count, std::uint16_t start, unsigned seed) {
  std::lock_guard lock(mutex_);
  // The clamp to 1..65535 means the cell erased below is never the one just written.
  capacity_ = std::max(1, std::min(capacity, 65535));
  records_.clear();
  odd_.clear();
  pointer_ = start;
  TGenerator generator(seed);
  int totalWeight = 0;
  for (const TEventKind& kind : kKinds) totalWeight += kind.weight;
  std::vector<TPending> pending;
  // With restores pending, one pass in three writes the restore of the newest pending alarm (last
  // in, first out); every other pass draws a new event.
  for (int written = 0; written < count; ++written) {
    std::string record;
    if (!pending.empty() && generator.Uniform(1, 3) == 1) {
      const TPending restore = pending.back();
      pending.pop_back();
      record = generator.Next('3', restore.code, restore.partition, restore.zone);
    } else {
      // Weights are subtracted until pick reaches zero or less. Example: pick 35 passes the first
      // kind (30, leaving 5) and lands on the second (weight 12).
      int pick = generator.Uniform(1, totalWeight);
      const TEventKind* kind = &kKinds[0];
      for (const TEventKind& k : kKinds)
        if ((pick -= k.weight) <= 0) {
          kind = &k;
          break;
        }
      const int partition = generator.Uniform(1, 6);
      // User kinds put a user number 1..10 in the zone field; the other kinds get a zone 1..6.
      int zone = kind->user ? generator.Uniform(1, 10) : generator.Uniform(1, 6);
      if (kind->code == 602 || kind->code == 301 || kind->code == 302) zone = 0;
      char qualifier = '1';
      // Arming closes (3), disarming opens (1); a test now and then reports a standing fault (6).
      if (kind->user) qualifier = generator.Uniform(1, 2) == 1 ? '1' : '3';
      if (kind->code == 602 && generator.Uniform(1, 8) == 1) qualifier = '6';
      // Kind 602 is always written with partition 0.
      record = generator.Next(qualifier, kind->code, kind->code == 602 ? 0 : partition, zone);
      // The restore repeats the drawn partition and zone, with qualifier '3'.
      if (kind->restores) pending.push_back({kind->code, partition, zone});
    }
    records_[pointer_] = std::move(record);
    // Only the newest cells of the capacity are kept.
    records_.erase(static_cast<std::uint16_t>(pointer_ - capacity_));
    ++pointer_;
  }
}

// An override set by SetRecord wins even for a cell outside the kept range.
std::string TVirtualEventLog::Record(std::uint16_t index) const {
  std::lock_guard lock(mutex_);
  if (const auto odd = odd_.find(index); odd != odd_.end()) return odd->second;
  const auto found = records_.find(index);
  return found == records_.end() ? kErasedCell : found->second;
}

std::uint16_t TVirtualEventLog::Pointer() const {
  std::lock_guard lock(mutex_);
  return pointer_;
}

int TVirtualEventLog::Capacity() const {
  std::lock_guard lock(mutex_);
  return capacity_;
}

void TVirtualEventLog::SetRecord(std::uint16_t index, std::string record) {
  std::lock_guard lock(mutex_);
  odd_[index] = std::move(record);
}

// The capacity is kept; only the records, the overrides and the pointer are reset.
void TVirtualEventLog::Erase() {
  std::lock_guard lock(mutex_);
  records_.clear();
  odd_.clear();
  pointer_ = 0;
}

void AddHistoryCommands(sim::TParameterStore& store) {
  auto log = std::make_shared<TVirtualEventLog>();
  // 150 events written from cell 0 leave the pointer at 150.
  log->Generate(TVirtualEventLog::kDefaultCapacity, TVirtualEventLog::kDefaultEvents, 0, 20261213);
  store.Attach(kAttachName, log);
  // "C" and the pointer, then "L" and the capacity.
  store.AddExactHandler("FP", [log](const sim::TCommand& c) {
    if (c.write) return sim::TAnswer::Err();
    // Example for the default log: "C0096 L0400".
    return sim::TAnswer::Ok("C" + HexText(log->Pointer(), 4) + " L" + HexText(log->Capacity(), 4));
  });
  store.AddHandler("fer", [log](const sim::TCommand& c) {
    // Only a read whose argument has exactly four characters and parses as hex gets an answer.
    const auto index = c.argument.size() == 4 && !c.write ? ParseHex(c.argument) : std::nullopt;
    if (!index) return sim::TAnswer::Err();
    return sim::TAnswer::Ok(log->Record(static_cast<std::uint16_t>(*index)));
  });
  store.AddExactHandler("FH", [log](const sim::TCommand& c) {
    if (c.write) return sim::TAnswer::Err();
    // The capacity survives, so a later "FP" reports C0000 with the same L.
    log->Erase();
    return sim::TAnswer::Ok();
  });
}

TVirtualEventLog& EventLogOf(sim::TParameterStore& store) {
  // The store must hold the log that AddHistoryCommands attached; static_pointer_cast does not
  // check the object's type.
  return *std::static_pointer_cast<TVirtualEventLog>(store.Attached(kAttachName));
}

}  // namespace zorvan
