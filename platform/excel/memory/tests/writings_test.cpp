// How a file wrote cells of a column: kept, looked up, dropped and moved by a sort as a
// plain map of rows to writings would be, and cheap for a column that a file wrote alike
// all the way down (every field in quotes).
#include "platform/excel/memory/internal/writings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace quillary::xl::memory::internal {
namespace {

struct Kept {
  std::u16string text;
  bool quoted;
  bool operator==(const Kept&) const = default;
};

std::map<long, Kept> All(Writings& w, long rows) {
  std::map<long, Kept> out;
  for (long r = 1; r <= rows; ++r) {
    if (const auto k = w.At(r)) out[r] = {std::u16string(k->text), k->quoted};
  }
  return out;
}

// Random keeps (mostly quotes alone, in runs, some with a text of their own), drops of
// single rows and of bands, and sorts of bands, against a map.
TEST(Writings, AnswerAsAMapOfRowsWould) {
  constexpr long kRows = 400;
  std::mt19937 random(7);
  const auto pick = [&](long lo, long hi) { return std::uniform_int_distribution<long>(lo, hi)(random); };
  for (int round = 0; round < 20; ++round) {
    Writings w;
    std::map<long, Kept> model;
    // A file's load: rows in order, runs of quoted fields, a field of its own now and then.
    for (long r = 1; r <= kRows; ++r) {
      if (pick(0, 9) == 0) continue;
      const Kept k = pick(0, 7) == 0 ? Kept{u"0" + std::u16string(1, static_cast<char16_t>(u'a' + r % 26)), r % 2 == 0}
                                     : Kept{u"", r < kRows / 2};
      w.Keep(r, {k.text, k.quoted});
      model[r] = k;
    }
    for (int step = 0; step < 40; ++step) {
      switch (pick(0, 3)) {
        case 0: {  // a cell changed
          const long r = pick(1, kRows);
          w.Drop(r, r);
          model.erase(r);
          break;
        }
        case 1: {  // a band cleared
          const long lo = pick(1, kRows), hi = std::min(kRows, lo + pick(0, 30));
          w.Drop(lo, hi);
          model.erase(model.lower_bound(lo), model.upper_bound(hi));
          break;
        }
        case 2: {  // a band sorted
          const long row1 = pick(1, kRows), n = std::min(kRows - row1 + 1, pick(1, 60));
          std::vector<std::uint32_t> newRow(static_cast<std::size_t>(n));
          std::iota(newRow.begin(), newRow.end(), 0U);
          std::shuffle(newRow.begin(), newRow.end(), random);
          w.Move(row1, newRow);
          std::map<long, Kept> moved;
          for (const auto& [r, k] : model) {
            moved[r >= row1 && r < row1 + n ? row1 + static_cast<long>(newRow[static_cast<std::size_t>(r - row1)])
                                            : r] = k;
          }
          model = std::move(moved);
          break;
        }
        default: {  // a writing kept again
          const long r = pick(1, kRows);
          const Kept k{pick(0, 1) == 0 ? u"" : u"x", pick(0, 1) == 0};
          w.Keep(r, {k.text, k.quoted});
          model[r] = k;
          break;
        }
      }
      ASSERT_EQ(All(w, kRows), model) << "round " << round << ", step " << step;
    }
  }
}

// A column of a million fields all in quotes takes a few bytes, not some for each; a
// sort over it spreads its writings (as many as it moved), and a few changes of cells
// split it without a cost for each row.
TEST(Writings, AColumnQuotedAllTheWayDownIsHeldAsOne) {
  constexpr long kRows = 1'000'000;
  Writings w;
  for (long r = 1; r <= kRows; ++r) w.Keep(r, {TextView(), true});
  EXPECT_LT(w.HeldBytes(), 4096U);
  for (long r = 10; r <= kRows; r += kRows / 10) w.Drop(r, r);
  EXPECT_LT(w.HeldBytes(), 4096U);
  EXPECT_FALSE(w.At(10).has_value());
  EXPECT_TRUE(w.At(11).has_value() && w.At(11)->quoted);
  EXPECT_TRUE(w.At(kRows).has_value());
}

}  // namespace
}  // namespace quillary::xl::memory::internal
