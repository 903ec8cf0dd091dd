// Reading files: a workbook's, which must be a plain file (a folder, a FIFO or a device
// is refused before anything is read, and opening a FIFO does not wait for a writer), and
// a script.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace quillary::workbook {

enum class Links { kFollow, kRefuse };

// The whole file. Raises Failure naming the path when it does not exist, is not a plain
// file (or, with Links::kRefuse, is a symbolic link), or cannot be read.
std::string ReadPlainFile(const std::filesystem::path& path, Links links = Links::kFollow);
// The same a piece at a time: `use(piece)` with each piece read (its memory used again
// for the next), for files too large to hold whole.
void ReadPlainFilePieces(const std::filesystem::path& path, const std::function<void(std::string_view)>& use,
                         Links links = Links::kFollow);

// What is at `path` when it is neither a plain file nor missing, its links followed:
// "a folder", "a pipe (FIFO)", "a socket", "a device"; "" for a plain file or nothing.
std::string NotAPlainFile(const std::filesystem::path& path);

// A script's text: a file or anything read through like one (a pipe: "run <(...)"), but
// not a folder. Raises Failure naming the path.
std::string ReadScriptFile(const std::filesystem::path& path);

}  // namespace quillary::workbook
