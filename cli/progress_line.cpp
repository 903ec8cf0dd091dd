/*
 * Shows the component's status-bar text on a terminal stream as one line that rewrites itself. As
 * a streambuf placed in front of that stream, it erases the line before any other output passes
 * through. shown_ and last_ let Show and Clear skip writes that would change nothing.
 */
#include "cli/progress_line.h"

#include "platform/runtime/vba.h"

namespace quillary::cli {

namespace {

constexpr std::string_view kClear = "\r\x1b[K";
constexpr std::u16string_view kCtrlKey = u"Press the Ctrl key to Abort.";
constexpr std::string_view kCtrlC = "Ctrl-C stops the run.";

// The first `columns` characters of UTF-8 text (a character is one column here).
std::string_view Fitted(std::string_view text, std::size_t columns) {
  // Continuation bytes (10xxxxxx) are not counted, and the test runs before the increment. With
  // columns 3, "héllo" gives "hél": the second "l", at byte 4, would be the fourth character.
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (characters++ == columns) return text.substr(0, i);
  }
  return text;
}

}  // namespace

std::string ProgressText(TextView statusBar) {
  if (statusBar.ends_with(kCtrlKey)) {
    statusBar.remove_suffix(kCtrlKey.size());
    return ToUtf8(statusBar) + std::string(kCtrlC);
  }
  return ToUtf8(statusBar);
}

void ProgressLine::Show(const Variant& statusBar) {
  const std::string text = statusBar.IsText() ? ProgressText(statusBar.AsText()) : std::string();
  if (text.empty()) {
    Clear();
    return;
  }
  // The last column stays free: a line that fills the terminal's width would wrap.
  const std::string_view shown = Fitted(text, columns_ > 1 ? columns_ - 1 : 1);
  if (shown_ && shown == last_) return;
  last_ = shown;
  terminal_.sputn("\r", 1);
  terminal_.sputn(shown.data(), static_cast<std::streamsize>(shown.size()));
  // The carriage return already went first, so only the rest of kClear follows the text; it erases
  // what a longer earlier text left to its right.
  terminal_.sputn(kClear.data() + 1, static_cast<std::streamsize>(kClear.size() - 1));
  terminal_.pubsync();
  shown_ = true;
}

void ProgressLine::Clear() {
  if (!shown_) return;
  terminal_.sputn(kClear.data(), static_cast<std::streamsize>(kClear.size()));
  terminal_.pubsync();
  shown_ = false;
}

ProgressLine::int_type ProgressLine::overflow(int_type c) {
  // End of file is no character: nothing is written or cleared, and not_eof reports success.
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  Clear();
  return terminal_.sputc(traits_type::to_char_type(c));
}

std::streamsize ProgressLine::xsputn(const char* s, std::streamsize n) {
  if (n > 0) Clear();
  return terminal_.sputn(s, n);
}

int ProgressLine::sync() { return terminal_.pubsync(); }

}  // namespace quillary::cli
