#include "cli/range_request.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string_view>

#include "cli/controls.h"
#include "cli/exit_status.h"
#include "cli/script.h"
#include "host/controls.h"
#include "platform/runtime/error.h"
#include "workbook/failure.h"
#include "workbook/save_transaction.h"
#include "workbook/words.h"
#include "workbook/workbook_io.h"
#include "workbook/xlsx.h"

namespace quillary::cli {

namespace {

// The session of a request that the process ends right after (see RunRangeRequest).
Session* leftToTheSystem = nullptr;

// The main form's check boxes, by their meaning.
struct Switch {
  std::string_view option;
  host::ControlId control;
  std::string_view help;
};
constexpr Switch kSwitches[] = {
    {"--ignore-index", host::ctl::main::kIgnoreIndex, "IgnoreIndex# mode: Items are plain texts"},
    {"--expand-ranges", host::ctl::main::kExpandRanges, "ExpandRanges: one Item per index number"},
    {"--sort", host::ctl::main::kSort, "Sort (IgnoreIndex#): sort and list duplicates"},
    {"--tag-duplicates", host::ctl::main::kTagDuplicates, "tag duplicates"},
    {"--match-case", host::ctl::main::kMatchCase, "MatchCase"},
    {"--comma-space", host::ctl::main::kCommaSpace, "\", \" between Items in CountIndex# mode"},
};

// "NAME=VALUE" split at the first "=".
std::pair<std::string, std::string> Assignment(const std::string& option, const std::string& text) {
  const auto eq = text.find('=');
  if (eq == std::string::npos || eq == 0)
    throw workbook::Failure(option + " takes NAME=VALUE, not " + workbook::Quoted(text));
  return {text.substr(0, eq), text.substr(eq + 1)};
}

// An area from a row down to the used end of its columns ("A2:A", "$B$3:D"), as the
// whole columns ("A:A", "B:D") and the row.
struct FromRow {
  std::string columns;
  long row;
};
std::optional<FromRow> AreaFromRow(std::string_view part) {
  std::size_t i = 0;
  const auto letters = [&] {
    if (i < part.size() && part[i] == '$') ++i;
    const std::size_t start = i;
    while (i < part.size() && std::isalpha(static_cast<unsigned char>(part[i])) != 0) ++i;
    return i - start >= 1 && i - start <= 3 ? std::string(part.substr(start, i - start)) : std::string();
  };
  const std::string first = letters();
  if (first.empty()) return std::nullopt;
  if (i < part.size() && part[i] == '$') ++i;
  const std::size_t digits = i;
  while (i < part.size() && std::isdigit(static_cast<unsigned char>(part[i])) != 0) ++i;
  if (i == digits || i - digits > 7 || part[digits] == '0' || i >= part.size() || part[i] != ':') return std::nullopt;
  const long row = std::stol(std::string(part.substr(digits, i - digits)));
  ++i;
  const std::string last = letters();
  if (last.empty() || i != part.size()) return std::nullopt;
  return FromRow{first + ":" + last, row};
}

// A RANGE as the user types it: besides what a script's select takes, areas from a row
// down to the used end of their columns, which the request reads as the whole columns
// trimmed to what they hold (as the host add-in trims them), from that row on.
struct RequestRange {
  // The word with those areas made whole columns.
  std::string word;
  // Each such area's place among the areas, and its first row.
  std::vector<std::pair<std::size_t, long>> firstRows;
};

RequestRange RequestRangeOf(const std::string& typed) {
  const auto bang = typed.rfind('!');
  RequestRange r{bang == std::string::npos ? std::string() : typed.substr(0, bang + 1), {}};
  const std::string_view reference = std::string_view(typed).substr(r.word.size());
  std::size_t index = 0;
  for (std::size_t start = 0;; ++index) {
    const std::size_t comma = reference.find(',', start);
    const std::string_view part = reference.substr(start, comma == std::string_view::npos ? comma : comma - start);
    if (index > 0) r.word += ',';
    if (const std::optional<FromRow> area = AreaFromRow(part)) {
      r.word += area->columns;
      r.firstRows.emplace_back(index, area->row);
    } else {
      r.word += part;
    }
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return r;
}

// Raises Failure for a RANGE that is no range, named as typed.
void CheckRequestRange(const std::string& typed) {
  SplitRangeWord(typed);
  const RequestRange range = RequestRangeOf(typed);
  try {
    CheckRangeWord(range.word);
  } catch (const workbook::Failure&) {
    if (range.word == typed) throw;
    throw workbook::Failure(workbook::Quoted(typed) + " is not a range");
  }
}

}  // namespace

RangeRequest ParseRangeRequest(std::span<const std::string> args, const RangeRequestForm& form) {
  RangeRequest o;
  o.program = std::string("quillary ") + form.command;
  // A command of these words; a fault names the option and its value.
  const auto command = [](std::vector<std::string> words, const std::string& option, const std::string& text) {
    try {
      return MakeCommand(std::move(words));
    } catch (const workbook::Failure& f) {
      throw workbook::Failure(option + " " + text + ": " + f.what());
    }
  };
  for (ArgumentReader a(args); a.Next();) {
    if (!a.IsOption()) {
      o.positional.push_back(a.Name());
      continue;
    }
    if (form.ownOption && form.ownOption(a, o)) continue;
    const auto sw =
        std::find_if(std::begin(kSwitches), std::end(kSwitches), [&](const Switch& s) { return a.Is(s.option); });
    const auto flag = [&](bool& set) {
      a.NoValue();
      set = true;
    };
    if (sw != std::end(kSwitches)) {
      a.NoValue();
      o.settings.push_back(MakeCommand({"set", ControlSpec(sw->control, "Value"), "True"}));
    } else if (a.Is("--set")) {
      const std::string text = a.Value();
      const auto [name, v] = Assignment(a.Name(), text);
      o.settings.push_back(command({"set", name, v}, a.Name(), text));
    } else if (a.Is("--answer")) {
      const std::string text = a.Value();
      const auto [kind, v] = Assignment(a.Name(), text);
      o.settings.push_back(command({"answer", kind, v}, a.Name(), text));
    } else if (a.Is("--mode") && form.modeOption) {
      o.mode = a.Value();
    } else if (a.Is("--save") && form.saveOptions) {
      flag(o.save);
    } else if (a.Is("--save-to") && form.saveOptions) {
      o.saveTo = a.Value();
    } else if (a.Is("--verbose")) {
      flag(o.verbose);
    } else if (a.Is("--quiet")) {
      flag(o.quiet);
    } else if (a.Is("--interactive")) {
      a.NoValue();
      o.interactive = true;
    } else if (a.Is("--unattended")) {
      a.NoValue();
      o.interactive = false;
    } else {
      a.Unknown();
    }
  }
  if (o.positional.size() != form.positionals) {
    throw workbook::Failure(std::string(form.command) + " takes " + form.positionalWords);
  }
  const std::string& book = o.positional[0];
  CheckRequestRange(o.positional[1]);
  if (book == kStandardInput && o.interactive.value_or(false)) {
    throw workbook::Failure("--interactive needs a workbook file: standard input carries the workbook");
  }
  // The place to save to is checked before anything runs: a run is not to end in a
  // save that cannot be made.
  if (o.save && book == kStandardInput) {
    throw workbook::Failure(
        "--save writes back to WORKBOOK, and standard input is no workbook folder or xlsx file: "
        "give --save-to FOLDER (or FILE.xlsx) to save it");
  }
  if (o.save && !workbook::IsWorkbookFolder(book) && !workbook::IsXlsxPath(book) && !workbook::IsXlsmPath(book)) {
    throw workbook::Failure("--save writes back to WORKBOOK, and " + workbook::QuotedPath(book) +
                            " is no workbook folder or xlsx file: give --save-to FOLDER (or FILE.xlsx) to save a copy");
  }
  if (o.saveTo && *o.saveTo == kStandardInput) {
    throw workbook::Failure(
        "--save-to - : quillary writes no workbook to standard output; give a FOLDER or a "
        "FILE.xlsx to save to");
  }
  if (o.saveTo) workbook::CheckSaveTarget(*o.saveTo);
  if (o.save && (workbook::IsXlsxPath(book) || workbook::IsXlsmPath(book))) {
    workbook::CheckSaveTarget(book, /*overItsSource=*/true);
  }
  return o;
}

std::optional<int> OpenAndSelect(const RangeRequest& request, Session& session, ProgramIo& io) {
  const std::string& book = request.positional[0];
  // A workbook that cannot be read is a bad argument: nothing ran.
  const bool standardInput = book == kStandardInput;
  try {
    if (standardInput) {
      std::ostringstream data;
      data << io.in.rdbuf();
      session.LoadData(std::move(data).str(), "standard input");
    } else {
      session.Load(std::vector<std::filesystem::path>{book});
    }
  } catch (const std::bad_alloc&) {
    io.err << request.program << ": too little memory to load "
           << (standardInput ? "standard input" : workbook::QuotedPath(book))
           << ": the workbook is too large for the memory left\n";
    return kExitFailed;
  } catch (const Error& e) {
    io.err << request.program << ": error " << e.Number() << " in " << e.Source() << ": " << e.Description() << "\n";
    return kExitUsage;
  } catch (const std::exception& e) {
    io.err << request.program << ": " << e.what() << "\n";
    return kExitUsage;
  }
  if (const int status = RunScript(request.settings, session, io.out, io.err, request.program); status != kExitOk) {
    return status;
  }

  // RANGE is the user's word: a sheet or cells the workbook lacks are bad arguments.
  const RequestRange typed = RequestRangeOf(request.positional[1]);
  const std::string& word = typed.word;
  const RangeWord range = SplitRangeWord(word);
  xl::Worksheet* sheet = range.sheet ? FindSheet(session.Book(), *range.sheet) : &session.Book().ActiveSheet();
  std::string fault;
  if (sheet == nullptr) {
    fault = NoSuchSheet(*range.sheet, session.Book(), book == kStandardInput ? "standard input" : book);
  } else {
    try {
      sheet->Range(range.reference);
    } catch (const Error&) {
      fault = NotARange(request.positional[1], *sheet);
    }
  }
  if (!fault.empty()) {
    io.out.flush();
    io.err << request.program << ": " << fault << "\n";
    return kExitUsage;
  }
  // The request does not run: the selection holds nothing it could work on.
  const auto holdsNothing = [&](const std::string& why) {
    io.out.flush();
    if (!why.empty()) io.err << request.program << ": " << why << "\n";
    if (request.save || request.saveTo) {
      io.err << request.program << ": nothing was saved: the request did not run\n";
    }
    return kExitFault;
  };
  std::vector<Command> select;
  if (range.sheet) select.push_back(MakeCommand({"sheet", ToUtf8(*range.sheet)}));
  select.push_back(MakeCommand({"select", word}));
  select.push_back(MakeCommand({"call", "WholeColRow", request.mode.value_or("Null")}));
  if (const int status = RunScript(select, session, io.out, io.err, request.program); status != kExitOk) return status;
  // "1": the trimming stopped, after telling the user why (the columns hold nothing, a
  // merged cell widened them).
  if (session.Control(host::ctl::mail::kResponse).Caption() != u"0") return holdsNothing("");
  if (!typed.firstRows.empty()) {
    // Each area typed from a row on ("A2:A") starts at that row of its trimmed column.
    const xl::Range trimmed = session.App().ActiveWindow()->RangeSelection();
    std::vector<xl::Area> areas(trimmed.AreaList().begin(), trimmed.AreaList().end());
    const long usedEnd = trimmed.Parent().UsedRange().FirstArea().row2;
    for (const auto& [index, firstRow] : typed.firstRows) {
      if (index >= areas.size()) continue;
      xl::Area& area = areas[index];
      area.row1 = std::max(area.row1, firstRow);
      area.row2 = std::min(area.row2, usedEnd);
      if (area.row2 < area.row1) {
        return holdsNothing(workbook::Quoted(request.positional[1]) + " holds nothing from row " +
                            std::to_string(firstRow) + " down");
      }
    }
    xl::Range(trimmed.Parent(), std::move(areas)).Select();
  }
  return std::nullopt;
}

Command RequestCommand(const RangeRequest& request, const std::string& routine) {
  return MakeCommand({"call", routine, request.mode.value_or("Null")});
}

std::vector<Command> SaveCommands(const RangeRequest& request) {
  if (request.saveTo) return {MakeCommand({"save", *request.saveTo})};
  if (request.save) return {MakeCommand({"save", request.positional[0]})};
  return {};
}

int RunRangeRequest(const RangeRequest& request, ProgramIo io, const std::function<int(Session&)>& steps) {
  try {
    // Standard input answers questions only when it is a terminal and not the workbook.
    const bool interactive = request.interactive.value_or(io.inIsTerminal && request.positional[0] != kStandardInput);
    auto session =
        std::make_unique<Session>(io.err, SessionOptionsFor(io, interactive, request.verbose, request.quiet, true));
    const int status = steps(*session);
    io.out.flush();
    io.err.flush();
    const int met = session->RequestsStatus();
    // When the process ends next, the system takes the memory back at once. The session
    // stays reachable from here, so that leak checkers do not report it.
    if (io.exitAfterRun) leftToTheSystem = session.release();
    return WorseStatus(status, met);
  } catch (const std::bad_alloc&) {
    io.out.flush();
    io.err << request.program << ": too little memory: the workbook or the request's work is too large for the "
           << "memory left\n";
    return kExitFailed;
  } catch (const std::exception& e) {
    io.err << request.program << ": " << e.what() << "\n";
    return kExitFailed;
  }
}

std::string RangeRequestOptionsHelp(bool saveOptions) {
  std::string help;
  for (const Switch& sw : kSwitches) {
    help += "  " + std::string(sw.option);
    help += std::string(std::max<std::size_t>(2, 22 - sw.option.size()), ' ') + std::string(sw.help) + " (" +
            ToUtf8(sw.control.name) + ")\n";
  }
  help +=
      "  --set FORM.CONTROL.PROPERTY=VALUE\n"
      "                        sets any control's property, as the \"set\" command\n"
      "  --answer KIND=VALUE   queues an answer (message, break, bigmsg, compare), as the\n"
      "                        \"answer\" command; give it once for each question, in order\n"
      "  --interactive, --unattended, --verbose, --quiet\n"
      "                        as for \"run\"\n";
  if (saveOptions) {
    help +=
        "  --save                saves the workbook back to WORKBOOK afterwards (a workbook\n"
        "                        folder or xlsx file)\n"
        "  --save-to PATH        saves it to PATH instead: a workbook folder (absent, empty\n"
        "                        or a workbook folder), or an xlsx file when PATH ends in\n"
        "                        .xlsx; WORKBOOK stays as it was\n";
  }
  return help;
}

}  // namespace quillary::cli
