// The pieces the xlsx save (PatchedPackage, plan.cpp) is made of, one file each: the
// XML scanner and the edits made with it (xml_edit.cpp), the style part (styles.cpp),
// the package's parts and relationships (package.cpp), a sheet part's cells, columns and
// view (sheet.cpp), its hyperlinks (hyperlinks.cpp), page set-up (page_setup.cpp),
// comments and their drawing (comments.cpp), the workbook part's sheet list and defined
// names (workbook_part.cpp), and what the run changed (changes.cpp). Each patcher takes
// a part's XML and gives it back with what changed written into it; what it does not
// know stays as written. Only the save and its tests include this.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/excel/memory/memory.h"
#include "workbook/sheet_layout.h"
#include "workbook/xlsx_common.h"
#include "workbook/xlsx_package.h"
#include "workbook/xlsx_xml.h"
#include "workbook/xlsx_zip.h"

namespace quillary::workbook::xlsx::patch {

using xl::memory::CellFormat;
using xl::memory::FileSheet;

inline constexpr int kLevel = 1;  // fastest: the sheets are large and regular

inline constexpr std::string_view kMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
inline constexpr std::string_view kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline constexpr std::string_view kRelsNs = "http://schemas.openxmlformats.org/package/2006/relationships";
inline constexpr std::string_view kWorksheetRel =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";
inline constexpr std::string_view kWorksheetType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";
inline constexpr std::string_view kBookType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml";
inline constexpr std::string_view kMacroBookType = "application/vnd.ms-excel.sheet.macroEnabled.main+xml";
inline constexpr std::string_view kContentTypesPart = "[Content_Types].xml";
inline constexpr std::string_view kXmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

// ----- the XML scanner and editing (xml_edit.cpp) -----

// An element of a part: [begin, end) of its text, its local name, where its content lies.
struct Element {
  std::size_t begin = 0, end = 0;
  std::string_view name;
  std::size_t contentBegin = 0, contentEnd = 0;  // equal for an empty element
};

// Throws the Failure of a part whose XML is not as expected.
[[noreturn]] void Unreadable(std::string_view part);

// The end of the tag that starts at `at` ('<'), after its '>'; quotes are skipped.
std::size_t TagEnd(std::string_view xml, std::size_t at, std::string_view part);
std::string_view LocalName(std::string_view qname);
// The next child element of the content [i, to) of an element, i moved past it;
// comments and processing instructions are passed over.
std::optional<Element> NextChild(std::string_view xml, std::size_t& i, std::size_t to, std::string_view part);
// The child elements of the content [from, to) of an element.
std::vector<Element> Children(std::string_view xml, std::size_t from, std::size_t to, std::string_view part);
// The children of the element whose whole text is `element`.
std::vector<Element> ChildrenOf(std::string_view element, std::string_view part);
std::string_view ContentOf(std::string_view xml, const Element& e);

// The root element of a part and its prefix ("x:" or "").
struct Root {
  Element element;
  std::string prefix;
};
Root RootOf(std::string_view xml, std::string_view part);
// The root's children.
std::vector<Element> RootChildren(std::string_view xml, std::string_view part);

// Where an attribute of a start tag lies: [nameBegin, valueEnd + 1) is the whole
// attribute, [valueBegin, valueEnd) its value (as written, between its quotes).
struct AttrSpan {
  std::size_t nameBegin = std::string_view::npos, valueBegin = 0, valueEnd = 0;
};
// Finds the attribute `name` of the start tag `tag` ("<x ...>" or "<x .../>") by
// walking the attributes in turn, so a name inside another attribute's value is
// never taken for one; whitespace of any kind may separate them and surround '=',
// and a value may be quoted with either ' or ". A prefixed name ("r:id") also
// matches its local name.
AttrSpan FindAttr(std::string_view tag, std::string_view name);
// The value of an attribute as written (entities not decoded); "" without one.
std::string Attr(std::string_view tag, std::string_view name);
// The tag `tag` ("<x ...>" or "<x .../>") with the attribute set to `value` (already
// escaped), or removed without one. An attribute the tag has is changed where it
// stands, so it is never written twice.
std::string SetAttr(std::string tag, std::string_view name, std::optional<std::string> value);
// The start tag of an element's text, made empty ("<x a='1'/>").
std::string EmptyTag(std::string_view element, std::string_view part);
// The child `name` of the root as written ("" without one).
std::string ChildText(const std::string& xml, std::string_view part, std::string_view name);
// The part with `child` appended to its root's content.
std::string WithChildAtEnd(std::string xml, const std::string& child, std::string_view part);
// The prefix the root element binds to the relationships' namespace ("r:"); one is
// bound on the root when it binds none.
std::string RelPrefix(std::string& xml, std::string_view part);

// The order of a worksheet's elements, and of a workbook part's.
extern const std::array<std::string_view, 38> kSheetOrder;
extern const std::array<std::string_view, 10> kBookOrder;
// Puts `text` in place of the root's child `name` (all of them when it repeats), where
// the order puts it when it has none; "" removes it.
void PutChild(std::string& xml, std::string_view part, std::span<const std::string_view> order, std::string_view name,
              const std::string& text);

void AppendNumber(std::string& out, double d);
void AppendInt(std::string& out, long long n);
std::string Num(double d);
std::string ColumnName(long col);

// ----- styles (styles.cpp) -----

// The style part with records appended: each format a cell did not have becomes a
// record made from the one it had.
class Styles {
 public:
  Styles(std::string xml, const std::vector<CellFormat>& xfs, std::string part);
  // The record for a cell that had record `xf` and has format `f`.
  std::uint32_t For(std::uint32_t xf, const CellFormat& f);
  bool Changed() const { return cellXfs_.size() != original_[4]; }
  // The part with the new records appended to its lists.
  std::string Xml();

