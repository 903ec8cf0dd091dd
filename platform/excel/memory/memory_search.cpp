// End, Find/FindNext and Sort of the in-memory worksheet.
#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/excel/memory/internal/big_block.h"
#include "platform/excel/memory/internal/objects.h"
#include "platform/runtime/assertion.h"
#include "platform/runtime/error.h"
#include "platform/runtime/parallel.h"
#include "platform/runtime/phases.h"
#include "platform/runtime/text_order.h"

namespace quillary::xl::memory {

// ----- End -----

CellPos MemoryWorksheet::End(long row, long col, long direction) {
  Live();
  CheckCell(row, col);
  auto filled = [&](long r, long c) {
    const Column* p = Col(c);
    return r >= 1 && r <= rows_ && p && p->IsFilled(r);
  };
  const Column* here = Col(col);
  switch (direction) {
    case xlDown: {
      if (!here) return {rows_, col};
      if (filled(row, col) && filled(row + 1, col)) return {here->RunEnd(row), col};
      auto next = here->NextFilled(row);
      return {next ? *next : rows_, col};
    }
    case xlUp: {
      if (!here) return {1, col};
      if (filled(row, col) && filled(row - 1, col)) return {here->RunStart(row), col};
      auto prev = here->PrevFilled(row);
      return {prev ? *prev : 1, col};
    }
    case xlToRight: {
      // Along a row every column is looked at: counted as read.
      const long last = std::min<long>(cols_, static_cast<long>(columns_.size()));
      long c = col + 1;
      if (filled(row, col) && filled(row, col + 1)) {
        while (c + 1 <= last && filled(row, c + 1)) ++c;
      } else {
        while (c <= last && !filled(row, c)) ++c;
        if (c > last) c = cols_;
      }
      book_.App().CountRead(static_cast<std::uint64_t>(std::max(0L, std::min(c, last + 1) - col)));
      return {row, c};
    }
    case xlToLeft: {
      long c = col - 1;
      if (filled(row, col) && filled(row, col - 1)) {
        while (c - 1 >= 1 && filled(row, c - 1)) --c;
      } else {
        c = std::min<long>(c, static_cast<long>(columns_.size()));
        while (c >= 1 && !filled(row, c)) --c;
        if (c < 1) c = 1;
      }
      book_.App().CountRead(static_cast<std::uint64_t>(std::max(1L, col - c)));
      return {row, c};
    }
    default: Raise(err::kApplication, "Unable to get the End property of the Range class");
  }
}

// ----- FilledAreas -----

// Each column's runs of filled cells within the area, as areas one column wide.
std::vector<Area> MemoryWorksheet::FilledAreas(const Area& area) {
  Live();
  CheckArea(area);
  std::vector<Area> out;
  const long last = std::min<long>(area.col2, static_cast<long>(columns_.size()));
  for (long c = area.col1; c <= last; ++c) {
    const Column* column = Col(c);
    if (column == nullptr) continue;
    const std::map<long, long>& runs = column->Runs();
    auto run = runs.upper_bound(area.row1);
    if (run != runs.begin() && std::prev(run)->second >= area.row1) --run;
    for (; run != runs.end() && run->first <= area.row2; ++run) {
      out.push_back({std::max(run->first, area.row1), c, std::min(run->second, area.row2), c});
    }
  }
  book_.App().CountRead(static_cast<std::uint64_t>(std::max(0L, last - area.col1 + 1)) + out.size());
  return out;
}

// ----- Find -----

namespace {

// A compiled What: literal characters and the wildcards "?" (one character) and "*"
// (any run); "~" makes the next "~", "*" or "?" literal. Without MatchCase the pattern
// and the cell texts are compared folded. What is at most 255 characters: the pattern
// lives in the matcher itself, and matching a cell allocates nothing but, for a
// search other than a whole-value one without case, one reused buffer.
class Matcher {
 public:
  static constexpr std::size_t kLongestWhat = 255;

  explicit Matcher(const FindSettings& s) : whole_(s.LookAt == xlWhole), matchCase_(s.MatchCase) {
    const TextView what = TextView(s.What).substr(0, kLongestWhat);
    for (std::size_t i = 0; i < what.size(); ++i) {
      const char16_t c = what[i];
      if (c == u'~' && i + 1 < what.size() && (what[i + 1] == u'~' || what[i + 1] == u'*' || what[i + 1] == u'?')) {
        Add({false, what[++i]});
      } else if (c == u'*' || c == u'?') {
        Add({true, c});
        wild_ = true;
      } else {
        Add({false, matchCase_ ? c : text_order::FoldChar(c)});
      }
    }
  }

  // True when the folded key `literal` finds every match: a whole, wildcard-free search.
  bool Indexable() const { return whole_ && !wild_; }
  // The literal in folded form, for the index.
  TextView FoldedLiteral() {
    for (std::size_t i = 0; i < count_; ++i) folded_[i] = text_order::FoldChar(literal_[i]);
    return TextView(folded_, count_);
  }

  bool Matches(TextView cellText) const {
    const TextView literal(literal_, count_);
    if (!wild_ && whole_) {
      if (cellText.size() != count_) return false;
      if (matchCase_) return cellText == literal;
      for (std::size_t i = 0; i < count_; ++i) {
        if (text_order::FoldChar(cellText[i]) != literal_[i]) return false;
      }
      return true;
    }
    TextView s = cellText;
    if (!matchCase_) {
      scratch_.assign(cellText);
      for (char16_t& c : scratch_) c = text_order::FoldChar(c);
      s = scratch_;
    }
    if (!wild_) return s.find(literal) != TextView::npos;
    // A part match is a whole match with a "*" before and after the pattern.
    return whole_ ? Glob(s) : Glob(s, true, true);
  }

 private:
  struct Token {
    bool wild;
    char16_t c;
  };

  void Add(Token t) {
    tokens_[count_] = t;
    literal_[count_] = t.c;
    ++count_;
  }

  // Whole-text glob with backtracking to the last star, linear for patterns of few
  // stars. `openStart` and `openEnd` put an implicit "*" before and after the pattern.
  bool Glob(TextView s, bool openStart = false, bool openEnd = false) const {
    constexpr std::size_t kNone = SIZE_MAX, kLeading = SIZE_MAX - 1;
    const std::size_t n = count_;
    const auto star = [&](std::size_t t) { return tokens_[t].wild && tokens_[t].c == u'*'; };
    std::size_t si = 0, ti = 0, starT = openStart ? kLeading : kNone, starS = 0;
    while (si < s.size()) {
      if (openEnd && ti == n) return true;
      if (ti < n && star(ti)) {
        starT = ti++;
        starS = si;
      } else if (ti < n &&
                 ((tokens_[ti].wild && tokens_[ti].c == u'?') || (!tokens_[ti].wild && tokens_[ti].c == s[si]))) {
        ++ti;
        ++si;
      } else if (starT != kNone) {
        ti = starT == kLeading ? 0 : starT + 1;
        si = ++starS;
      } else {
        return false;
      }
    }
    while (ti < n && star(ti)) ++ti;
    return ti == n;
  }

