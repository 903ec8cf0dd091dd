/*
 * Tests for LastWordFirst, which turns the words of one cell text under a comma-bounded filter of
 * titles, and for ReverseOrder, the action that writes the turned text of a selection into the
 * same number of cells to its right. The Names fixture puts a 2x2 block on a sheet, fills the
 * title list, starts a request and selects the block. Queued answers drive the confirmation
 * dialog, the overwrite prompt and the break key. The tests check the output, the alignment copied
 * with it, each refusal that writes nothing and shows the main form again, and a stop between
 * cells.
 */
#include "actions/last_word_first.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "actions/tests/row_fixture.h"
#include "host/callbacks.h"
#include "platform/excel/excel.h"
#include "testkit/bench.h"

namespace quillary::actions {

namespace {

using testing::Begins;
using testing::Fill;
using testing::Prompts;
using testing::Read;
using testing::Table;
namespace msgbox = host::msgbox;

// Examples from the cases below: a double space keeps an empty word, so "a  b" gives " b a".
// Without filter entries a line break becomes a comma and the words do not swap. With entries, a
// trailing period is dropped ("Ph.D." gives "Ph.D"), and "and" or "&" repeats the shared surname
// for each person.
TEST(LastWordFirst, TurnsTheWordsOfACell) {
  const struct {
    const char16_t* filter;
    Text cell;
    Text expected;
  } cases[] = {
      // Without filter entries: the words only; periods and commas stay with them.
      {u",", u"a b c d", u"d c b a"},
      {u",", u"x, y.", u"y. x,"},
      {u",", u"a  b", u" b a"},
      {u",", u"a\u00A0b", u"b a"},
      {u",", u"Lee\nAnn", u"Lee,Ann"},
      {u",", u"", u""},
      // With a filter: titles go, "and" joins two people who share the surname.
      {u",mr,mrs,", u"Mr. John and Mrs. Mary Smith", u"Smith Mary, Smith John"},
      {u",mr,", u"Smith M.D", u"M.D Smith"},
      {u",mr,", u"Ph.D.", u"Ph.D"},
      {u",mr,", u"Lee, Ann", u"Ann, Lee"},
      {u",mr,", u"Mary, John Q. Smith", u"Smith Q John, Smith Mary"},
      {u",mr,", u"Lee\nAnn", u"Ann, Lee"},
      {u",mr,", u"John & Mary Smith", u"Smith Mary, Smith John"},
      {u",mr,", u"  Ann   Lee  ", u"Lee Ann"},
      // Titles and "and" are found without regard to case.
      {u",Mr,PhD,", u"mr John Smith PHD", u"Smith John"},
      {u",mr,", u"John AND Mary Smith", u"Smith Mary, Smith John"},
  };
  for (const auto& c : cases) {
    // On failure, the message shows both the cell text and the filter.
    EXPECT_EQ(LastWordFirst(c.cell, c.filter), c.expected) << ToUtf8(c.cell) << " / " << ToUtf8(c.filter);
  }
}

// Names in A1:B2 of "Names"; the output goes to C1:D2.
struct Names {
  // The title list gets mr, mrs and dr at indices 0, 1 and 2. The request is started in
  // LastWordFirst mode before A1:B2 is selected.
  Names() {
    b.book->ActiveSheet().SetName(u"Names");
    Fill(Sheet(), 1, 1, {{u"Mr. John and Mrs. Mary Smith", u"Lee, Ann"}, {u"a b", u""}});
    forms::Control& list = b.Control(host::ctl::lastword::kRemoveStringsList);
    for (const char16_t* title : {u"mr", u"mrs", u"dr"}) list.AddItem(title);
    b.BeginRequest(host::ModeId::kLastWordFirst);
    b.Cell(u"A1:B2").Select();
  }
  xl::Worksheet& Sheet() { return b.Sheet(u"Names"); }
  // Selects list entries by index, so {0, 1} picks mr and mrs.
  void Filter(std::initializer_list<long> entries) {
    for (long i : entries) b.Control(host::ctl::lastword::kRemoveStringsList).SetSelected(i, true);
  }
  void Turn() { ReverseOrder(b.state); }
  testkit::Bench b;
};

TEST(ReverseOrder, WritesTheTurnedBlockBesideTheSource) {
  Names f;
  f.Filter({0, 1});
  f.Sheet().Range(u"A2").SetHorizontalAlignment(xl::xlRight);
  // A big-message answer of 1 accepts the dialog; the refusal cases below use 0 for a cancel.
  f.b.addin.QueueBigMsgAnswer(1);
  f.Turn();
  // With mr and mrs filtered, A1 becomes "Smith Mary, Smith John". The empty B2 gives an empty D2,
  // and A2's right alignment is copied to C2.
  EXPECT_EQ(Read(f.Sheet(), 1, 1, 2, 4),
            (Table{{u"Mr. John and Mrs. Mary Smith", u"Lee, Ann", u"Smith Mary, Smith John", u"Ann, Lee"},
                   {u"a b", u"", u"b a", u""}}));
  EXPECT_TRUE(f.Sheet().Range(u"D2").Value().IsEmpty());
  EXPECT_EQ(f.Sheet().Range(u"C2").HorizontalAlignment(), Variant(xl::xlRight));
  EXPECT_TRUE(f.b.addin.Messages().empty());
  // The dialog: its help text, then its buttons as they were.
  EXPECT_TRUE(Begins(f.b.Control(host::ctl::bigmsg::kText).Text(),
                     u"\"LastWord First w/Filter\" has been initiated.  OK To REVERSE the word order?  Excel's Undo "
                     u"will not revert this!\rThe output results will be pasted into same amount of cells to the right "
                     u"of your selection as there are in your selection.\r"));
  EXPECT_EQ(f.b.Control(host::ctl::bigmsg::kOptionButton).Caption(), u"Option");
  EXPECT_FALSE(f.b.Control(host::ctl::bigmsg::kOptionButton).Visible());
  EXPECT_EQ(f.b.Control(host::ctl::bigmsg::kOkButton).Caption(), u"OK");
  EXPECT_TRUE(f.b.addin.CallsOf(u"ShowMainUserForm").empty());
}

TEST(ReverseOrder, OnlyTheFirstAreaAndAnEmptySourceClearsItsOutput) {
  Names f;
  // Only the first area, A2, is used, so the output goes to B2 alone and B1 is left untouched.
  // Because B2 holds "old", the overwrite prompt appears; after OK, the emptied A2 clears B2.
  f.b.Cell(u"A2,A1").Select();
  f.Sheet().Range(u"B2").SetValue(u"old");
  f.b.addin.QueueBigMsgAnswer(1);
  f.b.addin.QueueMessageAnswer(msgbox::kAnswerOk);  // overwrite
  f.Sheet().Range(u"A2").ClearContents();
  f.Turn();
  EXPECT_TRUE(f.Sheet().Range(u"B2").Value().IsEmpty());
  EXPECT_TRUE(f.Sheet().Range(u"B1").Value() == Variant(u"Lee, Ann"));
  EXPECT_EQ(f.b.app->ActiveWindow()->RangeSelection().Address(), u"$A$2");
  EXPECT_EQ(Prompts(f.b).at(0),
            u"( LastWord First w/Filter ): The output results would be pasted into same amount of cells to the right "
            u"of your selection as there are in your selection.\r\rBut there some cells to the right that are not "
            u"empty and will be overwritten if you select OK.\r\rChoose OK to overwrite, or choose CANCEL to abort.");
  EXPECT_EQ(f.b.addin.Messages()[0].style, 65);
}

// Refusals: a message (or none), the main form shown again, and no cell written.
TEST(ReverseOrder, RefusalsWriteNothing) {
  // Each case queues its dialog answers, then its message answers, in order.
  struct Case {
    const char* what;
    std::function<void(Names&)> arrange;
    std::vector<int> bigMsg;
    std::vector<int> messages;
    Text expected;  // the message, "" for none
  };
  const std::vector<Case> cases = {
      {"dialog cancelled", [](Names&) {}, {0}, {}, u""},
      {"overwrite cancelled",
       [](Names& f) { f.Sheet().Range(u"D2").SetValue(u"keep"); },
       {1},
       {msgbox::kAnswerCancel},
       u"( LastWord First w/Filter ): The output results would be pasted"},
      // Checked before a cell is written, wherever in the output it lies.
      {"merged output cell",
       [](Names& f) { f.Sheet().Range(u"D2:E2").Merge(); },
       {1},
       {msgbox::kAnswerOk},
       u"( LastWord First w/Filter ): There is a merged cell in the destination area. This process will not place "
       u"results into merged cells.\r\rThis action has aborted.\r\rPlease unmerge the offending cell. Consider "
       u"umerging all cells."},
      {"locked output on a protected sheet",
       [](Names& f) { f.Sheet().Protect(); },
       {},
       {msgbox::kAnswerOk},
       u"( LastWord First w/Filter ): The Worksheet is Protected and there are cells in the area to the right of this "
       u"selection which are Locked.\r\rThis Action will NOT execute."},
      // The room is checked first: the block beyond the sheet is never read.
      {"the sheet's last column",
       [](Names& f) {
         // Selecting columns 16383 and 16384 needs output in 16385 and 16386, past the sheet's
         // 16384 columns. The check on room comes before the check on locked cells.
         xl::Worksheet& sheet = f.Sheet();
         sheet.Protect();
         sheet.Range(sheet.Cells(1, sheet.ColumnsCount() - 1), sheet.Cells(1, sheet.ColumnsCount())).Select();
       },
       {},
       {msgbox::kAnswerOk},
       u"( LastWord First w/Filter ): The output results would be pasted into the same amount of empty cells to the "
       u"right of your selection as there are in your selection.\r\rBut there are only 16384 columns in the worksheet "
       u"and this action would try to use out to 16386 columns. This is not possible."},
  };
  // Every refusal leaves C1 empty and shows the main form exactly once.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Names f;
    c.arrange(f);
    for (int a : c.bigMsg) f.b.addin.QueueBigMsgAnswer(a);
    for (int a : c.messages) f.b.addin.QueueMessageAnswer(a);
    f.Turn();
    EXPECT_TRUE(f.Sheet().Range(u"C1").Value().IsEmpty());
    EXPECT_EQ(f.b.addin.CallsOf(u"ShowMainUserForm").size(), 1u);
    const std::vector<Text> prompts = Prompts(f.b);
    if (c.expected.empty()) {
      EXPECT_TRUE(prompts.empty());
    } else {
      ASSERT_EQ(prompts.size(), 1u);
      EXPECT_TRUE(Begins(prompts[0], c.expected)) << ToUtf8(prompts[0]);
    }
  }
}

// Unlocked output cells on a protected sheet are written, but A1's right alignment is not copied
// to C1.
TEST(ReverseOrder, AProtectedSheetWithUnlockedOutputIsWrittenWithoutFormats) {
  Names f;
  f.Sheet().Range(u"C1:D2").SetLocked(false);
  f.Sheet().Range(u"A1").SetHorizontalAlignment(xl::xlRight);
  f.Sheet().Protect();
  f.b.addin.QueueBigMsgAnswer(1);
  f.Turn();
  EXPECT_EQ(items::CellText(f.Sheet().Range(u"C2")), u"b a");
  EXPECT_NE(f.Sheet().Range(u"C1").HorizontalAlignment(), Variant(xl::xlRight));
}

TEST(ReverseOrder, ABlockHalfAsWideAsTheSheetCostsWhatItHolds) {
  Names f;
  xl::Worksheet& sheet = f.Sheet();
  // 8000 columns double to 16000, which fits within 16384. The read limit makes the run touch only
  // cells that hold something or carry a format.
  const long cols = 8000, lastRow = 1048575;
  sheet.Cells(lastRow, cols).SetValue(u"y x");
  sheet.Cells(5, 1).SetHorizontalAlignment(xl::xlRight);  // an empty cell's alignment goes too
  sheet.Cells(7, cols + 1).SetValue(u"old");              // an empty source clears its output
  f.b.app->LimitCellsRead(f.b.app->CellsRead() + 3'000'000);
  sheet.Range(sheet.Cells(1, 1), sheet.Cells(lastRow, cols)).Select();
  f.b.addin.QueueBigMsgAnswer(1);
  f.b.addin.QueueMessageAnswer(msgbox::kAnswerOk);  // overwrite
  f.Turn();
  // No list entry is selected, so the expected text is the result under the bare "," filter.
  EXPECT_EQ(items::CellText(sheet.Cells(1, cols + 1)), LastWordFirst(u"Mr. John and Mrs. Mary Smith", u","));
  EXPECT_EQ(items::CellText(sheet.Cells(2, cols + 1)), u"b a");
  EXPECT_EQ(items::CellText(sheet.Cells(lastRow, 2 * cols)), u"x y");
  // Row 7's empty source clears the "old" in column 8001, which also triggers the overwrite prompt
  // answered above.
  EXPECT_TRUE(sheet.Cells(7, cols + 1).Value().IsEmpty());
  EXPECT_EQ(sheet.Cells(5, cols + 1).HorizontalAlignment(), Variant(xl::xlRight));
  EXPECT_EQ(sheet.Cells(6, cols + 1).HorizontalAlignment(), Variant(xl::xlGeneral));
}

TEST(ReverseOrder, TheBreakKeyStopsBetweenCells) {
  Names f;
  f.b.addin.QueueBigMsgAnswer(1);
  f.b.addin.QueueBreakAnswer(u"0");  // the first cell's poll
  f.b.addin.QueueBreakAnswer(u"6");  // the second's
  f.Turn();
  // The first cell was turned with no filter entries, so the titles and "and" stay in the output.
  // The second cell's poll stops the run before C2 is written.
  EXPECT_EQ(items::CellText(f.Sheet().Range(u"C1")), u"Smith Mary Mrs. and John Mr.");
  EXPECT_TRUE(f.Sheet().Range(u"C2").Value().IsEmpty());
  EXPECT_EQ(f.b.addin.CallsOf(u"ShowMainUserForm").size(), 1u);
}

}  // namespace

}  // namespace quillary::actions
