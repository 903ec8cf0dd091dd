/*
 * Tests CmprMark_Find, which writes tags beside the listed cells, colours them and may add comment
 * boxes. It also tests TagLabel, which builds each side's label from the TagNames box. A case puts
 * values, selects areas and may tick Sort (CheckBox3) before Begin. After Begin it fills the side
 * list or the item rows and ticks the options: LocatorLabel and ListUniques for tags,
 * ColorLeftEnable and ColorRightEnable for fills, and IDcomment for comment boxes. In a
 * comparison, the side's text box is activated before each call: list 2 with Textbox1 for side a,
 * list 1 with Textbox2 for side b. One-area runs use list 1.
 */
#include <gtest/gtest.h>

#include <utility>

#include "compare/internal/common.h"
#include "compare/tagging.h"
#include "compare/tests/desk.h"
#include "platform/runtime/vba.h"

namespace quillary::compare {
namespace {

constexpr char16_t kCompare[] = u"COMPARE 2/Uniques";

// The closing sentences of the tag column question.
constexpr char16_t kQuestionBody[] =
    u"But cells in the area to the right of this selection are not all empty. Typically, if those cells hold Tags as "
    u"the result of a previous Duplicates Result, choose \"YES\" to remove them from this Duplicates Result. But if "
    u"they are not previously placed Tags, choose \"NO\" for now, and then insert an empty column to receive Tags "
    u"(Right-click the column identifier letter and \"Insert\").\r\rThere are no existing Comment Box Tags to the "
    u"right of your selection.";

// Fixture with one Desk and helpers for a one-column duplicates run and for calling CmprMark_Find.
class TagFindTest : public ::testing::Test {
 protected:
  // Duplicates of one column: "a,b" / "c" / "a" / "b" in A1:A4, selected, Sort ticked;
  // the duplicates list as IgnoreIndex# leaves it.
  void Duplicates() {
    // A1 holds two items, each repeated in a later row: a in A3 and b in A4. So rows 1, 3 and 4
    // get tags and row 2 gets none.
    d.Put(u"A1", u"a,b");
    d.Put(u"A2", u"c");
    d.Put(u"A3", u"a");
    d.Put(u"A4", u"b");
    d.Select(u"A1:A4");
    d.MainTick(u"CheckBox3");
    d.Begin(true);
    // Each list entry pairs a cell address with one item, grouped by item, as the comment above
    // describes.
    d.SideList(host::kList1, {{u"$A$1", u"a"}, {u"$A$3", u"a"}, {u"$A$1", u"b"}, {u"$A$4", u"b"}});
  }
  void Find(TextView list = host::kList1) { CmprMark_Find(d.b.state, Text(list)); }

