#pragma once
// The event log records read so far, newest first: record numbers (decimal texts) and record
// texts in two parallel lists, with a look-up by index.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zorvan {

class THistoryCache {
 public:
  std::size_t Size() const { return numbers_.size(); }
  std::optional<std::string> Find(std::uint16_t index) const;
  // At the front (a newer window), or at a position counted from the front (an older window
  // goes below everything read before it). A position beyond the end appends; an index already
  // held keeps its place and takes the new text.
  void Insert(std::uint16_t index, std::string record, bool atFront, std::size_t position);
  void Clear();
  // Number and text of each record, in order.
  std::vector<std::pair<std::string, std::string>> Entries() const;

 private:
  std::deque<std::string> numbers_;
  std::deque<std::string> texts_;
  std::unordered_map<std::uint16_t, std::string> byIndex_;
};

}  // namespace zorvan
