// A sheet part: its cells (sheetData, written as it is deflated), columns, merged areas,
// auto-filter, protection and view. Every other element of the part stays as written.
#include <algorithm>
#include <map>
#include <set>

#include "workbook/xlsx_patch/internal.h"

namespace quillary::workbook::xlsx::patch {

namespace {

const CellFormat kDefault{};

// Calls use(col, first, last, values) for each run of filled cells of rows row1..row2,
// column by column, down each column.
template <class Use>
void ForEachRun(FileSheet& sheet, long row1, long row2, std::vector<Variant>& values, Use&& use) {
  const long rows = sheet.RowsCount();
  for (long col = 1; col <= sheet.StoredColumns(); ++col) {
    std::optional<long> next = sheet.NextFilledRow(col, row1 - 1);
    while (next && *next <= row2) {
      const long first = *next;
      long last = first;
      if (first < rows && !sheet.CellValue(first + 1, col).IsEmpty()) last = sheet.End(first, col, xl::xlDown).row;
      last = std::min(last, row2);
      sheet.ReadValues({first, col, last, col}, values);
      use(col, first, last, values);
      next = last < rows ? sheet.NextFilledRow(col, last) : std::nullopt;
    }
  }
}

}  // namespace

std::string NewSheetXml() {
  return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<worksheet xmlns=\"") +
         std::string(kMainNs) + "\" xmlns:r=\"" + std::string(kRelNs) +
         "\"><sheetViews><sheetView workbookViewId=\"0\"/></sheetViews><sheetFormatPr defaultRowHeight=\"15\"/>"
         "<sheetData/><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" "
         "footer=\"0.3\"/></worksheet>";
}

std::optional<std::uint32_t> SharedIndex::Find(TextView t) {
  if (!read_) {
    // Read again from the package as the first text is looked up: the workbook keeps
    // no copy of them.
    read_ = true;
    strings_ = ReadSharedStrings(p_.Archive(), p_.stringsPart);
    map_.reserve(strings_.spans.size());
    for (std::size_t i = 0; i < strings_.spans.size(); ++i) map_.emplace(strings_.At(i), static_cast<std::uint32_t>(i));
  }
  const auto it = map_.find(t);
  return it == map_.end() ? std::nullopt : std::optional(it->second);
}

std::vector<OriginalCell> OriginalCells(std::string_view xml, std::string_view part, FileSheet& sheet,
                                        const std::vector<LoadedSheet::KeptCell>& kept) {
  std::vector<OriginalCell> out;
  std::vector<LoadedSheet::KeptCell> wanted;
  for (const LoadedSheet::KeptCell& k : kept) {
    if (CellDigest(sheet, k.row, k.col) == k.digest) wanted.push_back(k);
  }
  if (wanted.empty()) return out;
  const Root root = RootOf(xml, part);
  std::size_t at = root.element.contentBegin;
  std::optional<Element> data;
  while ((data = NextChild(xml, at, root.element.contentEnd, part)) && data->name != "sheetData") {
  }
  if (!data) return out;
  auto next = wanted.begin();
  std::set<std::string> keptMasters;  // the shared formulas whose master is kept
  long row = 0;
  std::size_t i = data->contentBegin;
  while (next != wanted.end()) {
    const std::optional<Element> r = NextChild(xml, i, data->contentEnd, part);
    if (!r) break;
    if (r->name != "row") continue;
    const std::string_view rowTag = xml.substr(r->begin, TagEnd(xml, r->begin, part) - r->begin);
    const std::string number = Attr(rowTag, "r");
    row = number.empty() ? row + 1 : std::atol(number.c_str());
    while (next != wanted.end() && next->row < row) ++next;
    if (next == wanted.end() || next->row != row) continue;
    long col = 0;
    std::size_t j = r->contentBegin;
    while (const std::optional<Element> c = NextChild(xml, j, r->contentEnd, part)) {
      if (c->name != "c") continue;
      const std::string_view text = xml.substr(c->begin, c->end - c->begin);
      const std::string ref = Attr(text.substr(0, TagEnd(text, 0, part)), "r");
      const std::optional<xl::CellPos> pos = ref.empty() ? std::nullopt : ParseCellRef(ref);
      col = pos ? pos->col : col + 1;
      while (next != wanted.end() && next->row == row && next->col < col) ++next;
      if (next != wanted.end() && next->row == row && next->col == col) {
        ++next;
        // A cell of a shared formula that only names its group is kept only where the
        // group's master is kept too; otherwise it is written with its own formula.
        std::size_t k = c->contentBegin;
        std::optional<Element> f;
        while ((f = NextChild(xml, k, c->contentEnd, part)) && f->name != "f") {
        }
        if (f) {
          const std::string_view fTag = xml.substr(f->begin, TagEnd(xml, f->begin, part) - f->begin);
          if (Attr(fTag, "t") == "shared") {
            const std::string si = Attr(fTag, "si");
            if (f->contentEnd > f->contentBegin) {
              keptMasters.insert(si);
            } else if (!keptMasters.contains(si)) {
              continue;
            }
          }
        }
        out.push_back({row, col, std::string(text)});
      }
    }
  }
  return out;
}

