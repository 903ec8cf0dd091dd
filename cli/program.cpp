/*
 * Top level of the `quillary` program: it picks the command from the arguments, runs it and
 * returns its exit status. RunProgram wraps standard error in a ProgressLine at a terminal;
 * RunCommand answers --help and --version, hands get, action and parse to their own runners, and
 * otherwise parses run's options with ParseArgs and runs the script through RunScriptFile.
 * RunScriptFile reads and checks the whole script into a CheckedScript before it builds a Session
 * from SessionOptionsFor, optionally behind a CommandEcho, and returns the worse of the script's
 * and the session's statuses. HelpText puts the help together from the constant sections and the
 * command and routine tables.
 */
#include "cli/program.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <vector>

#include "cli/action_command.h"
#include "cli/arguments.h"
#include "cli/echo.h"
#include "cli/get_command.h"
#include "cli/parse_command.h"
#include "cli/script.h"
#include "cli/session.h"
#include "com/build_version.h"
#include "drivers/routines.h"
#include "host/routines.h"
#include "workbook/failure.h"
#include "workbook/plain_file.h"
#include "workbook/words.h"

namespace quillary::cli {

namespace {

// Printed in full help and after every argument error of the run path.
constexpr std::string_view kUsage =
    "usage: quillary run [--interactive | --unattended] [--verbose | --quiet] [--echo] [--through-com] SCRIPT|- "
    "[ARG...]\n"
    "       quillary get WORKBOOK|- RANGE [OPTION...]\n"
    "       quillary action WORKBOOK|- RANGE ACTION [OPTION...]\n"
    "       quillary parse WORKBOOK|- RANGE SCRIPT|--script-file FILE [OPTION...]\n"
    "       quillary [COMMAND] --help\n"
    "       quillary --version\n";

// Starts with a blank line so it stands apart from kUsage in the full help.
constexpr std::string_view kIntro = R"(
quillary runs the Quillary list-processing component the way its host add-in does, on an
in-memory spreadsheet: one request on a range of a workbook, or a script of commands.

  quillary get WORKBOOK RANGE    one Get/Try on a range of a workbook (see GET below)
  quillary action WORKBOOK RANGE ACTION
                                 one Action list entry on a range (see ACTION below)
  quillary parse WORKBOOK RANGE SCRIPT
                                 splits a range's rows into columns by a parsing
                                 script (see PARSE below)
  quillary run SCRIPT [ARG...]   runs the script file SCRIPT (see RUN below)
  quillary COMMAND --help        the part of this text about one command
  quillary --version             the build's version (the in-process server's too)

  Options take their value as "--name value" or "--name=value"; "--" ends the options
  (an argument after it that begins with "-" is no option). WORKBOOK "-" reads a
  workbook from standard input: CSV text (its encoding and separator found as for a
  file; one sheet, Sheet1) or an xlsx package; it is saved only with --save-to.

)";

// Followed by the scripts section, the command help and the routine list in RunHelp.
constexpr std::string_view kRunHelp = R"(RUN
  quillary run [OPTION...] SCRIPT|- [ARG...]
      Runs the script file SCRIPT ("-": standard input); ARG... are the script's ${1},
      ${2}, ... (SCRIPTS and COMMANDS below).
  --interactive         asks the person at the terminal the component's questions
  --unattended          never asks: queued answers, else the default buttons (the
                        default when standard input is no terminal or carries the
                        script)
  --verbose             the whole text of every question and message (always so when
                        a person answers at the terminal)
  --quiet               standard error keeps to faults, errors, stops and notes: the
                        questions an unattended run answers, the Query form's cells
                        and the count are not shown
  --echo                each command, as the line "> COMMAND", before the first
                        thing it writes to standard output and before the first
                        thing it writes to standard error; a command is not shown
                        on a stream it writes nothing to, but a print command is
                        shown on standard output also when it prints nothing;
                        what the commands write is unchanged
  --through-com         (the Windows build) sends the script's requests and Query
                        events to the in-process server quillary3.dll, created as
                        Quillary3.ExcelConnect and Quillary3.ExcelQueryFormConnect by
                        their ProgIDs (it must be registered), which reaches the
                        in-memory spreadsheet, the forms and the macros through
                        IDispatch and copies to the Windows clipboard
  Example (a Get/Try on two cells typed in, then the Active Window):
    printf 'new\ncell A1 "R5, R2"\ncell A2 R3\nselect A1:A2\ncall GetSubtractSortCnt\nprint window\n' |
      quillary run -
)";

