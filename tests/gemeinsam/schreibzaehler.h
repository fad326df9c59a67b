#pragma once
// Counts what a program puts on the disk: the calls that flush a file or a
// folder (fsync, fdatasync), and while a Schreibprotokoll lives, every write
// into a file below its folder with the file's name, offset and length.
//
// The header defines those calls of the C library for the whole program (a
// definition in the program stands in for the library's), each passing its
// arguments on to the kernel: exactly one source file of a program includes
// it.
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <mutex>
#include <string>
#include <vector>

namespace orvek::test {

// fsync and fdatasync calls of the program so far.
inline std::atomic<long> Sicherungen{0};

struct Schreibvorgang {
  std::string datei;  // the path /proc gives for the descriptor
  uint64_t ab, laenge;
};

// Records the writes into files below `ordner` for as long as it lives.
class Schreibprotokoll {
 public:
  explicit Schreibprotokoll(std::string ordner) : ordner_(std::move(ordner) + "/") {
    std::lock_guard<std::mutex> g(sperre());
    aktiv() = this;
    an() = true;
  }
  ~Schreibprotokoll() {
    std::lock_guard<std::mutex> g(sperre());
    aktiv() = nullptr;
    an() = false;
  }
  Schreibprotokoll(const Schreibprotokoll&) = delete;
  Schreibprotokoll& operator=(const Schreibprotokoll&) = delete;

  std::vector<Schreibvorgang> vorgaenge() const {
    std::lock_guard<std::mutex> g(sperre());
    return vorgaenge_;
  }
  // The bytes written into files whose name ends in `endung`.
  uint64_t bytes(const std::string& endung) const {
    uint64_t n = 0;
    for (const Schreibvorgang& v : vorgaenge())
      if (v.datei.size() >= endung.size() &&
          v.datei.compare(v.datei.size() - endung.size(), endung.size(), endung) == 0)
        n += v.laenge;
    return n;
  }

  // Whether one lives; the writes below ask before they do anything more.
  static std::atomic<bool>& an() {
    static std::atomic<bool> a{false};
    return a;
  }
  // Called by the writes below.
  static void Melden(int fd, int64_t ab, ssize_t geschrieben) {
    if (geschrieben <= 0 || !an()) return;
    const int e = errno;
    std::lock_guard<std::mutex> g(sperre());
    Schreibprotokoll* p = aktiv();
    if (p != nullptr) {
      char ziel[PATH_MAX];
      const std::string fd_pfad = "/proc/self/fd/" + std::to_string(fd);
      const ssize_t n = ::readlink(fd_pfad.c_str(), ziel, sizeof ziel - 1);
      if (n > 0) {
        std::string datei(ziel, static_cast<size_t>(n));
        if (datei.rfind(p->ordner_, 0) == 0)
          p->vorgaenge_.push_back(
              {std::move(datei), static_cast<uint64_t>(ab), static_cast<uint64_t>(geschrieben)});
      }
    }
    errno = e;
  }

 private:
  static std::mutex& sperre() {
    static std::mutex m;
    return m;
  }
  static Schreibprotokoll*& aktiv() {
    static Schreibprotokoll* p = nullptr;
    return p;
  }
  std::string ordner_;
  std::vector<Schreibvorgang> vorgaenge_;
};

}  // namespace orvek::test

extern "C" {

int fsync(int fd) {
  ++orvek::test::Sicherungen;
  return static_cast<int>(::syscall(SYS_fsync, fd));
}

int fdatasync(int fd) {
  ++orvek::test::Sicherungen;
  return static_cast<int>(::syscall(SYS_fdatasync, fd));
}

ssize_t pwrite(int fd, const void* quelle, size_t n, off_t ab) {
  const ssize_t r = ::syscall(SYS_pwrite64, fd, quelle, n, ab);
  orvek::test::Schreibprotokoll::Melden(fd, ab, r);
  return r;
}

ssize_t pwrite64(int fd, const void* quelle, size_t n, off64_t ab) {
  const ssize_t r = ::syscall(SYS_pwrite64, fd, quelle, n, ab);
  orvek::test::Schreibprotokoll::Melden(fd, ab, r);
  return r;
}

ssize_t write(int fd, const void* quelle, size_t n) {
  if (!orvek::test::Schreibprotokoll::an()) return ::syscall(SYS_write, fd, quelle, n);
  const off_t ab = ::lseek(fd, 0, SEEK_CUR);
  const ssize_t r = ::syscall(SYS_write, fd, quelle, n);
  orvek::test::Schreibprotokoll::Melden(fd, ab, r);
  return r;
}

}  // extern "C"
