// Work shared out among a few threads where the result cannot depend on how it was
// shared: every caller's pieces are independent of one another, and whatever touches
// the sheet, a form or the host stays on the calling thread.
//
// InParallel runs parts side by side and returns when all have ended; InRanges so runs
// the parts of a range of numbers cut into consecutive pieces. InOrder makes the
// pieces of a long job on helper threads, a bounded number ahead, and hands each to the
// calling thread in order, so that a loop which must stay on one thread (it writes the
// sheet, reports progress, stops at the first fault or at the break key) takes its
// pieces as if it had made them itself. Ahead does the same for pieces that can only be
// made one after another (each carries on from the one before: inflating a stream,
// parsing it): one helper makes them all, in order, while the calling thread uses them.
// InOrderFilled is InOrder for pieces that start from what only the calling thread may
// read (the sheet): it fills each piece's slot, a helper makes it, and it uses it.
//
// A thread the system will not give is no failure: its work runs on the calling thread.
// A failure in a piece is thrown on the calling thread, where the piece would have been
// made (InOrder: when its turn comes to be used), once the helpers have stopped.
//
// QUILLARY_THREADS in the environment bounds the threads of every job: N gives a job at
// most N threads, the calling one included, and 1 runs every job on the calling thread,
// starting no helper thread at all (nor the prefault helper, prefault.h), so that a
// change can be tried with threads and without. It is read once, at the first job.
#pragma once

#ifdef __linux__
#include <sched.h>
#endif

#include <algorithm>
#include <charconv>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>
#include <limits>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace quillary::parallel {

// No job takes more threads than this: the ones shared out here gain little past it,
// and a user's machine has other work.
inline constexpr std::size_t kMostThreads = 4;

// The environment variable that bounds the threads of every job.
inline constexpr char kThreadsVariable[] = "QUILLARY_THREADS";

// What a value of QUILLARY_THREADS bounds a job to: `most` threads, the calling one
// included (0: no bound but the job's own). Unset (null), empty and "0" bound nothing;
// a value that is no whole number is not `understood` and bounds nothing either.
struct ThreadBound {
  std::size_t most = 0;
  bool understood = true;
  bool operator==(const ThreadBound&) const = default;
};

inline ThreadBound ReadThreadBound(const char* value) {
  if (value == nullptr || *value == '\0') return {};
  const char* end = value + std::strlen(value);
  std::size_t most = 0;
  const auto [at, error] = std::from_chars(value, end, most);
  if (error != std::errc() || at != end) return {0, false};
  return {most, true};
}

// The bound of this process, read from its environment once.
inline const ThreadBound& ProcessThreadBound() {
  static const ThreadBound bound = ReadThreadBound(std::getenv(kThreadsVariable));
  return bound;
}

// The processors this process may run on (at least 1): on Linux those of its affinity
// mask, which `taskset` or a container may hold below the machine's; elsewhere the
// machine's. Read once. No more than QUILLARY_THREADS allows.
inline std::size_t Processors() {
  static const std::size_t processors = [] {
    std::size_t machine = std::thread::hardware_concurrency();
#ifdef __linux__
    cpu_set_t mask;
    if (::sched_getaffinity(0, sizeof mask, &mask) == 0) machine = static_cast<std::size_t>(CPU_COUNT(&mask));
#endif
    const std::size_t most = ProcessThreadBound().most;
    return std::max<std::size_t>(1, most == 0 ? machine : std::min(machine, most));
  }();
  return processors;
}

// The threads worth using for `units` of work, at least `perThread` units each: 1 when
// it is short (a thread costs some tens of microseconds to start), at most `most` and
// the processors this process may run on.
inline std::size_t Threads(std::size_t units, std::size_t perThread, std::size_t most = kMostThreads) {
  const std::size_t processors = Processors();
  const std::size_t worth = perThread == 0 ? units : units / perThread;
  return std::max<std::size_t>(1, std::min({worth, most, processors}));
}

