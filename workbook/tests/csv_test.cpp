#include "workbook/csv.h"

#include <gtest/gtest.h>

#include <map>

#include "workbook/failure.h"

namespace quillary::workbook {
namespace {

using Records = std::vector<std::vector<std::string>>;

Records Read(std::string_view data) {
  Records out;
  ReadCsv(data, [&](std::vector<Text>& fields) {
    std::vector<std::string> record;
    for (const Text& f : fields) record.push_back(ToUtf8(f));
    out.push_back(record);
  });
  return out;
}

struct ReadCase {
  const char* what;
  std::string_view data;
  Records expected;
};

TEST(CsvRead, TrickyInputs) {
  const ReadCase cases[] = {
      {"CRLF records", "a,b,c\r\nd,e,f\r\n", {{"a", "b", "c"}, {"d", "e", "f"}}},
      {"LF records, no final line break", "a,b\nc,d", {{"a", "b"}, {"c", "d"}}},
      {"comma inside quotes", "\"x, y\",z\n", {{"x, y", "z"}}},
      {"doubled quotes", "\"say \"\"hi\"\"\"\n", {{"say \"hi\""}}},
      {"doubled quotes, then text after the closing quote", "\"a\"\"b\"\"\"c,d\n", {{"a\"b\"c", "d"}}},
      {"comma at the very end", "a,", {{"a", ""}}},
      {"LF inside quotes", "\"line1\nline2\",b\r\nc\r\n", {{"line1\nline2", "b"}, {"c"}}},
      {"CRLF inside quotes kept", "\"l1\r\nl2\"\r\n", {{"l1\r\nl2"}}},
      {"byte order mark skipped",
       "\xEF\xBB\xBF"
       "a,b\n",
       {{"a", "b"}}},
      {"empty fields", ",,\n", {{"", "", ""}}},
      {"trailing empty field", "a,\n", {{"a", ""}}},
      {"empty lines are records", "\n\n", {{""}, {""}}},
      {"nothing", "", {}},
      {"non-ASCII",
       "\xC3\x9C"
       "ber,\xE6\x97\xA5\xE6\x9C\xAC\n",
       {{"\xC3\x9C"
         "ber",
         "\xE6\x97\xA5\xE6\x9C\xAC"}}},
      {"quote inside an unquoted field", "ab\"c,d\n", {{"ab\"c", "d"}}},
      {"text after a closing quote", "\"ab\"c,d\n", {{"abc", "d"}}},
      {"quoted empty field", "\"\",x\n", {{"", "x"}}},
  };
  for (const ReadCase& c : cases) EXPECT_EQ(Read(c.data), c.expected) << c.what;
}

TEST(CsvRead, UnclosedQuoteNamesTheLineWhereItOpened) {
  try {
    Read("a\nb,\"open\nstill open");
    FAIL() << "no Failure";
  } catch (const Failure& f) {
    EXPECT_NE(std::string(f.what()).find("line 2"), std::string::npos) << f.what();
  }
}

// What a reading of CSV data gives a sheet: its non-empty fields by (record, column),
// the fields longer than the limit in order, whether a field lies past the last column
// (the reading stops there) and the failure that ends it.
struct Reading {
  std::map<std::pair<long, long>, std::string> cells;
  std::vector<std::pair<long, long>> longFields;
  bool tooWide = false;
  std::string failure;
  bool operator==(const Reading&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Reading& r) {
  for (const auto& [at, text] : r.cells) out << "(" << at.first << "," << at.second << ")=" << text << " ";
  for (const auto& [record, col] : r.longFields) out << "long(" << record << "," << col << ") ";
  return out << (r.tooWide ? "too wide " : "") << r.failure;
}

struct TooWide {};

// The data read whole (ReadCsv). The reading stops at a field past the last column; a
// failure leaves nothing of what came before it, as in a load.
Reading Whole(std::string_view data, char separator, const CsvLimits& limits) {
  Reading read;
  long record = 0;
  try {
    ReadCsv(
        data,
        [&](std::vector<Text>& fields) {
          ++record;
          for (std::size_t c = 0; c < fields.size(); ++c) {
            if (fields[c].empty()) continue;
            const long col = static_cast<long>(c) + 1;
            if (col > limits.columns) throw TooWide();
            read.cells[{record, col}] = ToUtf8(fields[c]);
            if (fields[c].size() > limits.fieldChars) read.longFields.emplace_back(record, col);
          }
        },
        separator);
  } catch (const TooWide&) {
    read.tooWide = true;
  } catch (const Failure& f) {
    read = Reading{{}, {}, false, f.what()};
  }
  return read;
}

// The same data read in pieces of `pieceBytes`.
Reading InPieces(std::string_view data, char separator, const CsvLimits& limits, std::size_t pieceBytes) {
  Reading read;
  long before = 0;
  try {
    ReadCsvPieces(data, separator, limits, pieceBytes, [&](CsvPiece& piece) {
      for (std::size_t c = 0; c < piece.columns.size(); ++c) {
        const CsvColumn& column = piece.columns[c];
        for (std::size_t i = 0; i < column.fields.size(); ++i) {
          if (column.fields[i].empty()) continue;
          const long record = before + column.first + static_cast<long>(i);
          EXPECT_LE(column.first + static_cast<long>(i), piece.lastFilled);
          read.cells[{record, static_cast<long>(c) + 1}] = ToUtf8(column.fields[i]);
        }
      }
      for (const auto& [record, col] : piece.longFields) read.longFields.emplace_back(before + record, col);
      before += piece.records;
      // The reading stops there, as a load does.
      if (piece.tooWide) throw TooWide();
    });
  } catch (const TooWide&) {
    read.tooWide = true;
  } catch (const Failure& f) {
    read = Reading{{}, {}, false, f.what()};
  }
  return read;
}

// Data cut into pieces anywhere a record may end reads as it does whole: a quoted field
// holding line breaks (LF, CRLF, doubled quotes beside them) stays one field whichever
// of its line breaks a piece would end at, a quote inside a field opens nothing, CRLF is
// never split, and the line named for a quote left open counts the pieces before it.
TEST(CsvPieces, ReadAsTheWholeDataReads) {
  const struct {
    const char* what;
    std::string_view data;
    char separator = ',';
    CsvLimits limits = {100, 5};
  } cases[] = {
      {"quoted line breaks", "a,\"x\ny\n\nz\"\nb,c\n\"\n\",d\n"},
      {"CRLF records and a quoted CRLF", "a\r\nb,\"l1\r\nl2\"\r\n\r\nc\r\n"},
      {"CR alone ends records", "a\rb,\"c\rd\"\re\r"},
      {"doubled quotes beside line breaks", "\"\"\"\n\"\"\",a\n\"b\"\"\nc\"\"\"\nd\n"},
      {"a quote inside a field opens nothing", "ab\"c\nd,e\"\nf\n\"g\nh\"\n"},
      {"a quote after a closing quote opens nothing", "\"a\"b\"c\nd\n\"e\"\"\nf\n"},
      {"a long line of quoted fields", "\"a\",\"b\",\"c\",\"d\nd\",\"e\",\"f\"\ng,\"h\",\"i\"\n\"j\"\n"},
      {"byte order mark before a quoted field", "\xEF\xBB\xBF\"a\nb\",c\nd\n"},
      {"no line break at the end", "a,b\nc,\"d\ne\""},
      {"a separator at the very end", "a\nb,"},
      {"nothing", ""},
      {"empty lines", "\n\r\n\n,\n"},
      {"a quote left open", "a\n\"b\"\nc\r\n\"d\ne\r\nf"},
      {"tabs", "a\t\"b\nc\"\n\"d\t\"\te\n", '\t'},
      {"a field at the limit and past it",
       "abcde,abcdef\n\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\n\"ab\ncde\",\"ab\"\"cde\"\n'abcde\n"},
      {"a field past the last column", "a,b,c\nd,e,,\nf,g,h,i\nj\n", ',', {3, 5}},
  };
  for (const auto& c : cases) {
    const Reading whole = Whole(c.data, c.separator, c.limits);
    for (std::size_t bytes = 1; bytes <= c.data.size() + 1; ++bytes) {
      EXPECT_EQ(InPieces(c.data, c.separator, c.limits, bytes), whole) << c.what << ", pieces of " << bytes;
    }
  }
}

TEST(CsvPieces, WhatTheyHold) {
  const CsvLimits limits{3, 5};
  const Reading quoted = InPieces("a,\"x\ny\"\r\n\"\"\"b\r\n\",abcdef\n", ',', limits, 1);
  EXPECT_EQ(quoted.cells, (std::map<std::pair<long, long>, std::string>{
                              {{1, 1}, "a"}, {{1, 2}, "x\ny"}, {{2, 1}, "\"b\r\n"}, {{2, 2}, "abcdef"}}));
  EXPECT_EQ(quoted.longFields, (std::vector<std::pair<long, long>>{{2, 2}}));
  EXPECT_EQ(InPieces("a\nb\n\"c\nd", ',', limits, 1).failure, "CSV: the quoted field opened on line 3 is never closed");
  EXPECT_TRUE(InPieces("a\nb,c,d,e\n", ',', limits, 1).tooWide);
}

struct WriteCase {
  std::vector<std::string> fields;
  std::string_view expected;
};

TEST(CsvWrite, QuotesOnlyWhatNeedsIt) {
  const WriteCase cases[] = {
      {{"a", "b"}, "a,b\r\n"},
      {{"x, y"}, "\"x, y\"\r\n"},
      {{"say \"hi\""}, "\"say \"\"hi\"\"\"\r\n"},
      {{"l1\nl2", "z"}, "\"l1\nl2\",z\r\n"},
      {{" lead", "trail "}, "\" lead\",\"trail \"\r\n"},
      {{"", "", "x"}, ",,x\r\n"},
      {{}, "\r\n"},
      {{"\xE6\x97\xA5"}, "\xE6\x97\xA5\r\n"},
  };
  for (const WriteCase& c : cases) {
    std::vector<Text> fields;
    for (const std::string& f : c.fields) fields.push_back(FromUtf8(f));
    std::string out;
    AppendCsvRecord(out, fields);
    EXPECT_EQ(out, c.expected);
  }
}

TEST(CsvWrite, ReadsBackWhatItWrote) {
  const Records records = {{"plain", "with, comma", "\"quoted\""},
                           {"multi\nline", "cr\r\nlf", ""},
                           {"", "", ""},
                           {"\xEF\xBB\xBF"
                            "bom-like first field"},
                           {"\xC3\xA9t\xC3\xA9", " spaced "}};
  std::string data;
  for (const auto& r : records) {
    std::vector<Text> fields;
    for (const std::string& f : r) fields.push_back(FromUtf8(f));
    AppendCsvRecord(data, fields);
  }
  Records swapped = records;
  std::swap(swapped[0], swapped[3]);
  EXPECT_EQ(Read(data), records);
  // A field beginning with a byte order mark survives in the first record too.
  std::string first;
  for (const auto& r : swapped) {
    std::vector<Text> fields;
    for (const std::string& f : r) fields.push_back(FromUtf8(f));
    AppendCsvRecord(first, fields);
  }
  EXPECT_EQ(Read(first), swapped);
}

}  // namespace
}  // namespace quillary::workbook
