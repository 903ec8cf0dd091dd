#include "platform/runtime/prefault.h"

#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <new>
#include <thread>

#include "platform/runtime/parallel.h"
#endif

namespace quillary::prefault {

#ifdef __linux__
namespace {

#ifdef MADV_POPULATE_WRITE
constexpr int kPopulateWrite = MADV_POPULATE_WRITE;
#else
constexpr int kPopulateWrite = 23;  // the kernel's value, for system headers older than it
#endif

using Address = std::uintptr_t;

struct Stretch {
  Address begin, end;
  Toward toward;
};

// The helper thread and what it is asked. It takes one piece of the first stretch, then
// puts the stretch's rest last, so that stretches asked side by side go on side by side.
class Helper {
 public:
  void Enable() {
    const std::lock_guard<std::mutex> lock(m_);
    if (thread_.joinable() || ended_) return;
    // Stopped at exit: static objects that still free memory then find it stopped.
    if (std::atexit(StopAtExit) != 0) return;
    if (!parallel::detail::TryStart(thread_, [this] { Run(); })) return;
    running_ = true;
    started_.store(true, std::memory_order_release);
  }

  bool Running() const { return running_.load(std::memory_order_relaxed); }

  void Ahead(Address begin, Address end, Toward toward) {
    const Address page = PageBytes();
    begin &= ~(page - 1);
    end = (end + page - 1) & ~(page - 1);
    if (begin >= end || !Running()) return;
    {
      const std::lock_guard<std::mutex> lock(m_);
      if (!running_) return;
      asked_.push_back({begin, end, toward});
    }
    asked_changed_.notify_one();
  }

  void Forget(Address begin, Address end) {
    if (!started_.load(std::memory_order_acquire)) return;
    std::unique_lock<std::mutex> lock(m_);
    std::erase_if(asked_, [&](const Stretch& s) { return s.begin < end && begin < s.end; });
    left_.wait(lock, [&] { return !(busyBegin_ < end && begin < busyEnd_); });
  }

  void Settle() {
    std::unique_lock<std::mutex> lock(m_);
    left_.wait(lock, [&] { return asked_.empty() && busyBegin_ == busyEnd_; });
  }

  static void StopAtExit() { TheHelper().Stop(); }

  static Helper& TheHelper() {
    // Never destroyed: memory freed after the helper stopped (by objects destroyed at
    // exit) still finds it.
    alignas(Helper) static unsigned char storage[sizeof(Helper)];
    static Helper* helper = new (storage) Helper();
    return *helper;
  }

 private:
  static Address PageBytes() {
    static const auto bytes = static_cast<Address>(::sysconf(_SC_PAGESIZE));
    return bytes;
  }

  void Stop() {
    {
      const std::lock_guard<std::mutex> lock(m_);
      ended_ = true;
      running_ = false;
      asked_.clear();
    }
    asked_changed_.notify_all();
    if (thread_.joinable()) thread_.join();
    left_.notify_all();
  }

  void Run() {
    std::unique_lock<std::mutex> lock(m_);
    for (;;) {
      asked_changed_.wait(lock, [&] { return ended_ || !asked_.empty(); });
      if (ended_) return;
      Stretch s = asked_.front();
      asked_.pop_front();
      // One piece: up to the next huge-page boundary the way it goes.
      Address begin = s.begin, end = s.end;
      if (s.toward == Toward::kEnd) {
        end = std::min(s.end, (s.begin & ~Address{kPieceBytes - 1}) + kPieceBytes);
        s.begin = end;
      } else {
        begin = std::max(s.begin, (s.end - 1) & ~Address{kPieceBytes - 1});
        s.end = begin;
      }
      if (s.begin < s.end) asked_.push_back(s);
      busyBegin_ = begin;
      busyEnd_ = end;
      lock.unlock();
      const int done = ::madvise(reinterpret_cast<void*>(begin), end - begin, kPopulateWrite);
      const int error = done == 0 ? 0 : errno;
      lock.lock();
      busyBegin_ = busyEnd_ = 0;
      left_.notify_all();
      // A system without the call says so at once; a stretch unmapped early (ENOMEM) or
      // short of memory is only left as it is.
      if (error == EINVAL) {
        running_ = false;
        asked_.clear();
        left_.notify_all();
        asked_changed_.wait(lock, [&] { return ended_; });
        return;
      }
    }
  }

  std::mutex m_;
  std::condition_variable asked_changed_;  // a stretch was asked, or the helper is to end
  std::condition_variable left_;           // the helper left a piece
  std::deque<Stretch> asked_;
  Address busyBegin_ = 0, busyEnd_ = 0;  // the piece being faulted in
  std::atomic<bool> running_{false};
  std::atomic<bool> started_{false};  // the thread was started (it may have ended since)
  bool ended_ = false;
  std::thread thread_;
};

}  // namespace

void Enable() { Helper::TheHelper().Enable(); }
bool Enabled() { return Helper::TheHelper().Running(); }
void Ahead(void* begin, std::size_t bytes, Toward toward) {
  const auto b = reinterpret_cast<Address>(begin);
  Helper::TheHelper().Ahead(b, b + bytes, toward);
}
void Forget(const void* begin, std::size_t bytes) {
  const auto b = reinterpret_cast<Address>(begin);
  Helper::TheHelper().Forget(b, b + bytes);
}
void Settle() { Helper::TheHelper().Settle(); }
#else
// Elsewhere every page is faulted in by its first writer.
void Enable() {}
bool Enabled() { return false; }
void Ahead(void* /*begin*/, std::size_t /*bytes*/, Toward /*toward*/) {}
void Forget(const void* /*begin*/, std::size_t /*bytes*/) {}
void Settle() {}
#endif

}  // namespace quillary::prefault
