// The texts of the inline actions' messages: headlines (after the title with the mode)
// and paragraphs, each written once here for the code and its tests. Their words as the
// user reads them: tests/scenarios/actions/.
#pragma once

#include "platform/runtime/value.h"
#include "sheets/messages.h"

namespace quillary::actions::msg {

// Hard line breaks ("Wrap Text||  Clear", "Hyperlink|| ReplaceWith").
inline constexpr char16_t kLineBreaksFound[] = u"HARD LINE-BREAKS have been found within the selected cells.";
inline constexpr char16_t kLineBreaksLookLikeSquares[] =
    u"Hard Line-Breaks appear as small squares within the text when the text is NOT wrapped.";
inline constexpr char16_t kUnwrapKeepsLineBreaks[] = u"Excel's UnWrap does not remove hard line-breaks.";
inline constexpr char16_t kLineBreaksToCommas[] =
    u"Choose YES if you would like Quillary to use a COMMA (Quillary's Item delimiter) as a replacement for EVERY "
    u"hard line-break found within your WHOLE selection.";
inline constexpr char16_t kLineBreaksKept[] = u"Choose NO to leave hard line-breaks unaltered.";
inline constexpr char16_t kNoLinkWithLineBreaks[] =
    u"A Hyperlink can NOT be created for a cell containing Hard Line-Breaks. Even if the Hard Line-Breaks are "
    u"removed, the resulting text might not be useful as a hyperlink.";
inline constexpr char16_t kNoticeOnce[] =
    u"Click OK to continue. This message will not be displayed again until after this action finishes.";

// "PAINT TABLE Format": the confirmation on the big message form, a line each after its
// opening (which follows the mode in double quotes).
inline constexpr char16_t kPaintInitiated[] =
    u" has been initiated.   OK To PAINT Formatting?    Excel's Undo will not revert this!";
inline constexpr const char16_t* kPaintLines[] = {
    u"For each cell selected, this Action will; paint Borders around, Align text to the Top, auto-Size.",
    u"OK: the selected cells will auto-Wrap their text.",
    u"OK NoTextWrap: the selected cells will NOT wrap their text.",
    u"",
    u"Row Heights will be auto-sized to fit tallest cell of the row.",
    u"Column Widths will be auto-sized to fit the longest text within the selection.",
    u"Column widths will be reduced to 60 if wider.",
    u"Merged cells within the selection will be unmerged.",
};
// Followed by the "Wrap Text||  Clear" action's name (with ":") in double quotes and ".".
inline constexpr char16_t kPaintUnwrapOtherwise[] = u"Text can also be unwrapped with the Action ";
// The caption of the big message form's option button while it asks.
inline constexpr char16_t kNoTextWrapButton[] = u"OK NoTextWrap";

// The justify actions.
inline constexpr char16_t kMergedCellMet[] =
    u"There is a merged cell within your selection. This process will not shift merged cells.";
inline constexpr char16_t kActionAborted[] = u"This action has aborted.";
// Followed by the paint-table action's name in double quotes and kUnmergeBy2.
inline constexpr char16_t kUnmergeBy[] = u"Please unmerge the offending cell. Consider umerging all cells. Quillary's ";
inline constexpr char16_t kUnmergeBy2[] = u" action will unmerge cells.";

// A new text too long for a cell.
inline constexpr char16_t kOverflow[] =
    u"Overflow >32,760 text characters. Excel's text length limit has been exceeded.";
// kOverflowCount, the length ("##,##0"), kOverflowCount2.
inline constexpr char16_t kOverflowCount[] = u"There would be ";
inline constexpr char16_t kOverflowCount2[] =
    u" text characters to be put into the cell being processed. This cell's prior content will not be modified.";

// The prefix actions' faults.
inline constexpr char16_t kFirstItemFault[] =
    u"The first Item name in each selected cell must consist of an alpha prefix and an index number.";
inline constexpr char16_t kFirstItemFault2[] =
    u"If necessary, manually edit the first Item name so that it has an alpha prefix and an index number (e.g. R1) "
    u"and re-apply this action.";
inline constexpr char16_t kMixedPrefixFault[] = u"RefDes prefixes within one cell must all be the same.";
inline constexpr char16_t kMixedPrefixFault2[] =
    u"Manually correct any unintentional extra spaces within Item names and correct any missing commas between "
    u"Items.";
inline constexpr char16_t kContinueWithOthers[] = u"OK to Continue with other cells selected?";

// "Comma Space||  Set": the parentheses question.
inline constexpr char16_t kParentheses[] =
    u"There are Parenthesis within the selected content which might be used as delimiters. ";
inline constexpr char16_t kParentheses2[] =
    u"Would you like Quillary to replace ALL parenthesis found within your selection with a comma (Quillary's "
    u"delimiter)?";

// The hyperlink actions. kNoRoomRight, the sheet's column count, kNoRoomRight2.
inline constexpr char16_t kNoRoomRight[] = u"Cannot put result beyond ";
inline constexpr char16_t kNoRoomRight2[] = u" columns.";
using sheets::msg::kActionTerminated;
using sheets::msg::kDestinationFilled;
using sheets::msg::kDestinationFilled2;
using sheets::msg::kDestinationProtected;
inline constexpr char16_t kDestinationFilled3[] =
    u"To avoid overwriting any data, Cancel and then Right-click the column identifier letter and choose "
    u"\"Insert\" to put an empty column in its place.";
inline constexpr char16_t kDestinationFilled4[] =
    u"To quickly clear previously pasted data when none of the contents of this column are needed, Cancel and then "
    u"either Left-click the column identifier letter and press the \"Delete\" key, or Right-click it and choose "
    u"\"ClearContents\".";

// The status bar's caption after the mode while an inline action walks the cells.
inline constexpr char16_t kProgress[] = u" Progress: ";

// ----- the result-sheet actions -----

// What a result sheet's name ends with when its run did not complete.
inline constexpr char16_t kFailedSheetSuffix[] = u"-Err";

// "Shortcut to bold one cell: ..." naming `mode`.
Text BoldShortcut(TextView mode);
// REDUCE Rows to One refused in CountIndex# mode, and with the duplicate tagging on
// (`tagCaption`, `sortCaption`: the main form's options), after the title.
inline constexpr char16_t kIgnoreIndexRequired[] =
    u"This action must use IgnoreIndex# Mode because the conversion would most likely be aborted if CountIndex# Mode "
    u"were used (due to very specific rules being applied in CountIndex# Mode).";
inline constexpr char16_t kIgnoreIndexRequired2[] = u"Please make the appropriate choice for that option.";
Text TagDuplicatesRefused(TextView tagCaption, TextView sortCaption);

// The batch writer's messages (headline, then paragraphs).
inline constexpr char16_t kInProgress[] = u"TRANSLATION IN PROGRESS.";
// The output needs more columns (or rows) than the sheet has; with `boldAdvice`, the
// advice to bold a cell first.
Text NoColumnsForOutput(bool boldAdvice);
Text NoRowsForOutput();
inline constexpr char16_t kOutputOverwrites[] =
    u"If you select OK, some existing contents to the right of the selected area will be overwritten.";
inline constexpr char16_t kOutputOverwrites2[] = u"OK to continue and overwrite anyway?  Undo won't revert it!";
inline constexpr char16_t kOutputRefused[] = u"Translation aborted.";
inline constexpr char16_t kOutputRefused2[] = u"Output has been stopped before overwriting the contents at the cursor.";
inline constexpr char16_t kWriteError[] = u"Error writing to cell.";
inline constexpr char16_t kWriteError2[] =
    u"This is an unanticipated Fault that might be caused by low memory resources.";
inline constexpr char16_t kWriteError3[] =
    u"If there are indications that resources are low, please save your work and close Excel. Save any open files for "
    u"other applications as well and close them. You might want to reboot the computer. If resources are getting low, "
    u"do not have other large applications open.";
inline constexpr char16_t kWriteError4[] = u"The process has been ABORTED before completion.";
// The sort step finds no column for its copy of the Items.
inline constexpr char16_t kSortAborted[] = u"Translation Aborted.";
Text NoColumnsForSort();
// The Items column's header, and the header that stands in the first column when the
// Items column was left out because it is empty.
inline constexpr char16_t kItemsHeader[] = u"Reference";
inline constexpr char16_t kNoItemsHeader[] = u"TitlesHere";

// A joined cell of the batch writer or of the netlist conversion longer than a cell
// holds: kSingleCellOverflow, SingleCellOverflowCount of its `length`, then
// kConversionCancelled. The count says how the text came together.
inline constexpr char16_t kSingleCellOverflow[] =
    u"Overflow >32,760 text characters. Excel's single cell text limit has been exceeded.";
enum class Joining {
  kMerge,     // the netlist conversion merges each net's nodes
  kCollapse,  // REDUCE Rows to One collapses a record's rows
};
Text SingleCellOverflowCount(std::size_t length, Joining joining);
inline constexpr char16_t kConversionCancelled[] = u"The conversion process has CANCELLED before completion.";

// ----- the result-sheet actions' questions -----

// The texts the row actions and the netlist conversion share.
inline constexpr char16_t kNewSheetAdded[] = u"The original list will remain intact and a new sheet will be added.";
inline constexpr char16_t kManyBold[] =
    u"More than one bolded cell was found in your selected area (possibly in empty cells).";
inline constexpr char16_t kBoldAdvice[] =
    u"Either, bold one cell that is representative of all parts where the location of the first reference designator "
    u"will be found. Use any part in the list for Bolding. Or, bold any cell in a column which changes only once for "
    u"each part (e.g. the part number) to identify new parts and to remove redundant rows of text.";
inline constexpr char16_t kNoBoldCell[] = u"NO CELL IS BOLDED.";
inline constexpr char16_t kNoBoldCancel[] = u"Choose NO to cancel. Then bold one cell.";
inline constexpr char16_t kUnfinishedImport[] =
    u"Data in the first column might appear as though it is in other columns if you did not finish importing it.";
inline constexpr char16_t kTextToColumnsAdvice[] =
    u"After bringing text into Excel, select the column of text to be spread out into multiple columns and choose "
    u"TextToColumns from Quillary's drop-down action list.";
inline constexpr char16_t kOkToContinue[] = u"OK to Continue?";
inline constexpr char16_t kCancelToAbort[] = u"Choose CANCEL if you want to Abort this action.";
// The output would need `needed` columns of the sheet's `sheetColumns`.
Text ColumnsNeeded(long needed, long sheetColumns);
Text FewerColumns(long needed);

// ----- EXPAND Row to Many -----

// The suffix of its sheet's name, its introduction, its page set-up question and its
// status bar captions, naming `mode`.
inline constexpr char16_t kExpandSheetSuffix[] = u"-Expanded";
Text ExpandIntroduction(TextView mode);
Text ExpandPageSetup(TextView mode);
inline constexpr char16_t kExpandScanProgress[] = u" ExpandRowsScan Progress: ";
inline constexpr char16_t kExpandProgress[] = u" ExpandRows Progress: ";
// Its questions and refusals, titled with `mode`.
Text ExpandSecondColumnEmpty(TextView mode);
Text ExpandManyBold(TextView mode);
Text ExpandNoBold(TextView mode);

// ----- REDUCE Rows to One -----

// The suffix of its sheet's name, its help on the styles (naming `mode`), its page set-up
// question and its status bar captions.
inline constexpr char16_t kReduceSheetSuffix[] = u"-Reduced";
Text ReduceStyleHelp(TextView mode);
Text ReducePageSetup();
inline constexpr char16_t kBoldSearchProgress[] = u" Bolded Cell Search Progress: ";
inline constexpr char16_t kReduceProgress[] = u" ReduceRows Progress: ";
// The big message form's buttons while it asks the style.
inline constexpr char16_t kIndentedButton[] = u"Indented";
inline constexpr char16_t kNameChangeButton[] = u"Name Change";
inline constexpr char16_t kAfterEmptyCellButton[] = u"After Empty Cell";
// Its refusals and questions (headline, then paragraphs).
inline constexpr char16_t kOneColumn[] = u"Only one column is selected.";
inline constexpr char16_t kOneColumn2[] =
    u"This action's usefulness is very limited when only one column is selected. Select at least two columns (even if "
    u"the second one is empty).";
inline constexpr char16_t kOneColumn3[] =
    u"With the Indented style a new part starts at each non-empty cell of the first column; with the Name Change style "
    u"a new part starts at each cell of the first column that differs from the one above it.";
inline constexpr char16_t kOneColumn4[] =
    u"Columns to the right of the first one should hold information about each part. Multiple rows can be used per "
    u"part.";
inline constexpr char16_t kOneColumn5[] = u"Please make another Selection which includes multiple columns.";
// kReduceSecondColumnEmpty, kUnfinishedImport, kTextToColumnsAdvice,
// kReduceSecondColumnEmpty2, kOkToContinue.
inline constexpr char16_t kReduceSecondColumnEmpty[] = u"The second column within your selection is completely empty.";
inline constexpr char16_t kReduceSecondColumnEmpty2[] =
    u"You can continue if you are converting multiple columns of data that happen to be missing the second column. "
    u"Entirely empty columns will be omitted in the output result.";
// kNoBoldCell, kReduceNoBold2, kReduceNoBold3, the bolding shortcut, kNoBoldCancel,
// kReduceNoBold5.
inline constexpr char16_t kReduceNoBold2[] =
    u"A bolded cell was NOT found in the selection. Bolding a cell indicates which column has cells with Items to be "
    u"joined into a single cell for each part, and which rows of text are redundant.";
inline constexpr char16_t kReduceNoBold3[] =
    u"Please refer to Quillary's HELP about bolding a cell to direct the translation process. ";
inline constexpr char16_t kReduceNoBold5[] =
    u"Choose YES to continue without joining Items or removing redundant text (only if bolding doesn't work well).";
inline constexpr char16_t kIndentedTopEmpty[] = u"You have chosen to reduce rows which have an Indented format.";
inline constexpr char16_t kIndentedTopEmpty2[] =
    u"With an Indented format the top cell in the first column selected must not be empty: the first row can not be "
    u"indented.";
inline constexpr char16_t kIndentedTopEmpty3[] = u"Please make a new selection.";
inline constexpr char16_t kBottomRowUsed[] = u"THE BOTTOM-MOST ROW OF THE WORKSHEET IS SELECTED AND HAS CONTENT.";
inline constexpr char16_t kBottomRowUsed2[] =
    u"A requirement of this action is that the bottom-most row of the worksheet can not be used.";
inline constexpr char16_t kBottomRowUsed3[] =
    u"Please make a selection which does not include the content presently in bottom-most row of the worksheet. ";
// kReduceManyBold, kManyBold, kBoldAdvice, the bolding shortcut.
inline constexpr char16_t kReduceManyBold[] = u"MORE THAN ONE CELL IS BOLDED.";
inline constexpr char16_t kCombinedUnsorted[] =
    u"You have chosen to collapse your selection and combine Items into a single cell. But SORTING has not been "
    u"enabled.";
inline constexpr char16_t kCombinedUnsorted2[] =
    u"To sort, use Quillary's IgnoreIndex# Mode along with the Sort option set.";
inline constexpr char16_t kCombinedUnsorted3[] =
    u"If the combined Items need sorting, it would be best to choose YES now (or else it would take a few extra steps "
    u"later).";
inline constexpr char16_t kCombinedUnsorted4[] =
    u"Choose YES if you want to use Quillary's Sort Mode to combined Items within their single cells.";
inline constexpr char16_t kCombinedUnsorted5[] = u"Choose NO if you want to proceed without sorting combined Items.";
// Too many output columns: kInProgress, ColumnsNeeded, FewerColumns, one of the two
// bolding advices, kTryCombining.
inline constexpr char16_t kBoldOtherCell[] =
    u"Also, you might be able to use less columns if you bold a different cell to consolidate Items differently.";
inline constexpr char16_t kBoldToConsolidate[] =
    u"Also, you would probably use less columns if you consolidate Items by bolding an appropriate cell. Bolding joins "
    u"many cells of Items (e.g. Reference Designators) into a single cell per part.";
inline constexpr char16_t kTryCombining[] =
    u"Try combining columns or rows containing data. Or try selecting less columns or rows.";
// A record's joined Items longer than a cell holds: ReduceOverflow naming `mode`, then
// the two paragraphs.
Text ReduceOverflow(TextView mode);
inline constexpr char16_t kReduceOverflow2[] =
    u"It will not be possible to reduce all rows of every record into single row records.";
inline constexpr char16_t kProcessCancelled[] = u"The process has CANCELLED.";

// ----- the netlist conversion -----

// The introduction on the big message form, naming `mode`.
Text NetlistIntroduction(TextView mode);
// The suffix of its sheet's name.
inline constexpr char16_t kNetlistSheetSuffix[] = u"-NetCnvrtd";
// Its questions and refusals (headline, then paragraphs).
inline constexpr char16_t kNodesUnsorted[] =
    u"It is often best to sort the NODES of a netlist so that they can be compared later. But NODE sorting has not "
    u"been enabled.";
inline constexpr char16_t kNodesUnsorted2[] =
    u"To sort NODES use Quillary's IgnoreIndex# Mode along with the Sort option set.";
inline constexpr char16_t kNodesUnsorted3[] = u"NET_NAMES are always sorted with this action.";
inline constexpr char16_t kNodesUnsorted4[] = u"Choose YES if you want to use Quillary's Sort Mode to sort NODES.";
inline constexpr char16_t kNodesUnsorted5[] = u"Choose NO if you want to proceed without sorting the NODES.";
inline constexpr char16_t kNoNetlistLines[] = u"The first column of the selection holds no netlist lines.";
inline constexpr char16_t kNoNetlistLines2[] = u"Select the cells of the netlist, beginning with its first net line.";
inline constexpr char16_t kReductionFailed[] =
    u"Error. An unexpected error occurred which is usually related to attempting to overwrite existing cell content.";
inline constexpr char16_t kReductionFailed2[] =
    u"But since the Report Sheet is a new worksheet of all empty cells, this error should not have occurred.";
// The page set-up question at the end, `cleanMode` in its title.
Text NetlistPageSetup(TextView cleanMode);

// ----- LastWord First -----

// The help text of its dialog, naming `mode`.
Text LastWordHelp(TextView mode);
// The big message form's option button while it asks.
inline constexpr char16_t kFilterButton[] = u"Filter";
// Its refusals and its question (headline, then paragraphs). LastWordNoRoom2: the sheet
// has `sheetColumns` columns and the output would reach `lastColumn`.
inline constexpr char16_t kLastWordNoRoom[] =
    u"The output results would be pasted into the same amount of empty cells to the right of your selection as there "
    u"are in your selection.";
Text LastWordNoRoom2(long sheetColumns, long lastColumn);
inline constexpr char16_t kLastWordLocked[] =
    u"The Worksheet is Protected and there are cells in the area to the right of this selection which are Locked.";
inline constexpr char16_t kLastWordLocked2[] = u"This Action will NOT execute.";
// kLastWordMerged, kActionAborted, LastWordUnmerge.
inline constexpr char16_t kLastWordMerged[] =
    u"There is a merged cell in the destination area. This process will not place results into merged cells.";
Text LastWordUnmerge();
inline constexpr char16_t kLastWordFilled[] =
    u"The output results would be pasted into same amount of cells to the right of your selection as there are in "
    u"your selection.";
inline constexpr char16_t kLastWordFilled2[] =
    u"But there some cells to the right that are not empty and will be overwritten if you select OK.";
inline constexpr char16_t kLastWordFilled3[] = u"Choose OK to overwrite, or choose CANCEL to abort.";
// The status bar's caption while it turns the cells.
inline constexpr char16_t kLastWordProgress[] = u" LastWordFirst Progress: ";

}  // namespace quillary::actions::msg
