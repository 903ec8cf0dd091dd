// The XML parts of xlsx files read with liborcus's SAX parser: elements by local name
// with their attributes, and the text inside them.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <orcus/sax_parser.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/runtime/parallel.h"
#include "workbook/failure.h"
#include "workbook/xlsx_zip.h"

namespace quillary::workbook::xlsx {

// True when two names (of elements, of attributes) are the same: a byte at a time, as
// names are short and a call of memcmp costs more than comparing them.
inline bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

// The namespaces the reader tells elements and attributes apart by; where the file
// format has two of one (the transitional and the strict one), both.
enum class Ns : std::uint8_t {
  kNone,      // no namespace: an attribute without a prefix, an element of a part that declares none
  kMain,      // spreadsheetml: the workbook, sheets, shared strings, styles, comments
  kRelation,  // the relationships parts are named by (r:id)
  kPackage,   // the package's relationships parts (.rels)
  kVml,       // VML drawings (v:shape)
  kVmlExcel,  // the spreadsheet's part of VML drawings (x:ClientData)
  kOther,     // any other, or a prefix no declaration binds
};

// The namespace of a namespace name (its URI).
Ns NamespaceOf(std::string_view uri);

// True for an element of spreadsheetml, or of no namespace at all (a part written
// without one is taken for what its place says it is).
inline bool IsMain(Ns ns) { return ns == Ns::kMain || ns == Ns::kNone; }

// An element's attributes: local names with their namespaces, values with entities
// decoded.
class Attributes {
 public:
  // The attribute of that local name without a prefix (of no namespace).
  std::string_view Get(std::string_view name, std::string_view otherwise = {}) const {
    return Get(Ns::kNone, name, otherwise);
  }
  // The attribute of that local name in that namespace.
  std::string_view Get(Ns ns, std::string_view name, std::string_view otherwise = {}) const {
    for (const Attribute& a : list_) {
      if (a.ns == ns && SameName(a.name, name)) return a.value;
    }
    return otherwise;
  }
  bool Has(std::string_view name) const { return Has(Ns::kNone, name); }
  bool Has(Ns ns, std::string_view name) const {
    for (const Attribute& a : list_) {
      if (a.ns == ns && SameName(a.name, name)) return true;
    }
    return false;
  }
  // An xsd:boolean attribute (without a prefix): "1" or "true"; `otherwise` when it is
  // absent.
  bool Flag(std::string_view name, bool otherwise = false) const {
    if (!Has(name)) return otherwise;
    const std::string_view v = Get(name);
    return v == "1" || v == "true";
  }

  // Calls use(prefix, name, value) for each attribute in the order of the tag.
  template <class Use>
  void ForEach(Use&& use) const {
    for (const Attribute& a : list_) use(a.prefix, a.name, a.value);
  }

  void Clear() {
    list_.clear();
    kept_.clear();
    prefixed_ = declares_ = false;
  }
  void Add(std::string_view prefix, std::string_view name, std::string_view value, bool transient) {
    if (transient) value = kept_.emplace_back(value);
    list_.push_back({prefix, name, value, prefix.empty() ? Ns::kNone : Ns::kOther});
    prefixed_ = prefixed_ || !prefix.empty();
    declares_ = declares_ || (prefix.empty() ? SameName(name, "xmlns") : SameName(prefix, "xmlns"));
  }
  // True when an attribute declares a namespace (xmlns, xmlns:p).
  bool Declares() const { return declares_; }
  // Gives each prefixed attribute the namespace resolve(prefix) names.
  template <class Resolve>
  void ResolvePrefixes(Resolve&& resolve) {
    if (!prefixed_) return;
    for (Attribute& a : list_) {
      if (!a.prefix.empty()) a.ns = resolve(a.prefix);
    }
  }

 private:
  struct Attribute {
    std::string_view prefix, name, value;
    Ns ns;
  };
  std::vector<Attribute> list_;
  std::deque<std::string> kept_;
  bool prefixed_ = false, declares_ = false;  // of the attributes added
};

// The size of the pieces a large part is parsed in (XmlReader::Pieces).
inline constexpr std::size_t kXmlPieceSize = std::size_t{4} << 20;

// An element that ends each document given to the parser, which no handler sees.
inline constexpr char kEndOfPiece[] = "<quillary-piece/>";

// Makes `xml` a document that liborcus 0.17's SAX parser reads as XML is read (its line
// breaks, CR LF or a lone CR, become line feeds, as XML's end-of-line handling has it,
// which that parser leaves to its caller) and cannot read beyond: that
// parser reads past the end of its buffer when the document ends inside markup, right
// after a reference, or in an empty comment, and it stops at an assertion for a
// character reference beyond Unicode. So the document must not end inside a tag, a
// quoted value, a comment or a CDATA section; every '&' must begin a well-formed
// reference to a character XML allows; it may hold no document type declaration (which
// xlsx parts may not) nor an empty comment or CDATA section; and it gets an element of
// its own at its end (kEndOfPiece), after which the parser finds nothing more to read.
// Raises Failure naming `part` for a document that breaks these rules.
void EndForParser(std::string& xml, std::string_view part);

// Parses XML, calling handler.Start(ns, name, attributes), handler.Characters(text) (the
// text directly inside the open element, possibly in pieces) and handler.End(ns, name),
// each element named by its namespace (the one its prefix, or for none the default
// namespace, is bound to where it stands) and its local name. Raises Failure naming
// `part` when the XML is not well-formed.
//
// A large part is parsed a piece at a time as it is inflated (Pieces): cut before the
// last start tag of a unit (a row, a shared string) that has come, each piece is parsed
// as a document of its own, the elements open at the cut carried over: the piece after
// it starts inside as many wrapper elements (which reach no handler), and a piece may
// end inside elements. A part of more than one piece is inflated, cut and checked for
// the parser (EndForParser) on a helper thread while the piece before is parsed here.
template <class Handler>
class XmlReader {
 public:
  XmlReader(std::string_view part, Handler& handler) : part_(part), sax_{handler, {}, {}, part_, {}, Ns::kNone} {}

