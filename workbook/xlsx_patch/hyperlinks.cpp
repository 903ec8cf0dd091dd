// A sheet's hyperlinks: the sheet part's hyperlinks element and the relationships of
// the links out of the workbook.
#include <algorithm>
#include <map>
#include <set>

#include "workbook/failure.h"
#include "workbook/xlsx_patch/internal.h"

namespace quillary::workbook::xlsx::patch {

namespace {

constexpr std::string_view kHyperlinkRel =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink";

}  // namespace

// `area` without `holes` (cells inside it, sorted by row, then column), as rectangles:
// whole bands of rows between the holes' rows, and the runs of a hole's row between them.
std::vector<xl::Area> AreaWithout(const xl::Area& area, const std::vector<xl::CellPos>& holes) {
  std::vector<xl::Area> out;
  long row = area.row1;
  for (std::size_t i = 0; i < holes.size();) {
    const long r = holes[i].row;
    if (r > row) out.push_back({row, area.col1, r - 1, area.col2});
    long col = area.col1;
    for (; i < holes.size() && holes[i].row == r; ++i) {
      if (holes[i].col > col) out.push_back({r, col, r, holes[i].col - 1});
      col = std::max(col, holes[i].col + 1);
    }
    if (col <= area.col2) out.push_back({r, col, r, area.col2});
    row = r + 1;
  }
  if (row <= area.row2) out.push_back({row, area.col1, area.row2, area.col2});
  return out;
}

namespace {

// The file format holds links of at most 2,079 characters (an address with its place).
void CheckLength(const CellHyperlink& l) {
  constexpr std::size_t kLimit = 2079;
  const std::size_t length =
      l.link.Address.size() + l.link.SubAddress.size() + (l.link.Address.empty() || l.link.SubAddress.empty() ? 0 : 1);
  if (length > kLimit) {
    throw Failure("the hyperlink of cell " + CellRef(l.cell.row, l.cell.col) + " is longer than the " +
                  std::to_string(kLimit) + " characters a link of an xlsx file holds");
  }
}

std::vector<xl::CellPos> Positions(const std::vector<CellHyperlink>& cells) {
  std::vector<xl::CellPos> out;
  out.reserve(cells.size());
  for (const CellHyperlink& c : cells) out.push_back(c.cell);
  return out;
}

// The hyperlinks element of a sheet part being written, with the relationships of its links.
class LinksWriter {
 public:
  LinksWriter(std::string& xml, const std::string& part, const std::string& sp, std::string& rels)
      : xml_(xml), part_(part), sp_(sp), rels_(rels), relsPart_(RelsPartOf(part)) {}

  void Write(const std::vector<CellHyperlink>& links, const std::vector<CellHyperlink>& was) {
    ReadHeld();
    for (const CellHyperlink& w : was) loaded_.emplace(std::pair(w.cell.row, w.cell.col), &w.link);
    const std::vector<std::size_t> ownerOf = AreasHolding(heldAreas_, Positions(links));
    FindChanged(links, ownerOf, was);
    ReadRelIds();
    for (std::size_t i = 0; i < links.size(); ++i) {
      CheckLength(links[i]);
      const std::size_t owner = ownerOf[i];
      if (owner != kNoArea) PutHeld(owner);
      if (owner != kNoArea && Unchanged(links[i])) continue;
      PutLink(links[i], owner);
    }
    // Elements none of whose cells holds a link any more keep what lies outside the cells
    // the sheet holds.
    for (std::size_t e = 0; e < held_.size(); ++e) PutHeld(e);
    PutRels();
    PutChild(xml_, part_, kSheetOrder, "hyperlinks",
             out_.empty() ? std::string() : "<" + sp_ + "hyperlinks>" + out_ + "</" + sp_ + "hyperlinks>");
  }

