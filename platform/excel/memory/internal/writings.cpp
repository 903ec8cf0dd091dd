/*
 * Keeps each row's cell writing as an entry holding the row, a start offset into one shared
 * char16_t buffer and a length word that also carries the quoted and dropped flags; empty writings
 * on consecutive rows fold into runs, keyed by first row in an ordered map. Entries are appended
 * in row order when possible; an out-of-order append clears inOrder_, and Settle sorts before any
 * binary search. Dropping only flags an entry and counts it, and Compact rewrites the entries and
 * characters once enough are dropped. Move renumbers rows and turns moved runs back into single
 * entries, leaving them unsorted.
 */
#include "platform/excel/memory/internal/writings.h"

#include <algorithm>
#include <iterator>
#include <limits>

namespace quillary::xl::memory::internal {

void Writings::Keep(long row, const CellWriting& writing) {
  Drop(row, row);  // the writing the row had
  const std::size_t length = writing.text.size();
  // A writing whose length does not fit the length bits, or whose characters would push offsets
  // past 32 bits, is not kept at all, so the row reads as having none.
  if (length > kLengthMask || chars_.size() + length > std::numeric_limits<std::uint32_t>::max()) return;
  const auto r = static_cast<std::uint32_t>(row);
  // An empty writing beside a run of the same quoting extends that run instead of taking an entry.
  if (length == 0 && JoinRun(r, writing.quoted)) return;
  const Entry entry{r, static_cast<std::uint32_t>(chars_.size()),
                    static_cast<std::uint32_t>(length) | (writing.quoted ? kQuoted : 0)};
  if (entries_.empty() || entries_.back().row < r) {
    entries_.push_back(entry);
  } else {
    // A row kept again (a load keeps a cell's writing again once it stored more of the
    // cell) takes the place of its dropped entry, so that the entries stay in order.
    Settle();
    auto it = std::lower_bound(entries_.begin(), entries_.end(), r,
                               [](const Entry& e, std::uint32_t at) { return e.row < at; });
    // The Drop above flagged every entry of this row, so one found here is dropped; overwriting it
    // makes it live again, hence the count goes down.
    if (it != entries_.end() && it->row == r) {
      *it = entry;  // dropped, as the row's writings are
      --dropped_;
    } else {
      entries_.push_back(entry);
      inOrder_ = false;
    }
  }
  chars_.append(writing.text);
  // Checked after the append, since GatherRun looks only at the newest entries.
  if (length == 0) GatherRun();
}

// For example, with a run over rows 5..7, row 8 of the same quoting makes it 5..8, and a run
// starting at 9 is merged in; row 4 re-keys the run to start at 4.
bool Writings::JoinRun(std::uint32_t row, bool quoted) {
  auto next = runs_.upper_bound(row);
  if (next != runs_.begin()) {
    const auto before = std::prev(next);
    if (before->second.last + 1 == row && before->second.quoted == quoted) {
      before->second.last = row;
      if (next != runs_.end() && next->first == row + 1 && next->second.quoted == quoted) {
        before->second.last = next->second.last;
        runs_.erase(next);
      }
      return true;
    }
  }
  if (next != runs_.end() && next->first == row + 1 && next->second.quoted == quoted) {
    const Run run = next->second;
    // Map keys cannot be changed, so the run is reinserted under the new first row with its last
    // row kept.
    runs_.emplace_hint(runs_.erase(next), row, run);
    return true;
  }
  return false;
}

void Writings::GatherRun() {
  // Only when the newest kRunRows entries are all empty, live, of one quoting and on consecutive
  // rows are they replaced by one run; they hold no characters, so chars_ is untouched.
  if (entries_.size() < kRunRows) return;
  const auto tail = entries_.end() - static_cast<std::ptrdiff_t>(kRunRows);
  const std::uint32_t kind = tail->length;  // no text, not dropped, quoted or not
  if ((kind & ~kQuoted) != 0) return;
  for (auto it = tail + 1; it != entries_.end(); ++it) {
    if (it->length != kind || it->row != std::prev(it)->row + 1) return;
  }
  const std::uint32_t first = tail->row, last = entries_.back().row;
  entries_.erase(tail, entries_.end());
  runs_.emplace(first, Run{last, kind != 0});
}

template <class Visit>
void Writings::CutRuns(std::uint32_t lo, std::uint32_t hi, Visit&& visit) {
  // Steps back to a run that starts before lo but reaches it. Each overlapping run is removed, its
  // overlap visited and its outer parts put back: cutting 5..6 from run 3..10 visits 5..6 and
  // leaves 3..4 and 7..10.
  auto it = runs_.upper_bound(lo);
  if (it != runs_.begin() && std::prev(it)->second.last >= lo) --it;
  while (it != runs_.end() && it->first <= hi) {
    const std::uint32_t first = it->first;
    const Run run = it->second;
    it = runs_.erase(it);
    visit(std::max(first, lo), std::min(run.last, hi), run.quoted);
    if (first < lo) runs_.emplace_hint(it, first, Run{lo - 1, run.quoted});
    if (run.last > hi) it = std::next(runs_.emplace_hint(it, hi + 1, run));
  }
}

void Writings::Settle() {
  if (inOrder_) return;
  // A row has one writing at most that is not dropped: the order among a row's entries
  // does not matter.
  std::stable_sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) { return a.row < b.row; });
  inOrder_ = true;
}

