// The texts of one column's cells, side by side in large blocks.
//
// A cell holds a TextRef: where its text lies and how long it is; no cell has a heap
// object of its own. A text whose characters are all below U+0100 (most are) is kept
// in one byte a character, any other in two. Writing a text appends it, unless it is
// the text written last, whose bytes it then shares (a sorted column, or a list copied
// from one, holds its equal texts one after another); a text overwritten or cleared is
// only counted as dead, and the column has its live texts moved together (Compact) once
// the dead bytes outweigh the live ones. Live and dead bytes count each cell's text in
// full, shared or not.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/excel/excel.h"
#include "platform/runtime/assertion.h"
#include "platform/runtime/parallel.h"
#include "platform/runtime/value.h"

namespace quillary::xl::memory::internal {

// Block (16 bits), byte position in the block (32 bits), one byte a character (1 bit)
// and length (15 bits: a cell holds at most 32,767 characters).
using TextRef = std::uint64_t;
static_assert(kCellTextLimit <= 0x7FFF, "a TextRef's length has 15 bits");

class TextArena {
 public:
  TextArena() = default;
  ~TextArena();
  TextArena(const TextArena&) = delete;
  TextArena& operator=(const TextArena&) = delete;

  TextRef Add(TextView text);
  // The text is no longer held by a cell.
  void Drop(TextRef ref) {
    const std::size_t n = Bytes(ref);
    QUILLARY_ASSERT(n <= live_);
    live_ -= n;
    dead_ += n;
  }
  static std::size_t Length(TextRef ref) { return static_cast<std::size_t>(ref & 0x7FFF); }

  // The text as a new string.
  Text Copy(TextRef ref) const {
    Text out;
    AppendTo(ref, out);
    return out;
  }
  void AppendTo(TextRef ref, Text& out) const;
  // A view of the text: of the arena itself for a two-byte text, else of `scratch`,
  // which receives the text.
  TextView View(TextRef ref, Text& scratch) const;
  // Calls `use` with a view of the text, made on the stack for a short one-byte text.
  template <class Use>
  decltype(auto) WithView(TextRef ref, Use&& use) const;
  // Calls `use` with a view of the text as the arena keeps it, without a copy: of
  // one-byte characters (each the code of its character) or of two-byte ones.
  template <class Use>
  decltype(auto) WithStored(TextRef ref, Use&& use) const {
    const std::size_t n = Length(ref);
    const char* data = Data(ref);
    if (Narrow(ref)) return use(std::basic_string_view<unsigned char>(reinterpret_cast<const unsigned char*>(data), n));
    return use(TextView(reinterpret_cast<const char16_t*>(data), n));
  }

  // True when moving the live texts together would give back enough to be worth it.
  bool WantsCompact() const;
  // Moves the live texts into fresh blocks: `forEachRef` is called with a function that
  // the caller applies to every ref it holds (each exactly once), and which returns the
  // ref's new value.
  template <class ForEachRef>
  void Compact(ForEachRef&& forEachRef);
  // Compact for many texts, cut into `parts` by the caller: `forEachRefOf(part, move)`
  // applies `move` to every ref of that part (each ref in exactly one part) in the same
  // order each time it is called. Each part's texts are counted, then laid out from
  // where the part before ends, the parts on up to `threads` threads at a time. A part
  // shares no bytes with the one before it, so the layout depends on where the parts
  // are cut, not on the threads.
  template <class ForEachRefOf>
  void CompactInParts(std::size_t parts, std::size_t threads, ForEachRefOf&& forEachRefOf);

  // Bytes of the live texts, and of the blocks held.
  std::size_t LiveBytes() const { return live_; }
  std::size_t HeldBytes() const {
    std::size_t n = 0;
    for (const Block& b : blocks_) n += b.capacity;
    return n;
  }

