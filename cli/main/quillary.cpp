// The `quillary` program: see `quillary --help`.
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/interrupt.h"
#include "cli/program.h"
#include "platform/runtime/parallel.h"
#include "platform/runtime/prefault.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

#include "cli/through_com/through_com.h"
#else
#include <sys/ioctl.h>
#endif

namespace {

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
// A run over a million Items touches a few hundred megabytes of fresh memory, and here a
// page fault costs more than the work done on the page: the heap is to be backed by
// transparent huge pages, one fault for 2 MiB instead of one for 4 KiB. glibc takes that
// setting only from the environment the program starts with, so the program starts once
// more with it added (once: the second start finds it there). When it cannot, it goes on
// as it is, with the environment it had.
//
// The heap also gives back what is free at its top beyond 8 MiB (unless the environment
// says otherwise): left to itself, glibc keeps up to twice the largest block it has
// mapped and freed, some 8 MB more at the peak of a run over a million Items.
void StartWithHugePageHeap(char** argv) {
  constexpr std::string_view kName = "GLIBC_TUNABLES";
  constexpr std::string_view kHugePages = "glibc.malloc.hugetlb";
  constexpr std::string_view kTrim = "glibc.malloc.trim_threshold";
  const char* current = std::getenv(kName.data());
  const std::string before = current == nullptr ? std::string() : std::string(current);
  if (before.find(kHugePages) != std::string::npos) return;
  std::string value = before;
  if (!value.empty()) value.append(":");
  value.append(kHugePages).append("=1");
  if (before.find(kTrim) == std::string::npos) value.append(":").append(kTrim).append("=8388608");
  if (::setenv(kName.data(), value.c_str(), 1) != 0) return;
  ::execv("/proc/self/exe", argv);
  if (current == nullptr) {
    ::unsetenv(kName.data());
  } else {
    ::setenv(kName.data(), before.c_str(), 1);
  }
}
#endif

}  // namespace

int main(int argc, char** argv) {
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
  StartWithHugePageHeap(argv);
#endif
  if (!quillary::parallel::ProcessThreadBound().understood) {
    std::cerr << "quillary: note: " << quillary::parallel::kThreadsVariable << "="
              << std::getenv(quillary::parallel::kThreadsVariable)
              << " is no number of threads (1 or more; 0 or empty: no bound); it is ignored\n";
  }
  // A helper thread faults fresh memory in ahead of the lists that fill it.
  quillary::prefault::Enable();
  const std::vector<std::string> args(argv + 1, argv + argc);
  quillary::cli::ProgramIo io{
      std::cin, std::cout, std::cerr, ::isatty(STDIN_FILENO) == 1, true, ::isatty(STDERR_FILENO) == 1};
  // Ctrl-C stops the run through the break key the component polls.
  static std::atomic<bool> interrupted{false};
  quillary::cli::CatchInterrupts(interrupted);
  io.interrupt = &interrupted;
#ifndef _WIN32
  if (winsize size{}; io.errIsTerminal && ::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
    io.errColumns = size.ws_col;
  }
#endif
#ifdef _WIN32
  // Lines end as they do in scripts and workbook files: no carriage returns are added.
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  io.throughCom = quillary::cli::ConnectThroughCom;
#endif
  return quillary::cli::RunProgram(args, io);
}
