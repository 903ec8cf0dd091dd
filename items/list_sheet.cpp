/*
 * Holds the working-sheet list helpers: finding a list by its anchor, counting and sorting its
 * Item rows, reading a column a block at a time, and writing rows back in one store. Short Items
 * are found with a whole-value Find. An Item whose escaped text is longer than kFindLimit is found
 * through LongItemIndex, which maps keys to rows, builds that map on its first lookup and keeps it
 * current through Refresh. DistinctColumn needs Advance before each piece and Add for each name;
 * it holds the names in a hash and writes them to the sheet once, in Write.
 */
#include "items/list_sheet.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "host/working_sheet.h"
#include "items/fault_codes.h"
#include "items/internal/messages.h"
#include "platform/runtime/chars.h"
#include "platform/runtime/error.h"
#include "platform/runtime/text_order.h"
#include "platform/runtime/vba.h"

namespace quillary::items {

xl::Worksheet& WorkSheet(host::State& s) { return s.ActiveBook().Worksheets().Item(host::kHiddenWorkSht); }

xl::Range ListAnchor(host::State& s, TextView listName) { return WorkSheet(s).Range(listName); }

Text OtherList(TextView listName) { return listName == host::kList1 ? Text(host::kList2) : Text(host::kList1); }

// Example: anchor in row 1, Items in rows 2 to 6; row 2 and row 3 are filled, End(xlDown) reaches
// row 6, and 6 - 1 gives 5. The two checks come first because End(xlDown) from a cell with an
// empty cell below jumps past the gap.
std::int64_t ColumnCount(const xl::Range& anchor, long colOffset) {
  const xl::Range first = anchor.Offset(1, colOffset);
  if (first.Value().IsEmpty()) return 0;
  if (first.Offset(1, 0).Value().IsEmpty()) return 1;
  return first.End(xl::xlDown).Row() - 1;
}

// Only Error is caught; any other exception leaves the sort as it was thrown.
bool SortIgnoringErrors(const xl::Range& block, const xl::SortArgs& args) {
  try {
    block.Sort(args);
  } catch (const Error&) {
    return false;
  }
  return true;
}

bool SortItemRows(const xl::Range& anchor, bool ignoreIndex, bool matchCase) {
  // An empty row offset 2 means at most one row, which is already in order.
  if (anchor.Offset(2, kItemText).Value().IsEmpty()) return true;
  const auto last = static_cast<long>(ColumnCount(anchor, kItemText));
  // The block starts at OrderNum (+0) in IgnoreIndex#, else at CellAddr (+1) so the DistinctItem
  // column keeps its order; it ends at Prefix2 (+5), so the side columns are not moved.
  const xl::Range block =
      anchor.Parent().Range(anchor.Offset(1, ignoreIndex ? kOrderNum : kCellAddr), anchor.Offset(last, kPrefix2));
  const xl::Range key1 = anchor.Offset(1, kItemText);
  const xl::Range key2 = anchor.Offset(1, kIndexNum1);
  return SortIgnoringErrors(block, {.Key1 = &key1,
                                    .Order1 = xl::xlAscending,
                                    .Key2 = &key2,
                                    .Order2 = xl::xlAscending,
                                    .Header = xl::xlNo,
                                    .MatchCase = matchCase,
                                    .Orientation = xl::xlTopToBottom});
}

Text CellText(const xl::Range& cell) { return ValueText(cell.Value()); }

Text ValueText(const Variant& value) {
  if (value.IsError()) return CellErrorText(value.AsError());
  return vba::CStr(value);
}

TextView TextOf(const Variant& value, Text& scratch) {
  // A text is viewed where it stands, with no copy; scratch is used only for other values.
  if (value.IsText()) return value.AsText();
  scratch = ValueText(value);
  return scratch;
}

bool SameItem(TextView a, TextView b, int compare) {
  // Equal units are compared as bytes: TextView's own == goes a character at a time.
  const bool equal =
      a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(char16_t)) == 0);
  return equal || vba::StrComp(a, b, compare) == 0;
}

ColumnReader::ColumnReader(const xl::Range& anchor, long colOffset, std::int64_t rows)
    : anchor_(anchor), col_(colOffset), rows_(rows) {}

