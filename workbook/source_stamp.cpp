#include "workbook/source_stamp.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <algorithm>
#include <any>
#include <chrono>
#include <cstring>
#include <optional>
#include <set>
#include <system_error>

#include "platform/excel/memory/memory.h"
#include "workbook/failure.h"
#include "workbook/plain_file.h"
#include "workbook/save_transaction.h"

namespace quillary::workbook {

namespace fs = std::filesystem;

namespace {

std::uint64_t Mix(std::uint64_t h, std::uint64_t v) {
  h ^= v * 0x9E3779B97F4A7C15ULL;
  h = (h << 27) | (h >> 37);
  return h * 0xC2B2AE3D27D4EB4FULL + 0x165667B19E3779F9ULL;
}

// The path as it is compared: absolute, its links followed as far as they lead.
fs::path Compared(const fs::path& path) {
  std::error_code ec;
  fs::path p = fs::weakly_canonical(fs::absolute(path, ec), ec);
  return ec ? fs::absolute(path, ec).lexically_normal() : p;
}

// The path as it is compared when its last name is not followed: where a file stamped
// before a link took its name was.
fs::path Named(const fs::path& path) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(path, ec).lexically_normal();
  if (ec || !absolute.has_filename()) return Compared(path);
  return Compared(absolute.parent_path()) / absolute.filename();
}

// What the file system tells of a file's entry beside its bytes.
struct Entry {
  std::uintmax_t size = 0;
  std::int64_t changed = 0;  // the entry's time of change, in ns since the epoch; 0: not told
  std::uintmax_t device = 0, inode = 0;
  unsigned mode = 0;
};

// The entry of the regular file at `path`; nothing when there is none.
std::optional<Entry> EntryOf(const fs::path& path) {
#ifndef _WIN32
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return Entry{.size = static_cast<std::uintmax_t>(st.st_size),
               .changed = std::int64_t{st.st_ctim.tv_sec} * 1'000'000'000 + st.st_ctim.tv_nsec,
               .device = st.st_dev,
               .inode = st.st_ino,
               .mode = static_cast<unsigned>(st.st_mode & 07777)};
#else
  // Windows tells no entry time or file number through the standard library: the size and
  // the time of writing serve, and a file that differs in either is read again.
  std::error_code ec;
  if (!fs::is_regular_file(path, ec) || ec) return std::nullopt;
  const std::uintmax_t size = fs::file_size(path, ec);
  if (ec) return std::nullopt;
  return Entry{.size = size};
#endif
}

}  // namespace

ContentDigester::ContentDigester(std::uint64_t size) : h_(size) {}

void ContentDigester::Add(std::string_view piece) {
  std::size_t at = 0;
  if (held_ > 0) {
    at = std::min<std::size_t>(8 - held_, piece.size());
    std::memcpy(word_ + held_, piece.data(), at);
    held_ += at;
    if (held_ < 8) return;
    std::uint64_t w;
    std::memcpy(&w, word_, 8);
    h_ = Mix(h_, w);
    held_ = 0;
  }
  for (; at + 8 <= piece.size(); at += 8) {
    std::uint64_t w;
    std::memcpy(&w, piece.data() + at, 8);
    h_ = Mix(h_, w);
  }
  held_ = piece.size() - at;
  if (held_ > 0) std::memcpy(word_, piece.data() + at, held_);
}

std::uint64_t ContentDigester::Finish() const {
  std::uint64_t tail = 0;
  if (held_ > 0) std::memcpy(&tail, word_, held_);
  return Mix(h_, tail);
}

std::uint64_t ContentDigest(std::string_view data) {
  ContentDigester digest(data.size());
  digest.Add(data);
  return digest.Finish();
}

std::uint64_t ContentDigest(std::span<const std::string> pieces) {
  std::uint64_t size = 0;
  for (const std::string& piece : pieces) size += piece.size();
  ContentDigester digest(size);
  for (const std::string& piece : pieces) digest.Add(piece);
  return digest.Finish();
}

std::optional<std::uint64_t> FileDigest(const fs::path& path, std::uintmax_t size) {
  ContentDigester digest(size);
  std::uintmax_t got = 0;
  try {
    ReadPlainFilePieces(path, [&](std::string_view piece) {
      got += piece.size();
      if (got > size) throw Failure("longer than stamped");
      digest.Add(piece);
    });
  } catch (const Failure&) {
    return std::nullopt;
  }
  if (got != size) return std::nullopt;
  return digest.Finish();
}

