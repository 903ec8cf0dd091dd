#include "workbook/xlsx_xml.h"

#include <algorithm>
#include <cstring>

namespace quillary::workbook::xlsx {

namespace {

bool IsNameStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' ||
         static_cast<unsigned char>(c) >= 0x80;
}

bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// A character XML allows.
bool IsXmlChar(std::uint32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

// The length of the reference that begins at xml[at] ('&'): "&name;", "&#digits;" or
// "&#xhex;" naming a character XML allows; 0 when there is none.
std::size_t ReferenceLength(std::string_view xml, std::size_t at) {
  std::size_t i = at + 1;
  if (i < xml.size() && xml[i] == '#') {
    ++i;
    const bool hex = i < xml.size() && xml[i] == 'x';
    if (hex) ++i;
    std::uint32_t code = 0;
    const std::size_t digits = i;
    for (; i < xml.size() && (hex ? IsHexDigit(xml[i]) : (xml[i] >= '0' && xml[i] <= '9')); ++i) {
      const char d = xml[i];
      code = code * (hex ? 16 : 10) + static_cast<std::uint32_t>(d <= '9' ? d - '0' : (d | 0x20) - 'a' + 10);
      if (code > 0x10FFFF) return 0;
    }
    if (i == digits || !IsXmlChar(code)) return 0;
  } else {
    if (i >= xml.size() || !IsNameStart(xml[i])) return 0;
    while (i < xml.size() && IsNameChar(xml[i])) ++i;
  }
  return i < xml.size() && xml[i] == ';' ? i + 1 - at : 0;
}

// The offset of the first of the characters `Cs` in `x` from `from` on, npos for none:
// a byte at a time, where find_first_of would look each byte up in the set with memchr.
template <char... Cs>
std::size_t FindAny(std::string_view x, std::size_t from) {
  for (std::size_t i = from; i < x.size(); ++i) {
    if (((x[i] == Cs) || ...)) return i;
  }
  return std::string_view::npos;
}

[[noreturn]] void Refuse(std::string_view part, const std::string& why) {
  throw Failure("the part '" + std::string(part) + "' is not well-formed XML: " + why);
}

}  // namespace

Ns NamespaceOf(std::string_view uri) {
  static constexpr std::pair<std::string_view, Ns> kKnown[] = {
      {"http://schemas.openxmlformats.org/spreadsheetml/2006/main", Ns::kMain},
      {"http://purl.oclc.org/ooxml/spreadsheetml/main", Ns::kMain},
      {"http://schemas.openxmlformats.org/officeDocument/2006/relationships", Ns::kRelation},
      {"http://purl.oclc.org/ooxml/officeDocument/relationships", Ns::kRelation},
      {"http://schemas.openxmlformats.org/package/2006/relationships", Ns::kPackage},
      {"urn:schemas-microsoft-com:vml", Ns::kVml},
      {"urn:schemas-microsoft-com:office:excel", Ns::kVmlExcel},
  };
  for (const auto& [known, ns] : kKnown) {
    if (uri == known) return ns;
  }
  return Ns::kOther;
}

void EndForParser(std::string& xml, std::string_view part) {
  // A CR LF, or a CR alone, is a line feed: a CR that a text holds is written as a
  // character reference, which stays.
  if (std::size_t cr = xml.find('\r'); cr != std::string::npos) {
    std::size_t to = cr;
    for (std::size_t from = cr; from < xml.size(); ++from) {
      char c = xml[from];
      if (c == '\r') {
        c = '\n';
        if (from + 1 < xml.size() && xml[from + 1] == '\n') ++from;
      }
      xml[to++] = c;
    }
    xml.resize(to);
  }
  const std::string_view x(xml);
  const auto checkReference = [&](std::size_t at) {
    const std::size_t n = ReferenceLength(x, at);
    if (n == 0) Refuse(part, "a '&' begins no entity or character reference (it is written '&amp;')");
    return at + n;
  };
  std::size_t i = 0;
  while (i < x.size()) {
    // Character data, up to markup.
    i = FindAny<'<', '&'>(x, i);
    if (i == std::string_view::npos) break;
    if (x[i] == '&') {
      i = checkReference(i);
      continue;
    }
    const std::string_view rest = x.substr(i);
    if (rest.starts_with("<!--") || rest.starts_with("<![CDATA[")) {
      const bool comment = rest[2] == '-';
      const std::size_t open = comment ? 4 : 9;
      // The parser does not find the end of an empty one.
      if (rest.substr(open).starts_with(comment ? "-->" : "]]>")) {
        Refuse(part, comment ? "it holds an empty comment" : "it holds an empty CDATA section");
      }
      const std::size_t end = x.find(comment ? "-->" : "]]>", i + open);
      if (end == std::string_view::npos) {
        Refuse(part, comment ? "it ends inside a comment (is it cut short?)"
                             : "it ends inside a CDATA section (is it cut short?)");
      }
      i = end + 3;
      continue;
    }
    if (rest.starts_with("<!")) Refuse(part, "it holds a document type declaration, which an xlsx part may not");
    // A tag (or a declaration), up to its '>' outside quoted values.
    for (++i;; ++i) {
      i = FindAny<'"', '\'', '>'>(x, i);
      if (i == std::string_view::npos) Refuse(part, "it ends inside a tag (is it cut short?)");
      if (x[i] == '>') break;
      const char quote = x[i];
      for (++i;; ++i) {
        i = quote == '"' ? FindAny<'"', '&'>(x, i) : FindAny<'\'', '&'>(x, i);
        if (i == std::string_view::npos) Refuse(part, "it ends inside an attribute's value (is it cut short?)");
        if (x[i] == quote) break;
        i = checkReference(i) - 1;
      }
    }
    ++i;
  }
  xml += kEndOfPiece;
}

std::string PartDir(std::string_view part) {
  const std::size_t slash = part.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(part.substr(0, slash + 1));
}

std::string ResolveTarget(std::string_view fromPart, std::string_view target) {
  if (!target.empty() && target.front() == '/') return std::string(target.substr(1));
  std::string path = PartDir(fromPart);
  for (std::string_view t = target; !t.empty();) {
    const std::size_t slash = t.find('/');
    const std::string_view seg = t.substr(0, slash);
    if (seg == "..") {
      if (!path.empty()) path.pop_back();
      const std::size_t up = path.rfind('/');
      path = up == std::string::npos ? std::string() : path.substr(0, up + 1);
    } else if (seg != "." && !seg.empty()) {
      path += seg;
      if (slash != std::string_view::npos) path += '/';
    }
    t = slash == std::string_view::npos ? std::string_view() : t.substr(slash + 1);
  }
  return path;
}

std::string RelsPartOf(std::string_view part) {
  const std::string dir = PartDir(part);
  return dir + "_rels/" + std::string(part.substr(dir.size())) + ".rels";
}

std::map<std::string, Relation> ReadRels(const ZipArchive& zip, std::string_view part) {
  const std::string relsPart = RelsPartOf(part);
  std::map<std::string, Relation> rels;
  struct H {
    std::map<std::string, Relation>& rels;
    std::string_view part;
    void Start(Ns ns, std::string_view name, const Attributes& a) {
      if ((ns != Ns::kPackage && ns != Ns::kNone) || name != "Relationship") return;
      const bool external = a.Get("TargetMode") == "External";
      const std::string_view target = a.Get("Target");
      rels[std::string(a.Get("Id"))] = {std::string(a.Get("Type")),
                                        external ? std::string(target) : ResolveTarget(part, target), external};
    }
    void End(Ns, std::string_view) {}
    void Characters(std::string_view) {}
  } h{rels, part};
  if (zip.Has(relsPart)) ParseXml(zip.Read(relsPart), relsPart, h);
  return rels;
}

std::string RelOfType(const std::map<std::string, Relation>& rels, std::string_view type) {
  for (const auto& [id, r] : rels) {
    if (r.type.size() >= type.size() && std::string_view(r.type).substr(r.type.size() - type.size()) == type) {
      return r.target;
    }
  }
  return {};
}

std::string BookPartOf(const ZipArchive& zip) {
  std::string part = RelOfType(ReadRels(zip, ""), "/officeDocument");
  return part.empty() ? "xl/workbook.xml" : part;
}

std::size_t TagEndIn(std::string_view xml, std::size_t at) {
  char quote = 0;
  for (std::size_t i = at + 1; i < xml.size(); ++i) {
    const char c = xml[i];
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      return i + 1;
    }
  }
  return std::string_view::npos;
}

