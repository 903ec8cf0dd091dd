/*
 * Turns a sheet's layout into a SheetLayout and puts one back on a fresh sheet. ReadLayout scans
 * columns only up to the last stored one and joins neighbouring columns or rows of equal width,
 * height or hiddenness into bands. ApplyLayout replays each part in a fixed order, with the
 * caller's values entered between the merges and the formats.
 */
#include "workbook/sheet_layout.h"

namespace quillary::workbook {

namespace {

// Appends `band` to `bands`, joined to the last one when it follows it with an equal
// value.
template <class Entry, class Same>
void AddBand(std::vector<Entry>& bands, Band Entry::*band, Entry entry, Same&& same) {
  // Joins only when the entry starts just after the last band and `same` holds: a band 3..5 of
  // width 20 and an entry 6..6 of width 20 make 3..6, but an entry 8..8 starts a new band because
  // 5 + 1 is not 8.
  if (!bands.empty() && (bands.back().*band).last + 1 == (entry.*band).first && same(bands.back(), entry)) {
    (bands.back().*band).last = (entry.*band).last;
  } else {
    bands.push_back(std::move(entry));
  }
}

// Like AddBand with no value to compare, so any adjacent column extends the band: hidden columns
// 2, 3 and 4 become one band 2..4.
void AddPlainBand(std::vector<Band>& bands, Band band) {
  if (!bands.empty() && bands.back().last + 1 == band.first) {
    bands.back().last = band.last;
  } else {
    bands.push_back(band);
  }
}

}  // namespace

SheetLayout ReadLayout(xl::memory::FileSheet& sheet) {
  SheetLayout layout;
  sheet.VisitFormats([&](const xl::Area& area, const xl::memory::CellFormat& f) {
    layout.formats.push_back({area, f});
  });
  // Only widths other than the default are recorded, so a sheet whose stored columns all have the
  // default width keeps columnWidths empty.
  for (long c = 1; c <= sheet.StoredColumns(); ++c) {
    const double width = sheet.ColumnWidth(c, c).AsNumber();
    if (width != xl::kDefaultColumnWidth) {
      AddBand(layout.columnWidths, &ColumnWidth::columns, ColumnWidth{{c, c}, width},
              [](const ColumnWidth& a, const ColumnWidth& b) { return a.width == b.width; });
    }
    if (sheet.ColumnsHidden(c, c).AsBool()) AddPlainBand(layout.hiddenColumns, {c, c});
  }
  for (const auto& [row, height] : sheet.RowHeights()) {
    AddBand(layout.rowHeights, &RowHeight::rows, RowHeight{{row, row}, height},
            [](const RowHeight& a, const RowHeight& b) { return a.height == b.height; });
  }
  // The hidden row bands are copied as the sheet gives them, without joining.
  for (const auto& [first, last] : sheet.HiddenRowBands()) layout.hiddenRows.push_back({first, last});
  layout.merges = sheet.MergedAreas();
  for (const xl::Range& cell : sheet.Comments()) {
    const xl::CellPos pos{cell.Row(), cell.Column()};
    layout.comments.push_back({pos, *sheet.CellComment(pos.row, pos.col)});
  }
  for (auto& [pos, link] : sheet.HyperlinkCells()) layout.hyperlinks.push_back({pos, std::move(link)});
  layout.autoFilter = sheet.AutoFilterArea();
  // Left empty when the contents are unprotected, so ApplyLayout then protects nothing.
  if (sheet.ProtectContents()) layout.protection = sheet.Protection();
  layout.pageSetup = sheet.GetPageSetup();
  layout.selection = sheet.SelectionAreas();
  layout.activeCell = sheet.ActiveCellPos();
  return layout;
}

void ApplyLayout(xl::memory::FileSheet& sheet, const SheetLayout& layout, const std::function<void()>& enterValues) {
  for (const xl::Area& m : layout.merges) sheet.Merge(m);
  if (enterValues) enterValues();
  for (const FormatArea& f : layout.formats) sheet.PutFormat(f.area, f.format);
  for (const ColumnWidth& w : layout.columnWidths) sheet.SetColumnWidth(w.columns.first, w.columns.last, w.width);
  for (const Band& b : layout.hiddenColumns) sheet.SetColumnsHidden(b.first, b.last, true);
  for (const RowHeight& h : layout.rowHeights) sheet.SetRowHeight(h.rows.first, h.rows.last, h.height);
  for (const Band& b : layout.hiddenRows) sheet.SetRowsHidden(b.first, b.last, true);
  for (const CellHyperlink& h : layout.hyperlinks) sheet.PutHyperlink(h.cell.row, h.cell.col, h.link);
  for (const CellComment& c : layout.comments) sheet.SetCellComment(c.cell.row, c.cell.col, c.comment);
  // Acts only for a saved filter that differs from the sheet's; when the sheet already has one,
  // AutoFilter is called on its area before the saved area.
  if (layout.autoFilter && sheet.AutoFilterArea() != layout.autoFilter) {
    if (sheet.AutoFilterArea()) sheet.AutoFilter(*sheet.AutoFilterArea());
    sheet.AutoFilter(*layout.autoFilter);
  }
  sheet.SetPageSetup(layout.pageSetup);
  // An empty selection leaves the sheet's own, and the active cell is then not set either;
  // otherwise it becomes a one-cell area.
  if (!layout.selection.empty()) {
    sheet.Select(layout.selection);
    const auto [row, col] = layout.activeCell;
    sheet.Activate(xl::Area{row, col, row, col});
  }
  if (layout.protection) sheet.Protect(*layout.protection);
}

}  // namespace quillary::workbook
