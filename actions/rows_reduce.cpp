#include "actions/rows_reduce.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

#include "actions/internal/row_actions.h"
#include "actions/internal/run.h"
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

constexpr char16_t kReducedSuffix[] = u"-Reduced";
// Records per batch in IgnoreIndex# mode.
constexpr long kBatchRecords = 100;
// After the first batch, the screen is refreshed only while fewer records than this
// have been produced.
constexpr long kRefreshRecords = 150;

enum class Style { kIndented, kNameChange, kAfterEmptyCell };

// The spacing after commas of the Item mode: one blank after each comma in CountIndex#
// with the comma-space option, none otherwise; never a blank before a comma.
void CommaSpacing(const State& s, Text& text) {
  if (!s.request.IgnoreIndexMode && vba::EqualsTrue(s.Control(host::ctl::main::kCommaSpace).Value())) {
    host::ReplaceItRef(text, u",", u", ");
    host::ReplaceItRef(text, u",  ", u", ");
  } else {
    host::ReplaceItRef(text, u", ", u",");
  }
  host::ReplaceItRef(text, u" ,", u",");
}

Text Msg(const State& s, TextView headline, std::initializer_list<TextView> paragraphs) {
  return internal::ActionMessage(s, internal::TitleForm::kClean, headline, paragraphs);
}

constexpr char16_t kBoldAdvice[] =
    u"Either, bold one cell that is representative of all parts where the location of the first reference designator "
    u"will be found. Use any part in the list for Bolding. Or, bold any cell in a column which changes only once for "
    u"each part (e.g. the part number) to identify new parts and to remove redundant rows of text.";

