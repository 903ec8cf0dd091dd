#include "workbook/csv.h"

#include <algorithm>
#include <memory>

#include "platform/runtime/parallel.h"

namespace quillary::workbook {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Whether a field must stand in quotes for CsvScanner to read it back as it is.
bool MustQuote(TextView field) {
  if (field.empty()) return false;
  return field.front() == u'"' || field.front() == u'\xFEFF' || field.find_first_of(u",\r\n") != TextView::npos;
}

// Appends the field in quotes, its quotes doubled.
void AppendQuoted(std::string& out, TextView field) {
  out += '"';
  for (const char c : ToUtf8(field)) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

}  // namespace

bool CsvQuotes(TextView field) {
  if (field.empty()) return false;
  if (field.front() == u' ' || field.back() == u' ' || field.front() == u'\xFEFF') return true;
  // One pass: of every character only whether it may be one of the four.
  for (const char16_t c : field) {
    if (c <= u',' && (c == u',' || c == u'"' || c == u'\r' || c == u'\n')) return true;
  }
  return false;
}

CsvOpenQuote::CsvOpenQuote(long at)
    : Failure("CSV: the quoted field opened on line " + std::to_string(at) + " is never closed"), line(at) {}

CsvScanner::CsvScanner(std::string_view data, char separator, bool atBeginning) : data_(data), separator_(separator) {
  if (atBeginning && data_.starts_with(kUtf8Bom)) pos_ = kUtf8Bom.size();
}

std::size_t CsvScanner::FieldEnd() const {
  std::size_t end = pos_;
  while (end < data_.size() && data_[end] != separator_ && data_[end] != '\n' && data_[end] != '\r') ++end;
  return end;
}

bool CsvScanner::Next(std::string_view& field, bool& endsRecord) {
  if (pos_ >= data_.size()) return false;
  quoted_ = data_[pos_] == '"';
  if (quoted_) {
    ReadQuoted(field);
  } else {
    const std::size_t end = FieldEnd();
    field = data_.substr(pos_, end - pos_);
    pos_ = end;
  }
  endsRecord = true;
  if (pos_ >= data_.size()) return true;
  const char c = data_[pos_++];
  if (c == separator_) {
    // After a separator at the very end of the data the record still has an empty field,
    // which the caller adds (Next returns false next).
    endsRecord = false;
    return true;
  }
  if (c == '\r' && pos_ < data_.size() && data_[pos_] == '\n') ++pos_;
  ++line_;
  return true;
}

// A quoted field, and anything after its closing quote up to the separator or line break.
void CsvScanner::ReadQuoted(std::string_view& field) {
  const long startLine = line_;
  const std::size_t start = ++pos_;
  bool plain = true;  // no doubled quote so far: the field is a view of the data
  for (;;) {
    const std::size_t quote = data_.find('"', pos_);
    const std::string_view run = data_.substr(pos_, quote == std::string_view::npos ? quote : quote - pos_);
    line_ += std::count(run.begin(), run.end(), '\n');
    if (quote == std::string_view::npos) throw CsvOpenQuote(startLine);
    if (!plain) unescaped_.append(run);
    pos_ = quote + 1;
    if (pos_ >= data_.size() || data_[pos_] != '"') break;
    // A doubled quote stands for one.
    if (plain) {
      unescaped_.assign(data_.substr(start, pos_ - start));
      plain = false;
    } else {
      unescaped_ += '"';
    }
    ++pos_;
  }
  const std::size_t closing = pos_ - 1;
  const std::size_t end = FieldEnd();
  if (plain && end == pos_) {
    field = data_.substr(start, closing - start);
  } else {
    if (plain) unescaped_.assign(data_.substr(start, closing - start));
    unescaped_.append(data_.substr(pos_, end - pos_));
    field = unescaped_;
  }
  pos_ = end;
}

namespace {

// Where CSV data is cut into pieces of whole records, each at least `every` bytes long
// but the last: the offset of each piece's first byte, then the data's size. A piece
// begins just after a line feed that ends a record as the scanner reads the data from
// its beginning: outside quoted fields, which only a quote at the start of a field
// opens (one inside a field, or after a closing quote, is a character of it). One pass
// that stops only at quotes and at the line feeds where pieces end.
std::vector<std::size_t> PieceBounds(std::string_view data, char separator, std::size_t every) {
  constexpr std::size_t npos = std::string_view::npos;
  every = std::max<std::size_t>(every, 1);
  std::vector<std::size_t> bounds{0};
  const std::size_t first = data.starts_with(kUtf8Bom) ? kUtf8Bom.size() : 0;
  const auto startsField = [&](std::size_t i) {
    return i == first || data[i - 1] == separator || data[i - 1] == '\n' || data[i - 1] == '\r';
  };
  std::size_t next = every;  // the least offset the next piece may begin at
  // The line feed found last, the first from where it was looked for on (which only
  // moves on): on a long line of quoted fields it lies past many quotes, and is looked
  // for once rather than from each of them.
  bool lfFound = false;
  std::size_t lf = npos;
  for (std::size_t pos = first; pos < data.size();) {
    // [pos, quote) lies outside quoted fields: every line feed there ends a record.
    const std::size_t quote = data.find('"', pos);
    const std::size_t plainEnd = quote == npos ? data.size() : quote;
    while (next <= plainEnd) {
      const std::size_t from = std::max(pos, next - 1);
      if (!lfFound || lf < from) lf = data.find('\n', from);
      lfFound = true;
      if (lf >= plainEnd) break;
      if (lf + 1 < data.size()) bounds.push_back(lf + 1);
      next = lf + 1 + every;
    }
    if (quote == npos) break;
    pos = quote + 1;
    if (!startsField(quote)) continue;
    // A quoted field: up to its closing quote, past doubled ones.
    for (;;) {
      const std::size_t closing = data.find('"', pos);
      if (closing == npos) {
        pos = data.size();  // open to the end: no record ends after it
        break;
      }
      pos = closing + 1;
      if (pos >= data.size() || data[pos] != '"') break;
      ++pos;
    }
  }
  bounds.push_back(data.size());
  return bounds;
}

// A piece as ReadCsvPieces makes it: besides what it holds, the lines it spans and where
// (from its line 1) a quoted field left open at the end of the data began, 0 for none.
struct MadePiece {
  CsvPiece piece;
  long lines = 0;
  long openQuote = 0;
};

std::unique_ptr<MadePiece> MakePiece(std::string_view data, char separator, const CsvLimits& limits, bool atBeginning,
                                     CsvRewriteOf rewrite) {
  auto made = std::make_unique<MadePiece>();
  CsvPiece& piece = made->piece;
  std::vector<std::vector<std::pair<std::size_t, std::size_t>>> spans;  // by column: (start, length) a record
  CsvScanner scanner(data, separator, atBeginning);
  std::string_view field;
  bool endsRecord = false;
  long record = 1, col = 0;
  try {
    while (scanner.Next(field, endsRecord)) {
      ++col;
      if (!field.empty()) {
        if (col > limits.columns) {
          piece.tooWide = true;
          break;
        }
        const auto c = static_cast<std::size_t>(col - 1);
        if (piece.columns.size() <= c) {
          piece.columns.resize(c + 1);
          spans.resize(c + 1);
        }
        CsvColumn& column = piece.columns[c];
        auto& at = spans[c];
        if (column.first == 0) column.first = record;
        // Records without a field for this column stay empty.
        while (column.first + static_cast<long>(at.size()) < record) at.emplace_back(column.chars.size(), 0);
        const std::size_t start = column.chars.size();
        AppendFromUtf8(column.chars, field);
        at.emplace_back(start, column.chars.size() - start);
        if (rewrite) {
          const TextView text = TextView(column.chars).substr(start);
          // Where another separator parts the fields, a comma may stand outside quotes.
          const bool quoted = scanner.Quoted() || (separator == ',' ? text.front() == u'\xFEFF' : MustQuote(text));
          // The field's own bytes tell the common one quickly: outside quotes between
          // commas it can hold no comma or line break.
          const bool quotes = scanner.Quoted() || separator != ','
                                  ? CsvQuotes(text)
                                  : field.find('"') != std::string_view::npos || field.front() == ' ' ||
                                        field.back() == ' ' || text.front() == u'\xFEFF';
          if (const CsvRewrite how = rewrite(text, quoted, quotes); how != CsvRewrite::kSame) {
            column.writings.push_back({static_cast<std::uint32_t>(at.size() - 1), quoted, how == CsvRewrite::kText});
          }
        }
        if (column.chars.size() - start > limits.fieldChars) piece.longFields.emplace_back(record, col);
        piece.lastFilled = record;
      }
      if (endsRecord) {
        col = 0;
        ++record;
      }
    }
  } catch (const CsvOpenQuote& open) {
    made->openQuote = open.line;
  }
  piece.records = record - 1;
  made->lines = scanner.Line() - 1;
  for (std::size_t c = 0; c < spans.size(); ++c) {
    CsvColumn& column = piece.columns[c];
    column.fields.reserve(spans[c].size());
    for (const auto& [start, length] : spans[c]) column.fields.emplace_back(column.chars.data() + start, length);
  }
  return made;
}

// The helper threads that read pieces while this thread uses them: using a piece (storing
// its cells) takes about as long as reading one.
constexpr std::size_t kPieceHelpers = 2;

}  // namespace

void ReadCsvPieces(std::string_view data, char separator, const CsvLimits& limits, std::size_t pieceBytes,
                   const std::function<void(CsvPiece&)>& use, CsvRewriteOf rewrite) {
  const std::vector<std::size_t> bounds = PieceBounds(data, separator, pieceBytes);
  const std::size_t count = bounds.size() - 1;
  const std::size_t helpers = parallel::Threads(count, 2, kPieceHelpers);
  long line = 1;  // where the next piece begins
  parallel::InOrder(
      count, helpers, 2 * helpers,
      [&](std::size_t i) {
        return MakePiece(data.substr(bounds[i], bounds[i + 1] - bounds[i]), separator, limits, i == 0, rewrite);
      },
      [&](std::size_t, std::unique_ptr<MadePiece> made) {
        use(made->piece);
        if (made->openQuote != 0) throw CsvOpenQuote(line + made->openQuote - 1);
        line += made->lines;
      });
}

void ReadCsv(std::string_view data, const std::function<void(std::vector<Text>&)>& record, char separator) {
  CsvScanner scanner(data, separator);
  std::vector<Text> fields;
  std::string_view field;
  bool endsRecord = false;
  bool open = false;
  while (scanner.Next(field, endsRecord)) {
    fields.push_back(FromUtf8(field));
    open = !endsRecord;
    if (endsRecord) {
      record(fields);
      fields.clear();
    }
  }
  // "a," at the very end: the record ends with an empty field.
  if (open) {
    fields.emplace_back();
    record(fields);
  }
}

void AppendCsvField(std::string& out, TextView field) { AppendCsvField(out, field, CsvQuotes(field)); }

void AppendCsvField(std::string& out, TextView field, bool quoted) {
  if (quoted || MustQuote(field)) {
    AppendQuoted(out, field);
  } else if (std::all_of(field.begin(), field.end(), [](char16_t c) { return c < 0x80; })) {
    // The common plain ASCII field, without a string of its own.
    for (const char16_t c : field) out += static_cast<char>(c);
  } else {
    out += ToUtf8(field);
  }
}

void AppendCsvRecord(std::string& out, std::span<const Text> fields) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out += ',';
    AppendCsvField(out, fields[i]);
  }
  out += "\r\n";
}

}  // namespace quillary::workbook
