/*
 * Clears the tags that earlier runs left in the column to the right of an area, but only when the
 * list turned out to have no results. CmprMark_Clear first checks that a workbook is open, no
 * abort was requested, the uniques or locator label option is on, and, outside compare mode, that
 * the selection is a single area. It then runs a Clearer, which picks the area and declines, with
 * a message, at the sheet's end or beside an abutting area. Otherwise it asks the user before
 * clearing that column and, when chosen, the comments in the column next to the area. Find
 * settings are reset afterwards in every case.
 */
#include "compare/internal/common.h"
#include "compare/internal/messages.h"
#include "compare/tagging.h"
#include "host/callbacks.h"
#include "host/screen.h"
#include "host/working_sheet.h"
#include "items/list_sheet.h"
#include "platform/runtime/vba.h"

namespace quillary::compare {

namespace {

namespace cd = host::ctl::compdup;
using host::State;

// One call of CmprMark_Clear, from the area of the list on.
class Clearer {
 public:
  // Keeps references to both arguments, so both must outlive the Clearer; it is used only within
  // one CmprMark_Clear call.
  Clearer(State& s, const Text& listName) : s_(s), listName_(listName) {}

  void Run() {
    const xl::Range selection = Selection(s_);
    compare_ = s_.request.vbaMode.Traits().compareTwo;
    twoAreas_ = selection.AreasCount() >= 2;
    int areaNo = 1;
    // Every stage other than kClearRightTags clears the left side.
    if (compare_ && twoAreas_)
      areaNo = AreaOfSide(selection, s_.compare.CompareStep != host::CompareStage::kClearRightTags);
    area_.emplace(selection.Areas(areaNo));
    host::ScreenOn(s_);
    // The screen is switched on for the activation, so the user sees the area concerned.
    area_->Activate();
    host::ScreenRestore(s_);

    // The area's tag column is cleared only when the list found nothing.
    if (!ListIsEmpty(selection)) return;
    const long lastCol = area_->Column() + area_->ColumnsCount() - 1;
    // In the sheet's last column there is no tag column to clear.
    if (lastCol == area_->Parent().ColumnsCount()) {
      host::MsgBoxDLL(s_, NothingFound(u"\n\n") + msg::NothingToClearAtSheetEnd(label_), host::msgbox::kOk);
      return;
    }
    // In this layout, the column to the right of one area is a column of the other area.
    if (compare_ && selection.AreasCount() == 2 && listName_ != host::kList1 && Abutting(selection)) {
      host::MsgBoxDLL(s_, NothingFound(u"\n\n") + msg::WillNotClearAbutting(label_), host::msgbox::kOk);
      return;
    }
    AskAndClear();
  }

 private:
  // Whether the list has no results, and the label of the list. The duplicates of one
  // area are known from the run's result: a run that found a duplicate, or stopped at a
  // fault before it could tell, has its fault text.
  bool ListIsEmpty(const xl::Range& selection) {
    if (!compare_) {
      // Outside compare mode the area's address is the label, and the list counts as empty when
      // the run left no fault text.
      label_ = area_->Address();
      return s_.request.FaultMsg.empty();
    }
    const bool leftSide = s_.compare.CompareStep == host::CompareStage::kClearLeftTags;
    const host::ControlId& window = leftSide ? host::ctl::main::kTextbox1 : host::ctl::main::kTextbox2;
    // A results window that holds text means this side had results.
    if (!s_.Control(window).Text().empty()) return false;
    const bool sameColumn = twoAreas_ && selection.Areas(1).Column() == selection.Areas(2).Column();
    // The label is also kept in the shared compare state as TagText.
    s_.compare.TagText = TagLabel(s_, leftSide, sameColumn);
    label_ = s_.compare.TagText;
    return true;
  }