  bool whole_;
  bool matchCase_;
  bool wild_ = false;
  std::size_t count_ = 0;
  Token tokens_[kLongestWhat];
  char16_t literal_[kLongestWhat];  // the tokens' characters (the literal when none is wild)
  char16_t folded_[kLongestWhat];
  mutable Text scratch_;
};

void CheckFindSettings(const FindSettings& s) {
  const bool ok = (s.LookIn == xlValues || s.LookIn == xlFormulas || s.LookIn == xlComments) &&
                  (s.LookAt == xlWhole || s.LookAt == xlPart) &&
                  (s.SearchOrder == xlByRows || s.SearchOrder == xlByColumns) &&
                  (s.SearchDirection == xlNext || s.SearchDirection == xlPrevious);
  if (!ok) Raise(err::kApplication, "Unable to get the Find property of the Range class");
}

}  // namespace

std::optional<CellPos> MemoryWorksheet::Find(std::span<const Area> within, const FindArgs& args) {
  Live();
  book_.App().CheckFailure("Range.Find");
  if (args.What.size() > 255) Raise(err::kTypeMismatch, "Type mismatch");
  FindSettings s = book_.App().FindState();
  s.What = args.What;
  if (args.LookIn) s.LookIn = *args.LookIn;
  if (args.LookAt) s.LookAt = *args.LookAt;
  if (args.SearchOrder) s.SearchOrder = *args.SearchOrder;
  s.MatchCase = args.MatchCase.value_or(false);
  if (args.MatchByte) s.MatchByte = *args.MatchByte;
  s.SearchDirection = args.SearchDirection;
  CheckFindSettings(s);
  std::optional<CellPos> after;
  if (args.After) {
    if (&args.After->Parent() != this) Raise(err::kApplication, "Unable to get the Find property of the Range class");
    after = CellPos{args.After->Row(), args.After->Column()};
  }
  book_.App().FindState() = s;
  return Search(within, s, after);
}

std::optional<CellPos> MemoryWorksheet::FindNext(std::span<const Area> within, std::optional<CellPos> after) {
  Live();
  book_.App().CheckFailure("Range.FindNext");
  FindSettings s = book_.App().FindState();
  s.SearchDirection = xlNext;
  return Search(within, s, after);
}

std::optional<CellPos> MemoryWorksheet::Search(std::span<const Area> within, const FindSettings& s,
                                               std::optional<CellPos> after) {
  if (within.empty()) return std::nullopt;
  Matcher matcher(s);
  Text shown;  // a non-text cell's text, for the matcher
  const bool byColumns = s.SearchOrder == xlByColumns;

  // The first (forward) or last (backward) matching row of column c within [lo, hi].
  auto columnMatch = [&](long c, long lo, long hi, bool forward) -> std::optional<long> {
    if (lo > hi) return std::nullopt;
    if (s.LookIn == xlComments) {
      std::optional<long> best;
      for (const auto& [pos, data] : comments_) {
        if (pos.second != c || pos.first < lo || pos.first > hi || !matcher.Matches(data.text)) continue;
        if (!best || (forward ? pos.first < *best : pos.first > *best)) best = pos.first;
      }
      return best;
    }
    Column* col = Col(c);
    if (!col) return std::nullopt;
    auto accept = [&](long r) { return matcher.Matches(col->SearchView(r, s.LookIn, shown)); };
    if (s.LookIn == xlValues && matcher.Indexable()) {
      const internal::RowSet* rows = col->IndexRows(matcher.FoldedLiteral());
      if (!rows) return std::nullopt;
      return rows->Search(lo, hi, forward, accept);
    }
    if (forward) {
      for (auto r = col->NextFilled(lo - 1); r && *r <= hi; r = col->NextFilled(*r)) {
        if (accept(*r)) return r;
      }
    } else {
      for (auto r = col->PrevFilled(hi + 1); r && *r >= lo; r = col->PrevFilled(*r)) {
        if (accept(*r)) return r;
      }
    }
    return std::nullopt;
  };

  // Positions within an area count in search order from 0; this finds the first
  // (forward) or last (backward) match with a position in [kLo, kHi].
  auto areaMatch = [&](const Area& a, std::int64_t kLo, std::int64_t kHi, bool forward) -> std::optional<CellPos> {
    if (kLo > kHi) return std::nullopt;
    const std::int64_t R = a.Rows(), C = a.Columns();
    if (byColumns) {
      const long cLo = a.col1 + static_cast<long>(kLo / R), rLo = a.row1 + static_cast<long>(kLo % R);
      const long cHi = a.col1 + static_cast<long>(kHi / R), rHi = a.row1 + static_cast<long>(kHi % R);
      const long lastCol = s.LookIn == xlComments ? cHi : std::min<long>(cHi, static_cast<long>(columns_.size()));
      if (forward) {
        for (long c = cLo; c <= lastCol; ++c) {
          if (auto r = columnMatch(c, c == cLo ? rLo : a.row1, c == cHi ? rHi : a.row2, true)) return CellPos{*r, c};
        }
      } else {
        for (long c = std::min(cHi, lastCol); c >= cLo; --c) {
          if (auto r = columnMatch(c, c == cLo ? rLo : a.row1, c == cHi ? rHi : a.row2, false)) return CellPos{*r, c};
        }
      }
      return std::nullopt;
    }
    const long rLo = a.row1 + static_cast<long>(kLo / C), cLo = a.col1 + static_cast<long>(kLo % C);
    const long rHi = a.row1 + static_cast<long>(kHi / C), cHi = a.col1 + static_cast<long>(kHi % C);
    std::optional<CellPos> best;
    const long lastCol = s.LookIn == xlComments ? a.col2 : std::min<long>(a.col2, static_cast<long>(columns_.size()));
    for (long c = a.col1; c <= lastCol; ++c) {
      const long lo = c >= cLo ? rLo : rLo + 1;
      const long hi = c <= cHi ? rHi : rHi - 1;
      auto r = columnMatch(c, lo, hi, forward);
      if (!r) continue;
      const bool better = !best || (forward ? (*r < best->row || (*r == best->row && c < best->col))
                                            : (*r > best->row || (*r == best->row && c > best->col)));
      if (better) best = CellPos{*r, c};
    }
    return best;
  };

  std::size_t ai = 0;
  std::int64_t kAfter = 0;
  if (after) {
    bool found = false;
    for (std::size_t i = 0; i < within.size() && !found; ++i) {
      const Area& a = within[i];
      if (a.Contains(after->row, after->col)) {
        ai = i;
        kAfter = byColumns ? std::int64_t{after->col - a.col1} * a.Rows() + (after->row - a.row1)
                           : std::int64_t{after->row - a.row1} * a.Columns() + (after->col - a.col1);
        found = true;
      }
    }
    if (!found) Raise(err::kApplication, "Unable to get the Find property of the Range class");
  }
  const std::size_t n = within.size();
  const auto end = [&](std::size_t i) { return within[i].Cells() - 1; };
  if (s.SearchDirection == xlNext) {
    if (auto m = areaMatch(within[ai], kAfter + 1, end(ai), true)) return m;
    for (std::size_t i = ai + 1; i < n; ++i) {
      if (auto m = areaMatch(within[i], 0, end(i), true)) return m;
    }
    for (std::size_t i = 0; i < ai; ++i) {
      if (auto m = areaMatch(within[i], 0, end(i), true)) return m;
    }
    return areaMatch(within[ai], 0, kAfter, true);
  }
  if (auto m = areaMatch(within[ai], 0, kAfter - 1, false)) return m;
  for (std::size_t i = ai; i-- > 0;) {
    if (auto m = areaMatch(within[i], 0, end(i), false)) return m;
  }
  for (std::size_t i = n; i-- > ai + 1;) {
    if (auto m = areaMatch(within[i], 0, end(i), false)) return m;
  }
  return areaMatch(within[ai], kAfter, end(ai), false);
}

// ----- Sort -----

namespace {

using internal::Cell;
using internal::CellKind;

// The allocator of a sort's working arrays: large ones are mapped as big blocks
// (internal::BigBlockAllocator), and an array's new elements are left unset, as every
// element is written before it is read, so that the threads that fill an array are the
// first to touch its pages.
template <class T>
struct UnsetAllocator : internal::BigBlockAllocator<T> {
  using value_type = T;
  template <class U>
  struct rebind {
    using other = UnsetAllocator<U>;
  };
  UnsetAllocator() = default;
  template <class U>
  explicit UnsetAllocator(const UnsetAllocator<U>& /*other*/) {}
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
  template <class U>
  bool operator==(const UnsetAllocator<U>& /*other*/) const {
    return true;
  }
};

// The working memory of one sort, given back when it ends (a sort of a million rows
// needs some 30 MB, which the rest of a run has better use for).
template <class T>
using Array = std::vector<T, UnsetAllocator<T>>;

// How a sort shares its work out: a piece of at least `threadedRows` units among a few
// threads (exactly `threads` where that is not 0), on the calling thread below that.
class Sharing {
 public:
  Sharing(std::size_t threadedRows, std::size_t threads) : threadedRows_(threadedRows), threads_(threads) {}
  std::size_t Threads(std::size_t units) const {
    if (units < threadedRows_) return 1;
    return threads_ != 0 ? std::min(threads_, units) : parallel::Threads(units, 1);
  }

