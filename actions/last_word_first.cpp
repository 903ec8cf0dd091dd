/*
 * Reverses the word order of cell texts and writes the results into a block of the same size
 * directly to the right of the first selected area. LastWordFirst does the text work: it lays the
 * words out last first, and a filter string of comma-bracketed entries turns on a name mode that
 * drops those entries, spaces periods and commas, and turns "and"/"&" into person separators.
 * Turn::Run keeps a strict order. It checks room and locked cells, shows the help dialog, reads
 * the filter, refuses merged output cells and asks before overwriting. Then it walks the source
 * column by column through sheets::HeldCells. Cells holding text are turned one at a time, and
 * each run of empty cells clears its targets in one call.
 */
#include "actions/last_word_first.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "actions/internal/run.h"
#include "host/callbacks.h"
#include "host/screen.h"
#include "host/text_replace.h"
#include "items/list_sheet.h"
#include "platform/excel/excel.h"
#include "platform/runtime/error.h"
#include "platform/runtime/text_order.h"
#include "platform/runtime/vba.h"
#include "sheets/held_cells.h"

namespace quillary::actions {

namespace {

using host::State;
namespace msgbox = host::msgbox;

// Stands in for the period of "M.D" and "PH.D" while the other periods get a blank.
constexpr char16_t kPeriodMark = u'\x1F';

bool Contains(TextView text, TextView part) { return text.find(part) != TextView::npos; }

// An empty `end` always matches, and a `text` shorter than `end` never does.
bool EndsWith(TextView text, TextView end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

Text RawTitled(const State& s, TextView headline, std::initializer_list<TextView> paragraphs) {
  return internal::ActionMessage(s, internal::TitleForm::kRaw, headline, paragraphs);
}

// Joins the paragraphs with '\r' between them, with none before the first or after the last, and
// quotes the mode's text wherever it appears.
Text HelpText(const State& s) {
  const Text mode = u"\"" + s.request.vbaMode.Text() + u"\"";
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

// "," & each selected entry of the filter list & ",".
Text TitleFilterOf(const State& s) {
  forms::Control& list = s.Control(host::ctl::lastword::kRemoveStringsList);
  // The leading "," means that with nothing selected the filter is just ",", which LastWordFirst
  // reads as filter off. Selecting "Mr" and "Mrs" gives ",Mr,Mrs,", so a lookup of ",word,"
  // matches whole entries only.
  Text filter = u",";
  for (long i = 0, n = list.ListCount(); i < n; ++i) {
    if (!list.Selected(i)) continue;
    filter += vba::CStr(list.List(i));
    filter += u',';
  }
  return filter;
}

// Runs one LastWordFirst request on the state it is given; Run is the only entry and returns to
// the main form on each refusal or cancel.
class Turn {
 public:
  explicit Turn(State& s) : s_(s) {}

  void Run() {
    // Only the first area is used, and it is selected again so the selection shrinks to it.
    const xl::Range area = s_.App().ActiveWindow()->RangeSelection().Areas(1);
    area.Select();
    // Any other mode stops here, after the reselection and before any check or dialog.
    if (!s_.request.vbaMode.Is(host::ModeId::kLastWordFirst)) return;
    // Kept for the whole walk: when it is true, no alignment is written to the output.
    const bool formatProtected = host::SheetProtectedCheck(s_);
    xl::Worksheet& sheet = area.Parent();
    const long firstRow = area.Row();
    const long firstCol = area.Column();
    const long rows = area.RowsCount();
    const long cols = area.ColumnsCount();

    // Room first: the output block is read only once it is known to lie on the sheet.
    if (firstCol - 1 + 2 * cols > sheet.ColumnsCount()) {
      // The output would end at column firstCol + 2 * cols - 1; with firstCol 3 and cols 4 that is
      // column 10, refused on a sheet with fewer columns.
      Text tail = u"But there are only " + vba::IntegerText(sheet.ColumnsCount()) +
                  u" columns in the worksheet and this action would try to use out to " +
                  vba::IntegerText(firstCol + 2 * cols - 1) + u" columns. This is not possible.";
      return Refuse(RawTitled(s_,
                              u"The output results would be pasted into the same amount of empty cells to the right of "
                              u"your selection as there are in your selection.",
                              {tail}));
    }
    // The output has the source's rows and the next `cols` columns, so each source cell's target
    // lies exactly `cols` columns to its right.
    const xl::Range output =
        sheet.Range(sheet.Cells(firstRow, firstCol + cols), sheet.Cells(firstRow + rows - 1, firstCol + 2 * cols - 1));
    if (sheet.ProtectContents()) {
      const Variant locked = output.Locked();
      // Locked reads Null when the output mixes locked and unlocked cells, so a single locked cell
      // is enough to refuse.
      if (locked.IsNull() || vba::EqualsTrue(locked)) {
        return Refuse(RawTitled(s_,
                                u"The Worksheet is Protected and there are cells in the area to the right of this "
                                u"selection which are Locked.",
                                {u"This Action will NOT execute."}));
      }
    }

    // An answer of 0 ends the run with the main form shown and nothing written.
    if (!Dialog()) return host::ShowMainUserFormDLL(s_);
    const Text filter = TitleFilterOf(s_);

    // A merged cell anywhere in the output stops the run before any cell is written.
    if (HasMergedCell(sheet, output.FirstArea())) {
      return Refuse(RawTitled(
          s_, u"There is a merged cell in the destination area. This process will not place results into merged cells.",
          {u"This action has aborted.",
           u"Please unmerge the offending cell. Consider umerging all cells. Quillary's \"" +
               Text(host::ModeText(host::ModeId::kPaintTableFormat)) +
               u"\" action unmerges the cells of a selection and paints it as a table."}));
    }
    // Any value in the output asks first; OK goes on and overwrites, Cancel leaves the sheet
    // untouched.
    if (s_.App().WorksheetFunction().CountA(output) > 0) {
      const double answer = host::MsgBoxDLL(
          s_,
          RawTitled(s_,
                    u"The output results would be pasted into same amount of cells to the right of your selection as "
                    u"there are in your selection.",
                    {u"But there some cells to the right that are not empty and will be overwritten if you select OK.",
                     u"Choose OK to overwrite, or choose CANCEL to abort."}),
          msgbox::kOkCancel + msgbox::kInformation);
      if (answer == msgbox::kAnswerCancel) return host::ShowMainUserFormDLL(s_);
    }

    s_.RestartClock();
    host::ProgressBar progress(s_, u" LastWordFirst Progress: ");
    const xl::Area source = area.FirstArea();
    // The progress total is the source's cell count. `counter` advances by one per held cell and
    // by the length of each empty run, so it reaches the total at the end.
    const std::int64_t total = area.Count();
    std::int64_t counter = 0;
    // Down each column: the cells that hold something one by one, the empty ones
    // between them a run at a time (sheets::HeldCells); each target takes its source's
    // alignment.
    const auto target = [&](const xl::Area& from) {
      // Same rows, columns moved right by the width of the source.
      return xl::Area{from.row1, from.col1 + cols, from.row2, from.col2 + cols};
    };
    // A run of empty sources turns into nothing: its targets are cleared.
    const auto emptyRun = [&](long col, long fromRow, long toRow) {
      // Two held cells in adjacent rows leave an empty run with fromRow > toRow, which does
      // nothing and lets the walk go on.
      if (fromRow > toRow) return true;
      // A false step means the run was cancelled, and the caller stops at once.
      if (!progress.Step(counter, total)) return false;
      counter += toRow - fromRow + 1;
      const xl::Area run{fromRow, col, toRow, col};
      xl::Range(sheet, target(run)).ClearContents();
      if (!formatProtected) CopyAlignment(sheet, run, target(run));
      return true;
    };
    sheets::HeldCells held(sheet, source, sheets::WalkOrder::kByColumns);
    // `next` is shared by every column: held cells come column by column and top to bottom, so the
    // inner loop takes one column's cells and leaves `next` on the first cell of a later column.
    std::optional<xl::CellPos> next = held.From({source.row1, source.col1});
    for (long col = source.col1; col <= source.col2; ++col) {
      long row = source.row1;  // the first cell of the column not yet turned
      for (; next && next->col == col; next = held.After(*next)) {
        // Clears the targets of the empty cells above this held cell, back to the first row not
        // yet turned.
        if (!emptyRun(col, row, next->row - 1)) return host::ShowMainUserFormDLL(s_);
        if (!progress.Step(counter++, total)) return host::ShowMainUserFormDLL(s_);
        const xl::Range from = sheet.Cells(next->row, col);
        const xl::Range to = sheet.Cells(next->row, col + cols);
        const Text turned = LastWordFirst(items::CellText(from), filter);
        items::WriteText(to, turned);
        // An empty result still ends with the target cleared, so it holds nothing.
        if (turned.empty()) to.ClearContents();
        // The alignment variant goes through CDbl then CLng to become the number
        // SetHorizontalAlignment takes.
        if (!formatProtected) to.SetHorizontalAlignment(vba::CLng(vba::CDbl(from.HorizontalAlignment())));
        row = next->row + 1;
      }
      // The empty cells below the column's last held cell, down to the source's bottom row.
      if (!emptyRun(col, row, source.row2)) return host::ShowMainUserFormDLL(s_);
    }
  }

 private:
  void Refuse(const Text& message) {
    host::MsgBoxDLL(s_, message, msgbox::kInformation);
    host::ShowMainUserFormDLL(s_);
  }

  // Shows the help text with the option button captioned "Filter". Afterwards the option button
  // goes back to "Option" and is hidden, and the OK button's caption is set to "OK"; true unless
  // the answer is 0.
  bool Dialog() {
    forms::Control& option = s_.Control(host::ctl::bigmsg::kOptionButton);
    option.SetCaption(u"Filter");
    option.SetVisible(true);
    s_.Control(host::ctl::bigmsg::kText).SetValue(HelpText(s_));
    host::ScreenOn(s_);
    host::ShowBigMsgFormDLL(s_);
    host::ScreenRestore(s_);
    option.SetCaption(u"Option");
    option.SetVisible(false);
    s_.Control(host::ctl::bigmsg::kOkButton).SetCaption(u"OK");
    return s_.dialogs.BigMsgAnswer != 0;
  }

  static bool HasMergedCell(xl::Worksheet& sheet, const xl::Area& block) {
    const std::vector<xl::Area> merged = sheet.MergedAreas();
    // Merged areas of a single cell are ignored; only one spanning more than one cell stops the
    // run.
    return std::any_of(merged.begin(), merged.end(),
                       [&](const xl::Area& m) { return m.Cells() > 1 && m.Overlaps(block); });
  }

  // The cells of `to` take the horizontal alignment of the cells of `from` (a run down
  // one column, as high), a part of like cells at a time.
  static void CopyAlignment(xl::Worksheet& sheet, const xl::Area& from, const xl::Area& to) {
    const Variant alignment = xl::Range(sheet, from).HorizontalAlignment();
    // HorizontalAlignment reads Null when the run's cells differ. Then the run is halved until
    // each part agrees or is one row long; a mixed 5-row run splits into rows 1–2 and 3–5.
    if (!alignment.IsNull() || from.Rows() == 1) {
      xl::Range(sheet, to).SetHorizontalAlignment(vba::CLng(vba::CDbl(alignment)));
      return;
    }
    const long half = from.Rows() / 2;
    CopyAlignment(sheet, {from.row1, from.col1, from.row1 + half - 1, from.col2},
                  {to.row1, to.col1, to.row1 + half - 1, to.col2});
    CopyAlignment(sheet, {from.row1 + half, from.col1, from.row2, from.col2},
                  {to.row1 + half, to.col1, to.row2, to.col2});
  }

  // A reference: Turn must not outlive the State it was made with.
  State& s_;
};

}  // namespace

Text LastWordFirst(Text source, TextView titleFilter) {
  // A filter of one character or none (the "," of an empty selection) leaves only the plain
  // reversal; the filter and each word are folded the same way before comparing.
  const bool filterOn = titleFilter.size() > 1;
  const Text filter = text_order::Fold(titleFilter);
  // No-break spaces become blanks here, so they separate words.
  host::RplcHspace(source);

  // Periods get a blank after them, except inside "M.D" and "PH.D" (in any case).
  if (filterOn && Contains(source, u".")) {
    const Text upper = vba::UCase(source);
    for (TextView mark : {TextView(u"M.D"), TextView(u"PH.D")}) {
      for (std::size_t p = upper.find(mark); p != Text::npos; p = upper.find(mark, p + 1)) {
        // Marks the period of each match in `source` itself: index p + 1 for "M.D" and p + 2 for
        // "PH.D". The search runs on the upper-cased copy so that any case matches.
        source[p + mark.size() - 2] = kPeriodMark;
      }
    }
    host::ReplaceItRef(source, u".", u". ");
    // The marked periods return without a blank, so "J.Smith M.D" becomes "J. Smith M.D".
    host::ReplaceItRef(source, TextView(&kPeriodMark, 1), u".");
  }
  // The added blank ends the last word like the others and leaves one spare place at the front of
  // the output.
  source = vba::Trim(source) + u" ";
  // Line breaks become commas in both modes.
  host::ReplaceItRef(source, u"\n", u",");
  if (filterOn) {
    if (Contains(source, u" ,")) host::ReplaceItRef(source, u",", u", ");
    if (Contains(source, u",")) host::ReplaceItRef(source, u",", u", ");
    // Each comma now has a blank after it, so it stays on the end of its word; double blanks left
    // by the replacements are squeezed.
    host::ReplaceItRef(source, u"  ", u" ");
  }

  // The words, last first, each ending where the one before began: right to left in a
  // text of blanks as long as the source.
  const std::size_t length = source.size();
  Text turned(length, u' ');
  std::size_t end = length;  // the free end (exclusive)
  std::size_t pos = 0;
  while (pos < length) {
    std::size_t blank = source.find(u' ', pos);
    if (blank == Text::npos) blank = length;
    TextView word = TextView(source).substr(pos, blank - pos);
    pos = blank + 1;
    // Consecutive blanks give empty words, which take no room.
    if (word.empty()) continue;
    bool comma = false;
    if (filterOn) {
      while (!word.empty() && (word.front() == u'.' || word.front() == u',')) word.remove_prefix(1);
      while (!word.empty() && (word.back() == u'.' || word.back() == u',')) {
        // A trailing comma is remembered and written in front of the word, since after the
        // reversal it separates this word from the one now after it.
        if (word.back() == u',') comma = true;
        word.remove_suffix(1);
      }
    }
    if (word.empty()) continue;
    Text key = u",";
    key += text_order::Fold(word);
    key += u',';
    // A filtered word leaves its room blank; the Trim below removes those blanks.
    if (Contains(filter, key)) continue;
    const std::size_t size = word.size() + (comma ? 1 : 0);
    std::size_t at = end - size;
    if (comma) turned[at++] = u',';
    turned.replace(at, word.size(), word);
    // The min keeps the unsigned `end` from wrapping when the leftmost word has no blank before
    // it.
    end -= std::min(end, size + 1);
  }
  // Drops one leading blank, the room left by the blank added to the end of the source.
  if (!turned.empty() && turned.front() == u' ') turned.erase(0, 1);
  if (!filterOn) return turned;

  turned = vba::Trim(turned);
  const Text lower = vba::LCase(turned);
  if (EndsWith(lower, u" and")) turned.resize(turned.size() - 4);
  if (EndsWith(lower, u" &")) turned.resize(turned.size() - 2);
  if (!lower.empty() && lower.front() == u',') turned.erase(0, 1);
  // Each " and " becomes ", " in any case, and so does each " & " below, so the two people become
  // comma-separated parts.
  if (Contains(lower, u" and ")) host::ReplaceItRef(turned, u" and ", u", ", 1, -1, vba::kTextCompare);
  if (Contains(lower, u" & ")) host::ReplaceItRef(turned, u" & ", u", ");
  if (Contains(turned, u",")) {
    host::ReplaceItRef(turned, u", ,", u", ");
    host::ReplaceItRef(turned, u" ,", u", ");
    // A second person given by a first name only takes the first person's surname.
    const std::size_t pair = turned.find(u", ");
    const std::size_t firstBlank = turned.find(u' ');
    if (pair != Text::npos && pair > firstBlank) {
      const Text rest = turned.substr(pair + 2);
      if (!rest.empty() && !Contains(rest, u" ")) {
        turned = turned.substr(0, pair + 2) + turned.substr(0, firstBlank + 1) + rest;
      }
    }
  }
  return turned;
}

// Runs the whole action through ErrorTrail under the name "ReverseOrder".
void ReverseOrder(State& s) {
  ErrorTrail("ReverseOrder", [&] { Turn(s).Run(); });
}

}  // namespace quillary::actions
