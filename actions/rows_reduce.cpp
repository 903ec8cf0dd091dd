#include "actions/rows_reduce.h"

#include <algorithm>
#include <optional>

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
#include "sheets/page_setup.h"
#include "sheets/report_view.h"
#include "sheets/result_sheets.h"

namespace quillary::actions {

namespace {

using host::State;
namespace msgbox = host::msgbox;

// The used-column flags are made for this many output columns at first and grow beyond.
constexpr long kInitialColumns = 500;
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

// Where the rows of a record stand: before the bolded position (1), after it in the
// bold row (2), the bolded position being the last column (3), below the bold row (4).
enum class Phase { kBeforeBold = 1, kBoldRow = 2, kBoldLast = 3, kBelowBold = 4 };

Text Msg(const State& s, TextView headline, std::initializer_list<TextView> paragraphs) {
  return internal::ActionMessage(s, internal::TitleForm::kClean, headline, paragraphs);
}

class Reduce {
 public:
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
    boldRecOff_ = BoldRecordOffset();
    SetUp();
    if (!LayoutPass() || !FillPass()) return Fail();
    Close();
  }

 private:
  // ----- reading the source -----

  xl::Range CellAt(long r, long c) const { return sheet_->Cells(firstRow_ + r, firstCol_ + c); }
  Variant FirstValue(long r) const { return CellAt(r, 0).Value(); }
  Text FirstText(long r) const { return items::CellText(CellAt(r, 0)); }

  // The cell's text as the fill pass stores it: trimmed, with the comma spacing of the
  // Item mode.
  Text FillText(long r, long c) const {
    Text t = internal::TrimmedText(CellAt(r, c));
    CommaSpacing(s_, t);
    return t;
  }

  bool SameText(const Text& a, const Text& b) const { return vba::StrComp(a, b, s_.request.CompareMode) == 0; }

  // Whether row offset r begins a record.
  bool StartsRecord(long r) const {
    if (r == 0) return true;
    switch (style_) {
      case Style::kIndented: return !vba::Trim(FirstText(r)).empty();
      case Style::kNameChange: return !SameText(FirstText(r), FirstText(r - 1));
      case Style::kAfterEmptyCell: return !FirstValue(r).IsEmpty() && FirstValue(r - 1).IsEmpty();
    }
    return false;
  }

  bool AfterEmpty() const { return style_ == Style::kAfterEmptyCell; }
  // The bolded cell lies in the first column of an After Empty Cell list: its column is
  // folded with line feeds like the others and joins no Items.
  bool BoldFirstAfterEmpty() const { return AfterEmpty() && boldColOff_ == 0; }

  // The output columns one row of a record takes: every column, except the first in
  // the later rows of Indented and Name Change records, which do not read it. The rows
  // above the bold row stand side by side, so the bold row begins after this many
  // columns for each of them.
  long RowWidth() const { return AfterEmpty() ? lastCol_ + 1 : lastCol_; }

  // The output column of column offset c in the bold row, into which the rows below it
  // fold.
  long FoldedColumn(long c) const { return RowWidth() * boldRecOff_ + c + 1; }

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