  Desk d;
};

TEST_F(TagFindTest, DuplicatesAreTaggedWithTheItemsOfTheirRowAndColoured) {
  // A preset label checks that a one-area run leaves TagText alone.
  d.b.state.compare.TagText = u"inOld(a)";
  Duplicates();
  d.Tick(u"LocatorLabel");
  d.Tick(u"ColorLeftEnable");
  Find();
  // A one-area tag lists the row's duplicated items joined by commas, here both items of A1.
  EXPECT_EQ(d.At(u"B1"), Variant(u"a,b"));
  EXPECT_EQ(d.At(u"B2"), Variant());
  EXPECT_EQ(d.At(u"B3"), Variant(u"a"));
  EXPECT_EQ(d.At(u"B4"), Variant(u"b"));
  // Both the listed cell and its tag cell are filled solid in the left colour.
  for (const char16_t* cell : {u"A1", u"B1", u"A3", u"B3", u"A4", u"B4"}) {
    EXPECT_EQ(d.Fill(cell), kLeftColour) << ToUtf8(cell);
    EXPECT_EQ(d.Pattern(cell), xl::xlSolid) << ToUtf8(cell);
  }
  EXPECT_EQ(d.Pattern(u"A2"), xl::xlNone);
  // The tag column is set to no wrap and top alignment.
  EXPECT_EQ(d.Cell(u"B1:B4").WrapText(), Variant(false));
  EXPECT_EQ(d.Cell(u"B1:B4").VerticalAlignment(), Variant(xl::xlTop));
  EXPECT_TRUE(d.Messages().empty()) << "an empty tag column is not asked about";
  EXPECT_EQ(d.b.state.compare.TagText, u"inOld(a)") << "one area keeps the label of the last comparison";
}

// Without tag or colour options nothing is written; with Sort clear in one area the run also
// writes nothing.
TEST_F(TagFindTest, NothingIsWantedOrTheSortIsClear) {
  {
    SCOPED_TRACE("no option: no walk");
    Duplicates();
    Find();
    EXPECT_EQ(d.At(u"B1"), Variant());
    EXPECT_EQ(d.Pattern(u"A1"), xl::xlNone);
  }
  {
    SCOPED_TRACE("one area with Sort clear: nothing, but CountIndex# empties its scratch columns");
    Desk t;
    t.Put(u"A1", u"R1");
    t.Select(u"A1");
    t.Begin(false);
    t.ItemRows(host::kList1, {{u"$A$1", u"R", 1}});
    t.SideList(host::kList1, {{u"$A$1", u"R1"}});
    t.Tick(u"LocatorLabel");
    t.Tick(u"ColorLeftEnable");
    CmprMark_Find(t.b.state, host::kList1);
    EXPECT_EQ(t.At(u"B1"), Variant());
    EXPECT_EQ(t.Pattern(u"A1"), xl::xlNone);
    // The side-list address column of list 1 is emptied, while the item rows are kept.
    EXPECT_EQ(t.ListCell(host::kList1, 1, items::kSideCellAddr), Variant());
    EXPECT_EQ(t.ListCell(host::kList1, 1, items::kItemText), Variant(u"R")) << "the Item rows stay";
  }
}

// TagLabel wraps a side's name as in<name>(a) or in<name>(b). The names are split at the first
// slash only and the spaces around each are trimmed. With no slash, both sides use the same
// untrimmed text. sameColumn turns the LftOnly/RtOnly names into TopOnly/BotOnly.
TEST(TagLabel, TheNamesAroundTheFirstSlash) {
  const struct {
    const char16_t* names;
    bool sameColumn;
    const char16_t* a;
    const char16_t* b;
  } cases[] = {
      {u"LftOnly/RtOnly", false, u"inLftOnly(a)", u"inRtOnly(b)"},
      {u"LftOnly/RtOnly", true, u"inTopOnly(a)", u"inBotOnly(b)"},
      {u"Old/New", true, u"inOld(a)", u"inNew(b)"},
      {u" Old / New ", false, u"inOld(a)", u"inNew(b)"},
      {u"A/B/C", false, u"inA(a)", u"inB/C(b)"},
      {u" X", false, u"in X(a)", u"in X(b)"},
      {u"", false, u"in(a)", u"in(b)"},
  };
  for (const auto& c : cases) {
    Desk d;
    d.Begin(false);
    d.Dialog(u"TagNames").SetValue(Text(c.names));
    EXPECT_EQ(TagLabel(d.b.state, true, c.sameColumn), c.a) << ToUtf8(c.names);
    EXPECT_EQ(TagLabel(d.b.state, false, c.sameColumn), c.b) << ToUtf8(c.names);
  }
}

TEST_F(TagFindTest, EachSideOfAComparisonTagsItsOwnAreaWithItsLabelAndColour) {
  // The right area selected first: the left one is still side a (list 2, Textbox1).
  d.Select(u"C1:C3,A1:A3");
  d.Begin(false, kCompare);
  d.ItemRows(host::kList2, {{u"$A$2", u"L", 1}});
  d.ItemRows(host::kList1, {{u"$C$3", u"R", 9}});
  d.Tick(u"LocatorLabel");
  d.Tick(u"ColorLeftEnable");
  d.Tick(u"ColorRightEnable");
  host::TextBox1Activate(d.b.state);
  // Side a is tagged from list 2 after Textbox1 is activated; this also sets TagText to that
  // side's label.
  Find(host::kList2);
  EXPECT_EQ(d.b.state.compare.TagText, u"inLftOnly(a)");
  host::TextBox2Activate(d.b.state);
  Find(host::kList1);
  EXPECT_EQ(d.b.state.compare.TagText, u"inRtOnly(b)");
  // In a comparison with LocatorLabel, the tag holds the side's label in the column just right of
  // each listed cell.
  EXPECT_EQ(d.At(u"B2"), Variant(u"inLftOnly(a)"));
  EXPECT_EQ(d.At(u"D3"), Variant(u"inRtOnly(b)"));
  EXPECT_EQ(d.Fill(u"A2"), kLeftColour);
  EXPECT_EQ(d.Fill(u"B2"), kLeftColour);
  EXPECT_EQ(d.Fill(u"C3"), kRightColour);
  EXPECT_EQ(d.Fill(u"D3"), kRightColour);
  // C2 has no listed item, so it gets no fill.
  EXPECT_EQ(d.Pattern(u"C2"), xl::xlNone);
}

TEST_F(TagFindTest, ListedItemsOfOneRowGoIntoOneTagInListOrder) {
  // CountIndex#: the prefix without its no-prefix blank, a range with its second prefix
  // as stored.
  d.Put(u"A1", u"x");
  d.Select(u"A1:A2,C1:C2");
  d.Begin(false, kCompare);
  // Item rows carry an optional end index and a second prefix. Row $A$1 with R, 1 to 5 and prefix
  // R gives "R1-R5". With C and a blank second prefix it gives "C1-5". A blank first prefix with 7
  // gives just "7".
  d.ItemRows(host::kList2, {{u"$A$1", u"R", 1, u"5", u"R"}, {u"$A$1", u"C", 1, u"5", u" "}, {u"$A$2", u" ", 7}});
  d.Tick(u"ListUniques");
  host::TextBox1Activate(d.b.state);
  Find(host::kList2);
  // With ListUniques the tag joins its row's items in list order, so R1-R5 comes before C1-5.
  EXPECT_EQ(d.At(u"B1"), Variant(u"R1-R5,C1-5"));
  EXPECT_EQ(d.At(u"B2"), Variant(u"7"));
}

TEST_F(TagFindTest, ALongListTagsAndColoursEveryRowAndJoinsATagAcrossBlocks) {
  // More list rows than one block of writes; row 1's Items stand first and last in the
  // list, row 2's two Items together outgrow a cell, which keeps what fits.
  constexpr long kRows = 5000;
  // One item of 20000 characters; two of them joined exceed the cell text limit.
  const Text longItem(20000, u'z');
  std::vector<std::pair<Text, Text>> list;
  list.emplace_back(u"$A$1", u"first");
  list.emplace_back(u"$A$2", longItem);
  list.emplace_back(u"$A$2", longItem);
  // Rows 3 through 5000 each get one item named after their row, so any row's tag can be checked
  // by its text.
  for (long r = 3; r <= kRows; ++r) {
    Text address(u"$A$");
    address += vba::NumberText(r);
    Text item(u"i");
    item += vba::NumberText(r);
    list.emplace_back(std::move(address), std::move(item));
  }
  // The last list entry goes back to row 1, so its tag must combine items from the list's two
  // ends.
  list.emplace_back(u"$A$1", u"last");
  d.Put(u"A1", u"x");
  Text selection(u"A1:A");
  selection += vba::NumberText(kRows);
  d.Select(selection);
  d.MainTick(u"CheckBox3");
  d.Begin(true);
  d.SideList(host::kList1, list);
  d.Tick(u"ListUniques");
  d.Tick(u"ColorLeftEnable");
  Find();
  EXPECT_EQ(d.At(u"B1"), Variant(u"first,last"));
  // A tag longer than a cell can hold keeps its first kCellTextLimit characters.
  EXPECT_EQ(d.At(u"B2"), Variant((longItem + u',' + longItem).substr(0, xl::kCellTextLimit)));
  // Rows on both sides of the 4096 mark are checked, so writes that cross from one block to the
  // next are covered.
  EXPECT_EQ(d.At(u"B4097"), Variant(u"i4097"));
  EXPECT_EQ(d.At(u"B5000"), Variant(u"i5000"));
  for (const char16_t* cell : {u"A1", u"B2", u"A4096", u"B4097", u"A5000"}) {
    EXPECT_EQ(d.Fill(cell), kLeftColour) << ToUtf8(cell);
  }
}

// The item rows come out sorted by row, then by column number. Sorting on the address text would
// put $AB$1 ahead of $B$1 and $Z$1.
TEST_F(TagFindTest, CountIndexListsEndInWorksheetOrderByRowThenColumn) {
  // Row 12 column 3 and row 1 column 28 must not tie: row 1 comes first; column AB
  // comes after column Z.
  d.Select(u"A1:AC12");
  d.MainTick(u"CheckBox3");
  d.Begin(false);
  d.ItemRows(host::kList1, {{u"$C$12", u"R", 1}, {u"$AB$1", u"R", 2}, {u"$B$1", u"R", 1}, {u"$Z$1", u"R", 4}});
  d.Tick(u"LocatorLabel");
  Find();
  EXPECT_EQ(d.ListCell(host::kList1, 1, items::kCellAddr), Variant(u"$B$1"));
  EXPECT_EQ(d.ListCell(host::kList1, 2, items::kCellAddr), Variant(u"$Z$1"));
  EXPECT_EQ(d.ListCell(host::kList1, 3, items::kCellAddr), Variant(u"$AB$1"));
  EXPECT_EQ(d.ListCell(host::kList1, 4, items::kCellAddr), Variant(u"$C$12"));
  // The index column moves with its address, so whole rows are reordered.
  EXPECT_EQ(d.ListCell(host::kList1, 4, items::kIndexNum1), Variant(1)) << "rows move whole";
  // The side order column is emptied for the header row 0 and all four item rows.
  for (long r = 0; r <= 4; ++r) EXPECT_EQ(d.ListCell(host::kList1, r, items::kSideOrderNum), Variant()) << r;
  // The tags of one-area duplicates list the duplicated Items only.
  EXPECT_EQ(d.At(u"AD1"), Variant(u"R1"));
  EXPECT_EQ(d.At(u"AD12"), Variant(u"R1"));
}

// B2 holds a value, so the question is asked before tagging.
TEST_F(TagFindTest, ATagColumnThatIsNotEmptyIsClearedOnlyOnYes) {
  for (const int answer : {host::msgbox::kAnswerYes, host::msgbox::kAnswerNo}) {
    SCOPED_TRACE(answer);
    Desk t;
    t.Put(u"A1", u"a");
    t.Put(u"A2", u"a");
    t.Put(u"B2", u"old");
    t.Select(u"A1:A2");
    t.MainTick(u"CheckBox3");
    t.Begin(true);
    t.SideList(host::kList1, {{u"$A$1", u"a"}, {u"$A$2", u"a"}});
    t.Tick(u"LocatorLabel");
    t.Tick(u"ColorLeftEnable");
    t.b.addin.QueueMessageAnswer(answer);
    CmprMark_Find(t.b.state, host::kList1);
    ASSERT_EQ(t.Messages().size(), 1u);
    EXPECT_EQ(t.Messages()[0].prompt, Text(u"(  ): DUPLICATES HAVE BEEN FOUND \"$A$1:$A$2\" worksheet selection.\r\r"
                                           u"You have chosen to put Tag Labels in the area to the right of your "
                                           u"worksheet selection.\r\r") +
                                          kQuestionBody);
    EXPECT_EQ(t.Messages()[0].style, 4);
    // Yes clears B2 and tags both rows; No writes no tags and leaves the tag column unfilled,
    // though A2 is still coloured.
    if (answer == host::msgbox::kAnswerYes) {
      EXPECT_EQ(t.At(u"B1"), Variant(u"a"));
      EXPECT_EQ(t.At(u"B2"), Variant(u"a"));
      EXPECT_EQ(t.Fill(u"B2"), kLeftColour);
    } else {
      EXPECT_EQ(t.At(u"B1"), Variant());
      EXPECT_EQ(t.At(u"B2"), Variant(u"old"));
      EXPECT_EQ(t.Fill(u"A2"), kLeftColour) << "colours up to the area's last column";
      EXPECT_EQ(t.Pattern(u"B2"), xl::xlNone);
    }
  }
}

// In a comparison, a comment box alone in the tag column is enough to raise the question.
// IDcomment changes both the middle and the closing text.
TEST_F(TagFindTest, InAComparisonCommentBoxesAloneRaiseTheQuestion) {
  for (const bool idComment : {true, false}) {
    SCOPED_TRACE(idComment);
    Desk t;
    t.Cell(u"B3").AddComment(u"inOld(a)");
    t.Select(u"A1:A3,D1:D3");
    t.Begin(false, kCompare);
    t.ItemRows(host::kList2, {{u"$A$1", u"a", 1}, {u"$A$1", u"b", 1}, {u"$A$2", u"c", 1}});
    t.Tick(u"LocatorLabel");
    t.Tick(u"IDcomment", idComment);
    t.b.addin.QueueMessageAnswer(host::msgbox::kAnswerYes);
    host::TextBox1Activate(t.b.state);
    CmprMark_Find(t.b.state, host::kList2);
    ASSERT_EQ(t.Messages().size(), 1u);
    const Text prompt = t.Messages()[0].prompt;
    EXPECT_EQ(prompt.rfind(u"( COMPARE 2/Uniques ): UNIQUE ITEMS HAVE BEEN FOUND \"inLftOnly(a)\" worksheet "
                           u"selection.\r\rYou have chosen to put Tag Labels in the area to the right of your "
                           u"\"inLftOnly(a)\" worksheet selection.\r\rBut cells in the area to the right of this "
                           u"selection are not all empty",
                           0),
              0u);
    // The comment-box wording appears in the middle of the question only when comment tags are
    // wanted.
    EXPECT_EQ(prompt.find(u" (and/or they have Comment Boxes). Typically") != Text::npos, idComment);
    const Text closing = idComment ? u"Because you have chosen to place Comment Box Tags, the existing Comment Boxes "
                                     u"Tags WILL be erased if you choose YES now."
                                   : u"Note: Because you have NOT chosen to place Comment Box Tags, the existing "
                                     u"Comment Boxes Tags will be NOT be erased if you choose YES now.";
    EXPECT_EQ(prompt.substr(prompt.size() - closing.size()), closing);
    // The old comment goes only when comment tags are wanted; then each tagged cell gets
    // one comment holding the label, sized to its text.
    EXPECT_EQ(t.Cell(u"B3").Comment().has_value(), !idComment);
    EXPECT_EQ(t.Cell(u"B1").Comment().has_value(), idComment);
    if (idComment) {
      EXPECT_EQ(t.Cell(u"B1").Comment()->Text(), u"inLftOnly(a)");
      EXPECT_TRUE(t.Cell(u"B1").Comment()->AutoSize());
      EXPECT_EQ(t.Sheet().Comments().size(), 2u) << "B1 and B2, one each";
    }
  }
}

// A merged cell in the tag column stops all tags, even in rows above it, but the listed cells are
// still coloured.
TEST_F(TagFindTest, AMergedCellInTheTagColumnStopsTheTagsButNotTheColours) {
  Duplicates();
  d.Cell(u"B4:B5").Merge();
  d.Tick(u"LocatorLabel");
  d.Tick(u"ColorLeftEnable");
  d.Ok();
  Find();
  ASSERT_EQ(d.Messages().size(), 1u);
  EXPECT_EQ(
      d.Messages()[0].prompt,
      u"( Null ): There is a merged cell in the TAG destination area. This process will not place TAGS into "
      u"merged cells.\r\rTAGGING is INCOMPLETE. Any previously existing content in the TAG destination area could "
      u"not be cleared. Processing will continue, but do NOT depend on the resulting TAGS to represent the "
      u"complete final results.\r\rPlease unmerge the offending cell. Consider umerging all cells. Quillary's "
      u"\"Paint Table Format\" will unmerge cells.\r\r");
  // This report uses a different style number from the question (4 above).
  EXPECT_EQ(d.Messages()[0].style, 64);
  EXPECT_EQ(d.At(u"B1"), Variant());
  EXPECT_EQ(d.Fill(u"A1"), kLeftColour);
  EXPECT_EQ(d.Pattern(u"B1"), xl::xlNone);
}

// Choosing the no-colour value removes the existing fill from listed cells only.
TEST_F(TagFindTest, TheNoColourChoiceRemovesTheFill) {
  Duplicates();
  // All four cells start with a green fill, so A2, which is not listed, shows the fill kept.
  d.Cell(u"A1:A4").Interior().SetColor(0x00FF00);
  d.Dialog(u"ColorLeftSelect").SetBackColor(kNoColour);
  d.Tick(u"ColorLeftEnable");
  Find();
  EXPECT_EQ(d.Pattern(u"A1"), xl::xlNone);
  EXPECT_EQ(d.Pattern(u"A2"), xl::xlSolid) << "a row without duplicates keeps its fill";
}

TEST_F(TagFindTest, TheBreakKeyKeepsTheMarksWrittenSoFar) {
  Duplicates();
  d.Tick(u"LocatorLabel");
  // The second queued break answer stops the run, so only the first list row ($A$1, a) is tagged.
  // B1 therefore holds "a" rather than "a,b".
  d.b.addin.QueueBreakAnswer(u"NoBreak");
  d.b.addin.QueueBreakAnswer(u"6");
  Find();
  EXPECT_TRUE(d.b.state.request.progress.UserAbort);
  EXPECT_EQ(d.At(u"B1"), Variant(u"a")) << "row 1 of the list";
  EXPECT_EQ(d.At(u"B3"), Variant()) << "row 2 of the list is not reached";
}

// Each case runs both sides and expects at most one warning. A warning comes when the left area
// touches the right one on shared rows, or when an area ends at the sheet's last column. Areas
// that touch without a common row, or that have a column between them, give none.
TEST_F(TagFindTest, WarningsOfTheSheetEndAndOfNeighbouringAreas) {
  const struct {
    const char* what;
    const char16_t* areas;
    bool summary;
    const char16_t* warning;  // the one warning of the two calls, after the title
  } cases[] = {
      {"touching, sharing rows", u"C1:D9,E3:F5", false,
       u"Because the left selection abuts against the selection at the right (without an unselected column between "
       u"them), you will not be able to place Result Tags for the \"inLftOnly(a)\" selection.\r\rThe optional Summary "
       u"Report will also NOT show Tags next to listed Items for the \"inLftOnly(a)\" selection. However, you can "
       u"place your own Tags into the Summary Report."},
      {"touching, no common row", u"C1:D9,E20:F25", false, nullptr},
      {"one column apart, no report", u"C1:D9,F1:G9", false, nullptr},
      {"at the sheet's end", u"XFA1:XFD2,A1:A2", false,
       u"Because the \"inRtOnly(b)\" selection abuts against the right end of the worksheet, you will not be able to "
       u"place Result Tags for the \"inRtOnly(b)\" selection.\r\rThe optional Summary Report will also NOT show Tags "
       u"next to listed Items for the \"inRtOnly(b)\" selection. However, you can place your own Tags into the "
       u"Summary Report."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Desk t;
    t.Select(c.areas);
    t.Begin(false, kCompare);
    // AreaOfSide finds each side's area whatever the selection order, so each list points at the
    // first cell of its own side.
    const xl::Range sel = Selection(t.b.state);
    const Text left = sel.Areas(AreaOfSide(sel, true)).Cells(1, 1).Address();
    const Text right = sel.Areas(AreaOfSide(sel, false)).Cells(1, 1).Address();
    t.ItemRows(host::kList2, {{left, u"a", 1}});
    t.ItemRows(host::kList1, {{right, u"b", 1}});
    t.Tick(u"LocatorLabel");
    // Ok is called only where a warning is expected.
    if (c.warning) t.Ok();
    host::TextBox1Activate(t.b.state);
    CmprMark_Find(t.b.state, host::kList2);
    host::TextBox2Activate(t.b.state);
    CmprMark_Find(t.b.state, host::kList1);
    ASSERT_EQ(t.Messages().size(), c.warning ? 1u : 0u);
    if (c.warning) {
      EXPECT_EQ(t.Messages()[0].prompt, Text(u"( COMPARE 2/Uniques ): ") + c.warning);
      EXPECT_EQ(t.Messages()[0].style, 64);
    }
  }
}

// The sheet-end warning appears even though no list rows were set.
TEST_F(TagFindTest, TheSheetEndWarningComesWithoutListRowsToo) {
  d.Select(u"XFD1:XFD3");
  d.MainTick(u"CheckBox3");
  d.Begin(true);
  d.Ok();
  Find();
  ASSERT_EQ(d.Messages().size(), 1u);
  // Only the opening of the warning is checked, through rfind at position 0.
  EXPECT_EQ(d.Messages()[0].prompt.rfind(u"(  ): Because the \"$XFD$1:$XFD$3\" selection abuts against the right end "
                                         u"of the worksheet",
                                         0),
            0u);
}

// The report-sheet name stored in the caption names a sheet that is not in the workbook; tagging
// must still finish.
TEST_F(TagFindTest, ARemberedReportNameOfAMissingSheetIsNoError) {
  Duplicates();
  d.Tick(u"LocatorLabel");
  d.b.forms.mailBox.Item(u"shtDiffRpt").SetCaption(u"Gone-Expanded1");
  EXPECT_NO_THROW(Find());
  EXPECT_EQ(d.At(u"B1"), Variant(u"a,b"));
}

}  // namespace
}  // namespace quillary::compare
