#include "cli/fault_report.h"

#include <algorithm>
#include <ostream>
#include <span>
#include <string_view>
#include <vector>

#include "cli/script.h"
#include "cli/session.h"
#include "host/controls.h"
#include "host/working_sheet.h"
#include "items/list_sheet.h"
#include "platform/excel/range.h"
#include "platform/runtime/vba.h"
#include "query/match.h"

namespace quillary::cli {

namespace {

// A cell's name without "$" signs.
std::string CellName(long row, long col) { return ToUtf8(xl::ColumnLetters(col)) + std::to_string(row); }

// An Item as the Active Window shows it: the list's placeholders as the characters
// they stand for.
std::string Shown(Text item) {
  for (char16_t& c : item) {
    if (c == items::kApostropheMark) c = u'\'';
    if (c == items::kCommaMark) c = u',';
  }
  return Escaped(item);
}

// Calls `row(r, values)` for the rows r of the working sheet from `firstRow` down, with
// the values of `width` columns from `column` on, until it returns false. The columns
// are read a block of rows at a time, a small block first and larger ones while the
// walk goes on.
template <class Row>
void ForEachSheetRow(xl::Worksheet& work, long firstRow, long column, long width, Row&& row) {
  std::vector<Variant> block;
  long rows = 64;
  for (long from = firstRow; from <= work.RowsCount(); from += rows, rows = std::min(2 * rows, 8192L)) {
    const long to = std::min(work.RowsCount(), from + rows - 1);
    work.Range(work.Cells(from, column), work.Cells(to, column + width - 1)).Values(block);
    for (long r = 0; r <= to - from; ++r) {
      if (!row(from + r, &block[static_cast<std::size_t>(r * width)])) return;
    }
  }
}

// Writes the duplicates list after `lead`: `head` with the number of duplicated Items,
// then each duplicated Item with the cells it is in, in the list's order (sorted by
// Item). The list's rows go down to the first row without an address; each row whose
// Item differs from the row before it (as the request compares) opens the lines of an
// Item. False, with nothing written, when the list holds no Item.
//
// The lines, which may run to many megabytes, go out as they are made, a megabyte at a
// time, so the Items are counted first: a walk over the addresses and the Items notes
// the rows that open an Item, and the walk that makes the lines then reads the
// addresses and, of the Items, only those that open one.
bool WriteDuplicatesList(Session& session, int compareMode, const std::string& head, std::ostream& out,
                         std::string_view lead) {
  constexpr std::size_t kPieceBytes = std::size_t{1} << 20;
  xl::Worksheet& work = session.Book().Worksheets().Item(host::kHiddenWorkSht);
  const xl::Range anchor = work.Range(host::kList1);
  const long firstRow = anchor.Row() + 1;
  const long addressColumn = anchor.Column() + items::kSideCellAddr;
  const long itemColumn = anchor.Column() + items::kSideItem;

  std::vector<bool> opens;  // for each row of the list
  long items = 0;
  Text current, addressScratch, itemScratch;
  ForEachSheetRow(work, firstRow, addressColumn, itemColumn - addressColumn + 1, [&](long, const Variant* row) {
    if (items::TextOf(row[0], addressScratch).empty()) return false;
    const TextView item = items::TextOf(row[itemColumn - addressColumn], itemScratch);
    const bool first = items == 0 || !items::SameItem(item, current, compareMode);
    if (first) {
      ++items;
      current.assign(item);
    }
    opens.push_back(first);
    return true;
  });
  if (items == 0) return false;

  std::string lines(lead);
  lines += head;
  lines += ", ";
  lines += std::to_string(items);
  lines += items == 1 ? " Item is" : " Items are";
  lines += " each in more than one cell of ";
  lines += ToUtf8(session.Book().ActiveSheet().Name());
  lines += ":\n";
  std::string cells;
  const auto flush = [&] {
    if (cells.empty()) return;
    if (lines.size() >= kPieceBytes) {
      out << lines;
      lines.clear();
    }
    lines += "  ";
    lines += Shown(current);
    lines += '\t';
    lines += cells;
    lines += '\n';
    cells.clear();
  };
  const auto listRows = static_cast<long>(opens.size());
  ForEachSheetRow(work, firstRow, addressColumn, 1, [&](long r, const Variant* row) {
    if (r - firstRow >= listRows) return false;
    if (opens[static_cast<std::size_t>(r - firstRow)]) {
      flush();
      current.assign(items::TextOf(work.Cells(r, itemColumn).Value(), itemScratch));
    }
    const TextView address = items::TextOf(row[0], addressScratch);
    if (!cells.empty()) cells += ", ";
    // A cell's name, without its "$" signs; most are plain ASCII, their own UTF-8.
    if (std::all_of(address.begin(), address.end(), [](char16_t c) { return c < 0x80; })) {
      for (const char16_t c : address) {
        if (c != u'$') cells += static_cast<char>(c);
      }
    } else {
      for (const char c : ToUtf8(address)) {
        if (c != '$') cells += c;
      }
    }
    return true;
  });
  flush();
  out << lines;
  return true;
}

// The cells of the selection that hold `item`, as the fault locator finds them: each
// cell once, hidden rows and columns and error values passed over; the first
// kShownCells of them, and how many more there are (an Item at which a limit was
// reached may fill a column).
std::string CellsHolding(const xl::Range& selection, const Text& item, bool ignoreIndex, int compareMode) {
  constexpr long kShownCells = 20;
  const query::SearchItem searched(item);
  xl::Worksheet& sheet = selection.Parent();
  const std::span<const xl::Area> areas = selection.AreaList();
  std::string lines;
  long found = 0;
  for (std::size_t k = 0; k < areas.size(); ++k) {
    const xl::Area& a = areas[k];
    for (long row = a.row1; row <= a.row2; ++row) {
      for (long col = a.col1; col <= a.col2; ++col) {
        const auto earlier = [&](const xl::Area& e) { return e.Contains(row, col); };
        if (std::any_of(areas.begin(), areas.begin() + static_cast<std::ptrdiff_t>(k), earlier)) continue;
        const Variant value = sheet.CellValue(row, col);
        if (value.IsEmpty() || value.IsError() || value.IsNull()) continue;
        const Text text = vba::CStr(value);
        if (!query::MatchInCell(text, searched, ignoreIndex, compareMode).IsHit()) continue;
        if (vba::EqualsTrue(sheet.RowsHidden(row, row)) || vba::EqualsTrue(sheet.ColumnsHidden(col, col))) continue;
        if (++found <= kShownCells) lines += "  " + CellName(row, col) + "\t" + Escaped(text) + "\n";
      }
    }
  }
  if (found > kShownCells) {
    lines +=
        "  ... and " + std::to_string(found - kShownCells) + " more cell" + (found - kShownCells > 1 ? "s" : "") + "\n";
  }
  return lines;
}

}  // namespace

void WriteFaultReport(Session& session, const ShownFault& shown, std::ostream& out, std::string_view lead) {
  const Text fault = vba::Trim(shown.fault);
  const std::string head = "fault: " + ToUtf8(fault);
  const int compareMode = shown.ignoreIndex ? host::kTextCompare : host::kBinaryCompare;
  const bool duplicatesWalk = shown.ignoreIndex && shown.sort && fault.find(u"Duplicate") != Text::npos;
  if (duplicatesWalk && WriteDuplicatesList(session, compareMode, head, out, lead)) return;
  const Text item = query::SearchText(shown.item);
  std::string report = head;
  const std::string cells = shown.item.empty() || !shown.selection
                                ? ""
                                : CellsHolding(*shown.selection, item, shown.ignoreIndex, compareMode);
  if (shown.item.empty()) {
    report += "\n";
  } else if (cells.empty()) {
    report += ", the Item " + Shown(item) + "\n";
  } else {
    report +=
        ", the Item " + Shown(item) + ", in these cells of " + ToUtf8(shown.selection->Parent().Name()) + ":\n" + cells;
  }
  out << lead << report;
}

}  // namespace quillary::cli
