// The arguments of a command read as GNU tools read them: "--name value" and
// "--name=value" alike, "--" ends the options (every argument after it is a word, even
// one that begins with "-"), "-" alone is a word (standard input), and any other
// argument that begins with "-" is an option, known or not.
#pragma once

#include <optional>
#include <span>
#include <string>

namespace quillary::cli {

class ArgumentReader {
 public:
  explicit ArgumentReader(std::span<const std::string> args) : args_(args) {}

  // Moves to the next argument; false after the last.
  bool Next();
  // Whether the argument is an option (else a word).
  bool IsOption() const { return option_; }
  // The option's name ("--sort", "-q"), or the word.
  const std::string& Name() const { return name_; }
  // Whether the option is `name`.
  bool Is(std::string_view name) const { return option_ && name_ == name; }
  // The option's value: what follows its "=", else the next argument. Raises Failure
  // when there is none.
  std::string Value();
  // Raises Failure when the option was given a value with "=".
  void NoValue() const;
  // The arguments after this one, as they are.
  std::span<const std::string> Rest() const { return args_.subspan(next_); }
  // Raises Failure: the option is none of the command's.
  [[noreturn]] void Unknown() const;

 private:
  std::span<const std::string> args_;
  std::size_t next_ = 0;
  bool optionsEnded_ = false;
  bool option_ = false;
  std::string name_;
  std::optional<std::string> inlineValue_;
};

// Whether the options before "--" ask for `name` ("--help", say).
bool AsksFor(std::span<const std::string> args, std::string_view name);

}  // namespace quillary::cli
