// The texts of the block engine's messages, questions and captions that only the engine
// and its tests read; those other modules read too are in blocks/messages.h.
#pragma once

#include <cstddef>

#include "blocks/messages.h"
#include "platform/runtime/value.h"
#include "sheets/messages.h"

namespace quillary::blocks::msg {

// The paragraphs of the engine's messages, after the title "( mode ): ".
inline constexpr char16_t kOneAreaMsg[] = u"You have selected more than one area.";
inline constexpr char16_t kOneAreaMsg2[] = u"Only one selection is permitted for this process.";
inline constexpr char16_t kOneAreaMsg3[] = u"Please re-select only one area.";
inline constexpr char16_t kSingleRowNotice[] =
    u"SPECIAL MODE NOTICE: You have selected only a single row and you chose to compare whole rows within your "
    u"selected size/shape. Because you need two or more rows within your selection to make it possible to compare "
    u"rows, this is an invalid choice. Please select more than a single row to use this combination of options.";
// The three ways out of a result too long for one cell: the advice that ends the
// overflow message (the hint on the main form's message line: messages.h).
inline constexpr char16_t kAdviceExpandRanges[] =
    u"Try again without Expand Ranges enabled, or try using Quillary's Cell^Col, or try pasting to multiple cells "
    u"using Excel's Edit>Paste, or paste them to another application.";
inline constexpr char16_t kAdviceIgnoreIndex[] =
    u"Try using Quillary's Cell^Col, or try pasting them to multiple cells using Excel's Edit>Paste, or paste them to "
    u"another application.";
inline constexpr char16_t kAdviceCountIndex[] =
    u"Try again with IgnoreIndex# enabled, or try using Quillary's Cell^Col, or try pasting to multiple cells using "
    u"Excel's Edit>Paste, or paste them to another application.";

// The start checks' notices and question (start_checks.cpp). `tagCaption`, `joinCaption`:
// the captions of the main form's duplicate tagging and of the compare dialog's
// JoinCells; `shownMode`: the mode with "_" shown as a blank.
Text SpecialModeNotice(TextView tagCaption, TextView shownMode, bool counts, TextView joinCaption);
Text ActionListNotice(TextView shownMode, TextView actionList, bool subtractButton);
Text TravelOrOnceQuestion(TextView shownMode, bool ignoreIndex);

// The status bar while the block travels: `rows` travelled so far.
Text TravelProgress(TextView mode, long rows);
// A fault in CountIndex#: the question whether to go on (before the title).
Text FaultQuestion(TextView faultMsg);
// The count label after a Subtract Display run.
inline constexpr char16_t kSubtractDisplayCount[] = u"Count= N/A (PasteSubtract)";
// The result too long for one cell: staged into more than one row (`length`
// characters), or cut short in the cell at `address`, which kept `kept` of `length`.
// `quotedMode`: the mode with "_" shown as a blank, between quotation marks.
Text StagedOverflow(TextView quotedMode, std::size_t length);
Text CutOverflow(TextView quotedMode, TextView address, std::size_t length, std::size_t kept);

// The paragraphs of the writer's messages, after the title "( mode ): ".
inline constexpr char16_t kHiddenColumnMsg[] = u"The Destination column is hidden.";
// After the mode (with blanks for "_") between quotation marks.
inline constexpr char16_t kHiddenColumnMsg2[] =
    u" will not paste results into a hidden Destination Column (although Results CAN be pasted into hidden Rows).";
inline constexpr char16_t kHiddenColumnMsg3[] =
    u"Please unhide the Destination column to the right of the selection and try again.";
inline constexpr char16_t kHiddenColumnMsg4[] =
    u"To unhide a column, Left-click a column identifier letter and drag to select multiple columns that border both "
    u"side of the hidden column(s). Right-click one of those column identifier letters and \"Unhide\".";
// The destination guard's texts it shares with the hyperlink actions (sheets/), and its
// own.
using sheets::msg::kActionTerminated;
using sheets::msg::kDestinationFilled;
using sheets::msg::kDestinationFilled2;
using sheets::msg::kDestinationProtected;
inline constexpr char16_t kMergedMsg[] = u"Destination is a Merged Cell - Can not write.";
inline constexpr char16_t kDestinationFilled3[] =
    u"To avoid overwriting any data, Cancel and then Right-click the column identifier letter and \"Insert\" a new "
    u"column.";
inline constexpr char16_t kDestinationFilled4[] =
    u"To quickly clear previously pasted data when none of the contents of this column are needed, Cancel and then "
    u"either Left-click the column identifier letter and press the \"Delete\" key, or Right-click the column "
    u"identifier letter and click \"ClearContents\".";
inline constexpr char16_t kMergedEraseMsg[] =
    u"MERGED CELL in the destination area next to your selection - Can not erase or write.";
inline constexpr char16_t kMergedEraseMsg2[] =
    u"The results for this current selection size/shape have not been updated. This Action has been terminated.";
// The writer's stops at the sheet's edges: `columns` the sheet's columns, `rows` the row
// limit.
Text NoColumnsBeyond(long columns);
Text RowLimitHalt(long rows);

}  // namespace quillary::blocks::msg