 private:
  std::string El(std::string_view name) const { return prefix_ + std::string(name); }
  // "<x:name" and "</x:name>", with the part's prefix.
  std::string Open(std::string_view name) const;
  std::string Close(std::string_view name) const;
  std::uint32_t Make(std::uint32_t from, const CellFormat& old, const CellFormat& f);
  template <class Edit>
  std::string Child(std::string body, std::string_view name, Edit&& edit) const;
  std::string Font(const std::string& from, const CellFormat& old, const CellFormat& f) const;
  std::string Fill(const CellFormat& f) const;
  std::string Border(const CellFormat& f) const;
  long NumFmt(const Text& code);
  void AppendTo(std::string_view name, const std::vector<std::string>& list, std::size_t kept);

  std::string xml_, part_, prefix_;
  const std::vector<CellFormat>& xfs_;
  std::map<long, std::string> numFmts_;  // id -> code as the part has it (escaped)
  long nextNumFmt_ = 164;
  std::vector<std::string> numFmtsAdded_, fonts_, fills_, borders_, cellXfs_;
  std::array<std::size_t, 5> original_{};
  std::vector<std::pair<std::pair<std::uint32_t, CellFormat>, std::uint32_t>> made_;
};

// ----- the package: parts and relationships (package.cpp) -----

// The parts of the package being written: those of the original, some replaced or
// removed, and new ones.
class Parts {
 public:
  explicit Parts(const ZipArchive& zip);
  // Whether the package holds the part, or one whose name differs only in case: part
  // names compare case-insensitively, so a new part must differ from both.
  bool Has(const std::string& part) const;
  std::string Read(const std::string& part) const;
  // A sheet part with nothing inside its sheetData element, its rows never held whole.
  std::string ReadWithoutRows(const std::string& part) const;
  // A sheet part read by ReadWithoutRows and edited since, with the rows the part holds
  // put back into its sheetData element.
  std::string WithRows(const std::string& part, std::string edited) const;
  void Put(const std::string& part, std::string data);
  // A part deflated as it was made.
  void Put(const std::string& part, DeflatedPart data);
  // Puts the part when it differs from what the package holds.
  void PutChanged(const std::string& part, std::string data);
  void Remove(const std::string& part);
  // The package in pieces laid end to end: the blocks of a part deflated as it was made
  // are moved among them, not copied (so this is the last use of the parts).
  std::vector<std::string> Zip();
  // Every part the relationships lead to from the package's own.
  std::set<std::string> Reachable() const;
  // A part name of `stem` + n + `extension` the package does not hold, from n = 1.
  std::string FreeName(const std::string& stem, const std::string& extension) const;