SheetWriter::SheetWriter(FileSheet& sheet, const LoadedSheet* loaded, const SheetLayout& layout, Styles& styles,
                         SharedIndex& strings, std::string prefix)
    : sheet_(sheet),
      loaded_(loaded),
      layout_(layout),
      styles_(styles),
      strings_(strings),
      p_(std::move(prefix)),
      rows_(sheet.RowsCount()) {
  // The layout's formats by column: whole columns, and runs of cells.
  for (std::size_t i = 0; i < layout_.formats.size(); ++i) formats_.Put(layout_.formats[i].area, rows_, i);
}

SheetWriter::Tags::Tags(const std::string& p)
    : c("<" + p + "c r=\""),
      cEnd("</" + p + "c>"),
      f("><" + p + "f>"),
      fEnd("</" + p + "f>"),
      v("<" + p + "v>"),
      vEnd("</" + p + "v>"),
      inlineText(" t=\"inlineStr\"><" + p + "is><" + p + "t>"),
      inlineKept(" t=\"inlineStr\"><" + p + "is><" + p + "t xml:space=\"preserve\">"),
      inlineEnd("</" + p + "t></" + p + "is></" + p + "c>"),
      row("<" + p + "row r=\""),
      rowEnd("</" + p + "row>") {}

std::uint32_t SheetWriter::StyleOf(std::size_t f, std::uint32_t xf) {
  if (f == std::string::npos && xf == 0) return 0;
  const auto [it, added] = styleCache_.try_emplace({f, xf}, 0);
  if (added) it->second = styles_.For(xf, f == std::string::npos ? kDefault : layout_.formats[f].format);
  return it->second;
}

void SheetWriter::Escaped(std::string& out, TextView t) {
  // Printable ASCII without a character to escape, as most texts are, goes in as it is.
  const std::size_t at = out.size();
  out.resize(at + t.size());
  for (std::size_t i = 0; i < t.size(); ++i) {
    const char16_t c = t[i];
    if (c < 0x20 || c >= 0x80 || c == u'&' || c == u'<' || c == u'>' || c == u'_') {
      out.resize(at);
      scratch_ = ToUtf8(t);
      AppendEscaped(out, scratch_);
      return;
    }
    out[at + i] = static_cast<char>(c);
  }
}

void SheetWriter::Formula(std::string& out, long row, long col, const Variant& value) {
  const bool cached = sheet_.CellHasCachedValue(row, col);
  const Text source = sheet_.CellFormula(row, col);
  if (cached) {
    switch (value.Type()) {
      case VarType::String: out += " t=\"str\""; break;
      case VarType::Boolean: out += " t=\"b\""; break;
      case VarType::Error: out += " t=\"e\""; break;
      default: break;
    }
  }
  out += t_.f;
  Escaped(out, TextView(source).substr(source.starts_with(u'=') ? 1 : 0));
  out += t_.fEnd;
  if (cached) {
    out += t_.v;
    switch (value.Type()) {
      case VarType::Number: AppendNumber(out, value.AsNumber()); break;
      case VarType::String: Escaped(out, value.AsText()); break;
      case VarType::Boolean: out += value.AsBool() ? "1" : "0"; break;
      case VarType::Error: Escaped(out, CellErrorText(value.AsError())); break;
      default: break;
    }
    out += t_.vEnd;
  }
  out += t_.cEnd;
}

