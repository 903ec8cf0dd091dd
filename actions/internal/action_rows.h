// The rows of the dispatcher's table (actions.cpp): one for each entry of the Action list
// (host::kActionList), in the list's order, saying what the entry runs; and the check,
// made when the build compiles the table, that it has exactly those rows.
#pragma once

#include <cstdint>
#include <span>

#include "actions/internal/run.h"
#include "host/modes.h"
#include "host/routines.h"
#include "host/state.h"

namespace quillary::actions::internal {

// One entry of the Action list: what it runs, one of the action run before the run's
// set-up, the action run inline, or the routine it is handed over to (behind the
// workbook-protection guard for the actions that add a worksheet).
enum class Runs : std::uint8_t { kNothing, kBeforeSetUp, kInline, kHandOver };
struct ActionRow {
  host::ModeId mode = host::ModeId::kOther;
  Runs runs = Runs::kNothing;
  void (*beforeSetUp)(host::State&) = nullptr;
  void (*inlineAction)(ActionRun&) = nullptr;
  host::Routines::Routine host::Routines::*routine = nullptr;
  const char* routineName = nullptr;
  bool addsSheet = false;
};

// A row that runs `action` before the run's values are set up.
constexpr ActionRow BeforeSetUp(host::ModeId mode, void (*action)(host::State&)) {
  return {.mode = mode, .runs = Runs::kBeforeSetUp, .beforeSetUp = action};
}
// A row that runs `action` on the run.
constexpr ActionRow Inline(host::ModeId mode, void (*action)(ActionRun&)) {
  return {.mode = mode, .runs = Runs::kInline, .inlineAction = action};
}
// A row handed over to the routine in `slot`, named `name` when the slot is empty.
enum class AddsSheet : bool { kNo, kYes };
constexpr ActionRow HandOver(host::ModeId mode, host::Routines::Routine host::Routines::*slot, const char* name,
                             AddsSheet addsSheet = AddsSheet::kNo) {
  return {.mode = mode,
          .runs = Runs::kHandOver,
          .routine = slot,
          .routineName = name,
          .addsSheet = addsSheet == AddsSheet::kYes};
}

// True when `rows` are the entries of `list` in its order, each row running something (a
// routine handed over to with its name): an entry without its row, a row for no entry,
// and two rows out of order are all refused.
constexpr bool RowsFollowList(std::span<const ActionRow> rows, std::span<const host::ModeId> list) {
  if (rows.size() != list.size()) return false;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const ActionRow& row = rows[i];
    if (row.mode != list[i]) return false;
    if (row.runs == Runs::kNothing) return false;
    if (row.runs == Runs::kHandOver && (row.routine == nullptr || row.routineName == nullptr)) return false;
  }
  return true;
}

}  // namespace quillary::actions::internal
