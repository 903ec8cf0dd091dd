// "PAINT TABLE Format" and the two column justify actions.
#include <algorithm>
#include <optional>
#include <vector>

#include "actions/internal/inline_actions.h"
#include "actions/internal/messages.h"
#include "host/callbacks.h"
#include "host/screen.h"
#include "host/text_replace.h"

namespace quillary::actions::internal {

namespace {

// Column widths (characters): the widest a painted column gets, and an empty one.
constexpr double kWidestColumn = 60;
constexpr double kEmptyColumn = 1;

Text PaintConfirmation(const host::State& s) {
  const Text wrapClear = host::ReplaceItVal(Text(host::ModeText(host::ModeId::kWrapTextClear)), u"|| ", u":");
  Text t = u"\"" + s.request.vbaMode.Text() + u"\"" + msg::kPaintInitiated + host::kParagraph;
  for (const TextView line : msg::kPaintLines) {
    t += line;
    t += u'\r';
  }
  t += msg::kPaintUnwrapOtherwise + (u"\"" + wrapClear + u"\".");
  return t;
}

// A value with no characters: the empty cell, or an empty text.
bool IsBlankValue(const Variant& v) { return v.IsEmpty() || (v.IsText() && v.AsText().empty()); }

// Writes a moved value with its type: texts stay texts (no-break spaces become blanks),
// numbers, logical and error values stay what they are; a blank clears the cell.
void PutMoved(const xl::Range& cell, const Variant& value) {
  if (IsBlankValue(value)) {
    cell.ClearContents();
    return;
  }
  if (!value.IsText()) {
    cell.SetValue(value);
    return;
  }
  Text text = value.AsText();
  host::RplcHspace(text);
  cell.SetValue(TextEntry(text));
}

void MergedCellMessage(host::State& s, const xl::Range& cell) {
  cell.Activate();
  Text unmerge = msg::kUnmergeBy;
  unmerge += u'"';
  unmerge += host::ModeText(host::ModeId::kPaintTableFormat);
  unmerge += u'"';
  unmerge += msg::kUnmergeBy2;
  host::MsgBoxDLL(s, ActionMessage(s, TitleForm::kRaw, msg::kMergedCellMet, {msg::kActionAborted, unmerge}),
                  host::msgbox::kInformation);
}

// The merged areas that overlap an area, asked about row by row, top to bottom.
class RowMerges {
 public:
  RowMerges(xl::Worksheet& sheet, const xl::Area& area) {
    for (const xl::Area& m : sheet.MergedAreas()) {
      if (m.Overlaps(area)) waiting_.push_back(m);
    }
    std::sort(waiting_.begin(), waiting_.end(), [](const xl::Area& a, const xl::Area& b) { return a.row1 > b.row1; });
  }
  // The column of the merged cell of row `row` (rows are asked in order) within the
  // columns `low` to `high` that lies nearest `high` (`fromHigh`) or `low`; nothing
  // when none of those cells is merged.
  std::optional<long> Nearest(long row, long low, long high, bool fromHigh) {
    while (!waiting_.empty() && waiting_.back().row1 <= row) {
      active_.push_back(waiting_.back());
      waiting_.pop_back();
    }
    std::erase_if(active_, [row](const xl::Area& m) { return m.row2 < row; });
    std::optional<long> nearest;
    for (const xl::Area& m : active_) {
      if (m.col2 < low || m.col1 > high) continue;
      const long col = fromHigh ? std::min(m.col2, high) : std::max(m.col1, low);
      if (!nearest || (fromHigh ? col > *nearest : col < *nearest)) nearest = col;
    }
    return nearest;
  }