 private:
  struct Block {
    char* data = nullptr;
    std::uint32_t used = 0;
    std::uint32_t capacity = 0;
  };
  static constexpr TextRef kNarrow = TextRef{1} << 15;
  static TextRef MakeRef(std::size_t block, std::size_t at, std::size_t length, bool narrow) {
    QUILLARY_ASSERT(block <= 0xFFFF && at <= 0xFFFFFFFFU && length <= 0x7FFF);
    return (TextRef{block} << 48) | (TextRef{at} << 16) | (narrow ? kNarrow : 0) | TextRef{length};
  }
  // Whether the text `ref` at `data` is the one at `lastData` (`lastRef`): then it takes
  // that text's bytes rather than bytes of its own.
  static bool SameText(TextRef lastRef, const char* lastData, TextRef ref, const char* data) {
    return Length(lastRef) == Length(ref) && Narrow(lastRef) == Narrow(ref) && SameBytes(lastData, data, Bytes(ref));
  }
  // `sizeof(Word)` bytes from `at` as one number: a load that compiles to one move.
  template <class Word>
  static Word Load(const char* at) {
    Word w;
    std::memcpy(&w, at, sizeof w);
    return w;
  }
  // Whether two runs of `size` bytes are equal. A short run is compared as two words
  // that overlap; texts of one length mostly part at their first byte (a column's
  // prefixes, its numbers), which is looked at before a call.
  static bool SameBytes(const char* a, const char* b, std::size_t size) {
    if (size >= 8 && size <= 16) {
      return Load<std::uint64_t>(a) == Load<std::uint64_t>(b) &&
             Load<std::uint64_t>(a + size - 8) == Load<std::uint64_t>(b + size - 8);
    }
    if (size >= 4 && size < 8) {
      return Load<std::uint32_t>(a) == Load<std::uint32_t>(b) &&
             Load<std::uint32_t>(a + size - 4) == Load<std::uint32_t>(b + size - 4);
    }
    if (size == 0) return true;
    return *a == *b && std::memcmp(a, b, size) == 0;
  }
  // The position at or after `at` where a text goes: a two-byte text at an even one, so
  // that it can be viewed where it lies.
  static std::size_t Aligned(std::size_t at, bool narrow) { return narrow ? at : (at + 1) & ~std::size_t{1}; }
  static bool Narrow(TextRef ref) { return (ref & kNarrow) != 0; }
  static std::size_t Bytes(TextRef ref) { return Length(ref) * (Narrow(ref) ? 1 : 2); }
  // Calls `piece.template operator()<K>(at)` for pieces of K characters at `at` that
  // together cover the `n` from 0: of one fixed size (16, 8 or 4, the last overlapping
  // the one before it), so that a loop over a piece compiles to a few vector
  // instructions where a loop over most texts would be too short to be; below 4, a
  // piece of 1 for each.
  template <class Piece>
  static void InPieces(std::size_t n, Piece&& piece) {
    if (n >= 16) {
      for (std::size_t at = 0; at + 16 <= n; at += 16) piece.template operator()<16>(at);
      piece.template operator()<16>(n - 16);
    } else if (n >= 8) {
      piece.template operator()<8>(0);
      piece.template operator()<8>(n - 8);
    } else if (n >= 4) {
      piece.template operator()<4>(0);
      piece.template operator()<4>(n - 4);
    } else {
      for (std::size_t at = 0; at < n; ++at) piece.template operator()<1>(at);
    }
  }
  // Writes the `n` one-byte characters from `from` as two-byte ones to `to`.
  static void Widen(const char* from, std::size_t n, char16_t* to) {
    InPieces(n, [&]<std::size_t K>(std::size_t at) {
      for (std::size_t i = at; i < at + K; ++i) to[i] = static_cast<unsigned char>(from[i]);
    });
  }
  const char* Data(TextRef ref) const { return blocks_[ref >> 48].data + ((ref >> 16) & 0xFFFFFFFFU); }
  TextRef Place(const char* bytes, std::size_t size, std::size_t length, bool narrow);
  void NewBlock(std::size_t atLeast);
  static void FreeBlock(Block& b);
  // Copies `size` bytes.
  static void CopyBytes(char* to, const char* from, std::size_t size);

