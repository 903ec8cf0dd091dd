#include "platform/excel/memory/internal/text_arena.h"

#include <algorithm>
#include <cstring>

#include "platform/excel/memory/internal/big_block.h"

namespace quillary::xl::memory::internal {

namespace {

constexpr std::size_t kFirstBlockBytes = std::size_t{1} << 11;
constexpr std::size_t kLargestBlockBytes = std::size_t{1} << 21;  // 2 MiB
// Dead bytes are not worth moving the live texts for below this.
constexpr std::size_t kCompactFloor = std::size_t{1} << 19;

}  // namespace

// A short run as two words that overlap, where a call would cost more than the copy.
void TextArena::CopyBytes(char* to, const char* from, std::size_t size) {
  if (size >= 8 && size <= 16) {
    const auto first = Load<std::uint64_t>(from), last = Load<std::uint64_t>(from + size - 8);
    std::memcpy(to, &first, 8);
    std::memcpy(to + size - 8, &last, 8);
  } else if (size >= 4 && size < 8) {
    const auto first = Load<std::uint32_t>(from), last = Load<std::uint32_t>(from + size - 4);
    std::memcpy(to, &first, 4);
    std::memcpy(to + size - 4, &last, 4);
  } else if (size > 0) {
    std::memcpy(to, from, size);
  }
}

TextArena::~TextArena() {
  for (Block& b : blocks_) FreeBlock(b);
}

void TextArena::FreeBlock(Block& b) {
  if (b.capacity >= kBigBlockBytes) {
    UnmapBlock(b.data, b.capacity);
  } else {
    delete[] b.data;
  }
  b = Block{};
}

void TextArena::NewBlock(std::size_t atLeast) {
  // Blocks double from small to 2 MiB, so that a short column stays small.
  const std::size_t grown =
      blocks_.empty() ? kFirstBlockBytes : std::min(kLargestBlockBytes, std::size_t{blocks_.back().capacity} * 2);
  const std::size_t bytes = std::max(atLeast, grown);
  Block b;
  b.data = bytes >= kBigBlockBytes ? static_cast<char*>(MapBlock(bytes)) : new char[bytes];
  b.capacity = static_cast<std::uint32_t>(bytes);
  blocks_.push_back(b);
}

// Puts `size` bytes in the last block (a two-byte text at an even position, so that it
// can be viewed where it lies).
TextRef TextArena::Place(const char* bytes, std::size_t size, std::size_t length, bool narrow) {
  const TextRef text = MakeRef(0, 0, length, narrow);
  if (hasLast_ && SameText(last_, Data(last_), text, bytes)) {
    live_ += size;
    return last_;
  }
  const auto fits = [&] {
    if (blocks_.empty()) return false;
    const Block& b = blocks_.back();
    return Aligned(b.used, narrow) + size <= b.capacity;
  };
  if (!fits()) NewBlock(size + 1);
  Block& b = blocks_.back();
  b.used = static_cast<std::uint32_t>(Aligned(b.used, narrow));
  const TextRef ref = MakeRef(blocks_.size() - 1, b.used, length, narrow);
  CopyBytes(b.data + b.used, bytes, size);
  b.used += static_cast<std::uint32_t>(size);
  live_ += size;
  last_ = ref;
  hasLast_ = true;
  return ref;
}

TextRef TextArena::Add(TextView text) {
  const std::size_t n = text.size();
  constexpr std::size_t kShort = 256;
  if (n <= kShort) {
    // Narrowed on the stack as it is looked at: the text is narrow when no character
    // has a bit above the low byte.
    char small[kShort];
    char16_t high = 0;
    InPieces(n, [&]<std::size_t K>(std::size_t at) {
      for (std::size_t i = at; i < at + K; ++i) {
        high |= text[i];
        small[i] = static_cast<char>(text[i]);
      }
    });
    if (high < 0x100) return Place(small, n, n, true);
    return Place(reinterpret_cast<const char*>(text.data()), n * sizeof(char16_t), n, false);
  }
  const bool narrow = std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x100; });
  if (!narrow) return Place(reinterpret_cast<const char*>(text.data()), n * sizeof(char16_t), n, false);
  std::string large(n, '\0');
  for (std::size_t i = 0; i < n; ++i) large[i] = static_cast<char>(text[i]);
  return Place(large.data(), n, n, true);
}

void TextArena::AppendTo(TextRef ref, Text& out) const {
  const std::size_t n = Length(ref);
  const char* data = Data(ref);
  const std::size_t at = out.size();
  // Widened where it lands: appended from a copy on the stack, a short text would be
  // moved twice, the second time by a string instruction slow to start.
  out.resize(at + n);
  if (Narrow(ref)) {
    Widen(data, n, out.data() + at);
  } else {
    std::memcpy(out.data() + at, data, n * sizeof(char16_t));
  }
}

TextView TextArena::View(TextRef ref, Text& scratch) const {
  if (!Narrow(ref)) return TextView(reinterpret_cast<const char16_t*>(Data(ref)), Length(ref));
  scratch.clear();
  AppendTo(ref, scratch);
  return scratch;
}

bool TextArena::WantsCompact() const { return dead_ > kCompactFloor && dead_ > live_; }

}  // namespace quillary::xl::memory::internal