 private:
  std::size_t threadedRows_;
  std::size_t threads_;
};

using parallel::InParallel;
using parallel::InRanges;

// Sorts `v` by `less` and visits its elements in that order: sorted in `parts` pieces
// side by side, which the visit then merges (elements that neither orders before the
// other may come in another order than std::sort's; every caller orders totally or does
// not mind), so that no more memory is needed than the elements'.
template <class Vector, class Less, class Visit>
void SortAndVisit(Vector& v, std::size_t parts, Less less, Visit&& visit) {
  if (parts <= 1) {
    std::sort(v.begin(), v.end(), less);
    for (const auto& x : v) visit(x);
    return;
  }
  std::vector<std::size_t> bounds(parts + 1);
  for (std::size_t p = 0; p <= parts; ++p) bounds[p] = v.size() * p / parts;
  InParallel(parts, [&](std::size_t p) {
    std::sort(v.begin() + static_cast<std::ptrdiff_t>(bounds[p]),
              v.begin() + static_cast<std::ptrdiff_t>(bounds[p + 1]), less);
  });
  std::vector<std::size_t> next(bounds.begin(), bounds.end() - 1);
  for (std::size_t i = 0; i < v.size(); ++i) {
    std::size_t best = parts;
    for (std::size_t p = 0; p < parts; ++p) {
      if (next[p] < bounds[p + 1] && (best == parts || less(v[next[p]], v[next[best]]))) best = p;
    }
    visit(v[next[best]++]);
  }
}

// Key classes: numbers, texts, booleans, error values; blanks last in either order.
constexpr std::uint8_t kNumberClass = 0, kTextClass = 1, kBooleanClass = 2, kErrorClass = 3, kBlankClass = 4;

// A number as an unsigned integer in the same order.
std::uint64_t NumberKey(double d) {
  if (d == 0) d = 0;
  const auto bits = std::bit_cast<std::uint64_t>(d);
  return (bits >> 63) != 0 ? ~bits : bits | (std::uint64_t{1} << 63);
}

// The number of a NumberKey.
double NumberOfKey(std::uint64_t key) {
  return std::bit_cast<double>((key >> 63) != 0 ? key & ~(std::uint64_t{1} << 63) : ~key);
}

// Where every number of a key is a whole one, each is keyed by its integer instead, in
// the same order: those keys lie closer together, so that a sort packs more of them.
bool IsWholeKey(std::uint64_t numberKey) {
  constexpr double kExact = 9007199254740992.0;  // 2^53: every whole number up to it is a double
  const double d = NumberOfKey(numberKey);
  return d == std::trunc(d) && std::abs(d) <= kExact;
}
std::uint64_t WholeKey(std::uint64_t numberKey) {
  const auto whole = static_cast<std::int64_t>(NumberOfKey(numberKey));
  return static_cast<std::uint64_t>(whole) ^ (std::uint64_t{1} << 63);
}

// One key of every row of a block: each row's class and value.
struct KeyColumn {
  Array<std::uint8_t> cls;
  Array<std::uint64_t> value;
};

// The length of what a and b begin with alike.
std::size_t CommonLength(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  return static_cast<std::size_t>(
      std::mismatch(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(n), b.begin()).first - a.begin());
}

// Calls use(text) with the text of a row whose key is a text: a text cell's, or a
// formula's value.
template <class Use>
decltype(auto) WithRowText(const Column& col, long row, Use&& use) {
  if (const Cell* c = col.CellAt(row); c && c->Kind() == CellKind::Text) return col.WithText(*c, use);
  const Variant v = col.Value(row);
  return use(v.IsText() ? TextView(v.AsText()) : TextView());
}

// The ranks in the shared text order of the texts of rows row1 + rows[k] of the column,
// equal ones sharing a rank. A text's sort key is kept as bytes that compare as the
// texts do, by memcmp: when every text is plain, a byte a character, else the whole key,
// two bytes a code unit. Many texts are keyed in parts side by side, each into a buffer
// of its own.
Array<std::uint32_t> TextRanks(const Column& col, long row1, std::span<const std::uint32_t> rows, bool matchCase,
                               const Sharing& sharing) {
  const std::size_t total = rows.size();
  const auto withText = [&](std::size_t k, auto&& use) {
    return WithRowText(col, row1 + static_cast<long>(rows[k]), use);
  };
  const std::size_t parts = sharing.Threads(total);
  // Whether every text is plain, and the room of each part's keys either way: a plain
  // key is at most two bytes a character and a separator; a whole key two bytes a unit
  // on each of its three or four levels, and a separator between them.
  struct Room {
    bool plain = true;
    std::size_t plainBytes = 0, wholeBytes = 0;
  };
  std::vector<Room> room(parts);
  InRanges(total, parts, [&](std::size_t p, std::size_t begin, std::size_t end) {
    Room& r = room[p];
    for (std::size_t k = begin; k < end; ++k) {
      withText(k, [&](TextView text) {
        r.plain = r.plain && text_order::IsPlain(text);
        r.plainBytes += 2 * text.size() + 1;
        r.wholeBytes += 2 * (text.size() * (matchCase ? 4 : 3) + 3);
      });
    }
  });
  const bool plain = std::all_of(room.begin(), room.end(), [](const Room& r) { return r.plain; });
  // Room for each part's keys at once, taken here rather than on the part's thread (whose
  // allocator would keep it).
  std::vector<std::string> keyBytes(parts);
  for (std::size_t p = 0; p < parts; ++p) keyBytes[p].reserve(plain ? room[p].plainBytes : room[p].wholeBytes);
  Array<std::size_t> keyEnd(total);  // where each key ends in its part's buffer
  Array<std::string_view> keys(total);
  struct Common {
    std::size_t first = 0, length = 0;  // a part's first key, and what its keys all begin with
  };
  std::vector<Common> partCommon(parts);
  InRanges(total, parts, [&](std::size_t p, std::size_t begin, std::size_t end) {
    std::string& out = keyBytes[p];
    for (std::size_t k = begin; k < end; ++k) {
      withText(k, [&](TextView text) {
        if (plain) {
          text_order::AppendPlainSortKey(text, matchCase, out);
        } else {
          text_order::AppendSortKeyBytes(text, matchCase, out);
        }
      });
      keyEnd[k] = out.size();
    }
    for (std::size_t k = begin, from = 0; k < end; from = keyEnd[k++]) {
      keys[k] = std::string_view(out).substr(from, keyEnd[k] - from);
    }
    std::size_t common = begin == end ? 0 : keys[begin].size();
    for (std::size_t k = begin + 1; k < end && common > 0; ++k) {
      common = std::min(common, CommonLength(keys[k], keys[begin]));
    }
    partCommon[p] = {begin, common};
  });
  Array<std::size_t>().swap(keyEnd);
  // The keys are sorted by eight bytes packed into a number, and only where those tie by
  // the whole key: most comparisons so stay within one array. The eight bytes follow
  // what every key begins with (a list of "Part_..." texts), which decides nothing.
  std::size_t common = partCommon[0].length;
  for (const Common& c : partCommon) common = std::min({common, c.length, CommonLength(keys[c.first], keys[0])});
  struct Prefixed {
    std::uint64_t prefix;
    std::uint32_t key;
  };
  Array<Prefixed> byKey(total);
  InRanges(total, parts, [&](std::size_t, std::size_t begin, std::size_t end) {
    for (std::size_t k = begin; k < end; ++k) {
      const std::string_view t = keys[k].substr(common);
      std::uint64_t prefix = 0;
      for (std::size_t i = 0; i < 8; ++i)
        prefix = (prefix << 8) | (i < t.size() ? static_cast<std::uint8_t>(t[i]) : 0U);
      byKey[k] = {prefix, static_cast<std::uint32_t>(k)};
    }
  });
  const auto keyOf = [&](std::uint32_t k) { return keys[k]; };
  // Equal keys share a rank, so that the row order decides between them (and their
  // order among themselves does not matter).
  Array<std::uint32_t> rank(total);
  std::uint32_t r = 0;
  const Prefixed* previous = nullptr;
  SortAndVisit(
      byKey, parts,
      [&](const Prefixed& x, const Prefixed& y) {
        if (x.prefix != y.prefix) return x.prefix < y.prefix;
        return keyOf(x.key) < keyOf(y.key);
      },
      [&](const Prefixed& x) {
        if (previous && (x.prefix != previous->prefix || keyOf(x.key) != keyOf(previous->key))) ++r;
        rank[x.key] = r;
        previous = &x;
      });
  return rank;
}

// The distinct texts of a share of a key's text rows, each numbered once in the order
// first met: an open-addressing table of the numbers, placed by the low half of the
// texts' hashes, and each number's first row and hash. Its arrays are taken where it is
// made, for at most `rows` texts, so that the thread that fills it takes no memory (a
// thread's allocator would keep what the thread took).
class DistinctTexts {
 public:
  explicit DistinctTexts(std::size_t rows) : slots_(2 * rows + 1), rows_(rows), hashes_(rows) {}