 private:
  // The part's hyperlink elements and the areas they are held over, as written.
  void ReadHeld() {
    for (const Element& e : RootChildren(xml_, part_)) {
      if (e.name != "hyperlinks") continue;
      for (const Element& h : Children(xml_, e.contentBegin, e.contentEnd, part_)) {
        if (h.name != "hyperlink") continue;
        std::string text = xml_.substr(h.begin, h.end - h.begin);
        const std::string_view tag = std::string_view(text).substr(0, TagEnd(text, 0, part_));
        if (const std::string id = Attr(tag, "id"); !id.empty()) heldIds_.insert(id);
        if (const auto area = ParseAreaRef(Attr(tag, "ref"))) {
          heldAreas_.push_back(*area);
          held_.push_back(std::move(text));
        }
      }
    }
    changed_.resize(held_.size());
    written_.resize(held_.size(), false);
  }

  const xl::Hyperlink* Before(const CellHyperlink& l) const {
    const auto it = loaded_.find(std::pair(l.cell.row, l.cell.col));
    return it == loaded_.end() ? nullptr : it->second;
  }

  bool Unchanged(const CellHyperlink& l) const {
    const xl::Hyperlink* before = Before(l);
    return before != nullptr && before->Address == l.link.Address && before->SubAddress == l.link.SubAddress &&
           before->TextToDisplay == l.link.TextToDisplay;
  }

  // Each element's cells whose link went or changed (or came).
  void FindChanged(const std::vector<CellHyperlink>& links, const std::vector<std::size_t>& ownerOf,
                   const std::vector<CellHyperlink>& was) {
    const std::vector<std::size_t> wasOwner = AreasHolding(heldAreas_, Positions(was));
    std::set<std::pair<long, long>> kept;
    for (std::size_t i = 0; i < links.size(); ++i) {
      if (ownerOf[i] == kNoArea) continue;
      if (Unchanged(links[i])) {
        kept.emplace(links[i].cell.row, links[i].cell.col);
      } else {
        changed_[ownerOf[i]].push_back(links[i].cell);
      }
    }
    for (std::size_t i = 0; i < was.size(); ++i) {
      if (wasOwner[i] != kNoArea && !kept.contains(std::pair(was[i].cell.row, was[i].cell.col))) {
        changed_[wasOwner[i]].push_back(was[i].cell);
      }
    }
  }

  // The relationships' ids, to which those of the links' new relationships are added.
  void ReadRelIds() {
    if (rels_.empty()) return;
    for (const Element& k : RootChildren(rels_, relsPart_)) {
      relIds_.insert(Attr(std::string_view(rels_).substr(k.begin, k.end - k.begin), "Id"));
    }
  }

  // An element's links that stay: the element as it stands, or the rest of its area.
  void PutHeld(std::size_t e) {
    if (written_[e]) return;
    written_[e] = true;
    const std::string tag = held_[e].substr(0, TagEnd(held_[e], 0, part_));
    if (changed_[e].empty()) {
      out_ += held_[e];
    } else {
      std::ranges::sort(changed_[e], {}, [](const xl::CellPos& p) { return std::pair(p.row, p.col); });
      const std::vector<xl::Area> rest = AreaWithout(heldAreas_[e], changed_[e]);
      for (const xl::Area& a : rest) out_ += SetAttr(EmptyTag(held_[e], part_), "ref", AreaRef(a));
      if (rest.empty()) return;
    }
    if (const std::string id = Attr(tag, "id"); !id.empty()) usedIds_.insert(id);
  }

