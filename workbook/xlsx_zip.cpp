/*
 * Reads and writes the zip archives that hold workbook parts. ZipArchive finds the end record
 * (zip64 too) and walks the central directory into entries, refusing encrypted parts, oversized
 * parts and names that differ only in case. Read then inflates a whole part with libdeflate, and
 * ReadPieces streams one through zlib. A HeldArchive keeps an unnamed copy of the file on disk and
 * a digest of each part, so raw data can still be read from it later. PartDeflater deflates a part
 * piece by piece on worker threads, each piece primed with the tail of the one before, and
 * ZipWriter lays out local headers, data, the central directory and the end record.
 */
#include "workbook/xlsx_zip.h"

#include <fcntl.h>
#include <libdeflate.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <system_error>

#include "platform/runtime/parallel.h"
#include "workbook/failure.h"
#include "workbook/save_transaction.h"
#include "workbook/source_stamp.h"

namespace quillary::workbook::xlsx {

namespace {

// Signatures of the local header, central entry, end record, zip64 end record and its locator;
// then the fixed sizes of a local header, central entry and end record without their variable
// parts.
constexpr std::uint32_t kLocalSig = 0x04034b50, kCentralSig = 0x02014b50, kEndSig = 0x06054b50;
constexpr std::uint32_t kEnd64Sig = 0x06064b50, kEnd64LocatorSig = 0x07064b50;
constexpr std::size_t kLocalHeader = 30, kCentralHeader = 46, kEndRecord = 22;

// Every structural fault of the archive ends here, as a Failure with the same prefix.
[[noreturn]] void Damaged(const std::string& what) { throw Failure("the zip archive is damaged: " + what); }

// Little-endian reads bounded by the data.
struct Reader {
  std::string_view data;
  // Reads `bytes` bytes little-endian, shifting in the last byte first: bytes 50 4B 03 04 give
  // 0x04034b50. The bound is written as a subtraction so that `at + bytes` cannot overflow.
  std::uint64_t U(std::uint64_t at, int bytes) const {
    if (at > data.size() || data.size() - at < static_cast<std::uint64_t>(bytes)) Damaged("a record runs past its end");
    std::uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(data[at + static_cast<unsigned>(i)]);
    return v;
  }
  std::uint16_t U16(std::uint64_t at) const { return static_cast<std::uint16_t>(U(at, 2)); }
  std::uint32_t U32(std::uint64_t at) const { return static_cast<std::uint32_t>(U(at, 4)); }
  std::uint64_t U64(std::uint64_t at) const { return U(at, 8); }
};

void Put(std::string& out, std::uint64_t v, int bytes) {
  // Writes v little-endian; positions past the eighth byte get zeros, so Put(out, 0, 12) writes
  // twelve zero bytes.
  for (int i = 0; i < bytes; ++i) out += static_cast<char>(i < 8 ? (v >> (8 * i)) & 0xFF : 0);
}

}  // namespace

ZipArchive::ZipArchive(std::string_view data, std::uint64_t partLimit, std::uint64_t archiveLimit) : data_(data) {
  const Reader r{data};
  // A file shorter than an end record cannot hold one.
  if (data.size() < kEndRecord) Damaged("it is too short to be one");
  // The end record lies in the last 64 KiB (its comment is at most 65,535 bytes).
  std::uint64_t end = data.size() - kEndRecord;
  // Where the backward scan stops: for a 100-byte file, end starts at 78 and lowest is 0.
  const std::uint64_t lowest = end > 0xFFFF ? end - 0xFFFF : 0;
  // The scan runs from the last possible position backwards, so the match nearest the end is
  // taken.
  while (r.U32(end) != kEndSig) {
    if (end == lowest) Damaged("its central directory is missing (is the file cut short?)");
    --end;
  }
  // End record fields: total entries at 10, directory size at 12, directory offset at 16.
  std::uint64_t count = r.U16(end + 10);
  std::uint64_t dirSize = r.U32(end + 12);
  std::uint64_t dirOffset = r.U32(end + 16);
  // A field at its 16- or 32-bit maximum means the real value is in the zip64 end record; its
  // locator sits 20 bytes before the end record and holds that record's offset at 8.
  if ((count == 0xFFFF || dirOffset == 0xFFFFFFFF || dirSize == 0xFFFFFFFF) && end >= 20 &&
      r.U32(end - 20) == kEnd64LocatorSig) {
    const std::uint64_t end64 = r.U64(end - 20 + 8);
    if (r.U32(end64) != kEnd64Sig) Damaged("its zip64 end record is missing");
    // In the zip64 end record, entry count, directory size and offset sit at 32, 40 and 48.
    count = r.U64(end64 + 32);
    dirSize = r.U64(end64 + 40);
    dirOffset = r.U64(end64 + 48);
  }
  // Written as a subtraction so that `dirOffset + dirSize` cannot overflow.
  if (dirOffset > data.size() || dirSize > data.size() - dirOffset) Damaged("its central directory lies past its end");
  // Each entry takes at least 46 bytes, so a 460-byte directory lists at most 10. This also bounds
  // the reserve below.
  if (count > dirSize / kCentralHeader) Damaged("its central directory lists more parts than it holds");
  std::uint64_t at = dirOffset, total = 0, stored = 0;
  entries_.reserve(static_cast<std::size_t>(count));
  std::map<std::string, std::string> folded;  // part names compare case-insensitively
  for (std::uint64_t i = 0; i < count; ++i) {
    if (r.U32(at) != kCentralSig) Damaged("an entry of its central directory is broken");
    ZipEntry e;
    e.flags = r.U16(at + 8);
    e.method = r.U16(at + 10);
    e.time = r.U16(at + 12);
    e.date = r.U16(at + 14);
    e.crc = r.U32(at + 16);
    e.compressedSize = r.U32(at + 20);
    e.size = r.U32(at + 24);
    const std::uint16_t nameLen = r.U16(at + 28), extraLen = r.U16(at + 30), commentLen = r.U16(at + 32);
    e.localOffset = r.U32(at + 42);
    // Reading the last byte of the entry's variable part proves that the name, extra field and
    // comment all lie inside the data. Without them it reads the header's own last byte.
    r.U(at + kCentralHeader + nameLen + extraLen + commentLen - 1, 1);  // all inside the data
    e.name.assign(data.substr(at + kCentralHeader, nameLen));
    // Sizes and offset past 4 GiB come from the zip64 extra field.
    std::uint64_t x = at + kCentralHeader + nameLen;
    const std::uint64_t xEnd = x + extraLen;
    // Each extra record is an id and a length. The zip64 record holds only the fields whose 32-bit
    // value is 0xFFFFFFFF, in the order size, compressed size, offset.
    while (x + 4 <= xEnd) {
      const std::uint16_t id = r.U16(x), len = r.U16(x + 2);
      if (id == 0x0001) {
        std::uint64_t f = x + 4;
        if (e.size == 0xFFFFFFFF) e.size = r.U64(f), f += 8;
        if (e.compressedSize == 0xFFFFFFFF) e.compressedSize = r.U64(f), f += 8;
        if (e.localOffset == 0xFFFFFFFF) e.localOffset = r.U64(f);
      }
      x += 4 + len;
    }
    // On to the next central entry, past this one's name, extra field and comment.
    at += kCentralHeader + nameLen + extraLen + commentLen;
    // Bit 0 of the flags marks an encrypted part.
    if ((e.flags & 1) != 0) throw Failure("the part '" + e.name + "' is encrypted");
    // The limits use the stated uncompressed sizes, before anything is inflated. Read and
    // ReadPieces later refuse data that expands past them.
    if (e.size > partLimit) {
      throw Failure("the part '" + e.name + "' would expand to " + std::to_string(e.size) +
                    " bytes, more than the limit of " + std::to_string(partLimit) + " bytes a part");
    }
    total += e.size;
    if (total > archiveLimit) {
      throw Failure("the parts would expand to more than the limit of " + std::to_string(archiveLimit) +
                    " bytes in all");
    }
    // Entries sharing their data would make a copy of the archive far larger than it.
    stored += e.compressedSize;
    // Compressed sizes together cannot exceed the archive's own size.
    if (stored > data.size()) Damaged("its parts claim more data than it holds");
    std::string key = e.name;
    // The key is folded byte by byte with std::tolower, so "XL/Workbook.xml" and "xl/workbook.xml"
    // collide and the archive is refused.
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (const auto [it, fresh] = folded.emplace(std::move(key), e.name); !fresh) {
      throw Failure("the zip archive holds two parts of the same name, '" + it->second + "' and '" + e.name +
                    "': which one is meant is unclear");
    }
    // index_ maps the exact name to the entry's position in entries_.
    index_.emplace(e.name, entries_.size());
    entries_.push_back(std::move(e));
  }
}

// Entries come from the held copy, and the index is rebuilt from them; raw data is then read
// through held_, not data_.
ZipArchive::ZipArchive(std::shared_ptr<const HeldArchive> held) : entries_(held->Entries()), held_(std::move(held)) {
  for (std::size_t i = 0; i < entries_.size(); ++i) index_.emplace(entries_[i].name, i);
}

namespace {

// A file without a name in `folder` holding `data`, open for reading; -1 where none can
// be made.
int UnnamedCopy(const std::filesystem::path& folder, std::string_view data) {
  // O_TMPFILE gives a file with no name that goes away when closed. Where the filesystem cannot
  // make one, open fails and -1 is returned.
  const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  for (std::size_t put = 0; put < data.size();) {
    const ssize_t n = ::write(fd, data.data() + put, data.size() - put);
    // An interrupted write is retried; a write of nothing counts as failure, so the loop cannot
    // spin.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ::close(fd);
      return -1;
    }
    put += static_cast<std::size_t>(n);
  }
  return fd;
}

}  // namespace

