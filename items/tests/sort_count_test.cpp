/*
 * Drives the sort-and-count step through CountFixture and checks what it leaves behind. Each test
 * starts a request with Begin, which takes the IgnoreIndex choice and optionally a mode. It then
 * fills the list with Indexed rows (prefix plus index number) or Plain rows, or gathers a cell,
 * and runs the step with Run, which returns a CountResult, or with Count. Most checks read the
 * SideItem column, the count text, the fault fields and the display text. ExpandLimitTest repeats
 * the expansion on a 65,536-row sheet to reach the Item limit.
 */
#include "items/sort_count.h"

#include <gtest/gtest.h>

#include <string>

#include "items/gather.h"
#include "items/tests/count_fixture.h"
#include "platform/excel/memory/memory.h"
#include "platform/runtime/tests/expect_error.h"

namespace quillary::items {
namespace {

using Texts = std::vector<Text>;

// Adds nothing to CountFixture; the tests use its helpers and its `b` state directly.
class SortCountTest : public CountFixture {};

// Range style 1 writes the short form (R1-3) and style 2 repeats the prefix (R1-R3). The count is
// the number of rows covered, so R1-3 plus R5 gives 4.
TEST_F(SortCountTest, RunsAreJoinedIntoRanges) {
  const struct {
    Texts items;
    int rangeStyle;
    Texts side;
    const char16_t* count;
  } cases[] = {
      {{u"R1", u"R2", u"R3", u"R5"}, 1, {u"R1-3", u"R5"}, u"4"},
      {{u"R1", u"R2", u"R3", u"R5"}, 2, {u"R1-R3", u"R5"}, u"4"},
      {{u"R1-3", u"R4-6"}, 1, {u"R1-6"}, u"6"},
      {{u"R1-R3", u"R4-R6"}, 2, {u"R1-R6"}, u"6"},
      {{u"R1-R3", u"R4"}, 2, {u"R1-R4"}, u"4"},
      {{u"R1-3", u"R4"}, 1, {u"R1-4"}, u"4"},
      {{u"R5", u"R1-R2", u"R3"}, 2, {u"R1-R3", u"R5"}, u"4"},
      // Groups come in the order the distinct values were met; rows within by number.
      {{u"R5", u"R1", u"Door", u"R2"}, 1, {u"R1-2", u"R5", u"Door"}, u"4"},
      {{u"3", u"1", u"2", u"9"}, 1, {u"1-3", u"9"}, u"4"},
      // Groups are case-sensitive.
      {{u"r1", u"R2"}, 1, {u"r1", u"R2"}, u"2"},
      {{u"R1"}, 1, {u"R1"}, u"1"},
  };
  for (const auto& c : cases) {
    // Begin runs once per case, so each case starts from fresh state rather than the previous
    // case's sheet.
    Begin(false);
    Indexed(c.items);
    b.state.items.RangeStyle = c.rangeStyle;
    EXPECT_EQ(Run(), CountResult::kDone);
    // The first Item is streamed so a failing case can be told apart in the output.
    EXPECT_EQ(Column(kSideItem), c.side) << ToUtf8(c.items.front());
    EXPECT_EQ(b.state.items.ItemCountText, c.count) << ToUtf8(c.items.front());
    // An empty FaultMsg shows that joining runs, even across ranges already written, raises no
    // fault.
    EXPECT_EQ(b.state.request.FaultMsg, u"");
  }
}

// Groups far longer than the rows the walk reads at a time, met in shuffled order: the
// runs join across the reads, and every single row followed by another in its group is
// marked.
TEST_F(SortCountTest, LongGroupsJoinAcrossTheRowsReadAtATime) {
  Begin(false);
  Texts items;
  // 7919 shares no factor with 6000 (2^4·3·5^3), so i·7919 mod 6000 visits every residue once and
  // n runs through 1..6000 in scrambled order.
  for (long i = 0; i < 6000; ++i) {
    const long n = (i * 7919) % 6000 + 1;  // 1 to 6000, each once
    // Leaving out R4500 splits the R group into R1-4499 and R4501-6000.
    if (n != 4500) items.push_back(Text(u"R").append(FromUtf8(std::to_string(n))));
    // i%600==1 holds for i = 1, 601, …, 5401, giving C1 to C10 scattered among the R rows.
    if (i % 600 == 1) items.push_back(Text(u"C").append(FromUtf8(std::to_string(i / 600 + 1))));
  }
  items.push_back(u"C20-C25");
  Indexed(items);
  b.state.items.RangeStyle = 1;
  EXPECT_EQ(Run(), CountResult::kDone);
  EXPECT_EQ(Column(kSideItem), (Texts{u"R1-4499", u"R4501-6000", u"C1-10", u"C20-C25"}));
  // 5999 R rows plus 10 C rows plus the 6 that C20-C25 covers make 6015.
  EXPECT_EQ(b.state.items.ItemCountText, u"6015");
  long marked = 0;
  // Counts rows whose kIndexNum2 is not empty; of the 6010 rows, exactly one is expected to stay
  // unmarked.
  for (long r = 1; r <= static_cast<long>(items.size()); ++r) marked += Cell(r, kIndexNum2).Value().IsEmpty() ? 0 : 1;
  EXPECT_EQ(marked, static_cast<long>(items.size()) - 1) << "all but the last single row of a group";
}

// More SideItems than one block of them holds: a full block is written, a row joins
// onto the SideItem written last before it, and the next block holds only its own.
TEST_F(SortCountTest, SideItemsOverSeveralBlocks) {
  Begin(false);
  Texts items, side;
  // R1, R3, …, R9999: 5000 odd numbers, none adjacent, so each is its own SideItem.
  for (long k = 1; k <= 5000; ++k) {
    items.push_back(u"R" + Num(2 * k - 1));
    side.push_back(u"R" + Num(2 * k - 1));
  }
  // R8192 and R8193 join R8191, the 4096th SideItem, which went onto the sheet with its
  // full block; the next block starts at R8195.
  items.push_back(u"R8192");
  // The 4096th SideItem is R(2·4096−1) = R8191. With R8192 added it reaches R8193, so that entry
  // becomes R8191-8193 and the separate R8193 entry goes away.
  side[4095] = u"R8191-8193";
  side.erase(side.begin() + 4096);
  Indexed(items);
  b.state.items.RangeStyle = 1;
  EXPECT_EQ(Run(), CountResult::kDone);
  EXPECT_EQ(Column(kSideItem), side);
  // The 5000 odd rows plus R8192 make 5001.
  EXPECT_EQ(b.state.items.ItemCountText, u"5001");
}

// Count is called instead of Run, so only the marks and the side list are checked, not the result
// code.
TEST_F(SortCountTest, SingleRowsKeepTheirMarkOutsideCompare) {
  Begin(false);
  Indexed({u"R1", u"R3"});
  Count();
  // The first row, a single R1 followed by R3, gets "1" in kIndexNum2; the last row gets no mark.
  EXPECT_EQ(CellText(Cell(1, kIndexNum2)), u"1") << "a single row followed by another reads as 1-1";
  EXPECT_TRUE(Cell(2, kIndexNum2).Value().IsEmpty());

  // The same rows under the COMPARE mode at the left-uniques stage: the SideItems are unchanged,
  // but no mark remains.
  Begin(false, u"COMPARE 2/Uniques");
  b.state.compare.CompareStep = host::CompareStage::kLeftUniques;
  Indexed({u"R1", u"R3"});
  Count();
  EXPECT_TRUE(Cell(1, kIndexNum2).Value().IsEmpty()) << "COMPARE clears the mark again";
  EXPECT_EQ(Column(kSideItem), (Texts{u"R1", u"R3"}));
}

// checkbox2 turns ExpandRanges on, so each range is written out one number per SideItem. The count
// equals the number of SideItems written.
TEST_F(SortCountTest, ExpandRangesWritesEveryNumber) {
  const struct {
    Texts items;
    Texts side;
    const char16_t* count;
  } cases[] = {
      {{u"R2-R4"}, {u"R2", u"R3", u"R4"}, u"3"},
      {{u"R7", u"R2-4"}, {u"R2", u"R3", u"R4", u"R7"}, u"4"},
      {{u"R1", u"R3-R5", u"X"}, {u"R1", u"R3", u"R4", u"R5", u"X"}, u"5"},
      // Index numbers beyond single precision print as plain digits.
      {{u"R99999999999998-R100000000000000"}, {u"R99999999999998", u"R99999999999999", u"R100000000000000"}, u"3"},
      {{u"R16777215-R16777217"}, {u"R16777215", u"R16777216", u"R16777217"}, u"3"},
  };
  for (const auto& c : cases) {
    Begin(false);
    Main(u"checkbox2").SetValue(true);
    Indexed(c.items);
    b.state.items.RangeStyle = 2;
    EXPECT_EQ(Run(), CountResult::kDone);
    EXPECT_EQ(Column(kSideItem), c.side) << ToUtf8(c.items.front());
    EXPECT_EQ(b.state.items.ItemCountText, c.count) << ToUtf8(c.items.front());
  }
}

// 99999999999999 exceeds the 32-bit range, so the count text shows the 64-bit total of the one
// range.
TEST_F(SortCountTest, WideRangesCountInSixtyFourBits) {
  Begin(false);
  Indexed({u"R1-R99999999999999"});
  Count();
  EXPECT_EQ(b.state.items.ItemCountText, u"99999999999999");
  EXPECT_EQ(Column(kSideItem), (Texts{u"R1-R99999999999999"}));
}

// Each range alone, 8·10^18, fits under 2^63−1. Their sum, 1.6·10^19, does not, and the count text
// holds the signed 64-bit maximum instead of wrapping.
TEST_F(SortCountTest, ACountPastSixtyFourBitsStaysAtTheLargest) {
  // Only rows written directly hold such numbers: a gathering refuses them.
  Begin(false);
  Indexed({u"A1-A8000000000000000000", u"B1-B8000000000000000000"});
  EXPECT_EQ(Run(), CountResult::kDone);
  EXPECT_EQ(b.state.items.ItemCountText, u"9223372036854775807");
}

// CheckBox9 is set for every case. The fault is reported with the Item that repeats, and the
// display wraps the two clashing Items in the Quilet markers.
TEST_F(SortCountTest, DuplicatesAndPrefixFaultsStopTheWalk) {
  const struct {
    Texts items;
    const char16_t* faultMsg;
    const char16_t* faultItem;
    const char16_t* display;
  } cases[] = {
      {{u"R1-R5", u"R3"}, u" Duplicate", u"R3", u" Quilet> R1-R5, R3 <Quilet"},
      {{u"R3", u"R1-R5"}, u" Duplicate", u"R3", u" Quilet> R1-R5, R3 <Quilet"},
      {{u"R2", u"R2-R4"}, u" Duplicate", u"R2", u" Quilet> R2, R2 <Quilet"},
      {{u"R4", u"R2-R4"}, u" Duplicate", u"R4", u" Quilet> R2-R4, R4 <Quilet"},
      {{u"ABC", u"ABC"}, u" Duplicate", u"ABC", u" Quilet> ABC, ABC <Quilet"},
      {{u"7", u"7"}, u" Duplicate", u" 7", u" Quilet> 7, 7 <Quilet"},
      {{u"R1", u"R"}, u"Prefix with and without Index#", u"R", u" Quilet> R1, R <Quilet"},
      // The walk stops at the fault: the later group is not listed.
      {{u"R1", u"R1", u"X1"}, u" Duplicate", u"R1", u" Quilet> R1, R1 <Quilet"},
  };
  // A numeric duplicate is reported with a leading space (" 7"), while text Items are reported as
  // they are.
  for (const auto& c : cases) {
    Begin(false);
    Main(u"CheckBox9").SetValue(true);
    Indexed(c.items);
    EXPECT_EQ(Run(), CountResult::kDone);
    EXPECT_EQ(b.state.request.FaultMsg, c.faultMsg) << ToUtf8(c.items.front());
    EXPECT_EQ(b.state.request.FaultItem, c.faultItem) << ToUtf8(c.items.front());
    EXPECT_EQ(b.state.request.DisplayText, c.display) << ToUtf8(c.items.front());
  }
  // The later group was never reached.
  EXPECT_EQ(Column(kSideItem), (Texts{u"R1"}));
}

TEST_F(SortCountTest, LongItemsAreFoundByTheirStartAndConfirmedWhole) {
  // Both texts are 301 characters and differ only in the last one, so telling them apart needs the
  // whole text, not just its start.
  const Text one = Text(300, u'x') + u"a";
  const Text two = Text(300, u'x') + u"b";
  Begin(false);
  Indexed({u"a" + two, u"a" + one, u"a" + two});
  EXPECT_EQ(Run(), CountResult::kDone);
  EXPECT_EQ(b.state.request.FaultMsg, u" Duplicate");
  EXPECT_EQ(b.state.request.FaultItem, u"a" + two);
  // Only the repeated long Item appears in the side list; the first copy met is the one listed.
  EXPECT_EQ(Column(kSideItem), (Texts{u"a" + two}));
}

TEST_F(SortCountTest, LongPrefixesSharingTheirFirst254Characters) {
  // Equal in their first 290 characters; they differ after them, or only in case.
  // CheckBox5 sets the case of the search by the first characters only: the whole
  // prefix is confirmed case-sensitively either way.
  const Text p(290, u'p');
  // upper differs from a only in the case of its last letter, and upperStart differs from a only
  // in its first letter's case.
  const Text a = p + u"a", b2 = p + u"b", upper = p + u"A";
  const Text upperStart = Text(u"P").append(a.substr(1));
  // Both settings of CheckBox5 must give the same side list and count, because the whole prefix is
  // compared case-sensitively either way.
  for (bool matchCase : {false, true}) {
    SCOPED_TRACE(matchCase);
    Begin(false);
    Main(u"CheckBox5").SetValue(matchCase);
    Indexed({b2 + u"4", a + u"2", upperStart + u"1", a + u"1", upper + u"3", b2 + u"5", a + u"9"});
    EXPECT_EQ(Run(), CountResult::kDone);
    EXPECT_EQ(b.state.request.FaultMsg, u"");
    // Groups follow the order their prefixes were first met (b2, a, upperStart, upper). Within a
    // group the numbers are joined into runs.
    EXPECT_EQ(Column(kSideItem), (Texts{b2 + u"4-5", a + u"1-2", a + u"9", upperStart + u"1", upper + u"3"}));
    EXPECT_EQ(b.state.items.ItemCountText, u"7");
  }
}

// A fault left over from before the step blocks it in both IgnoreIndex settings.
TEST_F(SortCountTest, PendingFaultSkipsTheCount) {
  for (const bool ignoreIndex : {false, true}) {
    Begin(ignoreIndex);
    Indexed({u"R3", u"R1"});
    WriteText(Cell(1, kSideItem), u"old");
    b.state.request.FaultMsg = u"Has More Than 1 Hyphen";
    b.state.request.FaultItem = u"R1-2-3";
    EXPECT_EQ(Run(), CountResult::kDone);
    // Row 1 still holds the R3 Item split into prefix "R" and number 3, which shows the rows were
    // not sorted.
    EXPECT_EQ(CellText(Cell(1, kItemText)), u"R");
    EXPECT_EQ(Cell(1, kIndexNum1).Value(), Variant(3.0)) << "not sorted";
    EXPECT_EQ(Column(kSideItem), (Texts{u"old"}));
    // IgnoreIndex shows the fault Item bare, while indexed lists wrap it in the Quilet markers.
    EXPECT_EQ(b.state.request.DisplayText, ignoreIndex ? u"R1-2-3" : u" Quilet> R1-2-3 <Quilet");
    EXPECT_EQ(b.state.request.FaultMsg, u"Has More Than 1 Hyphen");
  }
}

// With no rows, the step clears the display, empties the window and reports a count of "0".
TEST_F(SortCountTest, EmptyList) {
  Begin(false);
  b.state.request.ActiveWndw->SetValue(u"old");
  EXPECT_EQ(Run(), CountResult::kDone);
  EXPECT_EQ(b.state.request.DisplayText, u"");
  EXPECT_EQ(Window(), u"");
  EXPECT_EQ(b.state.items.ItemCountText, u"0");
}

// With IgnoreIndex and CheckBox3, A and a sort next to each other and are both reported as
// duplicates. This implies the sort and the duplicate test do not tell case apart.
TEST_F(SortCountTest, IgnoreIndexSortCollectsTheDuplicates) {
  Begin(true);
  Main(u"CheckBox3").SetValue(true);
  Plain({u"b", u"A", u"a", u"c"});
  EXPECT_EQ(Run(), CountResult::kDone);
  EXPECT_EQ(Column(kItemText), (Texts{u"A", u"a", u"b", u"c"}));
  EXPECT_EQ(Column(kSideOrderNum), (Texts{u"2", u"3"}));
  // The side columns give each duplicate's order number and its absolute cell address alongside
  // the Item.
  EXPECT_EQ(Column(kSideCellAddr), (Texts{u"$A$2", u"$A$3"}));
  EXPECT_EQ(Column(kSideItem), (Texts{u"A", u"a"}));
  EXPECT_EQ(b.state.request.FaultMsg, u" Duplicate");
  EXPECT_EQ(b.state.items.ItemCountText, u"4");
  // The display joins Items with a bare comma and no markers.
  EXPECT_EQ(b.state.request.DisplayText, u"A,a,b,c") << "no markers in IgnoreIndex#";
  EXPECT_EQ(Window(), u"A,a,b,c");
}

TEST_F(SortCountTest, DupsListKeepsTheTypeOfEachCopiedCell) {
  Begin(true);
  Main(u"CheckBox3").SetValue(true);
  // Rows 1–5 get x, 7, y, x, x, and row 6 gets a text "7" with order number 6. Row 2 is then set
  // to the number 7.
  Plain({u"x", u"7", u"y", u"x", u"x"});
  Cell(2, kItemText).SetValue(7.0);
  WriteText(Cell(6, kItemText), u"7");
  Cell(6, kOrderNum).SetValue(6.0);
  // Stale values in the side column must not show in the result.
  WriteText(Cell(1, kSideItem), u"stale");
  WriteText(Cell(9, kSideItem), u"stale beyond a gap");
  Count();
  // Numbers sort before texts: 7, '7, x, x, x, y.
  EXPECT_EQ(Column(kSideItem), (Texts{u"7", u"7", u"x", u"x", u"x"}));
  // The number 7 and the text "7" are listed as separate copies, each keeping its own cell type.
  EXPECT_TRUE(Cell(1, kSideItem).Value().IsNumber());
  EXPECT_TRUE(Cell(2, kSideItem).Value().IsText());
  // The singleton y is left out. Every copy of the repeated values appears, with the order number
  // of the row it came from.
  EXPECT_EQ(Column(kSideOrderNum), (Texts{u"2", u"6", u"1", u"4", u"5"}));
}

// IgnoreIndex without sorting leaves the list as written. The display shows the list itself, or
// the side list once list 2 holds something; the count follows whichever is shown.
TEST_F(SortCountTest, IgnoreIndexWithoutSortShowsTheListOrTheSideList) {
  const struct {
    const char16_t* mode;
    bool sortOption;
    bool otherListFilled;
    const char16_t* shown;
    const char16_t* count;
  } cases[] = {
      {u"Null", false, false, u"b,A,a", u"3"},
      {u"Null", false, true, u"s1,s2", u"2"},
      {u"COMPARE 2/Uniques", true, false, u"b,A,a", u"3"},
      {u"COMPARE 2/Uniques", true, true, u"s1,s2", u"2"},
  };
  for (const auto& c : cases) {
    Begin(true, c.mode);
    b.state.compare.CompareStep = host::CompareStage::kLeftUniques;
    Main(u"CheckBox3").SetValue(c.sortOption);
    Plain({u"b", u"A", u"a"});
    WriteText(Cell(1, kSideItem), u"s1");
    WriteText(Cell(2, kSideItem), u"s2");
    // Writes one Item under list 2's anchor, which is enough for that list to count as filled.
    if (c.otherListFilled) WriteText(ListAnchor(b.state, host::kList2).Offset(1, kItemText), u"other");
    EXPECT_EQ(Run(), CountResult::kDone);
    EXPECT_EQ(b.state.request.DisplayText, c.shown) << ToUtf8(c.mode) << c.otherListFilled;
    EXPECT_EQ(b.state.items.ItemCountText, c.count);
    EXPECT_EQ(Column(kItemText), (Texts{u"b", u"A", u"a"})) << "not sorted";
    EXPECT_EQ(b.state.request.FaultMsg, u"");
  }
}

TEST_F(SortCountTest, SortFailureIsPassedOver) {
  Begin(false);
  Indexed({u"R2", u"R1"});
  // The sort raises an error the first time it is called. The step passes over it and still ends
  // with kDone.
  b.app->InjectFailure("Range.Sort", 1004, "Sort method of Range class failed");
  EXPECT_EQ(Run(), CountResult::kDone);
  EXPECT_EQ(Column(kSideItem), (Texts{u"R2", u"R1"})) << "the walk runs on the unsorted rows";
}

// The Item limit of ExpandRanges, on a sheet of 65,536 rows.
class ExpandLimitTest : public CountFixture {
 protected:
  // Makes a small 65,536-row workbook active and starts a Get_Try request with ExpandRanges on.
  // The window is set to "old" so the tests can check it was not redrawn.
  void BeginSmall() {
    xl::Workbook& small = b.app->AddWorkbook(xl::memory::GridSize::Small);
    small.Activate();
    Begin(false, u"Get_Try");
    Main(u"checkbox2").SetValue(true);
    b.state.request.ActiveWndw->SetValue(u"old");
  }
  // The message's words: tests/scenarios/items/limits.qs.
  static bool IsLimitMessage(const Text& prompt) {
    // Only the start of the prompt is compared; this covers the titled mode and the limit of
    // 65533.
    return prompt.starts_with(u"( Get Try ): The maximum Item count of 65533 has been exceeded.\r\r");
  }
};

// The first case stops at R65534, the first Item past the 65,533 limit. The second reaches the
// limit with 65,530 expanded rows plus X1, X3 and X5, so X7 is the first Item past it.
TEST_F(ExpandLimitTest, ExpansionStopsAtTheLastRowsOfTheSheet) {
  const struct {
    Texts items;
    const char16_t* faultItem;
  } cases[] = {
      {{u"R1-R70000"}, u"R65534"},
      // Single Items written after an expansion count towards the limit too.
      {{u"R1-R65530", u"X1", u"X3", u"X5", u"X7", u"X9", u"X11"}, u"X7"},
  };
  for (const auto& c : cases) {
    BeginSmall();
    ASSERT_EQ(WorkSheet(b.state).RowsCount(), 65536);
    Indexed(c.items);
    b.addin.ClearLog();
    // Queues an answer for the limit message box shown during the run, so the test does not wait
    // on it.
    b.addin.QueueMessageAnswer(1);
    EXPECT_EQ(Run(), CountResult::kExpandLimitStop);
    ASSERT_EQ(b.addin.Messages().size(), 1u);
    EXPECT_TRUE(IsLimitMessage(b.addin.Messages()[0].prompt)) << ToUtf8(b.addin.Messages()[0].prompt);
    EXPECT_EQ(b.addin.Messages()[0].style, 64);
    EXPECT_EQ(b.state.request.FaultMsg, u"Too Many Items - ExpandRanges is ON");
    EXPECT_EQ(b.state.request.FaultItem, c.faultItem);
    EXPECT_EQ(ColumnCount(*anchor, kSideItem), 65534);
    // The stop leaves the window untouched.
    EXPECT_EQ(Window(), u"old") << "no display";
  }
}

// A comparison takes a single row's n-n mark off again once the row after it is
// written, but the row before the one that stops the walk keeps it.
TEST_F(ExpandLimitTest, AStoppedComparisonKeepsTheLastMark) {
  BeginSmall();
  b.BeginRequest(u"COMPARE 2/Uniques");
  b.state.compare.CompareStep = host::CompareStage::kLeftUniques;
  Indexed({u"R1-R65530", u"X1", u"X3", u"X5", u"X7", u"X9"});
  b.addin.QueueMessageAnswer(1);
  EXPECT_EQ(Run(), CountResult::kExpandLimitStop);
  EXPECT_EQ(b.state.request.FaultItem, u"X7");
  const Texts marks = {u"", u"", u"5", u"", u""};
  for (long r = 2; r <= 6; ++r) EXPECT_EQ(CellText(Cell(r, kIndexNum2)), marks[r - 2]) << r;
}

TEST_F(ExpandLimitTest, ExactlyBelowTheLimitRunsThrough) {
  BeginSmall();
  // 65,533 Items is exactly the limit, so the expansion completes without a fault.
  Indexed({u"R1-R65533"});
  EXPECT_EQ(Run(), CountResult::kDone);
  EXPECT_EQ(b.state.items.ItemCountText, u"65533");
  EXPECT_EQ(b.state.request.FaultMsg, u"");
}

// The Sort-Count-Dups bar appears from 100 rows and not at 99. The ExpandRange bar appears from
// 101 expanded Items and not at 100. The Paste_V and Subtract Display modes show neither bar.
TEST_F(SortCountTest, ProgressCaptionsAndThresholds) {
  const struct {
    int rows;
    Texts items;
    const char16_t* mode;
    bool sortCountShown;
    bool expandShown;
  } cases[] = {
      {99, {}, u"Null", false, false},         {100, {}, u"Null", true, false},
      {100, {}, u"Paste_V", false, false},     {0, {u"R1-R100"}, u"Null", false, false},
      {0, {u"R1-R101"}, u"Null", false, true}, {0, {u"R1-R101"}, u"Subtract Display >", false, false},
  };
  for (const auto& c : cases) {
    Begin(false, c.mode);
    Main(u"checkbox2").SetValue(!c.items.empty());
    Texts items = c.items;
    // Distinct plain Items: "Ia", "Ib", ... (no digits, so no runs).
    for (int i = 0; i < c.rows; ++i) {
      // Two letters from i/26 and i%26 give up to 26·26 distinct names. They contain no digits, so
      // no runs form.
      items.push_back(Text(u"I") + static_cast<char16_t>(u'a' + i / 26) + static_cast<char16_t>(u'a' + i % 26));
    }
    Indexed(items);
    // Clears the fixture's captions and poll count before each case, so each case counts only its
    // own run.
    captions.clear();
    polls = 0;
    b.app->SetStatusBar(false);
    WatchProgress();
    EXPECT_EQ(Run(), CountResult::kDone);
    Record();
    EXPECT_EQ(captions.count(u" Sort-Count-Dups Progress: "), c.sortCountShown ? 1u : 0u) << c.rows;
    EXPECT_EQ(captions.count(u" ExpandRange Progress: "), c.expandShown ? 1u : 0u) << c.rows;
    if (Text(c.mode) != u"Null") {
      EXPECT_GT(polls, 0) << "the quiet modes still poll the break key";
    }
  }
}

// 150 rows cross the 100-row progress threshold, so the break prompt is reached. It is answered
// with "6", and the step leaves the window, display text and count as they were.
TEST_F(SortCountTest, BreakKeyLeavesWithoutDisplay) {
  for (const bool ignoreIndex : {false, true}) {
    Begin(ignoreIndex);
    Main(u"CheckBox3").SetValue(true);
    Texts items;
    for (int i = 0; i < 150; ++i) {
      items.push_back(Text(u"I") + static_cast<char16_t>(u'a' + i / 26) + static_cast<char16_t>(u'a' + i % 26));
    }
    if (ignoreIndex) {
      Plain(items);
    } else {
      Indexed(items);
    }
    b.state.request.ActiveWndw->SetValue(u"old");
    b.state.items.ItemCountText = u"old count";
    b.addin.QueueBreakAnswer(u"6");
    EXPECT_EQ(Run(), CountResult::kDone);
    EXPECT_TRUE(b.state.request.progress.UserAbort);
    EXPECT_EQ(Window(), u"old");
    EXPECT_EQ(b.state.request.DisplayText, u"");
    EXPECT_EQ(b.state.items.ItemCountText, u"old count");
  }
}

TEST_F(SortCountTest, ErrorsCarryTheRoutineName) {
  Begin(false);
  Indexed({u"R1", u"R2"});
  // A failing Find must raise the same error number, prefixed with the routine name.
  b.app->InjectFailure("Range.Find", 1004, "boom");
  check::ExpectRaises([&] { Count(); }, 1004, "ItemsSortCntDsply: ");
}

// Gathers cell B2 into list 1 and then runs the step, combining the gather options with CheckBox3
// and CheckBox9.
TEST_F(SortCountTest, GatheredCellsEndToEnd) {
  const struct {
    bool ignoreIndex;
    const char16_t* cell;
    const char16_t* shown;
    const char16_t* count;
  } cases[] = {
      {false, u"R4-R6, Door, R1-R3", u"R1-R6, Door", u"7"},
      {false, u"R2, R1, R7, R3", u"R1-3, R7", u"4"},
      {true, u"b, A, a, c", u"A,a,b,c", u"4"},
  };
  for (const auto& c : cases) {
    Begin(c.ignoreIndex);
    Main(u"CheckBox3").SetValue(true);
    Main(u"CheckBox9").SetValue(true);
    b.Cell(u"B2").SetValue(c.cell);
    b.state.items.RangeStyle = 0;  // single Items leave the range style as it was
    ASSERT_EQ(ItemsGather(b.state, OptionsOf(b.state), host::kList1, b.Cell(u"B2")), fault::kNone) << ToUtf8(c.cell);
    EXPECT_EQ(Run(), CountResult::kDone);
    EXPECT_EQ(b.state.request.DisplayText, c.shown);
    EXPECT_EQ(b.state.items.ItemCountText, c.count);
  }
}

}  // namespace
}  // namespace quillary::items
