#include "cli/interrupt.h"

#include <csignal>

#ifndef _WIN32
#include <signal.h>
#endif

namespace quillary::cli {

namespace {

std::atomic<bool>* flag = nullptr;

static_assert(std::atomic<bool>::is_always_lock_free, "a signal handler may only touch a lock-free flag");

extern "C" void OnInterrupt(int) {
  if (flag != nullptr) flag->store(true);
}

}  // namespace

void CatchInterrupts(std::atomic<bool>& requested) {
  flag = &requested;
#ifdef _WIN32
  // The C run-time puts the default handling back before it calls the handler.
  std::signal(SIGINT, OnInterrupt);
#else
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  // Not restarted: a prompt waiting for a line gives up. Reset: the second Ctrl-C ends
  // the program.
  action.sa_flags = SA_RESETHAND;
  sigaction(SIGINT, &action, nullptr);
#endif
}

}  // namespace quillary::cli
