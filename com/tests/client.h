// What the cases of the test client share: the presses it plays as the host add-in
// would, and what a host sees after one.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "com/stand_in/hosts.h"
#include "platform/excel/range.h"
#include "platform/runtime/value.h"

namespace quillary::com::testing {

inline std::string U8(TextView t) { return ToUtf8(t); }
// An HRESULT as "0x80004005".
std::string Hex(HRESULT hr);

// What a host sees after a request: the error (when there is one), the windows and
// labels, the macro calls (the log is cleared), the clipboard, the status bar, every
// sheet with its values, colours, bold and comments, the selection and the page set-up.
std::string Transcript(Side& side, const std::string& error);

// Every other cell of column A from row 1 down, `count` areas of one cell: their
// addresses joined with commas pass 255 characters from 44 areas on.
std::vector<xl::Area> SpreadCells(long count);

struct Press {
  const char* name;
  std::function<void(Side&)> stage;  // cells, selection, controls, answers
  const char16_t* routine;
  const char* mode;
  // What the Linux run shows in the Active Window (the scenario's expected output).
  const char* window;
  // Query events sent from inside the modal Query form.
  std::vector<Text> queryEvents;
};

// Presses, as the scenarios of the command-line host play them (tests/scenarios/get_try,
// query, compare and blocks).
const std::vector<Press>& Presses();

// The table of what the host's code may do from inside a host macro while a press
// waits for it: each press, each macro it runs, each action. Prints a line a case and
// returns the number of cases that failed.
int MidRequestTable();

}  // namespace quillary::com::testing
