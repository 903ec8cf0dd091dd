#include "actions/result_buffer.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <vector>

#include "actions/actions.h"
#include "actions/internal/messages.h"
#include "actions/internal/run.h"
#include "host/callbacks.h"
#include "host/screen.h"
#include "platform/excel/excel.h"
#include "platform/runtime/error.h"
#include "platform/runtime/vba.h"
#include "sheets/held_cells.h"
#include "sheets/selection_trim.h"

namespace quillary::actions {

namespace {

using host::State;

// The colour of the paste type the sort step sets (Items).
constexpr long kPasteItemsColour = 0xFFC0C0;

void Tell(State& s, const Text& text) { host::MsgBoxDLL(s, text, host::msgbox::kInformation); }

Text Message(const State& s, TextView headline, std::initializer_list<TextView> paragraphs) {
  return internal::ActionMessage(s, internal::TitleForm::kClean, headline, paragraphs);
}

void ColumnLimitMsg(State& s, const ResultBuffer& buffer) {
  Tell(s, Message(s, msg::kInProgress,
                  {msg::NoColumnsForOutput(s.request.vbaMode.Is(host::ModeId::kReduceRowsToOne) &&
                                           !buffer.BoldCellFound)}));
}

void RowLimitMsg(State& s) { Tell(s, Message(s, msg::kInProgress, {msg::NoRowsForOutput()})); }

bool OverwriteQuestion(State& s) {
  const Text text = Message(s, msg::kInProgress, {msg::kOutputOverwrites, msg::kOutputOverwrites2});
  const double answer = host::MsgBoxDLL(s, text, host::msgbox::kOkCancel + host::msgbox::kDefaultButton2);
  return answer != host::msgbox::kAnswerCancel;
}

void OverwriteRefusedMsg(State& s) { Tell(s, Message(s, msg::kOutputRefused, {msg::kOutputRefused2})); }

void WriteErrorMsg(State& s) {
  Tell(s, Message(s, msg::kWriteError, {msg::kWriteError2, msg::kWriteError3, msg::kWriteError4}));
}

void OverflowMsg(State& s, std::size_t length) {
  Tell(s, Message(s, msg::kSingleCellOverflow,
                  {msg::SingleCellOverflowCount(length, msg::Joining::kCollapse), msg::kConversionCancelled}));
}

void SortColumnLimitMsg(State& s) { Tell(s, Message(s, msg::kSortAborted, {msg::NoColumnsForSort()})); }

// The length of what a cell shows as text (an error value by its text).
std::size_t ShownLength(const Variant& v) {
  if (v.IsError()) return CellErrorText(v.AsError()).size();
  if (v.IsNull()) return 0;
  return vba::CStr(v).size();
}

// A text without the line feeds at its end.
void DropTrailingLineFeeds(Text& text) {
  while (!text.empty() && text.back() == u'\n') text.pop_back();
}

// Writes "'" & text into the cell; false when the application refused the write.
bool WriteText(const xl::Range& cell, const Text& text) {
  try {
    cell.SetValue(u"'" + text);
    return true;
  } catch (const Error&) {
    return false;
  }
}

xl::Range WindowSelection(State& s) { return s.App().ActiveWindow()->RangeSelection(); }

class Writer {
 public:
  Writer(State& s, ResultBuffer& buffer, long batchRows)
      : s_(s), buffer_(buffer), batchRows_(batchRows), sheet_(s.ActiveBook().ActiveSheet()) {}

  void Run() {
    for (long c = 0; c <= buffer_.ResultCols(); ++c) {
      if (buffer_.Used(c)) flagged_.push_back(c);
    }
    const long firstRow = s_.actions.ResultRows - batchRows_ + 3;
    // The sheet columns the flagged buffer columns go to, as far as the sheet has room.
    const long width = std::min(static_cast<long>(flagged_.size()), sheet_.ColumnsCount());
    const long lastRow = std::min(firstRow + batchRows_ - 1, sheet_.RowsCount());
    if (width > 0 && lastRow >= firstRow) {
      held_.emplace(sheet_, xl::Area{firstRow, 1, lastRow, width}, sheets::WalkOrder::kByRows);
    }
    for (long k = 1; k <= batchRows_; ++k) {
      host::ScreenOff(s_);
      if (!flagged_.empty() && !WriteRow(k, firstRow + k - 1, width)) return Abort();
      if (LastRowOfOutput(k) && !Finish()) return Abort();
    }
    host::ScreenRestore(s_);
  }