namespace detail {

// The helper threads a job may start beside the calling thread.
inline std::size_t HelpersAllowed() {
  const std::size_t most = ProcessThreadBound().most;
  return most == 0 ? std::numeric_limits<std::size_t>::max() : most - 1;
}

// Starts `loop` on a thread of its own into `thread`; false when the system will not
// give one (nor the memory to start it), or QUILLARY_THREADS allows no helper.
template <class Loop>
bool TryStart(std::thread& thread, const Loop& loop) {
  if (HelpersAllowed() == 0) return false;
  try {
    thread = std::thread(loop);
    return true;
  } catch (const std::system_error&) {
    return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// Up to `count` helper threads running `loop`: as many as the system gives and
// QUILLARY_THREADS allows.
template <class Loop>
std::vector<std::thread> StartHelpers(std::size_t count, const Loop& loop) {
  count = std::min(count, HelpersAllowed());
  std::vector<std::thread> threads;
  threads.reserve(count);
  for (std::size_t t = 0; t < count; ++t) {
    std::thread thread;
    if (!TryStart(thread, loop)) break;  // no more threads to be had: the others do the rest
    threads.push_back(std::move(thread));
  }
  return threads;
}

// Ends a job's helpers: sets `stop` and wakes them where they wait on `wake`, then joins
// them.
inline void StopHelpers(std::mutex& m, bool& stop, std::condition_variable& wake, std::vector<std::thread>& threads) {
  {
    const std::lock_guard<std::mutex> lock(m);
    stop = true;
  }
  wake.notify_all();
  for (std::thread& t : threads) t.join();
}

// Calls use(args...): its answer where it gives one (false: the job is to stop), else
// true.
template <class Use, class... Args>
bool Used(Use& use, Args&&... args) {
  if constexpr (std::is_same_v<decltype(use(std::forward<Args>(args)...)), bool>) {
    return use(std::forward<Args>(args)...);
  } else {
    use(std::forward<Args>(args)...);
    return true;
  }
}

}  // namespace detail

// Runs work(0) ... work(parts - 1), each on a thread of its own (work(0) on this one); a
// part whose thread cannot be had (or that QUILLARY_THREADS leaves without one) runs
// here. The first failure is thrown once all end.
template <class Work>
void InParallel(std::size_t parts, Work&& work) {
  std::mutex failed;
  std::exception_ptr failure;
  const auto run = [&](std::size_t part) {
    try {
      work(part);
    } catch (...) {
      const std::lock_guard<std::mutex> lock(failed);
      if (!failure) failure = std::current_exception();
    }
  };
  std::vector<std::thread> helpers;
  helpers.reserve(parts);
  for (std::size_t part = 1; part < parts; ++part) {
    std::thread thread;
    if (helpers.size() < detail::HelpersAllowed() && detail::TryStart(thread, [&run, part] { run(part); })) {
      helpers.push_back(std::move(thread));
    } else {
      run(part);
    }
  }
  if (parts > 0) run(0);
  for (std::thread& t : helpers) t.join();
  if (failure) std::rethrow_exception(failure);
}

// Runs work(part, begin, end) for part = 0 ... parts - 1 as InParallel runs its parts,
// [begin, end) the part-th of `parts` consecutive ranges of about the same length that
// cut [0, n): the same ranges whenever n and parts are the same.
template <class Work>
void InRanges(std::size_t n, std::size_t parts, Work&& work) {
  const auto bound = [&](std::size_t part) {
    return static_cast<std::size_t>(static_cast<std::uint64_t>(n) * part / parts);
  };
  InParallel(parts, [&](std::size_t part) { work(part, bound(part), bound(part + 1)); });
}

// Makes make(0) ... make(count - 1) on up to `helpers` helper threads, at most `ahead`
// pieces beyond the one in use, and calls use(i, piece) on this thread for i = 0, 1, ...
// in order. With no helper (or none to be had) it is the plain loop
// `for (i...) use(i, make(i))`.
//
// When use throws, or returns false, the pieces not yet used are dropped: the helpers
// stop after the piece each is making, and the failure is thrown once they have. A piece
// whose making failed throws when its turn comes, as the plain loop would.
//
// make(i) must not touch what use, or another make, touches; its result is moved to
// the calling thread.
template <class Make, class Use>
void InOrder(std::size_t count, std::size_t helpers, std::size_t ahead, Make&& make, Use&& use) {
  using Piece = decltype(make(std::size_t{0}));
  const auto useOne = [&](std::size_t i, Piece&& piece) { return detail::Used(use, i, std::move(piece)); };
  const auto plainLoop = [&] {
    for (std::size_t i = 0; i < count; ++i) {
      if (!useOne(i, make(i))) return;
    }
  };
  ahead = std::max<std::size_t>(1, ahead);
  helpers = std::min(helpers, count);
  if (helpers == 0 || count < 2) return plainLoop();

  struct Slot {
    std::optional<Piece> piece;
    std::exception_ptr failure;
    bool done = false;
  };
  std::vector<Slot> slots(ahead + 1);
  std::mutex m;
  std::condition_variable madeOne;     // a slot was filled: the calling thread may go on
  std::condition_variable roomForOne;  // a slot was used, or the job ends: helpers may go on
  std::size_t next = 0;                // the next piece a helper takes
  std::size_t used = 0;                // the pieces used so far
  bool stop = false;

  const auto helper = [&] {
    std::unique_lock<std::mutex> lock(m);
    for (;;) {
      roomForOne.wait(lock, [&] { return stop || next >= count || next <= used + ahead; });
      if (stop || next >= count) return;
      const std::size_t i = next++;
      lock.unlock();
      Slot made;
      try {
        made.piece.emplace(make(i));
      } catch (...) {
        made.failure = std::current_exception();
      }
      made.done = true;
      lock.lock();
      slots[i % slots.size()] = std::move(made);
      madeOne.notify_all();
    }
  };

  std::vector<std::thread> threads = detail::StartHelpers(helpers, helper);
  const auto finish = [&] { detail::StopHelpers(m, stop, roomForOne, threads); };
  if (threads.empty()) return plainLoop();

  try {
    for (std::size_t i = 0; i < count; ++i) {
      Slot ready;
      {
        std::unique_lock<std::mutex> lock(m);
        Slot& slot = slots[i % slots.size()];
        madeOne.wait(lock, [&] { return slot.done; });
        ready = std::move(slot);
        slot = Slot();
        used = i + 1;
      }
      roomForOne.notify_all();
      if (ready.failure) std::rethrow_exception(ready.failure);
      if (!useOne(i, std::move(*ready.piece))) break;
    }
  } catch (...) {
    finish();
    throw;
  }
  finish();
}

// Runs make(hand) on a helper thread, where each piece make gives to hand(piece) waits,
// at most `ahead` of them, for use(piece) on this thread, in the order made. make is one
// loop on one thread: it may carry what it likes from one piece to the next. hand
// returns false once use has thrown or returned false: make should return then. A
// failure of make is thrown here once the pieces it made before are used. Without
// `helper` (or none to be had) it is the plain loop: make(hand) here, with hand(piece)
// returning use(piece).
//
// make must not touch what use touches; the pieces are moved to the calling thread.
template <class Piece, class Make, class Use>
void Ahead(bool helper, std::size_t ahead, Make&& make, Use&& use) {
  const auto useOne = [&](Piece&& piece) { return detail::Used(use, std::move(piece)); };
  const auto plainLoop = [&] { make([&](Piece&& piece) { return useOne(std::move(piece)); }); };
  if (!helper) return plainLoop();
  ahead = std::max<std::size_t>(1, ahead);

  std::mutex m;
  std::condition_variable changed;
  std::deque<Piece> waiting;
  std::exception_ptr failure;
  bool made = false;  // make has returned (or thrown)
  bool stop = false;  // use has thrown or refused a piece

  const auto hand = [&](Piece&& piece) {
    std::unique_lock<std::mutex> lock(m);
    changed.wait(lock, [&] { return stop || waiting.size() < ahead; });
    if (stop) return false;
    waiting.push_back(std::move(piece));
    changed.notify_all();
    return true;
  };
  const auto run = [&] {
    std::exception_ptr failed;
    try {
      make(hand);
    } catch (...) {
      failed = std::current_exception();
    }
    const std::lock_guard<std::mutex> lock(m);
    failure = failed;
    made = true;
    changed.notify_all();
  };
  std::vector<std::thread> thread = detail::StartHelpers(1, run);
  if (thread.empty()) return plainLoop();
  const auto finish = [&] { detail::StopHelpers(m, stop, changed, thread); };
  bool refused = false;
  try {
    while (!refused) {
      std::optional<Piece> next;
      {
        std::unique_lock<std::mutex> lock(m);
        changed.wait(lock, [&] { return made || !waiting.empty(); });
        if (waiting.empty()) break;
        next.emplace(std::move(waiting.front()));
        waiting.pop_front();
      }
      changed.notify_all();
      refused = !useOne(std::move(*next));
    }
  } catch (...) {
    finish();
    throw;
  }
  finish();
  // Once a piece is refused, what make would have met later is never met.
  if (failure && !refused) std::rethrow_exception(failure);
}

// InOrder for a job whose pieces start from what only the calling thread may read (the
// sheet). Each piece is held in a Slot, one of `slots` used in turn (piece i in slot
// i % slots), and goes through three steps:
//   fill(i, slot)  on the calling thread, in order: reads what the piece needs;
//   make(i, slot)  on a helper thread: the pure work, from what fill left in the slot;
//   use(i, slot)   on the calling thread, in order.
// A slot is filled again for a later piece once its piece is used, so at most `slots`
// pieces are held at a time (fill runs up to slots - 1 pieces ahead of use), and what
// a slot keeps (its buffers) serves piece after piece. With no helper (or none to be
// had) it is the plain loop `for (i...) { fill(i, s); make(i, s); use(i, s); }` on
// one slot.
//
// When use throws, or returns false, the pieces not yet used are dropped, as InOrder
// drops them. A failure in fill(i) or make(i) is thrown when piece i's turn to be used
// comes; no piece after a failed fill is filled.
//
// make(i, slot) must touch nothing but its slot and what no fill or use changes.
template <class Slot, class Fill, class Make, class Use>
void InOrderFilled(std::size_t count, std::size_t helpers, std::size_t slots, Fill&& fill, Make&& make, Use&& use) {
  const auto useOne = [&](std::size_t i, Slot& slot) { return detail::Used(use, i, slot); };
  const auto plainLoop = [&](Slot& slot) {
    for (std::size_t i = 0; i < count; ++i) {
      fill(i, slot);
      make(i, slot);
      if (!useOne(i, slot)) return;
    }
  };
  helpers = std::min(helpers, count);
  slots = std::max<std::size_t>(2, slots);
  if (helpers == 0 || count < 2) {
    Slot slot;
    return plainLoop(slot);
  }

  struct Turn {
    bool made = false;  // the piece may be used (or its failure thrown)
    std::exception_ptr failure;
  };
  std::vector<Slot> ring(std::min(slots, count));
  std::vector<Turn> turns(ring.size());
  std::mutex m;
  std::condition_variable filledOne;  // a piece was filled, or the job ends: helpers may go on
  std::condition_variable madeOne;    // a piece was made: the calling thread may go on
  std::size_t filled = 0;             // the pieces filled so far
  std::size_t next = 0;               // the next piece a helper takes
  bool stop = false;

  const auto helper = [&] {
    std::unique_lock<std::mutex> lock(m);
    for (;;) {
      filledOne.wait(lock, [&] { return stop || next < filled; });
      if (stop) return;
      const std::size_t i = next++;
      Turn& turn = turns[i % ring.size()];
      if (!turn.failure) {
        lock.unlock();
        std::exception_ptr failure;
        try {
          make(i, ring[i % ring.size()]);
        } catch (...) {
          failure = std::current_exception();
        }
        lock.lock();
        turn.failure = failure;
      }
      turn.made = true;
      madeOne.notify_all();
    }
  };

  std::vector<std::thread> threads = detail::StartHelpers(helpers, helper);
  const auto finish = [&] { detail::StopHelpers(m, stop, filledOne, threads); };
  if (threads.empty()) return plainLoop(ring[0]);

  bool fillFailed = false;
  const auto fillOne = [&](std::size_t i) {
    std::exception_ptr failure;
    try {
      fill(i, ring[i % ring.size()]);
    } catch (...) {
      failure = std::current_exception();
      fillFailed = true;
    }
    {
      const std::lock_guard<std::mutex> lock(m);
      turns[i % ring.size()] = Turn{false, failure};
      filled = i + 1;
    }
    filledOne.notify_one();
  };

  try {
    for (std::size_t i = 0; i < ring.size() && !fillFailed; ++i) fillOne(i);
    for (std::size_t i = 0; i < count; ++i) {
      std::exception_ptr failure;
      {
        std::unique_lock<std::mutex> lock(m);
        Turn& turn = turns[i % ring.size()];
        madeOne.wait(lock, [&] { return turn.made; });
        failure = turn.failure;
      }
      if (failure) std::rethrow_exception(failure);
      if (!useOne(i, ring[i % ring.size()])) break;
      if (i + ring.size() < count && !fillFailed) fillOne(i + ring.size());
    }
  } catch (...) {
    finish();
    throw;
  }
  finish();
}

}  // namespace quillary::parallel
