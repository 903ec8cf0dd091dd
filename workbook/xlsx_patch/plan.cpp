// Writing xlsx packages by patching: the package the workbook was loaded from (or a
// small empty one for a workbook made otherwise) is copied part by part, each part the
// run did not change as its compressed bytes stand, and what changed is written into it:
//
// - a sheet whose cells, formats, row heights or hidden rows changed gets a new
//   sheetData (rows keep their other attributes, cells whose format is as it was keep
//   their style record); its columns, merged areas, auto-filter, protection and
//   selection are written anew only when they changed; every other element of the
//   sheet part stays as it stands (views and panes, conditional formats, validation,
//   drawings, tables, ...);
// - a sheet's comments, hyperlinks and page set-up are written when they changed: each
//   comment, note shape and link the run left as it was keeps its XML as written, and
//   the comments part, its drawing and their relationships come and go with the sheet's
//   comments (shapes of other kinds stay in the drawing);
// - a format a cell did not have gets a style record of its own, appended to the style
//   part and made from the record the cell had (its font, fill and border too, each
//   only where it changed), so that what the workbook does not model stays;
// - new sheets are added to the workbook part, its relationships and the content
//   types; deleted sheets go with every part only they led to; the workbook part's
//   sheet list, active sheet, protection and defined names are written when they
//   changed;
// - texts are the shared strings of the package where they are among them, inline
//   strings otherwise (no table to build, and no part to rewrite for them).
//
// PatchedPackage below is the plan; each step is a patcher of its own file.
#include <algorithm>

#include "platform/runtime/phases.h"
#include "workbook/failure.h"
#include "workbook/xlsx_patch/internal.h"

