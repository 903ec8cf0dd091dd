/*
 * Reads and writes single cell-format properties, keeps each distinct format once in a table so
 * that a cell stores only an id, and renders a number the way the applied format shows it.
 * WriteFormat changes a copy of a format. Written then interns that copy and remembers the before
 * and after ids for the last key, edge and value, so a run of identical writes skips Intern's
 * linear search. ShownNumber uses vba::NumberText for every format that ShowsNumbersAsWritten
 * accepts.
 */
#include "platform/excel/memory/formats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/runtime/error.h"
#include "platform/runtime/vba.h"

namespace quillary::xl::memory {

namespace {

// An edge outside xlDiagonalDown..xlEdgeRight raises an application error before the array is
// indexed.
BorderFormat& Edge(CellFormat& f, long edge) {
  if (edge < xlDiagonalDown || edge > xlEdgeRight) Raise(err::kApplication, "Unable to set the border");
  return f.borders[static_cast<std::size_t>(edge - xlDiagonalDown)];
}

const BorderFormat& Edge(const CellFormat& f, long edge) {
  if (edge < xlDiagonalDown || edge > xlEdgeRight) Raise(err::kApplication, "Unable to get the border");
  return f.borders[static_cast<std::size_t>(edge - xlDiagonalDown)];
}

// Goes through CDbl first, so a text or boolean value is read as a number before it is narrowed to
// long.
long AsLong(const Variant& v) { return static_cast<long>(vba::CLng(vba::CDbl(v))); }

}  // namespace

Variant ReadFormat(const CellFormat& f, FormatKey key, long edge) {
  switch (key) {
    case FormatKey::FontBold: return f.bold;
    case FormatKey::FontColorIndex: return f.colorIndex;
    case FormatKey::FontUnderline: return f.underline;
    case FormatKey::InteriorColor: return f.interiorColor;
    case FormatKey::InteriorPattern: return f.pattern;
    case FormatKey::BorderLineStyle: return Edge(f, edge).lineStyle;
    case FormatKey::BorderWeight: return Edge(f, edge).weight;
    case FormatKey::HorizontalAlignment: return f.horizontalAlignment;
    case FormatKey::VerticalAlignment: return f.verticalAlignment;
    case FormatKey::NumberFormat: return f.numberFormat;
    case FormatKey::WrapText: return f.wrapText;
    case FormatKey::Locked: return f.locked;
  }
  // Reached only for a key value outside the enumerators.
  return Variant();
}

void WriteFormat(CellFormat& f, FormatKey key, long edge, const Variant& v) {
  switch (key) {
    case FormatKey::FontBold: f.bold = vba::CBool(v); return;
    case FormatKey::FontColorIndex: f.colorIndex = AsLong(v); return;
    case FormatKey::FontUnderline: f.underline = AsLong(v); return;
    case FormatKey::InteriorColor:
      f.interiorColor = AsLong(v);
      // A colour set on a cell with no fill also makes the fill solid, so that the colour is seen.
      if (f.pattern == xlNone) f.pattern = xlSolid;
      return;
    case FormatKey::InteriorPattern:
      f.pattern = AsLong(v);
      // Clearing the pattern also resets the colour to the CellFormat default, so unfilled formats
      // compare equal and intern to one id.
      if (f.pattern == xlNone) f.interiorColor = 0xFFFFFF;
      return;
    case FormatKey::BorderLineStyle: Edge(f, edge).lineStyle = AsLong(v); return;
    case FormatKey::BorderWeight:
      Edge(f, edge).weight = AsLong(v);
      // A weight given to an edge with no line also gives that edge a continuous line.
      if (Edge(f, edge).lineStyle == xlLineStyleNone) Edge(f, edge).lineStyle = xlContinuous;
      return;
    case FormatKey::HorizontalAlignment: f.horizontalAlignment = AsLong(v); return;
    case FormatKey::VerticalAlignment: f.verticalAlignment = AsLong(v); return;
    case FormatKey::NumberFormat: f.numberFormat = vba::CStr(v); return;
    case FormatKey::WrapText: f.wrapText = vba::CBool(v); return;
    case FormatKey::Locked: f.locked = vba::CBool(v); return;
  }
}

std::uint32_t FormatTable::Intern(const CellFormat& f) {
  for (std::size_t i = 0; i < formats_.size(); ++i) {
    // Compares every field through the defaulted operator==, so the cost grows with the number of
    // distinct formats.
    if (formats_[i] == f) return static_cast<std::uint32_t>(i);
  }
  formats_.push_back(f);
  // text_ stays parallel to formats_, with one flag per id.
  text_.push_back(f.numberFormat == u"@");
  return static_cast<std::uint32_t>(formats_.size() - 1);
}

std::uint32_t FormatTable::Written(std::uint32_t id, FormatKey key, long edge, const Variant& value) {
  // Any change of key, edge or value drops all the remembered id pairs.
  if (!lastWrite_ || lastWrite_->key != key || lastWrite_->edge != edge || !(lastWrite_->value == value)) {
    lastWrite_.emplace(LastWrite{key, edge, value, {}});
  }
  auto& ids = lastWrite_->ids;
  // A format already written with this property and value returns its earlier result without a
  // copy or an Intern.
  if (const auto it = ids.find(id); it != ids.end()) return it->second;
  CellFormat f = formats_[id];
  WriteFormat(f, key, edge, value);
  const std::uint32_t written = Intern(f);
  ids.emplace(id, written);
  return written;
}

namespace {

// The number rounded to `decimals` places, with thousands separators when `grouped`.
Text FixedText(double number, int decimals, bool grouped) {
  char digits[400];
  // The sign is left to the callers. The buffer holds the widest finite double printed with 0 or 2
  // decimals.
  std::snprintf(digits, sizeof digits, "%.*f", decimals, std::fabs(number));
  std::string text(digits);
  // With no decimal point, point is the text's length.
  const std::size_t point = std::min(text.find('.'), text.size());
  if (grouped) {
    // For "1234567.00", point is 7: a comma goes in at 4 and then at 1, giving "1,234,567.00".
    for (std::size_t i = point; i > 3; i -= 3) text.insert(i - 3, 1, ',');
  }
  return FromUtf8(text);
}

}  // namespace

bool ShowsNumbersAsWritten(const CellFormat& f) {
  const Text& nf = f.numberFormat;
  if (nf.find(u"_);(") != Text::npos && nf.ends_with(u")")) return false;
  for (const TextView applied : {u"0%", u"0.00%", u"#,##0", u"#,##0.00", u"$#,##0", u"$#,##0.00"}) {
    if (nf == applied) return false;
  }
  return true;
}

Text ShownNumber(double number, const CellFormat& f) {
  if (ShowsNumbersAsWritten(f)) return vba::NumberText(number);
  const Text& nf = f.numberFormat;
  // A negative number in parentheses; a positive one leaves a blank where the closing
  // parenthesis would stand.
  if (const auto section = nf.find(u"_);("); section != Text::npos && nf.ends_with(u")")) {
    CellFormat positive = f;
    positive.numberFormat = nf.substr(0, section);
    const Text digits = ShownNumber(std::fabs(number), positive);
    // Under "#,##0_);(#,##0)", -1234 shows as "(1,234)" and 1234 shows as "1,234 ".
    return number < 0 ? u"(" + digits + u")" : digits + u" ";
  }
  const bool negative = number < 0;
  const Text sign = negative ? u"-" : u"";
  if (nf == u"0%" || nf == u"0.00%") {
    const Text digits = FixedText(number * 100, nf == u"0%" ? 0 : 2, false);
    // A negative value that rounds to all zeros shows no minus sign: -0.001 under "0%" gives "0%".
    return (negative && digits.find_first_not_of(u"0.") != Text::npos ? sign : Text()) + digits + u"%";
  }
  if (nf == u"#,##0" || nf == u"#,##0.00" || nf == u"$#,##0" || nf == u"$#,##0.00") {
    const bool currency = nf.front() == u'$';
    const Text digits = FixedText(number, nf.ends_with(u".00") ? 2 : 0, true);
    // The same rule applies here: -0.4 under "#,##0" gives "0", not "-0".
    const bool zero = digits.find_first_not_of(u"0.,") == Text::npos;
    return (negative && !zero ? sign : Text()) + (currency ? u"$" : u"") + digits;
  }
  return vba::NumberText(number);
}

}  // namespace quillary::xl::memory
