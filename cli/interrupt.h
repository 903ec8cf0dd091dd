// Ctrl-C at the terminal: the person's request to stop the run. The program does not
// end at once; the request running is stopped through the break key the component
// polls (answers.h), and nothing after it runs. A second Ctrl-C ends the program at
// once, as it would have without this handler.
#pragma once

#include <atomic>

namespace quillary::cli {

// Makes Ctrl-C (SIGINT) set `requested` the first time, and end the program the second
// time. A read of standard input that Ctrl-C interrupts fails rather than waiting on.
void CatchInterrupts(std::atomic<bool>& requested);

}  // namespace quillary::cli