void SheetWriter::Cell(std::string& out, long row, long col, const Variant* value, std::uint32_t style) {
  if (columnNames_.size() <= static_cast<std::size_t>(col)) columnNames_.resize(static_cast<std::size_t>(col) + 1);
  std::string& name = columnNames_[static_cast<std::size_t>(col)];
  if (name.empty()) name = ColumnName(col);
  out += t_.c;
  out += name;
  AppendInt(out, row);
  out += '"';
  if (style != 0) {
    out += " s=\"";
    AppendInt(out, style);
    out += '"';
  }
  if (value == nullptr || value->IsEmpty()) {
    out += "/>";
    return;
  }
  if (sheet_.CellHasFormula(row, col)) {
    Formula(out, row, col, *value);
    return;
  }
  switch (value->Type()) {
    case VarType::Number:
      out += '>';
      out += t_.v;
      AppendNumber(out, value->AsNumber());
      break;
    case VarType::String: {
      const TextView t = value->AsText();
      if (const auto shared = strings_.Find(t)) {
        out += " t=\"s\">";
        out += t_.v;
        AppendInt(out, *shared);
        break;
      }
      const bool keepBlanks = !t.empty() && (t.front() == u' ' || t.back() == u' ' || t.front() == u'\t' ||
                                             t.back() == u'\t' || t.front() == u'\n' || t.back() == u'\n');
      out += keepBlanks ? t_.inlineKept : t_.inlineText;
      Escaped(out, t);
      out += t_.inlineEnd;
      return;
    }
    case VarType::Boolean:
      out += " t=\"b\">";
      out += t_.v;
      out += value->AsBool() ? "1" : "0";
      break;
    case VarType::Error:
      out += " t=\"e\">";
      out += t_.v;
      Escaped(out, CellErrorText(value->AsError()));
      break;
    default: out += "/>"; return;
  }
  out += t_.vEnd;
  out += t_.cEnd;
}

// A cell of a band of rows: its value an index into the band's values, -1 for none.
struct SheetWriter::Entry {
  std::int32_t row, col, value;
};

// What the writing of sheetData keeps from band to band.
struct SheetWriter::Rows {
  // What a row holds besides its cells.
  std::map<long, double> heights;
  std::set<long> hidden;
  const std::map<std::int32_t, LoadedSheet::RowTag>* attributes = nullptr;
  // The band's cells, as gathered and by row; their values.
  std::vector<Entry> entries, sorted;
  std::vector<Variant> values, run;
  std::vector<std::uint32_t> count;  // where each row's cells begin in `sorted`
  // By column: where the style runs of the file stand; the first run a band can reach,
  // when the column's runs go down it in order (as the file's rows do; without that
  // order every run is looked at).
  std::vector<std::size_t> cursor, xfFrom;
  std::vector<bool> xfInOrder;
  std::vector<std::uint32_t> columnXf;  // the style records of the file's columns
  std::vector<OriginalCell>::iterator original;
  bool anyRow = false;
};

SheetWriter::Rows SheetWriter::StartRows() {
  Rows w;
  for (const RowHeight& h : layout_.rowHeights) {
    for (long r = h.rows.first; r <= h.rows.last; ++r) w.heights[r] = h.height;
  }
  for (const Band& b : layout_.hiddenRows) {
    for (long r = b.first; r <= b.last; ++r) w.hidden.insert(r);
  }
  static const std::map<std::int32_t, LoadedSheet::RowTag> kNoAttributes;
  w.attributes = loaded_ ? &loaded_->rowAttributes : &kNoAttributes;
  w.cursor.assign(loaded_ ? loaded_->xfs.size() : 0, 0);
  w.xfFrom.assign(w.cursor.size(), 0);
  w.xfInOrder.assign(w.cursor.size(), true);
  for (std::size_t c = 0; c < w.cursor.size(); ++c) {
    const std::vector<XfRun>& runs = loaded_->xfs[c];
    w.xfInOrder[c] = std::adjacent_find(runs.begin(), runs.end(),
                                        [](const XfRun& a, const XfRun& b) { return b.row1 <= a.row2; }) == runs.end();
  }
  w.original = originals_.begin();
  if (loaded_) {
    for (const LoadedSheet::ColTag& t : loaded_->cols) {
      if (t.xf == 0) continue;
      if (w.columnXf.size() <= static_cast<std::size_t>(t.max)) w.columnXf.resize(static_cast<std::size_t>(t.max) + 1);
      std::fill(w.columnXf.begin() + t.min, w.columnXf.begin() + t.max + 1, t.xf);
    }
  }
  return w;
}

// The last row that anything but a value lies in.
long SheetWriter::LastOther(const Rows& w) const {
  long lastOther = 0;
  for (const auto& [c, runs] : formats_.runs) {
    if (!runs.empty()) lastOther = std::max(lastOther, std::prev(runs.end())->second.first);
  }
  if (loaded_) {
    for (const auto& runs : loaded_->xfs) {
      if (!runs.empty()) lastOther = std::max<long>(lastOther, runs.back().row2);
    }
    if (!w.attributes->empty()) lastOther = std::max<long>(lastOther, std::prev(w.attributes->end())->first);
  }
  if (!w.heights.empty()) lastOther = std::max(lastOther, std::prev(w.heights.end())->first);
  if (!w.hidden.empty()) lastOther = std::max(lastOther, *w.hidden.rbegin());
  return lastOther;
}

