#include "actions/row_expand.h"

#include <optional>
#include <utility>
#include <vector>

#include "actions/internal/messages.h"
#include "actions/internal/row_actions.h"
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

// Output rows per batch.
constexpr long kBatchRows = 100;
// Inside the pass, the screen is refreshed after the first batch only.
constexpr long kRefreshRows = 150;

class Expand {
 public:
  explicit Expand(State& s) : s_(s) {}

  void Run() {
    s_.Control(host::ctl::mail::kResultSheet).SetCaption(u"");
    const xl::Range area = s_.App().ActiveWindow()->RangeSelection().Areas(1);
    sheet_ = &area.Parent();
    firstRow_ = area.Row();
    firstCol_ = area.Column();
    buffer_.BoldCellFound = false;
    s_.drivers.TabSplitPaste = false;
    output_.emplace(s_, sheet_->Name(), msg::kExpandSheetSuffix);

    if (!Introduce() || !SecondColumnCheck() || !FindBoldCell(area)) return Fail();
    SetUp(area);
    if (!ScanPass() || !ExpansionPass()) return Fail();
    Close();
  }

 private:
  xl::Range CellAt(long r, long c) const { return sheet_->Cells(firstRow_ + r, firstCol_ + c); }
  bool Attended() const { return !s_.Control(host::ctl::mail::kSkipMenu).Enabled(); }

  bool Introduce() {
    host::ScreenOn(s_);
    s_.Control(host::ctl::bigmsg::kText).SetValue(msg::ExpandIntroduction(s_.request.vbaMode.Text()));
    host::ShowBigMsgFormDLL(s_);
    host::ScreenRestore(s_);
    return s_.dialogs.BigMsgAnswer != 0;
  }

  bool SecondColumnCheck() {
    xl::Application& app = s_.App();
    const xl::Range selection = app.ActiveWindow()->RangeSelection();
    if (selection.Column() >= sheet_->ColumnsCount() - 1) return true;
    const long rows = selection.RowsCount();
    const xl::Range second = sheet_->Range(selection.Cells(1, 2), selection.Cells(rows, 2));
    if (app.WorksheetFunction().CountA(second) != 0 || !app.Intersect(selection, selection.Cells(rows, 2))) {
      return true;
    }
    return host::MsgBoxDLL(s_, msg::ExpandSecondColumnEmpty(s_.request.vbaMode.Text()),
                           msgbox::kOkCancel + msgbox::kExclamation) != msgbox::kAnswerCancel;
  }

  // The bolded cell: the first in row-major order whose font is bold.
  bool FindBoldCell(const xl::Range& area) {
    // Unattended, the first bolded cell wins whatever follows.
    const std::vector<xl::CellPos> bold = internal::BoldCells(*sheet_, area.FirstArea(), Attended() ? 2 : 1);
    if (!bold.empty()) {
      buffer_.BoldCellFound = true;
      boldColOff_ = bold.front().col - firstCol_;
      if (bold.size() > 1) {
        host::MsgBoxDLL(s_, msg::ExpandManyBold(s_.request.vbaMode.Text()), msgbox::kInformation);
        return false;
      }
      return true;
    }
    boldColOff_ = 0;
    return host::MsgBoxDLL(s_, msg::ExpandNoBold(s_.request.vbaMode.Text()),
                           msgbox::kYesNo + msgbox::kInformation + msgbox::kDefaultButton2) != msgbox::kAnswerNo;
  }

  void SetUp(const xl::Range& area) {
    s_.actions.ResultRows = 0;
    buffer_.RowsFlushed = 0;
    lastCol_ = area.ColumnsCount() - 1;
    rows_ = area.RowsCount();
    buffer_.SetColumns(0);
    buffer_.TrimFlags(s_.App().ActiveWindow()->RangeSelection().ColumnsCount());
    s_.actions.BatchStatus = host::BatchMark::kMore;
    buffer_.OverwriteAsked = false;
    s_.RestartClock();
    buffer_.BoldColumn = boldColOff_;
  }

  // The cells of row r (from 0) that hold something, as column offsets in order: read
  // a band of rows at a time, so that a selection as wide as the sheet costs what it
  // holds. Rows are asked in order.
  const std::vector<long>& FilledOf(long r) {
    if (!held_) held_.emplace(*sheet_, xl::Area{firstRow_, firstCol_, firstRow_ + rows_ - 1, firstCol_ + lastCol_});
    return held_->Of(r);
  }