HeldArchive::HeldArchive(const std::filesystem::path& path, std::string_view data, const ZipArchive& zip)
    : path_(path), entries_(zip.Entries()) {
  // The digests first: a part whose data cannot be found throws before the copy is made,
  // which a constructor that throws would not close.
  digests_.reserve(entries_.size());
  // One digest per entry, in entry order, so ReadRaw can check part i against digests_[i].
  for (const ZipEntry& e : entries_) digests_.push_back(ContentDigest(zip.RawData(e)));
  std::error_code ec;
  // The folder of the file is tried first, then the temporary directory. `ec` swallows errors of
  // absolute and temp_directory_path.
  fd_ = UnnamedCopy(std::filesystem::absolute(path, ec).parent_path(), data);
  if (fd_ < 0) fd_ = UnnamedCopy(std::filesystem::temp_directory_path(ec), data);
  if (fd_ < 0) throw Failure("cannot keep the bytes of '" + path.string() + "' on disk");
}

HeldArchive::~HeldArchive() { ::close(fd_); }

// Reads the local header at the entry's offset, skips the name and extra field by the lengths that
// header states, reads compressedSize bytes into `out`, and compares their digest with the one
// taken at load.
void HeldArchive::ReadRaw(std::size_t i, std::string& out) const {
  const ZipEntry& e = entries_[i];
  // Nothing but this process writes the copy: bytes that differ, or that cannot be read,
  // are the disk's fault, and the file it was made from may well be gone.
  const auto failed = [&](const std::string& why) {
    throw Failure("the copy of " + QuotedPath(path_) + " kept since it was loaded does not read as it did (" + why +
                  "); nothing was written. Load the file again");
  };
  const auto read = [&](std::uint64_t at, std::size_t size) {
    out.resize(size);
    std::size_t got = 0;
    while (got < size) {
      // pread reads at an absolute offset and leaves the file position alone.
      const ssize_t n = ::pread(fd_, out.data() + got, size - got, static_cast<off_t>(at + got));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) failed(std::strerror(errno));
      if (n == 0) failed("it is cut short");
      got += static_cast<std::size_t>(n);
    }
  };
  read(e.localOffset, kLocalHeader);
  if (Reader{out}.U32(0) != kLocalSig) failed("its bytes changed");
  // Offsets 26 and 28 of a local header hold its name and extra lengths, which may differ from the
  // central entry's.
  const std::uint64_t start = e.localOffset + kLocalHeader + Reader{out}.U16(26) + Reader{out}.U16(28);
  read(start, static_cast<std::size_t>(e.compressedSize));
  if (ContentDigest(out) != digests_[i]) failed("its bytes changed");
}

