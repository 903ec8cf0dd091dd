// A Get/Try's fault as the person reading standard error can act on it: the fault in
// words, the Item, and every cell involved, so that both cells of a duplicate can be
// found without stepping through the fault locator.
//
// In IgnoreIndex# mode with Sort, the duplicates are those of the duplicates list that
// the component keeps on its working sheet for its duplicates walk: every duplicated
// Item with the cells it is in. Otherwise the fault names one Item (the duplicated one
// in CountIndex# mode, where the count stops at the first duplicate, or the one that
// broke the grammar), and its cells are those of the selection that hold it, as the
// fault locator finds them (hidden cells passed over).
#pragma once

#include <iosfwd>
#include <optional>
#include <string_view>

#include "platform/excel/excel.h"
#include "platform/runtime/value.h"

namespace quillary::cli {

class Session;

// A fault as the host sees it: a request (other than the host's own opening of the
// Query) opened the Query form as the fault locator or the duplicates walk. What it
// shows is read off the forms at that moment, as the user sees it, so that the same
// holds when the component runs in the in-process server.
struct ShownFault {
  // The fault in words, as the main form's message label shows it ("Duplicate").
  Text fault;
  // The Item the Query form opened on.
  Text item;
  // The Item mode (the main form's CheckBox1), and Sort (its CheckBox3).
  bool ignoreIndex = false;
  bool sort = false;
  // The selection the request ran on.
  std::optional<xl::Range> selection;
};

// Writes the report of `fault` after `lead`: one line and then one line for each Item
// or cell.
void WriteFaultReport(Session& session, const ShownFault& fault, std::ostream& out, std::string_view lead);

}  // namespace quillary::cli
