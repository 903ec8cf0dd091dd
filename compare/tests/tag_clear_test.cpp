/*
 * Tests CmprMark_Clear, which handles old tags and comment boxes in the column to the right of a
 * selection when a run has nothing to tag there. Each case builds a Desk and fills cells. It
 * selects areas, calls Begin, ticks dialog options and queues message-box answers before the call.
 * It then checks the prompts shown and what is left in the cells. Select comes before Begin, and
 * ticks and queued answers come after it, in every test.
 */
#include <gtest/gtest.h>

#include "compare/tagging.h"
#include "compare/tests/desk.h"

namespace quillary::compare {
namespace {

// Run name passed to Begin for two-selection comparisons; the comparison prompts open with it in
// parentheses.
constexpr char16_t kCompare[] = u"COMPARE 2/Uniques";

// Exact question expected when A1:A3 holds no duplicates but the column to its right is not empty;
// the list is named by its absolute address.
constexpr char16_t kDuplicatesQuestion[] =
    u"(  ): NO DUPLICATES WERE FOUND in list $A$1:$A$3.\r\rYou have chosen \"Dups:Tag & Rprt\" for a single selection "
    u"and that selection has NO Duplicate Items.\r\rBut cells in the area to the right of this selection are not all "
    u"empty. Typically, if those cells hold Tags as the result of a previous Duplicates Result, choose \"YES\" to "
    u"remove them from this Duplicates Result. But if they are not previously placed Tags, choose \"NO\" for now, and "
    u"then insert an empty column to receive Tags (Right-click the column identifier letter and \"Insert\").\r\rThere "
    u"are no existing Comment Box Tags to the right of your selection.";

// Fixture with one shared Desk; tests that loop build a fresh Desk per case instead, so no state
// leaks between answers.
class TagClearTest : public ::testing::Test {
 protected:
  // Duplicates of A1:A3 with an empty result list, tags wanted.
  void Duplicates() {
    d.Select(u"A1:A3");
    d.Begin(true);
    d.Tick(u"LocatorLabel");
  }
  // CmprMark_Clear takes a Text, so the view is copied; list 1 is the default because
  // one-selection runs use it.
  void Clear(TextView list = host::kList1) { CmprMark_Clear(d.b.state, Text(list)); }

