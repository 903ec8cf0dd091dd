#include "platform/excel/memory/internal/big_block.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/mman.h>
#endif

#include <algorithm>
#include <cstdint>
#include <limits>
#include <mutex>
#include <new>

#include "platform/runtime/prefault.h"

namespace quillary::xl::memory::internal {

#ifdef _WIN32
// Windows commits the block at once (it counts against the commit limit) but, as with a
// mapping elsewhere, gives a page its zero-filled memory only when it is first touched.
void* MapBlock(std::size_t bytes) {
  void* block = ::VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

void UnmapBlock(void* block, std::size_t /*bytes*/) {
  if (block != nullptr) ::VirtualFree(block, 0, MEM_RELEASE);
}
#else
namespace {

void* Map(std::size_t bytes) {
  void* block = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (block == MAP_FAILED) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
  // Advice only: where the system has no huge page to give, the block keeps small ones.
  ::madvise(block, bytes, MADV_HUGEPAGE);
#endif
  return block;
}

// A block of one huge page that the helper faults in before it is asked for.
std::mutex spareLock;
void* spare = nullptr;

}  // namespace

void* MapBlock(std::size_t bytes) {
  if (bytes != kHugePageBytes || !prefault::Enabled()) return Map(bytes);
  void* next = Map(bytes);
  prefault::Ahead(next, bytes, prefault::Toward::kEnd);
  {
    const std::lock_guard<std::mutex> lock(spareLock);
    std::swap(spare, next);
  }
  return next != nullptr ? next : Map(bytes);
}

void UnmapBlock(void* block, std::size_t bytes) {
  if (block == nullptr) return;
  prefault::Forget(block, bytes);
  ::munmap(block, bytes);
}
#endif

void* MapFilledBlock(std::size_t bytes, std::size_t filled) {
  void* block = MapBlock(bytes);
  const std::size_t lower = filled / 2;
  prefault::Ahead(static_cast<char*>(block) + lower, filled - lower, prefault::Toward::kBegin);
  return block;
}

void WriteAhead::Ask(void* block, std::size_t bytes, std::size_t written) {
  constexpr std::size_t kPiece = prefault::kPieceBytes;
  // The piece the writer is in is its own to fault in; the helper takes the next.
  const std::size_t from = std::max(asked_, (written + kPiece - 1) / kPiece * kPiece);
  const std::size_t to = std::min(bytes, from + kPiece);
  if (!prefault::Enabled() || from >= to) {
    next_ = std::numeric_limits<std::size_t>::max();
    return;
  }
  prefault::Ahead(static_cast<char*>(block) + from, to - from, prefault::Toward::kEnd);
  asked_ = to;
  next_ = to - std::min(to, kPiece);
}

}  // namespace quillary::xl::memory::internal