const Variant& ColumnReader::At(std::int64_t i) {
  // from_ is 0 until the first read, since row offsets start at 1. Example with rows_ 10000: At(1)
  // reads 1 to 4096, At(4097) reads 4097 to 8192, and At(8193) reads 8193 to 10000 because last is
  // clamped to rows_.
  if (from_ == 0 || i < from_ || i >= from_ + kBlockRows) {
    from_ = i;
    const std::int64_t last = std::min(rows_, i + kBlockRows - 1);
    anchor_.Parent()
        .Range(anchor_.Offset(static_cast<long>(i), col_), anchor_.Offset(static_cast<long>(last), col_))
        .Values(block_);
  }
  return block_[static_cast<std::size_t>(i - from_)];
}

std::size_t ColumnBlock::AddRow() {
  // values_ only grows, so after Write resets rows_, the Variants past the block keep their text
  // buffers for the next fill.
  if (values_.size() < (rows_ + 1) * columns_) values_.resize((rows_ + 1) * columns_);
  return rows_++;
}

void ColumnBlock::Typed(std::size_t row, long column, Variant typed) {
  // The slot is emptied so the bulk store writes nothing there; the typed value is set afterwards.
  At(row, column) = Variant();
  typed_.push_back({row, column, std::move(typed)});
}

void ColumnBlock::Write(const xl::Range& first) {
  if (rows_ == 0) return;
  const auto rows = static_cast<long>(rows_);
  first.Parent()
      .Range(first, first.Offset(rows - 1, static_cast<long>(columns_) - 1))
      .StoreValues(std::span<const Variant>(values_.data(), rows_ * columns_));
  // This runs after the bulk store, or the store would overwrite the typed cells.
  for (TypedCell& cell : typed_) first.Offset(static_cast<long>(cell.row), cell.column).SetValue(cell.value);
  typed_.clear();
  rows_ = 0;
}

Variant TextEntry(TextView text) {
  Text value;
  value.reserve(text.size() + 1);
  value += u'\'';
  value += text;
  return Variant(std::move(value));
}

void PutTextEntry(Variant& value, TextView text) {
  Text& entry = value.ResetText();
  entry += u'\'';
  entry += text;
}

void WriteText(const xl::Range& cell, TextView text) { cell.SetValue(TextEntry(text)); }

void WriteValue(const xl::Range& cell, const Variant& value) {
  if (value.IsText()) {
    WriteText(cell, value.AsText());
  } else {
    cell.SetValue(value);
  }
}

std::int64_t ItemCapacity(const xl::Worksheet& sheet) { return std::int64_t{sheet.RowsCount()} - 3; }

namespace {

bool IsFindWildcard(char16_t c) { return c == u'~' || c == u'*' || c == u'?'; }

}  // namespace

// Each wildcard gets one "~" before it: the same as replacing "~", then "*", then "?",
// as the "~" a replacement adds is none of the characters replaced after it.
Text EscapeFindText(TextView text) {
  Text escaped;
  // One allocation: the length is counted first. Example: "a*b" becomes "a~*b", length 4.
  escaped.reserve(EscapedLength(text));
  for (const char16_t c : text) {
    if (IsFindWildcard(c)) escaped.push_back(u'~');
    escaped.push_back(c);
  }
  return escaped;
}

std::size_t EscapedLength(TextView text) {
  // Example: "a~?" has 3 characters and 2 wildcards, so 5.
  return text.size() + static_cast<std::size_t>(std::count_if(text.begin(), text.end(), IsFindWildcard));
}

Text WildcardsIn(TextView text) {
  Text found;
  // Example: "x?*" gives "*?", in this loop's order and not the text's.
  for (char16_t c : {u'~', u'*', u'?'}) {
    if (text.find(c) != TextView::npos) found.push_back(c);
  }
  return found;
}

namespace {

// How many characters of a long text its part-match search takes: those whose escaped
// form fits in kFindLimit characters (an escape is not split: a "~" alone at the end
// would stand for a "~" of the cell; nor is a surrogate pair).
std::size_t SearchedPrefixLength(TextView text) {
  std::size_t length = 0;
  std::size_t escaped = 0;
  while (length < text.size()) {
    // Example: 300 characters with "*" at index 253. After 253 characters escaped is 253; the "*"
    // would make it 255, over 254, so length stays 253.
    escaped += IsFindWildcard(text[length]) ? 2 : 1;
    if (escaped > kFindLimit) break;
    ++length;
  }
  return chars::SplitsPair(text, length) ? length - 1 : length;
}

}  // namespace

