#include "sheets/held_cells.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "platform/excel/memory/memory.h"

namespace quillary::sheets {

namespace {

using xl::CellPos;

struct Sheet {
  Sheet() : app(xl::memory::CreateApplication()), sheet(app->AddWorkbook(xl::memory::GridSize::Large).ActiveSheet()) {}
  void Put(long row, long col, const Variant& value) { sheet.Cells(row, col).SetValue(value); }
  // Every cell the walk meets from `start` on, asking for the next after each.
  std::vector<CellPos> Walk(HeldCells& held, CellPos start) {
    std::vector<CellPos> met;
    for (std::optional<CellPos> p = held.From(start); p; p = held.After(*p)) met.push_back(*p);
    return met;
  }

  std::unique_ptr<xl::memory::MemoryApplication> app;
  xl::Worksheet& sheet;
};

TEST(HeldCells, MeetsTheFilledCellsInWalkOrderWhateverItsBands) {
  Sheet s;
  const xl::Area area{3, 3, 40, 26};
  // Scattered cells, a filled column, a filled row, a formula showing nothing and an
  // empty text, inside the area and around it.
  for (long r = 1; r <= 45; ++r) {
    for (long c = 1; c <= 30; ++c) {
      if ((r * 7 + c * 13) % 11 == 0 || c == 5 || r == 17) s.Put(r, c, Variant(u"x"));
    }
  }
  s.Put(9, 9, Variant(u"=\"\""));
  s.Put(10, 10, Variant(u"'"));
  s.sheet.Cells(17, 20).ClearContents();
  for (const WalkOrder order : {WalkOrder::kByRows, WalkOrder::kByColumns}) {
    // The cells one by one, in walk order.
    std::vector<CellPos> all, filled;
    for (std::optional<CellPos> p = CellPos{area.row1, area.col1}; p; p = HeldCells::Next(area, order, *p)) {
      EXPECT_EQ(HeldCells::Index(area, order, *p), static_cast<std::int64_t>(all.size()));
      all.push_back(*p);
      if (!s.sheet.CellValue(p->row, p->col).IsEmpty()) filled.push_back(*p);
    }
    ASSERT_EQ(all.size(), static_cast<std::size_t>(area.Cells()));
    for (const std::size_t band : {std::size_t{1}, std::size_t{5}, std::size_t{37}, HeldCells::kBandCells}) {
      SCOPED_TRACE(testing::Message() << (order == WalkOrder::kByRows ? "by rows" : "by columns") << ", band " << band);
      HeldCells held(s.sheet, area, order, band);
      EXPECT_EQ(s.Walk(held, all.front()), filled);
      // From any cell, back or forth: the first filled one at it or after it.
      for (std::size_t i = all.size(); i-- > 0;) {
        if (i % 7 != 0 && i + 1 != all.size()) continue;
        std::optional<CellPos> expected;
        for (const CellPos& f : filled) {
          if (HeldCells::Index(area, order, f) >= static_cast<std::int64_t>(i)) {
            expected = f;
            break;
          }
        }
        EXPECT_EQ(held.From(all[i]), expected) << i;
      }
    }
  }
}

TEST(HeldCells, PassesOverAWholeSheetByTheCellsItHolds) {
  Sheet s;
  s.Put(1, 1, Variant(u"a"));
  s.Put(1048576, 16384, Variant(u"z"));
  const xl::Area sheet{1, 1, 1048576, 16384};
  // A walk that visited the cells one by one would pass this at once.
  s.app->LimitCellsRead(2'000'000);
  for (const WalkOrder order : {WalkOrder::kByRows, WalkOrder::kByColumns}) {
    HeldCells held(s.sheet, sheet, order);
    EXPECT_EQ(s.Walk(held, {1, 1}), (std::vector<CellPos>{{1, 1}, {1048576, 16384}}));
    EXPECT_EQ(held.From({2, 2}), (CellPos{1048576, 16384}));
  }
}

}  // namespace
}  // namespace quillary::sheets
