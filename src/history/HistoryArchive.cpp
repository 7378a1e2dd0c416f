/*
 * Lists the log indices an incremental read asks for, counting a 16-bit index that wraps from
 * 65535 to 0.
 */
#include "history/HistoryArchive.h"

namespace zorvan {

std::vector<std::uint16_t> IncrementalIndices(const THistoryArchiveMark& mark, std::uint16_t pointer) {
  std::vector<std::uint16_t> indices;
  for (std::uint16_t i = mark.next; i != pointer; ++i) indices.push_back(i);
  return indices;
}

}  // namespace zorvan
