// Large blocks of fresh memory for the sheet's arrays: mapped from the system in one
// piece, and zero-filled by the system as they are first touched. A block reserves
// address space only; pages count against the process when they are written.
//
// The blocks ask for transparent huge pages (MADV_HUGEPAGE): one fault then brings in
// 2 MiB instead of 4 KiB. Measured on `quillary get` of a million rows (a folder's CSV)
// with and without, on a busy machine: page faults 46k -> 26k with unique designators
// and 103k -> 68k with many duplicates, processor time (user + system) some 10-20 %
// less, peak memory 4-7 MB more. An earlier measurement on a quiet machine found them
// some 5 % slower: the system zeroes (and may first compact memory for) a whole 2 MiB
// page on its first touch, so where faults are cheap they gain little.
//
// Where the program has turned on the helper thread of platform/runtime/prefault.h, the
// helper faults the blocks in ahead of their writers (the first touch of fresh memory
// is dear on this project's machines): a block of one huge page (the texts' arenas take
// them one after another) is handed out from a spare the helper has faulted in, the
// upper half of a sort's working array while its lower half is filled, and a column's
// cells a piece ahead of the rows stored (WriteAhead). What is faulted in and not yet
// written is so the spare, the piece ahead of the last row stored of each long column
// (it stays faulted in once the column is filled), and the upper half of an array grown
// by doubling until the array fills it.
#pragma once

#include <cstddef>
#include <new>

namespace quillary::xl::memory::internal {

// Blocks at least this large are mapped; smaller arrays come from the heap.
inline constexpr std::size_t kBigBlockBytes = std::size_t{1} << 20;

// A zero-filled block of `bytes`; std::bad_alloc when the system refuses it.
void* MapBlock(std::size_t bytes);
void UnmapBlock(void* block, std::size_t bytes);
// A block of `bytes` whose first `filled` bytes its caller fills at once from the start
// (an array made at its size): the helper faults their upper half in from the end.
void* MapFilledBlock(std::size_t bytes, std::size_t filled);

// Keeps the helper a piece ahead of a writer that fills a mapped block from its start
// onward, over time: the writer tells how far it has written, and the next piece is
// asked for as it enters the last one asked for.
class WriteAhead {
 public:
  void Reached(void* block, std::size_t bytes, std::size_t written) {
    if (written > next_) Ask(block, bytes, written);
  }

 private:
  void Ask(void* block, std::size_t bytes, std::size_t written);
  std::size_t asked_ = 0;  // the bytes from the block's start asked for so far
  std::size_t next_ = 0;   // asks again once the writer is past this
};

// An allocator for a sort's working arrays: one of at least two huge pages is mapped as
// a big block of whole huge pages, which the system can then back by huge pages from
// its first touch; a smaller one comes from the heap, which keeps its room for the
// next sort.
inline constexpr std::size_t kHugePageBytes = std::size_t{1} << 21;

template <class T>
struct BigBlockAllocator {
  using value_type = T;
  BigBlockAllocator() = default;
  template <class U>
  explicit BigBlockAllocator(const BigBlockAllocator<U>& /*other*/) {}

  // The bytes mapped for n elements; 0 when they come from the heap.
  static std::size_t Mapped(std::size_t n) {
    const std::size_t bytes = n * sizeof(T);
    return bytes < 2 * kHugePageBytes ? 0 : (bytes + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
  }
  T* allocate(std::size_t n) {
    if (const std::size_t mapped = Mapped(n)) return static_cast<T*>(MapFilledBlock(mapped, n * sizeof(T)));
    return static_cast<T*>(::operator new (n * sizeof(T), std::align_val_t{alignof(T)}));
  }
  void deallocate(T* p, std::size_t n) {
    if (const std::size_t mapped = Mapped(n)) {
      UnmapBlock(p, mapped);
    } else {
      ::operator delete (p, std::align_val_t{alignof(T)});
    }
  }
  template <class U>
  bool operator==(const BigBlockAllocator<U>& /*other*/) const {
    return true;
  }
};

}  // namespace quillary::xl::memory::internal