  // Empties the table, on the thread that fills it (the first to touch its pages).
  void Clear() { std::fill(slots_.begin(), slots_.end(), 0); }
  // The number of the text of `row`, whose hash is `hash`; same(a, b) tells whether rows
  // a and b hold the same text.
  template <class Same>
  std::uint32_t Number(std::uint32_t row, std::uint64_t hash, Same&& same) {
    std::size_t i = static_cast<std::size_t>(((hash & 0xFFFFFFFFU) * slots_.size()) >> 32);
    for (; slots_[i] != 0; i = i + 1 == slots_.size() ? 0 : i + 1) {
      const std::uint32_t k = slots_[i] - 1;
      if (hashes_[k] == hash && same(rows_[k], row)) return k;
    }
    QUILLARY_ASSERT(count_ < rows_.size());
    const auto k = static_cast<std::uint32_t>(count_++);
    rows_[k] = row;
    hashes_[k] = hash;
    slots_[i] = k + 1;
    return k;
  }
  std::size_t Count() const { return count_; }
  // The first row of each text, by its number.
  std::span<const std::uint32_t> Rows() const { return {rows_.data(), count_}; }

 private:
  Array<std::uint32_t> slots_;  // a text's number + 1; 0 where free
  Array<std::uint32_t> rows_;
  Array<std::uint64_t> hashes_;
  std::size_t count_ = 0;
};

// The class and value of one key of every row of the block: numbers as they are (or as
// integers, where every one is whole), booleans 0 and 1, texts by their rank among the
// block's distinct texts in the shared text order (each distinct text keyed and compared
// once, however many rows hold it); a descending key's reversed, blanks staying last.
//
// A long block is read in parts side by side, each row's text hashed. The distinct texts
// are then found on as many threads, each for its share of the hashes (so that each text
// is found by one thread, and a thread's texts are few enough to stay near): it goes
// through every row, takes the texts of its share, and notes each one's number in its
// share in the order of the rows.
KeyColumn MakeKeys(const Column* col, long row1, std::size_t n, bool matchCase, bool descending,
                   const Sharing& sharing) {
  KeyColumn key;
  key.cls.resize(n);
  key.value.resize(n);
  const std::size_t parts = sharing.Threads(n);
  // A text's share by the high half of its hash (DistinctTexts places it by the low half).
  const auto shareOf = [parts](std::uint64_t hash) { return static_cast<std::size_t>(((hash >> 32) * parts) >> 32); };
  struct Part {
    bool numbers = false;
    bool wholeNumbers = true;
  };
  std::vector<Part> part(parts);
  std::vector<std::size_t> shareRows(parts * parts, 0);  // [part * parts + share]: the part's rows of the share
  // A text is hashed by its characters as the column keeps them (one byte or two
  // each), a formula's text by its two-byte characters: equal texts that hash apart
  // are numbered apart and still share their rank.
  const auto hash = []<class Char>(std::basic_string_view<Char> t) {
    return std::hash<std::string_view>{}(
        std::string_view(reinterpret_cast<const char*>(t.data()), t.size() * sizeof(Char)));
  };
  InRanges(n, parts, [&](std::size_t p, std::size_t begin, std::size_t end) {
    Part& seen = part[p];
    std::size_t* const shares = shareRows.data() + p * parts;
    // The text of the row before, when it was one: a text repeated in the next row
    // shares its bytes.
    std::optional<std::pair<internal::TextRef, std::uint64_t>> lastText;
    for (std::size_t i = begin; i < end; ++i) {
      const long row = row1 + static_cast<long>(i);
      const Cell* c = col ? col->CellAt(row) : nullptr;
      std::uint8_t cls = kBlankClass;
      std::uint64_t value = 0;
      switch (c ? c->Kind() : CellKind::Empty) {
        case CellKind::Empty: break;
        case CellKind::Number:
          cls = kNumberClass;
          value = NumberKey(c->u.number);
          break;
        case CellKind::Boolean:
          cls = kBooleanClass;
          value = c->u.boolean ? 1 : 0;
          break;
        case CellKind::Error: cls = kErrorClass; break;
        case CellKind::Text: {
          cls = kTextClass;
          const internal::TextRef ref = c->u.text;
          if (!lastText || lastText->first != ref) lastText.emplace(ref, col->WithStoredText(*c, hash));
          value = lastText->second;
          break;
        }
        case CellKind::Formula: {
          const Variant v = col->Value(row);
          if (v.IsNumber()) {
            cls = kNumberClass;
            value = NumberKey(v.AsNumber());
          } else if (v.IsBoolean()) {
            cls = kBooleanClass;
            value = v.AsBool() ? 1 : 0;
          } else if (v.IsText()) {
            cls = kTextClass;
            value = hash(TextView(v.AsText()));
          } else {
            cls = kErrorClass;
          }
          break;
        }
      }
      if (cls == kTextClass) ++shares[shareOf(value)];
      if (cls == kNumberClass) {
        seen.numbers = true;
        seen.wholeNumbers = seen.wholeNumbers && IsWholeKey(value);
      }
      key.cls[i] = cls;
      key.value[i] = value;
    }
  });
  // Each share's texts, and the numbers of its rows' texts in row order; where each
  // part's rows of each share begin among them.
  std::vector<DistinctTexts> distinct;
  distinct.reserve(parts);
  std::vector<Array<std::uint32_t>> numbers(parts);
  std::size_t textRows = 0;
  for (std::size_t s = 0; s < parts; ++s) {
    std::size_t rows = 0;
    for (std::size_t p = 0; p < parts; ++p) rows += std::exchange(shareRows[p * parts + s], rows);
    distinct.emplace_back(rows);
    numbers[s].resize(rows);
    textRows += rows;
  }
  if (textRows > 0) {
    const auto same = [&](std::uint32_t a, std::uint32_t b) {
      const Cell* x = col->CellAt(row1 + static_cast<long>(a));
      const Cell* y = col->CellAt(row1 + static_cast<long>(b));
      if (x && y && x->Kind() == CellKind::Text && y->Kind() == CellKind::Text) {
        // Equal texts are kept alike: compared as they lie.
        if (x->u.text == y->u.text) return true;
        const auto stored = [](auto chars) {
          return std::tuple{sizeof(chars[0]), chars.size(), static_cast<const void*>(chars.data())};
        };
        const auto [xWidth, xLength, xData] = col->WithStoredText(*x, stored);
        const auto [yWidth, yLength, yData] = col->WithStoredText(*y, stored);
        return xWidth == yWidth && xLength == yLength && std::memcmp(xData, yData, xLength * xWidth) == 0;
      }
      return WithRowText(*col, row1 + static_cast<long>(a), [&](TextView tx) {
        return WithRowText(*col, row1 + static_cast<long>(b), [&](TextView ty) { return tx == ty; });
      });
    };
    InParallel(parts, [&](std::size_t s) {
      DistinctTexts& texts = distinct[s];
      texts.Clear();
      std::uint32_t* next = numbers[s].data();
      for (std::size_t i = 0; i < n; ++i) {
        if (key.cls[i] == kTextClass && shareOf(key.value[i]) == s) {
          *next++ = texts.Number(static_cast<std::uint32_t>(i), key.value[i], same);
        }
      }
    });
  }
  // The shares' texts one after another, and their ranks.
  std::vector<std::size_t> first(parts + 1, 0);  // share s's texts are numbered from first[s] on
  for (std::size_t s = 0; s < parts; ++s) first[s + 1] = first[s] + distinct[s].Count();
  const bool texts = first[parts] > 0;
  Array<std::uint32_t> rank;
  if (texts) {
    Array<std::uint32_t> rows(first[parts]);
    for (std::size_t s = 0; s < parts; ++s) {
      std::copy(distinct[s].Rows().begin(), distinct[s].Rows().end(),
                rows.begin() + static_cast<std::ptrdiff_t>(first[s]));
    }
    std::vector<DistinctTexts>().swap(distinct);
    rank = TextRanks(*col, row1, rows, matchCase, sharing);
  }
  const bool wholeKeys = std::any_of(part.begin(), part.end(), [](const Part& s) { return s.numbers; }) &&
                         std::all_of(part.begin(), part.end(), [](const Part& s) { return s.wholeNumbers; });
  if (!texts && !wholeKeys && !descending) return key;
  InRanges(n, parts, [&](std::size_t p, std::size_t begin, std::size_t end) {
    std::size_t* const next = shareRows.data() + p * parts;
    for (std::size_t i = begin; i < end; ++i) {
      std::uint8_t cls = key.cls[i];
      std::uint64_t value = key.value[i];
      if (cls == kTextClass) {
        const std::size_t s = shareOf(value);
        value = rank[first[s] + numbers[s][next[s]++]];
      } else if (cls == kNumberClass && wholeKeys) {
        value = WholeKey(value);
      }
      if (descending && cls != kBlankClass) {
        cls = static_cast<std::uint8_t>(kErrorClass - cls);
        value = ~value;
      }
      key.cls[i] = cls;
      key.value[i] = value;
    }
  });
  return key;
}

// One row's keys in one record, so that the sort compares nearby memory: each key's
// class and value (a descending key stored reversed), then the row, which keeps equal
// rows in their order.
template <std::size_t K>
struct Record {
  std::uint64_t value[K];
  std::uint32_t row;
  std::uint8_t cls[K];
};

// Whether `records` are in order by bits [from, to) of key(record).
template <class T, class Key>
bool InBitOrder(const Array<T>& records, int from, int to, Key key) {
  const std::uint64_t mask = to - from >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << (to - from)) - 1;
  const auto bits = [&](const T& rec) { return (static_cast<std::uint64_t>(key(rec)) >> from) & mask; };
  return std::is_sorted(records.begin(), records.end(), [&](const T& a, const T& b) { return bits(a) < bits(b); });
}

// Sorts `records` by bits [from, to) of key(record) with a radix sort, a digit of 11
// bits a pass from the lowest: each pass keeps the order of the one before among equal
// digits, so that records of equal keys stay in their order. A digit that every record
// shares is passed over. Each pass counts and moves `parts` ranges of the records side
// by side, the records of a digit from each range after those of the ranges before it.
template <class T, class Key>
void RadixSort(Array<T>& records, int from, int to, Key key, std::size_t parts) {
  constexpr int kDigitBits = 11;
  constexpr std::size_t kDigits = std::size_t{1} << kDigitBits;
  QUILLARY_ASSERT(0 <= from && to <= 64 && parts > 0);
  const std::size_t n = records.size();
  if (n < 2 || from >= to) return;
  Array<T> moved(n);
  std::vector<std::size_t> at(parts * kDigits);  // range p's count of digit d, then where its next one goes
  for (int shift = from; shift < to; shift += kDigitBits) {
    const auto digit = [&](const T& rec) { return static_cast<std::size_t>((key(rec) >> shift) & (kDigits - 1)); };
    InRanges(n, parts, [&](std::size_t p, std::size_t begin, std::size_t end) {
      std::size_t* count = at.data() + p * kDigits;
      std::fill(count, count + kDigits, 0);
      for (std::size_t i = begin; i < end; ++i) ++count[digit(records[i])];
    });
    std::size_t shared = 0;
    for (std::size_t p = 0; p < parts; ++p) shared += at[p * kDigits + digit(records[0])];
    if (shared == n) continue;
    std::size_t sum = 0;
    for (std::size_t d = 0; d < kDigits; ++d) {
      for (std::size_t p = 0; p < parts; ++p) sum += std::exchange(at[p * kDigits + d], sum);
    }
    InRanges(n, parts, [&](std::size_t p, std::size_t begin, std::size_t end) {
      std::size_t* next = at.data() + p * kDigits;
      for (std::size_t i = begin; i < end; ++i) moved[next[digit(records[i])]++] = records[i];
    });
    records.swap(moved);
  }
  QUILLARY_ASSERT(InBitOrder(records, from, to, key));
}

// The order of the rows by all their keys packed into one number a row, when they fit:
// each key becomes its class's place among the classes the key holds, then its value
// less the least value of that class, in as few bits as the widest such span needs;
// the keys follow one another from the first, high bits first. False (nothing done)
// when the keys need more than 64 bits together; else the keys are given back once
// packed.
bool PackedOrder(std::size_t n, std::vector<KeyColumn>& keys, Array<std::uint32_t>& order, const Sharing& sharing) {
  constexpr std::size_t kClasses = kBlankClass + 1;
  struct Span {
    std::uint64_t least[kClasses];
    std::uint64_t most[kClasses];
    bool present[kClasses];
  };
  const std::size_t parts = sharing.Threads(n);
  std::vector<Span> spans(parts * keys.size());  // each range's spans of each key
  InRanges(n, parts, [&](std::size_t p, std::size_t begin, std::size_t end) {
    for (std::size_t k = 0; k < keys.size(); ++k) {
      Span& s = spans[p * keys.size() + k];
      std::fill(std::begin(s.least), std::end(s.least), ~std::uint64_t{0});
      std::fill(std::begin(s.most), std::end(s.most), std::uint64_t{0});
      std::fill(std::begin(s.present), std::end(s.present), false);
      for (std::size_t i = begin; i < end; ++i) {
        const std::uint8_t c = keys[k].cls[i];
        const std::uint64_t v = keys[k].value[i];
        s.present[c] = true;
        s.least[c] = std::min(s.least[c], v);
        s.most[c] = std::max(s.most[c], v);
      }
    }
  });
  struct Field {
    std::uint64_t least[kClasses];
    std::uint64_t place[kClasses];  // the class's place, shifted above the value
    int width;
  };
  std::vector<Field> fields(keys.size());
  int total = 0;
  for (std::size_t k = 0; k < keys.size(); ++k) {
    Span all = spans[k];
    for (std::size_t p = 1; p < parts; ++p) {
      const Span& s = spans[p * keys.size() + k];
      for (std::size_t c = 0; c < kClasses; ++c) {
        all.present[c] = all.present[c] || s.present[c];
        all.least[c] = std::min(all.least[c], s.least[c]);
        all.most[c] = std::max(all.most[c], s.most[c]);
      }
    }
    std::uint64_t span = 0;
    std::uint64_t classes = 0;
    for (std::size_t c = 0; c < kClasses; ++c) {
      if (!all.present[c]) continue;
      span = std::max(span, all.most[c] - all.least[c]);
      ++classes;
    }
    const int valueBits = static_cast<int>(std::bit_width(span));
    const int classBits = static_cast<int>(std::bit_width(classes - 1));
    Field& f = fields[k];
    f.width = valueBits + classBits;
    total += f.width;
    if (total > 64) return false;
    std::uint64_t place = 0;
    for (std::size_t c = 0; c < kClasses; ++c) {
      f.least[c] = all.least[c];
      f.place[c] = valueBits >= 64 ? 0 : place << valueBits;
      if (all.present[c]) ++place;
    }
  }
  const auto packed = [&](std::size_t i) {
    std::uint64_t key = 0;
    for (std::size_t k = 0; k < fields.size(); ++k) {
      const Field& f = fields[k];
      const std::uint8_t c = keys[k].cls[i];
      const std::uint64_t field = f.place[c] | (keys[k].value[i] - f.least[c]);
      key = f.width >= 64 ? field : (key << f.width) | field;
    }
    return key;
  };
  order.resize(n);
  // The row goes into the low bits below the keys where there is room, else beside them.
  const int rowBits = static_cast<int>(std::bit_width(n - 1));
  if (total + rowBits <= 64) {
    Array<std::uint64_t> records(n);
    InRanges(n, parts, [&](std::size_t, std::size_t begin, std::size_t end) {
      for (std::size_t i = begin; i < end; ++i) records[i] = (packed(i) << rowBits) | i;
    });
    std::vector<KeyColumn>().swap(keys);
    RadixSort(
        records, rowBits, rowBits + total, [](std::uint64_t rec) { return rec; }, parts);
    const std::uint64_t rowMask = (std::uint64_t{1} << rowBits) - 1;
    InRanges(n, parts, [&](std::size_t, std::size_t begin, std::size_t end) {
      for (std::size_t i = begin; i < end; ++i) order[i] = static_cast<std::uint32_t>(records[i] & rowMask);
    });
    return true;
  }
  struct Packed {
    std::uint64_t key;
    std::uint32_t row;
  };
  Array<Packed> records(n);
  InRanges(n, parts, [&](std::size_t, std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) records[i] = {packed(i), static_cast<std::uint32_t>(i)};
  });
  std::vector<KeyColumn>().swap(keys);
  RadixSort(
      records, 0, total, [](const Packed& rec) { return rec.key; }, parts);
  InRanges(n, parts, [&](std::size_t, std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) order[i] = records[i].row;
  });
  return true;
}

