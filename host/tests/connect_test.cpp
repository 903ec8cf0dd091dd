/*
 * Drives ExcelConnect and ExcelQueryFormConnect on a testkit Bench whose routine table is filled
 * with recorders, so each test sees which routine a request dispatched and the state it ran on.
 * The tests cover exact-name dispatch, what each request resets, keeps or puts back (directory,
 * forms, Item mode, Active Window, working sheet), how errors reach the host, and who holds the
 * application: which connection sets or clears ExcelApp, and why a running request, a nested
 * request or a Query event keeps the application and state it started with.
 */
#include "host/connect.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/callbacks.h"
#include "host/working_sheet.h"
#include "platform/excel/excel.h"
#include "platform/runtime/error.h"
#include "platform/runtime/tests/expect_error.h"
#include "testkit/bench.h"

namespace quillary::host {
namespace {

using testkit::Bench;

// A bench whose routine table records which routine ran, with the state it saw.
class ConnectTest : public ::testing::Test {
 protected:
  // Each recorder appends its name to ran and overwrites modeSeen, formsHeldDuringRun and
  // directoryDuringRun, so after several runs those fields describe only the last one.
  ConnectTest() {
    auto record = [this](const char* name) {
      return [this, name](State& s) {
        ran.push_back(name);
        modeSeen = s.request.vbaMode.Text();
        formsHeldDuringRun = s.request.forms.mainUser != nullptr;
        directoryDuringRun = s.services.directories.Current();
      };
    };
    routines.SwapActiveWindow = record("swapdsply");
    routines.GetSubtractSortCnt = record("GetSubtractSortCnt");
    routines.GetSortCntPasteTravel = record("GetSortCntPasteTravel");
    routines.Actions = record("Actions");
    routines.GoQueryUserForm = record("GoQueryUserForm");
    routines.SetUpPrinter = record("SetUpPrinter");
    routines.Parser = record("Parser");
    // The one recorder that answers: wholeColRowResult 0 gives kGoOn, any other value kStop.
    routines.WholeColRow = [this](State&) {
      ran.push_back("WholeColRow");
      return wholeColRowResult == 0 ? Proceed::kGoOn : Proceed::kStop;
    };
    // With the component folder set, a request's switch into it and back shows in the bench's
    // directory log.
    b.services.directories.SetComponentFolder("/opt/quillary");
  }

  // One request through a connection made for it. Releasing the connection lets go of
  // the application, so the bench hands it over again for the next request.
  void Call(const char16_t* routine, const char16_t* mode = u"Null") {
    // Rehand is declared before connect, so at scope end connect is destroyed first (which clears
    // ExcelApp) and only then is b.app lent again; the destructor also runs while QuillaryDLL's
    // error unwinds, so the next Call still finds an application.
    struct Rehand {
      Bench& b;
      ~Rehand() { b.state.connection.ExcelApp = Lent(b.app.get()); }
    } rehand{b};
    ExcelConnect connect(b.state, routines);
    Text m = mode, r = routine;
    connect.QuillaryDLL(b.forms.Forms(), m, r);
  }

