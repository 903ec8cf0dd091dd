/*
 * Implements the helpers the test client's cases share: Hex formats an HRESULT, Transcript renders
 * what a host sees after a request as one block of text, SpreadCells builds one-cell areas, and
 * Presses lists the scripted presses. Each press pairs a stage, which fills cells, the selection,
 * control values and queued answers on a Side, with the routine and mode to call. A test plays a
 * press and compares transcripts as plain strings, so the order and wording of the transcript's
 * lines are part of what is checked. Transcript also clears the add-in's macro log, so each
 * transcript lists only the macro calls made since the previous one.
 */
#include <cstdio>
#include <sstream>

#include "com/tests/client.h"
#include "host/connect.h"
#include "host/controls.h"
#include "platform/excel/excel.h"

namespace quillary::com::testing {

std::string Hex(HRESULT hr) {
  char text[16];
  // "%08lX" pads to eight upper-case hex digits. The cast to unsigned long makes a failure code
  // such as E_FAIL print as its bit pattern rather than as a negative number. The ten characters
  // and the terminator fit in the 16 bytes.
  std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(hr));
  return text;
}

std::string Transcript(Side& side, const std::string& error) {
  std::ostringstream out;
  // The error line comes first and starts with "error: ". MidRequestTable relies on that prefix to
  // cut the error back out, up to the first newline.
  if (!error.empty()) out << "error: " << error << "\n";
  out << "window: " << U8(host::ActiveWindowOf(side.forms.Forms()).Text()) << "\n";
  out << "Textbox1: " << U8(side.forms.mainUser.Item(u"Textbox1").Text()) << "\n";
  out << "Textbox2: " << U8(side.forms.mainUser.Item(u"Textbox2").Text()) << "\n";
  // The label names are used as they stand; Item looks each one up on the main form by this exact
  // text.
  for (const char16_t* label : {u"Label2", u"label10", u"Label11"}) {
    out << U8(label) << ": " << U8(side.forms.mainUser.Item(label).Caption()) << "\n";
  }
  out << "CheckBox8: " << Describe(side.forms.mainUser.Item(u"CheckBox8").Value()) << "\n";
  for (const char16_t* label : {u"CaptionLabel", u"Label1"}) {
    out << "Query " << U8(label) << ": " << U8(side.forms.queryUser.Item(label).Caption()) << "\n";
  }
  // When the add-in holds no command bar count, "(none)" is printed, so that case differs from an
  // empty count.
  out << "count: " << (side.addin.CommandBarCount() ? U8(*side.addin.CommandBarCount()) : "(none)") << "\n";
  for (const addin::MacroCall& call : side.addin.Calls()) {
    out << "macro " << U8(call.macro);
    for (const Variant& a : call.args) out << " " << Describe(a);
    out << "\n";
  }
  // The log is cleared only after its calls are written, so a later transcript of the same side
  // shows only newer calls. MidRequestTable therefore reads Calls before it asks for the
  // transcript.
  side.addin.ClearLog();
  out << "clipboard: " << U8(side.Clipboard()) << "\n";
  out << "status bar: " << Describe(side.App().StatusBar()) << "\n";
  xl::Workbook& book = *side.App().ActiveWorkbook();
  // Worksheets are indexed from 1 through Count, so every sheet of the active workbook is listed,
  // hidden ones included with their visibility.
  for (long i = 1; i <= book.Worksheets().Count(); ++i) {
    xl::Worksheet& sheet = book.Worksheets().Item(i);
    const xl::Range used = sheet.UsedRange();
    out << "sheet " << U8(sheet.Name()) << " visible " << sheet.Visible() << " used " << U8(used.Address()) << "\n";
    std::vector<Variant> values;
    used.Values(values);
    for (const Variant& v : values) out << " " << Describe(v);
    out << "\n";
    // Colour marks, bold and comments of the cells.
    for (long r = 1; r <= used.RowsCount(); ++r) {
      // Cells(r, c) counts from the used range's top-left corner, not from A1. All cells of a
      // sheet share one line, with no break between rows. A cell without a comment prints only
      // colour/bold.
      for (long c = 1; c <= used.ColumnsCount(); ++c) {
        const xl::Range cell = used.Cells(r, c);
        out << " " << Describe(cell.Interior().Color()) << "/" << Describe(cell.Font().Bold());
        if (std::optional<xl::Comment> comment = cell.Comment()) {
          out << "/" << U8(comment->Text()) << "@" << comment->Top() << "," << comment->Left() << ","
              << comment->Width() << "," << comment->Height();
        }
      }
    }
    out << "\n";
  }
  if (std::optional<xl::Range> selection = side.App().Selection())
    out << "selection: " << U8(selection->Address()) << "\n";
  // The page set-up comes from side.Sheet() alone, not from each sheet listed above.
  const xl::PageSetup page = side.Sheet().GetPageSetup();
  out << "page: " << U8(page.PrintArea) << " " << U8(page.CenterHeader) << " " << U8(page.RightHeader) << " "
      << page.HeaderMargin << " " << page.TopMargin << " " << page.LeftMargin << " " << Describe(page.Zoom) << " "
      << Describe(page.FitToPagesTall) << " " << U8(page.PrintTitleRows) << " " << page.CenterHorizontally << "\n";
  return out.str();
}

