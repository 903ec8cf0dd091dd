/*
 * Helpers that the compare and tagging routines share. They read the dialog's options and show the
 * compare dialog. They also work out which of two selected areas is the left one, what the tag
 * labels are, and where the tag column to the right of an area lies, switching off options that a
 * protected sheet forbids there. The rest look for comments, leave the application's Find settings
 * at known values, and put collected worksheet rows in order.
 */
#include "compare/internal/common.h"

#include <algorithm>
#include <cstdint>

#include "compare/internal/messages.h"
#include "host/controls.h"
#include "host/screen.h"
#include "platform/runtime/vba.h"

namespace quillary::compare {

bool On(const host::State& s, const host::ControlId& id) {
  const forms::Control& c = s.Control(id);
  // A disabled control counts as off whatever its value; the value passes only if the VBA truth
  // test says it is True.
  return c.Enabled() && vba::EqualsTrue(c.Value());
}

host::CompareAnswer AskCompareDialog(host::State& s, const host::ControlId& defaultButton) {
  host::ScreenOn(s);
  // The dialog is told its default button by the control's name, not by the control itself.
  const host::CompareAnswer answer = host::ShowCompDupUserFormDLL(s, s.Control(defaultButton).Name());
  host::ScreenRestore(s);
  return answer;
}

xl::Range Selection(host::State& s) { return s.App().ActiveWindow()->RangeSelection(); }

bool FirstIsLeft(const xl::Area& first, const xl::Area& second) {
  // Example: first starts at B5, second at B2. The columns are equal and 5 < 2 is false, so the
  // second area is the left one.
  return first.col1 < second.col1 || (first.col1 == second.col1 && first.row1 < second.row1);
}

int AreaOfSide(const xl::Range& selection, bool leftSide) {
  const bool firstIsLeft = FirstIsLeft(selection.Areas(1).FirstArea(), selection.Areas(2).FirstArea());
  // Example: area 1 starts in column C and area 2 in column A, so firstIsLeft is false. Asking for
  // the left side gives false == true, which is false, so area 2 is returned.
  return firstIsLeft == leftSide ? 1 : 2;
}

Text TagLabel(const host::State& s, bool leftSide, bool sameColumn) {
  const Text names = vba::CStr(s.Control(host::ctl::compdup::kTagNames).Value());
  Text name;
  const std::size_t slash = names.find(u'/');
  if (slash != Text::npos) {
    // Example: "Left / Right" gives "Left" on the left side and "Right" on the right side, each
    // trimmed.
    name = leftSide ? vba::Trim(TextView(names).substr(0, slash)) : vba::Trim(TextView(names).substr(slash + 1));
  } else {
    name = names;
  }
  // The test is against the raw, untrimmed text, so "LftOnly / RtOnly" with spaces keeps its own
  // names. A match gives, for example, "inTopOnly(a)".
  if (names == u"LftOnly/RtOnly" && sameColumn) name = leftSide ? u"TopOnly" : u"BotOnly";
  return u"in" + name + (leftSide ? u"(a)" : u"(b)");
}

std::optional<xl::Range> ShiftedTagColumn(const xl::Range& area) {
  const xl::Range topLeft = area.Cells(1, 1);
  // The area's last column is its first column plus its width minus 1; when that reaches the
  // sheet's column count, there is nothing to return.
  if (area.Column() + area.ColumnsCount() - 1 >= area.Parent().ColumnsCount()) return std::nullopt;
  const xl::Range merged = topLeft.MergeArea();
  // Example: a 3-column by 10-row area whose top-left cell is merged over 2 columns and 1 row.
  // cols = 3 - 2 + 1 = 2 and rows = 10 - 1 = 9, so the range covers offsets (0,2) to (9,2).
  // Unmerged, cols is 3: the column just right of the area.
  const long cols = area.ColumnsCount() - merged.ColumnsCount() + 1;
  const long rows = area.RowsCount() - merged.RowsCount();
  return area.Parent().Range(topLeft.Offset(0, cols), topLeft.Offset(rows, cols));
}

void ProtectedSheetLimits(host::State& s, const xl::Range& area, TextView initiator, Text& warning) {
  namespace cd = host::ctl::compdup;
  const auto enable = [&s](const host::ControlId& id, bool enabled) { s.Control(id).SetEnabled(enabled); };
  // An area at the sheet's right end has no tag column to lock.
  const std::optional<xl::Range> tagColumn = ShiftedTagColumn(area);
  // With no tag column, the area is treated as unlocked.
  const Variant locked = tagColumn ? tagColumn->Locked() : Variant(false);
  // Locked is Null when the range is partly locked, which is handled the same as fully locked.
  if (locked.IsNull() || vba::EqualsTrue(locked)) {
    enable(cd::kTagAreaProtected, true);
    enable(cd::kListUniques, false);
    enable(cd::kIdComment, false);
    enable(cd::kLocatorLabel, false);
    msg::AddTagAreaLocked(warning, initiator);
  }
  // The sheet's protection settings are read from the active sheet.
  if (!s.ActiveBook().ActiveSheet().Protection().AllowFormattingCells) {
    enable(cd::kColorLeftEnable, false);
    enable(cd::kColorRightEnable, false);
    msg::AddNoFormatting(warning, initiator);
  }
}

bool HasCommentBoxes(const xl::Range& range) {
  const xl::Range first = range.Cells(1, 1);
  // "?" matches any single character, so any comment of at least one character is found. The
  // search starts after the first cell and wraps round, so that cell is checked last.
  return range
      .Find({.What = u"?",
             .After = &first,
             .LookIn = xl::xlComments,
             .LookAt = xl::xlPart,
             .SearchOrder = xl::xlByColumns,
             .SearchDirection = xl::xlNext,
             .MatchCase = false})
      .has_value();
}

void ResetFindSettings(host::State& s) {
  // Errors are dropped by Attempt, and the Find's result is discarded.
  static_cast<void>(Attempt([&] {
    const std::optional<xl::Range> cell = s.App().ActiveCell();
    if (!cell) return;
    static_cast<void>(cell->Find({.What = u"?",
                                  .After = &*cell,
                                  .LookIn = xl::xlValues,
                                  .LookAt = xl::xlPart,
                                  .SearchOrder = xl::xlByColumns,
                                  .SearchDirection = xl::xlNext,
                                  .MatchCase = false}));
  }));
}

// Rows are counted on a table over their span when it is at most this many times their
// number.
constexpr std::size_t kCountedSpread = 8;

void SortRows(std::vector<long>& rows, bool distinct) {
  if (rows.empty()) return;
  const auto [low, high] = std::minmax_element(rows.begin(), rows.end());
  const long top = *low;
  const auto span = static_cast<std::size_t>(*high - top + 1);
  // Example: rows {5, 1000} have a span of 996, and 996 / 8 = 124 > 2, so they are sorted. Fifty
  // rows within 1..100 have a span of 100, and 100 / 8 = 12 ≤ 50, so they are counted.
  if (span / kCountedSpread > rows.size()) {
    std::sort(rows.begin(), rows.end());
    if (distinct) rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return;
  }
  std::vector<std::uint32_t> count(span, 0);
  for (const long row : rows) ++count[static_cast<std::size_t>(row - top)];
  rows.clear();
  for (std::size_t k = 0; k < span; ++k) {
    // With distinct, each count is capped at 1, which drops the duplicates.
    const std::uint32_t times = distinct ? std::min<std::uint32_t>(count[k], 1) : count[k];
    // Reading the counts by offset gives the rows back in ascending order.
    rows.insert(rows.end(), times, top + static_cast<long>(k));
  }
}

}  // namespace quillary::compare