namespace {

bool NameEnds(char c) { return c == ' ' || c == '>' || c == '/' || c == '\t' || c == '\n' || c == '\r'; }

// Finds, in `xml` from `j`, the end of the element named `qname` whose content began
// before `j`, `depth` elements of that name being open: the start of its end tag once
// depth falls to 0; npos when more must come first (`j` and `depth` then tell where the
// search goes on).
std::size_t ElementEnd(std::string_view xml, std::string_view qname, std::size_t& j, int& depth) {
  std::string open = "<", close = "</";
  open.append(qname);
  close.append(qname);
  while (depth > 0) {
    const void* found = ::memmem(xml.data() + j, xml.size() - j, qname.data(), qname.size());
    if (found == nullptr) {
      j = std::max(j, xml.size() > qname.size() + 2 ? xml.size() - qname.size() - 2 : 0);
      return std::string_view::npos;
    }
    const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(found) - xml.data());
    const std::size_t after = at + qname.size();
    if (after >= xml.size()) {
      j = at;
      return std::string_view::npos;
    }
    const bool isClose = at >= 2 && xml.compare(at - 2, close.size(), close) == 0;
    const bool isOpen = !isClose && at >= 1 && xml.compare(at - 1, open.size(), open) == 0;
    const bool whole = NameEnds(xml[after]);
    if (whole && isClose) {
      if (--depth == 0) return at - 2;
      j = after;
    } else if (whole && isOpen) {
      const std::size_t end = TagEndIn(xml, at - 1);
      if (end == std::string_view::npos) {
        j = at;
        return std::string_view::npos;
      }
      if (xml[end - 2] != '/') ++depth;
      j = end;
    } else {
      j = after;
    }
  }
  return std::string_view::npos;
}

}  // namespace

