// How a file wrote some cells of a column (FileSheet::KeepWriting): a few bytes beside
// each cell that has a writing, none for the others, and no heap object of its own.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/excel/memory/memory.h"

namespace quillary::xl::memory::internal {

// The writings of a column's cells by row. Kept in the order they come (a file's rows
// come in order, so that keeping one is appending it), put in row order when one is
// looked up or dropped; their texts side by side in one buffer. A dropped writing is
// marked and its room given back once the dropped ones outweigh the others. Writings
// without a text of their own (a field in quotes, or one without) of rows one after
// another, as a file that quotes every field has down a whole column, are held as a run
// of rows once they are kRunRows: a sort spreads the rows it moves into writings of
// their own again.
class Writings {
 public:
  bool Empty() const { return entries_.size() == dropped_ && runs_.empty(); }
  // Keeps the writing of `row`, in place of one it had.
  void Keep(long row, const CellWriting& writing);
  // The writing of `row`, a view of the texts kept here (valid until the next change).
  std::optional<CellWriting> At(long row);
  // Drops the writings of the rows lo..hi.
  void Drop(long lo, long hi);
  // A sort moved rows row1..row1 + newRow.size() - 1: old row row1 + i is now row1 +
  // newRow[i]; their writings move with them.
  void Move(long row1, std::span<const std::uint32_t> newRow);
  // The bytes of memory the writings take.
  std::size_t HeldBytes() const;

 private:
  struct Entry {
    std::uint32_t row;
    std::uint32_t start;   // in chars_
    std::uint32_t length;  // kQuoted marks a quoted writing; kDropped a dropped one
  };
  static constexpr std::uint32_t kQuoted = 1U << 31, kDropped = 1U << 30, kLengthMask = kDropped - 1;
  // Rows first..last, each with a writing without a text of its own.
  struct Run {
    std::uint32_t last;
    bool quoted;
  };
  // The writings that make a run: fewer take less room as entries.
  static constexpr std::size_t kRunRows = 8;

  // Puts a writing without a text at `row` into a run that ends just before it or
  // begins just after it; false when there is none of the same writing.
  bool JoinRun(std::uint32_t row, bool quoted);
  // Takes the rows lo..hi out of the runs, calling visit(from, to, quoted) for each band
  // of them taken.
  template <class Visit>
  void CutRuns(std::uint32_t lo, std::uint32_t hi, Visit&& visit);
  // Makes a run of the last kRunRows entries where they are rows one after another of
  // the same writing without a text.
  void GatherRun();

  // Puts the entries in row order.
  void Settle();
  void Compact();

  std::vector<Entry> entries_;
  std::map<std::uint32_t, Run> runs_;  // by first row; no row is in two, nor in a live entry
  std::u16string chars_;
  std::size_t dropped_ = 0;
  bool inOrder_ = true;
};

}  // namespace quillary::xl::memory::internal
