/*
 * Converts text between UTF-8 bytes and the UTF-16 Text, and turns cell errors and variants into
 * display text. Decoding copies each run of ASCII whole, then decodes one multi-byte sequence,
 * putting one U+FFFD for each byte that begins no valid character. Encoding mirrors this: ASCII
 * runs are narrowed whole, and AppendUtf8 writes every other code point. CellErrorOfText inverts
 * CellErrorText by trying each member of kCellErrorValues, and Describe uses ToUtf8 for strings
 * and errors.
 */
#include "platform/runtime/value.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace quillary {

Text FromUtf8(std::string_view in) {
  Text out;
  // Every byte yields at most one UTF-16 unit (a 4-byte sequence gives two), so this reservation
  // covers the whole result.
  out.reserve(in.size());
  AppendFromUtf8(out, in);
  return out;
}

void AppendFromUtf8(Text& out, std::string_view in) {
  const auto* p = reinterpret_cast<const unsigned char*>(in.data());
  const auto* end = p + in.size();
  while (p < end) {
    const auto* ascii = p;  // a run of ASCII goes in whole, widened where it lands
    while (ascii < end && *ascii < 0x80) ++ascii;
    const std::size_t at = out.size();
    out.resize(at + static_cast<std::size_t>(ascii - p));
    // std::copy widens each unsigned byte into a char16_t unit.
    std::copy(p, ascii, out.begin() + static_cast<std::ptrdiff_t>(at));
    p = ascii;
    if (p == end) break;
    // Stays U+FFFD unless the sequence below passes every check.
    char32_t cp = 0xFFFD;
    const unsigned char b = *p;
    int len = 1;
    if (b < 0x80) {
      cp = b;
    } else if ((b >> 5) == 0x6) {
      len = 2;
    } else if ((b >> 4) == 0xE) {
      len = 3;
    } else if ((b >> 3) == 0x1E) {
      len = 4;
    }
    if (len > 1) {
      // Too few bytes remain, so only the lead is consumed; "\xE2\x82" at the end gives two
      // U+FFFD.
      if (end - p < len) {
        len = 1;
      } else {
        // 0x7F >> len keeps the lead's payload bits: 0x1F for 2 bytes, 0x0F for 3, 0x07 for 4.
        char32_t c = b & (0x7F >> len);
        bool ok = true;
        for (int i = 1; i < len; ++i) {
          if ((p[i] & 0xC0) != 0x80) {
            ok = false;
            break;
          }
          c = (c << 6) | (p[i] & 0x3F);
        }
        // An overlong form such as C0 AF decodes to 0x2F, which is below 0x80, so it is rejected.
        const bool overlong = (len == 2 && c < 0x80) || (len == 3 && c < 0x800) || (len == 4 && c < 0x10000);
        if (ok && !overlong && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF)) {
          cp = c;
        } else {
          // On any failure only the lead byte is consumed, so each following byte is examined
          // again as a start of its own.
          len = 1;
        }
      }
    }
    p += len;
    // U+1F600 minus 0x10000 is 0xF600, which gives the high unit 0xD83D and the low unit 0xDE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    // For U+20AC this writes E2, 82, AC.
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string ToUtf8(TextView in) {
  std::string out;
  // This is only a lower bound: non-ASCII characters widen to two to four bytes.
  out.reserve(in.size());
  std::size_t i = 0;
  while (i < in.size()) {
    // A run of ASCII goes in whole, narrowed where it lands.
    std::size_t ascii = i;
    while (ascii < in.size() && in[ascii] < 0x80) ++ascii;
    if (ascii > i) {
      const std::size_t at = out.size();
      out.resize(at + (ascii - i));
      for (std::size_t k = i; k < ascii; ++k) out[at + (k - i)] = static_cast<char>(in[k]);
      i = ascii;
      if (i == in.size()) break;
    }
    char32_t c = in[i];
    // D83D followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600; ++i then consumes the
    // low unit.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < in.size() && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (in[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = '?';
    }
    AppendUtf8(out, c);
    ++i;
  }
  return out;
}

Text CellErrorText(CellError e) {
  switch (e) {
    case CellError::Null: return u"#NULL!";
    case CellError::Div0: return u"#DIV/0!";
    case CellError::Value: return u"#VALUE!";
    case CellError::Ref: return u"#REF!";
    case CellError::Name: return u"#NAME?";
    case CellError::Num: return u"#NUM!";
    case CellError::NA: return u"#N/A";
  }
  // Reached only for a value outside the listed enumerators.
  return u"#VALUE!";
}

std::optional<CellError> CellErrorOfText(TextView text) {
  for (const CellError e : kCellErrorValues) {
    // The comparison is exact and case-sensitive; text that matches no error gives nullopt.
    if (CellErrorText(e) == text) return e;
  }
  return std::nullopt;
}

std::string Describe(const Variant& v) {
  switch (v.Type()) {
    case VarType::Empty: return "Empty";
    case VarType::Null: return "Null";
    case VarType::Number: {
      char buf[64];
      // 17 significant digits are enough to tell any two doubles apart.
      std::snprintf(buf, sizeof buf, "%.17g", v.AsNumber());
      return buf;
    }
    case VarType::String: {
      std::string quoted = "\"";
      quoted += ToUtf8(v.AsText());
      quoted += '"';
      return quoted;
    }
    case VarType::Boolean: return v.AsBool() ? "True" : "False";
    case VarType::Error: return ToUtf8(CellErrorText(v.AsError()));
  }
  return "?";
}

}  // namespace quillary
