// How a file wrote some cells of a column (FileSheet::KeepWriting): a few bytes beside
// each cell that has a writing, none for the others, and no heap object of its own.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/excel/memory/memory.h"

namespace quillary::xl::memory::internal {

// The writings of a column's cells by row. Kept in the order they come (a file's rows
// come in order, so that keeping one is appending it), put in row order when one is
// looked up or dropped; their texts side by side in one buffer. A dropped writing is
// marked and its room given back once the dropped ones outweigh the others.
class Writings {
 public:
  bool Empty() const { return entries_.size() == dropped_; }
  // Keeps the writing of `row`, in place of one it had.
  void Keep(long row, const CellWriting& writing);
  // The writing of `row`, a view of the texts kept here (valid until the next change).
  std::optional<CellWriting> At(long row);
  // Drops the writings of the rows lo..hi.
  void Drop(long lo, long hi);
  // A sort moved rows row1..row1 + newRow.size() - 1: old row row1 + i is now row1 +
  // newRow[i]; their writings move with them.
  void Move(long row1, std::span<const std::uint32_t> newRow);

 private:
  struct Entry {
    std::uint32_t row;
    std::uint32_t start;   // in chars_
    std::uint32_t length;  // kQuoted marks a quoted writing; kDropped a dropped one
  };
  static constexpr std::uint32_t kQuoted = 1U << 31, kDropped = 1U << 30, kLengthMask = kDropped - 1;

  // Puts the entries in row order, the last kept of a row in place of those before it.
  void Settle();
  void Compact();

  std::vector<Entry> entries_;
  std::u16string chars_;
  std::size_t dropped_ = 0;
  bool inOrder_ = true;
};

}  // namespace quillary::xl::memory::internal
