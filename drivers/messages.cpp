/*
 * Builds the long driver messages whose wording depends on values known only at run time. These
 * are the paste help, the long-line and overwrite counts, and the subtract confirmation with its
 * notes. Each function concatenates fixed sentences with the mode text and numbers it is given.
 * Paragraphs are separated by host::kParagraph, and single breaks inside a paragraph by a bare
 * carriage return. No state is kept between calls: each call returns a new Text, and callers place
 * it on a message form or in a message box.
 */
#include "drivers/messages.h"

#include "host/callbacks.h"
#include "host/modes.h"
#include "platform/runtime/vba.h"

namespace quillary::drivers::msg {

namespace {

using host::Quoted;

// A single line break inside a paragraph, as opposed to host::kParagraph, which separates
// paragraphs.
constexpr char16_t kCr[] = u"\r";

}  // namespace

// `quotedMode` opens the text and is repeated in the NOTES section, while `self` names the Paste
// Safe to Cursor mode, quoted, wherever the text recommends that action. So the recommendation
// always names that mode, even when another mode's text is passed in.
Text PasteHelpText(TextView quotedMode, TextView tagCaption) {
  // Starting the chain below with a Text makes every following + an append onto a Text, so plain
  // string literals and kCr can be mixed in freely.
  const Text mode(quotedMode);
  const Text self = Quoted(host::ModeText(host::ModeId::kPasteSafeToCursor));
  // The paragraph break, copied once so that the long chain can reuse it by name.
  const Text cr2 = host::kParagraph;
  // Text(kCr) is needed here because the left side is a bare literal: two character arrays cannot
  // be joined with +.
  const Text bar = u"_______________________" + Text(kCr);
  // The sections follow one another: intro, Active Window, clipboard, the benefits, the
  // Duplicates_Summary report, the Compare2 results and the NOTES. From the summary section on,
  // each section is set off by a carriage return and the underscore rule; the benefits paragraph
  // gets an extra carriage return on top of cr2.
  return mode + u" has been initiated.   OK To Paste to Worksheet?" + kCr + u"Excel's Undo will not revert this!" +
         cr2 +
         u"ACTIVE WINDOW: Text displayed in Quillary's active Window will be pasted at the top of your selection. " +
         kCr +
         u"Click Quillary's Cell^Col label to toggle the text in Quillary's Window back and forth between comma "
         u"delimited (single cell) and columar format (multiple cells in one column). " +
         cr2 +
         u"TEXT FROM CLIPBOARD: Text that has been copied into Windows Clipboard will be pasted at the top of your "
         u"selection. Use this to get text from other applications into the worksheet safely as text (without "
         u"undesireable interpretations by Excel that can happen during a normal Clipboard paste). Alternatively, you "
         u"can also try formating the destination cells in Excel as \"Text\" prior to pasting directly from the "
         u"Windows Clipboard. After pasting safely into the worksheet, use Quillary's \"Text Converter/Import\" (and "
         u"other features) to arrange it appropriately." +
         cr2 + kCr +
         u"This action is useful for assuring nothing is overwritten, and it assures everything will be pasted as "
         u"text instead of number values or unintentional formulas. For example: TRUE, FALSE, Date-like numbers, "
         u"Quotes (when TextToColums TextQualifier is set), etc., will all paste correctly as text." +
         cr2 +
         u"Also, when there is too much text for only a single cell to receive the paste, this action assures that "
         u"if an Item Name gets split spanning across cells, the cell will not unintentionally become a number value "
         u"nor a formula caused by an unexpected \"formula\" character becoming the first character of a cell. This "
         u"version of Quillary does NOT attempt to repair Item Names split across cells. Please submit a request for "
         u"a repair process to be added if it is essential. Use Quillary's \"Cell^Col\" to paste Items into mulitple "
         u"cells of a column while keeping Item names intact. Or use Quillary's \"Paste V\" to group multiple cells "
         u"of Items into single cells." +
         kCr + bar + u"\u00BB Pasting a Duplicates_Summary Report:" + cr2 +
         u"This action will correctly paste into three columns the Duplicate Items and their counts as listed in a "
         u"Quillary \"Summary_Report\" after using Quillary's " +
         Quoted(tagCaption) + u" option." + cr2 + u"It is recommended that you use Quillary's " + self +
         u" for a Duplicates_Summary when you do not want Excel's Edit>Paste to paste Items improperly as number "
         u"values or as formulas. Be aware that, unlike Quillary's Paste methods, Excel's Edit>Paste can truncate "
         u"long formulas." +
         cr2 +
         u"If \"COMPARE EACH ROW AS A SINGLE ITEM WITHIN SELECTION\" was chosen when checking for Duplicates, then " +
         self +
         u" will place the \"Summary_Report\" into 3 columns as usual. However, to expand the reported duplicates "
         u"into the same amount of Items and columns as in the original selection, select the third column of the "
         u"summary, click Get/Test, switch to columnar display, and paste using \"PasteToCusor\". Note: If \"COMPARE "
         u"EACH ROW AS A SINGLE ITEM WITHIN SELECTION\" was chosen when checking for Duplicates, and if Quillary's "
         u"Window is set to columnar, Excel's Paste will paste comma delimited Items into the same amount of columns "
         u"as the original selection." +
         kCr + bar +
         u"\u00BB Pasting \"Compare2/Uniques\" Results when \"COMPARE EACH ROW AS A SINGLE ITEM WITHIN SELECTION\" "
         u"has been chosen." +
         cr2 +
         u"If you use Excel to paste comparison results, all will be pasted into a single column and there may be "
         u"special characters included that Quillary uses to join Items and Cells." +
         cr2 + u"However, if you use Quillary's " + self +
         u" , all will be pasted safely and correctly as text into the same arrangement of columns and cells as the "
         u"original selection (the special characters used to join Items and Cells will have been removed)." +
         cr2 +
         u"After pasting one of Quillary's Windows to the worksheet, click Quillary's other window to activate it, "
         u"and then use this action to also safely paste those results." +
         kCr + bar + u"NOTES:" + kCr + mode +
         u" only pastes Items shown in Quillary's Active Window and not their count - regardless of the Paste_Type "
         u"option setting." +
         cr2 +
         u"Often, it is safe to use Excel's Edit>Paste directly without the problem of unintentional formulas being "
         u"pasted. You can do that safely without any special steps if you are sure that Item names do not begin "
         u"with characters which Excel considers to be formula characters (eg. \" +-=$%@( \" ). You can provide even "
         u"more safety if you first select the destination area (e.g. a whole blank worksheet) and use Excel's menu "
         u"to Format>Cells>Number>Text. After pasting, you can change the format back to \"GENERAL\" (all cells "
         u"pasted as text will remain as text unless you edit their cell). This is not a solid work around. When in "
         u"doubt, it is best to use Quillary's Paste methods. Also, be aware that if Items do begin with a formula "
         u"character and if there are more characters in that cell than Excel's maximum formula size (255 long for "
         u"pre-Excel 2007), Excel will give a warning message.";
}

// Both numbers pass through the "##,##0" format, so 40000 characters and 3 rows read "40,000" and
// "3". `characters` is a double because the caller passes a text length less a row count.
Text LongLineCount(double characters, std::int64_t rows) {
  // Format takes a double here, so the row count is converted before formatting.
  return u"There are " + vba::Format(characters, u"##,##0") +
         u" text characters to attempt to paste into a single cell. But they will use " +
         vba::Format(static_cast<double>(rows), u"##,##0") + u" rows instead.";
}

// The count goes through IntegerText rather than the "##,##0" format, so 1200 filled cells read
// "1200" with no thousands separator.
Text FilledCells(std::int64_t filled) {
  return u"There are " + vba::IntegerText(filled) + u" cells that have data which would be overwritten.";
}

// Returns the TRAVEL and ONCE notes for "Subtract Display V", with `rows` being the rows of the
// first selected area. The result begins with host::kParagraph, because SubtractDialogText appends
// its notes with no break of its own.
Text TravelNotes(TextView quotedMode, long rows) {
  const Text mode(quotedMode);
  Text t = host::kParagraph;
  t += u"TRAVEL: Processing continues downward applying the same size/shape selection until an all-empty area is "
       u"encountered.";
  // Also carries the abort hint, then a row of bars that sets the notes apart from the sentence
  // about the selection.
  t += u"\rONCE: Processes only the current selection.\rCANCEL: To abort.\r\rUse the Ctrl key to Abort during "
       u"processing.\r\r|||||||||||||||||||||||\r";
  t += u"You have selected ";
  // Only more than one row gets the short sentence. One row, and also zero or a negative count,
  // gets "one row." followed by the suggestion to use "Subtract >" instead; for example, rows = 1
  // takes that second branch.
  t += rows > 1 ? u"more than one row."
                : u"one row.\rConsider selecting all rows of interest and then use the \"Subtract >\" Action instead "
                  u"for simpler performance.";
  t += host::kParagraph;
  // This paragraph runs straight into the mode name on the next line, so it ends with "After the "
  // and its trailing space.
  t += u"This process evaluates an area the size of your initial selection, puts the result to its right, and steps "
       u"downward to an area of the same size and checks whether it is all-empty. When an all-empty area is "
       u"encountered, you will be asked if the process should continue. You can prevent the process from pausing to "
       u"ask that question before reaching the end of the list by copying a unique string of characters into the "
       u"clipboard, select the area of interest, use Excel's Edit>GoTo>Special>BLANKS to limit the selection to only "
       u"empty cells, and then paste the unique string of characters. After the ";
  // The mode is named once more here, at the end of the notes.
  t += mode + u" process completes, use Excel's Find and Replace to remove that unique string.";
  return t;
}

// Assembles the confirmation shown before a subtraction: the question, the explanation, the
// caller's `notes`, then a NOTES section on preparation, input verification and confirming the
// output.
Text SubtractDialogText(TextView quotedMode, TextView notes) {
  const Text mode(quotedMode);
  // The mode opens the question; the Undo warning follows on its own line.
  Text t = mode + u" has been initiated.  OK To Subtract Items in Quillary's Active Window from the selection?";
  t += u"\rExcel's Undo will not revert this!";
  t += host::kParagraph;
  // The wording fixes where the result goes: one new list in the column to the right of the
  // selection.
  t += u"A new list will be created to the right of your selection which will OMIT all Items presently shown in "
       u"Quillary's Active Window. If the column to the right of your selection is not empty, insert an empty column "
       u"there to receive the new resulting list (Right-click the column identifier letter and \"Insert\").";
  t += host::kParagraph;
  // The CountIndex# advice matters here because only that mode can remove Items that sit inside
  // hyphenated Index ranges.
  t += u"This eliminates error prone hand editing, and eliminates having to spend time manually looking for each Item "
       u"that needs edits. For example, use this to create accurate \"Assembly Option Lists\". To do this, first "
       u"provide Quillary with a copy of a Master List that includes all possible components. Then from that list, in "
       u"a single pass, automatically Subtract all Items not belonging to a particular assembly. When Subtracting "
       u"from Items which have been defined using hyphenated Index ranges, be sure to use the CountIndex# Mode so that "
       u"Items within hyphenated ranges can be removed.";
  t += host::kParagraph;
  // Counts of the remaining Items are not produced by this action; the text points to "Paste >"
  // with PasteType set to Count.
  t += u"To generate new counts of remaining Items, select the newly created list and use Quillary's \"Paste >\" "
       u"after setting \"PasteType\" to \"Count\".";
  // The notes follow the paragraph before them with no separator, so any break before them has to
  // come from the notes themselves. TravelNotes starts with one; ItemModeNote does not.
  t += notes;
  // The underscore rule and the NOTES heading, each followed by a carriage return, mirror the
  // section breaks used in PasteHelpText.
  t += u"\r_______________________\rNOTES\r";
  t += u"Prior to initiating this Action, put one or more Item names into a spare cell or select an existing cell "
       u"which contains Items to be removed from the list. Use Get/Test to bring the Items into Quillary's Window. "
       u"When this Action is applied, a new list is generated that does not include the Items originally loaded into "
       u"Quillary's active window.";
  t += host::kParagraph;
  // Says why only the relevant columns should be selected: every result lands in a single column
  // to the right.
  t += u"Select only the columns which might contain the Item(s) of interest since all results will be placed into a "
       u"single column to the right. When the processing has completed, you can copy the results along with any "
       u"other related columns of interest to another area of the same worksheet or to another worksheet.";
  t += host::kParagraph;
  // The two modes named here give the two ways to check the input before subtracting.
  t += u"Input Verification: It is recommended to verify the integrity of the original input list prior to using "
       u"this Action. Do this by selecting all of the Items of interest and either use Quillary's IgnoreIndex# Mode "
       u"with the Sort/Duplicates option enabled, or use the CountIndex# Mode. It is usually best to remedy any "
       u"reported problems before proceeding.";
  t += host::kParagraph;
  t += u"Output Result Confirmation: There are different methods to confirm that the results are as expected. You "
       u"can select the Original Input Items of interest and then make an additional selecton of the Output Result "
       u"Items (use the Ctrl key). Then use Quillary's ";
  // The Compare2 mode's display text is looked up and quoted, so the sentence names that action
  // the same way the mode list does.
  t += Quoted(host::ModeText(host::ModeId::kCompare2));
  // The second confirmation method reverses the subtraction: subtracting the output from the input
  // should leave exactly the Items that were removed.
  t += u" Action. Or use Quillary's \"Subtract\" button to subtract the Output Result Items from the Original Input "
       u"Items to see that the Items remaining in Quillary's Window are the identical Items which were specified to "
       u"be removed.";
  return t;
}

// A single sentence chosen by `ignoreIndex`, with no leading or trailing break.
Text ItemModeNote(bool ignoreIndex) {
  // True gives the IgnoreIndex# sorting advice; false says CountIndex# sorts the Items before
  // placing them in one cell to the right.
  return ignoreIndex ? u"IgnoreIndex# is enabled. Make the appropriate selections for Sorting to get the results that "
                       u"you expect."
                     : u"CountIndex# Mode is enabled. Items will be sorted before being placed into a single cell to "
                       u"the right of your selection.";
}

}  // namespace quillary::drivers::msg
