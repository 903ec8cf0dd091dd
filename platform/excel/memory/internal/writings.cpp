#include "platform/excel/memory/internal/writings.h"

#include <algorithm>
#include <limits>

namespace quillary::xl::memory::internal {

void Writings::Keep(long row, const CellWriting& writing) {
  const std::size_t length = writing.text.size();
  if (length > kLengthMask || chars_.size() + length > std::numeric_limits<std::uint32_t>::max()) return;
  const auto r = static_cast<std::uint32_t>(row);
  if (!entries_.empty() && entries_.back().row >= r) inOrder_ = false;
  entries_.push_back({r, static_cast<std::uint32_t>(chars_.size()),
                      static_cast<std::uint32_t>(length) | (writing.quoted ? kQuoted : 0)});
  chars_.append(writing.text);
}

void Writings::Settle() {
  if (inOrder_) return;
  std::stable_sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) { return a.row < b.row; });
  // Of the entries of one row the last kept stands.
  for (std::size_t i = 0; i + 1 < entries_.size(); ++i) {
    if (entries_[i].row == entries_[i + 1].row && (entries_[i].length & kDropped) == 0) {
      entries_[i].length |= kDropped;
      ++dropped_;
    }
  }
  inOrder_ = true;
}

std::optional<CellWriting> Writings::At(long row) {
  if (Empty()) return std::nullopt;
  Settle();
  const auto r = static_cast<std::uint32_t>(row);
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
  Settle();
  const auto from = static_cast<std::uint32_t>(std::max(lo, 1L)), to = static_cast<std::uint32_t>(hi);
  if (entries_.front().row > to || entries_.back().row < from) return;
  auto it = std::lower_bound(entries_.begin(), entries_.end(), from,
                             [](const Entry& e, std::uint32_t at) { return e.row < at; });
  for (; it != entries_.end() && it->row <= to; ++it) {
    if ((it->length & kDropped) != 0) continue;
    it->length |= kDropped;
    ++dropped_;
  }
  if (dropped_ > entries_.size() / 2 && dropped_ >= 64) Compact();
}

void Writings::Move(long row1, std::span<const std::uint32_t> newRow) {
  if (Empty() || newRow.empty()) return;
  const auto first = static_cast<std::uint32_t>(row1);
  const auto last = first + static_cast<std::uint32_t>(newRow.size()) - 1;
  for (Entry& e : entries_) {
    if (e.row >= first && e.row <= last) e.row = first + newRow[e.row - first];
  }
  inOrder_ = false;
}

void Writings::Compact() {
  std::vector<Entry> kept;
  kept.reserve(entries_.size() - dropped_);
  std::u16string chars;
  for (const Entry& e : entries_) {
    if ((e.length & kDropped) != 0) continue;
    const std::uint32_t length = e.length & kLengthMask;
    kept.push_back({e.row, static_cast<std::uint32_t>(chars.size()), e.length});
    chars.append(chars_, e.start, length);
  }
  entries_ = std::move(kept);
  chars_ = std::move(chars);
  dropped_ = 0;
}

}  // namespace quillary::xl::memory::internal