FileStamp StampOf(const fs::path& path, std::string_view data) {
  return StampOf(path, data.size(), ContentDigest(data));
}

FileStamp StampOf(const fs::path& path, std::uintmax_t size, std::uint64_t digest) {
  FileStamp stamp{.path = Compared(path), .size = size, .digest = digest};
  const std::optional<Entry> entry = EntryOf(path);
  if (entry) stamp.mode = entry->mode;
  if (!entry || entry->size != size) return stamp;
  // A time this recent may not tell a change made now: another program writing the file
  // within the same tick of its clock leaves it as it was. Such a stamp is left without
  // a time, and its file is always read again.
  std::error_code ec;
  const fs::file_time_type changed = fs::last_write_time(path, ec);
  const std::int64_t now =
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  constexpr std::int64_t kRecent = 2'000'000'000;
  if (ec || fs::file_time_type::clock::now() - changed <= std::chrono::seconds(2) || now - entry->changed <= kRecent) {
    return stamp;
  }
  stamp.changed = changed;
  stamp.entryChanged = entry->changed;
  stamp.device = entry->device;
  stamp.inode = entry->inode;
  return stamp;
}

namespace {

// A name the user gave for the workbook, and where it led.
struct Place {
  fs::path name;  // as Named makes it
  fs::path led;   // the place its link led to; `name` itself when it was no link
  bool link = false;
};

// Where the link `name` leads, also when that is nowhere (a link to a file removed).
fs::path LedTo(const fs::path& name) {
  fs::path at = name;
  std::error_code ec;
  for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(at, ec)); ++hops) {
    const fs::path to = fs::read_symlink(at, ec);
    if (ec) break;
    at = to.is_absolute() ? to : at.parent_path() / to;
  }
  return Compared(at);
}

Place PlaceOf(const fs::path& path) {
  const fs::path name = Named(path);
  std::error_code ec;
  if (!fs::is_symlink(fs::symlink_status(name, ec))) return {name, name, false};
  return {name, LedTo(name), true};
}

// What a workbook keeps of where it came from.
struct Source {
  SourceFiles files;
  std::vector<Place> places;
};

Source* SourceHeld(xl::Workbook& book) {
  auto* memory = dynamic_cast<xl::memory::FileBook*>(&book);
  if (memory == nullptr) return nullptr;
  if (!memory->Source().has_value()) memory->Source() = Source{};
  return std::any_cast<Source>(&memory->Source());
}

// "a symbolic link to 'TARGET'", as the link at `name` reads.
std::string LinkTo(const fs::path& name) {
  std::error_code ec;
  const fs::path to = fs::read_symlink(name, ec);
  return "a symbolic link to " + (ec ? std::string("a place it does not tell") : QuotedPath(to));
}

[[noreturn]] void Changed(const fs::path& name, const std::string& how) {
  throw Failure("cannot save to " + QuotedPath(name) + ": it changed since it was loaded (" + how +
                "); nothing was written. Save to another name, or load it again");
}

}  // namespace

const SourceFiles& SourceOf(xl::Workbook& book) {
  static const SourceFiles kNone;
  const Source* held = SourceHeld(book);
  return held ? held->files : kNone;
}

void SetSource(xl::Workbook& book, SourceFiles files, std::span<const fs::path> named) {
  Source* held = SourceHeld(book);
  if (held == nullptr) return;
  held->files = std::move(files);
  held->places.clear();
  for (const fs::path& path : named) held->places.push_back(PlaceOf(path));
}

void RecordSaved(xl::Workbook& book, const SourceFiles& saved, const fs::path& named, const fs::path& folder) {
  Source* held = SourceHeld(book);
  if (held == nullptr) return;
  const fs::path within = folder.empty() ? fs::path() : Compared(folder);
  std::set<fs::path> written;
  for (const FileStamp& stamp : saved) written.insert(stamp.path);
  SourceFiles files;
  for (const FileStamp& stamp : held->files) {
    if (!within.empty() && stamp.path.parent_path() == within) continue;
    if (!written.contains(stamp.path)) files.push_back(stamp);
  }
  files.insert(files.end(), saved.begin(), saved.end());
  held->files = std::move(files);
  Place place = PlaceOf(named);
  std::erase_if(held->places, [&](const Place& p) { return p.name == place.name; });
  held->places.push_back(std::move(place));
}

