// The part of gathering Items that needs nothing but the cells' values: each cell's text
// cleaned and cut into its pieces, and, for a walk that holds its Item rows in memory,
// each Item's row made ready with the grammar's first step. It touches no sheet, form or
// host, so a gathering makes its blocks of cells ahead, on helper threads, and then
// walks them in order on its own, doing all that anyone sees (items/gather.cpp).
#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <span>
#include <utility>
#include <vector>

#include "items/internal/grammar.h"
#include "items/list_sheet.h"
#include "platform/excel/excel.h"

namespace quillary::items {

// An Item row held in memory: the values of +1 to +5 as the list keeps them, a text as
// text (Empty where nothing was written). A row is used again for a later Item row once
// its block is written: it keeps the buffers of its texts, and `written` tells which of
// its cells the new row filled, `typed` which of them the sheet is to read as a typed
// entry.
struct PendingRow {
  std::array<Variant, kPrefix2> cells;
  unsigned written = 0;
  unsigned typed = 0;
  // The cell's value, or null when it is empty.
  const Variant* Filled(long col) const {
    const auto i = static_cast<std::size_t>(col - 1);
    return (written >> i & 1U) != 0 && !cells[i].IsEmpty() ? &cells[i] : nullptr;
  }
  bool Typed(long col) const { return (typed >> static_cast<unsigned>(col - 1) & 1U) != 0; }
  void PutText(long col, TextView text) {
    const auto i = static_cast<std::size_t>(col - 1);
    cells[i].ResetText().assign(text);
    written |= 1U << i;
    typed &= ~(1U << i);
  }
  // `asTyped`: the sheet reads the value as it reads a typed entry.
  void Put(long col, Variant value, bool asTyped = false) {
    const auto i = static_cast<std::size_t>(col - 1);
    cells[i] = std::move(value);
    written |= 1U << i;
    typed = asTyped ? typed | 1U << i : typed & ~(1U << i);
  }
};

// The grammar's writes into a row held in memory.
class PendingRowCells final : public ItemRowCells {
 public:
  explicit PendingRowCells(PendingRow& row) : row_(row) {}
  void PutText(long col, TextView text) override { row_.PutText(col, text); }
  // The number the sheet would make of the digits, as a number (a run too long to be
  // kept exactly goes as its digits, for the sheet to make of it what it does).
  void PutDigits(long col, TextView digits) override;

 private:
  PendingRow& row_;
};

// The absolute addresses of a sheet's cells, "$B$7", as a cell's Address gives them.
class CellAddresses {
 public:
  CellAddresses(long rowsCount, long colsCount) : rowsCount_(rowsCount), colsCount_(colsCount) {}
  // Valid until the next call.
  TextView Of(long row, long col);

 private:
  long rowsCount_, colsCount_;
  long column_ = 0;  // the column whose prefix ("$B$") is kept
  Text prefix_;
  Text address_;
};

// How one walk gathers its cells: the same for all its blocks.
struct CellWalk {
  bool countIndex = false;
  bool join = false;  // JoinCells
  // The source is one column of the working sheet, read with the column to its left:
  // an Item row holds that column's text and the text to its left, whatever the piece.
  bool sideColumn = false;
  bool makeRows = false;                 // make each Item's row (rows held in memory, without JoinCells)
  long sheetRows = 0, sheetColumns = 0;  // the source sheet's grid, for the addresses
};

// A block of source cells: rows of one area, the walk's columns of each row, or only
// the filled cells of the rows (a wide area, walked by the cells it holds). The calling
// thread reads their values into it (Read, ReadFilled), Make makes them ready, and the
// walk then takes them cell by cell in the same order.
class CellBlock {
 public:
  // One cell made ready.
  struct Cell {
    bool error = false;  // an error value (its text is empty)
    // When making it ready raised an error: 1 + the error's place among those kept, for
    // the walk to raise at the cell.
    std::uint32_t failure = 0;
    std::uint32_t textFrom = 0, textSize = 0;  // its cleaned text
    // Its pieces: without JoinCells, the text cut at its commas, each trimmed; with
    // JoinCells one piece, the text with its commas marked and trimmed.
    std::uint32_t firstPiece = 0, pieces = 0;
    std::uint32_t joinedLength = 0;                          // JoinCells: the marked text's length before the trim
    std::uint32_t sideFrom = 0, sideLeft = 0, sideItem = 0;  // a side column's two texts
  };
  struct Piece {
    std::uint32_t from = 0, size = 0;
    // Made rows: the Item row of a piece that is not empty (an index into the rows),
    // and in CountIndex# its Item's shape.
    std::uint32_t row = 0;
    ItemShape shape;
  };

