#include "store/ersatzdatei.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

namespace orvek {

namespace {

std::string Ordner(const std::string& pfad) {
  const size_t s = pfad.find_last_of('/');
  if (s == std::string::npos) return ".";
  if (s == 0) return "/";
  return pfad.substr(0, s);
}

void Ordner_sichern(const std::string& ordner) {
  int fd = ::open(ordner.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)::fsync(fd);
  ::close(fd);
}

}  // namespace

std::string Verweis_aufloesen(const std::string& pfad) {
  std::string p = pfad;
  for (int sprung = 0; sprung < 40; ++sprung) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
    std::vector<char> puffer(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
    ssize_t n = ::readlink(p.c_str(), puffer.data(), puffer.size());
    if (n <= 0 || static_cast<size_t>(n) >= puffer.size()) return p;
    std::string ziel(puffer.data(), static_cast<size_t>(n));
    p = ziel.front() == '/' ? ziel : Ordner(p) + "/" + ziel;
  }
  return p;
}

Ersatzdatei::~Ersatzdatei() { verwerfen(); }

int Ersatzdatei::beginnen(const std::string& ziel) {
  verwerfen();
  ziel_ = Verweis_aufloesen(ziel);
  struct stat alt {};
  const bool vorhanden = ::stat(ziel_.c_str(), &alt) == 0;
  if (vorhanden && !S_ISREG(alt.st_mode)) return EA_ZUGRIFF_VERWEIGERT;
  const size_t s = ziel_.find_last_of('/');
  const std::string name = s == std::string::npos ? ziel_ : ziel_.substr(s + 1);
  std::string muster = Ordner(ziel_) + "/." + name + ".XXXXXX";
  int fd = ::mkostemp(muster.data(), O_CLOEXEC);
  if (fd < 0) return Ergebnis_aus_errno(errno, EA_PFAD_FEHLT);
  fd_ = fd;
  temp_ = muster;
  mode_t modus;
  if (vorhanden) {
    modus = alt.st_mode & 07777;
    (void)::fchown(fd_, alt.st_uid, alt.st_gid);
  } else {
    const mode_t maske = ::umask(0);
    ::umask(maske);
    modus = 0666 & ~maske;
  }
  if (::fchmod(fd_, modus) != 0) {
    const int e = errno;
    verwerfen();
    return Ergebnis_aus_errno(e, EA_SCHREIBFEHLER);
  }
  return EA_OK;
}

int Ersatzdatei::schreiben(const void* daten, size_t laenge) {
  if (fd_ < 0) return EA_NICHT_OFFEN;
  const char* p = static_cast<const char*>(daten);
  while (laenge > 0) {
    ssize_t r = ::write(fd_, p, laenge);
    if (r < 0) {
      if (errno == EINTR) continue;
      return Ergebnis_aus_errno(errno, EA_SCHREIBFEHLER);
    }
    if (r == 0) return EA_SCHREIBFEHLER;
    p += r;
    laenge -= static_cast<size_t>(r);
  }
  return EA_OK;
}

int Ersatzdatei::satz_schreiben(std::string_view zeile) {
  char satz[Satzgroesse];
  Satz_kodieren(zeile, satz);
  return schreiben(satz, Satzgroesse);
}

int Ersatzdatei::saetze_kopieren(const Satzdatei& quelle, int64_t von, int64_t anzahl) {
  constexpr int64_t Block = 8192;
  std::vector<char> puffer(static_cast<size_t>(std::min(anzahl, Block)) * Satzgroesse);
  while (anzahl > 0) {
    const int64_t n = std::min(anzahl, Block);
    if (int r = quelle.lesen_roh(von, n, puffer.data())) return r;
    if (int r = schreiben(puffer.data(), static_cast<size_t>(n) * Satzgroesse)) return r;
    von += n;
    anzahl -= n;
  }
  return EA_OK;
}

int Ersatzdatei::abschliessen() {
  if (fd_ < 0) return EA_NICHT_OFFEN;
  int ergebnis = EA_OK;
  if (::fsync(fd_) != 0) ergebnis = Ergebnis_aus_errno(errno, EA_SCHREIBFEHLER);
  if (::close(fd_) != 0 && ergebnis == EA_OK) ergebnis = Ergebnis_aus_errno(errno, EA_SCHREIBFEHLER);
  fd_ = -1;
  if (ergebnis == EA_OK && ::rename(temp_.c_str(), ziel_.c_str()) != 0)
    ergebnis = Ergebnis_aus_errno(errno, EA_SCHREIBFEHLER);
  if (ergebnis != EA_OK) {
    ::unlink(temp_.c_str());
    temp_.clear();
    return ergebnis;
  }
  temp_.clear();
  Ordner_sichern(Ordner(ziel_));
  return EA_OK;
}

void Ersatzdatei::verwerfen() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!temp_.empty()) {
    ::unlink(temp_.c_str());
    temp_.clear();
  }
}

}  // namespace orvek
