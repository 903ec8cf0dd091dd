/*
 * Turns script text and argument words into checked commands and runs them on a session. Each line
 * is split into words, its ${N} placeholders are filled, and its first words are matched against
 * the Specs table, whose row index the Command keeps. The argument count and the row's check,
 * where it has one, are tried before any command runs. CheckedScript holds the checked commands as
 * compact records, moving them to a temporary file past a size, and hands them back one at a time
 * through Next. RunScript runs each row's function with one shared Context and turns stops,
 * errors, memory failures and interrupts into exit statuses.
 */
#include "cli/script.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <istream>
#include <ostream>
#include <sstream>

#include "cli/controls.h"
#include "cli/echo.h"
#include "cli/exit_status.h"
#include "cli/fault_report.h"
#include "cli/nearest.h"
#include "cli/session.h"
#include "host/routines.h"
#include "platform/excel/memory/memory.h"
#include "platform/excel/range.h"
#include "platform/runtime/error.h"
#include "platform/runtime/text_order.h"
#include "platform/runtime/vba.h"
#include "workbook/cell_notes.h"
#include "workbook/failure.h"
#include "workbook/words.h"
#include "workbook/workbook_io.h"

namespace quillary::cli {

namespace {

using Args = std::span<const std::string>;
using addin::Reply;

// The state that the commands of one run share. RunScript sets `where` anew for each command, and
// the on-error commands change continueOnError for every command after them, since the same
// Context lives for the whole run.
struct Context {
  Session& session;
  std::ostream& out;
  std::ostream& err;
  std::string_view program;  // "quillary", "quillary get", ...
  std::string_view where;    // "line N: ", or "" for a command built from arguments
  bool continueOnError = false;
};

// One command: its name (one or two words), the form of its arguments, how many it
// takes (max -1: any number), whether it calls into the component (then
// "on-error continue" applies to its errors), its description, what it does, and what
// of its arguments can be checked before any command runs (null: nothing beyond their
// count). A check raises Failure; `run` may count on it having passed.
struct Spec {
  std::string_view name;
  std::string_view form;
  int min;
  int max;
  // After a component command succeeds, RunScript looks for a stop taken at a question; under
  // on-error continue it also goes past that command's Error. Any other command ends the run on
  // its first error.
  bool component;
  std::string_view help;
  void (*run)(Context&, Args);
  void (*check)(Args) = nullptr;
};

// ----- ranges and sheets -----

xl::Worksheet& SheetByName(xl::Workbook& book, const Text& name) {
  // FindSheet compares names without regard to case; the failure lists the workbook's sheets so
  // that the user can see the names that exist.
  if (xl::Worksheet* sheet = FindSheet(book, name)) return *sheet;
  throw workbook::Failure(NoSuchSheet(name, book, "the workbook"));
}

// "A1:B4", "A1,C3:D5", a defined name, each optionally after "Sheet!" or "'My sheet'!";
// without a sheet, on the active sheet.
xl::Range ResolveRange(xl::Workbook& book, const std::string& word) {
  // SplitRangeWord raises Failure for a sheet named after the first area, before any sheet is
  // looked up.
  const RangeWord range = SplitRangeWord(word);
  xl::Worksheet& sheet = range.sheet ? SheetByName(book, *range.sheet) : book.ActiveSheet();
  // sheet.Range raises the runtime's Error for a reference it cannot resolve; that becomes a
  // Failure naming the word as typed and the sheet it was tried on.
  try {
    return sheet.Range(range.reference);
  } catch (const Error&) {
    throw workbook::Failure(NotARange(word, sheet));
  }
}

// The escapes that keep a text on one line: backslash, tab, line feed and carriage
// return written as \\, \t, \n and \r. The print commands write texts so; `set` and
// `comment` read their texts so.
constexpr std::pair<char, char> kEscapes[] = {{'\\', '\\'}, {'\t', 't'}, {'\n', 'n'}, {'\r', 'r'}};

}  // namespace

std::string Escaped(const Text& text) {
  std::string out;
  // Works byte by byte on the UTF-8 form: every escaped character is ASCII, and the bytes of a
  // multi-byte character are all 0x80 or more, so none of them can be taken for one. Example: a
  // tab between "a" and "b" comes out as the four characters a, \, t, b.
  for (const char c : ToUtf8(text)) {
    const auto* e = std::find_if(std::begin(kEscapes), std::end(kEscapes), [c](const auto& p) { return p.first == c; });
    if (e == std::end(kEscapes)) {
      out += c;
    } else {
      out += '\\';
      out += e->second;
    }
  }
  return out;
}

namespace {

Text Unescaped(const std::string& word) {
  std::string out;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (word[i] != '\\') {
      out += word[i];
      continue;
    }
    // A backslash at the end of the word reads '\0' as its next character; no escape has that
    // second character, so the word fails.
    const char next = i + 1 < word.size() ? word[i + 1] : '\0';
    const auto* e =
        std::find_if(std::begin(kEscapes), std::end(kEscapes), [next](const auto& p) { return p.second == next; });
    if (e == std::end(kEscapes))
      throw workbook::Failure(workbook::Quoted(word) + ": a backslash begins \\n, \\r, \\t or \\\\");
    out += e->first;
    // Skips the escape letter. For example, two backslashes followed by n read as one backslash
    // and then a plain n, not as a line feed.
    ++i;
  }
  return FromUtf8(out);
}

// A cell value as `print cells` shows it: texts escaped.
std::string CellText(const Variant& v) {
  // The tests run in order: empty, boolean, error value, number, and anything else is treated as
  // text and escaped. So a cell prints on one line whatever it holds.
  if (v.IsEmpty()) return "";
  if (v.IsBoolean()) return v.AsBool() ? "TRUE" : "FALSE";
  if (v.IsError()) return ToUtf8(CellErrorText(v.AsError()));
  if (v.IsNumber()) return ToUtf8(vba::NumberText(v.AsNumber()));
  return Escaped(v.AsText());
}

// Entire rows and columns are cut at the sheet's used range.
xl::Area Printable(xl::Worksheet& sheet, xl::Area a) {
  // Only an area that spans every row (or every column) of the sheet is cut. The max with 1 keeps
  // at least row or column 1 when the used range is empty. Example: A:A on a 1,048,576-row sheet
  // whose used range ends at row 12 prints rows 1 to 12, while A1:A20 prints all 20 rows.
  const xl::Area used = sheet.UsedRange().FirstArea();
  if (a.row1 == 1 && a.row2 == sheet.RowsCount()) a.row2 = std::max(used.row2, 1L);
  if (a.col1 == 1 && a.col2 == sheet.ColumnsCount()) a.col2 = std::max(used.col2, 1L);
  return a;
}

std::string VisibilityText(long visible) {
  switch (visible) {
    case xl::xlSheetVisible: return "-1 (visible)";
    case xl::xlSheetHidden: return "0 (hidden)";
    case xl::xlSheetVeryHidden: return "2 (very hidden)";
    default: return std::to_string(visible);
  }
}

// A multi-line text, its continuation lines indented (empty ones stay empty).
std::string Indented(const Text& text) {
  std::string out;
  const std::string utf8 = ToUtf8(text);
  // A carriage return followed by a line feed is dropped, so that pair makes one line break; a
  // lone carriage return or line feed makes one line break too.
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    if (utf8[i] == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n') continue;
    if (utf8[i] != '\r' && utf8[i] != '\n') {
      // The indent goes in only before a character that follows a line break. So empty lines and a
      // trailing line break get no indent: a, CR, LF, b gives "a", a line feed, two spaces, "b".
      if (!out.empty() && out.back() == '\n') out += "  ";
      out += utf8[i];
    } else {
      out += '\n';
    }
  }
  return out;
}

// ----- the commands -----

void Load(Context& c, Args a) {
  std::vector<std::filesystem::path> paths(a.begin(), a.end());
  c.session.Load(paths);
}

xl::memory::GridSize GridOf(Args a) {
  // No word gives the large grid. Only "small" and "large" pass; the count check of "new" already
  // allows at most one word.
  if (!a.empty() && a[0] != "small" && a[0] != "large")
    throw workbook::Failure("new takes 'small' or 'large', not " + workbook::Quoted(a[0]));
  return !a.empty() && a[0] == "small" ? xl::memory::GridSize::Small : xl::memory::GridSize::Large;
}

void New(Context& c, Args a) { c.session.New(GridOf(a)); }

// Without PATH the session is given no path and saves where the workbook came from or was last
// saved.
void Save(Context& c, Args a) { c.session.Save(a.empty() ? std::nullopt : std::optional<std::filesystem::path>(a[0])); }

void Sheet(Context& c, Args a) { SheetByName(c.session.Book(), FromUtf8(a[0])).Activate(); }

void Select(Context& c, Args a) { ResolveRange(c.session.Book(), a[0]).Select(); }

// "1,048,576".
std::string Grouped(long long n) { return ToUtf8(vba::Format(static_cast<double>(n), u"#,##0")); }

// An address for a message: "Sheet1!A1:B4", without the "$" signs.
std::string PlainAddress(const xl::Range& range) {
  std::string address = ToUtf8(xl::SheetPrefix(range.Parent().Name()) + range.Address());
  std::erase(address, '$');
  return address;
}

// The range of a command that writes `value` into each of its cells. The value is
// stored in every cell, so a whole sheet would not fit in memory: over
// kCellCommandLimit cells is refused (clearing is not).
xl::Range FilledRange(Context& c, const std::string& command, const std::string& word, const Variant& value) {
  // Resolving first means a bad range fails before the cell count is taken.
  const xl::Range range = ResolveRange(c.session.Book(), word);
  // The empty text clears, and clearing keeps nothing per cell, so it skips the limit: cell A:A ""
  // clears a whole column, however large.
  if (value.IsText() && value.AsText().empty()) return range;
  long long cells = 0;
  for (const xl::Area& area : range.AreaList()) {
    // The product is taken in long long: a whole large sheet is 1,048,576 × 16,384 =
    // 17,179,869,184 cells, beyond what a 32-bit long holds. Areas that overlap are counted once
    // for each area.
    cells += static_cast<long long>(area.row2 - area.row1 + 1) * (area.col2 - area.col1 + 1);
  }
  if (cells > kCellCommandLimit) {
    throw workbook::Failure(command + " " + word + " would fill " + Grouped(cells) + " cells; " + command +
                            " fills at most " + Grouped(kCellCommandLimit) + " at once (cell \"\" clears any area)");
  }
  return range;
}

// Says so when a cell cannot hold all of the text typed into `range`.
void NoteCutText(Context& c, const xl::Range& range, TextView typed) {
  // CutTextNote gives an empty note when every cell holds the whole text; then nothing is written.
  const std::string note = workbook::CutTextNote(PlainAddress(range), workbook::EnteredText(typed));
  if (!note.empty()) c.err << c.program << ": " << c.where << "note: " << note << "\n";
}

void Cell(Context& c, Args a) {
  // FieldValue reads the word as a user's entry, so "12" becomes a number and TRUE a boolean; the
  // range check runs only after that.
  const Variant value = workbook::FieldValue(FromUtf8(a[1]));
  const xl::Range range = FilledRange(c, "cell", a[0], value);
  range.SetValue(value);
  if (value.IsText()) NoteCutText(c, range, value.AsText());
  const Text& typed = value.IsText() ? value.AsText() : Text();
  // A lone "=" is text, not a formula. A longer one is read again the way the memory model reads
  // an entry; only a result of the Name error brings the note, while literal formulas such as =12
  // pass without one.
  if (typed.size() > 1 && typed.front() == u'=') {
    const Variant reads = xl::memory::EnteredValue(typed);
    if (reads.IsError() && reads.AsError() == CellError::Name) {
      c.err << c.program << ": " << c.where << "note: " << PlainAddress(range)
            << ": the stand-in does not calculate formulas; " << a[1] << " is kept as it was typed and reads #NAME?\n";
    }
  }
}

void ListAdd(Context& c, Args a) {
  forms::MemoryControl& list = FindControl(c.session.Forms(), a[0]);
  for (std::size_t i = 1; i < a.size(); ++i) list.AddItem(FromUtf8(a[i]));
}

void ListSelect(Context& c, Args a) {
  forms::MemoryControl& list = FindControl(c.session.Forms(), a[0]);
  for (std::size_t i = 1; i < a.size(); ++i) {
    bool found = false;
    // Every row equal to the item is selected, not only the first. An item that matches no row
    // fails after the rows of the earlier items were already selected; those rows stay selected.
    for (long row = 0; row < list.ListCount(); ++row) {
      if (list.List(row) == Variant(FromUtf8(a[i]))) {
        list.SetSelected(row, true);
        found = true;
      }
    }
    if (!found) throw workbook::Failure("the list " + a[0] + " has no row " + workbook::Quoted(a[i]));
  }
}

void TypeText(Context& c, Args a) {
  // The leading apostrophe makes the model keep the rest as text, as a user's ' does. Because of
  // it the value is never the empty text, so FilledRange applies its cell limit even when TEXT is
  // empty.
  Text typed = u"'";
  typed += Unescaped(a[1]);
  const xl::Range range = FilledRange(c, "cell text", a[0], typed);
  range.SetValue(typed);
  NoteCutText(c, range, typed);
}

// The text is unescaped and then turned back into UTF-8, because SetProperty takes the value as a
// UTF-8 word.
void Set(Context& c, Args a) { SetProperty(FindControlProperty(c.session.Forms(), a[0]), ToUtf8(Unescaped(a[1]))); }

// The sheet named by the first word, or the active sheet.
xl::Worksheet& SheetOrActive(Context& c, Args a) {
  return a.empty() ? c.session.Book().ActiveSheet() : SheetByName(c.session.Book(), FromUtf8(a[0]));
}

// What protect workbook protects: {structure, windows}.
std::pair<bool, bool> WorkbookProtection(Args a) {
  // With no words, only the structure is protected. As soon as any word is given, only what the
  // words name is protected: "windows" alone leaves the structure open. A repeated word changes
  // nothing.
  bool structure = a.empty(), windows = false;
  for (const std::string& w : a) {
    if (w == "structure") {
      structure = true;
    } else if (w == "windows") {
      windows = true;
    } else {
      throw workbook::Failure("protect workbook takes 'structure' and 'windows', not " + workbook::Quoted(w));
    }
  }
  return {structure, windows};
}

void ProtectWorkbook(Context& c, Args a) {
  const auto [structure, windows] = WorkbookProtection(a);
  c.session.Book().Protect(structure, windows);
}

// The sheet words of protect sheet, without a trailing allow-formatting.
Args ProtectedSheet(Args a) {
  // Only a last word of allow-formatting is an option, so "protect sheet allow-formatting"
  // protects the active sheet with formats allowed. A single word with any other text is taken as
  // a sheet name.
  const Args sheet = !a.empty() && a.back() == "allow-formatting" ? a.first(a.size() - 1) : a;
  if (sheet.size() > 1) throw workbook::Failure("usage: protect sheet [SHEET] [allow-formatting]");
  return sheet;
}

void ProtectSheet(Context& c, Args a) {
  const Args sheet = ProtectedSheet(a);
  // The sheet words are fewer than the arguments exactly when allow-formatting was removed from
  // the end.
  SheetOrActive(c, sheet).Protect({.AllowFormattingCells = sheet.size() < a.size()});
}

void Merge(Context& c, Args a) {
  const xl::Range range = ResolveRange(c.session.Book(), a[0]);
  // Each area is merged on its own, so "merge A1:B2,D1:E2" makes two merged areas, not one that
  // spans them.
  for (const xl::Area& area : range.AreaList()) xl::Range(range.Parent(), area).Merge();
}

// One function serves four commands: `rows` picks entire rows over entire columns, and `hidden`
// picks whether they are hidden or shown.
template <bool rows, bool hidden>
void Hide(Context& c, Args a) {
  const xl::Range range = ResolveRange(c.session.Book(), a[0]);
  for (const xl::Area& area : range.AreaList()) {
    const xl::Range part(range.Parent(), area);
    (rows ? part.EntireRow() : part.EntireColumn()).SetHidden(hidden);
  }
}

// Whether comment shows the comment ("visible" after the text).
bool CommentVisible(Args a) {
  // The count check allows a third word; only "visible" is accepted there.
  if (a.size() > 2 && a[2] != "visible")
    throw workbook::Failure("comment takes 'visible' after the text, not " + workbook::Quoted(a[2]));
  return a.size() > 2;
}

void AddComment(Context& c, Args a) {
  const xl::Range cell = ResolveRange(c.session.Book(), a[0]);
  const xl::Comment comment = cell.AddComment(Unescaped(a[1]));
  if (CommentVisible(a)) comment.SetVisible(true);
}

// The word must be the number exactly as written, so "+2" and "02" fail. VisibilityText maps the
// same three constants back for print sheets.
long VisibilityOf(const std::string& word) {
  if (word == "-1") return xl::xlSheetVisible;
  if (word == "0") return xl::xlSheetHidden;
  if (word == "2") return xl::xlSheetVeryHidden;
  throw workbook::Failure("visibility takes -1 (visible), 0 (hidden) or 2 (very hidden), not " +
                          workbook::Quoted(word));
}

void Visibility(Context& c, Args a) { SheetByName(c.session.Book(), FromUtf8(a[0])).SetVisible(VisibilityOf(a[1])); }

// The count and the operation word ("" for each) of clipboard fail.
std::pair<int, std::string> ClipboardFailure(Args a) {
  int count = -1;
  // from_chars must take the whole word. A sign, a trailing character or a count too large for an
  // int makes it fail, while "-1" parses and is then refused by count < 0. A count of 0 is
  // accepted.
  const auto [end, ec] = std::from_chars(a[0].data(), a[0].data() + a[0].size(), count);
  if (ec != std::errc() || end != a[0].data() + a[0].size() || count < 0) {
    throw workbook::Failure("clipboard fail takes a count, not " + workbook::Quoted(a[0]));
  }
  const std::string op = a.size() > 1 ? a[1] : "";
  if (op != "" && op != "clear" && op != "set" && op != "get") {
    throw workbook::Failure("clipboard fail takes 'clear', 'set' or 'get', not " + workbook::Quoted(op));
  }
  return {count, op};
}

void ClipboardFail(Context& c, Args a) {
  using Op = sys::MemoryClipboard::Operation;
  const auto [count, op] = ClipboardFailure(a);
  // No operation word means all three operations get the same count.
  if (op == "" || op == "clear") c.session.FailClipboard(count, Op::Clear);
  if (op == "" || op == "set") c.session.FailClipboard(count, Op::SetText);
  if (op == "" || op == "get") c.session.FailClipboard(count, Op::GetText);
}

// The names of the requests the component answers to.
std::vector<std::string> RequestNames() {
  std::vector<std::string> names;
  for (const host::RoutineName& r : host::RequestRoutines()) names.push_back(ToUtf8(r.name));
  return names;
}

// A name the component does not know runs nothing, as the component is made; the host
// says so, for a name mistyped.
void Call(Context& c, Args a) {
  const Text routine = FromUtf8(a[0]);
  // An unknown routine is still sent to the component, after the note; NearestName adds a guess at
  // the name that was meant, if it finds one.
  if (host::FindRoutine(host::RequestRoutines(), routine) == nullptr) {
    const std::vector<std::string> names = RequestNames();
    const std::optional<std::string> meant = NearestName(a[0], names);
    c.err << c.program << ": " << c.where << "note: the component knows no routine '" << a[0] << "': it runs nothing"
          << (meant ? " (did you mean " + *meant + "?)" : " (ROUTINES in --help lists the names)") << "\n";
  }
  // MODE defaults to the word "Null" when only ROUTINE is given.
  c.session.Call(routine, FromUtf8(a.size() > 1 ? a[1] : "Null"));
}

void Event(Context& c, Args a) { c.session.Event(FromUtf8(a[0])); }

void QueryEvents(Context& c, Args a) {
  std::vector<Text> names;
  for (const std::string& w : a) names.push_back(FromUtf8(w));
  c.session.QueueQueryEvents(std::move(names));
}

template <Reply kind>
void Answer(Context& c, Args a) {
  // AnswerCaption turns each word into the caption of its kind. The answers are queued in the
  // order the words come, one per question.
  for (const std::string& w : a) c.session.Answers().Queue(kind, AnswerCaption(kind, w));
}

// Writes a text as UTF-8 a piece at a time, so that a long text needs no copy of its
// own; a piece never ends between the two halves of a surrogate pair.
void WriteUtf8(std::ostream& out, TextView text) {
  // Pieces are 65,536 UTF-16 units. If a piece would end on a high surrogate (0xD800 to 0xDBFF),
  // it is shortened by one unit, so that unit starts the next piece. For example, a high surrogate
  // at index 65,535 gives a first piece of 65,535 units.
  constexpr std::size_t kPiece = std::size_t{1} << 16;
  while (!text.empty()) {
    std::size_t n = std::min(kPiece, text.size());
    if (n < text.size() && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF) --n;
    out << ToUtf8(text.substr(0, n));
    text.remove_prefix(n);
  }
}

void PrintWindow(Context& c, Args) {
  // The session hands the window's text to the callback, and each part of it is written through
  // WriteUtf8 as it comes.
  c.session.ViewActiveWindowText([&](TextView text) { WriteUtf8(c.out, text); });
  c.out << "\n";
}

void PrintStatus(Context& c, Args) {
  // The status bar holds either a text or, while the application shows its own, a non-text value.
  // CStr prints such a value, as in "False".
  const Variant status = c.session.App().StatusBar();
  c.out << (status.IsText() ? ToUtf8(status.AsText()) : ToUtf8(vba::CStr(status))) << "\n";
}

void PrintCells(Context& c, Args a) {
  const xl::Range range = ResolveRange(c.session.Book(), a[0]);
  xl::Worksheet& sheet = range.Parent();
  // Each area prints on its own, with its rows one per line and its cells separated by tabs;
  // nothing in the output marks where one area ends and the next begins.
  for (const xl::Area& area : range.AreaList()) {
    const xl::Area shown = Printable(sheet, area);
    for (long r = shown.row1; r <= shown.row2; ++r) {
      std::string line;
      for (long col = shown.col1; col <= shown.col2; ++col) {
        if (col > shown.col1) line += '\t';
        line += CellText(sheet.CellValue(r, col));
      }
      c.out << line << "\n";
    }
  }
}

void PrintSheets(Context& c, Args) {
  xl::Workbook& book = c.session.Book();
  // The active sheet is marked by comparing names; FindSheet matches sheets the same way, by name.
  const Text active = book.ActiveSheet().Name();
  for (long i = 1; i <= book.Sheets().Count(); ++i) {
    xl::Worksheet& sheet = book.Sheets().Item(i);
    c.out << ToUtf8(sheet.Name()) << "\t" << VisibilityText(sheet.Visible())
          << (sheet.Name() == active ? "\tactive" : "") << "\n";
  }
}

void PrintNames(Context& c, Args) {
  xl::Workbook& book = c.session.Book();
  // Sheet-level names come first, sheet by sheet, each with its sheet's prefix; the workbook-level
  // names follow without one.
  for (long i = 1; i <= book.Sheets().Count(); ++i) {
    xl::Worksheet& sheet = book.Sheets().Item(i);
    for (long k = 1; k <= sheet.Names().Count(); ++k) {
      const xl::DefinedName& n = sheet.Names().Item(k);
      c.out << ToUtf8(xl::SheetPrefix(sheet.Name()) + n.Name()) << "\t" << ToUtf8(n.RefersTo()) << "\n";
    }
  }
  for (long k = 1; k <= book.Names().Count(); ++k) {
    const xl::DefinedName& n = book.Names().Item(k);
    c.out << ToUtf8(n.Name()) << "\t" << ToUtf8(n.RefersTo()) << "\n";
  }
}

void PrintCount(Context& c, Args) {
  const auto& count = c.session.Host().CommandBarCount();
  // A host that has no count prints an empty line, so that each print still gives exactly one
  // line.
  c.out << (count ? ToUtf8(*count) : "") << "\n";
}

void PrintMessages(Context& c, Args) {
  for (const addin::Message& m : c.session.Host().Messages()) c.out << m.style << ": " << Indented(m.prompt) << "\n";
}

std::string CellName(long row, long col) { return ToUtf8(xl::ColumnLetters(col)) + std::to_string(row); }

std::string Hex(long n) {
  char digits[16];
  // to_chars writes lowercase digits into a 16-character buffer; if it fails, the digits are empty
  // and only "&H" is left.
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, n, 16);
  std::string out = "&H" + std::string(digits, ec == std::errc() ? end : digits);
  // The letters after "&H" are uppercased, so 255 prints as &HFF.
  std::transform(out.begin() + 2, out.end(), out.begin() + 2,
                 [](char ch) { return static_cast<char>(std::toupper(static_cast<unsigned char>(ch))); });
  return out;
}

