/*
 * Runs the `quillary parse` command: the arguments become a range request, a one-line parsing
 * script and an optional target sheet, and the session then carries out the host's "Parser"
 * request on the selected range. ParseArguments extends the shared range-request parser with the
 * parse form's own options, which become "set" commands on the form's controls. Steps opens and
 * selects, fills the script, address and target captions, notes the visible sheets, runs "Parser",
 * then prints the sheet the lines went to and runs the save commands. RunParse reports argument
 * failures with the usage status.
 */
#include "cli/parse_command.h"

#include <fstream>
#include <ostream>
#include <set>
#include <sstream>
#include <vector>

#include "cli/controls.h"
#include "cli/range_request.h"
#include "cli/script.h"
#include "cli/session.h"
#include "host/controls.h"
#include "platform/excel/excel.h"
#include "workbook/failure.h"
#include "workbook/plain_file.h"
#include "workbook/words.h"

namespace quillary::cli {

namespace {

namespace ctl = host::ctl;

// The output delimiter choices, by the parse form's option buttons.
struct Delimiter {
  // The exact word --delimiter must be given; it is compared as it stands.
  std::string_view word;
  const host::ControlId* option;  // null: none ticked (",")
};
// Comma has no button of its own, so choosing it sets every listed button to False.
constexpr Delimiter kDelimiters[] = {
    {"comma", nullptr},
    {"bar", &ctl::parse::kBarOption},
    {"semicolon", &ctl::parse::kSemicolonOption},
    {"tab", &ctl::parse::kTabOption},
};

// The operands' texts, by their letters.
struct Operand {
  // The option name that carries the operand's text on the command line.
  std::string_view option;
  // The parse form's control whose Value receives that text.
  const host::ControlId* control;
};
constexpr Operand kOperands[] = {
    {"--a", &ctl::parse::kOperandA},
    {"--b", &ctl::parse::kOperandB},
    {"--c", &ctl::parse::kOperandC},
    {"--d", &ctl::parse::kOperandD},
};

// Filled in by ParseArguments and read by Steps. An empty target means no --target was given.
struct ParseOptions {
  RangeRequest request;
  Text script;
  std::string target;
};

// A parsing script is one line: a file's line break at its end is not part of it.
Text ScriptText(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  // Trailing CR and LF are stripped first, so "a,>o_\r\n" read from a file passes; any break left
  // inside the text is refused.
  if (text.find_first_of("\r\n") != std::string::npos) throw workbook::Failure("a parsing script is one line");
  // Only after the check is the UTF-8 text turned into the component's Text.
  return FromUtf8(text);
}

// The option buttons set for the delimiter `word`.
void SetDelimiter(const std::string& word, std::vector<Command>& settings) {
  // Stays null when the word matches no entry; that case throws below.
  const Delimiter* chosen = nullptr;
  for (const Delimiter& d : kDelimiters) {
    // There is no break, but the words are distinct, so at most one entry matches.
    if (word == d.word) chosen = &d;
  }
  // The Failure raised here reaches RunParse through ParseArguments and ends the run with the
  // usage status.
  if (chosen == nullptr)
    throw workbook::Failure("--delimiter takes comma, bar, semicolon or tab, not " + workbook::Quoted(word));
  for (const Delimiter& d : kDelimiters) {
    // The comma entry has no button, so only bar, semicolon and tab get a set command.
    if (d.option == nullptr) continue;
    // Buttons are compared by pointer: for "tab" this pushes bar False, semicolon False and tab
    // True; for "comma" the chosen pointer is null and matches none, so all three become False.
    settings.push_back(
        MakeCommand({"set", ControlSpec(*d.option, "Value"), d.option == chosen->option ? "True" : "False"}));
  }
}

// The parse form's own options are taken here (the operands and the delimiter as the
// controls they set); the others are the range requests' shared ones.
ParseOptions ParseArguments(std::span<const std::string> args) {
  // The target is written by the lambda below; request and script are filled after the shared
  // parse returns.
  ParseOptions o;
  // Set only when --script-file appears; it then replaces the third positional as the script's
  // source.
  std::optional<std::string> scriptFile;
  RangeRequestForm form{.command = "parse",
                        .positionals = 3,
                        .positionalWords = "a WORKBOOK, a RANGE and a SCRIPT",
                        .modeOption = true,
                        .saveOptions = true,
                        .ownOption = nullptr};
  // Returns true when it consumed the option and false to leave it to the shared options. Captures
  // `o`, `scriptFile` and `form` by reference, so its effects outlast the call.
  form.ownOption = [&](ArgumentReader& a, RangeRequest& request) {
    // Operands are tried first; each --a to --d appends its own set command, so giving one twice
    // appends two.
    for (const Operand& op : kOperands) {
      if (a.Is(op.option)) {
        // An operand's text is taken as it is: set reads escapes, so they are written.
        request.settings.push_back(
            MakeCommand({"set", ControlSpec(*op.control, "Value"), Escaped(FromUtf8(a.Value()))}));
        // This option is handled, so the delimiter and the other checks below are skipped.
        return true;
      }
    }
    // The delimiter's set commands go into the same settings list as the operands', in the order
    // the options were given.
    if (a.Is("--delimiter")) {
      SetDelimiter(a.Value(), request.settings);
    } else if (a.Is("--target")) {
      // Also read by Steps, which compares sheet names after the run.
      o.target = a.Value();
    } else if (a.Is("--script-file")) {
      scriptFile = a.Value();
      // With a script file, the range request takes only the WORKBOOK and RANGE positionals, and a
      // wrong count is reported with these words.
      form.positionals = 2;
      form.positionalWords = "a WORKBOOK and a RANGE with --script-file";
    } else {
      // False lets ParseRangeRequest handle the option as one of its shared ones.
      return false;
    }
    return true;
  };
  // Runs the argument reader, calling the lambda above for each option.
  o.request = ParseRangeRequest(args, form);
  // Either source goes through ScriptText, so a script file's single trailing line break is
  // dropped and any further break is refused.
  o.script = ScriptText(scriptFile ? workbook::ReadScriptFile(*scriptFile) : o.request.positional[2]);
  return o;
}

// The visible sheets' names (the working sheet, which a run may add, is very hidden).
std::set<Text> SheetNames(Session& session) {
  // Ordered, so ResultSheet meets the names in sorted order.
  std::set<Text> names;
  xl::Workbook& book = session.Book();
  // Worksheets are counted from 1 through Count.
  for (long i = 1; i <= book.Worksheets().Count(); ++i) {
    const xl::Worksheet& sheet = book.Worksheets().Item(i);
    // Only xlSheetVisible passes, so hidden and very hidden sheets are left out of both lists
    // compared.
    if (sheet.Visible() == xl::xlSheetVisible) names.insert(sheet.Name());
  }
  return names;
}

// The sheet the lines went to: the one the run added, else the one the target names.
std::optional<Text> ResultSheet(Session& session, const std::set<Text>& before, const std::string& target) {
  // The first name, in the set's order, that was not visible before the run is taken as the sheet
  // the run added.
  for (const Text& name : SheetNames(session)) {
    if (!before.contains(name)) return name;
  }
  // No new sheet: the lines went to the named target, which may be the source sheet itself.
  if (!target.empty()) return FromUtf8(target);
  // Neither a new sheet nor a target: nothing is printed afterwards.
  return std::nullopt;
}

// "print cells" of the sheet's used range.
Command PrintSheet(xl::Worksheet& sheet) {
  // The sheet name is quoted as a formula reference: "Bob's" becomes 'Bob''s'! followed by the
  // used range's address.
  Text quoted = u"'";
  for (const char16_t c : sheet.Name()) quoted += c == u'\'' ? Text(u"''") : Text(1, c);
  quoted += u"'!";
  // The reference is turned back into UTF-8 for the print command's argument.
  return MakeCommand({"print", "cells", ToUtf8(quoted + sheet.UsedRange().Address())});
}

// Returns an exit status: the early one from OpenAndSelect, the Parser run's if it failed, else
// that of the print and save commands.
int Steps(const ParseOptions& o, Session& session, ProgramIo& io) {
  if (const std::optional<int> end = OpenAndSelect(o.request, session, io)) return *end;

  // The host's part before it sends "Parser": the script, the source address and the
  // target choice.
  session.Control(ctl::parse::kScript).SetValue(o.script);
  // The active window's selected range address is passed in the message control's caption before
  // the request is sent.
  session.Control(ctl::mail::kMessage).SetCaption(session.App().ActiveWindow()->RangeSelection().Address());
  session.Control(ctl::mail::kResultSheet).SetCaption(FromUtf8(o.target));
  // Taken before the run so that ResultSheet can find the sheet the run adds.
  const std::set<Text> before = SheetNames(session);
  // Runs the single request command for "Parser" as a script of one line.
  const int status =
      RunScript(std::vector{RequestCommand(o.request, "Parser")}, session, io.out, io.err, o.request.program);
  // A failed request prints nothing and saves nothing.
  if (status != kExitOk) return status;

  // Printing comes before the saves, so the sheet shown is the one the run produced.
  std::vector<Command> after;
  if (const std::optional<Text> result = ResultSheet(session, before, o.target)) {
    after.push_back(PrintSheet(session.Book().Worksheets().Item(*result)));
  }
  // SaveCommands may return none, in which case only the print runs.
  for (Command& save : SaveCommands(o.request)) after.push_back(std::move(save));
  // The status of this second script is the command's result.
  return RunScript(after, session, io.out, io.err, o.request.program);
}

// The parsing script as a user writes it: what parser/script.h reads and
// parser/interpreter.h carries out, in the words of --help.
constexpr std::string_view kScriptLanguage = R"(  THE PARSING SCRIPT
      The script makes one output line of each row's text; the lines are then split
      into columns at the output delimiter (--delimiter). A script ends at its second
      "_" (at its first when it holds one; a script without "_" does nothing), and
      what follows is ignored.
      Commands. A command is one or more parts separated by "\"; a part with a COUNT
      ends its command. Each part is COUNT LETTER ACTION MODE:
        COUNT   how many times the part acts on a row; none: each time its text is
                found
        LETTER  the text it looks for: "," a comma, "s" a space ("s3": three
                spaces), "t" a tab, "~" a run of spaces, "a" to "d" the texts of
                --a to --d, "o" the output delimiter, "^" the character COUNT places
                on
        ACTION  ">" writes MODE in place of the text found, "-" MODE before it, "+"
                MODE after it, "!" keeps it, "x" as ">" and drops what lies between
                two such places
        MODE    what is written: "o" the output delimiter, "'" nothing, or the text
                of another LETTER
      The parts of a command act from left to right wherever their texts are found;
      the rest of the row is copied as it is. The first command that acts on a row
      ends it: later commands run only on the rows where the earlier ones found
      nothing. Where the output delimiter is written, the spaces around it go: a
      column neither begins nor ends with spaces.
      Row condition. A script may begin with two letters, Chr(31), a LETTER and a
      number N, which test each row for the LETTER's text written N times: "by"
      begins with it, "bn" does not, "ey" ends with it and one character more (as
      the parse form writes its scripts), "en" does not, "cy" contains it, "cn" does
      not. The rows it holds for run the commands after the first "\"
      that comes before the first "_" (none: they are written as they are); the other
      rows run the commands after the first "_". Give such a script with
      --script-file: samples/report.parse holds "by", Chr(31), "a1_,>o_", which
      leaves the lines that begin with --a's text whole and splits the others at
      their commas.
)";

}  // namespace

