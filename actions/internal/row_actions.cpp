/*
 * Supports the row actions that write a result sheet: it reads trimmed cell text, finds bold
 * cells, names and renames result sheets of failed runs, writes batches and builds option
 * messages. ResultSheet works through the result-sheet control's caption. An empty caption makes
 * WriteBatch create the sheet; after that, the caption names the sheet each later batch activates.
 * MarkFailed renames that sheet through ErrSheetName, which probes names with SheetExists, and
 * then writes the new name back to the caption.
 */
#include "actions/internal/row_actions.h"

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

constexpr char16_t kErrSuffix[] = u"-Err";

// Compares names without regard to case across every worksheet, counting from 1.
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

// Appends the bold cells of `a` to `found` until it holds `most`. Font.Bold is true for an
// all-bold part, Null for a mixed part and anything else for a part with none. Only a mixed part
// is split: by rows while it has several, then by columns, upper or left half first, which keeps
// the cells in row order.
void AddBoldCells(xl::Worksheet& sheet, const xl::Area& a, std::size_t most, std::vector<xl::CellPos>& found) {
  if (found.size() >= most) return;
  const Variant bold = xl::Range(sheet, a).Font().Bold();
  if (vba::EqualsTrue(bold)) {
    for (long r = a.row1; r <= a.row2 && found.size() < most; ++r) {
      for (long c = a.col1; c <= a.col2 && found.size() < most; ++c) found.push_back({r, c});
    }
    return;
  }
  if (!bold.IsNull() || a.Cells() == 1) return;
  if (a.Rows() > 1) {
    // For rows 3 to 7, Rows() is 5 and middle is 3 + 2 - 1 = 4, giving rows 3-4 and 5-7.
    const long middle = a.row1 + a.Rows() / 2 - 1;
    AddBoldCells(sheet, {a.row1, a.col1, middle, a.col2}, most, found);
    AddBoldCells(sheet, {middle + 1, a.col1, a.row2, a.col2}, most, found);
  } else {
    const long middle = a.col1 + a.Columns() / 2 - 1;
    AddBoldCells(sheet, {a.row1, a.col1, a.row2, middle}, most, found);
    AddBoldCells(sheet, {a.row1, middle + 1, a.row2, a.col2}, most, found);
  }
}

}  // namespace

std::vector<xl::CellPos> BoldCells(xl::Worksheet& sheet, const xl::Area& area, std::size_t most) {
  std::vector<xl::CellPos> found;
  AddBoldCells(sheet, area, most, found);
  return found;
}

Text BoldShortcut(const host::State& s) {
  Text t =
      u"Shortcut to bold one cell: First select all cells to be processed. Then hold the Ctrl key and click only one "
      u"cell within that selection which you would like to bold. If you select more than one cell to be bolded, hold "
      u"Ctrl and click only one cell again. \"";
  t += s.request.vbaMode.Text();
  t += u"\" will unbold the first area and then bold the last cell selected automatically when started.";
  return t;
}

// Tries name & "-Err", then that suffix followed by 1, 2 and so on, cutting the name so the whole
// fits kMaxSheetName. The loop ends only at the first candidate that no worksheet already has.
Text ErrSheetName(xl::Workbook& book, const Text& name) {
  for (long n = 0;; ++n) {
    const Text tail = n == 0 ? Text(kErrSuffix) : Text(kErrSuffix) + vba::IntegerText(n);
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

// The result-sheet caption decides the path: if it is empty, a sheet is made and its name is read
// back from the caption into made_; otherwise the sheet it names is activated before PrintToSheet
// writes.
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
    // The netlist conversion measures from the action's start and other modes from the progress
    // timer; with a timer of 100, the refresh comes once the clock passes 145.
    const double since = netlist ? s_.actions.ActionStartTime : s_.request.progress.ProgressTimer;
    if (s_.services.clock.MonotonicSeconds() > since + kRefreshSeconds) {
      host::ScreenOn(s_);
      s_.App().ActiveWindow()->ActiveCell().Activate();
      host::ScreenRestore(s_);
    }
  }
  // On abort the source sheet is not reactivated, so the result sheet stays active.
  if (s_.actions.BatchStatus == host::BatchMark::kAbort) return false;
  book.Worksheets().Item(source_).Activate();
  return true;
}

void ResultSheet::MarkFailed() {
  // Before the first batch no sheet was made, so nothing is renamed. Afterwards the caption is
  // updated too, because WriteBatch finds the sheet by its caption.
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
  Text t = ReduceTitle(
      u"This action must use IgnoreIndex# Mode because the conversion would most likely be aborted if CountIndex# Mode "
      u"were used (due to very specific rules being applied in CountIndex# Mode).");
  t += host::kParagraph;
  t += u"Please make the appropriate choice for that option.";
  return t;
}

// Reads the captions of the tag-duplicates and sort controls, so the message names these options
// as the user sees them.
Text TagDuplicatesRefusedMsg(const host::State& s) {
  Text t = ReduceTitle(u"This action must use IgnoreIndex# Mode *without* the \"");
  t += s.Control(host::ctl::main::kTagDuplicates).Caption();
  t += u"\" option. But the current option settings do not satisfy this requirement. Please change accordingly.";
  t += host::kParagraph;
  t += u"Be aware that the \"";
  t += s.Control(host::ctl::main::kSort).Caption();
  t += u"\" option will be considered for the cells being grouped into one cell. Please make the appropriate choice "
       u"for that option.";
  return t;
}

}  // namespace quillary::actions::internal
