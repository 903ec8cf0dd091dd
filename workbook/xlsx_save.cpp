// Saving xlsx files: the package the workbook was loaded from (or a small empty one)
// with what the run changed written into it (xlsx_patch/), into a new file beside
// the target that then takes its place; and what a file holds that a save would lose.
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

#include "workbook/failure.h"
#include "workbook/file_kind.h"
#include "workbook/plain_file.h"
#include "workbook/source_stamp.h"
#include "workbook/xlsx.h"
#include "workbook/xlsx_package.h"
#include "workbook/xlsx_xml.h"
#include "workbook/xlsx_zip.h"

namespace quillary::workbook {

namespace fs = std::filesystem;
using namespace xlsx;

namespace {

std::string U8(TextView t) { return ToUtf8(t); }

std::string Attr(std::string_view tag, std::string_view name) {
  std::string key(" ");
  key.append(name).append("=\"");
  const std::size_t at = tag.find(key);
  if (at == std::string_view::npos) return {};
  const std::size_t from = at + key.size();
  return std::string(tag.substr(from, tag.find('"', from) - from));
}

// ----- what a save cannot write -----

// The text between `open` and the next `close` after it, from `from` on; "" without one.
std::string_view Between(std::string_view xml, std::string_view open, std::string_view close, std::size_t from = 0) {
  const std::size_t at = xml.find(open, from);
  if (at == std::string_view::npos) return {};
  const std::size_t end = xml.find(close, at);
  return xml.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
}

// The sheets of a package by part name ("xl/worksheets/sheet1.xml") with their names.
std::vector<std::pair<std::string, std::string>> SheetParts(const ZipArchive& zip) {
  const std::string book = zip.Read("xl/workbook.xml", false);
  const std::string rels = zip.Read("xl/_rels/workbook.xml.rels", false);
  std::vector<std::pair<std::string, std::string>> parts;
  for (std::size_t at = book.find("<sheet "); at != std::string::npos; at = book.find("<sheet ", at + 1)) {
    const std::string_view tag = Between(book, "<sheet ", ">", at);
    const std::string name = Attr(tag, "name");
    std::string id = Attr(tag, "r:id");
    if (id.empty()) id = Attr(tag, "id");
    const std::size_t idAt = rels.find(" Id=\"" + id + "\"");
    const std::size_t relAt = idAt == std::string::npos ? std::string::npos : rels.rfind("<Relationship ", idAt);
    std::string target =
        relAt == std::string::npos ? std::string() : Attr(Between(rels, "<Relationship ", ">", relAt), "Target");
    if (target.starts_with('/')) {
      target.erase(0, 1);
    } else if (!target.empty()) {
      target = "xl/" + target;
    }
    if (!target.empty()) parts.emplace_back(target, name);
  }
  return parts;
}

// What the xlsx package holds that this writer cannot write, each named for the user
// ("conditional formats (sheet 'Parts')"): a save over it would lose them.
std::vector<std::string> UnwrittenOf(const ZipArchive& zip) {
  std::vector<std::string> found;
  const auto partsUnder = [&](std::string_view folder) {
    return std::any_of(zip.Entries().begin(), zip.Entries().end(),
                       [&](const ZipEntry& e) { return e.name.starts_with(folder); });
  };
  const std::pair<const char*, const char*> packageParts[] = {
      {"xl/charts/", "charts"},
      {"xl/drawings/drawing", "pictures, shapes and charts (drawings)"},
      {"xl/tables/", "tables"},
      {"xl/pivotTables/", "pivot tables"},
      {"xl/vbaProject.bin", "macros"},
      {"xl/externalLinks/", "links to other workbooks"},
      {"xl/threadedComments/", "threaded comments"},
      {"xl/slicers/", "slicers"},
  };
  for (const auto& [folder, what] : packageParts) {
    if (partsUnder(folder)) found.emplace_back(what);
  }
  const std::string styles = zip.Read("xl/styles.xml", false);
  if (Between(styles, "<fills", "</fills>").find("theme=") != std::string_view::npos) {
    found.emplace_back("theme colours of fills");
  }
  const std::string_view fonts = Between(styles, "<fonts", "</fonts>");
  if (fonts.find("<i/>") != std::string_view::npos || fonts.find("<i val=\"1\"") != std::string_view::npos ||
      fonts.find("<strike") != std::string_view::npos) {
    found.emplace_back("italic and struck-through fonts");
  }
  // Each text found in a sheet part, unless it is an attribute whose value is the one
  // that changes nothing (programs write zoomScale="100" and outlineLevel="0").
  struct SheetElement {
    std::string_view text;
    const char* what;
    std::string_view plainValue;
  };
  const SheetElement sheetElements[] = {
      {"<pane ", "frozen or split panes", {}},
      {"<conditionalFormatting", "conditional formats", {}},
      {"<dataValidation ", "data validation", {}},
      {"<tabColor", "the tab colour", {}},
      {" outlineLevel=\"", "outline levels (grouped rows or columns)", "0"},
      {" zoomScale=\"", "the zoom", "100"},
      {"showGridLines=\"0\"", "hidden gridlines", {}},
      {"<x14:sparkline", "sparklines", {}},
  };
  const auto holds = [](std::string_view xml, const SheetElement& e) {
    for (std::size_t at = xml.find(e.text); at != std::string_view::npos; at = xml.find(e.text, at + 1)) {
      const std::size_t from = at + e.text.size();
      if (e.plainValue.empty() || xml.substr(from, xml.find('"', from) - from) != e.plainValue) return true;
    }
    return false;
  };
  for (const auto& [part, name] : SheetParts(zip)) {
    if (!zip.Has(part)) continue;
    const std::string xml = zip.Read(part);
    for (const SheetElement& e : sheetElements) {
      if (holds(xml, e)) found.push_back(std::string(e.what) + " (sheet '" + name + "')");
    }
  }
  return found;
}

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream data;
  data << in.rdbuf();
  return std::move(data).str();
}

std::string Listed(const std::vector<std::string>& things) {
  std::string list;
  for (const std::string& what : things) list += (list.empty() ? "" : "; ") + what;
  return list;
}

// What a file of these bytes is when it is no xlsx workbook ("a text file"); "" for one.
std::string NotAnXlsxWorkbook(std::string_view data) {
  switch (KindOfFile(data)) {
    case FileKind::kText: return "a text file";
    case FileKind::kUtf16Text: return "a text file in UTF-16";
    case FileKind::kOpenDocument: return "an OpenDocument file";
    case FileKind::kFlatOpenDocument: return "a flat OpenDocument file";
    case FileKind::kBinary: return "a binary file";
    case FileKind::kPackage: break;
  }
  if (!data.starts_with("PK")) return "an OLE compound file (an encrypted workbook or an old .xls workbook)";
  try {
    const ZipArchive zip(data);
    return zip.Has(BookPartOf(zip)) ? std::string() : std::string("a zip archive that holds no workbook");
  } catch (const Failure&) {
    return "a zip archive that cannot be read";
  }
}

// What the file system tells of a file that tells whether another program changed or
// replaced it: which file it is, its size and its time of last change.
struct Identity {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  std::int64_t changed = 0;  // its bytes' time of change, in ns
  bool operator==(const Identity&) const = default;
};

// The identity of what is at `path`, its link not followed; nothing when there is nothing.
std::optional<Identity> IdentityOf(const fs::path& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return std::nullopt;
  return Identity{st.st_dev, st.st_ino, st.st_size,
                  std::int64_t{st.st_mtim.tv_sec} * 1'000'000'000 + st.st_mtim.tv_nsec};
}

// Puts the new file `temp` in the place of `target`, where `looked` is what was there
// when it was looked at last (nothing: no file). Where the file system can exchange two
// names in one step, what is taken out of the place is compared with what was looked
// at: a file that another program wrote or put there since goes back, and Failure says
// so (`temp` then holds the new file); else `temp` holds the file taken out, to be
// removed. A target that another program made meanwhile is not replaced. Where the file
// system cannot tell so, the new file takes the place as a rename puts it there. When a
// failure leaves the other program's file at `temp`, `keep` is set.
void Replace(const fs::path& temp, const fs::path& target, const std::optional<Identity>& looked, bool& keep) {
  const std::string meanwhile = "another program ";
  if (looked) {
    if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
      if (IdentityOf(temp) == looked) return;
      if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) != 0 &&
          ::rename(temp.c_str(), target.c_str()) != 0) {
        keep = true;
        throw Failure(meanwhile + "wrote it while this save replaced it, and what it wrote cannot be put back: it is " +
                      QuotedPath(temp));
      }
      throw Failure(meanwhile + "wrote it while it was being saved; nothing was written. Load it again");
    }
    if (errno != ENOENT && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
      throw Failure(std::strerror(errno));
    }
  }
  if (!looked || errno == ENOENT) {
    if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return;
    if (errno == EEXIST) throw Failure(meanwhile + "made it while it was being saved; nothing was written");
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) throw Failure(std::strerror(errno));
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) throw Failure(std::strerror(errno));
}