  // Marks the columns that hold text in some row. The buffer then takes these columns
  // and the Items column alone, in their order (the writer leaves out the columns that
  // hold nothing): an empty column of the selection costs no room in any output row.
  bool ScanPass() {
    host::ProgressBar progress(s_, msg::kExpandScanProgress);
    std::vector<char> used(static_cast<std::size_t>(lastCol_) + 1, 0);
    for (long r = 0; r < rows_; ++r) {
      if (!progress.Step(r, rows_)) return false;
      for (const long c : FilledOf(r)) {
        if (!internal::TrimmedText(CellAt(r, c)).empty()) used[static_cast<std::size_t>(c)] = 1;
      }
    }
    held_.reset();
    kept_.assign(static_cast<std::size_t>(lastCol_) + 1, -1);
    long k = 0;
    for (long c = 0; c <= lastCol_; ++c) {
      if (used[static_cast<std::size_t>(c)] != 0 || c == boldColOff_) kept_[static_cast<std::size_t>(c)] = k++;
    }
    buffer_.Release();
    buffer_.SetColumns(k - 1);
    for (long c = 0; c <= lastCol_; ++c) {
      if (used[static_cast<std::size_t>(c)] != 0) buffer_.MarkUsed(kept_[static_cast<std::size_t>(c)]);
    }
    buffer_.BoldColumn = kept_[static_cast<std::size_t>(boldColOff_)];
    return true;
  }

  bool ExpansionPass() {
    host::ProgressBar progress(s_, msg::kExpandProgress);
    s_.actions.ResultRows = 0;
    buffer_.RowsFlushed = 0;
    const long bold = buffer_.BoldColumn;
    // The texts of the row's other cells that hold some, by their buffer column.
    std::vector<std::pair<long, Text>> others;
    for (long r = 0; r < rows_; ++r) {
      if (!progress.Step(r, rows_)) return false;
      const std::vector<Text> list = ExpandItems(vba::Trim(items::CellText(CellAt(r, boldColOff_))));
      others.clear();
      for (const long c : FilledOf(r)) {
        if (c == boldColOff_) continue;
        Text text = internal::TrimmedText(CellAt(r, c));
        if (!text.empty()) others.emplace_back(kept_[static_cast<std::size_t>(c)], std::move(text));
      }
      for (std::size_t i = 0; i < list.size(); ++i) {
        const long row = ++s_.actions.ResultRows - buffer_.RowsFlushed;
        buffer_.GrowRows(row);
        for (const auto& [column, text] : others) buffer_.Cell(column, row) = text;
        buffer_.Cell(bold, row) = list[i];
        if (s_.actions.ResultRows % kBatchRows != 0) continue;
        // The batch that holds the last Item of the last row is the last one.
        if (r == rows_ - 1 && i + 1 == list.size()) s_.actions.BatchStatus = host::BatchMark::kLast;
        if (!output_->WriteBatch(buffer_, kBatchRows, s_.actions.ResultRows < kRefreshRows)) return false;
        buffer_.RowsFlushed += kBatchRows;
        buffer_.EmptyRows();
      }
    }
    if (buffer_.RowsFlushed < s_.actions.ResultRows) {
      s_.actions.BatchStatus = host::BatchMark::kLast;
      if (!output_->WriteBatch(buffer_, s_.actions.ResultRows - buffer_.RowsFlushed, true)) return false;
    }
    return true;
  }

  void Close() {
    xl::Application& app = s_.App();
    app.SetStatusBar(Text());
    sheet_->Activate();
    sheets::WindowSmallPaintTbl(s_);
    if (Attended() &&
        host::MsgBoxDLL(s_, msg::ExpandPageSetup(s_.request.vbaMode.Text()), msgbox::kYesNo) == msgbox::kAnswerYes) {
      sheets::SetUpPrinter(s_);
    }
    buffer_.Release();
    s_.Control(host::ctl::mail::kResultSheet).SetCaption(u"");
    xl::Window& window = *app.ActiveWindow();
    const Text windowName = window.Parent().Name() + u":" + vba::IntegerText(window.Index());
    if (Attended()) sheets::ReportViewArrange(s_, windowName);
  }

  // Every exit that does not complete: the status says so, a result sheet begun by this
  // run is marked as failed, and the main form comes back.
  void Fail() {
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
  // The selection's cells that hold something, row by row.
  std::optional<internal::HeldRows> held_;
  // The buffer column of each column of the selection (-1: left out).
  std::vector<long> kept_;
  ResultBuffer buffer_;
  std::optional<internal::ResultSheet> output_;
};

}  // namespace

std::vector<Text> ExpandItems(const Text& cellText) {
  Text text = cellText;
  host::ReplaceItRef(text, u"\n", u",");
  host::ReplaceItRef(text, u", ", u",");
  host::ReplaceItRef(text, u",,", u",");
  if (!text.empty() && text.front() == u',') text.erase(0, 1);
  if (text.empty()) text = u" ";

  std::vector<Text> list;
  const std::size_t length = text.size();
  std::size_t p = 0;  // 0-based reading position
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
  ErrorTrail("RowExpand", [&] { Expand(s).Run(); });
}

}  // namespace quillary::actions
