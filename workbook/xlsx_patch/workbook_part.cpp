// The workbook part: its sheet list, active tab, properties, protection and defined
// names.
#include <algorithm>
#include <map>
#include <set>

#include "workbook/xlsx_patch/internal.h"

namespace quillary::workbook::xlsx::patch {

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// A defined name as one line: its name, scope (the sheet's position or "*"), reference
// and whether it is hidden.
std::string NameLine(const NameEntry& n, std::optional<long> local) {
  return n.name + ' ' + (local ? std::to_string(*local) : "*") + ' ' + n.refersTo + (n.hidden ? " h" : "");
}

namespace {

// "Sheet 1" -> "'Sheet 1'"; "Parts" as it is.
std::string SheetRef(const Text& name) {
  bool plain = !name.empty() && !(name.front() >= u'0' && name.front() <= u'9');
  for (const char16_t c : name) {
    if (!((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u'.'))
      plain = false;
  }
  if (plain) return ToUtf8(name);
  std::string quoted = "'";
  for (const char c : ToUtf8(name)) {
    quoted += c;
    if (c == '\'') quoted += '\'';
  }
  return quoted + "'";
}

}  // namespace

namespace {

// "$A$1:$B$2,$D$4" of sheet `s` -> "Parts!$A$1:$B$2,Parts!$D$4".
std::string OnSheet(const Text& sheet, const Text& address) {
  std::string out;
  const std::string ref = SheetRef(sheet);
  const std::string all = ToUtf8(address);
  std::string_view rest = all;
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    if (!out.empty()) out += ',';
    out.append(ref).append("!").append(rest.substr(0, comma));
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
  }
  return out;
}

}  // namespace

std::vector<NameEntry> ModelNames(xl::Workbook& book) {
  std::vector<NameEntry> out;
  const auto add = [&](xl::DefinedName& n, std::optional<long> local) {
    const Text refers = n.RefersTo();
    if (refers.find(u"#REF!") != Text::npos) return;  // its sheet was deleted
    out.push_back(
        {ToUtf8(n.Name()), local, ToUtf8(TextView(refers).substr(refers.starts_with(u'=') ? 1 : 0)), !n.Visible()});
  };
  for (long i = 1; i <= book.Names().Count(); ++i) add(book.Names().Item(i), std::nullopt);
  for (long s = 1; s <= book.Sheets().Count(); ++s) {
    xl::Worksheet& sheet = book.Sheets().Item(s);
    for (long i = 1; i <= sheet.Names().Count(); ++i) add(sheet.Names().Item(i), s - 1);
    const xl::PageSetup page = sheet.GetPageSetup();
    if (!page.PrintArea.empty()) out.push_back({"_xlnm.Print_Area", s - 1, OnSheet(sheet.Name(), page.PrintArea)});
    std::string titles;
    if (!page.PrintTitleColumns.empty()) titles = OnSheet(sheet.Name(), page.PrintTitleColumns);
    if (!page.PrintTitleRows.empty()) {
      if (!titles.empty()) titles += ',';
      titles += OnSheet(sheet.Name(), page.PrintTitleRows);
    }
    if (!titles.empty()) out.push_back({"_xlnm.Print_Titles", s - 1, titles});
  }
  return out;
}

std::vector<std::string> SheetTags(const std::string& bookXml, std::string_view part) {
  std::vector<std::string> tags;
  for (const Element& e : RootChildren(bookXml, part)) {
    if (e.name != "sheets") continue;
    for (const Element& s : Children(bookXml, e.contentBegin, e.contentEnd, part)) {
      if (s.name == "sheet") tags.push_back(bookXml.substr(s.begin, s.end - s.begin));
    }
  }
  return tags;
}

SheetPlaces PlaceSheets(const LoadedPackage& from, const std::vector<const LoadedSheet*>& loaded) {
  SheetPlaces s;
  const std::vector<std::int32_t>& order = from.order;
  s.placeOf.assign(from.sheets.size(), 0);
  for (std::size_t at = 0; at < order.size(); ++at) {
    if (order[at] >= 0) s.placeOf[static_cast<std::size_t>(order[at])] = at;
  }
  s.indexOfLoaded.assign(from.sheets.size(), -1);
  for (std::size_t i = loaded.size(); i-- > 0;) {
    if (loaded[i])
      s.indexOfLoaded[static_cast<std::size_t>(loaded[i] - from.sheets.data())] = static_cast<std::ptrdiff_t>(i);
  }
  // Each kept sheet after the worksheet before it in the part that is still there
  // (before the first worksheet when none is).
  s.keptAfter.resize(loaded.size() + 1);
  for (std::size_t at = 0; at < order.size(); ++at) {
    if (order[at] >= 0) continue;
    std::size_t after = 0;
    for (std::size_t before = at; before-- > 0 && after == 0;) {
      if (order[before] < 0) continue;
      const std::ptrdiff_t index = s.indexOfLoaded[static_cast<std::size_t>(order[before])];
      if (index >= 0) after = static_cast<std::size_t>(index) + 1;
    }
    s.keptAfter[after].push_back(at);
  }
  s.sheetPlace.resize(loaded.size());
  long next = 0;
  for (std::size_t i = 0; i <= loaded.size(); ++i) {
    if (i > 0) s.sheetPlace[i - 1] = next++;
    for (const std::size_t at : s.keptAfter[i]) s.keptPlace[at] = next++;
  }
  return s;
}

void PutBookState(std::string& bookXml, std::string_view part, const std::string& bp, xl::Workbook& book,
                  long activeTab) {
  std::string wbPr;
  for (const Element& e : RootChildren(bookXml, part)) {
    if (e.name == "workbookPr") wbPr = bookXml.substr(e.begin, e.end - e.begin);
    if (e.name != "bookViews") continue;
    const auto views = Children(bookXml, e.contentBegin, e.contentEnd, part);
    if (views.empty()) continue;
    const std::size_t tagEnd = TagEnd(bookXml, views[0].begin, part);
    std::string tag = bookXml.substr(views[0].begin, tagEnd - views[0].begin);
    tag = SetAttr(tag, "activeTab", activeTab > 0 ? std::optional(std::to_string(activeTab)) : std::nullopt);
    tag = SetAttr(tag, "firstSheet", std::nullopt);
    bookXml.replace(views[0].begin, tagEnd - views[0].begin, tag);
  }
  const bool date1904 = dynamic_cast<xl::memory::FileBook&>(book).Date1904();
  if (wbPr.empty()) wbPr = "<" + bp + "workbookPr/>";
  PutChild(bookXml, part, kBookOrder, "workbookPr",
           SetAttr(wbPr, "date1904", date1904 ? std::optional<std::string>("1") : std::nullopt));
  std::string protection;
  if (book.ProtectStructure() || book.ProtectWindows()) {
    protection = "<" + bp + "workbookProtection" + (book.ProtectStructure() ? " lockStructure=\"1\"" : "") +
                 (book.ProtectWindows() ? " lockWindows=\"1\"" : "") + "/>";
  }
  PutChild(bookXml, part, kBookOrder, "workbookProtection", protection);
}

namespace {

// The defined names of the workbook part being written.
struct NamesWriter {
  const std::string& bp;
  const LoadedPackage& from;
  const SheetPlaces& places;
  std::vector<NameEntry> model;
  std::vector<bool> written;
  std::map<std::pair<std::string, long>, std::size_t> byName;  // (lower-case name, scope or -1)
  std::set<std::string> loadedLines, loadedNames;              // as loaded; names as "name scope"
  std::string names;

