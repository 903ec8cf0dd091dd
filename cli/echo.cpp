/*
 * Wraps each stream's buffer so that an announced echo line is held until the first write reaches
 * that buffer, and is then written ahead of that write. Begin announces the line on both buffers,
 * and End replaces it with an empty one, which WritePending passes over. A print command's echo is
 * written on standard output at once.
 */
#include "cli/echo.h"

#include "cli/script.h"
#include "workbook/words.h"

namespace quillary::cli {

std::string EchoLine(const Command& command) {
  std::string line(kEchoMarker);
  for (std::size_t i = 0; i < command.words.size(); ++i) {
    if (i > 0) line += ' ';
    line += workbook::QuoteWord(command.words[i]);
  }
  return line + "\n";
}

CommandEcho::CommandEcho(std::ostream& out, std::ostream& err)
    : outBuffer_(*out.rdbuf()), errBuffer_(*err.rdbuf()), out_(&outBuffer_), err_(&errBuffer_) {}

void CommandEcho::Begin(const Command& command, bool prints) {
  std::string line = EchoLine(command);
  outBuffer_.Announce(line);
  errBuffer_.Announce(std::move(line));
  if (prints) outBuffer_.WritePending();
}

void CommandEcho::End() {
  // An echo still pending here is dropped, so a command that wrote nothing to a stream leaves no
  // line there.
  outBuffer_.Announce("");
  errBuffer_.Announce("");
}

CommandEcho::Buffer::int_type CommandEcho::Buffer::overflow(int_type c) {
  // A flush request (eof) is no character: it succeeds without writing, so the pending echo stays
  // held.
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  const char ch = traits_type::to_char_type(c);
  return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
}

void CommandEcho::Buffer::WritePending() {
  if (pending_.empty()) return;
  // After "abc" with no line end, the echo goes out as "\n> ...", so it starts on a line of its
  // own.
  if (midLine_) pending_.insert(pending_.begin(), '\n');
  target_.sputn(pending_.data(), static_cast<std::streamsize>(pending_.size()));
  pending_.clear();
  midLine_ = false;
}

std::streamsize CommandEcho::Buffer::xsputn(const char* s, std::streamsize n) {
  if (n <= 0) return 0;
  WritePending();
  const std::streamsize written = target_.sputn(s, n);
  // midLine_ follows the last byte actually written; a write of nothing leaves it as it was.
  if (written > 0) midLine_ = s[written - 1] != '\n';
  return written;
}

}  // namespace quillary::cli
