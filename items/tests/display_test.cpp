/*
 * Tests of the count's display step. Each case follows the same order: Begin picks the mode (the
 * first argument is true for IgnoreIndex#), Main sets the form's controls, Plain or Indexed fill
 * list 1, and Run or Count performs the count. The test then checks DisplayText, the active
 * window's text, ItemCountText and, for duplicates, DupSummaryText. TagHelpTest builds on
 * DisplayTest for the duplicate tagging cases, and state from one loop pass is reset only by the
 * next Begin.
 */
#include "items/internal/display.h"

#include <gtest/gtest.h>

#include "host/text_replace.h"
#include "items/internal/dup_report.h"
#include "items/internal/messages.h"
#include "items/sort_count.h"
#include "items/tests/count_fixture.h"

namespace quillary::items {
namespace {

using Texts = std::vector<Text>;

class DisplayTest : public CountFixture {
 protected:
  // Items "Ia", "Ib", ... (no digits).
  static Texts Names(int n, const Text& stem = u"I") {
    // Two letters from i give 676 distinct names in sorted order, for example i=0 gives "Iaa" and
    // i=27 gives "Ibb"; larger n would repeat names.
    Texts items;
    for (int i = 0; i < n; ++i) {
      items.push_back(stem + static_cast<char16_t>(u'a' + i / 26) + static_cast<char16_t>(u'a' + i % 26));
    }
    return items;
  }
};

// CheckBox9 adds a blank after each comma only in CountIndex#; IgnoreIndex# joins with "," either
// way.
TEST_F(DisplayTest, SeparatorsFollowTheModeAndCheckBox9) {
  const struct {
    bool ignoreIndex;
    bool wide;
    Texts items;
    const char16_t* shown;
    // R1, R3-R5 and X count 1+3+1 = 5 in CountIndex#, but 3 Items in IgnoreIndex#.
    const char16_t* count;  // a range counts as its width in CountIndex#
  } cases[] = {
      {false, true, {u"R1", u"R3-R5", u"X"}, u"R1, R3-R5, X", u"5"},
      {false, false, {u"R1", u"R3-R5", u"X"}, u"R1,R3-R5,X", u"5"},
      {true, true, {u"R1", u"R3-R5", u"X"}, u"R1,R3-R5,X", u"3"},
      {false, true, {u"R1"}, u"R1", u"1"},
      {true, false, {u"solo"}, u"solo", u"1"},
  };
  for (const auto& c : cases) {
    Begin(c.ignoreIndex);
    Main(u"CheckBox9").SetValue(c.wide);
    b.state.items.RangeStyle = 2;
    if (c.ignoreIndex) {
      Plain(c.items);
    } else {
      Indexed(c.items);
    }
    EXPECT_EQ(Run(), CountResult::kDone);
    EXPECT_EQ(b.state.request.DisplayText, c.shown);
    EXPECT_EQ(Window(), c.shown);
    EXPECT_EQ(b.state.items.ItemCountText, c.count);
  }
}

// A pending fault makes the display show the faulty Item instead of the list, framed by the Quilet
// marks only in CountIndex#.
TEST_F(DisplayTest, CollectFaultReplacesTheList) {
  for (const bool ignoreIndex : {false, true}) {
    Begin(ignoreIndex);
    Indexed({u"R1", u"R2"});
    b.state.request.FaultMsg = u"First >= HyphenSecond";
    b.state.request.FaultItem = u"R5-R2";
    Count();
    EXPECT_EQ(b.state.request.DisplayText, ignoreIndex ? u"R5-R2" : u" Quilet> R5-R2 <Quilet");
  }
}

// Only the listed characters at the start of an Item get a leading blank; '#' first or '=' inside
// the Item leave it as it is.
TEST_F(DisplayTest, FormulaStartGuard) {
  const struct {
    const char16_t* item;
    const char16_t* shown;
  } cases[] = {
      {u"=x", u" =x"}, {u"+x", u" +x"}, {u"-x", u" -x"}, {u"$x", u" $x"}, {u"%x", u" %x"},
      {u"@x", u" @x"}, {u"(x", u" (x"}, {u"#x", u"#x"},  {u"x=", u"x="},
  };
  for (const auto& c : cases) {
    Begin(true);
    Plain({c.item, u"y"});
    Count();
    EXPECT_EQ(b.state.request.DisplayText, Text(c.shown) + u",y");
    EXPECT_EQ(Window(), Text(c.shown) + u",y");
  }
}

// The literal is split after \x1F because a following hex letter such as 'b' would otherwise be
// read as part of the escape.
TEST_F(DisplayTest, Placeholders) {
  Begin(true);
  Plain({u"it\u00B4s",
         u"a\x1F"
         u"b",
         u"c\u00A8d\u00AFe"});
  // U+00B4 becomes an apostrophe in both texts, \x1F becomes a tab only in DisplayText, and U+00A8
  // and U+00AF pass through unchanged.
  Count();
  EXPECT_EQ(Window(),
            u"it's,a\x1F"
            u"b,c\u00A8d\u00AFe")
      << "the window keeps the tab mark";
  EXPECT_EQ(b.state.request.DisplayText, u"it's,a\tb,c\u00A8d\u00AFe");
}

TEST_F(DisplayTest, CompareStepsDecideWhatIsShown) {
  const struct {
    int step;
    bool emptyList;
    bool shown;
  } cases[] = {
      {3, false, false}, {5, false, false}, {7, false, false},
      {4, false, true},  {6, false, true},  {3, true, true},  // an empty list clears the window
  };
  // Steps 3, 5 and 7 leave the window's old text and an empty DisplayText, steps 4 and 6 show the
  // list, and at step 3 an empty list still clears the window.
  for (const auto& c : cases) {
    Begin(false, u"COMPARE 2/Uniques");
    b.state.compare.CompareStep = static_cast<host::CompareStage>(c.step);
    if (!c.emptyList) Indexed({u"R1", u"R2"});
    b.state.request.ActiveWndw->SetValue(u"old");
    EXPECT_EQ(Run(), CountResult::kDone);
    EXPECT_EQ(Window(), c.shown ? (c.emptyList ? u"" : u"R1-2") : u"old") << c.step;
    EXPECT_EQ(b.state.request.DisplayText, c.shown && !c.emptyList ? u"R1-2" : u"") << c.step;
  }
}

// At this stage Textbox1's Items are written into list 2 (only their prefixes "Q" land in
// ItemText), while the window still shows list 1.
TEST_F(DisplayTest, CompareStepEightReadsTextbox1IntoTheSecondList) {
  Begin(false, u"COMPARE 2/Uniques");
  b.state.compare.CompareStep = host::CompareStage::kWindowUniques;
  Main(u"CheckBox9").SetValue(true);
  Indexed({u"R1", u"R2"});
  Main(u"Textbox1").SetValue(u"Q7, Q9");
  b.state.request.ActiveWndw = &Main(u"Textbox2");
  EXPECT_EQ(Run(), CountResult::kDone);
  EXPECT_EQ(Column(ListAnchor(b.state, host::kList2), kItemText), (Texts{u"Q", u"Q"}));
  EXPECT_EQ(Window(), u"R1-2");
}

// With CheckBox9 clear, the list itself uses ",", but the repeated R2 is appended after the marks
// with ", ", and the count stays 2.
TEST_F(DisplayTest, DuplicateMarkersAfterTheList) {
  Begin(false);
  Main(u"CheckBox9").SetValue(false);
  Indexed({u"R1", u"R2", u"R2"});
  Count();
  EXPECT_EQ(b.state.request.DisplayText, u" Quilet> R1-2, R2 <Quilet") << "the appended separator is always \", \"";
  EXPECT_EQ(b.state.items.ItemCountText, u"2");
}

// After the count, the application's remembered Find options are reset to an empty, non-case
// search, and the anchor cell keeps its text.
TEST_F(DisplayTest, ClosingFindLeavesTheSearchOptions) {
  Begin(false);
  Indexed({u"R1", u"R2"});
  WriteText(*anchor, u"kept");
  Count();
  const xl::FindSettings& f = b.app->RememberedFind();
  EXPECT_EQ(f.What, u"");
  EXPECT_EQ(f.LookIn, xl::xlValues);
  EXPECT_EQ(f.LookAt, xl::xlPart);
  EXPECT_EQ(f.SearchOrder, xl::xlByColumns);
  EXPECT_FALSE(f.MatchCase);
  EXPECT_EQ(anchor->Value(), Variant(u"kept"));
}

// IgnoreIndex# with the Sort option and duplicate tagging: the window shows a help text
// or the summary instead of the list.
class TagHelpTest : public DisplayTest {
 protected:
  // CheckBox3 (Sort) and CheckBox4 both on, with the caption the help texts quote; "a" and "A"
  // form the duplicate pair.
  void BeginTagging(TextView mode, bool duplicates) {
    Begin(true, mode);
    Main(u"CheckBox3").SetValue(true);
    Main(u"CheckBox4").SetValue(true);
    Main(u"CheckBox4").SetCaption(u"Tag Dups");
    Plain(duplicates ? Texts{u"b", u"a", u"A"} : Texts{u"b", u"a"});
  }
};

// The help text depends on CheckBox6's caption, the paste mode and JoinCells; ItemCountText is
// still set to the list's count, 3 or 2.
TEST_F(TagHelpTest, HelpTextsByModeAndPasteType) {
  using namespace msg;
  const Text lf = u"\n";
  const Text notPasted = kNotPasted + Text(u"\"Tag Dups\"\n") + kNotPasted2 + lf + lf;
  const Text pasteV = u"\"Tag Dups\" during \"Paste V\".\n";
  const Text pasteRight = u"\"Tag Dups\" during \"Paste >\".\n";
  const struct {
    const char16_t* caption6;
    const char16_t* mode;
    bool joinCells;
    bool duplicates;
    Text text;
  } cases[] = {
      {u"Items", u"Paste_V", false, true, pasteV + kShapeStatus + lf + lf + notPasted + kMarkedInShape},
      {u"Items", u"Paste_V", true, false,
       pasteV + kShapeStatus + lf + lf + kWholeRows + lf + lf + notPasted + kMarkedInShape},
      {u"Items", u"Paste_>", false, true, pasteRight + kRowStatus + lf + lf + notPasted + kMarkedOnRow},
      {u"Count", u"Paste_V", false, false, kCountItems + lf + lf + kCountStatus},
      {u"Count", u"Paste_V", true, false, kCountRows + lf + lf + kCountStatus},
      {u"Count", u"Paste_>", false, false, pasteRight + kRowStatus + lf + lf + kCountOnRow + lf + kLikeNonSort},
      {u"Items", u"Get_Try", false, false, kNoDuplicatesText},
  };
  for (const auto& c : cases) {
    BeginTagging(c.mode, c.duplicates);
    Main(u"CheckBox6").SetCaption(c.caption6);
    b.Control(host::ctl::compdup::kJoinCells).SetValue(c.joinCells);
    EXPECT_EQ(Run(), CountResult::kDone);
    EXPECT_EQ(Window(), c.text) << ToUtf8(c.caption6) << " " << ToUtf8(c.mode) << c.joinCells;
    EXPECT_EQ(b.state.request.DisplayText, u"") << "no list is built while tagging";
    EXPECT_EQ(b.state.items.ItemCountText, c.duplicates ? u"3" : u"2");
  }
}

// Get_Try with duplicates shows the ready-to-paste summary (one Dup line, count 2, Item "a") and
// leaves " Duplicate" in FaultMsg.
TEST_F(TagHelpTest, SummaryIsReadyToPaste) {
  BeginTagging(u"Get_Try", true);
  EXPECT_EQ(Run(), CountResult::kDone);
  const Text summary = u"Duplicates_Summary  (ready to paste)\nDup\t     2\ta";
  EXPECT_EQ(Window(), summary);
  EXPECT_EQ(b.state.request.DisplayText, summary);
  EXPECT_EQ(b.state.request.FaultMsg, u" Duplicate");
  EXPECT_EQ(b.state.items.ItemCountText, u"3") << "set after the summary's own count";
}

// Without tagging, the sorted list is shown and the summary is kept without the paste note in its
// title.
TEST_F(TagHelpTest, WithoutTaggingTheListIsShownAndTheSummaryKept) {
  BeginTagging(u"Get_Try", true);
  Main(u"CheckBox4").SetValue(false);
  EXPECT_EQ(Run(), CountResult::kDone);
  EXPECT_EQ(Window(), u"a,A,b");
  EXPECT_EQ(b.state.items.DupSummaryText, u"Duplicates_Summary\nDup\t     2\ta");
}

// The count keeps the duplicates list it writes in hand for the summary: the summary must
// be the one the list on the sheet gives, whichever way the request compares Items.
TEST_F(DisplayTest, SummaryFromTheWalkIsTheSummaryOfTheListOnTheSheet) {
  // Thousands of rows of one Item in two spellings: as many runs as rows compared binary.
  Texts caseVariants;
  // Alternating spellings give a new run on every row under binary compare.
  for (int i = 0; i < 5000; ++i) caseVariants.push_back(i % 2 == 0 ? u"a" : u"A");
  const struct {
    int compare;
    Texts items;
  } cases[] = {
      {host::kTextCompare, {u"b", u"a", u"A", u"B", u"a", u"c"}},
      {host::kBinaryCompare, {u"b", u"a", u"A", u"B", u"a", u"c"}},
      {host::kBinaryCompare, {u"x", u"X", u"y"}},
      {host::kTextCompare, {u"it\u00B4s", u"IT\u00B4S", u"q", u"q", u"q"}},
      {host::kBinaryCompare, caseVariants},
  };
  for (const auto& c : cases) {
    Begin(true);
    Main(u"CheckBox3").SetValue(true);
    Plain(c.items);
    b.state.request.CompareMode = c.compare;
    Count();
    // The summary left by the count's walk is set against one that DuplicateReport builds again
    // from the sheet.
    const Text walked = b.state.items.DupSummaryText;
    DuplicateReport(b.state, host::kList1);
    Text read = b.state.items.DupSummaryText;
    // The rebuilt report's header is replaced with the title the walk's text carries, so the two
    // texts can match.
    host::ReplaceItRef(read, msg::kSummaryHeader, msg::kSummaryTitle, 1, 1, 0);
    EXPECT_EQ(walked, read) << c.compare << " " << ToUtf8(c.items.front());
    // Every case has at least one duplicate, so an empty summary cannot pass.
    EXPECT_NE(walked.find(u"\nDup\t"), Text::npos) << c.compare;
  }
}

TEST_F(DisplayTest, ProgressFromFiftyOneRows) {
  // 50 rows show no progress, 51 rows poll the break key and show the ToDisplay caption once.
  for (const int rows : {50, 51}) {
    Begin(true);
    Plain(Names(rows));
    captions.clear();
    polls = 0;
    // The status bar is switched off before watching begins, so only the progress captions are
    // recorded.
    b.app->SetStatusBar(false);
    WatchProgress();
    Count();
    Record();
    EXPECT_EQ(polls > 0, rows == 51) << rows;
    EXPECT_EQ(captions.count(u" ToDisplay Progress: "), rows == 51 ? 1u : 0u) << rows;
  }
}

// 600 names stay below the 676 distinct names Names can make.
TEST_F(DisplayTest, LongListIsJoinedWhole) {
  Begin(true);
  const Texts items = Names(600, u"Item");
  Plain(items);
  Count();
  Text expected;
  for (const Text& t : items) expected += (expected.empty() ? u"" : u",") + t;
  EXPECT_EQ(b.state.request.DisplayText, expected);
  EXPECT_EQ(b.state.items.ItemCountText, u"600");
}

// A list long enough for the join to size its text from its first rows.
TEST_F(DisplayTest, ListOfThousandsIsJoinedWhole) {
  Begin(true);
  Texts items;
  Text expected;
  // Adding 100000 gives every name the same six-digit width.
  for (int i = 0; i < 5000; ++i) {
    Text item = u"Item";
    item += Num(100000 + i);
    if (!expected.empty()) expected += u',';
    expected += item;
    items.push_back(std::move(item));
  }
  Plain(items);
  Count();
  EXPECT_EQ(b.state.request.DisplayText, expected);
  EXPECT_EQ(b.state.items.ItemCountText, u"5000");
}

// A queued break answer during the display leaves the window and ItemCountText as they were.
TEST_F(DisplayTest, BreakKeyDuringTheDisplayShowsNothing) {
  Begin(true);
  Plain(Names(60));
  b.state.request.ActiveWndw->SetValue(u"old");
  b.state.items.ItemCountText = u"old count";
  b.addin.QueueBreakAnswer(u"6");
  EXPECT_EQ(Run(), CountResult::kDone);
  EXPECT_EQ(Window(), u"old");
  EXPECT_EQ(b.state.items.ItemCountText, u"old count");
}

// The break key in the middle of the display's join leaves the text joined so far, the
// Items before the step it stopped at, whether the join reads the list or the count walk
// joined it as it read the sorted rows.
TEST_F(DisplayTest, BreakKeyInTheMiddleOfTheJoinLeavesTheItemsBefore) {
  // The list is entered in reverse, so with Sort on the expected Items are the first eleven of the
  // ascending order.
  for (const bool sort : {false, true}) {
    Begin(true);
    Main(u"CheckBox3").SetValue(sort);
    Texts items = Names(60);
    std::reverse(items.begin(), items.end());
    Plain(items);
    // Two answers let the join go on, and the third stops it.
    for (const char16_t* answer : {u"NoBreak", u"NoBreak", u"6"}) b.addin.QueueBreakAnswer(answer);
    EXPECT_EQ(Run(), CountResult::kDone);
    EXPECT_TRUE(b.state.request.progress.UserAbort);
    if (sort) std::reverse(items.begin(), items.end());
    Text expected;
    for (std::size_t i = 0; i < 11; ++i) expected += (i == 0 ? u"" : u",") + items[i];
    EXPECT_EQ(b.state.request.DisplayText, expected) << sort;
  }
}

// The summary, which has its own progress, is stopped here: the stale summary, the window and the
// count text all stay unchanged.
TEST_F(TagHelpTest, BreakKeyInTheSummaryShowsNothing) {
  // 60 rows of one Item: the count has no progress, the summary has.
  Begin(true);
  Main(u"CheckBox3").SetValue(true);
  Main(u"CheckBox4").SetValue(true);
  Plain(Texts(60, u"same"));
  b.state.items.DupSummaryText = u"stale summary";
  b.state.request.ActiveWndw->SetValue(u"old");
  b.state.items.ItemCountText = u"old count";
  b.addin.QueueBreakAnswer(u"6");
  EXPECT_EQ(Run(), CountResult::kDone);
  EXPECT_TRUE(b.state.request.progress.UserAbort);
  EXPECT_EQ(Window(), u"old");
  EXPECT_EQ(b.state.request.DisplayText, u"");
  EXPECT_EQ(b.state.items.DupSummaryText, u"stale summary");
  EXPECT_EQ(b.state.items.ItemCountText, u"old count");
}

}  // namespace
}  // namespace quillary::items
