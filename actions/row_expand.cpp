/*
 * Expands each row of the selection into one output row per comma-separated Item of its Items
 * column (the bolded cell's column, or else the first), repeating the row's other filled texts
 * beside each Item on a new result sheet. Expand::Run asks its questions in order (introduction,
 * empty second column, bold cell), then SetUp resets the run state in State::actions and the
 * ResultBuffer. ScanPass maps the selection columns that hold text to buffer columns, and
 * ExpansionPass fills the buffer and hands it to the result sheet in batches of 100 rows. Both
 * passes read only the cells that hold something, row by row in order. Any refusal or failed step
 * ends in Fail; a completed run ends in Close.
 */
#include "actions/row_expand.h"

#include <optional>
#include <utility>
#include <vector>

#include "actions/internal/row_actions.h"
#include "actions/result_buffer.h"
#include "host/callbacks.h"
#include "host/screen.h"
#include "host/text_replace.h"
#include "items/list_sheet.h"
#include "platform/excel/excel.h"
#include "platform/runtime/error.h"
#include "platform/runtime/vba.h"
#include "sheets/held_cells.h"
#include "sheets/page_setup.h"
#include "sheets/report_view.h"
#include "sheets/result_sheets.h"

namespace quillary::actions {

namespace {

using host::State;
namespace msgbox = host::msgbox;

// Given with the source sheet's name to the ResultSheet that receives the output.
constexpr char16_t kExpandedSuffix[] = u"-Expanded";
// Output rows per batch.
constexpr long kBatchRows = 100;
// Inside the pass, the screen is refreshed after the first batch only.
constexpr long kRefreshRows = 150;

// "( " & the mode & headline, the headline beginning " ): ".
Text Titled(const State& s, TextView headline) {
  Text t = u"( ";
  t += s.request.vbaMode.Text();
  t += headline;
  return t;
}

Text Introduction(const State& s) {
  const Text mode = s.request.vbaMode.Text();
  Text t = host::Quoted(host::ReplaceItVal(mode, u"|| ", u":"));
  t += u" has been initiated.   OK To EXPAND Rows?\r";
  t += u"The original list will remain intact and a new sheet will be added.\r\r";
  t += u"This will put each comma delimited Item into a row of its own together with any other information in the "
       u"original row within the selection. This is nearly the reverse of Quillary's ";
  t += host::ModeText(host::ModeId::kReduceRowsToOne);
  t += u".\r\r";
  t +=
      u"If there is NO BOLDED cell within the selection, multiple Items within cells of the FIRST SELECTED COLUMN WILL "
      u"BE EXPANDED into their own row. The expanded Items will be in the first column of the resulting output "
      u"table.\r\r";
  t += u"If there is a SINGLE BOLDED cell within the selection, multiple Items within cells of THAT COLUMN WILL BE "
       u"EXPANDED into their own row. The expanded Items will be in the same relative column in the resulting output "
       u"table as in the original input list.\r";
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

Text PageSetupQuestion(const State& s) {
  Text t = u"[Report Page Setup?]( ";
  t += s.request.vbaMode.Text();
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

class Expand {
 public:
  explicit Expand(State& s) : s_(s) {}

  void Run() {
    s_.Control(host::ctl::mail::kResultSheet).SetCaption(u"");
    // Only the first area of the selection is processed; its sheet, first row and first column
    // anchor every 0-based offset that CellAt takes.
    const xl::Range area = s_.App().ActiveWindow()->RangeSelection().Areas(1);
    sheet_ = &area.Parent();
    firstRow_ = area.Row();
    firstCol_ = area.Column();
    buffer_.BoldCellFound = false;
    s_.drivers.TabSplitPaste = false;
    // Made before any question, so that every path through Fail finds a result sheet to mark.
    output_.emplace(s_, sheet_->Name(), kExpandedSuffix);

    // The checks short-circuit: a refused question skips the later ones and goes straight to Fail.
    if (!Introduce() || !SecondColumnCheck() || !FindBoldCell(area)) return Fail();
    SetUp(area);
    if (!ScanPass() || !ExpansionPass()) return Fail();
    Close();
  }

 private:
  xl::Range CellAt(long r, long c) const { return sheet_->Cells(firstRow_ + r, firstCol_ + c); }
  // Attended decides how many bolded cells are looked for, and whether the page setup question and
  // the report view arrangement happen.
  bool Attended() const { return !s_.Control(host::ctl::mail::kSkipMenu).Enabled(); }

  bool Introduce() {
    host::ScreenOn(s_);
    s_.Control(host::ctl::bigmsg::kText).SetValue(Introduction(s_));
    host::ShowBigMsgFormDLL(s_);
    host::ScreenRestore(s_);
    // An answer of 0 stops the run; any other answer continues.
    return s_.dialogs.BigMsgAnswer != 0;
  }

  bool SecondColumnCheck() {
    xl::Application& app = s_.App();
    const xl::Range selection = app.ActiveWindow()->RangeSelection();
    // A selection that begins in either of the sheet's last two columns skips the check.
    if (selection.Column() >= sheet_->ColumnsCount() - 1) return true;
    const long rows = selection.RowsCount();
    const xl::Range second = sheet_->Range(selection.Cells(1, 2), selection.Cells(rows, 2));
    // The note appears only when the second column is entirely blank and lies within the
    // selection; a one-column selection passes, since its cell in column 2 falls outside it.
    if (app.WorksheetFunction().CountA(second) != 0 || !app.Intersect(selection, selection.Cells(rows, 2))) {
      return true;
    }
    Text t = Titled(s_, u" ): Note that the second column selected is completely empty.");
    t += u"\rData in the first column might appear as though it is in other columns if you did not finish importing "
         u"it.\r";
    t += u"After bringing text into Excel, select the column of text to be spread out into multiple columns and choose "
         u"TextToColumns from Quillary's drop-down action list.\r\r";
    t += u"It is NOT REQUIRED to select multiple columns to apply this action -- a single column can be Expanded if "
         u"there are multiple Items within single cells. Entirely empty columns will be omitted in the output "
         u"result.\r\r";
    t += u"OK to Continue?";
    // Only Cancel stops; OK continues.
    return host::MsgBoxDLL(s_, t, msgbox::kOkCancel + msgbox::kExclamation) != msgbox::kAnswerCancel;
  }

  // The bolded cell: the first in row-major order whose font is bold.
  bool FindBoldCell(const xl::Range& area) {
    // Unattended, the first bolded cell wins whatever follows.
    const std::vector<xl::CellPos> bold = internal::BoldCells(*sheet_, area.FirstArea(), Attended() ? 2 : 1);
    // Unattended, at most one cell is asked for, so the many-bold refusal can only happen in an
    // attended run.
    if (!bold.empty()) {
      buffer_.BoldCellFound = true;
      boldColOff_ = bold.front().col - firstCol_;
      if (bold.size() > 1) {
        Text t = Titled(s_, u" ): MORE THAN ONE BOLDED cell.");
        t += u"\r\rMore than one bolded cell was found in your selected area (possibly in empty cells).\r";
        t += u"Either, bold one cell that is representative of all parts where the location of the first reference "
             u"designator will be found. Use any part in the list for Bolding. Or, bold any cell in a column which "
             u"changes only once for each part (e.g. the part number) to identify new parts and to remove redundant "
             u"rows of text.\r\r";
        t += internal::BoldShortcut(s_);
        host::MsgBoxDLL(s_, t, msgbox::kInformation);
        return false;
      }
      return true;
    }
    boldColOff_ = 0;
    Text t = Titled(s_, u" ): NO CELL IS BOLDED.");
    t +=
        u"\r\rA bolded cell was NOT found in the selection. Bolding a cell indicates which column has cells with lists "
        u"of Items to be expanded into separate rows for each.\r\r";
    t += u"If a bolded cell is not found, the first column will be used and that column will be put in the first "
         u"column of the resulting output table. \r\r";
    t += internal::BoldShortcut(s_);
    t += u"\r\rChoose NO to cancel. Then bold one cell.\r";
    t += u"Choose YES to continue without bolding a cell if the first column has comma separated lists.";
    // The default button is No, so dismissing with Enter cancels; only No stops.
    return host::MsgBoxDLL(s_, t, msgbox::kYesNo + msgbox::kInformation + msgbox::kDefaultButton2) != msgbox::kAnswerNo;
  }

  void SetUp(const xl::Range& area) {
    s_.actions.ResultRows = 0;
    buffer_.RowsFlushed = 0;
    // lastCol_ is the 0-based offset of the last selected column: a 5-column selection gives 4.
    lastCol_ = area.ColumnsCount() - 1;
    rows_ = area.RowsCount();
    // ScanPass releases the buffer and sets its columns, flags and BoldColumn anew; these settings
    // only cover the questions' aftermath.
    buffer_.SetColumns(0);
    buffer_.TrimFlags(s_.App().ActiveWindow()->RangeSelection().ColumnsCount());
    // Stays kMore until ExpansionPass reaches the batch holding the last Item.
    s_.actions.BatchStatus = host::BatchMark::kMore;
    buffer_.OverwriteAsked = false;
    s_.RestartClock();
    buffer_.BoldColumn = boldColOff_;
  }

  // The cells of row r (from 0) that hold something, as column offsets in order: read
  // a band of rows at a time, so that a selection as wide as the sheet costs what it
  // holds. Rows are asked in order.
  const std::vector<long>& FilledOf(long r) {
    // The walk is built on the first call, covering the whole selection, and placed on its first
    // held cell.
    if (!held_) {
      held_.emplace(*sheet_, xl::Area{firstRow_, firstCol_, firstRow_ + rows_ - 1, firstCol_ + lastCol_},
                    sheets::WalkOrder::kByRows);
      next_ = held_->From({firstRow_, firstCol_});
    }
    filled_.clear();
    // next_ stays on the first held cell of a later row, so rows must be asked once each, in order
    // from 0; a row with no held cells gives an empty list.
    for (; next_ && next_->row == firstRow_ + r; next_ = held_->After(*next_))
      filled_.push_back(next_->col - firstCol_);
    return filled_;
  }

  // Marks the columns that hold text in some row. The buffer then takes these columns
  // and the Items column alone, in their order (the writer leaves out the columns that
  // hold nothing): an empty column of the selection costs no room in any output row.
  bool ScanPass() {
    host::ProgressBar progress(s_, u" ExpandRowsScan Progress: ");
    std::vector<char> used(static_cast<std::size_t>(lastCol_) + 1, 0);
    for (long r = 0; r < rows_; ++r) {
      if (!progress.Step(r, rows_)) return false;
      for (const long c : FilledOf(r)) {
        // A held cell counts only when TrimmedText gives something, so a column holding only
        // blanks stays unused.
        if (!internal::TrimmedText(CellAt(r, c)).empty()) used[static_cast<std::size_t>(c)] = 1;
      }
    }
    // Dropping the walk lets ExpansionPass begin a new one from the first row.
    held_.reset();
    kept_.assign(static_cast<std::size_t>(lastCol_) + 1, -1);
    long k = 0;
    for (long c = 0; c <= lastCol_; ++c) {
      // Example: 5 columns, offsets 1 and 3 used, bold at offset 4 unused: kept_ = {-1, 0, -1, 1,
      // 2} and k = 3.
      if (used[static_cast<std::size_t>(c)] != 0 || c == boldColOff_) kept_[static_cast<std::size_t>(c)] = k++;
    }
    buffer_.Release();
    // k is at least 1, as the Items column is always kept.
    buffer_.SetColumns(k - 1);
    for (long c = 0; c <= lastCol_; ++c) {
      // The Items column is flagged only when it held text somewhere; otherwise the writer omits
      // it, even though every source row yields an Item.
      if (used[static_cast<std::size_t>(c)] != 0) buffer_.MarkUsed(kept_[static_cast<std::size_t>(c)]);
    }
    // From here BoldColumn is a buffer column, no longer a selection offset.
    buffer_.BoldColumn = kept_[static_cast<std::size_t>(boldColOff_)];
    return true;
  }

  bool ExpansionPass() {
    host::ProgressBar progress(s_, u" ExpandRows Progress: ");
    s_.actions.ResultRows = 0;
    buffer_.RowsFlushed = 0;
    const long bold = buffer_.BoldColumn;
    // The texts of the row's other cells that hold some, by their buffer column.
    std::vector<std::pair<long, Text>> others;
    for (long r = 0; r < rows_; ++r) {
      if (!progress.Step(r, rows_)) return false;
      // ExpandItems always returns at least one Item, so every source row yields at least one
      // output row; an empty Items cell gives one empty Item.
      const std::vector<Text> list = ExpandItems(vba::Trim(items::CellText(CellAt(r, boldColOff_))));
      others.clear();
      for (const long c : FilledOf(r)) {
        if (c == boldColOff_) continue;
        Text text = internal::TrimmedText(CellAt(r, c));
        // kept_ is never -1 here: ScanPass flagged every column whose trimmed text is non-empty.
        if (!text.empty()) others.emplace_back(kept_[static_cast<std::size_t>(c)], std::move(text));
      }
      for (std::size_t i = 0; i < list.size(); ++i) {
        // The batch row counts from 1 within the current batch: with 200 rows flushed, the 203rd
        // output row is batch row 3.
        const long row = ++s_.actions.ResultRows - buffer_.RowsFlushed;
        buffer_.GrowRows(row);
        for (const auto& [column, text] : others) buffer_.Cell(column, row) = text;
        buffer_.Cell(bold, row) = list[i];
        // A batch is written only when the run's output row count reaches a multiple of
        // kBatchRows.
        if (s_.actions.ResultRows % kBatchRows != 0) continue;
        // The batch that holds the last Item of the last row is the last one.
        if (r == rows_ - 1 && i + 1 == list.size()) s_.actions.BatchStatus = host::BatchMark::kLast;
        // Refresh is true only for the batch written at 100 rows, the first; at 200 and beyond it
        // is false.
        if (!output_->WriteBatch(buffer_, kBatchRows, s_.actions.ResultRows < kRefreshRows)) return false;
        buffer_.RowsFlushed += kBatchRows;
        // Emptying the rows after each write keeps the buffer at most one batch tall.
        buffer_.EmptyRows();
      }
    }
    // Example: 250 output rows write full batches at 100 and 200 (kMore) and here the remaining 50
    // as kLast, always refreshing.
    if (buffer_.RowsFlushed < s_.actions.ResultRows) {
      s_.actions.BatchStatus = host::BatchMark::kLast;
      if (!output_->WriteBatch(buffer_, s_.actions.ResultRows - buffer_.RowsFlushed, true)) return false;
    }
    return true;
  }

  void Close() {
    xl::Application& app = s_.App();
    app.SetStatusBar(Text());
    // The source sheet is activated again before the window is painted and the page setup
    // question.
    sheet_->Activate();
    sheets::WindowSmallPaintTbl(s_);
    if (Attended() && host::MsgBoxDLL(s_, PageSetupQuestion(s_), msgbox::kYesNo) == msgbox::kAnswerYes) {
      sheets::SetUpPrinter(s_);
    }
    buffer_.Release();
    s_.Control(host::ctl::mail::kResultSheet).SetCaption(u"");
    xl::Window& window = *app.ActiveWindow();
    // The window name is its parent's name, a colon and the window's index, as ReportViewArrange
    // takes it.
    const Text windowName = window.Parent().Name() + u":" + vba::IntegerText(window.Index());
    if (Attended()) sheets::ReportViewArrange(s_, windowName);
  }

  // Every exit that does not complete: the status says so, a result sheet begun by this
  // run is marked as failed, and the main form comes back.
  void Fail() {
    // Reached before or during any batch; batches already written stay on the result sheet.
    s_.actions.BatchStatus = host::BatchMark::kAbort;
    if (output_) output_->MarkFailed();
    host::ShowMainUserFormDLL(s_);
  }

  State& s_;
  xl::Worksheet* sheet_ = nullptr;
  long firstRow_ = 1;
  long firstCol_ = 1;
  long boldColOff_ = 0;
  long lastCol_ = 0;
  long rows_ = 0;
  // The selection's cells that hold something, the next of them, and a row's.
  std::optional<sheets::HeldCells> held_;
  std::optional<xl::CellPos> next_;
  std::vector<long> filled_;
  // The buffer column of each column of the selection (-1: left out).
  std::vector<long> kept_;
  ResultBuffer buffer_;
  std::optional<internal::ResultSheet> output_;
};

}  // namespace

std::vector<Text> ExpandItems(const Text& cellText) {
  Text text = cellText;
  // Line feeds become commas, and a comma followed by a blank or a doubled comma collapses to one
  // comma: "R1, R2\nR3" becomes "R1,R2,R3".
  host::ReplaceItRef(text, u"\n", u",");
  host::ReplaceItRef(text, u", ", u",");
  host::ReplaceItRef(text, u",,", u",");
  // A leading comma would give an empty first Item, so it is dropped.
  if (!text.empty() && text.front() == u',') text.erase(0, 1);
  // An empty text becomes one blank, which trims to one empty Item rather than none.
  if (text.empty()) text = u" ";

  std::vector<Text> list;
  const std::size_t length = text.size();
  std::size_t p = 0;  // 0-based reading position
  // A trailing comma ends the loop with p equal to length, so "a," gives only "a" and no empty
  // last Item.
  while (p < length) {
    const std::size_t comma = text.find(u',', p);
    if (comma == Text::npos) {
      list.push_back(vba::Trim(TextView(text).substr(p)));
      break;
    }
    list.push_back(vba::Trim(TextView(text).substr(p, comma - p)));
    p = comma + 1;
  }
  return list;
}

void RowExpand(State& s) {
  // A fresh Expand holds each run's state, so nothing carries over from an earlier run.
  ErrorTrail("RowExpand", [&] { Expand(s).Run(); });
}

}  // namespace quillary::actions
