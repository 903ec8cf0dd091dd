/*
 * Tests PasteDownWard, which writes a result into the cell right of a block's top cell, puts any
 * pending summary as a comment on the block's top-left cell and moves the block down by its own
 * height for the next pass. Each call first begins a request in a mode, because the mode sets the
 * prompts' prefix and whether an unattended run still asks. Desk supplies the sheet, queued
 * message answers and the record of prompts. The cases cover destinations that stop the run,
 * filled destinations that must be erased, cut texts, the row limit, the empty next block and when
 * the screen follows the block.
 */
#include "blocks/internal/writer.h"

#include <gtest/gtest.h>

#include <string>

#include "blocks/internal/messages.h"
#include "blocks/tests/desk.h"
#include "host/callbacks.h"
#include "platform/runtime/vba.h"

namespace quillary::blocks {
namespace {

using host::ModeId;
using host::Proceed;
namespace ctl = host::ctl;
// Queued as message-box answers, one per expected question, in the order the questions come.
constexpr int kOk = host::msgbox::kAnswerOk;
constexpr int kCancel = host::msgbox::kAnswerCancel;

// One writer call on a block of Sheet1, in a request of `mode` (ONCE unless told).
class WriterTest : public ::testing::Test {
 protected:
  // With OnceFlag false the writer asks whether to go on downward when the next block is empty
  // (see TheEmptyNextBlockOfATravel), so every fixture test starts with it set.
  WriterTest() { d.b.state.blocks.OnceFlag = true; }

  // Begins a fresh request on each call, so a test can write several times in one fixture.
  Written Write(TextView blockRef, const Text& text, ResultKind kind = ResultKind::kText, ModeId mode = ModeId::kPasteV,
                bool firstPass = true) {
    d.b.BeginRequest(mode);
    // Rebinds the fixture's block before the call because PasteDownWard moves the range it is
    // given, and tests then read block.Address() to see where it went.
    block = d.At(blockRef);
    return PasteDownWard(d.b.state, block, text, kind, firstPass);
  }

