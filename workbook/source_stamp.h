// What a workbook remembers of the files it was read from or last saved to, so that a
// save over them does not write over what another program put there since.
//
// Each file is stamped as it was read or written: its size, its times of last change (of
// its bytes and of its entry), the file it is on its device, and a digest of its bytes.
// A file whose size, times and identity are as stamped is taken as it was (a cheap look
// at it); one where any of them differs (a file put in its place that kept its size and
// time of writing does not keep the others), or whose times were too recent when stamped
// to tell a change made in the same instant, is read again, and it is the same only when
// its bytes give the same digest (a file touched but not changed). A name that was a file
// when stamped and is now a link has changed, whatever the link leads to.
//
// A workbook also remembers the names it was read from and saved to (the file or folder
// the user named, as given: a symbolic link stays a link), so that a save over one of
// them writes where it read, or nothing (WhereToSave).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/excel/excel.h"

namespace quillary::workbook {

struct FileStamp {
  std::filesystem::path path;  // absolute, as a save names the file it replaces
  std::uintmax_t size = 0;
  std::filesystem::file_time_type changed{};  // the epoch: to be read again at a save
  std::int64_t entryChanged = 0;              // the entry's time of change (st_ctim), in ns
  std::uintmax_t device = 0, inode = 0;
  std::uint64_t digest = 0;
  unsigned mode = 0;  // its permission bits (POSIX); 0: not told
};

using SourceFiles = std::vector<FileStamp>;

// A digest of `data`, eight bytes a step.
std::uint64_t ContentDigest(std::string_view data);
// The digest of the data given in pieces laid end to end.
std::uint64_t ContentDigest(std::span<const std::string> pieces);

// The same digest of data of a size told first, given a piece at a time.
class ContentDigester {
 public:
  explicit ContentDigester(std::uint64_t size);
  void Add(std::string_view piece);
  std::uint64_t Finish() const;

 private:
  std::uint64_t h_;
  char word_[8];  // the bytes of a word that an earlier piece began
  std::size_t held_ = 0;
};

// The digest of the file at `path`, read a piece at a time (never held whole), when it
// holds `size` bytes; nothing when it holds more or fewer, or cannot be read.
std::optional<std::uint64_t> FileDigest(const std::filesystem::path& path, std::uintmax_t size);

// The stamp of the file at `path` whose bytes `data` were just read from it or written
// to it: its size and time as they stand now. A file changed in between keeps a stamp
// whose digest is not that of its bytes, and so reads as changed.
FileStamp StampOf(const std::filesystem::path& path, std::string_view data);
// The same of a file of `size` bytes whose digest is `digest`.
FileStamp StampOf(const std::filesystem::path& path, std::uintmax_t size, std::uint64_t digest);

// The files `book` was read from or last saved to; empty for a workbook made otherwise.
const SourceFiles& SourceOf(xl::Workbook& book);
// `named`: the files or the folder the user named to read them from, as given.
void SetSource(xl::Workbook& book, SourceFiles files, std::span<const std::filesystem::path> named = {});
// After a save to `named` (a file or folder as the user gave it): the stamps of the
// files it wrote (`saved`) take the place of those of the same files; the stamps of the
// other files stay, so that a later save over a file the workbook was read from still
// finds what it was. `folder`, when the save wrote a workbook folder: the files in it
// the save did not write are no longer the workbook's.
void RecordSaved(xl::Workbook& book, const SourceFiles& saved, const std::filesystem::path& named,
                 const std::filesystem::path& folder = {});

// Where a save of `book` to `path` (a file or a folder, as the user gave it) writes,
// told before any link is followed: `path` made absolute, or, when it is a symbolic
// link that the workbook was read through (the user named the link for the workbook),
// the file or folder it led to then. Raises Failure, naming `path`, when a link took the
// place of what the workbook was read from or saved to, when the link it was read
// through leads elsewhere now, and when `path` is any other symbolic link: a save writes
// through no link the user did not name for the workbook.
std::filesystem::path WhereToSave(xl::Workbook& book, const std::filesystem::path& path);
// Raises that Failure for a `path` that is a symbolic link, for a save of a workbook that
// was not read from it.
void RefuseLinkTarget(const std::filesystem::path& path);

// The permission bits (POSIX) a save gives the file or folder it writes at `path`: those
// of the one it replaces there; for a new one, the usual ones (0666 for a file, 0777 for
// a folder, less the umask) less every bit of the group's, or of others', when they may
// not read one of the files the workbook was read from. So a save never makes what it
// writes readable by more people than what it replaces, or than the workbook's own
// files. Nothing where the system has no such bits (Windows).
std::optional<unsigned> SavedMode(xl::Workbook& book, const std::filesystem::path& path, bool folder = false);

// When one of `replaced` (the files a save is about to write over) is a file `book` was
// read from or last saved to and is no longer what it was then: why the save must not
// write over it, naming the file and saying that it changed since it was loaded; else
// "". A file that no longer exists is not refused: nothing of it is lost.
std::string ChangedSinceRead(xl::Workbook& book, const std::vector<std::filesystem::path>& replaced);
// That reason for the file at `path`.
std::string ChangedSinceLoaded(const std::filesystem::path& path);

}  // namespace quillary::workbook