  void Parse(std::string xml) {
    EndForParser(xml, part_);
    Run(xml);
    Finish();
  }

  void Pieces(const ZipArchive& zip, std::string_view unit, std::size_t pieceSize = kXmlPieceSize) {
    bool first = true;
    parallel::Ahead<std::string>(
        zip.Size(part_) > pieceSize, kPiecesAhead, [&](const auto& hand) { Cut(zip, unit, pieceSize, hand); },
        [&](std::string doc) {
          Run(WithWrappers(doc, first ? 0 : kRoom));
          first = false;
        });
    Finish();
  }

 private:
  static constexpr std::string_view kWrapper = "<quillary-piece>";
  // The room a piece but the first leaves before it for the wrappers.
  static constexpr std::size_t kRoom = 8 * kWrapper.size();
  // The pieces inflated and checked that wait to be parsed.
  static constexpr std::size_t kPiecesAhead = 2;

  // Inflates the part, hands each piece cut from it, ready for the parser but for its
  // wrappers, to hand(piece), and stops when hand returns false.
  template <class Hand>
  void Cut(const ZipArchive& zip, std::string_view unit, std::size_t pieceSize, const Hand& hand) const {
    struct Stopped {};
    std::string pending;
    bool first = true;
    const auto cut = [&](bool last) {
      std::size_t at = pending.size();
      if (!last) {
        at = pending.rfind(unit);
        if (at == std::string::npos || at == 0) return;
      }
      std::string doc;
      doc.reserve(kRoom + at + sizeof kEndOfPiece);
      doc.assign(first ? 0 : kRoom, ' ');
      doc.append(pending, 0, at);
      pending.erase(0, at);
      first = false;
      EndForParser(doc, part_);
      if (!hand(std::move(doc))) throw Stopped();
    };
    try {
      zip.ReadPieces(part_, pieceSize, [&](std::string_view piece) {
        pending.append(piece);
        if (pending.size() >= pieceSize) cut(false);
      });
      cut(true);
    } catch (const Stopped&) {
      // The parsing has stopped.
    }
  }

  // The piece from its wrappers on: they take the end of the `room` before it when they
  // fit there.
  std::string_view WithWrappers(std::string& doc, std::size_t room) const {
    const std::size_t need = sax_.open.size() * kWrapper.size();
    if (need > room) {
      std::string wrapped;
      for (std::size_t i = 0; i < sax_.open.size(); ++i) wrapped += kWrapper;
      doc.replace(0, room, wrapped);
      return doc;
    }
    for (std::size_t at = room - need; at < room; at += kWrapper.size()) doc.replace(at, kWrapper.size(), kWrapper);
    return std::string_view(doc).substr(room - need);
  }

 private:
  struct Sax {
    struct Open {
      std::string name;
      Ns ns;
      std::size_t bindings;  // the bindings made before it
    };
    Handler& h;
    Attributes attrs;
    std::vector<Open> open;  // the open elements
    std::string_view part;
    // The prefixes bound by the open elements, the innermost last ("" the default
    // namespace), and the default namespace where the parser stands.
    std::vector<std::pair<std::string, Ns>> bindings;
    Ns defaultNs = Ns::kNone;

