#pragma once
// A site's event archive as the history read sees it: where the last read stopped, so that
// the next read asks only for what the panel wrote since, and a store for what a read brought.
// The log is a ring the panel overwrites: the archive outlives it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zorvan {

// Where the archive's copy of the log ends.
struct THistoryArchiveMark {
  std::uint16_t next = 0;  // the first index not yet archived
  // The newest archived record below next: read again, it tells whether the panel still holds
  // the log the archive continues (not erased, not wrapped past it).
  std::uint16_t checkIndex = 0;
  std::string checkRecord;
};

// One record as a read fetched it.
struct THistoryFetch {
  std::uint16_t index = 0;
  std::string record;
  bool ok = false;      // a valid record
  bool erased = false;  // the panel answered with an erased cell
};

// What one read of the log brought, in the order the records were asked.
struct THistoryRead {
  std::uint16_t pointer = 0;
  // Only the records from the mark on were asked (the check record matched).
  bool incremental = false;
  std::vector<THistoryFetch> records;
};

// An archived record.
struct THistoryArchived {
  int generation = 0;  // a new generation begins where the panel's log was erased or replaced
  std::uint16_t index = 0;
  std::string record;
};

class THistoryArchive {
 public:
  virtual ~THistoryArchive() = default;
  // Nothing when a read must ask for the whole log.
  virtual std::optional<THistoryArchiveMark> Mark() = 0;
  // Stores what a read brought, all of it or nothing. False with the reason (cp1251).
  virtual bool Store(const THistoryRead& read, std::string& error) = 0;
  // Every archived record, newest first.
  virtual std::vector<THistoryArchived> Records() = 0;
};

// The indices an incremental read asks for: from the mark up to, not including, the pointer
// (modulo 65536). Empty when nothing is new.
std::vector<std::uint16_t> IncrementalIndices(const THistoryArchiveMark& mark, std::uint16_t pointer);

}  // namespace zorvan
