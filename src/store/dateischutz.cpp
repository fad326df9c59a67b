#include "store/dateischutz.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <chrono>
#include <cstring>
#include <thread>

#include "store/satzdatei.h"

namespace orvek {

int Sperrfrist_ms = Sperrfrist_Vorgabe_ms;

namespace {

Sperrwarten& Haken() {
  static Sperrwarten h;
  return h;
}

std::string Dateiname(const std::string& pfad) {
  const size_t s = pfad.find_last_of('/');
  return s == std::string::npos ? pfad : pfad.substr(s + 1);
}

std::string Daneben(const std::string& datei, const char* endung) {
  const std::string r = Verweis_aufloesen(datei);
  return Ordner_oder_punkt(r) + "/." + Dateiname(r) + endung;
}

// ------------------------------------------------------------ plain I/O

bool Ganz_lesen(int fd, void* ziel, size_t n, uint64_t ab) {
  char* p = static_cast<char*>(ziel);
  while (n > 0) {
    const ssize_t r = ::pread(fd, p, n, static_cast<off_t>(ab));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    p += r;
    n -= static_cast<size_t>(r);
    ab += static_cast<uint64_t>(r);
  }
  return true;
}

// 0 or an I/O result.
int Ganz_schreiben(int fd, const void* quelle, size_t n, uint64_t ab) {
  const char* p = static_cast<const char*>(quelle);
  while (n > 0) {
    const ssize_t r = ::pwrite(fd, p, n, static_cast<off_t>(ab));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return Ergebnis_aus_errno(errno, EA_SCHREIBFEHLER);
    if (r == 0) return EA_SCHREIBFEHLER;
    p += r;
    n -= static_cast<size_t>(r);
    ab += static_cast<uint64_t>(r);
  }
  return EA_OK;
}

int Datei_sichern(int fd) {
  while (::fdatasync(fd) != 0) {
    if (errno != EINTR) return Ergebnis_aus_errno(errno, EA_SCHREIBFEHLER);
  }
  return EA_OK;
}

// ------------------------------------------------------------ the journal

// A journal: its head, then sections, each the old content of one byte
// range of the file. A section that was not written whole (its writer was
// killed) fails its check sum and ends the journal: the file was not touched
// there yet, since it changes only after the journal is on the disk.
constexpr char Kennung[8] = {'O', 'R', 'V', 'E', 'K', 'J', '1', '\n'};
constexpr size_t Kopiergroesse = size_t{1} << 20;

struct Journalkopf {
  char kennung[8];
  uint64_t alte_groesse;
  uint64_t summe;
};
struct Abschnittskopf {
  uint64_t von;
  uint64_t laenge;
  uint64_t summe;
};
static_assert(sizeof(Journalkopf) == 24 && sizeof(Abschnittskopf) == 24);

// A check sum over a stream of bytes, the same however it is cut into
// pieces.
class Pruefsumme {
 public:
  explicit Pruefsumme(uint64_t a = 0, uint64_t b = 0) {
    wort(a);
    wort(b);
  }
  void dazu(const char* p, size_t n) {
    while (n > 0 && rest_n_ != 0) {
      rest_ |= static_cast<uint64_t>(static_cast<unsigned char>(*p++)) << (8 * rest_n_);
      --n;
      if (++rest_n_ == 8) {
        wort(rest_);
        rest_ = 0;
        rest_n_ = 0;
      }
    }
    for (; n >= 8; n -= 8, p += 8) {
      uint64_t w;
      std::memcpy(&w, p, 8);
      wort(w);
    }
    for (; n > 0; --n) rest_ |= static_cast<uint64_t>(static_cast<unsigned char>(*p++)) << (8 * rest_n_++);
  }
  uint64_t wert() const {
    uint64_t h = h_ ^ (rest_ * 0x9E3779B97F4A7C15ull) ^ rest_n_;
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    return h;
  }