// Ends with the COMMANDS heading; CommandHelp supplies what follows it.
constexpr std::string_view kScriptsHelp = R"(
SCRIPTS
  One command per line; words are separated by blanks; a word holding blanks goes in
  double quotes ("a ""quoted"" word"); a "#" at the start of a word begins a comment.
  ${1} .. ${9} stand for the script's arguments, ${N:-default} for an argument or a
  default; any other "$" is itself ($A$1). Every line is checked before the first command
  runs: its command, its argument count and each word that can be checked without the
  workbook (ranges, controls and the values they take, answer words, counts, keywords);
  a bad line runs nothing and is named with the word at fault. The lines are read one
  at a time and kept, checked, in a compact form (in a temporary file beyond its first
  MiB), so that a long script costs little memory. A UTF-8 byte order mark
  at the start of the file is skipped. Paths are relative to the current directory. A
  line beginning with "#### expected" ends the script: scenario files (tests/scenarios)
  keep their expected results after it.
  A script runs with the rights of the user who runs it: it reads and writes the files
  and folders it names, by any path that user can reach (absolute, or with ".."), and
  no others. Run only scripts you trust, as you would a shell script.

COMMANDS
)";

// Printed in the full help and again after each command's own --help text.
constexpr std::string_view kAnswers = R"(
QUESTIONS
  Every message the component shows is printed to standard error with its buttons
  ([Yes] [No] [Cancel]; "*" marks the default button, which the style's +256 makes the
  second): its whole text when a person answers at the terminal or with --verbose,
  else its first line (a note says how many lines follow). Its answer is, in this
  order: the next answer queued with "answer message" (--answer message=WORD); when the
  session is interactive, what the person types (a button word or its code; Enter takes
  the default, and the prompt says which answer writes over cells); else the default
  button. An unattended run never takes a default that writes over, clears or deletes
  what cells hold (a destination beside the selection that is not empty, a tag column,
  a worksheet that holds data, a cell's comment): it stops at that question with status
  3, before anything after it (a save too), and names the answers that would answer it.
  A queued answer that is no button of its message stops the run the same way. The big
  message form and the compare dialog and the Query's end-of-pass dialog are answered
  the same way from their own queues. The break key is never asked: it answers NoBreak
  unless "answer break" queued something, or 6 (stop) once Ctrl-C was pressed; a
  question the component asks after Ctrl-C is not answered: the run stops there.
  At a terminal, a long request's progress (what the component writes on the status
  bar) is shown on standard error as one line that rewrites itself, where a load or a
  save says what it is doing meanwhile; off a terminal none of it is shown. Events queued with "query-events" are sent into the component while
  the Query form is shown; the cell the form shows (the active cell) is reported when
  it opens and after each event. With none queued, an interactive session shows the
  Query form at the terminal (its caption, labels, texts, the cell and its comment)
  and takes its buttons by name until Close: n next, r replace [TEXT], u undo, b
  bookmark, x remove bookmark, d different name, s search TEXT, c close (Enter presses
  Next). A request that opens the Query form on a fault (the fault locator, or the
  duplicates walk) is followed by the fault on standard error: its words, its Item and
  the cells of the selection that hold it (EXIT STATUS 1). The component's beeps are
  bell characters on standard error when it is a terminal, and nothing otherwise. An
  error of the component prints its number, source and description and ends the script
  with status 4, unless "on-error continue" was given.
)";

