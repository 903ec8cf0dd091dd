// The texts of the block engine that other modules read too: the question a host must
// know by its words, and the main form's captions that Get/Try writes as the engine does.
#pragma once

namespace quillary::blocks::msg {

// The writer's question in TRAVEL when the block below the one just written is empty
// (after the title "( mode ): "): OK goes on down the sheet, Cancel ends the run there.
inline constexpr char16_t kContinueDownward[] = u"OK to continue processing downward?";

// The big message form's buttons while it asks TRAVEL or ONCE (Subtract Display asks it
// too).
inline constexpr char16_t kOnceButton[] = u"Once";
inline constexpr char16_t kTravelButton[] = u"Travel";

// The count label's caption before the count, in CountIndex# and in IgnoreIndex#, and
// the command bar's before it.
inline constexpr char16_t kCountCaption[] = u"Count = ";
inline constexpr char16_t kIgnoreIndexCountCaption[] = u" IgnrIndex  Count = ";
inline constexpr char16_t kBarCount[] = u"Cnt= ";

// The characters line's tail after the Active Window's length when the result takes
// more than one cell, and the message line on a protected sheet.
inline constexpr char16_t kCharsNoSingleCell[] = u" Chars. Can't single cell paste.";
inline constexpr char16_t kSheetProtectedLimits[] = u"Worksheet is Protected. ClipBrd and Actions are Limited.";

// The message line's hint when a result is too long for one cell: with ExpandRanges on,
// in IgnoreIndex#, in CountIndex#.
inline constexpr char16_t kHintExpandRanges[] = u"Try w/o Expand Ranges and/or Cell^Col. Rmv spcs.";
inline constexpr char16_t kHintIgnoreIndex[] = u"Try PasteDsplyToCursor and/or Cell^Col. Rmv spcs.";
inline constexpr char16_t kHintCountIndex[] = u"Try using IgnoreIndex# and/or Cell^Col. Rmv spcs.";

}  // namespace quillary::blocks::msg
