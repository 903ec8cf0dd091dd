/*
 * Tests the difference report that CmprMark_Find writes for a comparison with the summary option
 * on. Each test selects two areas on the desk's sheet and lists the result rows of both sides. It
 * makes the left tagging call, then the right one, as the Comparison fixture orders them, and
 * reads the report sheet's values, fills, borders and number format, along with the messages the
 * run showed. The report is found by the caption of the mail form's shtDiffRpt control.
 */
#include <gtest/gtest.h>

#include "compare/internal/common.h"
#include "compare/tagging.h"
#include "compare/tests/desk.h"

namespace quillary::compare {
namespace {

// The mode text the run is begun with; the expected message prompts open with it in brackets.
constexpr char16_t kCompare[] = u"COMPARE 2/Uniques";

// The two tagging calls of a comparison with the report option on: the left side with
// Textbox1 active, then the right side with Textbox2 active.
struct Comparison {
  // SummaryYes is the option that lets Run call WriteDiffReport once the list has rows.
  void Begin(TextView areas) {
    d.Select(areas);
    d.Begin(false, kCompare);
    d.Tick(u"SummaryYes");
  }
  // With Textbox1 active, a ticked left colour applies. kList2 is not kList1, so this call is side
  // A, the only side whose adjacency checks can warn.
  void Left() {
    host::TextBox1Activate(d.b.state);
    CmprMark_Find(d.b.state, host::kList2);
  }
  // With Textbox2 active, a ticked right colour applies. kList1 makes this call side B, which
  // never raises the adjacency warnings.
  void Right() {
    host::TextBox2Activate(d.b.state);
    CmprMark_Find(d.b.state, host::kList1);
  }
  Text ReportName() { return d.b.forms.mailBox.Item(u"shtDiffRpt").Caption(); }
  xl::Worksheet& Report() { return d.b.Sheet(ReportName()); }
  Variant R(TextView address) { return Report().Range(address).Value(); }
  // Interior().Color() comes back as a Variant and goes through CDbl so it can be compared with
  // the colour constants.
  long RFill(TextView address) { return static_cast<long>(vba::CDbl(Report().Range(address).Interior().Color())); }
  long RPattern(TextView address) { return static_cast<long>(vba::CDbl(Report().Range(address).Interior().Pattern())); }

