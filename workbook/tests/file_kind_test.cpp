/*
 * Checks that KindOfFile sorts data by its first bytes into text, packages, OpenDocument files
 * (packaged or flat), UTF-16 text and other binary data, and that NotAWorkbook gives, for that
 * kind, a message naming the file, or "" when the file is one quillary reads. Each case checks
 * both from the same bytes, so a kind and the message for it are tested together.
 */
#include "workbook/file_kind.h"

#include <gtest/gtest.h>

namespace quillary::workbook {
namespace {

// The beginning of an OpenDocument package of the media type: its stored "mimetype"
// entry.
std::string OpenDocument(std::string_view type) {
  // The zip local header's signature and 26 filler bytes stand for a 30-byte local header. Then
  // come the entry name "mimetype" and its stored content, then the next header's signature, so
  // the media type lies right after the name, as in a stored first entry.
  return std::string("PK\x03\x04", 4) + std::string(26, '\x01') + "mimetype" + "application/vnd.oasis.opendocument." +
         std::string(type) + "PK\x03\x04";
}

TEST(FileKind, TheBytesTellTheKind) {
  const struct {
    const char* what;
    std::string data;
    FileKind kind;
    // An empty message means the data is taken as something quillary reads: NotAWorkbook refuses
    // nothing.
    std::string message;  // after "'f': "
  } cases[] = {
      {"CSV", "a,b\r\n1,2\r\n", FileKind::kText, ""},
      {"Windows-1252 text", "caf\xE9\n", FileKind::kText, ""},
      {"nothing", "", FileKind::kText, ""},
      {"an xlsx or xlsm package", std::string("PK\x03\x04\x14\0\0\0", 8) + "[Content_Types].xml", FileKind::kPackage,
       ""},
      {"an empty zip archive", std::string("PK\x05\x06", 4) + std::string(18, '\0'), FileKind::kPackage, ""},
      {"an old binary workbook", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(8, '\0'),
       FileKind::kPackage, ""},
      {"an OpenDocument spreadsheet", OpenDocument("spreadsheet"), FileKind::kOpenDocument,
       "'f' is an OpenDocument spreadsheet (.ods), which quillary does not read: save it as .xlsx"},
      {"an OpenDocument text", OpenDocument("text"), FileKind::kOpenDocument,
       "'f' is an OpenDocument file (text), not a workbook"},
      // As LibreOffice Calc writes them (the namespaces cut short).
      {"a flat OpenDocument spreadsheet",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:"
       "xmlns:office:1.0\" office:version=\"1.3\" office:mimetype=\"application/vnd.oasis.opendocument.spreadsheet\">"
       "\n <office:body>",
       FileKind::kFlatOpenDocument,
       "'f' is a flat OpenDocument spreadsheet (.fods), which quillary does not read: save it as .xlsx or CSV"},
      {"a flat OpenDocument text",
       "<?xml version=\"1.0\"?><office:document office:mimetype=\"application/vnd.oasis.opendocument.text\">",
       FileKind::kFlatOpenDocument, "'f' is a flat OpenDocument file (text), not a workbook"},
      {"XML that is no OpenDocument file", "<?xml version=\"1.0\"?><office:document>x</office:document>",
       FileKind::kText, ""},
      {"UTF-16 text",
       std::string("\xFF\xFE"
                   "a\0,\0b\0",
                   8),
       FileKind::kUtf16Text,
       "'f' is text in UTF-16 (the spreadsheet's \"Unicode Text\"), which quillary does not read: save it as "
       "\"CSV UTF-8\""},
      {"a picture", std::string("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", 16), FileKind::kBinary,
       "'f' is a binary file, neither CSV text nor an xlsx workbook"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KindOfFile(c.data), c.kind) << c.what;
    // The kind is taken again from the data rather than from c.kind, so the message is checked for
    // the kind KindOfFile actually gives.
    EXPECT_EQ(NotAWorkbook(KindOfFile(c.data), c.data, "'f'"), c.message) << c.what;
  }
}

}  // namespace
}  // namespace quillary::workbook