 private:
  bool Holds(const std::string& part) const;
  void Putting(const std::string& part);
  static std::string Folded(std::string_view part);
  std::vector<std::string> Targets(const std::string& part) const;

  const ZipArchive& zip_;
  std::map<std::string, std::string> replaced_;
  std::map<std::string, DeflatedPart> deflated_;
  std::set<std::string> removed_;
  std::vector<std::string> added_;
  std::map<std::string, int> folded_;  // the names held, case folded -> how many
};

// The text of a part deflated as it was made.
std::string Inflated(const DeflatedPart& part);
// The target of a relationship of `fromPart` to `part`: relative when it lies below it.
std::string TargetFrom(std::string_view fromPart, const std::string& part);
// A relationships part with the relationships of the given ids removed.
std::string WithoutRels(std::string xml, const std::set<std::string>& ids, std::string_view part);
// A relationships part holding none.
std::string EmptyRels();
// The relationships part with one more relationship; `id` "" takes one it does not use.
// Returns the id.
std::string AddRel(std::string& rels, std::string_view relsPart, std::string id, std::string_view type,
                   const std::string& target, long& next);
// A relationship id that `rels` does not use yet.
std::string FreeRelId(const std::string& rels, long& next);
// The content types with the overrides of the given parts removed.
std::string WithoutOverrides(std::string xml, const std::set<std::string>& parts);
// The content types with an override for `part` appended ("" stays "").
void AddOverride(std::string& contentTypes, const std::string& part, std::string_view type);
// The small package a workbook made otherwise is written into.
const LoadedPackage& EmptyPackage();

// ----- what the run changed (changes.cpp) -----

bool SameComments(const std::vector<CellComment>& a, const std::vector<CellComment>& b);
bool SameLinks(const std::vector<CellHyperlink>& a, const std::vector<CellHyperlink>& b);
bool SamePage(const xl::PageSetup& p, const xl::PageSetup& q);
// The page set-up a sheet part holds: print areas and titles are defined names of the
// workbook part, written with them.
xl::PageSetup PrintedPage(xl::PageSetup page);
bool SameProtection(const std::optional<xl::Protection>& a, const std::optional<xl::Protection>& b);
// The formats of whole columns (and of the whole sheet) among the layout's formats.
std::vector<FormatArea> ColumnFormatAreas(const SheetLayout& layout, long rows);

// A sheet of the workbook beside how it was loaded, and what of its part a save writes
// again.
struct SheetPlan {
  FileSheet* sheet;
  const LoadedSheet* loaded;  // nullptr for a sheet the run made
  SheetLayout layout;
  const SheetLayout* was;
  bool cells = false, cols = false, merges = false, filter = false, protection = false, selection = false;
  bool links = false, page = false, comments = false;
};
// The plans of the workbook's sheets, in its order. `lost` gets what writing a sheet's
// cells again cannot keep of the file.
std::vector<SheetPlan> PlanSheets(xl::Workbook& book, const LoadedPackage& from, std::vector<std::string>& lost);

// ----- a sheet part (sheet.cpp) -----

std::string NewSheetXml();

// The original shared strings by text.
class SharedIndex {
 public:
  explicit SharedIndex(const LoadedPackage& p) : p_(p) {}
  std::optional<std::uint32_t> Find(TextView t);