 private:
  void Abort() {
    s_.actions.BatchStatus = host::BatchMark::kAbort;
    host::ScreenRestore(s_);
  }

  bool LastRowOfOutput(long k) const {
    return s_.actions.BatchStatus == host::BatchMark::kLast && k == batchRows_ &&
           !s_.Control(host::ctl::mail::kSkipMenu).Enabled();
  }

  // Writes batch row k onto sheet row `row`, the flagged columns side by side; false
  // when the sheet has no room for them or a cell stops the batch. Only the cells that
  // receive text or hold something are visited: an empty text leaves an empty cell as
  // it is, so a wide and sparse result costs what it writes.
  bool WriteRow(long k, long row, long width) {
    if (row > sheet_.RowsCount()) {
      RowLimitMsg(s_);
      return false;
    }
    cols_.clear();
    for (const auto& [c, text] : buffer_.Filled(k)) {
      if (text.empty() || !buffer_.Used(c)) continue;
      const auto at = std::lower_bound(flagged_.begin(), flagged_.end(), c);
      const long outCol = static_cast<long>(at - flagged_.begin()) + 1;
      if (outCol <= width) cols_.push_back(outCol);
    }
    if (held_) {
      for (auto cell = held_->From({row, 1}); cell && cell->row == row; cell = held_->After(*cell)) {
        cols_.push_back(cell->col);
      }
    }
    std::sort(cols_.begin(), cols_.end());
    cols_.erase(std::unique(cols_.begin(), cols_.end()), cols_.end());
    for (const long outCol : cols_) {
      if (!WriteCell(flagged_[static_cast<std::size_t>(outCol - 1)], k, sheet_.Cells(row, outCol))) return false;
    }
    if (static_cast<long>(flagged_.size()) > sheet_.ColumnsCount()) {
      ColumnLimitMsg(s_, buffer_);
      return false;
    }
    return true;
  }

  bool WriteCell(long c, long k, const xl::Range& cell) {
    if (!buffer_.OverwriteAsked && ShownLength(cell.Value()) > 0) {
      buffer_.OverwriteAsked = true;
      if (!OverwriteQuestion(s_)) {
        OverwriteRefusedMsg(s_);
        cell.Select();
        return false;
      }
    }
    Text text = buffer_.Cell(c, k);
    if (s_.request.vbaMode.Is(host::ModeId::kReduceRowsToOne)) DropTrailingLineFeeds(text);
    if (!WriteText(cell, text)) {
      WriteErrorMsg(s_);
      return false;
    }
    if (text.size() > internal::kMaxActionText && ShownLength(cell.Value()) < text.size()) {
      OverflowMsg(s_, text.size());
      return false;
    }
    if (text.empty()) cell.ClearContents();
    return true;
  }

  // The finishing of the output after its last cell: the used area selected and the
  // header written; false when the sort step failed.
  bool Finish() {
    sheet_.Range(sheet_.Cells(1, 1), sheet_.Cells(sheet_.RowsCount(), sheet_.ColumnsCount())).Select();
    static_cast<void>(sheets::WholeColRow(s_));
    if (!buffer_.BoldCellFound) return true;
    if (!buffer_.Used(buffer_.BoldColumn)) {
      sheet_.Cells(2, WindowSelection(s_).Column()).SetValue(msg::kNoItemsHeader);
      return true;
    }
    const long bound = buffer_.BoldColumn;
    for (long i = 0; i < bound; ++i) {
      if (!buffer_.Used(i)) --buffer_.BoldColumn;
    }
    sheet_.Cells(2, WindowSelection(s_).Column() + buffer_.BoldColumn).SetValue(msg::kItemsHeader);
    if (s_.request.vbaMode.Is(host::ModeId::kReduceRowsToOne) && s_.request.IgnoreIndexMode &&
        vba::EqualsTrue(s_.Control(host::ctl::main::kSort).Value())) {
      return SortItems();
    }
    return true;
  }