    Ns Lookup(std::string_view prefix) const {
      if (prefix.empty()) return defaultNs;
      for (auto it = bindings.rbegin(); it != bindings.rend(); ++it) {
        if (it->first == prefix) return it->second;
      }
      return Ns::kOther;
    }
    void FindDefault() {
      defaultNs = Ns::kNone;
      for (auto it = bindings.rbegin(); it != bindings.rend(); ++it) {
        if (it->first.empty()) {
          defaultNs = it->second;
          break;
        }
      }
    }
    void doctype(const orcus::sax::doctype_declaration&) {}
    void start_declaration(std::string_view) {}
    void end_declaration(std::string_view) { attrs.Clear(); }
    // The wrappers of a piece and the element at its end (kEndOfPiece).
    void start_element(const orcus::sax::parser_element& e) {
      if (e.name == "quillary-piece") {
        attrs.Clear();
        return;
      }
      const std::size_t before = bindings.size();
      if (attrs.Declares()) {
        attrs.ForEach([&](std::string_view prefix, std::string_view name, std::string_view value) {
          if (prefix == "xmlns") {
            bindings.emplace_back(name, NamespaceOf(value));
          } else if (prefix.empty() && name == "xmlns") {
            bindings.emplace_back(std::string(), value.empty() ? Ns::kNone : NamespaceOf(value));
          }
        });
        FindDefault();
      }
      attrs.ResolvePrefixes([&](std::string_view prefix) { return Lookup(prefix); });
      const Ns ns = Lookup(e.ns);
      open.push_back({std::string(e.name), ns, before});
      h.Start(ns, e.name, attrs);
      attrs.Clear();
    }
    void end_element(const orcus::sax::parser_element& e) {
      if (e.name == "quillary-piece") return;
      if (open.empty() || !SameName(open.back().name, e.name)) {
        throw Failure("the part '" + std::string(part) + "' is not well-formed XML: the element '" +
                      std::string(e.name) + "' ends where it did not begin");
      }
      const Ns ns = open.back().ns;
      if (bindings.size() != open.back().bindings) {
        bindings.resize(open.back().bindings);
        FindDefault();
      }
      open.pop_back();
      h.End(ns, e.name);
    }
    void characters(std::string_view text, bool) { h.Characters(text); }
    void attribute(const orcus::sax::parser_attribute& a) { attrs.Add(a.ns, a.name, a.value, a.transient); }
  };

  // Parses a document that EndForParser made ready.
  void Run(std::string_view xml) {
    try {
      orcus::sax_parser<Sax> parser(xml.data(), xml.size(), sax_);
      parser.parse();
    } catch (const Failure&) {
      throw;
    } catch (const std::exception& e) {
      throw Failure("the part '" + std::string(part_) + "' is not well-formed XML: " + e.what());
    }
  }

  void Finish() {
    if (!sax_.open.empty()) {
      throw Failure("the part '" + std::string(part_) + "' is not well-formed XML: it ends inside the element '" +
                    sax_.open.back().name + "' (is it cut short?)");
    }
  }

  std::string part_;
  Sax sax_;
};

template <class Handler>
void ParseXml(std::string xml, std::string_view part, Handler& handler) {
  XmlReader<Handler>(part, handler).Parse(std::move(xml));
}

// ----- relationships -----

// "xl/worksheets/" of "xl/worksheets/sheet1.xml".
std::string PartDir(std::string_view part);
// The part a relationship of `fromPart` targets ("../drawings/d1.xml" -> "xl/drawings/d1.xml").
std::string ResolveTarget(std::string_view fromPart, std::string_view target);
// "xl/worksheets/_rels/sheet1.xml.rels" of "xl/worksheets/sheet1.xml" ("_rels/.rels" of "").
std::string RelsPartOf(std::string_view part);

struct Relation {
  std::string type, target;  // the target resolved to a part name unless external
  bool external = false;
};

// The relationships of a part by id.
std::map<std::string, Relation> ReadRels(const ZipArchive& zip, std::string_view part);
// The target of the first relationship whose type ends in `type` ("/styles"); "" without one.
std::string RelOfType(const std::map<std::string, Relation>& rels, std::string_view type);
// The package's workbook part, as its own relationships name it ("xl/workbook.xml" when
// they name none); it may be missing.
std::string BookPartOf(const ZipArchive& zip);

// The end of the tag that starts at `at` ('<' in `xml`), after its '>', quoted values
// passed over; npos when `xml` ends before it.
std::size_t TagEndIn(std::string_view xml, std::size_t at);

// The sheet part `part` with nothing inside its sheetData element (its rows), inflated a
// piece at a time so that the rows are never held: for a sheet whose rows are written
// anew. The element is told as a writer into the part tells it (the root's child of that
// name, comments and declarations passed over, and its end tag found past those of
// elements of the same name nested in it). The whole part where it has no such element.
// `rows`, when given, is called with what the element holds, a piece at a time.
std::string WithoutSheetData(const ZipArchive& zip, std::string_view part,
                             const std::function<void(std::string_view)>& rows = {});

// ----- writing -----

// Appends UTF-8 text escaped for XML content (or, with `attribute`, an attribute's
// quoted value); characters XML does not allow are written as the file format's
// "_xHHHH_" escapes, as is the "_" of a text that would read as one.
void AppendEscaped(std::string& out, std::string_view utf8, bool attribute = false);
inline std::string EscapedAttribute(std::string_view utf8) {
  std::string out;
  AppendEscaped(out, utf8, true);
  return out;
}

}  // namespace quillary::workbook::xlsx