// The name of a constant, or its number.
std::string ConstantName(long value, std::initializer_list<std::pair<long, const char*>> names) {
  // A value that has no entry in the list prints as its number, so a constant not listed still
  // shows up.
  for (const auto& [v, name] : names) {
    if (v == value) return name;
  }
  return std::to_string(value);
}

// The formats of one cell that differ from those of a new cell, as words.
std::string FormatWords(xl::Worksheet& sheet, long row, long col) {
  using xl::FormatKey;
  const xl::Area cell{row, col, row, col};
  // A format that is not a number reads as 0, and the comparisons below treat it that way.
  const auto number = [&](FormatKey key, long index = 0) {
    const Variant v = sheet.GetFormat(cell, key, index);
    return v.IsNumber() ? static_cast<long>(v.AsNumber()) : 0L;
  };
  const auto flag = [&](FormatKey key) { return vba::EqualsTrue(sheet.GetFormat(cell, key)); };
  std::vector<std::string> words;
  // Each test compares with what a new cell has: the General number format, not bold, no
  // underline, automatic font colour, white interior (0xFFFFFF), no pattern, general and bottom
  // alignment, no wrap, and locked. Only the formats that differ are printed, always in this fixed
  // order.
  if (const Variant f = sheet.GetFormat(cell, FormatKey::NumberFormat); !(f.IsText() && f.AsText() == u"General")) {
    words.push_back("format=" + workbook::QuoteWord(ToUtf8(vba::CStr(f))));
  }
  if (flag(FormatKey::FontBold)) words.push_back("bold");
  if (const long u = number(FormatKey::FontUnderline); u != xl::xlUnderlineStyleNone) {
    words.push_back(u == xl::xlUnderlineStyleSingle ? "underline" : "underline=" + std::to_string(u));
  }
  if (const long i = number(FormatKey::FontColorIndex); i != xl::xlColorIndexAutomatic) {
    words.push_back("font-color=" + std::to_string(i));
  }
  if (const long color = number(FormatKey::InteriorColor); color != 0xFFFFFF) words.push_back("interior=" + Hex(color));
  if (const long p = number(FormatKey::InteriorPattern); p != xl::xlNone) {
    words.push_back("pattern=" + ConstantName(p, {{xl::xlSolid, "solid"}, {xl::xlPatternGray16, "gray16"}}));
  }
  if (const long h = number(FormatKey::HorizontalAlignment); h != xl::xlGeneral) {
    words.push_back("align=" +
                    ConstantName(h, {{xl::xlLeft, "left"}, {xl::xlCenter, "center"}, {xl::xlRight, "right"}}));
  }
  if (const long v = number(FormatKey::VerticalAlignment); v != xl::xlBottom) {
    words.push_back("valign=" + ConstantName(v, {{xl::xlTop, "top"}, {xl::xlCenter, "center"}}));
  }
  if (flag(FormatKey::WrapText)) words.push_back("wrap");
  if (!flag(FormatKey::Locked)) words.push_back("unlocked");
  static constexpr std::pair<long, const char*> kEdges[] = {{xl::xlEdgeLeft, "left"},
                                                            {xl::xlEdgeTop, "top"},
                                                            {xl::xlEdgeBottom, "bottom"},
                                                            {xl::xlEdgeRight, "right"},
                                                            {xl::xlDiagonalDown, "diagonal-down"},
                                                            {xl::xlDiagonalUp, "diagonal-up"}};
  for (const auto& [edge, name] : kEdges) {
    // An edge without a line style prints nothing; for any other edge, the weight prints by its
    // name, or by its number when it has no name in the list.
    if (number(FormatKey::BorderLineStyle, edge) == xl::xlLineStyleNone) continue;
    words.push_back(
        std::string("border-") + name + "=" +
        ConstantName(
            number(FormatKey::BorderWeight, edge),
            {{xl::xlHairline, "hairline"}, {xl::xlThin, "thin"}, {xl::xlMedium, "medium"}, {xl::xlThick, "thick"}}));
  }
  std::string line;
  // The words are joined with single spaces; a cell whose formats match a new cell's gives the
  // empty text.
  for (const std::string& w : words) line += (line.empty() ? "" : " ") + w;
  return line;
}

