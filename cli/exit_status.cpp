/*
 * Holds the one table of exit statuses and their meanings. It prints that table as the EXIT STATUS
 * part of the help, with each meaning word-wrapped under its number at an indent of seven. It also
 * ranks the statuses, so that a run that meets several reports the one that outranks the rest.
 */
#include "cli/exit_status.h"

#include <algorithm>
#include <array>
#include <sstream>

namespace quillary::cli {

namespace {

// The rows are kept in ascending order of number, the order that ExitStatuses promises and the
// help prints.
constexpr std::array<ExitStatusRow, 6> kStatuses{{
    {kExitOk,
     "complete: the run went to its end and every request did its work, also where an answer chose Cancel or the "
     "component declined a request after saying why (a protected workbook, say)."},
    {kExitFault,
     "a fault in the data: a request met an Item that breaks the grammar, a duplicate (also the duplicated names "
     "IgnoreIndex# with Sort lists), a limit (too many Items, a text longer than a cell holds), or a selection that "
     "holds nothing. Standard error names the fault, its Item and its cells. get, action and parse save what the run "
     "left (nothing when the selection held nothing); a script goes on with its next command."},
    {kExitUsage,
     "bad arguments, and nothing ran: an unknown command or option, a script line that is bad (every line is checked "
     "first), a script or workbook that cannot be read, a RANGE that is no range or not in the workbook, a control or "
     "value --set cannot set, an answer --answer cannot give, an ACTION that is no entry of the Action list, a save "
     "target that cannot take the workbook."},
    {kExitQuestion,
     "stopped at a question an unattended run does not answer: its default writes over, clears or deletes what cells "
     "hold, or a queued answer is no button of it (QUESTIONS). Nothing after it ran, no save either."},
    {kExitFailed,
     "an error stopped the run part-way: a workbook a script loads or saves that cannot be read or written, a save "
     "over a file that changed since it was loaded, an error of the component, too little memory for what a command "
     "was given. Nothing after it ran."},
    {kExitInterrupted,
     "the break key stopped a request: Ctrl-C (the request stops at the component's next break-key poll, and nothing "
     "after it runs, no save either; a second Ctrl-C ends the program at once), or a break answer queued with "
     "\"answer break 6\" or --answer break=6 (the run goes on)."},
}};

// How much a status outranks others when a run meets several.
int Rank(int status) {
  // The rank does not follow the numbers: usage (2) ranks above question (3), and any status not
  // listed ranks with kExitFailed.
  switch (status) {
    case kExitOk: return 0;
    case kExitFault: return 1;
    case kExitQuestion: return 2;
    case kExitUsage: return 3;
    case kExitFailed: return 4;
    case kExitInterrupted: return 5;
    default: return 4;
  }
}

}  // namespace

std::span<const ExitStatusRow> ExitStatuses() { return kStatuses; }

std::string ExitStatusHelp() {
  constexpr std::size_t kWidth = 88;
  const std::string indent(7, ' ');
  std::string help = "\nEXIT STATUS\n  The same for run, get, action and parse:\n";
  for (const ExitStatusRow& row : kStatuses) {
    std::string number = std::to_string(row.status);
    // The number is padded out to the indent: "130" gets 7 - 2 - 3 = 2 spaces, so every meaning
    // starts in the eighth column.
    std::string line = "  " + number + std::string(indent.size() - 2 - number.size(), ' ');
    // Reading word by word turns any run of spaces in a meaning into one space.
    std::istringstream words{std::string(row.meaning)};
    for (std::string word; words >> word;) {
      // A line breaks only when it already holds a word past the indent. A line at 85 characters
      // breaks before a four-letter word (85 + 1 + 4 = 90 > 88), but a word longer than the width
      // still gets a line of its own.
      if (line.size() > indent.size() && line.size() + 1 + word.size() > kWidth) {
        help += line + "\n";
        line = indent;
      }
      // The first word on a line follows the padding or the indent directly, with no extra space.
      line += (line.size() > indent.size() ? " " : "") + word;
    }
    help += line + "\n";
  }
  return help;
}

// On equal rank the first argument is kept: WorseStatus(kExitFailed, 7) returns 4, since both rank
// 4.
int WorseStatus(int a, int b) { return Rank(b) > Rank(a) ? b : a; }

}  // namespace quillary::cli