  std::vector<Block> blocks_;
  // The text placed last, while there is one in the blocks.
  TextRef last_ = 0;
  bool hasLast_ = false;
  std::size_t live_ = 0;
  std::size_t dead_ = 0;
};

template <class Use>
decltype(auto) TextArena::WithView(TextRef ref, Use&& use) const {
  const std::size_t n = Length(ref);
  const char* data = Data(ref);
  if (!Narrow(ref)) return use(TextView(reinterpret_cast<const char16_t*>(data), n));
  constexpr std::size_t kShort = 128;
  if (n <= kShort) {
    char16_t wide[kShort];
    Widen(data, n, wide);
    return use(TextView(wide, n));
  }
  const Text wide = Copy(ref);
  return use(TextView(wide));
}

template <class ForEachRef>
void TextArena::Compact(ForEachRef&& forEachRef) {
  std::vector<Block> old;
  old.swap(blocks_);
  hasLast_ = false;
  // One block that the live texts fill: no more than the old blocks held, as equal
  // texts share their bytes.
  std::size_t held = 0;
  for (const Block& b : old) held += b.used;
  if (live_ > 0) NewBlock(std::min({live_, held, std::size_t{1} << 30}));
  live_ = 0;
  dead_ = 0;
  forEachRef([&](TextRef ref) {
    const Block& from = old[ref >> 48];
    return Place(from.data + ((ref >> 16) & 0xFFFFFFFFU), Bytes(ref), Length(ref), Narrow(ref));
  });
  for (Block& b : old) FreeBlock(b);
}

template <class ForEachRefOf>
void TextArena::CompactInParts(std::size_t parts, std::size_t threads, ForEachRefOf&& forEachRefOf) {
  std::vector<Block> old;
  old.swap(blocks_);
  const auto oldData = [&](TextRef ref) -> const char* { return old[ref >> 48].data + ((ref >> 16) & 0xFFFFFFFFU); };
  const auto eachPart = [&](auto&& work) {
    std::atomic<std::size_t> next{0};
    parallel::InParallel(std::max<std::size_t>(1, std::min(parts, threads)), [&](std::size_t) {
      for (std::size_t p = next++; p < parts; p = next++) work(p);
    });
  };
  // Each part's texts are counted as they would be laid out one after another, a text
  // equal to the one before it sharing its bytes (a bit for each text, set when it
  // shares); each part then starts at an even position, where its two-byte texts stand
  // as they were counted.
  std::vector<std::size_t> start(parts + 1, 0);
  std::vector<std::vector<std::uint64_t>> shares(parts);
  eachPart([&](std::size_t p) {
    std::vector<std::uint64_t>& shared = shares[p];
    std::size_t at = 0, k = 0;
    TextRef lastRef = 0;
    const char* lastData = nullptr;
    forEachRefOf(p, [&](TextRef ref) {
      const char* from = oldData(ref);
      if (k % 64 == 0) shared.push_back(0);
      if (lastData != nullptr && SameText(lastRef, lastData, ref, from)) {
        shared.back() |= std::uint64_t{1} << (k % 64);
      } else {
        at = Aligned(at, Narrow(ref)) + Bytes(ref);
        lastRef = ref;
        lastData = from;
      }
      ++k;
      return ref;
    });
    start[p + 1] = Aligned(at, false);
  });
  for (std::size_t p = 0; p < parts; ++p) start[p + 1] += start[p];
  const std::size_t total = start[parts];
  if (total > (std::size_t{1} << 30)) {  // more than one block holds: one part after another
    blocks_.swap(old);
    Compact([&](auto&& move) {
      for (std::size_t p = 0; p < parts; ++p) forEachRefOf(p, move);
    });
    return;
  }
  hasLast_ = false;
  dead_ = 0;
  if (total > 0) {
    NewBlock(total);
    Block& block = blocks_.front();
    block.used = static_cast<std::uint32_t>(total);
    std::vector<TextRef> lastOf(parts, 0);
    eachPart([&](std::size_t p) {
      const std::vector<std::uint64_t>& shared = shares[p];
      std::size_t at = start[p], k = 0;
      TextRef moved = 0;
      forEachRefOf(p, [&](TextRef ref) {
        const bool sharing = ((shared[k / 64] >> (k % 64)) & 1) != 0;
        ++k;
        if (sharing) return moved;
        at = Aligned(at, Narrow(ref));
        CopyBytes(block.data + at, oldData(ref), Bytes(ref));
        moved = MakeRef(0, at, Length(ref), Narrow(ref));
        at += Bytes(ref);
        return moved;
      });
      lastOf[p] = moved;
    });
    // The text laid out last, which a text written next may share.
    for (std::size_t p = parts; p-- > 0 && !hasLast_;) {
      if (start[p + 1] > start[p]) {
        last_ = lastOf[p];
        hasLast_ = true;
      }
    }
  }
  for (Block& b : old) FreeBlock(b);
}

}  // namespace quillary::xl::memory::internal