// With a held copy, the bytes go into the member raw_, so the returned view lasts only until the
// next RawData call on this archive.
std::string_view ZipArchive::RawData(const ZipEntry& e) const {
  if (held_) {
    held_->ReadRaw(index_.at(e.name), raw_);
    return raw_;
  }
  const Reader r{data_};
  if (r.U32(e.localOffset) != kLocalSig) Damaged("the part '" + e.name + "' does not start where its entry says");
  const std::uint64_t start = e.localOffset + kLocalHeader + r.U16(e.localOffset + 26) + r.U16(e.localOffset + 28);
  // Written as a subtraction so that `start + compressedSize` cannot overflow.
  if (start > data_.size() || e.compressedSize > data_.size() - start) {
    Damaged("the part '" + e.name + "' runs past the end of the file (is the file cut short?)");
  }
  return data_.substr(start, e.compressedSize);
}

// Always a single block holding a copy of the part's raw bytes.
std::vector<std::string> ZipArchive::RawBlocks(const ZipEntry& e) const {
  std::vector<std::string> blocks(1);
  if (held_) {
    held_->ReadRaw(index_.at(e.name), blocks.front());
  } else {
    blocks.front().assign(RawData(e));
  }
  return blocks;
}

// The first buffer size for inflating: compressedSize times kFirstRoomRatio, at least kFirstRoom,
// but never more than the stated size. It is 0 for a name not in the archive.
std::uint64_t ZipArchive::FirstRoom(std::string_view name) const {
  const auto it = index_.find(std::string(name));
  if (it == index_.end()) return 0;
  const ZipEntry& e = entries_[it->second];
  return std::min(e.size, std::max(kFirstRoom, e.compressedSize * kFirstRoomRatio));
}

