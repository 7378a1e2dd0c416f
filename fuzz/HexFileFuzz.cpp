// Intel HEX files: a table is complete only when every byte stands in one place.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "firmware/HexFile.h"
#include "fuzz/FuzzCheck.h"

using namespace zorvan::firmware;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const THexTable table = ReadHexText(std::string_view(reinterpret_cast<const char*>(data), size));
  std::size_t cells = 0;
  for (const THexRow& row : table.rows)
    for (const auto& cell : row.cells) cells += cell.empty() ? 0 : 1;
  // Every non-empty cell stands for one data byte, so the cells counted across all rows must equal
  // the table's own byte count.
  ZORVAN_FUZZ_CHECK(cells == table.dataBytes);
  // A table is complete exactly when it carries no error text.
  ZORVAN_FUZZ_CHECK(table.complete == table.error.empty());
  if (table.complete) {
    const auto blocks = FileBlocks(table);
    // Blocks are four rows each, rounded up: 5 rows give (5 + 3) / 4 = 2 blocks.
    ZORVAN_FUZZ_CHECK(blocks.size() == (table.rows.size() + 3) / 4);
    for (const TBlock& block : blocks) ZORVAN_FUZZ_CHECK(block.data.size() == 128);
  }
  return 0;
}