 private:
  void wort(uint64_t w) {
    h_ = (h_ ^ w) * 0x100000001B3ull;
    h_ ^= h_ >> 29;
  }
  uint64_t h_ = 0xCBF29CE484222325ull;
  uint64_t rest_ = 0;
  unsigned rest_n_ = 0;
};

uint64_t Kopfsumme(uint64_t alte_groesse) {
  Pruefsumme s(alte_groesse, 0);
  s.dazu(Kennung, sizeof Kennung);
  return s.wert();
}

// Plays the journal back onto the file open for writing at `fd` and removes
// it: 0 when that is done or there is none. A journal whose head is not
// whole was made before the file changed and only goes.
int Journal_zurueckspielen(int fd, const std::string& journal) {
  const int j = ::open(journal.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (j < 0) return errno == ENOENT ? EA_OK : Ergebnis_aus_errno(errno, EA_ZUGRIFF_VERWEIGERT);
  struct stat st {};
  if (::fstat(j, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(j);
    return EA_ZUGRIFF_VERWEIGERT;
  }
  Journalkopf kopf{};
  const bool gueltig = Ganz_lesen(j, &kopf, sizeof kopf, 0) &&
                       std::memcmp(kopf.kennung, Kennung, sizeof Kennung) == 0 &&
                       kopf.summe == Kopfsumme(kopf.alte_groesse);
  int ergebnis = EA_OK;
  if (gueltig) {
    std::vector<char> puffer(Kopiergroesse);
    uint64_t pos = sizeof kopf;
    const uint64_t ende = static_cast<uint64_t>(st.st_size);
    for (;;) {
      Abschnittskopf a{};
      if (!Ganz_lesen(j, &a, sizeof a, pos)) break;
      const uint64_t daten = pos + sizeof a;
      if (a.laenge > ende || daten + a.laenge > ende) break;
      // First the check sum over the whole section, then the write-back.
      Pruefsumme s(a.von, a.laenge);
      bool ganz = true;
      for (uint64_t k = 0; k < a.laenge && ganz;) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(puffer.size(), a.laenge - k));
        ganz = Ganz_lesen(j, puffer.data(), n, daten + k);
        s.dazu(puffer.data(), n);
        k += n;
      }
      if (!ganz || s.wert() != a.summe) break;
      for (uint64_t k = 0; k < a.laenge && ergebnis == EA_OK;) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(puffer.size(), a.laenge - k));
        if (!Ganz_lesen(j, puffer.data(), n, daten + k))
          ergebnis = EA_LESEFEHLER;
        else
          ergebnis = Ganz_schreiben(fd, puffer.data(), n, a.von + k);
        k += n;
      }
      if (ergebnis != EA_OK) break;
      pos = daten + a.laenge;
    }
    if (ergebnis == EA_OK && ::ftruncate(fd, static_cast<off_t>(kopf.alte_groesse)) != 0)
      ergebnis = Ergebnis_aus_errno(errno, EA_SCHREIBFEHLER);
    if (ergebnis == EA_OK) ergebnis = Datei_sichern(fd);
  }
  ::close(j);
  // Played back (or never needed): the journal goes. Where it cannot (the
  // folder took away its write access meanwhile) the file is whole all the
  // same; the next lock plays the journal back again, which changes
  // nothing, and no change can be made beside it.
  if (ergebnis == EA_OK) ::unlink(journal.c_str());
  return ergebnis;
}

// ------------------------------------------------------------ locks

using Uhr = std::chrono::steady_clock;

// A wait for a lock blocks in the kernel, which wakes the waiter as soon as
// the lock is let go: a writer that takes the lock again a moment after
// each of many changes is caught in between, as a waiter that only looked
// now and then would not be. A timer of this thread interrupts the wait
// every few milliseconds (its signal's handler does nothing), so that the
// hook runs and the deadline holds; it is stopped outside the wait. It
// keeps firing while it runs: a thread that reaches the blocking call only
// after the first signal (preempted, stopped) is woken by the next.
int Wecksignal() {
  static const int signal = [] {
    const int s = SIGRTMIN + 3;
    struct sigaction a {};
    a.sa_handler = [](int) {};
    sigemptyset(&a.sa_mask);
    a.sa_flags = 0;  // no restart: the wait ends with EINTR
    ::sigaction(s, &a, nullptr);
    return s;
  }();
  return signal;
}