  NamesWriter(const std::string& prefix, const LoadedPackage& f, const SheetPlaces& p, xl::Workbook& book)
      : bp(prefix), from(f), places(p), model(ModelNames(book)), written(model.size()) {
    for (std::size_t at = from.book.find('\n'); at != std::string::npos;) {
      const std::size_t end = from.book.find('\n', at + 1);
      const std::string line = from.book.substr(at + 1, end == std::string::npos ? end : end - at - 1);
      loadedLines.insert(line);
      loadedNames.insert(Lower(line.substr(0, line.find(' ', line.find(' ') + 1))));
      at = end;
    }
    for (std::size_t m = 0; m < model.size(); ++m)
      byName.emplace(std::pair(Lower(model[m].name), model[m].local.value_or(-1)), m);
  }

  void Put(const NameEntry& n) {
    names +=
        "<" + bp + "definedName name=\"" + EscapedAttribute(n.name) + "\"" +
        (n.local ? " localSheetId=\"" + std::to_string(places.sheetPlace[static_cast<std::size_t>(*n.local)]) + "\""
                 : "") +
        (n.hidden ? " hidden=\"1\"" : "") + ">";
    AppendEscaped(names, n.refersTo);
    names += "</" + bp + "definedName>";
  }

  // A definedName element of the part read (its whole text, its start tag).
  void Keep(std::string_view text, std::string_view tag) {
    const std::string name = Attr(tag, "name");
    std::string kept(text);
    std::optional<long> loadedLocal, local;
    if (const std::string l = Attr(tag, "localSheetId"); !l.empty()) {
      const std::vector<std::int32_t>& order = from.order;
      const auto at = static_cast<std::size_t>(std::atol(l.c_str()));
      if (at >= order.size()) return;
      long place = 0;
      if (order[at] < 0) {
        place = places.keptPlace.at(at);  // of a sheet the workbook does not hold: as it stood
      } else {
        const std::ptrdiff_t index = places.indexOfLoaded[static_cast<std::size_t>(order[at])];
        if (index < 0) return;  // its sheet was deleted
        loadedLocal = order[at];
        local = static_cast<long>(index);
        place = places.sheetPlace[static_cast<std::size_t>(*local)];
      }
      if (place != static_cast<long>(at)) {
        kept = SetAttr(std::string(tag), "localSheetId", std::to_string(place)) + std::string(text.substr(tag.size()));
      }
      if (order[at] < 0) {
        names += kept;
        return;
      }
    }
    const auto found = byName.find(std::pair(Lower(name), local.value_or(-1)));
    if (found != byName.end() && !written[found->second]) {
      const std::size_t m = found->second;
      written[m] = true;
      if (loadedLines.contains(NameLine(model[m], loadedLocal))) {
        names += kept;
      } else {
        Put(model[m]);
      }
    } else if (!loadedNames.contains(Lower(name + ' ' + (loadedLocal ? std::to_string(*loadedLocal) : "*")))) {
      names += kept;  // never the workbook's: as it stood
    }
  }

