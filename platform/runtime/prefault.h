// Fresh memory faulted in ahead of its writer, on a helper thread.
//
// The first touch of a page of fresh memory makes the system find and zero a page for
// it, and on a virtual machine the host may have to back it first: here that costs more
// than the work a list does on the page. Linux (5.14 and later) can fault pages in,
// writable, without changing what they hold (MADV_POPULATE_WRITE), so a helper thread
// may do it over memory that the calling thread is about to write, or is writing, with
// no race on the contents: the calling thread then finds its pages there.
//
// The helper works only in a program that asks for it (Enable), and only where the
// system has the call and gives the thread; anywhere else every function here does
// nothing and each page is faulted in by its first writer, as it always was. It faults
// in only what it is asked to, which its callers keep to memory about to be written:
// pages faulted in and never written would count against the process for nothing.
#pragma once

#include <cstddef>

namespace quillary::prefault {

// The helper faults memory in a piece at a time: one huge page, which is also what one
// fault brings in where memory is advised for transparent huge pages.
inline constexpr std::size_t kPieceBytes = std::size_t{1} << 21;

// Starts the helper for the rest of the process (it ends at exit). Once is enough; a
// thread the system refuses (or QUILLARY_THREADS=1, parallel.h) leaves it off.
void Enable();
// Whether the helper runs and the system faults memory in for it.
bool Enabled();

// The way through a stretch: from its beginning, where its writer is to go next, or
// from its end toward a writer that is filling it from the beginning.
enum class Toward { kEnd, kBegin };

// Asks the helper to fault in the pages of [begin, begin + bytes), a piece at a time
// toward `toward`, among the other stretches asked. The stretch must stay mapped until
// Forget is called over it.
void Ahead(void* begin, std::size_t bytes, Toward toward);

// Drops what is still asked in [begin, begin + bytes) and waits while the helper is in
// it: after this the helper touches none of it, so that it may be unmapped.
void Forget(const void* begin, std::size_t bytes);

// Waits until the helper has done all it was asked (for tests and benchmarks).
void Settle();

// The helper faulting in a stretch that its writer fills from its beginning (a buffer
// reserved for what it is to hold) for as long as this lives: asked when it is made,
// forgotten when it ends, after which the buffer may be given up or moved.
class Faulting {
 public:
  Faulting(void* begin, std::size_t bytes) : begin_(begin), bytes_(bytes) { Ahead(begin, bytes, Toward::kEnd); }
  ~Faulting() { Forget(begin_, bytes_); }
  Faulting(const Faulting&) = delete;
  Faulting& operator=(const Faulting&) = delete;

 private:
  void* begin_;
  std::size_t bytes_;
};

}  // namespace quillary::prefault