class Wecker {
 public:
  Wecker() {
    struct sigevent ereignis {};
    ereignis.sigev_notify = SIGEV_THREAD_ID;
    ereignis.sigev_signo = Wecksignal();
    ereignis._sigev_un._tid = static_cast<pid_t>(::gettid());
    bereit_ = ::timer_create(CLOCK_MONOTONIC, &ereignis, &zeitgeber_) == 0;
    sigset_t s;
    sigemptyset(&s);
    sigaddset(&s, Wecksignal());
    ::pthread_sigmask(SIG_UNBLOCK, &s, &maske_);
  }
  ~Wecker() {
    if (bereit_) ::timer_delete(zeitgeber_);
    ::pthread_sigmask(SIG_SETMASK, &maske_, nullptr);
  }
  Wecker(const Wecker&) = delete;
  Wecker& operator=(const Wecker&) = delete;
  bool bereit() const { return bereit_; }
  // Every `ms` milliseconds from now on; 0 stops it.
  void stellen(long ms) {
    struct itimerspec t {};
    t.it_value.tv_sec = ms / 1000;
    t.it_value.tv_nsec = (ms % 1000) * 1000000;
    t.it_interval = t.it_value;
    ::timer_settime(zeitgeber_, 0, &t, nullptr);
  }

 private:
  timer_t zeitgeber_{};
  bool bereit_ = false;
  sigset_t maske_{};
};

// Waits until `versuch` takes its lock, at most until `frist`, the hook
// running meanwhile. versuch(warten) blocks when `warten` is set and
// returns 0, -EINTR, -EWOULDBLOCK (held elsewhere) or an I/O result.
template <class Versuch>
int Warten_bis(Versuch versuch, Uhr::time_point frist) {
  int r;
  while ((r = versuch(false)) == -EINTR) {
  }
  if (r != -EWOULDBLOCK) return r;
  Wecker wecker;
  for (;;) {
    if (Uhr::now() >= frist) return EA_GESPERRT;
    if (Haken() && !Haken()()) return EA_GESPERRT;
    if (wecker.bereit()) {
      wecker.stellen(10);
      r = versuch(true);
      wecker.stellen(0);
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      r = versuch(false);
    }
    if (r != -EINTR && r != -EWOULDBLOCK) return r;
  }
}

// A change that waits for its exclusive lock goes next: while it waits it
// holds a write lock on one byte of the file far past any record (a lock
// of the open file, which fcntl keeps apart from flock's), and every taker
// of a lock passes through that byte first, a reader with a read lock. So
// a reader that comes after a waiting change waits behind it, the readers
// already in finish, and the change runs; a reader that waits for a change
// holds the byte meanwhile, so the writer's next change waits behind it.
constexpr off_t Wartebyte = off_t{1} << 62;
constexpr int Ohne_Byte = 1;  // no I/O result

// 0, Ohne_Byte where the file system has no such locks or the descriptor
// may not take this one (a write lock needs write access), -EINTR,
// -EWOULDBLOCK or an I/O result.
int Byte_sperren(int fd, short art, bool warten) {
  struct flock f {};
  f.l_type = art;
  f.l_whence = SEEK_SET;
  f.l_start = Wartebyte;
  f.l_len = 1;
  if (::fcntl(fd, warten ? F_OFD_SETLKW : F_OFD_SETLK, &f) == 0) return EA_OK;
  const int e = errno;
  if (e == EINVAL || e == ENOLCK || e == EOPNOTSUPP || e == EBADF) return Ohne_Byte;
  if (e == EINTR) return -EINTR;
  if (e == EAGAIN || e == EACCES) return -EWOULDBLOCK;
  return Ergebnis_aus_errno(e, EA_GESPERRT);
}

