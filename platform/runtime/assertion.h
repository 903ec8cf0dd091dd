// QUILLARY_ASSERT(condition): a precondition or invariant that the code relies on and no
// input can break. In a build without NDEBUG (Debug, and the sanitizer build) a condition
// that does not hold reports the file, the line and the condition on standard error and
// aborts; with NDEBUG (Release) the condition is compiled but never evaluated, so that it
// costs nothing. Input from outside (files, scripts, the host) is checked with errors,
// never with this.
#pragma once

namespace quillary::assertion {

// Reports the failed condition and aborts.
[[noreturn]] void Failed(const char* file, int line, const char* condition);

}  // namespace quillary::assertion

#ifdef NDEBUG
#define QUILLARY_ASSERT(condition) static_cast<void>(sizeof(static_cast<bool>(condition)))
#else
#define QUILLARY_ASSERT(condition) \
  ((condition) ? static_cast<void>(0) : ::quillary::assertion::Failed(__FILE__, __LINE__, #condition))
#endif
