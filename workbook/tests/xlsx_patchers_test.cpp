// The xlsx save's patchers, each on a part's XML: what the run changed is written into
// it and everything else stays as written.
#include <gtest/gtest.h>

#include "workbook/sheet_layout.h"
#include "workbook/xlsx_patch/internal.h"

namespace quillary::workbook::xlsx::patch {
namespace {

using xl::memory::CellFormat;

// The styles patcher copies a cell's own record and changes only what differs. Index 0 here is the
// cell's current record, and each new record is appended to cellXfs. A bold request copies font 0
// with <x:b/> put first, so the new font keeps size 9 and Arial. A number format that the part
// lacks gets a new numFmt, with id 164 in the expected output.
TEST(XlsxPatchers, StylesAppendARecordMadeFromTheCellsOwn) {
  const std::string xml =
      "<x:styleSheet xmlns:x='m'><x:fonts count='1'><x:font><x:sz val='9'/><x:name val='Arial'/></x:font></x:fonts>"
      "<x:fills count='1'><x:fill/></x:fills><x:borders count='1'><x:border/></x:borders>"
      "<x:cellXfs count='1'><x:xf numFmtId='0' fontId='0' fillId='0' borderId='0' quotePrefix='1'/></x:cellXfs>"
      "<x:dxfs count='1'><x:dxf><x:font><x:i/></x:font></x:dxf></x:dxfs><x:extLst><x:ext uri='{A}'/></x:extLst>"
      "</x:styleSheet>";
  // The part has one cellXfs record, and this vector says it reads as a default CellFormat. For()
  // compares requests against these entries.
  const std::vector<CellFormat> xfs{CellFormat{}};
  Styles styles(xml, xfs, "xl/styles.xml");
  // A request equal to record 0 returns 0 and adds nothing, so Changed() stays false and Xml()
  // would need no rewrite.
  EXPECT_EQ(styles.For(0, CellFormat{}), 0u);
  EXPECT_FALSE(styles.Changed());
  CellFormat bold;
  bold.bold = true;
  CellFormat figures;
  figures.numberFormat = u"0.000";
  EXPECT_EQ(styles.For(0, bold), 1u);
  // Asking again for the same format returns the record already made, not a third one.
  EXPECT_EQ(styles.For(0, bold), 1u);  // made once
  EXPECT_EQ(styles.For(0, figures), 2u);
  EXPECT_TRUE(styles.Changed());
  // Counts and ids that were rewritten switch to double quotes, while untouched attributes keep
  // their single quotes. The new records keep quotePrefix from their base and gain applyFont or
  // applyNumberFormat. numFmts is created before fonts, and dxfs and extLst pass through
  // unchanged.
  EXPECT_EQ(styles.Xml(),
            "<x:styleSheet xmlns:x='m'><x:numFmts count=\"1\"><x:numFmt numFmtId=\"164\" formatCode=\"0.000\"/>"
            "</x:numFmts><x:fonts count=\"2\"><x:font><x:sz val='9'/><x:name val='Arial'/></x:font>"
            "<x:font><x:b/><x:sz val='9'/><x:name val='Arial'/></x:font></x:fonts>"
            "<x:fills count='1'><x:fill/></x:fills><x:borders count='1'><x:border/></x:borders>"
            "<x:cellXfs count=\"3\"><x:xf numFmtId='0' fontId='0' fillId='0' borderId='0' quotePrefix='1'/>"
            "<x:xf numFmtId='0' fontId=\"1\" fillId='0' borderId='0' quotePrefix='1' applyFont=\"1\"/>"
            "<x:xf numFmtId=\"164\" fontId='0' fillId='0' borderId='0' quotePrefix='1' applyNumberFormat=\"1\"/>"
            "</x:cellXfs><x:dxfs count='1'><x:dxf><x:font><x:i/></x:font></x:dxf></x:dxfs>"
            "<x:extLst><x:ext uri='{A}'/></x:extLst></x:styleSheet>");
}

// Rows are rewritten from the sheet, but each row keeps the attributes it was loaded with besides
// r. Row 2 has no cells, yet it is still written because it carries loaded attributes.
TEST(XlsxPatchers, SheetDataKeepsTheRowsOtherAttributes) {
  const auto app = xl::memory::CreateApplication();
  auto& sheet = dynamic_cast<FileSheet&>(app->AddWorkbook(xl::memory::GridSize::Small).Sheets().Item(1));
  sheet.Range(u"A1").SetValue(Variant(Text(u"shared")));
  sheet.Range(u"B1").SetValue(Variant(2.5));
  sheet.Range(u"C1").SetValue(Variant(Text(u"a<b ")));
  sheet.Range(u"A3").SetValue(Variant(true));
  // This is the area the expected output shows as C1: its bold format maps through Styles to
  // record 1, hence s="1".
  sheet.SetFormat(xl::Area{1, 3, 1, 3}, xl::FormatKey::FontBold, true);
  LoadedPackage package;
  package.stringsPart = "xl/sharedStrings.xml";
  package.bytes = MakeZip({{package.stringsPart, "<sst><si><t>shared</t></si></sst>"}});
  LoadedSheet loaded;
  // The first field is the row's other attributes exactly as written, leading space included. The
  // expected output splices it in right after r.
  loaded.rowAttributes[1] = {" spans=\"1:3\" x14ac:dyDescent=\"0.25\"", "", 0, false};
  loaded.rowAttributes[2] = {" outlineLevel=\"1\"", "", 0, false};
  const std::vector<CellFormat> xfs{CellFormat{}};
  Styles styles("<styleSheet><cellXfs count='1'><xf/></cellXfs></styleSheet>", xfs, "xl/styles.xml");
  SharedIndex strings(package);
  const SheetLayout layout = ReadLayout(sheet);
  // The writer streams into a deflater, not a string, so the check inflates the finished part to
  // compare text.
  SheetWriter writer(sheet, &loaded, layout, styles, strings, "");
  PartDeflater part(kLevel);
  writer.SheetData(part);
  // C1 shows escaping and space handling: '<' becomes &lt;, and the trailing space requires
  // xml:space="preserve". A3's true is written as t="b" with value 1.
  EXPECT_EQ(Inflated(part.Finish("xl/worksheets/sheet1.xml")),
            "<sheetData><row r=\"1\" spans=\"1:3\" x14ac:dyDescent=\"0.25\"><c r=\"A1\" t=\"s\"><v>0</v></c>"
            "<c r=\"B1\"><v>2.5</v></c><c r=\"C1\" s=\"1\" t=\"inlineStr\"><is><t xml:space=\"preserve\">a&lt;b "
            "</t></is></c></row><row r=\"2\" outlineLevel=\"1\"/><row r=\"3\"><c r=\"A3\" t=\"b\"><v>1</v></c></row>"
            "</sheetData>");
}

// Builds a hyperlink from an address and an in-book place; the third field is always empty.
xl::Hyperlink Link(const char16_t* address, const char16_t* place = u"") { return {address, place, u""}; }

// A loaded area link is split around the cells that changed, and a relationship is kept while any
// of those cells still uses it. D4's link is gone from the new list, so its element is dropped.
TEST(XlsxPatchers, HyperlinksKeepWhatStaysOfAnAreaAndItsRelationship) {
  const std::string part = "xl/worksheets/sheet1.xml";
  std::string xml = "<worksheet xmlns:r='" + std::string(kRelNs) +
                    "'><sheetData/><hyperlinks><hyperlink ref='A1:B2' r:id='rId1' tooltip='Go'/>"
                    "<hyperlink ref='D4' location='Parts!A1'/></hyperlinks><pageMargins/><extLst/></worksheet>";
  std::string rels = "<Relationships xmlns='p'><Relationship Id='rId1' Type='" + std::string(kRelNs) +
                     "/hyperlink' Target='http://a/' TargetMode='External'/><Relationship Id='rId2' Type='x/drawing' "
                     "Target='d.xml'/></Relationships>";
  std::vector<CellHyperlink> was;
  // These are the four cells of A1:B2, all pointing at the same external address, matching the
  // loaded ref='A1:B2'.
  for (const xl::CellPos cell : {xl::CellPos{1, 1}, {1, 2}, {2, 1}, {2, 2}}) was.push_back({cell, Link(u"http://a/")});
  was.push_back({{4, 4}, Link(u"", u"Parts!A1")});
  // The run keeps the first three cells of the area and points B2 elsewhere.
  std::vector<CellHyperlink> links(was.begin(), was.begin() + 3);
  links.push_back({{2, 2}, Link(u"http://b/")});
  PutHyperlinks(xml, part, "", links, was, rels);
  // What stays of A1:B2 is written as A1:B1 and A2, both still on rId1 with the tooltip. B2 gets a
  // new relationship, rIdQ1, appended to rels, and it also keeps the tooltip. rId1 and the drawing
  // relationship stay as they were.
  EXPECT_EQ(xml, "<worksheet xmlns:r='" + std::string(kRelNs) +
                     "'><sheetData/><hyperlinks><hyperlink ref=\"A1:B1\" r:id='rId1' tooltip='Go'/>"
                     "<hyperlink ref=\"A2\" r:id='rId1' tooltip='Go'/>"
                     "<hyperlink ref=\"B2\" r:id=\"rIdQ1\" tooltip='Go'/></hyperlinks><pageMargins/><extLst/>"
                     "</worksheet>");
  EXPECT_EQ(rels, "<Relationships xmlns='p'><Relationship Id='rId1' Type='" + std::string(kRelNs) +
                      "/hyperlink' Target='http://a/' TargetMode='External'/><Relationship Id='rId2' "
                      "Type='x/drawing' Target='d.xml'/><Relationship Id=\"rIdQ1\" Type=\"" +
                      std::string(kRelNs) +
                      "/hyperlink\" Target=\"http://b/\" TargetMode=\"External\"/></Relationships>");
}

TEST(XlsxPatchers, PageSetUpKeepsWhatItDoesNotHold) {
  std::string xml =
      "<worksheet><sheetData/><pageMargins left='0.7' right='0.7' top='0.75' bottom='0.75' header='0.3' "
      "footer='0.3'/><pageSetup paperSize='9' orientation='landscape' r:id='rId1'/><headerFooter "
      "differentFirst='1'><oddHeader>&amp;CTitle</oddHeader><firstHeader>F</firstHeader></headerFooter></worksheet>";
  xl::PageSetup was;
  was.LeftMargin = was.RightMargin = 50.4;
  was.TopMargin = was.BottomMargin = 54;
  was.HeaderMargin = was.FooterMargin = 21.6;
  was.CenterHeader = u"Title";
  xl::PageSetup page = was;
  page.LeftMargin = 72;
  // Zoom 80 is added to the existing pageSetup as scale, and paperSize, orientation and r:id stay
  // as written.
  page.Zoom = 80;
  // Clearing the only header removes oddHeader. Setting RightFooter adds oddFooter with the &R
  // section code and '&' escaped. firstHeader, which the setup does not hold, stays.
  page.CenterHeader = u"";
  page.RightFooter = u"&P of &N";
  // There was no printOptions, so one is created where the sheet order puts it, before
  // pageMargins.
  page.CenterHorizontally = true;
  PutPageSetup(xml, "xl/worksheets/sheet1.xml", "", page, was);
  EXPECT_EQ(xml,
            "<worksheet><sheetData/><printOptions horizontalCentered=\"1\"/><pageMargins left=\"1\" right=\"0.7\" "
            "top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/><pageSetup paperSize='9' "
            "orientation='landscape' r:id='rId1' scale=\"80\"/><headerFooter differentFirst='1'>"
            "<oddFooter>&amp;R&amp;P of &amp;N</oddFooter><firstHeader>F</firstHeader></headerFooter></worksheet>");
}

// Only comments that changed are remade. A1's is equal in both lists, so its rich-text element
// stays byte for byte, while B2's is rebuilt as plain text.
TEST(XlsxPatchers, CommentsKeepTheirElementsAndShapesWhereTheyStayed) {
  const std::string noteA1 =
      "<v:shape id='_x0000_s1025' type='#_x0000_t202'><x:ClientData ObjectType='Note'><x:Anchor>1, 15, 0, 2, 3, 15, "
      "4, 16</x:Anchor><x:Row>0</x:Row><x:Column>0</x:Column></x:ClientData></v:shape>";
  const std::string button =
      "<v:shape id='_x0000_s1026'><x:ClientData ObjectType='Button'><x:Row>5</x:Row><x:Column>5</x:Column>"
      "</x:ClientData></v:shape>";
  const std::string noteB2 =
      "<v:shape id='_x0000_s1027' type='#_x0000_t202'><x:ClientData ObjectType='Note'><x:Anchor>9, 15, 9, 2, 11, 15, "
      "13, 16</x:Anchor><x:Row>1</x:Row><x:Column>1</x:Column></x:ClientData></v:shape>";
  std::string vml =
      "<xml xmlns:v='v' xmlns:o='o' xmlns:x='x'><o:shapelayout v:ext='edit'><o:idmap v:ext='edit' "
      "data='1'/></o:shapelayout><v:shapetype id='_x0000_t202'/>" +
      noteA1 + button + noteB2 + "</xml>";
  const std::string keptComment =
      "<comment ref='A1' authorId='0'><text><r><rPr><b/></rPr><t>rich</t></r></text></comment>";
  std::string comments = "<comments xmlns='m'><authors><author>Ann</author><author>Bo</author></authors><commentList>" +
                         keptComment +
                         "<comment ref='B2' authorId='1'><text><t>old</t></text></comment></commentList></comments>";
  // Each entry pairs a cell position with its comment; the loaded texts match the part's.
  const std::vector<CellComment> was{{{1, 1}, {u"rich"}}, {{2, 2}, {u"old"}}};
  std::vector<CellComment> now = was;
  now[1].comment.text = u"new";
  now[1].comment.visible = true;
  PutComments(comments, "xl/comments1.xml", vml, "xl/drawings/vmlDrawing1.vml", now, was, 100);
  EXPECT_EQ(comments, "<comments xmlns='m'><authors><author>Ann</author><author>Bo</author></authors><commentList>" +
                          keptComment +
                          "<comment ref=\"B2\" authorId=\"1\"><text><t xml:space=\"preserve\">new</t></text></comment>"
                          "</commentList></comments>");
  // The button and the note of A1 stay as written, the notes after every other shape;
  // that of B2 is made again, keeping its id and place.
  EXPECT_NE(vml.find(button + noteA1 + "<v:shape id=\"_x0000_s1027\""), std::string::npos) << vml;
  // The remade note of B2 keeps the anchor it had.
  EXPECT_NE(vml.find("<x:Anchor>9, 15, 9, 2, 11, 15, 13, 16</x:Anchor>"), std::string::npos) << vml;
  // The visible flag set on B2's comment shows up as a visibility style on its shape.
  EXPECT_NE(vml.find("visibility:visible"), std::string::npos) << vml;

  // Without comments the parts go, unless the drawing holds other shapes.
  PutComments(comments, "xl/comments1.xml", vml, "xl/drawings/vmlDrawing1.vml", {}, now, 100);
  // With no comments left, the comments part becomes empty. The VML part survives because the
  // button is not a note.
  EXPECT_EQ(comments, "");
  EXPECT_EQ(vml,
            "<xml xmlns:v='v' xmlns:o='o' xmlns:x='x'><o:shapelayout v:ext='edit'><o:idmap v:ext='edit' "
            "data='1'/></o:shapelayout><v:shapetype id='_x0000_t202'/>" +
                button + "</xml>");
}

// Defined names the run left untouched are kept as written, names deleted since loading are
// removed, and new names are appended.
TEST(XlsxPatchers, WorkbookPartKeepsTheNamesTheRunLeft) {
  const auto app = xl::memory::CreateApplication();
  xl::Workbook& book = app->AddWorkbook(xl::memory::GridSize::Small);
  book.Sheets().Item(1).SetName(u"Parts");
  // R1C1:R9C1 on Parts reads as $A$1:$A$9, the same as the loaded text, so List counts as
  // unchanged and keeps its comment attribute.
  book.Names().AddR1C1(u"List", u"=Parts!R1C1:R9C1");
  book.Names().AddR1C1(u"Made", u"=Parts!R2C2");
  // As loaded: List as it is now, Gone since deleted; the part's third sheet is a chart.
  LoadedPackage from;
  from.sheets.resize(1);
  from.sheets[0].sheet = &dynamic_cast<FileSheet&>(book.Sheets().Item(1));
  // The part's first sheet has no loaded sheet behind it (-1), and its second is from.sheets[0].
  from.order = {-1, 0};
  from.book = "fingerprint\nList * Parts!$A$1:$A$9\nGone * Parts!$C$1";
  const std::string bookXml =
      "<workbook><sheets><sheet name='Chart' sheetId='2' r:id='rId2'/><sheet name='Parts' sheetId='1' r:id='rId1'/>"
      "</sheets><definedNames><definedName name='List' comment='c'>Parts!$A$1:$A$9</definedName>"
      "<definedName name='Gone'>Parts!$C$1</definedName><definedName name='Rate'>0.2</definedName>"
      "<definedName name='OnChart' localSheetId='0'>Chart!$A$1</definedName></definedNames></workbook>";
  // SheetTags returns each sheet element exactly as written, in part order.
  EXPECT_EQ(SheetTags(bookXml, "xl/workbook.xml"),
            (std::vector<std::string>{"<sheet name='Chart' sheetId='2' r:id='rId2'/>",
                                      "<sheet name='Parts' sheetId='1' r:id='rId1'/>"}));
  const SheetPlaces places = PlaceSheets(from, {&from.sheets[0]});
  EXPECT_EQ(places.keptAfter, (std::vector<std::vector<std::size_t>>{{0}, {}}));
  // The one loaded sheet stays second in the part, after the chart.
  EXPECT_EQ(places.sheetPlace, std::vector<long>{1});
  std::string xml = bookXml;
  PutDefinedNames(xml, "xl/workbook.xml", "", book, from, places);
  // Gone is removed. Rate and OnChart were not among the loaded names, so they are kept. Made is
  // appended in double quotes, with R2C2 written as $B$2.
  EXPECT_EQ(xml,
            "<workbook><sheets><sheet name='Chart' sheetId='2' r:id='rId2'/><sheet name='Parts' sheetId='1' "
            "r:id='rId1'/></sheets><definedNames><definedName name='List' comment='c'>Parts!$A$1:$A$9</definedName>"
            "<definedName name='Rate'>0.2</definedName><definedName name='OnChart' localSheetId='0'>Chart!$A$1"
            "</definedName><definedName name=\"Made\">Parts!$B$2</definedName></definedNames></workbook>");
}

}  // namespace
}  // namespace quillary::workbook::xlsx::patch
