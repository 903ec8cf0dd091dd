// `quillary get WORKBOOK RANGE [options]`: the main job from the command line — one
// Get/Try on a range of a workbook, as a press of the host's Get/Try button.
#pragma once

#include <span>
#include <string>

#include "cli/program.h"

namespace quillary::cli {

// Runs the get command with the arguments after "get"; returns the exit status
// (exit_status.h): 1 for a Get/Try that showed a fault, which standard error names.
int RunGet(std::span<const std::string> args, ProgramIo io);

// The get command's part of --help.
std::string GetHelp();

}  // namespace quillary::cli