// The order of the rows by their keys, which are given back on the way.
template <std::size_t K>
void SortedOrder(std::size_t n, std::vector<KeyColumn>& keys, Array<std::uint32_t>& order, const Sharing& sharing) {
  if (PackedOrder(n, keys, order, sharing)) return;
  const std::size_t parts = sharing.Threads(n);
  Array<Record<K>> records(n);
  InRanges(n, parts, [&](std::size_t, std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      Record<K>& rec = records[i];
      rec.row = static_cast<std::uint32_t>(i);
      for (std::size_t k = 0; k < K; ++k) {
        rec.cls[k] = keys[k].cls[i];
        rec.value[k] = keys[k].value[i];
      }
    }
  });
  std::vector<KeyColumn>().swap(keys);
  order.resize(n);
  std::size_t i = 0;
  SortAndVisit(
      records, parts,
      [](const Record<K>& a, const Record<K>& b) {
        for (std::size_t k = 0; k < K; ++k) {
          if (a.cls[k] != b.cls[k]) return a.cls[k] < b.cls[k];
          if (a.value[k] != b.value[k]) return a.value[k] < b.value[k];
        }
        return a.row < b.row;
      },
      [&](const Record<K>& rec) { order[i++] = rec.row; });
}

// The order of the rows by their first key alone, into `order`, when that key tells
// every row from every other: the keys after it then decide nothing. False (the order
// to be made from all the keys) when two rows may share it, which rows of several
// classes or of fewer values than rows always may.
bool OrderedByFirstKey(std::size_t n, const KeyColumn& key, Array<std::uint32_t>& order, const Sharing& sharing) {
  if (n < 2) return false;
  const std::uint8_t cls = key.cls[0];
  if (std::any_of(key.cls.begin(), key.cls.end(), [cls](std::uint8_t c) { return c != cls; })) return false;
  const auto [least, most] = std::minmax_element(key.value.begin(), key.value.end());
  if (*most - *least < n - 1) return false;
  std::vector<KeyColumn> alone{key};
  if (!PackedOrder(n, alone, order, sharing)) return false;
  for (std::size_t i = 1; i < n; ++i) {
    if (key.value[order[i]] == key.value[order[i - 1]]) return false;
  }
  return true;
}