LongItemIndex::LongItemIndex(const xl::Range& within, bool prefixMatchCase, int compareMode)
    : within_(within), prefixMatchCase_(prefixMatchCase), compareMode_(compareMode) {
  // Only the binary and text compares are accepted; any other mode raises Error 5.
  if (compareMode != host::kBinaryCompare && compareMode != host::kTextCompare) {
    Raise(err::kInvalidCall, "Invalid procedure call or argument");
  }
}

// Texts that match have the same key: the text itself for the binary compare; for the
// text compare the text case-folded, or with its searched prefix kept as it is when the
// prefix is matched with case.
Text LongItemIndex::Key(TextView text) const {
  if (compareMode_ == host::kBinaryCompare) return Text(text);
  // With prefixMatchCase the prefix keeps its case, as a case-matched part Find would. Texts
  // differing in case only past the prefix then share a key; texts differing in case inside it do
  // not.
  if (!prefixMatchCase_) return text_order::Fold(text);
  const std::size_t prefix = SearchedPrefixLength(text);
  Text key(text.substr(0, prefix));
  key += text_order::Fold(text.substr(prefix));
  return key;
}

void LongItemIndex::Add(long row, TextView text) {
  // Texts that fit a whole-value Find are left to Find and not indexed.
  if (EscapedLength(text) <= kFindLimit) return;
  const auto entry = rowsByKey_.try_emplace(Key(text)).first;
  entry->second.insert(row);
  // The pointer is to the map's key, which stays at one address across rehashes until its entry is
  // erased.
  keyOfRow_[row] = &entry->first;
}

void LongItemIndex::Remove(long row) {
  const auto held = keyOfRow_.find(row);
  if (held == keyOfRow_.end()) return;
  // The key is looked up through the pointer before the row's entry is dropped. An emptied set is
  // erased, so every key left has a row.
  const auto entry = rowsByKey_.find(*held->second);
  keyOfRow_.erase(held);
  entry->second.erase(row);
  if (entry->second.empty()) rowsByKey_.erase(entry);
}

// Visits the filled cells of the column only, hopping over gaps with End(xlDown).
void LongItemIndex::Build() {
  // Set first, so a Refresh during or after the walk keeps the index current.
  built_ = true;
  const xl::Area& area = within_.FirstArea();
  xl::Worksheet& sheet = within_.Parent();
  long row = area.row1;
  while (row <= area.row2) {
    const xl::Range cell = sheet.Cells(row, area.col1);
    if (!cell.Value().IsEmpty()) Add(row, CellText(cell));
    if (row == area.row2) break;
    const xl::Range below = cell.Offset(1, 0);
    // Only the first area's first column is walked. End(xlDown) may land past row2, which ends the
    // loop.
    row = below.Value().IsEmpty() ? below.End(xl::xlDown).Row() : row + 1;
  }
}

std::optional<long> LongItemIndex::FirstRow(TextView item) {
  if (!built_) Build();
  const auto entry = rowsByKey_.find(Key(item));
  if (entry == rowsByKey_.end()) return std::nullopt;
  const std::set<long>& rows = entry->second;
  // The first row below the range's top cell, else the lowest row, which is the top cell itself.
  // Example: rows {2, 5, 9} with top row 2 give 5; rows {2} give 2.
  const auto below = rows.upper_bound(within_.Row());
  return below != rows.end() ? *below : *rows.begin();
}

void LongItemIndex::Refresh(const xl::Range& cell) {
  // Before Build there is nothing to update: Build reads the cells as they then stand.
  if (!built_) return;
  Remove(cell.Row());
  if (!cell.Value().IsEmpty()) Add(cell.Row(), CellText(cell));
}

