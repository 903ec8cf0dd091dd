// The component's progress at a terminal: what it writes on the status bar during a long
// run is shown on standard error as one line that rewrites itself. Whatever else is
// written to standard error first clears that line, so that a message never lands in the
// middle of it. Off a terminal nothing of the kind is shown.
#pragma once

#include <cstddef>
#include <streambuf>
#include <string>
#include <string_view>

#include "platform/runtime/value.h"

namespace quillary::cli {

class ProgressLine final : public std::streambuf {
 public:
  // Writes to `terminal`, whose lines hold `columns` characters.
  ProgressLine(std::streambuf& terminal, std::size_t columns) : terminal_(terminal), columns_(columns) {}

  // Shows what the status bar holds in place of the line shown: a text, or False
  // (nothing: the line is cleared).
  void Show(const Variant& statusBar);
  // Clears the line shown, if any.
  void Clear();

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  int sync() override;

 private:
  std::streambuf& terminal_;
  std::size_t columns_;
  bool shown_ = false;
  // The text shown.
  std::string last_;
};

// The text a progress line shows for a status bar's text: the component asks the user
// of the spreadsheet to press Ctrl to stop; at the terminal it is Ctrl-C.
std::string ProgressText(TextView statusBar);

}  // namespace quillary::cli
