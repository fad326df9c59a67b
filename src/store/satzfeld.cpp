#include "store/satzfeld.h"

#include <sys/mman.h>

namespace orvek {

namespace {
// From this size on the memory is mapped from the system (large-page
// advice only for records written whole: the stack grows into the rest a
// record at a time, and each large page would be zeroed whole at its first
// record).
constexpr size_t Abbilden_ab = size_t{2} << 20;
}  // namespace

Satzfeld::Speicher::Speicher(size_t bytes) {
  if (bytes == 0) return;
  if (bytes >= Abbilden_ab) {
    void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    p_ = static_cast<char*>(p);
    gemappt_ = true;
  } else {
    p_ = static_cast<char*>(std::calloc(bytes, 1));
    if (!p_) throw std::bad_alloc();
  }
  bytes_ = bytes;
}

void Satzfeld::Speicher::ganz_zu_schreiben(size_t bytes) {
  if (gemappt_ && bytes > 0) (void)::madvise(p_, std::min(bytes, bytes_), MADV_HUGEPAGE);
}

void Satzfeld::Speicher::reset() {
  if (!p_) return;
  if (gemappt_)
    ::munmap(p_, bytes_);
  else
    std::free(p_);
  p_ = nullptr;
  bytes_ = 0;
  gemappt_ = false;
}

}  // namespace orvek
