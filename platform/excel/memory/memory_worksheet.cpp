// The in-memory worksheet: identity, references, values, formats, comments, merged
// cells, selection and the column structure. End, Find and Sort are in
// memory_search.cpp; AutoFill, DataSeries, TextToColumns and Paste in memory_fill.cpp.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>

#include "platform/excel/memory/internal/objects.h"
#include "platform/runtime/error.h"
#include "platform/runtime/parallel.h"
#include "platform/runtime/text_order.h"

namespace quillary::xl::memory {

namespace {

// Folds one more value into a running summary. The first value is kept, and any later value that
// differs turns the summary to Null. Once it is Null it stays Null. For example, 1, 1, 2 gives 1,
// 1, Null. Callers use the Null result to mean that the cells differ.
Variant Combine(std::optional<Variant>& acc, const Variant& v) {
  if (!acc) {
    acc = v;
  } else if (!(*acc == v)) {
    acc = Variant::Null();
  }
  return *acc;
}

// The smallest area that covers both areas. For example, B2:C3 and D1 give B1:D3.
Area Bounding(const Area& a, const Area& b) {
  return {std::min(a.row1, b.row1), std::min(a.col1, b.col1), std::max(a.row2, b.row2), std::max(a.col2, b.col2)};
}

// The text of a value split into lines: the number of lines and the longest line (of
// either kind of stored characters).
template <class Chars>
std::pair<std::size_t, std::size_t> LineMeasure(Chars s) {
  // Most texts are one line.
  if (std::find(s.begin(), s.end(), '\n') == s.end()) return {1, s.size()};
  // The line count is one more than the number of line breaks. An empty line leaves the longest at
  // its current value, since only characters that are not breaks advance cur. For example,
  // "ab\ncde" gives {2, 3}.
  std::size_t lines = 1, longest = 0, cur = 0;
  for (const auto c : s) {
    if (c == '\n') {
      ++lines;
      cur = 0;
    } else {
      longest = std::max(longest, ++cur);
    }
  }
  return {lines, longest};
}

// The length of a whole number of at most 15 digits as CStr writes it (its digits and
// sign); nothing for any other number.
std::optional<std::size_t> WholeNumberLength(double number) {
  // The negated comparison also rejects NaN and infinities. Fractions and magnitudes of 1e15 or
  // more get no length, and callers then measure the text instead.
  if (!(std::fabs(number) < 1e15) || number != std::trunc(number)) return std::nullopt;
  // Zero is one digit; the loop below would count none for it.
  if (number == 0) return 1;
  auto n = static_cast<std::int64_t>(std::fabs(number));
  // The sign counts as one character. For example, -120 gives 1 + 3 = 4.
  std::size_t length = number < 0 ? 1 : 0;
  for (; n > 0; n /= 10) ++length;
  return length;
}

// A run of rows, first to last.
struct RowSpan {
  // The first row of the span; the span includes both ends.
  long first;
  long last;
};

// A column's measuring (AutoFit) is shared among a few threads from this many filled
// cells a thread.
constexpr std::size_t kMeasuredPerThread = std::size_t{1} << 16;

// The non-empty rows of the column within [row1, row2], from the top, in parts of about
// equal numbers of cells: one part for a short column, a part a thread for a long one.
std::vector<std::vector<RowSpan>> FilledParts(const internal::Column& col, long row1, long row2) {
  // Clipped filled runs of the column, in row order, and their total cell count.
  std::vector<RowSpan> spans;
  std::size_t cells = 0;
  const std::map<long, long>& runs = col.Runs();
  // upper_bound finds the first run that starts after row1. The run before it is used instead when
  // it reaches row1. For example, with runs 1-5 and 10-20 and row1 = 3, the walk starts at 1-5,
  // clipped to 3-5.
  auto it = runs.upper_bound(row1);
  if (it != runs.begin() && std::prev(it)->second >= row1) --it;
  for (; it != runs.end() && it->first <= row2; ++it) {
    const RowSpan span{std::max(it->first, row1), std::min(it->second, row2)};
    spans.push_back(span);
    cells += static_cast<std::size_t>(span.last - span.first + 1);
  }
  // The part count comes from parallel::Threads for this many cells at kMeasuredPerThread each.
  // Only a count above one cuts spans below.
  const std::size_t parts = parallel::Threads(cells, kMeasuredPerThread);
  // There is always at least one part. A range with no filled rows yields a single empty part,
  // which callers test with parts.front().empty().
  std::vector<std::vector<RowSpan>> out(1);
  // A ceiling division. For example, 10 cells in 3 parts gives shares of 4, 4 and 2.
  const std::size_t share = (cells + parts - 1) / parts;
  std::size_t taken = 0;  // the cells of the part being filled
  for (RowSpan span : spans) {
    // A span that would overflow the current part is cut at the share. With share 4 and taken 3,
    // the span 10-15 becomes 10-10 closing one part, 11-14 filling the next, and 15-15 starting a
    // third.
    while (parts > 1 && taken + static_cast<std::size_t>(span.last - span.first + 1) > share) {
      const long cut = span.first + static_cast<long>(share - taken) - 1;
      // When the part is exactly full, cut falls before span.first. No piece is added and only a
      // new part is opened.
      if (cut >= span.first) out.back().push_back({span.first, cut});
      out.emplace_back();
      taken = 0;
      span.first = cut + 1;
    }
    if (span.first > span.last) continue;
    out.back().push_back(span);
    taken += static_cast<std::size_t>(span.last - span.first + 1);
  }
  return out;
}

// Calls visit(row) for each row of the spans, from the top.
template <class Visit>
void ForEachRow(const std::vector<RowSpan>& spans, Visit&& visit) {
  for (const RowSpan& span : spans) {
    for (long r = span.first; r <= span.last; ++r) visit(r);
  }
}

}  // namespace

// rows_ and cols_ are fixed from the workbook's sizes. The selection starts as the single cell A1,
// and names_ holds the names kept by this sheet.
MemoryWorksheet::MemoryWorksheet(MemoryWorkbook& book, Text name)
    : book_(book),
      name_(std::move(name)),
      rows_(book.RowsCount()),
      cols_(book.ColumnsCount()),
      selection_{Area{1, 1, 1, 1}},
      names_(book, this) {}

MemoryWorksheet::~MemoryWorksheet() = default;

Workbook& MemoryWorksheet::Parent() { return book_; }

// Members call this first so that a deleted sheet raises error 424 rather than acting on stale
// state.
void MemoryWorksheet::Live() const {
  if (deleted_) Raise(424, "Object required");
}

// columns_ is sparse. A slot is null, or missing past the vector's end, until a cell of that
// column is written or formatted. Readers treat that as a blank column in the sheet format.
Column* MemoryWorksheet::Col(long col) const {
  if (col < 1 || col > static_cast<long>(columns_.size())) return nullptr;
  return columns_[static_cast<std::size_t>(col - 1)].get();
}

// Grows columns_ to reach col and creates the column on first use. It hands the column the shared
// format table, the row count, sheetFormat_ and cellChanges_. Callers must have checked col
// beforehand.
Column& MemoryWorksheet::EnsureCol(long col) {
  if (static_cast<long>(columns_.size()) < col) columns_.resize(static_cast<std::size_t>(col));
  auto& p = columns_[static_cast<std::size_t>(col - 1)];
  if (!p) p = std::make_unique<Column>(book_.Formats(), rows_, sheetFormat_, cellChanges_);
  return *p;
}

void MemoryWorksheet::CheckCell(long row, long col) const {
  // Any row or column outside 1..rows_ or 1..cols_ raises the generic application error.
  if (row < 1 || row > rows_ || col < 1 || col > cols_) {
    Raise(err::kApplication, "Application-defined or object-defined error");
  }
}

void MemoryWorksheet::CheckArea(const Area& a) const {
  CheckCell(a.row1, a.col1);
  CheckCell(a.row2, a.col2);
  // Both corners must lie on the sheet and be in top-left to bottom-right order.
  if (a.row1 > a.row2 || a.col1 > a.col2) Raise(err::kApplication, "Application-defined or object-defined error");
}

void MemoryWorksheet::CheckWritable(const Area& a, const char* member) {
  // Unprotected sheets accept every write.
  if (!protected_) return;
  Variant locked = FormatOver(a, FormatKey::Locked, 0);
  // The write passes only when every cell of the area reads Locked as the boolean false. A mix of
  // values (Null) or any locked cell raises.
  if (!(locked.IsBoolean() && !locked.AsBool())) {
    Raise(err::kApplication,
          std::string(member) + ": The cell or chart you're trying to change is on a protected sheet.");
  }
}

void MemoryWorksheet::CheckFormattable(const char* member) {
  // Formatting on a protected sheet is allowed only when the protection options permit formatting
  // cells.
  if (protected_ && !protection_.AllowFormattingCells) {
    Raise(err::kApplication, std::string("Unable to set the ") + member + " property: the sheet is protected.");
  }
}

// ----- identity -----

void MemoryWorksheet::SetName(TextView name) {
  Live();
  book_.App().CheckFailure("Worksheet.Name");
  bool ok = !name.empty() && name.size() <= 31 && name.front() != u'\'' && name.back() != u'\'';
  for (char16_t c : name) {
    if (c == u':' || c == u'\\' || c == u'/' || c == u'?' || c == u'*' || c == u'[' || c == u']') ok = false;
  }
  if (!ok) Raise(err::kApplication, "Application-defined or object-defined error (invalid sheet name)");
  MemoryWorksheet* other = book_.FindSheet(name);
  // Renaming a sheet to the name it already holds is allowed, because the match found is the sheet
  // itself.
  if (other && other != this) {
    Raise(err::kApplication, "That name is already taken. Try a different one.");
  }
  name_ = Text(name);
}

long MemoryWorksheet::Index() const { return book_.SheetIndex(*this); }

void MemoryWorksheet::SetVisible(long visible) {
  Live();
  if (visible != xlSheetVisible && visible != xlSheetHidden && visible != xlSheetVeryHidden) {
    Raise(err::kApplication, "Unable to set the Visible property of the Worksheet class");
  }
  // Checks run only when leaving the visible state. Switching between hidden and very hidden needs
  // no other visible sheet. At least one other visible sheet must remain, and the first one in the
  // workbook's list becomes active if this sheet was active.
  if (visible != xlSheetVisible && visible_ == xlSheetVisible) {
    MemoryWorksheet* next = nullptr;
    for (auto& s : book_.SheetList()) {
      if (s.get() != this && s->Visible() == xlSheetVisible && !next) next = s.get();
    }
    if (!next) Raise(err::kApplication, "Unable to set the Visible property of the Worksheet class");
    if (&book_.ActiveMemorySheet() == this) book_.SetActiveSheet(*next);
  }
  visible_ = visible;
}

void MemoryWorksheet::Activate() {
  Live();
  // The application cannot activate a hidden sheet.
  if (visible_ != xlSheetVisible) Raise(err::kApplication, "Activate method of Worksheet class failed");
  // The workbook is activated before the sheet is made its active sheet.
  book_.Activate();
  book_.SetActiveSheet(*this);
}

void MemoryWorksheet::Select() { Activate(); }

void MemoryWorksheet::Delete() {
  Live();
  book_.DeleteSheet(*this);
}

// ----- references -----

xl::Range MemoryWorksheet::Resolve(TextView reference) {
  // The whole reference is first tried as A1 text, which may already hold several areas. Failing
  // that, it is split at commas. Each trimmed part is read as A1 text or as a name, looked up on
  // this sheet and then in the workbook. A named part must refer to this sheet. For example, "A1,
  // Totals" gives A1 plus the areas of Totals.
  Live();
  auto fail = [] { Raise(err::kApplication, "Method 'Range' of object '_Worksheet' failed"); };
  auto onThisSheet = [&](const std::optional<Text>& sheet) {
    // A sheet qualifier must match this sheet's name, compared without regard to case.
    if (sheet && !text_order::EqualNoCase(*sheet, name_)) fail();
  };
  if (auto ref = ParseA1(reference, rows_, cols_)) {
    onThisSheet(ref->sheet);
    return xl::Range(*this, std::move(ref->areas));
  }
  std::vector<Area> areas;
  std::size_t start = 0;
  // The <= bound lets the part after the last comma be read. Setting start to one past the end
  // then stops the loop.
  while (start <= reference.size()) {
    std::size_t comma = reference.find(u',', start);
    if (comma == TextView::npos) comma = reference.size();
    TextView part = reference.substr(start, comma - start);
    while (!part.empty() && part.front() == u' ') part.remove_prefix(1);
    while (!part.empty() && part.back() == u' ') part.remove_suffix(1);
    if (auto ref = ParseA1(part, rows_, cols_)) {
      onThisSheet(ref->sheet);
      areas.insert(areas.end(), ref->areas.begin(), ref->areas.end());
    } else {
      MemoryName* n = names_.Lookup(part);
      if (!n) n = book_.BookNames().Lookup(part);
      if (!n || n->Target() != this) fail();
      areas.insert(areas.end(), n->Areas().begin(), n->Areas().end());
    }
    start = comma + 1;
  }
  if (areas.empty()) fail();
  return xl::Range(*this, std::move(areas));
}

xl::Range MemoryWorksheet::Range(TextView reference) { return Resolve(reference); }

xl::Range MemoryWorksheet::Range(const xl::Range& cell1, const xl::Range& cell2) {
  Live();
  // Both corners must come from this sheet. The result is the bounding box of their first areas;
  // for example, B2 and D5 give B2:D5.
  if (&cell1.Parent() != this || &cell2.Parent() != this) {
    Raise(err::kApplication, "Method 'Range' of object '_Worksheet' failed");
  }
  return xl::Range(*this, Bounding(cell1.FirstArea(), cell2.FirstArea()));
}

// Each corner is resolved as a full reference first, so names and multi-area texts are accepted.
// Only their first areas count.
xl::Range MemoryWorksheet::Range(TextView cell1, TextView cell2) { return Range(Resolve(cell1), Resolve(cell2)); }

xl::Range MemoryWorksheet::Cells(long row, long col) {
  Live();
  CheckCell(row, col);
  return xl::Range(*this, Area{row, col, row, col});
}

// A whole row of the sheet, checked through its first cell.
xl::Range MemoryWorksheet::Rows(long row) {
  CheckCell(row, 1);
  return xl::Range(*this, Area{row, 1, row, cols_});
}

xl::Range MemoryWorksheet::Columns(long col) {
  CheckCell(1, col);
  return xl::Range(*this, Area{1, col, rows_, col});
}

xl::Range MemoryWorksheet::UsedRange() {
  Live();
  // Begins with the box of cells given their own format. It then grows by each column's
  // first-to-last filled span, each comment and each merged area. A sheet with none of these
  // reports A1.
  std::optional<Area> box = formatBox_;
  auto add = [&](const Area& a) { box = box ? Bounding(*box, a) : a; };
  for (long c = 1; c <= static_cast<long>(columns_.size()); ++c) {
    Column* col = Col(c);
    if (!col) continue;
    if (auto first = col->FirstFilled()) add({*first, c, *col->LastFilled(), c});
  }
  for (const auto& [pos, data] : comments_) add({pos.first, pos.second, pos.first, pos.second});
  // Merging is a format of the cells.
  for (const Area& m : merges_.All()) add(m);
  return xl::Range(*this, box ? *box : Area{1, 1, 1, 1});
}

void MemoryWorksheet::Protect(const xl::Protection& options) {
  Live();
  // Protection options replace any held before. Unprotect clears them back to the defaults.
  protected_ = true;
  protection_ = options;
}

void MemoryWorksheet::Unprotect() {
  protected_ = false;
  protection_ = {};
}

std::vector<xl::Range> MemoryWorksheet::Comments() {
  std::vector<xl::Range> out;
  // One single-cell range per comment, in (row, column) order.
  for (const auto& [pos, data] : comments_) out.emplace_back(*this, Area{pos.first, pos.second, pos.first, pos.second});
  return out;
}

void MemoryWorksheet::AddHyperlink(const xl::Range& anchor, TextView address, TextView subAddress,
                                   TextView textToDisplay) {
  Live();
  // The anchor's top-left cell gets the link, which replaces any links already on that cell.
  if (&anchor.Parent() != this) Raise(err::kApplication, "Method 'Add' of object 'Hyperlinks' failed");
  const long r = anchor.Row(), c = anchor.Column();
  CheckWritable({r, c, r, c}, "Hyperlinks.Add");
  links_[{r, c}] = {Hyperlink{Text(address), Text(subAddress), Text(textToDisplay)}};
  // Display text, when given, is entered as the cell's value. Without it, a blank cell gets the
  // address, or the sub-address when the address is empty. A cell that already holds a value keeps
  // it.
  if (!textToDisplay.empty()) {
    EnterCell(r, c, Variant(Text(textToDisplay)));
  } else if (!Col(c) || !Col(c)->IsFilled(r)) {
    EnterCell(r, c, Variant(Text(address.empty() ? subAddress : address)));
  }
}

// ----- values -----

Variant MemoryWorksheet::CellValue(long row, long col) {
  Live();
  CheckCell(row, col);
  // Counts one cell read with the application before the value is fetched. A column that does not
  // exist reads as Empty.
  book_.App().CountRead(1);
  const Column* c = Col(col);
  return c ? c->Value(row) : Variant();
}

// Fills out in row-major order. Cell (r, c) lands at (r - row1) * columns + (c - col1). For
// example, in B2:C3, C3 lands at index 3. Columns that do not exist fill their slots with Empty.
void MemoryWorksheet::ReadValues(const Area& area, std::vector<Variant>& out) {
  Live();
  CheckArea(area);
  book_.App().CountRead(static_cast<std::uint64_t>(area.Cells()));
  const auto cols = static_cast<std::size_t>(area.Columns());
  out.resize(static_cast<std::size_t>(area.Cells()));
  for (long c = area.col1; c <= area.col2; ++c) {
    // Each column writes down its own slots with a stride of the area's column count.
    Variant* first = out.data() + (c - area.col1);
    if (const Column* col = Col(c)) {
      col->ReadValues(area.row1, area.row2, first, cols);
    } else {
      for (long r = area.row1; r <= area.row2; ++r, first += cols) *first = Variant();
    }
  }
}

void MemoryWorksheet::WriteArea(const Area& area, std::span<const Variant> values, bool typed) {
  Live();
  CheckArea(area);
  // values uses the same row-major layout as ReadValues. Its size is checked before the failure
  // hook and the protection check run.
  if (static_cast<std::int64_t>(values.size()) != area.Cells()) {
    Raise(err::kApplication, "The number of values does not match the range");
  }
  book_.App().CheckFailure("Range.Value");
  CheckWritable(area, "Range.Value");
  const auto cols = static_cast<std::size_t>(area.Columns());
  for (long c = area.col1; c <= area.col2; ++c) {
    Column& col = EnsureCol(c);
    const Variant* first = values.data() + (c - area.col1);
    // typed sends the values through the column's EnterValues; otherwise they go through
    // StoreValues.
    if (typed) {
      col.EnterValues(area.row1, area.row2, first, cols);
    } else {
      col.StoreValues(area.row1, area.row2, first, cols);
    }
  }
}

void MemoryWorksheet::WriteValues(const Area& area, std::span<const Variant> values) { WriteArea(area, values, true); }

void MemoryWorksheet::StoreValues(const Area& area, std::span<const Variant> values) { WriteArea(area, values, false); }

void MemoryWorksheet::ReserveRows(const Area& area) {
  Live();
  CheckArea(area);
  // Creates each column of the area and lets it reserve room for rows up to row2.
  for (long c = area.col1; c <= area.col2; ++c) EnsureCol(c).ReserveRows(area.row2);
}

std::size_t MemoryWorksheet::HeldTextBytes(long col) const {
  const Column* c = Col(col);
  return c ? c->HeldTextBytes() : 0;
}

Column* MemoryWorksheet::EntryColumn(long row1, long col, std::size_t count) {
  Live();
  // An empty batch needs no column. EnterTexts and StoreCells then run their loops zero times, so
  // the null is never used.
  if (count == 0) return nullptr;
  const long row2 = row1 + static_cast<long>(count) - 1;
  // The whole run of rows, row1 to row1 + count - 1, is bounds-checked and protection-checked
  // before any entry.
  CheckArea({row1, col, row2, col});
  CheckWritable({row1, col, row2, col}, "Range.Value");
  return &EnsureCol(col);
}

void MemoryWorksheet::EnterTexts(long row1, long col, std::span<const TextView> typed) {
  Column* c = EntryColumn(row1, col, typed.size());
  long r = row1;
  for (const TextView t : typed) c->EnterTyped(r++, t);
}

void MemoryWorksheet::StoreCells(long row1, long col, std::span<const FileCell> cells) {
  Column* c = EntryColumn(row1, col, cells.size());
  // scratch is shared by every cell of the batch as working text for StoreFileCell.
  Text scratch;
  long r = row1;
  for (const FileCell& cell : cells) c->StoreFileCell(r++, cell, scratch);
}

void MemoryWorksheet::EnterCell(long row, long col, const Variant& value) {
  // Neither the protection check nor Live runs here. Callers such as AddHyperlink have done them
  // already.
  CheckCell(row, col);
  EnsureCol(col).Enter(row, value);
}

void MemoryWorksheet::ClearCells(std::span<const Area> areas) {
  for (const Area& a : areas) {
    // Columns past the stored ones hold nothing, so the loop stops at columns_.size(). Columns
    // that do not exist are skipped.
    for (long c = a.col1; c <= std::min<long>(a.col2, static_cast<long>(columns_.size())); ++c) {
      if (Column* col = Col(c)) col->ClearRows(a.row1, a.row2);
    }
  }
}

void MemoryWorksheet::SetValue(const Area& area, const Variant& value) {
  Live();
  CheckArea(area);
  book_.App().CheckFailure("Range.Value");
  CheckWritable(area, "Range.Value");
  // Empty, Null and an empty text clear the area instead of being entered.
  const bool clears = value.IsEmpty() || value.IsNull() || (value.IsText() && value.AsText().empty());
  if (clears) {
    ClearCells(std::span<const Area>(&area, 1));
    return;
  }
  for (long c = area.col1; c <= area.col2; ++c) {
    Column& col = EnsureCol(c);
    // Each cell is entered one by one, creating columns as needed.
    for (long r = area.row1; r <= area.row2; ++r) col.Enter(r, value);
  }
}

Text MemoryWorksheet::CellFormula(long row, long col) {
  Live();
  CheckCell(row, col);
  const Column* c = Col(col);
  return c ? c->FormulaText(row) : Text();
}

bool MemoryWorksheet::CellHasFormula(long row, long col) {
  Live();
  CheckCell(row, col);
  const Column* c = Col(col);
  // Only a stored cell of formula kind counts; a column that does not exist has none.
  return c && c->Kind(row) == internal::CellKind::Formula;
}

FileCell FileCellOf(const Variant& value, TextView formula) {
  // Only the field matching the value's type is set. Null becomes Empty, and the formula view is
  // kept as given.
  FileCell cell{.type = value.Type(), .formula = formula};
  switch (value.Type()) {
    case VarType::Number: cell.number = value.AsNumber(); break;
    case VarType::Boolean: cell.boolean = value.AsBool(); break;
    case VarType::Error: cell.error = value.AsError(); break;
    case VarType::String: cell.text = value.AsText(); break;
    case VarType::Empty:
    case VarType::Null: cell.type = VarType::Empty; break;
  }
  return cell;
}

bool MemoryWorksheet::CellHasCachedValue(long row, long col) {
  Live();
  CheckCell(row, col);
  const Column* c = Col(col);
  return c && c->HasCachedValue(row);
}

void MemoryWorksheet::PutHyperlink(long row, long col, const Hyperlink& link) {
  Live();
  CheckCell(row, col);
  // Replaces the cell's links. There is no protection check, and the cell's value is untouched.
  links_[{row, col}] = {link};
}

void MemoryWorksheet::KeepWriting(long row, long col, const CellWriting& writing) {
  Live();
  CheckCell(row, col);
  // Only an existing column keeps the writing. Without one the call does nothing.
  if (Column* c = Col(col)) c->KeepWriting(row, writing);
}

std::optional<CellWriting> MemoryWorksheet::Writing(long row, long col) {
  Live();
  CheckCell(row, col);
  Column* c = Col(col);
  return c ? c->WritingAt(row) : std::nullopt;
}

void MemoryWorksheet::ClearContents(std::span<const Area> areas) {
  Live();
  book_.App().CheckFailure("Range.ClearContents");
  // Every area is checked before anything is cleared, so a failure leaves all cells as they were.
  // A merged area must lie wholly inside the area being cleared.
  for (const Area& a : areas) {
    CheckArea(a);
    merges_.ForEachOverlapping(a, [&](const Area& m) {
      if (!a.Contains(m)) Raise(err::kApplication, "Cannot change part of a merged cell.");
    });
    CheckWritable(a, "Range.ClearContents");
  }
  ClearCells(areas);
}

std::int64_t MemoryWorksheet::CountFilled(const Area& area) {
  Live();
  std::int64_t n = 0;
  // Counting stops at the last stored column. Reads are counted once per column looked at, not per
  // cell. The max keeps the count at zero when the area starts past the stored columns.
  const long last = std::min<long>(area.col2, static_cast<long>(columns_.size()));
  book_.App().CountRead(static_cast<std::uint64_t>(std::max(0L, last - area.col1 + 1)));
  for (long c = area.col1; c <= last; ++c) {
    if (Column* col = Col(c)) n += col->CountFilled(area.row1, area.row2);
  }
  return n;
}

// ----- formats -----

namespace {

// The sub-areas and cell edges that a border index of an area stands for.
std::vector<std::pair<Area, long>> BorderParts(const Area& a, long index) {
  // Each entry pairs a sub-area with the edge that FormatCells sets on every cell of it.
  std::vector<std::pair<Area, long>> parts;
  switch (index) {
    case 0:
      for (long e : {xlEdgeLeft, xlEdgeTop, xlEdgeBottom, xlEdgeRight}) parts.push_back({a, e});
      break;
    case xlDiagonalDown:
    case xlDiagonalUp: parts.push_back({a, index}); break;
    case xlEdgeLeft: parts.push_back({{a.row1, a.col1, a.row2, a.col1}, xlEdgeLeft}); break;
    case xlEdgeRight: parts.push_back({{a.row1, a.col2, a.row2, a.col2}, xlEdgeRight}); break;
    case xlEdgeTop: parts.push_back({{a.row1, a.col1, a.row1, a.col2}, xlEdgeTop}); break;
    case xlEdgeBottom: parts.push_back({{a.row2, a.col1, a.row2, a.col2}, xlEdgeBottom}); break;
    case xlInsideVertical:
      // An inside border sets both sides of every inner line: the right edge of all but the last
      // column and the left edge of all but the first. For example, A1:C2 gives A1:B2 right and
      // B1:C2 left. A single column gives no parts.
      if (a.col1 < a.col2) {
        parts.push_back({{a.row1, a.col1, a.row2, a.col2 - 1}, xlEdgeRight});
        parts.push_back({{a.row1, a.col1 + 1, a.row2, a.col2}, xlEdgeLeft});
      }
      break;
    case xlInsideHorizontal:
      if (a.row1 < a.row2) {
        parts.push_back({{a.row1, a.col1, a.row2 - 1, a.col2}, xlEdgeBottom});
        parts.push_back({{a.row1 + 1, a.col1, a.row2, a.col2}, xlEdgeTop});
      }
      break;
    default: Raise(err::kApplication, "Unable to get the Item property of the Borders class");
  }
  return parts;
}

// Only border keys carry an edge; every other key is read and written with edge 0.
bool IsBorderKey(FormatKey key) { return key == FormatKey::BorderLineStyle || key == FormatKey::BorderWeight; }

}  // namespace

// Combines one key over the area's cells, column by column, and needs a non-empty area so that acc
// is set. A column that does not exist reads as sheetFormat_. Rows past a column's stored rows
// read its default format once. Consecutive equal ids are read once, since repeating a format
// cannot change the result. The walk stops once the result is Null.
Variant MemoryWorksheet::FormatOver(const Area& area, FormatKey key, long edge) {
  std::optional<Variant> acc;
  std::optional<std::uint32_t> lastId;
  const FormatTable& table = book_.Formats();
  auto visit = [&](std::uint32_t id) {
    if (lastId && *lastId == id) return;
    lastId = id;
    Combine(acc, ReadFormat(table.Get(id), key, edge));
  };
  for (long c = area.col1; c <= area.col2; ++c) {
    const Column* col = Col(c);
    if (!col) {
      visit(sheetFormat_);
    } else {
      const long stored = std::min(area.row2, col->StoredRows());
      for (long r = area.row1; r <= stored; ++r) visit(col->FormatAt(r));
      if (area.row2 > col->StoredRows()) visit(col->DefaultFormat());
    }
    if (acc && acc->IsNull()) break;
  }
  return *acc;
}

Variant MemoryWorksheet::GetFormat(const Area& area, FormatKey key, long index) {
  Live();
  CheckArea(area);
  // Border keys are combined over the parts of the index. An index with no parts, such as an
  // inside border of one row, gives Null.
  if (!IsBorderKey(key)) return FormatOver(area, key, 0);
  std::optional<Variant> acc;
  for (const auto& [part, edge] : BorderParts(area, index)) Combine(acc, FormatOver(part, key, edge));
  return acc ? *acc : Variant::Null();
}

template <class Change>
void MemoryWorksheet::Reformat(const Area& area, Change&& change) {
  const bool allRows = area.row1 == 1 && area.row2 == rows_;
  const bool allCols = area.col1 == 1 && area.col2 == cols_;
  if (allRows && allCols) sheetFormat_ = change(sheetFormat_);
  for (long c = area.col1; c <= area.col2; ++c) {
    if (allRows && allCols && !Col(c)) continue;
    Column& col = EnsureCol(c);
    if (allRows) {
      col.SetDefaultFormat(change(col.DefaultFormat()));
      col.ChangeFormats(1, col.StoredRows(), change);
    } else {
      // Rows past the stored ones hold the column's format: they are stored only when
      // it changes.
      const long stored = std::min(area.row2, col.StoredRows());
      col.ChangeFormats(area.row1, stored, change);
      // Rows past the stored ones are written only when the change alters the column's default.
      // Otherwise they already read as the result.
      if (stored < area.row2 && change(col.DefaultFormat()) != col.DefaultFormat()) {
        col.ChangeFormats(std::max(area.row1, stored + 1), area.row2, change);
      }
    }
  }
  // Only areas that are not whole columns grow the box of formatted cells; a whole-column change
  // lives in the columns' defaults.
  if (!allRows) formatBox_ = formatBox_ ? Bounding(*formatBox_, area) : area;
}

void MemoryWorksheet::FormatCells(const Area& area, FormatKey key, long edge, const Variant& value) {
  FormatTable& table = book_.Formats();
  // Each format met is changed once (the table keeps the changes); neighbouring cells
  // mostly share theirs.
  std::optional<std::pair<std::uint32_t, std::uint32_t>> last;
  Reformat(area, [&](std::uint32_t id) {
    // A memo of the last id met and its rewritten id. For example, 1000 cells sharing id 5 call
    // Written once.
    if (!last || last->first != id) last.emplace(id, table.Written(id, key, edge, value));
    return last->second;
  });
}

void MemoryWorksheet::PutFormat(const Area& area, const CellFormat& f) {
  Live();
  CheckArea(area);
  CheckFormattable("format");
  // The whole format is interned once, and every cell then takes that id, whatever it held.
  const std::uint32_t id = book_.Formats().Intern(f);
  Reformat(area, [id](std::uint32_t) { return id; });
}

namespace {

// Joins equal runs (first row, last row, format) of neighbouring columns into areas.
class RunJoiner {
 public:
  explicit RunJoiner(const std::function<void(const Area&, std::uint32_t)>& emit) : emit_(emit) {}
  // The runs of the next column, `col`, top to bottom.
  void Column(long col, const std::vector<std::array<std::uint32_t, 3>>& runs) {
    std::map<std::array<std::uint32_t, 3>, Area> next;
    for (const auto& run : runs) {
      auto it = open_.find(run);
      if (it != open_.end() && it->second.col2 == col - 1) {
        it->second.col2 = col;
        next.insert(open_.extract(it));
      } else {
        next.emplace(run, Area{static_cast<long>(run[0]), col, static_cast<long>(run[1]), col});
      }
    }
    Flush();
    open_ = std::move(next);
  }
  void Flush() {
    for (const auto& [run, area] : open_) emit_(area, run[2]);
    open_.clear();
  }