// Applies the order to every column: the cells move one column after another through
// one scratch column, each column's rows shared out among `threads`; then the columns,
// independent of one another, settle (runs, index), on as many threads, and their texts
// are laid out in the new order. Where the columns of texts are few enough for each to
// have two threads or more, a column's texts are laid out in parts on all the threads, a
// column at a time; else each column's on the thread that settles it. (The choice looks
// at the most threads a sort takes, not at those it has, so that the layout does not
// depend on them.)
void PermuteColumns(const std::vector<Column*>& columns, long row1, std::span<const std::uint32_t> order,
                    std::span<const std::uint32_t> newRow, std::size_t threads) {
  {
    Array<Cell> scratch(order.size());
    for (Column* col : columns) col->MoveRows(row1, order, scratch, threads);
  }
  const auto textColumns = static_cast<std::size_t>(
      std::count_if(columns.begin(), columns.end(), [](const Column* col) { return col->HeldTextBytes() > 0; }));
  const bool inParts = 2 * textColumns <= parallel::kMostThreads;
  std::atomic<std::size_t> next{0};
  InParallel(std::min(columns.size(), threads), [&](std::size_t) {
    for (std::size_t i = next++; i < columns.size(); i = next++) {
      columns[i]->SettleMovedRows(row1, newRow);
      if (!inParts) columns[i]->LayOutTexts(1, false);
    }
  });
  if (inParts) {
    for (Column* col : columns) col->LayOutTexts(threads, true);
  }
}

