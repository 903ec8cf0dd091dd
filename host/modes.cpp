/*
 * Builds one table of every mode's id and text from the three mode lists of modes.h and looks it
 * up both ways by a linear scan. Mode::Set stores a text, finds its id and works out its traits
 * once, so routines test flags rather than texts.
 */
#include "host/modes.h"

#include <array>

namespace quillary::host {

namespace {

struct ModeEntry {
  ModeId id;
  const char16_t* text;
};

// Each X(name, text) becomes one ModeEntry in list order, the array's size deduced from them;
// kOther has no entry, so ModeText gives it the empty view.
#define QUILLARY_MODE_ENTRY(name, text) ModeEntry{ModeId::name, text},
constexpr std::array kModes{QUILLARY_BUTTON_MODES(QUILLARY_MODE_ENTRY) QUILLARY_ACTION_LIST(QUILLARY_MODE_ENTRY)
                                QUILLARY_UNBOUND_ACTION_TEXTS(QUILLARY_MODE_ENTRY)};
#undef QUILLARY_MODE_ENTRY

// Each flag follows from the id alone: kPasteV sets pasteDownward, blocksDownward, quietStatusBar
// and subtractGoesOn; kNull sets only subtractGoesOn.
ModeTraits TraitsOf(ModeId id) {
  ModeTraits t;
  t.pasteDownward = id == ModeId::kPasteV;
  t.pasteRight = id == ModeId::kPasteRight;
  t.subtractDisplay = id == ModeId::kSubtractDisplayV || id == ModeId::kSubtractDisplayRight;
  t.blocksDownward = id == ModeId::kPasteV || id == ModeId::kSubtractDisplayV;
  t.blocksByRow = id == ModeId::kPasteRight || id == ModeId::kSubtractDisplayRight;
  t.quietStatusBar = t.pasteDownward || t.pasteRight || t.subtractDisplay;
  t.compareTwo = id == ModeId::kCompare2;
  t.rowAction = id == ModeId::kExpandRowToMany || id == ModeId::kReduceRowsToOne;
  t.subtractRebuildsList = t.compareTwo || t.subtractDisplay || id == ModeId::kReduceRowsToOne;
  t.subtractGoesOn = id == ModeId::kNull || t.pasteDownward || t.pasteRight;
  return t;
}

}  // namespace

TextView ModeText(ModeId id) {
  for (const ModeEntry& m : kModes) {
    if (m.id == id) return m.text;
  }
  return {};
}

ModeId ModeOf(TextView text) {
  for (const ModeEntry& m : kModes) {
    if (text == m.text) return m.id;
  }
  return ModeId::kOther;
}

void Mode::Set(quillary::Text text) {
  text_ = std::move(text);
  // The id is read from text_ because text has been moved from, and the traits need the id, so the
  // order is fixed.
  id_ = ModeOf(text_);
  traits_ = TraitsOf(id_);
}

}  // namespace quillary::host
