// A sheet's page set-up: margins, scale and fit to pages, centring, header and footer,
// each element keeping the attributes and children it has beside those.
#include <cmath>

#include "workbook/xlsx_patch/internal.h"

namespace quillary::workbook::xlsx::patch {

namespace {

// Margins in inches, as the file holds them, from points: to a millionth of an inch,
// so that 50.4 points are written 0.7.
std::optional<std::string> Inches(double points) { return Num(std::round(points / 72 * 1e6) / 1e6); }

// A fit to pages: "0" for none (False), the count otherwise; nothing for 1, the default.
std::optional<std::string> Pages(const Variant& v) {
  if (v.IsBoolean()) return std::optional<std::string>("0");
  if (v.IsNumber() && v.AsNumber() != 1) return Num(v.AsNumber());
  return std::nullopt;
}

// "&L...&C...&R..." of the three parts of a header or footer; their texts hold their own
// codes ("&P", "&&") as the file had them.
std::string HeaderFooterText(const Text& left, const Text& center, const Text& right) {
  std::string out;
  if (!left.empty()) out += "&L" + ToUtf8(left);
  if (!center.empty()) out += "&C" + ToUtf8(center);
  if (!right.empty()) out += "&R" + ToUtf8(right);
  return out;
}

void PutMargins(std::string& xml, const std::string& part, const std::string& sp, const xl::PageSetup& page) {
  std::string tag = ChildText(xml, part, "pageMargins");
  tag = tag.empty() ? "<" + sp + "pageMargins/>" : EmptyTag(tag, part);
  tag = SetAttr(std::move(tag), "left", Inches(page.LeftMargin));
  tag = SetAttr(std::move(tag), "right", Inches(page.RightMargin));
  tag = SetAttr(std::move(tag), "top", Inches(page.TopMargin));
  tag = SetAttr(std::move(tag), "bottom", Inches(page.BottomMargin));
  tag = SetAttr(std::move(tag), "header", Inches(page.HeaderMargin));
  tag = SetAttr(std::move(tag), "footer", Inches(page.FooterMargin));
  PutChild(xml, part, kSheetOrder, "pageMargins", tag);
}

// The scale and the fit to pages of pageSetup.
void PutScale(std::string& xml, const std::string& part, const std::string& sp, const xl::PageSetup& page) {
  const bool fit = page.Zoom.IsBoolean();
  const std::string had = ChildText(xml, part, "pageSetup");
  std::string tag = had.empty() ? "<" + sp + "pageSetup/>" : had;
  const std::size_t tagEnd = TagEnd(tag, 0, part);
  std::string start = tag.substr(0, tagEnd);
  start = SetAttr(std::move(start), "scale",
                  !fit && page.Zoom.IsNumber() && page.Zoom.AsNumber() != 100
                      ? std::optional<std::string>(Num(page.Zoom.AsNumber()))
                      : std::nullopt);
  start = SetAttr(std::move(start), "fitToWidth", Pages(page.FitToPagesWide));
  start = SetAttr(std::move(start), "fitToHeight", Pages(page.FitToPagesTall));
  PutChild(xml, part, kSheetOrder, "pageSetup", start + tag.substr(tagEnd));
}

void PutFitToPage(std::string& xml, const std::string& part, const std::string& sp, const xl::PageSetup& page) {
  const bool fit = page.Zoom.IsBoolean();
  // The fit to pages is sheetPr's pageSetUpPr, its last child.
  const std::string had = ChildText(xml, part, "sheetPr");
  const std::optional<std::string> flag = fit ? std::optional<std::string>("1") : std::nullopt;
  std::string pr = had.empty() ? "<" + sp + "sheetPr/>" : had;
  const std::size_t prEnd = TagEnd(pr, 0, part);
  const bool empty = pr.ends_with("/>") && prEnd == pr.size();
  std::size_t at = std::string::npos, end = 0;
  if (!empty) {
    for (const Element& k : Children(pr, prEnd, pr.rfind("</"), part)) {
      if (k.name == "pageSetUpPr") {
        at = k.begin;
        end = k.end;
      }
    }
  }
  if (at != std::string::npos) {
    pr.replace(at, end - at, SetAttr(EmptyTag(std::string_view(pr).substr(at, end - at), part), "fitToPage", flag));
  } else if (fit) {
    const std::string made = "<" + sp + "pageSetUpPr fitToPage=\"1\"/>";
    if (empty) {
      pr = pr.substr(0, pr.size() - 2) + ">" + made + "</" + sp + "sheetPr>";
    } else {
      pr.insert(pr.rfind("</"), made);
    }
  }
  if (!had.empty() || fit) PutChild(xml, part, kSheetOrder, "sheetPr", pr);
}

void PutCentring(std::string& xml, const std::string& part, const std::string& sp, const xl::PageSetup& page) {
  const std::string had = ChildText(xml, part, "printOptions");
  std::string tag = had.empty() ? "<" + sp + "printOptions/>" : EmptyTag(had, part);
  const auto flag = [](bool on) { return on ? std::optional<std::string>("1") : std::nullopt; };
  tag = SetAttr(std::move(tag), "horizontalCentered", flag(page.CenterHorizontally));
  tag = SetAttr(std::move(tag), "verticalCentered", flag(page.CenterVertically));
  // An element left without attributes says nothing.
  PutChild(xml, part, kSheetOrder, "printOptions", tag.find('=') == std::string::npos ? std::string() : tag);
}

// The first page's header and footer (`header`, `footer`: which of them changed).
void PutHeaderFooter(std::string& xml, const std::string& part, const std::string& sp, const xl::PageSetup& page,
                     bool header, bool footer) {
  std::string hf = ChildText(xml, part, "headerFooter");
  if (hf.empty() || hf.ends_with("/>")) {
    hf = (hf.empty() ? "<" + sp + "headerFooter>" : hf.substr(0, hf.size() - 2) + ">") + "</" + sp + "headerFooter>";
  }
  const std::size_t start = TagEnd(hf, 0, part);
  // Its children but the first page's header and footer, which go first, in that order.
  std::string kept, oddHeader, oddFooter;
  for (const Element& k : Children(hf, start, hf.rfind("</"), part)) {
    const std::string text = hf.substr(k.begin, k.end - k.begin);
    if (k.name == "oddHeader") {
      oddHeader = text;
    } else if (k.name == "oddFooter") {
      oddFooter = text;
    } else {
      kept += text;
    }
  }
  const auto element = [&](const char* name, const std::string& text) {
    if (text.empty()) return std::string();
    std::string out = "<" + sp + name + ">";
    AppendEscaped(out, text);
    return out + "</" + sp + name + ">";
  };
  if (header) oddHeader = element("oddHeader", HeaderFooterText(page.LeftHeader, page.CenterHeader, page.RightHeader));
  if (footer) oddFooter = element("oddFooter", HeaderFooterText(page.LeftFooter, page.CenterFooter, page.RightFooter));
  const std::string body = oddHeader + oddFooter + kept;
  const std::string open = hf.substr(0, start);
  PutChild(
      xml, part, kSheetOrder, "headerFooter",
      body.empty() && open.find('=') == std::string::npos ? std::string() : open + body + hf.substr(hf.rfind("</")));
}

}  // namespace

// Writes what changed of the page set-up into the sheet part: the margins, the page
// set-up's scale and fit to pages (and sheetPr's fitToPage), the centring and the first
// header and footer. Each element keeps the attributes and children it has beside those
// (the paper, the orientation, the printer settings' relationship, gridlines, the even
// and first page's headers).
void PutPageSetup(std::string& xml, const std::string& part, const std::string& sp, const xl::PageSetup& page,
                  const xl::PageSetup& was) {
  if (page.LeftMargin != was.LeftMargin || page.RightMargin != was.RightMargin || page.TopMargin != was.TopMargin ||
      page.BottomMargin != was.BottomMargin || page.HeaderMargin != was.HeaderMargin ||
      page.FooterMargin != was.FooterMargin)
    PutMargins(xml, part, sp, page);
  if (!(page.Zoom == was.Zoom) || !(page.FitToPagesWide == was.FitToPagesWide) ||
      !(page.FitToPagesTall == was.FitToPagesTall))
    PutScale(xml, part, sp, page);
  if (page.Zoom.IsBoolean() != was.Zoom.IsBoolean()) PutFitToPage(xml, part, sp, page);
  if (page.CenterHorizontally != was.CenterHorizontally || page.CenterVertically != was.CenterVertically)
    PutCentring(xml, part, sp, page);
  const bool header =
      page.LeftHeader != was.LeftHeader || page.CenterHeader != was.CenterHeader || page.RightHeader != was.RightHeader;
  const bool footer =
      page.LeftFooter != was.LeftFooter || page.CenterFooter != was.CenterFooter || page.RightFooter != was.RightFooter;
  if (header || footer) PutHeaderFooter(xml, part, sp, page, header, footer);
}

}  // namespace quillary::workbook::xlsx::patch