// A key of a sort: its column and direction.
struct SortKey {
  const Column* col;  // null when the column holds nothing
  bool descending;
};

// How row b's key compares with that of row a, the row above it, in the sort's order:
// the shared value order, blanks last in either direction. Texts and numbers are
// compared where the cells hold them.
int CompareRows(const SortKey& key, long a, long b, bool matchCase) {
  const Column* col = key.col;
  if (col == nullptr) return 0;
  const Cell* x = col->CellAt(a);
  const Cell* y = col->CellAt(b);
  const CellKind kx = x ? x->Kind() : CellKind::Empty;
  const CellKind ky = y ? y->Kind() : CellKind::Empty;
  int c = 0;
  if (kx == CellKind::Text && ky == CellKind::Text) {
    // Equal texts next to each other share their bytes.
    if (x->u.text == y->u.text) return 0;
    c = col->WithText(*x, [&](TextView tx) {
      return col->WithText(*y, [&](TextView ty) { return text_order::CompareText(tx, ty, matchCase); });
    });
  } else if (kx == CellKind::Number && ky == CellKind::Number) {
    c = static_cast<int>(x->u.number > y->u.number) - static_cast<int>(x->u.number < y->u.number);
  } else {
    const Variant va = col->Value(a);
    const Variant vb = col->Value(b);
    if (va.IsEmpty() || vb.IsEmpty()) return static_cast<int>(va.IsEmpty()) - static_cast<int>(vb.IsEmpty());
    c = text_order::CompareValues(va, vb, matchCase);
  }
  return key.descending ? -c : c;
}

