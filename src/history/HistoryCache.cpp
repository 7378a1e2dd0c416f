/*
 * Keeps read records in two parallel deques, decimal index texts and record texts, for ordered
 * export, mirrored by a map from index to text for look-up. Insert and Clear change all three
 * together, so both deques always have the same length.
 */
#include "history/HistoryCache.h"

#include <algorithm>
#include <iterator>

namespace zorvan {

std::optional<std::string> THistoryCache::Find(std::uint16_t index) const {
  const auto found = byIndex_.find(index);
  if (found == byIndex_.end()) return std::nullopt;
  return found->second;
}

void THistoryCache::Insert(std::uint16_t index, std::string record, bool atFront, std::size_t position) {
  const std::string number = std::to_string(index);
  if (byIndex_.count(index)) {
    // Two entries for one index would put the record twice into an export of everything read.
    const auto at = std::find(numbers_.begin(), numbers_.end(), number);
    // The map already holds this index, so its number is in numbers_; its offset there is the slot
    // to overwrite in texts_.
    texts_[static_cast<std::size_t>(std::distance(numbers_.begin(), at))] = record;
    byIndex_[index] = std::move(record);
    return;
  }
  // With 5 records held, position 9 clamps to 5 and appends.
  const std::size_t at = atFront ? 0 : std::min(position, numbers_.size());
  numbers_.insert(numbers_.begin() + static_cast<std::ptrdiff_t>(at), number);
  texts_.insert(texts_.begin() + static_cast<std::ptrdiff_t>(at), record);
  byIndex_[index] = std::move(record);
}

void THistoryCache::Clear() {
  numbers_.clear();
  texts_.clear();
  byIndex_.clear();
}

std::vector<std::pair<std::string, std::string>> THistoryCache::Entries() const {
  std::vector<std::pair<std::string, std::string>> entries;
  entries.reserve(numbers_.size());
  for (std::size_t i = 0; i < numbers_.size(); ++i) entries.emplace_back(numbers_[i], texts_[i]);
  return entries;
}

}  // namespace zorvan
