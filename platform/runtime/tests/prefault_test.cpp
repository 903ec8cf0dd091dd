#include "platform/runtime/prefault.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <thread>

#include "platform/runtime/tests/resident_pages.h"

namespace quillary::prefault {
namespace {

using testing_memory::PageBytes;
using testing_memory::SmallPageBlock;

// The helper on, or the test skipped where the system cannot fault memory in for it.
bool HelperRuns() {
  Enable();
  return Enabled();
}

// The helper faults in exactly the pages of what it is asked, whichever end it starts
// from and however the stretch lies across its pieces, and nothing beside it.
TEST(Prefault, FaultsInExactlyThePagesAsked) {
  if (!HelperRuns()) GTEST_SKIP() << "the system does not fault memory in for a helper";
  struct Case {
    std::size_t from, bytes;  // in the block, which is 3 pieces long
    Toward toward;
  };
  const std::size_t page = PageBytes();
  for (const Case& c :
       {Case{0, 3 * kPieceBytes, Toward::kEnd}, Case{0, 3 * kPieceBytes, Toward::kBegin},
        Case{3 * page + 5, kPieceBytes + 7, Toward::kEnd}, Case{3 * page + 5, kPieceBytes + 7, Toward::kBegin},
        Case{kPieceBytes - page, 2 * page, Toward::kEnd}, Case{kPieceBytes - page, 2 * page, Toward::kBegin},
        Case{page, 1, Toward::kBegin}}) {
    SCOPED_TRACE(testing::Message() << "from " << c.from << ", " << c.bytes << " bytes, toward "
                                    << (c.toward == Toward::kEnd ? "the end" : "the beginning"));
    SmallPageBlock block(3 * kPieceBytes);
    ASSERT_NE(block.data(), nullptr);
    Ahead(block.data() + c.from, c.bytes, c.toward);
    Settle();
    std::string expected(block.size() / page, '.');
    for (std::size_t p = c.from / page; p * page < c.from + c.bytes; ++p) expected[p] = '#';
    EXPECT_EQ(block.Resident(), expected);
    Forget(block.data(), block.size());
  }
}

// While the calling thread writes a block from its start, the helper faults in the same
// block from either end: every byte holds what the writer wrote, or zero past it.
TEST(Prefault, LeavesWhatTheWriterWrites) {
  if (!HelperRuns()) GTEST_SKIP() << "the system does not fault memory in for a helper";
  for (const Toward toward : {Toward::kEnd, Toward::kBegin}) {
    SmallPageBlock block(8 * kPieceBytes);
    ASSERT_NE(block.data(), nullptr);
    const std::size_t written = 5 * kPieceBytes + 12345;
    Ahead(block.data(), block.size(), toward);
    for (std::size_t i = 0; i < written; ++i) block.data()[i] = static_cast<char>(i % 251 + 1);
    Settle();
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < block.size(); ++i) {
      const char expected = i < written ? static_cast<char>(i % 251 + 1) : '\0';
      if (block.data()[i] != expected) ++wrong;
    }
    EXPECT_EQ(wrong, 0U);
    EXPECT_EQ(block.Resident(), std::string(block.size() / PageBytes(), '#'));
    Forget(block.data(), block.size());
  }
}

// Once Forget returns, the helper touches nothing more of the stretch, though much of it
// was still asked: it may be unmapped at once.
TEST(Prefault, ForgetLeavesTheStretchAlone) {
  if (!HelperRuns()) GTEST_SKIP() << "the system does not fault memory in for a helper";
  SmallPageBlock block(64 * kPieceBytes);
  ASSERT_NE(block.data(), nullptr);
  Ahead(block.data(), block.size(), Toward::kEnd);
  std::this_thread::sleep_for(std::chrono::milliseconds(1));
  Forget(block.data(), block.size());
  const std::string after = block.Resident();
  EXPECT_NE(after, std::string(after.size(), '#')) << "the helper was done before Forget (the test proves nothing)";
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  Settle();
  EXPECT_EQ(block.Resident(), after);
}

// A stretch faulted in for its writer is faulted in while the Faulting lives and left
// alone once it ends, though much of it was still asked.
TEST(Prefault, AFaultingStopsTheHelperWhenItEnds) {
  if (!HelperRuns()) GTEST_SKIP() << "the system does not fault memory in for a helper";
  SmallPageBlock block(64 * kPieceBytes);
  ASSERT_NE(block.data(), nullptr);
  const std::size_t pages = kPieceBytes / PageBytes();
  {
    const Faulting first(block.data(), kPieceBytes);
    Settle();
    EXPECT_EQ(block.Resident().substr(0, pages + 1), std::string(pages, '#') + '.');
  }
  std::optional<Faulting> rest(std::in_place, block.data() + kPieceBytes, block.size() - kPieceBytes);
  std::this_thread::sleep_for(std::chrono::milliseconds(1));
  rest.reset();
  const std::string after = block.Resident();
  EXPECT_NE(after, std::string(after.size(), '#')) << "the helper was done before the end (the test proves nothing)";
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  Settle();
  EXPECT_EQ(block.Resident(), after);
}

}  // namespace
}  // namespace quillary::prefault
