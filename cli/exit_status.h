// The exit statuses of `quillary`, the same for every command: one table, which --help
// prints and the README repeats. A status, once given a meaning, keeps it.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace quillary::cli {

// The run went to its end and every request did its work (or was declined, after the
// component said why, or cancelled by an answer).
inline constexpr int kExitOk = 0;
// A request met a fault in the data: an Item that breaks the grammar, a duplicate, a
// limit of the data, or a selection that holds nothing.
inline constexpr int kExitFault = 1;
// Nothing ran, for a bad argument.
inline constexpr int kExitUsage = 2;
// The run stopped at a question that an unattended run does not answer.
inline constexpr int kExitQuestion = 3;
// An error stopped the run part-way.
inline constexpr int kExitFailed = 4;
// The break key stopped a request (Ctrl-C, or a queued break answer).
inline constexpr int kExitInterrupted = 130;

struct ExitStatusRow {
  int status;
  std::string_view meaning;
};

// Every status with what it means, in the order of their numbers.
std::span<const ExitStatusRow> ExitStatuses();

// The EXIT STATUS part of --help.
std::string ExitStatusHelp();

// The status of a run that met both `a` and `b`: a stop outranks a fault, which
// outranks a complete run; of two stops, the interrupt outranks an error, which
// outranks a question.
int WorseStatus(int a, int b);

}  // namespace quillary::cli