namespace quillary::workbook::xlsx {

namespace patch {
namespace {

constexpr std::string_view kStylesType = "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml";
constexpr std::string_view kStylesRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";

// The package being written, and what its patchers share.
struct Writing {
  const LoadedPackage& from;
  Parts& parts;
  Styles& styles;
  SharedIndex& strings;
  std::string contentTypes, bookRelsPart, bookRels;
  long nextRel = 1;
};

// The content types of the package; made when it has none (which readers need).
std::string ContentTypesOf(const Parts& parts, const LoadedPackage& from, bool withMacros) {
  std::string contentTypes = parts.Read(std::string(kContentTypesPart));
  if (!contentTypes.empty()) return contentTypes;
  const auto type = [](const std::string& part, std::string_view t) {
    return part.empty() ? std::string()
                        : "<Override PartName=\"/" + part + "\" ContentType=\"" + std::string(t) + "\"/>";
  };
  contentTypes =
      std::string(kXmlDeclaration) +
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>" +
      type(from.bookPart, withMacros ? kMacroBookType : kBookType) + type(from.stylesPart, kStylesType) +
      type(from.stringsPart, "application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml");
  for (const LoadedSheet& l : from.sheets) contentTypes += type(l.part, kWorksheetType);
  return contentTypes + "</Types>";
}

// The style part a record is appended to: a package without one gets one.
std::string StylesPartOf(const Parts& parts, const LoadedPackage& from) {
  std::string stylesPart = from.stylesPart;
  if (stylesPart.empty()) {
    stylesPart = "xl/styles.xml";
    for (int n = 2; parts.Has(stylesPart); ++n) stylesPart = "xl/styles" + std::to_string(n) + ".xml";
  }
  return stylesPart;
}

// The sheet's part: a new sheet gets one, with its relationship and content type.
// `tag`, the sheet's tag of the workbook part as loaded, becomes the one written.
std::string SheetPart(Writing& w, const SheetPlan& p, const std::string& bp, long& nextSheetId, std::string& tag) {
  const std::string name = EscapedAttribute(ToUtf8(p.sheet->Name()));
  const long visible = p.sheet->Visible();
  const std::optional<std::string> state = visible == xl::xlSheetVeryHidden ? std::optional<std::string>("veryHidden")
                                           : visible == xl::xlSheetVisible  ? std::nullopt
                                                                            : std::optional<std::string>("hidden");
  if (p.loaded) {
    tag = SetAttr(SetAttr(std::move(tag), "name", name), "state", state);
    return p.loaded->part;
  }
  const std::string part = w.parts.FreeName("xl/worksheets/sheet", ".xml");
  const std::string id =
      AddRel(w.bookRels, w.bookRelsPart, "", kWorksheetRel, TargetFrom(w.from.bookPart, part), w.nextRel);
  AddOverride(w.contentTypes, part, kWorksheetType);
  tag = "<" + bp + "sheet name=\"" + name + "\" sheetId=\"" + std::to_string(nextSheetId++) + "\"" +
        (state ? " state=\"" + *state + "\"" : "") + " xmlns:r=\"" + std::string(kRelNs) + "\" r:id=\"" + id + "\"/>";
  w.parts.Put(part, NewSheetXml());
  return part;
}

// Writes what changed of a sheet into its part (and the parts beside it); the cells go
// in last, deflated as they are made, so that the part is edited while small.
void PatchSheet(Writing& w, const SheetPlan& p, const std::string& part, std::string xml, const std::string& sp,
                std::optional<bool> tabSelected, long block) {
  SheetWriter writer(*p.sheet, p.loaded, p.layout, w.styles, w.strings, sp);
  // The mark is a sheetData element, so that the elements put in before the cells take
  // their places on either side of it.
  const std::string mark = "<" + sp + "sheetData>\x01</" + sp + "sheetData>";
  if (p.cells) {
    if (p.loaded && !p.loaded->keptCells.empty()) {
      writer.KeepCells(OriginalCells(xml, part, *p.sheet, p.loaded->keptCells));
    }
    PutChild(xml, part, kSheetOrder, "sheetData", mark);
    PutChild(xml, part, kSheetOrder, "dimension", "");
  }
  if (p.cols) PutChild(xml, part, kSheetOrder, "cols", writer.Cols());
  if (p.merges) PutMerges(xml, part, sp, p.layout.merges);
  if (p.filter) PutAutoFilter(xml, part, sp, p.layout.autoFilter);
  if (p.protection) PutProtection(xml, part, sp, p.layout.protection);
  if (p.links) {
    const std::string relsPart = RelsPartOf(part);
    std::string rels = w.parts.Read(relsPart);
    PutHyperlinks(xml, part, sp, p.layout.hyperlinks, p.was->hyperlinks, rels);
    w.parts.PutChanged(relsPart, std::move(rels));
  }
  if (p.comments) PutSheetComments(w.parts, w.contentTypes, xml, part, sp, p.layout.comments, p.was->comments, block);
  if (p.page) PutPageSetup(xml, part, sp, PrintedPage(p.layout.pageSetup), PrintedPage(p.was->pageSetup));
  PutView(xml, part, sp, p.selection ? &p.layout : nullptr, tabSelected);
  if (!p.cells) {
    w.parts.Put(part, w.parts.WithRows(part, std::move(xml)));
    return;
  }
  const std::size_t at = xml.find(mark);
  PartDeflater deflater(kLevel);
  deflater.Piece().append(xml, 0, at);
  writer.SheetData(deflater);
  deflater.Piece().append(xml, at + mark.size());
  w.parts.Put(part, deflater.Finish(part));
}

// Writes what changed of each sheet into its part, new sheets' parts made; returns the
// workbook part's sheet list, the sheets it holds that the workbook does not (chart
// sheets) where they stood. `anyCells`: whether a sheet's cells were written.
std::string PutSheets(Writing& w, const std::vector<SheetPlan>& plans, const SheetPlaces& places,
                      const std::vector<std::string>& sheetTags, const std::string& bp, xl::Workbook& book,
                      bool activeElsewhere, bool& anyCells) {
  long nextSheetId = 1;
  for (const std::string& t : sheetTags) nextSheetId = std::max(nextSheetId, std::atol(Attr(t, "sheetId").c_str()) + 1);
  const long active = book.ActiveSheet().Index();
  std::string sheetsXml = "<" + bp + "sheets>";
  for (const std::size_t at : places.keptAfter[0]) sheetsXml += sheetTags[at];
  for (std::size_t i = 0; i < plans.size(); ++i) {
    const SheetPlan& p = plans[i];
    std::string tag;
    if (p.loaded) tag = sheetTags[places.placeOf[static_cast<std::size_t>(p.loaded - w.from.sheets.data())]];
    const std::string part = SheetPart(w, p, bp, nextSheetId, tag);
    sheetsXml += tag;
    for (const std::size_t at : places.keptAfter[i + 1]) sheetsXml += sheetTags[at];
    // A sheet whose cells are written anew while some of its rows' cells are kept as they
    // stand is read whole; any other without its rows, which stay where they are.
    std::string xml =
        p.cells && p.loaded && !p.loaded->keptCells.empty() ? w.parts.Read(part) : w.parts.ReadWithoutRows(part);
    const std::string sp = RootOf(xml, part).prefix;
    const bool wasSelected = TabSelected(xml, part);
    // The tab selected: the active sheet's alone.
    const bool selected = activeElsewhere ? wasSelected : static_cast<long>(i) + 1 == active;
    if (!(p.cells || p.cols || p.merges || p.filter || p.protection || p.selection || p.links || p.page || p.comments ||
          selected != wasSelected))
      continue;
    anyCells = anyCells || p.cells;
    try {
      PatchSheet(w, p, part, std::move(xml), sp, selected != wasSelected ? std::optional(selected) : std::nullopt,
                 100 + static_cast<long>(i));
    } catch (const Failure& f) {
      throw Failure("sheet '" + ToUtf8(p.sheet->Name()) + "': " + f.what());
    }
  }
  sheetsXml += "</" + bp + "sheets>";
  return sheetsXml;
}

// The relationships of the workbook part that go: those of the sheets deleted, a
// calculation chain when cells changed (it names formula cells; the application makes
// a new one), and the macros of a file saved without them.
std::set<std::string> GoneBookRels(const ZipArchive& zip, const LoadedPackage& from, const SheetPlaces& places,
                                   const std::vector<std::string>& sheetTags, bool anyCells, bool withMacros,
                                   Notes& notes) {
  std::set<std::string> gone;
  for (std::size_t l = 0; l < from.sheets.size(); ++l) {
    if (places.indexOfLoaded[l] < 0) gone.insert(Attr(sheetTags[places.placeOf[l]], "id"));
  }
  for (const auto& [id, rel] : ReadRels(zip, from.bookPart)) {
    if (anyCells && rel.type.ends_with("/calcChain")) gone.insert(id);
    if (!withMacros && rel.type.ends_with("/vbaProject")) {
      gone.insert(id);
      notes.push_back("it is saved without the macros of the workbook it was loaded from ('" + rel.target +
                      "'): a .xlsx file holds none");
    }
  }
  return gone;
}

// The workbook part is typed as the kind of file the name says: with macros (an .xlsm)
// or without.
void TypeBookPart(std::string& contentTypes, const std::string& bookPart, bool withMacros) {
  const std::string_view wanted = withMacros ? kMacroBookType : kBookType;
  for (const Element& k : RootChildren(contentTypes, kContentTypesPart)) {
    const std::string tag = contentTypes.substr(k.begin, k.end - k.begin);
    if (k.name != "Override" || Attr(tag, "PartName") != "/" + bookPart) continue;
    if (Attr(tag, "ContentType") != wanted) {
      contentTypes.replace(k.begin, k.end - k.begin, SetAttr(tag, "ContentType", std::string(wanted)));
    }
    return;
  }
}

// The style part with its new records; a package that had none gets its relationship
// and content type.
void PutStyles(Writing& w, const std::string& stylesPart) {
  if (!w.styles.Changed()) return;
  w.parts.Put(stylesPart, w.styles.Xml());
  if (!w.from.stylesPart.empty()) return;
  AddRel(w.bookRels, w.bookRelsPart, "", kStylesRel, TargetFrom(w.from.bookPart, stylesPart), w.nextRel);
  AddOverride(w.contentTypes, stylesPart, kStylesType);
}

// Removes the parts no relationship leads to any more (and their own relationships and
// content types).
void RemoveUnreachable(Writing& w, const std::set<std::string>& reachableBefore) {
  std::set<std::string> gone;
  const std::set<std::string> reachable = w.parts.Reachable();
  for (const std::string& part : reachableBefore) {
    if (!reachable.contains(part) && w.parts.Has(part)) gone.insert(part);
  }
  for (const std::string& part : gone) {
    w.parts.Remove(part);
    if (w.parts.Has(RelsPartOf(part))) w.parts.Remove(RelsPartOf(part));
  }
  if (!w.contentTypes.empty()) w.contentTypes = WithoutOverrides(std::move(w.contentTypes), gone);
}

// Where the active tab is a worksheet, the tab selected is its alone: a sheet the
// workbook does not hold (the file's active tab, before the run made a worksheet
// active) is selected no more, as two selected tabs open as a group of sheets.
void UnselectKeptSheets(Writing& w, const ZipArchive& zip, const std::vector<std::string>& sheetTags) {
  const auto bookRels = ReadRels(zip, w.from.bookPart);
  for (std::size_t at = 0; at < w.from.order.size(); ++at) {
    if (w.from.order[at] >= 0) continue;
    const auto rel = bookRels.find(Attr(sheetTags[at], "id"));
    if (rel == bookRels.end() || rel->second.external || !w.parts.Has(rel->second.target)) continue;
    const std::string& part = rel->second.target;
    std::string xml = w.parts.Read(part);
    for (const Element& e : RootChildren(xml, part)) {
      if (e.name != "sheetViews") continue;
      const auto views = Children(xml, e.contentBegin, e.contentEnd, part);
      if (views.empty()) break;
      const std::size_t begin = views[0].begin, tagEnd = TagEnd(xml, begin, part);
      const std::string tag = xml.substr(begin, tagEnd - begin);
      const std::string unselected = SetAttr(tag, "tabSelected", std::nullopt);
      if (unselected != tag) {
        xml.replace(begin, tag.size(), unselected);
        w.parts.Put(part, std::move(xml));
      }
      break;
    }
  }
}

}  // namespace
}  // namespace patch

std::optional<std::vector<std::string>> PatchedPackage(xl::Workbook& book, bool withMacros, Notes& notes,
                                                       std::vector<std::string>& lost, bool evenLosing) {
  using namespace patch;
  const LoadedPackage* origin = OriginOf(book);
  const LoadedPackage& from = origin ? *origin : EmptyPackage();
  const phases::Scope timed("save xlsx");
  std::vector<SheetPlan> plans = PlanSheets(book, from, lost);
  if (!lost.empty() && !evenLosing) return std::nullopt;

  const ZipArchive zip = from.Archive();
  Parts parts(zip);
  const std::set<std::string> reachableBefore = parts.Reachable();
  const std::string stylesPart = StylesPartOf(parts, from);
  Styles styles(
      from.stylesPart.empty() ? ZipArchive(EmptyPackage().bytes).Read("xl/styles.xml") : parts.Read(from.stylesPart),
      from.xfs, stylesPart);
  SharedIndex strings(from);
  Writing w{from, parts, styles, strings, ContentTypesOf(parts, from, withMacros), RelsPartOf(from.bookPart), {}};
  w.bookRels = parts.Read(w.bookRelsPart);
  std::string bookXml = parts.Read(from.bookPart);
  const std::string bp = RootOf(bookXml, from.bookPart).prefix;

  const std::vector<std::string> sheetTags = SheetTags(bookXml, from.bookPart);
  if (sheetTags.size() != from.order.size()) Unreadable(from.bookPart);
  std::vector<const LoadedSheet*> loaded;
  for (const SheetPlan& p : plans) loaded.push_back(p.loaded);
  const SheetPlaces places = PlaceSheets(from, loaded);
  const long active = book.ActiveSheet().Index();
  // The file's active tab is a sheet the workbook does not hold, and the worksheet made
  // active instead still is: the tabs stay as the file has them.
  const bool activeElsewhere =
      from.activeElsewhere >= 0 &&
      plans[static_cast<std::size_t>(active - 1)].loaded == &from.sheets[static_cast<std::size_t>(from.activeInstead)];

  bool anyCells = false;
  const std::string sheetsXml = PutSheets(w, plans, places, sheetTags, bp, book, activeElsewhere, anyCells);

  const std::set<std::string> goneRels = GoneBookRels(zip, from, places, sheetTags, anyCells, withMacros, notes);
  if (!goneRels.empty()) w.bookRels = WithoutRels(w.bookRels, goneRels, w.bookRelsPart);
  if (!activeElsewhere) UnselectKeptSheets(w, zip, sheetTags);
  TypeBookPart(w.contentTypes, from.bookPart, withMacros);
  if (BookFingerprint(book) != from.book || !goneRels.empty()) {
    PutChild(bookXml, from.bookPart, kBookOrder, "sheets", sheetsXml);
    PutBookState(bookXml, from.bookPart, bp, book,
                 activeElsewhere ? places.keptPlace.at(static_cast<std::size_t>(from.activeElsewhere))
                                 : places.sheetPlace[static_cast<std::size_t>(active - 1)]);
    PutDefinedNames(bookXml, from.bookPart, bp, book, from, places);
    parts.Put(from.bookPart, std::move(bookXml));
  }
  PutStyles(w, stylesPart);
  parts.PutChanged(w.bookRelsPart, std::move(w.bookRels));
  RemoveUnreachable(w, reachableBefore);
  parts.PutChanged(std::string(kContentTypesPart), std::move(w.contentTypes));
  return parts.Zip();
}

}  // namespace quillary::workbook::xlsx
