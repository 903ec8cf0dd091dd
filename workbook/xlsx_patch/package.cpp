// The package being written: its parts (those of the file, replaced, removed or new),
// their relationships and content types.
#include <algorithm>
#include <cctype>

#include "workbook/xlsx_patch/internal.h"

namespace quillary::workbook::xlsx::patch {

// Counts the archive's entries per lower-cased name, so two entries whose names differ only in
// case give a count of 2. Remove lowers a count instead of erasing it, and a name stays taken
// while any spelling of it is held.
Parts::Parts(const ZipArchive& zip) : zip_(zip) {
  for (const ZipEntry& e : zip_.Entries()) ++folded_[Folded(e.name)];
}
// Whether the package holds the part, or one whose name differs only in case: part
// names compare case-insensitively, so a new part must differ from both.
bool Parts::Has(const std::string& part) const { return folded_.contains(Folded(part)); }
// A put part is in replaced_ or deflated_, never both, since each Put erases it from the other
// map. Put parts win over the archive, and a removed part reads as an empty string.
std::string Parts::Read(const std::string& part) const {
  if (const auto it = replaced_.find(part); it != replaced_.end()) return it->second;
  if (const auto it = deflated_.find(part); it != deflated_.end()) return Inflated(it->second);
  if (removed_.contains(part)) return {};
  return zip_.Read(part, false);
}
// Only a part still as the archive has it is read without its rows. One that was put or removed
// has no archive rows to splice back, so it is read whole.
std::string Parts::ReadWithoutRows(const std::string& part) const {
  if (replaced_.contains(part) || deflated_.contains(part) || removed_.contains(part) || !zip_.Has(part)) {
    return Read(part);
  }
  return WithoutSheetData(zip_, part);
}
// Undoes ReadWithoutRows. The rows that WithoutSheetData passes to the callback go in at the
// content start of the first sheetData child of the root. When `edited` has no sheetData, it is
// returned as it is.
std::string Parts::WithRows(const std::string& part, std::string edited) const {
  if (replaced_.contains(part) || deflated_.contains(part) || removed_.contains(part) || !zip_.Has(part)) {
    return edited;
  }
  const Root root = RootOf(edited, part);
  for (const Element& e : Children(edited, root.element.contentBegin, root.element.contentEnd, part)) {
    if (e.name != "sheetData") continue;
    std::string whole;
    whole.reserve(edited.size() + zip_.Size(part));
    whole.append(edited, 0, e.contentBegin);
    WithoutSheetData(zip_, part, [&](std::string_view rows) { whole.append(rows); });
    whole.append(edited, e.contentBegin);
    return whole;
  }
  return edited;
}
// Putting must run before either map changes, because it asks Holds whether the part was already
// there.
void Parts::Put(const std::string& part, std::string data) {
  Putting(part);
  deflated_.erase(part);
  replaced_[part] = std::move(data);
}
// A part deflated as it was made.
void Parts::Put(const std::string& part, DeflatedPart data) {
  // Same order as the other Put, so the folded count and added_ see the state before the part is
  // put.
  Putting(part);
  replaced_.erase(part);
  deflated_.insert_or_assign(part, std::move(data));
}
// The count drops only when this exact name was held. Removing twice, or removing a name held only
// under another case, leaves the other spelling counted. Erasing the name from added_ keeps Zip
// from looking it up.
void Parts::Remove(const std::string& part) {
  if (Holds(part)) {
    if (const auto it = folded_.find(Folded(part)); --it->second == 0) folded_.erase(it);
  }
  replaced_.erase(part);
  deflated_.erase(part);
  std::erase(added_, part);
  removed_.insert(part);
}
// The package in pieces laid end to end: the blocks of a part deflated as it was made
// are moved among them, not copied (so this is the last use of the parts).
std::vector<std::string> Parts::Zip() {
  ZipWriter w;
  std::size_t bytes = 0;
  // The reserve is an estimate. Archive entries count at their compressed size. Replaced parts are
  // taken to deflate to a quarter, plus the name and 128 bytes for headers. For example, a
  // 4000-byte part named "xl/a.xml" adds 1000 + 8 + 128 = 1136. Deflated parts are not counted.
  for (const ZipEntry& e : zip_.Entries()) bytes += e.compressedSize + e.name.size() + 128;
  for (const auto& [part, data] : replaced_) bytes += data.size() / 4 + part.size() + 128;
  w.Reserve(bytes);
  // A part listed in added_ is always in one of the two maps, because Put fills one right after
  // Putting. So at() finds what deflated_ does not.
  const auto add = [&](const std::string& part) {
    if (const auto it = deflated_.find(part); it != deflated_.end()) {
      w.Add(it->second.entry, std::move(it->second.blocks));
    } else {
      w.AddDeflated(part, replaced_.at(part), kLevel);
    }
  };
  // Archive entries keep their order. Untouched ones are copied as raw compressed blocks without
  // inflating. New parts follow in the order they were first put.
  for (const ZipEntry& e : zip_.Entries()) {
    if (removed_.contains(e.name)) continue;
    if (replaced_.contains(e.name) || deflated_.contains(e.name)) {
      add(e.name);
    } else {
      w.Add(e, zip_.RawBlocks(e));
    }
  }
  for (const std::string& part : added_) add(part);
  return w.FinishPieces();
}

// Every part the relationships lead to from the package's own.
std::set<std::string> Parts::Reachable() const {
  std::set<std::string> seen;
  // The empty name stands for the package itself, whose relationships part is the package's own.
  // seen may hold targets the package lacks, because only relationships parts are checked with
  // Holds. The insert test pushes each target once, so cycles end.
  std::vector<std::string> todo{""};
  while (!todo.empty()) {
    const std::string part = todo.back();
    todo.pop_back();
    for (const std::string& t : Targets(part)) {
      if (seen.insert(t).second) todo.push_back(t);
    }
  }
  return seen;
}

// Whether the package holds the part under exactly this name.
bool Parts::Holds(const std::string& part) const {
  // Unlike Has, the case must match.
  return replaced_.contains(part) || deflated_.contains(part) || (zip_.Has(part) && !removed_.contains(part));
}
// The folded count rises only when the exact name is not already held, so putting a part twice
// counts it once. Only a part in neither the archive nor the maps goes on added_. An archive part
// keeps its archive place, and a re-put part is not listed twice.
void Parts::Putting(const std::string& part) {
  if (!Holds(part)) ++folded_[Folded(part)];
  removed_.erase(part);
  if (!zip_.Has(part) && !replaced_.contains(part) && !deflated_.contains(part)) added_.push_back(part);
}
// Inflates by building a one-entry archive in memory from the concatenated blocks and reading it
// back.
std::string Inflated(const DeflatedPart& part) {
  std::string raw;
  for (const std::string& b : part.blocks) raw += b;
  ZipWriter one;
  one.Add(part.entry, raw);
  const std::string archive = one.Finish();
  return ZipArchive(archive).Read(part.entry.name);
}
std::string Parts::Folded(std::string_view part) {
  std::string out(part);
  // The cast to unsigned char keeps bytes above 127 from reaching tolower as negative values.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Reads through Read, so relationships edited in this run are followed. External targets are
// skipped, since they name no part. Each target is resolved against the part that holds the
// relationship.
std::vector<std::string> Parts::Targets(const std::string& part) const {
  const std::string rels = RelsPartOf(part);
  std::vector<std::string> out;
  if (!Holds(rels)) return out;
  struct H {
    std::vector<std::string>& out;
    const std::string& part;
    void Start(Ns ns, std::string_view name, const Attributes& a) {
      if ((ns == Ns::kPackage || ns == Ns::kNone) && name == "Relationship" && a.Get("TargetMode") != "External") {
        out.push_back(ResolveTarget(part, a.Get("Target")));
      }
    }
    void End(Ns, std::string_view) {}
    void Characters(std::string_view) {}
  } h{out, part};
  ParseXml(Read(rels), rels, h);
  return out;
}

void Parts::PutChanged(const std::string& part, std::string data) {
  // An unchanged part is not put, so Zip copies it from the archive without deflating it again.
  if (data != Read(part)) Put(part, std::move(data));
}

// Has compares case-insensitively. With sheet1.xml and sheet2.xml taken, the stem
// "xl/worksheets/sheet" gives "xl/worksheets/sheet3.xml".
std::string Parts::FreeName(const std::string& stem, const std::string& extension) const {
  long n = 1;
  while (Has(stem + std::to_string(n) + extension)) ++n;
  return stem + std::to_string(n) + extension;
}

// The target of a relationship of `fromPart` to `part`: relative when it lies below it.
std::string TargetFrom(std::string_view fromPart, const std::string& part) {
  const std::string dir = PartDir(fromPart);
  // If PartDir of "xl/workbook.xml" is "xl/", then "xl/worksheets/sheet3.xml" gives
  // "worksheets/sheet3.xml", while "docProps/app.xml" gives "/docProps/app.xml".
  return part.starts_with(dir) ? part.substr(dir.size()) : "/" + part;
}

// A relationships part with the relationships of the given ids removed.
std::string WithoutRels(std::string xml, const std::set<std::string>& ids, std::string_view part) {
  if (ids.empty()) return xml;
  const Root root = RootOf(xml, part);
  const std::vector<Element> kids = Children(xml, root.element.contentBegin, root.element.contentEnd, part);
  // Copied once, without them: many removed one by one would move the rest each time.
  std::string out;
  out.reserve(xml.size());
  std::size_t from = 0;
  for (const Element& k : kids) {
    // The view covers the whole element, from its start tag to its end, and the Id is read from
    // its start.
    const std::string_view tag = std::string_view(xml).substr(k.begin, k.end - k.begin);
    if (!ids.contains(Attr(tag, "Id"))) continue;
    // Copies the span since the last removed element; `from` then skips past this one.
    out.append(xml, from, k.begin - from);
    from = k.end;
  }
  out.append(xml, from);
  return out;
}

// The content types with the overrides of the given parts removed.
std::string WithoutOverrides(std::string xml, const std::set<std::string>& parts) {
  const std::string_view part = kContentTypesPart;
  const Root root = RootOf(xml, part);
  const std::vector<Element> kids = Children(xml, root.element.contentBegin, root.element.contentEnd, part);
  // Copied once, without them, as WithoutRels does.
  std::string out;
  out.reserve(xml.size());
  std::size_t from = 0;
  for (const Element& k : kids) {
    // Default elements match by extension, not by part name, so they always stay.
    const std::string name = Attr(std::string_view(xml).substr(k.begin, k.end - k.begin), "PartName");
    if (k.name != "Override" || !name.starts_with('/') || !parts.contains(name.substr(1))) continue;
    out.append(xml, from, k.begin - from);
    from = k.end;
  }
  out.append(xml, from);
  return out;
}

// A relationship id that `rels` does not use yet.
std::string FreeRelId(const std::string& rels, long& next) {
  while (rels.find("Id=\"rIdQ" + std::to_string(next) + "\"") != std::string::npos) ++next;
  // next moves past every id already written, then one more after use. Two calls before the first
  // id is written still differ: with rIdQ1 in rels and next at 1, the call returns rIdQ2 and
  // leaves next at 3.
  return "rIdQ" + std::to_string(next++);
}

std::string EmptyRels() {
  return std::string(kXmlDeclaration) + "<Relationships xmlns=\"" + std::string(kRelsNs) + "\"></Relationships>";
}

std::string AddRel(std::string& rels, std::string_view relsPart, std::string id, std::string_view type,
                   const std::string& target, long& next) {
  // An empty id asks for a free one; the id used is returned either way.
  if (id.empty()) id = FreeRelId(rels, next);
  rels = WithChildAtEnd(
      std::move(rels), "<Relationship Id=\"" + id + "\" Type=\"" + std::string(type) + "\" Target=\"" + target + "\"/>",
      relsPart);
  return id;
}

void AddOverride(std::string& contentTypes, const std::string& part, std::string_view type) {
  // A package without content types gets no override.
  if (contentTypes.empty()) return;
  contentTypes = WithChildAtEnd(std::move(contentTypes),
                                "<Override PartName=\"/" + part + "\" ContentType=\"" + std::string(type) + "\"/>",
                                kContentTypesPart);
}

// The small package a workbook made otherwise is written into.
const LoadedPackage& EmptyPackage() {
  // Built on the first call only; the static's initialisation is thread-safe under the language
  // rules.
  static const LoadedPackage package = [] {
    LoadedPackage p;
    const std::string rels = "<Relationships xmlns=\"" + std::string(kRelsNs) + "\">";
    const std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
    p.bytes = MakeZip({
        {"[Content_Types].xml",
         decl +
             "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
             "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
             "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
             "<Override PartName=\"/xl/workbook.xml\" ContentType=\"" +
             std::string(kBookType) +
             "\"/><Override PartName=\"/xl/styles.xml\" "
             "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/></Types>"},
        {"_rels/.rels", decl + rels +
                            "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                            "relationships/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml", decl + "<workbook xmlns=\"" + std::string(kMainNs) + "\" xmlns:r=\"" + std::string(kRelNs) +
                                "\"><workbookPr/><bookViews><workbookView/></bookViews><sheets/></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         decl + rels +
             "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
             "styles\" Target=\"styles.xml\"/></Relationships>"},
        {"xl/styles.xml",
         decl + "<styleSheet xmlns=\"" + std::string(kMainNs) +
             "\"><fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font></fonts>"
             "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill "
             "patternType=\"gray125\"/></fill></fills><borders count=\"1\"><border><left/><right/><top/><bottom/>"
             "<diagonal/></border></borders><cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
             "borderId=\"0\"/></cellStyleXfs><cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
             "borderId=\"0\" xfId=\"0\"/></cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" "
             "builtinId=\"0\"/></cellStyles></styleSheet>"},
    });
    p.bookPart = "xl/workbook.xml";
    p.stylesPart = "xl/styles.xml";
    // One format entry, as the styles part has a single cellXfs record.
    p.xfs = {CellFormat{}};
    return p;
  }();
  return package;
}

}  // namespace quillary::workbook::xlsx::patch
