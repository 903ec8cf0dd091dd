// The texts of the Item engine's messages that other modules' tests compose their
// expectations from (their words as the user reads them: tests/scenarios/items/limits.qs),
// and those other modules write beside the engine's. None carries a title.
#pragma once

#include "platform/runtime/value.h"

namespace quillary::items::msg {

// A gathering stopped at a limit. `capacity` is the list's Item capacity as digits,
// `mode` the request's mode text.
Text TooManyItemsText(bool ignoreIndex, TextView capacity);
Text LongCellText(TextView mode);
Text LongJoinText(TextView mode);
// The list outgrew the sheet while sorting and counting, with ExpandRanges on or in
// IgnoreIndex# mode.
Text SortLimitText(bool expandRanges, TextView capacity);

// The characters line's tail after the Active Window's length (CharacterLine).
inline constexpr char16_t kCharacters[] = u" Characters.";

// The Duplicates_Summary's title; kReadyToPaste is written after it, over the blanks of
// its header, when the summary is shown for pasting (its first line then reads
// "Duplicates_Summary  (ready to paste)").
inline constexpr char16_t kSummaryTitle[] = u"Duplicates_Summary";
inline constexpr char16_t kReadyToPaste[] = u"  (ready to paste)";

}  // namespace quillary::items::msg