// Calls f(sheet, row, col) for each cell of the range named by `word`, row by row, area by
// area; entire rows or columns end at the used range.
template <class F>
void ForEachShownCell(Context& c, const std::string& word, F&& f) {
  const xl::Range range = ResolveRange(c.session.Book(), word);
  for (const xl::Area& area : range.AreaList()) {
    // Printable cuts entire rows or columns at the used range, so that printing "A:A" does not
    // visit every row of the grid.
    const xl::Area shown = Printable(range.Parent(), area);
    for (long r = shown.row1; r <= shown.row2; ++r) {
      for (long col = shown.col1; col <= shown.col2; ++col) f(range.Parent(), r, col);
    }
  }
}

void PrintFormats(Context& c, Args a) {
  ForEachShownCell(c, a[0], [&](xl::Worksheet& sheet, long r, long col) {
    const std::string words = FormatWords(sheet, r, col);
    // Cells whose formats are all those of a new cell print nothing at all.
    if (!words.empty()) c.out << CellName(r, col) << "\t" << words << "\n";
  });
}

void PrintComments(Context& c, Args a) {
  xl::Worksheet& sheet = SheetOrActive(c, a);
  // sheet.Comments yields the cells that hold a comment, so the comment is read from each of those
  // cells.
  for (const xl::Range& cell : sheet.Comments()) {
    const xl::Comment comment = *cell.Comment();
    c.out << CellName(cell.Row(), cell.Column()) << "\t" << (comment.Visible() ? "visible" : "hidden") << "\t"
          << Escaped(comment.Text()) << "\n";
  }
}

