// What the run changed: the comparisons that tell a save which parts to write, and the
// digests and fingerprint a load takes of what it read.
#include <type_traits>

#include "workbook/xlsx_patch/internal.h"

namespace quillary::workbook::xlsx {

using xl::memory::FileSheet;

namespace patch {

// std::equal over two ranges treats lists of different lengths as unequal. It compares position by
// position, so the same comments in another order count as a change.
bool SameComments(const std::vector<CellComment>& a, const std::vector<CellComment>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const CellComment& x, const CellComment& y) {
    const xl::CommentData &c = x.comment, &d = y.comment;
    return x.cell == y.cell && c.text == d.text && c.visible == d.visible && c.autoSize == d.autoSize &&
           c.fillColor == d.fillColor && c.top == d.top && c.left == d.left && c.width == d.width &&
           c.height == d.height;
  });
}

bool SameLinks(const std::vector<CellHyperlink>& a, const std::vector<CellHyperlink>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const CellHyperlink& x, const CellHyperlink& y) {
    return x.cell == y.cell && x.link.Address == y.link.Address && x.link.SubAddress == y.link.SubAddress &&
           x.link.TextToDisplay == y.link.TextToDisplay;
  });
}

// Only the fields named here are compared. A difference anywhere else in the set-up leaves the
// page counted as unchanged.
bool SamePage(const xl::PageSetup& p, const xl::PageSetup& q) {
  return p.PrintArea == q.PrintArea && p.CenterHeader == q.CenterHeader && p.LeftHeader == q.LeftHeader &&
         p.RightHeader == q.RightHeader && p.CenterFooter == q.CenterFooter && p.LeftFooter == q.LeftFooter &&
         p.RightFooter == q.RightFooter && p.HeaderMargin == q.HeaderMargin && p.FooterMargin == q.FooterMargin &&
         p.TopMargin == q.TopMargin && p.BottomMargin == q.BottomMargin && p.LeftMargin == q.LeftMargin &&
         p.RightMargin == q.RightMargin && p.Zoom == q.Zoom && p.FitToPagesWide == q.FitToPagesWide &&
         p.FitToPagesTall == q.FitToPagesTall && p.PrintTitleRows == q.PrintTitleRows &&
         p.PrintTitleColumns == q.PrintTitleColumns && p.CenterHorizontally == q.CenterHorizontally &&
         p.CenterVertically == q.CenterVertically;
}

// The page set-up a sheet part holds: print areas and titles are defined names of the
// workbook part, written with them.
xl::PageSetup PrintedPage(xl::PageSetup page) {
  // Clearing these before comparing means a sheet whose only change is its print area or titles
  // gets p.page false. Those settings reach the file through the workbook's defined names instead.
  page.PrintArea = page.PrintTitleRows = page.PrintTitleColumns = {};
  return page;
}

bool SameProtection(const std::optional<xl::Protection>& a, const std::optional<xl::Protection>& b) {
  // Two absent protections are equal, and present on one side only is unequal. The !a test
  // short-circuits, so b is read only when both hold values, and then only AllowFormattingCells
  // decides.
  return a.has_value() == b.has_value() && (!a || a->AllowFormattingCells == b->AllowFormattingCells);
}

// The formats of whole columns (and of the whole sheet) among the layout's formats.
std::vector<FormatArea> ColumnFormatAreas(const SheetLayout& layout, long rows) {
  std::vector<FormatArea> out;
  for (const FormatArea& f : layout.formats) {
    // A format counts here only if its area runs from row 1 to exactly `rows`. With rows 1048576,
    // B1:B1048576 is kept and B1:B10 is not.
    if (f.area.row1 == 1 && f.area.row2 == rows) out.push_back(f);
  }
  return out;
}

