/*
 * Checks ItemsGather, which reads the cells of a selection into the Item rows of a list on the
 * working sheet: each row holds the cell's address, the Item text in +2, index numbers and a
 * second prefix, while +0 holds the distinct Items or, in IgnoreIndex#, order numbers. GatherTest
 * drives it on a testkit::Bench: Begin sets IgnoreIndex# and starts a request in a mode, Gather
 * passes a range of the active sheet, and Rows and Leading read columns back from the list anchor.
 * The free tests at the end compare walks in blocks, with helper threads or by the cells held,
 * against a walk of every cell.
 */
#include "items/gather.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "host/working_sheet.h"
#include "items/fault_codes.h"
#include "items/internal/gather_blocks.h"
#include "items/internal/messages.h"
#include "items/list_sheet.h"
#include "items/tests/options_of.h"
#include "platform/runtime/tests/expect_error.h"
#include "platform/runtime/vba.h"
#include "testkit/bench.h"

namespace quillary::items {
namespace {

// One-character texts of the marks inside joined Items: the comma mark between pieces of one cell,
// the join mark between cells.
const Text kComma(1, kCommaMark);
const Text kJoin(1, kJoinMark);

class GatherTest : public ::testing::Test {
 protected:
  // Starts a request in the Item mode (CheckBox1 ticked: IgnoreIndex#).
  void Begin(bool ignoreIndex, TextView mode = u"Null") {
    b.Control(host::ctl::main::kIgnoreIndex).SetValue(ignoreIndex);
    b.BeginRequest(mode);
  }
  xl::Worksheet& Sheet() { return b.book->ActiveSheet(); }
  void Put(TextView ref, const Variant& v) { b.Cell(ref).SetValue(v); }
  ItemFaultCode Gather(TextView ref, TextView list = host::kList1) {
    return ItemsGather(b.state, OptionsOf(b.state), Text(list), Sheet().Range(ref));
  }
  xl::Range Anchor(TextView list = host::kList1) { return ListAnchor(b.state, list); }
  // Column `col` of the Item rows (as many rows as +2 has).
  std::vector<Text> Rows(long col, TextView list = host::kList1) {
    std::vector<Text> out;
    // The row count comes from +2, so every column read here yields one text per Item row, empty
    // where its cell is blank.
    const std::int64_t n = ColumnCount(Anchor(list), kItemText);
    for (long r = 1; r <= n; ++r) out.push_back(CellText(Anchor(list).Offset(r, col)));
    return out;
  }
  // The +0 column down to its first empty cell.
  std::vector<Text> Leading(TextView list = host::kList1) {
    std::vector<Text> out;
    // Stops at the first empty cell of +0, so a cleared entry ends what is read.
    for (long r = 1; !Anchor(list).Offset(r, 0).Value().IsEmpty(); ++r)
      out.push_back(CellText(Anchor(list).Offset(r, 0)));
    return out;
  }
  // In the Null mode joining needs TagDuplicates (Box4) as well as JoinCells, as the join
  // decisions test shows, so both are ticked.
  void TickJoinCells() {
    b.Control(host::ctl::compdup::kJoinCells).SetValue(true);
    b.Control(host::ctl::main::kTagDuplicates).SetValue(true);
  }

