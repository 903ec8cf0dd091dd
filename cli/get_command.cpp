/*
 * Runs the get command. It parses the arguments against get's form, and a parse failure ends with
 * kExitUsage before any workbook opens. Inside a timed "run" phase it opens the workbook and
 * selects the range. It then runs Get/Try and a print of the window as one script, and writes
 * either the fault with its cells or the count caption on standard error. Last it runs the save
 * commands, and the phase times are reported after the run whatever its status.
 */
#include "cli/get_command.h"

#include <ostream>

#include "cli/fault_report.h"
#include "cli/range_request.h"
#include "platform/runtime/phases.h"
#include "workbook/failure.h"

namespace quillary::cli {

namespace {

// Get takes two positionals, the mode option and the save options, and has no option of its own.
const RangeRequestForm kGetForm{.command = "get",
                                .positionals = 2,
                                .positionalWords = "a WORKBOOK and a RANGE",
                                .modeOption = true,
                                .saveOptions = true,
                                .ownOption = nullptr};

// Get/Try on the selection, the Active Window text, then the count caption or the fault
// with its cells, then the save the options ask for (also after a fault: what the run
// left is saved).
int Steps(const RangeRequest& request, Session& session, ProgramIo& io) {
  // A value from OpenAndSelect ends the steps with that status before any request runs.
  if (const std::optional<int> end = OpenAndSelect(request, session, io)) return *end;
  // The request and the print run as one script, so the Active Window text reaches standard output
  // before the caption or the fault goes to standard error.
  const int status =
      RunScript(std::vector{RequestCommand(request, "GetSubtractSortCnt"), MakeCommand({"print", "window"})}, session,
                io.out, io.err, request.program);
  // A script status other than kExitOk returns at once, so neither the report nor the save runs
  // after it.
  if (status != kExitOk) return status;
  // A fault shown during the request replaces the count caption; --quiet holds back only the
  // caption, never the fault report.
  if (const std::optional<ShownFault>& fault = session.RequestFault()) {
    WriteFaultReport(session, *fault, io.err, request.program + ": ");
  } else if (!request.quiet) {
    io.err << ToUtf8(session.Control(host::ctl::main::kCountLabel).Caption()) << "\n";
  }
  // The save runs after a fault as well, so what the run left is saved; the save script's status
  // is what Steps returns.
  return RunScript(SaveCommands(request), session, io.out, io.err, request.program);
}

}  // namespace

std::string GetHelp() {
  return "GET\n"
         "  quillary get WORKBOOK RANGE [OPTION...]\n"
         "      Opens WORKBOOK (a workbook folder, CSV files or an xlsx file as for \"load\";\n"
         "      \"-\": standard input), selects RANGE on its active sheet (or SHEET!RANGE;\n"
         "      several areas separated by commas) and presses Get/Try: the Active Window\n"
         "      text goes to standard output, the count caption (or the fault) and every\n"
         "      message to standard error. A whole column (A:A) or row is cut to its used\n"
         "      cells, as the host add-in does; a column from a row down (A2:A, or A2:C for\n"
         "      three columns) to its used cells from that row on, so that a heading above\n"
         "      the list stays out.\n"
         "      In CountIndex# mode a fault is marked in the Active Window text between\n"
         "      \" Quilet> \" and \" <Quilet\": the Items read so far and the duplicated Item\n"
         "      after them (\" Quilet> R1-R2, R2 <Quilet\"), or the Item that broke the grammar\n"
         "      alone (\" Quilet> R1-R2-R3 <Quilet\"). The fault follows on standard error:\n"
         "      \"quillary get: fault: WORDS, the Item ITEM, in these cells of SHEET:\" and a\n"
         "      line for each cell that holds the Item (its name, a tab, its text); in\n"
         "      IgnoreIndex# mode with --sort, every duplicated Item, a tab, the cells it is in.\n" +
         RangeRequestOptionsHelp(true) +
         "  --mode MODE           the request's mode (default Null; expand_ref re-reads the\n"
         "                        Active Window text instead of the cells)\n"
         "  Every argument is taken as it is, as one word (a line feed or a quote in it is\n"
         "  part of it). Nothing is saved without --save or --save-to (tagging writes cells).\n"
         "  With QUILLARY_PHASES=1 in the environment, the time of each phase (load, sort,\n"
         "  paste, run) follows on standard error, one \"quillary: phase\" line each.\n"
         "  Examples:\n"
         "    quillary get samples/parts 'Parts!A2:A6'            condense a column\n"
         "    quillary get samples/parts 'Parts!A2:A'             a duplicate and its two cells\n"
         "    quillary get samples/parts 'Parts!B2:B' --ignore-index --sort\n"
         "                                                        every duplicated name\n"
         "    quillary get samples/revisions 'Names!A2:A' --ignore-index --sort \\\n"
         "      --tag-duplicates --set CompDupUserForm.LocatorLabel.Value=True --save-to tagged\n"
         "                                                        tag them, save a copy\n";
}

int RunGet(std::span<const std::string> args, ProgramIo io) {
  RangeRequest request;
  // A failure in parsing is a usage error: the message goes out with the command's name before it,
  // and nothing opens.
  try {
    request = ParseRangeRequest(args, kGetForm);
  } catch (const workbook::Failure& f) {
    io.err << "quillary get: " << f.what() << "\n";
    return kExitUsage;
  }
  int status = kExitOk;
  {
    const phases::Scope timed("run");
    status = RunRangeRequest(request, io, [&](Session& session) { return Steps(request, session, io); });
  }
  // Report is called whatever status the run ended with.
  phases::Report(io.err);
  return status;
}

}  // namespace quillary::cli
