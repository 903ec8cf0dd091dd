// CSV as RFC 4180 has it: fields separated by commas (or the separator a file was found
// to use, csv_text.h), records by line breaks (CRLF or LF); a field in double quotes may
// hold separators, line breaks and doubled quotes. Text is UTF-8; a leading UTF-8 byte
// order mark is skipped.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/value.h"
#include "workbook/failure.h"

namespace quillary::workbook {

// Reads the fields of CSV data one after another, as views of the data where they can
// be (a quoted field with doubled quotes is unescaped into the scanner's own buffer):
// nothing is copied for a plain field. The fields are separated by `separator` (a
// comma, or what csv_text.h found).
class CsvScanner {
 public:
  // `data` from its beginning, where a byte order mark is skipped; without
  // `atBeginning`, data that begins where a record of a longer text begins.
  explicit CsvScanner(std::string_view data, char separator = ',', bool atBeginning = true);

  // The next field's UTF-8 bytes into `field` (valid until the next call) and whether
  // it is the last of its record; false at the end of the data. Raises CsvOpenQuote for
  // a quoted field left open at the end of the data.
  bool Next(std::string_view& field, bool& endsRecord);
  // Whether the field Next read last began with a quote.
  bool Quoted() const { return quoted_; }
  // The line the scanner has come to, counted from 1 where it began.
  long Line() const { return line_; }

 private:
  void ReadQuoted(std::string_view& field);
  // The offset of the first separator or line break from pos_ on (the data's size when
  // there is none).
  std::size_t FieldEnd() const;

  std::string_view data_;
  char separator_;
  std::size_t pos_ = 0;
  long line_ = 1;
  bool quoted_ = false;
  std::string unescaped_;
};

// A quoted field left open at the end of the data, naming the line where it began.
class CsvOpenQuote : public Failure {
 public:
  explicit CsvOpenQuote(long line);
  long line;
};

// How a save would write the cell of a field, against how the file wrote the field:
// the same, in quotes where the file had none or the other way round, or as another
// text (the file's "0402" of the number 402, written "402").
enum class CsvRewrite : std::uint8_t { kSame, kQuoting, kText };

// A field of a column that a save would write otherwise than the file wrote it.
struct CsvWriting {
  std::uint32_t index = 0;  // in CsvColumn::fields
  bool quoted = false;      // the file wrote it in quotes (or a comma-separated file must)
  bool ownText = false;     // the save's text is another (CsvRewrite::kText)
};

// The non-empty fields of a piece of CSV data (whole records), gathered by column.
struct CsvColumn {
  long first = 0;                    // the piece's record (from 1) of fields[0]; 0: no field
  std::vector<TextView> fields;      // a record each, empty for a record without one, up to the last
  std::u16string chars;              // what the fields view
  std::vector<CsvWriting> writings;  // in the order of the fields (ReadCsvPieces' `rewrite`)
};

struct CsvPiece {
  std::vector<CsvColumn> columns;  // columns[c] is column c + 1
  long records = 0;                // the records the piece holds
  long lastFilled = 0;             // the last record with a non-empty field; 0: none
  // A non-empty field lies past the column limit: the piece ends before it.
  bool tooWide = false;
  // (record, column) of each field longer than the field limit, in order.
  std::vector<std::pair<long, long>> longFields;
};

// What ReadCsvPieces looks out for: the columns a record may fill and the characters a
// field may hold.
struct CsvLimits {
  long columns = 0;
  std::size_t fieldChars = 0;
};

// How a save would write the cell of a field, given the field, whether it stands in
// quotes in a file of comma-separated fields, and whether AppendCsvField would put it in
// quotes (CsvQuotes).
using CsvRewriteOf = CsvRewrite (*)(TextView field, bool quoted, bool quotes);

// The size of the pieces ReadCsvPieces reads CSV data in.
inline constexpr std::size_t kCsvPieceBytes = std::size_t{1} << 19;

// Reads CSV data as CsvScanner reads it (`separator` between fields), cut into pieces
// of whole records some `pieceBytes` long: the fields of each are found and made UTF-16
// on helper threads (platform/runtime/parallel.h), and `use` is called on this thread
// with each piece in order. A piece is cut only after a line break that ends a record
// (one inside a quoted field never does). Raises CsvOpenQuote, once the pieces before it
// are used, for a quoted field left open at the end of the data; a failure of `use`
// stops the reading.
// `rewrite`, when given, is asked on the helper threads of each non-empty field, and
// each column's `writings` list those a save would write otherwise.
void ReadCsvPieces(std::string_view data, char separator, const CsvLimits& limits, std::size_t pieceBytes,
                   const std::function<void(CsvPiece&)>& use, CsvRewriteOf rewrite = nullptr);

// Calls `record` once per record, in order, with its fields (the vector may be reused
// between calls), which `separator` separates. A line break inside quotes stays in the
// field as it is written; a quote inside an unquoted field, or after a closing quote, is
// kept as a character. The line break after the last record is optional. Raises
// Failure for a quoted field left open at the end of the data, naming the line where it
// began.
void ReadCsv(std::string_view data, const std::function<void(std::vector<Text>&)>& record, char separator = ',');

// Whether AppendCsvField puts a field in quotes: when it holds a comma, a double quote
// or a line break, or begins or ends with a blank (which some readers trim).
bool CsvQuotes(TextView field);

// Appends one field, quoted as CsvQuotes says.
void AppendCsvField(std::string& out, TextView field);
// Appends one field as a file wrote it: in quotes when `quoted`, else only where a reader
// needs them to read the field back (a comma, a line break, a quote or a byte order mark
// at its start).
void AppendCsvField(std::string& out, TextView field, bool quoted);

// Appends one record and its CRLF terminator. A field is quoted when it holds a comma,
// a double quote, a line break or a leading or trailing blank.
void AppendCsvRecord(std::string& out, std::span<const Text> fields);

}  // namespace quillary::workbook
