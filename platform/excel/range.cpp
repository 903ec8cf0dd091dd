/*
 * Range keeps a worksheet pointer plus its areas and works out all geometry itself (offsets,
 * sub-cells, whole rows and columns, addresses), handing each cell, format, merge, comment and
 * structure operation to the Worksheet. A one-area range holds only `first_`; a range of several
 * also keeps every area in `all_`, and AreaList hides the difference. Reads of formats fold the
 * per-area answers with Combine, so areas that disagree give Null. Font, Interior, Borders and
 * Comment hold a copy of a Range and go through the same sheet calls. The lower half formats A1
 * and R1C1 addresses and parses them with a Cursor, a sheet-prefix reader and one area reader per
 * style, joined by ParseList; IsValidName uses those parsers to reject names that read as
 * references.
 */
#include "platform/excel/range.h"

#include <algorithm>
#include <limits>

#include "platform/runtime/error.h"

namespace quillary::xl {

namespace {

// Marked [[noreturn]] so callers may rely on control never coming back; the reason is wrapped in
// parentheses after the standard 1004 text.
[[noreturn]] void RaiseRange(const char* what) {
  Raise(err::kApplication, std::string("Application-defined or object-defined error (") + what + ")");
}

// Rejects an area with any edge outside rows 1..RowsCount or columns 1..ColumnsCount, or with
// inverted corners; e.g. an Offset(-1, 0) of row 1 gives row1 = 0 and raises.
void CheckInSheet(const Worksheet& sheet, const Area& a) {
  if (a.row1 < 1 || a.col1 < 1 || a.row2 > sheet.RowsCount() || a.col2 > sheet.ColumnsCount() || a.row1 > a.row2 ||
      a.col1 > a.col2) {
    RaiseRange("outside the sheet");
  }
}

// Folds two per-area answers: equal ones are kept, differing ones become Null, as for a mixed
// selection.
Variant Combine(const Variant& a, const Variant& b) { return a == b ? a : Variant::Null(); }

}  // namespace

// ----- construction and geometry -----

Range::Range(Worksheet& sheet, const Area& area) : sheet_(&sheet), first_(area) {}

// `first_` always takes the front area; `all_` is filled only for two or more areas, so a one-area
// vector gives the same layout as the Area constructor.
Range::Range(Worksheet& sheet, std::vector<Area> areas) : sheet_(&sheet) {
  if (areas.empty()) Raise(err::kApplication, "A range needs at least one area");
  first_ = areas.front();
  if (areas.size() > 1) all_ = std::move(areas);
}

// For a one-area range the span points at this object's `first_`, so it must not outlive or
// survive a move of this Range.
std::span<const Area> Range::AreaList() const {
  if (all_.empty()) return {&first_, 1};
  return all_;
}

// Overlapping areas are counted once per area, e.g. A1:B2 with B2:C3 gives 8; the sum is 64-bit so
// whole-sheet counts fit.
std::int64_t Range::Count() const {
  std::int64_t n = 0;
  for (const Area& a : AreaList()) n += a.Cells();
  return n;
}

long Range::AreasCount() const { return static_cast<long>(AreaList().size()); }

// 1-based; the result is a one-area range of that area.
Range Range::Areas(long index) const {
  auto list = AreaList();
  if (index < 1 || index > static_cast<long>(list.size())) {
    Raise(err::kApplication, "Unable to get the Item property of the Areas class");
  }
  return Range(*sheet_, list[static_cast<std::size_t>(index - 1)]);
}

// A one-area range takes the short path; otherwise each area is shifted and checked in turn, and
// the first one that leaves the sheet raises before any result is built, keeping the area order.
Range Range::Offset(long rows, long cols) const {
  if (all_.empty()) {
    Area a{first_.row1 + rows, first_.col1 + cols, first_.row2 + rows, first_.col2 + cols};
    CheckInSheet(*sheet_, a);
    return Range(*sheet_, a);
  }
  std::vector<Area> moved;
  for (Area a : AreaList()) {
    a.row1 += rows;
    a.row2 += rows;
    a.col1 += cols;
    a.col2 += cols;
    CheckInSheet(*sheet_, a);
    moved.push_back(a);
  }
  return Range(*sheet_, std::move(moved));
}

// Counted from the first area's top-left cell and not clipped to it: on B2:C3, Cells(2, 3) gives
// row 3, column 4, that is D3.
Range Range::Cells(long row, long col) const {
  const long r = first_.row1 + row - 1;
  const long c = first_.col1 + col - 1;
  Area a{r, c, r, c};
  CheckInSheet(*sheet_, a);
  return Range(*sheet_, a);
}

// Spans the first area's columns; on B2:C3, Rows(3) is B4:C4, outside the area but allowed while
// inside the sheet.
Range Range::Rows(long index) const {
  const long r = first_.row1 + index - 1;
  Area a{r, first_.col1, r, first_.col2};
  CheckInSheet(*sheet_, a);
  return Range(*sheet_, a);
}

Range Range::Columns(long index) const {
  const long c = first_.col1 + index - 1;
  Area a{first_.row1, c, first_.row2, c};
  CheckInSheet(*sheet_, a);
  return Range(*sheet_, a);
}

// One full-width area per area, in the same order; the vector constructor keeps a single result as
// a one-area range.
Range Range::EntireRow() const {
  std::vector<Area> out;
  for (const Area& a : AreaList()) out.push_back({a.row1, 1, a.row2, sheet_->ColumnsCount()});
  return Range(*sheet_, std::move(out));
}

Range Range::EntireColumn() const {
  std::vector<Area> out;
  for (const Area& a : AreaList()) out.push_back({1, a.col1, sheet_->RowsCount(), a.col2});
  return Range(*sheet_, std::move(out));
}

// True only when every area runs from row 1 to the sheet's last row.
bool Range::IsEntireColumns() const {
  for (const Area& a : AreaList()) {
    if (a.row1 != 1 || a.row2 != sheet_->RowsCount()) return false;
  }
  return true;
}

bool Range::IsEntireRows() const {
  for (const Area& a : AreaList()) {
    if (a.col1 != 1 || a.col2 != sheet_->ColumnsCount()) return false;
  }
  return true;
}

// Joins each area's absolute address with "," and no sheet prefix, e.g. "$A$1,$C$3:$D$4".
Text Range::Address() const {
  Text out;
  for (const Area& a : AreaList()) {
    if (!out.empty()) out += u',';
    out += AreaAddress(a, sheet_->RowsCount(), sheet_->ColumnsCount());
  }
  return out;
}

// Compares the sheet by identity and the areas in order, so "A1,B2" and "B2,A1" differ.
bool operator==(const Range& a, const Range& b) {
  if (a.sheet_ != b.sheet_) return false;
  auto la = a.AreaList();
  auto lb = b.AreaList();
  return std::equal(la.begin(), la.end(), lb.begin(), lb.end());
}

// ----- values -----

Variant Range::Value() const { return sheet_->CellValue(first_.row1, first_.col1); }

// Each area gets the value through the sheet's entry rules separately.
void Range::SetValue(const Variant& value) const {
  for (const Area& a : AreaList()) sheet_->SetValue(a, value);
}

std::vector<Variant> Range::Values() const {
  std::vector<Variant> out;
  Values(out);
  return out;
}

// Only the first area is read, row by row into `out`.
void Range::Values(std::vector<Variant>& out) const { sheet_->ReadValues(first_, out); }

void Range::SetValues(std::span<const Variant> values) const { sheet_->WriteValues(first_, values); }

void Range::StoreValues(std::span<const Variant> values) const { sheet_->StoreValues(first_, values); }

void Range::ReserveRows() const { sheet_->ReserveRows(first_); }

Text Range::Formula() const { return sheet_->CellFormula(first_.row1, first_.col1); }

void Range::SetFormula(TextView formula) const { SetValue(Variant(Text(formula))); }

// Scans each area column by column and stops at the first cell without a formula.
bool Range::HasFormula() const {
  for (const Area& a : AreaList()) {
    for (long c = a.col1; c <= a.col2; ++c) {
      for (long r = a.row1; r <= a.row2; ++r) {
        if (!sheet_->CellHasFormula(r, c)) return false;
      }
    }
  }
  return true;
}

// The whole area list goes to the sheet in one call.
void Range::ClearContents() const { sheet_->ClearContents(AreaList()); }
void Range::ClearFormats() const { sheet_->ClearFormats(AreaList()); }
void Range::ClearComments() const { sheet_->ClearComments(AreaList()); }

// ----- navigation and search -----

Range Range::End(long direction) const {
  // Starts at the first cell only, whatever the other areas are; the answer is always one cell.
  CellPos p = sheet_->End(first_.row1, first_.col1, direction);
  return Range(*sheet_, Area{p.row, p.col, p.row, p.col});
}

// Searches every area; a hit comes back as a one-cell range.
std::optional<Range> Range::Find(const FindArgs& args) const {
  auto hit = sheet_->Find(AreaList(), args);
  if (!hit) return std::nullopt;
  return Range(*sheet_, Area{hit->row, hit->col, hit->row, hit->col});
}

// With no `after`, `from` stays empty and the sheet picks the starting point.
std::optional<Range> Range::FindNext(const Range* after) const {
  std::optional<CellPos> from;
  if (after) from = CellPos{after->Row(), after->Column()};
  auto hit = sheet_->FindNext(AreaList(), from);
  if (!hit) return std::nullopt;
  return Range(*sheet_, Area{hit->row, hit->col, hit->row, hit->col});
}

void Range::Sort(const SortArgs& args) const { sheet_->Sort(first_, args); }

// ----- merged cells, selection -----

Range Range::MergeArea() const {
  // A first cell outside any merge yields itself as a one-cell range.
  auto m = sheet_->MergedAreaAt(first_.row1, first_.col1);
  return Range(*sheet_, m ? *m : Area{first_.row1, first_.col1, first_.row1, first_.col1});
}

bool Range::MergeCells() const { return sheet_->MergedAreaAt(first_.row1, first_.col1).has_value(); }

// Each area is merged or unmerged on its own, so two areas never become one merge.
void Range::SetMergeCells(bool merged) const {
  for (const Area& a : AreaList()) {
    if (merged) {
      sheet_->Merge(a);
    } else {
      sheet_->UnMerge(a);
    }
  }
}

void Range::Merge() const { SetMergeCells(true); }
void Range::UnMerge() const { SetMergeCells(false); }

void Range::Select() const { sheet_->Select(AreaList()); }

void Range::Activate() const { sheet_->Activate(first_); }

// ----- protection and visibility -----

Variant Range::Locked() const {
  // AreaList always has at least one area, so `v` is set before `*v` is read.
  std::optional<Variant> v;
  for (const Area& a : AreaList()) {
    Variant x = sheet_->GetFormat(a, FormatKey::Locked);
    v = v ? Combine(*v, x) : x;
  }
  return *v;
}

void Range::SetLocked(bool locked) const {
  for (const Area& a : AreaList()) sheet_->SetFormat(a, FormatKey::Locked, locked);
}

// Entire rows are checked first, so a range that is both (the whole sheet) reads its rows' hidden
// state.
Variant Range::Hidden() const {
  std::optional<Variant> v;
  const bool rows = IsEntireRows();
  if (!rows && !IsEntireColumns()) {
    Raise(err::kApplication, "Unable to get the Hidden property of the Range class");
  }
  for (const Area& a : AreaList()) {
    Variant x = rows ? sheet_->RowsHidden(a.row1, a.row2) : sheet_->ColumnsHidden(a.col1, a.col2);
    v = v ? Combine(*v, x) : x;
  }
  return *v;
}

// The same rows-first choice as Hidden; each area hides or shows its own band of rows or columns.
void Range::SetHidden(bool hidden) const {
  const bool rows = IsEntireRows();
  if (!rows && !IsEntireColumns()) {
    Raise(err::kApplication, "Unable to set the Hidden property of the Range class");
  }
  for (const Area& a : AreaList()) {
    if (rows) {
      sheet_->SetRowsHidden(a.row1, a.row2, hidden);
    } else {
      sheet_->SetColumnsHidden(a.col1, a.col2, hidden);
    }
  }
}

// ----- formats -----

namespace {

// The shared fold behind every format getter; `index` picks a border and is 0 for other keys.
Variant GetOver(const Range& r, FormatKey key, long index = 0) {
  std::optional<Variant> v;
  for (const Area& a : r.AreaList()) {
    Variant x = r.Parent().GetFormat(a, key, index);
    v = v ? Combine(*v, x) : x;
  }
  return *v;
}

// Writes the same value to every area; the setters never fold.
void SetOver(const Range& r, FormatKey key, const Variant& value, long index = 0) {
  for (const Area& a : r.AreaList()) r.Parent().SetFormat(a, key, value, index);
}

}  // namespace

// Each helper copies this Range, so it stays valid after the Range goes away.
xl::Font Range::Font() const { return xl::Font(*this); }
xl::Interior Range::Interior() const { return xl::Interior(*this); }
xl::Borders Range::Borders(long index) const { return xl::Borders(*this, index); }

Variant Range::HorizontalAlignment() const { return GetOver(*this, FormatKey::HorizontalAlignment); }
void Range::SetHorizontalAlignment(long alignment) const { SetOver(*this, FormatKey::HorizontalAlignment, alignment); }
Variant Range::VerticalAlignment() const { return GetOver(*this, FormatKey::VerticalAlignment); }
void Range::SetVerticalAlignment(long alignment) const { SetOver(*this, FormatKey::VerticalAlignment, alignment); }
Variant Range::NumberFormat() const { return GetOver(*this, FormatKey::NumberFormat); }
void Range::SetNumberFormat(TextView format) const { SetOver(*this, FormatKey::NumberFormat, Variant(Text(format))); }
Variant Range::WrapText() const { return GetOver(*this, FormatKey::WrapText); }
void Range::SetWrapText(bool wrap) const { SetOver(*this, FormatKey::WrapText, wrap); }

// Reads only the first area's columns, while SetColumnWidth below writes every area's; RowHeight
// and SetRowHeight behave alike.
Variant Range::ColumnWidth() const { return sheet_->ColumnWidth(first_.col1, first_.col2); }
void Range::SetColumnWidth(double width) const {
  for (const Area& a : AreaList()) sheet_->SetColumnWidth(a.col1, a.col2, width);
}
Variant Range::RowHeight() const { return sheet_->RowHeight(first_.row1, first_.row2); }
void Range::SetRowHeight(double height) const {
  for (const Area& a : AreaList()) sheet_->SetRowHeight(a.row1, a.row2, height);
}
void Range::AutoFitColumns() const { sheet_->AutoFitColumns(first_); }
void Range::AutoFitRows() const { sheet_->AutoFitRows(first_); }
double Range::Left() const { return sheet_->CellLeft(first_.col1); }
double Range::Top() const { return sheet_->CellTop(first_.row1); }
// Adds the point width of each column of the first area, e.g. three columns of 48 points give 144.
double Range::Width() const {
  double width = 0;
  for (long c = first_.col1; c <= first_.col2; ++c) width += sheet_->CellWidth(c);
  return width;
}

Variant Font::Bold() const { return GetOver(range_, FormatKey::FontBold); }
void Font::SetBold(bool bold) const { SetOver(range_, FormatKey::FontBold, bold); }
Variant Font::ColorIndex() const { return GetOver(range_, FormatKey::FontColorIndex); }
void Font::SetColorIndex(long index) const { SetOver(range_, FormatKey::FontColorIndex, index); }
Variant Font::Underline() const { return GetOver(range_, FormatKey::FontUnderline); }
void Font::SetUnderline(long style) const { SetOver(range_, FormatKey::FontUnderline, style); }

Variant Interior::Color() const { return GetOver(range_, FormatKey::InteriorColor); }
void Interior::SetColor(long color) const { SetOver(range_, FormatKey::InteriorColor, color); }
Variant Interior::Pattern() const { return GetOver(range_, FormatKey::InteriorPattern); }
void Interior::SetPattern(long pattern) const { SetOver(range_, FormatKey::InteriorPattern, pattern); }

Variant Borders::LineStyle() const { return GetOver(range_, FormatKey::BorderLineStyle, index_); }
void Borders::SetLineStyle(long style) const { SetOver(range_, FormatKey::BorderLineStyle, style, index_); }
Variant Borders::Weight() const { return GetOver(range_, FormatKey::BorderWeight, index_); }
void Borders::SetWeight(long weight) const { SetOver(range_, FormatKey::BorderWeight, weight, index_); }

// ----- comments and hyperlinks -----

std::optional<Comment> Range::Comment() const {
  // The comment belongs to the first cell, so the result is bound to Cells(1, 1) rather than the
  // whole range.
  if (!sheet_->CellComment(first_.row1, first_.col1)) return std::nullopt;
  return xl::Comment(Cells(1, 1));
}

// Only the text is set; the other fields keep CommentData's defaults.
Comment Range::AddComment(TextView text) const {
  if (sheet_->CellComment(first_.row1, first_.col1)) {
    Raise(err::kApplication, "Application-defined or object-defined error (the cell has a comment)");
  }
  CommentData data;
  data.text = Text(text);
  sheet_->SetCellComment(first_.row1, first_.col1, data);
  return xl::Comment(Cells(1, 1));
}

// Sums the hyperlinks the sheet reports for each area; a link in two overlapping areas is counted
// twice.
long Range::HyperlinksCount() const {
  long n = 0;
  for (const Area& a : AreaList()) n += static_cast<long>(sheet_->CellHyperlinks(a).size());
  return n;
}

// Gathers the links area by area in area order and then indexes from 1, so numbering follows the
// areas.
Hyperlink Range::Hyperlinks(long index) const {
  std::vector<Hyperlink> all;
  for (const Area& a : AreaList()) {
    auto h = sheet_->CellHyperlinks(a);
    all.insert(all.end(), h.begin(), h.end());
  }
  if (index < 1 || index > static_cast<long>(all.size())) Raise(err::kSubscript, "Subscript out of range");
  return all[static_cast<std::size_t>(index - 1)];
}

// Re-reads the cell's comment on every call, so a Comment whose cell lost its comment raises Error
// 91 on its next use.
CommentData Comment::Data() const {
  auto c = cell_.Parent().CellComment(cell_.Row(), cell_.Column());
  if (!c) Raise(err::kObjectNotSet, "Object variable or With block variable not set");
  return *c;
}

void Comment::Store(const CommentData& data) const { cell_.Parent().SetCellComment(cell_.Row(), cell_.Column(), data); }

quillary::Text Comment::Text() const { return Data().text; }
// Each setter reads the whole CommentData, changes one field and stores it all back.
void Comment::SetText(TextView text) const {
  auto d = Data();
  d.text = quillary::Text(text);
  Store(d);
}
bool Comment::Visible() const { return Data().visible; }
void Comment::SetVisible(bool visible) const {
  auto d = Data();
  d.visible = visible;
  Store(d);
}
bool Comment::AutoSize() const { return Data().autoSize; }
// Turning AutoSize off keeps the present size. For "ab\ncde": 2 lines, longest 3, so width 6*3+6 =
// 24 and height 12*2+6 = 30; an empty text counts as 1 character and 1 line, giving 12 by 18.
void Comment::SetAutoSize(bool on) const {
  auto d = Data();
  d.autoSize = on;
  if (on) {
    // A deterministic fit: 6 points per character of the longest line, 12 per line.
    std::size_t longest = 0, lines = 1, cur = 0;
    for (char16_t ch : d.text) {
      if (ch == u'\n') {
        ++lines;
        cur = 0;
      } else {
        longest = std::max(longest, ++cur);
      }
    }
    d.width = 6.0 * static_cast<double>(std::max<std::size_t>(longest, 1)) + 6;
    d.height = 12.0 * static_cast<double>(lines) + 6;
  }
  Store(d);
}
long Comment::FillColor() const { return Data().fillColor; }
void Comment::SetFillColor(long color) const {
  auto d = Data();
  d.fillColor = color;
  Store(d);
}
double Comment::Top() const { return Data().top; }
void Comment::SetTop(double v) const {
  auto d = Data();
  d.top = v;
  Store(d);
}
double Comment::Left() const { return Data().left; }
void Comment::SetLeft(double v) const {
  auto d = Data();
  d.left = v;
  Store(d);
}
double Comment::Width() const { return Data().width; }
void Comment::SetWidth(double v) const {
  auto d = Data();
  d.width = v;
  Store(d);
}
double Comment::Height() const { return Data().height; }
void Comment::SetHeight(double v) const {
  auto d = Data();
  d.height = v;
  Store(d);
}
// Data() is called only for its Error 91 when the cell has no comment.
void Comment::Delete() const {
  Data();
  cell_.Parent().SetCellComment(cell_.Row(), cell_.Column(), std::nullopt);
}

// ----- fill and structure -----

void Range::AutoFill(const Range& destination) const {
  // The destination must be on this sheet; only the first areas of both ranges take part.
  if (&destination.Parent() != sheet_) Raise(err::kApplication, "AutoFill method of Range class failed");
  sheet_->AutoFill(first_, destination.FirstArea());
}

void Range::DataSeries(const DataSeriesArgs& args) const { sheet_->DataSeries(first_, args); }
void Range::AutoFilter() const { sheet_->AutoFilter(first_); }

void Range::Insert() const {
  // Columns are inserted from the right so that earlier positions stay valid.
  auto list = AreaList();
  std::vector<Area> areas(list.begin(), list.end());
  // With areas B:B and D:D, D is inserted first; inserting at B first would push the second area's
  // columns to E.
  std::sort(areas.begin(), areas.end(), [](const Area& a, const Area& b) { return a.col1 > b.col1; });
  for (const Area& a : areas) sheet_->InsertColumns(a.col1, a.col2);
}

void Range::Delete() const {
  auto list = AreaList();
  std::vector<Area> areas(list.begin(), list.end());
  // Descending order for the same reason as Insert: deleting B first would shift D's columns to C.
  std::sort(areas.begin(), areas.end(), [](const Area& a, const Area& b) { return a.col1 > b.col1; });
  for (const Area& a : areas) sheet_->DeleteColumns(a.col1, a.col2);
}

void Range::TextToColumns(const TextToColumnsArgs& args) const {
  // Exactly one area of exactly one column is accepted.
  if (AreasCount() != 1 || first_.col1 != first_.col2) {
    Raise(err::kApplication, "TextToColumns can only convert one column at a time");
  }
  sheet_->TextToColumns(first_, args);
}

// ---------------------------------------------------------------------------------------
// Addresses
// ---------------------------------------------------------------------------------------

Text ColumnLetters(long col) {
  // Bijective base 26 with no zero digit: 28 gives (27 % 26) = 1 → "B", then col = 27 / 26 = 1
  // gives "A", so "AB". Zero or a negative column gives an empty text.
  Text out;
  while (col > 0) {
    const long d = (col - 1) % 26;
    out.insert(out.begin(), static_cast<char16_t>(u'A' + d));
    col = (col - 1) / 26;
  }
  return out;
}

namespace {

// std::to_string gives ASCII digits and a minus sign, each copied as one char16_t.
Text Num(long n) {
  Text out;
  std::string s = std::to_string(n);
  out.assign(s.begin(), s.end());
  return out;
}

}  // namespace

// Whole columns (all rows, not all columns) give "$A:$C", or "$A:$A" for one column; whole rows,
// including the whole sheet, give "$3:$5"; otherwise "$B$7", with ":$C$9" added only when the area
// is more than one cell.
Text AreaAddress(const Area& a, long rowsCount, long colsCount) {
  const bool allRows = a.row1 == 1 && a.row2 == rowsCount;
  const bool allCols = a.col1 == 1 && a.col2 == colsCount;
  if (allRows && !allCols) {
    return u"$" + ColumnLetters(a.col1) + u":$" + ColumnLetters(a.col2);
  }
  if (allCols) return u"$" + Num(a.row1) + u":$" + Num(a.row2);
  Text out = u"$" + ColumnLetters(a.col1) + u"$" + Num(a.row1);
  if (a.row1 != a.row2 || a.col1 != a.col2) {
    out += u":$" + ColumnLetters(a.col2) + u"$" + Num(a.row2);
  }
  return out;
}

// The same three cases as AreaAddress, but a single whole column or row has no second part: "C2",
// not "C2:C2".
Text AreaAddressR1C1(const Area& a, long rowsCount, long colsCount) {
  const bool allRows = a.row1 == 1 && a.row2 == rowsCount;
  const bool allCols = a.col1 == 1 && a.col2 == colsCount;
  if (allRows && !allCols) {
    Text out = u"C" + Num(a.col1);
    if (a.col2 != a.col1) out += u":C" + Num(a.col2);
    return out;
  }
  if (allCols) {
    Text out = u"R" + Num(a.row1);
    if (a.row2 != a.row1) out += u":R" + Num(a.row2);
    return out;
  }
  Text out = u"R" + Num(a.row1) + u"C" + Num(a.col1);
  if (a.row1 != a.row2 || a.col1 != a.col2) out += u":R" + Num(a.row2) + u"C" + Num(a.col2);
  return out;
}

// A name is left bare only when it is non-empty, does not start with a digit and has just ASCII
// letters, digits, "_", "." or non-ASCII characters; otherwise it is quoted with apostrophes
// doubled, e.g. "O'Brien" gives "'O''Brien'!", and an empty name gives "''!".
Text SheetPrefix(TextView sheetName) {
  bool plain = !sheetName.empty() && !(sheetName[0] >= u'0' && sheetName[0] <= u'9');
  for (char16_t c : sheetName) {
    const bool word = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_' ||
                      c == u'.' || c > 0x7F;
    if (!word) plain = false;
  }
  if (plain) return Text(sheetName) + u"!";
  Text out = u"'";
  for (char16_t c : sheetName) {
    out += c;
    if (c == u'\'') out += u'\'';
  }
  return out + u"'!";
}

namespace {

// A small cursor over the reference text.
struct Cursor {
  // The text under scan; ReadPrefix may move `i` past its end to mark a bad prefix.
  TextView s;
  std::size_t i = 0;
  bool AtEnd() const { return i >= s.size(); }
  // Returns '\0' at the end, so every digit and letter loop stops there.
  char16_t Peek() const { return AtEnd() ? u'\0' : s[i]; }
  bool Eat(char16_t c) {
    if (Peek() != c) return false;
    ++i;
    return true;
  }
  bool EatNoCase(char16_t upper) {
    // `upper + 32` is the ASCII lowercase form, so "r" matches u'R'.
    if (Peek() == upper || Peek() == upper + 32) {
      ++i;
      return true;
    }
    return false;
  }
  void SkipBlanks() {
    while (Peek() == u' ') ++i;
  }
  // Digits as a number (at most 9 digits); nullopt when there are none.
  std::optional<long> Number() {
    // Nine digits at most keep n within 999,999,999, inside a 32-bit long; a tenth digit gives
    // nullopt with the cursor already advanced.
    std::size_t start = i;
    long n = 0;
    while (Peek() >= u'0' && Peek() <= u'9') {
      if (i - start >= 9) return std::nullopt;
      n = n * 10 + (Peek() - u'0');
      ++i;
    }
    if (i == start) return std::nullopt;
    return n;
  }
  // Up to three letters, either case, read in bijective base 26: "XFD" gives (24*26 + 6)*26 + 4 =
  // 16384; a fourth letter gives nullopt.
  std::optional<long> Letters() {
    std::size_t start = i;
    long n = 0;
    while (true) {
      char16_t c = Peek();
      if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
      if (c < u'A' || c > u'Z') break;
      if (i - start >= 3) return std::nullopt;
      n = n * 26 + (c - u'A' + 1);
      ++i;
    }
    if (i == start) return std::nullopt;
    return n;
  }
};

// Reads an optional "=" and "Sheet!" / "'Sheet'!" prefix.
std::optional<Text> ReadPrefix(Cursor& cur) {
  // A leading "=" is taken whether or not a sheet follows.
  cur.Eat(u'=');
  if (cur.Peek() == u'\'') {
    Text name;
    ++cur.i;
    while (true) {
      if (cur.AtEnd()) return std::nullopt;
      char16_t c = cur.s[cur.i++];
      if (c == u'\'') {
        // A doubled apostrophe inside the quotes stands for one apostrophe in the name.
        if (cur.Eat(u'\'')) {
          name += u'\'';
          continue;
        }
        break;
      }
      name += c;
    }
    if (!cur.Eat(u'!')) {
      cur.i = cur.s.size() + 1;  // invalid
      return std::nullopt;
    }
    return name;
  }
  // Unquoted, everything up to the first "!" is the name, unchecked; with no "!" the cursor stays
  // put and the text is read as areas.
  auto bang = cur.s.find(u'!', cur.i);
  if (bang == TextView::npos) return std::nullopt;
  Text name(cur.s.substr(cur.i, bang - cur.i));
  cur.i = bang + 1;
  return name;
}

// One A1 area: "A1", "$A$1", "A1:B2", "A:C", "3:5".
std::optional<Area> ReadA1Area(Cursor& cur, long rowsCount, long colsCount) {
  struct Part {
    std::optional<long> col, row;
  };
  // An optional "$", column letters, an optional "$" and digits. When letters have no digits after
  // them, the cursor goes back before that second "$"; with no letters it goes back to just after
  // the first "$" and reads digits alone.
  auto readPart = [&]() -> std::optional<Part> {
    Part p;
    cur.Eat(u'$');
    std::size_t save = cur.i;
    p.col = cur.Letters();
    if (p.col) {
      std::size_t afterCol = cur.i;
      cur.Eat(u'$');
      p.row = cur.Number();
      if (!p.row) cur.i = afterCol;
    } else {
      cur.i = save;
      p.row = cur.Number();
    }
    if (!p.col && !p.row) return std::nullopt;
    return p;
  };
  auto a = readPart();
  if (!a) return std::nullopt;
  std::optional<Part> b;
  if (cur.Eat(u':')) {
    b = readPart();
    if (!b) return std::nullopt;
  }
  Area out;
  if (a->col && a->row) {
    // A cell part needs a cell part after ":" too; corners are ordered, so "C9:A1" reads as A1:C9.
    Part second = b ? *b : *a;
    if (!second.col || !second.row) return std::nullopt;
    out = {std::min(*a->row, *second.row), std::min(*a->col, *second.col), std::max(*a->row, *second.row),
           std::max(*a->col, *second.col)};
  } else if (a->col) {  // whole columns: both parts letters only
    // Letters alone need a second letters-only part: "A:C" reads, "A" alone does not.
    if (!b || !b->col || b->row) return std::nullopt;
    out = {1, std::min(*a->col, *b->col), rowsCount, std::max(*a->col, *b->col)};
  } else {  // whole rows
    if (!b || b->col || !b->row) return std::nullopt;
    out = {std::min(*a->row, *b->row), 1, std::max(*a->row, *b->row), colsCount};
  }
  // Row or column 0 ("A0") and anything beyond the grid fail here.
  if (out.row1 < 1 || out.col1 < 1 || out.row2 > rowsCount || out.col2 > colsCount) return std::nullopt;
  return out;
}

// One absolute R1C1 area: "R1C1", "R1C1:R2C3", "R3", "R3:R5", "C2", "C2:C4".
std::optional<Area> ReadR1C1Area(Cursor& cur, long rowsCount, long colsCount) {
  struct Part {
    std::optional<long> row, col;
  };
  auto readPart = [&]() -> std::optional<Part> {
    Part p;
    // "R" or "C" must be followed by digits, so "R[1]C" and bare "RC" fail.
    if (cur.EatNoCase(u'R')) {
      p.row = cur.Number();
      if (!p.row) return std::nullopt;
    }
    if (cur.EatNoCase(u'C')) {
      p.col = cur.Number();
      if (!p.col) return std::nullopt;
    }
    if (!p.row && !p.col) return std::nullopt;
    return p;
  };
  auto a = readPart();
  if (!a) return std::nullopt;
  Part b = *a;
  if (cur.Eat(u':')) {
    auto second = readPart();
    if (!second) return std::nullopt;
    b = *second;
  }
  // Both parts must have the same shape, so "R1C1:R3" fails; a row-only part spans all columns and
  // a column-only part all rows.
  if (a->row.has_value() != b.row.has_value() || a->col.has_value() != b.col.has_value()) return std::nullopt;
  Area out;
  out.row1 = a->row ? std::min(*a->row, *b.row) : 1;
  out.row2 = a->row ? std::max(*a->row, *b.row) : rowsCount;
  out.col1 = a->col ? std::min(*a->col, *b.col) : 1;
  out.col2 = a->col ? std::max(*a->col, *b.col) : colsCount;
  if (out.row1 < 1 || out.col1 < 1 || out.row2 > rowsCount || out.col2 > colsCount) return std::nullopt;
  return out;
}

template <class ReadArea>
std::optional<Reference> ParseList(TextView text, ReadArea readArea) {
  // Blanks are skipped before the prefix and around each area and comma, not inside them.
  Cursor cur{text};
  Reference ref;
  cur.SkipBlanks();
  ref.sheet = ReadPrefix(cur);
  // `i` passes the text's size only when ReadPrefix marked a quoted name with no "!" after it.
  if (cur.i > text.size()) return std::nullopt;
  while (true) {
    cur.SkipBlanks();
    auto a = readArea(cur);
    if (!a) return std::nullopt;
    ref.areas.push_back(*a);
    cur.SkipBlanks();
    if (cur.AtEnd()) break;
    // A trailing comma leaves readArea at the end, which fails, so the whole text is rejected.
    if (!cur.Eat(u',')) return std::nullopt;
  }
  return ref;
}

}  // namespace

std::optional<Reference> ParseA1(TextView text, long rowsCount, long colsCount) {
  return ParseList(text, [&](Cursor& c) { return ReadA1Area(c, rowsCount, colsCount); });
}

std::optional<Reference> ParseR1C1(TextView text, long rowsCount, long colsCount) {
  return ParseList(text, [&](Cursor& c) { return ReadR1C1Area(c, rowsCount, colsCount); });
}

// A name must be 1 to 255 characters of the allowed classes and must not read as a reference in
// either style on the large grid; e.g. "ABC12" is rejected, while "A" alone is not an A1 reference
// and passes.
bool IsValidName(TextView name) {
  const auto start = [](char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_' || c == u'\\' || c > 0x7F;
  };
  const auto inner = [&](char16_t c) { return start(c) || (c >= u'0' && c <= u'9') || c == u'.' || c == u'?'; };
  if (name.empty() || name.size() > 255 || !start(name[0]) || !std::all_of(name.begin(), name.end(), inner)) {
    return false;
  }
  // `| 0x20` lower-cases an ASCII letter, so "R", "r", "C" and "c" alone are all refused.
  const auto single = [&](char16_t letter) { return name.size() == 1 && (name[0] | 0x20) == letter; };
  return !ParseA1(name, kLargeGridRows, kLargeGridColumns) && !ParseR1C1(name, kLargeGridRows, kLargeGridColumns) &&
         !single(u'r') && !single(u'c');
}

}  // namespace quillary::xl
