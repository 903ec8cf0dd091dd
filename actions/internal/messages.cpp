/*
 * Builds the message texts that need parts known only at run time, such as a mode's name, a
 * caption, a count or a column number. Each function returns a new Text made by joining fixed
 * wording with those parts. The names of other actions come from host::ModeText, not from
 * literals. Most messages separate paragraphs with host::kParagraph. LastWordHelp joins its
 * paragraphs with a single '\r', and a few headlines end in a single '\r' to start a line within
 * the same paragraph.
 */
#include "actions/internal/messages.h"

#include <vector>

#include "host/callbacks.h"
#include "host/modes.h"
#include "host/text_replace.h"
#include "platform/runtime/vba.h"

namespace quillary::actions::msg {

// ----- the result-sheet actions -----

Text BoldShortcut(TextView mode) {
  // The first literal ends by opening a double quote, and the quote closes at the start of the
  // text added after `mode`. For a mode "X", the result reads ...cell again. "X" will unbold...
  Text t =
      u"Shortcut to bold one cell: First select all cells to be processed. Then hold the Ctrl key and click only one "
      u"cell within that selection which you would like to bold. If you select more than one cell to be bolded, hold "
      u"Ctrl and click only one cell again. \"";
  t += mode;
  t += u"\" will unbold the first area and then bold the last cell selected automatically when started.";
  return t;
}

// Two paragraphs joined by kParagraph. The first quotes the tagging option's caption and the
// second quotes the sort option's caption.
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

// The closing advice shared by the three out-of-space messages below. It is appended as the last
// line of each.
constexpr char16_t kTryConsolidating[] =
    u"Try consolidating columns or rows containing data or include less columns and/or rows in your selection.";

}  // namespace

// The headline ends in a single '\r'. With `boldAdvice`, the bolding advice and a paragraph break
// come between the headline and the shared advice; without it, the shared advice follows on the
// next line.
Text NoColumnsForOutput(bool boldAdvice) {
  Text body = u"Not enough columns to support the translation.\r";
  if (boldAdvice) {
    body += u"Bold the 1st occurrance of a cell containing a reference designator and try again. Improves speed also.";
    body += host::kParagraph;
  }
  body += kTryConsolidating;
  return body;
}

// kTryConsolidating is wrapped in Text so that + can join it to the literal on its left. Two plain
// char16_t arrays cannot be added.
Text NoRowsForOutput() { return u"Not enough rows to support the translation.\r" + Text(kTryConsolidating); }

Text NoColumnsForSort() { return u"Not enough columns to support the traslation.\r" + Text(kTryConsolidating); }

// The length is passed to vba::Format as a double with the "##,##0" pattern, so 40000 reads
// "40,000". kMerge words the text as "merge … merging", and kCollapse words it as "collapse …
// combining".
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

// ----- the result-sheet actions' questions -----

Text ColumnsNeeded(long needed, long sheetColumns) {
  // Both numbers are written as integers. For example, 300 and 256 give "requires 300 columns …
  // only 256 maximum columns".
  return u"The format of your input selection requires " + vba::IntegerText(needed) +
         u" columns be used in the output. But there are only " + vba::IntegerText(sheetColumns) +
         u" maximum columns in this version of Excel.";
}

// Repeats the column count from ColumnsNeeded, as the target for the user's changes.
Text FewerColumns(long needed) {
  return u"Examine your selection, and if possible, make modifications to decrease the output columns required by " +
         vba::IntegerText(needed) + u".";
}

// ----- EXPAND Row to Many -----