namespace {

// A sheet part as it comes, a piece at a time, its rows left out: first the head,
// searched for the start tag of the sheetData element; then the rows, searched for its
// end tag and handed to `held` (when set) rather than kept; then the rest.
class RowlessPart {
 public:
  explicit RowlessPart(const std::function<void(std::string_view)>& held) : held_(held) {}

  void Take(std::string_view piece) {
    switch (stage_) {
      case Stage::kHead:
        out_.append(piece);
        if (SearchHead()) SearchRows();
        break;
      case Stage::kRows:
        rows_.append(piece);
        SearchRows();
        break;
      case Stage::kRest: out_.append(piece); break;
    }
  }
  // Whether the part ended inside its rows.
  bool InRows() const { return stage_ == Stage::kRows; }
  std::string& Out() { return out_; }

 private:
  enum class Stage { kHead, kRows, kRest };

  // The head searched from `at_`: the rows begin after the end of `out_`, which is cut
  // there (true); false while more must come, or when the part holds no rows.
  bool SearchHead() {
    for (;;) {
      const std::size_t i = out_.find('<', at_);
      if (i == std::string::npos) {
        at_ = out_.size();
        return false;
      }
      if (out_.size() - i < 4) return false;
      const std::string_view x(out_);
      if (x.compare(i, 4, "<!--") == 0) {
        const std::size_t e = out_.find("-->", i);
        if (e == std::string::npos) return false;
        at_ = e + 3;
        continue;
      }
      const std::size_t end = TagEndIn(x, i);
      if (end == std::string_view::npos) return false;
      if (x.compare(i, 2, "<?") == 0 || x.compare(i, 2, "<!") == 0 || x.compare(i, 2, "</") == 0) {
        at_ = end;
        if (x[i + 1] != '/') continue;
        stage_ = Stage::kRest;  // the root ends: no rows to leave out
        return false;
      }
      const std::optional<bool> found = StartTag(x, i, end);
      if (found) return *found;
    }
  }

  // The start tag at `i`, ending at `end`: true where it opens sheetData (its rows
  // begin), false where the part has no rows to leave out or more must come, nothing
  // where the search goes on.
  std::optional<bool> StartTag(std::string_view x, std::size_t i, std::size_t end) {
    std::size_t n = i + 1;
    while (n < end && !NameEnds(x[n])) ++n;
    const std::string_view name = x.substr(i + 1, n - i - 1);
    const bool empty = x[end - 2] == '/';
    if (!inRoot_) {
      inRoot_ = true;
      at_ = end;
      if (!empty) return std::nullopt;
      stage_ = Stage::kRest;
      return false;
    }
    const std::size_t colon = name.find(':');
    const std::string_view local = colon == std::string_view::npos ? name : name.substr(colon + 1);
    if (local == "sheetData" && empty) {
      stage_ = Stage::kRest;
      return false;
    }
    if (local == "sheetData") {
      qname_ = std::string(name);
      rows_ = out_.substr(end);
      out_.resize(end);
      stage_ = Stage::kRows;
      return true;
    }
    if (empty) {
      at_ = end;
      return std::nullopt;
    }
    std::size_t from = end;
    int open = 1;
    const std::size_t close = ElementEnd(x, name, from, open);
    if (close == std::string_view::npos) return false;  // searched again once more has come
    const std::size_t closeEnd = TagEndIn(x, close);
    if (closeEnd == std::string_view::npos) return false;
    at_ = closeEnd;
    return std::nullopt;
  }