 private:
  const std::function<void(const Area&, std::uint32_t)>& emit_;
  std::map<std::array<std::uint32_t, 3>, Area> open_;
};

}  // namespace

// Reports formats in three layers, from broadest to narrowest. First comes the sheet format over
// the whole sheet when it is not 0. Next come the column defaults that differ from it, joined
// across neighbouring columns. Last come the stored cells that differ from their column, joined
// down rows and then across columns.
void MemoryWorksheet::VisitFormats(const std::function<void(const Area&, const CellFormat&)>& visit) const {
  const FormatTable& table = book_.Formats();
  if (sheetFormat_ != 0) visit({1, 1, rows_, cols_}, table.Get(sheetFormat_));
  const std::function<void(const Area&, std::uint32_t)> emit = [&](const Area& a, std::uint32_t id) {
    visit(a, table.Get(id));
  };
  const auto rows = static_cast<std::uint32_t>(rows_);
  std::vector<std::array<std::uint32_t, 3>> runs;
  // The columns' own formats.
  RunJoiner columns(emit);
  for (long c = 1; c <= StoredColumns(); ++c) {
    runs.clear();
    const Column* col = Col(c);
    if (col && col->DefaultFormat() != sheetFormat_) runs.push_back({1, rows, col->DefaultFormat()});
    columns.Column(c, runs);
  }
  columns.Flush();
  // The stored cells that differ from their column.
  RunJoiner cells(emit);
  for (long c = 1; c <= StoredColumns(); ++c) {
    runs.clear();
    if (const Column* col = Col(c)) {
      const std::uint32_t base = col->DefaultFormat();
      const internal::Cell* stored = col->CellAt(1);
      // Stored cells are contiguous from row 1, and r counts from zero, so r is row r + 1. A run
      // is extended when its last row is r, the row just above. For example, rows 3 and 4 with id
      // 9 give {3, 4, 9}.
      for (long r = 0; r < col->StoredRows(); ++r) {
        const std::uint32_t id = stored[r].Format();
        if (id == base) continue;
        if (!runs.empty() && runs.back()[1] == static_cast<std::uint32_t>(r) && runs.back()[2] == id) {
          runs.back()[1] = static_cast<std::uint32_t>(r + 1);
        } else {
          runs.push_back({static_cast<std::uint32_t>(r + 1), static_cast<std::uint32_t>(r + 1), id});
        }
      }
    }
    cells.Column(c, runs);
  }
  cells.Flush();
}

std::optional<long> MemoryWorksheet::NextFilledRow(long col, long row) const {
  const Column* c = Col(col);
  return c ? c->NextFilled(row) : std::nullopt;
}

std::vector<std::pair<long, long>> MemoryWorksheet::HiddenRowBands() const {
  std::vector<std::pair<long, long>> bands;
  // rowHidden_ is indexed by row, and slot 0 is unused.
  const long size = static_cast<long>(rowHidden_.size());
  for (long r = 1; r < size; ++r) {
    if (!rowHidden_[static_cast<std::size_t>(r)]) continue;
    // Adjacent hidden rows join one band. For example, rows 2, 3 and 5 give (2, 3) and (5, 5).
    if (!bands.empty() && bands.back().second == r - 1) {
      bands.back().second = r;
    } else {
      bands.emplace_back(r, r);
    }
  }
  return bands;
}

std::vector<std::pair<CellPos, Hyperlink>> MemoryWorksheet::HyperlinkCells() const {
  std::vector<std::pair<CellPos, Hyperlink>> out;
  for (const auto& [pos, links] : links_) {
    // One pair per link, in (row, column) order.
    for (const Hyperlink& link : links) out.emplace_back(CellPos{pos.first, pos.second}, link);
  }
  return out;
}

void MemoryWorksheet::SetFormat(const Area& area, FormatKey key, const Variant& value, long index) {
  Live();
  CheckArea(area);
  // Locked cannot change on a protected sheet, even where formatting is allowed.
  if (key == FormatKey::Locked && protected_) {
    Raise(err::kApplication, "Unable to set the Locked property of the Range class");
  }
  CheckFormattable("format");
  if (!IsBorderKey(key)) {
    FormatCells(area, key, 0, value);
    return;
  }
  if (index == 0) {
    // Borders without an index: every edge of every cell, the diagonals left alone.
    for (long e : {xlEdgeLeft, xlEdgeTop, xlEdgeBottom, xlEdgeRight}) FormatCells(area, key, e, value);
    return;
  }
  for (const auto& [part, edge] : BorderParts(area, index)) FormatCells(part, key, edge, value);
}

void MemoryWorksheet::ClearFormats(std::span<const Area> areas) {
  Live();
  CheckFormattable("format");
  for (const Area& a : areas) {
    CheckArea(a);
    // Formats are reset to id 0. Rows past a column's stored rows keep reading the column's
    // default unless the area is whole columns, which resets the default too.
    const bool allRows = a.row1 == 1 && a.row2 == rows_;
    if (allRows && a.col1 == 1 && a.col2 == cols_) sheetFormat_ = 0;
    for (long c = a.col1; c <= std::min<long>(a.col2, static_cast<long>(columns_.size())); ++c) {
      Column* col = Col(c);
      if (!col) continue;
      if (allRows) col->SetDefaultFormat(0);
      for (long r = a.row1; r <= std::min(a.row2, col->StoredRows()); ++r) col->SetFormatAt(r, 0);
    }
  }
  // Recompute the box of formatted cells.
  formatBox_.reset();
  // The box is rebuilt from every stored cell whose format differs from its column's default. This
  // walks all stored cells of the sheet.
  for (long c = 1; c <= static_cast<long>(columns_.size()); ++c) {
    Column* col = Col(c);
    if (!col) continue;
    for (long r = 1; r <= col->StoredRows(); ++r) {
      if (col->FormatAt(r) != col->DefaultFormat()) {
        Area cell{r, c, r, c};
        formatBox_ = formatBox_ ? Bounding(*formatBox_, cell) : cell;
      }
    }
  }
}

// ----- rows and columns -----

Variant MemoryWorksheet::RowsHidden(long row1, long row2) {
  Live();
  CheckArea({row1, 1, row2, 1});
  // Rows past the flags held are shown.
  const auto held = static_cast<long>(rowHidden_.size()) - 1;
  const bool first = row1 <= held && rowHidden_[static_cast<std::size_t>(row1)] != 0;
  if (row1 <= held) {
    const auto from = rowHidden_.begin() + row1;
    const auto to = rowHidden_.begin() + std::min(row2, held) + 1;
    // The first row's state decides the result, and any other state within the held flags makes it
    // Null.
    if (std::find(from, to, first ? 0 : 1) != to) return Variant::Null();
  }
  // Rows past the held flags are shown. A hidden first row with such rows in the area therefore
  // gives Null.
  if (first && row2 > held) return Variant::Null();
  return Variant(first);
}

void MemoryWorksheet::SetRowsHidden(long row1, long row2, bool hidden) {
  Live();
  CheckArea({row1, 1, row2, 1});
  // The flags are made only when a row is first hidden. Showing rows while no flags are held
  // changes nothing.
  if (rowHidden_.size() <= static_cast<std::size_t>(row2)) {
    if (!hidden) return;
    rowHidden_.resize(static_cast<std::size_t>(rows_) + 1, 0);
  }
  std::fill(rowHidden_.begin() + row1, rowHidden_.begin() + row2 + 1, hidden ? 1 : 0);
}

Variant MemoryWorksheet::ColumnsHidden(long col1, long col2) {
  Live();
  CheckArea({1, col1, 1, col2});
  std::optional<Variant> acc;
  for (long c = col1; c <= col2; ++c) {
    const Column* col = Col(c);
    // A column that does not exist counts as shown; a mix gives Null.
    Combine(acc, col ? col->hidden : false);
  }
  return *acc;
}

void MemoryWorksheet::SetColumnsHidden(long col1, long col2, bool hidden) {
  Live();
  CheckArea({1, col1, 1, col2});
  for (long c = col1; c <= col2; ++c) {
    // Showing a column that does not exist creates nothing.
    if (hidden || Col(c)) EnsureCol(c).hidden = hidden;
  }
}

Variant MemoryWorksheet::ColumnWidth(long col1, long col2) {
  Live();
  CheckArea({1, col1, 1, col2});
  std::optional<Variant> acc;
  for (long c = col1; c <= col2; ++c) {
    const Column* col = Col(c);
    // A column that does not exist has the default width; differing widths give Null.
    Combine(acc, col ? col->width : kDefaultColumnWidth);
  }
  return *acc;
}

void MemoryWorksheet::SetColumnWidth(long col1, long col2, double width) {
  Live();
  CheckArea({1, col1, 1, col2});
  // Widths are limited to 0 through 255 characters. widthSet records that the width was given
  // explicitly.
  if (width < 0 || width > 255) Raise(err::kApplication, "Unable to set the ColumnWidth property of the Range class");
  for (long c = col1; c <= col2; ++c) {
    Column& col = EnsureCol(c);
    col.width = width;
    col.widthSet = true;
  }
}

Variant MemoryWorksheet::RowHeight(long row1, long row2) {
  Live();
  CheckArea({row1, 1, row2, 1});
  std::optional<Variant> acc;
  // Rows without their own height share the default; only the rows listed can differ.
  auto it = rowHeight_.lower_bound(row1);
  const long listed = static_cast<long>(std::distance(it, rowHeight_.upper_bound(row2)));
  if (listed < row2 - row1 + 1) Combine(acc, kDefaultRowHeight);
  for (; it != rowHeight_.end() && it->first <= row2; ++it) Combine(acc, it->second);
  return *acc;
}

void MemoryWorksheet::SetRowHeight(long row1, long row2, double height) {
  Live();
  CheckArea({row1, 1, row2, 1});
  if (height < 0 || height > kMaxRowHeight)
    Raise(err::kApplication, "Unable to set the RowHeight property of the Range class");
  for (long r = row1; r <= row2; ++r) {
    // Setting the default removes the entry, keeping rowHeight_ limited to rows of their own
    // height.
    if (height == kDefaultRowHeight) {
      rowHeight_.erase(r);
    } else {
      rowHeight_[r] = height;
    }
  }
}

void MemoryWorksheet::AutoFitColumns(const Area& area) {
  Live();
  CheckArea(area);
  // Columns that do not exist, or hold no filled row in the area, keep their width.
  for (long c = area.col1; c <= area.col2; ++c) {
    Column* col = Col(c);
    if (!col) continue;
    // The parts of a long column are measured side by side: each its longest line.
    const std::vector<std::vector<RowSpan>> parts = FilledParts(*col, area.row1, area.row2);
    if (parts.front().empty()) continue;
    std::vector<std::size_t> longest(parts.size(), 0);
    // Each part writes only its own slot of longest and uses its own scratch text and format memo,
    // so the parts share no writes.
    parallel::InParallel(parts.size(), [&](std::size_t p) {
      Text scratch;
      std::size_t most = 0;
      // Whether the format met last shows numbers as CStr writes them: a whole number's
      // width is then its digits.
      std::optional<std::pair<std::uint32_t, bool>> asWritten;
      ForEachRow(parts[p], [&](long r) {
        const internal::Cell* cell = col->CellAt(r);
        if (cell != nullptr && cell->Kind() == internal::CellKind::Number) {
          const std::uint32_t format = cell->Format();
          if (!asWritten || asWritten->first != format) {
            asWritten.emplace(format, ShowsNumbersAsWritten(book_.Formats().Get(format)));
          }
          // A whole number of at most 15 digits, in a format that shows numbers as CStr writes
          // them, is measured by its digits without making its text. Every other cell is measured
          // by the longest line of its shown characters.
          if (const std::optional<std::size_t> digits = WholeNumberLength(cell->u.number);
              digits && asWritten->second) {
            most = std::max(most, *digits);
            return;
          }
        }
        most = std::max(most, col->WithSearchChars(r, xlValues, scratch, [](auto s) { return LineMeasure(s).second; }));
      });
      longest[p] = most;
    });
    // The width is the longest line in characters plus 0.71, at most 255. For example, 12
    // characters give 12.71.
    col->width = std::min(255.0, static_cast<double>(*std::max_element(longest.begin(), longest.end())) + 0.71);
    col->widthSet = true;
  }
}

void MemoryWorksheet::AutoFitRows(const Area& area) {
  Live();
  CheckArea(area);
  // The rows whose shown text runs over more than one line, and their most lines.
  std::map<long, std::size_t> lines;
  for (long c = area.col1; c <= std::min<long>(area.col2, static_cast<long>(columns_.size())); ++c) {
    const Column* col = Col(c);
    if (!col) continue;
    // The parts of a long column are measured side by side: each its rows of more lines.
    const std::vector<std::vector<RowSpan>> parts = FilledParts(*col, area.row1, area.row2);
    std::vector<std::vector<std::pair<long, std::size_t>>> found(parts.size());
    parallel::InParallel(parts.size(), [&](std::size_t p) {
      // A number shows on more lines only through a line break in its format; a
      // boolean or an error value never does.
      std::optional<std::pair<std::uint32_t, bool>> formatBreaks;
      // A cheap filter run before the text is made. Text and formula cells are measured, numbers
      // only when their format holds a line break, and other kinds never.
      const auto mayBreak = [&](long r) {
        switch (col->Kind(r)) {
          case internal::CellKind::Text:
          case internal::CellKind::Formula: return true;
          case internal::CellKind::Number: {
            const std::uint32_t format = col->FormatAt(r);
            if (!formatBreaks || formatBreaks->first != format) {
              formatBreaks.emplace(format, book_.Formats().Get(format).numberFormat.find(u'\n') != Text::npos);
            }
            return formatBreaks->second;
          }
          default: return false;
        }
      };
      Text scratch;
      ForEachRow(parts[p], [&](long r) {
        if (!mayBreak(r)) return;
        const std::size_t n = col->WithSearchChars(r, xlValues, scratch, [](auto s) { return LineMeasure(s).first; });
        if (n > 1) found[p].emplace_back(r, n);
      });
    });
    // Parts are merged after the parallel run. Each row keeps its largest line count over all
    // columns.
    for (const auto& rows : found) {
      for (const auto& [r, n] : rows) lines[r] = std::max(lines[r], n);
    }
  }
  // Rows of the area without text go back to the default height.
  for (auto it = rowHeight_.lower_bound(area.row1); it != rowHeight_.end() && it->first <= area.row2;) {
    it = rowHeight_.erase(it);
  }
  // A row of n lines gets n default heights, at most kMaxRowHeight. For example, three lines give
  // three default heights.
  for (const auto& [r, n] : lines) rowHeight_[r] = std::min(kMaxRowHeight, kDefaultRowHeight * static_cast<double>(n));
}

double MemoryWorksheet::CellLeft(long col) {
  Live();
  CheckCell(1, col);
  double left = 0;
  // Sums the point widths of the columns to the left; hidden ones add 0.
  for (long c = 1; c < col; ++c) left += CellWidth(c);
  return left;
}

double MemoryWorksheet::CellWidth(long col) {
  Live();
  CheckCell(1, col);
  const Column* p = Col(col);
  if (p && p->hidden) return 0;
  const double chars = p ? p->width : kDefaultColumnWidth;
  // Characters become pixels at 7 per character, rounded, plus 5, and then points at 0.75 per
  // pixel. For example, 8.43 gives (59 + 5) * 0.75 = 48.
  return chars <= 0 ? 0 : (std::floor(chars * 7 + 0.5) + 5) * 0.75;
}

double MemoryWorksheet::CellTop(long row) {
  Live();
  CheckCell(row, 1);
  // Starts from default heights for the rows above. It then adds the difference of each listed row
  // above and subtracts the full height of each hidden row above. For example, with a default of
  // 15, row 2 at 30 and row 3 hidden, row 4 gets 45 + 15 - 15 = 45.
  double top = kDefaultRowHeight * static_cast<double>(row - 1);
  for (auto it = rowHeight_.begin(); it != rowHeight_.end() && it->first < row; ++it) {
    top += it->second - kDefaultRowHeight;
  }
  const long hiddenUpTo = std::min<long>(row, static_cast<long>(rowHidden_.size()));
  for (long r = 1; r < hiddenUpTo; ++r) {
    if (rowHidden_[static_cast<std::size_t>(r)]) {
      auto h = rowHeight_.find(r);
      top -= h == rowHeight_.end() ? kDefaultRowHeight : h->second;
    }
  }
  return top;
}

// ----- comments and hyperlinks -----

std::optional<CommentData> MemoryWorksheet::CellComment(long row, long col) {
  Live();
  CheckCell(row, col);
  auto it = comments_.find({row, col});
  if (it == comments_.end()) return std::nullopt;
  return it->second;
}

void MemoryWorksheet::SetCellComment(long row, long col, std::optional<CommentData> comment) {
  Live();
  CheckCell(row, col);
  auto it = comments_.find({row, col});
  // Only a new comment runs the failure hook and the protection check. It also gets placed 60
  // points right of the cell's left edge, at the row's top. Replacing a comment keeps the position
  // the caller gives.
  if (comment && it == comments_.end()) {
    book_.App().CheckFailure("Range.AddComment");
    CheckWritable({row, col, row, col}, "Range.AddComment");
    comment->left = CellLeft(col) + 60;
    comment->top = CellTop(row);
  }
  if (comment) {
    comments_[{row, col}] = *comment;
  } else if (it != comments_.end()) {
    CheckWritable({row, col, row, col}, "Comment.Delete");
    comments_.erase(it);
  }
}

void MemoryWorksheet::ClearComments(std::span<const Area> areas) {
  Live();
  // Every comment may go before any does.
  for (const Area& a : areas) {
    CheckArea(a);
    for (const auto& [cell, comment] : comments_) {
      if (a.Contains(cell.first, cell.second)) {
        CheckWritable({cell.first, cell.second, cell.first, cell.second}, "Range.ClearComments");
      }
    }
  }
  // Runs only after every comment of every area has passed the protection check.
  for (const Area& a : areas) {
    std::erase_if(comments_, [&](const auto& entry) { return a.Contains(entry.first.first, entry.first.second); });
  }
}

std::vector<Hyperlink> MemoryWorksheet::CellHyperlinks(const Area& area) {
  Live();
  std::vector<Hyperlink> out;
  // Row by row through the links ordered by (row, column): each row costs one look-up.
  for (auto it = links_.lower_bound({area.row1, area.col1}); it != links_.end() && it->first.first <= area.row2;) {
    const auto [row, col] = it->first;
    if (col < area.col1) {
      it = links_.lower_bound({row, area.col1});
    } else if (col > area.col2) {
      it = links_.lower_bound({row + 1, area.col1});
    } else {
      out.insert(out.end(), it->second.begin(), it->second.end());
      ++it;
    }
  }
  return out;
}

// ----- merged cells and selection -----

std::optional<Area> MemoryWorksheet::MergedAreaAt(long row, long col) {
  Live();
  // Counts one read. If several merged areas were reported, the last one is kept.
  book_.App().CountRead(1);
  std::optional<Area> found;
  merges_.ForEachOverlapping({row, col, row, col}, [&](const Area& m) { found = m; });
  return found;
}

void MemoryWorksheet::Merge(const Area& area) {
  Live();
  CheckArea(area);
  // A single cell is never merged, and the call does nothing.
  if (area.row1 == area.row2 && area.col1 == area.col2) return;
  CheckWritable(area, "Range.Merge");
  // Merged areas that the new one covers are absorbed; partly covered ones grow it.
  const Area merged = WidenToMerges({area}).front();
  std::vector<Area> absorbed;
  merges_.ForEachOverlapping(merged, [&](const Area& m) { absorbed.push_back(m); });
  // Merged areas inside the widened area are removed before it is added, so they do not overlap
  // it.
  for (const Area& m : absorbed) merges_.Remove(m);
  // The merged cell keeps the value of its upper-left cell.
  std::vector<Area> others;
  // These are every cell but the top-left: the columns right of the first, full height, and the
  // first column below the top row. For example, B2:D4 clears C2:D4 and B3:B4. Formats stay.
  if (merged.col2 > merged.col1) others.push_back({merged.row1, merged.col1 + 1, merged.row2, merged.col2});
  if (merged.row2 > merged.row1) others.push_back({merged.row1 + 1, merged.col1, merged.row2, merged.col1});
  ClearCells(others);
  merges_.Add(merged);
}

void MemoryWorksheet::UnMerge(const Area& area) {
  Live();
  std::vector<Area> parted;
  // Every merged area that overlaps, even in part, is split whole.
  merges_.ForEachOverlapping(area, [&](const Area& m) { parted.push_back(m); });
  for (const Area& m : parted) merges_.Remove(m);
}

std::vector<Area> MemoryWorksheet::WidenToMerges(std::vector<Area> areas) const {
  for (Area& a : areas) {
    // Each merged area the area takes in part widens it, until none is left in part.
    for (bool grew = true; grew;) {
      Area wider = a;
      merges_.ForEachOverlapping(a, [&](const Area& m) { wider = Bounding(wider, m); });
      grew = !(wider == a);
      a = wider;
    }
  }
  return areas;
}

void MemoryWorksheet::Select(std::span<const Area> areas) {
  Live();
  book_.App().CheckFailure("Range.Select");
  // Every area is checked before the selection changes. The areas must not be empty, since the
  // first one gives the active cell at its top-left.
  for (const Area& a : areas) CheckArea(a);
  selection_ = WidenToMerges(std::vector<Area>(areas.begin(), areas.end()));
  active_ = {selection_.front().row1, selection_.front().col1};
}

void MemoryWorksheet::Activate(const Area& area) {
  Live();
  CheckArea(area);
  // A cell inside the current selection only moves the active cell.
  for (const Area& a : selection_) {
    if (a.Contains(area)) {
      active_ = {area.row1, area.col1};
      return;
    }
  }
  // Otherwise the selection becomes the area, widened to its merges. The active cell is the
  // top-left of the merged area holding the area's first cell.
  selection_ = WidenToMerges({area});
  auto m = MergedAreaAt(area.row1, area.col1);
  active_ = m ? CellPos{m->row1, m->col1} : CellPos{area.row1, area.col1};
}

// ----- column structure -----

void MemoryWorksheet::ShiftColumns(long from, long by) {
  // Only comments, hyperlinks and merged areas are re-keyed here; callers move the column objects.
  columnsMoved_ = true;
  // Moves everything at or right of `from` by `by` columns; with by < 0 the columns
  // [from + by, from - 1] have gone and what lay in them is dropped.
  auto moveCol = [&](long c) -> std::optional<long> {
    // Columns left of from stay, except those in the deleted band. Columns at or past from move by
    // by, and any pushed past cols_ are dropped. For example, deleting columns 1-2 calls from = 3,
    // by = -2: columns 1 and 2 go and 3 becomes 1.
    if (c < from) return (by < 0 && c >= from + by) ? std::nullopt : std::optional<long>(c);
    long n = c + by;
    if (n > cols_) return std::nullopt;
    return n;
  };
  std::map<std::pair<long, long>, CommentData> comments;
  for (auto& [pos, d] : comments_) {
    if (auto c = moveCol(pos.second)) comments[{pos.first, *c}] = d;
  }
  comments_ = std::move(comments);
  std::map<std::pair<long, long>, std::vector<Hyperlink>> links;
  for (auto& [pos, d] : links_) {
    if (auto c = moveCol(pos.second)) links[{pos.first, *c}] = d;
  }
  links_ = std::move(links);
  const std::vector<Area> merges = merges_.All();
  merges_.Clear();
  for (const Area& m : merges) {
    auto c1 = moveCol(m.col1), c2 = moveCol(m.col2);
    // A merged area survives only when both of its end columns do.
    if (c1 && c2) merges_.Add({m.row1, *c1, m.row2, *c2});
  }
}

void MemoryWorksheet::InsertColumns(long col1, long col2) {
  Live();
  CheckArea({1, col1, 1, col2});
  book_.App().CheckFailure("Range.Insert");
  if (protected_) Raise(err::kApplication, "Insert method of Range class failed");
  const long n = col2 - col1 + 1;
  // The last n columns would be pushed off the sheet, so any filled cell there stops the insert
  // before anything changes.
  for (long c = cols_ - n + 1; c <= cols_; ++c) {
    Column* col = Col(c);
    if (col && col->FirstFilled()) {
      Raise(err::kApplication, "To prevent possible loss of data, cells cannot be shifted off the worksheet.");
    }
  }
  // Null slots are inserted only when stored columns reach col1. Slots past cols_ are trimmed, and
  // cellChanges_ is bumped for readers of the cells.
  if (static_cast<long>(columns_.size()) >= col1) {
    std::vector<std::unique_ptr<Column>> fresh(static_cast<std::size_t>(n));
    columns_.insert(columns_.begin() + (col1 - 1), std::make_move_iterator(fresh.begin()),
                    std::make_move_iterator(fresh.end()));
    if (static_cast<long>(columns_.size()) > cols_) columns_.resize(static_cast<std::size_t>(cols_));
    ++cellChanges_;
  }
  ShiftColumns(col1, n);
}

void MemoryWorksheet::DeleteColumns(long col1, long col2) {
  Live();
  CheckArea({1, col1, 1, col2});
  if (protected_) Raise(err::kApplication, "Delete method of Range class failed");
  const long size = static_cast<long>(columns_.size());
  if (size >= col1) {
    // Only stored slots within the range are erased. The shift below then drops the comments,
    // links and merged areas of the deleted columns.
    columns_.erase(columns_.begin() + (col1 - 1), columns_.begin() + std::min(col2, size));
    ++cellChanges_;
  }
  ShiftColumns(col2 + 1, -(col2 - col1 + 1));
}

void MemoryWorksheet::AutoFilter(const Area& area) {
  Live();
  CheckArea(area);
  // The call toggles the filter: with a filter set, it is removed whatever area is given.
  if (filter_) {
    filter_.reset();
  } else {
    filter_ = area;
  }
}

}  // namespace quillary::xl::memory
