// A sheet's comments: the comments part, the drawing of their note shapes, and the
// relationships and content types that come and go with them.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <map>
#include <set>

#include "workbook/xlsx_patch/internal.h"

namespace quillary::workbook::xlsx::patch {

namespace {

constexpr std::string_view kCommentsRel =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/comments";
constexpr std::string_view kVmlRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/vmlDrawing";
constexpr std::string_view kCommentsType = "application/vnd.openxmlformats-officedocument.spreadsheetml.comments+xml";
constexpr std::string_view kVmlType = "application/vnd.openxmlformats-officedocument.vmlDrawing";
constexpr std::array<std::string_view, 3> kCommentsOrder{"authors", "commentList", "extLst"};

// The cell (row, column; 1-based) of a drawing's note shape; nothing for a shape of
// another kind (a form control, say).
std::optional<std::pair<long, long>> NoteCell(std::string_view shape, std::string_view part) {
  for (const Element& k : ChildrenOf(shape, part)) {
    if (k.name != "ClientData") continue;
    if (Attr(shape.substr(k.begin, TagEnd(shape, k.begin, part) - k.begin), "ObjectType") != "Note") break;
    long row = -1, col = -1;
    for (const Element& f : Children(shape, k.contentBegin, k.contentEnd, part)) {
      const std::string text(ContentOf(shape, f));
      if (f.name == "Row") row = text.empty() ? -1 : std::atol(text.c_str());
      if (f.name == "Column") col = text.empty() ? -1 : std::atol(text.c_str());
    }
    if (row >= 0 && col >= 0) return std::pair(row + 1, col + 1);
    break;
  }
  return std::nullopt;
}

// The text of a child of a shape's ClientData ("Anchor"); "" without one.
std::string ClientField(std::string_view shape, std::string_view name, std::string_view part) {
  for (const Element& k : ChildrenOf(shape, part)) {
    if (k.name != "ClientData") continue;
    for (const Element& f : Children(shape, k.contentBegin, k.contentEnd, part)) {
      if (f.name == name) return std::string(ContentOf(shape, f));
    }
  }
  return {};
}

std::string HexColor(std::uint32_t rgb) {
  std::array<char, 8> buf{};
  std::snprintf(buf.data(), buf.size(), "#%06x", rgb & 0xFFFFFF);
  return buf.data();
}

// A note shape for the comment of a cell, placed by `anchor` (the cell's default place
// when "").
std::string NoteShape(const std::string& id, long row, long col, const xl::CommentData& c, std::string anchor) {
  if (anchor.empty()) {
    // Beside the cell, two columns wide and four rows high, as the application puts a new one.
    const long top = std::max(row - 2, 0L);
    anchor = std::to_string(col) + ", 15, " + std::to_string(top) + ", " + (row == 1 ? "2" : "10") + ", " +
             std::to_string(col + 2) + ", 15, " + std::to_string(top + 4) + ", " + (row == 1 ? "16" : "4");
  }
  const std::string fill = HexColor(OleToRgb(c.fillColor));
  std::string s = "<v:shape id=\"" + id + "\" type=\"#_x0000_t202\" style=\"position:absolute;margin-left:";
  s += Num(c.left);
  s += "pt;margin-top:";
  s += Num(c.top);
  s += "pt;width:";
  s += Num(c.width);
  s += "pt;height:";
  s += Num(c.height);
  s += "pt;z-index:1;visibility:";
  s += c.visible ? "visible" : "hidden";
  s += "\" fillcolor=\"" + fill + "\" o:insetmode=\"auto\"><v:fill color2=\"" + fill +
       "\"/><v:shadow on=\"t\" color=\"black\" obscured=\"t\"/><v:path o:connecttype=\"none\"/><v:textbox "
       "style=\"mso-direction-alt:auto";
  s += c.autoSize ? ";mso-fit-shape-to-text:t" : "";
  s += "\"><div style=\"text-align:left\"></div></v:textbox><x:ClientData ObjectType=\"Note\"><x:MoveWithCells/>"
       "<x:SizeWithCells/><x:Anchor>";
  AppendEscaped(s, anchor);
  s += "</x:Anchor><x:AutoFill>False</x:AutoFill><x:Row>" + std::to_string(row - 1) + "</x:Row><x:Column>" +
       std::to_string(col - 1) + "</x:Column>";
  s += c.visible ? "<x:Visible/>" : "";
  return s + "</x:ClientData></v:shape>";
}

constexpr std::string_view kNoteType =
    "<v:shapetype id=\"_x0000_t202\" coordsize=\"21600,21600\" o:spt=\"202\" path=\"m,l,21600r21600,l21600,xe\">"
    "<v:stroke joinstyle=\"miter\"/><v:path gradientshapeok=\"t\" o:connecttype=\"rect\"/></v:shapetype>";

// A new drawing part for the notes of a sheet; `block` numbers its shapes' ids.
std::string NewVml(long block) {
  return "<xml xmlns:v=\"urn:schemas-microsoft-com:vml\" xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
         "xmlns:x=\"urn:schemas-microsoft-com:office:excel\"><o:shapelayout v:ext=\"edit\"><o:idmap v:ext=\"edit\" "
         "data=\"" +
         std::to_string(block) + "\"/></o:shapelayout>" + std::string(kNoteType) + "</xml>";
}

}  // namespace

namespace {

// The comments as loaded, by cell.
using LoadedComments = std::map<std::pair<long, long>, const xl::CommentData*>;

const xl::CommentData* WasAt(const LoadedComments& loaded, const xl::CellPos& cell) {
  const auto it = loaded.find(std::pair(cell.row, cell.col));
  return it == loaded.end() ? nullptr : it->second;
}

// The comments part's list, in the workbook's order: a comment whose text the run left
// keeps its element (its author, its rich text); a changed one keeps its author.
void PutCommentList(std::string& commentsXml, const std::string& commentsPart, const std::vector<CellComment>& comments,
                    const LoadedComments& loaded) {
  if (commentsXml.empty()) {
    commentsXml = std::string(kXmlDeclaration) + "<comments xmlns=\"" + std::string(kMainNs) +
                  "\"><authors><author></author></authors><commentList/></comments>";
  }
  const std::string p = RootOf(commentsXml, commentsPart).prefix;
  std::map<std::pair<long, long>, std::string> held;
  bool authors = false;
  for (const Element& e : RootChildren(commentsXml, commentsPart)) {
    if (e.name == "authors") authors = !ChildrenOf(commentsXml.substr(e.begin, e.end - e.begin), commentsPart).empty();
    if (e.name != "commentList") continue;
    for (const Element& c : Children(commentsXml, e.contentBegin, e.contentEnd, commentsPart)) {
      const std::string text = commentsXml.substr(c.begin, c.end - c.begin);
      if (const auto cell = ParseCellRef(Attr(text.substr(0, TagEnd(text, 0, commentsPart)), "ref"))) {
        held.emplace(std::pair(cell->row, cell->col), text);
      }
    }
  }
  std::string list = "<" + p + "commentList>";
  for (const CellComment& c : comments) {
    const auto it = held.find(std::pair(c.cell.row, c.cell.col));
    const xl::CommentData* before = WasAt(loaded, c.cell);
    if (it != held.end() && before != nullptr && before->text == c.comment.text) {
      list += it->second;
      continue;
    }
    std::string author = "0";
    if (it != held.end()) {
      if (const std::string a = Attr(it->second.substr(0, TagEnd(it->second, 0, commentsPart)), "authorId"); !a.empty())
        author = a;
    }
    list += "<" + p + "comment ref=\"" + CellRef(c.cell.row, c.cell.col) + "\" authorId=\"" + author + "\"><" + p +
            "text><" + p + "t xml:space=\"preserve\">";
    AppendEscaped(list, ToUtf8(c.comment.text));
    list += "</" + p + "t></" + p + "text></" + p + "comment>";
  }
  list += "</" + p + "commentList>";
  if (!authors) {
    PutChild(commentsXml, commentsPart, kCommentsOrder, "authors",
             "<" + p + "authors><" + p + "author></" + p + "author></" + p + "authors>");
  }
  PutChild(commentsXml, commentsPart, kCommentsOrder, "commentList", list);
}

// The ids of a drawing's shapes: new shapes take unused ids in the blocks of 1024 the
// drawing's idmap declares (block N holds N*1024 .. N*1024+1023), past them only when
// those are full.
class ShapeIds {
 public:
  ShapeIds(const std::string& vml, const std::string& vmlPart, long block) : block_(block) {
    if (const std::size_t idmap = vml.find("idmap"); idmap != std::string::npos) {
      const std::size_t lt = vml.rfind('<', idmap);
      const std::string data = Attr(std::string_view(vml).substr(lt, TagEnd(vml, lt, vmlPart) - lt), "data");
      for (std::size_t at = 0; at < data.size();) {
        const std::size_t comma = std::min(data.find(',', at), data.size());
        if (const long b = std::atol(data.substr(at, comma - at).c_str()); b > 0) blocks_.push_back(b);
        at = comma + 1;
      }
    }
    next_ = blocks_.empty() ? block * 1024 + 1 : blocks_.front() * 1024 + 1;
  }
  // A shape's id ("_x0000_s1025") or its o:spid taken.
  void Used(const std::string& name) {
    if (name.starts_with("_x0000_s")) used_.insert(std::atol(name.c_str() + 8));
  }
  long Next() {
    for (;;) {
      while (at_ < blocks_.size() && next_ >= (blocks_[at_] + 1) * 1024) {
        if (++at_ < blocks_.size()) next_ = blocks_[at_] * 1024 + 1;
      }
      if (at_ >= blocks_.size()) {
        // The declared blocks are full: past every id the drawing holds.
        next_ = std::max({next_, block_ * 1024 + 1, used_.empty() ? 0 : *used_.rbegin() + 1});
      }
      if (used_.insert(next_).second) return next_++;
      ++next_;
    }
  }