fs::path WhereToSave(xl::Workbook& book, const fs::path& path) {
  const Place now = PlaceOf(path);
  const Source* held = SourceHeld(book);
  const Place* known = nullptr;
  for (const Place& p : held ? std::span<const Place>(held->places) : std::span<const Place>()) {
    if (p.name == now.name) known = &p;
  }
  std::error_code ec;
  if (!now.link) {
    if (known != nullptr && known->link && fs::exists(fs::symlink_status(now.name, ec))) {
      Changed(now.name, "it was a symbolic link to " + QuotedPath(known->led) + ", and is none now");
    }
    return now.name;
  }
  if (known != nullptr && known->link) {
    if (known->led == now.led) return now.led;
    Changed(now.name, "it led to " + QuotedPath(known->led) + ", and is " + LinkTo(now.name) + " now");
  }
  // A file the workbook read or wrote there, whose place a link took.
  const bool stamped = held != nullptr && std::any_of(held->files.begin(), held->files.end(),
                                                      [&](const FileStamp& s) { return s.path == now.name; });
  if (known != nullptr || stamped) Changed(now.name, LinkTo(now.name) + " took its place");
  RefuseLinkTarget(path);
  return now.name;
}

void RefuseLinkTarget(const fs::path& path) {
  const fs::path name = Named(path);
  std::error_code ec;
  if (!fs::is_symlink(fs::symlink_status(name, ec))) return;
  throw Failure("cannot save to " + QuotedPath(name) + ": it is " + LinkTo(name) +
                ", and a save writes through no link that the workbook was not loaded from; nothing was written. "
                "Save to another name");
}

std::optional<unsigned> SavedMode(xl::Workbook& book, const fs::path& path, bool folder) {
#ifdef _WIN32
  (void)book;
  (void)path;
  (void)folder;
  return std::nullopt;
#else
  struct stat there {};
  if (::stat(path.c_str(), &there) == 0) return static_cast<unsigned>(there.st_mode & 07777);
  const mode_t mask = ::umask(0);
  ::umask(mask);
  unsigned mode = (folder ? 0777U : 0666U) & ~static_cast<unsigned>(mask);
  for (const FileStamp& stamp : SourceOf(book)) {
    if (stamp.mode == 0) continue;
    if ((stamp.mode & 0040U) == 0) mode &= ~0070U;
    if ((stamp.mode & 0004U) == 0) mode &= ~0007U;
  }
  return mode;
#endif
}

std::string ChangedSinceLoaded(const fs::path& path) {
  return QuotedPath(path) +
         " changed since it was loaded (another program wrote it since); nothing was written. Save to another "
         "name, or load it again";
}

std::string ChangedSinceRead(xl::Workbook& book, const std::vector<fs::path>& replaced) {
  const SourceFiles& source = SourceOf(book);
  for (const fs::path& file : replaced) {
    if (source.empty()) break;
    const fs::path path = Compared(file);
    // A name that was a file when stamped and is now a link (even one that leads nowhere):
    // the link took its place.
    std::error_code linked;
    if (const fs::path named = Named(file); fs::is_symlink(fs::symlink_status(named, linked))) {
      for (const FileStamp& stamp : source) {
        if (stamp.path == named) return ChangedSinceLoaded(named);
      }
    }
    for (const FileStamp& stamp : source) {
      if (stamp.path != path) continue;
      const std::optional<Entry> entry = EntryOf(path);
      if (!entry) break;  // gone (or no longer a file): nothing of it is lost
      std::error_code ec;
      const fs::file_time_type changed = fs::last_write_time(path, ec);
      if (!ec && entry->size == stamp.size && changed == stamp.changed && entry->changed == stamp.entryChanged &&
          entry->device == stamp.device && entry->inode == stamp.inode) {
        break;
      }
      if (!ec && entry->size == stamp.size && FileDigest(path, stamp.size) == stamp.digest) break;
      return ChangedSinceLoaded(path);
    }
  }
  return {};
}

}  // namespace quillary::workbook