  // A link made or changed: the attributes of the element it was held in (`owner`)
  // beside those set; a link out of the workbook keeps its relationship while its
  // address stays, and gets a new one otherwise.
  void PutLink(const CellHyperlink& l, std::size_t owner) {
    const xl::Hyperlink* before = Before(l);
    std::string tag = "<" + sp_ + "hyperlink ref=\"" + CellRef(l.cell.row, l.cell.col) + "\"/>";
    if (owner != kNoArea) tag = SetAttr(EmptyTag(held_[owner], part_), "ref", CellRef(l.cell.row, l.cell.col));
    std::optional<std::string> id;
    if (!l.link.Address.empty()) {
      const std::string oldId = Attr(tag, "id");
      if (!oldId.empty() && before != nullptr && before->Address == l.link.Address) {
        id = oldId;
      } else {
        while (relIds_.contains("rIdQ" + std::to_string(nextRel_))) ++nextRel_;
        id = "rIdQ" + std::to_string(nextRel_++);
        relIds_.insert(*id);
        addedRels_.append("<Relationship Id=\"").append(*id).append("\" Type=\"").append(kHyperlinkRel);
        addedRels_.append("\" Target=\"").append(EscapedAttribute(ToUtf8(l.link.Address)));
        addedRels_.append("\" TargetMode=\"External\"/>");
      }
      usedIds_.insert(*id);
    }
    if (FindAttr(tag, "id").nameBegin != std::string::npos) {
      tag = SetAttr(std::move(tag), "id", id);
    } else if (id) {
      if (r_.empty()) r_ = RelPrefix(xml_, part_);
      tag = SetAttr(std::move(tag), r_ + "id", id);
    }
    const auto text = [](const Text& t) {
      return t.empty() ? std::nullopt : std::optional<std::string>(EscapedAttribute(ToUtf8(t)));
    };
    tag = SetAttr(std::move(tag), "location", text(l.link.SubAddress));
    tag = SetAttr(std::move(tag), "display", text(l.link.TextToDisplay));
    out_ += tag;
  }

  // The relationships of the links that went go, unless another element still uses
  // them; those of the new links are added.
  void PutRels() {
    std::set<std::string> gone;
    for (const std::string& id : heldIds_) {
      if (!usedIds_.contains(id)) gone.insert(id);
    }
    if (!gone.empty() && !rels_.empty()) {
      std::set<std::string> ofLinks;
      for (const Element& k : RootChildren(rels_, relsPart_)) {
        const std::string_view tag = std::string_view(rels_).substr(k.begin, k.end - k.begin);
        if (gone.contains(Attr(tag, "Id")) && Attr(tag, "Type") == kHyperlinkRel) ofLinks.insert(Attr(tag, "Id"));
      }
      rels_ = WithoutRels(std::move(rels_), ofLinks, relsPart_);
    }
    if (addedRels_.empty()) return;
    if (rels_.empty()) rels_ = EmptyRels();
    rels_ = WithChildAtEnd(std::move(rels_), addedRels_, relsPart_);
  }

  std::string& xml_;
  const std::string& part_;
  const std::string& sp_;
  std::string& rels_;
  const std::string relsPart_;
  std::vector<std::string> held_;
  std::vector<xl::Area> heldAreas_;
  std::set<std::string> heldIds_;
  std::map<std::pair<long, long>, const xl::Hyperlink*> loaded_;
  std::vector<std::vector<xl::CellPos>> changed_;
  std::vector<bool> written_;
  std::set<std::string> relIds_, usedIds_;
  std::string addedRels_;
  long nextRel_ = 1;
  std::string r_;  // the prefix of the relationships' namespace, once needed
  std::string out_;
};

}  // namespace

// Writes the sheet's hyperlinks element for `links` (its loaded ones `was`) into the
// sheet part `xml`, and their relationships into `rels` (the sheet's relationships
// part; "" when it has none). The element the part holds for links that did not change
// stays as written (its relationship, tooltip and every other attribute). An element
// held over an area whose cells changed in part keeps the rest of its area, as
// rectangles that each repeat it; a changed link keeps its element's attributes beside
// those set. A link out of the workbook has a relationship of its own; those of links
// that went (or changed address) go.
void PutHyperlinks(std::string& xml, const std::string& part, const std::string& sp,
                   const std::vector<CellHyperlink>& links, const std::vector<CellHyperlink>& was, std::string& rels) {
  LinksWriter(xml, part, sp, rels).Write(links, was);
}

}  // namespace quillary::workbook::xlsx::patch