// Whether a change waits for the file (holds the byte).
bool Aenderung_wartet(int fd) {
  struct flock f {};
  f.l_type = F_RDLCK;
  f.l_whence = SEEK_SET;
  f.l_start = Wartebyte;
  f.l_len = 1;
  return ::fcntl(fd, F_OFD_GETLK, &f) == 0 && f.l_type != F_UNLCK;
}

// flock with a deadline, behind a waiting change; 0 also where the file
// system has no locks.
int Flock_bis(int fd, int art, Uhr::time_point frist) {
  auto versuch = [&](bool warten) -> int {
    if (::flock(fd, art | (warten ? 0 : LOCK_NB)) == 0) return EA_OK;
    const int e = errno;
    if (e == ENOLCK || e == EOPNOTSUPP || e == EINVAL) return EA_OK;
    if (e == EINTR || e == EWOULDBLOCK) return -e;
    return Ergebnis_aus_errno(e, EA_GESPERRT);
  };
  if (art == LOCK_SH) {
    // A reader that finds the file free and no change waiting is in.
    int r;
    while ((r = versuch(false)) == -EINTR) {
    }
    if (r != -EWOULDBLOCK) {
      if (r != EA_OK || !Aenderung_wartet(fd)) return r;
      ::flock(fd, LOCK_UN);
    }
  }
  const short byte_art = art == LOCK_EX ? F_WRLCK : F_RDLCK;
  int byte = Warten_bis([&](bool warten) { return Byte_sperren(fd, byte_art, warten); }, frist);
  if (byte != EA_OK && byte != Ohne_Byte) return byte;
  const int r = Warten_bis(versuch, frist);
  if (byte == EA_OK) (void)Byte_sperren(fd, F_UNLCK, false);
  return r;
}

bool Kein_Satzspeicher(const struct stat& st) {
  return S_ISDIR(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode);
}

// Opens a file without blocking on a FIFO; -1 with errno, or with EISDIR
// for anything that holds no bytes to read and write.
int Oeffnen_ohne_Warten(const std::string& pfad, bool schreiben) {
  const int fd = ::open(pfad.c_str(),
                        (schreiben ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || Kein_Satzspeicher(st)) {
    ::close(fd);
    errno = EISDIR;
    return -1;
  }
  (void)::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

bool Gleich(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

constexpr int Neu_geoeffnet = -1;

}  // namespace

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

Sperrwarten Sperrwarten_setzen(Sperrwarten neu) {
  Sperrwarten alt = std::move(Haken());
  Haken() = std::move(neu);
  return alt;
}

std::string Journalname(const std::string& datei) { return Daneben(datei, "-journal"); }
std::string Ersatzname(const std::string& datei) { return Daneben(datei, "-neu"); }

void Journalrest_entfernen(const std::string& datei) {
  struct stat st {};
  if (::stat(datei.c_str(), &st) != 0 && errno == ENOENT) ::unlink(Journalname(datei).c_str());
}

void Ersatzrest_entfernen(const std::string& datei) {
  const std::string name = Ersatzname(datei);
  const int fd = ::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return;
  // Its writer holds it while it lives; the name must still be this file.
  struct stat offen {};
  struct stat jetzt {};
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &offen) == 0 && S_ISREG(offen.st_mode) &&
      ::lstat(name.c_str(), &jetzt) == 0 && Gleich(offen, jetzt))
    ::unlink(name.c_str());
  ::close(fd);
}

// ------------------------------------------------------------ the file

Geschuetzte_Datei::~Geschuetzte_Datei() { schliessen(); }