std::optional<CellWriting> Writings::At(long row) {
  if (Empty()) return std::nullopt;
  const auto r = static_cast<std::uint32_t>(row);
  if (auto run = runs_.upper_bound(r); run != runs_.begin() && (--run)->second.last >= r) {
    return CellWriting{TextView(), run->second.quoted};
  }
  // Every entry dropped means no live writing, so sorting is skipped.
  if (entries_.size() == dropped_) return std::nullopt;
  Settle();
  auto it = std::lower_bound(entries_.begin(), entries_.end(), r,
                             [](const Entry& e, std::uint32_t at) { return e.row < at; });
  // A row's dropped writings may lie before its live one.
  for (; it != entries_.end() && it->row == r; ++it) {
    if ((it->length & kDropped) == 0) {
      return CellWriting{TextView(chars_).substr(it->start, it->length & kLengthMask), (it->length & kQuoted) != 0};
    }
  }
  return std::nullopt;
}

void Writings::Drop(long lo, long hi) {
  if (Empty() || hi < 1) return;
  // Rows below 1 are never held, so the range is clamped to start at 1.
  const auto from = static_cast<std::uint32_t>(std::max(lo, 1L)), to = static_cast<std::uint32_t>(hi);
  if (!runs_.empty()) CutRuns(from, to, [](std::uint32_t, std::uint32_t, bool) {});
  if (entries_.size() == dropped_) return;
  Settle();
  if (entries_.front().row > to || entries_.back().row < from) return;
  auto it = std::lower_bound(entries_.begin(), entries_.end(), from,
                             [](const Entry& e, std::uint32_t at) { return e.row < at; });
  for (; it != entries_.end() && it->row <= to; ++it) {
    if ((it->length & kDropped) != 0) continue;
    it->length |= kDropped;
    ++dropped_;
  }
  // Compaction waits until dropped entries are more than half and at least 64, so a few drops
  // never rewrite the buffer.
  if (dropped_ > entries_.size() / 2 && dropped_ >= 64) Compact();
}

void Writings::Move(long row1, std::span<const std::uint32_t> newRow) {
  if (Empty() || newRow.empty()) return;
  const auto first = static_cast<std::uint32_t>(row1);
  const auto last = first + static_cast<std::uint32_t>(newRow.size()) - 1;
  for (Entry& e : entries_) {
    // newRow holds new offsets from row1: with row1 10 and newRow {2, 0, 1}, rows 10, 11 and 12
    // become 12, 10 and 11.
    if (e.row >= first && e.row <= last) e.row = first + newRow[e.row - first];
  }
  // The rows of runs the sort moved get writings of their own at their new rows.
  CutRuns(first, last, [&](std::uint32_t lo, std::uint32_t hi, bool quoted) {
    for (std::uint32_t r = lo; r <= hi; ++r) {
      // Each row gets a zero-length entry with only the quoted flag; these are not gathered back
      // into runs.
      entries_.push_back({first + newRow[r - first], static_cast<std::uint32_t>(chars_.size()), quoted ? kQuoted : 0});
    }
  });
  inOrder_ = false;
}

std::size_t Writings::HeldBytes() const {
  // A run's node: its row and run beside the tree's links and colour.
  constexpr std::size_t kRunNode = sizeof(std::pair<const std::uint32_t, Run>) + 4 * sizeof(void*);
  return entries_.capacity() * sizeof(Entry) + chars_.capacity() * sizeof(char16_t) + runs_.size() * kRunNode;
}

void Writings::Compact() {
  std::vector<Entry> kept;
  kept.reserve(entries_.size() - dropped_);
  std::u16string chars;
  for (const Entry& e : entries_) {
    if ((e.length & kDropped) != 0) continue;
    const std::uint32_t length = e.length & kLengthMask;
    // Offsets are rebuilt against the new buffer; the flags kept can only be the quoted one.
    kept.push_back({e.row, static_cast<std::uint32_t>(chars.size()), e.length});
    chars.append(chars_, e.start, length);
  }
  entries_ = std::move(kept);
  chars_ = std::move(chars);
  dropped_ = 0;
}

}  // namespace quillary::xl::memory::internal