Text StyleHelp(const State& s) {
  Text t = u"\"";
  t += host::ReplaceItVal(s.request.vbaMode.Text(), u"|| ", u":");
  t += u"\" has been initiated.   REDUCE ROWS based on WHICH STYLE?";
  for (TextView p : {
           TextView(u"The original list will remain intact and a new sheet will be added."),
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

Text PageSetupQuestion() {
  Text t = u"[Report Page Setup?]( ";
  t += host::ModeText(host::ModeId::kReduceRowsToOne);
  t += u" ): Translation Complete. Apply default Printer Page_Setup?";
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

class Reduce {
 public:
  // An output column, from 1. A record's rows stand side by side, so the columns they
  // reach run to its rows times the selection's columns, beyond the sheet's.
  using Column = std::int64_t;

  explicit Reduce(State& s) : s_(s), attended_(!s.Control(host::ctl::mail::kSkipMenu).Enabled()) {}

  void Run() {
    s_.Control(host::ctl::mail::kResultSheet).SetCaption(u"");
    const xl::Range area = s_.App().ActiveWindow()->RangeSelection().Areas(1);
    sheet_ = &area.Parent();
    firstRow_ = area.Row();
    firstCol_ = area.Column();
    rows_ = area.RowsCount();
    lastCol_ = area.ColumnsCount() - 1;
    boldColOff_ = area.ColumnsCount();
    output_.emplace(s_, sheet_->Name(), kReducedSuffix);

    if (!Checks(area)) return Fail();
    starts_ = RecordStarts();
    boldRecOff_ = BoldRecordOffset();
    SetUp();
    if (!LayoutPass() || !FillPass()) return Fail();
    Close();
  }

 private:
  // ----- reading the source -----

  xl::Range CellAt(long r, long c) const { return sheet_->Cells(firstRow_ + r, firstCol_ + c); }
  xl::Area Area() const { return {firstRow_, firstCol_, firstRow_ + rows_ - 1, firstCol_ + lastCol_}; }

  // The cell's text as the fill pass stores it: trimmed, with the comma spacing of the
  // Item mode.
  Text FillText(long r, long c) const {
    Text t = internal::TrimmedText(CellAt(r, c));
    CommaSpacing(s_, t);
    return t;
  }

  bool SameText(const Text& a, const Text& b) const { return vba::StrComp(a, b, s_.request.CompareMode) == 0; }

  bool AfterEmpty() const { return style_ == Style::kAfterEmptyCell; }
  // The bolded cell lies in the first column of an After Empty Cell list: its column is
  // folded with line feeds like the others and joins no Items.
  bool BoldFirstAfterEmpty() const { return AfterEmpty() && boldColOff_ == 0; }

  // The output columns one row of a record takes: every column, except the first in
  // the later rows of Indented and Name Change records, which do not read it. The rows
  // of a record stand side by side, so row `rel` of a record (from 0) begins after this
  // many columns for each row above it.
  long RowWidth() const { return AfterEmpty() ? lastCol_ + 1 : lastCol_; }

  // The output column of column offset c in row `rel` of its record.
  Column OutColumn(long rel, long c) const { return Column{RowWidth()} * rel + c + 1; }
  // The output column of column offset c in the bold row, into which the rows below it
  // fold.
  Column FoldedColumn(long c) const { return OutColumn(boldRecOff_, c); }

  // ----- questions and checks before anything is written -----

  bool Ask(const Text& text, long style, int stopAnswer) { return host::MsgBoxDLL(s_, text, style) != stopAnswer; }
  void Tell(const Text& text, long style = msgbox::kInformation) { host::MsgBoxDLL(s_, text, style); }

  bool Checks(const xl::Range& area) {
    if (!BottomRowFree(area)) return false;
    // The one-column check comes before anything reads the column to the right, which
    // lies beyond the sheet when the column is the last one.
    if (lastCol_ == 0) {
      Tell(Msg(s_, u"Only one column is selected.",
               {u"This action's usefulness is very limited when only one column is selected. Select at least two "
                u"columns (even if the second one is empty).",
                u"With the Indented style a new part starts at each non-empty cell of the first column; with the "
                u"Name Change style a new part starts at each cell of the first column that differs from the one "
                u"above it.",
                u"Columns to the right of the first one should hold information about each part. Multiple rows can "
                u"be used per part.",
                u"Please make another Selection which includes multiple columns."}));
      return false;
    }
    if (attended_ && SecondColumnEmpty(area) &&
        !Ask(Msg(s_, u"The second column within your selection is completely empty.",
                 {u"Data in the first column might appear as though it is in other columns if you did not finish "
                  u"importing it.",
                  u"After bringing text into Excel, select the column of text to be spread out into multiple columns "
                  u"and choose TextToColumns from Quillary's drop-down action list.",
                  u"You can continue if you are converting multiple columns of data that happen to be missing the "
                  u"second column. Entirely empty columns will be omitted in the output result.",
                  u"OK to Continue?"}),
             msgbox::kOkCancel + msgbox::kExclamation, msgbox::kAnswerCancel)) {
      return false;
    }
    if (!FindBoldCell(area)) return false;
    if (buffer_.BoldCellFound) {
      if (!s_.request.IgnoreIndexMode) {
        Tell(internal::IgnoreIndexRequiredMsg());
        return false;
      }
      forms::Control& tag = s_.Control(host::ctl::main::kTagDuplicates);
      if (tag.Enabled() && vba::EqualsTrue(tag.Value())) {
        Tell(internal::TagDuplicatesRefusedMsg(s_));
        return false;
      }
    } else if (!Ask(Msg(s_, u"NO CELL IS BOLDED.",
                        {u"A bolded cell was NOT found in the selection. Bolding a cell indicates which column has "
                         u"cells with Items to be joined into a single cell for each part, and which rows of text are "
                         u"redundant.",
                         u"Please refer to Quillary's HELP about bolding a cell to direct the translation process. ",
                         internal::BoldShortcut(s_), u"Choose NO to cancel. Then bold one cell.",
                         u"Choose YES to continue without joining Items or removing redundant text (only if bolding "
                         u"doesn't work well)."}),
                    msgbox::kYesNo + msgbox::kExclamation + msgbox::kDefaultButton2, msgbox::kAnswerNo)) {
      return false;
    }
    if (attended_ && !ChooseStyle()) return false;
    if (attended_ && style_ == Style::kIndented && items::CellText(CellAt(0, 0)).empty()) {
      Tell(Msg(s_, u"You have chosen to reduce rows which have an Indented format.",
               {u"With an Indented format the top cell in the first column selected must not be empty: the first row "
                u"can not be indented.",
                u"Please make a new selection."}));
      return false;
    }
    return !attended_ || SortingQuestion();
  }

  // The row below the area is where a record ends: the sheet's last row must stay free.
  bool BottomRowFree(const xl::Range& area) {
    if (firstRow_ + rows_ - 1 != sheet_->RowsCount()) return true;
    for (long c = 0; c <= lastCol_; ++c) {
      if (area.Cells(rows_, c + 1).Value().IsEmpty()) continue;
      Tell(Msg(s_, u"THE BOTTOM-MOST ROW OF THE WORKSHEET IS SELECTED AND HAS CONTENT.",
               {u"A requirement of this action is that the bottom-most row of the worksheet can not be used.",
                u"Please make a selection which does not include the content presently in bottom-most row of the "
                u"worksheet. "}),
           msgbox::kOk + msgbox::kExclamation + msgbox::kDefaultButton2);
      return false;
    }
    return true;
  }

  bool SecondColumnEmpty(const xl::Range& area) {
    xl::Application& app = s_.App();
    const xl::Range second = sheet_->Range(area.Cells(1, 2), area.Cells(rows_, 2));
    return app.WorksheetFunction().CountA(second) == 0 &&
           app.Intersect(app.ActiveWindow()->RangeSelection(), area.Cells(rows_, 2)).has_value();
  }

  // The bolded cell: the first in row-major order whose font is bold (or partly bold),
  // found by halving the parts that hold some. False when an attended run finds a
  // second one.
  bool FindBoldCell(const xl::Range& area) {
    // Unattended, a further bolded cell changes nothing.
    const std::vector<xl::CellPos> bold = internal::BoldCells(*sheet_, area.FirstArea(), attended_ ? 2 : 1, true);
    if (bold.empty()) return true;
    buffer_.BoldCellFound = true;
    boldRow_ = bold.front().row - firstRow_;
    boldColOff_ = bold.front().col - firstCol_;
    if (bold.size() == 1) return true;
    Tell(Msg(s_, u"MORE THAN ONE CELL IS BOLDED.",
             {u"More than one bolded cell was found in your selected area (possibly in empty cells).", kBoldAdvice,
              internal::BoldShortcut(s_)}));
    return false;
  }

  bool ChooseStyle() {
    forms::Control& ok = s_.Control(host::ctl::bigmsg::kOkButton);
    forms::Control& option = s_.Control(host::ctl::bigmsg::kOptionButton);
    forms::Control& option2 = s_.Control(host::ctl::bigmsg::kOptionButton2);
    ok.SetCaption(u"Indented");
    option.SetCaption(u"Name Change");
    option.SetVisible(true);
    option2.SetCaption(u"After Empty Cell");
    option2.SetVisible(true);
    s_.Control(host::ctl::bigmsg::kText).SetValue(StyleHelp(s_));
    host::ScreenOn(s_);
    host::ShowBigMsgFormDLL(s_);
    host::ScreenRestore(s_);
    // The answer is this run's own: the compare step of COMPARE 2 is not touched.
    const int answer = s_.dialogs.BigMsgAnswer;
    ok.SetCaption(u"OK");
    option.SetCaption(u"");
    option.SetVisible(false);
    option2.SetVisible(false);
    if (answer == 2) style_ = Style::kNameChange;
    if (answer == 3) style_ = Style::kAfterEmptyCell;
    return answer != 0;
  }

  bool SortingQuestion() {
    forms::Control& sort = s_.Control(host::ctl::main::kSort);
    if (!s_.request.IgnoreIndexMode || !buffer_.BoldCellFound || !vba::EqualsFalse(sort.Value())) return true;
    const double answer = host::MsgBoxDLL(
        s_,
        Msg(s_,
            u"You have chosen to collapse your selection and combine Items into a single cell. But SORTING has not "
            u"been enabled.",
            {u"To sort, use Quillary's IgnoreIndex# Mode along with the Sort option set.",
             u"If the combined Items need sorting, it would be best to choose YES now (or else it would take a few "
             u"extra steps later).",
             u"Choose YES if you want to use Quillary's Sort Mode to combined Items within their single cells.",
             u"Choose NO if you want to proceed without sorting combined Items.",
             u"Choose CANCEL if you want to Abort this action."}),
        msgbox::kYesNoCancel + msgbox::kInformation + msgbox::kDefaultButton2);
    if (answer == msgbox::kAnswerCancel) return false;
    if (answer == msgbox::kAnswerYes) {
      sort.SetValue(true);
      forms::Control& tag = s_.Control(host::ctl::main::kTagDuplicates);
      tag.SetEnabled(true);
      tag.SetValue(false);
    }
    return true;
  }

  // ----- records -----

  // The row offsets at which records begin, in order: the first row, and the rows the
  // style's rule on the first column picks. Only the first cells that hold something and
  // the rows just below them are read: any other row's first cell is empty, as is the
  // one above it, which begins no record in any style.
  std::vector<long> RecordStarts() const {
    std::vector<long> starts{0};
    const auto consider = [&](long r, const Text& text, bool empty, const Text& above, bool aboveEmpty) {
      bool start = false;
      switch (style_) {
        case Style::kIndented: start = !vba::Trim(text).empty(); break;
        case Style::kNameChange: start = !SameText(text, above); break;
        case Style::kAfterEmptyCell: start = !empty && aboveEmpty; break;
      }
      if (start && r > 0) starts.push_back(r);
    };
    const Text none;
    sheets::HeldCells held(*sheet_, {firstRow_, firstCol_, firstRow_ + rows_ - 1, firstCol_},
                           sheets::WalkOrder::kByRows);
    long prev = -1;  // the last row whose first cell holds something
    Text prevText;
    bool prevEmpty = true;
    for (auto cell = held.From({firstRow_, firstCol_}); cell; cell = held.After(*cell)) {
      const long r = cell->row - firstRow_;
      if (prev >= 0 && prev + 1 < r) consider(prev + 1, none, true, prevText, prevEmpty);
      const xl::Range first = CellAt(r, 0);
      Text text = items::CellText(first);
      const bool empty = first.Value().IsEmpty();
      if (prev == r - 1) {
        consider(r, text, empty, prevText, prevEmpty);
      } else {
        consider(r, text, empty, none, true);
      }
      prev = r;
      prevText = std::move(text);
      prevEmpty = empty;
    }
    if (prev >= 0 && prev + 1 < rows_) consider(prev + 1, none, true, prevText, prevEmpty);
    return starts;
  }

  bool StartsRecord(long r) const { return std::binary_search(starts_.begin(), starts_.end(), r); }

  // The bolded cell's row offset from the first row of its record.
  long BoldRecordOffset() const {
    if (!buffer_.BoldCellFound) return 0;
    if (boldColOff_ == 0 && !AfterEmpty()) return 0;
    return boldRow_ - *std::prev(std::upper_bound(starts_.begin(), starts_.end(), boldRow_));
  }

  void SetUp() {
    s_.actions.ResultRows = 0;
    buffer_.RowsFlushed = 0;
    buffer_.SetColumns(0);
    s_.Control(host::ctl::mail::kResultSheet).SetCaption(u"");
    s_.actions.BatchStatus = host::BatchMark::kMore;
    buffer_.OverwriteAsked = false;
    s_.RestartClock();
    boldColumn_ = FoldedColumn(boldColOff_);
    foldLine_.assign(static_cast<std::size_t>(lastCol_) + 1, 0);
    const bool boldJoins = boldColOff_ != 0 && boldColOff_ <= lastCol_;
    hasFolds_ = lastCol_ - FoldFirst() + 1 - (boldJoins ? 1 : 0) > 0;
  }

  // ----- the two passes -----

  // Where a row stands in its record (the record last begun): the bold row or below it,
  // past the bolded position; strictly below it, folded into the bold row's columns.
  // Without a bolded cell every row stands before it.
  bool PastBold(long r) const { return buffer_.BoldCellFound && r - recordStart_ >= boldRecOff_; }
  bool BelowBold(long r) const { return buffer_.BoldCellFound && r - recordStart_ > boldRecOff_; }
  bool AtBoldPosition(long r, long c) const {
    return buffer_.BoldCellFound && r - recordStart_ == boldRecOff_ && c == boldColOff_;
  }

  // The columns a row reads: a record's first row all of them; its later rows leave out
  // the first column except in After Empty Cell.
  long FirstColumnRead(long r) const { return r == recordStart_ || AfterEmpty() ? 0 : 1; }
  // The first column a row below the bold row reads.
  long FoldFirst() const { return AfterEmpty() ? 0 : 1; }
  // A row below the bold row joins this column's Items rather than folding it.
  bool JoinsItems(long c) const { return c == boldColOff_ && boldColOff_ != 0; }

  // Flags an output column for the layout; false when the output needs more columns than
  // the sheet has.
  bool MarkCounted(Column col) {
    if (!used_.insert(col).second) return true;
    ++usedCount_;
    if (usedCount_ < sheet_->ColumnsCount()) return true;
    s_.actions.BatchStatus = host::BatchMark::kAbort;
    const Text needed = vba::IntegerText(usedCount_ + 1);
    Text needs = u"The format of your input selection requires " + needed +
                 u" columns be used in the output. But there are only " + vba::IntegerText(sheet_->ColumnsCount()) +
                 u" maximum columns in this version of Excel.";
    Text examine =
        u"Examine your selection, and if possible, make modifications to decrease the output columns "
        u"required by " +
        needed + u".";
    Tell(
        Msg(s_, u"TRANSLATION IN PROGRESS.",
            {needs, examine,
             buffer_.BoldCellFound
                 ? u"Also, you might be able to use less columns if you bold a different cell to consolidate Items "
                   u"differently."
                 : u"Also, you would probably use less columns if you consolidate Items by bolding an appropriate "
                   u"cell. Bolding joins many cells of Items (e.g. Reference Designators) into a single cell per part.",
             u"Try combining columns or rows containing data. Or try selecting less columns or rows."}));
    return false;
  }

  // Finds the output columns that will hold text. Only the cells that hold something are
  // read; a cell's output column follows from where it stands in its record.
  bool LayoutPass() {
    host::ProgressBar progress(s_, u" ReduceRows Progress: ");
    internal::HeldRows held(*sheet_, Area());
    for (long r = 0; r < rows_; ++r) {
      if (!progress.Step(r, 2 * std::int64_t{rows_})) return false;
      if (StartsRecord(r)) {
        ++s_.actions.ResultRows;
        recordStart_ = r;
      }
      for (const long c : held.Of(r)) {
        if (c < FirstColumnRead(r) || internal::TrimmedText(CellAt(r, c)).empty()) continue;
        if (BelowBold(r)) {
          // A folded cell lies within the columns of the bold row: not counted.
          used_.insert(FoldedColumn(c));
        } else if (!MarkCounted(AtBoldPosition(r, c) ? boldColumn_ : OutColumn(r - recordStart_, c))) {
          return false;
        }
      }
    }
    s_.actions.ResultRows = 0;
    buffer_.RowsFlushed = 0;
    KeepColumns();
    return true;
  }

  // The buffer takes the output columns that hold text and the Items column alone, in
  // their order (the writer leaves out the columns that hold nothing): the output
  // columns that a record's rows reach side by side, as many as its rows times the
  // selection's columns, cost nothing where they stay empty.
  void KeepColumns() {
    columns_.assign(used_.begin(), used_.end());
    if (buffer_.BoldCellFound) columns_.push_back(boldColumn_);
    std::sort(columns_.begin(), columns_.end());
    columns_.erase(std::unique(columns_.begin(), columns_.end()), columns_.end());
    buffer_.Release();
    buffer_.SetColumns(std::max(0L, static_cast<long>(columns_.size()) - 1));
    for (std::size_t i = 0; i < columns_.size(); ++i) {
      if (used_.count(columns_[i]) != 0) buffer_.MarkUsed(static_cast<long>(i));
    }
    used_.clear();
    if (buffer_.BoldCellFound) buffer_.BoldColumn = KeptFrom(boldColumn_);
  }

  // The buffer column of the first kept output column at `col` or after it.
  long KeptFrom(Column col) const {
    return static_cast<long>(std::lower_bound(columns_.begin(), columns_.end(), col) - columns_.begin());
  }

  long BatchRow() const { return s_.actions.ResultRows - buffer_.RowsFlushed; }

  // The current record's text in output column `col`; null for a column the result
  // leaves out, which never holds text.
  Text* Out(Column col) {
    const long kept = KeptFrom(col);
    if (kept == static_cast<long>(columns_.size()) || columns_[static_cast<std::size_t>(kept)] != col) return nullptr;
    return &buffer_.Cell(kept, BatchRow());
  }

  void Put(Column col, Text text) {
    if (Text* out = Out(col)) *out = std::move(text);
  }

  void OverflowMsg() {
    host::ScreenOn(s_);
    Text headline = u"Overflow >32,760 text characters. Because Excel's text length limit has been exceeded, \"";
    headline += s_.request.vbaMode.Text();
    headline += u"\" has been aborted.";
    Tell(Msg(s_, headline,
             {u"It will not be possible to reduce all rows of every record into single row records.",
              u"The process has CANCELLED."}));
  }

  // Stores the record's joined Items, cleaned, in its Items column; false on an
  // overflow.
  bool StoreJoined() {
    Clean_RefDes(s_, joined_);
    if (BoldFirstAfterEmpty()) return true;
    if (buffer_.BoldCellFound && joined_.size() > internal::kMaxActionText) {
      OverflowMsg();
      return false;
    }
    Put(boldColumn_, vba::RTrim(joined_));
    return true;
  }

  // A row of a record: down to the bold row, each cell's text in its output column;
  // below it, folded into the bold row's columns. `cols` are the row's cells that hold
  // something.
  bool FillRow(long r, const std::vector<long>& cols) {
    if (BelowBold(r)) return FoldRow(r, cols);
    const long rel = r - recordStart_;
    for (const long c : cols) {
      if (c < FirstColumnRead(r)) continue;
      if (AtBoldPosition(r, c)) {
        joined_ = internal::TrimmedText(CellAt(r, c));
        if (joined_.size() > internal::kMaxActionText) {
          OverflowMsg();
          return false;
        }
        if (BoldFirstAfterEmpty()) Put(FoldedColumn(0), vba::RTrim(joined_));
        // The Items column itself takes the record's joined Items at its end.
        continue;
      }
      Text text = FillText(r, c);
      if (text.empty()) continue;
      // Rows of the record above the bold row drop what repeats the row above.
      if (buffer_.BoldCellFound && rel > 0 && rel < boldRecOff_ && SameText(text, FillText(r - 1, c))) continue;
      Put(OutColumn(rel, c), std::move(text));
    }
    return true;
  }

  // A record's folding at its first row below the bold row: no lines yet, and the
  // longest text of the columns the rows below fold into (the bold row's).
  void StartFolds() {
    foldsStarted_ = true;
    foldMargin_ = 0;
    const std::map<long, Text>& row = buffer_.Filled(BatchRow());
    const long joinedAt = BoldFirstAfterEmpty() ? -1 : buffer_.BoldColumn;
    const Column last = FoldedColumn(lastCol_);
    for (auto it = row.lower_bound(KeptFrom(FoldedColumn(FoldFirst())));
         it != row.end() && columns_[static_cast<std::size_t>(it->first)] <= last; ++it) {
      if (it->first != joinedAt) foldMargin_ = std::max(foldMargin_, static_cast<std::int64_t>(it->second.size()));
    }
  }

  void NewRecordFolds() {
    foldsStarted_ = false;
    lines_ = 0;
    for (const long c : foldTouched_) foldLine_[static_cast<std::size_t>(c)] = 0;
    foldTouched_.clear();
  }

  // A row below the bold row folds into the bold row's columns: each column takes a line
  // with the row's text (an empty line where the text repeats the row above), and the
  // bolded column's text joins the Items. A row that adds no text adds no line.
  //
  // A line goes into a column only with a text, the empty lines before it with it; the
  // empty lines after a column's last text, which the writer drops, are only counted.
  // The text limit holds as if every line were there: a column is as long as its text
  // and the lines since its last one.
  bool FoldRow(long r, const std::vector<long>& cols) {
    if (!foldsStarted_) StartFolds();
    lineTexts_.clear();
    for (const long c : cols) {
      if (c < FoldFirst()) continue;
      Text text = FillText(r, c);
      if (JoinsItems(c)) {
        if (text.empty()) continue;
        if (joined_.empty() || joined_.back() != u',') joined_ += u',';
        joined_ += text;
        if (joined_.size() > internal::kMaxActionText) {
          OverflowMsg();
          return false;
        }
        continue;
      }
      if (text.empty() || SameText(text, FillText(r - 1, c))) continue;
      lineTexts_.emplace_back(c, std::move(text));
    }
    if (!hasFolds_) return true;
    // A row without text still takes its line in every column until it is found to add
    // nothing.
    const std::int64_t line = lineTexts_.empty() ? lines_ + 1 : ++lines_;
    for (auto& [c, text] : lineTexts_) {
      long& last = foldLine_[static_cast<std::size_t>(c)];
      if (last == 0) foldTouched_.push_back(c);
      if (Text* folded = Out(FoldedColumn(c))) {
        folded->append(static_cast<std::size_t>(line - last), u'\n');
        *folded += text;
        foldMargin_ = std::max(foldMargin_, static_cast<std::int64_t>(folded->size()) - line);
      }
      last = static_cast<long>(line);
    }
    if (foldMargin_ + line > static_cast<std::int64_t>(internal::kMaxActionText)) {
      OverflowMsg();
      return false;
    }
    return true;
  }

  bool FillPass() {
    host::ProgressBar progress(s_, u" ReduceRows Progress: ");
    const bool batches = s_.request.IgnoreIndexMode;
    internal::HeldRows held(*sheet_, Area());
    for (long r = 0; r < rows_; ++r) {
      if (!progress.Step(std::int64_t{rows_} + r, 2 * std::int64_t{rows_})) return false;
      if (StartsRecord(r)) {
        // The record before is complete (unless a batch took it already).
        if (r > 0 && PastBold(r - 1) && BatchRow() > 0 && !StoreJoined()) return false;
        joined_.clear();
        ++s_.actions.ResultRows;
        buffer_.GrowRows(BatchRow());
        recordStart_ = r;
        NewRecordFolds();
      }
      if (!FillRow(r, held.Of(r))) return false;

      const bool last = r == rows_ - 1;
      if (batches && (last || StartsRecord(r + 1)) && s_.actions.ResultRows % kBatchRecords == 0) {
        if (PastBold(r) && !StoreJoined()) return false;
        if (last) s_.actions.BatchStatus = host::BatchMark::kLast;
        if (!output_->WriteBatch(buffer_, kBatchRecords, s_.actions.ResultRows < kRefreshRecords)) return false;
        buffer_.RowsFlushed += kBatchRecords;
        buffer_.EmptyRows();
      }
    }
    if (buffer_.RowsFlushed < s_.actions.ResultRows) {
      if (PastBold(rows_ - 1) && !StoreJoined()) return false;
      s_.actions.BatchStatus = host::BatchMark::kLast;
      if (!output_->WriteBatch(buffer_, BatchRow(), true)) return false;
    }
    return true;
  }

  // ----- the end of the run -----

  void Close() {
    xl::Application& app = s_.App();
    app.SetStatusBar(Text());
    s_.ActiveBook().Worksheets().Item(sheet_->Name()).Activate();
    forms::Control& report = s_.Control(host::ctl::mail::kResultSheet);
    const bool netlist =
        host::ModeOf(s_.Control(host::ctl::mail::kModeHold).Caption()) == host::ModeId::kNetlistConvert;
    if (!netlist) {
      sheets::WindowSmallPaintTbl(s_);
      report.SetCaption(u"");
    }
    if (attended_ && host::MsgBoxDLL(s_, PageSetupQuestion(), msgbox::kYesNo) == msgbox::kAnswerYes) {
      sheets::SetUpPrinter(s_);
    }
    buffer_.Release();
    report.SetCaption(u"");
    if (attended_) {
      xl::Window& window = *app.ActiveWindow();
      sheets::ReportViewArrange(s_, window.Parent().Name() + u":" + vba::IntegerText(window.Index()));
    }
  }

  // Every exit that does not complete: the status says so, a result sheet begun by this
  // run is marked as failed, and the main form comes back.
  void Fail() {
    s_.actions.BatchStatus = host::BatchMark::kAbort;
    if (output_) output_->MarkFailed();
    host::ShowMainUserFormDLL(s_);
  }

  State& s_;
  const bool attended_;
  xl::Worksheet* sheet_ = nullptr;
  long firstRow_ = 1;
  long firstCol_ = 1;
  long rows_ = 0;
  long lastCol_ = 0;
  long boldRow_ = 0;
  long boldColOff_ = 0;
  long boldRecOff_ = 0;
  Style style_ = Style::kIndented;
  ResultBuffer buffer_;
  std::optional<internal::ResultSheet> output_;

  // The records' first rows.
  std::vector<long> starts_;
  // The output column of the Items column.
  Column boldColumn_ = 0;

  // The passes: the output columns that hold text (the layout's), and those the buffer
  // keeps, in order.
  std::unordered_set<Column> used_;
  long usedCount_ = 0;
  std::vector<Column> columns_;
  long recordStart_ = 0;
  // The rows below the bold row fold into some columns (not only the Items column).
  bool hasFolds_ = false;
  // The current record's folding: begun, the lines its rows below the bold row have
  // added, the line of each column's last text (by column offset; 0 for none) and the
  // columns that have one, and the most by which a column's length exceeds its lines.
  bool foldsStarted_ = false;
  std::int64_t lines_ = 0;
  std::vector<long> foldLine_;
  std::vector<long> foldTouched_;
  std::int64_t foldMargin_ = 0;
  // A folded row's texts by column offset.
  std::vector<std::pair<long, Text>> lineTexts_;
  Text joined_;
};

}  // namespace

void RowsReduce(State& s) {
  ErrorTrail("RowsReduce", [&] { Reduce(s).Run(); });
}

void Clean_RefDes(const State& s, Text& text) {
  ErrorTrail("Clean_RefDes", [&] {
    host::ReplaceItRef(text, u" | ,", u",");
    host::ReplaceItRef(text, u", | ", u",");
    host::ReplaceItRef(text, u" | ", u",");
    host::ReplaceItRef(text, u"\x1F", u" | ");
    host::ReplaceItRef(text, u",,", u",");
    host::ReplaceItRef(text, u"\u00A0", u" ");
    if (!text.empty() && text.back() == u',') text.pop_back();
    if (!text.empty() && text.front() == u',') text.erase(0, 1);
    CommaSpacing(s, text);
  });
}

}  // namespace quillary::actions