  Desk d;
};

TEST_F(TagClearTest, OldTagsBesideAnAreaWithoutDuplicatesGoOnlyOnYes) {
  // Both answers run on the same sheet layout so that only the answer decides whether B2 is
  // emptied.
  for (const int answer : {host::msgbox::kAnswerYes, host::msgbox::kAnswerNo}) {
    SCOPED_TRACE(answer);
    Desk t;
    t.Put(u"B2", u"old");
    t.Put(u"C2", u"beyond");
    t.Select(u"A1:A3");
    t.Begin(true);
    t.Tick(u"LocatorLabel");
    // The single queued answer is consumed by the single question asserted below.
    t.b.addin.QueueMessageAnswer(answer);
    CmprMark_Clear(t.b.state, host::kList1);
    ASSERT_EQ(t.Messages().size(), 1u);
    EXPECT_EQ(t.Messages()[0].prompt, kDuplicatesQuestion);
    EXPECT_EQ(t.Messages()[0].style, 4);
    // Yes empties B2; No leaves the old value in place.
    EXPECT_EQ(t.At(u"B2"), answer == host::msgbox::kAnswerYes ? Variant() : Variant(u"old"));
    // C2 lies beyond the tag column, so it keeps its value whichever answer is given.
    EXPECT_EQ(t.At(u"C2"), Variant(u"beyond"));
  }
}

// Every case here must end without any message and leave B1's value and comment box as they were.
TEST_F(TagClearTest, NothingToDoEndsSilently) {
  const struct {
    const char* what;
    bool listHasItems;
    bool tagsWanted;
    bool filled;   // the tag column holds a value
    bool comment;  // a comment box alone in the tag column
    const char16_t* areas;
  } cases[] = {
      {"duplicates were found", true, true, true, false, u"A1:A3"},
      {"no tag wanted", false, false, true, false, u"A1:A3"},
      {"an empty tag column", false, true, false, false, u"A1:A3"},
      {"a comment box alone (duplicates count values only)", false, true, false, true, u"A1:A3"},
      {"several areas", false, true, true, false, u"A1:A3,D1:D3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Desk t;
    if (c.filled) t.Put(u"B1", u"old");
    if (c.comment) t.Cell(u"B1").AddComment(u"old");
    t.Select(c.areas);
    t.Begin(true);
    // The run found a duplicate: its fault text says so.
    if (c.listHasItems) t.b.state.request.FaultMsg = u" Duplicate";
    if (c.tagsWanted) t.Tick(u"LocatorLabel");
    CmprMark_Clear(t.b.state, host::kList1);
    EXPECT_TRUE(t.Messages().empty());
    EXPECT_EQ(t.At(u"B1"), c.filled ? Variant(u"old") : Variant());
    // A comment box alone does not raise the question in a duplicates run, so it survives.
    EXPECT_EQ(t.Cell(u"B1").Comment().has_value(), c.comment);
  }
}

// Each comparison side clears only the comment boxes beside its own area, after the side's
// question is answered Yes.
TEST_F(TagClearTest, AComparisonSideWithoutUniquesClearsItsCommentBoxes) {
  // Step 5 is the left side (Textbox1 empty), step 7 the right one.
  for (const int step : {5, 7}) {
    SCOPED_TRACE(step);
    Desk t;
    t.Cell(u"B2").AddComment(u"inLeft(a)");
    t.Cell(u"E2").AddComment(u"inRight(b)");
    t.Select(u"D1:D3,A1:A3");
    t.Begin(false, kCompare);
    // The step number is cast straight to the stage enum; the comment above says which side each
    // step stands for.
    t.b.state.compare.CompareStep = static_cast<host::CompareStage>(step);
    // Spaces around the names are dropped in the label: " Left / Right " yields inLeft(a) and
    // inRight(b).
    t.Dialog(u"TagNames").SetValue(Text(u" Left / Right "));
    t.Tick(u"LocatorLabel");
    t.Tick(u"IDcomment");
    t.b.addin.QueueMessageAnswer(host::msgbox::kAnswerYes);
    // The left side (step 5) uses list 2 and the right side (step 7) uses list 1.
    CmprMark_Clear(t.b.state, step == 5 ? host::kList2 : host::kList1);
    const Text label = step == 5 ? u"inLeft(a)" : u"inRight(b)";
    // The side's label is stored in TagText, so later prompts and tags can use it.
    EXPECT_EQ(t.b.state.compare.TagText, label);
    ASSERT_EQ(t.Messages().size(), 1u);
    const Text prompt = t.Messages()[0].prompt;
    // rfind with position 0 only matches at the start, so this checks the prompt's opening text
    // and ignores its ending.
    EXPECT_EQ(prompt.rfind(u"( COMPARE 2/Uniques ): NO UNIQUE ITEMS WERE FOUND in list " + label +
                               u".\r\rYou have chosen to compare two selections and the selection \"" + label +
                               u"\" has NO unique Items.\r\rBut cells in the area to the right of this selection are "
                               u"not all empty (and/or they have Comment Boxes). Typically, if those cells hold Tags "
                               u"as the result of a previous Comparison Result",
                           0),
              0u);
    // B2 sits beside the left area and E2 beside the right one; each loses its comment only on its
    // own step.
    EXPECT_EQ(t.Cell(u"B2").Comment().has_value(), step != 5);
    EXPECT_EQ(t.Cell(u"E2").Comment().has_value(), step != 7);
  }
}

// When the tag column cannot be used, a notice names the area and nothing is cleared. The two
// cases are a selection in the sheet's last column and a left area (A1:B3) whose right neighbour
// starts in column C.
TEST_F(TagClearTest, AreasThatCannotHoldTagsAreNamedInsteadOfCleared) {
  const struct {
    const char* what;
    const char16_t* areas;
    bool compare;
    const char16_t* notice;
  } cases[] = {
      {"duplicates at the sheet's end", u"XFD1:XFD2", false,
       u"(  ): NO DUPLICATES WERE FOUND in list $XFD$1:$XFD$2.\n\nYou have chosen \"Dups:Tag & Rprt\" for a single "
       u"selection and that selection has NO Duplicate Items.\r\rThere are NO PREVIOUS TAG RESULTS to clear in the "
       u"column to the right because selection \"$XFD$1:$XFD$2\" abuts against the right end of the worksheet."},
      {"a left side touching the right one", u"A1:B3,C2:C9", true,
       u"( COMPARE 2/Uniques ): NO UNIQUE ITEMS WERE FOUND in list inLftOnly(a).\n\nYou have chosen to compare two "
       u"selections and the selection \"inLftOnly(a)\" has NO unique Items.\r\rWILL NOT CLEAR any previous Tag "
       u"results in the column to the right because selection \"inLftOnly(a)\" either abuts the other selection to "
       u"the right or it abuts against the right end of the worksheet."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Desk t;
    t.Select(c.areas);
    t.Begin(true, c.compare ? kCompare : u"Null");
    t.b.state.compare.CompareStep = host::CompareStage::kClearLeftTags;
    t.Tick(u"LocatorLabel");
    // C1 is filled after Begin and must still hold its value after the call.
    t.Put(u"C1", u"old");
    t.Ok();
    CmprMark_Clear(t.b.state, host::kList2);
    ASSERT_EQ(t.Messages().size(), 1u);
    EXPECT_EQ(t.Messages()[0].prompt, c.notice);
    // A notice has a different style number from the question checked in the tests above.
    EXPECT_EQ(t.Messages()[0].style, 0);
    EXPECT_EQ(t.At(u"C1"), Variant(u"old"));
  }
}

// With a merged block at the top left, values are cleared in C1:C3 only, so C4 keeps its value.
// Comment boxes are cleared in column D across all four rows, while D1's value stays.
TEST_F(TagClearTest, AMergedTopLeftBlockShiftsTheClearingColumnButNotTheCommentColumn) {
  // A1:C4 with A1:B2 merged: the column cleared is C1:C3; comments go in D1:D4.
  for (const char16_t* c : {u"C1", u"C3", u"C4", u"D1"}) d.Put(c, u"old");
  d.Cell(u"D4").AddComment(u"old");
  d.Cell(u"A1:B2").Merge();
  d.Select(u"A1:C4");
  d.Begin(true);
  d.Tick(u"LocatorLabel");
  d.Tick(u"IDcomment");
  d.b.addin.QueueMessageAnswer(host::msgbox::kAnswerYes);
  Clear();
  EXPECT_EQ(d.At(u"C1"), Variant());
  EXPECT_EQ(d.At(u"C3"), Variant());
  EXPECT_EQ(d.At(u"C4"), Variant(u"old"));
  EXPECT_EQ(d.At(u"D1"), Variant(u"old"));
  EXPECT_FALSE(d.Cell(u"D4").Comment().has_value());
}

// A merged cell in the tag column stops the clearing even after Yes, and a second message reports
// it.
TEST_F(TagClearTest, AMergedCellInTheClearingColumnIsReported) {
  d.Put(u"B1", u"old");
  d.Cell(u"B3:B4").Merge();
  Duplicates();
  d.b.addin.QueueMessageAnswer(host::msgbox::kAnswerYes);
  d.Ok();
  Clear();
  // The first message is the tag-column question; the second is the merge report.
  ASSERT_EQ(d.Messages().size(), 2u);
  EXPECT_EQ(d.Messages()[1].prompt,
            u"( Null ): There is a MERGED CELL in the TAG destination area. Any previous existing content could not be "
            u"cleared in the TAG destination area.\r\rTAGGING is INCOMPLETE. Processing will continue, but do NOT "
            u"depend on the resulting TAGS to represent the complete final results.\r\rPlease unmerge the offending "
            u"cell. Consider umerging all cells. Quillary's \"Paint Table Format\" will unmerge cells.\r\r");
  // B1 keeps its value because nothing in the column is cleared once a merged cell is found.
  EXPECT_EQ(d.At(u"B1"), Variant(u"old"));
}

}  // namespace
}  // namespace quillary::compare