void PrintHyperlinks(Context& c, Args a) {
  ForEachShownCell(c, a[0], [&](xl::Worksheet& sheet, long r, long col) {
    for (const xl::Hyperlink& link : sheet.CellHyperlinks({r, col, r, col})) {
      c.out << CellName(r, col) << "\t" << Escaped(link.Address) << "\t" << Escaped(link.SubAddress) << "\n";
    }
  });
}

void PrintWidths(Context& c, Args a) {
  const xl::Range range = ResolveRange(c.session.Book(), a[0]);
  for (const xl::Area& area : range.AreaList()) {
    // Unlike print cells, the columns are not cut at the used range, so an entire row such as 1:1
    // prints one line for every column of the sheet.
    for (long col = area.col1; col <= area.col2; ++col) {
      c.out << ToUtf8(xl::ColumnLetters(col)) << "\t" << ToUtf8(vba::CStr(range.Parent().ColumnWidth(col, col)))
            << "\n";
    }
  }
}

void PrintMerges(Context& c, Args a) {
  xl::Worksheet& sheet = SheetOrActive(c, a);
  std::vector<xl::Area> areas = sheet.MergedAreas();
  // The merged areas are sorted by top row and then by left column, so the output follows the
  // sheet's layout and not the order in which the areas are stored.
  std::sort(areas.begin(), areas.end(),
            [](const xl::Area& x, const xl::Area& y) { return std::pair(x.row1, x.col1) < std::pair(y.row1, y.col1); });
  for (const xl::Area& area : areas) {
    c.out << ToUtf8(xl::AreaAddress(area, sheet.RowsCount(), sheet.ColumnsCount())) << "\n";
  }
}

void PrintSelection(Context& c, Args) {
  xl::Application& app = c.session.App();
  // The call's only use is its check: with no workbook open it raises Failure before the
  // application's active sheet and selection are read.
  c.session.Book();  // workbook::Failure when no workbook is open
  c.out << ToUtf8(app.ActiveSheet()->Name()) << "\t" << ToUtf8(app.Selection()->Address()) << "\t"
        << ToUtf8(app.ActiveCell()->Address()) << "\n";
}

void PrintClipboard(Context& c, Args) { c.out << Escaped(c.session.ClipboardText()) << "\n"; }