// Appears only in the full help text, last.
constexpr std::string_view kFoldersHelp = R"(
WORKBOOK FOLDERS
  A workbook is a folder holding one CSV file per sheet (RFC 4180, UTF-8; a byte order
  mark is skipped on reading), a side file per sheet for what a CSV file cannot hold,
  and a manifest, workbook.txt, one entry per line in the word syntax of scripts:

    quillary-workbook 3                  the first entry (folders of versions 1 and 2 load
                                         too; there a field such as (12) is a text)
    grid large|small                     1,048,576 x 16,384 or 65,536 x 256 cells
    sheet NAME FILE VISIBLE              in sheet order; VISIBLE -1 visible, 0 hidden,
                                         2 very hidden; FILE lies in the folder
    select SHEET AREAS ACTIVECELL        a sheet's selection, e.g. "$A$1:$B$4,$D$2" $A$1
    layout SHEET FILE                    the sheet's side file, FILE.layout.txt
    active SHEET                         the active sheet
    protect structure|windows...         the workbook's protection
    name SHEET|* NAME REFERS [hidden]    a defined name of SHEET (or "*": of the
                                         workbook) and its R1C1 reference, e.g.
                                         =Sheet1!R1C1:R4C2

  A side file (first entry "quillary-layout 1") keeps the sheet's formats as areas
  ("format A1:D1 bold interior-color=65535 pattern=1"), column widths, row heights,
  hidden rows and columns, merged areas, comments, hyperlinks, the auto-filter, page
  set-up, protection, and cells far from the others ("cell XFD1048576 FIELD").
  A CSV field holds what a user types into the cell, read as the spreadsheet reads
  typed entries in its en-US settings: numbers (also 1,000, 12% for 0.12, $5 and (12)
  for -12), TRUE/FALSE, error texts such as #N/A, formulas. Dates are the one thing
  NOT read: a field such as 6-10 or 1/2 stays a text, as Item lists need. A text that
  would read as anything else, or that begins with ', is written with a ' before it; the fields are
  read before the side file's formats. A save writes the fields of cells the run did not
  change as the file held them (0402 stays 0402, a quoted field keeps its quotes). A sheet's cells start at A1. A field longer than
  the 32,767 characters a cell holds is cut, with a note naming the cell. "load" also takes CSV
  files (one sheet each, named after the file) or a folder without workbook.txt (each
  *.csv in name order); a sheet file must be a plain file in the folder. "save" over a
  workbook folder replaces only the workbook's own files and keeps every other file
  there; the target must be absent, empty or a workbook folder, and stays as it was on
  any error; a save cut short is finished or removed by the next save (a load changes
  nothing: it reads the workbook as that save's journal says). A save of a folder waits
  for another process's save of it.
  A save (to a folder or an xlsx file) writes through a symbolic link only when the
  workbook was loaded through it, and to a new name replaces only a workbook of its
  kind (or an empty file). It never makes a file readable by more people than the file
  it replaces or, for a new file, than the files the workbook was loaded from.
)";

// The options of "run", filled by ParseArgs and read by RunScriptFile.
struct Options {
  // Unset when neither --interactive nor --unattended was given; RunScriptFile then decides from
  // the terminal and the script's source.
  std::optional<bool> interactive;
  bool verbose = false;
  bool quiet = false;
  bool echo = false;
  // Can be set only when ParseArgs was told a connector exists.
  bool throughCom = false;
  std::string script;
  // Everything after SCRIPT, handed to the script as ${1}, ${2} and on.
  std::vector<std::string> scriptArgs;
};

// The options of run go before SCRIPT; what follows it is the script's.
Options ParseArgs(std::span<const std::string> args, bool canGoThroughCom) {
  // RunCommand reaches here for "run", an unknown first word or no arguments; only "run" gets past
  // this check.
  if (args.empty() || args[0] != "run")
    throw workbook::Failure(args.empty() ? "no command given" : "unknown command " + workbook::Quoted(args[0]));
  // The words after "run" are read; the first word that is no option becomes the script.
  Options o;
  ArgumentReader a(args.subspan(1));
  bool scriptGiven = false;
  // Stops at the first non-option, so later words that begin with "-" belong to the script.
  while (!scriptGiven && a.Next()) {
    if (!a.IsOption()) {
      // "-" counts as the script's name here: standard input.
      o.script = a.Name();
      // Rest is everything after the script's name, kept in order.
      o.scriptArgs.assign(a.Rest().begin(), a.Rest().end());
      scriptGiven = true;
      continue;
    }
    // None of run's options takes a value.
    a.NoValue();
    // Each assignment overwrites the last, so of --interactive and --unattended the later one
    // wins.
    if (a.Is("--interactive")) {
      o.interactive = true;
    } else if (a.Is("--unattended")) {
      o.interactive = false;
    } else if (a.Is("--verbose")) {
      // Verbose and quiet may both be set; SessionOptionsFor makes verbose win.
      o.verbose = true;
    } else if (a.Is("--quiet")) {
      o.quiet = true;
    } else if (a.Is("--echo")) {
      o.echo = true;
    } else if (a.Is("--through-com")) {
      // The flag comes from RunCommand: true only when ProgramIo carries a connector for the
      // in-process server.
      if (!canGoThroughCom) {
        throw workbook::Failure("--through-com needs the Windows build of quillary, beside the in-process server");
      }
      o.throughCom = true;
    } else {
      // Any other option ends parsing with a failure naming it.
      a.Unknown();
    }
  }
  // For example "quillary run --verbose" alone names no script.
  if (!scriptGiven) throw workbook::Failure("no script given");
  // Only an explicit --interactive is refused here; the default never makes a script read from
  // standard input interactive.
  if (o.interactive.value_or(false) && o.script == "-") {
    throw workbook::Failure("--interactive needs a script file: standard input carries the script");
  }
  return o;
}

