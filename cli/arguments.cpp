/*
 * Walks a command's arguments one at a time. Next splits "--name=value" into a name and an inline
 * value, and it treats only the first "--" as the end of options, so a later "--" is a word.
 * Value, NoValue and Unknown then act on the argument that Next last moved to, so each of them
 * must follow a call of Next.
 */
#include "cli/arguments.h"

#include <algorithm>

#include "workbook/failure.h"
#include "workbook/words.h"

namespace quillary::cli {

bool ArgumentReader::Next() {
  // Cleared first, so that the inline value of the previous option is never taken as this one's.
  inlineValue_.reset();
  option_ = false;
  while (next_ < args_.size()) {
    const std::string& a = args_[next_++];
    if (!optionsEnded_ && a == "--") {
      optionsEnded_ = true;
      continue;
    }
    // A lone "-" is one character long, so it stays a word; after "--" every argument is a word.
    option_ = !optionsEnded_ && a.size() > 1 && a.front() == '-';
    name_ = a;
    // Only long options split at "=": "-q=x" keeps the whole text as its name.
    if (option_ && a.starts_with("--")) {
      if (const auto eq = a.find('='); eq != std::string::npos) {
        name_ = a.substr(0, eq);
        inlineValue_ = a.substr(eq + 1);
      }
    }
    return true;
  }
  return false;
}

std::string ArgumentReader::Value() {
  if (inlineValue_) return *inlineValue_;
  // The next argument is taken even when it begins with "-", and next_ moves past it so that Next
  // does not read it again.
  if (next_ >= args_.size()) throw workbook::Failure(name_ + " needs a value");
  return args_[next_++];
}

void ArgumentReader::NoValue() const {
  if (inlineValue_) throw workbook::Failure(name_ + " takes no value, not " + workbook::Quoted(*inlineValue_));
}

void ArgumentReader::Unknown() const { throw workbook::Failure("unknown option " + workbook::Quoted(name_)); }

bool AsksFor(std::span<const std::string> args, std::string_view name) {
  // With no "--", every argument is searched; each comparison is with a whole argument, so
  // "--help=x" does not count as "--help".
  const auto end = std::find(args.begin(), args.end(), "--");
  return std::find(args.begin(), end, name) != end;
}

}  // namespace quillary::cli