// The start of the name of the file a save writes beside `target` before it takes its
// place (".NAME.saving-"; "XXXXXX.xlsx" follows): the target's name, cut to leave room
// for the rest within the longest name the folder takes, with a digest of the whole name
// after a cut one.
std::string SavingPrefix(const fs::path& target) {
  constexpr std::size_t kAdded = 1 + 8 + 6 + 5;  // ".", ".saving-", "XXXXXX", ".xlsx"
  const long longest = ::pathconf(target.parent_path().c_str(), _PC_NAME_MAX);
  const std::size_t limit = longest > 0 ? static_cast<std::size_t>(longest) : 255;
  std::string name = target.filename().string();
  if (name.size() + kAdded > limit) {
    char digest[10];
    std::snprintf(digest, sizeof digest, "~%08x", static_cast<unsigned>(ContentDigest(name)));
    std::size_t keep = limit > kAdded + 9 ? limit - kAdded - 9 : 0;
    // Not inside a character of several bytes.
    while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
    name = name.substr(0, keep) + digest;
  }
  return "." + name + ".saving-";
}

}  // namespace

void RefuseToLoseWhatTheFileHolds(const fs::path& target) {
  // A save replaces only an xlsx workbook (or an empty file, which holds nothing).
  std::string what = NotAPlainFile(target);
  std::error_code ec;
  if (what.empty() && fs::is_regular_file(target, ec) && fs::file_size(target, ec) > 0) {
    // Its first bytes tell what it is, but for a package, which is read whole.
    std::string start(64 * 1024, '\0');
    std::ifstream in(target, std::ios::binary);
    in.read(start.data(), static_cast<std::streamsize>(start.size()));
    start.resize(static_cast<std::size_t>(in.gcount()));
    what = NotAnXlsxWorkbook(start.starts_with("PK") ? ReadFile(target) : start);
  }
  if (!what.empty()) {
    throw Failure(
        "cannot save to '" + target.string() + "': it is " + what +
        ", not an xlsx workbook, and a save replaces no other file; nothing was written. Save to another name");
  }
  const std::vector<std::string> lost = UnwrittenIn(target);
  if (lost.empty()) return;
  throw Failure("cannot save over '" + target.string() + "': it holds what this program cannot write, which the save " +
                "would lose: " + Listed(lost) + ". Save to another name");
}