// Opens the script file: a file or anything read through like one (a pipe: "run
// <(...)"), but not a folder.
std::ifstream OpenScript(const std::string& name) {
  // The error_code form keeps a missing or unreadable path from throwing here; the open below
  // reports it instead.
  std::error_code ec;
  if (std::filesystem::is_directory(name, ec))
    throw workbook::Failure(workbook::QuotedPath(name) + " is a folder, not a script");
  // Opened in binary so the bytes reach the script reader unchanged, carriage returns included.
  std::ifstream file(name, std::ios::binary);
  if (!file) throw workbook::Failure("cannot read the script " + workbook::QuotedPath(name));
  return file;
}

// Returns kExitUsage when the script cannot be read or checked, else the worse of the script's and
// the session's statuses.
int RunScriptFile(const Options& o, ProgramIo io) {
  // Every line is read and checked before the first command runs; a script that cannot
  // be read or holds a bad line runs nothing.
  std::unique_ptr<CheckedScript> script;
  // Only workbook::Failure is caught here, and reported with the usage status; other exceptions
  // reach RunCommand.
  try {
    if (o.script == "-") {
      // The script comes from standard input, which therefore cannot answer questions as well.
      script = std::make_unique<CheckedScript>(io.in, o.scriptArgs);
    } else {
      // The file is fully read by the CheckedScript constructor, so it may close when this block
      // ends.
      std::ifstream file = OpenScript(o.script);
      script = std::make_unique<CheckedScript>(file, o.scriptArgs);
    }
  } catch (const workbook::Failure& f) {
    io.err << "quillary: " << f.what() << "\n";
    return kExitUsage;
  }
  // Standard input answers questions only when it is a terminal and not the script.
  const bool interactive = o.interactive.value_or(io.inIsTerminal && o.script != "-");
  std::optional<CommandEcho> echo;
  // When echoing, both streams go through the CommandEcho, which puts "> COMMAND" before a
  // command's first output on each.
  if (o.echo) echo.emplace(io.out, io.err);
  std::ostream& out = echo ? echo->Out() : io.out;
  std::ostream& err = echo ? echo->Err() : io.err;
  // The connector is called only with --through-com; otherwise the session gets no server.
  Session session(err, SessionOptionsFor(io, interactive, o.verbose, o.quiet, false),
                  o.throughCom ? io.throughCom() : nullptr);
  const int status =
      RunScript(*script, session, out, err, "quillary", FaultReports::kAfterEachRequest, echo ? &*echo : nullptr);
  // Called before the session ends, so the echo completes what it still holds.
  if (echo) echo->End();
  // A run whose commands all succeeded still fails when a request in the session reported a worse
  // status.
  return WorseStatus(status, session.RequestsStatus());
}

// The names the component answers to, from its own tables.
std::string RoutinesHelp() {
  // Built once; each table entry's slot is looked up in it to mark names this build lacks.
  const host::Routines built = drivers::BuildRoutines();
  std::string help =
      "ROUTINES\n"
      "  The names this build answers to, from the component's own table; a name marked\n"
      "  \"(not part of this build)\" and any name not listed run nothing (for a name not\n"
      "  listed, \"call\" notes so on standard error).\n"
      "  Requests (call ROUTINE [MODE]):\n";
  auto list = [&](std::span<const host::RoutineName> table) {
    for (const host::RoutineName& r : table) {
      const std::string name = ToUtf8(r.name);
      // A null slot is always listed as present; otherwise the name is missing when that member of
      // the built routines is empty.
      const bool missing = r.slot != nullptr && !(built.*r.slot);
      // Names are padded to column 32 with at least two spaces: a 10-character name gets 22, a
      // 31-character one gets 2.
      help += "    " + name + std::string(std::max<std::size_t>(2, 32 - name.size()), ' ') + r.help +
              (missing ? " (not part of this build)" : "") + "\n";
    }
  };
  // Requests first, then the Query form events, each under its own heading.
  list(host::RequestRoutines());
  help += "  Query form events (event NAME):\n";
  list(host::QueryEvents());
  return help;
}

// The help "run --help" prints, and the run part of the full help.
std::string RunHelp() {
  return std::string(kRunHelp) + std::string(kScriptsHelp) + CommandHelp() + "\n" + RoutinesHelp();
}

}  // namespace

