// The modes: every mode text the host sends (or an action sets) as vbaMode, defined
// once, and the traits the routines test on the mode, worked out once whenever the mode
// is set.
//
// The host sends the Action list's texts as they appear in its list and its buttons'
// modes ("Null" for a plain press of a main-form button). Texts are compared exactly and
// case-sensitively: "Wrap Text||  Clear" has two blanks after "||", "Columns|| Justify
// Right" one, and a text with another number of blanks is no mode of the component.
#pragma once

#include <array>
#include <cstdint>

#include "platform/runtime/value.h"

namespace quillary::host {

// Every mode, each once: its name in ModeId and its text. The enum, the texts of
// ModeText and ModeOf and the Action list (kActionList) are all made from these lists.
//
// The buttons' modes and those the drivers set for themselves: "Null" is a plain press
// of a main-form button; "Paste_V" and "Paste_>" run the block engine, results written
// downward or to the right; with "expand_ref" Get/Try expands the Active Window's
// references; "ShutDown" says the host is closing.
#define QUILLARY_BUTTON_MODES(X)        \
  X(kNull, u"Null")                     \
  X(kPasteV, u"Paste_V")                \
  X(kPasteRight, u"Paste_>")            \
  X(kSubtractButton, u"SubtractButton") \
  X(kExpandRef, u"expand_ref")          \
  X(kPreExpandRef, u"PreExpand_Ref")    \
  X(kShutDown, u"ShutDown")

// The Action list, in the order of the list. A new entry needs its row in the
// dispatcher's table too (actions/actions.cpp), which the build checks against this list.
#define QUILLARY_ACTION_LIST(X)                           \
  X(kClearActiveWindow, u"Clear Active Window")           \
  X(kCommentsRePosition, u"Comments: Re-Position")        \
  X(kWrapTextClear, u"Wrap Text||  Clear")                \
  X(kPasteSafeToCursor, u"Paste Safe To Cursor")          \
  X(kPaintTableFormat, u"PAINT TABLE Format")             \
  X(kCompare2, u"COMPARE 2/Uniques")                      \
  X(kPrefixSet, u"Prefix||  Set")                         \
  X(kPrefixClear, u"Prefix||  Clear")                     \
  X(kPrefixAfterHyphenClear, u"Prefix|| AfterHyphen Clr") \
  X(kCommaSpaceClear, u"Comma Space||  Clear")            \
  X(kCommaSpaceSet, u"Comma Space||  Set")                \
  X(kCaseUpper, u"Case||  Upper")                         \
  X(kCaseLower, u"Case||  Lower")                         \
  X(kCaseProper, u"Case||  Proper")                       \
  X(kNumberValues, u"NUMBER Values")                      \
  X(kHyperlinkExtract, u"Hyperlink|| Extract")            \
  X(kHyperlinkReplaceWith, u"Hyperlink|| ReplaceWith")    \
  X(kColumnsJustifyRight, u"Columns|| Justify Right")     \
  X(kColumnsJustifyLeft, u"Columns|| Justify Left")       \
  X(kWrapTextFirmReveal, u"WrapTextFirm/ Reveal")         \
  X(kSubtractDisplayV, u"Subtract Display V")             \
  X(kSubtractDisplayRight, u"Subtract Display >")         \
  X(kLastWordFirst, u"LastWord First w/Filter")           \
  X(kNetlistConvert, u"Netlist Cnvrt:Telesis")            \
  X(kReduceRowsToOne, u"REDUCE Rows to One")              \
  X(kExpandRowToMany, u"EXPAND Row to Many")

// Texts of the Action list's vocabulary that no action is bound to: they are modes, and
// the dispatcher does nothing on them.
#define QUILLARY_UNBOUND_ACTION_TEXTS(X)            \
  X(kTools, u"Tools")                               \
  X(kTextConverterImport, u"Text Converter/Import") \
  X(kAlignTopSet, u"AlignTop: Set")                 \
  X(kBordersClear, u"Borders||  Clear")             \
  X(kBordersSet, u"Borders||  Set")                 \
  X(kWrapTextSet, u"Wrap Text||  Set")

// kOther is a text the component does not know (it runs nothing on it).
#define QUILLARY_MODE_NAME(name, text) name,
enum class ModeId : std::uint8_t {
  kOther,
  QUILLARY_BUTTON_MODES(QUILLARY_MODE_NAME)          //
  QUILLARY_ACTION_LIST(QUILLARY_MODE_NAME)           //
  QUILLARY_UNBOUND_ACTION_TEXTS(QUILLARY_MODE_NAME)  //
};
#undef QUILLARY_MODE_NAME

// The entries of the Action list, in the order of the list.
#define QUILLARY_MODE_ID(name, text) ModeId::name,
inline constexpr std::array kActionList{QUILLARY_ACTION_LIST(QUILLARY_MODE_ID)};
#undef QUILLARY_MODE_ID

// The text of a mode ("Paste_V", "COMPARE 2/Uniques"); "" for kOther.
TextView ModeText(ModeId id);
// The mode of a text; kOther when the text is none of the modes.
ModeId ModeOf(TextView text);

// What the routines ask of the mode.
struct ModeTraits {
  // The block engine writes beside each block: downward ("Paste_V") or to the right
  // ("Paste_>").
  bool pasteDownward = false;
  bool pasteRight = false;
  // "Subtract Display V" or "Subtract Display >".
  bool subtractDisplay = false;
  // The block engine's geometry: a block the size of the selection's first area that
  // steps down by its own height ("Paste_V", "Subtract Display V"), or one row of that
  // area at a time ("Paste_>", "Subtract Display >"). Other modes take the whole
  // selection as one block.
  bool blocksDownward = false;
  bool blocksByRow = false;
  // The status bar belongs to the drivers (the two paste modes and Subtract Display):
  // the Item routines' progress polls the break key there but writes no text.
  bool quietStatusBar = false;
  // "COMPARE 2/Uniques": two selections or two collected lists compared.
  bool compareTwo = false;
  // "EXPAND Row to Many" and "REDUCE Rows to One": the row actions that read a bold
  // marker cell from a second selection area.
  bool rowAction = false;
  // A subtraction rebuilds the list from its survivors even when it removed nothing
  // from a plain list (COMPARE 2, Subtract Display, REDUCE Rows to One).
  bool subtractRebuildsList = false;
  // A subtraction always answers "go on", whatever it left (plain presses and the two
  // paste modes).
  bool subtractGoesOn = false;
};

// The mode of the running request (vbaMode): its text as the host or an action set it,
// which mode it is, and its traits.
class Mode {
 public:
  // No mode yet: the empty text.
  Mode() = default;
  explicit Mode(quillary::Text text) { Set(std::move(text)); }

  void Set(quillary::Text text);

  const quillary::Text& Text() const { return text_; }
  ModeId Id() const { return id_; }
  bool Is(ModeId id) const { return id_ == id; }
  const ModeTraits& Traits() const { return traits_; }

 private:
  quillary::Text text_;
  ModeId id_ = ModeId::kOther;
  ModeTraits traits_;
};

}  // namespace quillary::host