  // The rows searched for the end of the element: what follows it goes to `out_`.
  void SearchRows() {
    const std::size_t close = ElementEnd(rows_, qname_, j_, depth_);
    if (close == std::string_view::npos) {
      // What lies before the search's place is no longer needed, but for the few bytes
      // an end tag's name is read after.
      const std::size_t keep = 2 + qname_.size();
      if (j_ > keep) {
        if (held_) held_(std::string_view(rows_).substr(0, j_ - keep));
        rows_.erase(0, j_ - keep);
        j_ = keep;
      }
      return;
    }
    if (held_) held_(std::string_view(rows_).substr(0, close));
    out_.append(rows_, close);
    rows_.clear();
    stage_ = Stage::kRest;
  }

  const std::function<void(std::string_view)>& held_;
  Stage stage_ = Stage::kHead;
  std::string out_, rows_;
  std::size_t at_ = 0;  // where the search of the head goes on
  bool inRoot_ = false;
  std::string qname_;  // sheetData's name as its start tag writes it
  std::size_t j_ = 0;  // where the search of the rows goes on
  int depth_ = 1;
};

}  // namespace

std::string WithoutSheetData(const ZipArchive& zip, std::string_view part,
                             const std::function<void(std::string_view)>& held) {
  RowlessPart rowless(held);
  zip.ReadPieces(part, std::size_t{1} << 20, [&](std::string_view piece) { rowless.Take(piece); });
  if (rowless.InRows()) {
    throw Failure("cannot write into the part '" + std::string(part) + "': its XML is not as expected");
  }
  return std::move(rowless.Out());
}

void AppendEscaped(std::string& out, std::string_view s, bool attribute) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::size_t plain = 0;
  const auto flush = [&](std::size_t i) {
    out.append(s.data() + plain, i - plain);
    plain = i + 1;
  };
  const auto escape = [&](unsigned code) {
    out += "_x";
    for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(code >> shift) & 0xF];
    out += '_';
  };
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x80) {
      // U+FFFE and U+FFFF (EF BF BE, EF BF BF) are no XML characters.
      if (c == 0xEF && i + 2 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0xBF &&
          (static_cast<unsigned char>(s[i + 2]) & 0xFE) == 0xBE) {
        flush(i);
        escape(static_cast<unsigned char>(s[i + 2]) == 0xBE ? 0xFFFE : 0xFFFF);
        plain = i + 3;
        i += 2;
      }
      continue;
    }
    if (c > '>' && c != '_') continue;
    switch (c) {
      case '&': flush(i), out += "&amp;"; break;
      case '<': flush(i), out += "&lt;"; break;
      case '>': flush(i), out += "&gt;"; break;
      case '"':
        if (attribute) flush(i), out += "&quot;";
        break;
      case '\n':
      case '\t':
        if (attribute) flush(i), out += c == '\n' ? "&#10;" : "&#9;";
        break;
      case '\r':
        // A raw CR reads back as a line feed.
        flush(i), out += attribute ? "&#13;" : "_x000D_";
        break;
      case '_':
        // "_x0041_" in a text would read as the escape of "A".
        if (i + 6 < s.size() && s[i + 1] == 'x' && s[i + 6] == '_' && IsHexDigit(s[i + 2]) && IsHexDigit(s[i + 3]) &&
            IsHexDigit(s[i + 4]) && IsHexDigit(s[i + 5])) {
          flush(i), out += "_x005F_";
        }
        break;
      default:
        if (c < 0x20) flush(i), escape(c);
    }
  }
  out.append(s.data() + plain, s.size() - plain);
}

}  // namespace quillary::workbook::xlsx
