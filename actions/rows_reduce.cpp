#include "actions/rows_reduce.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

#include "actions/internal/messages.h"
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
    output_.emplace(s_, sheet_->Name(), msg::kReduceSheetSuffix);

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
      Tell(Msg(s_, msg::kOneColumn, {msg::kOneColumn2, msg::kOneColumn3, msg::kOneColumn4, msg::kOneColumn5}));
      return false;
    }
    if (attended_ && SecondColumnEmpty(area) &&
        !Ask(Msg(s_, msg::kReduceSecondColumnEmpty,
                 {msg::kUnfinishedImport, msg::kTextToColumnsAdvice, msg::kReduceSecondColumnEmpty2,
                  msg::kOkToContinue}),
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
    } else if (!Ask(Msg(s_, msg::kNoBoldCell,
                        {msg::kReduceNoBold2, msg::kReduceNoBold3, internal::BoldShortcut(s_), msg::kNoBoldCancel,
                         msg::kReduceNoBold5}),
                    msgbox::kYesNo + msgbox::kExclamation + msgbox::kDefaultButton2, msgbox::kAnswerNo)) {
      return false;
    }
    if (attended_ && !ChooseStyle()) return false;
    if (attended_ && style_ == Style::kIndented && items::CellText(CellAt(0, 0)).empty()) {
      Tell(Msg(s_, msg::kIndentedTopEmpty, {msg::kIndentedTopEmpty2, msg::kIndentedTopEmpty3}));
      return false;
    }
    return !attended_ || SortingQuestion();
  }

  // The row below the area is where a record ends: the sheet's last row must stay free.
  bool BottomRowFree(const xl::Range& area) {
    if (firstRow_ + rows_ - 1 != sheet_->RowsCount()) return true;
    for (long c = 0; c <= lastCol_; ++c) {
      if (area.Cells(rows_, c + 1).Value().IsEmpty()) continue;
      Tell(Msg(s_, msg::kBottomRowUsed, {msg::kBottomRowUsed2, msg::kBottomRowUsed3}),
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
    Tell(Msg(s_, msg::kReduceManyBold, {msg::kManyBold, msg::kBoldAdvice, internal::BoldShortcut(s_)}));
    return false;
  }

  bool ChooseStyle() {
    forms::Control& ok = s_.Control(host::ctl::bigmsg::kOkButton);
    forms::Control& option = s_.Control(host::ctl::bigmsg::kOptionButton);
    forms::Control& option2 = s_.Control(host::ctl::bigmsg::kOptionButton2);
    ok.SetCaption(msg::kIndentedButton);
    option.SetCaption(msg::kNameChangeButton);
    option.SetVisible(true);
    option2.SetCaption(msg::kAfterEmptyCellButton);
    option2.SetVisible(true);
    s_.Control(host::ctl::bigmsg::kText).SetValue(msg::ReduceStyleHelp(s_.request.vbaMode.Text()));
    host::ScreenOn(s_);
    host::ShowBigMsgFormDLL(s_);
    host::ScreenRestore(s_);
    // The answer is this run's own: the compare step of COMPARE 2 is not touched.
    const int answer = s_.dialogs.BigMsgAnswer;
    ok.SetCaption(host::ctl::bigmsg::kOkButton.caption);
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
    const double answer = host::MsgBoxDLL(s_,
                                          Msg(s_, msg::kCombinedUnsorted,
                                              {msg::kCombinedUnsorted2, msg::kCombinedUnsorted3,
                                               msg::kCombinedUnsorted4, msg::kCombinedUnsorted5, msg::kCancelToAbort}),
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
    Tell(Msg(s_, msg::kInProgress,
             {msg::ColumnsNeeded(usedCount_ + 1, sheet_->ColumnsCount()), msg::FewerColumns(usedCount_ + 1),
              buffer_.BoldCellFound ? msg::kBoldOtherCell : msg::kBoldToConsolidate, msg::kTryCombining}));
    return false;
  }

  // Finds the output columns that will hold text. Only the cells that hold something are
  // read; a cell's output column follows from where it stands in its record.
  bool LayoutPass() {
    host::ProgressBar progress(s_, msg::kReduceProgress);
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
    Tell(Msg(s_, msg::ReduceOverflow(s_.request.vbaMode.Text()), {msg::kReduceOverflow2, msg::kProcessCancelled}));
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
    host::ProgressBar progress(s_, msg::kReduceProgress);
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
    if (attended_ && host::MsgBoxDLL(s_, msg::ReducePageSetup(), msgbox::kYesNo) == msgbox::kAnswerYes) {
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
