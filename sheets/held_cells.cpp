/*
 * Finds the filled cells of an area in row or column order without reading the empty ones. It
 * loads a band of lines at a time from the sheet's filled areas and keeps that band's cells sorted
 * in walk order, so From can search them with a lower bound and move on band by band. After steps
 * one cell with Next, then calls From. Each load resizes the band: it shrinks to fit bandCells_
 * when the filled cells overflow, and doubles when they fill under a quarter of it. Index gives a
 * cell's zero-based rank in walk order.
 */
#include "sheets/held_cells.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace quillary::sheets {

// A band starts as bandCells_ divided by the cells on one line, and at least one line; 4000 cells
// over 100 columns gives 40 rows.
HeldCells::HeldCells(xl::Worksheet& sheet, const xl::Area& area, WalkOrder order, std::size_t bandCells)
    : sheet_(sheet),
      area_(area),
      order_(order),
      bandCells_(std::max<std::size_t>(1, bandCells)),
      firstLine_(order == WalkOrder::kByRows ? area.row1 : area.col1),
      lastLine_(order == WalkOrder::kByRows ? area.row2 : area.col2),
      lineCells_(order == WalkOrder::kByRows ? area.Columns() : area.Rows()),
      bandLines_(static_cast<long>(std::max<std::size_t>(1, bandCells_ / static_cast<std::size_t>(lineCells_)))) {}

bool HeldCells::Before(const xl::CellPos& a, const xl::CellPos& b) const {
  if (order_ == WalkOrder::kByRows) return a.row != b.row ? a.row < b.row : a.col < b.col;
  return a.col != b.col ? a.col < b.col : a.row < b.row;
}

void HeldCells::Load(long first) {
  const long last = std::min<long>(lastLine_, first + std::min(bandLines_, lastLine_ - first + 1) - 1);
  const bool byRows = order_ == WalkOrder::kByRows;
  const xl::Area band =
      byRows ? xl::Area{first, area_.col1, last, area_.col2} : xl::Area{area_.row1, first, area_.row2, last};
  const std::vector<xl::Area> areas = sheet_.FilledAreas(band);
  // The lines of an area, and its cells on each.
  const auto lines = [&](const xl::Area& a) { return byRows ? std::pair(a.row1, a.row2) : std::pair(a.col1, a.col2); };
  const auto across = [&](const xl::Area& a) { return byRows ? a.Columns() : a.Rows(); };
  // Counts the filled cells on lines from the band's start up to end, in 64 bits because a row of
  // a whole-sheet band alone can be wide.
  const auto heldUpTo = [&](long end) {
    std::int64_t held = 0;
    for (const xl::Area& a : areas) {
      const auto [from, to] = lines(a);
      if (from <= end) held += std::int64_t{std::min(to, end) - from + 1} * across(a);
    }
    return held;
  };
  long end = last;
  const auto most = static_cast<std::int64_t>(bandCells_);
  // When the band holds too many cells, a binary search finds the last line that keeps the count
  // within bandCells_; if even the first line is over, the band stays that one line. The found
  // size is kept for later loads.
  if (const std::int64_t held = heldUpTo(last); held > most && last > first) {
    // The most lines from `first` that stay within the band's cells, one at least.
    long low = first, high = last;
    while (low < high) {
      // Rounding the middle up lets low = middle still make progress: low 5 and high 6 give middle
      // 6.
      const long middle = low + (high - low + 1) / 2;
      if (heldUpTo(middle) <= most) {
        low = middle;
      } else {
        high = middle - 1;
      }
    }
    end = low;
    bandLines_ = end - first + 1;
  } else if (held * 4 < most) {
    // A band under a quarter full doubles its lines for the next load, up to all lines of the
    // area.
    bandLines_ = static_cast<long>(std::min<std::int64_t>(std::int64_t{bandLines_} * 2, lastLine_ - firstLine_ + 1));
  }
  cells_.clear();
  // Only the cells up to the possibly shortened end are kept.
  for (const xl::Area& a : areas) {
    const auto [from, to] = lines(a);
    if (from > end) continue;
    const xl::Area kept = byRows ? xl::Area{a.row1, a.col1, std::min(a.row2, end), a.col2}
                                 : xl::Area{a.row1, a.col1, a.row2, std::min(a.col2, end)};
    for (long r = kept.row1; r <= kept.row2; ++r) {
      for (long c = kept.col1; c <= kept.col2; ++c) cells_.push_back({r, c});
    }
  }
  // The sort in walk order is what lets From use lower_bound.
  std::sort(cells_.begin(), cells_.end(), [this](const xl::CellPos& a, const xl::CellPos& b) { return Before(a, b); });
  bandFirst_ = first;
  bandLast_ = end;
}

std::optional<xl::CellPos> HeldCells::From(xl::CellPos from) {
  for (;;) {
    const long line = Line(from);
    // A position outside the loaded band loads a new band that starts at its own line.
    if (line < bandFirst_ || line > bandLast_) Load(line);
    const auto it = std::lower_bound(cells_.begin(), cells_.end(), from,
                                     [this](const xl::CellPos& a, const xl::CellPos& b) { return Before(a, b); });
    if (it != cells_.end()) return *it;
    // When nothing is at or after the position in this band, the search moves to the first cell of
    // the next band, and stops with nullopt once the last line has been loaded.
    if (bandLast_ >= lastLine_) return std::nullopt;
    from =
        order_ == WalkOrder::kByRows ? xl::CellPos{bandLast_ + 1, area_.col1} : xl::CellPos{area_.row1, bandLast_ + 1};
  }
}

std::optional<xl::CellPos> HeldCells::After(xl::CellPos cell) {
  // Gives nullopt on the area's last cell in walk order.
  const std::optional<xl::CellPos> next = Next(area_, order_, cell);
  return next ? From(*next) : std::nullopt;
}

std::optional<xl::CellPos> HeldCells::Next(const xl::Area& area, WalkOrder order, xl::CellPos cell) {
  if (order == WalkOrder::kByRows) {
    if (cell.col < area.col2) return xl::CellPos{cell.row, cell.col + 1};
    if (cell.row < area.row2) return xl::CellPos{cell.row + 1, area.col1};
  } else {
    if (cell.row < area.row2) return xl::CellPos{cell.row + 1, cell.col};
    if (cell.col < area.col2) return xl::CellPos{area.row1, cell.col + 1};
  }
  return std::nullopt;
}

std::int64_t HeldCells::Index(const xl::Area& area, WalkOrder order, xl::CellPos cell) {
  // By rows in B2:D5, C4 gives (4 - 2) * 3 + (3 - 2) = 7.
  if (order == WalkOrder::kByRows) return std::int64_t{cell.row - area.row1} * area.Columns() + (cell.col - area.col1);
  return std::int64_t{cell.col - area.col1} * area.Rows() + (cell.row - area.row1);
}

}  // namespace quillary::sheets