bool SheetWriter::ValuesFrom(long row) {
  for (long col = 1; col <= sheet_.StoredColumns(); ++col) {
    if (sheet_.NextFilledRow(col, row - 1)) return true;
  }
  return false;
}

void SheetWriter::SheetData(PartDeflater& part) {
  // Rows gathered at once: few enough that what a band is gathered into stays in the
  // processor's cache, used again band after band.
  constexpr long kBand = 1 << 12;
  std::string& out = part.Piece();
  Rows w = StartRows();
  const long lastOther = LastOther(w);
  const std::size_t start = out.size();
  out.append("<").append(p_).append("sheetData>");
  for (long band = 1; band <= rows_ && (band <= lastOther || ValuesFrom(band)); band += kBand) {
    const long bandEnd = std::min(rows_, band + kBand - 1);
    GatherBand(w, band, bandEnd);
    PutBand(part, w, band, bandEnd);
  }
  if (!w.anyRow) {
    out.resize(start);
    out.append("<").append(p_).append("sheetData/>");
    return;
  }
  out.append("</").append(p_).append("sheetData>");
}

// The cells of a column in rows band..bandEnd that a format of the layout or a style
// record of the file lies on.
void SheetWriter::StyledCells(Rows& w, long col, long band, long bandEnd) {
  if (const auto runs = formats_.runs.find(col); runs != formats_.runs.end()) {
    // The runs do not overlap: the first to reach the band begins at or before it.
    auto from = runs->second.upper_bound(band);
    if (from != runs->second.begin() && std::prev(from)->second.first >= band) --from;
    for (auto it = from; it != runs->second.end() && it->first <= bandEnd; ++it) {
      if (layout_.formats[it->second.second].format == kDefault) continue;
      for (long r = std::max(band, it->first); r <= std::min(bandEnd, it->second.first); ++r) {
        w.entries.push_back({static_cast<std::int32_t>(r), static_cast<std::int32_t>(col), -1});
      }
    }
  }
  if (static_cast<std::size_t>(col) > w.cursor.size()) return;
  const std::size_t c = static_cast<std::size_t>(col - 1);
  const std::vector<XfRun>& runs = loaded_->xfs[c];
  std::size_t i = 0;
  if (w.xfInOrder[c]) {
    while (w.xfFrom[c] < runs.size() && runs[w.xfFrom[c]].row2 < band) ++w.xfFrom[c];
    i = w.xfFrom[c];
  }
  for (; i < runs.size(); ++i) {
    const XfRun& x = runs[i];
    if (w.xfInOrder[c] && x.row1 > bandEnd) break;
    if (x.row2 < band || x.row1 > bandEnd) continue;
    for (long r = std::max<long>(band, x.row1); r <= std::min<long>(bandEnd, x.row2); ++r) {
      w.entries.push_back({static_cast<std::int32_t>(r), static_cast<std::int32_t>(col), -1});
    }
  }
}

// The cells of rows band..bandEnd, column by column (the values, the cells of a format,
// the cells that had a style), then row by row (a stable counting sort keeps each row's
// cells in column order).
void SheetWriter::GatherBand(Rows& w, long band, long bandEnd) {
  w.entries.clear();
  w.values.clear();
  const long columns =
      std::max<long>({sheet_.StoredColumns(), formats_.runs.empty() ? 0L : std::prev(formats_.runs.end())->first,
                      static_cast<long>(w.cursor.size())});
  std::map<long, std::vector<Entry>> byColumn;
  ForEachRun(sheet_, band, bandEnd, w.run, [&](long col, long first, long last, std::vector<Variant>& got) {
    auto& list = byColumn[col];
    for (long r = first; r <= last; ++r) {
      list.push_back(
          {static_cast<std::int32_t>(r), static_cast<std::int32_t>(col), static_cast<std::int32_t>(w.values.size())});
      w.values.push_back(std::move(got[static_cast<std::size_t>(r - first)]));
    }
  });
  for (long col = 1; col <= columns; ++col) {
    const auto own = byColumn.find(col);
    if (own != byColumn.end()) w.entries.insert(w.entries.end(), own->second.begin(), own->second.end());
    StyledCells(w, col, band, bandEnd);
  }
  w.count.assign(static_cast<std::size_t>(bandEnd - band + 2), 0);
  for (const Entry& e : w.entries) ++w.count[static_cast<std::size_t>(e.row - band + 1)];
  for (std::size_t i = 1; i < w.count.size(); ++i) w.count[i] += w.count[i - 1];
  w.sorted.resize(w.entries.size());
  std::vector<std::uint32_t> at(w.count.begin(), w.count.end() - 1);
  for (const Entry& e : w.entries) w.sorted[at[static_cast<std::size_t>(e.row - band)]++] = e;
}

