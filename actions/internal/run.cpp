/*
 * Builds the ActionRun for one pass of the Action list from the active window's selection and
 * steps the progress bar that walking actions drive. It also provides the text filter, write-back,
 * length guard and message titles the cell-text actions share. StartRun must come first, because
 * WalkProgress reads and advances the run's SelCellCount and ProgressCount.
 */
#include "actions/internal/run.h"

#include "actions/internal/messages.h"
#include "host/screen.h"
#include "host/text_replace.h"
#include "platform/runtime/error.h"
#include "platform/runtime/vba.h"

namespace quillary::actions::internal {

namespace {

Text ProgressCaption(const host::State& s) { return s.request.vbaMode.Text() + u" Progress: "; }

long AlignmentOf(const xl::Range& cell) { return vba::CLng(vba::CDbl(cell.HorizontalAlignment())); }

}  // namespace

ActionRun StartRun(host::State& s) {
  xl::Window* window = s.App().ActiveWindow();
  // A missing active window raises the runtime's object-not-set error instead of returning a run.
  if (window == nullptr) Raise(err::kObjectNotSet, "Object variable or With block variable not set");
  ActionRun run{.s = s, .selection = window->RangeSelection()};
  const std::optional<xl::Range> selected = s.App().Selection();
  // The application's selection gives the count when there is one; otherwise the window's range
  // selection does.
  run.SelCellCount = selected ? selected->Count() : run.selection.Count();
  run.EnterArea(run.selection.FirstArea());
  run.FormatProtected = host::SheetProtectedCheck(s);
  s.dialogs.BigMsgAnswer = 0;
  return run;
}

WalkProgress::WalkProgress(ActionRun& run) : run_(run), bar_(run.s, ProgressCaption(run.s)) {}

namespace {

// Walks of at most this many cells show no progress.
constexpr std::int64_t kQuietCells = 20;

}  // namespace

bool WalkProgress::Step() {
  // A selection of 20 cells shows no bar. With 21, each step reports ProgressCount and then raises
  // it, so the first step reports 1 of 21.
  if (run_.SelCellCount <= kQuietCells) return true;
  return bar_.Step(run_.ProgressCount++, run_.SelCellCount);
}

void WalkProgress::Pass(std::int64_t cells) {
  // Counting only when a bar is shown leaves a quiet walk's counter untouched.
  if (run_.SelCellCount > kQuietCells) run_.ProgressCount += cells;
}

std::optional<Text> TextCellFilter(const xl::Range& cell) {
  const Variant value = cell.Value();
  // A formula that yields text is left out, as is any value that is not text.
  if (!value.IsText() || cell.HasFormula()) return std::nullopt;
  Text text = value.AsText();
  host::RplcHspace(text);
  return vba::Trim(text);
}

Text TextEntry(TextView text) {
  Text entry;
  entry.reserve(text.size() + 1);
  entry += u'\'';
  entry += text;
  return entry;
}

void WriteTextCell(const xl::Range& cell, const Text& text, bool restoreAlignment) {
  // The alignment is read before the write so it can be put back afterwards.
  const long alignment = AlignmentOf(cell);
  cell.SetValue(TextEntry(text));
  // A merged cell is cleared as a whole: the spreadsheet refuses to clear part of one.
  if (text.empty()) cell.MergeArea().ClearContents();
  if (restoreAlignment) cell.SetHorizontalAlignment(alignment);
}

void CellTextWriteBack(const ActionRun& run, const xl::Range& cell, const Text& text) {
  WriteTextCell(cell, text, !run.FormatProtected);
}

bool OverflowGuard(host::State& s, const xl::Range& cell, const Text& newText) {
  if (newText.size() <= kMaxActionText) return false;
  cell.Activate();
  // The length is shown with digit grouping in the message.
  const Text length = vba::Format(static_cast<double>(newText.size()), u"##,##0");
  host::MsgBoxDLL(
      s, ActionMessage(s, TitleForm::kRaw, msg::kOverflow, {msg::kOverflowCount + length + msg::kOverflowCount2}),
      host::msgbox::kInformation);
  return true;
}

Text ActionMessage(const host::State& s, TitleForm form, TextView headline,
                   std::initializer_list<TextView> paragraphs) {
  Text t = u"( ";
  switch (form) {
    case TitleForm::kRaw: t += s.request.vbaMode.Text(); break;
    case TitleForm::kColon: t += host::ReplaceItVal(s.request.vbaMode.Text(), u"|| ", u":"); break;
    case TitleForm::kClean: t += host::CleanMode(s); break;
  }
  t += u" ): ";
  t += headline;
  for (TextView p : paragraphs) {
    t += host::kParagraph;
    t += p;
  }
  return t;
}

}  // namespace quillary::actions::internal