 private:
  const LoadedPackage& p_;
  bool read_ = false;
  SharedStrings strings_;
  std::unordered_map<TextView, std::uint32_t> map_;
};

// A cell's element as the sheet part has it.
struct OriginalCell {
  long row = 0, col = 0;
  std::string text;
};

// The elements of the kept cells (by row, then column) that the run left as they were,
// from the sheet part `xml`, in the same order.
std::vector<OriginalCell> OriginalCells(std::string_view xml, std::string_view part, FileSheet& sheet,
                                        const std::vector<LoadedSheet::KeptCell>& kept);

class SheetWriter {
 public:
  SheetWriter(FileSheet& sheet, const LoadedSheet* loaded, const SheetLayout& layout, Styles& styles,
              SharedIndex& strings, std::string prefix);

  // The cells written as the file has them (OriginalCells), with the style the run gave them.
  void KeepCells(std::vector<OriginalCell> cells) { originals_ = std::move(cells); }
  // Appends the sheet's new sheetData to the part, a piece at a time.
  void SheetData(PartDeflater& part);
  std::string Cols();

 private:
  // The style record of a cell of format index `f` (npos: the default) that had the
  // record `xf`.
  std::uint32_t StyleOf(std::size_t f, std::uint32_t xf);
  std::size_t FormatAt(long row, long col) const { return formats_.At(row, col); }
  void Cell(std::string& out, long row, long col, const Variant* value, std::uint32_t style);
  struct Entry;
  struct Rows;
  struct Columns;
  struct Col;
  Columns ColumnsOf() const;
  Col Describe(const Columns& s, long c);
  std::string ColTag(const Columns& s, long first, long last, const Col& d) const;
  Rows StartRows();
  long LastOther(const Rows& w) const;
  bool ValuesFrom(long row);
  void StyledCells(Rows& w, long col, long band, long bandEnd);
  void GatherBand(Rows& w, long band, long bandEnd);
  void PutBand(PartDeflater& part, Rows& w, long band, long bandEnd);
  void RowStart(std::string& out, long r, const LoadedSheet::RowTag* tag, std::optional<double> height, bool hidden);
  void PutCells(std::string& out, Rows& w, long r, std::size_t next, std::size_t end, const LoadedSheet::RowTag* tag);
  std::uint32_t FileRecord(Rows& w, long r, long col, const LoadedSheet::RowTag* tag, int& rowStyled);
  void PutOriginal(std::string& out, OriginalCell& cell, long r, long col, std::uint32_t style, std::uint32_t xf);
  // The rest of a formula cell's element, after its style.
  void Formula(std::string& out, long row, long col, const Variant& value);
  // Appends a text escaped for the part.
  void Escaped(std::string& out, TextView t);

