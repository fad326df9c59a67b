#include "shell/einzelinstanz.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace orvek {

namespace {

bool ist_ordner(const char* pfad) {
  std::error_code fehler;
  return pfad && *pfad && std::filesystem::is_directory(pfad, fehler);
}

}  // namespace

std::string Sperrdatei_fuer(const std::string& name) {
  if (const char* laufzeit = std::getenv("XDG_RUNTIME_DIR"); ist_ordner(laufzeit))
    return std::string(laufzeit) + "/" + name + ".lock";
  std::error_code fehler;
  std::string temp = std::filesystem::temp_directory_path(fehler).string();
  if (fehler || temp.empty()) temp = "/tmp";
  if (temp.back() == '/') temp.pop_back();
  return temp + "/" + name + "-" + std::to_string(::getuid()) + ".lock";
}

Einzelinstanz::~Einzelinstanz() { Freigeben(); }

Einzelinstanz::Ergebnis Einzelinstanz::Erwerben(const std::string& name,
                                                const std::string& ordner) {
  Freigeben();
  pfad_ = ordner.empty() ? Sperrdatei_fuer(name) : ordner + "/" + name + ".lock";
  int fd = ::open(pfad_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return Ergebnis::Ohne_Sperre;
  int r;
  do {
    r = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (r != 0 && errno == EINTR);
  if (r != 0) {
    const bool belegt = errno == EWOULDBLOCK;
    ::close(fd);
    return belegt ? Ergebnis::Schon_gestartet : Ergebnis::Ohne_Sperre;
  }
  fd_ = fd;
  return Ergebnis::Erworben;
}

void Einzelinstanz::Freigeben() {
  if (fd_ >= 0) {
    ::close(fd_);  // releases the lock; the file stays for the next start
    fd_ = -1;
  }
}

}  // namespace orvek