  // Names the part did not hold, sorted by name as the application writes them (a
  // built-in name among the others by its own name), each workbook-level one first.
  void PutAdded() {
    std::vector<std::size_t> added;
    for (std::size_t m = 0; m < model.size(); ++m) {
      if (!written[m]) added.push_back(m);
    }
    const auto key = [&](std::size_t m) {
      std::string name = Lower(model[m].name);
      if (name.starts_with("_xlnm.")) name.erase(0, 6);
      return std::pair(std::move(name), model[m].local.value_or(-1));
    };
    std::stable_sort(added.begin(), added.end(), [&](std::size_t a, std::size_t b) { return key(a) < key(b); });
    for (const std::size_t m : added) Put(model[m]);
  }
};

}  // namespace

// The defined names, in the part's order: a name the run did not change is written as
// the part had it (every attribute, the reference's own text); one the workbook does not
// hold (constants, formulas, #REF!, external references, the filter's own) stays as it
// stood unless the run made or deleted a name of that name and scope.
void PutDefinedNames(std::string& bookXml, std::string_view part, const std::string& bp, xl::Workbook& book,
                     const LoadedPackage& from, const SheetPlaces& places) {
  NamesWriter w(bp, from, places, book);
  for (const Element& e : RootChildren(bookXml, part)) {
    if (e.name != "definedNames") continue;
    for (const Element& d : Children(bookXml, e.contentBegin, e.contentEnd, part)) {
      const std::string_view text = std::string_view(bookXml).substr(d.begin, d.end - d.begin);
      w.Keep(text, text.substr(0, TagEnd(text, 0, part)));
    }
  }
  w.PutAdded();
  PutChild(bookXml, part, kBookOrder, "definedNames",
           w.names.empty() ? std::string() : "<" + bp + "definedNames>" + w.names + "</" + bp + "definedNames>");
}

}  // namespace quillary::workbook::xlsx::patch
