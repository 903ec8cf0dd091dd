#include "items/internal/grammar.h"

#include <algorithm>

#include "items/fault_codes.h"
#include "items/internal/index_split.h"
#include "items/internal/messages.h"
#include "items/list_sheet.h"
#include "platform/runtime/assertion.h"

namespace quillary::items {

namespace {

ItemFaultCode Fault(host::State& s, ItemFaultCode code, const char16_t* message) {
  s.request.FaultMsg = message;
  return code;
}

bool Holds(TextView text, char16_t c) { return text.find(c) != TextView::npos; }

// A blank after the first character (the lone blank of NoPrefix passes).
bool BlankAfterFirst(TextView prefix) { return prefix.size() > 1 && Holds(prefix.substr(1), u' '); }

// The first number of an indexed part: writes its trailing digit run into +3 and
// returns the prefix before it (less as many characters as the number's text has, so
// that its leading zeros stay with the prefix) and the number, or a fault (`emptyCode`
// when there are no digits).
struct FirstNumber {
  ItemFaultCode fault = fault::kNone;
  const char16_t* message = nullptr;
  TextView prefix;
  double value = 0;
};

FirstNumber SplitFirstNumber(ItemRowCells& row, TextView part, ItemFaultCode emptyCode, const char16_t* emptyMessage) {
  const TextView digits = TrailingDigits(part);
  row.PutDigits(kIndexNum1, digits);
  // Past 15 significant digits the number is no longer exact, however long the run is.
  if (IsBigDigitRun(digits)) return {fault::kBigNum, msg::kBigNum, {}, 0};
  if (digits.empty()) return {emptyCode, emptyMessage, {}, 0};
  return {fault::kNone, nullptr, part.substr(0, part.size() - std::min(part.size(), IndexNumberLength(digits))),
          IndexNumberValue(digits)};
}

ItemShape Faulty(ItemFaultCode code, const char16_t* message) {
  ItemShape shape;
  shape.fault = code;
  shape.message = message;
  return shape;
}

ItemShape ShapeSingle(ItemRowCells& row, TextView item, bool tabForm) {
  if (tabForm) item = StripLow(item);
  const bool plain = tabForm ? !item.empty() && !IsDigit(item.back()) : !IsDigit(item.back());
  if (plain) {
    if (tabForm && Holds(item, u'\t')) return Faulty(fault::kBlankInFirstPrefix, msg::kTabInFirstPrefix);
    if (Holds(item, u' ')) return Faulty(fault::kBlankInFirstPrefix, msg::kSpaceInItemName);
    if (tabForm) row.PutText(kItemText, item);
    ItemShape shape;
    shape.kind = ItemShape::Kind::kName;
    shape.prefix1 = item;
    return shape;
  }
  const FirstNumber first = SplitFirstNumber(row, item, fault::kMissingNumberAfter, msg::kMissingNumberAfter);
  if (first.fault != fault::kNone) return Faulty(first.fault, first.message);
  ItemShape shape;
  shape.kind = ItemShape::Kind::kIndexed;
  shape.tabForm = tabForm;
  shape.prefix1 = first.prefix;
  return shape;
}

ItemShape ShapeRange(ItemRowCells& row, TextView item, bool tabForm) {
  const HyphenParts parts = SplitAtHyphen(item, tabForm);

  // The second number is held as text (its digits as they stand); without one the cell
  // is left empty, not given an empty text.
  const TextView number2 = TrailingDigits(parts.after);
  if (number2.empty()) {
    row.PutDigits(kIndexNum2, number2);
    return Faulty(fault::kMissingNumberAfter, msg::kMissingNumberAfter);
  }
  row.PutText(kIndexNum2, number2);
  // No size shows in its text; it is refused past 15 digits as the first number is,
  // since no count or expansion could use it.
  if (IsBigDigitRun(number2)) return Faulty(fault::kBigNum, msg::kBigNum);
  const TextView prefix2 = parts.after.substr(0, parts.after.size() - number2.size());
  if (Holds(prefix2, u' ')) return Faulty(fault::kBlankInSecondPrefix, msg::kSpaceInSecondPrefix);
  if (tabForm && Holds(prefix2, u'\t')) return Faulty(fault::kBlankInSecondPrefix, msg::kTabInSecondPrefix);
  row.PutText(kPrefix2, prefix2.empty() ? TextView(kNoPrefix) : prefix2);

  const FirstNumber first = SplitFirstNumber(row, parts.before, fault::kMissingNumberBefore, msg::kMissingNumberBefore);
  if (first.fault != fault::kNone) return Faulty(first.fault, first.message);
  if (IndexNumberValue(number2) <= first.value) {
    return Faulty(fault::kFirstNotBelowSecond, msg::kFirstNotBelowSecond);
  }
  ItemShape shape;
  shape.kind = ItemShape::Kind::kRange;
  shape.tabForm = tabForm;
  shape.prefix1 = first.prefix;
  shape.prefix2 = prefix2;
  return shape;
}

// The index style of a single indexed Item, by its prefix (before NoPrefix stands in).
ItemFaultCode SingleIndexStyle(host::State& s, TextView prefix1, int& style) {
  if (prefix1.empty()) {
    if (style == index_style::kNone) {
      style = index_style::kBare;
    } else if (style != index_style::kBare) {
      return Fault(s, fault::kPlainAmongPrefix, msg::kMixedPlainNum);
    }
  } else if (style == index_style::kBare) {
    return Fault(s, fault::kPrefixAmongPlain, msg::kMixedPlainNum);
  } else if (style == index_style::kNone) {
    style = index_style::kPrefixed;
  }
  return fault::kNone;
}

// The index style of a range, by its two prefixes (before NoPrefix stands in).
ItemFaultCode RangeIndexStyle(host::State& s, TextView prefix1, TextView prefix2, int& style) {
  using namespace index_style;
  const bool first = !prefix1.empty();
  const bool second = !prefix2.empty();
  if (style == kBare && (first || second)) return Fault(s, fault::kPrefixAmongPlain, msg::kMixedPlainNum);
  if (first && second) {
    if (style == kBareSecond) return Fault(s, fault::kPrefixAfterHyphen, msg::kMixedHyphenPrefix);
    if (prefix1 != prefix2) return Fault(s, fault::kPrefixMismatch, msg::kPrefixMismatch);
    style = kRepeatedPrefix;
  } else if (first) {
    if (style == kRepeatedPrefix) return Fault(s, fault::kNoPrefixAfterHyphen, msg::kMixedHyphenPrefix);
    style = kBareSecond;
  } else if (second) {
    return Fault(s, fault::kMissingFirstPrefix, msg::kMissingFirstPrefix);
  } else {
    if (style != kNone && style != kBare) return Fault(s, fault::kPlainAmongPrefix, msg::kMixedPlainNum);
    style = kBare;
  }
  return fault::kNone;
}

}  // namespace

void SheetItemRow::PutText(long col, TextView text) { WriteText(row_.Offset(0, col), text); }

void SheetItemRow::PutDigits(long col, TextView digits) { row_.Offset(0, col).SetValue(Text(digits)); }

ItemShape ShapeItem(ItemRowCells& row, TextView item) {
  QUILLARY_ASSERT(!item.empty() && item.front() != u' ' && item.back() != u' ' && item.find(u',') == TextView::npos);
  const bool tabForm = Holds(item, u'\t');
  const std::int64_t hyphens = CountHyphens(item);
  ItemShape shape = hyphens >= 2   ? Faulty(fault::kManyHyphens, msg::kManyHyphens)
                    : hyphens == 0 ? ShapeSingle(row, item, tabForm)
                                   : ShapeRange(row, item, tabForm);
  shape.item = item;
  return shape;
}

namespace {

// The first prefix +2 takes, NoPrefix for none.
TextView FirstPrefix(const ItemShape& shape) { return shape.prefix1.empty() ? TextView(kNoPrefix) : shape.prefix1; }

}  // namespace

void PutFirstPrefix(ItemRowCells& row, ItemShape& shape) {
  if (shape.fault != fault::kNone || shape.kind == ItemShape::Kind::kName) return;
  row.PutText(kItemText, FirstPrefix(shape));
  shape.firstPrefixPut = true;
}

ItemFaultCode FinishItem(host::State& s, ItemRowCells& row, const ItemShape& shape, int& indexStyle, TextView& key) {
  if (shape.fault != fault::kNone) return Fault(s, shape.fault, shape.message);
  if (shape.kind == ItemShape::Kind::kName) {
    key = shape.prefix1;
    return fault::kNone;
  }
  const TextView prefix1 = FirstPrefix(shape);
  const auto fault = [&]() -> ItemFaultCode {
    if (const ItemFaultCode code = shape.kind == ItemShape::Kind::kRange
                                       ? RangeIndexStyle(s, shape.prefix1, shape.prefix2, indexStyle)
                                       : SingleIndexStyle(s, shape.prefix1, indexStyle);
        code != fault::kNone) {
      return code;
    }
    // The tests of the first prefix after the style: Tab, then blank.
    if (shape.tabForm && Holds(prefix1, u'\t')) return Fault(s, fault::kBlankInFirstPrefix, msg::kTabInFirstPrefix);
    if (BlankAfterFirst(prefix1)) return Fault(s, fault::kBlankInFirstPrefix, msg::kSpaceInFirstPrefix);
    return fault::kNone;
  }();
  if (fault != fault::kNone) {
    // +2 holds the Item at a fault.
    if (shape.firstPrefixPut) row.PutText(kItemText, shape.item);
    return fault;
  }
  if (!shape.firstPrefixPut) row.PutText(kItemText, prefix1);
  key = prefix1;
  return fault::kNone;
}

ItemFaultCode ClassifyItem(host::State& s, ItemRowCells& row, TextView item, int& indexStyle, TextView& key) {
  return FinishItem(s, row, ShapeItem(row, item), indexStyle, key);
}

ItemFaultCode ClassifyItem(host::State& s, const xl::Range& row, TextView item, int& indexStyle) {
  SheetItemRow cells(row);
  TextView key;
  return ClassifyItem(s, cells, item, indexStyle, key);
}

}  // namespace quillary::items