std::string ZipArchive::Read(std::string_view name, bool required) const {
  const auto it = index_.find(std::string(name));
  if (it == index_.end()) {
    if (required) throw Failure("the part '" + std::string(name) + "' is missing");
    return {};
  }
  const ZipEntry& e = entries_[it->second];
  const std::string_view raw = RawData(e);
  std::string out;
  // Method 0 is stored and method 8 is deflate; any other method is refused.
  if (e.method == 0) {
    if (raw.size() != e.size) Damaged("the stored part '" + e.name + "' has another size than its entry says");
    out.assign(raw);
  } else if (e.method == 8) {
    // Inflated into room that grows fourfold while the stream fills it, up to the stated
    // size: a stream that would expand further stops there and is refused, and one that
    // states more than it holds costs what it holds.
    struct Decompressor {
      libdeflate_decompressor* d = libdeflate_alloc_decompressor();
      ~Decompressor() { libdeflate_free_decompressor(d); }
    } z;
    if (z.d == nullptr) throw Failure("cannot inflate: out of memory");
    // Each attempt inflates the whole stream again into a larger buffer. With a first room of 1
    // MiB and a stated size of 100 MiB, the attempts use 1, 4, 16, 64, then 100 MiB.
    std::uint64_t room = FirstRoom(name);
    std::size_t got = 0;
    libdeflate_result rc;
    for (;;) {
      out = std::string(static_cast<std::size_t>(room), '\0');
      rc = libdeflate_deflate_decompress(z.d, raw.data(), raw.size(), out.data(), out.size(), &got);
      // Stops on success, on any other error, or once the room has reached the stated size.
      if (rc != LIBDEFLATE_INSUFFICIENT_SPACE || room == e.size) break;
      room = std::min(e.size, room * 4);
    }
    if (rc == LIBDEFLATE_INSUFFICIENT_SPACE)
      Damaged("the part '" + e.name + "' expands beyond the size its entry states");
    if (rc != LIBDEFLATE_SUCCESS) Damaged("the data of the part '" + e.name + "' is broken or cut short");
    // The output must match the stated size exactly, not merely fit in it.
    if (got != e.size) Damaged("the part '" + e.name + "' has another size than its entry says");
    out.resize(got);
  } else {
    throw Failure("the part '" + e.name + "' is compressed by method " + std::to_string(e.method) +
                  ", which cannot be read");
  }
  // The checksum covers stored and inflated parts alike.
  if (libdeflate_crc32(0, out.data(), out.size()) != e.crc) {
    Damaged("the part '" + e.name + "' fails its checksum");
  }
  return out;
}