int Geschuetzte_Datei::oeffnen(const std::string& pfad, bool schreiben) {
  schliessen();
  struct stat st {};
  if (::stat(pfad.c_str(), &st) == 0 && Kein_Satzspeicher(st)) return EA_ZUGRIFF_VERWEIGERT;
  const int fd = Oeffnen_ohne_Warten(pfad, schreiben);
  if (fd < 0)
    return errno == EISDIR ? EA_ZUGRIFF_VERWEIGERT : Ergebnis_aus_errno(errno, EA_DATEI_FEHLT);
  uebernehmen(fd, pfad, schreiben);
  return EA_OK;
}

void Geschuetzte_Datei::uebernehmen(int fd, const std::string& pfad, bool schreiben) {
  schliessen();
  fd_ = fd;
  pfad_ = pfad;
  schreiben_ = schreiben;
}

int Geschuetzte_Datei::schliessen() {
  while (in_aenderung()) aenderung_verwerfen();
  sperre_ = Sperrart::Keine;
  tiefe_sperre_ = 0;
  if (fd_ < 0) return EA_NICHT_OFFEN;
  const int r = ::close(fd_);  // ends the lock
  fd_ = -1;
  pfad_.clear();
  return r == 0 ? EA_OK : Ergebnis_aus_errno(errno, EA_SCHREIBFEHLER);
}

int Geschuetzte_Datei::Identitaet_pruefen() const {
  struct stat offen {};
  struct stat name {};
  if (::fstat(fd_, &offen) != 0) return Ergebnis_aus_errno(errno, EA_LESEFEHLER);
  if (::stat(pfad_.c_str(), &name) != 0) return Ergebnis_aus_errno(errno, EA_DATEI_FEHLT);
  if (Gleich(offen, name)) return EA_OK;
  // Another program put a new file under the name: work on that one.
  const int neu = Oeffnen_ohne_Warten(pfad_, schreiben_);
  if (neu < 0)
    return errno == EISDIR ? EA_ZUGRIFF_VERWEIGERT : Ergebnis_aus_errno(errno, EA_DATEI_FEHLT);
  ::close(fd_);
  fd_ = neu;
  return Neu_geoeffnet;
}