Text ExpandIntroduction(TextView modeText) {
  // The mode is copied into a Text once and used twice. The headline quotes it after ReplaceItVal
  // turns "|| " into ":". The netlist paragraph further down quotes it as given.
  const Text mode(modeText);
  Text t = host::Quoted(host::ReplaceItVal(mode, u"|| ", u":"));
  // A single '\r' keeps kNewSheetAdded in the headline's paragraph. The paragraph break then
  // starts the description.
  t += u" has been initiated.   OK To EXPAND Rows?\r";
  t += kNewSheetAdded;
  t += host::kParagraph;
  t += u"This will put each comma delimited Item into a row of its own together with any other information in the "
       u"original row within the selection. This is nearly the reverse of Quillary's ";
  // The reverse action is named unquoted, unlike the names in the netlist paragraph below.
  t += host::ModeText(host::ModeId::kReduceRowsToOne);
  t += u".\r\r";
  t +=
      u"If there is NO BOLDED cell within the selection, multiple Items within cells of the FIRST SELECTED COLUMN WILL "
      u"BE EXPANDED into their own row. The expanded Items will be in the first column of the resulting output "
      u"table.\r\r";
  t += u"If there is a SINGLE BOLDED cell within the selection, multiple Items within cells of THAT COLUMN WILL BE "
       u"EXPANDED into their own row. The expanded Items will be in the same relative column in the resulting output "
       u"table as in the original input list.\r";
  // The bar line and the underscore line set off the NOTE and TIPS sections, in the same way as in
  // ReduceStyleHelp.
  t += u"|||||||||||||||||||||||\rNOTE\r";
  t +=
      u"To properly expand hyphenated Indexed Items into multiple rows, you must first expand the Indexed Items within "
      u"their respective cells. Insert a column next to them and use the paste buttons Paste > or Paste V to make a "
      u"column of single Index Items without hyphens, then expand that column.\r";
  t += u"_______________________\rTIPS\r";
  t += u"Consider whether there might be advantages to re-arranging the columns prior to applying this action.\r";
  t += u"To rearrange columns (in the original input or in the output results), Right-click the column identifier, "
       u"choose Cut, then Right-click the column identifier where it should go and choose Insert Cut Cells.\r\r";
  t += u"FOR NETLISTS: If you bold a cell containing the Nodes of a NetName and select the NetName and Node columns, "
       u"you can use ";
  t += host::Quoted(mode);
  t += u" to put each node on it's own row along with its NetName. Do this for two netlist revisions and then use "
       u"Quillary's ";
  // Compare2 and NetlistConvert are named in quotes, as host::Quoted gives them.
  t += host::Quoted(host::ModeText(host::ModeId::kCompare2));
  t += u" Action to identify precisely which nodes have been modified between revisions. Nets can also be compared "
       u"whole, one row per net, after using Quillary's ";
  t += host::Quoted(host::ModeText(host::ModeId::kNetlistConvert));
  t += u" without Expanding them. A quick Summary Report can be generated highlighting all modified nets. ";
  t += u"After you sort the Summary Report primarily on the NetName and secondarily on the Tag, the old and new lines "
       u"appear one over the other. When the changed nodes of a net are hard to see, expand the Nodes and compare "
       u"again.";
  return t;
}

// The mode appears in the bracketed title exactly as passed. The four clean-up actions that follow
// are named by ModeText in this order: NumberValues, CommaSpaceSet, PrefixSet, PrefixClear.
Text ExpandPageSetup(TextView mode) {
  Text t = u"[Report Page Setup?]( ";
  t += mode;
  t += u" ): Translation Complete. Apply default Printer Page_Setup?\r\r";
  t += u"The new output results table is highlighted. The original input list is intact on its original sheet behind "
       u"the new small window.\r\r";
  t += u"To join multiple columns of cells in the new table, first rearrange them to be grouped together if necessary. "
       u"Then select the group on a single row and use Paste_V.\r\r";
  t += u"All numbers in the output results table have been converted to Text Numbers. To convert them to Number "
       u"Values, use Quillary's ";
  t += host::ModeText(host::ModeId::kNumberValues);
  t += u".\rTo clean up commas and spaces to reduce fault messages, use Quillary's ";
  t += host::ModeText(host::ModeId::kCommaSpaceSet);
  t += u".\rTo clean up missing prefixes for reference designators, use Quillary's ";
  t += host::ModeText(host::ModeId::kPrefixSet);
  t += u".\rTo remove prefixes after processing, use Quillary's ";
  t += host::ModeText(host::ModeId::kPrefixClear);
  t += u".\r\rChoose YES to apply Quillary's default Printer Page_Setup. Choose NO if there might be printer problems.";
  return t;
}

// Built from the shared texts in this order: kUnfinishedImport and kTextToColumnsAdvice on
// separate lines, then a paragraph, then kOkToContinue as its own last paragraph.
Text ExpandSecondColumnEmpty(TextView mode) {
  Text t = u"( " + Text(mode) + u" ): Note that the second column selected is completely empty.\r";
  t += kUnfinishedImport;
  t += u"\r";
  t += kTextToColumnsAdvice;
  t += host::kParagraph;
  t += u"It is NOT REQUIRED to select multiple columns to apply this action -- a single column can be Expanded if "
       u"there are multiple Items within single cells. Entirely empty columns will be omitted in the output result.";
  t += host::kParagraph;
  t += kOkToContinue;
  return t;
}

