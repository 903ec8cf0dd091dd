#include "drivers/subtract_display.h"

#include "blocks/block_engine.h"
#include "blocks/messages.h"
#include "drivers/messages.h"
#include "host/callbacks.h"
#include "platform/excel/excel.h"
#include "platform/runtime/error.h"
#include "platform/runtime/vba.h"

namespace quillary::drivers {

namespace {

using host::Quoted;
using host::State;

constexpr long kPasteTypeGreen = 0xC0FFC0;

// Duplicate tagging on in IgnoreIndex#: refused with a message.
bool RefusedWhileTagging(State& s) {
  const forms::Control& tagBox = s.Control(host::ctl::main::kTagDuplicates);
  if (!(vba::EqualsTrue(tagBox.Value()) && tagBox.Enabled() && s.request.IgnoreIndexMode)) return false;
  const Text tag = Quoted(tagBox.Caption());
  host::MsgBoxDLL(s,
                  msg::kSubtractDisplayTitle + host::Paragraphs({msg::kTaggingOnMsg + tag + msg::kTaggingOnMsgEnd,
                                                                 msg::kTaggingOnMsg2, msg::kTaggingOnMsg3 + tag}),
                  host::msgbox::kInformation);
  return true;
}

// The Active Window begins with the fault marker: refused with a message.
bool RefusedOnFault(State& s) {
  if (vba::Left(s.request.ActiveWndw->Text(), 8) != u" Quilet>") return false;
  host::MsgBoxDLL(
      s,
      msg::kSubtractDisplayTitle + host::Paragraphs({msg::kFaultShownMsg, msg::kFaultShownMsg2, msg::kFaultShownMsg3}),
      host::msgbox::kInformation);
  return true;
}

// The confirmation (with ONCE or TRAVEL for "Subtract Display V"), then the engine's run
// on the first area.
void ConfirmAndRun(State& s) {
  const xl::Range area = s.App().ActiveWindow()->RangeSelection().Areas(1);
  area.Select();
  const bool downward = s.request.vbaMode.Is(host::ModeId::kSubtractDisplayV);
  const Text mode = Quoted(s.request.vbaMode.Text());
  Text notes = downward ? msg::TravelNotes(mode, area.RowsCount()) : Text();
  notes += host::kParagraph;
  notes += msg::ItemModeNote(s.request.IgnoreIndexMode);
  if (downward) s.blocks.OnceFlag = false;
  const int answer = host::AskBigMsgForm(s, msg::SubtractDialogText(mode, notes),
                                         downward ? blocks::msg::kOnceButton : host::ctl::bigmsg::kOkButton.caption,
                                         downward ? TextView(blocks::msg::kTravelButton) : TextView());
  if (answer == 0) return;
  s.blocks.OnceFlag = answer == 1;

  forms::Control& pasteType = s.Control(host::ctl::main::kPasteType);
  pasteType.SetCaption(host::ctl::main::kPasteType.caption);  // "Items"
  pasteType.SetForeColor(kPasteTypeGreen);
  // The engine runs unattended; presses after it are attended again.
  forms::Control& skipMenu = s.Control(host::ctl::mail::kSkipMenu);
  const bool skipMenuWas = skipMenu.Enabled();
  skipMenu.SetEnabled(true);
  blocks::GetSortCntPasteTravel(s);
  skipMenu.SetEnabled(skipMenuWas);
  s.Control(host::ctl::main::kMessageLabel).SetCaption(msg::kPasteLastResult);
  s.Control(host::ctl::main::kNotice).SetValue(true);
}

}  // namespace

void SubtractRtDwn(State& s) {
  ErrorTrail("SubtractRtDwn", [&] {
    s.Control(host::ctl::bigmsg::kOptionButton).SetVisible(false);
    // The mode stays as it was after this refusal only.
    if (RefusedWhileTagging(s)) return;
    if (!RefusedOnFault(s)) ConfirmAndRun(s);
    s.request.vbaMode.Set(Text(host::ModeText(host::ModeId::kNull)));
  });
}

}  // namespace quillary::drivers
