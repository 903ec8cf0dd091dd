#include "items/gather.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <span>
#include <string>
#include <vector>

#include "host/callbacks.h"
#include "host/working_sheet.h"
#include "items/fault_codes.h"
#include "items/internal/gather_blocks.h"
#include "items/internal/gather_cells.h"
#include "items/internal/grammar.h"
#include "items/internal/messages.h"
#include "items/list_sheet.h"
#include "platform/excel/range.h"
#include "platform/runtime/error.h"
#include "platform/runtime/parallel.h"
#include "platform/runtime/vba.h"
#include "sheets/held_cells.h"

namespace quillary::items {

namespace {

// The longest text a cell holds, and a joined row may hold.
constexpr std::size_t kCellTextLimit = 32767;
// Selections of at most this many cells show no progress.
constexpr std::int64_t kProgressThreshold = 20;

// Where the walk stands, for the error trail.
struct Position {
  long row = 0;  // within the area
  long col = 0;
};

// Blocks made ready ahead of the walk: by at most this many helper threads, with this
// many more held, read and waiting (one more adds memory and no speed).
constexpr std::size_t kGatherHelpers = 2;
constexpr std::size_t kBlocksWaiting = 1;

// One gathering: the per-call state and its steps.
class Gatherer {
 public:
  Gatherer(host::State& s, const RequestOptions& o, const Text& listName, const xl::Range& area, Position& at,
           const GatherBlocks& blocks)
      : s_(s), o_(o), listName_(listName), area_(area), at_(at), blocks_(blocks), bar_(s, u" Collect Progress: ") {}

  ItemFaultCode Run();

 private:
  // Next: go on. Stop: the walk ends (Finish). Break: the break key stopped it (Stop).
  enum class Flow { Next, Stop, Break };

  std::vector<xl::Area> AreasToGather() const;
  // The rows `from` to `to` of area `a`, all within the source's used range.
  Flow UsedRows(xl::Worksheet& source, const xl::Area& a, long from, long to, const std::vector<bool>& hiddenColumns);
  // Row r of area `a`, its cells made ready in `block` (null: each is read and made
  // ready as the walk comes to it).
  Flow Row(xl::Worksheet& source, const xl::Area& a, long r, CellBlock* block, const std::vector<bool>& hiddenColumns);
  // The rows `from` to `to` of an area too wide to be read whole, walked by the cells
  // they hold (sheets::HeldCells): the filled cells of a run of rows are read into a
  // block (from another sheet), made ready and walked in order, and the empty cells
  // between them are passed over in runs, as walking each would.
  Flow FilledRows(xl::Worksheet& source, const xl::Area& a, long from, long to, const std::vector<bool>& hiddenColumns);
  // Row r of such an area: its filled cells `cells`, made ready in `block` from its
  // cell `first` on (null: each read as the walk comes to it), and the columns
  // `liveFrom` to `liveTo`, read as the walk comes to them; the runs of empty cells
  // between them.
  Flow FilledRow(xl::Worksheet& source, const xl::Area& a, long r, std::span<const xl::CellPos> cells, CellBlock* block,
                 std::size_t first, long liveFrom, long liveTo, const std::vector<bool>& hiddenColumns);
  // Begins row r of area `a`: where the walk stands, no joined Item yet. Whether the row
  // is hidden (asked only where a row may be).
  bool BeginRow(xl::Worksheet& source, const xl::Area& a, long r);
  // Cell (r, c) of area `a`, made ready as `ready` in `block` (null: read and made ready
  // here), gathered with its progress step. Stop or Break end the walk.
  Flow VisitCell(xl::Worksheet& source, const xl::Area& a, long r, long c, CellBlock* block,
                 const CellBlock::Cell* ready, bool rowHidden, const std::vector<bool>& hiddenColumns);
  // The empty cells `c1` to `c2` of row r, in a walk by the cells held.
  Flow EmptyRun(xl::Worksheet& source, const xl::Area& a, long r, long c1, long c2, bool rowHidden,
                const std::vector<bool>& hiddenColumns);
  // The cell now walked is (row, column) of `sheet`.
  void MoveTo(xl::Worksheet& sheet, long row, long column);
  // The cell now walked, as a Range (made when first asked for: most cells need none).
  const xl::Range& Current();
  Flow GatherCell(CellBlock& block, const CellBlock::Cell& ready, bool hidden);
  bool EmptyCells(xl::Worksheet& source, const xl::Area& a, const xl::Area& cells,
                  const std::vector<bool>& hiddenColumns);
  Flow Piece(CellBlock& block, CellBlock::Piece& piece);
  Flow JoinPiece(TextView item, std::size_t cellTextLength);
  // The row bound, then the current Item row's +2 and +1: the row made ready when there
  // is one, else written here.
  Flow WriteRow(TextView item, bool withAddress, PendingRow* ready = nullptr);
  // The current Item row held in memory (buffered walks), added when it is new.
  PendingRow& CurrentRow();
  // Before a new Item row: a full block of rows before it goes onto the sheet.
  void MakeRoom();
  // At the end of a block's walk: its rows that are still pending are kept.
  void KeepRows(CellBlock& block);
  // Writes `text` as text into a cell of the current Item row.
  void Put(long col, TextView text);
  void Flush();
  // The break key: what the walk wrote so far goes onto the sheet as it stands.
  void Stop();
  Flow RowEnd();
  Flow Enter(TextView written, const ItemShape* shape = nullptr);
  Flow Fail(ItemFaultCode code, const Text& faultItem = {});
  void Finish();