  // The sort step: a sorted copy of the Items column is pasted beside it by the block
  // engine and takes its place.
  bool SortItems() {
    if (WindowSelection(s_).ColumnsCount() + 1 > sheet_.ColumnsCount()) {
      SortColumnLimitMsg(s_);
      return false;
    }
    const long itemsCol = buffer_.BoldColumn + 1;
    sheet_.Columns(itemsCol).Select();
    WindowSelection(s_).Offset(0, 1).Insert();

    forms::Control& pasteType = s_.Control(host::ctl::main::kPasteType);
    pasteType.SetCaption(host::ctl::main::kPasteType.caption);  // "Items"
    pasteType.SetForeColor(kPasteItemsColour);
    static_cast<void>(sheets::WholeColRow(s_));
    const xl::Area items = WindowSelection(s_).FirstArea();
    s_.blocks.OnceFlag = true;
    RunBlockEngineNested(s_, SkipMenuAfter::kRestore);

    // Every sorted cell is checked, not only the last result: a cell that reached the
    // limit (or was cut at the cell's own limit) stops the output.
    std::size_t longest = s_.request.DisplayText.size();
    for (long r = items.row1; r <= items.row2; ++r) {
      longest = std::max(longest, ShownLength(sheet_.Cells(r, itemsCol + 1).Value()));
    }
    if (longest > internal::kMaxActionText) {
      sheet_.Columns(itemsCol + 1).Delete();
      OverflowMsg(s_, longest);
      return false;
    }
    sheet_.Columns(itemsCol).Delete();
    return true;
  }

  State& s_;
  ResultBuffer& buffer_;
  long batchRows_;
  xl::Worksheet& sheet_;
  // The flagged buffer columns in order: the one at index i goes to sheet column i + 1.
  std::vector<long> flagged_;
  // The cells of the batch's rows that hold something.
  std::optional<sheets::HeldCells> held_;
  // The sheet columns of the row being written.
  std::vector<long> cols_;
};

}  // namespace

void ResultBuffer::SetColumns(long cols) {
  resultCols_ = cols;
  for (auto& row : rows_) row.erase(row.upper_bound(cols), row.end());
  if (static_cast<long>(used_.size()) < cols + 1) used_.resize(static_cast<std::size_t>(cols) + 1, 0);
}

Text& ResultBuffer::Cell(long col, long batchRow) {
  if (col < 0 || col > resultCols_)
    throw std::out_of_range("ResultBuffer::Cell: no such column");  // not a message: a fault of the caller
  return rows_.at(static_cast<std::size_t>(batchRow - 1))[col];
}

const Text& ResultBuffer::Cell(long col, long batchRow) const {
  static const Text kEmpty;
  const std::map<long, Text>& row = Filled(batchRow);
  const auto it = row.find(col);
  return it == row.end() ? kEmpty : it->second;
}

const std::map<long, Text>& ResultBuffer::Filled(long batchRow) const {
  return rows_.at(static_cast<std::size_t>(batchRow - 1));
}

void ResultBuffer::GrowRows(long rows) {
  if (static_cast<long>(rows_.size()) < rows) rows_.resize(static_cast<std::size_t>(rows));
}

bool ResultBuffer::Used(long col) const {
  return col >= 0 && col < static_cast<long>(used_.size()) && used_[static_cast<std::size_t>(col)] != 0;
}

bool ResultBuffer::MarkUsed(long col) {
  if (col >= static_cast<long>(used_.size())) used_.resize(static_cast<std::size_t>(col) + 1, 0);
  char& flag = used_.at(static_cast<std::size_t>(col));
  if (flag != 0) return false;
  flag = 1;
  return true;
}

void ResultBuffer::TrimFlags(long cols) { used_.resize(static_cast<std::size_t>(cols) + 1, 0); }

void ResultBuffer::Release() {
  rows_.clear();
  rows_.shrink_to_fit();
  used_.assign(1, 0);
  used_.shrink_to_fit();
}

void PrintToSheet(State& s, ResultBuffer& buffer, long batchRows) {
  ErrorTrail("PrintToSheet", [&] { Writer(s, buffer, batchRows).Run(); });
}

}  // namespace quillary::actions
