// The XML scanner the save edits parts with: it finds elements and attributes in the
// text as written and changes only what it is asked to, so that everything else of a
// part (namespaces, prefixes, entities, comments, whitespace) stays byte for byte.
#include <algorithm>
#include <array>
#include <charconv>

#include "workbook/failure.h"
#include "workbook/xlsx_patch/internal.h"

namespace quillary::workbook::xlsx::patch {

void Unreadable(std::string_view part) {
  throw Failure("cannot write into the part '" + std::string(part) + "': its XML is not as expected");
}

// The end of the tag that starts at `at` ('<'), after its '>'; quotes are skipped.
std::size_t TagEnd(std::string_view xml, std::size_t at, std::string_view part) {
  const std::size_t end = TagEndIn(xml, at);
  if (end == std::string_view::npos) Unreadable(part);
  return end;
}

std::string_view LocalName(std::string_view qname) {
  const std::size_t colon = qname.find(':');
  return colon == std::string_view::npos ? qname : qname.substr(colon + 1);
}

namespace {

bool EndsName(char c) { return c == '>' || c == ' ' || c == '/' || c == '\t' || c == '\n' || c == '\r'; }

// Where the element named `qname` whose start tag ends at `tagEnd` has its end tag: past
// the elements of the same name nested in it. Sets its content's end and its end.
void FindEndTag(std::string_view xml, std::string_view qname, std::size_t tagEnd, std::string_view part, Element& e) {
  int depth = 1;
  std::size_t j = tagEnd;
  std::string open(1, '<'), close("</");
  open.append(qname);
  close.append(qname);
  while (depth > 0) {
    j = xml.find(qname, j);
    if (j == std::string_view::npos || j < 2) Unreadable(part);
    const bool isClose = xml.compare(j - 2, close.size(), close) == 0;
    const bool isOpen = !isClose && xml.compare(j - 1, open.size(), open) == 0;
    const std::size_t after = j + qname.size();
    const bool whole = EndsName(after < xml.size() ? xml[after] : '\0');
    if (whole && isOpen) {
      const std::size_t end = TagEnd(xml, j - 1, part);
      if (xml[end - 2] != '/') ++depth;
      j = end;
      continue;
    }
    if (whole && isClose && --depth == 0) {
      e.contentEnd = j - 2;
      e.end = TagEnd(xml, j - 2, part);
    }
    j = after;
  }
}

// Passes over a comment, CDATA section, processing instruction or declaration at `i`;
// false when none starts there. A comment or a CDATA section ends at its own end mark,
// whatever '<' and '>' it holds.
bool SkipNonElement(std::string_view xml, std::size_t& i, std::string_view part) {
  if (xml.compare(i, 4, "<!--") == 0 || xml.compare(i, 9, "<![CDATA[") == 0) {
    const std::string_view close = xml[i + 2] == '-' ? "-->" : "]]>";
    const std::size_t e = xml.find(close, i + 4);
    if (e == std::string_view::npos) Unreadable(part);
    i = e + close.size();
    return true;
  }
  if (xml.compare(i, 2, "<?") != 0 && xml.compare(i, 2, "<!") != 0) return false;
  i = TagEnd(xml, i, part);
  return true;
}

}  // namespace

// The next child element of the content [i, to) of an element, i moved past it;
// comments, CDATA sections and processing instructions are passed over.
std::optional<Element> NextChild(std::string_view xml, std::size_t& i, std::size_t to, std::string_view part) {
  do {
    i = xml.find('<', i);
    if (i == std::string_view::npos || i >= to) return std::nullopt;
  } while (SkipNonElement(xml, i, part));
  if (xml.compare(i, 2, "</") == 0) Unreadable(part);
  Element e;
  e.begin = i;
  std::size_t n = i + 1;
  while (n < xml.size() && !EndsName(xml[n])) ++n;
  const std::string_view qname = xml.substr(i + 1, n - i - 1);
  if (qname.empty()) Unreadable(part);  // a tag without a name: nothing to find its end tag by
  e.name = LocalName(qname);
  const std::size_t tagEnd = TagEnd(xml, i, part);
  if (xml[tagEnd - 2] == '/') {
    e.end = e.contentBegin = e.contentEnd = tagEnd;
  } else {
    e.contentBegin = tagEnd;
    FindEndTag(xml, qname, tagEnd, part, e);
  }
  if (e.end > to) Unreadable(part);  // past its parent's end: a quote or a tag out of place
  i = e.end;
  return e;
}

// The child elements of the content [from, to) of an element.
std::vector<Element> Children(std::string_view xml, std::size_t from, std::size_t to, std::string_view part) {
  std::vector<Element> out;
  std::size_t i = from;
  while (const std::optional<Element> e = NextChild(xml, i, to, part)) out.push_back(*e);
  return out;
}

Root RootOf(std::string_view xml, std::string_view part) {
  const std::vector<Element> top = Children(xml, 0, xml.size(), part);
  if (top.size() != 1) Unreadable(part);
  Root r{top.front(), {}};
  const std::string_view qname = xml.substr(r.element.begin + 1);
  const std::size_t colon = qname.find(':');
  const std::size_t space = qname.find_first_of(" >/\t\r\n");
  if (colon < space) r.prefix = std::string(qname.substr(0, colon + 1));
  return r;
}

std::vector<Element> RootChildren(std::string_view xml, std::string_view part) {
  const Root root = RootOf(xml, part);
  return Children(xml, root.element.contentBegin, root.element.contentEnd, part);
}

// Finds the attribute `name` of the start tag `tag` ("<x ...>" or "<x .../>") by
// walking the attributes in turn, so a name inside another attribute's value is
// never taken for one; whitespace of any kind may separate them and surround '=',
// and a value may be quoted with either ' or ". A prefixed name ("r:id") also
// matches its local name.
AttrSpan FindAttr(std::string_view tag, std::string_view name) {
  constexpr std::string_view kSpace = " \t\r\n";
  std::size_t at = tag.find_first_of(kSpace);
  while (at != std::string_view::npos) {
    at = tag.find_first_not_of(kSpace, at);
    if (at == std::string_view::npos || tag[at] == '>' || tag[at] == '/') break;
    const std::size_t nameEnd = tag.find_first_of(" \t\r\n=", at);
    if (nameEnd == std::string_view::npos) break;
    const std::size_t eq = tag.find_first_not_of(kSpace, nameEnd);
    if (eq == std::string_view::npos || tag[eq] != '=') break;
    const std::size_t quote = tag.find_first_not_of(kSpace, eq + 1);
    if (quote == std::string_view::npos || (tag[quote] != '"' && tag[quote] != '\'')) break;
    const std::size_t close = tag.find(tag[quote], quote + 1);
    if (close == std::string_view::npos) break;
    std::string_view found = tag.substr(at, nameEnd - at);
    if (const std::size_t colon = found.find(':'); colon != std::string_view::npos && name.find(':') == name.npos) {
      found = found.substr(colon + 1);
    }
    if (found == name) return {at, quote + 1, close};
    at = close + 1;
  }
  return {};
}

std::string Attr(std::string_view tag, std::string_view name) {
  const AttrSpan a = FindAttr(tag, name);
  if (a.nameBegin == std::string_view::npos) return {};
  return std::string(tag.substr(a.valueBegin, a.valueEnd - a.valueBegin));
}

// The tag `tag` ("<x ...>" or "<x .../>") with the attribute set to `value` (already
// escaped), or removed without one. An attribute the tag has is changed where it
// stands, so it is never written twice.
std::string SetAttr(std::string tag, std::string_view name, std::optional<std::string> value) {
  const AttrSpan a = FindAttr(tag, name);
  if (a.nameBegin != std::string::npos) {
    if (value) {
      // Written with '"' quotes: the escaped value never holds a raw '"'.
      tag.replace(a.valueBegin - 1, a.valueEnd + 2 - a.valueBegin, "\"" + *value + "\"");
    } else {
      std::size_t from = a.nameBegin;
      while (from > 0 &&
             (tag[from - 1] == ' ' || tag[from - 1] == '\t' || tag[from - 1] == '\r' || tag[from - 1] == '\n'))
        --from;
      tag.erase(from, a.valueEnd + 1 - from);
    }
    return tag;
  }
  if (!value) return tag;
  std::string attribute(1, ' ');
  attribute.append(name).append("=\"").append(*value).append(1, '"');
  tag.insert(tag.size() - (tag.ends_with("/>") ? 2 : 1), attribute);
  return tag;
}

// The order of a worksheet's elements.
const std::array<std::string_view, 38> kSheetOrder{"sheetPr",
                                                   "dimension",
                                                   "sheetViews",
                                                   "sheetFormatPr",
                                                   "cols",
                                                   "sheetData",
                                                   "sheetCalcPr",
                                                   "sheetProtection",
                                                   "protectedRanges",
                                                   "scenarios",
                                                   "autoFilter",
                                                   "sortState",
                                                   "dataConsolidate",
                                                   "customSheetViews",
                                                   "mergeCells",
                                                   "phoneticPr",
                                                   "conditionalFormatting",
                                                   "dataValidations",
                                                   "hyperlinks",
                                                   "printOptions",
                                                   "pageMargins",
                                                   "pageSetup",
                                                   "headerFooter",
                                                   "rowBreaks",
                                                   "colBreaks",
                                                   "customProperties",
                                                   "cellWatches",
                                                   "ignoredErrors",
                                                   "smartTags",
                                                   "drawing",
                                                   "legacyDrawing",
                                                   "legacyDrawingHF",
                                                   "drawingHF",
                                                   "picture",
                                                   "oleObjects",
                                                   "controls",
                                                   "webPublishItems",
                                                   "tableParts"};
const std::array<std::string_view, 10> kBookOrder{"fileVersion",  "fileSharing", "workbookPr",     "workbookProtection",
                                                  "bookViews",    "sheets",      "functionGroups", "externalReferences",
                                                  "definedNames", "calcPr"};

namespace {

std::size_t RankOf(std::span<const std::string_view> order, std::string_view name) {
  const auto it = std::find(order.begin(), order.end(), name);
  return static_cast<std::size_t>(it - order.begin());  // extLst and the unknown: last
}

}  // namespace

// Puts `text` in place of the root's child `name` (all of them when it repeats), where
// the order puts it when it has none; "" removes it.
void PutChild(std::string& xml, std::string_view part, std::span<const std::string_view> order, std::string_view name,
              const std::string& text) {
  const Root root = RootOf(xml, part);
  const std::vector<Element> kids = Children(xml, root.element.contentBegin, root.element.contentEnd, part);
  std::vector<const Element*> same;
  for (const Element& k : kids) {
    if (k.name == name) same.push_back(&k);
  }
  if (!same.empty()) {
    for (std::size_t i = same.size(); i-- > 1;) xml.erase(same[i]->begin, same[i]->end - same[i]->begin);
    xml.replace(same[0]->begin, same[0]->end - same[0]->begin, text);
    return;
  }
  if (text.empty()) return;
  const std::size_t rank = RankOf(order, name);
  for (const Element& k : kids) {
    if (RankOf(order, k.name) > rank) {
      xml.insert(k.begin, text);
      return;
    }
  }
  xml.insert(root.element.contentEnd, text);
}

std::string_view ContentOf(std::string_view xml, const Element& e) {
  return xml.substr(e.contentBegin, e.contentEnd - e.contentBegin);
}

// The children of the element whose whole text is `element`.
std::vector<Element> ChildrenOf(std::string_view element, std::string_view part) {
  const std::size_t start = TagEnd(element, 0, part);
  if (start == element.size()) return {};  // an empty element
  return Children(element, start, element.rfind("</"), part);
}

// The start tag of an element's text, made empty ("<x a='1'/>").
std::string EmptyTag(std::string_view element, std::string_view part) {
  std::string tag(element.substr(0, TagEnd(element, 0, part)));
  if (!tag.ends_with("/>")) tag.insert(tag.size() - 1, "/");
  return tag;
}

// The child `name` of the root as written ("" without one).
std::string ChildText(const std::string& xml, std::string_view part, std::string_view name) {
  const Root root = RootOf(xml, part);
  for (const Element& e : Children(xml, root.element.contentBegin, root.element.contentEnd, part)) {
    if (e.name == name) return xml.substr(e.begin, e.end - e.begin);
  }
  return {};
}

std::string WithChildAtEnd(std::string xml, const std::string& child, std::string_view part) {
  const Root root = RootOf(xml, part);
  if (root.element.contentBegin == root.element.end) {
    // An empty root element.
    const std::size_t slash = xml.rfind("/>", root.element.end);
    const std::string name = std::string(xml.substr(root.element.begin + 1, slash - root.element.begin - 1));
    const std::string qname = name.substr(0, name.find_first_of(" \t\r\n"));
    xml.replace(slash, 2, ">" + child + "</" + qname + ">");
    return xml;
  }
  xml.insert(root.element.contentEnd, child);
  return xml;
}

// The prefix the root element binds to the relationships' namespace ("r:"); one is
// bound on the root when it binds none.
std::string RelPrefix(std::string& xml, std::string_view part) {
  const Root root = RootOf(xml, part);
  const std::size_t tagEnd = TagEnd(xml, root.element.begin, part);
  const std::string tag = xml.substr(root.element.begin, tagEnd - root.element.begin);
  const std::string bound = "\"" + std::string(kRelNs) + "\"";
  for (std::size_t at = tag.find("xmlns:"); at != std::string::npos; at = tag.find("xmlns:", at + 1)) {
    const std::size_t eq = tag.find('=', at);
    if (eq != std::string::npos && tag.compare(eq + 1, bound.size(), bound) == 0) {
      return tag.substr(at + 6, eq - at - 6) + ":";
    }
  }
  std::string prefix = "r";
  while (FindAttr(tag, "xmlns:" + prefix).nameBegin != std::string::npos) prefix += "q";
  xml.replace(root.element.begin, tagEnd - root.element.begin, SetAttr(tag, "xmlns:" + prefix, std::string(kRelNs)));
  return prefix + ":";
}

void AppendNumber(std::string& out, double d) {
  std::array<char, 32> buf{};
  const auto end = std::to_chars(buf.data(), buf.data() + buf.size(), d).ptr;
  out.append(buf.data(), end);
}

void AppendInt(std::string& out, long long n) {
  std::array<char, 24> buf{};
  const auto end = std::to_chars(buf.data(), buf.data() + buf.size(), n).ptr;
  out.append(buf.data(), end);
}

std::string Num(double d) {
  std::string s;
  AppendNumber(s, d);
  return s;
}

std::string ColumnName(long col) {
  std::string s;
  for (long c = col; c > 0; c = (c - 1) / 26) s.insert(s.begin(), static_cast<char>('A' + (c - 1) % 26));
  return s;
}

}  // namespace quillary::workbook::xlsx::patch