  xl::Range Col(long offset) const { return anchor_->Offset(static_cast<long>(itemRow_), offset); }

  host::State& s_;
  const RequestOptions& o_;
  const Text& listName_;
  const xl::Range& area_;
  Position& at_;
  const GatherBlocks& blocks_;
  host::ProgressBar bar_;

  xl::Worksheet* sheet_ = nullptr;  // the working sheet
  std::optional<xl::Range> anchor_;
  std::optional<DistinctColumn> distinct_;  // CountIndex# only
  bool countIndex_ = false;
  bool join_ = false;
  bool fromWorkSheet_ = false;
  bool showText_ = true;
  std::int64_t total_ = 0;
  // The cells of the selection within the source's used range: about as many Item rows
  // as the list will have, for which its columns are sized once.
  std::int64_t usedCells_ = 0;
  bool reserved_ = false;
  std::int64_t cellsDone_ = 0;
  std::int64_t rowBound_ = 0;

  std::int64_t itemRow_ = 1;
  int indexStyle_ = index_style::kNone;
  ItemFaultCode result_ = fault::kNone;
  xl::Worksheet* currentSheet_ = nullptr;  // null before the first cell
  long currentRow_ = 0, currentColumn_ = 0;
  std::optional<xl::Range> current_;

  // Buffered writes (from another sheet): the Item rows from pendingFrom_ on, not yet
  // on the sheet (pending_; the last may be the row being filled), and the values of a
  // block as it is written, kept from block to block. A pending row is one made ready
  // in a block, or one made here (ownRows_, its room reserved so that the rows stay
  // put). The rows of a block that are still pending when its walk ends stay where
  // they are, the block given other rows to fill (held_, given back to spares_ once
  // written), or, when held_ is full, move here.
  bool buffer_ = false;
  // The source is a column of the working sheet clear of the list's Item columns, read
  // in blocks with the column to its left.
  bool sideColumn_ = false;
  std::int64_t pendingFrom_ = 1;
  std::vector<PendingRow*> pending_;
  std::vector<PendingRow> ownRows_;
  std::size_t ownUsed_ = 0;
  std::size_t pendingInBlock_ = 0;  // of pending_, the last rows made in the block being walked
  std::vector<std::vector<PendingRow>> held_, spares_;
  ColumnBlock block_;
  TextView key_;  // what +2 of the row classified last holds: a view of its Item
  Text keyText_;  // or of this, +2 read back from the working sheet
  CellWalk walk_;
  std::optional<CellAddresses> addresses_;
  // A cell made ready on its own: one read cell by cell, or one outside the used range.
  CellBlock oneCell_;
  // A wide area's block of filled cells, and the cells it reads.
  CellBlock filledBlock_;
  std::vector<xl::CellPos> filledCells_;
  bool blockHasHidden_ = true;      // whether any row of the block being walked is hidden
  long readFrom_ = 0, readTo_ = 0;  // the columns of the area within the used range
  long walkFrom_ = 0, walkTo_ = 0;  // the columns walked