  FileSheet& sheet_;
  const LoadedSheet* loaded_;
  const SheetLayout& layout_;
  Styles& styles_;
  SharedIndex& strings_;
  std::string p_;
  long rows_;
  FormatRuns formats_;  // the layout's formats by column, as indexes into layout_.formats
  std::vector<std::string> columnNames_;
  std::string scratch_;
  std::map<std::pair<std::size_t, std::uint32_t>, std::uint32_t> styleCache_;
  std::vector<OriginalCell> originals_;
  // The tags of a cell, with the part's prefix.
  struct Tags {
    explicit Tags(const std::string& p);
    std::string c, cEnd, f, fEnd, v, vEnd, inlineText, inlineKept, inlineEnd, row, rowEnd;
  } t_{p_};
};

// The first sheet view with its selection (that of its active pane) and its tab's
// selected state set.
void PutView(std::string& xml, std::string_view part, const std::string& p, const SheetLayout* selection,
             std::optional<bool> tabSelected);
// Whether the first sheet view of the part says its tab is selected.
bool TabSelected(const std::string& xml, std::string_view part);
void PutMerges(std::string& xml, std::string_view part, const std::string& p, const std::vector<xl::Area>& merges);
void PutAutoFilter(std::string& xml, std::string_view part, const std::string& p, const std::optional<xl::Area>& area);
void PutProtection(std::string& xml, std::string_view part, const std::string& p,
                   const std::optional<xl::Protection>& protection);

// ----- hyperlinks (hyperlinks.cpp) -----

// `area` without `holes` (cells inside it, sorted by row, then column), as rectangles.
std::vector<xl::Area> AreaWithout(const xl::Area& area, const std::vector<xl::CellPos>& holes);
// Writes the sheet's hyperlinks element for `links` (its loaded ones `was`) into the
// sheet part `xml`, and their relationships into `rels` (the sheet's relationships
// part; "" when it has none).
void PutHyperlinks(std::string& xml, const std::string& part, const std::string& sp,
                   const std::vector<CellHyperlink>& links, const std::vector<CellHyperlink>& was, std::string& rels);

// ----- the page set-up (page_setup.cpp) -----

// Writes what changed of the page set-up into the sheet part.
void PutPageSetup(std::string& xml, const std::string& part, const std::string& sp, const xl::PageSetup& page,
                  const xl::PageSetup& was);

// ----- comments and their drawing (comments.cpp) -----

// The comments part and the drawing part of a sheet's notes for `comments` (as loaded:
// `was`). `commentsXml` or `vml` is "" for a part that is not there, and comes back ""
// when the sheet no longer needs it.
void PutComments(std::string& commentsXml, const std::string& commentsPart, std::string& vml,
                 const std::string& vmlPart, const std::vector<CellComment>& comments,
                 const std::vector<CellComment>& was, long block);
// Writes a sheet's comments into the package: its comments part and drawing (made or
// removed as the sheet needs them), their relationships, the sheet part's legacyDrawing
// and the content types.
void PutSheetComments(Parts& parts, std::string& contentTypes, std::string& xml, const std::string& part,
                      const std::string& sp, const std::vector<CellComment>& comments,
                      const std::vector<CellComment>& was, long block);

// ----- the workbook part (workbook_part.cpp) -----

struct NameEntry {
  std::string name;           // as the workbook part has it ("_xlnm.Print_Area")
  std::optional<long> local;  // the sheet's position (0-based)
  std::string refersTo;       // without "="
  bool hidden = false;
};
std::string Lower(std::string s);
// A defined name as one line: its name, scope (the sheet's position or "*"), reference
// and whether it is hidden.
std::string NameLine(const NameEntry& n, std::optional<long> local);
// The defined names the workbook holds, with the print areas and titles of its sheets.
std::vector<NameEntry> ModelNames(xl::Workbook& book);

// Where the sheets of the workbook part go in the part written: the worksheets in the
// workbook's order, each sheet the workbook does not hold (a chart sheet) after the
// worksheet before it that is still there.
struct SheetPlaces {
  // The place in the part read of each loaded sheet (by its index in `sheets`).
  std::vector<std::size_t> placeOf;
  // By the index of the workbook's sheet + 1 (0: before the first): the places in the
  // part read of the kept sheets after it.
  std::vector<std::vector<std::size_t>> keptAfter;
  std::vector<long> sheetPlace;               // the place written of each workbook sheet
  std::map<std::size_t, long> keptPlace;      // the place written of a kept sheet, by its place read
  std::vector<std::ptrdiff_t> indexOfLoaded;  // the workbook sheet of each loaded sheet, -1: deleted
};
SheetPlaces PlaceSheets(const LoadedPackage& from, const std::vector<const LoadedSheet*>& loaded);
// The sheet tags of the workbook part, in order.
std::vector<std::string> SheetTags(const std::string& bookXml, std::string_view part);
// Writes the workbook part's defined names: a name the run did not change as the part
// had it, one it does not hold as it stood, the others made.
void PutDefinedNames(std::string& bookXml, std::string_view part, const std::string& bp, xl::Workbook& book,
                     const LoadedPackage& from, const SheetPlaces& places);
// Writes the workbook part's properties, active tab and protection.
void PutBookState(std::string& bookXml, std::string_view part, const std::string& bp, xl::Workbook& book,
                  long activeTab);

}  // namespace quillary::workbook::xlsx::patch
