// The style part: a format a cell did not have becomes a record appended to cellXfs,
// made from the record the cell had (its font, fill and border too, each only where it
// changed), so that what the workbook does not model stays.
#include <algorithm>
#include <array>
#include <cstdio>

#include "workbook/xlsx_patch/internal.h"

namespace quillary::workbook::xlsx::patch {

namespace {

// The format assumed for a record index the model does not hold; For compares the new format
// against it.
const CellFormat kDefault{};

// Keeps the low 24 bits and writes six upper-case hex digits (0x1FF8800 gives "FF8800"). The
// 8-char buffer fits six digits and the terminator.
std::string Hex(std::uint32_t rgb) {
  std::array<char, 8> buf{};
  std::snprintf(buf.data(), buf.size(), "%06X", rgb & 0xFFFFFF);
  return buf.data();
}

}  // namespace

// Leaves the start tag unclosed ("<" + prefix + name) so callers can add attributes and then "/>"
// or ">".
std::string Styles::Open(std::string_view name) const {
  std::string s(1, '<');
  s.append(prefix_).append(name);
  return s;
}

std::string Styles::Close(std::string_view name) const {
  std::string s("</");
  s.append(prefix_).append(name).append(1, '>');
  return s;
}

// Copies each font, fill, border and cellXfs record's full text into its list, and records custom
// number formats by id. Appended records then get indices that continue the part's own.
Styles::Styles(std::string xml, const std::vector<CellFormat>& xfs, std::string part)
    : xml_(std::move(xml)), part_(std::move(part)), xfs_(xfs) {
  const Root root = RootOf(xml_, part_);
  for (const Element& e : Children(xml_, root.element.contentBegin, root.element.contentEnd, part_)) {
    if (e.name == "numFmts") {
      for (const Element& n : Children(xml_, e.contentBegin, e.contentEnd, part_)) {
        const std::string_view tag = std::string_view(xml_).substr(n.begin, n.end - n.begin);
        const long id = std::atol(Attr(tag, "numFmtId").c_str());
        numFmts_[id] = Attr(tag, "formatCode");
        // One past the largest custom id read; ids 164 and 170 give 171.
        nextNumFmt_ = std::max(nextNumFmt_, id + 1);
      }
    }
    const auto list = [&](std::vector<std::string>& into) {
      for (const Element& n : Children(xml_, e.contentBegin, e.contentEnd, part_)) {
        into.emplace_back(xml_.substr(n.begin, n.end - n.begin));
      }
    };
    if (e.name == "fonts") list(fonts_);
    if (e.name == "fills") list(fills_);
    if (e.name == "borders") list(borders_);
    if (e.name == "cellXfs") list(cellXfs_);
  }
  // New elements use the root's namespace prefix. prefix_ is unset while the loop above runs.
  prefix_ = root.prefix;
  // The counts as loaded, so AppendTo writes only records appended later. numFmts is tracked by
  // numFmtsAdded_, which holds only additions.
  original_ = {numFmtsAdded_.size(), fonts_.size(), fills_.size(), borders_.size(), cellXfs_.size()};
}

// The record for a cell that had record `xf` and has format `f`.
std::uint32_t Styles::For(std::uint32_t xf, const CellFormat& f) {
  // An index outside the model's formats is compared against the defaults.
  const CellFormat& old = xf < xfs_.size() ? xfs_[xf] : kDefault;
  // Reused only when nothing changed and the part really has that record.
  if (old == f && xf < cellXfs_.size()) return xf;
  // Cells that had the same record and got the same format share one appended record instead of
  // each making their own.
  for (const auto& [key, index] : made_) {
    if (key.first == xf && key.second == f) return index;
  }
  // An index the part lacks is built from record 0.
  const std::uint32_t index = Make(xf < cellXfs_.size() ? xf : 0, old, f);
  made_.emplace_back(std::make_pair(xf, f), index);
  return index;
}

// The part with the new records appended to its lists.
std::string Styles::Xml() {
  // numFmtsAdded_ holds only new entries, so none are skipped.
  AppendTo("numFmts", numFmtsAdded_, 0);
  AppendTo("fonts", fonts_, original_[1]);
  AppendTo("fills", fills_, original_[2]);
  AppendTo("borders", borders_, original_[3]);
  AppendTo("cellXfs", cellXfs_, original_[4]);
  // xml_ is moved out, so this is the last use of the part text.
  return std::move(xml_);
}

// `body` (the record's content and end tag) with its child `name` edited (made, in
// its place, when it has none: alignment first, protection after it).
template <class Edit>
std::string Styles::Child(std::string body, std::string_view name, Edit&& edit) const {
  // Position 0 puts a new child first; for protection it becomes the end of an existing alignment.
  std::size_t insertAt = 0;
  // Scans up to the record's own end tag, the last "</" in body.
  for (const Element& k : Children(body, 0, body.rfind("</"), part_)) {
    if (k.name == name) {
      // Only the child's start tag is passed to edit and replaced; its content and end tag stay.
      const std::size_t end = TagEnd(body, k.begin, part_);
      body.replace(k.begin, end - k.begin, edit(body.substr(k.begin, end - k.begin)));
      return body;
    }
    if (name == "protection" && k.name == "alignment") insertAt = k.end;
  }
  // A missing child starts as an empty element and goes through the same edit.
  body.insert(insertAt, edit(Open(name) + "/>"));
  return body;
}

// Copies record `from` (or a minimal xf when the part has none) and splits it into start tag and
// the rest. For each group that differs from `old`, it points the tag at a newly appended font,
// fill or border and sets the apply flag. Then it appends the result to cellXfs_.
std::uint32_t Styles::Make(std::uint32_t from, const CellFormat& old, const CellFormat& f) {
  std::string xf =
      cellXfs_.empty() ? Open("xf") + " numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>" : cellXfs_[from];
  // For a self-closing record the tag includes "/>" and body is empty.
  const std::size_t tagEnd = TagEnd(xf, 0, part_);
  std::string tag = xf.substr(0, tagEnd);
  std::string body = xf.substr(tagEnd);
  if (f.numberFormat != old.numberFormat) {
    // NumFmt may add a custom format to the part.
    tag = SetAttr(tag, "numFmtId", std::to_string(NumFmt(f.numberFormat)));
    tag = SetAttr(tag, "applyNumberFormat", "1");
  }
  if (f.bold != old.bold || f.colorIndex != old.colorIndex || f.underline != old.underline) {
    const auto id = static_cast<std::size_t>(std::atol(Attr(tag, "fontId").c_str()));
    // A fontId outside the part's fonts starts from an empty font.
    fonts_.push_back(Font(id < fonts_.size() ? fonts_[id] : Open("font") + "/>", old, f));
    tag = SetAttr(tag, "fontId", std::to_string(fonts_.size() - 1));
    tag = SetAttr(tag, "applyFont", "1");
  }
  if (f.pattern != old.pattern || f.interiorColor != old.interiorColor) {
    // The fill is built from `f` alone, not from the old fill.
    fills_.push_back(Fill(f));
    tag = SetAttr(tag, "fillId", std::to_string(fills_.size() - 1));
    tag = SetAttr(tag, "applyFill", "1");
  }
  if (f.borders != old.borders) {
    borders_.push_back(Border(f));
    tag = SetAttr(tag, "borderId", std::to_string(borders_.size() - 1));
    tag = SetAttr(tag, "applyBorder", "1");
  }
  const bool align = f.horizontalAlignment != old.horizontalAlignment || f.verticalAlignment != old.verticalAlignment ||
                     f.wrapText != old.wrapText;
  const bool protect = f.locked != old.locked;
  if (align || protect) {
    // The record's children: its alignment and protection, edited where they changed.
    if (tag.ends_with("/>")) {
      // A self-closing record is opened so children can be added; body is then only the end tag.
      tag.erase(tag.size() - 2);
      tag += ">";
      body = Close("xf");
    }
    if (align) {
      tag = SetAttr(tag, "applyAlignment", "1");
      body = Child(body, "alignment", [&](std::string t) {
        const std::string_view h = HorizontalName(f.horizontalAlignment);
        const std::string_view v = VerticalName(f.verticalAlignment);
        // nullopt is passed for an empty name and for "general" or "bottom", and for wrapText when
        // it is off.
        t = SetAttr(t, "horizontal", h.empty() || h == "general" ? std::nullopt : std::optional(std::string(h)));
        t = SetAttr(t, "vertical", v.empty() || v == "bottom" ? std::nullopt : std::optional(std::string(v)));
        return SetAttr(t, "wrapText", f.wrapText ? std::optional<std::string>("1") : std::nullopt);
      });
    }
    if (protect) {
      tag = SetAttr(tag, "applyProtection", "1");
      body = Child(body, "protection", [&](std::string t) {
        // Locked passes nullopt; only an unlocked cell writes locked="0".
        return SetAttr(t, "locked", f.locked ? std::optional<std::string>() : std::optional<std::string>("0"));
      });
    }
  }
  cellXfs_.push_back(tag + body);
  return static_cast<std::uint32_t>(cellXfs_.size() - 1);
}

std::string Styles::Font(const std::string& from, const CellFormat& old, const CellFormat& f) const {
  // Only the properties that changed (bold, underline, colour) are put in place of the
  // old ones; the rest (size, name, italic, a theme colour that stayed, ...) stays as
  // the part had it.
  const bool bold = f.bold != old.bold, underline = f.underline != old.underline,
             color = f.colorIndex != old.colorIndex;
  // Same split as in Make: a self-closing font is opened and given an end tag.
  std::string font = from;
  const std::size_t tagEnd = TagEnd(font, 0, part_);
  std::string tag = font.substr(0, tagEnd), body = font.substr(tagEnd);
  if (tag.ends_with("/>")) {
    tag.erase(tag.size() - 2);
    tag += ">";
    body = Close("font");
  }
  const std::vector<Element> kids = Children(body, 0, body.rfind("</"), part_);
  std::string kept;
  for (const Element& k : kids) {
    // A child is dropped only when its property changed; everything else keeps its order.
    const bool replaced = (bold && k.name == "b") || (underline && k.name == "u") || (color && k.name == "color");
    if (!replaced) kept += body.substr(k.begin, k.end - k.begin);
  }
  std::string own;
  // Turning bold off just drops <b>.
  if (bold && f.bold) own += Open("b") + "/>";
  // An empty name or "none" adds no <u>; "single" is written without a val.
  if (const std::string_view u = UnderlineName(f.underline); underline && !u.empty() && u != "none") {
    own += Open("u") + (u == "single" ? std::string() : " val=\"" + std::string(u) + "\"") + "/>";
  }
  // Only palette indices 1 to 56 produce an rgb colour. Any other index just drops the old colour
  // element.
  if (color && f.colorIndex >= 1 && f.colorIndex <= 56)
    own += Open("color") + " rgb=\"FF" + Hex(PaletteColor(f.colorIndex)) + "\"/>";
  // The changed properties come before the kept children.
  return tag + own + kept + Close("font");
}

std::string Styles::Fill(const CellFormat& f) const {
  const std::string p = El("patternFill");
  if (f.pattern == xl::xlNone) return Open("fill") + "><" + p + " patternType=\"none\"/></" + El("fill") + ">";
  // Any pattern other than xlNone and xlPatternGray16 is written as solid.
  const std::string type = f.pattern == xl::xlPatternGray16 ? "gray125" : "solid";
  return Open("fill") + "><" + p + " patternType=\"" + type + "\"><" + El("fgColor") + " rgb=\"FF" +
         Hex(OleToRgb(f.interiorColor)) + "\"/><" + El("bgColor") + " indexed=\"64\"/></" + p + "></" + El("fill") +
         ">";
}

std::string Styles::Border(const CellFormat& f) const {
  std::string b = Open("border");
  // borders[0] sets diagonalDown and borders[1] sets diagonalUp.
  const bool down = f.borders[0].lineStyle != xl::xlLineStyleNone, up = f.borders[1].lineStyle != xl::xlLineStyleNone;
  if (up) b += " diagonalUp=\"1\"";
  if (down) b += " diagonalDown=\"1\"";
  b += ">";
  const auto edge = [&](std::string_view name, const xl::memory::BorderFormat& e) {
    const std::string_view style = BorderStyleName(e.lineStyle, e.weight);
    b += '<';
    b += El(name);
    // A line style with no name gives an edge with no style attribute.
    if (!style.empty()) {
      b += " style=\"";
      b += style;
      b += '"';
    }
    b += "/>";
  };
  // The edges are written as left, right, top, bottom, then diagonal, reading indices 2, 5, 3, 4.
  edge("left", f.borders[2]);
  edge("right", f.borders[5]);
  edge("top", f.borders[3]);
  edge("bottom", f.borders[4]);
  // With both diagonals set, the down line's style is used.
  edge("diagonal", f.borders[down ? 0 : 1]);
  return b + Close("border");
}

long Styles::NumFmt(const Text& code) {
  const std::string utf8 = ToUtf8(code);
  // Built-in ids 0 to 163 are matched first, on the exact text.
  for (long id = 0; id < 164; ++id) {
    if (BuiltinNumberFormat(id) == std::optional<std::string_view>(utf8)) return id;
  }
  for (const auto& [id, c] : numFmts_) {
    // Codes are stored escaped (both as read and as added), so the lookup escapes too.
    if (c == EscapedAttribute(utf8)) return id;
  }
  // A new id is never below 164. With nextNumFmt_ at 171 the code gets 171, and the next one 172.
  const long id = std::max(nextNumFmt_, 164L);
  nextNumFmt_ = id + 1;
  // Recording the code lets a later cell with the same code reuse the id.
  numFmts_[id] = EscapedAttribute(utf8);
  numFmtsAdded_.push_back(Open("numFmt") + " numFmtId=\"" + std::to_string(id) + "\" formatCode=\"" +
                          EscapedAttribute(utf8) + "\"/>");
  return id;
}

// Appends the records made after the first `kept` of `list` to the part's list
// element `name` (made when the part has none), and sets its count.
void Styles::AppendTo(std::string_view name, const std::vector<std::string>& list, std::size_t kept) {
  // When nothing was appended, the part is left as it was.
  if (list.size() <= kept) return;
  std::string added;
  for (std::size_t i = kept; i < list.size(); ++i) added += list[i];
  // The root is found again because earlier AppendTo calls shifted offsets in xml_.
  const Root root = RootOf(xml_, part_);
  for (const Element& e : Children(xml_, root.element.contentBegin, root.element.contentEnd, part_)) {
    if (e.name != name) continue;
    // The count is the part's current children plus the appended ones: 3 fonts with list size 5
    // and kept 3 gives 5.
    const std::string count =
        std::to_string(Children(xml_, e.contentBegin, e.contentEnd, part_).size() + list.size() - kept);
    std::string tag = xml_.substr(e.begin, TagEnd(xml_, e.begin, part_) - e.begin);
    const bool empty = tag.ends_with("/>");
    // A self-closing list is opened so records can go inside it.
    if (empty) tag = tag.substr(0, tag.size() - 2) + ">";
    tag = SetAttr(tag, "count", count);
    if (empty) {
      xml_.replace(e.begin, e.end - e.begin, tag + added + Close(name));
    } else {
      // Content goes in before the start tag is replaced. Replacing first would shift contentEnd,
      // but inserting after the tag leaves e.begin where it was.
      xml_.insert(e.contentEnd, added);
      xml_.replace(e.begin, TagEnd(xml_, e.begin, part_) - e.begin, tag);
    }
    return;
  }
  // Made before the first child that comes after it in a style part's order.
  static constexpr std::array<std::string_view, 11> kOrder{"numFmts",      "fonts",   "fills",      "borders",
                                                           "cellStyleXfs", "cellXfs", "cellStyles", "dxfs",
                                                           "tableStyles",  "colors",  "extLst"};
  // A name not in kOrder ranks past every listed one.
  const auto rank = [](std::string_view n) { return std::find(kOrder.begin(), kOrder.end(), n) - kOrder.begin(); };
  std::size_t at = root.element.contentEnd;
  for (const Element& e : Children(xml_, root.element.contentBegin, root.element.contentEnd, part_)) {
    // Inserted before the first child that ranks later, including any unlisted child. For example,
    // a new numFmts goes before fonts; with no later child it goes at the end of the root.
    if (rank(e.name) > rank(name)) {
      at = e.begin;
      break;
    }
  }
  xml_.insert(at, Open(name) + " count=\"" + std::to_string(list.size() - kept) + "\">" + added + Close(name));
}

}  // namespace quillary::workbook::xlsx::patch
