#pragma once
// An allocator for tables that are looked up at random: from 2 MB on, the
// memory is mapped from the system on a 2 MB boundary with large-page
// advice, so that a lookup costs no walk of the page tables. Meant for
// tables written whole when they are made (a large page is zeroed whole at
// its first touch).
#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <new>

namespace orvek {

template <class T>
struct Grosse_Seiten {
  using value_type = T;
  static constexpr size_t Seite = size_t{2} << 20;

  Grosse_Seiten() = default;
  template <class U>
  Grosse_Seiten(const Grosse_Seiten<U>&) noexcept {}

  T* allocate(size_t n) {
    const size_t bytes = n * sizeof(T);
    if (bytes < Seite) return static_cast<T*>(::operator new(bytes));
    const size_t gross = aufgerundet(bytes);
    // One page more than needed, cut to the boundary.
    void* p = ::mmap(nullptr, gross + Seite, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    const uintptr_t a = reinterpret_cast<uintptr_t>(p);
    const uintptr_t b = (a + Seite - 1) & ~(Seite - 1);
    if (b > a) ::munmap(p, b - a);
    if (a + Seite > b) ::munmap(reinterpret_cast<void*>(b + gross), a + Seite - b);
    (void)::madvise(reinterpret_cast<void*>(b), gross, MADV_HUGEPAGE);
    return reinterpret_cast<T*>(b);
  }
  void deallocate(T* p, size_t n) noexcept {
    const size_t bytes = n * sizeof(T);
    if (bytes < Seite)
      ::operator delete(p);
    else
      ::munmap(p, aufgerundet(bytes));
  }
  template <class U>
  bool operator==(const Grosse_Seiten<U>&) const noexcept {
    return true;
  }

 private:
  static size_t aufgerundet(size_t bytes) { return (bytes + Seite - 1) & ~(Seite - 1); }
};

}  // namespace orvek
