// The command line of `quillary`: argument parsing, help and the run of a script, kept
// apart from main() so that tests run the program in-process.
#pragma once

#include <atomic>
#include <iosfwd>
#include <span>
#include <string>

#include "cli/connection.h"
#include "cli/exit_status.h"
#include "cli/session.h"

namespace quillary::cli {

// The streams the program works with, and whether standard input is a terminal.
struct ProgramIo {
  std::istream& in;
  std::ostream& out;
  std::ostream& err;
  bool inIsTerminal = false;
  // The process ends right after the run: the workbook in memory need not be freed
  // piece by piece (a million cells take a noticeable time to free).
  bool exitAfterRun = false;
  // Standard error is a terminal: questions show their whole texts to the person
  // answering there, and beeps are bell characters.
  bool errIsTerminal = false;
  // Makes the connection of `run --through-com` (the Windows build's in-process server);
  // empty where the build has none.
  ConnectionMaker throughCom = nullptr;
  // Set when the person asks the run to stop (Ctrl-C: interrupt.h); null: nobody can.
  const std::atomic<bool>* interrupt = nullptr;
  // The width of the terminal standard error is, in characters.
  std::size_t errColumns = 80;
  // The component's clock; null: the system's.
  sys::Clock* clock = nullptr;
  // Where the component's progress is shown (set by RunProgram on a terminal).
  ProgressLine* progress = nullptr;
};

// Runs `quillary` with the arguments after the program name; returns the exit status.
int RunProgram(std::span<const std::string> args, ProgramIo io);

// The full --help text.
std::string HelpText();

// How a session of the program shows and answers questions: whole texts with --verbose
// or to a person answering at a terminal, none that are answered unattended with
// --quiet; beeps and progress only on a terminal.
SessionOptions SessionOptionsFor(const ProgramIo& io, bool interactive, bool verbose, bool quiet,
                                 bool answersAsOptions);

// The version of quillary, the in-process server's (the DLL's version resource).
std::string VersionText();

}  // namespace quillary::cli