std::vector<xl::Area> SpreadCells(long count) {
  std::vector<xl::Area> areas;
  // Row 2k+1 skips every second row, so no two selected cells touch. For example, count 3 gives
  // A1, A3 and A5, and count 0 gives an empty list.
  for (long k = 0; k < count; ++k) areas.push_back(xl::Area{2 * k + 1, 1, 2 * k + 1, 1});
  return areas;
}

const std::vector<Press>& Presses() {
  // The list is built once, on first call. A null window means the press has no expected Active
  // Window text; an empty queryEvents list means no Query form events are sent.
  static const std::vector<Press> presses = {
      {"plain Get/Try",
       [](Side& s) {
         Cells(s, {{u"A1", u"R5, R2"}, {u"A2", u"C1,R1"}, {u"A3", u"R3"}});
         s.Sheet().Range(u"A1:A3").Select();
       },
       u"GetSubtractSortCnt",
       "Null",
       "R1-3,R5,C1",
       {}},
      {"duplicates summary",
       [](Side& s) {
         Cells(s, {{u"A1", u"a"}, {u"A2", u"b"}, {u"A3", u"a"}});
         s.Sheet().Range(u"A1:A3").Select();
         s.addin.QueueCompareAnswer(1);
         s.Control(host::ctl::main::kIgnoreIndex).SetValue(Variant(true));
         s.forms.mainUser.Item(u"CheckBox3").SetValue(Variant(true));
         s.forms.mainUser.Item(u"CheckBox4").SetValue(Variant(true));
       },
       u"GetSubtractSortCnt",
       "Null",
       "Duplicates_Summary  (ready to paste)\nDup\t     2\ta",
       {}},
      {"a duplicate in the labels",
       [](Side& s) {
         Cells(s, {{u"A1", u"R1, R2"}, {u"A2", u"R2"}});
         s.Sheet().Range(u"A1:A2").Select();
       },
       u"GetSubtractSortCnt",
       "Null",
       nullptr,
       {}},
      {"the fault locator, with a Query event from inside the modal form",
       [](Side& s) {
         Cells(s, {{u"A1", u"R1"}, {u"A2", u"C4, R1-R2-R3"}, {u"A3", u"C7"}});
         s.Sheet().Range(u"A1:A3").Select();
         s.addin.QueueQueryEndAnswer(addin::kQueryEndRepeat);
       },
       u"GetSubtractSortCnt",
       "Null",
       nullptr,
       {u"NextButton_Click"}},
      {"duplicates tagged and painted",
       [](Side& s) {
         Cells(s, {{u"A1", u"a"}, {u"A2", u"b, c"}, {u"A3", u"a"}, {u"A4", u"d"}, {u"A5", u"c"}});
         s.Sheet().Range(u"A1:A5").Select();
         s.Control(host::ctl::main::kIgnoreIndex).SetValue(Variant(true));
         s.forms.mainUser.Item(u"CheckBox3").SetValue(Variant(true));
         s.forms.mainUser.Item(u"CheckBox4").SetValue(Variant(true));
         s.forms.compDupUser.Item(u"LocatorLabel").SetValue(Variant(true));
         s.forms.compDupUser.Item(u"ColorLeftEnable").SetValue(Variant(true));
         s.addin.QueueCompareAnswer(1);
       },
       u"GetSubtractSortCnt",
       "Null",
       nullptr,
       {}},
      {"Paste V travelling down the blocks",
       [](Side& s) {
         Cells(s, {{u"A1", u"R2, R1"}, {u"A2", u"C1-C3"}, {u"A3", u"U5, U7"}});
         s.forms.mainUser.Item(u"CheckBox6").SetCaption(u"Count");
         s.Sheet().Range(u"A1").Select();
         s.addin.QueueMessageAnswer(2);
       },
       u"Paste_V",
       "Paste_V",
       nullptr,
       {}},
      {"COMPARE 2 with USE NEW",
       [](Side& s) {
         Cells(s, {{u"A1", u"R1, R2"},
                   {u"A2", u"C1-C3"},
                   {u"A3", u"U1"},
                   {u"C1", u"R1"},
                   {u"C2", u"C1-C4"},
                   {u"C3", u"U1"},
                   {u"C4", u"Q1"}});
         s.Sheet().Range(u"C1:C4,A1:A3").Select();
         for (const char16_t* box : {u"ListUniques", u"ColorLeftEnable", u"ColorRightEnable", u"SummaryYes"}) {
           s.forms.compDupUser.Item(box).SetValue(Variant(true));
         }
         s.addin.QueueCompareAnswer(1);
         s.addin.QueueMessageAnswer(7);
         s.addin.QueueMessageAnswer(2);
       },
       u"Actions",
       "COMPARE 2/Uniques",
       "R2",
       {}},
      {"the parser splitting lines into columns on a new sheet",
       [](Side& s) {
         // The text format "@" is set before the values are written, so comma-separated entries
         // stay text and are not converted by the sheet.
         for (const char16_t* cell : {u"A1", u"A2", u"A3"}) s.Sheet().Range(cell).SetNumberFormat(u"@");
         Cells(s, {{u"A1", u"a,b,c"}, {u"A2", u"d,e,f"}, {u"A3", u"g,h,i"}});
         s.Sheet().Range(u"A1:A3").Select();
         s.forms.parse.Item(u"ParsingCtrlText").SetValue(Variant(Text(u",>o_")));
         s.forms.mailBox.Item(u"Message").SetCaption(u"$A$1:$A$3");
         s.addin.QueueMessageAnswer(7);
         s.addin.QueueMessageAnswer(2);
       },
       u"Parser",
       "Null",
       nullptr,
       {}},
      {"comments placed beside their cells",
       [](Side& s) {
         Cells(s, {{u"A1", u"a"}, {u"B3", u"b"}, {u"D9", u"c"}});
         for (const char16_t* cell : {u"A1", u"B3", u"D9"}) s.Sheet().Range(cell).AddComment(u"note");
         s.Sheet().Range(u"A1:B3").Select();
       },
       u"Actions",
       "Comments: Re-Position",
       nullptr,
       {}},
      {"Get/Try of a selection whose address passes 255 characters",
       [](Side& s) {
         // Each cell holds the number of its row: R1, R3, ... R119, no two in a run.
         const std::vector<xl::Area> areas = SpreadCells(60);
         for (const xl::Area& a : areas) {
           s.Sheet().Cells(a.row1, 1).SetValue(Variant(u"R" + FromUtf8(std::to_string(a.row1))));
         }
         // Sixty areas are used because an address of this shape passes 255 characters from 44
         // areas on.
         xl::Range(s.Sheet(), areas).Select();
       },
       u"GetSubtractSortCnt",
       "Null",
       [] {
         // The expected text, "R1,R3,…,R119", is kept in a static string. The lambda runs once
         // while the static list is built, so the pointer returned by c_str stays valid and the
         // string is never appended to twice.
         static std::string window;
         for (const xl::Area& a : SpreadCells(60)) window += (window.empty() ? "R" : ",R") + std::to_string(a.row1);
         return window.c_str();
       }(),
       {}},
      {"the default page set-up",
       [](Side& s) {
         Cells(s, {{u"A1", u"x"}});
         s.Sheet().Range(u"A1:C9").Select();
       },
       u"SetUpPrinter",
       "Null",
       nullptr,
       {}},
  };
  return presses;
}

}  // namespace quillary::com::testing
