// The XML scanner the xlsx save edits parts with: elements found as written, attributes
// read and set in place, children put where the part's order wants them.
#include <gtest/gtest.h>

#include "workbook/failure.h"
#include "workbook/xlsx_patch/internal.h"

namespace quillary::workbook::xlsx::patch {
namespace {

// The root's children as "name[text]" each, the text as written.
std::string Kids(std::string_view xml) {
  std::string out;
  for (const Element& e : RootChildren(xml, "t.xml")) {
    out += std::string(e.name) + "[" + std::string(xml.substr(e.begin, e.end - e.begin)) + "]";
  }
  return out;
}

TEST(XlsxEdit, FindsChildrenAsWritten) {
  const struct {
    std::string_view xml, kids;
  } cases[] = {
      {"<r><a/><b x='1'/></r>", "a[<a/>]b[<b x='1'/>]"},
      // '>' and '/' in a quoted value, either quote
      {"<r><a v=\"1>2\" w='/>'/><b/></r>", "a[<a v=\"1>2\" w='/>'/>]b[<b/>]"},
      // nested elements of the same name, and a longer name that starts like it
      {"<r><a><a/><a>x</a><ab/></a><c/></r>", "a[<a><a/><a>x</a><ab/></a>]c[<c/>]"},
      // prefixes: the local name
      {"<x:r xmlns:x='u'><x:c r='A1'><x:v>1</x:v></x:c></x:r>", "c[<x:c r='A1'><x:v>1</x:v></x:c>]"},
      // comments, processing instructions and CDATA passed over, whatever they hold
      {"<?xml version='1.0'?><!-- <z/> --><r><!-- <y/> --><?pi <q/>?><a/></r>", "a[<a/>]"},
      {"<r><![CDATA[x>y<z/>]]><a/></r>", "a[<a/>]"},
      // entities stay as written; whitespace of any kind ends a name
      {"<r><t\n  a='&amp;&lt;'>&#x41;</t></r>", "t[<t\n  a='&amp;&lt;'>&#x41;</t>]"},
      {"<r/>", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Kids(c.xml), c.kids) << c.xml;
}

TEST(XlsxEdit, ContentAndRootPrefix) {
  const std::string xml = "<?xml version='1.0'?>\n<x:r xmlns:x='u'><x:a>text</x:a><x:b/></x:r>";
  const Root root = RootOf(xml, "t.xml");
  EXPECT_EQ(root.prefix, "x:");
  EXPECT_EQ(root.element.name, "r");
  const std::vector<Element> kids = RootChildren(xml, "t.xml");
  ASSERT_EQ(kids.size(), 2u);
  EXPECT_EQ(ContentOf(xml, kids[0]), "text");
  EXPECT_EQ(kids[1].contentBegin, kids[1].end);  // empty
  EXPECT_EQ(RootOf("<r/>", "t.xml").prefix, "");
}

// Walks every element of [from, to).
void WalkAll(std::string_view xml, std::size_t from, std::size_t to) {
  for (const Element& e : Children(xml, from, to, "xl/t.xml")) WalkAll(xml, e.contentBegin, e.contentEnd);
}

TEST(XlsxEdit, MalformedPartsAreRefusedWithThePartNamed) {
  for (const std::string_view xml : {
           "<r><a></r>",                           // an element never closed
           "<r></a><b/></r>",                      // an end tag without its element
           "<r><a x='1></r>",                      // a quote never closed
           "<r><!-- <a/>",                         // a comment never closed
           "<r><![CDATA[x",                        // a CDATA section never closed
           "<r>< a></a></r>",                      // an element without a name
           "<r><a><b x=\"1></a><c y=\"2\"/></r>",  // a quote out of place: past its parent
           "<a/><b/>",                             // two roots
           "",                                     // none
       }) {
    try {
      WalkAll(xml, 0, xml.size());
      RootOf(xml, "xl/t.xml");
      ADD_FAILURE() << xml;
    } catch (const Failure& f) {
      EXPECT_NE(std::string(f.what()).find("'xl/t.xml'"), std::string::npos) << f.what();
    }
  }
}

TEST(XlsxEdit, ReadsAttributesByWalkingThem) {
  const struct {
    std::string_view tag, name, value;
  } cases[] = {
      {"<c r=\"A1\" s=\"2\"/>", "s", "2"},
      {"<c  r = 'A1'\n\ts='3'>", "s", "3"},                // whitespace around '=', single quotes
      {"<c t=\"r=&quot;1&quot;\" r=\"B2\"/>", "r", "B2"},  // a name inside another's value
      {"<c title='s=\"9\"' s='4'/>", "s", "4"},
      {"<c r:id=\"rId1\"/>", "id", "rId1"},    // a prefixed name by its local name
      {"<c xmlns:r=\"u\"/>", "xmlns:r", "u"},  // a prefixed name asked for as it is
      {"<c v=\"&amp;\"/>", "v", "&amp;"},      // as written: entities not decoded
      {"<c rr=\"1\"/>", "r", ""},
      {"<c/>", "r", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Attr(c.tag, c.name), c.value) << c.tag << " " << c.name;
}

TEST(XlsxEdit, SetsAttributesInPlace) {
  const struct {
    std::string tag;
    std::string_view name;
    std::optional<std::string> value;
    std::string_view out;
  } cases[] = {
      {"<c r='A1' s='2'/>", "s", "5", "<c r='A1' s=\"5\"/>"},
      {"<c r='A1' s='2' t='s'/>", "s", std::nullopt, "<c r='A1' t='s'/>"},
      {"<c r='A1'\n   s='2'/>", "s", std::nullopt, "<c r='A1'/>"},
      {"<c r='A1'/>", "s", "1", "<c r='A1' s=\"1\"/>"},
      {"<row r='1'>", "ht", "20", "<row r='1' ht=\"20\">"},
      {"<c r='A1'/>", "s", std::nullopt, "<c r='A1'/>"},
      {"<h r:id='rId1' ref='A1'/>", "id", "rId2", "<h r:id=\"rId2\" ref='A1'/>"},
  };
  for (const auto& c : cases) EXPECT_EQ(SetAttr(c.tag, c.name, c.value), c.out) << c.tag;
}

TEST(XlsxEdit, PutsChildrenInThePartsOrder) {
  const std::string sheet =
      "<x:worksheet><x:sheetViews/><x:sheetData/><x:pageMargins/><x:extLst>e</x:extLst>"
      "</x:worksheet>";
  const struct {
    std::string_view name;
    std::string text, out;
  } cases[] = {
      // made where the order puts it, before the elements that come after it
      {"cols", "<x:cols/>",
       "<x:worksheet><x:sheetViews/><x:cols/><x:sheetData/><x:pageMargins/><x:extLst>e</x:extLst></x:worksheet>"},
      {"legacyDrawing", "<x:legacyDrawing/>",
       "<x:worksheet><x:sheetViews/><x:sheetData/><x:pageMargins/><x:legacyDrawing/><x:extLst>e</x:extLst>"
       "</x:worksheet>"},
      // replaced where it stands; removed
      {"sheetData", "<x:sheetData>d</x:sheetData>",
       "<x:worksheet><x:sheetViews/><x:sheetData>d</x:sheetData><x:pageMargins/><x:extLst>e</x:extLst>"
       "</x:worksheet>"},
      {"pageMargins", "", "<x:worksheet><x:sheetViews/><x:sheetData/><x:extLst>e</x:extLst></x:worksheet>"},
      {"mergeCells", "", sheet},
  };
  for (const auto& c : cases) {
    std::string xml = sheet;
    PutChild(xml, "s.xml", kSheetOrder, c.name, c.text);
    EXPECT_EQ(xml, c.out) << c.name;
  }
  std::string twice = "<w><hyperlinks>1</hyperlinks><hyperlinks>2</hyperlinks></w>";
  PutChild(twice, "s.xml", kSheetOrder, "hyperlinks", "<hyperlinks>3</hyperlinks>");
  EXPECT_EQ(twice, "<w><hyperlinks>3</hyperlinks></w>");
}

TEST(XlsxEdit, EditsOfWholeElements) {
  EXPECT_EQ(EmptyTag("<a x='1'><b/></a>", "t"), "<a x='1'/>");
  EXPECT_EQ(EmptyTag("<a x='1'/>", "t"), "<a x='1'/>");
  EXPECT_EQ(WithChildAtEnd("<r a='1'/>", "<c/>", "t"), "<r a='1'><c/></r>");
  EXPECT_EQ(WithChildAtEnd("<x:r><b/></x:r>", "<c/>", "t"), "<x:r><b/><c/></x:r>");
  EXPECT_EQ(ChildText("<r><a/><b k='v'>t</b></r>", "t", "b"), "<b k='v'>t</b>");
  EXPECT_EQ(ChildText("<r><a/></r>", "t", "b"), "");
  // The relationships' prefix as the root binds it, or bound under a free name.
  std::string bound = "<w xmlns:rel=\"" + std::string(kRelNs) + "\"/>";
  EXPECT_EQ(RelPrefix(bound, "t"), "rel:");
  std::string unbound = "<w xmlns:r='other'/>";
  EXPECT_EQ(RelPrefix(unbound, "t"), "rq:");
  EXPECT_EQ(unbound, "<w xmlns:r='other' xmlns:rq=\"" + std::string(kRelNs) + "\"/>");
}

}  // namespace
}  // namespace quillary::workbook::xlsx::patch
