// The commands of a script shown beside what they write (`quillary run --echo`): on
// standard output and on standard error alike, the line "> COMMAND" goes before the
// first thing a command writes to that stream, so that a reader of either stream sees
// which command wrote which lines. A command that writes nothing to a stream is not
// shown there, except a print command on standard output, which is shown even when it
// prints nothing (an empty list), so that each print is paired with what it printed.
// What is written is not changed, but an echo that would begin in the middle of a line
// begins on a line of its own.
#pragma once

#include <iosfwd>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

namespace quillary::cli {

struct Command;

// The marker that begins an echoed command's line.
inline constexpr std::string_view kEchoMarker = "> ";

// The line that shows a command: the marker, then its words as a script would hold them
// (quoted where they must be), after the script's arguments were put in.
std::string EchoLine(const Command& command);

class CommandEcho {
 public:
  // Writes through to `out` and `err`, which must outlive this.
  CommandEcho(std::ostream& out, std::ostream& err);
  CommandEcho(const CommandEcho&) = delete;
  CommandEcho& operator=(const CommandEcho&) = delete;

  // The streams to write to in place of `out` and `err`.
  std::ostream& Out() { return out_; }
  std::ostream& Err() { return err_; }

  // The command about to run: shown on each stream before the first thing written to
  // it; with `prints` (a print command) on standard output at once.
  void Begin(const Command& command, bool prints);
  // What is written from now on belongs to no command.
  void End();

 private:
  class Buffer final : public std::streambuf {
   public:
    explicit Buffer(std::streambuf& target) : target_(target) {}
    void Announce(std::string line) { pending_ = std::move(line); }
    // Writes the echo announced, if any, now.
    void WritePending();

   protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override { return target_.pubsync(); }

   private:
    std::streambuf& target_;
    std::string pending_;   // the echo not written yet
    bool midLine_ = false;  // what was written last does not end a line
  };

  Buffer outBuffer_, errBuffer_;
  std::ostream out_, err_;
};

}  // namespace quillary::cli