// The rows of a band: each that holds a cell, a height, a hidden state or attributes
// of the file's.
void SheetWriter::PutBand(PartDeflater& part, Rows& w, long band, long bandEnd) {
  std::string& out = part.Piece();
  std::size_t next = 0;
  auto h = w.heights.lower_bound(band);
  auto hiddenAt = w.hidden.lower_bound(band);
  auto attrs = w.attributes->lower_bound(static_cast<std::int32_t>(band));
  for (long r = band; r <= bandEnd; ++r) {
    const std::size_t end = w.count[static_cast<std::size_t>(r - band + 1)];
    if (h != w.heights.end() && h->first < r) ++h;
    if (hiddenAt != w.hidden.end() && *hiddenAt < r) ++hiddenAt;
    if (attrs != w.attributes->end() && attrs->first < r) ++attrs;
    const bool hasHeight = h != w.heights.end() && h->first == r;
    const bool isHidden = hiddenAt != w.hidden.end() && *hiddenAt == r;
    const LoadedSheet::RowTag* tag = attrs != w.attributes->end() && attrs->first == r ? &attrs->second : nullptr;
    if (next == end && !hasHeight && !isHidden && !tag) continue;
    part.FlushIfFull();
    w.anyRow = true;
    RowStart(out, r, tag, hasHeight ? std::optional(h->second) : std::nullopt, isHidden);
    if (next == end) {
      out += "/>";
      continue;
    }
    out += '>';
    PutCells(out, w, r, next, end, tag);
    next = end;
    out += t_.rowEnd;
  }
}

// A row's start tag but its '>': the file's attributes, and its height and hidden state
// as the file had them where they stayed.
void SheetWriter::RowStart(std::string& out, long r, const LoadedSheet::RowTag* tag, std::optional<double> height,
                           bool hidden) {
  out += t_.row;
  AppendInt(out, r);
  out += '"';
  if (tag) out += tag->other;
  if (tag && tag->hidden == hidden && tag->height == height.value_or(0)) {
    out += tag->modelled;
    return;
  }
  if (height) {
    out += " ht=\"";
    AppendNumber(out, *height);
    out += "\" customHeight=\"1\"";
  }
  if (hidden) out += " hidden=\"1\"";
}

// The cells sorted[next..end) of row r, a column's entries written as one cell.
void SheetWriter::PutCells(std::string& out, Rows& w, long r, std::size_t next, std::size_t end,
                           const LoadedSheet::RowTag* tag) {
  int rowStyled = -1;  // whether the row has a style record of its own; -1: not yet looked at
  while (next < end) {
    const Entry& e = w.sorted[next];
    int value = e.value;
    std::size_t last = next;
    while (last + 1 < end && w.sorted[last + 1].col == e.col) {
      if (w.sorted[last + 1].value >= 0) value = w.sorted[last + 1].value;
      ++last;
    }
    const std::uint32_t xf = FileRecord(w, r, e.col, tag, rowStyled);
    const std::uint32_t style = StyleOf(FormatAt(r, e.col), xf);
    while (w.original != originals_.end() && std::pair(w.original->row, w.original->col) < std::pair(r, long{e.col})) {
      ++w.original;
    }
    if (w.original != originals_.end() && w.original->row == r && w.original->col == e.col) {
      PutOriginal(out, *w.original, r, e.col, style, xf);
    } else {
      Cell(out, r, e.col, value >= 0 ? &w.values[static_cast<std::size_t>(value)] : nullptr, style);
    }
    next = last + 1;
  }
}

// The style record the file gives the cell (r, col): its own, or, for a cell the file
// does not have in a column with a style record of its own and a row without one, the
// column's (as the application does).
std::uint32_t SheetWriter::FileRecord(Rows& w, long r, long col, const LoadedSheet::RowTag* tag, int& rowStyled) {
  if (static_cast<std::size_t>(col) <= w.cursor.size()) {
    const auto& runs = loaded_->xfs[static_cast<std::size_t>(col - 1)];
    std::size_t& c = w.cursor[static_cast<std::size_t>(col - 1)];
    while (c < runs.size() && runs[c].row2 < r) ++c;
    if (c < runs.size() && runs[c].row1 <= r) return runs[c].xf;
  }
  if (static_cast<std::size_t>(col) >= w.columnXf.size() || w.columnXf[static_cast<std::size_t>(col)] == 0) return 0;
  if (rowStyled < 0) {
    rowStyled = 0;
    if (tag) {
      const std::string v = Attr("<row" + tag->other + "/>", "customFormat");
      rowStyled = v == "1" || v == "true" ? 1 : 0;
    }
  }
  return rowStyled == 0 ? w.columnXf[static_cast<std::size_t>(col)] : 0;
}