  Bench b;
  Routines routines;
  std::vector<std::string> ran;
  Text modeSeen;
  bool formsHeldDuringRun = false;
  std::string directoryDuringRun;
  int wholeColRowResult = 0;
};

// Names match exactly and case-sensitively: "Paste_V", "PasteRight" and
// "GetSubtractSortCntPasteTravel" all reach GetSortCntPasteTravel, while "swapdsply", a trailing
// blank or an empty name run nothing and raise nothing.
TEST_F(ConnectTest, DispatchesEachRoutineNameExactly) {
  const struct {
    const char16_t* routine;
    std::vector<std::string> expected;
  } cases[] = {
      {u"SwapDsply", {"swapdsply"}},
      {u"GetSubtractSortCnt", {"GetSubtractSortCnt"}},
      {u"GetSubtractSortCntPasteTravel", {"GetSortCntPasteTravel"}},
      {u"Paste_V", {"GetSortCntPasteTravel"}},
      {u"PasteRight", {"GetSortCntPasteTravel"}},
      {u"Actions", {"Actions"}},
      {u"GoQueryUserForm", {"GoQueryUserForm"}},
      {u"WholeColRow", {"WholeColRow"}},
      {u"SetUpPrinter", {"SetUpPrinter"}},
      {u"Parser", {"Parser"}},
      {u"swapdsply", {}},
      {u"GetSubtractSortCnt ", {}},
      {u"", {}},
  };
  for (const auto& c : cases) {
    ran.clear();
    Call(c.routine, u"Paste_V");
    EXPECT_EQ(ran, c.expected) << ToUtf8(c.routine);
  }
  EXPECT_EQ(modeSeen, u"Paste_V");
}

// Every per-request field is given a stale value first; an unknown routine name then shows that
// the reset happens apart from any dispatch.
TEST_F(ConnectTest, EveryRequestResetsTheCallStateAndCleansUp) {
  b.state.request.DisplayText = u"old text";
  b.state.request.FaultItem = u"R1";
  b.state.request.FaultMsg = u"old fault";
  b.state.request.JoinCellsUsed = b.state.request.HiddenCellsSkipped = b.state.request.progress.UserAbort = true;
  b.state.request.PasteRowCount = 12;
  b.state.compare.CompareStep = CompareStage::kClearLeftTags;
  b.services.directories.Change("/home/user");

  Call(u"unknown routine", u"COMPARE 2/Uniques");

  EXPECT_TRUE(ran.empty());
  EXPECT_EQ(b.state.request.vbaMode.Text(), u"COMPARE 2/Uniques");
  EXPECT_EQ(b.state.request.DisplayText, u"");
  EXPECT_EQ(b.state.request.FaultItem, u"");
  EXPECT_EQ(b.state.request.FaultMsg, u"");
  EXPECT_FALSE(b.state.request.JoinCellsUsed || b.state.request.HiddenCellsSkipped ||
               b.state.request.progress.UserAbort);
  EXPECT_EQ(b.state.request.PasteRowCount, 0);
  // CompareStep lives in CompareMemory, outside Request, so replacing the request leaves it alone.
  EXPECT_EQ(b.state.compare.CompareStep, CompareStage::kClearLeftTags) << "kept between requests";
  // The log holds the test's own change, the request's switch into the component folder and the
  // switch back, even though no routine ran.
  EXPECT_EQ(b.services.directories.Changes(), (std::vector<std::string>{"/home/user", "/opt/quillary", "/home/user"}));
  EXPECT_EQ(b.state.request.forms.mainUser, nullptr);
}

TEST_F(ConnectTest, RoutineRunsInTheComponentFolderWithTheFormsHeld) {
  b.services.directories.Change("/home/user");
  Call(u"Actions");
  EXPECT_EQ(directoryDuringRun, "/opt/quillary");
  EXPECT_TRUE(formsHeldDuringRun);
  EXPECT_EQ(b.services.directories.Current(), "/home/user");
}

// ErrorTrail puts the routine's name before the source, so "Quillary" reaches the host as
// "Actions: Quillary"; the checks after the raise show the directory put back and the forms
// released all the same.
TEST_F(ConnectTest, AnErrorReachesTheHostWithItsTrailAndTheRequestIsStillCleanedUp) {
  routines.Actions = [](State&) { ErrorTrail("Actions", [] { Raise(err::kApplication, "refused", "Quillary"); }); };
  b.services.directories.Change("/home/user");
  const Error e = check::ExpectRaises([&] { Call(u"Actions"); }, err::kApplication);
  EXPECT_EQ(e.Source(), "Actions: Quillary");
  EXPECT_EQ(e.Description(), "refused");
  EXPECT_EQ(b.services.directories.Current(), "/home/user");
  EXPECT_EQ(b.state.request.forms.mainUser, nullptr);
}

TEST_F(ConnectTest, ARoutineNotInThisBuildIsReportedAsSuch) {
  // A null entry in the routine table is what "not part of this build" means: the request raises
  // kNoSuchMember naming the routine.
  routines.Parser = nullptr;
  const Error e = check::ExpectRaises([&] { Call(u"Parser"); }, err::kNoSuchMember);
  EXPECT_NE(e.Description().find("\"Parser\" is not part of this build"), std::string::npos) << e.Description();
}

TEST_F(ConnectTest, WholeColRowAnswersThroughTheMailBox) {
  // Both answers are tried, each over a stale caption, so the caption is seen rewritten as "0" or
  // "1" every time.
  for (int result : {0, 1}) {
    wholeColRowResult = result;
    b.Control(ctl::mail::kResponse).SetCaption(u"stale");
    Call(u"WholeColRow");
    EXPECT_EQ(b.Control(ctl::mail::kResponse).Caption(), result == 0 ? u"0" : u"1");
  }
}

TEST_F(ConnectTest, ItemModeFollowsCheckBox1AtEachRequest) {
  // kIgnoreIndex is CheckBox1: checked gives IgnoreIndexMode and kTextCompare, cleared gives
  // kBinaryCompare, read afresh by each request even when its routine name matches nothing.
  auto& box = b.Control(ctl::main::kIgnoreIndex);
  box.SetValue(true);
  Call(u"none");
  EXPECT_TRUE(b.state.request.IgnoreIndexMode);
  EXPECT_EQ(b.state.request.CompareMode, kTextCompare);
  box.SetValue(false);
  Call(u"none");
  EXPECT_FALSE(b.state.request.IgnoreIndexMode);
  EXPECT_EQ(b.state.request.CompareMode, kBinaryCompare);

  // A check box in its third state cannot say which mode: the request fails at once,
  // and leaves nothing held.
  box.SetValue(Variant::Null());
  check::ExpectRaises([&] { Call(u"Actions"); }, err::kInvalidNull);
  EXPECT_TRUE(ran.empty());
  EXPECT_EQ(b.state.request.forms.mainUser, nullptr);
}

TEST_F(ConnectTest, ActiveWindowByTheBackColourOfTextbox1) {
  const struct {
    long backColor;
    const char16_t* expected;
  } cases[] = {{0xFFFFFF, u"TextBox1"}, {0xFFFFF4, u"TextBox1"}, {0xFFFFF3, u"TextBox2"}, {0xE0E0E0, u"TextBox2"}};
  for (const auto& c : cases) {
    b.Control(ctl::main::kTextbox1).SetBackColor(c.backColor);
    Call(u"none");
    ASSERT_NE(b.state.request.ActiveWndw, nullptr);
    EXPECT_EQ(b.state.request.ActiveWndw->Name(), c.expected) << std::hex << c.backColor;
  }
}

TEST_F(ConnectTest, NoActiveWorkbookReturnsAtOnce) {
  // The application gets no workbook, so both entries must return quietly: no routine runs, and
  // the mode, the break flag and the directory stay as they were.
  auto empty = xl::memory::CreateApplication({.thisWorkbookName = u"Quillary.xlam", .runner = b.addin.Runner()});
  State s(b.services.services);
  s.connection.ExcelApp = Lent(empty.get());
  s.request.vbaMode.Set(u"before");
  s.request.progress.UserAbort = true;
  ExcelConnect connect(s, routines);
  Text mode = u"Actions", routine = u"Actions";
  connect.QuillaryDLL(b.forms.Forms(), mode, routine);
  ExcelQueryFormConnect query(s, routines);
  Text event = u"NextButtonClick";
  query.QuillaryQueryFormDLL(event);
  EXPECT_TRUE(ran.empty());
  EXPECT_EQ(s.request.vbaMode.Text(), u"before");
  EXPECT_TRUE(s.request.progress.UserAbort);
  EXPECT_TRUE(b.services.directories.Changes().empty());
}

TEST_F(ConnectTest, TheWorkingSheetIsVeryHiddenAgainAtEachRequest) {
  // InitPlace runs inside a bench request to create the working sheet, which is then renamed and
  // shown as a user might leave it.
  b.BeginRequest();
  InitPlace(b.state, kList1);
  xl::Worksheet& work = b.Sheet(kHiddenWorkSht);
  work.SetName(u"quillary3016000000");
  work.SetVisible(xl::xlSheetVisible);
  b.Sheet(u"Sheet1").Activate();

  // A request whose routine matches nothing still makes the sheet very hidden again, keeps its new
  // name and leaves Sheet1 active.
  Call(u"none");
  EXPECT_EQ(work.Visible(), xl::xlSheetVeryHidden);
  EXPECT_EQ(work.Name(), u"quillary3016000000");
  EXPECT_EQ(b.book->ActiveSheet().Name(), u"Sheet1");
}

TEST_F(ConnectTest, InitPlacePreparesTheWorkingSheetAndClearsList2) {
  Call(u"InitPlace");
  xl::Worksheet& work = b.Sheet(kHiddenWorkSht);
  EXPECT_EQ(work.Visible(), xl::xlSheetVeryHidden);
  work.Range(u"A1:F3").SetValue(u"'list 1");
  work.Range(u"K1:P3").SetValue(u"'list 2");
  // The second InitPlace empties list 2 in K1:P3 but leaves list 1: A1:F3 is 3 rows by 6 columns,
  // so a CountA of 18 means every cell kept its text.
  Call(u"InitPlace");
  EXPECT_EQ(b.app->WorksheetFunction().CountA(work.Range(u"K1:P3")), 0);
  EXPECT_EQ(b.app->WorksheetFunction().CountA(work.Range(u"A1:F3")), 18);
}

TEST_F(ConnectTest, AWorkingSheetLeftActiveIsHiddenAndAnotherSheetTakesItsPlace) {
  b.BeginRequest();
  InitPlace(b.state, kList1);
  xl::Worksheet& work = b.Sheet(kHiddenWorkSht);
  work.SetVisible(xl::xlSheetVisible);
  work.Activate();

  // The working sheet is active when the request starts; it ends very hidden with Sheet1 active,
  // and Actions still runs.
  Call(u"Actions");
  EXPECT_EQ(ran, std::vector<std::string>{"Actions"});
  EXPECT_EQ(work.Visible(), xl::xlSheetVeryHidden);
  EXPECT_EQ(b.book->ActiveSheet().Name(), u"Sheet1");
}

// On a shared state, a Query connection supplies ExcelApp only when none is set and marks
// AppSetByQueryConnect; an ExcelConnect always replaces it; releasing an ExcelConnect clears it
// whoever supplied it; releasing a Query connection clears it only when the flag says it supplied
// it.
TEST_F(ConnectTest, ApplicationIsHeldAndReleasedByTheRightConnection) {
  auto other = xl::memory::CreateApplication({});
  State s(b.services.services);
  {
    ExcelQueryFormConnect query(s, routines);
    query.SetExcelApp(b.app.get());
    EXPECT_EQ(s.connection.ExcelApp.get(), b.app.get());
    EXPECT_TRUE(s.connection.AppSetByQueryConnect);
    {
      ExcelConnect connect(s, routines);
      connect.SetExcelApp(other.get());
      EXPECT_EQ(s.connection.ExcelApp.get(), other.get()) << "ExcelConnect replaces";
      query.SetExcelApp(b.app.get());
      EXPECT_EQ(s.connection.ExcelApp.get(), other.get()) << "the Query connection never replaces";
    }
    EXPECT_EQ(s.connection.ExcelApp.get(), nullptr) << "releasing ExcelConnect lets go, whoever supplied it";
    // Handed over with the flag false, this application belongs to no Query connection, so the
    // release below must leave it.
    s.connection.ExcelApp = Lent(other.get());
    s.connection.AppSetByQueryConnect = false;
  }
  EXPECT_EQ(s.connection.ExcelApp.get(), other.get()) << "the Query connection did not supply this one";
  {
    ExcelQueryFormConnect query(s, routines);
    // With ExcelApp cleared, this Query connection supplies b.app, so its release clears ExcelApp
    // and the flag.
    s.connection.ExcelApp = nullptr;
    query.SetExcelApp(b.app.get());
  }
  EXPECT_EQ(s.connection.ExcelApp.get(), nullptr);
  EXPECT_FALSE(s.connection.AppSetByQueryConnect);
}

// Query events dispatch by exact name onto the running request's state; "PlaceBookmark_True"
// reaches PlaceBookmark with place true.
TEST_F(ConnectTest, QueryEventsRunOnTheStateOfTheRequestUnderneath) {
  std::vector<std::string> events;
  auto record = [&events](const char* name) { return [&events, name](State&) { events.push_back(name); }; };
  routines.NextButton_Click = record("NextButton_Click");
  routines.NextButtonClick = record("NextButtonClick");
  routines.ReplaceButtonClick = record("ReplaceButtonClick");
  routines.NextButtonDupsMode = record("NextButtonDupsMode");
  routines.nextbuttondupsmode2 = record("nextbuttondupsmode2");
  routines.TextBox1Change = record("TextBox1Change");
  routines.TextBox2Change = record("TextBox2Change");
  routines.RemoveBookmark = record("RemoveBookmark");
  routines.diffdupsButtonClick = record("diffdupsButtonClick");
  routines.PlaceBookmark = [&events](State&, bool& place) { events.push_back(place ? "PlaceBookmark(True)" : "?"); };

  // The Query form is shown from inside a request; while it is open the host sends
  // every event name, then two that are not events.
  Text modeInside;
  bool abortInside = true;
  bool shownInside = true;
  // The break flag and progress display are set before the form is shown, so finding them false
  // inside shows each event reset them; "Query Item", a text of no mode, stays the mode
  // throughout.
  routines.GoQueryUserForm = [&](State& s) {
    s.request.progress.UserAbort = true;
    s.request.progress.ProgressShown = true;
    // The hook runs when ShowQueryUserForm calls the host's MainUserFormHideOffsetShow macro;
    // inside it the events go through a Query connection on the same state while the request is
    // still running.
    b.addin.SetHook(u"MainUserFormHideOffsetShow", [&](std::span<Variant>) {
      ExcelQueryFormConnect query(s, routines);
      // The last two names, bare "PlaceBookmark" and lowercase "nextbuttonclick", match no event
      // and run nothing.
      for (const char16_t* name :
           {u"NextButton_Click", u"NextButtonClick", u"ReplaceButtonClick", u"NextButtonDupsMode",
            u"nextbuttondupsmode2", u"TextBox1Change", u"TextBox2Change", u"RemoveBookmark", u"PlaceBookmark_True",
            u"diffdupsButtonClick", u"PlaceBookmark", u"nextbuttonclick"}) {
        Text event = name;
        query.QuillaryQueryFormDLL(event);
      }
      modeInside = s.request.vbaMode.Text();
      abortInside = s.request.progress.UserAbort;
      shownInside = s.request.progress.ProgressShown;
    });
    ShowQueryUserForm(s);
  };
  Call(u"GoQueryUserForm", u"Query Item");
  EXPECT_EQ(events,
            (std::vector<std::string>{"NextButton_Click", "NextButtonClick", "ReplaceButtonClick", "NextButtonDupsMode",
                                      "nextbuttondupsmode2", "TextBox1Change", "TextBox2Change", "RemoveBookmark",
                                      "PlaceBookmark(True)", "diffdupsButtonClick"}));
  EXPECT_EQ(modeInside, u"Query Item");
  EXPECT_FALSE(abortInside) << "each event restarts the break flag";
  EXPECT_FALSE(shownInside) << "and the progress display";
}

// An application owned by whoever holds it, as the in-process server hands it over.
std::shared_ptr<xl::Application> SharedApplication(Bench& b) {
  // Unlike Lent, the returned pointer owns the application, so dropping every holder destroys it;
  // one small workbook gives requests an active workbook.
  std::shared_ptr<xl::memory::MemoryApplication> app =
      xl::memory::CreateApplication({.thisWorkbookName = u"Quillary.xlam", .runner = b.addin.Runner()});
  app->AddWorkbook(xl::memory::GridSize::Small);
  return app;
}

// The host's code may set ExcelApp or let go of it from inside any macro a request waits
// for; the request goes on with the application it started with (so nothing it took
// from the application is let go under it), and what the host did takes effect for the
// next request.
TEST_F(ConnectTest, ARequestKeepsItsApplicationWhateverTheHostDoesMeanwhile) {
  // After names what the next request finds: no application (error 91), the first again, or the
  // other.
  enum class After { kNone, kFirst, kOther };
  const struct {
    const char* name;
    std::function<void(ExcelConnect& caller, const std::shared_ptr<xl::Application>& first,
                       const std::shared_ptr<xl::Application>& other)>
        action;
    After after;
  } cases[] = {
      {"ExcelApp cleared", [](ExcelConnect& caller, auto&, auto&) { caller.SetExcelApp(nullptr); }, After::kNone},
      {"an ExcelConnect of its own made and released",
       [&](ExcelConnect&, auto& first, auto&) {
         // Releasing this own connection clears ExcelApp although the caller had set it, so the
         // next request finds none.
         ExcelConnect own(b.state, routines);
         own.SetExcelApp(first);
       },
       After::kNone},
      {"ExcelApp set again to the same application",
       [](ExcelConnect& caller, auto& first, auto&) { caller.SetExcelApp(first); }, After::kFirst},
      {"ExcelApp set to another application",
       [](ExcelConnect& caller, auto&, auto& other) { caller.SetExcelApp(other); }, After::kOther},
      {"ExcelApp cleared and supplied by a Query connection that is released",
       [&](ExcelConnect& caller, auto&, auto& other) {
         // The Query connection supplies other because ExcelApp is empty, and its release at the
         // end of this lambda takes it away again.
         caller.SetExcelApp(nullptr);
         ExcelQueryFormConnect query(b.state, routines);
         query.SetExcelApp(other);
       },
       After::kNone},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::shared_ptr<xl::Application> first = SharedApplication(b);
    const std::shared_ptr<xl::Application> other = SharedApplication(b);
    xl::Application* const started = first.get();
    // firstWatch observes the first application without keeping it alive, so expired() shows when
    // the state let go of it.
    const std::weak_ptr<xl::Application> firstWatch = first;
    std::vector<xl::Application*> seen;
    bool pressing = true;
    ExcelConnect* caller = nullptr;
    routines.Actions = [&](State& s) {
      seen.push_back(&s.App());
      if (!pressing) return;
      // Queued on the message box, the case's action runs from inside a host macro while Actions
      // is still running; the queued OK answers the box.
      b.addin.QueueHook(u"ExcelMsgBox", [&](std::span<Variant>) { c.action(*caller, firstWatch.lock(), other); });
      b.addin.QueueMessageAnswer(msgbox::kAnswerOk);
      MsgBoxDLL(s, u"go on?", msgbox::kOk);  // restores the screen through the application afterwards
      ShowMainUserFormDLL(s);
      // The write lands in the started application; the check of other's A1 below shows nothing
      // went to the replacement.
      s.App().ActiveWorkbook()->ActiveSheet().Range(u"A1").SetValue(Variant(Text(u"written")));
      seen.push_back(&s.App());
    };
    ExcelConnect connect(b.state, routines);
    caller = &connect;
    connect.SetExcelApp(std::move(first));  // the state is its only owner now
    Text mode = u"Null", routine = u"Actions";
    connect.QuillaryDLL(b.forms.Forms(), mode, routine);
    // Both entries are the started application, before and after the host changed ExcelApp.
    EXPECT_EQ(seen, (std::vector<xl::Application*>{started, started}));
    EXPECT_TRUE(other->ActiveWorkbook()->ActiveSheet().Range(u"A1").Value().IsEmpty());
    EXPECT_EQ(b.state.connection.callApp, nullptr) << "no request runs";

    // The next request runs on what the host left, or meets error 91 when it left none.
    pressing = false;
    seen.clear();
    // With no application left the second request raises error 91, and by then the first
    // application has been destroyed; otherwise it runs on what the host set.
    if (c.after == After::kNone) {
      check::ExpectRaises([&] { connect.QuillaryDLL(b.forms.Forms(), mode, routine); }, err::kObjectNotSet);
      EXPECT_TRUE(firstWatch.expired()) << "the application is let go once the request has ended";
    } else {
      connect.QuillaryDLL(b.forms.Forms(), mode, routine);
      EXPECT_EQ(seen, std::vector<xl::Application*>{c.after == After::kFirst ? started : other.get()});
    }
  }
}

// A Query event sent from inside a request runs on the request's application, also
// when the host has let go of it and a Query connection supplied another meanwhile.
TEST_F(ConnectTest, QueryEventsRunOnTheApplicationOfTheRequestUnderneath) {
  const std::shared_ptr<xl::Application> other = SharedApplication(b);
  std::vector<xl::Application*> seen;
  routines.NextButtonClick = [&](State& s) { seen.push_back(&s.App()); };
  xl::Application* started = nullptr;
  routines.GoQueryUserForm = [&](State& s) {
    started = &s.App();
    b.addin.SetHook(u"MainUserFormHideOffsetShow", [&](std::span<Variant>) {
      ExcelConnect(s, routines).SetExcelApp(nullptr);  // releasing it lets go of the application
      ExcelQueryFormConnect query(s, routines);
      query.SetExcelApp(other);
      Text event = u"NextButtonClick";
      query.QuillaryQueryFormDLL(event);
    });
    ShowQueryUserForm(s);
    seen.push_back(&s.App());
  };
  ExcelConnect caller(b.state, routines);
  caller.SetExcelApp(SharedApplication(b));
  Text mode = u"Null", routine = u"GoQueryUserForm";
  caller.QuillaryDLL(b.forms.Forms(), mode, routine);
  ASSERT_NE(started, nullptr);
  EXPECT_EQ(seen, (std::vector<xl::Application*>{started, started}));
  EXPECT_EQ(b.state.connection.ExcelApp, nullptr) << "the Query connection let go of what it supplied";
}

// A request sent from inside a macro of another request runs on its own forms and values
// and gives the request underneath its own back: its forms, its mode and its Active
// Window are still its own when the macro returns.
TEST_F(ConnectTest, ARequestSentFromInsideAnotherGivesItsStateBack) {
  forms::HostFormSet innerForms{ctl::kAll};
  Text innerMode;
  routines.SwapActiveWindow = [&](State& s) { innerMode = s.request.vbaMode.Text(); };
  struct Seen {
    Text mode;
    forms::Control* window;
    forms::UserForm* mainForm;
  };
  std::vector<Seen> seen;
  routines.Actions = [&](State& s) {
    seen.push_back({s.request.vbaMode.Text(), s.request.ActiveWndw, s.request.forms.mainUser});
    // The hook queued on ShowMainUserForm sends the inner request, with its own forms and mode
    // "Paste_V", while Actions waits for the macro.
    b.addin.QueueHook(u"ShowMainUserForm", [&](std::span<Variant>) {
      ExcelConnect inner(b.state, routines);
      inner.SetExcelApp(b.app.get());
      Text mode = u"Paste_V", routine = u"SwapDsply";
      inner.QuillaryDLL(innerForms.Forms(), mode, routine);
    });
    ShowMainUserFormDLL(s);
    seen.push_back({s.request.vbaMode.Text(), s.request.ActiveWndw, s.request.forms.mainUser});
    s.Control(ctl::main::kIgnoreIndex);  // the forms are still there
  };
  ExcelConnect caller(b.state, routines);
  caller.SetExcelApp(b.app.get());
  Text mode = u"COMPARE 2/Uniques", routine = u"Actions";
  caller.QuillaryDLL(b.forms.Forms(), mode, routine);
  EXPECT_EQ(innerMode, u"Paste_V");
  ASSERT_EQ(seen.size(), 2u);
  // After the inner request the outer mode, Active Window and main form read as they did before
  // the macro.
  EXPECT_EQ(seen[1].mode, u"COMPARE 2/Uniques");
  EXPECT_EQ(seen[1].window, seen[0].window);
  EXPECT_EQ(seen[1].mainForm, &b.forms.mainUser);
  EXPECT_EQ(b.state.request.forms.mainUser, nullptr) << "released when the outer request ends";
}

}  // namespace
}  // namespace quillary::host