// Ends with BoldShortcut for the same mode, so the user is told how to leave only one bolded cell.
Text ExpandManyBold(TextView mode) {
  Text t = u"( " + Text(mode) + u" ): MORE THAN ONE BOLDED cell.";
  t += host::kParagraph;
  t += kManyBold;
  t += u"\r";
  t += kBoldAdvice;
  t += host::kParagraph;
  t += BoldShortcut(mode);
  return t;
}

// kNoBoldCancel and the YES line share the last paragraph, separated by a single '\r'. NO cancels
// and YES continues with the first column.
Text ExpandNoBold(TextView mode) {
  Text t = u"( " + Text(mode) + u" ): " + kNoBoldCell;
  t += host::kParagraph;
  t += u"A bolded cell was NOT found in the selection. Bolding a cell indicates which column has cells with lists of "
       u"Items to be expanded into separate rows for each.";
  t += host::kParagraph;
  t += u"If a bolded cell is not found, the first column will be used and that column will be put in the first column "
       u"of the resulting output table. ";
  t += host::kParagraph;
  t += BoldShortcut(mode);
  t += host::kParagraph;
  t += kNoBoldCancel;
  t += u"\r";
  t += u"Choose YES to continue without bolding a cell if the first column has comma separated lists.";
  return t;
}

// ----- REDUCE Rows to One -----

Text ReduceStyleHelp(TextView mode) {
  // The headline uses the mode with "|| " turned into ":", as in ExpandIntroduction.
  Text t = u"\"";
  t += host::ReplaceItVal(Text(mode), u"|| ", u":");
  t += u"\" has been initiated.   REDUCE ROWS based on WHICH STYLE?";
  // Every listed view is preceded by a paragraph break. The headline therefore stands alone, and
  // nothing trails the last entry. The views refer to static literals or to kNewSheetAdded, which
  // outlive the loop.
  for (TextView p : {
           TextView(kNewSheetAdded),
           TextView(u"1) AFTER EMPTY CELL:  A new Part/Record begins at the first cell holding content following an "
                    u"empty cell in the first column. Every row up to the next empty first cell belongs to it."),
           TextView(u"2) NAME CHANGE:  A new Part/Record begins at a cell with changed content in the first column. "
                    u"Rows whose first cell repeats the one above belong to the same Part/Record."),
           TextView(u"3) INDENTED: A new Part/Record begins at a non-empty cell in the first column. Rows with an "
                    u"empty first cell below it belong to the same Part/Record."),
           TextView(u"|||||||||||||||||||||||"),
           TextView(u"GROUPING ITEMS INTO A SINGLE CELL and COLLAPSING LIST (Bold one Cell):"),
           TextView(
               u"Bold the cell of the first Part/Record that holds its first Items (e.g. Reference Designators). "
               u"The Items of that column are joined into a single comma delimited cell for each Part/Record, and "
               u"the other rows of each Part/Record are collapsed into the columns of the bolded row, one line per "
               u"row, leaving out text that repeats the row above."),
           TextView(u"_______________________"),
           TextView(u"COLLAPSE LIST ONLY (Bold one cell in first column):"),
           TextView(u"Bolding a cell in the first column collapses each Part/Record into a single row without joining "
                    u"Items: every column keeps one line per row."),
           TextView(u"To list only unique rows, sort the list first and use the NAME CHANGE style with the bolded "
                    u"cell in the first column."),
           TextView(u"A single cell can show about 30 collapsed lines; longer records are better split before they "
                    u"are reduced."),
           TextView(u"TIPS"),
           TextView(u"Without a bolded cell the rows of each Part/Record are put side by side on one row."),
           TextView(u"NOTE"),
           TextView(u"Entirely empty columns are omitted in the output result."),
       }) {
    t += host::kParagraph;
    t += p;
  }
  return t;
}