  Desk d;
};

// Joins the gtest fixture with Comparison, so test bodies call Begin, Left, Right and d directly.
class DiffReportTest : public ::testing::Test, public Comparison {};

TEST_F(DiffReportTest, StackedAreasGiveOneRowPerWorksheetRowUnderTheHeaders) {
  // Left A1:C3, right A5:B7: both start in column A, so no reference column; the tag
  // column is 3 + 1 for both blocks.
  for (const char16_t* c : {u"A1", u"B1", u"C1", u"A2", u"A3", u"C3", u"A6", u"B6"}) d.Put(c, Text(c));
  Begin(u"A1:C3,A5:B7");
  d.Tick(u"ListUniques");
  d.Tick(u"ColorLeftEnable");
  d.Tick(u"ColorRightEnable");
  // Each list row gives an address, an Item text and an index number. $C$1 and $A$1 share
  // worksheet row 1, so that row's tag joins "z1" and "x1" in list order.
  d.ItemRows(host::kList2, {{u"$C$1", u"z", 1}, {u"$A$3", u"x", 3}, {u"$A$1", u"x", 1}});
  d.ItemRows(host::kList1, {{u"$B$6", u"q", 6}});
  Left();
  // The report is named after the source sheet with "-DiffRpt" and a number, and it is made by the
  // first call.
  ASSERT_EQ(ReportName(), u"Sheet1-DiffRpt1");
  EXPECT_EQ(d.b.book->ActiveSheet().Name(), u"Sheet1") << "the source sheet stays active";
  Right();

  const struct {
    const char16_t* cell;
    Variant value;
  } cells[] = {
      {u"A1", Variant()},
      {u"A2", Variant(u"Compared1")},
      {u"B2", Variant(u"Compared2")},
      {u"C2", Variant(u"Compared3")},
      {u"D2", Variant(u"Tag")},
      {u"A3", Variant(u"A1")},
      {u"B3", Variant(u"B1")},
      {u"C3", Variant(u"C1")},
      {u"D3", Variant(u"z1,x1")},
      {u"A4", Variant(u"A3")},
      {u"B4", Variant(u"")},
      {u"C4", Variant(u"C3")},
      {u"D4", Variant(u"x3")},
      {u"A5", Variant(u"A6")},
      {u"B5", Variant(u"B6")},
      {u"C5", Variant()},
      {u"D5", Variant(u"q6")},
      {u"A6", Variant()},
  };
  // Every copied cell is written as text, an empty one as the empty text.
  for (const auto& c : cells) EXPECT_EQ(R(c.cell), c.value) << ToUtf8(c.cell);
  // The header row is underlined with a thick continuous bottom border.
  EXPECT_EQ(Report().Range(u"A2:D2").Borders(xl::xlEdgeBottom).Weight(), Variant(xl::xlThick));
  EXPECT_EQ(Report().Range(u"A2:D2").Borders(xl::xlEdgeBottom).LineStyle(), Variant(xl::xlContinuous));
  EXPECT_EQ(RFill(u"A3"), kLeftColour);
  EXPECT_EQ(RFill(u"D4"), kLeftColour);
  EXPECT_EQ(RFill(u"A5"), kRightColour);
  EXPECT_EQ(RFill(u"D5"), kRightColour);
  // Column E lies past the block's tag column D, so it gets no fill.
  EXPECT_EQ(RPattern(u"E3"), xl::xlNone);
  // CmprMark_Find sets the General format over the whole report sheet after a call that wrote
  // rows.
  EXPECT_EQ(Report().Range(u"A1:D5").NumberFormat(), Variant(u"General"));
}

// The cases trace AdjacencyChecks with c1=3, w1=1. For F, 6 is neither 4 nor one apart, which
// gives a reference column. For E, 5-1 equals 3+1 and the areas share a row, which warns and drops
// the column. For D5, 4 equals 3+1 and the areas touch, but they share no row, so the reference
// column stays.
TEST_F(DiffReportTest, AreasRightOfColumnAGetAReferenceColumnUnlessTheyAreOneColumnApart) {
  const struct {
    const char16_t* areas;
    const char16_t* right;  // the right area's first cell
    bool refColumn;
  } cases[] = {
      {u"C1:C2,F1:F2", u"$F$1", true},
      {u"C1:C2,E1:E2", u"$E$1", false},  // one column apart: a warning, no reference column
      {u"C1:C2,D5:D6", u"$D$5", true},   // touching without a common row
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.areas));
    Comparison t;
    // B1 is the cell left of the left area's C1, so it is what the reference column copies.
    t.d.Put(u"B1", u"ref");
    t.d.Put(u"C1", u"left");
    t.Begin(c.areas);
    t.d.Tick(u"LocatorLabel");
    t.d.ItemRows(host::kList2, {{u"$C$1", u"left", 1}});
    t.d.ItemRows(host::kList1, {{c.right, u"right", 1}});
    // Only the one-apart case shows a message, the warning asserted below.
    if (!c.refColumn) t.d.Ok();
    t.Left();
    t.Right();
    if (c.refColumn) {
      EXPECT_EQ(t.R(u"A2"), Variant(u"RefOnly1"));
      EXPECT_EQ(t.R(u"B2"), Variant(u"Compared2"));
      EXPECT_EQ(t.R(u"C2"), Variant(u"Tag"));
      EXPECT_EQ(t.R(u"A3"), Variant(u"ref"));
      EXPECT_EQ(t.R(u"B3"), Variant(u"left"));
      // With LocatorLabel ticked, the tag is the left side's label rather than the Items.
      EXPECT_EQ(t.R(u"C3"), Variant(u"inLftOnly(a)"));
    } else {
      EXPECT_EQ(t.R(u"A2"), Variant(u"Compared1"));
      EXPECT_EQ(t.R(u"B2"), Variant(u"Tag"));
      EXPECT_EQ(t.R(u"A3"), Variant(u"left"));
      ASSERT_EQ(t.d.Messages().size(), 1u);
      EXPECT_EQ(t.d.Messages()[0].prompt,
                u"( COMPARE 2/Uniques ): Because any Result Tags placed for the left selection would abut against the "
                u"selection at the right, to avoid confusion, the optional Summary Report will not include the extra "
                u"column to the left of each selected area.");
    }
  }
}