void PrintControl(Context& c, Args a) {
  c.out << Escaped(FromUtf8(GetProperty(FindControlProperty(c.session.Forms(), a[0])))) << "\n";
}

// ----- checks before any command runs -----

void CheckRange(Args a) { CheckRangeWord(a[0]); }

// Each check calls the same parsing function that its command uses and throws away the result, so
// a word that passes here also parses when the command runs.
void CheckNew(Args a) { GridOf(a); }

void CheckCellText(Args a) {
  CheckRangeWord(a[0]);
  // Unescaped is called only for its Failure on a bad backslash.
  Unescaped(a[1]);
}

// A control's property and value are tried on a set of the host's forms kept for the
// checks (made once: a script may hold millions of lines): every control is there with
// its kind, and what a control takes does not depend on its state.
forms::HostFormSet& ScratchForms() {
  // Built on first use and kept for the whole process. Calling SetProperty on it only tries a
  // value, so the state it holds afterwards does not matter.
  static forms::HostFormSet scratch(host::ctl::kAll);
  return scratch;
}

// The property is really set, but only on the scratch forms, so a value the control refuses fails
// at the checking stage, before the script runs.
void CheckSet(Args a) { SetProperty(FindControlProperty(ScratchForms(), a[0]), ToUtf8(Unescaped(a[1]))); }

void CheckPrintControl(Args a) { FindControlProperty(ScratchForms(), a[0]); }

void CheckList(Args a) {
  // list add and list select work only on a list box or a combo box; any other kind of control
  // fails here.
  const forms::ControlKind kind = FindControl(ScratchForms(), a[0]).Kind();
  if (kind != forms::ControlKind::ListBox && kind != forms::ControlKind::ComboBox) {
    throw workbook::Failure(a[0] + " is no list box");
  }
}

void CheckProtectWorkbook(Args a) { WorkbookProtection(a); }

void CheckProtectSheet(Args a) { ProtectedSheet(a); }

void CheckComment(Args a) {
  CheckRangeWord(a[0]);
  Unescaped(a[1]);
  CommentVisible(a);
}

void CheckVisibility(Args a) { VisibilityOf(a[1]); }

void CheckClipboardFail(Args a) { ClipboardFailure(a); }

template <Reply kind>
void CheckAnswer(Args a) {
  for (const std::string& w : a) AnswerCaption(kind, w);
}

const std::vector<Spec>& Specs() {
  // A Command keeps the index of its row, and NameWords is indexed the same way, so the rows must
  // keep their order for as long as any parsed command exists; the help lists them in this order
  // too. Rows without a check are checked only for their argument count.
  static const std::vector<Spec> kSpecs{
      {"load", "PATH...", 1, -1, false,
       "Opens a workbook in place of the open one: a workbook folder, a folder of CSV files, CSV files, or an xlsx "
       "workbook (a path ending in .xlsx).",
       &Load},
      {"new", "[small]", 0, 1, false,
       "Opens a new workbook with one empty sheet; 'small' gives 65,536 x 256 cells instead of 1,048,576 x 16,384.",
       &New, &CheckNew},
      {"save", "[PATH]", 0, 1, false,
       "Saves the workbook as a workbook folder, or as an xlsx workbook when PATH ends in .xlsx; without PATH, to the "
       "folder or file it was loaded from or last saved to.",
       &Save},
      {"sheet", "NAME", 1, 1, false, "Activates a sheet.", &Sheet},
      {"select", "RANGE", 1, 1, false,
       "Selects cells: A1 references, areas separated by commas, a defined name; 'Sheet!RANGE' on another sheet.",
       &Select, &CheckRange},
      {"cell", "RANGE VALUE", 2, 2, false,
       "Types VALUE into every cell of RANGE, as a user types it: numbers become numbers, TRUE/FALSE booleans, "
       "#N/A and the other error texts error values, '=...' formulas; a leading ' keeps the rest as text; \"\" "
       "clears. The stand-in calculates only literal formulas (=\"text\", =12, =TRUE): any other formula is kept "
       "as typed and reads #NAME?, and a note on standard error says so. At most 10,000,000 cells at once (a "
       "whole sheet is refused); \"\" clears any area.",
       &Cell, &CheckRange},
      {"cell text", "RANGE TEXT", 2, 2, false,
       "Writes TEXT into every cell of RANGE as a text, as typed after a ' (nothing read as a number or formula); "
       "TEXT takes the escapes of set. At most 10,000,000 cells at once, as for cell.",
       &TypeText, &CheckCellText},
      {"set", "FORM.CONTROL.PROPERTY VALUE", 2, 2, false,
       "Sets a property of a host form's control (Value, Text, Caption, Enabled, Visible, Locked, Default, "
       "BackColor, ForeColor, Left, Width, TextAlign, SelStart, SelLength). FORM: MainUserForm, MailBoxForm, "
       "BigMsgForm, CompDupUserForm, QueryUserForm, QueryEndUserForm, LastWordFirstFilterForm, WrapTextFirmForm, "
       "ParseForm, ToolsForm (any case, 'vba' prefix allowed). VALUE: True/False for switches, a number or &Hhex "
       "for colours and sizes; for Value, True, False or Null, else the text. In VALUE, \\r, \\n and \\t stand "
       "for a carriage return, a line feed and a tab, \\\\ for a backslash (\"a\\r\\nb\": two lines).",
       &Set, &CheckSet},
      {"list add", "FORM.CONTROL ITEM...", 2, -1, false,
       "Adds rows to a list box of a host form (as the host fills LastWordFirstFilterForm.RemoveStringsList).",
       &ListAdd, &CheckList},
      {"list select", "FORM.CONTROL ITEM...", 2, -1, false,
       "Selects the rows of a list box that hold the ITEMs, as the user picks them.", &ListSelect, &CheckList},
      {"protect workbook", "[structure] [windows]", 0, 2, false,
       "Protects the workbook's structure (sheets cannot be added, deleted or renamed) and/or its windows; "
       "without a word, the structure.",
       &ProtectWorkbook, &CheckProtectWorkbook},
      {"unprotect workbook", "", 0, 0, false, "Removes the workbook's protection.",
       [](Context& c, Args) { c.session.Book().Unprotect(); }},
      {"protect sheet", "[SHEET] [allow-formatting]", 0, 2, false,
       "Protects a sheet's contents (the active sheet without SHEET): locked cells refuse values and comments; "
       "formats too unless allow-formatting is given.",
       &ProtectSheet, &CheckProtectSheet},
      {"unprotect sheet", "[SHEET]", 0, 1, false, "Removes a sheet's protection (the active sheet without SHEET).",
       [](Context& c, Args a) { SheetOrActive(c, a).Unprotect(); }},
      {"merge", "RANGE", 1, 1, false,
       "Merges the cells of each area of RANGE; a merged area keeps the value of its upper-left cell.", &Merge,
       &CheckRange},
      {"hide rows", "RANGE", 1, 1, false, "Hides the entire rows of RANGE (e.g. 3:4 or A3:B4).", &Hide<true, true>,
       &CheckRange},
      {"hide columns", "RANGE", 1, 1, false, "Hides the entire columns of RANGE (e.g. B:C or B1:C1).",
       &Hide<false, true>, &CheckRange},
      {"unhide rows", "RANGE", 1, 1, false, "Shows the entire rows of RANGE again.", &Hide<true, false>, &CheckRange},
      {"unhide columns", "RANGE", 1, 1, false, "Shows the entire columns of RANGE again.", &Hide<false, false>,
       &CheckRange},
      {"comment", "CELL TEXT [visible]", 2, 3, false,
       "Adds a comment to a cell that has none, hidden unless 'visible' is given; TEXT takes the escapes of set.",
       &AddComment, &CheckComment},
      {"visibility", "SHEET -1|0|2", 2, 2, false, "Makes a sheet visible (-1), hidden (0) or very hidden (2).",
       &Visibility, &CheckVisibility},
      {"clipboard fail", "COUNT [clear|set|get]", 1, 2, false,
       "Makes the next COUNT calls of the clipboard's clear, set-text or get-text (without a word: of each) fail, "
       "as while another program holds the clipboard.",
       &ClipboardFail, &CheckClipboardFail},
      {"call", "ROUTINE [MODE]", 1, 2, true,
       "Sends one request to the component (QuillaryDLL): GotoRoutine ROUTINE with vbaMode MODE (default Null). "
       "ROUTINES below lists the names the component knows; it runs nothing for any other name, and returns at once "
       "when no workbook is open.",
       &Call},
      {"event", "NAME", 1, 1, true,
       "Sends one Query form event to the component (QuillaryQueryFormDLL); ROUTINES below lists the events.", &Event},
      {"query-events", "NAME...", 1, -1, false,
       "Queues Query form events, sent in order while the Query form is next shown by a request.", &QueryEvents},
      {"answer message", "VALUE...", 1, -1, false,
       "Queues answers to message boxes: OK, Cancel, Yes, No (or the codes 1, 2, 6, 7).", &Answer<Reply::Message>,
       &CheckAnswer<Reply::Message>},
      {"answer break", "VALUE...", 1, -1, false,
       "Queues answers to the break-key poll: 6 stops the running loop, NoBreak goes on.", &Answer<Reply::BreakKey>,
       &CheckAnswer<Reply::BreakKey>},
      {"answer bigmsg", "VALUE...", 1, -1, false,
       "Queues answers to the big message form: OK, Option, Option2, Cancel (or 1, 2, 3, 0).", &Answer<Reply::BigMsg>,
       &CheckAnswer<Reply::BigMsg>},
      {"answer compare", "VALUE...", 1, -1, false,
       "Queues answers to the compare dialog: UseNew, UseCollected, Cancel (or 1, 2, 0).", &Answer<Reply::Compare>,
       &CheckAnswer<Reply::Compare>},
      {"answer queryend", "VALUE...", 1, -1, false,
       "Queues answers to the Query's end-of-pass dialog: Repeat (the same name again) or Different (the next "
       "duplicated name), or 1, 2.",
       &Answer<Reply::QueryEnd>, &CheckAnswer<Reply::QueryEnd>},
      {"on-error continue", "", 0, 0, false,
       "From here on, an error of the component in call or event is reported and the script goes on.",
       [](Context& c, Args) { c.continueOnError = true; }},
      {"on-error stop", "", 0, 0, false, "From here on, an error of the component ends the script (the default).",
       [](Context& c, Args) { c.continueOnError = false; }},
      {"print window", "", 0, 0, false, "Prints the Active Window's text.", &PrintWindow},
      {"print status", "", 0, 0, false, "Prints the status bar (False while the application shows its own).",
       &PrintStatus},
      {"print cells", "RANGE", 1, 1, false,
       "Prints cell values, one row per line, cells separated by tabs (texts with \\\\, \\t, \\n, \\r escaped); "
       "any sheet by name, very hidden ones too; entire rows or columns end at the used range.",
       &PrintCells, &CheckRange},
      {"print sheets", "", 0, 0, false, "Prints each sheet's name, visibility (-1, 0, 2) and the active mark.",
       &PrintSheets},
      {"print names", "", 0, 0, false, "Prints the defined names (sheet-level as Sheet!name) and what they refer to.",
       &PrintNames},
      {"print count", "", 0, 0, false, "Prints the command-bar count text.", &PrintCount},
      {"print messages", "", 0, 0, false, "Prints every message shown so far: its style, then its text.",
       &PrintMessages},
      {"print control", "FORM.CONTROL.PROPERTY", 1, 1, false,
       "Prints a property of a host form's control (texts escaped as cells are).", &PrintControl, &CheckPrintControl},
      {"print formats", "RANGE", 1, 1, false,
       "Prints, for each cell of RANGE whose formats differ from a new cell's, its name and those formats: "
       "format=NUMBERFORMAT, bold, underline, font-color=INDEX, interior=&HBBGGRR, pattern=, align=, valign=, wrap, "
       "unlocked, border-EDGE=WEIGHT. Entire rows or columns end at the used range.",
       &PrintFormats, &CheckRange},
      {"print comments", "[SHEET]", 0, 1, false,
       "Prints each comment of a sheet (the active sheet without SHEET): its cell, visible or hidden, its text "
       "(escaped as cells are).",
       &PrintComments},
      {"print hyperlinks", "RANGE", 1, 1, false,
       "Prints each hyperlink of the cells of RANGE: its cell, its address and its sub-address (escaped as cells "
       "are). Entire rows or columns end at the used range.",
       &PrintHyperlinks, &CheckRange},
      {"print widths", "RANGE", 1, 1, false, "Prints the width of each column of RANGE, in characters.", &PrintWidths,
       &CheckRange},
      {"print merges", "[SHEET]", 0, 1, false, "Prints the merged areas of a sheet (the active sheet without SHEET).",
       &PrintMerges},
      {"print selection", "", 0, 0, false, "Prints the active sheet's name, its selection and its active cell.",
       &PrintSelection},
      {"print clipboard", "", 0, 0, false, "Prints the clipboard's text (escaped as cells are).", &PrintClipboard},
  };
  return kSpecs;
}