// True when the n rows from row1 stand in the order the sort would give them: each
// row's keys against the row above's (equal rows keep their order).
bool InOrder(const std::vector<SortKey>& keys, long row1, std::size_t n, bool matchCase) {
  for (std::size_t i = 1; i < n; ++i) {
    const long row = row1 + static_cast<long>(i);
    for (const SortKey& key : keys) {
      const int c = CompareRows(key, row - 1, row, matchCase);
      if (c > 0) return false;
      if (c < 0) break;
    }
  }
  return true;
}

}  // namespace

void MemoryWorksheet::Sort(const Area& block, const SortArgs& args) {
  Live();
  const phases::Scope timed("sort");
  CheckArea(block);
  book_.App().CheckFailure("Range.Sort");
  if (args.Orientation != xlTopToBottom) Raise(err::kApplication, "Sort method of Range class failed");
  struct KeySpec {
    long col;
    bool descending;
  };
  std::vector<KeySpec> keys;
  for (auto [key, order] :
       {std::pair{args.Key1, args.Order1}, std::pair{args.Key2, args.Order2}, std::pair{args.Key3, args.Order3}}) {
    if (!key) continue;
    if (&key->Parent() != this || key->Column() < block.col1 || key->Column() > block.col2 ||
        (order != xlAscending && order != xlDescending)) {
      Raise(err::kApplication,
            "The sort reference is not valid. Make sure that it's within the data you want to sort.");
    }
    keys.push_back({key->Column(), order == xlDescending});
  }
  if (keys.empty()) Raise(err::kApplication, "Sort method of Range class failed");
  merges_.ForEachOverlapping(block, [](const Area&) {
    Raise(err::kApplication, "To do this, all the merged cells need to be the same size.");
  });
  CheckWritable(block, "Range.Sort");

  const long row1 = block.row1 + (args.Header == xlYes ? 1 : 0);
  // Past the last stored row of the block's columns every row is blank throughout, so
  // those rows stay where they are.
  long row2 = row1 - 1;
  for (long c = block.col1; c <= std::min<long>(block.col2, static_cast<long>(columns_.size())); ++c) {
    if (const Column* col = Col(c)) row2 = std::max(row2, std::min(block.row2, col->StoredRows()));
  }
  if (row2 <= row1) return;
  const auto n = static_cast<std::size_t>(row2 - row1 + 1);

  // A block already in order (a list sorted again) stays as it is.
  std::vector<SortKey> inOrderKeys;
  for (const auto& key : keys) inOrderKeys.push_back({Col(key.col), key.descending});
  if (InOrder(inOrderKeys, row1, n, args.MatchCase)) return;

  const Sharing sharing(book_.App().ThreadedSortRows(), book_.App().SortThreads());
  const std::size_t threads = sharing.Threads(n);
  std::optional<phases::Scope> part(std::in_place, "sort-keys");
  std::vector<KeyColumn> keyColumns;
  const auto makeKeys = [&](const KeySpec& key) {
    keyColumns.push_back(MakeKeys(Col(key.col), row1, n, args.MatchCase, key.descending, sharing));
  };
  makeKeys(keys.front());
  Array<std::uint32_t> order;
  // A first key of distinct values (positions, order numbers, distinct names) orders
  // the rows alone: the later keys are not made.
  if (keys.size() == 1 || !OrderedByFirstKey(n, keyColumns.front(), order, sharing)) {
    for (std::size_t k = 1; k < keys.size(); ++k) makeKeys(keys[k]);
    part.emplace("sort-order");
    switch (keys.size()) {
      case 1: SortedOrder<1>(n, keyColumns, order, sharing); break;
      case 2: SortedOrder<2>(n, keyColumns, order, sharing); break;
      default: SortedOrder<3>(n, keyColumns, order, sharing); break;
    }
  }
  Array<std::uint32_t> newRow(n);
  InRanges(n, threads, [&](std::size_t, std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) newRow[order[i]] = static_cast<std::uint32_t>(i);
  });

  part.emplace("sort-permute");
  std::vector<Column*> moving;
  for (long c = block.col1; c <= std::min<long>(block.col2, static_cast<long>(columns_.size())); ++c) {
    if (Column* col = Col(c)) moving.push_back(col);
  }
  PermuteColumns(moving, row1, order, newRow, threads);
  part.reset();
  // Comments and hyperlinks travel with their rows.
  auto remap = [&](auto& map) {
    std::remove_reference_t<decltype(map)> out;
    for (auto& [pos, data] : map) {
      auto p = pos;
      if (block.Contains(p.first, p.second) && p.first >= row1 && p.first <= row2) {
        p.first = row1 + static_cast<long>(newRow[static_cast<std::size_t>(p.first - row1)]);
      }
      out[p] = std::move(data);
    }
    map = std::move(out);
  };
  remap(comments_);
  remap(links_);
}

}  // namespace quillary::xl::memory
