/*
 * Switches screen updating and the cursor together, and checks whether the active workbook or
 * sheet may be worked on. ScreenRestore follows the wish kept in the mail form's kOnScreenX
 * control.
 */
#include "host/screen.h"

#include "host/callbacks.h"
#include "host/working_sheet.h"
#include "platform/excel/excel.h"
#include "platform/runtime/vba.h"

namespace quillary::host {

void ScreenOn(State& s) {
  s.App().SetScreenUpdating(true);
  s.App().SetCursor(xl::xlDefault);
}

void ScreenOff(State& s) {
  s.App().SetScreenUpdating(false);
  s.App().SetCursor(xl::xlWait);
}

void ScreenRestore(State& s) {
  const bool wish = s.Control(ctl::mail::kOnScreenX).Enabled();
  s.App().SetScreenUpdating(wish);
  s.App().SetCursor(wish ? xl::xlDefault : xl::xlWait);
}

Proceed WorkbookProtectedCheck(State& s) {
  xl::Workbook& book = s.ActiveBook();
  if (!book.ProtectStructure() && !book.ProtectWindows()) return Proceed::kGoOn;
  InfoMsg(s, {kWorkbookProtectedMsg, kWorkbookProtectedMsg2});
  return Proceed::kStop;
}

Proceed WorkingSheetCheck(State& s) {
  xl::Workbook& book = s.ActiveBook();
  // Stops only when the structure is protected and no hidden working sheet can be found; a
  // protected structure whose working sheet already exists goes on.
  if (!book.ProtectStructure() || FindHiddenWorkSht(book) != nullptr) return Proceed::kGoOn;
  InfoMsg(s, {kWorkbookProtectedMsg, kWorkbookProtectedMsg2});
  return Proceed::kStop;
}

bool SheetProtectedCheck(State& s) {
  xl::Worksheet& sheet = s.ActiveBook().ActiveSheet();
  if (!sheet.ProtectContents()) return false;
  // Val reads the leading number of the version text, so "9.0" gives 9; below 10 any content
  // protection blocks, from 10 on only protection that forbids formatting cells.
  if (vba::Val(s.App().Version()) < 10) return true;
  return !sheet.Protection().AllowFormattingCells;
}

}  // namespace quillary::host
