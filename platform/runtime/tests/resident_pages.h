// Which pages of a stretch of memory the system has faulted in, for tests of what the
// prefault helper touches (Linux).
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <string>
#include <vector>

namespace quillary::testing_memory {

inline std::size_t PageBytes() { return static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)); }

// One character a page: '#' faulted in, '.' not (empty when the system will not say).
inline std::string ResidentPages(const void* begin, std::size_t bytes) {
  const std::size_t pages = (bytes + PageBytes() - 1) / PageBytes();
  std::vector<unsigned char> in(pages);
  if (::mincore(const_cast<void*>(begin), bytes, in.data()) != 0) return {};
  std::string shown(pages, '.');
  for (std::size_t i = 0; i < pages; ++i) {
    if (in[i] & 1) shown[i] = '#';
  }
  return shown;
}

// A private anonymous mapping of `bytes` kept to small pages (so that faulting one in
// brings in no neighbours), unmapped at the end of its scope.
class SmallPageBlock {
 public:
  explicit SmallPageBlock(std::size_t bytes) : bytes_(bytes) {
    void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p != MAP_FAILED) {
      data_ = static_cast<char*>(p);
      ::madvise(p, bytes, MADV_NOHUGEPAGE);
    }
  }
  ~SmallPageBlock() {
    if (data_ != nullptr) ::munmap(data_, bytes_);
  }
  SmallPageBlock(const SmallPageBlock&) = delete;
  SmallPageBlock& operator=(const SmallPageBlock&) = delete;

  char* data() const { return data_; }
  std::size_t size() const { return bytes_; }
  std::string Resident() const { return ResidentPages(data_, bytes_); }

 private:
  char* data_ = nullptr;
  std::size_t bytes_;
};

}  // namespace quillary::testing_memory