// Takes no mode. It names REDUCE Rows to One itself through ModeText.
Text ReducePageSetup() {
  Text t = u"[Report Page Setup?]( ";
  t += host::ModeText(host::ModeId::kReduceRowsToOne);
  t += u" ): Translation Complete. Apply default Printer Page_Setup?";
  // The paragraphs that embed mode names are composed into named locals. The TextViews in the list
  // below then point into strings that live until the function returns.
  const Text numberValues =
      u"All numbers in the output results table have been converted to Text Numbers. To convert "
      u"them to Number Values, use Quillary's " +
      Text(host::ModeText(host::ModeId::kNumberValues)) + u".";
  const Text commaSpace = u"To clean up commas and spaces to reduce fault messages, use Quillary's " +
                          Text(host::ModeText(host::ModeId::kCommaSpaceSet)) + u".";
  const Text prefixSet =
      u"To clean up missing prefixes for Items with Index Numbers (e.g. Reference Designators), use "
      u"Quillary's " +
      Text(host::ModeText(host::ModeId::kPrefixSet)) + u".";
  const Text prefixClear =
      u"To remove prefixes after processing, use Quillary's " + Text(host::ModeText(host::ModeId::kPrefixClear)) + u".";
  // Same layout as ReduceStyleHelp: each paragraph follows a host::kParagraph, starting right
  // after the title question.
  for (TextView p : {
           TextView(u"The new output results table is highlighted. The original source data is intact on its original "
                    u"sheet behind the new small window."),
           TextView(u"To join multiple columns of cells in the new table, first rearrange them to be grouped together "
                    u"if necessary. Then select the group on a single row and use Paste_V."),
           TextView(numberValues),
           TextView(commaSpace),
           TextView(prefixSet),
           TextView(prefixClear),
           TextView(u"Choose YES to apply Quillary's default Printer Page_Setup. Choose NO if there might be printer "
                    u"problems."),
       }) {
    t += host::kParagraph;
    t += p;
  }
  return t;
}

// The aborted action is named by the quoted `mode`. The other paragraphs come from
// kReduceOverflow2 and kProcessCancelled.
Text ReduceOverflow(TextView mode) {
  return u"Overflow >32,760 text characters. Because Excel's text length limit has been exceeded, \"" + Text(mode) +
         u"\" has been aborted.";
}

// ----- the netlist conversion -----

Text NetlistIntroduction(TextView mode) {
  // The headline replaces "|| " with ":". The `sorted` paragraph below quotes the mode as passed,
  // separator and all.
  Text t = u"\"";
  t += host::ReplaceItVal(Text(mode), u"|| ", u":");
  t += u"\" has been initiated.   OK To Convert Netlist?";
  // This and the two texts after it are kept as named locals so that the list's TextViews stay
  // valid through the loop.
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
           TextView(kNewSheetAdded),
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

// `cleanMode` goes into the bracketed title as given, with no replacement, followed by three
// paragraphs.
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
  // The quoted mode is built once and used in the first paragraph and in the and/& paragraph.
  const Text mode = u"\"" + Text(modeText) + u"\"";
  const Text and1 =
      u"When the word \"and\" or the character \"&\" stands between two people (e.g. a husband and wife), "
      u"both people are given the same surname. Applying " +
      mode + u" again to such a result gives each person first name then surname, separated by a comma.";
  // Held as a vector of Text because two of the paragraphs are composed at run time. Literals
  // convert to Text on insertion.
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
    // The first paragraph is never empty, so a '\r' goes before each later paragraph and the text
    // has no leading or trailing break.
    if (!t.empty()) t += u'\r';
    t += p;
  }
  return t;
}

// The sentence that follows kLastWordNoRoom. For example, 256 and 300 read "only 256 columns … out
// to 300 columns".
Text LastWordNoRoom2(long sheetColumns, long lastColumn) {
  return u"But there are only " + vba::IntegerText(sheetColumns) +
         u" columns in the worksheet and this action would try to use out to " + vba::IntegerText(lastColumn) +
         u" columns. This is not possible.";
}

// The full sentence ends with the quoted name of the paint-table action. kUnmergeBy and
// kUnmergeBy2 in the header give the justify actions their version of it.
Text LastWordUnmerge() {
  return u"Please unmerge the offending cell. Consider umerging all cells. Quillary's \"" +
         Text(host::ModeText(host::ModeId::kPaintTableFormat)) +
         u"\" action unmerges the cells of a selection and paints it as a table.";
}

}  // namespace quillary::actions::msg