  // The bolded cell: the first in row-major order whose font is bold (or partly bold).
  // False when the run stops (a second bolded cell in an attended run, or the break key).
  bool FindBoldCell(const xl::Range& area) {
    const Variant bold = area.Font().Bold();
    if (!bold.IsNull() && !vba::EqualsTrue(bold)) return true;
    host::ProgressBar progress(s_, msg::kBoldSearchProgress);
    for (long r = 0; r < rows_; ++r) {
      if (!progress.Step(r, rows_)) return false;
      for (long c = 0; c <= lastCol_; ++c) {
        const Variant b = CellAt(r, c).Font().Bold();
        if (!b.IsNull() && !vba::EqualsTrue(b)) continue;
        if (!buffer_.BoldCellFound) {
          buffer_.BoldCellFound = true;
          boldRow_ = r;
          boldColOff_ = c;
          // Unattended, a further bolded cell changes nothing.
          if (!attended_) return true;
          continue;
        }
        Tell(Msg(s_, msg::kReduceManyBold, {msg::kManyBold, msg::kBoldAdvice, internal::BoldShortcut(s_)}));
        return false;
      }
    }
    return true;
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

  // The bolded cell's row offset from the first row of its record.
  long BoldRecordOffset() const {
    if (!buffer_.BoldCellFound) return 0;
    if (boldColOff_ == 0 && !AfterEmpty()) return 0;
    long start = boldRow_;
    while (!StartsRecord(start)) --start;
    return boldRow_ - start;
  }

  void SetUp() {
    s_.actions.ResultRows = 0;
    buffer_.RowsFlushed = 0;
    buffer_.SetColumns(0);
    buffer_.TrimFlags(kInitialColumns);
    s_.Control(host::ctl::mail::kResultSheet).SetCaption(u"");
    s_.actions.BatchStatus = host::BatchMark::kMore;
    buffer_.OverwriteAsked = false;
    s_.RestartClock();
    buffer_.BoldColumn = FoldedColumn(boldColOff_);
  }

  // ----- the two passes -----

  // The columns a row reads: a record's first row all of them; its later rows leave out
  // the first column except in After Empty Cell.
  long FirstColumnRead(long r) const { return r == recordStart_ || AfterEmpty() ? 0 : 1; }

  bool AtBoldPosition(long r, long c) const {
    return phase_ == Phase::kBeforeBold && r - recordStart_ == boldRecOff_ && c == boldColOff_;
  }

  void BeginRow() {
    if (phase_ != Phase::kBeforeBold) phase_ = Phase::kBelowBold;
  }

  // Flags an output column for the layout; false when the output needs more columns than
  // the sheet has.
  bool MarkCounted(long col) {
    if (!buffer_.MarkUsed(col)) return true;
    ++usedCount_;
    if (usedCount_ < sheet_->ColumnsCount()) return true;
    s_.actions.BatchStatus = host::BatchMark::kAbort;
    Tell(Msg(s_, msg::kInProgress,
             {msg::ColumnsNeeded(usedCount_ + 1, sheet_->ColumnsCount()), msg::FewerColumns(usedCount_ + 1),
              buffer_.BoldCellFound ? msg::kBoldOtherCell : msg::kBoldToConsolidate, msg::kTryCombining}));
    return false;
  }

  bool LayoutPass() {
    host::ProgressBar progress(s_, msg::kReduceProgress);
    long resultCols = 0;
    long outCol = 1;
    for (long r = 0; r < rows_; ++r) {
      if (!progress.Step(r, 2 * std::int64_t{rows_})) return false;
      BeginRow();
      if (StartsRecord(r)) {
        ++s_.actions.ResultRows;
        recordStart_ = r;
        outCol = 1;
        resultCols = std::max(resultCols, 1L);
        phase_ = Phase::kBeforeBold;
      }
      for (long c = FirstColumnRead(r); c <= lastCol_; ++c) {
        const bool filled = !internal::TrimmedText(CellAt(r, c)).empty();
        if (AtBoldPosition(r, c)) {
          // The joined Items go to BoldColumn, which is the column flagged for them.
          if (filled && !MarkCounted(buffer_.BoldColumn)) return false;
          resultCols = std::max(resultCols, outCol);
          if (c == lastCol_) {
            phase_ = Phase::kBoldLast;
            continue;
          }
          phase_ = Phase::kBoldRow;
          ++outCol;
          continue;
        }
        if (phase_ == Phase::kBelowBold) {
          if (filled) buffer_.MarkUsed(FoldedColumn(c));
          continue;
        }
        if (filled && !MarkCounted(outCol)) return false;
        resultCols = std::max(resultCols, outCol);
        ++outCol;
      }
    }
    s_.actions.ResultRows = 0;
    buffer_.RowsFlushed = 0;
    buffer_.SetColumns(resultCols);
    buffer_.TrimFlags(std::max(resultCols, buffer_.BoldColumn));
    phase_ = Phase::kBeforeBold;
    return true;
  }

  long BatchRow() const { return s_.actions.ResultRows - buffer_.RowsFlushed; }

  Text& Out(long col) {
    if (col > buffer_.ResultCols()) buffer_.SetColumns(col);
    return buffer_.Cell(col, BatchRow());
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
    Out(buffer_.BoldColumn) = vba::RTrim(joined_);
    return true;
  }

  bool FillRow(long r) {
    bool content = false;
    for (long c = FirstColumnRead(r); c <= lastCol_; ++c) {
      if (AtBoldPosition(r, c)) {
        joined_ = internal::TrimmedText(CellAt(r, c));
        if (joined_.size() > internal::kMaxActionText) {
          OverflowMsg();
          return false;
        }
        if (BoldFirstAfterEmpty()) Out(FoldedColumn(0)) = vba::RTrim(joined_);
        if (c != lastCol_) {
          phase_ = Phase::kBoldRow;
          if (lastCol_ > 0) ++outCol_;
          continue;
        }
        // The last column: the same cell is read again and stored below.
        phase_ = Phase::kBoldLast;
      }
      Text text = FillText(r, c);
      switch (phase_) {
        case Phase::kBeforeBold:
        case Phase::kBoldRow: {
          // Rows of the record above the bold row drop what repeats the row above.
          const bool repeated = buffer_.BoldCellFound && r > recordStart_ && r - recordStart_ < boldRecOff_ &&
                                SameText(text, FillText(r - 1, c));
          if (!text.empty() && !repeated) Out(outCol_) = std::move(text);
          ++outCol_;
          break;
        }
        case Phase::kBoldLast:
          Out(outCol_) = std::move(text);
          ++outCol_;
          break;
        case Phase::kBelowBold:
          if (c == boldColOff_ && boldColOff_ != 0) {
            if (text.empty()) break;
            if (joined_.empty() || joined_.back() != u',') joined_ += u',';
            joined_ += text;
            if (joined_.size() > internal::kMaxActionText) {
              OverflowMsg();
              return false;
            }
            break;
          }
          if (SameText(text, FillText(r - 1, c))) text.clear();
          {
            Text& folded = Out(FoldedColumn(c));
            folded += u'\n';
            folded += text;
            if (!text.empty()) content = true;
            if (folded.size() > internal::kMaxActionText) {
              OverflowMsg();
              return false;
            }
          }
          break;
      }
    }
    // A row below the bold row that added nothing leaves no empty line.
    if (phase_ == Phase::kBelowBold && !content) {
      for (long c = AfterEmpty() ? 0 : 1; c <= lastCol_; ++c) {
        if (c == boldColOff_ && !BoldFirstAfterEmpty()) continue;
        Text& folded = Out(FoldedColumn(c));
        if (!folded.empty()) folded.pop_back();
      }
    }
    return true;
  }

  bool FillPass() {
    host::ProgressBar progress(s_, msg::kReduceProgress);
    const bool batches = s_.request.IgnoreIndexMode;
    for (long r = 0; r < rows_; ++r) {
      if (!progress.Step(std::int64_t{rows_} + r, 2 * std::int64_t{rows_})) return false;
      BeginRow();
      if (StartsRecord(r)) {
        // The record before is complete (unless a batch took it already).
        if (phase_ != Phase::kBeforeBold && BatchRow() > 0 && !StoreJoined()) return false;
        joined_.clear();
        ++s_.actions.ResultRows;
        buffer_.GrowRows(BatchRow());
        outCol_ = 1;
        phase_ = Phase::kBeforeBold;
        recordStart_ = r;
      }
      if (!FillRow(r)) return false;

      const bool last = r == rows_ - 1;
      if (batches && (last || StartsRecord(r + 1)) && s_.actions.ResultRows % kBatchRecords == 0) {
        if (phase_ != Phase::kBeforeBold && !StoreJoined()) return false;
        if (last) s_.actions.BatchStatus = host::BatchMark::kLast;
        if (!output_->WriteBatch(buffer_, kBatchRecords, s_.actions.ResultRows < kRefreshRecords)) return false;
        buffer_.RowsFlushed += kBatchRecords;
        buffer_.EmptyRows();
      }
    }
    if (buffer_.RowsFlushed < s_.actions.ResultRows) {
      if (phase_ != Phase::kBeforeBold && !StoreJoined()) return false;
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

  // The passes.
  long usedCount_ = 0;
  long recordStart_ = 0;
  long outCol_ = 1;
  Phase phase_ = Phase::kBeforeBold;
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
