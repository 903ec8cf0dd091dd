#include "platform/excel/memory/internal/big_block.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/runtime/prefault.h"
#include "platform/runtime/tests/resident_pages.h"

namespace quillary::xl::memory::internal {
namespace {

using testing_memory::PageBytes;
using testing_memory::SmallPageBlock;

bool HelperRuns() {
  prefault::Enable();
  return prefault::Enabled();
}

// A writer that fills a block from its start finds the piece after the one it is in
// faulted in for it, and never more than that: what is faulted in and not written is
// at most one piece.
TEST(BigBlock, WriteAheadKeepsOnePieceAheadOfTheWriter) {
  if (!HelperRuns()) GTEST_SKIP() << "the system does not fault memory in for a helper";
  constexpr std::size_t kPiece = prefault::kPieceBytes;
  const std::size_t page = PageBytes();
  SmallPageBlock block(5 * kPiece + 3 * page);
  ASSERT_NE(block.data(), nullptr);
  WriteAhead ahead;
  std::size_t written = 0;
  // Each step writes up to `to` bytes (a column grown by some rows), then says so.
  for (const std::size_t to : {std::size_t{100}, page, kPiece - 1, kPiece, kPiece + 1, 2 * kPiece + 5 * page,
                               3 * kPiece - page, 4 * kPiece + 1, 5 * kPiece + page, 5 * kPiece + 3 * page}) {
    SCOPED_TRACE(testing::Message() << "written " << to);
    std::memset(block.data() + written, 1, to - written);
    written = to;
    ahead.Reached(block.data(), block.size(), written);
    prefault::Settle();
    const std::size_t writtenPages = (written + page - 1) / page;
    const std::size_t nextPiece = std::min(block.size(), (written + kPiece - 1) / kPiece * kPiece);
    const std::size_t aheadEnd = std::min(block.size(), nextPiece + kPiece);
    const std::string resident = block.Resident();
    EXPECT_EQ(resident.substr(0, writtenPages), std::string(writtenPages, '#'));
    EXPECT_EQ(resident.substr(nextPiece / page, (aheadEnd - nextPiece) / page),
              std::string((aheadEnd - nextPiece) / page, '#'))
        << "the piece after the writer's";
    EXPECT_EQ(resident.substr(aheadEnd / page), std::string(resident.size() - aheadEnd / page, '.'))
        << "nothing past it";
  }
  prefault::Forget(block.data(), block.size());
}

// Blocks of one huge page come from the spare the helper faulted in: each is the
// caller's own and zero-filled, however many are taken and given back.
TEST(BigBlock, BlocksOfOneHugePageAreDistinctAndZero) {
  HelperRuns();
  struct Taken {
    char* block;
    char mark;
  };
  std::vector<Taken> taken;
  for (char mark = 1; mark <= 5; ++mark) {
    auto* b = static_cast<char*>(MapBlock(kHugePageBytes));
    EXPECT_EQ(std::count(b, b + kHugePageBytes, '\0'), static_cast<long>(kHugePageBytes)) << "block " << int{mark};
    std::memset(b, mark, kHugePageBytes);
    taken.push_back({b, mark});
    if (mark == 3) {
      UnmapBlock(taken.front().block, kHugePageBytes);
      taken.erase(taken.begin());
    }
  }
  std::set<char*> distinct;
  for (const Taken& t : taken) {
    distinct.insert(t.block);
    EXPECT_EQ(std::count(t.block, t.block + kHugePageBytes, t.mark), static_cast<long>(kHugePageBytes));
  }
  EXPECT_EQ(distinct.size(), taken.size());
  for (const Taken& t : taken) UnmapBlock(t.block, kHugePageBytes);
}

}  // namespace
}  // namespace quillary::xl::memory::internal
