#include "shell/einzelinstanz.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>

namespace orvek {

namespace {

// A folder that only this user can write: hers, without write access for
// group or others, judged on the descriptor. -1 otherwise.
int Eigener_ordner(int basis, const char* pfad) {
  const int fd = ::openat(basis, pfad, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
      (st.st_mode & (S_IWGRP | S_IWOTH))) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// `name` (made 0700 if missing) below the folder `oben`, when it is hers.
int Eigener_unterordner(const std::string& oben, const char* name) {
  const int o = ::open(oben.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (o < 0) return -1;
  (void)::mkdirat(o, name, 0700);
  const int fd = Eigener_ordner(o, name);
  ::close(o);
  return fd;
}

std::string Umgebung(const char* name) {
  const char* w = std::getenv(name);
  return w && w[0] == '/' ? std::string(w) : std::string();
}

std::string Ohne_schraegstrich(std::string p) {
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

// The folder of the lock, open, and its name: $XDG_RUNTIME_DIR; else
// orvek-<uid> in the temp folder; where a stranger holds that name, orvek
// in the cache folder. {-1, ""} when none of them is sound.
std::pair<int, std::string> Sperrordner() {
  if (const std::string laufzeit = Umgebung("XDG_RUNTIME_DIR"); !laufzeit.empty()) {
    const int fd = Eigener_ordner(AT_FDCWD, laufzeit.c_str());
    if (fd >= 0) return {fd, Ohne_schraegstrich(laufzeit)};
  }
  std::error_code fehler;
  std::string temp = std::filesystem::temp_directory_path(fehler).string();
  if (fehler || temp.empty()) temp = "/tmp";
  temp = Ohne_schraegstrich(temp);
  const std::string eigen = "orvek-" + std::to_string(::geteuid());
  if (const int fd = Eigener_unterordner(temp, eigen.c_str()); fd >= 0)
    return {fd, (temp == "/" ? "" : temp) + "/" + eigen};
  std::string cache = Umgebung("XDG_CACHE_HOME");
  if (cache.empty()) {
    const std::string heim = Umgebung("HOME");
    if (heim.empty()) return {-1, {}};
    cache = Ohne_schraegstrich(heim) + "/.cache";
  }
  cache = Ohne_schraegstrich(cache);
  (void)::mkdir(cache.c_str(), 0700);
  if (const int fd = Eigener_unterordner(cache, "orvek"); fd >= 0) return {fd, cache + "/orvek"};
  return {-1, {}};
}

}  // namespace

std::string Sperrdatei_fuer(const std::string& name) {
  const auto [fd, ordner] = Sperrordner();
  if (fd < 0) return {};
  ::close(fd);
  return ordner + "/" + name + ".lock";
}

Einzelinstanz::~Einzelinstanz() { Freigeben(); }

Einzelinstanz::Ergebnis Einzelinstanz::Erwerben(const std::string& name,
                                                const std::string& ordner) {
  Freigeben();
  auto [ordner_fd, pfad] =
      ordner.empty() ? Sperrordner() : std::pair(Eigener_ordner(AT_FDCWD, ordner.c_str()), ordner);
  pfad_.clear();
  if (ordner_fd < 0) return Ergebnis::Ohne_Sperre;
  pfad_ = pfad + "/" + name + ".lock";
  // Opened inside the checked folder; only her own regular file is a lock.
  const std::string datei = name + ".lock";
  const int fd =
      ::openat(ordner_fd, datei.c_str(),
               O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
  ::close(ordner_fd);
  if (fd < 0) return Ergebnis::Ohne_Sperre;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
    ::close(fd);
    return Ergebnis::Ohne_Sperre;
  }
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