  // Where the block lies: sheet rows `first` to `last`, the walk's columns `walkFrom` to
  // `walkTo`; the values read are those of the columns `readFrom` - `left` to `readTo`
  // (a side column's block also holds the column to its left).
  void Place(long first, long last, long walkFrom, long walkTo, long readFrom, long readTo, long left);
  // Reads the block's values from `source`, and whether any of its rows is hidden.
  void Read(xl::Worksheet& source);
  // A block of the filled cells `cells` (in walk order) of rows `first` to `last`: their
  // values read from `source`, and whether any of the rows is hidden. The walk takes
  // them by their place (Filled).
  void ReadFilled(xl::Worksheet& source, long first, long last, std::span<const xl::CellPos> cells);
  // A block of the one cell (row, column) holding `value`, made ready at once.
  void MakeOne(const CellWalk& walk, long row, long column, Variant value);
  // Makes every cell ready. Pure: it reads the values alone.
  void Make(const CellWalk& walk);

  long FirstRow() const { return first_; }
  long LastRow() const { return last_; }
  bool AnyHidden() const { return anyHidden_; }
  // The cell at (row, column), one of the block's.
  const Cell& At(long row, long column) const;
  // The block of filled cells: the i-th cell, and where it lies.
  const Cell& Filled(std::size_t i) const { return cells_[i]; }
  std::span<const xl::CellPos> FilledCells() const { return filled_; }
  // The value read at (row, column); Empty outside the columns read.
  const Variant& Value(long row, long column) const;
  // Raises the error kept for a cell whose `failure` is set.
  [[noreturn]] void Raise(const Cell& cell) const;
  TextView TextOf(const Cell& cell) const { return TextView(text_).substr(cell.textFrom, cell.textSize); }
  TextView TextOf(const Piece& piece) const { return TextView(text_).substr(piece.from, piece.size); }
  std::span<Piece> PiecesOf(const Cell& cell) {
    return std::span<Piece>(pieces_).subspan(cell.firstPiece, cell.pieces);
  }
  PendingRow& RowOf(const Piece& piece) { return rows_[piece.row]; }
  // The made rows change places with `rows`: a walk keeps rows it has not yet written,
  // and gives the block others to fill.
  void SwapRows(std::vector<PendingRow>& rows) { rows_.swap(rows); }
  // Whether `row` is one of the block's made rows.
  bool Holds(const PendingRow* row) const {
    return !std::less<>()(row, rows_.data()) && std::less<>()(row, rows_.data() + rows_.size());
  }

 private:
  // Calls visit(row, column, value) for each cell of the block, in walk order.
  template <class Visit>
  void EachCell(Visit&& visit);
  // `left` is the value to the cell's left (a side column's).
  void Clean(const CellWalk& walk, Cell& cell, const Variant& value, const Variant& left);
  void AddPiece(std::size_t from, std::size_t size);
  void MakeRows(const CellWalk& walk, CellAddresses& addresses, Cell& cell, long row, long column,
                std::size_t& rowsUsed);

  long first_ = 0, last_ = 0, walkFrom_ = 0, walkTo_ = 0, readFrom_ = 0, readTo_ = 0, left_ = 0;
  std::vector<Variant> values_;
  bool anyHidden_ = true;
  // A block of filled cells: their places (values_ holds their values, one each).
  bool filledOnly_ = false;
  std::vector<xl::CellPos> filled_;

  Text text_;  // the cells' texts one after the other
  Text marked_;
  std::vector<Cell> cells_;
  std::vector<Piece> pieces_;
  std::vector<PendingRow> rows_;  // kept from block to block, with their buffers
  std::vector<std::exception_ptr> failures_;
};

}  // namespace quillary::items
