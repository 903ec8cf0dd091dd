#include "platform/runtime/parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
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

// How the jobs of the failure tests end at their piece kAt.
enum class End { MakeThrows, UseThrows, UseRefuses };
constexpr std::size_t kCount = 10000, kAt = 500, kAhead = 4;

// Runs a job that `end` ends at piece kAt and checks that it ended as the plain loop
// would have: the pieces before it used (it too, unless making it failed), none after,
// the failure thrown, and `lastMade` (the last piece made) soon after it.
void ExpectEndedAtKAt(End end, const std::function<void()>& run, const std::vector<std::size_t>& used,
                      const std::atomic<std::size_t>& lastMade) {
  if (end == End::UseRefuses) {
    run();
  } else {
    EXPECT_THROW(run(), std::runtime_error);
  }
  const std::size_t lastUsed = end == End::MakeThrows ? kAt - 1 : kAt;
  ASSERT_EQ(used.size(), lastUsed + 1);
  EXPECT_EQ(used.back(), lastUsed);
  EXPECT_LE(lastMade.load(), kAt + kAhead + 1);
}

// A failure, in making a piece or in using one, ends the job as the plain loop would
// have: the pieces before it are used, none after, and the helpers stop soon after.
TEST(Parallel, InOrderStopsAtTheFirstFailureOrRefusal) {
  for (const End end : {End::MakeThrows, End::UseThrows, End::UseRefuses}) {
    for (const std::size_t helpers : {0, 1, 3}) {
      SCOPED_TRACE(testing::Message() << static_cast<int>(end) << " with " << helpers << " helpers");
      std::atomic<std::size_t> lastMade{0};
      std::vector<std::size_t> used;
      const auto run = [&] {
        InOrder(
            kCount, helpers, kAhead,
            [&](std::size_t i) {
              std::size_t seen = lastMade.load();
              while (i > seen && !lastMade.compare_exchange_weak(seen, i)) {
              }
              if (end == End::MakeThrows && i == kAt) throw std::runtime_error("piece " + std::to_string(i));
              return i;
            },
            [&](std::size_t i, std::size_t piece) {
              EXPECT_EQ(i, piece);
              used.push_back(i);
              if (end == End::UseThrows && i == kAt) throw std::runtime_error("use " + std::to_string(i));
              return !(end == End::UseRefuses && i == kAt);
            });
      };
      ExpectEndedAtKAt(end, run, used, lastMade);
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
      std::atomic<std::size_t> lastMade{0};
      std::vector<std::size_t> used;
      const auto run = [&] {
        Ahead<std::size_t>(
            helper, kAhead,
            [&](const auto& hand) {
              for (std::size_t i = 0; i < kCount; ++i) {
                lastMade = i;
                if (end == End::MakeThrows && i == kAt) throw std::runtime_error("piece " + std::to_string(i));
                // What a refusal keeps from being met.
                if (end == End::UseRefuses && i == kAt + 2) throw std::runtime_error("after the refusal");
                if (!hand(std::size_t{i})) return;
              }
            },
            [&](std::size_t piece) {
              used.push_back(piece);
              if (end == End::UseThrows && piece == kAt) throw std::runtime_error("use " + std::to_string(piece));
              return !(end == End::UseRefuses && piece == kAt);
            });
      };
      ExpectEndedAtKAt(end, run, used, lastMade);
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

}  // namespace
}  // namespace quillary::parallel