  Desk d;
  xl::Range block = d.At(u"A1");
};

// A block A1:A3 is three rows high, so after the write it becomes A4:A6. B1 keeps the right
// alignment it already had but is aligned to the top.
TEST_F(WriterTest, WritesTheResultBesideTheBlockAndMovesTheBlockDown) {
  d.At(u"B1").SetHorizontalAlignment(xl::xlRight);
  // This pending summary is the text expected in the status comment on A1.
  d.PendingSummary(u"Duplicates_Summary\nDup\t     2\tR1");
  const Written w = Write(u"A1:A3", u"R1-3");
  EXPECT_EQ(w.next, Proceed::kGoOn);
  EXPECT_EQ(d.Value(u"B1"), Variant(u"R1-3"));
  EXPECT_EQ(d.At(u"B1").HorizontalAlignment(), Variant(xl::xlRight));
  EXPECT_EQ(d.At(u"B1").VerticalAlignment(), Variant(xl::xlTop));
  EXPECT_EQ(block.Address(), u"$A$4:$A$6");
  EXPECT_EQ(d.Comments(), std::vector<Text>{u"$A$1"}) << "the status comment goes on the block's top-left cell";
  EXPECT_EQ(d.At(u"A1").Comment()->Text(), u"Duplicates_Summary\nDup\t     2\tR1");
  EXPECT_TRUE(d.b.addin.Messages().empty());
}

// Only kCount is stored as a number. Text that looks like a number or a formula stays text, and
// empty or all-blank text leaves the cell empty.
TEST_F(WriterTest, ACountIsWrittenAsANumberAndEverythingElseAsText) {
  const struct {
    const char* what;
    Text text;
    ResultKind kind;
    Variant cell;
  } cases[] = {
      {"a count", u"12", ResultKind::kCount, Variant(12.0)},
      {"Items that look like a number", u"007", ResultKind::kText, Variant(u"007")},
      {"a fault text that looks like a formula", u"=R1", ResultKind::kText, Variant(u"=R1")},
      {"no Items: an empty cell, not an apostrophe", u"", ResultKind::kText, Variant()},
      {"a blank result", u"  ", ResultKind::kText, Variant()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // B1 is cleared between cases because a filled destination would raise the erase question that
    // ANonEmptyDestinationIsErasedOnlyWhenTheUserAgrees tests.
    d.At(u"B1").ClearContents();
    const Written w = Write(u"A1", c.text, c.kind);
    EXPECT_EQ(d.Value(u"B1"), c.cell);
    EXPECT_FALSE(w.cut);
    EXPECT_EQ(w.next, Proceed::kGoOn);
  }
}

// Each case builds its own Desk, because hidden columns and sheet protection would leak into the
// next case. An empty prompt marks a case where the write goes ahead.
TEST(Writer, DestinationsItMustNotWriteStopTheRun) {
  const struct {
    const char* what;
    std::function<void(Desk&)> arrange;
    const char16_t* blockRef;
    bool firstPass;
    Text prompt;  // "" when it writes after all
  } cases[] = {
      {"beyond the last column", [](Desk&) {}, u"XFD1", true, u"( Paste V ): Cannot Paste beyond 16384 columns."},
      {"a hidden column on the first pass", [](Desk& desk) { desk.At(u"B:B").SetHidden(true); }, u"A1", true,
       u"( Paste V ): " + host::Paragraphs({msg::kHiddenColumnMsg, Text(u"\"Paste V\"") + msg::kHiddenColumnMsg2,
                                            msg::kHiddenColumnMsg3, msg::kHiddenColumnMsg4})},
      {"a hidden column after the first pass", [](Desk& desk) { desk.At(u"B:B").SetHidden(true); }, u"A1", false, u""},
      {"a hidden row", [](Desk& desk) { desk.At(u"1:1").SetHidden(true); }, u"A1", true, u""},
      {"one locked cell on a protected sheet",
       [](Desk& desk) {
         // Only B1 is unlocked, so B2 in the destination B1:B2 of the block A1:A2 stays locked and
         // the write stops.
         desk.At(u"B1").SetLocked(false);
         desk.Sheet().Protect();
       },
       u"A1:A2", true, u"( Paste V ): " + host::Paragraphs({msg::kDestinationProtected, msg::kActionTerminated})},
      {"unlocked cells on a protected sheet",
       [](Desk& desk) {
         desk.At(u"B1:B2").SetLocked(false);
         desk.Sheet().Protect();
       },
       u"A1:A2", true, u""},
      {"a merged first cell", [](Desk& desk) { desk.At(u"B1:C1").Merge(); }, u"A1", true,
       u"( Paste V ): " + host::Paragraphs({msg::kMergedMsg, msg::kActionTerminated})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Desk fresh;
    c.arrange(fresh);
    fresh.b.state.blocks.OnceFlag = true;
    if (!c.prompt.empty()) {
      fresh.PendingSummary(u"summary");
      fresh.b.addin.QueueMessageAnswer(kOk);
    }
    fresh.b.BeginRequest(ModeId::kPasteV);
    xl::Range b = fresh.At(c.blockRef);
    const Written w = PasteDownWard(fresh.b.state, b, u"R1", ResultKind::kText, c.firstPass);
    if (c.prompt.empty()) {
      EXPECT_EQ(w.next, Proceed::kGoOn);
      EXPECT_TRUE(fresh.b.addin.Messages().empty());
      // Reads the cell right of the block's first cell, which got the result.
      EXPECT_EQ(b.Parent().Range(c.blockRef).Offset(0, 1).Value(), Variant(u"R1"));
    } else {
      EXPECT_EQ(w.next, Proceed::kStop);
      EXPECT_EQ(fresh.Prompts(), std::vector<Text>{c.prompt});
      // A stopped write leaves the block where it was. Compare Cancel at a filled destination,
      // where the block still moves.
      EXPECT_EQ(b.Address(), fresh.At(c.blockRef).Address()) << "the block stays";
      EXPECT_TRUE(fresh.Comments().empty());
    }
  }
}

// The destination B1:B3 holds text in B1 and B3. After OK all three cells are erased before R1
// goes into B1, so B3 ends up empty.
TEST_F(WriterTest, ANonEmptyDestinationIsErasedOnlyWhenTheUserAgrees) {
  d.Column(u"B1", {u"old", u"", u"older"});
  d.At(u"A1").SetHorizontalAlignment(xl::xlCenter);
  d.At(u"B1").SetHorizontalAlignment(xl::xlCenter);
  d.b.addin.QueueMessageAnswer(kOk);
  const Written w = Write(u"A1:A3", u"R1");
  EXPECT_EQ(w.next, Proceed::kGoOn);
  EXPECT_EQ(d.Value(u"B1"), Variant(u"R1"));
  EXPECT_TRUE(d.Value(u"B3").IsEmpty()) << "the whole destination was erased";
  EXPECT_EQ(d.At(u"B1:B3").HorizontalAlignment(), Variant(xl::xlCenter));
  EXPECT_EQ(d.At(u"B1:B3").VerticalAlignment(), Variant(xl::xlTop));
  EXPECT_EQ(d.Prompts().at(0),
            u"( Paste V ): " + host::Paragraphs({msg::kDestinationFilled, msg::kDestinationFilled2,
                                                 msg::kDestinationFilled3, msg::kDestinationFilled4}));
  // The erase question offers OK and Cancel, which is why kCancel can stop the run in the next
  // test.
  EXPECT_EQ(d.b.addin.Messages()[0].style, host::msgbox::kOkCancel);
}

// Cancel sets PasteStopped and writes nothing. The block A1:A2 still moves two rows, to A3:A4.
TEST_F(WriterTest, CancelAtANonEmptyDestinationWritesNothingButMovesTheBlock) {
  d.Column(u"B2", {u"old"});
  d.b.addin.QueueMessageAnswer(kCancel);
  const Written w = Write(u"A1:A2", u"R1");
  EXPECT_EQ(w.next, Proceed::kStop);
  EXPECT_TRUE(d.b.state.request.PasteStopped);
  EXPECT_TRUE(d.Value(u"B1").IsEmpty());
  EXPECT_EQ(d.Value(u"B2"), Variant(u"old"));
  EXPECT_EQ(block.Address(), u"$A$3:$A$4");
}

// B2:C2 is merged and reaches into the destination B1:B2. The first OK answers the erase question
// (prompt 0), and the second closes the merged-area message (prompt 1) that stops the run.
TEST_F(WriterTest, AMergedAreaReachingIntoTheDestinationCannotBeErased) {
  d.At(u"B2:C2").Merge();
  d.Column(u"B2", {u"old"});
  d.b.addin.QueueMessageAnswer(kOk);
  d.b.addin.QueueMessageAnswer(kOk);
  const Written w = Write(u"A1:A2", u"R1");
  EXPECT_EQ(w.next, Proceed::kStop);
  EXPECT_EQ(d.Value(u"B2"), Variant(u"old"));
  EXPECT_EQ(d.Prompts().at(1), u"( Paste V ): " + host::Paragraphs({msg::kMergedEraseMsg, msg::kMergedEraseMsg2}));
}

// Unattended, only the destination cell is replaced: B1 gets R1 while B2 "keep" stays.
TEST_F(WriterTest, AnUnattendedRunOverwritesTheDestinationCellWithoutAsking) {
  d.Column(u"B1", {u"old", u"keep"});
  d.Unattended(true);
  const Written w = Write(u"A1:A2", u"R1", ResultKind::kText, ModeId::kPasteRight);
  EXPECT_EQ(w.next, Proceed::kGoOn);
  EXPECT_EQ(d.Value(u"B1"), Variant(u"R1"));
  EXPECT_EQ(d.Value(u"B2"), Variant(u"keep"));
  EXPECT_TRUE(d.b.addin.Messages().empty());
}

// In Subtract Display mode the overwrite question is asked even unattended, and Cancel there keeps
// the old value.
TEST_F(WriterTest, SubtractDisplayAsksEvenUnattended) {
  d.Column(u"B1", {u"old"});
  d.Unattended(true);
  d.b.addin.QueueMessageAnswer(kCancel);
  const Written w = Write(u"A1", u"R1", ResultKind::kText, ModeId::kSubtractDisplayV);
  EXPECT_EQ(w.next, Proceed::kStop);
  EXPECT_EQ(d.Value(u"B1"), Variant(u"old"));
}

// Text beyond 32767 characters, the cell limit, is cut. The cut record keeps the full length 40000
// for the report, and the run stops after the write and the move.
TEST_F(WriterTest, AResultLongerThanACellHoldsIsCutAndStopsTheRun) {
  d.PendingSummary(u"summary");
  const Written w = Write(u"A1", Text(40000, u'x'));
  EXPECT_EQ(w.next, Proceed::kStop);
  ASSERT_TRUE(w.cut);
  EXPECT_EQ(w.cut->address, u"$B$1");
  EXPECT_EQ(w.cut->length, 40000u);
  EXPECT_EQ(w.cut->kept, 32767u);
  EXPECT_EQ(d.b.state.request.PasteRowCount, 100000);
  EXPECT_EQ(block.Address(), u"$A$2") << "moved all the same";
  EXPECT_EQ(d.Comments(), std::vector<Text>{u"$A$1"});
}

// With L as the row count minus 2, the block L-8:L-4 would move to L-3:L+1, past L. It instead
// stays at row L-8 and grows by one row, to L-8:L-3, in both downward modes.
TEST_F(WriterTest, NearTheRowLimitADownwardBlockComesBackOneRowTaller) {
  const long limit = d.Sheet().RowsCount() - 2;
  for (const ModeId mode : {ModeId::kPasteV, ModeId::kSubtractDisplayV}) {
    // Clears column B so the previous case's result does not make the destination filled.
    d.Sheet().Columns(2).ClearContents();
    const Text first = u"A" + vba::IntegerText(limit - 8);
    const Written w = Write(first + u":A" + vba::IntegerText(limit - 4), u"R1", ResultKind::kText, mode);
    EXPECT_EQ(w.next, Proceed::kGoOn);
    EXPECT_EQ(block.Address(), u"$A$" + vba::IntegerText(limit - 8) + u":$A$" + vba::IntegerText(limit - 3));
  }
  // Ending exactly at the limit is still a move.
  d.Sheet().Columns(2).ClearContents();
  // The block L-9:L-5 moves to L-4:L, which ends exactly at L, so it is a plain five-row move.
  static_cast<void>(Write(u"A" + vba::IntegerText(limit - 9) + u":A" + vba::IntegerText(limit - 5), u"R1"));
  EXPECT_EQ(block.Row(), limit - 4);
  EXPECT_EQ(block.RowsCount(), 5);
}

// A1 holds R1 and the block moves to the empty A2. With OnceFlag false this raises the question of
// going on downward.
TEST(Writer, TheEmptyNextBlockOfATravel) {
  const struct {
    const char* what;
    ModeId mode;
    bool unattended;
    std::optional<int> answer;  // the question's answer; nothing when none is asked
    Proceed next;
  } cases[] = {
      {"attended: OK goes on", ModeId::kPasteV, false, kOk, Proceed::kGoOn},
      {"attended: Cancel stops", ModeId::kPasteV, false, kCancel, Proceed::kStop},
      {"unattended Paste_V stops without asking", ModeId::kPasteV, true, std::nullopt, Proceed::kStop},
      {"Subtract Display asks all the same", ModeId::kSubtractDisplayV, true, kOk, Proceed::kGoOn},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Desk fresh;
    fresh.Column(u"A1", {u"R1"});
    fresh.b.state.blocks.OnceFlag = false;
    // The case's unattended flag is set through the kSkipMenu control's enabled state.
    fresh.b.Control(ctl::mail::kSkipMenu).SetEnabled(c.unattended);
    if (c.answer) fresh.b.addin.QueueMessageAnswer(*c.answer);
    fresh.b.BeginRequest(c.mode);
    xl::Range b = fresh.At(u"A1");
    const Written w = PasteDownWard(fresh.b.state, b, u"R1", ResultKind::kText, true);
    EXPECT_EQ(w.next, c.next);
    // One message when an answer is queued, none otherwise: unattended Paste V stops without
    // asking.
    EXPECT_EQ(fresh.b.addin.Messages().size(), c.answer ? 1u : 0u);
    if (c.answer) {
      EXPECT_EQ(fresh.Prompts()[0],
                u"( " + host::CleanMode(fresh.b.state) + u" ): OK to continue processing downward?");
      // The question is asked with the empty block A2 selected.
      EXPECT_EQ(fresh.Selection(), u"$A$2") << "the empty block is shown";
    }
  }
}

// On long runs the block is shown at every 200th row, at most once per 45 seconds while
// the netlist conversion or a row action drives the engine.
TEST(Writer, TheScreenFollowsLongRuns) {
  const struct {
    const char* what;
    const char16_t* outer;  // ModeHold
    const char16_t* blockRef;
    double actionStarted, progressTimer;
    bool shown;
  } cases[] = {
      {"row 200", u"", u"A200", 0, 0, true},
      {"row 201", u"", u"A201", 0, 0, false},
      {"netlist conversion under 45 seconds", u"Netlist Cnvrt:Telesis", u"A400", 970, 0, false},
      {"netlist conversion past 45 seconds", u"Netlist Cnvrt:Telesis", u"A400", 950, 990, true},
      {"row action under 45 seconds", u"EXPAND Row to Many", u"A400", 0, 970, false},
      {"row action past 45 seconds", u"REDUCE Rows to One", u"A400", 990, 950, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Desk fresh;
    // The clock reads 1000, so a start time of 970 is 30 seconds back (not shown) and 950 is 50
    // seconds back (past 45, shown).
    fresh.b.services.clock.Advance(1000);
    fresh.b.BeginRequest(ModeId::kPasteRight);
    fresh.b.Control(ctl::mail::kModeHold).SetCaption(c.outer);
    // Netlist conversion is timed from ActionStartTime and row actions from ProgressTimer: the
    // cases where only the other timer is old still expect the block not to be shown.
    fresh.b.state.actions.ActionStartTime = c.actionStarted;
    fresh.b.state.request.progress.ProgressTimer = c.progressTimer;
    fresh.b.state.blocks.OnceFlag = true;
    // Z1 is selected first, so a selection equal to the block's address shows that the writer
    // scrolled to it.
    fresh.At(u"Z1").Select();
    xl::Range b = fresh.At(c.blockRef);
    static_cast<void>(PasteDownWard(fresh.b.state, b, u"R1", ResultKind::kText, true));
    EXPECT_EQ(fresh.Selection() == fresh.At(c.blockRef).Address(), c.shown);
  }
}

}  // namespace
}  // namespace quillary::blocks
