// The difference report: the worksheet rows that hold a comparison's unique Items, copied
// onto the "-DiffRpt" sheet, the left side's block first and the right side's below it.

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "compare/internal/common.h"
#include "compare/internal/messages.h"
#include "compare/internal/tag_run.h"
#include "host/callbacks.h"
#include "host/screen.h"
#include "items/list_sheet.h"
#include "platform/runtime/phases.h"
#include "platform/runtime/vba.h"
#include "sheets/held_cells.h"
#include "sheets/result_sheets.h"

namespace quillary::compare {

namespace {

namespace cd = host::ctl::compdup;

Text Number(long n) { return FromUtf8(std::to_string(n)); }

// Worksheet rows at most this far apart are read in one call with the rows between.
constexpr long kNearRows = 8;
// Of a copy wider than this only the cells that hold something are copied, a run of
// neighbours at a time: a block of whole rows of a sheet as wide as the grid would take
// its width whatever the rows hold. The others are left empty, not given the empty text.
constexpr long kDenseColumns = 64;

// A header of row 2, underlined thick.
void Header(xl::Worksheet& report, long col, const Text& text) {
  const xl::Range cell = report.Cells(2, col);
  cell.SetValue(text);
  const xl::Borders bottom = cell.Borders(xl::xlEdgeBottom);
  bottom.SetLineStyle(xl::xlContinuous);
  bottom.SetWeight(xl::xlThick);
}

}  // namespace

bool WriteDiffReport(TagRun& r) {
  const phases::Scope timed("diff-report");
  host::State& s = r.s;
  xl::Workbook& book = s.ActiveBook();
  const Text sourceName = book.ActiveSheet().Name();
  forms::Control& reportName = s.Control(host::ctl::mail::kResultSheet);
  if (reportName.Caption().empty()) sheets::MakeNewSheet(s, sourceName, u"-DiffRpt");
  xl::Worksheet& source = book.Worksheets().Item(sourceName);
  source.Activate();
  xl::Worksheet& report = book.Worksheets().Item(reportName.Caption());

  const xl::Range& area = *r.taggedArea;
  const long reportCols = area.ColumnsCount();
  const long left = r.reportLeftColumn ? 1 : 0;
  const xl::Range selection = Selection(s);
  long widest = 0;
  for (long i = 1; i <= std::min(2L, selection.AreasCount()); ++i) {
    widest = std::max(widest, selection.Areas(i).ColumnsCount());
  }
  const long tagCol = widest + 1 + left;
  // Beside an area as wide as the sheet the tag column would stand beyond the report's
  // last column: the tags are then left out of the report.
  const bool tagsReported = r.TagsPlaced() && tagCol <= report.ColumnsCount();

  // Row 2's header of report column k: the area columns under the merged top-left cell,
  // but its first, are marked as such.
  const auto headerOf = [&](long k) {
    return (k > left + 1 && k <= left + r.topLeftMergeCols ? Text(u"Comprd(MergedTopLft)") : Text(u"Compared")) +
           Number(k);
  };
  long blockTop = report.UsedRange().RowsCount() + 1;
  long reportRow = blockTop;
  if (reportRow < 3) {
    reportRow = 3;
    blockTop = 2;
    if (left == 1) Header(report, 1, u"RefOnly1");
    for (long k = left + 1; k <= left + reportCols; ++k) Header(report, k, headerOf(k));
    if (tagsReported) Header(report, tagCol, u"Tag");
  } else {
    // Below the first block; a column headed otherwise gets this side's header too.
    ++reportRow;
    for (long k = left + 1; k <= left + reportCols; ++k) {
      const xl::Range cell = report.Cells(2, k);
      const Text header = headerOf(k);
      const Text current = items::CellText(cell);
      if (current != header) cell.SetValue(current + u"\n" + header);
    }
  }

  // The list's worksheet rows in order, a row once for each of its Items, so that the
  // Items of one worksheet row give one report row.
  std::vector<long> sourceRows;
  {
    std::vector<xl::CellPos> read;
    const std::vector<xl::CellPos>& sources = KeptPositions(r, read);
    sourceRows.reserve(sources.size());
    for (const xl::CellPos& p : sources) sourceRows.push_back(p.row);
  }
  SortRows(sourceRows, false);

  const long firstCol = area.Column() - left;
  const long lastCopyCol = area.Column() + reportCols - (tagsReported ? 0 : 1);
  const auto width = static_cast<std::size_t>(lastCopyCol - firstCol + 1);
  // The copied cells go side by side from report column 1, but the tag cell (the last
  // copied), which goes into the tag column: apart from the others when that stands
  // further right.
  const std::size_t apart = tagsReported && tagCol != static_cast<long>(width) ? 1 : 0;
  const std::size_t together = width - apart;
  host::ProgressBar bar(s, u" ReportWksht Progress: ");
  const auto n = static_cast<std::int64_t>(sourceRows.size());
  // The report rows are made a block at a time: the worksheet rows they copy (top to
  // bottom) are read in one call over each run of near rows, and the block is stored in
  // one call (two with a tag column apart), each value as a text. Each text is made in
  // the Variant that held the block before's, over its buffer.
  std::vector<long> pending;
  std::vector<long> rowsOut;
  std::vector<Variant> cells;
  std::vector<Variant> entries;
  Text shown;
  // A wide copy: the cells of its rows that hold something.
  std::optional<sheets::HeldCells> held;
  if (width > static_cast<std::size_t>(kDenseColumns) && !sourceRows.empty()) {
    held.emplace(source, xl::Area{sourceRows.front(), firstCol, sourceRows.back(), lastCopyCol},
                 sheets::WalkOrder::kByRows);
  }
  // Copies the run of cells of worksheet row `row` from column c1 to c2 onto report row
  // `to`.
  const auto copyRun = [&](long row, long c1, long c2, long to) {
    source.Range(source.Cells(row, c1), source.Cells(row, c2)).Values(cells);
    entries.resize(cells.size());
    for (std::size_t i = 0; i < cells.size(); ++i) items::PutTextEntry(entries[i], items::TextOf(cells[i], shown));
    // The tag cell, the last copied, goes into the tag column.
    const bool tag = apart && c2 == lastCopyCol;
    const long last = tag ? c2 - 1 : c2;
    const std::span<const Variant> all(entries);
    if (last >= c1) {
      report.Range(report.Cells(to, c1 - firstCol + 1), report.Cells(to, last - firstCol + 1))
          .SetValues(all.first(static_cast<std::size_t>(last - c1 + 1)));
    }
    if (tag) report.Cells(to, tagCol).SetValues(all.last(1));
  };
  const auto flush = [&] {
    if (pending.empty()) return;
    // Taken over first: after a failure here its rows are not written again.
    rowsOut.swap(pending);
    pending.clear();
    const std::size_t rows = rowsOut.size();
    if (held) {
      long to = reportRow - static_cast<long>(rows);
      for (const long row : rowsOut) {
        std::optional<xl::CellPos> cell = held->From({row, firstCol});
        while (cell && cell->row == row) {
          const long c1 = cell->col;
          long c2 = c1;
          for (cell = held->After(*cell); cell && cell->row == row && cell->col == c2 + 1; cell = held->After(*cell)) {
            ++c2;
          }
          copyRun(row, c1, c2, to);
        }
        ++to;
      }
      return;
    }
    entries.resize(rows * width);
    for (std::size_t k = 0; k < rows;) {
      std::size_t end = k + 1;
      while (end < rows && rowsOut[end] - rowsOut[end - 1] <= kNearRows) ++end;
      source.Range(source.Cells(rowsOut[k], firstCol), source.Cells(rowsOut[end - 1], lastCopyCol)).Values(cells);
      const long runTop = rowsOut[k];
      for (; k < end; ++k) {
        const Variant* row = cells.data() + static_cast<std::size_t>(rowsOut[k] - runTop) * width;
        for (std::size_t w = 0; w < width; ++w) {
          // Error values are copied as their text.
          const Variant& value = row[w];
          // The block's values lie row by row over the columns together, then the tag
          // column apart.
          const std::size_t at = apart && w == width - 1 ? rows * together + k : k * together + w;
          entries[at].ResetText().assign(items::TextOf(value, shown));
        }
      }
    }
    const long top = reportRow - static_cast<long>(rows);
    const std::span<const Variant> all(entries.data(), rows * width);
    report.Range(report.Cells(top, 1), report.Cells(reportRow - 1, static_cast<long>(together)))
        .StoreValues(all.first(rows * together));
    if (apart) report.Range(report.Cells(top, tagCol), report.Cells(reportRow - 1, tagCol)).StoreValues(all.last(rows));
  };
  std::optional<long> lastRow;
  try {
    for (std::int64_t i = 0; i < n; ++i) {
      if (!bar.Step(i + 1, n)) {
        flush();
        return false;
      }
      const long row = sourceRows[static_cast<std::size_t>(i)];
      if (lastRow == row) continue;
      lastRow = row;
      pending.push_back(row);
      ++reportRow;
      r.reportWrote = true;
      if (reportRow - 1 == report.RowsCount()) {
        flush();
        host::ScreenOn(s);
        if (const std::optional<xl::Range> active = s.App().ActiveCell()) active->Activate();
        host::MsgBoxDLL(s, host::MsgTitle(s, msg::ReportHalted(report.RowsCount())), host::msgbox::kInformation);
        break;
      }
      if (pending.size() == static_cast<std::size_t>(items::kBlockRows)) flush();
    }
    flush();
  } catch (...) {
    // What was made before the failure stands on the report, as written row by row.
    try {
      flush();
    } catch (...) {
      // The first failure is the one reported.
    }
    throw;
  }

  // The block in the colour of its side's window.
  --reportRow;
  ++blockTop;
  const long skipped = r.tagsOff || r.tagAreaState == TagAreaState::kNotCleared ? 1 : 0;
  const Text window = s.request.ActiveWndw != nullptr ? s.request.ActiveWndw->Name() : Text();
  std::optional<long> colour;
  if (window == host::ctl::main::kTextbox1.name) colour = s.Control(cd::kColorLeftSelect).BackColor();
  if (window == host::ctl::main::kTextbox2.name) colour = s.Control(cd::kColorRightSelect).BackColor();
  if (colour && blockTop <= reportRow) {
    const long lastCol = std::min(tagCol - skipped, report.ColumnsCount());
    const xl::Range block = report.Range(report.Cells(blockTop, 1), report.Cells(reportRow, lastCol));
    if (*colour == kNoColour) {
      block.Interior().SetPattern(xl::xlNone);
    } else {
      block.Interior().SetColor(*colour);
    }
  }
  return true;
}

}  // namespace quillary::compare