// Builds one plan per sheet, in the book's order. Each plan's flags tell the save which parts of
// that sheet to rewrite. For every array-formula or data-table area whose cells the run changed, a
// line is appended to `lost`.
std::vector<SheetPlan> PlanSheets(xl::Workbook& book, const LoadedPackage& from, std::vector<std::string>& lost) {
  std::vector<SheetPlan> plans;
  for (long i = 1; i <= book.Sheets().Count(); ++i) {
    // A reference dynamic_cast, so a sheet that is not a FileSheet throws std::bad_cast.
    auto& sheet = dynamic_cast<FileSheet&>(book.Sheets().Item(i));
    const LoadedSheet* loaded = nullptr;
    for (const LoadedSheet& l : from.sheets) {
      // Matching is by object identity. A sheet the run added finds no entry and leaves `loaded`
      // null.
      if (l.sheet == &sheet) loaded = &l;
    }
    // An empty layout, built once, is the baseline for a sheet with no loaded entry. Its comments,
    // links and page then compare against nothing.
    static const SheetLayout kNew = [] {
      SheetLayout l;
      return l;
    }();
    const SheetLayout& was = loaded ? loaded->layout : kNew;
    // The plan keeps the address of `was`, which points either into `from` or at the static kNew.
    // It stays valid while `from` lives.
    SheetPlan p{&sheet, loaded, ReadLayout(sheet), &was};
    const std::string where = " (sheet '" + ToUtf8(sheet.Name()) + "')";
    p.comments = !SameComments(p.layout.comments, was.comments);
    p.links = !SameLinks(p.layout.hyperlinks, was.hyperlinks);
    p.page = !SamePage(PrintedPage(p.layout.pageSetup), PrintedPage(was.pageSetup));
    const long rows = sheet.RowsCount();
    // Without a loaded sheet this is true, as are cols, merges, filter, protection and selection
    // below.
    p.cells = !loaded || sheet.CellChanges() != loaded->cells || p.layout.formats != was.formats ||
              p.layout.rowHeights != was.rowHeights || p.layout.hiddenRows != was.hiddenRows;
    if (p.cells && loaded) {
      // A cell of an array formula or a data table is written with the rest of its area.
      for (const LoadedSheet::HeldArea& h : loaded->heldAreas) {
        // An area whose digest still matches the one taken at load is skipped. A changed one
        // yields a message naming its kind, its area and the sheet.
        if (AreaDigest(sheet, h.area) == h.digest) continue;
        std::string what = "cells changed by the run in the ";
        what += h.dataTable ? "data table " : "array formula ";
        what += AreaRef(h.area);
        what += where;
        lost.push_back(std::move(what));
      }
    }
    // Only formats spanning every row take part here. A format on part of a column affects p.cells
    // alone.
    p.cols = !loaded || p.layout.columnWidths != was.columnWidths || p.layout.hiddenColumns != was.hiddenColumns ||
             ColumnFormatAreas(p.layout, rows) != ColumnFormatAreas(was, rows);
    p.merges = !loaded || p.layout.merges != was.merges;
    p.filter = !loaded || p.layout.autoFilter != was.autoFilter;
    p.protection = !loaded || !SameProtection(p.layout.protection, was.protection);
    p.selection = !loaded || p.layout.selection != was.selection || p.layout.activeCell != was.activeCell;
    plans.push_back(std::move(p));
  }
  return plans;
}

}  // namespace patch

namespace {

// FNV-1a over what it is given.
struct Digest {
  std::uint64_t h = 1469598103934665603ULL;
  void Bytes(const void* p, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    // Bytes are folded in order, XOR then multiply, so the same bytes in another order give
    // another digest.
    for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ULL;
  }
  // Plain values only: a class's bytes (a string's pointer and buffer) say nothing of
  // its contents, and would differ between two equal texts.
  template <class T>
  requires std::is_arithmetic_v<T> || std::is_enum_v<T>
  void Of(const T& v) { Bytes(&v, sizeof v); }
  void Of(TextView t) {
    // Hashing the length first keeps texts apart, so "ab" then "c" differs from "a" then "bc".
    Of(t.size());
    Bytes(t.data(), t.size() * sizeof(char16_t));
  }
};

// Adds a cell's value and formula to the digest.
void DigestCell(Digest& d, FileSheet& sheet, long row, long col, const Variant& x) {
  // The type goes in first, so values of different types with equal bytes still differ. An empty
  // cell adds only its type.
  d.Of(x.Type());
  switch (x.Type()) {
    case VarType::Number: d.Of(x.AsNumber()); break;
    case VarType::String: d.Of(TextView(x.AsText())); break;
    case VarType::Boolean: d.Of(x.AsBool()); break;
    case VarType::Error: d.Of(x.AsError()); break;
    default: break;
  }
  // Formula text and whether a cached value is present are mixed in for formula cells only.
  // Editing a formula changes the digest even when the value stays the same.
  if (sheet.CellHasFormula(row, col)) {
    d.Of(TextView(sheet.CellFormula(row, col)));
    d.Of(sheet.CellHasCachedValue(row, col));
  }
}

}  // namespace