// A cell as the file has it (its value and formula are as loaded): its style record
// keeps its number (records are only appended) or takes the one of the format the run
// gave it, and its reference is written where it has none.
void SheetWriter::PutOriginal(std::string& out, OriginalCell& cell, long r, long col, std::uint32_t style,
                              std::uint32_t xf) {
  std::string& text = cell.text;
  const std::size_t tagEnd = TagEnd(text, 0, "sheetData");
  if (Attr(std::string_view(text).substr(0, tagEnd), "r").empty()) {
    text.replace(0, tagEnd, SetAttr(text.substr(0, tagEnd), "r", CellRef(r, col)));
  }
  if (style != xf) {
    const std::size_t startEnd = TagEnd(text, 0, "sheetData");
    text.replace(0, startEnd,
                 SetAttr(text.substr(0, startEnd), "s",
                         style == 0 ? std::nullopt : std::optional<std::string>(std::to_string(style))));
  }
  out += text;
}

// The columns as the layout has them and as they were loaded.
struct SheetWriter::Columns {
  std::map<long, double> widths, widthsWas;
  std::set<long> hidden, hiddenWas, cols;
  std::map<long, const CellFormat*> formatWas;  // the columns' formats as loaded
  const std::vector<LoadedSheet::ColTag>* tags = nullptr;
  std::map<long, std::size_t> tagAt;  // the element of the file each column lies in (the last, as a reader takes it)
};

// What is written of a column: the file's element where the run left it as it was.
struct SheetWriter::Col {
  long tag = -1;
  bool keepWidth = false, keepHidden = false, keepStyle = false;
  double width = -1;  // the workbook's width, -1: none of its own
  bool hidden = false;
  std::uint32_t style = 0;
  bool operator==(const Col&) const = default;
};

SheetWriter::Columns SheetWriter::ColumnsOf() const {
  Columns s;
  for (const ColumnWidth& w : layout_.columnWidths) {
    for (long c = w.columns.first; c <= w.columns.last; ++c) s.widths[c] = w.width;
  }
  for (const Band& b : layout_.hiddenColumns) {
    for (long c = b.first; c <= b.last; ++c) s.hidden.insert(c);
  }
  static const std::vector<LoadedSheet::ColTag> kNoTags;
  s.tags = loaded_ ? &loaded_->cols : &kNoTags;
  if (loaded_) {
    for (const ColumnWidth& w : loaded_->layout.columnWidths) {
      for (long c = w.columns.first; c <= w.columns.last; ++c) s.widthsWas[c] = w.width;
    }
    for (const Band& b : loaded_->layout.hiddenColumns) {
      for (long c = b.first; c <= b.last; ++c) s.hiddenWas.insert(c);
    }
    for (const FormatArea& f : loaded_->layout.formats) {
      if (f.area.row1 != 1 || f.area.row2 != rows_) continue;
      for (long c = f.area.col1; c <= f.area.col2; ++c) s.formatWas[c] = &f.format;
    }
  }
  for (const auto& [c, w] : s.widths) s.cols.insert(c);
  s.cols.insert(s.hidden.begin(), s.hidden.end());
  for (const auto& [c, f] : formats_.columns) s.cols.insert(c);
  for (std::size_t i = 0; i < s.tags->size(); ++i) {
    for (long c = (*s.tags)[i].min; c <= (*s.tags)[i].max; ++c) {
      s.tagAt[c] = i;
      s.cols.insert(c);
    }
  }
  return s;
}

