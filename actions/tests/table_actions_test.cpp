/*
 * Exercises two spreadsheet actions run through the Desk test host. One paints a selection as a
 * table after a confirmation whose answer picks cancel, wrapped or unwrapped; the other justifies
 * each row of a block to its right or left end. Each test builds cells first and queues the
 * dialog's answer where one is asked. It then runs the mode on a selection and reads back values,
 * formats, the messages shown and the active cell.
 */
#include <gtest/gtest.h>

#include "actions/internal/messages.h"
#include "actions/tests/desk.h"
#include "platform/runtime/tests/expect_error.h"

namespace quillary::actions {
namespace {

using host::ModeId;

// The messages' words as the user reads them: tests/scenarios/actions/paint_and_justify.qs.

class PaintTable : public ::testing::Test {
 protected:
  // Column A holds texts of 5 characters, 100 characters and two lines, so fitting gives distinct
  // widths and row heights. The merge and the diagonal border are there to show that painting
  // clears them, and C9 shows that cells beyond the selection keep their value.
  PaintTable() {
    d.Column(u"A1", {u"short", Text(100, u'w'), u"two\nlines"});
    d.Column(u"B1", {u"b"});
    d.Cell(u"C9").SetValue(u"outside the selection");
    d.Cell(u"B2:C2").Merge();
    d.Cell(u"A1:C3").Borders(xl::xlDiagonalUp).SetLineStyle(xl::xlContinuous);
  }
  // The answer is queued before the run because the action reads it when it shows its
  // confirmation; as the tests below bear out, 0 cancels, 1 paints wrapped and 2 paints unwrapped.
  void Paint(int answer, const char16_t* selection = u"A1:C3") {
    d.b.addin.QueueBigMsgAnswer(answer);
    d.Run(ModeId::kPaintTableFormat, selection);
  }
  Desk d;
};

TEST_F(PaintTable, TheConfirmationOffersBothWrapsAndCancelChangesNothing) {
  Paint(0);
  const Text text = d.Control(host::ctl::bigmsg::kText).Text();
  Text expected = u"\"PAINT TABLE Format\"" + Text(msg::kPaintInitiated) + u"\r\r";
  for (const TextView line : msg::kPaintLines) expected += Text(line) + u"\r";
  expected += msg::kPaintUnwrapOtherwise + Text(u"\"Wrap Text: Clear\".");
  EXPECT_EQ(text, expected);
  // Once the dialog has closed, the option button is blank and hidden, so its caption shows only
  // while the confirmation is up.
  EXPECT_EQ(d.Control(host::ctl::bigmsg::kOptionButton).Caption(), u"");
  EXPECT_FALSE(d.Control(host::ctl::bigmsg::kOptionButton).Visible());
  EXPECT_TRUE(d.Cell(u"B2").MergeCells());
  EXPECT_EQ(d.Cell(u"A1").ColumnWidth(), Variant(8.43));
  EXPECT_EQ(d.Cell(u"A1").VerticalAlignment(), Variant(xl::xlBottom));
}

TEST_F(PaintTable, OkPaintsABorderedWrappedTopAlignedTableOfFittedColumns) {
  // The hook runs while the form is on screen, the one moment when the option button is captioned
  // and visible.
  d.b.addin.SetHook(u"ShowBigMsgForm", [&](std::span<Variant>) {
    EXPECT_EQ(d.Control(host::ctl::bigmsg::kOptionButton).Caption(), u"OK NoTextWrap");
    EXPECT_TRUE(d.Control(host::ctl::bigmsg::kOptionButton).Visible());
  });
  Paint(1);
  const xl::Range table = d.Cell(u"A1:C3");
  EXPECT_FALSE(d.Cell(u"B2").MergeCells());
  EXPECT_EQ(table.WrapText(), Variant(true));
  EXPECT_EQ(table.VerticalAlignment(), Variant(xl::xlTop));
  EXPECT_EQ(table.Borders().LineStyle(), Variant(xl::xlContinuous));
  EXPECT_EQ(table.Borders(xl::xlDiagonalUp).LineStyle(), Variant(xl::xlLineStyleNone));
  EXPECT_EQ(d.Cell(u"A1").ColumnWidth(), Variant(60.0)) << "fitted to 100 characters, then cut back";
  EXPECT_EQ(d.Cell(u"B1").ColumnWidth(), Variant(1.71));
  EXPECT_EQ(d.Cell(u"C1").ColumnWidth(), Variant(1.0)) << "empty within the selection";
  // A3 holds the two-line text, so its row is raised to show both lines once wrapped.
  EXPECT_EQ(d.Cell(u"A3").RowHeight(), Variant(30.0));
  // Column D lies just past the selection, so it is neither fitted nor bordered.
  EXPECT_EQ(d.Cell(u"D1").ColumnWidth(), Variant(8.43));
  EXPECT_EQ(d.Cell(u"D1").Borders().LineStyle(), Variant(xl::xlLineStyleNone));
}

TEST_F(PaintTable, OkNoTextWrapPaintsWithoutWrapping) {
  d.Cell(u"A1:C3").SetWrapText(true);
  Paint(2);
  EXPECT_EQ(d.Cell(u"A1:C3").WrapText(), Variant(false));
  EXPECT_EQ(d.Cell(u"A1:C3").Borders().LineStyle(), Variant(xl::xlContinuous));
  EXPECT_EQ(d.Cell(u"A1").ColumnWidth(), Variant(60.0));
}

TEST_F(PaintTable, SeveralAreasArePaintedAsOneAndTheFirstAreasColumnsAreFitted) {
  // Only the first area, A1:A3, has its columns fitted; column E keeps the default width even
  // though E5:F6 is painted.
  Paint(1, u"A1:A3,E5:F6");
  EXPECT_EQ(d.Cell(u"E5:F6").Borders().LineStyle(), Variant(xl::xlContinuous));
  EXPECT_EQ(d.Cell(u"E5:F6").VerticalAlignment(), Variant(xl::xlTop));
  EXPECT_EQ(d.Cell(u"A1").ColumnWidth(), Variant(60.0));
  EXPECT_EQ(d.Cell(u"E1").ColumnWidth(), Variant(8.43));
}

TEST_F(PaintTable, AProtectedSheetRefusesTheFormatsAndTheErrorReachesTheHost) {
  d.Sheet().Protect();
  // The error escapes the action with the application error code and a text starting with the
  // prefix; the unchanged alignment afterwards shows no format was applied.
  check::ExpectRaises([&] { Paint(1); }, err::kApplication, "Actions: ");
  EXPECT_EQ(d.Cell(u"A1:C3").VerticalAlignment(), Variant(xl::xlBottom));
}

// ----- justify -----

class Justify : public ::testing::Test {
 protected:
  // Row r of A:E from the values.
  void Row(long r, std::initializer_list<Variant> values) {
    // Columns count from 1, so the first value lands in column A.
    long c = 1;
    for (const Variant& v : values) d.Sheet().Cells(r, c++).SetValue(v);
  }
  std::vector<Variant> RowValues(long r) {
    return d.Sheet().Range(d.Sheet().Cells(r, 1), d.Sheet().Cells(r, 5)).Values();
  }
  Desk d;
};

TEST_F(Justify, RowsMoveToTheJustifiedEndWithTheirGaps) {
  const Variant e;
  // Right justify shifts a row so its last non-blank cell lands in E and keeps the blanks between
  // values: row 1 ends at C, so it moves two columns. Row 2 already ends in E and row 3 is empty,
  // so both stay.
  Row(1, {u"A", e, u"B", e, e});
  Row(2, {u"A", e, e, e, u"Z"});
  Row(3, {e, e, e, e, e});
  Row(4, {e, u"x", e, u"y", e});
  d.Run(ModeId::kColumnsJustifyRight, u"A1:E4");
  EXPECT_EQ(RowValues(1), (std::vector<Variant>{e, e, u"A", e, u"B"}));
  EXPECT_EQ(RowValues(2), (std::vector<Variant>{u"A", e, e, e, u"Z"}));
  EXPECT_EQ(RowValues(3), (std::vector<Variant>{e, e, e, e, e}));
  EXPECT_EQ(RowValues(4), (std::vector<Variant>{e, e, u"x", e, u"y"}));

  // Left justify brings row 1 back; row 4 began at B, so after both runs it starts at A instead.
  d.Run(ModeId::kColumnsJustifyLeft, u"A1:E4");
  EXPECT_EQ(RowValues(1), (std::vector<Variant>{u"A", e, u"B", e, e}));
  EXPECT_EQ(RowValues(2), (std::vector<Variant>{u"A", e, e, e, u"Z"}));
  EXPECT_EQ(RowValues(4), (std::vector<Variant>{u"x", e, u"y", e, e}));
  EXPECT_TRUE(d.Messages().empty());
}

TEST_F(Justify, ValuesMoveWithTheirTypeAndFormulasLeaveTheirResults) {
  const Variant e;
  // A leading apostrophe marks text, so '007 and '=1+2 must still be text after the move rather
  // than a number or a formula.
  Row(1, {u"'007", 7.0, u"'=1+2", u"=\"calc\"", e});
  Row(2, {true, Variant(CellError::NA), u"'a" + Text(1, u'\u00A0') + u"b", u"'", e});
  d.Run(ModeId::kColumnsJustifyRight, u"A1:E2");
  EXPECT_EQ(RowValues(1), (std::vector<Variant>{e, u"007", 7.0, u"=1+2", u"calc"}));
  // B1 holds what was A1, and its formula still shows the apostrophe.
  EXPECT_EQ(d.Cell(u"B1").Formula(), u"'007");
  EXPECT_EQ(d.Cell(u"D1").Formula(), u"'=1+2");
  // E1 received the formula from D1 but holds only its result.
  EXPECT_FALSE(d.Cell(u"E1").HasFormula());
  // The empty text at the end counts as blank: the row moves by two.
  EXPECT_EQ(RowValues(2), (std::vector<Variant>{e, e, true, Variant(CellError::NA), u"a b"}));
}

TEST_F(Justify, AMergedCellInARowThatMustMoveStopsBeforeTheRowMoves) {
  const Variant e;
  Row(1, {u"a", e, e, e, e});
  Row(2, {u"b", u"c", e, e, e});
  Row(3, {u"d", e, e, e, e});
  d.Cell(u"B2:C2").Merge();
  d.Cell(u"B5:C5").Merge();  // in a row that needs no move
  Row(5, {e, u"m", e, e, u"full"});
  d.b.addin.QueueMessageAnswer(host::msgbox::kAnswerOk);
  d.Run(ModeId::kColumnsJustifyRight, u"A1:E3,A5:E5");
  ASSERT_EQ(d.Messages().size(), 1u);
  EXPECT_EQ(d.Messages()[0].prompt,
            u"( Columns|| Justify Right ): " +
                host::Paragraphs({msg::kMergedCellMet, msg::kActionAborted,
                                  msg::kUnmergeBy + (u"\"PAINT TABLE Format\"" + Text(msg::kUnmergeBy2))}));
  EXPECT_EQ(d.Messages()[0].style, host::msgbox::kInformation);
  EXPECT_EQ(d.b.app->ActiveCell()->Address(), u"$C$2") << "the merged cell nearest the justified end";
  // Row 1 comes before the merged row and had already moved when the run stopped; rows 2 and 3 are
  // left as they were.
  EXPECT_EQ(RowValues(1), (std::vector<Variant>{e, e, e, e, u"a"}));
  EXPECT_EQ(RowValues(2), (std::vector<Variant>{u"b", u"c", e, e, e}));
  EXPECT_EQ(RowValues(3), (std::vector<Variant>{u"d", e, e, e, e}));

  // Without the merged row, the row that needs no move is never looked at.
  d.b.addin.ClearLog();
  d.Run(ModeId::kColumnsJustifyRight, u"A5:E5");
  EXPECT_TRUE(d.Messages().empty());
}

TEST_F(Justify, ABlockAsWideAsTheSheetCostsWhatItHolds) {
  d.Cell(u"A1").SetValue(u"a");
  d.Cell(u"B5").SetValue(u"b");
  d.Cell(u"C5").SetValue(u"'");
  d.Cell(u"XFD1048576").SetValue(u"z");
  // A merged cell in a row that holds nothing: the row must move, so the run stops there.
  d.Cell(u"D1000000:E1000000").Merge();
  // Allows three million more cell reads than made so far, so a run over every row and column of
  // the sheet must read about what the cells hold, not every cell.
  d.b.app->LimitCellsRead(d.b.app->CellsRead() + 3'000'000);
  d.b.addin.QueueMessageAnswer(host::msgbox::kAnswerOk);
  d.Run(ModeId::kColumnsJustifyRight, u"A1:XFD1048576");
  EXPECT_EQ(d.Values(u"A1:B1"), (std::vector<Variant>{Variant(), Variant()}));
  // Row 1's value reaches XFD, the sheet's last column; row 1048576 already ends there and stays.
  EXPECT_EQ(d.Value(u"XFD1"), Variant(u"a"));
  EXPECT_EQ(d.Values(u"B5:C5"), (std::vector<Variant>{Variant(), Variant()}));
  EXPECT_EQ(d.Value(u"XFD5"), Variant(u"b")) << "the empty text after it is a blank";
  EXPECT_EQ(d.Value(u"XFD1048576"), Variant(u"z"));
  ASSERT_EQ(d.Messages().size(), 1u);
  // The run stopped at the end of the merged cell nearest the justified side.
  EXPECT_EQ(d.b.app->ActiveCell()->Address(), u"$E$1000000");
}

TEST_F(Justify, ABlockOfOneColumnNeverChanges) {
  d.Column(u"B1", {Variant(), u"x"});
  // A single column leaves no room to move, so both directions keep B1 blank and B2 as it was.
  d.Run(ModeId::kColumnsJustifyRight, u"B1:B2");
  d.Run(ModeId::kColumnsJustifyLeft, u"B1:B2");
  EXPECT_EQ(d.Values(u"B1:B2"), (std::vector<Variant>{Variant(), u"x"}));
}

}  // namespace
}  // namespace quillary::actions