  testkit::Bench b;
};

using Texts = std::vector<Text>;

// CountIndex# splits each cell at commas and each piece into prefix and index: "R2, Door" makes
// two rows with one address, R3-R5 fills IndexNum2 and Prefix2, and R007 keeps R00 with index 7.
// The R3-R5 form leaves RangeStyle at 2, and +0 lists R, Door and R00 once each.
TEST_F(GatherTest, CountIndexRowsAndDistinctColumn) {
  Begin(false);
  Put(u"A1", u"R1");
  Put(u"A2", u"R2, Door");
  Put(u"A3", u"R3-R5");
  Put(u"A4", u"R007");
  EXPECT_EQ(Gather(u"A1:A4"), fault::kNone);
  EXPECT_EQ(Rows(kCellAddr), (Texts{u"$A$1", u"$A$2", u"$A$2", u"$A$3", u"$A$4"}));
  EXPECT_EQ(Rows(kItemText), (Texts{u"R", u"R", u"Door", u"R", u"R00"}));
  EXPECT_EQ(Rows(kIndexNum1), (Texts{u"1", u"2", u"", u"3", u"7"}));
  EXPECT_EQ(Rows(kIndexNum2), (Texts{u"", u"", u"", u"5", u""}));
  EXPECT_EQ(Rows(kPrefix2), (Texts{u"", u"", u"", u"R", u""}));
  EXPECT_EQ(Leading(), (Texts{u"R", u"Door", u"R00"}));
  EXPECT_EQ(b.state.items.RangeStyle, 2);
}

// More Items and names than one block of rows holds, each name met twice: every name
// keeps the row where it was first met, and the Item rows follow the cells.
TEST_F(GatherTest, ManyDistinctNamesOverSeveralBlocks) {
  Begin(false);
  constexpr long kNames = 5000;
  // The trailing x leaves no digits at the end, so each name stays whole instead of splitting into
  // a prefix and an index.
  const auto name = [](long i) { return Text(u"N").append(FromUtf8(std::to_string(i))).append(u"x"); };
  for (long r = 1; r <= kNames; ++r)
    Put(Text(u"A").append(FromUtf8(std::to_string(r))), name(r) + u"," + name(kNames + 1 - r));
  EXPECT_EQ(Gather(Text(u"A1:A").append(FromUtf8(std::to_string(kNames)))), fault::kNone);
  const Texts leading = Leading();
  ASSERT_EQ(leading.size(), static_cast<std::size_t>(kNames));
  // Distinct rows alternate between first and second pieces of cells 1 to 2500: row 1 is name(1),
  // row 2 name(5000), row 4096 name(5001 - 2048) = name(2953) and row 4097 name(2049); after cell
  // 2500 every piece repeats a held name.
  for (const long row : {1L, 2L, 4096L, 4097L, kNames}) {
    EXPECT_EQ(leading[static_cast<std::size_t>(row - 1)], name(row % 2 == 1 ? (row + 1) / 2 : kNames + 1 - row / 2))
        << row;
  }
  const Texts items = Rows(kItemText);
  ASSERT_EQ(items.size(), static_cast<std::size_t>(2 * kNames));
  // Item row 8192 is the second piece of cell 4096, name(905), and row 8193 the first piece of
  // cell 4097.
  EXPECT_EQ(items[8191], name(kNames + 1 - 4096));
  EXPECT_EQ(Rows(kCellAddr)[8192], u"$A$4097");
}

TEST_F(GatherTest, DistinctColumnKeepsCaseWhateverMatchCaseSays) {
  for (bool matchCase : {false, true}) {
    SCOPED_TRACE(matchCase);
    b.Control(host::ctl::main::kMatchCase).SetValue(matchCase);
    Begin(false);
    // Even with MatchCase off, +0 compares case-sensitively: r, R and the three spellings of Door
    // each get an entry.
    Put(u"A1", u"r1, R2, r3, Door, door, DOOR, Door");
    EXPECT_EQ(Gather(u"A1"), fault::kNone);
    EXPECT_EQ(Leading(), (Texts{u"r", u"R", u"Door", u"door", u"DOOR"})) << "the repeated last entry is cleared";
  }
}

TEST_F(GatherTest, IgnoreIndexOrderNumbers) {
  // n filled cells give n Item rows kept whole, with no index numbers, and +0 the order numbers 1
  // to n; with no Items +0 still gets 1.
  for (int n : {0, 1, 2, 3, 5}) {
    SCOPED_TRACE(n);
    Begin(true);
    // Clearing A1:A5 removes the cells of the previous pass.
    Sheet().Range(u"A1:A5").ClearContents();
    for (int i = 1; i <= n; ++i) Put(Text(u"A").append(FromUtf8(std::to_string(i))), u"R1-R2-R3");
    EXPECT_EQ(Gather(u"A1:A5"), fault::kNone);
    Texts expected;
    for (int i = 1; i <= std::max(n, 1); ++i) expected.push_back(FromUtf8(std::to_string(i)));
    EXPECT_EQ(Leading(), expected);
    EXPECT_EQ(Rows(kItemText), Texts(static_cast<std::size_t>(n), u"R1-R2-R3")) << "no grammar";
    EXPECT_EQ(Rows(kIndexNum1), Texts(static_cast<std::size_t>(n), u""));
  }
}

TEST_F(GatherTest, CellTextCleaningAndPieces) {
  const struct {
    Variant value;
    Texts items;
  } cases[] = {
      {Variant(u"a,,b"), {u"a", u"b"}},
      {Variant(u"a\nb"), {u"a", u"b"}},
      {Variant(u"a\r\nb ,  c"), {u"a", u"b", u"c"}},
      {Variant(u",a,"), {u"a"}},
      {Variant(u"can't"), {u"can\u00B4t"}},
      {Variant(u"x\u00A0y"), {u"x y"}},
      {Variant(u"  spaced  "), {u"spaced"}},
      {Variant(u"\u00A0a"), {u"a"}},
      {Variant(7.5), {u"7.5"}},
      {Variant(true), {u"True"}},
      {Variant(), {}},
  };
  // Each value alone in A1 under IgnoreIndex#: empty pieces are dropped, line breaks split like
  // commas, blanks and a leading no-break space are trimmed, an inner no-break space becomes a
  // blank, an apostrophe becomes an acute accent, numbers and booleans give their text, and an
  // empty cell gives no row.
  for (const auto& c : cases) {
    SCOPED_TRACE(Describe(c.value));
    Begin(true);
    Put(u"A1", c.value);
    EXPECT_EQ(Gather(u"A1"), fault::kNone);
    EXPECT_EQ(Rows(kItemText), c.items);
  }
  EXPECT_TRUE(b.addin.Messages().empty()) << "IgnoreIndex# reports no empty Item";
}

TEST_F(GatherTest, AreasAndTheirOrder) {
  // Each cell holds its own address, so an Item shows which cell it came from.
  for (TextView ref : {u"A1", u"B1", u"C1", u"A2", u"B2", u"C2", u"A5", u"A6"}) Put(ref, Text(ref).substr(0, 2));
  // In Null every area is read, in selection order. In COMPARE 2/Uniques with two areas in either
  // order, step 0 gathers only A1:A2 and step 3 only the other area; three single cells all gather
  // at step 3.
  const struct {
    const char16_t* mode;
    int compareStep;
    const char16_t* selection;
    Texts items;
  } cases[] = {
      {u"Null", 0, u"A1:B2", {u"A1", u"B1", u"A2", u"B2"}},
      {u"Null", 0, u"C1:C2,A1:A2", {u"C1", u"C2", u"A1", u"A2"}},
      {u"COMPARE 2/Uniques", 0, u"C1:C2,A1:A2", {u"A1", u"A2"}},
      {u"COMPARE 2/Uniques", 3, u"C1:C2,A1:A2", {u"C1", u"C2"}},
      {u"COMPARE 2/Uniques", 0, u"A5:A6,A1:A2", {u"A1", u"A2"}},
      {u"COMPARE 2/Uniques", 3, u"A1:A2,A5:A6", {u"A5", u"A6"}},
      {u"COMPARE 2/Uniques", 3, u"A1,B1,C1", {u"A1", u"B1", u"C1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.selection));
    Begin(true, c.mode);
    b.state.compare.CompareStep = static_cast<host::CompareStage>(c.compareStep);
    EXPECT_EQ(Gather(c.selection), fault::kNone);
    EXPECT_EQ(Rows(kItemText), c.items);
    EXPECT_EQ(Rows(kCellAddr).size(), c.items.size());
  }
}

TEST_F(GatherTest, MergedAndHiddenCells) {
  Put(u"A1", u"m");
  Sheet().Range(u"A1:B1").Merge();
  Put(u"B2", u"n");
  Put(u"A3", u"h");
  Sheet().Range(u"A3").EntireRow().SetHidden(true);
  Sheet().Range(u"C1").EntireColumn().SetHidden(true);
  Put(u"C2", u"c");
  // The merged A1:B1 gives one Item, and hidden row 3 and column C lie outside A1:B2, so no hidden
  // cell is met.
  Begin(true);
  EXPECT_EQ(Gather(u"A1:B2"), fault::kNone);
  EXPECT_EQ(Rows(kItemText), (Texts{u"m", u"n"})) << "a merged area reads as its top-left cell";
  EXPECT_FALSE(b.state.request.HiddenCellsSkipped);
  // Each selection crosses a hidden row or column; its cells are gathered all the same and
  // HiddenCellsSkipped is set.
  const struct {
    const char16_t* selection;
    Texts items;
  } hidden[] = {{u"A1:B3", {u"m", u"n", u"h"}}, {u"B2:C2", {u"n", u"c"}}};
  for (const auto& c : hidden) {
    SCOPED_TRACE(ToUtf8(c.selection));
    Begin(true);
    EXPECT_EQ(Gather(c.selection), fault::kNone);
    EXPECT_EQ(Rows(kItemText), c.items) << "hidden cells are gathered";
    EXPECT_TRUE(b.state.request.HiddenCellsSkipped);
  }
}

// A long column is read a block of rows at a time: the Items and their order are those
// of its cells taken one by one, and the first fault is met at its cell in a later block,
// with the Item rows before it written.
// The rows of a block are filled again for the next one: a row keeps nothing of the
// Item it held before (ranges, then single numbers, then names without a number).
TEST_F(GatherTest, ALaterBlockKeepsNothingOfAnEarlierOne) {
  // 4096 ranges, then 50 single numbers, then 50 names without numbers, in one column; the checked
  // rows sit on both sides of each change of kind.
  constexpr long kRanges = 4096, kSingles = 50, kNames = 50;
  std::vector<Variant> values;
  for (long r = 1; r <= kRanges; ++r) {
    values.push_back(Variant(Text(u"R") + vba::IntegerText(3 * r) + u"-R" + vba::IntegerText(3 * r + 2)));
  }
  for (long r = 1; r <= kSingles; ++r) values.push_back(Variant(Text(u"C") + vba::IntegerText(r)));
  for (long r = 1; r <= kNames; ++r) values.push_back(Variant(Text(u"Door") + vba::IntegerText(r) + u"x"));
  const long rows = kRanges + kSingles + kNames;
  const Text area = Text(u"A1:A") + vba::IntegerText(rows);
  Sheet().Range(area).SetValues(values);
  Begin(false);
  EXPECT_EQ(Gather(area), fault::kNone);
  const Texts n1 = Rows(kIndexNum1), n2 = Rows(kIndexNum2), p2 = Rows(kPrefix2);
  ASSERT_EQ(n1.size(), static_cast<std::size_t>(rows));
  for (const long r : {1L, kRanges, kRanges + 1, kRanges + kSingles, kRanges + kSingles + 1, rows}) {
    const auto i = static_cast<std::size_t>(r - 1);
    const bool range = r <= kRanges, single = !range && r <= kRanges + kSingles;
    // Row 4096 holds R12288-R12290, row 4097 holds C1 with only 1, and row 4197 holds Door50x with
    // no numbers.
    EXPECT_EQ(n1[i], range ? vba::IntegerText(3 * r) : single ? vba::IntegerText(r - kRanges) : Text()) << r;
    EXPECT_EQ(n2[i], range ? vba::IntegerText(3 * r + 2) : Text()) << r;
    EXPECT_EQ(p2[i], range ? Text(u"R") : Text()) << r;
  }
}

TEST_F(GatherTest, ALongColumnGathersAsItsCellsOneByOne) {
  // One value of each kind, errors and empty cells included; the pattern repeats every 8 rows over
  // 5000 rows.
  const std::vector<std::pair<Variant, Texts>> kinds = {
      {Variant(u"a\r\nb ,  c"), {u"a", u"b", u"c"}},
      {Variant(u"can't"), {u"can\u00B4t"}},
      {Variant(u"x\u00A0y"), {u"x y"}},
      {Variant(7.5), {u"7.5"}},
      {Variant(true), {u"True"}},
      {Variant(), {}},
      {Variant(CellError::Div0), {}},
      {Variant(u"  spaced  "), {u"spaced"}},
  };
  constexpr long kRows = 5000;
  std::vector<Variant> values;
  Texts expected;
  for (long r = 0; r < kRows; ++r) {
    const auto& [value, items] = kinds[static_cast<std::size_t>(r) % kinds.size()];
    values.push_back(value);
    // The expected list is the pieces of each cell in turn, so error values and empty cells add
    // none under IgnoreIndex#.
    expected.insert(expected.end(), items.begin(), items.end());
  }
  Sheet().Range(u"A1:A5000").SetValues(values);
  Begin(true);
  EXPECT_EQ(Gather(u"A1:A5000"), fault::kNone);
  EXPECT_EQ(Rows(kItemText), expected);

  values.clear();
  for (long r = 1; r <= kRows; ++r) {
    Text item(1, u'R');
    item.append(vba::IntegerText(r));
    values.push_back(Variant(std::move(item)));
  }
  // A4500 holds an error; in CountIndex# it ends the walk as kMissingFirstPrefix after rows for R1
  // to R4499 and one row for the error itself.
  values[4499] = Variant(CellError::Div0);
  Sheet().Range(u"A1:A5000").SetValues(values);
  Begin(false);
  EXPECT_EQ(Gather(u"A1:A5000"), fault::kMissingFirstPrefix);
  EXPECT_EQ(b.state.request.FaultItem, u"#Error in Cell Formula");
  const Texts addresses = Rows(kCellAddr);
  ASSERT_EQ(addresses.size(), 4500u);
  EXPECT_EQ(addresses.back(), u"$A$4500");
}

TEST_F(GatherTest, ErrorValues) {
  Put(u"A1", u"a");
  Put(u"A2", Variant(CellError::Div0));
  // A3 is entered as a formula; under IgnoreIndex# it gives no Item, like the error in A2.
  Put(u"A3", u"=nonsense");
  Put(u"A4", u"c");
  // D9 is selected first so the move of the active cell to the faulted cell shows.
  Put(u"D9", u"x");
  b.Cell(u"D9").Select();
  Begin(true);
  EXPECT_EQ(Gather(u"A1:A4"), fault::kNone);
  EXPECT_EQ(Rows(kItemText), (Texts{u"a", u"c"})) << "IgnoreIndex# skips error cells";
  EXPECT_TRUE(b.state.request.FaultMsg.empty());

  // In CountIndex# the first error ends the walk: the row for A2 holds the error text, and A3 and
  // A4 are not read.
  Begin(false);
  EXPECT_EQ(Gather(u"A1:A4"), fault::kMissingFirstPrefix);
  EXPECT_EQ(b.state.request.FaultMsg, u"Error in Cell Formula");
  EXPECT_EQ(b.state.request.FaultItem, u"#Error in Cell Formula");
  EXPECT_EQ(Rows(kItemText), (Texts{u"a", u"#Error in Cell Formula"}));
  EXPECT_EQ(Rows(kCellAddr), (Texts{u"$A$1", u"$A$2"}));
  EXPECT_EQ(Sheet().ActiveCellPos(), (xl::CellPos{2, 1})) << "the offending cell is active";
}

TEST_F(GatherTest, GrammarFaultEndsTheGathering) {
  Put(u"A1", u"R1");
  Put(u"B1", u"Door");
  Put(u"A2", u"S1, R1-R2-R3, R9");
  Put(u"B2", u"R4");
  b.state.items.RangeStyle = 2;
  Begin(false);
  b.state.request.FaultItem.clear();
  // The walk goes by rows (A1, B1, then A2); the fault is the second piece of A2, so R9 and B2 are
  // never read.
  EXPECT_EQ(Gather(u"A1:B2"), fault::kManyHyphens);
  EXPECT_EQ(b.state.request.FaultMsg, u"Has More Than 1 Hyphen");
  EXPECT_EQ(b.state.request.FaultItem, u"R1-R2-R3");
  EXPECT_EQ(Rows(kItemText), (Texts{u"R", u"Door", u"S", u"R1-R2-R3"})) << "earlier rows stay";
  EXPECT_EQ(Leading(), (Texts{u"R", u"Door", u"S"}));
  EXPECT_EQ(Sheet().ActiveCellPos(), (xl::CellPos{2, 1}));
  EXPECT_EQ(b.state.items.RangeStyle, 2) << "style 3 leaves RangeStyle as it was";
}

// A fault met once the Items before it are known - the index style, or a blank or Tab
// in the first prefix, tested after the style - leaves the whole Item in +2, as the
// fault's Item, though the row was made ready with its prefix.
TEST_F(GatherTest, AFaultAfterTheIndexStyleLeavesTheWholeItem) {
  const struct {
    const char16_t* items;
    ItemFaultCode code;
    const char16_t* message;
    const char16_t* item;
  } cases[] = {
      {u"R1-5, R1-R5", fault::kPrefixAfterHyphen, msg::kMixedHyphenPrefix, u"R1-R5"},
      {u"R7, 8", fault::kPlainAmongPrefix, msg::kMixedPlainNum, u"8"},
      {u"R7, a b9", fault::kBlankInFirstPrefix, msg::kSpaceInFirstPrefix, u"a b9"},
      {u"R7, a\tb9\t", fault::kBlankInFirstPrefix, msg::kTabInFirstPrefix, u"a\tb9\t"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.items));
    Begin(false);
    b.state.request.FaultItem.clear();
    Put(u"A1", c.items);
    EXPECT_EQ(Gather(u"A1"), c.code);
    EXPECT_EQ(b.state.request.FaultMsg, c.message);
    EXPECT_EQ(b.state.request.FaultItem, c.item);
    // Row 1 holds the prefix R of the first piece; row 2 holds the faulted piece as written.
    EXPECT_EQ(Rows(kItemText), (Texts{u"R", c.item}));
  }
}

// The Item rows go onto the sheet a block at a time, their texts as texts; the digits
// of an index number too long to be kept exactly are entered as typed, as on the sheet
// itself, and become the number the sheet makes of them.
TEST_F(GatherTest, ItemRowsKeepTheirTextsAndABigIndexNumberIsTyped) {
  // Three pieces: R007, =1-=3 and a 16-digit index that faults as kBigNum after its row is
  // written.
  Begin(false);
  Put(u"A1", u"R007, =1-=3, R1234567890123456");
  EXPECT_EQ(Gather(u"A1"), fault::kBigNum);
  EXPECT_EQ(b.state.request.FaultItem, u"R1234567890123456");
  const xl::Range anchor = Anchor();
  // Texts that could be taken as formulas or numbers are entered with a leading apostrophe, while
  // the first index number is stored as the number 7.
  EXPECT_EQ(anchor.Offset(1, kItemText).Formula(), u"'R00");
  EXPECT_EQ(anchor.Offset(1, kIndexNum1).Value(), Variant(7.0));
  EXPECT_EQ(anchor.Offset(1, kCellAddr).Formula(), u"'$A$1");
  EXPECT_EQ(anchor.Offset(2, kItemText).Formula(), u"'=");
  EXPECT_EQ(anchor.Offset(2, kIndexNum2).Formula(), u"'3");
  EXPECT_EQ(anchor.Offset(2, kPrefix2).Formula(), u"'=");
  EXPECT_EQ(anchor.Offset(3, kItemText).Value(), Variant(u"R1234567890123456"));
  // The sheet keeps 15 significant digits, so 1234567890123456 typed becomes 1234567890123450.
  EXPECT_EQ(anchor.Offset(3, kIndexNum1).Value(), Variant(1234567890123450.0));
}

TEST_F(GatherTest, RangeStyleAfterAGathering) {
  // From 0, R1-5 sets style 1 and a later R7 keeps it; from 1, R1-R5 raises it to 2; plain 1-5 and
  // Door leave 2 as it is.
  const struct {
    const char16_t* items;
    int before;
    int after;
  } cases[] = {
      {u"R1-5, R7", 0, 1}, {u"R7, R1-R5", 1, 2}, {u"R7", 1, 1},
      {u"1-5", 2, 2},      {u"Door", 2, 2},      {u"R1-5, R1-R5", 0, 1},  // a fault keeps the style reached before it
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.items));
    Begin(false);
    b.state.items.RangeStyle = c.before;
    Put(u"A1", c.items);
    // Only the style is checked here, so the fault code is dropped.
    static_cast<void>(Gather(u"A1"));
    EXPECT_EQ(b.state.items.RangeStyle, c.after);
  }
}

TEST_F(GatherTest, LongItemsAndWildcards) {
  // longStar has 150 + 1 + 149 = 300 characters; longPlain has 300 and no wildcard.
  const Text longStar = Text(150, u'x') + u"*" + Text(149, u'y');
  const Text longPlain = Text(300, u'z');
  Begin(false);
  Put(u"A1", longPlain);
  Put(u"A2", Text(300, u'Z'));
  Put(u"A3", longPlain);
  // A3 repeats A1 and adds no entry, while the upper-case A2 counts as a different Item.
  EXPECT_EQ(Gather(u"A1:A3"), fault::kNone);
  EXPECT_EQ(Leading(), (Texts{longPlain, Text(300, u'Z')})) << "confirmed whole and case-sensitively";

  // The cells of the previous walk stay, so A1:A4 reads the three long Items again, then A4.
  Begin(false);
  Put(u"A4", longStar);
  EXPECT_EQ(Gather(u"A1:A4"), fault::kLongWildcard);
  // The escaped length is 299 plain characters plus 2 for the star, 301, above the 254 allowed.
  EXPECT_EQ(b.state.request.FaultMsg, u"w/WildCard>254chrs: w/ * =301");
  EXPECT_EQ(b.state.request.FaultItem, longStar);
  EXPECT_EQ(Leading(), (Texts{longPlain, Text(300, u'Z')})) << "the faulted entry is not left behind";

  // In the escaped length: 254 characters and one "?" escape to 256.
  Begin(false);
  Put(u"A1", Text(254, u'q') + u"?");
  EXPECT_EQ(Gather(u"A1"), fault::kLongWildcard);
  EXPECT_EQ(b.state.request.FaultMsg, u"w/WildCard>254chrs: w/ ? =256");
  Begin(false);
  Put(u"A1", Text(252, u'q') + u"~");
  // 252 characters plus the escaped tilde make exactly 254.
  EXPECT_EQ(Gather(u"A1"), fault::kNone) << "254 escaped characters are searched whole";
}

TEST_F(GatherTest, LongItemsSharingTheirFirst254Characters) {
  // Equal in their first 290 characters; they differ after them, or only in case.
  const Text p(290, u'p');
  // a and b2 differ only in character 291, upper differs from a only in the case of that
  // character, and upperStart only in the case of the first.
  const Text a = p + u"a", b2 = p + u"b", upper = p + u"A";
  const Text upperStart = Text(u"P").append(a.substr(1));
  for (bool matchCase : {false, true}) {
    SCOPED_TRACE(matchCase);
    b.Control(host::ctl::main::kMatchCase).SetValue(matchCase);
    Begin(false);
    Put(u"A1", a + u"," + b2 + u"," + a + u"," + upper + u"," + upperStart + u"," + b2 + u"," + upper);
    EXPECT_EQ(Gather(u"A1"), fault::kNone);
    EXPECT_EQ(Leading(), (Texts{a, b2, upper, upperStart})) << "case-sensitive, the repeated last entry cleared";
    // The Item rows keep every piece, repeats included.
    EXPECT_EQ(Rows(kItemText), (Texts{a, b2, a, upper, upperStart, b2, upper}));
  }
}

// Blank pieces in A1 and A2 of a Get_Try walk in CountIndex#: one notice, answered OK, shows the
// cell of the first blank Item and sets BlankItemMsgShown, which keeps a second notice from
// appearing for list 2.
TEST_F(GatherTest, BlankItemMessageOncePerRun) {
  Put(u"A1", u"a,,b");
  Put(u"A2", u",c");
  Put(u"A3", u"d");
  b.state.request.BlankItemMsgShown = false;
  Begin(false, u"Get_Try");
  b.addin.QueueMessageAnswer(1);
  EXPECT_EQ(Gather(u"A1:A3"), fault::kNone);
  EXPECT_EQ(Rows(kItemText), (Texts{u"a", u"b", u"c", u"d"}));
  ASSERT_EQ(b.addin.Messages().size(), 1u);
  // Its words: tests/scenarios/get_try/blank_items.qs.
  EXPECT_EQ(b.addin.Messages()[0].prompt.rfind(u"( Get Try ):  CountIndex# Mode: \r\r", 0), 0u);
  EXPECT_EQ(b.addin.Messages()[0].style, 64);
  EXPECT_EQ(Sheet().ActiveCellPos(), (xl::CellPos{1, 1})) << "the cell of the empty Item is shown";
  EXPECT_TRUE(b.state.request.BlankItemMsgShown);
  EXPECT_EQ(Gather(u"A1:A3", host::kList2), fault::kNone);
  EXPECT_EQ(b.addin.Messages().size(), 1u) << "not again in the same run";
}

TEST_F(GatherTest, ClosingFindOptions) {
  Begin(false);
  Put(u"A1", u"R1, r2");
  EXPECT_EQ(Gather(u"A1"), fault::kNone);
  // Once the walk ends, the remembered Find settings are an empty search in values, part match, by
  // columns, forward, case ignored.
  const xl::FindSettings expected{.What = Text(),
                                  .LookIn = xl::xlValues,
                                  .LookAt = xl::xlPart,
                                  .SearchOrder = xl::xlByColumns,
                                  .SearchDirection = xl::xlNext,
                                  .MatchCase = false};
  EXPECT_EQ(b.app->RememberedFind(), expected);
  // The anchor cell itself is left empty.
  EXPECT_TRUE(Anchor().Value().IsEmpty());
}

TEST_F(GatherTest, JoinCellsDecisionAndRows) {
  Put(u"A1", u"a, b,c");
  Put(u"B1", u"d");
  Put(u"A3", u"e");
  Put(u"D1", u"x");
  // In Null, joining needs both JoinCells and Box4; COMPARE 2/Uniques joins with JoinCells alone;
  // a selection naming A1:B3 twice still joins, but adding D1 stops it.
  const struct {
    const char16_t* mode;
    bool joinTicked;
    bool box4;
    const char16_t* selection;
    bool joined;
  } decisions[] = {
      {u"Null", true, true, u"A1:B3", true},       {u"Null", true, false, u"A1:B3", false},
      {u"Null", false, true, u"A1:B3", false},     {u"COMPARE 2/Uniques", true, false, u"A1:B3", true},
      {u"Null", true, true, u"A1:B3,A1:B3", true}, {u"Null", true, true, u"A1:B3,D1", false},
  };
  for (const auto& d : decisions) {
    SCOPED_TRACE(ToUtf8(d.mode) + " " + ToUtf8(d.selection));
    b.Control(host::ctl::compdup::kJoinCells).SetValue(d.joinTicked);
    b.Control(host::ctl::main::kTagDuplicates).SetValue(d.box4);
    Begin(true, d.mode);
    EXPECT_EQ(Gather(d.selection), fault::kNone);
    EXPECT_EQ(b.state.request.JoinCellsUsed, d.joined);
    // Row 1 joins a, b and c with comma marks and d with a join mark (" b" trimmed); A3 takes a
    // join mark for the empty B3; +0 holds order numbers.
    if (d.joined && Text(d.selection) == u"A1:B3") {
      EXPECT_EQ(Rows(kItemText), (Texts{u"a" + kComma + u"b" + kComma + u"c" + kJoin + u"d", u"e" + kJoin}))
          << "the empty row 2 takes no row";
      EXPECT_EQ(Rows(kCellAddr), (Texts{u"$A$1", u"$A$3"}));
      EXPECT_EQ(Leading(), (Texts{u"1", u"2"}));
    }
  }
}

// Starts a Get/Try press (IgnoreIndex# or CountIndex#, JoinCells with Box4 or not)
// whose notice of blank Items is yet to be shown, its OK queued.
void BeginGetTry(testkit::Bench& b, bool ignoreIndex, bool join) {
  b.Control(host::ctl::main::kIgnoreIndex).SetValue(ignoreIndex);
  b.Control(host::ctl::compdup::kJoinCells).SetValue(join);
  b.Control(host::ctl::main::kTagDuplicates).SetValue(join);
  b.BeginRequest(u"Get_Try");
  b.state.request.BlankItemMsgShown = false;
  b.addin.QueueMessageAnswer(1);
}

// What a gathering leaves that the user or a later step sees.
struct Outcome {
  // The defaulted == compares every field, so two runs are checked at once; items and addresses
  // are read down to the +2 count.
  ItemFaultCode code;
  std::vector<Text> items, addresses;
  std::size_t notices;
  xl::CellPos active;
  bool hidden;
  friend bool operator==(const Outcome&, const Outcome&) = default;
};

// Cells outside the sheet's used range are never read (a whole sheet has 17 billion),
// yet they gather as the empty cells they are: each case runs once on its sheet and once
// with the used range widened to the whole selection by two formatted corner cells, so
// that every cell is read; both runs must leave the same list, notices, active cell and
// hidden-cells flag.
TEST(GatherOutsideTheUsedRange, GathersAsIfEveryCellWereRead) {
  const struct Case {
    const char* what;
    std::vector<std::pair<const char16_t*, const char16_t*>> cells;
    const char16_t* selection;
    const char16_t* corners;  // the selection's bounding cells
    bool ignoreIndex = false, join = false;
    const char16_t* hide = nullptr;  // rows or columns hidden outside the used range
  } cases[] = {
      {"empty cells right of and below the Items", {{u"A1", u"a"}, {u"A2", u"b,c"}}, u"A1:C6", u"A1,C6"},
      {"a selection that holds nothing", {{u"A1", u"a"}, {u"B2", u"b"}}, u"D5:F9", u"D5,F9"},
      {"empty cells on every side", {{u"C3", u"R1"}, {u"D4", u"R2"}}, u"A1:F7", u"A1,F7"},
      {"IgnoreIndex#", {{u"B2", u"x, y"}, {u"C3", u"z"}}, u"A1:E5", u"A1,E5", true},
      {"two areas", {{u"A1", u"a"}, {u"A2", u"b"}}, u"A1:A4,C1:C3", u"A1,C4"},
      {"JoinCells", {{u"B2", u"a"}, {u"C2", u"b"}, {u"B3", u"c"}}, u"A1:E6", u"A1,E6", true, true},
      {"JoinCells and a hidden row", {{u"B2", u"a"}, {u"C2", u"b"}}, u"A1:E6", u"A1,E6", true, true, u"5:5"},
      {"a hidden row below the Items", {{u"A1", u"a"}}, u"A1:B9", u"A1,B9", true, false, u"7:7"},
      {"a hidden column right of the Items", {{u"A1", u"a"}}, u"A1:D3", u"A1,D3", true, false, u"C:C"},
  };
  // Each run uses a fresh Bench, so the two runs share no sheet or state.
  const auto run = [](const Case& c, bool widen) {
    testkit::Bench b;
    xl::Worksheet& sheet = b.book->ActiveSheet();
    for (const auto& [ref, value] : c.cells) sheet.Range(ref).SetValue(Text(value));
    if (c.hide) sheet.Range(c.hide).SetHidden(true);
    if (widen) {
      // Bold corner cells widen the used range, and the check below confirms that it covers every
      // area of the selection.
      sheet.Range(c.corners).Font().SetBold(true);
      const xl::Area used = sheet.UsedRange().AreaList().front();
      const xl::Range selection = sheet.Range(c.selection);
      for (const xl::Area& a : selection.AreaList()) EXPECT_TRUE(used.Contains(a));
    }
    BeginGetTry(b, c.ignoreIndex, c.join);
    Outcome o{
        ItemsGather(b.state, OptionsOf(b.state), Text(host::kList1), sheet.Range(c.selection)), {}, {}, 0, {}, false};
    const xl::Range anchor = ListAnchor(b.state, host::kList1);
    for (long r = 1; r <= ColumnCount(anchor, kItemText); ++r) {
      o.items.push_back(CellText(anchor.Offset(r, kItemText)));
      o.addresses.push_back(CellText(anchor.Offset(r, kCellAddr)));
    }
    o.notices = b.addin.Messages().size();
    o.active = sheet.ActiveCellPos();
    o.hidden = b.state.request.HiddenCellsSkipped;
    return o;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome trimmed = run(c, false), read = run(c, true);
    EXPECT_EQ(trimmed, read) << ::testing::PrintToString(trimmed.items) << " / "
                             << ::testing::PrintToString(read.items);
  }
}

// What a gathering leaves, in full: every Item column, the messages, the state it sets,
// and the error it raises.
struct Gathered {
  // When ItemsGather raises, the code stays kNone and error holds the raised text.
  ItemFaultCode code = fault::kNone;
  Text faultMsg, faultItem, error;
  std::vector<std::vector<Text>> columns;  // +0 to +5, down to the last row +2 fills
  std::vector<Text> messages;
  xl::CellPos active;
  bool hidden = false, aborted = false;
  int rangeStyle = 0;
  std::size_t breakAnswersLeft = 0;
  friend bool operator==(const Gathered&, const Gathered&) = default;
};

// Runs `gather` on the bench and tells what it left.
Gathered GatheredBy(testkit::Bench& b, xl::Worksheet& sheet, const std::function<ItemFaultCode()>& gather) {
  Gathered g;
  try {
    // An Error from the call is kept as text rather than failing the test; injected failures are
    // then cleared so the reads below meet none.
    g.code = gather();
  } catch (const Error& e) {
    g.error = FromUtf8(e.what());
  }
  b.app->ClearFailures();
  const xl::Range anchor = ListAnchor(b.state, host::kList1);
  const std::int64_t rows = ColumnCount(anchor, kItemText);
  // Columns +0 to +5, kDistinctItem to kPrefix2, each read to the row count of +2.
  for (long col = kDistinctItem; col <= kPrefix2; ++col) {
    std::vector<Text>& values = g.columns.emplace_back();
    for (long r = 1; r <= rows; ++r) values.push_back(CellText(anchor.Offset(r, col)));
  }
  g.faultMsg = b.state.request.FaultMsg;
  g.faultItem = b.state.request.FaultItem;
  for (const addin::Message& m : b.addin.Messages()) g.messages.push_back(m.prompt);
  g.active = sheet.ActiveCellPos();
  g.hidden = b.state.request.HiddenCellsSkipped;
  g.aborted = b.state.request.progress.UserAbort;
  g.rangeStyle = b.state.items.RangeStyle;
  // The break answers left unused show how many polls the walk made.
  g.breakAnswersLeft = b.addin.Pending(addin::Reply::BreakKey);
  return g;
}

// Field checks first give readable output for the fields most likely to differ; the full == also
// covers the active cell, flags, style and break answers left.
void ExpectSame(const Gathered& got, const Gathered& expected) {
  EXPECT_EQ(got.code, expected.code);
  EXPECT_EQ(got.faultMsg, expected.faultMsg);
  EXPECT_EQ(got.faultItem, expected.faultItem);
  EXPECT_EQ(got.error, expected.error);
  EXPECT_EQ(got.messages, expected.messages);
  EXPECT_EQ(got.columns, expected.columns);
  EXPECT_TRUE(got == expected);
}

// A long selection is read in blocks of rows, the blocks after the one being walked
// made ready ahead on helper threads: whatever the blocks and the helpers, the walk
// meets the first fault, the break key and the row limit where the cells one by one
// meet them, with the same message and the same list left. Each case runs with blocks
// of a few rows made on this thread alone, made ahead by 2 helpers, and with the usual
// blocks; all must leave the same (a failing write, whose place the blocks decide,
// the same with and without helpers).
TEST(GatherInBlocks, BlocksMadeAheadLeaveWhatTheCellsOneByOneLeave) {
  using Cells = std::vector<std::pair<long, Text>>;  // row of column A, text
  // Builds column A of `rows` cells, row r holding text(r).
  const auto column = [](long rows, const std::function<Text(long)>& text) {
    Cells cells;
    for (long r = 1; r <= rows; ++r) cells.emplace_back(r, text(r));
    return cells;
  };
  const auto numbered = [](TextView prefix, long n) { return Text(prefix) + vba::IntegerText(n); };
  Text manyItems;  // 16,383 Items: five such cells pass the small grid's Item capacity
  for (int i = 0; i < 16383; ++i) manyItems += u"a,";
  manyItems.pop_back();
  // smallGrid puts the cells on a small-grid workbook, whose 65,536 rows bound the Item rows;
  // errorRow writes #N/A over the text of that row.
  const struct Case {
    const char* what;
    Cells cells;
    long rows;  // of the selection, from A1 down
    bool ignoreIndex = false;
    long errorRow = 0;  // a cell holding an error value
    bool smallGrid = false;
    std::vector<const char16_t*> breakAnswers = {};
    bool join = false;  // JoinCells over columns A and B
    const char16_t* hide = nullptr;
    int failingWrite = -1;  // the Range.Value write that fails, counted from the gathering's start
    long blockRows = 3;     // of the small blocks
  } cases[] = {
      {.what = "a fault in a later block, and more after it",
       .cells = column(
           30, [&](long r) { return r == 17   ? Text(u"R1-R2-R3")
                                    : r == 23 ? Text(u"R4 x")
                                              : numbered(u"R", r); }),
       .rows = 30},
      {.what = "an index style set in an earlier block refuses an Item of a later one",
       .cells = column(
           20, [&](long r) { return r == 14 ? Text(u"R1-R5")
                                    : r < 5 ? numbered(u"R1-", r + 1)
                                            : Text(u"Door"); }),
       .rows = 20},
      {.what = "an error value in a later block",
       .cells = column(12, [&](long r) { return numbered(u"C", r); }),
       .rows = 12,
       .errorRow = 9},
      {.what = "blank Items in two blocks show the notice once",
       .cells = column(12, [&](long r) { return r == 5 || r == 11 ? Text(u"x,,y") : numbered(u"N", r % 4) + u"z"; }),
       .rows = 12},
      {.what = "the break key between blocks",
       .cells = column(100, [&](long r) { return numbered(u"R", r) + u"," + numbered(u"Q", r); }),
       .rows = 100,
       .breakAnswers = {u"NoBreak", u"NoBreak", u"6"}},
      {.what = "the break key in IgnoreIndex#",
       .cells = column(100, [&](long r) { return numbered(u"P", r % 7); }),
       .rows = 100,
       .ignoreIndex = true,
       .breakAnswers = {u"NoBreak", u"6"}},
      {.what = "the row limit across a block boundary",
       .cells = column(5, [&](long) { return manyItems; }),
       .rows = 5,
       .smallGrid = true},
      {.what = "the row limit in IgnoreIndex#",
       .cells = column(6, [&](long) { return manyItems; }),
       .rows = 6,
       .ignoreIndex = true,
       .smallGrid = true},
      {.what = "JoinCells rows over several blocks, one hidden",
       .cells = column(10, [&](long r) { return numbered(u"R", r) + u", " + numbered(u"S", r); }),
       .rows = 11,
       .ignoreIndex = true,
       .join = true,
       .hide = u"7:7"},
      {.what = "Items few and far between: many blocks made before their rows are written",
       .cells = column(200, [&](long r) { return r % 11 == 0 ? numbered(u"R", r) : Text(); }),
       .rows = 200,
       .errorRow = 188,
       .blockRows = 8},
      {.what = "a write that fails in a later block",
       .cells = column(20, [&](long r) { return numbered(u"R", r) + u",Door"; }),
       .rows = 20,
       .failingWrite = 6},
  };
  // A fresh bench per run; with smallGrid the cells go on a new small-grid workbook made active.
  const auto run = [](const Case& c, const GatherBlocks& blocks) {
    testkit::Bench b;
    xl::Workbook* book = b.book;
    if (c.smallGrid) {
      book = &b.app->AddWorkbook(xl::memory::GridSize::Small);
      book->Activate();
    }
    xl::Worksheet& sheet = book->ActiveSheet();
    for (const auto& [row, text] : c.cells) sheet.Cells(row, 1).SetValue(text);
    if (c.errorRow != 0) sheet.Cells(c.errorRow, 1).SetValue(Variant(CellError::NA));
    if (c.join) {
      // For JoinCells, column B gets b and the row number beside each cell of A.
      for (const auto& [row, text] : c.cells) sheet.Cells(row, 2).SetValue(Text(u"b") + vba::IntegerText(row));
    }
    if (c.hide) sheet.Range(c.hide).SetHidden(true);
    BeginGetTry(b, c.ignoreIndex, c.join);
    for (const char16_t* answer : c.breakAnswers) b.addin.QueueBreakAnswer(answer);
    // The failing write is counted from the start of the gathering, so where it falls depends on
    // how the rows are written in blocks.
    if (c.failingWrite >= 0) b.app->InjectFailure("Range.Value", 1004, "Write failed", c.failingWrite);
    // The selection runs from A1 down c.rows rows, over A and B when joining.
    const Text area = Text(c.join ? u"A1:B" : u"A1:A") + vba::IntegerText(c.rows);
    return GatheredBy(b, sheet, [&] {
      return ItemsGather(b.state, OptionsOf(b.state), Text(host::kList1), sheet.Range(area), blocks);
    });
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The reference run: small blocks made on this thread alone.
    const Gathered alone = run(c, {.rows = c.blockRows, .helpers = 0});
    // An empty +2 would let every comparison below pass without checking anything.
    EXPECT_FALSE(alone.columns[kItemText].empty());
    {
      SCOPED_TRACE("made ahead by 2 helpers");
      ExpectSame(run(c, {.rows = c.blockRows, .helpers = 2}), alone);
    }
    // A failing write is met where the Item rows are written, which the size of the
    // blocks decides.
    if (c.failingWrite < 0) {
      SCOPED_TRACE("in the usual blocks");
      ExpectSame(run(c, {}), alone);
    } else {
      // With a failing write only the reference run is checked, to have raised.
      EXPECT_FALSE(alone.error.empty());
    }
  }
}

// An area wider than a block reads is walked by the cells it holds, the empty ones
// between them passed over in runs: each case, walked so whatever its width, must leave
// what the walk of every cell leaves, in small blocks and in the usual ones.
TEST(GatherByTheCellsHeld, LeavesWhatTheCellsOneByOneLeave) {
  // 32,760 characters, close to the 32,767 a cell can hold.
  const Text longText(32760, u'x');
  const struct Case {
    const char* what;
    std::vector<std::pair<const char16_t*, Text>> cells;
    const char16_t* selection;
    bool ignoreIndex = false, join = false;
    std::vector<const char16_t*> hide = {};
    std::vector<const char16_t*> breakAnswers = {};
    bool onWorkSheet = false;        // the cells and the selection on the working sheet itself
    const char16_t* bold = nullptr;  // a cell made bold, which the used range takes in
  } cases[] = {
      {.what = "Items apart, empty rows and columns between, a grammar fault late",
       .cells = {{u"B2", u"R1"}, {u"E2", u"R2, R3"}, {u"C5", u"R4"}, {u"H9", u"R1-R2-R3"}, {u"J10", u"R9"}},
       .selection = u"A1:J12"},
      {.what = "blank Items, a hidden row and a hidden column",
       .cells = {{u"B2", u"x,,y"}, {u"D4", u"z"}, {u"F6", u"w"}, {u"G2", u" "}},
       .selection = u"A1:G8",
       .ignoreIndex = true,
       .hide = {u"4:4", u"F:F"}},
      {.what = "an error value", .cells = {{u"C3", u"R1"}, {u"E4", u"#N/A"}}, .selection = u"B2:F6"},
      {.what = "JoinCells: rows with gaps, a hidden column, rows that hold nothing",
       .cells = {{u"B2", u"a"}, {u"E2", u"b"}, {u"C4", u"c, d"}, {u"F6", u"e"}, {u"A7", u"f"}},
       .selection = u"A1:G7",
       .ignoreIndex = true,
       .join = true,
       .hide = {u"D:D"}},
      {.what = "JoinCells: the joined Item reaches a cell's length among empty cells",
       .cells = {{u"B2", u"a"}, {u"A3", longText}, {u"D4", u"b"}},
       .selection = u"A1:T5",
       .ignoreIndex = true,
       .join = true},
      {.what = "the break key, every cell filled",
       .cells = {{u"A1:C40", u"R7"}, {u"B9", u"R8"}},
       .selection = u"A1:C40",
       .ignoreIndex = true,
       .breakAnswers = {u"NoBreak", u"NoBreak", u"6"}},
      {.what = "the working sheet itself, over the list's own columns, which the walk writes",
       .cells = {{u"H2", u"p, q"}, {u"I3", u"r"}, {u"H5", u"s"}, {u"I6", u"t"}},
       .selection = u"C1:M7",
       .ignoreIndex = true,
       .onWorkSheet = true,
       .bold = u"A9"},
      {.what = "the working sheet itself, JoinCells",
       .cells = {{u"H2", u"p"}, {u"J2", u"q"}, {u"I5", u"r"}},
       .selection = u"G1:M7",
       .ignoreIndex = true,
       .join = true,
       .onWorkSheet = true},
  };
  const auto run = [](const Case& c, const GatherBlocks& blocks) {
    testkit::Bench b;
    BeginGetTry(b, c.ignoreIndex, c.join);
    // InitPlace sets up the list's place on the working sheet first, so the cells below are
    // written onto the sheet the walk writes its rows to.
    if (c.onWorkSheet) host::InitPlace(b.state, host::kList1);
    xl::Worksheet& sheet = c.onWorkSheet ? WorkSheet(b.state) : b.book->ActiveSheet();
    for (const auto& [ref, value] : c.cells) sheet.Range(ref).SetValue(value);
    for (const char16_t* hide : c.hide) sheet.Range(hide).SetHidden(true);
    if (c.bold) sheet.Range(c.bold).Font().SetBold(true);
    for (const char16_t* answer : c.breakAnswers) b.addin.QueueBreakAnswer(answer);
    return GatheredBy(b, sheet, [&] {
      return ItemsGather(b.state, OptionsOf(b.state), Text(host::kList1), sheet.Range(c.selection), blocks);
    });
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // denseColumns 1000 is wider than every selection here, so each area is read cell by cell; 0
    // makes every area walked by the cells it holds.
    const Gathered everyCell = run(c, {.rows = 3, .helpers = 0, .denseColumns = 1000});
    EXPECT_FALSE(everyCell.columns[kItemText].empty());
    {
      SCOPED_TRACE("by the cells held, in small blocks");
      ExpectSame(run(c, {.rows = 3, .helpers = 0, .denseColumns = 0}), everyCell);
    }
    {
      SCOPED_TRACE("by the cells held, in the usual blocks");
      // kBlockRows with no helper count given: the usual blocks.
      ExpectSame(run(c, {.rows = kBlockRows, .helpers = std::nullopt, .denseColumns = 0}), everyCell);
    }
  }
}

// A used range spanning a whole sheet for the two cells it holds (or for one cell merged
// over it) is gathered by what it holds: the reads look at a few cells a column, never
// at a block of the sheet's width.
TEST(GatherByTheCellsHeld, AWholeSheetOfTwoCellsCostsWhatItHolds) {
  // 16383 join marks, one for each other column of the 16384 in a sheet row, since a joined row
  // covers the whole width.
  const Text marks(16383, kJoinMark);
  const struct Case {
    const char* what;
    bool join = false, merged = false;
    Texts items, addresses;
  } cases[] = {
      {.what = "two cells", .items = {u"R1", u"R2"}, .addresses = {u"$A$1", u"$XFD$1048576"}},
      {.what = "two cells, JoinCells",
       .join = true,
       .items = {u"R1" + marks, marks + u"R2"},
       .addresses = {u"$A$1", u"$A$1048576"}},
      {.what = "one cell merged over the sheet", .merged = true, .items = {u"R1"}, .addresses = {u"$A$1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testkit::Bench b;
    xl::Worksheet& sheet = b.book->ActiveSheet();
    sheet.Range(u"A1").SetValue(u"R1");
    if (c.merged) {
      // Merging A1 over the whole sheet leaves one cell holding R1.
      sheet.Range(u"A1:XFD1048576").Merge();
    } else {
      sheet.Range(u"XFD1048576").SetValue(u"R2");
    }
    BeginGetTry(b, true, c.join);
    // Reads are capped at 4 million beyond those already made, far below the sheet's cell count,
    // so only a walk by the cells held stays within the cap.
    b.app->LimitCellsRead(b.app->CellsRead() + 4'000'000);
    EXPECT_EQ(ItemsGather(b.state, OptionsOf(b.state), Text(host::kList1), sheet.Range(u"A1:XFD1048576")),
              fault::kNone);
    const xl::Range anchor = ListAnchor(b.state, host::kList1);
    Texts items, addresses;
    for (long r = 1; r <= ColumnCount(anchor, kItemText); ++r) {
      items.push_back(CellText(anchor.Offset(r, kItemText)));
      addresses.push_back(CellText(anchor.Offset(r, kCellAddr)));
    }
    EXPECT_EQ(items, c.items);
    EXPECT_EQ(addresses, c.addresses);
  }
}

TEST_F(GatherTest, JoinCellsInCountIndexClassifiesTheWholeRow) {
  TickJoinCells();
  Put(u"A1", u"R");
  Put(u"B1", u"7");
  Put(u"A2", u"Door");
  Put(u"A3", u"R");
  Put(u"B3", u"8");
  Begin(false);
  EXPECT_EQ(Gather(u"A1:B3"), fault::kNone);
  // Each row is classified as a whole: R joined with 7 takes 7 as its index, Door has none, and
  // the third row takes 8.
  EXPECT_EQ(Rows(kItemText), (Texts{u"R" + kJoin, u"Door" + kJoin, u"R" + kJoin}));
  EXPECT_EQ(Rows(kIndexNum1), (Texts{u"7", u"", u"8"}));
  EXPECT_EQ(Leading(), (Texts{u"R" + kJoin, u"Door" + kJoin})) << "no partial joins in the distinct column";
}

TEST_F(GatherTest, CellTextLimits) {
  const Text half(20000, u'h');
  // 16000 + 16766 plus one join mark is 32767 characters and joins; 40000 is too long; a
  // 32767-character cell beside an empty one goes over once its join mark is added.
  const struct {
    Text a, b;
    ItemFaultCode code;
  } cases[] = {
      {Text(16000, u'a'), Text(16766, u'b'), fault::kNone},
      {half, half, fault::kLongJoin},
      {Text(32767, u'a'), Text(), fault::kLongJoin},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.a.size() + c.b.size());
    TickJoinCells();
    Begin(true);
    Put(u"A1", c.a);
    Put(u"B1", c.b);
    b.state.request.FaultItem.clear();
    EXPECT_EQ(Gather(u"A1:B1"), c.code);
    if (c.code == fault::kLongJoin) {
      EXPECT_EQ(b.state.request.FaultMsg, u">32,767 Chars Joining Cells");
      // The fault Item is the second cell's text, or the first cell's when the second is empty.
      EXPECT_EQ(b.state.request.FaultItem, c.b.empty() ? c.a : c.b);
    } else {
      EXPECT_EQ(Rows(kItemText), (Texts{c.a + kJoin + c.b}));
    }
  }
  // Without JoinCells a full-length constant is an ordinary Item.
  b.Control(host::ctl::compdup::kJoinCells).SetValue(false);
  Begin(true);
  Put(u"A1", Text(32767, u'a'));
  EXPECT_EQ(Gather(u"A1"), fault::kNone);
  EXPECT_EQ(Rows(kItemText), (Texts{Text(32767, u'a')}));
}

TEST_F(GatherTest, ItemCapacityOfTheSheet) {
  // The small grid's 65,536 rows bound how many Item rows fit.
  xl::Workbook& small = b.app->AddWorkbook(xl::memory::GridSize::Small);
  small.Activate();
  // 65,536 rows hold 65,533 Items; five cells of 16,383 Items each offer 81,915.
  Text cell;
  for (int i = 0; i < 16383; ++i) cell += u"a,";
  cell.pop_back();
  for (TextView mode : {u"IgnoreIndex", u"CountIndex"}) {
    SCOPED_TRACE(ToUtf8(mode));
    Begin(mode == u"IgnoreIndex");
    for (long r = 1; r <= 5; ++r) small.ActiveSheet().Cells(r, 1).SetValue(cell);
    b.state.request.FaultItem.clear();
    // Four cells give 65,532 Items; the first a of the fifth makes 65,533, and the next a has no
    // row, so it becomes the fault Item.
    EXPECT_EQ(ItemsGather(b.state, OptionsOf(b.state), host::kList1, small.ActiveSheet().Range(u"A1:A5")),
              fault::kTooManyItems);
    EXPECT_EQ(b.state.request.FaultMsg, u"Too Many Items");
    EXPECT_EQ(b.state.request.FaultItem, u"a");
    EXPECT_EQ(ColumnCount(Anchor(), kItemText), 65533);
    EXPECT_EQ(small.ActiveSheet().ActiveCellPos(), (xl::CellPos{5, 1})) << "the cell of the first Item without a row";
  }
}

TEST_F(GatherTest, BreakKeyLeavesAPartialList) {
  // 100 cells of R1-5; the third poll answers 6.
  for (long r = 1; r <= 100; ++r) b.Cell(Text(u"A").append(FromUtf8(std::to_string(r)))).SetValue(u"R1-5");
  Begin(false);
  b.state.items.RangeStyle = 2;
  b.addin.QueueBreakAnswer(u"NoBreak");
  b.addin.QueueBreakAnswer(u"NoBreak");
  b.addin.QueueBreakAnswer(u"6");
  // Search options left by an earlier search, which the end of a walk would reset.
  Sheet().Range(u"A1:A2").Find({.What = u"R1-5", .LookAt = xl::xlWhole});
  EXPECT_EQ(Gather(u"A1:A100"), fault::kNone);
  EXPECT_TRUE(b.state.request.progress.UserAbort);
  EXPECT_EQ(ColumnCount(Anchor(), kItemText), 10) << "polled as the bar moves, every 5 of 100 cells";
  EXPECT_EQ(b.state.items.RangeStyle, 2) << "an abort leaves RangeStyle alone";
  EXPECT_NE(b.app->RememberedFind().LookAt, xl::xlPart) << "nor are the Find options reset";

  // 20 cells or fewer never poll.
  Begin(false);
  b.addin.QueueBreakAnswer(u"6");
  EXPECT_EQ(Gather(u"A1:A20"), fault::kNone);
  EXPECT_EQ(ColumnCount(Anchor(), kItemText), 20);
  EXPECT_EQ(b.addin.Pending(addin::Reply::BreakKey), 1u);
  // With no abort the walk sets RangeStyle from R1-5, to 1.
  EXPECT_EQ(b.state.items.RangeStyle, 1);
}

TEST_F(GatherTest, ProgressOnTheStatusBar) {
  for (long r = 1; r <= 40; ++r) b.Cell(Text(u"A").append(FromUtf8(std::to_string(r)))).SetValue(u"x");
  // Each break-key poll advances the clock by 2, so time passes as the walk goes on.
  b.addin.SetHook(u"vbaBreakKey", [&](std::span<Variant>) { b.services.clock.Advance(2); });
  // The status bar gets the Collect progress text in Null and SubtractButton, and none in the
  // Paste and Subtract Display modes.
  const struct {
    const char16_t* mode;
    bool text;
  } cases[] = {{u"Null", true},
               {u"Paste_V", false},
               {u"Paste_>", false},
               {u"Subtract Display V", false},
               {u"Subtract Display >", false},
               {u"SubtractButton", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.mode));
    Begin(true, c.mode);
    // The bar is reset first, so any text there comes from this walk.
    b.app->SetStatusBar(false);
    EXPECT_EQ(Gather(u"A1:A40"), fault::kNone);
    EXPECT_EQ(ColumnCount(Anchor(), kItemText), 40);
    const Variant bar = b.app->StatusBar();
    if (c.text) {
      ASSERT_TRUE(bar.IsText());
      EXPECT_EQ(bar.AsText().rfind(u" Collect Progress: ", 0), 0u);
    } else {
      EXPECT_FALSE(bar.IsText());
    }
  }
}

TEST_F(GatherTest, FromTheWorkingSheetItself) {
  Begin(true);
  host::InitPlace(b.state, host::kList1);
  xl::Range side = Anchor().Offset(1, kSideItem);
  // Gathers list 2 from list 1's side columns on the working sheet: each row takes its address
  // from the kSideCellAddr cell beside the Item, not from the cell read, and the acute accent
  // stays.
  WriteText(Anchor().Offset(1, kSideCellAddr), u"$B$7");
  WriteText(side, u"a,b");
  WriteText(Anchor().Offset(2, kSideCellAddr), u"$C$9");
  WriteText(side.Offset(1, 0), u"can\u00B4t");
  EXPECT_EQ(ItemsGather(b.state, OptionsOf(b.state), host::kList2, WorkSheet(b.state).Range(side, side.Offset(1, 0))),
            fault::kNone);
  EXPECT_EQ(Rows(kItemText, host::kList2), (Texts{u"a,b", u"a,b", u"can\u00B4t"}));
  EXPECT_EQ(Rows(kCellAddr, host::kList2), (Texts{u"$B$7", u"$B$7", u"$C$9"}));
}

TEST_F(GatherTest, ErrorsCarryTheGatheringPosition) {
  Put(u"A1", u"R1");
  Put(u"B2", u"R2");
  Begin(false);
  b.state.compare.CompareStep = host::CompareStage::kClearLeftTags;
  b.state.request.BlankItemMsgShown = true;
  // The Item rows are written when the walk ends, at its last cell.
  b.app->InjectFailure("Range.Value", 1004, "Write failed", 0);
  // The injected failure on the first Range.Value write makes ItemsGather raise error 1004, its
  // source starting with ItemsGather: and its description that of the failure.
  const Error e = check::ExpectRaises([&] { static_cast<void>(Gather(u"A1:B2")); }, 1004, "ItemsGather: ");
  EXPECT_EQ(e.Description(), "Write failed");
  // The source ends with the position values the walk had reached when the write failed.
  EXPECT_TRUE(e.Source().ends_with(",2,2,5")) << e.Source();
}

}  // namespace
}  // namespace quillary::items
