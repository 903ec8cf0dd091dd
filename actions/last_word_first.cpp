#include "actions/last_word_first.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "actions/internal/messages.h"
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

bool EndsWith(TextView text, TextView end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

Text RawTitled(const State& s, TextView headline, std::initializer_list<TextView> paragraphs) {
  return internal::ActionMessage(s, internal::TitleForm::kRaw, headline, paragraphs);
}

// "," & each selected entry of the filter list & ",".
Text TitleFilterOf(const State& s) {
  forms::Control& list = s.Control(host::ctl::lastword::kRemoveStringsList);
  Text filter = u",";
  for (long i = 0, n = list.ListCount(); i < n; ++i) {
    if (!list.Selected(i)) continue;
    filter += vba::CStr(list.List(i));
    filter += u',';
  }
  return filter;
}

class Turn {
 public:
  explicit Turn(State& s) : s_(s) {}

  void Run() {
    const xl::Range area = s_.App().ActiveWindow()->RangeSelection().Areas(1);
    area.Select();
    if (!s_.request.vbaMode.Is(host::ModeId::kLastWordFirst)) return;
    const bool formatProtected = host::SheetProtectedCheck(s_);
    xl::Worksheet& sheet = area.Parent();
    const long firstRow = area.Row();
    const long firstCol = area.Column();
    const long rows = area.RowsCount();
    const long cols = area.ColumnsCount();

    // Room first: the output block is read only once it is known to lie on the sheet.
    if (firstCol - 1 + 2 * cols > sheet.ColumnsCount()) {
      return Refuse(
          RawTitled(s_, msg::kLastWordNoRoom, {msg::LastWordNoRoom2(sheet.ColumnsCount(), firstCol + 2 * cols - 1)}));
    }
    const xl::Range output =
        sheet.Range(sheet.Cells(firstRow, firstCol + cols), sheet.Cells(firstRow + rows - 1, firstCol + 2 * cols - 1));
    if (sheet.ProtectContents()) {
      const Variant locked = output.Locked();
      if (locked.IsNull() || vba::EqualsTrue(locked)) {
        return Refuse(RawTitled(s_, msg::kLastWordLocked, {msg::kLastWordLocked2}));
      }
    }

    if (!Dialog()) return host::ShowMainUserFormDLL(s_);
    const Text filter = TitleFilterOf(s_);

    // A merged cell anywhere in the output stops the run before any cell is written.
    if (HasMergedCell(sheet, output.FirstArea())) {
      return Refuse(RawTitled(s_, msg::kLastWordMerged, {msg::kActionAborted, msg::LastWordUnmerge()}));
    }
    if (s_.App().WorksheetFunction().CountA(output) > 0) {
      const double answer =
          host::MsgBoxDLL(s_, RawTitled(s_, msg::kLastWordFilled, {msg::kLastWordFilled2, msg::kLastWordFilled3}),
                          msgbox::kOkCancel + msgbox::kInformation);
      if (answer == msgbox::kAnswerCancel) return host::ShowMainUserFormDLL(s_);
    }

    s_.RestartClock();
    host::ProgressBar progress(s_, msg::kLastWordProgress);
    const xl::Area source = area.FirstArea();
    const std::int64_t total = area.Count();
    std::int64_t counter = 0;
    // Down each column: the cells that hold something one by one, the empty ones
    // between them a run at a time (sheets::HeldCells); each target takes its source's
    // alignment.
    const auto target = [&](const xl::Area& from) {
      return xl::Area{from.row1, from.col1 + cols, from.row2, from.col2 + cols};
    };
    // A run of empty sources turns into nothing: its targets are cleared.
    const auto emptyRun = [&](long col, long fromRow, long toRow) {
      if (fromRow > toRow) return true;
      if (!progress.Step(counter, total)) return false;
      counter += toRow - fromRow + 1;
      const xl::Area run{fromRow, col, toRow, col};
      xl::Range(sheet, target(run)).ClearContents();
      if (!formatProtected) CopyAlignment(sheet, run, target(run));
      return true;
    };
    sheets::HeldCells held(sheet, source, sheets::WalkOrder::kByColumns);
    std::optional<xl::CellPos> next = held.From({source.row1, source.col1});
    for (long col = source.col1; col <= source.col2; ++col) {
      long row = source.row1;  // the first cell of the column not yet turned
      for (; next && next->col == col; next = held.After(*next)) {
        if (!emptyRun(col, row, next->row - 1)) return host::ShowMainUserFormDLL(s_);
        if (!progress.Step(counter++, total)) return host::ShowMainUserFormDLL(s_);
        const xl::Range from = sheet.Cells(next->row, col);
        const xl::Range to = sheet.Cells(next->row, col + cols);
        const Text turned = LastWordFirst(items::CellText(from), filter);
        items::WriteText(to, turned);
        if (turned.empty()) to.ClearContents();
        if (!formatProtected) to.SetHorizontalAlignment(vba::CLng(vba::CDbl(from.HorizontalAlignment())));
        row = next->row + 1;
      }
      if (!emptyRun(col, row, source.row2)) return host::ShowMainUserFormDLL(s_);
    }
  }

 private:
  void Refuse(const Text& message) {
    host::MsgBoxDLL(s_, message, msgbox::kInformation);
    host::ShowMainUserFormDLL(s_);
  }

  bool Dialog() {
    forms::Control& option = s_.Control(host::ctl::bigmsg::kOptionButton);
    option.SetCaption(msg::kFilterButton);
    option.SetVisible(true);
    s_.Control(host::ctl::bigmsg::kText).SetValue(msg::LastWordHelp(s_.request.vbaMode.Text()));
    host::ScreenOn(s_);
    host::ShowBigMsgFormDLL(s_);
    host::ScreenRestore(s_);
    option.SetCaption(host::ctl::bigmsg::kOptionButton.caption);
    option.SetVisible(false);
    s_.Control(host::ctl::bigmsg::kOkButton).SetCaption(host::ctl::bigmsg::kOkButton.caption);
    return s_.dialogs.BigMsgAnswer != 0;
  }

  static bool HasMergedCell(xl::Worksheet& sheet, const xl::Area& block) {
    const std::vector<xl::Area> merged = sheet.MergedAreas();
    return std::any_of(merged.begin(), merged.end(),
                       [&](const xl::Area& m) { return m.Cells() > 1 && m.Overlaps(block); });
  }

  // The cells of `to` take the horizontal alignment of the cells of `from` (a run down
  // one column, as high), a part of like cells at a time.
  static void CopyAlignment(xl::Worksheet& sheet, const xl::Area& from, const xl::Area& to) {
    const Variant alignment = xl::Range(sheet, from).HorizontalAlignment();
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

  State& s_;
};

}  // namespace

Text LastWordFirst(Text source, TextView titleFilter) {
  const bool filterOn = titleFilter.size() > 1;
  const Text filter = text_order::Fold(titleFilter);
  host::RplcHspace(source);

  // Periods get a blank after them, except inside "M.D" and "PH.D" (in any case).
  if (filterOn && Contains(source, u".")) {
    const Text upper = vba::UCase(source);
    for (TextView mark : {TextView(u"M.D"), TextView(u"PH.D")}) {
      for (std::size_t p = upper.find(mark); p != Text::npos; p = upper.find(mark, p + 1)) {
        source[p + mark.size() - 2] = kPeriodMark;
      }
    }
    host::ReplaceItRef(source, u".", u". ");
    host::ReplaceItRef(source, TextView(&kPeriodMark, 1), u".");
  }
  source = vba::Trim(source) + u" ";
  host::ReplaceItRef(source, u"\n", u",");
  if (filterOn) {
    if (Contains(source, u" ,")) host::ReplaceItRef(source, u",", u", ");
    if (Contains(source, u",")) host::ReplaceItRef(source, u",", u", ");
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
    if (word.empty()) continue;
    bool comma = false;
    if (filterOn) {
      while (!word.empty() && (word.front() == u'.' || word.front() == u',')) word.remove_prefix(1);
      while (!word.empty() && (word.back() == u'.' || word.back() == u',')) {
        if (word.back() == u',') comma = true;
        word.remove_suffix(1);
      }
    }
    if (word.empty()) continue;
    Text key = u",";
    key += text_order::Fold(word);
    key += u',';
    if (Contains(filter, key)) continue;
    const std::size_t size = word.size() + (comma ? 1 : 0);
    std::size_t at = end - size;
    if (comma) turned[at++] = u',';
    turned.replace(at, word.size(), word);
    end -= std::min(end, size + 1);
  }
  if (!turned.empty() && turned.front() == u' ') turned.erase(0, 1);
  if (!filterOn) return turned;

  turned = vba::Trim(turned);
  const Text lower = vba::LCase(turned);
  if (EndsWith(lower, u" and")) turned.resize(turned.size() - 4);
  if (EndsWith(lower, u" &")) turned.resize(turned.size() - 2);
  if (!lower.empty() && lower.front() == u',') turned.erase(0, 1);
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

void ReverseOrder(State& s) {
  ErrorTrail("ReverseOrder", [&] { Turn(s).Run(); });
}

}  // namespace quillary::actions