SheetWriter::Col SheetWriter::Describe(const Columns& s, long c) {
  Col d;
  const auto w = s.widths.find(c), ww = s.widthsWas.find(c);
  d.width = w == s.widths.end() ? -1 : w->second;
  d.hidden = s.hidden.contains(c);
  const auto f = formats_.columns.find(c);
  const CellFormat* now = f == formats_.columns.end() ? nullptr : &layout_.formats[f->second].format;
  const auto t = s.tagAt.find(c);
  std::uint32_t xf = 0;
  if (t != s.tagAt.end()) {
    const LoadedSheet::ColTag& tag = (*s.tags)[t->second];
    d.tag = static_cast<long>(t->second);
    xf = tag.xf;
    const auto fw = s.formatWas.find(c);
    const CellFormat* was = fw == s.formatWas.end() ? nullptr : fw->second;
    d.keepWidth = d.width == (ww == s.widthsWas.end() ? -1 : ww->second);
    d.keepHidden = d.hidden == s.hiddenWas.contains(c);
    d.keepStyle = now == was || (now && was && *now == *was);
    // A column shown again keeps no width of nothing.
    if (d.keepWidth && !d.keepHidden && !d.hidden) {
      const std::string text = Attr("<col" + tag.attributes + "/>", "width");
      if (!text.empty() && std::atof(text.c_str()) == 0) d.keepWidth = false;
    }
  }
  if (d.keepWidth) d.width = -1;
  if (d.keepHidden) d.hidden = false;
  if (!d.keepStyle) d.style = now ? StyleOf(f->second, xf) : 0;
  return d;
}

namespace {

// The file's width of a column of `chars` characters: it holds the cell padding, 5
// pixels of a 7-pixel character.
double FileWidth(double chars) { return chars < 1 ? chars * 12 / 7 : chars + 5.0 / 7.0; }

}  // namespace

std::string SheetWriter::ColTag(const Columns& s, long first, long last, const Col& d) const {
  std::string tag = "<" + p_ + "col min=\"" + std::to_string(first) + "\" max=\"" + std::to_string(last) + "\"";
  if (d.tag < 0) {
    tag += " width=\"" + Num(FileWidth(d.width < 0 ? xl::kDefaultColumnWidth : d.width)) + "\"";
    if (d.style != 0) tag += " style=\"" + std::to_string(d.style) + "\"";
    if (d.width >= 0) tag += " customWidth=\"1\"";
    if (d.hidden) tag += " hidden=\"1\"";
    return tag + "/>";
  }
  tag += (*s.tags)[static_cast<std::size_t>(d.tag)].attributes;
  tag += "/>";
  if (!d.keepWidth) {
    tag = SetAttr(std::move(tag), "width", Num(FileWidth(d.width < 0 ? xl::kDefaultColumnWidth : d.width)));
    tag = SetAttr(std::move(tag), "customWidth", d.width < 0 ? std::nullopt : std::optional<std::string>("1"));
  }
  if (!d.keepHidden) tag = SetAttr(std::move(tag), "hidden", d.hidden ? std::optional<std::string>("1") : std::nullopt);
  if (!d.keepStyle) {
    tag = SetAttr(std::move(tag), "style", d.style ? std::optional(std::to_string(d.style)) : std::nullopt);
  }
  return tag;
}

// The columns: each col element of the file keeps the attributes the workbook does not
// model (outline levels, collapsed groups, bestFit, phonetic, prefixed ones) and, where
// the run left them, its width (as written), hidden state and style record; a range the
// run changed part of is split, and equal neighbours of one element are written as one.
std::string SheetWriter::Cols() {
  const Columns s = ColumnsOf();
  if (s.cols.empty()) return {};
  std::string out = "<" + p_ + "cols>";
  for (auto it = s.cols.begin(); it != s.cols.end();) {
    const long first = *it;
    const Col d = Describe(s, first);
    long last = first;
    for (++it; it != s.cols.end() && *it == last + 1 && Describe(s, *it) == d; ++it) last = *it;
    out += ColTag(s, first, last, d);
  }
  return out + "</" + p_ + "cols>";
}

namespace {

// The selection of a sheet view: the active cell and the areas.
std::string SelectionTag(const std::string& p, const SheetLayout& layout, const std::string& pane) {
  std::string sqref;
  for (const xl::Area& a : layout.selection) {
    if (!sqref.empty()) sqref += ' ';
    sqref += AreaRef(a);
  }
  std::string tag = "<";
  tag += p;
  tag += "selection";
  if (!pane.empty()) tag.append(" pane=\"").append(pane).append("\"");
  tag.append(" activeCell=\"").append(CellRef(layout.activeCell.row, layout.activeCell.col));
  return tag.append("\" sqref=\"").append(sqref).append("\"/>");
}

}  // namespace