// ----- parsing -----

// The words of a command's name, split once for the table.
const std::vector<std::string>& NameWords(const Spec& spec) {
  // The name words are split once, on first use, in the table's order.
  static const std::vector<std::vector<std::string>> kNames = [] {
    std::vector<std::vector<std::string>> names;
    for (const Spec& s : Specs()) names.push_back(workbook::SplitWords(s.name));
    return names;
  }();
  // The index comes from the pointer difference, so `spec` has to be an element of Specs() itself,
  // not a copy of one.
  return kNames[static_cast<std::size_t>(&spec - Specs().data())];
}

// The command table entry the words begin with; the longest name wins.
std::size_t FindSpec(const std::vector<std::string>& words) {
  // `words` is never empty: both of its callers keep out lines without words.
  const auto& specs = Specs();
  std::optional<std::size_t> best;
  std::size_t bestLength = 0;
  std::vector<std::string> seconds;
  for (std::size_t i = 0; i < specs.size(); ++i) {
    const std::vector<std::string>& name = NameWords(specs[i]);
    // The second words of the two-word names that share the first word are gathered only for the
    // message given when nothing matches.
    if (name[0] == words[0] && name.size() > 1) seconds.push_back(name[1]);
    // The longest name that starts the words wins. "cell text A1 x" matches both "cell" and "cell
    // text", and "cell text" is chosen; "cell text 5" also picks "cell text" and then fails its
    // count.
    if (name.size() <= words.size() && std::equal(name.begin(), name.end(), words.begin()) &&
        name.size() > bestLength) {
      best = i;
      bestLength = name.size();
    }
  }
  if (best) return *best;
  if (seconds.empty()) throw workbook::Failure("unknown command " + workbook::Quoted(words[0]));
  std::string list;
  for (const std::string& s : seconds) list += (list.empty() ? "" : ", ") + s;
  const std::string what =
      words.size() > 1 ? workbook::Quoted(words[0] + " " + words[1]) + " is unknown" : workbook::Quoted(words[0]);
  throw workbook::Failure(what + ": " + words[0] + " takes one of: " + list);
}

// Replaces ${N} and ${N:-default} (N from 1 to 9) in one word; any other "$" is a
// character of the word (absolute references such as $A$1 keep theirs).
std::string Substitute(const std::string& word, Args args) {
  std::string out;
  std::size_t pos = 0;
  // Only "${" opens a placeholder, so $A$1 and a lone "$" pass through unchanged.
  for (auto open = word.find("${"); open != std::string::npos; open = word.find("${", pos)) {
    out += word.substr(pos, open - pos);
    const auto close = word.find('}', open);
    const std::string inner = close == std::string::npos ? "" : word.substr(open + 2, close - open - 2);
    const bool number = !inner.empty() && inner[0] >= '1' && inner[0] <= '9';
    // Only one digit may follow "${". "${12}" fails, because the text after its first digit is not
    // ":-". A word with no closing brace fails as well, since its inner text is empty.
    if (!number || (inner.size() > 1 && inner.substr(1, 2) != ":-")) {
      throw workbook::Failure("expected ${N} or ${N:-default} in " + workbook::Quoted(word));
    }
    const auto n = static_cast<std::size_t>(inner[0] - '0');
    // With the argument {"x"}, "${1}" becomes x, "${2:-B}" becomes B and "${3:-}" becomes the
    // empty text; "${2}" fails.
    if (n <= args.size()) {
      out += args[n - 1];
    } else if (inner.size() > 1) {
      out += inner.substr(3);
    } else {
      throw workbook::Failure("the script has no argument ${" + inner + "}");
    }
    pos = close + 1;
  }
  return out + word.substr(pos);
}