std::uint64_t CellDigest(FileSheet& sheet, long row, long col) {
  Digest d;
  DigestCell(d, sheet, row, col, sheet.CellValue(row, col));
  return d.h;
}

std::uint64_t AreaDigest(FileSheet& sheet, const xl::Area& area) {
  Digest d;
  // Columns run left to right and filled rows top to bottom. Column and row go in before each
  // cell, so equal values in other places give another digest, and empty cells add nothing.
  for (long col = area.col1; col <= area.col2; ++col) {
    // Starting at row1-1 makes row1 itself eligible. Once r reaches RowsCount the loop ends
    // without asking for a further row.
    for (std::optional<long> r = sheet.NextFilledRow(col, area.row1 - 1); r && *r <= area.row2;
         r = *r < sheet.RowsCount() ? sheet.NextFilledRow(col, *r) : std::nullopt) {
      d.Of(col);
      d.Of(*r);
      DigestCell(d, sheet, *r, col, sheet.CellValue(*r, col));
    }
  }
  return d.h;
}

// Joins the book-level state into one text: each sheet's identity, visibility and name, the active
// sheet, structure and window protection, the date system when known, and one line per defined
// name.
std::string BookFingerprint(xl::Workbook& book) {
  std::string out;
  // Each text ends with the 0x1F separator, so a name cannot run into the next field.
  const auto text = [&](TextView t) { out += ToUtf8(t) + '\x1F'; };
  for (long i = 1; i <= book.Sheets().Count(); ++i) {
    xl::Worksheet& s = book.Sheets().Item(i);
    // The sheet's address stands for its identity, so two fingerprints compare meaningfully only
    // within one run.
    out += std::to_string(reinterpret_cast<std::uintptr_t>(&s)) + ' ' + std::to_string(s.Visible()) + ' ';
    text(s.Name());
  }
  out += "active " + std::to_string(book.ActiveSheet().Index()) + ' ' + std::to_string(book.ProtectStructure()) +
         std::to_string(book.ProtectWindows());
  // The date system is added only for a FileBook.
  if (auto* m = dynamic_cast<xl::memory::FileBook*>(&book)) out += m->Date1904() ? " 1904" : " 1900";
  for (const patch::NameEntry& n : patch::ModelNames(book)) out += '\n' + patch::NameLine(n, n.local);
  return out;
}

const LoadedPackage* OriginOf(xl::Workbook& book) {
  auto* memory = dynamic_cast<xl::memory::FileBook*>(&book);
  if (memory == nullptr) return nullptr;
  // any_cast on a pointer yields null when Origin holds nothing or another type. So the result is
  // nullptr then, as it is for a book that is not a FileBook.
  const auto* held = std::any_cast<std::shared_ptr<const LoadedPackage>>(&memory->Origin());
  return held ? held->get() : nullptr;
}

void SetOrigin(xl::Workbook& book, std::shared_ptr<const LoadedPackage> package) {
  // A reference dynamic_cast, so a book that is not a FileBook throws std::bad_cast. The stored
  // shared_ptr keeps the package alive with the book.
  dynamic_cast<xl::memory::FileBook&>(book).Origin() = std::move(package);
}

}  // namespace quillary::workbook::xlsx