std::optional<xl::Range> FindItem(LongItemIndex& longItems, TextView item, bool matchCase) {
  const xl::Range& within = longItems.Within();
  if (EscapedLength(item) <= kFindLimit) {
    return within.Find({.What = EscapeFindText(item),
                        .LookIn = xl::xlValues,
                        .LookAt = xl::xlWhole,
                        .SearchOrder = xl::xlByColumns,
                        .SearchDirection = xl::xlNext,
                        .MatchCase = matchCase});
  }
  // The search by the first characters, on one cell: it leaves the remembered options
  // (and meets any failure of Find) as the search of the whole column did.
  within.Cells(1, 1).Find({.What = EscapeFindText(item.substr(0, SearchedPrefixLength(item))),
                           .LookIn = xl::xlValues,
                           .LookAt = xl::xlPart,
                           .SearchOrder = xl::xlByColumns,
                           .SearchDirection = xl::xlNext,
                           .MatchCase = longItems.PrefixMatchCase()});
  const std::optional<long> row = longItems.FirstRow(item);
  if (!row) return std::nullopt;
  return within.Parent().Cells(*row, within.Column());
}

DistinctColumn::DistinctColumn(host::State& s, const xl::Range& anchor) : s_(s), anchor_(anchor) {}

void DistinctColumn::Advance() {
  // lastFound_ reaches row_ only when the last name was new at row_. Example: "A" is added at 1
  // and Advance moves to 2. A repeated "A" leaves lastFound_ at 1, so the next Advance stays at 2
  // and the next name overwrites it. Repeated Advances with no Add do not skip rows.
  if (lastFound_ >= row_) {
    ++row_;
    lastEntered_ = false;
  }
}

ItemFaultCode DistinctColumn::Add(TextView name) {
  if (const std::size_t escapedLength = EscapedLength(name); escapedLength > kFindLimit) {
    if (const Text wildcards = WildcardsIn(name); !wildcards.empty()) {
      // The faulting name is held as the pending entry but kept out of the hash; lastFound_ is not
      // changed.
      last_.assign(name);
      lastEntered_ = true;
      s_.request.FaultMsg = msg::LongWildcardFault(wildcards, escapedLength);
      return fault::kLongWildcard;
    }
  }
  auto entry = rowOf_.find(name);
  const bool added = entry == rowOf_.end();
  if (added) {
    // A new name takes row_; kept_ points at the map's key, which stays put.
    entry = rowOf_.emplace(Text(name), row_).first;
    kept_.push_back(&entry->first);
    lastEntered_ = false;
  } else {
    last_.assign(name);
    lastEntered_ = true;
  }
  lastFound_ = entry->second;
  return fault::kNone;
}

void DistinctColumn::Write(bool dropRepeated) {
  const bool withLast = lastEntered_ && !dropRepeated;
  // The pending repeated name, when kept, is one row after every kept name.
  const std::size_t rows = kept_.size() + (withLast ? 1 : 0);
  ColumnBlock block(1);
  for (std::size_t i = 0; i < rows; ++i) {
    block.At(block.AddRow(), 0).ResetText().assign(i < kept_.size() ? *kept_[i] : last_);
    if (block.Rows() == static_cast<std::size_t>(kBlockRows) || i + 1 == rows) {
      // Flushes every kBlockRows rows and at the end. Example: i = 4095 with 4096 rows gives
      // offset 1; i = 8191 gives offset 4097.
      block.Write(anchor_.Offset(static_cast<long>(i + 2 - block.Rows()), kDistinctItem));
    }
  }
}

void NumberOrderColumn(const xl::Range& anchor, std::int64_t written) {
  xl::Worksheet& sheet = anchor.Parent();
  const xl::Range first = anchor.Offset(1, kOrderNum);
  first.SetValue(1.0);
  // Example: written 5 in rows 2 to 6 gives 1, 2, and AutoFill over rows 2 to 6 extends them to 5.
  if (written >= 2) anchor.Offset(2, kOrderNum).SetValue(2.0);
  if (written >= 3) {
    const long last = anchor.Offset(1, kItemText).End(xl::xlDown).Row();
    sheet.Range(first, anchor.Offset(2, kOrderNum)).AutoFill(sheet.Range(first, sheet.Cells(last, first.Column())));
  }
}

void ResetFindOptions(const xl::Range& anchor) {
  const Variant saved = anchor.Value();
  // Emptying the cell first lets a Find for an empty text run on it.
  anchor.SetValue(Text());
  anchor.Find({.What = Text(),
               .LookIn = xl::xlValues,
               .LookAt = xl::xlPart,
               .SearchOrder = xl::xlByColumns,
               .SearchDirection = xl::xlNext,
               .MatchCase = false});
  // WriteValue writes a saved text back with its apostrophe, so the cell keeps it as text.
  WriteValue(anchor, saved);
}

}  // namespace quillary::items
