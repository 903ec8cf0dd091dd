// The cells of an area that hold something (a constant or a formula), found a band of
// rows or columns at a time through Worksheet::FilledAreas, so that a walk over a large
// area passes over its empty cells without visiting them: its work follows the cells the
// area holds, not the area's size (a sheet holding two cells, A1 and its last one, has a
// used range of 17 billion cells).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/excel/excel.h"

namespace quillary::sheets {

// The order of a walk over an area: row by row, left to right within a row; or column
// by column, top to bottom within a column.
enum class WalkOrder { kByRows, kByColumns };

class HeldCells {
 public:
  // A band holds at most about this many cells: it takes as many rows (columns) as keep
  // it within them, more after a band that held few, fewer after one that held many.
  static constexpr std::size_t kBandCells = std::size_t{1} << 16;

  HeldCells(xl::Worksheet& sheet, const xl::Area& area, WalkOrder order, std::size_t bandCells = kBandCells);

  // The first cell of the area, at `from` or after it in walk order, that holds
  // something; nothing when none does up to the area's end. `from` lies in the area.
  std::optional<xl::CellPos> From(xl::CellPos from);
  // The same after `cell`: nothing when `cell` is the area's last.
  std::optional<xl::CellPos> After(xl::CellPos cell);

  // The cell after `cell` in walk order within `area`, or nothing after its last.
  static std::optional<xl::CellPos> Next(const xl::Area& area, WalkOrder order, xl::CellPos cell);
  // Where `cell` stands in the walk over `area`: 0 for its first cell.
  static std::int64_t Index(const xl::Area& area, WalkOrder order, xl::CellPos cell);

 private:
  // The lines (rows or columns) of the walk and the place along one.
  long Line(xl::CellPos p) const { return order_ == WalkOrder::kByRows ? p.row : p.col; }
  // Reads the band of lines from `first` on.
  void Load(long first);
  bool Before(const xl::CellPos& a, const xl::CellPos& b) const;

  xl::Worksheet& sheet_;
  xl::Area area_;
  WalkOrder order_;
  std::size_t bandCells_;
  long firstLine_, lastLine_;  // the area's lines
  long lineCells_;             // the cells of one line
  long bandLines_;             // the lines the next band takes
  // The band read last: its lines, and its filled cells in walk order.
  long bandFirst_ = 0, bandLast_ = -1;
  std::vector<xl::CellPos> cells_;
};

}  // namespace quillary::sheets
