#include "platform/runtime/parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace quillary::parallel {
namespace {

struct Shape {
  std::size_t count, helpers, ahead;
};

// Whatever the helpers and the room ahead, the pieces reach the calling thread in order,
// each once, and no more than `ahead` + 1 of them are ever made and not yet used.
TEST(Parallel, InOrderHandsEveryPieceOverInOrderWithinItsRoomAhead) {
  for (const Shape& shape : {Shape{0, 3, 2}, Shape{1, 3, 2}, Shape{1000, 0, 4}, Shape{1000, 1, 1}, Shape{1000, 3, 1},
                             Shape{1000, 4, 8}, Shape{7, 16, 2}}) {
    SCOPED_TRACE(testing::Message() << shape.count << " pieces, " << shape.helpers << " helpers, " << shape.ahead
                                    << " ahead");
    std::atomic<std::size_t> made{0};
    std::atomic<std::size_t> mostWaiting{0};
    std::atomic<std::size_t> usedCount{0};
    std::vector<std::size_t> order;
    InOrder(
        shape.count, shape.helpers, shape.ahead,
        [&](std::size_t i) {
          const std::size_t waiting = ++made - usedCount;  // read before the use that may follow
          std::size_t seen = mostWaiting.load();
          while (waiting > seen && !mostWaiting.compare_exchange_weak(seen, waiting)) {
          }
          return std::to_string(i * i);
        },
        [&](std::size_t i, std::string piece) {
          EXPECT_EQ(piece, std::to_string(i * i));
          order.push_back(i);
          ++usedCount;
        });
    ASSERT_EQ(order.size(), shape.count);
    for (std::size_t i = 0; i < order.size(); ++i) ASSERT_EQ(order[i], i);
    EXPECT_EQ(made.load(), shape.count);
    if (shape.helpers > 0) {
      EXPECT_LE(mostWaiting.load(), shape.ahead + 2);
    }
  }
}

// How a job is made to end at one of its pieces.
enum class End { FillThrows, MakeThrows, UseThrows, UseRefuses };

void ThrowAt(End end, End step, std::size_t i, std::size_t at) {
  if (end == step && i == at) throw std::runtime_error("piece " + std::to_string(i));
}

// Uses piece i: records it, and ends the job there as `end` says.
bool UseOrEnd(End end, std::size_t i, std::size_t at, std::vector<std::size_t>& used) {
  used.push_back(i);
  ThrowAt(end, End::UseThrows, i, at);
  return !(end == End::UseRefuses && i == at);
}

// Runs a job that ends at piece `at` as `end` says: the pieces before it were used, in
// order, and it too when its use ended the job.
void ExpectEndedAt(End end, std::size_t at, const std::function<void()>& run, const std::vector<std::size_t>& used) {
  if (end == End::UseRefuses) {
    run();
  } else {
    EXPECT_THROW(run(), std::runtime_error);
  }
  const std::size_t lastUsed = end == End::FillThrows || end == End::MakeThrows ? at - 1 : at;
  ASSERT_EQ(used.size(), lastUsed + 1);
  EXPECT_EQ(used.back(), lastUsed);
}

// A failure, in making a piece or in using one, ends the job as the plain loop would
// have: the pieces before it are used, none after, and the helpers stop soon after.
TEST(Parallel, InOrderStopsAtTheFirstFailureOrRefusal) {
  for (const End end : {End::MakeThrows, End::UseThrows, End::UseRefuses}) {
    for (const std::size_t helpers : {0, 1, 3}) {
      SCOPED_TRACE(testing::Message() << static_cast<int>(end) << " with " << helpers << " helpers");
      constexpr std::size_t kCount = 10000, kAt = 500, kAhead = 4;
      std::atomic<std::size_t> lastMade{0};
      std::vector<std::size_t> used;
      const auto run = [&] {
        InOrder(
            kCount, helpers, kAhead,
            [&](std::size_t i) {
              std::size_t seen = lastMade.load();
              while (i > seen && !lastMade.compare_exchange_weak(seen, i)) {
              }
              ThrowAt(end, End::MakeThrows, i, kAt);
              return i;
            },
            [&](std::size_t i, std::size_t piece) {
              EXPECT_EQ(i, piece);
              return UseOrEnd(end, i, kAt, used);
            });
      };
      ExpectEndedAt(end, kAt, run, used);
      EXPECT_LE(lastMade.load(), kAt + kAhead + 1);
    }
  }
}

// A piece of InOrderFilled: what fill reads, and what make makes of it.
struct FedSlot {
  std::size_t piece = 0, input = 0;
  std::string made;
  std::thread::id filledOn;
  int uses = 0;  // pieces this slot has held
};

// Every piece is filled on the calling thread in order, made from what its fill left,
// and used in order; fill runs at most slots - 1 pieces ahead of use, and no more slots
// than that are ever held.
TEST(Parallel, InOrderFilledFillsOnTheCallingThreadAndUsesInOrder) {
  for (const Shape& shape :
       {Shape{0, 2, 3}, Shape{1, 2, 3}, Shape{1000, 0, 3}, Shape{1000, 1, 2}, Shape{1000, 3, 4}, Shape{5, 8, 16}}) {
    SCOPED_TRACE(testing::Message() << shape.count << " pieces, " << shape.helpers << " helpers, " << shape.ahead
                                    << " slots");
    const std::thread::id caller = std::this_thread::get_id();
    std::vector<std::size_t> filled, used;
    std::set<const FedSlot*> slotsSeen;
    InOrderFilled<FedSlot>(
        shape.count, shape.helpers, shape.ahead,
        [&](std::size_t i, FedSlot& slot) {
          EXPECT_LT(i, used.size() + std::max<std::size_t>(shape.ahead, 2)) << "filled too far ahead";
          filled.push_back(i);
          slot.piece = i;
          slot.input = i * 7;
          slot.filledOn = std::this_thread::get_id();
          ++slot.uses;
        },
        [&](std::size_t i, FedSlot& slot) {
          EXPECT_EQ(slot.piece, i);
          slot.made = std::to_string(slot.input);
        },
        [&](std::size_t i, FedSlot& slot) {
          EXPECT_EQ(slot.filledOn, caller);
          EXPECT_EQ(std::this_thread::get_id(), caller);
          EXPECT_EQ(slot.made, std::to_string(i * 7));
          slotsSeen.insert(&slot);
          used.push_back(i);
        });
    ASSERT_EQ(used.size(), shape.count);
    for (std::size_t i = 0; i < shape.count; ++i) {
      ASSERT_EQ(used[i], i);
      ASSERT_EQ(filled[i], i);
    }
    EXPECT_LE(slotsSeen.size(), std::max<std::size_t>(shape.ahead, 2));
  }
}

// A failure in fill or make is thrown at its piece's turn, after the pieces before it
// were used; nothing is filled after a failed fill, and a use that throws or refuses
// ends the job there.
TEST(Parallel, InOrderFilledStopsAtTheFirstFailureOrRefusal) {
  for (const End end : {End::FillThrows, End::MakeThrows, End::UseThrows, End::UseRefuses}) {
    for (const std::size_t helpers : {0, 1, 3}) {
      SCOPED_TRACE(testing::Message() << static_cast<int>(end) << " with " << helpers << " helpers");
      constexpr std::size_t kCount = 2000, kAt = 300, kSlots = 4;
      std::size_t lastFilled = 0;
      std::vector<std::size_t> used;
      const auto run = [&] {
        InOrderFilled<FedSlot>(
            kCount, helpers, kSlots,
            [&](std::size_t i, FedSlot& slot) {
              lastFilled = i;
              ThrowAt(end, End::FillThrows, i, kAt);
              slot.piece = i;
            },
            [&](std::size_t i, FedSlot& slot) {
              ThrowAt(end, End::MakeThrows, i, kAt);
              slot.made = std::to_string(slot.piece);
            },
            [&](std::size_t i, FedSlot& slot) {
              EXPECT_EQ(slot.made, std::to_string(i));
              return UseOrEnd(end, i, kAt, used);
            });
      };
      ExpectEndedAt(end, kAt, run, used);
      if (end == End::FillThrows) {
        EXPECT_EQ(lastFilled, kAt);
      } else {
        EXPECT_LT(lastFilled, kAt + kSlots);
      }
    }
  }
}

// Pieces made one after another on a helper (each from the one before) reach the calling
// thread in order, each once, never more than `ahead` of them waiting; without the
// helper it is the plain loop.
TEST(Parallel, AheadHandsOverWhatOneLoopMakesInOrder) {
  for (const bool helper : {false, true}) {
    for (const std::size_t ahead : {1, 3}) {
      SCOPED_TRACE(testing::Message() << (helper ? "a helper, " : "no helper, ") << ahead << " ahead");
      constexpr std::size_t kPieces = 2000;
      std::atomic<std::size_t> made{0}, usedCount{0}, mostWaiting{0};
      std::vector<std::size_t> used;
      Ahead<std::size_t>(
          helper, ahead,
          [&](const auto& hand) {
            std::size_t sum = 0;  // carried from piece to piece
            for (std::size_t i = 0; i < kPieces; ++i) {
              sum += i;
              const std::size_t waiting = ++made - usedCount;
              std::size_t seen = mostWaiting.load();
              while (waiting > seen && !mostWaiting.compare_exchange_weak(seen, waiting)) {
              }
              if (!hand(std::size_t{sum})) return;
            }
          },
          [&](std::size_t piece) {
            used.push_back(piece);
            ++usedCount;
          });
      ASSERT_EQ(used.size(), kPieces);
      for (std::size_t i = 0; i < kPieces; ++i) ASSERT_EQ(used[i], i * (i + 1) / 2);
      EXPECT_LE(mostWaiting.load(), ahead + 2);
    }
  }
}

// A failure of make is thrown once what it made before is used; a failure or refusal of
// use stops make at its next hand-over, and what make would have met later is not met.
TEST(Parallel, AheadStopsAtTheFirstFailureOrRefusal) {
  for (const End end : {End::MakeThrows, End::UseThrows, End::UseRefuses}) {
    for (const bool helper : {false, true}) {
      SCOPED_TRACE(testing::Message() << static_cast<int>(end) << (helper ? " with a helper" : " without"));
      constexpr std::size_t kCount = 10000, kAt = 500, kAhead = 4;
      std::atomic<std::size_t> lastMade{0};
      std::vector<std::size_t> used;
      const auto run = [&] {
        Ahead<std::size_t>(
            helper, kAhead,
            [&](const auto& hand) {
              for (std::size_t i = 0; i < kCount; ++i) {
                lastMade = i;
                ThrowAt(end, End::MakeThrows, i, kAt);
                // What a refusal keeps from being met.
                if (end == End::UseRefuses && i == kAt + 2) throw std::runtime_error("after the refusal");
                if (!hand(std::size_t{i})) return;
              }
            },
            [&](std::size_t piece) { return UseOrEnd(end, piece, kAt, used); });
      };
      ExpectEndedAt(end, kAt, run, used);
      EXPECT_LE(lastMade.load(), kAt + kAhead + 1);
    }
  }
}

TEST(Parallel, InParallelRunsEveryPartOnceAndThrowsAfterAllHaveEnded) {
  std::vector<std::atomic<int>> runs(6);
  InParallel(runs.size(), [&](std::size_t part) { ++runs[part]; });
  for (const auto& r : runs) EXPECT_EQ(r.load(), 1);

  std::atomic<int> ended{0};
  EXPECT_THROW(InParallel(runs.size(),
                          [&](std::size_t part) {
                            ++ended;
                            if (part == 2) throw std::runtime_error("part 2");
                          }),
               std::runtime_error);
  EXPECT_EQ(ended.load(), 6);
}

// The ranges cover [0, n) once, in order, as evenly as they can, whether there are more
// parts than numbers or none to cut.
TEST(Parallel, InRangesCutsTheRangeIntoConsecutivePieces) {
  for (const auto& [n, parts] : {std::pair<std::size_t, std::size_t>{10, 3}, {2, 4}, {0, 2}, {1000003, 4}, {7, 1}}) {
    SCOPED_TRACE(testing::Message() << n << " in " << parts);
    std::vector<std::pair<std::size_t, std::size_t>> ranges(parts);
    InRanges(n, parts, [&](std::size_t part, std::size_t begin, std::size_t end) { ranges[part] = {begin, end}; });
    std::size_t next = 0;
    for (const auto& [begin, end] : ranges) {
      EXPECT_EQ(begin, next);
      EXPECT_LE(end - begin, n / parts + 1);
      EXPECT_GE(end - begin, n / parts);
      next = end;
    }
    EXPECT_EQ(next, n);
  }
}

// A value of QUILLARY_THREADS bounds the threads of a job when it is a whole number
// above 0; anything else bounds nothing, and one that is no number is told apart.
TEST(Parallel, ThreadBoundReadsAWholeNumber) {
  const struct {
    const char* value;
    ThreadBound bound;
  } cases[] = {
      {nullptr, {0, true}},
      {"", {0, true}},
      {"0", {0, true}},
      {"1", {1, true}},
      {"16", {16, true}},
      {"x", {0, false}},
      {"-1", {0, false}},
      {"2x", {0, false}},
      {" 2", {0, false}},
      {"1.5", {0, false}},
      {"99999999999999999999999", {0, false}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadThreadBound(c.value), c.bound) << (c.value == nullptr ? "(unset)" : c.value);
  }
}

// Run by ctest with QUILLARY_THREADS set (one_thread/..., two_threads/...): every kind
// of job keeps to the bound, whatever threads it asks for, and with 1 runs all on the
// calling thread.
TEST(ThreadBound, EveryJobKeepsToTheBound) {
  const std::size_t most = ProcessThreadBound().most;
  if (most == 0) GTEST_SKIP() << "runs with QUILLARY_THREADS set (ctest one_thread/runtime)";
  EXPECT_LE(Processors(), most);
  EXPECT_LE(Threads(1'000'000, 1, 8), most);
  const std::thread::id caller = std::this_thread::get_id();
  std::mutex m;
  std::set<std::thread::id> threads;
  const auto seen = [&] {
    const std::lock_guard<std::mutex> lock(m);
    threads.insert(std::this_thread::get_id());
  };
  const auto expectWithinTheBound = [&](const char* job) {
    EXPECT_LE(threads.size(), most) << job;
    if (most == 1) {
      EXPECT_EQ(*threads.begin(), caller) << job;
    }
    threads.clear();
  };
  std::vector<int> parts(8, 0);
  InParallel(parts.size(), [&](std::size_t part) {
    seen();
    parts[part] += 1;
  });
  EXPECT_EQ(parts, std::vector<int>(8, 1));
  expectWithinTheBound("InParallel");
  std::size_t used = 0;
  InOrder(
      100, 4, 2,
      [&](std::size_t i) {
        seen();
        return i;
      },
      [&](std::size_t i, std::size_t piece) { used += i == piece; });
  EXPECT_EQ(used, 100u);
  expectWithinTheBound("InOrder");
  Ahead<int>(
      true, 2,
      [&](auto&& hand) {
        for (int i = 0; i < 10 && hand(int{i}); ++i) seen();
      },
      [&](int) { seen(); });
  expectWithinTheBound("Ahead");
  struct Slot {
    std::size_t piece = 0;
  };
  InOrderFilled<Slot>(
      50, 4, 3, [&](std::size_t i, Slot& slot) { slot.piece = i; }, [&](std::size_t, Slot&) { seen(); },
      [&](std::size_t i, Slot& slot) { EXPECT_EQ(slot.piece, i); });
  expectWithinTheBound("InOrderFilled");
}

}  // namespace
}  // namespace quillary::parallel