// A part that is not deflated reaches `use` whole, through Read, in one call. A deflated one is
// inflated as a raw stream and reaches `use` in pieces of at most `chunk` bytes, from one reused
// buffer, so a view is valid only during its call.
void ZipArchive::ReadPieces(std::string_view name, std::size_t chunk,
                            const std::function<void(std::string_view)>& use) const {
  const auto it = index_.find(std::string(name));
  if (it == index_.end()) throw Failure("the part '" + std::string(name) + "' is missing");
  const ZipEntry& e = entries_[it->second];
  if (e.method != 8) {
    use(Read(name));
    return;
  }
  const std::string_view raw = RawData(e);
  std::string out(chunk, '\0');
  z_stream z{};
  if (inflateInit2(&z, -MAX_WBITS) != Z_OK) throw Failure("cannot inflate: out of memory");
  std::uint64_t fed = 0, produced = 0;
  std::uint32_t crc = 0;
  int rc = Z_OK;
  try {
    while (rc != Z_STREAM_END) {
      // avail_in is a uInt, so input is fed at most 1 GiB at a time.
      const std::uint64_t inChunk = std::min<std::uint64_t>(raw.size() - fed, 1U << 30);
      z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.data() + fed));
      z.avail_in = static_cast<uInt>(inChunk);
      z.next_out = reinterpret_cast<Bytef*>(out.data());
      z.avail_out = static_cast<uInt>(out.size());
      rc = inflate(&z, Z_NO_FLUSH);
      fed += inChunk - z.avail_in;
      const std::size_t got = out.size() - z.avail_out;
      // Z_BUF_ERROR is accepted only when this call still produced output.
      if (rc != Z_OK && rc != Z_STREAM_END && !(rc == Z_BUF_ERROR && got > 0)) {
        Damaged("the data of the part '" + e.name + "' is broken or cut short");
      }
      produced += got;
      // A stream that expands beyond the stated size is refused without inflating it.
      if (produced > e.size) Damaged("the part '" + e.name + "' expands beyond the size its entry states");
      crc = static_cast<std::uint32_t>(libdeflate_crc32(crc, out.data(), got));
      if (got > 0) use(std::string_view(out.data(), got));
      // No output, no end of stream and all input fed means the stream is truncated. Without this
      // check the loop would never end.
      if (rc == Z_OK && got == 0 && fed == raw.size()) Damaged("the data of the part '" + e.name + "' is cut short");
    }
  } catch (...) {
    // The stream is released on every exit, including exceptions thrown by `use`.
    inflateEnd(&z);
    throw;
  }
  inflateEnd(&z);
  if (produced != e.size) Damaged("the part '" + e.name + "' has another size than its entry says");
  if (crc != e.crc) Damaged("the part '" + e.name + "' fails its checksum");
}

namespace {

// An entry of `data` deflated at once by libdeflate at `level` (1..12), and its data.
struct DeflatedAtOnce {
  // compressedSize is left unset; ZipWriter::Add sets it from the size of the data.
  ZipEntry entry;
  std::unique_ptr<char[]> data;
  std::size_t size = 0;
};

DeflatedAtOnce DeflateAtOnce(const std::string& name, std::string_view data, int level) {
  DeflatedAtOnce d;
  ZipEntry& e = d.entry;
  e.name = name;
  e.method = 8;
  e.size = data.size();
  e.crc = static_cast<std::uint32_t>(libdeflate_crc32(0, data.data(), data.size()));
  struct Compressor {
    libdeflate_compressor* c;
    ~Compressor() { libdeflate_free_compressor(c); }
  } z{libdeflate_alloc_compressor(level)};
  if (z.c == nullptr) throw Failure("cannot deflate: out of memory");
  // Room that is not cleared first: the compressor writes what is read of it.
  const std::size_t bound = libdeflate_deflate_compress_bound(z.c, data.size());
  d.data.reset(new char[bound]);
  d.size = libdeflate_deflate_compress(z.c, data.data(), data.size(), d.data.get(), bound);
  // libdeflate returns 0 when its output does not fit; empty input may legitimately give 0.
  if (d.size == 0 && !data.empty()) throw Failure("cannot deflate a part of the workbook");
  return d;
}

}  // namespace

