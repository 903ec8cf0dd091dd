/*
 * Reads files whose path must name a regular file, through PlainFile. PlainFile opens the path
 * once, refuses anything that is not a plain file, then hands out bytes a block at a time.
 * ReadPlainFile gathers the whole file and ReadPlainFilePieces passes each block on. NotAPlainFile
 * names what a path holds, for messages. ReadScriptFile skips these checks, so that pipes can be
 * read.
 */
#include "workbook/plain_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "workbook/failure.h"
#include "workbook/save_transaction.h"

namespace quillary::workbook {

namespace fs = std::filesystem;

namespace {

// Where the bytes of a plain file come from, the checks of ReadPlainFile made.
class PlainFile {
 public:
  PlainFile(const fs::path& path, Links links) : path_(path) {
#ifdef _WIN32
    std::error_code ec;
    const auto status = links == Links::kFollow ? fs::status(path, ec) : fs::symlink_status(path, ec);
    if (!fs::exists(status)) throw Failure(QuotedPath(path) + " does not exist");
    if (fs::is_directory(status)) throw Failure(QuotedPath(path) + " is a folder, not a file");
    if (!fs::is_regular_file(status)) throw Failure(QuotedPath(path) + " is not a plain file");
    in_.open(path, std::ios::binary);
    if (!in_) throw Failure("cannot read " + QuotedPath(path));
    size_ = static_cast<std::size_t>(fs::file_size(path, ec));
#else
    // O_NONBLOCK makes opening a FIFO return at once instead of waiting for a writer; fstat then
    // refuses it. With kRefuse, O_NOFOLLOW makes a symbolic link as the last component fail with
    // ELOOP.
    const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | (links == Links::kRefuse ? O_NOFOLLOW : 0);
    fd_ = ::open(path.c_str(), flags);
    if (fd_ < 0) {
      if (errno == ENOENT) throw Failure(QuotedPath(path) + " does not exist");
      // ELOOP means a symbolic link only under kRefuse; when links are followed it is a loop of
      // links, and it gets the general message.
      if (errno == ELOOP && links == Links::kRefuse) throw Failure(QuotedPath(path) + " is a symbolic link");
      throw Failure("cannot read " + QuotedPath(path) + ": " + std::strerror(errno));
    }
    struct stat st {};
    if (::fstat(fd_, &st) != 0) Fail();
    if (S_ISDIR(st.st_mode)) throw Failure(QuotedPath(path) + " is a folder, not a file");
    if (S_ISFIFO(st.st_mode)) throw Failure(QuotedPath(path) + " is a FIFO, not a file");
    if (!S_ISREG(st.st_mode)) throw Failure(QuotedPath(path) + " is not a plain file");
    // The type is checked on the open descriptor, so the file that is checked is the one that is
    // read. The size is only what the file held at this moment.
    size_ = static_cast<std::size_t>(st.st_size);
#endif
  }
  ~PlainFile() {
#ifndef _WIN32
    if (fd_ >= 0) ::close(fd_);
#endif
  }
  PlainFile(const PlainFile&) = delete;
  PlainFile& operator=(const PlainFile&) = delete;

  // Its size when it was opened.
  std::size_t Size() const { return size_; }
  // Up to `room` bytes into `to`: how many (0 at its end).
  std::size_t Read(char* to, std::size_t room) {
#ifdef _WIN32
    in_.read(to, static_cast<std::streamsize>(room));
    if (in_.bad()) throw Failure("cannot read " + QuotedPath(path_));
    return static_cast<std::size_t>(in_.gcount());
#else
    // An interrupted read is tried again; any other error throws with errno's text. A return of 0
    // means the end.
    for (;;) {
      const ssize_t n = ::read(fd_, to, room);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) Fail();
      return static_cast<std::size_t>(n);
    }
#endif
  }

 private:
  [[noreturn]] void Fail() const { throw Failure("cannot read " + QuotedPath(path_) + ": " + std::strerror(errno)); }

  fs::path path_;
  std::size_t size_ = 0;
#ifdef _WIN32
  std::ifstream in_;
#else
  int fd_ = -1;
#endif
};

}  // namespace

std::string ReadPlainFile(const fs::path& path, Links links) {
  PlainFile file(path, links);
  // One byte more than the file holds, so that the read that finds its end needs no
  // more room.
  std::string data(file.Size() + 1, '\0');
  std::size_t got = 0;
  for (;;) {
    // A file that grew after it was opened fills the buffer, which then grows by 64 KiB at a time.
    // Traced: size 10 gives a buffer of 11; the first read gets 10, the next gets 0, and resize
    // leaves 10 bytes.
    if (got == data.size()) data.resize(data.size() + 65536);
    const std::size_t n = file.Read(data.data() + got, data.size() - got);
    if (n == 0) break;
    got += n;
  }
  data.resize(got);
  return data;
}

void ReadPlainFilePieces(const fs::path& path, const std::function<void(std::string_view)>& use, Links links) {
  PlainFile file(path, links);
  // A piece is the file's size plus one, at most 1 MiB, so a small file comes in one piece. `use`
  // must not keep its view, because the next read writes over it.
  std::string piece(std::min<std::size_t>(file.Size() + 1, std::size_t{1} << 20), '\0');
  for (;;) {
    const std::size_t n = file.Read(piece.data(), piece.size());
    if (n == 0) break;
    use(std::string_view(piece.data(), n));
  }
}

// Links are followed and errors are ignored: a failed status gives none or not_found, and so "".
std::string NotAPlainFile(const fs::path& path) {
  std::error_code ec;
  switch (fs::status(path, ec).type()) {
    case fs::file_type::directory: return "a folder";
    case fs::file_type::fifo: return "a pipe (FIFO)";
    case fs::file_type::socket: return "a socket";
    case fs::file_type::block:
    case fs::file_type::character: return "a device";
    case fs::file_type::regular:
    case fs::file_type::not_found:
    case fs::file_type::none: return {};
    default: return "a special file";
  }
}

// Only folders are refused (any error from the check counts as not a folder), so a pipe or device
// is read through to its end.
std::string ReadScriptFile(const fs::path& path) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) throw Failure(QuotedPath(path) + " is a folder, not a script");
  std::ifstream file(path, std::ios::binary);
  if (!file) throw Failure("cannot read the script " + QuotedPath(path));
  std::ostringstream text;
  text << file.rdbuf();
  return std::move(text).str();
}

}  // namespace quillary::workbook
