/*
 * Carries out the Action the user picked from the Action list, and lets one action run another as
 * though the user had picked it. Actions checks for an open workbook, a user abort and the working
 * sheet. It then looks up the current mode in a table that the build checks against
 * host::kActionList. The row's entry runs in one of three ways: before the run's set-up, inline on
 * a started ActionRun, or handed over to a host routine. RunNested swaps the mode and the
 * skip-menu and mode-hold controls around a call, and puts them back whether the call returns or
 * throws.
 */
#include "actions/actions.h"

#include "actions/internal/action_rows.h"
#include "actions/internal/inline_actions.h"
#include "actions/internal/run.h"
#include "host/screen.h"
#include "host/working_sheet.h"
#include "platform/runtime/error.h"

namespace quillary::actions {

namespace {

using host::ModeId;
using internal::ActionRun;
using internal::AddsSheet;
using internal::HandOver;
using internal::Inline;

// What each entry of the Action list runs, in the list's order.
constexpr internal::ActionRow kActionRows[] = {
    internal::BeforeSetUp(ModeId::kClearActiveWindow, internal::ClearActiveWindow),
    Inline(ModeId::kCommentsRePosition, internal::CommentsRePosition),
    Inline(ModeId::kWrapTextClear, internal::WrapTextClear),
    HandOver(ModeId::kPasteSafeToCursor, &host::Routines::PasteToCurs, "PasteToCurs"),
    Inline(ModeId::kPaintTableFormat, internal::PaintTableFormat),
    HandOver(ModeId::kCompare2, &host::Routines::ActionCmprTwo, "ActionCmprTwo"),
    Inline(ModeId::kPrefixSet, internal::PrefixAction),
    Inline(ModeId::kPrefixClear, internal::PrefixAction),
    Inline(ModeId::kPrefixAfterHyphenClear, internal::PrefixAction),
    Inline(ModeId::kCommaSpaceClear, internal::CommaSpaceClear),
    Inline(ModeId::kCommaSpaceSet, internal::CommaSpaceSet),
    Inline(ModeId::kCaseUpper, internal::CaseAction),
    Inline(ModeId::kCaseLower, internal::CaseAction),
    Inline(ModeId::kCaseProper, internal::CaseAction),
    Inline(ModeId::kNumberValues, internal::NumberValues),
    Inline(ModeId::kHyperlinkExtract, internal::HyperlinkExtract),
    Inline(ModeId::kHyperlinkReplaceWith, internal::HyperlinkReplaceWith),
    Inline(ModeId::kColumnsJustifyRight, internal::JustifyColumns),
    Inline(ModeId::kColumnsJustifyLeft, internal::JustifyColumns),
    Inline(ModeId::kWrapTextFirmReveal, internal::WrapTextFirmReveal),
    HandOver(ModeId::kSubtractDisplayV, &host::Routines::SubtractRtDwn, "SubtractRtDwn"),
    HandOver(ModeId::kSubtractDisplayRight, &host::Routines::SubtractRtDwn, "SubtractRtDwn"),
    HandOver(ModeId::kLastWordFirst, &host::Routines::ReverseOrder, "ReverseOrder"),
    HandOver(ModeId::kNetlistConvert, &host::Routines::CnvrtNetTelesis, "CnvrtNetTelesis", AddsSheet::kYes),
    HandOver(ModeId::kReduceRowsToOne, &host::Routines::RowsReduce, "RowsReduce", AddsSheet::kYes),
    HandOver(ModeId::kExpandRowToMany, &host::Routines::RowExpand, "RowExpand", AddsSheet::kYes),
};
static_assert(internal::RowsFollowList(kActionRows, host::kActionList),  // not a message: for developers
              "the dispatcher's table needs one row for each entry of host::kActionList, in its order");

// Scans the rows in list order and returns the first one whose mode matches. It returns nullptr
// when the current mode has no row.
const internal::ActionRow* FindAction(const host::Mode& mode) {
  for (const internal::ActionRow& row : kActionRows) {
    if (mode.Is(row.mode)) return &row;
  }
  return nullptr;
}

}  // namespace

void Actions(host::State& s) {
  ErrorTrail("Actions", [&] {
    // Nothing is done when no workbook is open or the user has asked to abort.
    if (s.App().ActiveWorkbook() == nullptr || s.request.progress.UserAbort) return;
    if (host::WorkingSheetCheck(s) == host::Proceed::kStop) return;
    host::InitPlace(s, host::kList1);
    const internal::ActionRow* row = FindAction(s.request.vbaMode);
    // A before-set-up row returns before StartRun. So it gets no ActionRun and leaves the
    // skip-menu control untouched.
    if (row != nullptr && row->runs == internal::Runs::kBeforeSetUp) {
      row->beforeSetUp(s);
      return;
    }
    ActionRun run = internal::StartRun(s);
    // A run the host started asks its questions; a nested one keeps its caller's flag.
    if (s.Control(host::ctl::mail::kModeHold).Caption().empty()) {
      s.Control(host::ctl::mail::kSkipMenu).SetEnabled(false);
    }

    // A mode without a row still gets a started run and the skip-menu change, then stops here.
    if (row == nullptr) return;
    if (row->runs == internal::Runs::kInline) {
      row->inlineAction(run);
      return;
    }
    // Only rows marked as adding a worksheet pass through the workbook-protection check. A stop
    // there ends the action before the routine is looked up.
    if (row->addsSheet && host::WorkbookProtectedCheck(s) == host::Proceed::kStop) return;
    // RoutineOf resolves the routine from its member slot. It uses the row's name when that slot
    // is empty.
    host::RoutineOf(s, row->routine, row->routineName)(s);
  });
}

// Runs `routine` under the callee's mode. The caller's mode text is parked in the mode-hold
// caption, and that caption is non-empty during the call, so a nested Actions leaves the skip-menu
// control enabled. Each level saves the previous caption, so nested calls unwind in order.
void RunNested(host::State& s, host::ModeId callee, const host::Routines::Routine& routine, SkipMenuAfter after) {
  forms::Control& skipMenu = s.Control(host::ctl::mail::kSkipMenu);
  forms::Control& modeHold = s.Control(host::ctl::mail::kModeHold);
  const bool skipBefore = skipMenu.Enabled();
  const Text holdBefore = modeHold.Caption();
  skipMenu.SetEnabled(true);
  modeHold.SetCaption(s.request.vbaMode.Text());
  s.request.vbaMode.Set(Text(host::ModeText(callee)));
  const auto restore = [&] {
    // The mode is read back from the mode-hold caption before that caption is reset. Reversing
    // these two lines would restore the outer caller's mode instead of this caller's.
    s.request.vbaMode.Set(modeHold.Caption());
    modeHold.SetCaption(holdBefore);
    // With any other value, the skip-menu control stays enabled after the call.
    if (after == SkipMenuAfter::kRestore) skipMenu.SetEnabled(skipBefore);
  };
  try {
    routine(s);
  } catch (...) {
    restore();
    throw;
  }
  restore();
}

// Runs the whole Actions dispatch as a nested call under the callee's mode.
void RunActionNested(host::State& s, host::ModeId callee, SkipMenuAfter after) { RunNested(s, callee, Actions, after); }

// Runs the host's block engine routine under the kPasteRight mode.
void RunBlockEngineNested(host::State& s, SkipMenuAfter after) {
  RunNested(s, ModeId::kPasteRight, host::RoutineOf(s, &host::Routines::GetSortCntPasteTravel, "GetSortCntPasteTravel"),
            after);
}

}  // namespace quillary::actions