Command ParseLine(std::vector<std::string> words, long line) {
  const std::size_t index = FindSpec(words);
  const Spec& spec = Specs()[index];
  // `given` counts the words after the command's name, so for "cell text A1 x" it is 2.
  const auto given = static_cast<int>(words.size() - NameWords(spec).size());
  if (given < spec.min || (spec.max >= 0 && given > spec.max)) {
    throw workbook::Failure("usage: " + std::string(spec.name) + (spec.form.empty() ? "" : " ") +
                            std::string(spec.form));
  }
  // The check sees only the arguments, the same span that the command's run function receives.
  if (spec.check != nullptr) spec.check(Args(words).subspan(words.size() - static_cast<std::size_t>(given)));
  return {line, std::move(words), index};
}

}  // namespace

RangeWord SplitRangeWord(const std::string& word) {
  const Text text = FromUtf8(word);
  // The last "!" is the split, so the reference part never holds one.
  const auto bang = text.rfind(u'!');
  if (bang == Text::npos) return {std::nullopt, text};
  Text name = text.substr(0, bang);
  // A name in quotes may hold any character, a quote doubled; without quotes, a comma or
  // "!" in it means that an area after the first names a sheet.
  bool quoted = name.size() >= 2 && name.front() == u'\'' && name.back() == u'\'';
  // Inside quotes, each quote must be doubled and must not be the closing one. For "'a'b'" the
  // quote before b is not doubled, so the name counts as unquoted and keeps its quotes.
  for (std::size_t p = 1; quoted && p + 1 < name.size(); ++p) {
    if (name[p] == u'\'') quoted = name[++p] == u'\'' && p + 1 < name.size();
  }
  if (quoted) {
    name = name.substr(1, name.size() - 2);
    // Each doubled quote loses one of its quotes: "'It''s'!A1" gives the sheet It's. The search
    // goes on after the quote that is kept.
    for (auto p = name.find(u"''"); p != Text::npos; p = name.find(u"''", p + 1)) name.erase(p, 1);
  } else if (name.find_first_of(u",!") != Text::npos) {
    throw workbook::Failure(
        workbook::Quoted(word) +
        " names a sheet after its first area, but a selection lies on one sheet: name the sheet once, "
        "before the first area (Sheet!A2:A5,C2:C5)");
  }
  return {std::move(name), text.substr(bang + 1)};
}

void CheckRangeWord(const std::string& word) {
  const RangeWord range = SplitRangeWord(word);
  const TextView reference = range.reference;
  // A sheet part that is present must not be empty ("!A1" fails), and the reference must not be
  // empty.
  bool ok = (!range.sheet || !range.sheet->empty()) && !reference.empty();
  // References are checked against the large grid's bounds, the larger of the two grids; a
  // reference beyond a small workbook's grid passes here and is left to sheet.Range when the
  // command runs.
  if (ok && !xl::ParseA1(reference, xl::kLargeGridRows, xl::kLargeGridColumns)) {
    // A list of references and defined names, as the sheet resolves it.
    for (std::size_t start = 0; ok && start <= reference.size();) {
      // The loop runs to start == size, so a trailing comma yields an empty last part, and that
      // part must pass on its own.
      std::size_t comma = reference.find(u',', start);
      if (comma == TextView::npos) comma = reference.size();
      TextView part = reference.substr(start, comma - start);
      while (!part.empty() && part.front() == u' ') part.remove_prefix(1);
      while (!part.empty() && part.back() == u' ') part.remove_suffix(1);
      ok = xl::ParseA1(part, xl::kLargeGridRows, xl::kLargeGridColumns) || xl::IsValidName(part);
      start = comma + 1;
    }
  }
  if (!ok) throw workbook::Failure(workbook::Quoted(word) + " is not a range");
}

std::string NotARange(const std::string& word, xl::Worksheet& sheet) {
  return workbook::Quoted(word) + " is neither a range nor a defined name of the sheet " + ToUtf8(sheet.Name());
}

xl::Worksheet* FindSheet(xl::Workbook& book, const Text& name) {
  for (long i = 1; i <= book.Sheets().Count(); ++i) {
    xl::Worksheet& sheet = book.Sheets().Item(i);
    // The first sheet in sheet order whose name matches, ignoring case, is returned; null when
    // none matches.
    if (text_order::EqualNoCase(sheet.Name(), name)) return &sheet;
  }
  return nullptr;
}

std::string NoSuchSheet(const Text& name, xl::Workbook& book, std::string_view where) {
  std::string list;
  for (long i = 1; i <= book.Sheets().Count(); ++i) {
    list += (list.empty() ? "" : ", ") + ToUtf8(book.Sheets().Item(i).Name());
  }
  return "no sheet " + workbook::Quoted(ToUtf8(name)) + " in " + std::string(where) + " (its sheets: " + list + ")";
}

Command MakeCommand(std::vector<std::string> words) {
  if (words.empty()) throw workbook::Failure("no command");
  return ParseLine(std::move(words), 0);
}

namespace {

// A byte order mark that an editor put at the start of the file is no part of it.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

void PutNumber(std::string& into, std::size_t n) {
  // Writes seven bits per byte, the low bits first, with the high bit set while more bytes follow.
  // 300 becomes 0xAC, 0x02, and 0 still writes one byte because the loop runs at least once.
  do {
    into += static_cast<char>((n & 0x7F) | (n > 0x7F ? 0x80 : 0));
    n >>= 7;
  } while (n != 0);
}

// What a command that ran out of memory was given too much of.
std::string TooLarge(const Spec& spec) {
  const std::string_view name = spec.name;
  if (name == "load") return "the workbook is too large for the memory left";
  if (name == "save") return "the workbook is too large to save in the memory left";
  if (name == "call" || name == "event") {
    return "the request's work, the Items of its selection and the lists made of them, is too large for the memory "
           "left";
  }
  // "cell" and "cell text" both start with "cell", so both get the same explanation.
  if (name.starts_with("cell")) return "the cells it fills are too many for the memory left";
  if (name.starts_with("print")) return "what it prints is too large for the memory left";
  return "what it was given is too large for the memory left";
}

// The command's words as a script line, for a message.
std::string CommandLine(const Command& command) {
  std::string line;
  for (const std::string& w : command.words) {
    if (!line.empty()) line += ' ';
    // A word longer than 40 bytes shows its first 40 bytes followed by "...", so that a huge
    // argument does not fill the message.
    line += w.size() > 40 ? workbook::QuoteWord(w.substr(0, 40)) + "..." : workbook::QuoteWord(w);
  }
  return line;
}

// The commands of a span, one at a time.
class SpanSource final : public CommandSource {
 public:
  explicit SpanSource(std::span<const Command> commands) : commands_(commands) {}
  // Each command is copied out, so the span must stay alive while the source is read.
  bool Next(Command& command) override {
    if (next_ >= commands_.size()) return false;
    command = commands_[next_++];
    return true;
  }

 private:
  std::span<const Command> commands_;
  std::size_t next_ = 0;
};

}  // namespace

CheckedScript::CheckedScript(std::istream& in, std::span<const std::string> args) {
  long line = 0;
  std::string text;
  try {
    // Lines are counted even when they hold no words, so that every message names the right line
    // of the file.
    while (std::getline(in, text)) {
      ++line;
      // Only the first line can begin with the byte order mark.
      if (line == 1 && text.starts_with(kByteOrderMark)) text.erase(0, kByteOrderMark.size());
      // A line that starts with kScriptEnd stops the reading: the lines after it are neither
      // checked nor kept.
      if (text.starts_with(kScriptEnd)) break;
      try {
        auto words = workbook::SplitWords(text);
        // The words are split before they are substituted, so an argument that holds spaces or
        // quotes stays one word and cannot make another command.
        for (std::string& w : words) w = Substitute(w, args);
        if (!words.empty()) Keep(ParseLine(std::move(words), line));
      } catch (const workbook::Failure& f) {
        // Any Failure in a line gets the line's number put in front of it; the first bad line ends
        // the construction.
        throw workbook::Failure("line " + std::to_string(line) + ": " + f.what());
      }
    }
  } catch (const std::bad_alloc&) {
    throw workbook::Failure("line " + std::to_string(line + 1) + ": the script is too large for the memory left (" +
                            std::to_string(text.size()) + " bytes of the line read)");
  }
  // bad() tells a failed read apart from the end of the input, which also ends the getline loop.
  if (in.bad()) throw workbook::Failure("line " + std::to_string(line + 1) + ": the script cannot be read");
  // What is still held after the last spill goes to the file as well, so Read finds all of the
  // records there; rewind puts the read position back at the first record.
  if (spilled_ != nullptr) {
    Spill();
    std::rewind(spilled_);
  }
  // The constructor throws on the first bad line, so a script with one bad line yields no
  // CheckedScript and none of its commands run.
  reading_ = true;
}

