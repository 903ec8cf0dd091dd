/*
 * Runs "quillary action": parses WORKBOOK, RANGE and ACTION plus the save options, and resolves
 * ACTION to an Action list entry before any workbook is opened, so a bad name ends with the usage
 * status. Inside the session it opens and selects RANGE, runs an "Actions" request with the entry
 * as the mode, reports any fault on standard error, then prints RANGE's cells (or, for COMPARE 2,
 * the two text boxes) and runs the save commands. ActionHelp lists the same entries the resolver
 * accepts.
 */
#include "cli/action_command.h"

#include <ostream>

#include "cli/fault_report.h"
#include "cli/nearest.h"
#include "cli/range_request.h"
#include "host/modes.h"
#include "workbook/failure.h"
#include "workbook/words.h"

namespace quillary::cli {

namespace {

// Three positionals (WORKBOOK, RANGE, ACTION) and the save options. The command has no option of
// its own.
const RangeRequestForm kActionForm{.command = "action",
                                   .positionals = 3,
                                   .positionalWords = "a WORKBOOK, a RANGE and an ACTION",
                                   .saveOptions = true,
                                   .ownOption = nullptr};

// The entries of the Action list, in the list's order.
std::vector<std::string> ActionListEntries() {
  std::vector<std::string> entries;
  // Walks the ModeId values from kClearActiveWindow through kExpandRowToMany inclusive by their
  // numbers, so the list depends on those modes being numbered consecutively in that order.
  for (auto id = static_cast<int>(host::ModeId::kClearActiveWindow);
       id <= static_cast<int>(host::ModeId::kExpandRowToMany); ++id) {
    entries.push_back(ToUtf8(host::ModeText(static_cast<host::ModeId>(id))));
  }
  return entries;
}

// The entry the user's text names: the entry itself, or the one entry it equals
// without regard to case. Failure names the nearest entry to a text that names none.
std::string ActionListEntry(const std::string& text) {
  const std::vector<std::string> entries = ActionListEntries();
  // An exact match among the case-insensitive matches wins even when several entries differ only
  // in case. Otherwise exactly one case-insensitive match is accepted, and none or several fall
  // through to the failure.
  const std::vector<std::string> same = SameButCase(text, entries);
  for (const std::string& entry : same) {
    if (entry == text) return entry;
  }
  if (same.size() == 1) return same.front();
  const std::optional<std::string> meant = NearestName(text, entries);
  // The failure suggests the nearest entry when one is found, or points to the help that lists
  // them all.
  throw workbook::Failure(workbook::Quoted(text) + " is not an entry of the Action list" +
                          (meant ? "; did you mean \"" + *meant + "\"?" : " (quillary action --help lists them)"));
}

// Relies on RunAction having set request.mode before the session's steps run.
bool IsCompare(const RangeRequest& request) { return host::ModeOf(FromUtf8(*request.mode)) == host::ModeId::kCompare2; }

// What the request leaves to show: the cells of RANGE; for COMPARE 2, the two windows'
// lists of uniques.
std::vector<Command> Results(const RangeRequest& request) {
  if (IsCompare(request)) {
    // COMPARE 2 leaves its result in the two text boxes of the main form rather than in the
    // range's cells.
    return {MakeCommand({"print", "control", "MainUserForm.TextBox1.Value"}),
            MakeCommand({"print", "control", "MainUserForm.TextBox2.Value"})};
  }
  return {MakeCommand({"print", "cells", request.positional[1]})};
}

int Steps(const RangeRequest& request, Session& session, ProgramIo& io) {
  // OpenAndSelect returns an exit status only when it ends the run early.
  if (const std::optional<int> end = OpenAndSelect(request, session, io)) return *end;
  const int status =
      RunScript(std::vector{RequestCommand(request, "Actions")}, session, io.out, io.err, request.program);
  if (status != kExitOk) return status;
  // A fault stopped it: said on standard error, and no lists of uniques that would read
  // as a complete comparison.
  const std::optional<ShownFault>& fault = session.RequestFault();
  if (fault) WriteFaultReport(session, *fault, io.err, request.program + ": ");
  std::vector<Command> commands;
  // After a fault, COMPARE 2 prints no lists, but every other action still prints its cells. The
  // save commands are appended in both cases.
  if (!fault || !IsCompare(request)) commands = Results(request);
  for (Command& c : SaveCommands(request)) commands.push_back(std::move(c));
  return RunScript(commands, session, io.out, io.err, request.program);
}

}  // namespace

std::string ActionHelp() {
  std::string help =
      "ACTION\n"
      "  quillary action WORKBOOK RANGE ACTION [OPTION...]\n"
      "      Opens WORKBOOK, selects RANGE as for \"get\" and runs the Action list entry\n"
      "      ACTION on it (a request \"Actions\" with ACTION as the mode); then prints the\n"
      "      cells of RANGE on standard output, every message on standard error;\n"
      "      \"COMPARE 2/Uniques\" prints the two lists of uniques instead, one line each:\n"
      "      the left window's (the Items only the left area holds), then the right\n"
      "      window's. ACTION is one of these entries (case does not matter where only one\n"
      "      entry fits; mind the blanks after \"||\"):\n";
  // Prints the same entries ActionListEntry accepts, each quoted so the blanks inside them show.
  for (const std::string& entry : ActionListEntries()) help += "        \"" + entry + "\"\n";
  help += RangeRequestOptionsHelp(true) +
          "  Examples:\n"
          "    quillary action samples/parts A2:A12 \"Prefix||  Clear\" --comma-space --save-to copy\n"
          "    quillary action samples/revisions 'Revisions!A2:A9,C2:C9' \"COMPARE 2/Uniques\" \\\n"
          "      --answer compare=UseNew\n";
  return help;
}

int RunAction(std::span<const std::string> args, ProgramIo io) {
  RangeRequest request;
  try {
    request = ParseRangeRequest(args, kActionForm);
    // positional[2] is ACTION. Resolving it here turns an unknown name into the usage status
    // before any workbook is opened.
    request.mode = ActionListEntry(request.positional[2]);
  } catch (const workbook::Failure& f) {
    io.err << "quillary action: " << f.what() << "\n";
    return kExitUsage;
  }
  // The steps run inside the session that RunRangeRequest sets up, and their status is the
  // command's result.
  return RunRangeRequest(request, io, [&](Session& session) { return Steps(request, session, io); });
}

}  // namespace quillary::cli
