#pragma once
// The virtual panel's event log: "+FP" (the log pointer), "+fer" (one record) and "+FH" (erase).
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace zorvan {
namespace sim {
class TParameterStore;
}

// A log of a given capacity: the last records written before the pointer are kept, every
// other cell reads as erased flash. The pointer wraps at 65536 like the panel's.
class TVirtualEventLog {
 public:
  static constexpr int kDefaultCapacity = 1024;
  static constexpr int kDefaultEvents = 150;

  // Replaces the log by count generated events written from the pointer start on (so the
  // pointer ends at start + count, wrapping); the same seed gives the same log.
  void Generate(int capacity, int count, std::uint16_t start, unsigned seed);
  // One cell as the panel would answer it.
  std::string Record(std::uint16_t index) const;
  std::uint16_t Pointer() const;
  int Capacity() const;
  // A cell that reads back as given from now on (a test's damaged record).
  void SetRecord(std::uint16_t index, std::string record);
  void Erase();

 private:
  mutable std::mutex mutex_;
  int capacity_ = kDefaultCapacity;
  std::uint16_t pointer_ = 0;
  std::map<std::uint16_t, std::string> records_;
  std::map<std::uint16_t, std::string> odd_;
};

void AddHistoryCommands(sim::TParameterStore& store);
// The event log behind a panel's commands.
TVirtualEventLog& EventLogOf(sim::TParameterStore& store);

// A Contact ID message with its checksum digit: account, qualifier, code, partition, zone.
std::string ContactIdMessage(const std::string& account, char qualifier, int code, int partition, int zone);

}  // namespace zorvan