// A zlib stream of raw deflate data, reset for each piece.
struct PartDeflater::Stream {
  z_stream z{};
  explicit Stream(int level) {
    // Negative window bits give raw deflate with no zlib header, as zip entries hold; 8 is the
    // memory level.
    if (deflateInit2(&z, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
      throw Failure("cannot deflate: out of memory");
    }
  }
  ~Stream() { deflateEnd(&z); }
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;

  // The job's piece deflated into its `out`: a sync flush ends it, or the stream's end.
  void Deflate(Job& job) {
    // Reset for each job, so one stream serves many pieces. Only the dictionary ties a piece to
    // the one before.
    if (deflateReset(&z) != Z_OK) throw Failure("cannot deflate a part of the workbook");
    if (!job.dictionary.empty() && deflateSetDictionary(&z, reinterpret_cast<const Bytef*>(job.dictionary.data()),
                                                        static_cast<uInt>(job.dictionary.size())) != Z_OK) {
      throw Failure("cannot deflate a part of the workbook");
    }
    z.next_in = reinterpret_cast<Bytef*>(job.data.data());
    z.avail_in = static_cast<uInt>(job.data.size());
    job.out.reserve(job.data.size() / 4 + 1024);
    std::array<char, 1 << 16> room;
    while (true) {
      z.next_out = reinterpret_cast<Bytef*>(room.data());
      z.avail_out = static_cast<uInt>(room.size());
      // A piece other than the last ends with a sync flush, which closes on a byte boundary so the
      // next piece's output can be appended. The last one gets Z_FINISH and the final block.
      const int rc = deflate(&z, job.last ? Z_FINISH : Z_SYNC_FLUSH);
      if (rc == Z_STREAM_ERROR) throw Failure("cannot deflate a part of the workbook");
      job.out.append(room.data(), room.size() - z.avail_out);
      // While the room comes back full, deflate may hold more output, so the loop goes on. A
      // non-last piece is done once all input is taken and the room was not filled.
      if (job.last ? rc == Z_STREAM_END : z.avail_in == 0 && z.avail_out != 0) break;
    }
  }
};

namespace {

// Threads that deflate the pieces of a part.
constexpr std::size_t kMostThreads = 4;
// The window of a deflate stream: how far back a piece may refer.
constexpr std::size_t kWindow = std::size_t{1} << 15;

}  // namespace

PartDeflater::PartDeflater(int level, std::size_t pieceSize) : level_(level), pieceSize_(pieceSize) {
  // A row may run past the piece's end: room for the piece and most rows.
  piece_.reserve(pieceSize_ + pieceSize_ / 8);
}

// Sets stop_ under the lock and wakes the workers; one in the middle of a job finishes it, then
// sees stop_ and returns before the join.
PartDeflater::~PartDeflater() {
  {
    const std::lock_guard lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  for (std::thread& t : threads_) t.join();
}

// The first flush starts up to min(processors, 4) workers. If none can be made, pieces are
// deflated here on the caller's thread.
void PartDeflater::Flush(bool last) {
  if (!started_) {
    started_ = true;
    const std::size_t threads = std::min(parallel::Processors(), kMostThreads);
    for (std::size_t i = 0; i < threads; ++i) {
      try {
        threads_.emplace_back([this] { Work(); });
      } catch (const std::system_error&) {
        break;  // no more threads to be had: those there are do the work
      }
    }
  }
  // The checksum and size grow over the uncompressed pieces in order, on the caller's thread.
  crc_ = static_cast<std::uint32_t>(libdeflate_crc32(crc_, piece_.data(), piece_.size()));
  size_ += piece_.size();
  Job job;
  job.last = last;
  job.dictionary = tail_;
  // The next piece's dictionary is the last 32 KiB of this one, or all of it if shorter. A 4 MiB
  // piece gives its last 32,768 bytes; a 1,000-byte piece gives all 1,000.
  tail_.assign(piece_, piece_.size() - std::min(piece_.size(), kWindow));
  if (threads_.empty()) {
    if (!here_) here_ = std::make_unique<Stream>(level_);
    job.data = std::move(piece_);
    here_->Deflate(job);
    blocks_.push_back(std::move(job.out));
    // piece_ takes its buffer back so its capacity serves the next piece.
    piece_ = std::move(job.data);
    piece_.clear();
    return;
  }
  std::unique_lock lock(mutex_);
  // A few pieces under way at a time: their room is used again.
  changed_.wait(lock, [&] {
    Collect();
    return failed_ || jobs_.size() < threads_.size() + 1;
  });
  // A failure on any worker is thrown again here.
  if (failed_) std::rethrow_exception(failed_);
  job.data = std::move(piece_);
  jobs_.push_back(std::move(job));
  // Buffers of collected jobs are reused; a new one is reserved only when none is spare.
  if (!spare_.empty()) {
    piece_ = std::move(spare_.back());
    spare_.pop_back();
  } else {
    piece_ = std::string();
    piece_.reserve(pieceSize_ + pieceSize_ / 8);
  }
  lock.unlock();
  changed_.notify_all();
}

// Takes finished jobs only from the front, with mutex_ held, so blocks_ stays in piece order even
// when later pieces finish first.
void PartDeflater::Collect() {
  while (!jobs_.empty() && jobs_.front().done) {
    Job& job = jobs_.front();
    blocks_.push_back(std::move(job.out));
    job.data.clear();
    spare_.push_back(std::move(job.data));
    jobs_.pop_front();
  }
}

// Each worker keeps its own Stream, made on first use, and takes the first job not yet taken. The
// pointer stays valid without the lock: push_back on a deque keeps references to its elements, and
// Collect pops only jobs marked done.
void PartDeflater::Work() {
  std::unique_ptr<Stream> stream;
  std::unique_lock lock(mutex_);
  while (true) {
    Job* job = nullptr;
    changed_.wait(lock, [&] {
      if (stop_ || failed_) return true;
      for (Job& j : jobs_) {
        if (!j.taken) {
          job = &j;
          return true;
        }
      }
      return false;
    });
    // No job means stop_ or failed_ was set.
    if (job == nullptr) return;  // stopped, or a piece failed
    job->taken = true;
    lock.unlock();
    std::exception_ptr failure;
    try {
      if (!stream) stream = std::make_unique<Stream>(level_);
      stream->Deflate(*job);
    } catch (...) {
      failure = std::current_exception();
    }
    lock.lock();
    // Only the first failure is kept.
    if (failure && !failed_) failed_ = failure;
    job->done = true;
    changed_.notify_all();
  }
}

// If Flush never ran, the whole part is still in piece_ and is deflated at once with libdeflate.
// Otherwise the last piece is flushed with Z_FINISH and all jobs are awaited. Either way
// compressedSize is left for ZipWriter::Add to set.
DeflatedPart PartDeflater::Finish(std::string name) {
  DeflatedPart part;
  ZipEntry& e = part.entry;
  e.name = std::move(name);
  e.method = 8;
  if (!started_) {
    // All of it in one piece: deflated at once.
    DeflatedAtOnce d = DeflateAtOnce(e.name, piece_, level_);
    e = d.entry;
    part.blocks.emplace_back(d.data.get(), d.size);
    return part;
  }
  Flush(true);
  if (!threads_.empty()) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] {
      Collect();
      return failed_ || jobs_.empty();
    });
    if (failed_) std::rethrow_exception(failed_);
  }
  e.size = size_;
  e.crc = crc_;
  part.blocks = std::move(blocks_);
  return part;
}