 private:
  long block_;
  std::vector<long> blocks_;
  std::size_t at_ = 0;
  long next_ = 0;
  std::set<long> used_;
};

bool SameShape(const xl::CommentData& a, const xl::CommentData& b) {
  return a.visible == b.visible && a.autoSize == b.autoSize && a.fillColor == b.fillColor && a.top == b.top &&
         a.left == b.left && a.width == b.width && a.height == b.height;
}

// The drawing's root element holding `content`, its namespaces bound.
std::string WithContent(const std::string& vml, const std::string& vmlPart, const Root& root,
                        const std::string& content) {
  std::string tag = vml.substr(root.element.begin, TagEnd(vml, root.element.begin, vmlPart) - root.element.begin);
  for (const auto& [prefix, ns] : {std::pair("xmlns:v", "urn:schemas-microsoft-com:vml"),
                                   std::pair("xmlns:o", "urn:schemas-microsoft-com:office:office"),
                                   std::pair("xmlns:x", "urn:schemas-microsoft-com:office:excel")}) {
    if (FindAttr(tag, prefix).nameBegin == std::string::npos) tag = SetAttr(std::move(tag), prefix, ns);
  }
  if (tag.ends_with("/>")) tag.erase(tag.size() - 2, 1);
  const std::string qname = tag.substr(1, tag.find_first_of(" \t\r\n>") - 1);
  return vml.substr(0, root.element.begin) + tag + content + "</" + qname + ">" + vml.substr(root.element.end);
}

// The drawing: its note shapes, in the workbook's order after every other child. A
// shape the run left keeps its XML; a changed one is made again with its id and place.
void PutNoteShapes(std::string& vml, const std::string& vmlPart, const std::vector<CellComment>& comments,
                   const LoadedComments& loaded, long block) {
  if (vml.empty()) vml = NewVml(block);
  const Root root = RootOf(vml, vmlPart);
  std::map<std::pair<long, long>, std::string> shapes;
  std::string kept;  // what is not a note shape, in its order
  ShapeIds ids(vml, vmlPart, block);
  for (const Element& e : Children(vml, root.element.contentBegin, root.element.contentEnd, vmlPart)) {
    const std::string text = vml.substr(e.begin, e.end - e.begin);
    const std::string head = text.substr(0, TagEnd(text, 0, vmlPart));
    for (const std::string& name : {Attr(head, "id"), Attr(head, "o:spid")}) ids.Used(name);
    const auto cell = e.name == "shape" ? NoteCell(text, vmlPart) : std::nullopt;
    if (cell) {
      shapes.emplace(*cell, text);
    } else {
      kept += text;
    }
  }
  std::string notes;
  for (const CellComment& c : comments) {
    const auto it = shapes.find(std::pair(c.cell.row, c.cell.col));
    const xl::CommentData* before = WasAt(loaded, c.cell);
    if (it != shapes.end() && before != nullptr && SameShape(*before, c.comment)) {
      notes += it->second;
      continue;
    }
    std::string id, anchor;
    if (it != shapes.end()) {
      id = Attr(it->second.substr(0, TagEnd(it->second, 0, vmlPart)), "id");
      anchor = ClientField(it->second, "Anchor", vmlPart);
    }
    if (id.empty()) id = "_x0000_s" + std::to_string(ids.Next());
    notes += NoteShape(id, c.cell.row, c.cell.col, c.comment, anchor);
  }
  if (notes.empty()) {
    // Nothing but the shape types and the layout left: the drawing goes.
    bool others = false;
    for (const Element& e : Children(kept, 0, kept.size(), vmlPart)) others = others || e.name == "shape";
    if (!others) {
      vml.clear();
      return;
    }
  }
  if (!notes.empty() && kept.find("_x0000_t202") == std::string::npos) notes.insert(0, kNoteType);
  vml = WithContent(vml, vmlPart, root, kept + notes);
}

}  // namespace

// A comment the run left as it was keeps its element (its author, its rich text) and its
// shape as written; a changed one gets new ones, its shape keeping its place; shapes of
// other kinds (form controls) stay.
void PutComments(std::string& commentsXml, const std::string& commentsPart, std::string& vml,
                 const std::string& vmlPart, const std::vector<CellComment>& comments,
                 const std::vector<CellComment>& was, long block) {
  LoadedComments loaded;
  for (const CellComment& w : was) loaded.emplace(std::pair(w.cell.row, w.cell.col), &w.comment);
  if (comments.empty()) {
    commentsXml.clear();
  } else {
    PutCommentList(commentsXml, commentsPart, comments, loaded);
  }
  if (vml.empty() && comments.empty()) return;
  PutNoteShapes(vml, vmlPart, comments, loaded, block);
}

namespace {

// The comments part of a sheet and the drawing its legacyDrawing names, as its
// relationships lead to them.
struct NoteParts {
  std::string commentsId, commentsPart, vmlId, vmlPart;
};

NoteParts NotePartsOf(const std::string& rels, const std::string& relsPart, const std::string& xml,
                      const std::string& part) {
  NoteParts n;
  if (rels.empty()) return n;
  const std::string drawingId = Attr(ChildText(xml, part, "legacyDrawing"), "id");
  for (const Element& k : RootChildren(rels, relsPart)) {
    const std::string_view rel = std::string_view(rels).substr(k.begin, k.end - k.begin);
    const std::string type = Attr(rel, "Type"), id = Attr(rel, "Id");
    if (Attr(rel, "TargetMode") == "External") continue;
    if (type.ends_with("/comments") && n.commentsId.empty()) {
      n.commentsId = id;
      n.commentsPart = ResolveTarget(part, Attr(rel, "Target"));
    }
    // Only the drawing legacyDrawing names holds notes: another one (the header and
    // footer pictures legacyDrawingHF names) is never written into.
    if (type.ends_with("/vmlDrawing") && !drawingId.empty() && id == drawingId) {
      n.vmlId = id;
      n.vmlPart = ResolveTarget(part, Attr(rel, "Target"));
    }
  }
  return n;
}

// Content types that give the drawings' extension a type, unless they do.
void AddVmlDefault(std::string& contentTypes) {
  std::string folded = contentTypes;
  for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (!contentTypes.empty() && folded.find("extension=\"vml\"") == std::string::npos) {
    contentTypes = WithChildAtEnd(
        contentTypes, "<Default Extension=\"vml\" ContentType=\"" + std::string(kVmlType) + "\"/>", kContentTypesPart);
  }
}

}  // namespace

void PutSheetComments(Parts& parts, std::string& contentTypes, std::string& xml, const std::string& part,
                      const std::string& sp, const std::vector<CellComment>& comments,
                      const std::vector<CellComment>& was, long block) {
  const std::string relsPart = RelsPartOf(part);
  std::string rels = parts.Read(relsPart);
  NoteParts n = NotePartsOf(rels, relsPart, xml, part);
  std::string commentsXml = n.commentsPart.empty() ? std::string() : parts.Read(n.commentsPart);
  std::string vml = n.vmlPart.empty() ? std::string() : parts.Read(n.vmlPart);
  const bool hadComments = !n.commentsPart.empty(), hadVml = !n.vmlPart.empty();
  if (!hadComments) n.commentsPart = parts.FreeName("xl/comments", ".xml");
  if (!hadVml) n.vmlPart = parts.FreeName("xl/drawings/vmlDrawing", ".vml");
  PutComments(commentsXml, n.commentsPart, vml, n.vmlPart, comments, was, block);
  if (rels.empty() && (!commentsXml.empty() || !vml.empty())) rels = EmptyRels();
  long nextId = 1;
  std::set<std::string> goneIds;
  if (commentsXml.empty()) {
    if (hadComments) goneIds.insert(n.commentsId);
  } else {
    if (!hadComments) {
      AddRel(rels, relsPart, "", kCommentsRel, TargetFrom(part, n.commentsPart), nextId);
      AddOverride(contentTypes, n.commentsPart, kCommentsType);
    }
    parts.Put(n.commentsPart, std::move(commentsXml));
  }
  if (vml.empty()) {
    if (hadVml) {
      goneIds.insert(n.vmlId);
      PutChild(xml, part, kSheetOrder, "legacyDrawing", "");
    }
  } else {
    if (!hadVml) {
      const std::string id = AddRel(rels, relsPart, "", kVmlRel, TargetFrom(part, n.vmlPart), nextId);
      const std::string r = RelPrefix(xml, part);
      PutChild(xml, part, kSheetOrder, "legacyDrawing", "<" + sp + "legacyDrawing " + r + "id=\"" + id + "\"/>");
      AddVmlDefault(contentTypes);
    }
    parts.Put(n.vmlPart, std::move(vml));
  }
  if (!goneIds.empty()) rels = WithoutRels(std::move(rels), goneIds, relsPart);
  parts.PutChanged(relsPart, std::move(rels));
}

}  // namespace quillary::workbook::xlsx::patch
