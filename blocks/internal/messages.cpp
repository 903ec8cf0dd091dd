/*
 * Builds the text of the block engine's notices, questions, status line and overflow and limit
 * messages. Each function joins fixed phrases with the captions, modes and counts its caller
 * passes in. Captions and modes are mostly wrapped by host::Quoted, and counts go through
 * vba::IntegerText or vba::Format. Nothing here holds state: each call returns a new Text made
 * only from its arguments.
 */
#include "blocks/internal/messages.h"

#include "host/callbacks.h"
#include "platform/runtime/vba.h"

namespace quillary::blocks::msg {

namespace {

using host::Quoted;

// Separates the answer lines within one paragraph, while host::kParagraph separates paragraphs.
constexpr char16_t kCr[] = u"\r";

}  // namespace

Text SpecialModeNotice(TextView tagCaption, TextView shownMode, bool counts, TextView joinCaption) {
  // Quoted once because the tag caption appears twice in the shared opening.
  const Text c4 = Quoted(tagCaption);
  // The shared opening stops mid-sentence after the unquoted mode, so each branch must go on with
  // " has been chosen".
  const Text t = u"SPECIAL MODE NOTICE: The option " + c4 + u" is ON and you clicked " + Quoted(shownMode) + u"." +
                 host::kParagraph + u"Normally, when " + c4 + u" is ON and " + Quoted(u"Get/Try") +
                 u" has been clicked, a full duplicates report of the selected area would be generated. But because " +
                 Text(shownMode);
  // counts is true when PasteType shows the Count caption. Yes then counts non-empty rows and No
  // counts individual Items, so the question differs from the Items branch.
  if (counts) {
    return t +
           u" has been chosen, AND the PasteType is set to paste Counts, the count pasted will depend on your answer "
           u"to the following." +
           host::kParagraph + u"Do you want to count how many rows within your selection size/shape are NOT empty?" +
           host::kParagraph +
           u"Choose YES to show a count of how many non-empty rows are included within each selection size/shape." +
           kCr +
           u"Choose NO to count how many individual Items are within your selection size/shape (this is identical to "
           u"using the non-Sort mode)." +
           kCr + u"Choose CANCEL to abort this process now.";
  }
  // Items branch: the quoted JoinCells caption becomes the verb of the question, and Yes stands
  // for comparing whole rows.
  return t + u" has been chosen, AND the PasteType is set to paste Items, the " + Quoted(u"mini-report") +
         u" pasted will depend on your answer to the following." + host::kParagraph + u"Do you want to " +
         Quoted(joinCaption) + u" for duplicates, or compare each Item individually?" + host::kParagraph +
         u"Choose YES to report where there are any duplicate whole rows within your selection size/shape." + kCr +
         u"Choose NO to report if there are any duplicates of individual Item within your selection size/shape." + kCr +
         u"Choose CANCEL to abort this process now.";
}

Text ActionListNotice(TextView shownMode, TextView actionList, bool subtractButton) {
  // The last sentence names what the user meant to do: subtract with the Subtract button, or paste
  // with the shown mode without subtracting.
  const Text intended = subtractButton ? u" use the " + Quoted(u"SubtractButton") +
                                             u" to Subtract your selection from Quillary's active window"
                                       : u"use " + Quoted(shownMode) + u" WITHOUT subtracting";
  return u"NOTICE: You have clicked " + Quoted(shownMode) + u"." + host::kParagraph + u"But because " +
         Quoted(actionList) + u" is showing in the Action list, you might have meant to click APPLY." +
         host::kParagraph +
         u"This message only pops up if SubtractDisplay Actions are showing when a Paste button or the "
         u"Subtract button is clicked." +
         host::kParagraph +
         u"If you want to subtract the display from the cell selected, click CANCEL and use the APPLY "
         u"button instead." +
         host::kParagraph + u"If you intended to " + intended + u", Choose OK.";
}

Text TravelOrOnceQuestion(TextView shownMode, bool ignoreIndex) {
  // The middle paragraph describes whichever index mode is on, so the caller's IgnoreIndexMode
  // flag picks it.
  const Text itemMode =
      ignoreIndex ? u"IgnoreIndex# is enabled. Make the appropriate selections for Sort and GoToDuplicates to get the "
                    u"results that you expect."
                  : u"CountIndex# Mode is enabled. Items will be sorted before being placed into a single cell to the "
                    u"right of your selection.";
  // The answer lines must match the buttons the caller offers (TRAVEL, ONCE and cancel).
  return u"You have selected more than one row for " + Quoted(shownMode) + u"." + host::kParagraph + itemMode +
         host::kParagraph +
         u"TRAVEL: Processing continues downward applying the same size/shape selection until an all-empty area is "
         u"encountered." +
         kCr + u"ONCE: Processes only the current selection." + kCr + u"CANCEL: To abort." + host::kParagraph +
         u"Use the Ctrl key to Abort during processing.";
}

Text TravelProgress(TextView mode, long rows) {
  // Status-bar text: it starts with a blank, and the mode is shown without quotation marks, unlike
  // in the dialogs.
  return u" PasteDwn: " + Text(mode) + u"   Progress: " + vba::IntegerText(rows) + u" rows" +
         u"    Press the Ctrl key to Abort.";
}

Text FaultQuestion(TextView faultMsg) {
  // The caller adds the title in front; OK and CANCEL are the only choices named.
  return u"Fault: " + Text(faultMsg) + host::kParagraph + u"Choose OK to continue or CANCEL to abort.";
}

Text StagedOverflow(TextView quotedMode, std::size_t length) {
  // The count is cast to double for vba::Format, and "##,##0" groups thousands, so 40000
  // characters reads as 40,000.
  return u"Single Cell Pasting Overflow. The " + Text(quotedMode) + u" Action completed successfully." +
         host::kParagraph + u"However, there are " + vba::Format(static_cast<double>(length), u"##,##0") +
         u" characters to put into the clipboard for pasting. It will not be possible paste this text into a single "
         u"cell if you try to paste. You will be able to paste all of the text, but it will use more than one cell." +
         host::kParagraph +
         u"If you choose to paste from the clipboard, take care not to overwrite existing content since no other "
         u"warning will be given (however, Excel's Undo will revert the paste).";
}

Text CutOverflow(TextView quotedMode, TextView address, std::size_t length, std::size_t kept) {
  // length and kept use the same grouping. The address is inserted as given, so the caller
  // supplies its format.
  return u"Single Cell Pasting Overflow. The " + Text(quotedMode) + u" Action stopped at cell " + Text(address) +
         u": its result of " + vba::Format(static_cast<double>(length), u"##,##0") +
         u" characters is more than a single cell can hold, and the cell kept only the first " +
         vba::Format(static_cast<double>(kept), u"##,##0") + u"." + host::kParagraph +
         u"Processing stopped after that cell.";
}

// columns is the sheet's column count, formatted as a whole number.
Text NoColumnsBeyond(long columns) { return u"Cannot Paste beyond " + vba::IntegerText(columns) + u" columns."; }

// rows is the row limit that stopped the writer.
Text RowLimitHalt(long rows) { return u"Halted. Reached the " + vba::IntegerText(rows) + u" Row limit."; }

}  // namespace quillary::blocks::msg