// Appends the local header to out_ and the central entry to directory_, both with version 20 and
// no extra field. The entry's offset is the bytes already handed off plus those in out_.
void ZipWriter::Begin(ZipEntry& e) {
  // Bit 3 is cleared because the sizes and checksum are written in the header itself.
  e.flags &= static_cast<std::uint16_t>(~8U);  // sizes in the header, no data descriptor
  const std::uint64_t offset = doneBytes_ + out_.size();
  // Fields are kept below 0xFFFFFFFF and the count below 0xFFFF, since a reader takes those values
  // to mean zip64, as the constructor here does.
  if (e.size > 0xFFFFFFFE || offset + e.compressedSize > 0xFFFFFFFE || count_ >= 0xFFFF) {
    throw Failure("the workbook is too large for a zip archive without zip64 records");
  }
  Put(out_, kLocalSig, 4);
  Put(out_, 20, 2);
  Put(out_, e.flags, 2);
  Put(out_, e.method, 2);
  Put(out_, e.time, 2);
  Put(out_, e.date, 2);
  Put(out_, e.crc, 4);
  Put(out_, e.compressedSize, 4);
  Put(out_, e.size, 4);
  Put(out_, e.name.size(), 2);
  Put(out_, 0, 2);
  out_ += e.name;
  Put(directory_, kCentralSig, 4);
  Put(directory_, 20, 2);
  Put(directory_, 20, 2);
  Put(directory_, e.flags, 2);
  Put(directory_, e.method, 2);
  Put(directory_, e.time, 2);
  Put(directory_, e.date, 2);
  Put(directory_, e.crc, 4);
  Put(directory_, e.compressedSize, 4);
  Put(directory_, e.size, 4);
  Put(directory_, e.name.size(), 2);
  // Twelve zero bytes: extra and comment lengths, disk number, internal and external attributes.
  Put(directory_, 0, 2 + 2 + 2 + 2 + 4);  // extra, comment, disk, internal and external attributes
  Put(directory_, offset, 4);
  directory_ += e.name;
  ++count_;
}