 private:
  std::vector<xl::Area> waiting_;  // by their first row, the last first
  std::vector<xl::Area> active_;   // those over the rows asked about
};

// Justifies one row of the block: its n cells from column `first`, of which those at
// the offsets `filled` (in order) hold something. Every pass of the justification
// moves the whole row one column and takes up one blank cell at the justified end,
// until that end holds a value (at most n - 1 passes); the row is moved by that many
// columns at once. The moved cells are checked for merged cells before anything moves.
// Only the cells that hold something and those they move to are written: the others
// are empty and stay so. kStop after the merged-cell message.
host::Proceed JustifyRow(ActionRun& run, RowMerges& merges, long row, long first, long n,
                         const std::vector<long>& filled, bool toRight) {
  std::vector<Variant> values;
  values.reserve(filled.size());
  for (const long j : filled) values.push_back(run.Cell(row, first + j).Value());

  long shift = n - 1;
  for (std::size_t k = 0; k < filled.size(); ++k) {
    if (!IsBlankValue(values[k])) shift = std::min(shift, toRight ? n - 1 - filled[k] : filled[k]);
  }
  if (shift == 0) return host::Proceed::kGoOn;

  // The cells that move: all but the last (right) or the first (left); the merged one
  // nearest the justified end is reported.
  if (const std::optional<long> merged =
          merges.Nearest(row, toRight ? first : first + 1, toRight ? first + n - 2 : first + n - 1, toRight)) {
    MergedCellMessage(run.s, run.Cell(row, *merged));
    return host::Proceed::kStop;
  }
  std::vector<long> written;
  for (const long j : filled) {
    written.push_back(j);
    const long to = toRight ? j + shift : j - shift;
    if (to >= 0 && to < n) written.push_back(to);
  }
  std::sort(written.begin(), written.end());
  written.erase(std::unique(written.begin(), written.end()), written.end());
  for (const long j : written) {
    const long from = toRight ? j - shift : j + shift;
    const xl::Range cell = run.Cell(row, first + j);
    const auto source = std::lower_bound(filled.begin(), filled.end(), from);
    if (source == filled.end() || *source != from) {
      cell.ClearContents();
    } else {
      PutMoved(cell, values[static_cast<std::size_t>(source - filled.begin())]);
    }
  }
  return host::Proceed::kGoOn;
}

}  // namespace

void PaintTableFormat(ActionRun& run) {
  host::State& s = run.s;
  forms::Control& noWrap = s.Control(host::ctl::bigmsg::kOptionButton);
  noWrap.SetCaption(msg::kNoTextWrapButton);
  noWrap.SetVisible(true);
  host::ScreenOn(s);
  s.Control(host::ctl::bigmsg::kText).SetValue(PaintConfirmation(s));
  host::ShowBigMsgFormDLL(s);
  host::ScreenRestore(s);
  noWrap.SetCaption(u"");
  noWrap.SetVisible(false);
  const int answer = s.dialogs.BigMsgAnswer;
  if (answer == 0) return;

  // Widths and row heights follow the columns and rows of the first area; the other
  // formats cover every area.
  const xl::Range& selection = run.selection;
  const xl::Range block(run.Sheet(), selection.FirstArea());
  selection.SetMergeCells(false);
  block.SetColumnWidth(kWidestColumn);
  block.AutoFitColumns();
  block.AutoFitRows();
  selection.SetWrapText(answer != 2);
  block.AutoFitColumns();
  block.AutoFitRows();
  selection.SetVerticalAlignment(xl::xlTop);
  selection.Borders(xl::xlDiagonalDown).SetLineStyle(xl::xlLineStyleNone);
  selection.Borders(xl::xlDiagonalUp).SetLineStyle(xl::xlLineStyleNone);
  selection.Borders().SetLineStyle(xl::xlContinuous);

  // Rows are fitted again once after the columns cut back to the widest width: a column
  // found empty here holds nothing that could change a row's height.
  bool narrowed = false;
  for (long i = 1; i <= block.ColumnsCount(); ++i) {
    const xl::Range column = block.Columns(i);
    const Variant width = column.ColumnWidth();
    if (width.IsNumber() && width.AsNumber() > kWidestColumn) {
      column.SetColumnWidth(kWidestColumn);
      narrowed = true;
    }
    if (s.App().WorksheetFunction().CountA(column) == 0) column.SetColumnWidth(kEmptyColumn);
  }
  if (narrowed) block.AutoFitRows();
}

void JustifyColumns(ActionRun& run) {
  run.s.RestartClock();
  const bool toRight = run.s.request.vbaMode.Is(host::ModeId::kColumnsJustifyRight);
  WalkProgress progress(run);
  std::vector<long> filled;
  for (const xl::Area& area : run.selection.AreaList()) {
    run.EnterArea(area);
    RowMerges merges(run.Sheet(), area);
    // The cells of each row that hold something, found a band of rows at a time.
    sheets::HeldCells held(run.Sheet(), area, sheets::WalkOrder::kByRows);
    std::optional<xl::CellPos> next = held.From({area.row1, area.col1});
    for (long row = area.row1; row <= area.row2; ++row) {
      if (!progress.Step()) return;
      filled.clear();
      for (; next && next->row == row; next = held.After(*next)) filled.push_back(next->col - area.col1);
      if (JustifyRow(run, merges, row, area.col1, area.Columns(), filled, toRight) == host::Proceed::kStop) return;
    }
  }
}

}  // namespace quillary::actions::internal
