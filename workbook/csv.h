// CSV as RFC 4180 has it: fields separated by commas (or the separator a file was found
// to use, csv_text.h), records by line breaks (CRLF or LF); a field in double quotes may
// hold separators, line breaks and doubled quotes. Text is UTF-8; a leading UTF-8 byte
// order mark is skipped.
#pragma once

#include <array>
#include <cstddef>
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
  std::string unescaped_;
};

// A quoted field left open at the end of the data, naming the line where it began.
class CsvOpenQuote : public Failure {
 public:
  explicit CsvOpenQuote(long line);
  long line;
};

// The non-empty fields of a piece of CSV data (whole records), gathered by column.
struct CsvColumn {
  long first = 0;                // the piece's record (from 1) of fields[0]; 0: no field
  std::vector<TextView> fields;  // a record each, empty for a record without one, up to the last
  std::u16string chars;          // what the fields view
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

// The size of the pieces ReadCsvPieces reads CSV data in.
inline constexpr std::size_t kCsvPieceBytes = std::size_t{1} << 19;

// Reads CSV data as CsvScanner reads it (`separator` between fields), cut into pieces
// of whole records some `pieceBytes` long: the fields of each are found and made UTF-16
// on helper threads (platform/runtime/parallel.h), and `use` is called on this thread
// with each piece in order. A piece is cut only after a line break that ends a record
// (one inside a quoted field never does). Raises CsvOpenQuote, once the pieces before it
// are used, for a quoted field left open at the end of the data; a failure of `use`
// stops the reading.
void ReadCsvPieces(std::string_view data, char separator, const CsvLimits& limits, std::size_t pieceBytes,
                   const std::function<void(CsvPiece&)>& use);

// Calls `record` once per record, in order, with its fields (the vector may be reused
// between calls), which `separator` separates. A line break inside quotes stays in the
// field as it is written; a quote inside an unquoted field, or after a closing quote, is
// kept as a character. The line break after the last record is optional. Raises
// Failure for a quoted field left open at the end of the data, naming the line where it
// began.
void ReadCsv(std::string_view data, const std::function<void(std::vector<Text>&)>& record, char separator = ',');

// Appends one field, quoted when it holds a comma, a double quote, a line break or a
// leading or trailing blank.
void AppendCsvField(std::string& out, TextView field);

// Appends one record and its CRLF terminator. A field is quoted when it holds a comma,
// a double quote, a line break or a leading or trailing blank.
void AppendCsvRecord(std::string& out, std::span<const Text> fields);

}  // namespace quillary::workbook