int Geschuetzte_Datei::Journal_pruefen() const {
  const std::string journal = Journalname(pfad_);
  struct stat st {};
  if (::lstat(journal.c_str(), &st) != 0) return EA_OK;
  if (schreiben_) return Journal_zurueckspielen(fd_, journal);
  // Opened for reading: the playback writes through a second descriptor.
  const int fd = ::open(pfad_.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return Ergebnis_aus_errno(errno, EA_ZUGRIFF_VERWEIGERT);
  struct stat a {};
  struct stat b {};
  int r = EA_ZUGRIFF_VERWEIGERT;
  if (::fstat(fd, &a) == 0 && ::fstat(fd_, &b) == 0 && Gleich(a, b))
    r = Journal_zurueckspielen(fd, journal);
  ::close(fd);
  return r;
}

int Geschuetzte_Datei::sperren(Sperrart art) const {
  if (fd_ < 0) return EA_NICHT_OFFEN;
  if (art == Sperrart::Keine) return EA_OK;
  if (sperre_ != Sperrart::Keine) {
    if (art == Sperrart::Schreiben && sperre_ == Sperrart::Lesen) return EA_UNGUELTIG;
    ++tiefe_sperre_;
    return EA_OK;
  }
  const Uhr::time_point frist = Uhr::now() + std::chrono::milliseconds(Sperrfrist_ms);
  Sperrart ziel = art;
  for (;;) {
    if (int r = Flock_bis(fd_, ziel == Sperrart::Schreiben ? LOCK_EX : LOCK_SH, frist)) return r;
    int r = Identitaet_pruefen();
    if (r == Neu_geoeffnet) continue;  // the old descriptor took its lock with it
    if (r == EA_OK) {
      Ersatzrest_entfernen(pfad_);
      struct stat st {};
      if (::lstat(Journalname(pfad_).c_str(), &st) == 0) {
        // A journal without its writer: played back under the write lock.
        if (ziel == Sperrart::Lesen) {
          ::flock(fd_, LOCK_UN);
          ziel = Sperrart::Schreiben;
          continue;
        }
        r = Journal_pruefen();
      }
    }
    if (r == EA_OK && ziel != art) {
      // Down to the read lock, and everything checked again.
      ::flock(fd_, LOCK_UN);
      ziel = art;
      continue;
    }
    if (r != EA_OK) {
      ::flock(fd_, LOCK_UN);
      return r;
    }
    sperre_ = art;
    tiefe_sperre_ = 1;
    return EA_OK;
  }
}

void Geschuetzte_Datei::entsperren() const {
  if (sperre_ == Sperrart::Keine || --tiefe_sperre_ > 0) return;
  sperre_ = Sperrart::Keine;
  if (fd_ >= 0) ::flock(fd_, LOCK_UN);
}

// ------------------------------------------------------------ changes

int Geschuetzte_Datei::aenderung_beginnen() {
  if (fd_ < 0) return EA_NICHT_OFFEN;
  if (!schreiben_) return EA_NICHT_ZUM_SCHREIBEN;
  if (tiefe_aenderung_ > 0) {
    ++tiefe_aenderung_;
    return gescheitert_ ? EA_SCHREIBFEHLER : EA_OK;
  }
  if (int r = sperren(Sperrart::Schreiben)) return r;
  struct stat st {};
  if (::fstat(fd_, &st) != 0) {
    const int e = errno;
    entsperren();
    return Ergebnis_aus_errno(e, EA_LESEFEHLER);
  }
  alte_groesse_ = static_cast<uint64_t>(st.st_size);
  tiefe_aenderung_ = 1;
  gescheitert_ = false;
  gesichert_.clear();
  return EA_OK;
}

int Geschuetzte_Datei::Journal_anlegen() {
  journal_ = Journalname(pfad_);
  struct stat st {};
  if (::fstat(fd_, &st) != 0) return Ergebnis_aus_errno(errno, EA_LESEFEHLER);
  auto anlegen = [&] {
    return ::open(journal_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  };
  int j = anlegen();
  if (j < 0 && errno == EEXIST) {
    // One the lock did not catch (its removal failed, or a writer that
    // takes no lock): played back before anything else.
    if (int r = Journal_zurueckspielen(fd_, journal_)) return r;
    j = anlegen();
  }
  if (j < 0) return Ergebnis_aus_errno(errno, EA_ZUGRIFF_VERWEIGERT);
  // Whoever may read the file may have to play the journal back.
  (void)::fchown(j, static_cast<uid_t>(-1), st.st_gid);
  (void)::fchmod(j, (st.st_mode & 0666) | 0600);
  const Journalkopf kopf{{Kennung[0], Kennung[1], Kennung[2], Kennung[3], Kennung[4], Kennung[5],
                          Kennung[6], Kennung[7]},
                         alte_groesse_,
                         Kopfsumme(alte_groesse_)};
  if (int r = Ganz_schreiben(j, &kopf, sizeof kopf, 0)) {
    ::close(j);
    ::unlink(journal_.c_str());
    return r;
  }
  journal_fd_ = j;
  journal_ende_ = sizeof kopf;
  return EA_OK;
}

int Geschuetzte_Datei::Abschnitt_sichern(uint64_t von, uint64_t bis) {
  std::vector<char> puffer(static_cast<size_t>(std::min<uint64_t>(Kopiergroesse, bis - von)));
  const uint64_t kopf_pos = journal_ende_;
  const uint64_t daten = kopf_pos + sizeof(Abschnittskopf);
  Pruefsumme s(von, bis - von);
  for (uint64_t k = 0; k < bis - von;) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(puffer.size(), bis - von - k));
    if (!Ganz_lesen(fd_, puffer.data(), n, von + k)) return EA_LESEFEHLER;
    s.dazu(puffer.data(), n);
    if (int r = Ganz_schreiben(journal_fd_, puffer.data(), n, daten + k)) return r;
    k += n;
  }
  // The head last: a section cut short by a kill fails its check sum.
  const Abschnittskopf kopf{von, bis - von, s.wert()};
  if (int r = Ganz_schreiben(journal_fd_, &kopf, sizeof kopf, kopf_pos)) return r;
  journal_ende_ = daten + (bis - von);
  return EA_OK;
}

