// Fuzzes the XML scanner the xlsx save edits parts with: the input is a part. Where it
// is read at all, every element found must lie inside its parent with its content inside
// it, each child after the one before, and every attribute read from a start tag must
// read the same once set again to its value. A child of the worksheet's order put in
// and taken out again must be gone. A part it refuses must be refused with a Failure,
// never a hang or a crash.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "workbook/failure.h"
#include "workbook/xlsx_patch/internal.h"

namespace {

using namespace quillary::workbook;
using namespace quillary::workbook::xlsx::patch;

constexpr std::string_view kPart = "xl/fuzz.xml";

void Check(bool ok) {
  if (!ok) std::abort();
}

// Walks the children of [from, to) down to `depth` levels, checking where they lie.
void Walk(std::string_view xml, std::size_t from, std::size_t to, int depth) {
  std::size_t last = from;
  for (const Element& e : Children(xml, from, to, kPart)) {
    Check(last <= e.begin && e.begin < e.contentBegin && e.contentBegin <= e.contentEnd && e.contentEnd <= e.end &&
          e.end <= to);
    Check(xml[e.begin] == '<' && xml[e.end - 1] == '>');
    last = e.end;
    const std::string_view tag = xml.substr(e.begin, TagEnd(xml, e.begin, kPart) - e.begin);
    for (const std::string_view name : {"r", "s", "id", "ref"}) {
      const std::string value = Attr(tag, name);
      if (FindAttr(tag, name).nameBegin == std::string_view::npos) continue;
      // A value with both quotes cannot be written back between either.
      if (value.find('"') != std::string::npos) continue;
      Check(Attr(SetAttr(std::string(tag), name, value), name) == value);
    }
    if (depth > 0) Walk(xml, e.contentBegin, e.contentEnd, depth - 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string xml(reinterpret_cast<const char*>(data), size);
  try {
    const Root root = RootOf(xml, kPart);
    Walk(xml, root.element.contentBegin, root.element.contentEnd, 4);
    std::string edited = xml;
    PutChild(edited, kPart, kSheetOrder, "cols", "<" + root.prefix + "cols/>");
    // What was put in is found again, but in a part whose processing instructions,
    // comments or CDATA sections (whole or cut short) may hide it.
    const bool hiding = xml.find("<?", 1) != std::string::npos || xml.find("<!") != std::string::npos;
    Check(hiding || !ChildText(edited, kPart, "cols").empty());
    if (!ChildText(edited, kPart, "cols").empty()) {
      PutChild(edited, kPart, kSheetOrder, "cols", "");
      Check(ChildText(edited, kPart, "cols").empty());
    }
  } catch (const Failure&) {
  }
  return 0;
}