TEST_F(DiffReportTest, MergedTopLeftColumnsAreHeadedAsSuchAndAppendedHeadersJoinALineFeed) {
  // The merge makes the top-left cell three columns wide, so topLeftMergeCols is 3 and columns B
  // and C get the merged-top-left header.
  d.Cell(u"A1:C1").Merge();
  Begin(u"A1:D2,A4:D5");
  d.ItemRows(host::kList2, {{u"$D$2", u"l", 1}});
  d.ItemRows(host::kList1, {{u"$A$4", u"r", 1}});
  Left();
  Right();
  EXPECT_EQ(R(u"A2"), Variant(u"Compared1"));
  EXPECT_EQ(R(u"B2"), Variant(u"Comprd(MergedTopLft)2\nCompared2"));
  EXPECT_EQ(R(u"C2"), Variant(u"Comprd(MergedTopLft)3\nCompared3"));
  EXPECT_EQ(R(u"D2"), Variant(u"Compared4"));
  // No colour or tag option is ticked, so no tag column is written.
  EXPECT_EQ(R(u"E2"), Variant()) << "no tags, no Tag header";
}

TEST_F(DiffReportTest, ErrorValuesAreCopiedAsTheirText) {
  // The error value and the number are both copied as the text they display.
  d.Put(u"A1", Variant(CellError::NA));
  d.Put(u"B1", 12.5);
  Begin(u"A1:B1,D1:E1");
  d.ItemRows(host::kList2, {{u"$B$1", u"x", 1}});
  Left();
  EXPECT_EQ(R(u"A3"), Variant(u"#N/A"));
  EXPECT_EQ(R(u"B3"), Variant(u"12.5")) << "copied as text";
}