  // The two areas touch side by side and share a row.
  static bool Abutting(const xl::Range& selection) {
    const xl::Area a = selection.Areas(1).FirstArea();
    const xl::Area b = selection.Areas(2).FirstArea();
    // Example: A1:B10 and C5:D20 touch because 3 = 2 + 1, and they share rows because 1 ≤ 20 and 5
    // ≤ 10.
    const bool touching = b.col1 == a.col2 + 1 || a.col1 == b.col2 + 1;
    return touching && a.row1 <= b.row2 && b.row1 <= a.row2;
  }

  // The opening of every message: nothing was found in the list, and why that matters;
  // `lineBreak` separates its two sentences.
  Text NothingFound(TextView lineBreak) const {
    return host::MsgTitle(s_, u"") +
           msg::NothingFound(compare_, label_, s_.Control(host::ctl::main::kTagDuplicates).Caption(), lineBreak);
  }

  void AskAndClear() {
    const xl::Range topLeft = area_->Cells(1, 1);
    const xl::Range merged = topLeft.MergeArea();
    // This is the same shifted column that ShiftedTagColumn computes. Run has already excluded the
    // sheet-end case.
    const long shift = area_->ColumnsCount() - merged.ColumnsCount() + 1;
    const long down = area_->RowsCount() - merged.RowsCount();
    xl::Worksheet& sheet = area_->Parent();
    const xl::Range clearing = sheet.Range(topLeft.Offset(0, shift), topLeft.Offset(down, shift));
    const long next = area_->ColumnsCount() + 1;
    // This column is the one just right of the area, unshifted, so it differs from `clearing` when
    // the top-left cell is merged.
    const xl::Range commentColumn = sheet.Range(area_->Cells(1, next), area_->Cells(area_->RowsCount(), next));

    // When the column has no non-empty cells and no comments, nothing is asked.
    const bool filled = s_.App().WorksheetFunction().CountA(clearing) != 0;
    const bool commentsFound = compare_ && HasCommentBoxes(clearing);
    if (!filled && !commentsFound) return;

    const bool idComment = On(s_, cd::kIdComment);
    const Text prompt =
        NothingFound(u"\r\r") + u"\r\r" + msg::TagColumnQuestionTail(idComment, commentsFound, compare_);
    if (host::MsgBoxDLL(s_, prompt, host::msgbox::kYesNo) != host::msgbox::kAnswerYes) return;

    // The error's description is searched for "merged", ignoring case, to choose the message.
    // Comments are still cleared after a failure.
    if (const std::optional<Error> e = Attempt([&] { clearing.ClearContents(); })) {
      const Text mode = s_.request.vbaMode.Text();
      const bool mergedCell = vba::InStr(1, FromUtf8(e->Description()), u"merged", vba::kTextCompare) > 0;
      host::MsgBoxDLL(s_, mergedCell ? msg::ClearMergedFault(mode) : msg::ClearFault(mode), host::msgbox::kInformation);
    }
    if (idComment) commentColumn.ClearComments();
    host::ScreenOn(s_);
    host::ScreenRestore(s_);
  }

  State& s_;
  const Text& listName_;
  bool compare_ = false;
  bool twoAreas_ = false;
  // Set at the start of Run, before any other method reads it.
  std::optional<xl::Range> area_;
  Text label_;
};

}  // namespace

void CmprMark_Clear(State& s, const Text& listName) {
  ErrorTrail("CmprMark_Clear", [&] {
    const bool compare = s.request.vbaMode.Traits().compareTwo;
    // Both the uniques and the locator label options must be enabled and ticked to count as on.
    if (s.App().ActiveWorkbook() != nullptr && !s.request.progress.UserAbort &&
        (On(s, cd::kListUniques) || On(s, cd::kLocatorLabel)) && (compare || Selection(s).AreasCount() == 1)) {
      Clearer(s, listName).Run();
    }
    // This runs whether or not anything was cleared.
    ResetFindSettings(s);
  });
}

}  // namespace quillary::compare
