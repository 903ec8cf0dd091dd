#include "actions/internal/row_actions.h"

#include "actions/internal/messages.h"
#include "host/callbacks.h"
#include "host/screen.h"
#include "host/text_replace.h"
#include "items/list_sheet.h"
#include "platform/excel/excel.h"
#include "platform/runtime/chars.h"
#include "platform/runtime/text_order.h"
#include "platform/runtime/vba.h"
#include "sheets/result_sheets.h"

namespace quillary::actions::internal {

namespace {

// A long run shows its first result rows: the screen is refreshed after a batch once
// this many seconds have passed.
constexpr double kRefreshSeconds = 45;

bool SheetExists(xl::Workbook& book, const Text& name) {
  xl::SheetCollection& sheets = book.Worksheets();
  for (long i = 1, n = sheets.Count(); i <= n; ++i) {
    if (text_order::EqualNoCase(sheets.Item(i).Name(), name)) return true;
  }
  return false;
}

}  // namespace

Text TrimmedText(const xl::Range& cell) {
  Text text = items::CellText(cell);
  host::RplcHspace(text);
  return vba::Trim(text);
}

namespace {

void AddBoldCells(xl::Worksheet& sheet, const xl::Area& a, std::size_t most, bool partly,
                  std::vector<xl::CellPos>& found) {
  if (found.size() >= most) return;
  const Variant bold = xl::Range(sheet, a).Font().Bold();
  if (vba::EqualsTrue(bold)) {
    for (long r = a.row1; r <= a.row2 && found.size() < most; ++r) {
      for (long c = a.col1; c <= a.col2 && found.size() < most; ++c) found.push_back({r, c});
    }
    return;
  }
  if (!bold.IsNull()) return;
  if (a.Cells() == 1) {
    // A cell whose text is partly bold.
    if (partly) found.push_back({a.row1, a.col1});
    return;
  }
  if (a.Rows() > 1) {
    const long middle = a.row1 + a.Rows() / 2 - 1;
    AddBoldCells(sheet, {a.row1, a.col1, middle, a.col2}, most, partly, found);
    AddBoldCells(sheet, {middle + 1, a.col1, a.row2, a.col2}, most, partly, found);
  } else {
    const long middle = a.col1 + a.Columns() / 2 - 1;
    AddBoldCells(sheet, {a.row1, a.col1, a.row2, middle}, most, partly, found);
    AddBoldCells(sheet, {a.row1, middle + 1, a.row2, a.col2}, most, partly, found);
  }
}

}  // namespace

std::vector<xl::CellPos> BoldCells(xl::Worksheet& sheet, const xl::Area& area, std::size_t most, bool partly) {
  std::vector<xl::CellPos> found;
  AddBoldCells(sheet, area, most, partly, found);
  return found;
}

HeldRows::HeldRows(xl::Worksheet& sheet, const xl::Area& area)
    : area_(area), held_(sheet, area, sheets::WalkOrder::kByRows) {}

const std::vector<long>& HeldRows::Of(long r) {
  const long row = area_.row1 + r;
  if (!started_ || (next_ && next_->row < row)) next_ = held_.From({row, area_.col1});
  started_ = true;
  cols_.clear();
  for (; next_ && next_->row == row; next_ = held_.After(*next_)) cols_.push_back(next_->col - area_.col1);
  return cols_;
}

Text BoldShortcut(const host::State& s) { return msg::BoldShortcut(s.request.vbaMode.Text()); }

Text ErrSheetName(xl::Workbook& book, const Text& name) {
  for (long n = 0;; ++n) {
    const Text tail = n == 0 ? Text(msg::kFailedSheetSuffix) : Text(msg::kFailedSheetSuffix) + vba::IntegerText(n);
    const auto room = static_cast<std::size_t>(sheets::kMaxSheetName) - tail.size();
    Text candidate = name.substr(0, chars::FittingLength(name, room)) + tail;
    if (!SheetExists(book, candidate)) return candidate;
  }
}

Text MarkSheetFailed(host::State& s, const Text& name) {
  xl::Workbook& book = s.ActiveBook();
  const Text failed = ErrSheetName(book, name);
  book.Worksheets().Item(name).SetName(failed);
  return failed;
}

bool ResultSheet::WriteBatch(ResultBuffer& buffer, long rows, bool refresh) {
  forms::Control& report = s_.Control(host::ctl::mail::kResultSheet);
  xl::Workbook& book = s_.ActiveBook();
  if (report.Caption().empty()) {
    sheets::MakeNewSheet(s_, source_, suffix_);
    made_ = report.Caption();
  } else {
    book.Worksheets().Item(report.Caption()).Activate();
  }
  PrintToSheet(s_, buffer, rows);

  if (refresh) {
    const bool netlist =
        host::ModeOf(s_.Control(host::ctl::mail::kModeHold).Caption()) == host::ModeId::kNetlistConvert;
    const double since = netlist ? s_.actions.ActionStartTime : s_.request.progress.ProgressTimer;
    if (s_.services.clock.MonotonicSeconds() > since + kRefreshSeconds) {
      host::ScreenOn(s_);
      s_.App().ActiveWindow()->ActiveCell().Activate();
      host::ScreenRestore(s_);
    }
  }
  if (s_.actions.BatchStatus == host::BatchMark::kAbort) return false;
  book.Worksheets().Item(source_).Activate();
  return true;
}

void ResultSheet::MarkFailed() {
  if (made_.empty()) return;
  made_ = MarkSheetFailed(s_, made_);
  s_.Control(host::ctl::mail::kResultSheet).SetCaption(made_);
}

}  // namespace quillary::actions::internal

namespace quillary::actions::internal {

namespace {

Text ReduceTitle(TextView headline) {
  return host::TitledWith(host::ModeText(host::ModeId::kReduceRowsToOne), headline);
}

}  // namespace

Text IgnoreIndexRequiredMsg() {
  return ReduceTitle(msg::kIgnoreIndexRequired) + host::kParagraph + msg::kIgnoreIndexRequired2;
}

Text TagDuplicatesRefusedMsg(const host::State& s) {
  return ReduceTitle(msg::TagDuplicatesRefused(s.Control(host::ctl::main::kTagDuplicates).Caption(),
                                               s.Control(host::ctl::main::kSort).Caption()));
}

}  // namespace quillary::actions::internal