// Areas as wide as the sheet: of each reported row only the cells that hold something
// are read and copied, a run of neighbours at a time, the others left empty; the tag
// cell goes into the tag column, apart when that stands further right.
TEST_F(DiffReportTest, RowsAsWideAsTheSheetCostWhatTheyHold) {
  struct Expected {
    const char16_t* cell;
    Variant value;
  };
  const struct {
    const char* what;
    const char16_t* areas;
    const char16_t* itemColumn;
    bool tags;
    std::vector<std::pair<const char16_t*, const char16_t*>> cells;
    std::vector<Expected> expected;
  } cases[] = {
      {"from column A, without tags",
       u"A1:XFD300,A301:XFD400",
       u"A",
       false,
       {{u"XFD2", u"far"}, {u"C4", u"c"}, {u"XFC4", u"r1"}, {u"XFD4", u"r2"}},
       {{u"A3", Variant(u"a2")},
        {u"B3", Variant()},
        {u"XFD3", Variant(u"far")},
        {u"A4", Variant(u"a4")},
        {u"B4", Variant()},
        {u"C4", Variant(u"c")},
        {u"XFB4", Variant()},
        {u"XFC4", Variant(u"r1")},
        {u"XFD4", Variant(u"r2")},
        {u"A102", Variant(u"a200")},
        {u"A103", Variant()}}},
      {"a reference column, the tags apart",
       u"B1:XFB300,B301:XFC400",
       u"B",
       true,
       {{u"A2", u"ref"}, {u"XFB2", u"last"}},
       {{u"A2", Variant(u"RefOnly1")},
        {u"XFD2", Variant(u"Tag")},
        {u"A3", Variant(u"ref")},
        {u"B3", Variant(u"a2")},
        {u"C3", Variant()},
        {u"XFB3", Variant(u"last")},
        {u"XFC3", Variant()},
        {u"XFD3", Variant(u"inTopOnly(a)")},
        {u"A4", Variant()},
        {u"B4", Variant(u"a4")}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Comparison t;
    std::vector<Desk::Indexed> listed;
    // Lists 100 Items at even rows 2 to 200. Report row k+2 holds worksheet row 2k, so A102 holds
    // "a200" and A103 is empty.
    for (long i = 1; i <= 100; ++i) {
      const Text row = vba::IntegerText(2 * i);
      t.d.Put(c.itemColumn + row, u"a" + row);
      listed.push_back({Text(u"$") + c.itemColumn + u"$" + row, u"a", static_cast<double>(2 * i)});
    }
    for (const auto& [cell, text] : c.cells) t.d.Put(cell, text);
    t.Begin(c.areas);
    t.d.Tick(u"LocatorLabel", c.tags);
    t.d.ItemRows(host::kList2, listed);
    t.d.Ok(3);
    // Reading whole rows would take 100 × 16384 = 1,638,400 cells, beyond this cap of one million
    // more. Only the held cells fit under it.
    t.d.b.app->LimitCellsRead(t.d.b.app->CellsRead() + 1'000'000);
    t.Left();
    for (const Expected& e : c.expected) EXPECT_EQ(t.R(e.cell), e.value) << ToUtf8(e.cell);
  }
}

// Beside an area as wide as the sheet the tag column would stand past the sheet's last
// column: the report leaves the tags out and colours its block up to the last column.
TEST_F(DiffReportTest, ATagColumnPastTheSheetsLastColumnIsLeftOut) {
  const struct {
    const char* what;
    const char16_t* areas;
    int oks;  // the warning that the tags are not placed
  } cases[] = {
      {"the tags of an area as wide as the sheet, not placed", u"A1:XFD2,A5:B6", 1},
      {"the tags of a narrow area beside a wide one", u"A1:B2,A5:XFD6", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Comparison t;
    t.d.Put(u"A1", u"left");
    t.Begin(c.areas);
    t.d.Tick(u"LocatorLabel");
    t.d.ItemRows(host::kList2, {{u"$A$1", u"left", 1}});
    t.d.Ok(c.oks);
    t.Left();
    EXPECT_EQ(t.R(u"A2"), Variant(u"Compared1"));
    EXPECT_EQ(t.R(u"A3"), Variant(u"left"));
    EXPECT_EQ(t.RFill(u"A3"), kLeftColour);
    // With no tag column, the left colour still spans the block to the last column, XFD.
    EXPECT_EQ(t.RFill(u"XFD3"), kLeftColour);
  }
}

TEST_F(DiffReportTest, TagsNotPlacedAreNeitherCopiedNorColoured) {
  d.Put(u"A1", u"a");
  // B1 lies in the tag column beside A1:A2, so the run asks before clearing it.
  d.Put(u"B1", u"old");
  Begin(u"A1:A2,D1:D2");
  d.Tick(u"LocatorLabel");
  d.Tick(u"ColorLeftEnable");
  d.ItemRows(host::kList2, {{u"$A$1", u"a", 1}});
  // Answering No leaves the tag column not cleared, so no tags are written and the report has no
  // Tag header or tag fill.
  d.b.addin.QueueMessageAnswer(host::msgbox::kAnswerNo);
  Left();
  EXPECT_EQ(R(u"A2"), Variant(u"Compared1"));
  EXPECT_EQ(R(u"B2"), Variant());
  EXPECT_EQ(R(u"A3"), Variant(u"a"));
  EXPECT_EQ(R(u"B3"), Variant());
  EXPECT_EQ(RFill(u"A3"), kLeftColour);
  EXPECT_EQ(RPattern(u"B3"), xl::xlNone);
}

TEST_F(DiffReportTest, ALeftColourOfNoColourLeavesTheBlockUnfilled) {
  Begin(u"A1:A2,D1:D2");
  // A back colour of kNoColour sets the pattern to none instead of a fill.
  d.Dialog(u"ColorLeftSelect").SetBackColor(kNoColour);
  d.ItemRows(host::kList2, {{u"$A$1", u"a", 1}});
  Left();
  EXPECT_EQ(RPattern(u"A3"), xl::xlNone);
}

TEST_F(DiffReportTest, TheReportStopsAtTheSheetsLastRow) {
  // A small-grid workbook has 65536 rows, so the report's row limit is reached in a few steps.
  xl::Workbook& small = d.b.app->AddWorkbook(xl::memory::GridSize::Small);
  small.Activate();
  d.b.book = &small;
  d.Put(u"D1", u"b");
  Begin(u"A1:A2,D1:D2");
  d.ItemRows(host::kList2, {{u"$A$1", u"a", 1}});
  d.ItemRows(host::kList1, {{u"$D$1", u"b", 1}, {u"$D$2", u"c", 1}});
  Left();
  // A first block that reached the row before the last.
  Report().Range(u"A65535").SetValue(u"filler");
  d.Ok();
  // The right list has two rows. Only the first fits, and then the halt message is shown.
  Right();
  ASSERT_EQ(d.Messages().size(), 1u);
  EXPECT_EQ(d.Messages()[0].prompt,
            u"( COMPARE 2/Uniques ): Halted Report Worksheet creation. Reached the 65536 Row limit.");
  EXPECT_EQ(R(u"A65536"), Variant(u"b")) << "the last row is written, no row after it";
  EXPECT_EQ(RFill(u"A65536"), kRightColour);
}

}  // namespace
}  // namespace quillary::compare
