// The Query form's text edits: a new search text starts a fresh search from the active
// cell; a new replacement text is cleaned and kept.
#include "platform/runtime/error.h"
#include "platform/runtime/vba.h"
#include "query/internal/form.h"
#include "query/internal/memory.h"
#include "query/internal/search.h"
#include "query/query.h"

namespace quillary::query {

using host::State;
namespace ctl = host::ctl;

void TextBox1Change(State& s) {
  ErrorTrail("TextBox1Change", [&] {
    QueryMemory& q = MemoryOf(s);
    forms::Control& lamp = s.Control(ctl::query::kLamp);
    // During the duplicates walk, the search position and state are left alone.
    if (q.DupsWalkMode) {
      // The lamp stays on while the active cell holds the listed name.
      if (!q.DupsListAnchor) Raise(err::kObjectNotSet, err::kObjectNotSetText);
      // Reads the name column of the row that the walk's next step shows; if that name doesn't
      // match, the lamp keeps its current colour.
      const Text listed = CellString(q.DupsListAnchor->Offset(q.DupsListRow, 2).Value());
      if (CellString(ActiveCell(s).Value()) == listed) lamp.SetBackColor(kLampOn);
    } else {
      lamp.SetBackColor(kLampOff);
    }
    // Any edit of the search text disables Replace.
    s.Control(ctl::query::kReplaceButton).SetEnabled(false);
    forms::Control& box1 = s.Control(ctl::query::kTextbox1);
    if (!q.DupsWalkMode) {
      const Text text = box1.Text();
      // Drops a trailing CR LF, such as one left by Enter.
      if (text.ends_with(u"\r\n")) box1.SetValue(WithoutTrailingLineBreak(text));
      const xl::Range areas = q.QuerySearchArea ? *q.QuerySearchArea : Selection(s);
      // Start and Cursor both take the active cell's place in the kept search area or in the
      // selection, so the new pass begins and ends there.
      q.Start = Locate(areas, ActiveCell(s));
      q.Cursor = q.Start;
      q.SearchState = search_state::kNew;
    }
    // Clearing these makes the next hit count as 1 of a fresh pass.
    q.SearchAbort = false;
    q.QueryPassEnded = false;
    q.QueryHitCount = 0;
    q.QueryHitCountSaved = 0;
    // Trimming is skipped in IgnoreIndex mode.
    if (!s.request.IgnoreIndexMode) box1.SetValue(vba::Trim(box1.Text()));
    s.Control(ctl::query::kLabel5).SetCaption(u"");
  });
}

void TextBox2Change(State& s) {
  ErrorTrail("TextBox2Change", [&] {
    forms::Control& box2 = s.Control(ctl::query::kTextbox2);
    // Changes to a disabled box are ignored.
    if (!box2.Enabled()) return;
    QueryMemory& q = MemoryOf(s);
    q.ReplaceText = vba::Trim(WithoutTrailingLineBreak(box2.Text()));
    // One leading comma is dropped after trimming, so " ,abc" becomes "abc".
    if (q.ReplaceText.starts_with(u',')) q.ReplaceText.erase(0, 1);
    box2.SetValue(q.ReplaceText);
    forms::Control& replace = s.Control(ctl::query::kReplaceButton);
    // Replace becomes the default button only if it is already enabled.
    if (replace.Enabled()) replace.SetDefault(true);
  });
}

}  // namespace quillary::query