  // JoinCells: the row's joined Item so far, and whether the row's first cell is done.
  Text joined_;
  bool rowStarted_ = false;
  long areaColumns_ = 0;
};

ItemFaultCode Gatherer::Run() {
  countIndex_ = !s_.request.IgnoreIndexMode;
  const long areaCount = area_.AreasCount();
  s_.request.JoinCellsUsed = false;
  forms::Control& joinCells = s_.Control(host::ctl::compdup::kJoinCells);
  if (joinCells.Enabled() && vba::EqualsTrue(joinCells.Value())) {
    forms::Control& box4 = s_.Control(host::ctl::main::kTagDuplicates);
    const bool oneArea = areaCount == 1 || (areaCount == 2 && area_.Areas(1).Address() == area_.Areas(2).Address());
    if (o_.compareTwo || (box4.Enabled() && vba::EqualsTrue(box4.Value()) && oneArea)) {
      s_.request.JoinCellsUsed = true;
    }
  }
  join_ = s_.request.JoinCellsUsed;

  host::InitPlace(s_, listName_);
  sheet_ = &WorkSheet(s_);
  anchor_.emplace(sheet_->Range(listName_));
  rowBound_ = ItemCapacity(*sheet_);
  if (countIndex_) distinct_.emplace(s_, *anchor_);
  fromWorkSheet_ = &area_.Parent() == sheet_;
  showText_ = !o_.quietStatusBar;

  const std::vector<xl::Area> areas = AreasToGather();
  if (o_.compareTwo && areaCount == 2) {
    total_ = areas.front().Cells();
  } else {
    total_ = area_.Count();
  }

  // Nothing reads the Item rows before the walk ends or stops: they are classified in
  // memory and written a block at a time. A source on another sheet is read in blocks
  // of rows (the walk writes only to the working sheet); one on the working sheet
  // itself is read and written cell by cell, as its cells may be Item rows - unless it
  // is one column that, with the column to its left (which gives each row's address),
  // stands clear of the list's Item columns, as a subtraction's survivors do: read in
  // blocks too then.
  if (fromWorkSheet_ && !join_ && areas.size() == 1) {
    const xl::Area& a = areas.front();
    const long first = anchor_->Column(), last = first + kPrefix2;
    sideColumn_ = a.col1 == a.col2 && a.col1 >= 2 && (a.col1 < first || a.col1 - 1 > last);
  }
  buffer_ = !fromWorkSheet_ || sideColumn_;
  if (buffer_) {
    pending_.reserve(static_cast<std::size_t>(blocks_.rows));
    ownRows_.reserve(static_cast<std::size_t>(blocks_.rows));
  }

  xl::Worksheet& source = area_.Parent();
  walk_ = {.countIndex = countIndex_,
           .join = join_,
           .sideColumn = sideColumn_,
           .makeRows = buffer_ && !join_,
           .sheetRows = source.RowsCount(),
           .sheetColumns = source.ColumnsCount()};
  addresses_.emplace(walk_.sheetRows, walk_.sheetColumns);
  // Cells outside the sheet's used range hold nothing: they are never read (a whole
  // sheet has 17 billion), and a run of them counts as one empty cell (EmptyCells).
  const xl::Area used = source.UsedRange().AreaList().front();
  for (const xl::Area& a : areas) {
    if (a.Overlaps(used)) {
      usedCells_ += xl::Area{std::max(a.row1, used.row1), std::max(a.col1, used.col1), std::min(a.row2, used.row2),
                             std::min(a.col2, used.col2)}
                        .Cells();
    }
  }
  for (const xl::Area& a : areas) {
    areaColumns_ = a.Columns();
    // The columns read; with JoinCells the row's other cells still join as empty ones.
    readFrom_ = std::max(a.col1, used.col1);
    readTo_ = std::min(a.col2, used.col2);
    walkFrom_ = join_ ? a.col1 : readFrom_;
    walkTo_ = join_ ? a.col2 : readTo_;
    std::vector<bool> hiddenColumns(static_cast<std::size_t>(a.Columns()));
    for (long c = a.col1; c <= a.col2; ++c) {
      const Variant h = source.ColumnsHidden(c, c);
      hiddenColumns[static_cast<std::size_t>(c - a.col1)] = h.IsBoolean() && h.AsBool();
    }
    const long usedFrom = std::max(a.row1, used.row1), usedTo = std::min(a.row2, used.row2);
    Flow flow = Flow::Next;
    if (readFrom_ > readTo_ || usedFrom > usedTo) {
      if (!EmptyCells(source, a, a, hiddenColumns)) flow = Flow::Break;
    } else {
      if (a.row1 < usedFrom && !EmptyCells(source, a, {a.row1, a.col1, usedFrom - 1, a.col2}, hiddenColumns)) {
        flow = Flow::Break;
      }
      if (flow == Flow::Next) {
        flow = readTo_ - readFrom_ + 1 > blocks_.denseColumns ? FilledRows(source, a, usedFrom, usedTo, hiddenColumns)
                                                              : UsedRows(source, a, usedFrom, usedTo, hiddenColumns);
      }
      if (flow == Flow::Next && usedTo < a.row2 &&
          !EmptyCells(source, a, {usedTo + 1, a.col1, a.row2, a.col2}, hiddenColumns)) {
        flow = Flow::Break;
      }
    }
    if (flow == Flow::Break) {
      Stop();
      return fault::kNone;
    }
    if (flow == Flow::Stop) break;
  }
  Finish();
  return result_;
}

Gatherer::Flow Gatherer::UsedRows(xl::Worksheet& source, const xl::Area& a, long from, long to,
                                  const std::vector<bool>& hiddenColumns) {
  Flow flow = Flow::Next;
  if (!buffer_) {
    for (long r = from; r <= to && flow == Flow::Next; ++r) flow = Row(source, a, r, nullptr, hiddenColumns);
    return flow;
  }
  // Read a block of rows at a time, on this thread; each block is made ready on a
  // helper thread while the walk takes the blocks before it, in order, here.
  const long rows = blocks_.rows;
  const auto count = static_cast<std::size_t>((to - from) / rows + 1);
  const std::size_t helpers = blocks_.helpers.value_or(parallel::Threads(count, 2, kGatherHelpers));
  const long left = sideColumn_ ? 1 : 0;
  // Where the walk stands when a block is read, should the read fail.
  at_.row = from - a.row1 + 1;
  parallel::InOrderFilled<CellBlock>(
      count, helpers, helpers + kBlocksWaiting,
      [&](std::size_t i, CellBlock& block) {
        const long first = from + static_cast<long>(i) * rows;
        block.Place(first, std::min(to, first + rows - 1), walkFrom_, walkTo_, readFrom_, readTo_, left);
        block.Read(source);
      },
      [&](std::size_t, CellBlock& block) { block.Make(walk_); },
      [&](std::size_t i, CellBlock& block) {
        blockHasHidden_ = block.AnyHidden();
        for (long r = block.FirstRow(); r <= block.LastRow() && flow == Flow::Next; ++r) {
          flow = Row(source, a, r, &block, hiddenColumns);
        }
        KeepRows(block);
        if (flow != Flow::Next) return false;
        if (i + 1 < count) at_.row = block.LastRow() + 1 - a.row1 + 1;
        return true;
      });
  return flow;
}

Gatherer::Flow Gatherer::Row(xl::Worksheet& source, const xl::Area& a, long r, CellBlock* block,
                             const std::vector<bool>& hiddenColumns) {
  const bool rowHidden = BeginRow(source, a, r);
  if (!join_ && a.col1 < readFrom_ && !EmptyCells(source, a, {r, a.col1, r, readFrom_ - 1}, hiddenColumns)) {
    return Flow::Break;
  }
  for (long c = walkFrom_; c <= walkTo_; ++c) {
    const Flow flow =
        VisitCell(source, a, r, c, block, block != nullptr ? &block->At(r, c) : nullptr, rowHidden, hiddenColumns);
    if (flow != Flow::Next) return flow;
  }
  if (!join_ && readTo_ < a.col2 && !EmptyCells(source, a, {r, readTo_ + 1, r, a.col2}, hiddenColumns)) {
    return Flow::Break;
  }
  if (join_) return RowEnd();
  return Flow::Next;
}

Gatherer::Flow Gatherer::FilledRows(xl::Worksheet& source, const xl::Area& a, long from, long to,
                                    const std::vector<bool>& hiddenColumns) {
  sheets::HeldCells held(source, {from, readFrom_, to, readTo_}, sheets::WalkOrder::kByRows);
  // On the working sheet itself the columns the walk writes (the list's) are read on
  // every row as the walk comes to them, as a cell-by-cell walk reads them: what they
  // hold may change under it.
  long liveFrom = 0, liveTo = -1;
  if (!buffer_) {
    liveFrom = std::max(readFrom_, anchor_->Column());
    liveTo = std::min(readTo_, anchor_->Column() + kPrefix2);
  }
  std::vector<xl::CellPos>& cells = filledCells_;
  std::optional<xl::CellPos> next = held.From({from, readFrom_});
  Flow flow = Flow::Next;
  for (long row = from; row <= to && flow == Flow::Next;) {
    // The next block: the filled cells of whole rows, about as many as a block reads.
    at_.row = row - a.row1 + 1;
    cells.clear();
    while (next && (cells.size() < static_cast<std::size_t>(blocks_.rows) || next->row == cells.back().row)) {
      cells.push_back(*next);
      next = held.After(*next);
    }
    const long last = next ? cells.back().row : to;
    CellBlock* block = nullptr;
    if (buffer_) {
      block = &filledBlock_;
      block->ReadFilled(source, row, last, cells);
      block->Make(walk_);
      blockHasHidden_ = block->AnyHidden();
    }
    std::size_t i = 0;
    for (long r = row; r <= last && flow == Flow::Next;) {
      std::size_t end = i;
      while (end < cells.size() && cells[end].row == r) ++end;
      if (end == i && liveFrom > liveTo) {
        // Rows that hold nothing, up to the next filled cell.
        const long upTo = i < cells.size() ? cells[i].row - 1 : last;
        if (!EmptyCells(source, a, {r, a.col1, upTo, a.col2}, hiddenColumns)) flow = Flow::Break;
        r = upTo + 1;
        continue;
      }
      flow = FilledRow(source, a, r, std::span<const xl::CellPos>(cells).subspan(i, end - i), block, i, liveFrom,
                       liveTo, hiddenColumns);
      i = end;
      ++r;
    }
    if (block != nullptr) KeepRows(*block);
    row = last + 1;
  }
  return flow;
}

Gatherer::Flow Gatherer::FilledRow(xl::Worksheet& source, const xl::Area& a, long r, std::span<const xl::CellPos> cells,
                                   CellBlock* block, std::size_t first, long liveFrom, long liveTo,
                                   const std::vector<bool>& hiddenColumns) {
  if (join_ && block == nullptr) {
    // Joining cells of the working sheet itself writes each cell's own texts as it
    // goes (WriteRow): a row that holds anything is walked cell by cell; one that holds
    // nothing joins to nothing, as EmptyCells passes it.
    bool empty = cells.empty();
    for (long c = liveFrom; c <= liveTo && empty; ++c) empty = source.CellValue(r, c).IsEmpty();
    if (!empty) return Row(source, a, r, nullptr, hiddenColumns);
    return EmptyCells(source, a, {r, a.col1, r, a.col2}, hiddenColumns) ? Flow::Next : Flow::Break;
  }
  const bool rowHidden = BeginRow(source, a, r);
  constexpr long kNone = LONG_MAX;
  std::size_t k = 0;
  long live = liveFrom, c = a.col1;
  for (;;) {
    const long filledColumn = k < cells.size() ? cells[k].col : kNone;
    const long liveColumn = live <= liveTo ? live : kNone;
    const long v = std::min(filledColumn, liveColumn);
    if (v == kNone) break;
    if (v > c) {
      if (const Flow flow = EmptyRun(source, a, r, c, v - 1, rowHidden, hiddenColumns); flow != Flow::Next) {
        return flow;
      }
    }
    const Flow flow = VisitCell(source, a, r, v, block, block != nullptr ? &block->Filled(first + k) : nullptr,
                                rowHidden, hiddenColumns);
    if (flow != Flow::Next) return flow;
    if (filledColumn == v) ++k;
    if (liveColumn == v) ++live;
    c = v + 1;
  }
  if (c <= a.col2) {
    if (const Flow flow = EmptyRun(source, a, r, c, a.col2, rowHidden, hiddenColumns); flow != Flow::Next) return flow;
  }
  if (join_) return RowEnd();
  return Flow::Next;
}

// Without JoinCells a run of empty cells is gathered as its first (EmptyCells). With
// JoinCells each would add a mark to the row's joined Item (none before the row's first
// cell) and write it again (JoinPiece): the marks go on at once and the Item is written
// once, the tests of JoinPiece and WriteRow made for the cell where they would fail.
Gatherer::Flow Gatherer::EmptyRun(xl::Worksheet& source, const xl::Area& a, long r, long c1, long c2, bool rowHidden,
                                  const std::vector<bool>& hiddenColumns) {
  if (!join_) return EmptyCells(source, a, {r, c1, r, c2}, hiddenColumns) ? Flow::Next : Flow::Break;
  const long cells = c2 - c1 + 1;
  at_.col = c1 - a.col1 + 1;
  if (total_ > kProgressThreshold && !bar_.Step(cellsDone_, total_, showText_)) return Flow::Break;
  cellsDone_ += cells;
  const auto columns = hiddenColumns.begin() + (c1 - a.col1);
  if (rowHidden || std::find(columns, columns + cells, true) != columns + cells) s_.request.HiddenCellsSkipped = true;
  MoveTo(source, r, c1);
  const bool first = !rowStarted_;
  // The cells taken before the joined Item reaches a cell's length, and before the row
  // bound stops the first of them.
  long taken = cells;
  if (!first)
    taken = std::min<long>(cells, static_cast<long>(kCellTextLimit - std::min(joined_.size(), kCellTextLimit)));
  if (itemRow_ > rowBound_) taken = std::min(taken, 1L);
  if (taken > 0) {
    joined_.append(static_cast<std::size_t>(first ? taken - 1 : taken), kJoinMark);
    rowStarted_ = true;
    if (WriteRow(joined_, first) == Flow::Stop) return Flow::Stop;
  }
  if (taken < cells) {
    MoveTo(source, r, c1 + taken);
    at_.col = c1 + taken - a.col1 + 1;
    s_.request.FaultMsg = msg::kLongJoin;
    return Fail(fault::kLongJoin);
  }
  MoveTo(source, r, c2);
  at_.col = c2 - a.col1 + 1;
  return Flow::Next;
}

bool Gatherer::BeginRow(xl::Worksheet& source, const xl::Area& a, long r) {
  at_.row = r - a.row1 + 1;
  joined_.clear();
  rowStarted_ = false;
  if (!(fromWorkSheet_ && !sideColumn_) && !blockHasHidden_) return false;
  const Variant hidden = source.RowsHidden(r, r);
  return hidden.IsBoolean() && hidden.AsBool();
}

Gatherer::Flow Gatherer::VisitCell(xl::Worksheet& source, const xl::Area& a, long r, long c, CellBlock* block,
                                   const CellBlock::Cell* ready, bool rowHidden,
                                   const std::vector<bool>& hiddenColumns) {
  at_.col = c - a.col1 + 1;
  if (total_ > kProgressThreshold && !bar_.Step(cellsDone_, total_, showText_)) return Flow::Break;
  ++cellsDone_;
  MoveTo(source, r, c);
  if (block == nullptr) {
    oneCell_.MakeOne(walk_, r, c, Current().Value());
    ready = &oneCell_.At(r, c);
  }
  const bool hidden = rowHidden || hiddenColumns[static_cast<std::size_t>(c - a.col1)];
  return GatherCell(block != nullptr ? *block : oneCell_, *ready, hidden);
}

// Cells of `a` outside the used range, which hold nothing: whole rows of the area, or
// a run of one row; in walk order they follow one another. Without JoinCells the first
// is gathered as any empty cell (its blank Item may show the notice, once a run) and
// the others would add nothing more; with JoinCells they are whole rows, which join to
// nothing and are dropped. Each counts for progress, a hidden one for the hidden-cells
// flag. False when the break key stopped the walk.
bool Gatherer::EmptyCells(xl::Worksheet& source, const xl::Area& a, const xl::Area& cells,
                          const std::vector<bool>& hiddenColumns) {
  if (total_ > kProgressThreshold && !bar_.Step(cellsDone_, total_, showText_)) return false;
  cellsDone_ += cells.Cells();
  const Variant rows = source.RowsHidden(cells.row1, cells.row2);
  const auto columns = hiddenColumns.begin() + (cells.col1 - a.col1);
  const bool hidden = !(rows.IsBoolean() && !rows.AsBool()) ||
                      std::find(columns, columns + cells.Columns(), true) != columns + cells.Columns();
  at_.row = cells.row1 - a.row1 + 1;
  at_.col = cells.col1 - a.col1 + 1;
  if (join_) {
    if (hidden) s_.request.HiddenCellsSkipped = true;
    return true;
  }
  MoveTo(source, cells.row1, cells.col1);
  oneCell_.MakeOne(walk_, cells.row1, cells.col1, Variant());
  static_cast<void>(GatherCell(oneCell_, oneCell_.At(cells.row1, cells.col1), hidden));
  return true;
}

std::vector<xl::Area> Gatherer::AreasToGather() const {
  std::vector<xl::Area> areas(area_.AreaList().begin(), area_.AreaList().end());
  if (o_.compareTwo && areas.size() == 2) {
    // The earlier area is the one further left, or in the same column the upper one.
    const auto earlier = [](const xl::Area& x, const xl::Area& y) {
      return x.col1 != y.col1 ? x.col1 < y.col1 : x.row1 < y.row1;
    };
    const bool firstIsEarlier = !earlier(areas[1], areas[0]);
    const bool takeLater = o_.stage == host::CompareStage::kGatherRight;
    const xl::Area chosen = (firstIsEarlier != takeLater) ? areas[0] : areas[1];
    return {chosen};
  }
  return areas;
}

void Gatherer::MoveTo(xl::Worksheet& sheet, long row, long column) {
  currentSheet_ = &sheet;
  currentRow_ = row;
  currentColumn_ = column;
  current_.reset();
}

const xl::Range& Gatherer::Current() {
  if (!current_) current_.emplace(currentSheet_->Cells(currentRow_, currentColumn_));
  return *current_;
}

Gatherer::Flow Gatherer::GatherCell(CellBlock& block, const CellBlock::Cell& ready, bool hidden) {
  if (hidden) s_.request.HiddenCellsSkipped = true;
  if (ready.failure != 0) block.Raise(ready);
  if (ready.error && countIndex_) {
    Put(kItemText, msg::kCellErrorItem);
    Put(kCellAddr, addresses_->Of(currentRow_, currentColumn_));
    s_.request.FaultMsg = msg::kCellError;
    return Fail(fault::kMissingFirstPrefix);
  }
  if (const TextView text = block.TextOf(ready); text.size() == kCellTextLimit && Current().HasFormula()) {
    s_.request.FaultMsg = msg::kLongCell;
    return Fail(fault::kLongCell, Text(text));
  }
  const std::span<CellBlock::Piece> pieces = block.PiecesOf(ready);
  if (join_) return JoinPiece(block.TextOf(pieces.front()), ready.joinedLength);
  for (CellBlock::Piece& piece : pieces) {
    if (Piece(block, piece) == Flow::Stop) return Flow::Stop;
  }
  return Flow::Next;
}

Gatherer::Flow Gatherer::Piece(CellBlock& block, CellBlock::Piece& piece) {
  if (countIndex_) distinct_->Advance();
  if (piece.size == 0) {
    if (countIndex_ && !s_.request.BlankItemMsgShown) {
      Current().Activate();
      host::MsgBoxDLL(s_, host::MsgTitle(s_, msg::BlankItemText()), host::msgbox::kInformation);
      s_.request.BlankItemMsgShown = true;
    }
    return Flow::Next;
  }
  const TextView item = block.TextOf(piece);
  if (walk_.makeRows) {
    if (WriteRow(item, true, &block.RowOf(piece)) == Flow::Stop || Enter(item, &piece.shape) == Flow::Stop) {
      return Flow::Stop;
    }
  } else if (WriteRow(item, true) == Flow::Stop || Enter(item) == Flow::Stop) {
    return Flow::Stop;
  }
  ++itemRow_;
  return Flow::Next;
}

// With JoinCells each cell is one piece, added to the row's joined Item; the row is
// classified once, whole, at its end (RowEnd).
Gatherer::Flow Gatherer::JoinPiece(TextView item, std::size_t cellTextLength) {
  if (joined_.size() + cellTextLength >= kCellTextLimit) {
    s_.request.FaultMsg = msg::kLongJoin;
    return Fail(fault::kLongJoin, Text(item));
  }
  const bool first = !rowStarted_;
  if (first) {
    joined_.assign(item);
  } else {
    joined_.push_back(kJoinMark);
    joined_.append(item);
  }
  rowStarted_ = true;
  return WriteRow(joined_, first);
}

// The row bound, then the current Item row's +2 and +1: the row made ready, which
// becomes the current row where it is; from a cell of the working sheet itself its
// value and the value to its left; else `item` and, when `withAddress`, the cell's
// address (with JoinCells only the row's first cell gives it).
Gatherer::Flow Gatherer::WriteRow(TextView item, bool withAddress, PendingRow* ready) {
  if (itemRow_ > rowBound_) {
    s_.request.FaultMsg = msg::kTooManyItems;
    return Fail(fault::kTooManyItems, Text(item));
  }
  if (ready != nullptr) {
    MakeRoom();
    pending_.push_back(ready);
    ++pendingInBlock_;
  } else if (fromWorkSheet_) {
    WriteText(Col(kCellAddr), CellText(Current().Offset(0, -1)));
    WriteText(Col(kItemText), CellText(Current()));
  } else {
    Put(kItemText, item);
    if (withAddress) Put(kCellAddr, addresses_->Of(currentRow_, currentColumn_));
  }
  return Flow::Next;
}

void Gatherer::MakeRoom() {
  if (pending_.size() >= static_cast<std::size_t>(blocks_.rows)) Flush();
}

PendingRow& Gatherer::CurrentRow() {
  if (itemRow_ >= pendingFrom_ + static_cast<std::int64_t>(pending_.size())) {
    MakeRoom();
    if (ownUsed_ == ownRows_.size()) ownRows_.emplace_back();
    PendingRow& row = ownRows_[ownUsed_++];
    row.written = 0;
    pending_.push_back(&row);
  }
  return *pending_.back();
}

void Gatherer::KeepRows(CellBlock& block) {
  if (pendingInBlock_ == 0) return;
  constexpr std::size_t kMostHeld = 4;
  if (held_.size() < kMostHeld) {
    std::vector<PendingRow>& rows = held_.emplace_back();
    if (!spares_.empty()) {
      rows.swap(spares_.back());
      spares_.pop_back();
    }
    block.SwapRows(rows);
  } else {
    // Rows of blocks that made few: they move here, so that no more blocks are held.
    std::size_t left = pendingInBlock_;
    for (auto p = pending_.rbegin(); left > 0; ++p) {
      if (!block.Holds(*p)) continue;
      --left;
      PendingRow& row = ownRows_.size() == ownUsed_ ? ownRows_.emplace_back() : ownRows_[ownUsed_];
      ++ownUsed_;
      for (unsigned bits = (*p)->written; bits != 0; bits &= bits - 1) {
        const auto i = static_cast<std::size_t>(std::countr_zero(bits));
        row.cells[i] = std::move((*p)->cells[i]);
      }
      row.written = (*p)->written;
      row.typed = (*p)->typed;
      *p = &row;
    }
  }
  pendingInBlock_ = 0;
}

void Gatherer::Put(long col, TextView text) {
  if (buffer_) {
    CurrentRow().PutText(col, text);
  } else {
    WriteText(Col(col), text);
  }
}

// Writes the Item rows held in memory, over the columns from +1 to the last any of
// them wrote (their other cells are empty, as the list's place was cleared).
void Gatherer::Flush() {
  if (pending_.empty()) return;
  long width = 0;
  for (const PendingRow* row : pending_) {
    for (long c = kPrefix2; c > width; --c) {
      if (row->Filled(c) != nullptr) {
        width = c;
        break;
      }
    }
  }
  const auto rows = static_cast<long>(pending_.size());
  const auto from = static_cast<long>(pendingFrom_);
  if (width > 0 && !reserved_) {
    // The columns the first block writes (and the order numbers) are sized for the rows
    // the selection will likely give.
    reserved_ = true;
    const long last = static_cast<long>(std::min(std::max(usedCells_, pendingFrom_ + rows - 1), rowBound_));
    sheet_->Range(anchor_->Offset(1, countIndex_ ? kCellAddr : kOrderNum), anchor_->Offset(last, width)).ReserveRows();
  }
  if (width > 0) {
    // The rows' cells move into the block, a text moved onto a text giving the row the
    // block's buffer to fill again: the texts' buffers go round rather than being made
    // anew for every block.
    block_.SetColumns(width);
    for (PendingRow* row : pending_) {
      const std::size_t k = block_.AddRow();
      for (long c = 1; c <= width; ++c) {
        Variant& value = block_.At(k, c - 1);
        if (row->Filled(c) == nullptr) {
          if (!value.IsEmpty()) value = Variant();
        } else if (row->Typed(c)) {
          block_.Typed(k, c - 1, std::move(row->cells[static_cast<std::size_t>(c - 1)]));
        } else {
          value = std::move(row->cells[static_cast<std::size_t>(c - 1)]);
        }
      }
    }
    block_.Write(anchor_->Offset(from, kCellAddr));
  }
  pending_.clear();
  ownUsed_ = 0;
  pendingInBlock_ = 0;
  for (std::vector<PendingRow>& rowsWritten : held_) spares_.push_back(std::move(rowsWritten));
  held_.clear();
  pendingFrom_ = from + rows;
}

void Gatherer::Stop() {
  Flush();
  if (countIndex_) distinct_->Write(false);
}

Gatherer::Flow Gatherer::RowEnd() {
  const bool allEmpty = joined_.size() == static_cast<std::size_t>(areaColumns_ - 1) &&
                        std::all_of(joined_.begin(), joined_.end(), [](char16_t c) { return c == kJoinMark; });
  if (allEmpty) {
    // The distinct column holds nothing at this row yet: only the row's cells go.
    if (buffer_) {
      if (itemRow_ < pendingFrom_ + static_cast<std::int64_t>(pending_.size())) pending_.back()->written = 0;
    } else {
      sheet_->Range(Col(kDistinctItem), Col(kItemText)).ClearContents();
    }
    return Flow::Next;
  }
  if (countIndex_) distinct_->Advance();
  if (Enter(joined_) == Flow::Stop) return Flow::Stop;
  ++itemRow_;
  return Flow::Next;
}

// The grammar and the distinct column for the Item now in +2 (CountIndex# only), which
// WriteRow wrote from `written` (a text as a cell keeps it) unless it copied a cell of
// the working sheet; `shape` is the grammar's first step, when it was made ahead.
Gatherer::Flow Gatherer::Enter(TextView written, const ItemShape* shape) {
  if (!countIndex_) return Flow::Next;
  // The grammar may cut +2 to the Item's first prefix: the distinct column takes what
  // +2 holds then. A row in memory holds `written` as the sheet would (no Item is
  // longer than a cell keeps).
  if (buffer_) {
    PendingRowCells cells(CurrentRow());
    const ItemFaultCode code = shape != nullptr ? FinishItem(s_, cells, *shape, indexStyle_, key_)
                                                : ClassifyItem(s_, cells, written, indexStyle_, key_);
    if (code != fault::kNone) return Fail(code);
  } else {
    const Text item = CellText(Col(kItemText));
    if (const ItemFaultCode code = ClassifyItem(s_, Col(kDistinctItem), item, indexStyle_); code != fault::kNone) {
      return Fail(code);
    }
    keyText_ = CellText(Col(kItemText));
    key_ = keyText_;
  }
  if (const ItemFaultCode code = distinct_->Add(key_); code != fault::kNone) return Fail(code);
  return Flow::Next;
}

// The limits name their Item directly; the grammar's faults leave it to Finish, which
// reads it back from +2.
Gatherer::Flow Gatherer::Fail(ItemFaultCode code, const Text& faultItem) {
  result_ = code;
  if (!faultItem.empty()) s_.request.FaultItem = faultItem;
  return Flow::Stop;
}

void Gatherer::Finish() {
  Flush();
  if (result_ != fault::kNone) {
    if (s_.request.FaultItem.empty()) s_.request.FaultItem = CellText(Col(kItemText));
    if (currentSheet_ != nullptr && currentSheet_ != sheet_) Current().Activate();
  }
  if (countIndex_) {
    distinct_->Write(true);
    ResetFindOptions(*anchor_);
    if (indexStyle_ == index_style::kBareSecond || indexStyle_ == index_style::kRepeatedPrefix) {
      s_.items.RangeStyle = indexStyle_;
    }
    return;
  }
  NumberOrderColumn(*anchor_, itemRow_ - 1);
}

}  // namespace

ItemFaultCode ItemsGather(host::State& s, const RequestOptions& o, const Text& listName, const xl::Range& area,
                          const GatherBlocks& blocks) {
  Position at;
  return ErrorTrail(
      "ItemsGather",
      [&] {
        std::string where;
        for (const long n : {at.row, at.col, static_cast<long>(host::StageNumber(o.stage))}) {
          where += ',';
          where += std::to_string(n);
        }
        return where;
      },
      [&] {
        Gatherer g(s, o, listName, area, at, blocks);
        return g.Run();
      });
}

ItemFaultCode ItemsGather(host::State& s, const RequestOptions& o, const Text& listName, const xl::Range& area) {
  return ItemsGather(s, o, listName, area, GatherBlocks{});
}

}  // namespace quillary::items