void PutView(std::string& xml, std::string_view part, const std::string& p, const SheetLayout* selection,
             std::optional<bool> tabSelected) {
  const Root root = RootOf(xml, part);
  for (const Element& views : Children(xml, root.element.contentBegin, root.element.contentEnd, part)) {
    if (views.name != "sheetViews") continue;
    const std::vector<Element> list = Children(xml, views.contentBegin, views.contentEnd, part);
    if (list.empty()) return;
    const Element view = list.front();
    std::string text = xml.substr(view.begin, view.end - view.begin);
    if (selection && !selection->selection.empty()) {
      std::string pane;
      std::size_t at = std::string::npos, end = 0;
      const std::size_t content = TagEnd(text, 0, part);
      const std::size_t contentEnd = text.ends_with("/>") ? content : text.rfind("</");
      for (const Element& k : Children(text, content, contentEnd, part)) {
        const std::string_view tag = std::string_view(text).substr(k.begin, k.end - k.begin);
        if (k.name == "pane") pane = Attr(tag, "activePane").empty() ? "bottomRight" : Attr(tag, "activePane");
        if (k.name == "selection" && (at == std::string::npos || Attr(tag, "pane") == pane)) {
          at = k.begin;
          end = k.end;
        }
      }
      if (!pane.empty() && at != std::string::npos) {
        const std::string_view tag = std::string_view(text).substr(at, end - at);
        if (Attr(tag, "pane") != pane) at = std::string::npos;
      }
      const std::string made = SelectionTag(p, *selection, pane);
      if (at != std::string::npos) {
        text.replace(at, end - at, made);
      } else if (text.ends_with("/>")) {
        text = text.substr(0, text.size() - 2) + ">" + made + "</" + p + "sheetView>";
      } else {
        text.insert(text.rfind("</"), made);
      }
    }
    if (tabSelected) {
      const std::size_t tagEnd = TagEnd(text, 0, part);
      text.replace(0, tagEnd,
                   SetAttr(text.substr(0, tagEnd), "tabSelected",
                           *tabSelected ? std::optional<std::string>("1") : std::nullopt));
    }
    xml.replace(view.begin, view.end - view.begin, text);
    return;
  }
  if ((selection && !selection->selection.empty()) || tabSelected.value_or(false)) {
    PutChild(xml, part, kSheetOrder, "sheetViews",
             "<" + p + "sheetViews><" + p + "sheetView workbookViewId=\"0\"/></" + p + "sheetViews>");
    PutView(xml, part, p, selection, tabSelected);
  }
}

bool TabSelected(const std::string& xml, std::string_view part) {
  bool selected = false;
  for (const Element& e : RootChildren(xml, part)) {
    if (e.name != "sheetViews") continue;
    const auto views = Children(xml, e.contentBegin, e.contentEnd, part);
    if (!views.empty()) {
      const std::string_view vt = std::string_view(xml).substr(views[0].begin, views[0].end - views[0].begin);
      const std::string v = Attr(vt.substr(0, TagEnd(vt, 0, part)), "tabSelected");
      selected = v == "1" || v == "true";
    }
  }
  return selected;
}

void PutMerges(std::string& xml, std::string_view part, const std::string& p, const std::vector<xl::Area>& merges) {
  std::string m;
  for (const xl::Area& a : merges) m += "<" + p + "mergeCell ref=\"" + AreaRef(a) + "\"/>";
  PutChild(xml, part, kSheetOrder, "mergeCells",
           m.empty() ? std::string()
                     : "<" + p + "mergeCells count=\"" + std::to_string(merges.size()) + "\">" + m + "</" + p +
                           "mergeCells>");
}

void PutAutoFilter(std::string& xml, std::string_view part, const std::string& p, const std::optional<xl::Area>& area) {
  PutChild(xml, part, kSheetOrder, "autoFilter",
           area ? "<" + p + "autoFilter ref=\"" + AreaRef(*area) + "\"/>" : std::string());
}

// The part's own element keeps what is not modelled here (password, hash, the other
// options); only whether the sheet is protected and formatCells are set.
void PutProtection(std::string& xml, std::string_view part, const std::string& p,
                   const std::optional<xl::Protection>& protection) {
  std::string was = "<" + p + "sheetProtection sheet=\"1\" objects=\"1\" scenarios=\"1\"/>";
  for (const Element& k : RootChildren(xml, part)) {
    if (k.name != "sheetProtection") continue;
    was = xml.substr(k.begin, TagEnd(xml, k.begin, part) - k.begin);
    if (!was.ends_with("/>")) was.insert(was.size() - 1, "/");
  }
  std::string text;
  if (protection) {
    text = SetAttr(std::move(was), "sheet", "1");
    text = SetAttr(std::move(text), "formatCells",
                   protection->AllowFormattingCells ? std::optional<std::string>("0") : std::nullopt);
  }
  PutChild(xml, part, kSheetOrder, "sheetProtection", text);
}

}  // namespace quillary::workbook::xlsx::patch