int Geschuetzte_Datei::vormerken(uint64_t von, uint64_t bis) {
  if (tiefe_aenderung_ == 0) return EA_OK;  // a file that is being made, not changed
  if (gescheitert_) return EA_SCHREIBFEHLER;
  const bool neu = journal_fd_ < 0;
  if (neu) {
    if (int r = Journal_anlegen()) return r;
  }
  // The parts of [von, bis) inside the old length that are not saved yet.
  bis = std::min(bis, alte_groesse_);
  std::vector<std::pair<uint64_t, uint64_t>> luecken;
  uint64_t a = von;
  for (const auto& [g_von, g_bis] : gesichert_) {
    if (a >= bis) break;
    if (g_bis <= a) continue;
    if (g_von > a) luecken.emplace_back(a, std::min(g_von, bis));
    a = std::max(a, g_bis);
  }
  if (a < bis) luecken.emplace_back(a, bis);
  if (luecken.empty() && !neu) return EA_OK;
  for (const auto& [l_von, l_bis] : luecken)
    if (int r = Abschnitt_sichern(l_von, l_bis)) return r;
  if (int r = Datei_sichern(journal_fd_)) return r;
  if (neu) Ordner_sichern(Ordner_oder_punkt(journal_));
  // Merged into the sorted list of saved ranges.
  gesichert_.insert(gesichert_.end(), luecken.begin(), luecken.end());
  std::sort(gesichert_.begin(), gesichert_.end());
  std::vector<std::pair<uint64_t, uint64_t>> vereint;
  for (const auto& g : gesichert_) {
    if (!vereint.empty() && g.first <= vereint.back().second)
      vereint.back().second = std::max(vereint.back().second, g.second);
    else
      vereint.push_back(g);
  }
  gesichert_.swap(vereint);
  return EA_OK;
}

void Geschuetzte_Datei::Journal_schliessen() {
  if (journal_fd_ >= 0) ::close(journal_fd_);
  journal_fd_ = -1;
  journal_ende_ = 0;
  gesichert_.clear();
}

int Geschuetzte_Datei::aenderung_abschliessen() {
  if (tiefe_aenderung_ == 0) return EA_UNGUELTIG;
  if (--tiefe_aenderung_ > 0) return gescheitert_ ? EA_SCHREIBFEHLER : EA_OK;
  int r = gescheitert_ ? EA_SCHREIBFEHLER : EA_OK;
  if (r == EA_OK && journal_fd_ >= 0) {
    // The file on the disk, then the journal gone: that is the change.
    r = Datei_sichern(fd_);
    if (r == EA_OK && ::unlink(journal_.c_str()) != 0)
      r = Ergebnis_aus_errno(errno, EA_SCHREIBFEHLER);
    if (r != EA_OK) {
      Journal_schliessen();
      (void)Journal_zurueckspielen(fd_, journal_);
    }
  }
  Journal_schliessen();
  gescheitert_ = false;
  entsperren();
  return r;
}

void Geschuetzte_Datei::aenderung_verwerfen() {
  if (tiefe_aenderung_ == 0) return;
  if (journal_fd_ >= 0) {
    Journal_schliessen();
    // Should this fail, the journal stays and the next lock plays it back.
    (void)Journal_zurueckspielen(fd_, journal_);
  }
  gescheitert_ = true;
  if (--tiefe_aenderung_ == 0) {
    gescheitert_ = false;
    entsperren();
  }
}

}  // namespace orvek
