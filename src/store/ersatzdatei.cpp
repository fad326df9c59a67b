#include "store/ersatzdatei.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>
#include <vector>

namespace orvek {

namespace {

// Extended attributes (access lists among them) that a new file would not
// carry; a file system without them has none.
bool Hat_Attribute(int fd) {
  const ssize_t n = ::flistxattr(fd, nullptr, 0);
  return n > 0;
}

bool Gleiche_Datei(int a, int b) {
  struct stat sa {};
  struct stat sb {};
  return ::fstat(a, &sa) == 0 && ::fstat(b, &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

}  // namespace

Ersatzdatei::~Ersatzdatei() { verwerfen(); }

int Ersatzdatei::beginnen(const std::string& ziel) {
  verwerfen();
  if (int e = Dateiort_aufloesen(ziel, ort_)) return Ergebnis_aus_errno(e, EA_PFAD_FEHLT);
  ziel_ = ort_.pfad();
  struct stat st {};
  if (int e = ort_.eintrag(st)) {
    if (e != ENOENT) return Ergebnis_aus_errno(e, EA_PFAD_FEHLT);
    const int r = anlegen(nullptr, false);
    return r == EA_ZUGRIFF_VERWEIGERT ? Neu_an_ort(nullptr) : r;
  }
  if (!S_ISREG(st.st_mode)) return EA_ZUGRIFF_VERWEIGERT;
  // Opened where the name was checked; the old file stays locked until it
  // is replaced or changed.
  const int alt = Vorhandene_Datei_oeffnen(ort_, O_RDWR);
  if (alt < 0) return Ergebnis_aus_errno(-alt, EA_ZUGRIFF_VERWEIGERT);
  alt_.uebernehmen(alt, ziel_, true);
  if (int r = alt_.sperren(Sperrart::Schreiben)) {
    alt_.schliessen();
    return r;
  }
  if (::fstat(alt_.fd(), &st) != 0) {
    const int e = errno;
    alt_.schliessen();
    return Ergebnis_aus_errno(e, EA_LESEFEHLER);
  }
  // A replacement name that holds what cannot be removed (another user's
  // entry in a sticky folder) would refuse the new file at the end.
  if (st.st_nlink == 1 && !Hat_Attribute(alt_.fd()) &&
      Ersatzrest_entfernen(ziel_) != EA_ZUGRIFF_VERWEIGERT && anlegen(&st, true) == EA_OK)
    return EA_OK;
  return An_ort_beginnen();
}

int Ersatzdatei::neu_beginnen(const std::string& ziel, const struct stat* vorbild) {
  verwerfen();
  if (int e = Dateiort_aufloesen(ziel, ort_, false)) return Ergebnis_aus_errno(e, EA_PFAD_FEHLT);
  ziel_ = ort_.pfad();
  struct stat st {};
  if (ort_.eintrag(st) == 0) return EA_DATEI_VORHANDEN;
  const int r = anlegen(vorbild, false);
  return r == EA_ZUGRIFF_VERWEIGERT ? Neu_an_ort(vorbild) : r;
}

// A new file on a file system without unnamed files whose replacement name
// holds what cannot be removed: made empty under its own name at once
// (never over an entry that is there) and written in place under the
// journal of the empty file, so that a failure or a kill leaves it empty,
// never half written.
int Ersatzdatei::Neu_an_ort(const struct stat* vorbild) {
  Journalrest_entfernen(ziel_);
  const int fd = Neue_Datei_anlegen(ort_, 0666);
  if (fd < 0) return fd == -EEXIST ? EA_DATEI_VORHANDEN : Ergebnis_aus_errno(-fd, EA_PFAD_FEHLT);
  alt_.uebernehmen(fd, ziel_, true);
  neu_angelegt_ = true;
  if (vorbild) {
    (void)::fchown(fd, vorbild->st_uid, vorbild->st_gid);
    (void)::fchmod(fd, vorbild->st_mode & 07777);
  }
  return An_ort_beginnen();
}

// The write goes into alt_ in place, with its whole old content, as it is
// under the change's lock, in the journal; where that fails nothing stays
// begun.
int Ersatzdatei::An_ort_beginnen() {
  struct stat st {};
  int r = alt_.aenderung_beginnen();
  if (r == EA_OK && ::fstat(alt_.fd(), &st) != 0) r = Ergebnis_aus_errno(errno, EA_LESEFEHLER);
  if (r == EA_OK) {
    an_ort_ = true;
    pos_ = 0;
    r = alt_.vormerken(0, static_cast<uint64_t>(st.st_size));
  }
  if (r != EA_OK) verwerfen();
  return r;
}

// The new file in the folder of ziel_: unnamed, else ".NAME-neu" created
// and locked before anyone can take it for a leftover. With `vorbild` it
// takes its owner, group and mode; `muss_tragen` refuses a file that could
// not take all of them.
int Ersatzdatei::anlegen(const struct stat* vorbild, bool muss_tragen) {
  int fd = ::openat(ort_.ordner(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
  if (fd >= 0) {
    // Held from the start, so that the name it gets at the end is never
    // taken for a leftover.
    (void)::flock(fd, LOCK_EX | LOCK_NB);
  } else {
    const int e = errno;
    if (e != EOPNOTSUPP && e != EISDIR && e != EINVAL) return Ergebnis_aus_errno(e, EA_PFAD_FEHLT);
    // A file system without unnamed files: the fixed hidden name, which a
    // leftover of a killed writer may hold and another writer may be using
    // (waited for); what cannot be removed there refuses it at once.
    const std::string name = Ersatzname(ziel_);
    const std::string eintrag = Eintragsname(name);
    const auto frist = std::chrono::steady_clock::now() + std::chrono::milliseconds(Sperrfrist_ms);
    for (;;) {
      if (Ersatzrest_entfernen(ziel_) == EA_ZUGRIFF_VERWEIGERT) return EA_ZUGRIFF_VERWEIGERT;
      fd = ::openat(ort_.ordner(), eintrag.c_str(),
                    O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
      if (fd >= 0) {
        struct stat offen {};
        struct stat jetzt {};
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &offen) == 0 &&
            ::fstatat(ort_.ordner(), eintrag.c_str(), &jetzt, AT_SYMLINK_NOFOLLOW) == 0 &&
            offen.st_dev == jetzt.st_dev && offen.st_ino == jetzt.st_ino)
          break;
        // Removed between its creation and the lock: made anew.
        ::close(fd);
        fd = -1;
      } else if (errno != EEXIST) {
        return Ergebnis_aus_errno(errno, EA_PFAD_FEHLT);
      }
      if (std::chrono::steady_clock::now() >= frist || !Sperrwarten_fragen()) return EA_GESPERRT;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    temp_ = name;
  }
  fd_ = fd;
  if (vorbild) {
    struct stat st {};
    if (::fstat(fd_, &st) == 0 && (st.st_uid != vorbild->st_uid || st.st_gid != vorbild->st_gid))
      (void)::fchown(fd_, vorbild->st_uid, vorbild->st_gid);
    (void)::fchmod(fd_, vorbild->st_mode & 07777);
    const bool getragen = ::fstat(fd_, &st) == 0 && st.st_uid == vorbild->st_uid &&
                          st.st_gid == vorbild->st_gid &&
                          (st.st_mode & 07777) == (vorbild->st_mode & 07777);
    if (muss_tragen && !getragen) {
      Neue_verwerfen();
      return EA_ZUGRIFF_VERWEIGERT;
    }
  }
  return EA_OK;
}

int Ersatzdatei::schreiben(const void* daten, size_t laenge) {
  if (!offen()) return EA_NICHT_OFFEN;
  const char* p = static_cast<const char*>(daten);
  while (laenge > 0) {
    const ssize_t r = an_ort_ ? ::pwrite(alt_.fd(), p, laenge, static_cast<off_t>(pos_))
                              : ::write(fd_, p, laenge);
    if (r < 0) {
      if (errno == EINTR) continue;
      return Ergebnis_aus_errno(errno, EA_SCHREIBFEHLER);
    }
    if (r == 0) return EA_SCHREIBFEHLER;
    p += r;
    laenge -= static_cast<size_t>(r);
    pos_ += static_cast<uint64_t>(r);
  }
  return EA_OK;
}

int Ersatzdatei::satz_schreiben(std::string_view zeile) {
  char satz[Satzgroesse];
  Satz_kodieren(zeile, satz);
  return schreiben(satz, Satzgroesse);
}

int Ersatzdatei::saetze_kopieren(const Satzdatei& quelle, int64_t von, int64_t anzahl) {
  if (!offen() || !quelle.offen()) return EA_NICHT_OFFEN;
  if (von < 0 || anzahl < 0) return EA_UNGUELTIG;
  // In place the old records are being overwritten: no copy from them.
  if (an_ort_ && Gleiche_Datei(alt_.fd(), quelle.fd())) return EA_UNGUELTIG;
  Dateisperre sperre(quelle, Sperrart::Lesen);
  if (sperre.fehler()) return sperre.fehler();
  int64_t vorhanden = 0;
  if (int r = quelle.anzahl(vorhanden)) return r;
  if (von + anzahl > vorhanden) return EA_LESEFEHLER;
  // The kernel copies (or shares) the blocks without passing them through
  // here; where it cannot between these two files, they go through a buffer.
  loff_t ab = von * Satzgroesse;
  int64_t rest = anzahl * Satzgroesse;
  while (rest > 0) {
    loff_t aus = static_cast<loff_t>(pos_);
    const ssize_t r = ::copy_file_range(quelle.fd(), &ab, Ausgabe(), an_ort_ ? &aus : nullptr,
                                        static_cast<size_t>(rest), 0);
    if (r > 0) {
      rest -= r;
      pos_ += static_cast<uint64_t>(r);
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
    const ssize_t n = ::pread(quelle.fd(), puffer.data(),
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

// Links the unnamed file under `name`, an entry of the target's folder: 0
// or the errno.
int Ersatzdatei::verknuepfen(const std::string& name) {
  const std::string eigen = "/proc/self/fd/" + std::to_string(fd_);
  const std::string eintrag = Eintragsname(name);
  int r = ::linkat(AT_FDCWD, eigen.c_str(), ort_.ordner(), eintrag.c_str(), AT_SYMLINK_FOLLOW);
  // Without /proc, a link to the open file itself (which older kernels
  // allow only to privileged processes).
  if (r != 0 && errno == ENOENT)
    r = ::linkat(fd_, "", ort_.ordner(), eintrag.c_str(), AT_EMPTY_PATH);
  return r == 0 ? 0 : errno;
}

// Gives the unnamed file the replacement name right before the rename. It
// is locked, so that nobody takes it for a leftover; a run killed between
// the two steps leaves it, and the next lock of the file removes it.
int Ersatzdatei::benennen() {
  const std::string name = Ersatzname(ziel_);
  Ersatzrest_entfernen(ziel_);
  const int e = verknuepfen(name);
  if (e != 0) return e == EEXIST ? EA_GESPERRT : Ergebnis_aus_errno(e, EA_SCHREIBFEHLER);
  temp_ = name;
  return EA_OK;
}

int Ersatzdatei::abschliessen_ohne_ersetzen() {
  if (neu_angelegt_) return abschliessen();  // it has had its name from the start
  if (fd_ < 0 || an_ort_) return EA_NICHT_OFFEN;
  Journalrest_entfernen(ziel_);
  int e = ::fsync(fd_) == 0 ? 0 : errno;
  if (e == 0 && temp_.empty()) {
    // The complete file takes the free name in one step.
    e = verknuepfen(ort_.name());
  } else if (e == 0) {
    const std::string temp = Eintragsname(temp_);
    const int ordner = ort_.ordner();
    e = ::renameat2(ordner, temp.c_str(), ordner, ort_.name().c_str(), RENAME_NOREPLACE) == 0
            ? 0
            : errno;
    // A file system without the flag: a new link cannot replace either.
    if (e == EINVAL || e == ENOSYS)
      e = ::linkat(ordner, temp.c_str(), ordner, ort_.name().c_str(), 0) == 0 ? 0 : errno;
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
  if (!offen()) return EA_NICHT_OFFEN;
  if (an_ort_) {
    // Cut to the new length; the journal holds the whole old content.
    int r = ::ftruncate(alt_.fd(), static_cast<off_t>(pos_)) == 0
                ? EA_OK
                : Ergebnis_aus_errno(errno, EA_SCHREIBFEHLER);
    if (r == EA_OK) {
      an_ort_ = false;
      r = alt_.aenderung_abschliessen();
      if (r == EA_OK) neu_angelegt_ = false;
    }
    verwerfen();
    return r;
  }
  int ergebnis = EA_OK;
  // A new name: what a journal beside it held belonged to a file that is
  // gone. (An old file under the name is locked, its journal played back.)
  if (!alt_.offen()) Journalrest_entfernen(ziel_);
  if (::fsync(fd_) != 0) ergebnis = Ergebnis_aus_errno(errno, EA_SCHREIBFEHLER);
  // An unnamed new file takes a free name in one step, without the
  // replacement name; a file that has appeared under it meanwhile is
  // replaced as any old file.
  bool benannt = false;
  if (ergebnis == EA_OK && temp_.empty() && !alt_.offen()) {
    const int e = verknuepfen(ziel_);
    benannt = e == 0;
    if (e != 0 && e != EEXIST) ergebnis = Ergebnis_aus_errno(e, EA_SCHREIBFEHLER);
  }
  if (ergebnis == EA_OK && !benannt && temp_.empty()) {
    ergebnis = benennen();
    // Taken since the start by what cannot be removed: the old file gets
    // the new content in place.
    if (ergebnis == EA_GESPERRT && alt_.offen() &&
        Ersatzrest_entfernen(ziel_) == EA_ZUGRIFF_VERWEIGERT) {
      ergebnis = An_ort_uebernehmen();
      verwerfen();
      return ergebnis;
    }
  }
  if (ergebnis == EA_OK && !benannt &&
      ::renameat(ort_.ordner(), Eintragsname(temp_).c_str(), ort_.ordner(), ort_.name().c_str()) !=
          0)
    ergebnis = Ergebnis_aus_errno(errno, EA_SCHREIBFEHLER);
  if (ergebnis != EA_OK) {
    verwerfen();
    return ergebnis;
  }
  // Every byte is on the disk (fsync above), so closing cannot lose any.
  temp_.clear();
  Ordner_sichern(Ordner_oder_punkt(ziel_));
  verwerfen();  // closes the new file and lets go of the old one
  return EA_OK;
}

// The complete unnamed new file copied over the old one, as a write in
// place under the old file's journal.
int Ersatzdatei::An_ort_uebernehmen() {
  struct stat neu {};
  if (::fstat(fd_, &neu) != 0) return Ergebnis_aus_errno(errno, EA_LESEFEHLER);
  if (int r = An_ort_beginnen()) return r;
  std::vector<char> puffer(1 << 16);
  for (off_t pos = 0; pos < neu.st_size;) {
    const ssize_t n = ::pread(fd_, puffer.data(), puffer.size(), pos);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? Ergebnis_aus_errno(errno, EA_LESEFEHLER) : EA_LESEFEHLER;
    if (int r = schreiben(puffer.data(), static_cast<size_t>(n))) return r;
    pos += n;
  }
  return abschliessen();
}

void Ersatzdatei::Neue_verwerfen() {
  if (fd_ >= 0) {
    // The name goes before the lock that marks it as in use.
    if (!temp_.empty()) ::unlinkat(ort_.ordner(), Eintragsname(temp_).c_str(), 0);
    ::close(fd_);
    fd_ = -1;
  }
  temp_.clear();
  pos_ = 0;
}

void Ersatzdatei::verwerfen() {
  if (an_ort_) {
    an_ort_ = false;
    alt_.aenderung_verwerfen();
  }
  if (neu_angelegt_) {
    // The new file made under its name goes again, while it is still held.
    struct stat offen {};
    struct stat jetzt {};
    if (::fstat(alt_.fd(), &offen) == 0 &&
        ::fstatat(ort_.ordner(), ort_.name().c_str(), &jetzt, AT_SYMLINK_NOFOLLOW) == 0 &&
        offen.st_dev == jetzt.st_dev && offen.st_ino == jetzt.st_ino)
      ::unlinkat(ort_.ordner(), ort_.name().c_str(), 0);
    neu_angelegt_ = false;
  }
  Neue_verwerfen();
  alt_.schliessen();
}

}  // namespace orvek