// The raw data is copied into out_ after the header.
void ZipWriter::Add(ZipEntry e, std::string_view raw) {
  e.compressedSize = raw.size();
  Begin(e);
  out_ += raw;
}

// The header goes into done_, then the blocks are moved in without copying. doneBytes_ counts them
// so later offsets stay right.
void ZipWriter::Add(ZipEntry e, std::vector<std::string> blocks) {
  e.compressedSize = 0;
  for (const std::string& block : blocks) e.compressedSize += block.size();
  Begin(e);
  doneBytes_ += out_.size();
  done_.push_back(std::move(out_));
  out_.clear();
  for (std::string& block : blocks) {
    doneBytes_ += block.size();
    done_.push_back(std::move(block));
  }
}

void ZipWriter::AddDeflated(const std::string& name, std::string_view data, int level) {
  const DeflatedAtOnce d = DeflateAtOnce(name, data, level);
  Add(d.entry, std::string_view(d.data.get(), d.size));
}

// After the data come the directory and the end record: two zero disk numbers, the entry count
// twice, the directory's size and offset, and no comment. The pieces are returned in file order.
std::vector<std::string> ZipWriter::FinishPieces() {
  const std::uint64_t dirOffset = doneBytes_ + out_.size();
  out_ += directory_;
  Put(out_, kEndSig, 4);
  Put(out_, 0, 4);
  Put(out_, count_, 2);
  Put(out_, count_, 2);
  Put(out_, directory_.size(), 4);
  Put(out_, dirOffset, 4);
  Put(out_, 0, 2);
  done_.push_back(std::move(out_));
  return std::move(done_);
}

std::string ZipWriter::Finish() {
  std::vector<std::string> pieces = FinishPieces();
  // A single piece is returned as is, with no join.
  if (pieces.size() == 1) return std::move(pieces.front());
  std::string whole;
  std::size_t bytes = 0;
  for (const std::string& piece : pieces) bytes += piece.size();
  whole.reserve(bytes);
  for (const std::string& piece : pieces) whole += piece;
  return whole;
}

std::string MakeZip(const std::vector<std::pair<std::string, std::string>>& parts) {
  ZipWriter w;
  for (const auto& [name, data] : parts) w.AddDeflated(name, data);
  return w.Finish();
}

// Reads the whole file and reparses it with no limits. Each entry named in `replaced` is deflated
// anew from its new content; every other entry is copied raw with its sizes, checksum and times.
// Entry order is kept, and names in `replaced` that the archive lacks are not added.
void RewriteZip(const std::filesystem::path& from, const std::filesystem::path& to,
                const std::map<std::string, std::string>& replaced) {
  std::ifstream in(from, std::ios::binary);
  std::ostringstream buffer;
  buffer << in.rdbuf();
  // Checked after the read, so a file that cannot be opened or read fails here.
  if (!in) throw Failure("cannot read '" + from.string() + "': " + std::strerror(errno));
  const std::string data = std::move(buffer).str();
  const ZipArchive zip(data, UINT64_MAX, UINT64_MAX);
  ZipWriter w;
  for (const ZipEntry& e : zip.Entries()) {
    if (const auto it = replaced.find(e.name); it != replaced.end()) {
      w.AddDeflated(e.name, it->second);
    } else {
      w.Add(e, zip.RawData(e));
    }
  }
  const std::string out = w.Finish();
  std::ofstream file(to, std::ios::binary | std::ios::trunc);
  file.write(out.data(), static_cast<std::streamsize>(out.size()));
  file.close();
  // Checked after close, so a failed final flush is reported too.
  if (!file) throw Failure("cannot write '" + to.string() + "': " + std::strerror(errno));
}

}  // namespace quillary::workbook::xlsx
