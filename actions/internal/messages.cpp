#include "actions/internal/messages.h"

#include <vector>

#include "host/callbacks.h"
#include "host/modes.h"
#include "host/text_replace.h"
#include "platform/runtime/vba.h"

namespace quillary::actions::msg {

// ----- the result-sheet actions -----

Text BoldShortcut(TextView mode) {
  Text t =
      u"Shortcut to bold one cell: First select all cells to be processed. Then hold the Ctrl key and click only one "
      u"cell within that selection which you would like to bold. If you select more than one cell to be bolded, hold "
      u"Ctrl and click only one cell again. \"";
  t += mode;
  t += u"\" will unbold the first area and then bold the last cell selected automatically when started.";
  return t;
}

Text TagDuplicatesRefused(TextView tagCaption, TextView sortCaption) {
  Text t = u"This action must use IgnoreIndex# Mode *without* the \"";
  t += tagCaption;
  t += u"\" option. But the current option settings do not satisfy this requirement. Please change accordingly.";
  t += host::kParagraph;
  t += u"Be aware that the \"";
  t += sortCaption;
  t += u"\" option will be considered for the cells being grouped into one cell. Please make the appropriate choice "
       u"for that option.";
  return t;
}

namespace {

constexpr char16_t kTryConsolidating[] =
    u"Try consolidating columns or rows containing data or include less columns and/or rows in your selection.";

}  // namespace

Text NoColumnsForOutput(bool boldAdvice) {
  Text body = u"Not enough columns to support the translation.\r";
  if (boldAdvice) {
    body += u"Bold the 1st occurrance of a cell containing a reference designator and try again. Improves speed also.";
    body += host::kParagraph;
  }
  body += kTryConsolidating;
  return body;
}

Text NoRowsForOutput() { return u"Not enough rows to support the translation.\r" + Text(kTryConsolidating); }

Text NoColumnsForSort() { return u"Not enough columns to support the traslation.\r" + Text(kTryConsolidating); }

Text SingleCellOverflowCount(std::size_t length, Joining joining) {
  const bool merge = joining == Joining::kMerge;
  Text count = u"There are ";
  count += vba::Format(static_cast<double>(length), u"##,##0");
  count += u" text characters to put in a single cell. This probably occcured due to an attempt to ";
  count += merge ? u"merge" : u"collapse";
  count += u" down into a single cell large amounts of text from multiple cells. There is no alternative method for ";
  count += merge ? u"merging" : u"combining";
  count += u" this much text into a single cell other than reducing the amount of text.";
  return count;
}

// ----- the netlist conversion -----

Text NetlistIntroduction(TextView mode) {
  Text t = u"\"";
  t += host::ReplaceItVal(Text(mode), u"|| ", u":");
  t += u"\" has been initiated.   OK To Convert Netlist?";
  const Text sorted = u"NET_NAMES are always sorted when \"" + Text(mode) + u"\" is used.";
  const Text otherStyles =
      u"For netlists that are not in this style, Excel's Find and Replace can often bring them into it, or Quillary's "
      u"\"" +
      Text(host::ModeText(host::ModeId::kTextConverterImport)) + u"\" can split them into columns.";
  const Text split =
      u"Or split the lines into a net name column and node columns with TextToColumns, bold the first "
      u"node cell and use \"" +
      Text(host::ModeText(host::ModeId::kReduceRowsToOne)) + u"\" to gather each net onto one row.";
  for (TextView p : {
           TextView(u"The original list will remain intact and a new sheet will be added."),
           TextView(u"This will auto-convert a Telesis style netlist which has a format such that a line begins with a "
                    u"Name (called a Netname), followed by a semicolon and then at least one Item belonging to that "
                    u"Name (called a Node). Any additional rows of Items (Nodes) belonging to that same Name (Netname) "
                    u"must have more spaces at the beginning than the top-most row or else they must begin with a "
                    u"semicolon."),
           TextView(u"Example of Telesis style netlist showing locations of semicolons and commas (and/or delimiting "
                    u"spaces). Words can be anything:\rNAME_A; ITEMa1, ITEMa2\r;ITEMa3, ITEMa4\rNAME_B; ITEMb1, "
                    u"ITEMb2\rNAME_C; ITEMc1"),
           TextView(u"Select only the cells that should be sorted together (e.g. include all nets, exclude other "
                    u"statements). Convert dissimilar sections separately if necessary."),
           TextView(u"To sort nodes (for comparison purposes, for example), use Quillary's IgnoreIndex# Mode along "
                    u"with the Sort option set."),
           TextView(sorted),
           TextView(otherStyles),
           TextView(split),
       }) {
    t += host::kParagraph;
    t += p;
  }
  return t;
}

Text NetlistPageSetup(TextView cleanMode) {
  Text question = u"[Report Page Setup?]( ";
  question += cleanMode;
  question += u" ): Apply Quillary's default Printer Page_Setup?";
  question += host::kParagraph;
  question += u"While using the print preview, try changing Portrait/Landscape and Fit To Pages Width/Tall.";
  question += host::kParagraph;
  question += u"Choose NO if the worksheet has printer problems -- possibly due to a non-Excel generated worksheet.";
  return question;
}

// ----- LastWord First -----

Text LastWordHelp(TextView modeText) {
  const Text mode = u"\"" + Text(modeText) + u"\"";
  const Text and1 =
      u"When the word \"and\" or the character \"&\" stands between two people (e.g. a husband and wife), "
      u"both people are given the same surname. Applying " +
      mode + u" again to such a result gives each person first name then surname, separated by a comma.";
  const std::vector<Text> paragraphs = {
      mode + u" has been initiated.  OK To REVERSE the word order?  Excel's Undo will not revert this!",
      u"The output results will be pasted into same amount of cells to the right of your selection as there are in "
      u"your selection.",
      u"When no Filter items have been selected, this action reverses the order of all space delimited words WITHIN "
      u"each cell (last word will become first word, and first word will become last word). ",
      u"When any Filter item has been selected (used for names of people), this action reverses the order of all space "
      u"delimited AND comma delimited words WITHIN each cell (e.g., puts last name in front of first name). ",
      u"This Action is especially useful for adjusting lists of people's names that have both first and last name "
      u"within the same cell.",
      u"|||||||||||||||||||||||",
      u"EXAMPLES: \"Mr. John and Mrs. Mary Smith\" becomes \"Smith Mary, Smith John\".  \"a b c d\" becomes "
      u"\"d c b a\".",
      u"WHEN THE FILTER IS USED:",
      u"Click the Filter Button to choose which typical name titles and suffix should be removed (hold the Ctrl Key to "
      u"select individually). The result can then be sorted by first name or by last name, and full names can be "
      u"checked for duplicates.",
      u"Extra spaces and extraneous periods are removed. Hard line-breaks are considered to be the same as commas. "
      u"Cells "
      u"with formulas will not be modified.",
      and1,
      u"After using this action on peoples names, Quillary will be able to identify \"Smith John\" and \"John Smith\" "
      u"as duplicates when both name orders are present in a list.",
      u"As in the above example, when the word \"and\" is found without a comma before or after it, it is removed.",
      u"If there are three or more words in a cell but only the first word is followed by a comma, the last word of "
      u"the "
      u"cell is copied and given to the first word as well. \"Mary, John Q. Smith\" becomes \"Smith Q John, Smith "
      u"Mary\".",
      u"_______________________",
      u"NOTES",
      u"When multiple columns are selected, the cell order is not reversed -- only the order of words within each cell "
      u"is reversed.",
      u"To set the mode so that it reverses names of people properly, be sure to select at least one item to be "
      u"filtered even if it is not present within your selection.",
      u"_______________________",
      u"TIPS",
      u"It is often useful to preserve the unfiltered information within the original cells.",
      u"This action can be useful in conjunction with Quillary's Text Converter/Importer, which splits names and "
      u"addresses into columns first.",
      u"FOR ADDRESS LISTS: HIGHLIGHTING CELLS WHICH SOMEWHAT MATCH THE CELL ABOVE OR BELOW:",
      u"» Select whole columns by clicking the identifier letter at the top of a column (drag to select multiple "
      u"columns). Press Enter once to activate the cell in the second row. Click Excel's menu Insert>Conditional "
      u"Format.",
      u"» Use the following formula as condition_1 or 2:  =LEFT(A2,4)=LEFT(A3,4)",
      u"» Use the following formula as condition_2 or 3:  =LEFT(A2,4)=LEFT(A1,4)",
      u"» Click on each of those formulas, press F2, and change the column letter to that of the active cell and the "
      u"count of characters compared as needed.",
      u"» Click the Format button for the first condition and choose a background Pattern color (e.g. light yellow).",
      u"» Click the Format button for the second condition and choose a different background Pattern color (e.g. light "
      u"green).",
      u"» Sort the whole list of records and any cell which somewhat matches the cell beneath it will be highlighted "
      u"light yellow. The last cell which somewhat matches the cell above it will be highlighted light green.",
      u"» Visually examine other fields (columns) along the same records (rows) that have been highlighted to see if "
      u"they are in fact duplicates with only slight differences in spelling.",
      u"To highlight exact matches, for condition_1 or 2 use: =A2=A3.  For condition_2 or 3 use: =A2=A1.",
      u"NOTE: To copy these instructions, click to the far right of this box. Drag or use arrow keys to select text. "
      u"Copy (Ctrl+C) and Paste into Notepad or any application.",
  };
  Text t;
  for (const Text& p : paragraphs) {
    if (!t.empty()) t += u'\r';
    t += p;
  }
  return t;
}

Text LastWordNoRoom2(long sheetColumns, long lastColumn) {
  return u"But there are only " + vba::IntegerText(sheetColumns) +
         u" columns in the worksheet and this action would try to use out to " + vba::IntegerText(lastColumn) +
         u" columns. This is not possible.";
}

Text LastWordUnmerge() {
  return u"Please unmerge the offending cell. Consider umerging all cells. Quillary's \"" +
         Text(host::ModeText(host::ModeId::kPaintTableFormat)) +
         u"\" action unmerges the cells of a selection and paints it as a table.";
}

}  // namespace quillary::actions::msg