// Built from constant text with the script language, the shared range-request option help and the
// examples joined in between.
std::string ParseHelp() {
  return "PARSE\n"
         "  quillary parse WORKBOOK RANGE SCRIPT [OPTION...]\n"
         "  quillary parse WORKBOOK RANGE --script-file FILE [OPTION...]\n"
         "      Opens WORKBOOK, selects RANGE as for \"get\" and sends \"Parser\" with SCRIPT\n"
         "      as the parse form's script (from FILE: one line, which may hold the Chr(31) of\n"
         "      a row condition). The rows of the sheet the lines went to are printed, cells\n"
         "      separated by tabs, as \"print cells\" prints them (the first column numbers\n"
         "      each line by its row); every message goes to standard error.\n" +
         std::string(kScriptLanguage) +
         "  --a TEXT, --b TEXT, --c TEXT, --d TEXT\n"
         "                        the texts of the operands a to d, as they are (a\n"
         "                        backslash is a backslash)\n"
         "  --delimiter comma|bar|semicolon|tab\n"
         "                        the output delimiter (default comma): the character the\n"
         "                        script's \"o\" writes. Each output line is then split into\n"
         "                        columns at every such character, also one the row held\n"
         "                        already: choose one the rows do not hold\n"
         "  --target SHEET        the lines go to that sheet (after asking when it holds\n"
         "                        data), or, when it is RANGE's own sheet, over the source\n"
         "                        cells; without it, to a new sheet SHEET-TxtToCol<n>\n" +
         RangeRequestOptionsHelp(true) +
         "  --mode MODE           the request's mode (default Null; it titles the messages)\n"
         "  Examples (the part lines of samples/report, \"R1, 10k , 0603, Resistor 1/10W\"):\n"
         "    quillary parse samples/report A2:A3 ',>o_' --delimiter tab\n"
         "      1\tR1\t10k\t0603\tResistor 1/10W\n"
         "      2\tC1\t100n\t0402\tCapacitor X7R 16V\n"
         "                        every comma made a column edge\n"
         "    quillary parse samples/report A2:A3 '2,>o_' --delimiter tab\n"
         "      1\tR1\t10k\t0603, Resistor 1/10W\n"
         "      2\tC1\t100n\t0402 , Capacitor X7R 16V\n"
         "                        the first two commas only\n";
}

// The span is the arguments after the word "parse".
int RunParse(std::span<const std::string> args, ProgramIo io) {
  ParseOptions o;
  try {
    // Only argument errors are caught here; a failure inside the run is left to RunRangeRequest.
    o = ParseArguments(args);
  } catch (const workbook::Failure& f) {
    // Argument errors are printed with the command's name and end with the usage status, before
    // any workbook is opened.
    io.err << "quillary parse: " << f.what() << "\n";
    return kExitUsage;
  }
  // Steps runs inside the session that RunRangeRequest sets up; `o` and `io` are captured by
  // reference and outlive the call.
  return RunRangeRequest(o.request, io, [&](Session& session) { return Steps(o, session, io); });
}

}  // namespace quillary::cli
