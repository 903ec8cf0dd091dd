/*
 * Tells what a file given as a workbook holds from its leading bytes alone, and words the message
 * for kinds that load as no workbook. KindOfFile tests in a fixed order: zip and compound-file
 * signatures, UTF-16 byte order marks, any NUL byte, then a flat OpenDocument root; anything left
 * is text. NotAWorkbook runs the same media-type readers again on the same bytes to name the
 * subtype, so it expects the data that KindOfFile was given. Nothing is shared between calls.
 */
#include "workbook/file_kind.h"

#include <algorithm>

namespace quillary::workbook {

namespace {

constexpr std::string_view kZipLocalHeader = "PK\x03\x04";
constexpr std::string_view kZipEmpty = "PK\x05\x06";
constexpr std::string_view kCompoundFile = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
// An OpenDocument package starts with its "mimetype" entry, stored: the name at byte 30
// of the local header, the media type right after it.
constexpr std::size_t kMimetypeName = 30;
constexpr std::string_view kMimetype = "mimetype";
constexpr std::string_view kOpenDocumentType = "application/vnd.oasis.opendocument.";

// The subtype after "application/vnd.oasis.opendocument." in a stored mimetype entry, or "" when
// the name or prefix is not found there; "" makes a zip a plain package. For
// "mimetypeapplication/vnd.oasis.opendocument.spreadsheet" followed by other bytes, it gives
// "spreadsheet".
std::string_view OpenDocumentType(std::string_view data) {
  if (data.size() < kMimetypeName || data.substr(kMimetypeName, kMimetype.size()) != kMimetype) return {};
  const std::string_view type = data.substr(kMimetypeName + kMimetype.size());
  if (!type.starts_with(kOpenDocumentType)) return {};
  const std::string_view sub = type.substr(kOpenDocumentType.size());
  std::size_t end = 0;
  while (end < sub.size() && ((sub[end] >= 'a' && sub[end] <= 'z') || sub[end] == '-')) ++end;
  return sub.substr(0, end);
}

// A flat OpenDocument file (.fods, .fodt, ...) is XML text whose root element,
// office:document, names its media type in office:mimetype. Its root comes after the
// XML declaration and a long list of namespaces, within the first few kilobytes.
constexpr std::size_t kFlatHead = std::size_t{1} << 16;
constexpr std::string_view kFlatRoot = "<office:document";
constexpr std::string_view kFlatType = "office:mimetype=\"";

// Only the first 64 KiB are searched. A UTF-8 byte order mark and leading whitespace are skipped,
// and an XML declaration must come first. The office:mimetype attribute counts only when it comes
// before the first '>' after the root's start. Its value is returned up to the closing quote.
std::string_view FlatOpenDocumentType(std::string_view data) {
  const std::string_view head = data.substr(0, kFlatHead);
  const std::size_t start = head.find_first_not_of(" \t\r\n", head.starts_with("\xEF\xBB\xBF") ? 3 : 0);
  if (start == std::string_view::npos || head.compare(start, 5, "<?xml") != 0) return {};
  const std::size_t root = head.find(kFlatRoot, start);
  if (root == std::string_view::npos) return {};
  const std::size_t rootEnd = head.find('>', root);
  const std::size_t type = head.find(kFlatType, root);
  // When no '>' follows the root within the head, rootEnd is npos, and a match anywhere after the
  // root is taken.
  if (type == std::string_view::npos || type > rootEnd) return {};
  const std::string_view value = head.substr(type + kFlatType.size());
  if (!value.starts_with(kOpenDocumentType)) return {};
  const std::string_view sub = value.substr(kOpenDocumentType.size());
  // find gives npos when no quote closes the value, and min turns that into the rest of the head.
  return sub.substr(0, std::min(sub.find('"'), sub.size()));
}

}  // namespace

// Packages and UTF-16 text both hold NUL bytes, so they are told apart before the NUL scan that
// marks a file binary. A flat OpenDocument file is text, so it is looked for only after that scan.
FileKind KindOfFile(std::string_view data) {
  if (data.starts_with(kZipLocalHeader)) {
    return OpenDocumentType(data).empty() ? FileKind::kPackage : FileKind::kOpenDocument;
  }
  if (data.starts_with(kZipEmpty) || data.starts_with(kCompoundFile)) return FileKind::kPackage;
  if (data.starts_with("\xFF\xFE") || data.starts_with("\xFE\xFF")) return FileKind::kUtf16Text;
  if (data.find('\0') != std::string_view::npos) return FileKind::kBinary;
  if (!FlatOpenDocumentType(data).empty()) return FileKind::kFlatOpenDocument;
  return FileKind::kText;
}

// Text and packages give "" through the break, as the load goes on with them.
std::string NotAWorkbook(FileKind kind, std::string_view data, std::string_view name) {
  const std::string file(name);
  switch (kind) {
    case FileKind::kOpenDocument: {
      const std::string_view type = OpenDocumentType(data);
      if (type == "spreadsheet") {
        return file + " is an OpenDocument spreadsheet (.ods), which quillary does not read: save it as .xlsx";
      }
      return file + " is an OpenDocument file (" + std::string(type) + "), not a workbook";
    }
    case FileKind::kFlatOpenDocument: {
      const std::string_view type = FlatOpenDocumentType(data);
      if (type == "spreadsheet") {
        return file +
               " is a flat OpenDocument spreadsheet (.fods), which quillary does not read: save it as .xlsx or CSV";
      }
      return file + " is a flat OpenDocument file (" + std::string(type) + "), not a workbook";
    }
    case FileKind::kUtf16Text:
      return file +
             " is text in UTF-16 (the spreadsheet's \"Unicode Text\"), which quillary does not read: save it as "
             "\"CSV UTF-8\"";
    case FileKind::kBinary: return file + " is a binary file, neither CSV text nor an xlsx workbook";
    case FileKind::kText:
    case FileKind::kPackage: break;
  }
  return {};
}

}  // namespace quillary::workbook
