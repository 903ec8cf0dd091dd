#include "blocks/internal/messages.h"
#include "blocks/internal/run.h"
#include "host/callbacks.h"
#include "host/text_replace.h"
#include "platform/runtime/vba.h"

namespace quillary::blocks {

namespace {

using host::ModeId;
using host::Proceed;
using host::State;

xl::Range Selection(const State& s) { return s.App().ActiveWindow()->RangeSelection(); }

// The mode with "_" shown as a blank ("Paste V").
Text ModeShown(const State& s) { return host::ReplaceItVal(s.request.vbaMode.Text(), u"_", u" "); }

// The SPECIAL MODE notice of "Paste_V": what a Sort-and-tag run pastes depends on the
// answer.
Text SpecialModeNotice(const State& s) {
  return msg::SpecialModeNotice(s.Control(host::ctl::main::kTagDuplicates).Caption(), ModeShown(s),
                                s.Control(host::ctl::main::kPasteType).Caption() == host::ctl::main::kPasteTypeCount,
                                s.Control(host::ctl::compdup::kJoinCells).Caption());
}

// Sort and duplicate tagging both on in IgnoreIndex#, where Get/Try would make a full
// duplicates report: the JoinCells option decides what a block reports.
Proceed SpecialMode(State& s, BlockRun& run) {
  run.specialMode = true;
  forms::Control& joinCells = s.Control(host::ctl::compdup::kJoinCells);
  if (!s.request.vbaMode.Is(ModeId::kPasteV)) {
    joinCells.SetEnabled(false);
    return Proceed::kGoOn;
  }
  switch (static_cast<int>(
      host::MsgBoxDLL(s, SpecialModeNotice(s), host::msgbox::kYesNoCancel + host::msgbox::kInformation))) {
    case host::msgbox::kAnswerYes:
      if (Selection(s).RowsCount() == 1) {
        // Whole rows cannot be compared within one row. The notice asks Yes/No/Cancel:
        // Cancel ends the run, the other answers go on as they were.
        const double answer =
            host::MsgBoxDLL(s, msg::kSingleRowNotice, host::msgbox::kYesNoCancel + host::msgbox::kInformation);
        return answer == host::msgbox::kAnswerCancel ? Proceed::kStop : Proceed::kGoOn;
      }
      joinCells.SetEnabled(true);
      joinCells.SetValue(true);
      return Proceed::kGoOn;
    case host::msgbox::kAnswerNo:
      joinCells.SetEnabled(true);
      joinCells.SetValue(false);
      return Proceed::kGoOn;
    case host::msgbox::kAnswerCancel: return Proceed::kStop;
    default: return Proceed::kGoOn;
  }
}

// A button pressed while the Action list shows a Subtract Display action: maybe APPLY
// was meant.
Proceed ActionListCheck(State& s, const BlockRun& run) {
  const auto& mode = s.request.vbaMode;
  const bool button = mode.Is(ModeId::kPasteV) || mode.Is(ModeId::kPasteRight) || mode.Is(ModeId::kSubtractButton);
  const ModeId shown = host::ModeOf(run.actionList);
  if (!button || (shown != ModeId::kSubtractDisplayV && shown != ModeId::kSubtractDisplayRight)) {
    return Proceed::kGoOn;
  }
  const Text notice = msg::ActionListNotice(ModeShown(s), run.actionList, mode.Is(ModeId::kSubtractButton));
  const double answer = host::MsgBoxDLL(s, notice, host::msgbox::kOkCancel + host::msgbox::kInformation);
  return answer == host::msgbox::kAnswerCancel ? Proceed::kStop : Proceed::kGoOn;
}

// "Paste_V" on a block of several rows: TRAVEL or ONCE.
Proceed TravelOrOnce(State& s) {
  s.blocks.OnceFlag = false;
  if (Selection(s).Areas(1).RowsCount() <= 1) return Proceed::kGoOn;
  s.services.beeper.Beep();
  const Text question = msg::TravelOrOnceQuestion(ModeShown(s), s.request.IgnoreIndexMode);
  switch (host::AskBigMsgForm(s, question, msg::kOnceButton, msg::kTravelButton)) {
    case 0: return Proceed::kStop;
    case 1: s.blocks.OnceFlag = true; return Proceed::kGoOn;
    default: return Proceed::kGoOn;
  }
}

}  // namespace

Proceed StartChecks(State& s, BlockRun& run) {
  const auto& mode = s.request.vbaMode;
  const bool pasteMode = mode.Traits().blocksDownward || mode.Traits().blocksByRow;
  if (pasteMode && Selection(s).AreasCount() > 1) {
    host::InfoMsg(s, {msg::kOneAreaMsg, msg::kOneAreaMsg2, msg::kOneAreaMsg3});
    return Proceed::kStop;
  }
  if (!mode.Is(ModeId::kSubtractButton)) Selection(s).Areas(1).Select();

  if (s.request.IgnoreIndexMode && vba::EqualsTrue(s.Control(host::ctl::main::kSort).Value()) &&
      vba::EqualsTrue(s.Control(host::ctl::main::kTagDuplicates).Value()) && SpecialMode(s, run) == Proceed::kStop) {
    return Proceed::kStop;
  }
  if (ActionListCheck(s, run) == Proceed::kStop) return Proceed::kStop;

  if (mode.Is(ModeId::kPasteV)) return TravelOrOnce(s);
  if (mode.Traits().blocksByRow) {
    const xl::Range& area = run.BlockArea;
    area.Parent().Range(area.Cells(1, 1), area.Cells(1, area.ColumnsCount())).Select();
  }
  return Proceed::kGoOn;
}

}  // namespace quillary::blocks