// Used by RunScriptFile with answersAsOptions false.
SessionOptions SessionOptionsFor(const ProgramIo& io, bool interactive, bool verbose, bool quiet,
                                 bool answersAsOptions) {
  SessionOptions options;
  // Only an interactive session reads answers from standard input; otherwise the queues and
  // default buttons answer.
  options.answers.ask = interactive ? &io.in : nullptr;
  // Whole texts with --verbose, or whenever a person at a terminal answers on a terminal standard
  // error.
  options.answers.wholeTexts = verbose || (interactive && io.errIsTerminal);
  options.answers.answersAsOptions = answersAsOptions;
  // --verbose overrides --quiet when both are given.
  options.answers.quiet = quiet && !verbose;
  // The rest is passed on from ProgramIo as it stands.
  options.answers.interrupt = io.interrupt;
  options.errIsTerminal = io.errIsTerminal;
  options.progress = io.progress;
  options.clock = io.clock;
  return options;
}

// The version macro is joined to the literals at compile time.
std::string VersionText() { return "quillary " QUILLARY_FILE_VERSION_TEXT "\n"; }

// The order of sections follows the usage lines: run, get, action, parse, then questions, exit
// statuses and workbook folders.
std::string HelpText() {
  return std::string(kUsage) + std::string(kIntro) + RunHelp() + "\n" + GetHelp() + "\n" + ActionHelp() + "\n" +
         ParseHelp() + std::string(kAnswers) + ExitStatusHelp() + std::string(kFoldersHelp);
}

namespace {

int RunCommand(std::span<const std::string> args, ProgramIo io) {
  // Help is taken only as the first word; a later --help belongs to a command.
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h" || args[0] == "help")) {
    io.out << HelpText();
    return kExitOk;
  }
  if (!args.empty() && args[0] == "--version") {
    io.out << VersionText();
    return kExitOk;
  }
  // Each command answers --help with its own part of the text.
  const struct {
    std::string_view name;
    int (*run)(std::span<const std::string>, ProgramIo);
    std::string (*help)();
  } commands[] = {{"get", RunGet, GetHelp},
                  {"action", RunAction, ActionHelp},
                  {"parse", RunParse, ParseHelp},
                  {"run", nullptr, RunHelp}};
  for (const auto& command : commands) {
    // With no arguments every entry is skipped, and ParseArgs reports that no command was given.
    if (args.empty() || args[0] != command.name) continue;
    const auto options = args.subspan(1);
    // For a known command, help takes precedence over running it; the help is followed by the
    // questions and exit-status sections.
    if (AsksFor(options, "--help") || AsksFor(options, "-h")) {
      io.out << command.help() << kAnswers << ExitStatusHelp();
      return kExitOk;
    }
    // --version after a command also just prints the version.
    if (AsksFor(options, "--version")) {
      io.out << VersionText();
      return kExitOk;
    }
    // The commands on a range of a workbook say themselves what they take.
    if (command.run != nullptr) return command.run(options, io);
  }
  // Reached for "run", an unknown first word or no arguments.
  Options options;
  try {
    // A connector is present only when ProgramIo's throughCom is set.
    options = ParseArgs(args, static_cast<bool>(io.throughCom));
  } catch (const workbook::Failure& f) {
    // The usage lines follow the error so the person sees the accepted forms.
    io.err << "quillary: " << f.what() << "\n" << kUsage;
    return kExitUsage;
  }
  try {
    return RunScriptFile(options, io);
  } catch (const std::bad_alloc&) {
    io.err << "quillary: too little memory: the script's work is too large for the memory left\n";
    return kExitFailed;
  } catch (const std::exception& e) {
    // Any other exception ends the run as failed with its message.
    io.err << "quillary: " << e.what() << "\n";
    return kExitFailed;
  }
}

}  // namespace

int RunProgram(std::span<const std::string> args, ProgramIo io) {
  // Off a terminal no progress line is drawn and the streams are used as they are.
  if (!io.errIsTerminal) return RunCommand(args, io);
  // At a terminal the component's progress is shown on one line of standard error,
  // which anything else written there clears first.
  ProgressLine line(*io.err.rdbuf(), io.errColumns);
  std::ostream err(&line);
  // Everything but standard error is copied; the progress pointer is set to the line so the
  // session can draw progress on it.
  ProgramIo terminal{io.in,           io.out,           err,           io.inIsTerminal,
                     io.exitAfterRun, io.errIsTerminal, io.throughCom, io.interrupt,
                     io.errColumns,   io.clock,         &line};
  const int status = RunCommand(args, terminal);
  // Clears the progress line before returning so the shell prompt does not follow leftover
  // progress text.
  line.Clear();
  // Flushes what is still buffered through the line before the stream is destroyed.
  err.flush();
  return status;
}

}  // namespace quillary::cli