std::vector<std::string> UnwrittenIn(const fs::path& file) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return {};
  const std::string bytes = ReadFile(file);
  try {
    return UnwrittenOf(ZipArchive(bytes));
  } catch (const Failure&) {
    return {};  // not a package that anything could be kept of
  }
}

std::string UnwrittenNote(const fs::path& source, const fs::path& saved) {
  const std::vector<std::string> missing = UnwrittenIn(source);
  if (missing.empty()) return {};
  return std::string("'")
      .append(saved.string())
      .append("' lacks what '")
      .append(source.string())
      .append("' holds and this program cannot write (that file keeps it): ")
      .append(Listed(missing));
}

namespace {

// Where a save to `file` writes, told before a link is followed: a link the workbook was
// read through leads to the file it led to (the link stays a link), any other is
// refused; a folder, or a file in no folder, is refused too.
fs::path SaveTarget(xl::Workbook& book, const fs::path& file) {
  const fs::path target = WhereToSave(book, file);
  std::error_code ec;
  if (fs::is_symlink(fs::symlink_status(file, ec)) && !fs::exists(target, ec)) {
    throw Failure("cannot save to '" + file.string() + "': it is a link that leads to no file");
  }
  if (fs::is_directory(target, ec)) throw Failure("cannot save to '" + target.string() + "': it is a folder");
  if (!fs::is_directory(target.parent_path(), ec)) {
    throw Failure("cannot save to '" + target.string() + "': the folder '" + target.parent_path().string() +
                  "' does not exist");
  }
  return target;
}

// Why the file's sheets whose columns the run inserted or deleted no longer line up with
// what the file holds beside their cells (style records, tables, conditional formats,
// validation and chart references stay where they were); "" when there are none.
std::string ColumnsMovedWhy(xl::Workbook& book, const LoadedPackage* origin) {
  std::vector<std::string> moved;
  for (long i = 1; origin != nullptr && i <= book.Sheets().Count(); ++i) {
    const auto& sheet = dynamic_cast<const xl::memory::FileSheet&>(book.Sheets().Item(i));
    const bool fromFile = std::any_of(origin->sheets.begin(), origin->sheets.end(),
                                      [&](const LoadedSheet& l) { return l.sheet == &sheet; });
    if (fromFile && sheet.ColumnsMoved()) moved.push_back(std::string("'").append(U8(sheet.Name())).append("'"));
  }
  if (moved.empty()) return {};
  return "the columns of sheet " + Listed(moved) +
         " were inserted or deleted, and what the file holds of them beside their cells (style records, tables, "
         "conditional formats, data validation, chart references) would stay where it was";
}

// The package to write, in pieces, with what the run changed written into the one the
// workbook came from; what that cannot keep is said in `found`, or refuses a save over
// a file that holds it (a save to another name goes on).
std::vector<std::string> PackageToWrite(xl::Workbook& book, const fs::path& target, bool macros, Notes& found) {
  std::error_code ec;
  const bool over = fs::exists(target, ec);
  std::vector<std::string> lost;
  std::optional<std::vector<std::string>> patched;
  try {
    patched = PatchedPackage(book, macros, found, lost, /*evenLosing=*/!over);
  } catch (const Failure& f) {
    throw Failure("cannot save to '" + target.string() + "': " + f.what());
  }
  if (!patched) {
    throw Failure("cannot save over '" + target.string() +
                  "': the run changed cells or columns whose part, written again, would lose what the file holds "
                  "beside them: " +
                  Listed(lost) + ". Save to another name");
  }
  if (!lost.empty()) {
    found.push_back("it lacks what the workbook's file holds beside the cells or columns the run changed: " +
                    Listed(lost));
  }
  return std::move(*patched);
}

// Removes what a save that was killed left beside the target; the file of a save under
// way in another process is locked by it and stays.
void RemoveStaleSaves(const fs::path& target) {
  std::error_code ec;
  const std::string stale = SavingPrefix(target);
  for (const auto& entry : fs::directory_iterator(target.parent_path(), ec)) {
    const std::string name = entry.path().filename().string();
    if (!name.starts_with(stale) || name.size() != stale.size() + 6 + 5 || !name.ends_with(".xlsx")) continue;
    const int other = ::open(entry.path().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (other >= 0 && ::flock(other, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
      ::close(other);
      continue;
    }
    fs::remove(entry.path(), ec);
    if (other >= 0) ::close(other);
  }
}

// Writes `pieces` into the locked file `fd` at `temp` and puts it in the target's place,
// checking once more, as late as it can be, that the target is as the workbook last saw
// it; the workbook then records the new file as the one it was saved to. `keep` is set
// when a failure leaves another program's file at `temp`.
void WriteAndReplace(xl::Workbook& book, const fs::path& file, const fs::path& target, int fd, const fs::path& temp,
                     const std::vector<std::string>& pieces, bool& keep) {
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    for (const std::string& piece : pieces) out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
    out.close();
    if (!out) throw Failure(std::string("cannot write the file: ") + std::strerror(errno));
  }
  // mkstemps makes the file private: the saved workbook keeps the permissions of the
  // file it replaces, or gets those of a new file that the workbook's own allow.
  if (const std::optional<unsigned> mode = SavedMode(book, target)) ::fchmod(fd, static_cast<mode_t>(*mode));
  // On the disk before it takes the target's place, so that a crash leaves the old
  // file or the new one, never an empty one.
  if (::fsync(fd) != 0) throw Failure(std::string("cannot write the file: ") + std::strerror(errno));
  // What the file holds once saved: the next save over it checks it against this.
  std::uintmax_t size = 0;
  for (const std::string& piece : pieces) size += piece.size();
  const std::uint64_t digest = ContentDigest(pieces);
  // Making the package took time. What is there now is what the new file replaces; a
  // write of another program after this look is seen as the file takes its place.
  if (std::string why = ChangedSinceRead(book, {target}); !why.empty()) throw Failure(why);
  const std::optional<Identity> looked = IdentityOf(target);
  SaveStepReached(SaveStep::kReplacing);
  Replace(temp, target, looked, keep);
  std::error_code ec;
  fs::remove(temp, ec);  // the file taken out of its place, if any
  RecordSaved(book, {StampOf(target, size, digest)}, file);
  const int folder = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
}

}  // namespace

void SaveXlsx(xl::Workbook& book, const fs::path& file, Notes& notes) {
  const fs::path target = SaveTarget(book, file);
  // One save at a time writes into the folder, from its first look at the file to the
  // new file in its place: a second save of the file waits, then finds it changed.
  const FolderLock lock(target.parent_path(), FolderLock::Use::kSave);
  SaveStepReached(SaveStep::kLocked);
  // The file the workbook was read from (or last saved to) is written over only as it was
  // then: what another program wrote there since is not lost.
  if (std::string why = ChangedSinceRead(book, {target}); !why.empty()) {
    throw Failure("cannot save to '" + target.string() + "': " + why);
  }
  // The package the workbook came from, with what the run changed written into it.
  const LoadedPackage* origin = OriginOf(book);
  std::error_code ec;
  const std::string movedWhy = ColumnsMovedWhy(book, origin);
  if (!movedWhy.empty() && fs::exists(target, ec)) {
    throw Failure("cannot save over '" + target.string() + "': " + movedWhy + ". Save to another name");
  }
  // A file there that the workbook was not loaded from (or that changed since) holds
  // what the workbook does not: it is not written over when it holds what would be lost.
  if (fs::exists(target, ec) &&
      (origin == nullptr || FileDigest(target, origin->size) != std::optional(origin->digest))) {
    RefuseToLoseWhatTheFileHolds(target);
  }
  Notes found;
  if (!movedWhy.empty()) found.push_back(movedWhy + ": check them in the saved file");
  // The name says the kind of file: an .xlsm keeps the macros the workbook was loaded
  // with, a .xlsx holds none.
  const std::vector<std::string> pieces = PackageToWrite(book, target, IsXlsmPath(target), found);
  RemoveStaleSaves(target);
  std::string pattern = (target.parent_path() / (SavingPrefix(target) + "XXXXXX.xlsx")).string();
  const int fd = ::mkstemps(pattern.data(), 5);
  if (fd < 0) {
    throw Failure("cannot save to '" + target.string() + "': cannot make a file beside it: " + std::strerror(errno));
  }
  // Held until the file has taken the target's place or is removed.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } held{fd};
  while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
  }
  const fs::path temp = pattern;
  bool keep = false;  // `temp` holds another program's file
  try {
    WriteAndReplace(book, file, target, fd, temp, pieces, keep);
    for (std::string& n : found) notes.push_back(std::string("'").append(target.string()).append("': ").append(n));
  } catch (const Failure& f) {
    if (!keep) fs::remove(temp, ec);
    throw Failure("cannot save to '" + target.string() + "': " + f.what());
  } catch (...) {
    if (!keep) fs::remove(temp, ec);
    throw;
  }
}

}  // namespace quillary::workbook
