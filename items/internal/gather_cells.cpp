#include "items/internal/gather_cells.h"

#include <new>

#include "host/text_replace.h"
#include "items/internal/index_split.h"
#include "platform/excel/range.h"
#include "platform/runtime/chars.h"
#include "platform/runtime/vba.h"

namespace quillary::items {

void PendingRowCells::PutDigits(long col, TextView digits) {
  if (digits.empty()) {
    row_.Put(col, Variant());
  } else if (IsBigDigitRun(digits)) {
    row_.Put(col, Variant(Text(digits)), true);
  } else {
    row_.Put(col, Variant(IndexNumberValue(digits)));
  }
}

TextView CellAddresses::Of(long row, long col) {
  // A cell is a whole column or row only on a grid one cell wide or high.
  if (rowsCount_ < 2 || colsCount_ < 2) {
    address_ = xl::AreaAddress({row, col, row, col}, rowsCount_, colsCount_);
    return address_;
  }
  if (col != column_) {
    column_ = col;
    prefix_ = u"$" + xl::ColumnLetters(col) + u"$";
  }
  address_.assign(prefix_);
  address_ += vba::IntegerText(row);
  return address_;
}

void CellBlock::Place(long first, long last, long walkFrom, long walkTo, long readFrom, long readTo, long left) {
  filledOnly_ = false;
  first_ = first;
  last_ = last;
  walkFrom_ = walkFrom;
  walkTo_ = walkTo;
  readFrom_ = readFrom;
  readTo_ = readTo;
  left_ = left;
}

void CellBlock::Read(xl::Worksheet& source) {
  source.Range(source.Cells(first_, readFrom_ - left_), source.Cells(last_, readTo_)).Values(values_);
  const Variant anyHidden = source.RowsHidden(first_, last_);
  anyHidden_ = !(anyHidden.IsBoolean() && !anyHidden.AsBool());
}

void CellBlock::ReadFilled(xl::Worksheet& source, long first, long last, std::span<const xl::CellPos> cells) {
  filledOnly_ = true;
  first_ = first;
  last_ = last;
  filled_.assign(cells.begin(), cells.end());
  values_.resize(filled_.size());
  for (std::size_t i = 0; i < filled_.size(); ++i) values_[i] = source.CellValue(filled_[i].row, filled_[i].col);
  const Variant anyHidden = source.RowsHidden(first_, last_);
  anyHidden_ = !(anyHidden.IsBoolean() && !anyHidden.AsBool());
}

void CellBlock::MakeOne(const CellWalk& walk, long row, long column, Variant value) {
  Place(row, row, column, column, column, column, 0);
  values_.resize(1);
  values_.front() = std::move(value);
  Make(walk);
}

const CellBlock::Cell& CellBlock::At(long row, long column) const {
  return cells_[static_cast<std::size_t>(row - first_) * static_cast<std::size_t>(walkTo_ - walkFrom_ + 1) +
                static_cast<std::size_t>(column - walkFrom_)];
}

const Variant& CellBlock::Value(long row, long column) const {
  static const Variant kNothing;
  if (column < readFrom_ - left_ || column > readTo_) return kNothing;
  return values_[static_cast<std::size_t>(row - first_) * static_cast<std::size_t>(readTo_ - readFrom_ + 1 + left_) +
                 static_cast<std::size_t>(column - readFrom_ + left_)];
}

void CellBlock::AddPiece(std::size_t from, std::size_t size) {
  Piece& piece = pieces_.emplace_back();
  piece.from = static_cast<std::uint32_t>(from);
  piece.size = static_cast<std::uint32_t>(size);
}

void CellBlock::Raise(const Cell& cell) const { std::rethrow_exception(failures_[cell.failure - 1]); }

template <class Visit>
void CellBlock::EachCell(Visit&& visit) {
  if (filledOnly_) {
    for (std::size_t i = 0; i < filled_.size(); ++i) visit(filled_[i].row, filled_[i].col, values_[i]);
    return;
  }
  for (long r = first_; r <= last_; ++r) {
    for (long c = walkFrom_; c <= walkTo_; ++c) visit(r, c, Value(r, c));
  }
}

void CellBlock::Make(const CellWalk& walk) {
  text_.clear();
  cells_.clear();
  pieces_.clear();
  failures_.clear();
  // A failure is kept for the walk to raise at its cell; a lack of memory ends the
  // making, where keeping one failure a cell would take more of what is short.
  const auto fail = [&](Cell& cell) {
    try {
      throw;
    } catch (const std::bad_alloc&) {
      throw;
    } catch (...) {
      failures_.push_back(std::current_exception());
      cell.failure = static_cast<std::uint32_t>(failures_.size());
    }
  };
  // The texts first, then the rows: the rows' shapes point into the texts, which must
  // no longer move.
  static const Variant kNothing;
  EachCell([&](long r, long c, const Variant& value) {
    cells_.emplace_back();
    try {
      Clean(walk, cells_.back(), value, walk.sideColumn ? Value(r, c - 1) : kNothing);
    } catch (...) {
      fail(cells_.back());
    }
  });
  if (!walk.makeRows) return;
  CellAddresses addresses(walk.sheetRows, walk.sheetColumns);
  std::size_t rowsUsed = 0;
  auto cell = cells_.begin();
  EachCell([&](long r, long c, const Variant&) {
    Cell& made = *cell++;
    if (made.failure != 0) return;
    try {
      MakeRows(walk, addresses, made, r, c, rowsUsed);
    } catch (...) {
      fail(made);
    }
  });
}

// The cell's text as the walk reads it: trimmed, its no-break spaces made blanks, its
// line breaks commas and its apostrophes the apostrophe mark (each a character for a
// character, so one pass does them all); then cut into its pieces.
void CellBlock::Clean(const CellWalk& walk, Cell& cell, const Variant& value, const Variant& left) {
  cell.textFrom = static_cast<std::uint32_t>(text_.size());
  if (value.IsError()) {
    cell.error = true;
  } else if (value.IsText()) {
    text_.append(vba::TrimmedView(value.AsText()));
  } else {
    text_.append(vba::Trim(vba::CStr(value)));
  }
  for (auto ch = text_.begin() + cell.textFrom; ch != text_.end(); ++ch) {
    switch (*ch) {
      case u'\u00A0': *ch = u' '; break;
      case u'\n':
      case u'\r': *ch = u','; break;
      case u'\'': *ch = kApostropheMark; break;
      default: break;
    }
  }
  cell.textSize = static_cast<std::uint32_t>(text_.size() - cell.textFrom);
  cell.firstPiece = static_cast<std::uint32_t>(pieces_.size());
  if (walk.join) {
    marked_.assign(TextView(text_).substr(cell.textFrom));
    chars::ReplaceUnit(marked_, u',', kCommaMark);
    constexpr char16_t kMarkBlank[] = {kCommaMark, u' '};
    host::ReplaceItRef(marked_, TextView(kMarkBlank, 2), TextView(&kCommaMark, 1));
    cell.joinedLength = static_cast<std::uint32_t>(marked_.size());
    const TextView joined = vba::TrimmedView(marked_);
    AddPiece(text_.size(), joined.size());
    text_.append(joined);
  } else {
    std::size_t start = cell.textFrom;
    const std::size_t end = text_.size();
    while (true) {
      const std::size_t comma = std::min(text_.find(u',', start), end);
      const TextView part = TextView(text_).substr(start, comma - start);
      const TextView piece = vba::TrimmedView(part);
      const std::size_t from = piece.empty() ? start : start + static_cast<std::size_t>(piece.data() - part.data());
      AddPiece(from, piece.size());
      if (comma == end) break;
      start = comma + 1;
    }
  }
  cell.pieces = static_cast<std::uint32_t>(pieces_.size() - cell.firstPiece);
  if (walk.sideColumn) {
    // The row's texts: the cell to the left and the cell itself, as they stand.
    cell.sideFrom = static_cast<std::uint32_t>(text_.size());
    text_ += ValueText(left);
    cell.sideLeft = static_cast<std::uint32_t>(text_.size() - cell.sideFrom);
    text_ += ValueText(value);
    cell.sideItem = static_cast<std::uint32_t>(text_.size() - cell.sideFrom - cell.sideLeft);
  }
}

// The Item rows of the cell's pieces that are not empty: +2 the piece (a side column's
// cell text) and +1 the cell's address (the text to its left); in CountIndex# the
// grammar's first step on the Item +2 holds.
void CellBlock::MakeRows(const CellWalk& walk, CellAddresses& addresses, Cell& cell, long row, long column,
                         std::size_t& rowsUsed) {
  const TextView side(text_.data() + cell.sideFrom, cell.sideLeft + cell.sideItem);
  for (Piece& piece : PiecesOf(cell)) {
    if (piece.size == 0) continue;
    if (rowsUsed == rows_.size()) rows_.emplace_back();
    piece.row = static_cast<std::uint32_t>(rowsUsed);
    PendingRow& pending = rows_[rowsUsed++];
    pending.written = 0;
    const TextView item = walk.sideColumn ? side.substr(cell.sideLeft) : TextOf(piece);
    pending.PutText(kItemText, item);
    pending.PutText(kCellAddr, walk.sideColumn ? side.substr(0, cell.sideLeft) : addresses.Of(row, column));
    if (walk.countIndex) {
      PendingRowCells cells(pending);
      piece.shape = ShapeItem(cells, item);
      PutFirstPrefix(cells, piece.shape);
    }
  }
}

}  // namespace quillary::items
