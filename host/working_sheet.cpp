/*
 * Finds or creates the working sheet and clears the block of a named list on it. InitPlace looks
 * the sheet up by name, ignoring case. When it is missing, InitPlace creates it very hidden in
 * front of all sheets with three sheet-level names. It then clears six columns from the list's
 * anchor. HiddenWorkSht returns the sheet, making it through InitPlace when absent.
 */
#include "host/working_sheet.h"

#include <algorithm>

#include "platform/excel/excel.h"
#include "platform/runtime/error.h"
#include "platform/runtime/text_order.h"

namespace quillary::host {

xl::Worksheet* FindHiddenWorkSht(xl::Workbook& book) {
  xl::SheetCollection& sheets = book.Worksheets();
  const long count = sheets.Count();
  for (long i = 1; i <= count; ++i) {
    xl::Worksheet& sheet = sheets.Item(i);
    if (text_order::EqualNoCase(sheet.Name(), kHiddenWorkSht)) return &sheet;
  }
  return nullptr;
}

xl::Worksheet& HiddenWorkSht(State& s) {
  if (xl::Worksheet* sheet = FindHiddenWorkSht(s.ActiveBook())) return *sheet;
  InitPlace(s, kList2);
  return s.ActiveBook().Worksheets().Item(kHiddenWorkSht);
}

void InitPlace(State& s, const Text& listName) {
  ErrorTrail("InitPlace", [&] {
    xl::Workbook* active = s.App().ActiveWorkbook();
    if (active == nullptr) return;
    xl::Workbook& book = *active;
    xl::Worksheet* sheet = FindHiddenWorkSht(book);
    if (sheet == nullptr) {
      // The active sheet is kept by name because the added sheet may become active; the user's
      // sheet is activated again at the end.
      const Text activeSheet = active->ActiveSheet().Name();
      book.Worksheets().Add({.Before = &book.Sheets().Item(1), .After = nullptr, .Count = 1});
      sheet = &book.Worksheets().Item(1);
      sheet->SetName(kHiddenWorkSht);
      sheet->Names().AddR1C1(kList1, u"=R1C1");
      sheet->Names().AddR1C1(kExcelPaste, u"=R1C10");
      sheet->Names().AddR1C1(kList2, u"=R1C11");
      sheet->SetVisible(xl::xlSheetVeryHidden);
      book.Sheets().Item(activeSheet).Activate();
    }
    const xl::Range anchor = sheet->Range(listName);
    // The block runs to the used height below the anchor; on a sheet used to its last
    // row it stops at the sheet's edge.
    const long usedRows = sheet->UsedRange().RowsCount();
    // For example, anchor K1 with 500 used rows gives below = 500, and the far corner, offset by
    // (500, 5), lies in column P.
    const long below = std::min<long>(usedRows, sheet->RowsCount() - anchor.Row());
    sheet->Range(anchor, anchor.Offset(below, 5)).ClearContents();
  });
}

}  // namespace quillary::host
