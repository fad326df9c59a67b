#include "store/ersatzdatei.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace orvek {

std::string Ordner_oder_punkt(const std::string& pfad) {
  const size_t s = pfad.find_last_of('/');
  if (s == std::string::npos) return ".";
  if (s == 0) return "/";
  return pfad.substr(0, s);
}

void Ordner_sichern(const std::string& ordner) {
  const int fd = ::open(ordner.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)::fsync(fd);
  ::close(fd);
}

namespace {

std::string Dateiname(const std::string& pfad) {
  const size_t s = pfad.find_last_of('/');
  return s == std::string::npos ? pfad : pfad.substr(s + 1);
}

// A hidden name beside `ziel` that is free at this moment: "." + its name +
// "." + six random letters or digits.
std::string Verborgener_Name(const std::string& ziel) {
  static constexpr char zeichen[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char zufall[6];
  if (::getrandom(zufall, sizeof zufall, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof zufall)) {
    uint64_t x = static_cast<uint64_t>(
                     std::chrono::steady_clock::now().time_since_epoch().count()) ^
                 (static_cast<uint64_t>(::getpid()) << 32);
    for (unsigned char& z : zufall) {
      z = static_cast<unsigned char>(x);
      x = x * 6364136223846793005u + 1442695040888963407u;
    }
  }
  std::string name = Ordner_oder_punkt(ziel) + "/." + Dateiname(ziel) + ".";
  for (unsigned char z : zufall) name += zeichen[z % (sizeof zeichen - 1)];
  return name;
}

bool Aenderungen_gueltig(const std::vector<Satzaenderung>& aenderungen, int64_t anzahl) {
  int64_t ab = 0;
  for (const Satzaenderung& a : aenderungen) {
    if (a.von < ab || a.entfernen < 0 || a.von + a.entfernen > anzahl) return false;
    ab = a.von + a.entfernen;
  }
  return true;
}

// The new records from the first change on, encoded, for a change in place.
std::vector<char> Neuer_Rest(const std::vector<Satzaenderung>& aenderungen, const char* alt,
                             int64_t erster, int64_t anzahl) {
  std::vector<char> neu;
  int64_t i = erster;
  auto alte_saetze = [&](int64_t bis) {
    neu.insert(neu.end(), alt + (i - erster) * Satzgroesse, alt + (bis - erster) * Satzgroesse);
    i = bis;
  };
  for (const Satzaenderung& a : aenderungen) {
    alte_saetze(a.von);
    for (const std::string& z : a.neu) {
      char satz[Satzgroesse];
      Satz_kodieren(z, satz);
      neu.insert(neu.end(), satz, satz + Satzgroesse);
    }
    i += a.entfernen;
  }
  alte_saetze(anzahl);
  return neu;
}

// In place: the old records from the first change on are kept in memory and
// written back when a step fails.
int An_Ort_aendern(Satzdatei& datei, const std::vector<Satzaenderung>& aenderungen,
                   int64_t anzahl) {
  const int64_t erster = aenderungen.empty() ? anzahl : aenderungen.front().von;
  std::vector<char> alt(static_cast<size_t>(anzahl - erster) * Satzgroesse);
  if (int r = datei.lesen_roh(erster, anzahl - erster, alt.data())) return r;
  const std::vector<char> neu = Neuer_Rest(aenderungen, alt.data(), erster, anzahl);
  const int64_t neu_anzahl = erster + static_cast<int64_t>(neu.size() / Satzgroesse);
  int r = datei.schreiben_roh(erster, neu_anzahl - erster, neu.data());
  if (r == EA_OK && neu_anzahl < anzahl) r = datei.kuerzen(neu_anzahl);
  if (r == EA_OK) r = datei.sichern();
  if (r != EA_OK) {
    (void)datei.schreiben_roh(erster, anzahl - erster, alt.data());
    (void)datei.kuerzen(anzahl);
    (void)datei.sichern();
  }
  return r;
}

}  // namespace

int Saetze_aendern(Satzdatei& datei, const std::vector<Satzaenderung>& aenderungen) {
  if (!datei.beschreibbar()) return datei.offen() ? EA_NICHT_ZUM_SCHREIBEN : EA_NICHT_OFFEN;
  int64_t anzahl = 0;
  if (int r = datei.anzahl(anzahl)) return r;
  if (!Aenderungen_gueltig(aenderungen, anzahl)) return EA_UNGUELTIG;
  const std::string pfad = datei.pfad();
  Ersatzdatei neu;
  int r = neu.beginnen(pfad);
  if (r == EA_ZUGRIFF_VERWEIGERT) return An_Ort_aendern(datei, aenderungen, anzahl);
  if (r != EA_OK) return r;
  int64_t i = 0;
  for (const Satzaenderung& a : aenderungen) {
    if ((r = neu.saetze_kopieren(datei, i, a.von - i))) return r;
    for (const std::string& z : a.neu)
      if ((r = neu.satz_schreiben(z))) return r;
    i = a.von + a.entfernen;
  }
  if ((r = neu.saetze_kopieren(datei, i, anzahl - i))) return r;
  if ((r = neu.abschliessen())) return r;
  return datei.oeffnen(pfad, Satzdatei::Modus::Lesen_Schreiben);
}

std::string Verweis_aufloesen(const std::string& pfad) {
  std::string p = pfad;
  for (int sprung = 0; sprung < 40; ++sprung) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
    std::vector<char> puffer(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
    ssize_t n = ::readlink(p.c_str(), puffer.data(), puffer.size());
    if (n <= 0 || static_cast<size_t>(n) >= puffer.size()) return p;
    std::string ziel(puffer.data(), static_cast<size_t>(n));
    p = ziel.front() == '/' ? ziel : Ordner_oder_punkt(p) + "/" + ziel;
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
  return anlegen(vorhanden ? &alt : nullptr);
}

int Ersatzdatei::neu_beginnen(const std::string& ziel, const struct stat* vorbild) {
  verwerfen();
  ziel_ = ziel;
  struct stat st {};
  if (::lstat(ziel_.c_str(), &st) == 0) return EA_DATEI_VORHANDEN;
  return anlegen(vorbild);
}

// The unnamed (or hidden) file in the folder of ziel_, with the mode and
// owner of `alt`, or 0666 less the umask.
int Ersatzdatei::anlegen(const struct stat* alt) {
  const std::string ordner = Ordner_oder_punkt(ziel_);
  int fd = ::open(ordner.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) {
    // A file system or kernel without unnamed files: a hidden temp file.
    const int e = errno;
    if (e != EOPNOTSUPP && e != EISDIR && e != EINVAL) return Ergebnis_aus_errno(e, EA_PFAD_FEHLT);
    std::string muster = ordner + "/." + Dateiname(ziel_) + ".XXXXXX";
    fd = ::mkostemp(muster.data(), O_CLOEXEC);
    if (fd < 0) return Ergebnis_aus_errno(errno, EA_PFAD_FEHLT);
    temp_ = muster;
  }
  fd_ = fd;
  mode_t modus;
  if (alt) {
    modus = alt->st_mode & 07777;
    (void)::fchown(fd_, alt->st_uid, alt->st_gid);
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
  if (fd_ < 0 || quelle.fd_ < 0) return EA_NICHT_OFFEN;
  int64_t vorhanden = 0;
  if (int r = quelle.anzahl(vorhanden)) return r;
  if (von < 0 || anzahl < 0) return EA_UNGUELTIG;
  if (von + anzahl > vorhanden) return EA_LESEFEHLER;
  // The kernel copies (or shares) the blocks without passing them through
  // here; where it cannot between these two files, they go through a buffer.
  loff_t ab = von * Satzgroesse;
  int64_t rest = anzahl * Satzgroesse;
  while (rest > 0) {
    const ssize_t r =
        ::copy_file_range(quelle.fd_, &ab, fd_, nullptr, static_cast<size_t>(rest), 0);
    if (r > 0) {
      rest -= r;
      continue;
    }
    if (r == 0) return EA_LESEFEHLER;  // the source became shorter
    if (errno == EINTR) continue;
    if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
      return Ergebnis_aus_errno(errno, EA_SCHREIBFEHLER);
    break;
  }
  // The kernel may have stopped inside a record: the rest goes on from the
  // byte where it stopped.
  if (rest <= 0) return EA_OK;
  std::vector<char> puffer(static_cast<size_t>(std::min<int64_t>(rest, 8192 * Satzgroesse)));
  while (rest > 0) {
    const ssize_t n = ::pread(quelle.fd_, puffer.data(),
                              static_cast<size_t>(std::min<int64_t>(rest, puffer.size())), ab);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Ergebnis_aus_errno(errno, EA_LESEFEHLER);
    }
    if (n == 0) return EA_LESEFEHLER;  // the source became shorter
    if (int r = schreiben(puffer.data(), static_cast<size_t>(n))) return r;
    ab += n;
    rest -= n;
  }
  return EA_OK;
}

// Links the unnamed file under `name`: 0 or the errno.
int Ersatzdatei::verknuepfen(const std::string& name) {
  const std::string eigen = "/proc/self/fd/" + std::to_string(fd_);
  int r = ::linkat(AT_FDCWD, eigen.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW);
  // Without /proc, a link to the open file itself (which older kernels
  // allow only to privileged processes).
  if (r != 0 && errno == ENOENT) r = ::linkat(fd_, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH);
  return r == 0 ? 0 : errno;
}

// Gives the unnamed file a hidden name beside the target, right before the
// rename: a run killed in between leaves that complete new file behind.
int Ersatzdatei::benennen() {
  for (int versuch = 0; versuch < 100; ++versuch) {
    const std::string name = Verborgener_Name(ziel_);
    const int e = verknuepfen(name);
    if (e == 0) {
      temp_ = name;
      return EA_OK;
    }
    if (e != EEXIST) return Ergebnis_aus_errno(e, EA_SCHREIBFEHLER);
  }
  return EA_SCHREIBFEHLER;
}

int Ersatzdatei::abschliessen_ohne_ersetzen() {
  if (fd_ < 0) return EA_NICHT_OFFEN;
  int e = ::fsync(fd_) == 0 ? 0 : errno;
  if (e == 0 && temp_.empty()) {
    // The complete file takes the free name in one step.
    e = verknuepfen(ziel_);
  } else if (e == 0) {
    e = ::renameat2(AT_FDCWD, temp_.c_str(), AT_FDCWD, ziel_.c_str(), RENAME_NOREPLACE) == 0
            ? 0
            : errno;
    // A file system without the flag: a new link cannot replace either.
    if (e == EINVAL || e == ENOSYS) e = ::link(temp_.c_str(), ziel_.c_str()) == 0 ? 0 : errno;
    else if (e == 0) temp_.clear();
  }
  if (e != 0) {
    verwerfen();
    return e == EEXIST ? EA_DATEI_VORHANDEN : Ergebnis_aus_errno(e, EA_SCHREIBFEHLER);
  }
  verwerfen();  // closes; removes the hidden name where a link was made
  Ordner_sichern(Ordner_oder_punkt(ziel_));
  return EA_OK;
}

int Ersatzdatei::abschliessen() {
  if (fd_ < 0) return EA_NICHT_OFFEN;
  int ergebnis = EA_OK;
  if (::fsync(fd_) != 0) ergebnis = Ergebnis_aus_errno(errno, EA_SCHREIBFEHLER);
  if (ergebnis == EA_OK && temp_.empty()) ergebnis = benennen();
  if (ergebnis == EA_OK && ::rename(temp_.c_str(), ziel_.c_str()) != 0)
    ergebnis = Ergebnis_aus_errno(errno, EA_SCHREIBFEHLER);
  if (ergebnis != EA_OK) {
    verwerfen();
    return ergebnis;
  }
  // Every byte is on the disk (fsync above), so closing cannot lose any.
  ::close(fd_);
  fd_ = -1;
  temp_.clear();
  Ordner_sichern(Ordner_oder_punkt(ziel_));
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

// ---------------------------------------------------------------- the lock

void Ordnersperre::sperren(const std::string& ziel) {
  freigeben();
  fd_ = ::open(Ordner_oder_punkt(Verweis_aufloesen(ziel)).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) return;
  while (::flock(fd_, LOCK_EX) != 0) {
    if (errno != EINTR) {
      freigeben();
      return;
    }
  }
}

void Ordnersperre::freigeben() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

}  // namespace orvek
