/*
 * Backs QUILLARY_ASSERT: prints where and what failed to standard error, then aborts.
 */
#include "platform/runtime/assertion.h"

#include <cstdio>
#include <cstdlib>

namespace quillary::assertion {

void Failed(const char* file, int line, const char* condition) {
  std::fprintf(stderr, "%s:%d: assertion failed: %s\n", file, line, condition);
  // The report is flushed first, since abort need not flush open streams.
  std::fflush(stderr);
  std::abort();
}

}  // namespace quillary::assertion