CheckedScript::~CheckedScript() {
  if (spilled_ != nullptr) std::fclose(spilled_);
}

void CheckedScript::Keep(const Command& command) {
  // One record: the line, the table index, the count of words, and then each word's length
  // followed by its bytes. Next reads the fields back in this same order.
  PutNumber(held_, static_cast<std::size_t>(command.line));
  PutNumber(held_, command.spec);
  PutNumber(held_, command.words.size());
  for (const std::string& w : command.words) {
    PutNumber(held_, w.size());
    held_ += w;
  }
  // Spilling at kHeldInMemory keeps the memory held by a script of millions of lines within
  // bounds.
  if (held_.size() >= kHeldInMemory) Spill();
}

// The commands held so far go to the temporary file, made at the first spill; where
// none can be made they stay in memory.
void CheckedScript::Spill() {
  // The file is made only once; later spills add to the same file.
  if (spilled_ == nullptr) spilled_ = std::tmpfile();
  // When no temporary file can be made, the records simply stay in held_, and Read serves them
  // from memory.
  if (spilled_ == nullptr) return;
  if (std::fwrite(held_.data(), 1, held_.size(), spilled_) != held_.size()) {
    throw workbook::Failure("the checked script cannot be kept in a temporary file: " +
                            std::string(std::strerror(errno)));
  }
  // Swapping with an empty string gives back held_'s memory, which clear() would keep.
  std::string().swap(held_);
}

std::size_t CheckedScript::Read(char* into, std::size_t n) {
  // Once there is a file, held_ is empty after the constructor's last spill, so every record comes
  // from the file.
  if (spilled_ != nullptr) return std::fread(into, 1, n, spilled_);
  n = std::min(n, held_.size() - readAt_);
  std::copy_n(held_.data() + readAt_, n, into);
  readAt_ += n;
  return n;
}

bool CheckedScript::Next(Command& command) {
  if (!reading_) return false;
  // Decodes PutNumber's seven-bit groups, the low bits first, until a byte without the high bit.
  const auto number = [&](std::size_t& n) {
    n = 0;
    for (int shift = 0;; shift += 7) {
      char byte = 0;
      if (Read(&byte, 1) != 1) return false;
      n |= static_cast<std::size_t>(static_cast<unsigned char>(byte) & 0x7F) << shift;
      if ((static_cast<unsigned char>(byte) & 0x80) == 0) return true;
    }
  };
  std::size_t line = 0, words = 0;
  // The end of the data is only an end between whole records; data that ends inside a record fails
  // as cut short.
  if (!number(line)) return false;
  if (!number(command.spec) || !number(words)) throw workbook::Failure("the checked script was cut short");
  command.line = static_cast<long>(line);
  // The words are resized to fit, so a Command reused across calls keeps its strings' memory.
  command.words.resize(words);
  for (std::string& w : command.words) {
    std::size_t size = 0;
    if (!number(size)) throw workbook::Failure("the checked script was cut short");
    w.resize(size);
    if (Read(w.data(), size) != size) throw workbook::Failure("the checked script was cut short");
  }
  return true;
}

std::vector<Command> ParseScript(std::string_view text, std::span<const std::string> args) {
  // The whole text is checked before any command is collected, so a bad line gives a Failure and
  // no commands.
  std::istringstream in{std::string(text)};
  CheckedScript script(in, args);
  std::vector<Command> commands;
  for (Command c; script.Next(c);) commands.push_back(c);
  return commands;
}

int RunScript(std::span<const Command> commands, Session& session, std::ostream& out, std::ostream& err,
              std::string_view program, FaultReports reports) {
  SpanSource source(commands);
  return RunScript(source, session, out, err, program, reports);
}

int RunScript(CommandSource& commands, Session& session, std::ostream& out, std::ostream& err, std::string_view program,
              FaultReports reports, CommandEcho* echo) {
  // One Context serves the whole run, so an on-error command stays in effect for every line after
  // it.
  Context context{session, out, err, program, ""};
  for (Command command; commands.Next(command);) {
    const Spec& spec = Specs()[command.spec];
    // The echo is told whether the command is a print command, since those write to the output
    // stream.
    if (echo != nullptr) echo->Begin(command, spec.name.starts_with("print"));
    const Args args = Args(command.words).subspan(NameWords(spec).size());
    const std::string where = command.line > 0 ? "line " + std::to_string(command.line) + ": " : "";
    context.where = where;
    // A run stopped at a question ends here, whatever the component made of the stop.
    const auto stopped = [&]() -> std::optional<int> {
      std::optional<Stop> stop = session.Answers().TakeStop();
      out.flush();
      if (!stop) return std::nullopt;
      err << program << ": " << where << stop->why << "\n";
      return stop->status;
    };
    try {
      spec.run(context, args);
      // Only component commands are checked for a stop after they succeed; the commands that only
      // set things up or print cannot meet a question.
      if (spec.component) {
        if (const std::optional<int> status = stopped()) return *status;
      }
      // Fault reports come only after call, not after event, and only when the session recorded a
      // fault for that request.
      if (reports == FaultReports::kAfterEachRequest && spec.run == &Call && session.RequestFault()) {
        out.flush();
        WriteFaultReport(session, *session.RequestFault(), err, std::string(program) + ": " + where);
      }
    } catch (const Error& e) {
      out.flush();
      // A stop wins over the Error it caused: the run ends with the stop's status, not with
      // kExitFailed.
      if (const std::optional<int> status = stopped()) return *status;
      err << program << ": " << where << "error " << e.Number() << " in " << e.Source() << ": " << e.Description();
      if (e.Number() == err::kOutOfMemory) err << ": " << TooLarge(spec);
      err << "\n";
      // Under on-error continue, an error of a component command is reported and the run goes on
      // with the next command; the interrupt test below is skipped for that command.
      if (spec.component && context.continueOnError) continue;
      return kExitFailed;
    } catch (const std::bad_alloc&) {
      out.flush();
      // A stop that was pending is still reported, but the run ends with the memory failure's
      // status.
      static_cast<void>(stopped());
      err << program << ": " << where << "too little memory for " << CommandLine(command) << ": " << TooLarge(spec)
          << "\n";
      return kExitFailed;
    } catch (const std::exception& e) {
      out.flush();
      err << program << ": " << where << e.what() << "\n";
      return kExitFailed;
    }
    // The interrupt is tested after each command that ran to its end. So a Ctrl-C during a long
    // call ends the run before a later save.
    if (session.Interrupted()) {
      out.flush();
      err << program << ": " << where << "interrupted (Ctrl-C): the run stops here, before anything after it (a save "
          << "too)\n";
      return kExitInterrupted;
    }
  }
  out.flush();
  return kExitOk;
}

std::string CommandHelp() {
  constexpr std::size_t kWidth = 88;
  const std::string indent = "      ";
  std::string help;
  for (const Spec& spec : Specs()) {
    help += "  " + std::string(spec.name) + (spec.form.empty() ? "" : " ") + std::string(spec.form) + "\n";
    std::string line = indent;
    std::istringstream words{std::string(spec.help)};
    for (std::string word; words >> word;) {
      // A word moves to a new line when the line plus the word would reach 88 columns. A word on
      // an empty line is placed anyway, so a word longer than the width still appears. "sheet"
      // gives "  sheet NAME" and then "      Activates a sheet.".
      if (line.size() > indent.size() && line.size() + word.size() >= kWidth) {
        help += line + "\n";
        line = indent;
      }
      line += (line.size() > indent.size() ? " " : "") + word;
    }
    help += line + "\n";
  }
  return help;
}

}  // namespace quillary::cli
