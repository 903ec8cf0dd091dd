// The application object and its worksheet functions.
#include <algorithm>

#include "platform/excel/memory/internal/objects.h"
#include "platform/runtime/chars.h"
#include "platform/runtime/error.h"
#include "platform/runtime/text_order.h"
#include "platform/runtime/vba.h"

namespace quillary::xl::memory {

// Reads the typed text with the entry rules and maps each cell kind to its Variant: an Empty kind
// gives an empty Variant, and a formula's text is evaluated rather than kept.
Variant EnteredValue(TextView typed) {
  const internal::Typed t = internal::ReadTyped(typed, false);
  switch (t.kind) {
    case internal::CellKind::Empty: return Variant();
    case internal::CellKind::Number: return t.number;
    case internal::CellKind::Text: return Text(t.text);
    case internal::CellKind::Boolean: return t.boolean;
    case internal::CellKind::Error: return t.error;
    case internal::CellKind::Formula: return internal::EvaluateFormula(t.text);
  }
  // Reached only for a kind outside the cases above, which then reads as Empty.
  return Variant();
}

bool EntersAsItself(TextView typed) {
  // An empty text or one longer than kCellTextLimit never qualifies. Only the first character is
  // examined after that: for example "=1" and "'x" are refused, and "abc" passes unless
  // MayBeginOtherThanText flags 'a'.
  if (typed.empty() || typed.size() > kCellTextLimit) return false;
  const char16_t first = typed.front();
  return first != u'\'' && first != u'=' && !internal::MayBeginOtherThanText(first);
}

std::unique_ptr<MemoryApplication> CreateApplication(ApplicationOptions options) {
  return std::make_unique<MemoryApplicationImpl>(std::move(options));
}

MemoryApplicationImpl::MemoryApplicationImpl(ApplicationOptions options)
    : options_(std::move(options)), workbooks_(*this), windows_(*this, nullptr) {}

MemoryApplicationImpl::~MemoryApplicationImpl() = default;

MemoryWorkbook& MemoryApplicationImpl::AddWorkbook(GridSize grid) {
  // The counter is raised before use, so the first book is "Book1". Names are never reused after a
  // close. The name is copied char by char, which is exact because it is ASCII.
  std::string n = "Book" + std::to_string(++bookCounter_);
  books_.push_back(std::make_unique<MemoryWorkbook>(*this, Text(n.begin(), n.end()), grid));
  MemoryWorkbook& book = *books_.back();
  book.AddWindow();
  return book;
}

// The closed book is moved into closedBooks_ rather than destroyed, so the object outlives its
// close. A book not in books_ is left alone.
void MemoryApplicationImpl::BookClosed(MemoryWorkbook& book) {
  auto it = std::find_if(books_.begin(), books_.end(), [&](const auto& p) { return p.get() == &book; });
  if (it == books_.end()) return;
  closedBooks_.push_back(std::move(*it));
  books_.erase(it);
}

// Every "active" query reads the front of windowOrder_. With no window open, each gives nullptr or
// nullopt.
Window* MemoryApplicationImpl::ActiveWindow() { return windowOrder_.empty() ? nullptr : windowOrder_.front(); }

Workbook* MemoryApplicationImpl::ActiveWorkbook() {
  return windowOrder_.empty() ? nullptr : &windowOrder_.front()->Book();
}

Worksheet* MemoryApplicationImpl::ActiveSheet() {
  return windowOrder_.empty() ? nullptr : &windowOrder_.front()->Book().ActiveMemorySheet();
}

std::optional<xl::Range> MemoryApplicationImpl::ActiveCell() {
  if (windowOrder_.empty()) return std::nullopt;
  return windowOrder_.front()->ActiveCell();
}

std::optional<xl::Range> MemoryApplicationImpl::Selection() {
  if (windowOrder_.empty()) return std::nullopt;
  return windowOrder_.front()->RangeSelection();
}

// The injected failure is checked before the runner, so it raises even when a runner is set.
Variant MemoryApplicationImpl::Run(TextView macro, std::span<Variant> args) {
  CheckFailure("Application.Run");
  if (!options_.runner) {
    Raise(err::kApplication, "Cannot run the macro '" + ToUtf8(macro) + "'. The macro may not be available.");
  }
  return options_.runner(macro, args);
}

void MemoryApplicationImpl::SetStatusBar(const Variant& textOrFalse) {
  // Only the boolean False hands the bar back. Any other value, True included, is stored as its
  // CStr text. The observer sees every call.
  if (textOrFalse.IsBoolean() && !textOrFalse.AsBool()) {
    statusBar_ = false;
  } else {
    statusBar_ = vba::CStr(textOrFalse);
  }
  if (statusBarObserver_) statusBarObserver_(statusBar_);
}

std::optional<xl::Range> MemoryApplicationImpl::Intersect(const xl::Range& a, const xl::Range& b) {
  // Ranges on different sheets never intersect. Each pair of overlapping areas gives their common
  // rectangle: A1:C3 and B2:D4 give rows max(1,2)..min(3,4) and columns 2..3, that is B2:C3.
  if (&a.Parent() != &b.Parent()) return std::nullopt;
  std::vector<Area> out;
  for (const Area& x : a.AreaList()) {
    for (const Area& y : b.AreaList()) {
      if (!x.Overlaps(y)) continue;
      out.push_back(
          {std::max(x.row1, y.row1), std::max(x.col1, y.col1), std::min(x.row2, y.row2), std::min(x.col2, y.col2)});
    }
  }
  if (out.empty()) return std::nullopt;
  return xl::Range(a.Parent(), std::move(out));
}

xl::Range MemoryApplicationImpl::Union(const xl::Range& a, const xl::Range& b) {
  // Areas are appended as they are, without merging overlaps, so a cell in both ranges appears in
  // two areas.
  if (&a.Parent() != &b.Parent()) Raise(err::kApplication, "Method 'Union' of object '_Application' failed");
  std::vector<Area> out(a.AreaList().begin(), a.AreaList().end());
  out.insert(out.end(), b.AreaList().begin(), b.AreaList().end());
  return xl::Range(a.Parent(), std::move(out));
}

void MemoryApplicationImpl::GoTo(const xl::Range& reference) {
  // The book is activated before the sheet, then the reference is selected on it.
  Worksheet& sheet = reference.Parent();
  sheet.Parent().Activate();
  sheet.Activate();
  reference.Select();
}

void MemoryApplicationImpl::InjectFailure(std::string member, long number, std::string description, int afterCalls,
                                          int times) {
  // Replaces any earlier failure set for the same member; afterCalls becomes the count of calls to
  // let pass.
  failures_[std::move(member)] = Failure{number, std::move(description), afterCalls, times};
}

void MemoryApplicationImpl::CountRead(std::uint64_t cells) {
  // The count is kept even when it raises, so once over the limit every later read raises too.
  cellsRead_ += cells;
  if (cellsRead_ > readLimit_) Raise(err::kApplication, "The sheets' reads passed the cells allowed them");
}

void MemoryApplicationImpl::CheckFailure(std::string_view member) {
  auto it = failures_.find(member);
  if (it == failures_.end()) return;
  Failure& f = it->second;
  // With afterCalls 2 and times 1, calls 1 and 2 pass, call 3 raises, and later calls pass because
  // times is 0. A negative times is never lowered, so every call after the skipped ones raises.
  if (f.skip > 0) {
    --f.skip;
    return;
  }
  if (f.times == 0) return;
  if (f.times > 0) --f.times;
  Raise(f.number, f.description);
}

// ----- worksheet functions -----

Variant MemoryWorksheetFunction::Lookup(const Variant& value, std::span<const Variant> lookupVector,
                                        std::span<const Variant> resultVector) {
  // The application's approximate LOOKUP: a binary search over a vector in ascending
  // order for the last element not greater than the value. Elements that cannot be
  // compared with the value - error values, blanks, values of another type - are passed
  // over: a probe that lands on one moves to the nearest comparable element after it
  // (before it when there is none after), within the part still searched.
  const auto comparable = [&](std::size_t i) {
    const Variant& v = lookupVector[i];
    // Only values of the looked-up value's own type take part, so a number is never compared with
    // a text.
    return v.Type() == value.Type() && !v.IsError() && !v.IsEmpty() && !v.IsNull();
  };
  // The indices are signed so that an empty vector gives hi = -1. The loop then never runs and the
  // lookup raises.
  std::ptrdiff_t lo = 0, hi = static_cast<std::ptrdiff_t>(lookupVector.size()) - 1, found = -1;
  while (lo <= hi) {
    const std::ptrdiff_t mid = lo + (hi - lo) / 2;
    std::ptrdiff_t probe = mid;
    while (probe <= hi && !comparable(static_cast<std::size_t>(probe))) ++probe;
    // Nothing from mid to hi is comparable, so the search looks back from mid - 1. If that finds
    // nothing either, the rest of the searched part holds nothing comparable and the search ends.
    if (probe > hi) {
      probe = mid - 1;
      while (probe >= lo && !comparable(static_cast<std::size_t>(probe))) --probe;
      if (probe < lo) break;
      // Nothing comparable lies after the probe within the part searched.
      hi = mid - 1;
    }
    // Example: [1, "x", 3, 5] looking up 4. The probe at mid 1 moves to 3, which is not greater
    // than 4, so found = 2 and lo = 3. The probe at 3 is 5, greater than 4, so hi = 2. The search
    // ends with result[2].
    if (text_order::CompareValues(lookupVector[static_cast<std::size_t>(probe)], value, false) <= 0) {
      found = probe;
      lo = probe + 1;
    } else {
      hi = probe - 1;
    }
  }
  // Raises when no comparable element is at most the value, or when resultVector is too short for
  // the index found.
  if (found < 0 || static_cast<std::size_t>(found) >= resultVector.size()) {
    Raise(err::kApplication, "Unable to get the Lookup property of the WorksheetFunction class");
  }
  return resultVector[static_cast<std::size_t>(found)];
}

double MemoryWorksheetFunction::CountA(const xl::Range& range) {
  auto* sheet = dynamic_cast<MemoryWorksheet*>(&range.Parent());
  // Only sheets of this application can be counted. Areas are summed one by one, so a cell in two
  // overlapping areas counts twice.
  if (!sheet) Raise(err::kApplication, "Unable to get the CountA property of the WorksheetFunction class");
  std::int64_t n = 0;
  for (const Area& a : range.AreaList()) n += sheet->CountFilled(a);
  return static_cast<double>(n);
}

Text MemoryWorksheetFunction::Proper(TextView text) {
  // A letter after a letter is lower case, any other upper case; a letter without the
  // other case (ß, a ligature) stays as it is and is a letter all the same.
  Text out(text);
  // Each character's case depends only on whether the previous character was a letter: "hELLO
  // o'neil" becomes "Hello O'Neil".
  bool afterLetter = false;
  for (char16_t& c : out) {
    const bool letter = chars::IsLetter(c);
    if (letter) c = afterLetter ? text_order::FoldChar(c) : text_order::UpperChar(c);
    afterLetter = letter;
  }
  return out;
}

}  // namespace quillary::xl::memory
