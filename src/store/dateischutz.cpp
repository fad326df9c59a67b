#include "store/dateischutz.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <limits.h>
#include <pthread.h>
#include <pwd.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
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
#include "store/verweisregel.h"

namespace orvek {

int Sperrfrist_ms = Sperrfrist_Vorgabe_ms;

namespace {

Sperrwarten& Haken() {
  static Sperrwarten h;
  return h;
}

// The longest name the folder takes (NAME_MAX where it does not say).
size_t Namensgrenze(const std::string& ordner) {
  const long n = ::pathconf(ordner.c_str(), _PC_NAME_MAX);
  return n > 0 && n < NAME_MAX ? static_cast<size_t>(n) : NAME_MAX;
}

std::string Aufloesen(const std::string& pfad, bool jeder_verweis);

// ".NAME" + endung in the file's folder. Where that would pass the folder's
// name limit, the name's start and a hash of the whole name stand for it,
// the same for every program, so that any name that can be read can be
// changed. `jeder_verweis`: every link is followed, as a read follows it.
std::string Daneben(const std::string& datei, const char* endung, bool jeder_verweis = false) {
  const std::string r = Aufloesen(datei, jeder_verweis);
  const std::string ordner = Ordner_oder_punkt(r);
  const std::string name = Eintragsname(r);
  const size_t grenze = Namensgrenze(ordner);
  const size_t zusatz = 1 + std::strlen(endung);
  if (name.size() + zusatz <= grenze) return ordner + "/." + name + endung;
  uint64_t h = 0xCBF29CE484222325ull;  // FNV-1a
  for (const char c : name) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001B3ull;
  static constexpr char Ziffern[] = "0123456789abcdef";
  std::string kennung = "~";
  for (int i = 60; i >= 0; i -= 4) kennung += Ziffern[(h >> i) & 0xF];
  size_t anfang = grenze > zusatz + kennung.size() ? grenze - zusatz - kennung.size() : 0;
  // Not inside a UTF-8 character.
  while (anfang > 0 && (static_cast<unsigned char>(name[anfang]) & 0xC0) == 0x80) --anfang;
  return ordner + "/." + name.substr(0, anfang) + kennung + endung;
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

bool Gleich(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// ------------------------------------------------------------ the journal

// A journal: its head (the old length and the device and inode of the file
// it was made for), then sections, each the old content of one byte range of
// the file. A section that was not written whole (its writer was killed)
// fails its check sum and ends the journal: the file was not touched there
// yet, since it changes only after the journal is on the disk.
//
// Whatever lies under the journal's name is judged before a byte of it is
// played back: only a regular file whose head is whole and names this file,
// whose sections lie inside the old length, that its writer may have made
// (its owner may write the file, and nobody else who may not write the file
// may write it) is a journal. Anything else is none: nobody plays it back,
// and a reader reads the file as it is.
constexpr char Kennung[8] = {'O', 'R', 'V', 'E', 'K', 'J', '2', '\n'};
constexpr size_t Kopiergroesse = size_t{1} << 20;

struct Journalkopf {
  char kennung[8];
  uint64_t alte_groesse;
  uint64_t geraet;
  uint64_t inode;
  uint64_t summe;
};
struct Abschnittskopf {
  uint64_t von;
  uint64_t laenge;
  uint64_t summe;
};
static_assert(sizeof(Journalkopf) == 40 && sizeof(Abschnittskopf) == 24);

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

// The generation of the inode open at `fd`, which the file system changes
// when it gives the inode number to a new file; 0 where it keeps none.
uint64_t Erzeugung(int fd) {
  long g = 0;  // some file systems write an int, some a long
  if (::ioctl(fd, FS_IOC_GETVERSION, &g) != 0) return 0;
  return static_cast<uint32_t>(g);
}

// The head's check sum also covers the generation of the file's inode
// (where there is one): a journal left for a file that is gone does not
// count for a file made since under the same inode number.
uint64_t Kopfsumme(const Journalkopf& k, uint64_t erzeugung) {
  Pruefsumme s(k.alte_groesse, k.geraet);
  s.dazu(reinterpret_cast<const char*>(&k.inode), sizeof k.inode);
  s.dazu(Kennung, sizeof Kennung);
  if (erzeugung != 0) s.dazu(reinterpret_cast<const char*>(&erzeugung), sizeof erzeugung);
  return s.wert();
}

Journalkopf Kopf_fuer(const struct stat& datei, uint64_t erzeugung, uint64_t alte_groesse) {
  Journalkopf k{};
  std::memcpy(k.kennung, Kennung, sizeof Kennung);
  k.alte_groesse = alte_groesse;
  k.geraet = static_cast<uint64_t>(datei.st_dev);
  k.inode = static_cast<uint64_t>(datei.st_ino);
  k.summe = Kopfsumme(k, erzeugung);
  return k;
}

// Whether the user `uid` belongs to the group `gid` by the user database.
bool Gruppenmitglied(uid_t uid, gid_t gid) {
  std::vector<char> puffer(16384);
  struct passwd pw {};
  struct passwd* gefunden = nullptr;
  if (::getpwuid_r(uid, &pw, puffer.data(), puffer.size(), &gefunden) != 0 || !gefunden)
    return false;
  if (pw.pw_gid == gid) return true;
  int n = 64;
  std::vector<gid_t> gruppen(static_cast<size_t>(n));
  if (::getgrouplist(pw.pw_name, pw.pw_gid, gruppen.data(), &n) < 0) {
    gruppen.resize(static_cast<size_t>(n));
    if (::getgrouplist(pw.pw_name, pw.pw_gid, gruppen.data(), &n) < 0) return false;
  }
  return std::find(gruppen.begin(), gruppen.begin() + n, gid) != gruppen.begin() + n;
}

bool Vom_Schreiber(const struct stat& j, const struct stat& d, const std::string& ordner,
                   bool selbst) {
  struct stat o {};
  if (::stat(ordner.c_str(), &o) != 0) {
    // The folder's set-group-id bit unknown: the group proves nothing.
    o.st_mode = S_ISGID;
    o.st_gid = d.st_gid;
  }
  return Von_einem_Schreiber(j, d, o, selbst);
}

// Whether nobody who may not write the file `d` may write the entry `j`.
bool Dicht(const struct stat& j, const struct stat& d) {
  if (d.st_mode & S_IWOTH) return true;
  if (j.st_mode & S_IWOTH) return false;
  return !(j.st_mode & S_IWGRP) || ((d.st_mode & S_IWGRP) && j.st_gid == d.st_gid);
}

// Whether this process may remove the entry `st` named `name` (unlink, not
// a folder): the folder may be written, and where it is sticky the entry or
// the folder is this user's.
bool Entfernbar(const std::string& name, const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return false;
  const std::string ordner = Ordner_oder_punkt(name);
  struct stat o {};
  if (::stat(ordner.c_str(), &o) != 0 ||
      ::faccessat(AT_FDCWD, ordner.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
    return false;
  const uid_t ich = ::geteuid();
  return !(o.st_mode & S_ISVTX) || ich == 0 || st.st_uid == ich || o.st_uid == ich;
}

enum class Befund { Keins, Fremd, Journal };

struct Abschnitt {
  uint64_t daten, von, laenge;
};

// What lies under a file's journal name.
struct Journalbefund {
  Befund befund = Befund::Keins;
  int fd = -1;  // the journal, open for reading
  struct stat st {};
  uint64_t alte_groesse = 0;
  std::vector<Abschnitt> abschnitte;  // the whole ones, in their order
  Journalbefund() = default;
  Journalbefund(const Journalbefund&) = delete;
  Journalbefund& operator=(const Journalbefund&) = delete;
  ~Journalbefund() {
    if (fd >= 0) ::close(fd);
  }
};

// Reads the head and the whole sections of the journal open at `j` for the
// file `d`: false when it is no journal of that file. A real journal holds
// no byte past its old length, and where the file is shorter than that now,
// its sections hold the part that was cut.
bool Journal_lesen(int j, const struct stat& js, const struct stat& d, uint64_t erzeugung,
                   Journalbefund& b) {
  if (!S_ISREG(js.st_mode)) return false;
  Journalkopf kopf{};
  if (!Ganz_lesen(j, &kopf, sizeof kopf, 0) ||
      std::memcmp(kopf.kennung, Kennung, sizeof Kennung) != 0 ||
      kopf.summe != Kopfsumme(kopf, erzeugung) ||
      kopf.geraet != static_cast<uint64_t>(d.st_dev) ||
      kopf.inode != static_cast<uint64_t>(d.st_ino))
    return false;
  const uint64_t ende = static_cast<uint64_t>(js.st_size);
  const uint64_t alt = kopf.alte_groesse;
  std::vector<char> puffer(Kopiergroesse);
  std::vector<Abschnitt> abschnitte;
  for (uint64_t pos = sizeof kopf;;) {
    Abschnittskopf a{};
    if (pos > ende || ende - pos < sizeof a || !Ganz_lesen(j, &a, sizeof a, pos)) break;
    const uint64_t daten = pos + sizeof a;
    if (a.laenge > ende - daten) break;
    Pruefsumme s(a.von, a.laenge);
    bool ganz = true;
    for (uint64_t k = 0; k < a.laenge && ganz;) {
      const size_t n = static_cast<size_t>(std::min<uint64_t>(puffer.size(), a.laenge - k));
      ganz = Ganz_lesen(j, puffer.data(), n, daten + k);
      s.dazu(puffer.data(), n);
      k += n;
    }
    if (!ganz || s.wert() != a.summe) break;
    if (a.von > alt || a.laenge > alt - a.von) return false;
    abschnitte.push_back({daten, a.von, a.laenge});
    pos = daten + a.laenge;
  }
  const uint64_t jetzt = static_cast<uint64_t>(d.st_size);
  if (jetzt < alt) {
    std::vector<std::pair<uint64_t, uint64_t>> r;
    for (const Abschnitt& a : abschnitte) r.emplace_back(a.von, a.von + a.laenge);
    std::sort(r.begin(), r.end());
    uint64_t gedeckt = jetzt;
    for (const auto& [von, bis] : r)
      if (von <= gedeckt) gedeckt = std::max(gedeckt, bis);
    if (gedeckt < alt) return false;
  }
  b.alte_groesse = alt;
  b.abschnitte = std::move(abschnitte);
  return true;
}

// Judges what lies under the journal name `name` of the file open at
// `datei`: 0 and the finding, or the I/O result where a journal of the
// file's writers cannot be read. `selbst`: this process may write the file.
int Journal_beurteilen(const std::string& name, int datei, bool selbst, Journalbefund& b) {
  b.befund = Befund::Keins;
  struct stat d {};
  if (::fstat(datei, &d) != 0) return Ergebnis_aus_errno(errno, EA_LESEFEHLER);
  const std::string ordner = Ordner_oder_punkt(name);
  const int j = ::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (j < 0) {
    const int e = errno;
    if (e == ENOENT) return EA_OK;
    struct stat l {};
    if (::lstat(name.c_str(), &l) != 0)
      return errno == ENOENT ? EA_OK : Ergebnis_aus_errno(errno, EA_LESEFEHLER);
    b.befund = Befund::Fremd;
    // One that its writers made but this process may not read may guard a
    // half change.
    if ((e == EACCES || e == EPERM) && S_ISREG(l.st_mode) && l.st_size > 0 &&
        Vom_Schreiber(l, d, ordner, selbst) && Dicht(l, d))
      return EA_ZUGRIFF_VERWEIGERT;
    if (e == ELOOP || e == ENXIO || e == EACCES || e == EPERM || e == EISDIR || e == EWOULDBLOCK)
      return EA_OK;
    return Ergebnis_aus_errno(e, EA_LESEFEHLER);
  }
  b.fd = j;
  b.befund = Befund::Fremd;
  if (::fstat(j, &b.st) != 0) return Ergebnis_aus_errno(errno, EA_LESEFEHLER);
  if (S_ISREG(b.st.st_mode) && Vom_Schreiber(b.st, d, ordner, selbst) && Dicht(b.st, d) &&
      Journal_lesen(j, b.st, d, Erzeugung(datei), b))
    b.befund = Befund::Journal;
  return EA_OK;
}

// Plays the sections of a journal back onto the file open for writing at
// `fd`, cuts it to its old length and puts it on the disk.
int Abschnitte_zurueckspielen(int fd, const Journalbefund& b) {
  std::vector<char> puffer(Kopiergroesse);
  for (const Abschnitt& a : b.abschnitte) {
    for (uint64_t k = 0; k < a.laenge;) {
      const size_t n = static_cast<size_t>(std::min<uint64_t>(puffer.size(), a.laenge - k));
      if (!Ganz_lesen(b.fd, puffer.data(), n, a.daten + k)) return EA_LESEFEHLER;
      if (int r = Ganz_schreiben(fd, puffer.data(), n, a.von + k)) return r;
      k += n;
    }
  }
  if (::ftruncate(fd, static_cast<off_t>(b.alte_groesse)) != 0)
    return Ergebnis_aus_errno(errno, EA_SCHREIBFEHLER);
  return Datei_sichern(fd);
}

// Ends a journal that is played back (or was never needed): it goes, or
// where its name cannot be removed (a sticky folder, a folder without
// write access) it is cut to nothing, which is no journal. `eigen`: the
// journal open for writing, when this process has it.
int Journal_beenden(const std::string& name, const struct stat& js, int eigen = -1) {
  if (::unlink(name.c_str()) == 0) return EA_OK;
  const int fehler = errno;
  if (fehler == ENOENT) return EA_OK;
  int j = eigen;
  if (j < 0) {
    j = ::open(name.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    struct stat st {};
    if (j >= 0 && (::fstat(j, &st) != 0 || !Gleich(st, js))) {
      ::close(j);
      j = -1;
    }
  }
  int r = Ergebnis_aus_errno(fehler, EA_SCHREIBFEHLER);
  if (j >= 0 && ::ftruncate(j, 0) == 0) {
    (void)Datei_sichern(j);  // as the removal, which is not put on the disk either
    r = EA_OK;
  }
  if (j >= 0 && j != eigen) ::close(j);
  return r;
}

// Takes over for a new journal the entry under the journal name `name`
// that cannot be removed (a sticky folder, a folder without write access):
// a regular file that this process may write, made by a writer of the file
// `d`, that nobody else may write. It is cut to nothing first.
int Journal_uebernehmen(const std::string& name, const struct stat& d, int& j) {
  j = ::open(name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (j < 0) return EA_ZUGRIFF_VERWEIGERT;
  struct stat js {};
  int r = EA_ZUGRIFF_VERWEIGERT;
  if (::fstat(j, &js) == 0 && S_ISREG(js.st_mode) &&
      Vom_Schreiber(js, d, Ordner_oder_punkt(name), true) && Dicht(js, d))
    r = ::ftruncate(j, 0) == 0 ? EA_OK : Ergebnis_aus_errno(errno, EA_SCHREIBFEHLER);
  if (r != EA_OK) {
    ::close(j);
    j = -1;
  }
  return r;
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

bool Kein_Satzspeicher(const struct stat& st) { return !S_ISREG(st.st_mode); }

// Opens a file without blocking on a FIFO; -1 with errno, or with EISDIR
// for anything that is no regular file. For writing, the links on the way
// are followed only under the link rule (store/verweisregel.h).
int Oeffnen_ohne_Warten(const std::string& pfad, bool schreiben) {
  if (schreiben) {
    const int fd = Zum_Schreiben_oeffnen(pfad, O_RDWR);
    if (fd >= 0) return fd;
    errno = -fd;
    return -1;
  }
  const int fd = ::open(pfad.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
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

constexpr int Neu_geoeffnet = -1;

}  // namespace

bool Von_einem_Schreiber(const struct stat& eintrag, const struct stat& datei,
                         const struct stat& ordner, bool selbst) {
  if (eintrag.st_uid == 0 || eintrag.st_uid == datei.st_uid || (datei.st_mode & S_IWOTH))
    return true;
  if (selbst && eintrag.st_uid == ::geteuid()) return true;
  if (!(datei.st_mode & S_IWGRP) || eintrag.st_gid != datei.st_gid) return false;
  // An entry's group can only be given to it by a member, except where a
  // set-group-id folder gave it its own: there the user database decides.
  if (!((ordner.st_mode & S_ISGID) && ordner.st_gid == datei.st_gid)) return true;
  return Gruppenmitglied(eintrag.st_uid, datei.st_gid);
}

std::string Eintragsname(const std::string& pfad) {
  const size_t s = pfad.find_last_of('/');
  return s == std::string::npos ? pfad : pfad.substr(s + 1);
}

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

// The file a path names with its symbolic links followed (also a link
// whose target does not exist yet); the path itself when it is no link. A
// link that writes may not follow (store/verweisregel.h) ends it, unless
// `jeder_verweis` (a reader, which the kernel took through any link).
std::string Aufloesen(const std::string& pfad, bool jeder_verweis) {
  std::string p = pfad;
  for (int sprung = 0; sprung < 40; ++sprung) {
    struct stat st {};
    struct stat ordner {};
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
    // A link that a write may not follow ends here (store/verweisregel.h).
    if (!jeder_verweis &&
        (::stat(Ordner_oder_punkt(p).c_str(), &ordner) != 0 || !Verweis_erlaubt(st, ordner)))
      return p;
    std::vector<char> puffer(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
    ssize_t n = ::readlink(p.c_str(), puffer.data(), puffer.size());
    if (n <= 0 || static_cast<size_t>(n) >= puffer.size()) return p;
    std::string ziel(puffer.data(), static_cast<size_t>(n));
    p = ziel.front() == '/' ? ziel : Ordner_oder_punkt(p) + "/" + ziel;
  }
  return p;
}

// The journal of a file open by `pfad`: beside the file the descriptor is,
// which for reading the kernel reached through any link.
std::string Journal_der_offenen(const std::string& pfad, bool schreiben) {
  return schreiben ? Journalname(pfad) : Daneben(pfad, "-journal", true);
}

}  // namespace

Sperrwarten Sperrwarten_setzen(Sperrwarten neu) {
  Sperrwarten alt = std::move(Haken());
  Haken() = std::move(neu);
  return alt;
}

bool Sperrwarten_fragen() { return !Haken() || Haken()(); }

std::string Journalname(const std::string& datei) { return Daneben(datei, "-journal"); }
std::string Ersatzname(const std::string& datei) { return Daneben(datei, "-neu"); }

void Journalrest_entfernen(const std::string& datei) {
  struct stat st {};
  if (::stat(datei.c_str(), &st) != 0 && errno == ENOENT) ::unlink(Journalname(datei).c_str());
}

int Ersatzrest_entfernen(const std::string& datei) {
  const std::string name = Ersatzname(datei);
  const int fd = ::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT) return EA_OK;
    struct stat st {};
    return ::lstat(name.c_str(), &st) != 0 && errno == ENOENT ? EA_OK : EA_ZUGRIFF_VERWEIGERT;
  }
  // Its writer holds it while it lives; the name must still be this file.
  int r = EA_ZUGRIFF_VERWEIGERT;
  struct stat offen {};
  struct stat jetzt {};
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    r = EA_GESPERRT;
  } else if (::fstat(fd, &offen) == 0 && S_ISREG(offen.st_mode)) {
    if (::lstat(name.c_str(), &jetzt) != 0)
      r = errno == ENOENT ? EA_OK : EA_ZUGRIFF_VERWEIGERT;
    else if (!Gleich(offen, jetzt))
      r = EA_GESPERRT;  // made anew meanwhile
    else if (::unlink(name.c_str()) == 0 || errno == ENOENT)
      r = EA_OK;
  }
  ::close(fd);
  return r;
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

int Geschuetzte_Datei::Schreibzugang(int& w) const {
  w = -1;
  if (schreiben_) {
    w = fd_;
    return EA_OK;
  }
  // Opened for reading: the playback writes through a second descriptor.
  const int fd = ::open(pfad_.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return Ergebnis_aus_errno(errno, EA_ZUGRIFF_VERWEIGERT);
  struct stat a {};
  struct stat b {};
  if (::fstat(fd, &a) == 0 && ::fstat(fd_, &b) == 0 && Gleich(a, b)) {
    w = fd;
    return EA_OK;
  }
  ::close(fd);
  return EA_ZUGRIFF_VERWEIGERT;
}

// Under the read lock a journal is only judged: `heben` tells whether the
// write lock is needed, for a journal of the file's writers, or (where
// `raeumen`) for what is no journal and this process may remove.
int Geschuetzte_Datei::Journal_ansehen(const std::string& name, bool raeumen, bool& heben) const {
  heben = false;
  struct stat st {};
  if (::lstat(name.c_str(), &st) != 0) return EA_OK;
  const bool selbst = schreiben_ || ::faccessat(AT_FDCWD, pfad_.c_str(), W_OK, AT_EACCESS) == 0;
  Journalbefund b;
  if (int r = Journal_beurteilen(name, fd_, selbst, b)) return r;
  heben = b.befund == Befund::Journal ||
          (b.befund == Befund::Fremd && raeumen && selbst && Entfernbar(name, st));
  return EA_OK;
}

// Under the write lock: a journal of the file's writers is played back and
// ended; one that this process may not play back fails the access, since
// the file may be half changed. What is no journal goes where this process
// may write the file, and stays otherwise.
int Geschuetzte_Datei::Journal_pruefen(const std::string& name) const {
  int w = -1;
  const int zugang = Schreibzugang(w);
  Journalbefund b;
  int r = Journal_beurteilen(name, fd_, zugang == EA_OK, b);
  if (r == EA_OK && b.befund == Befund::Journal) {
    r = zugang;
    if (r == EA_OK) r = Abschnitte_zurueckspielen(w, b);
    if (r == EA_OK) r = Journal_beenden(name, b.st);
  } else if (r == EA_OK && b.befund == Befund::Fremd && zugang == EA_OK) {
    (void)::unlink(name.c_str());
  }
  if (w >= 0 && w != fd_) ::close(w);
  return r;
}

std::vector<std::string> Geschuetzte_Datei::Journale_anderer_Namen() const {
  std::vector<std::string> journale;
  struct stat offen {};
  if (::fstat(fd_, &offen) != 0 || offen.st_nlink < 2) return journale;
  const std::string datei = Aufloesen(pfad_, !schreiben_);
  const std::string ordner = Ordner_oder_punkt(datei);
  const std::string eigener = Eintragsname(datei);
  DIR* d = ::opendir(ordner.c_str());
  if (!d) return journale;
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name == eigener || (e->d_type != DT_REG && e->d_type != DT_UNKNOWN)) continue;
    struct stat st {};
    if (::fstatat(::dirfd(d), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !Gleich(st, offen))
      continue;
    const std::string journal = Journal_der_offenen(ordner + "/" + name, schreiben_);
    if (::lstat(journal.c_str(), &st) == 0) journale.push_back(journal);
  }
  ::closedir(d);
  return journale;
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
  bool gehoben = false;  // once raised to the write lock for what is no journal
  for (bool erste = true;; erste = false) {
    // Every further round keeps the deadline and the hook.
    if (!erste && (Uhr::now() >= frist || !Sperrwarten_fragen())) return EA_GESPERRT;
    if (int r = Flock_bis(fd_, ziel == Sperrart::Schreiben ? LOCK_EX : LOCK_SH, frist)) return r;
    int r = Identitaet_pruefen();
    if (r == Neu_geoeffnet) continue;  // the old descriptor took its lock with it
    bool heben = false;
    if (r == EA_OK) {
      Ersatzrest_entfernen(pfad_);
      // The journal beside the name, and those beside the file's other
      // names in its folder. A journal without its writer is played back
      // under the write lock; what is no journal goes there too, once,
      // where this process may write the file and remove the entry. A
      // reader reads beside what stays.
      std::vector<std::string> journale;
      const std::string eigenes = Journal_der_offenen(pfad_, schreiben_);
      struct stat st {};
      if (::lstat(eigenes.c_str(), &st) == 0) journale.push_back(eigenes);
      for (std::string& j : Journale_anderer_Namen()) journale.push_back(std::move(j));
      for (const std::string& journal : journale) {
        if (r != EA_OK || heben) break;
        if (ziel == Sperrart::Schreiben)
          r = Journal_pruefen(journal);
        else
          r = Journal_ansehen(journal, !gehoben, heben);
      }
    }
    if (r == EA_OK && heben) {
      ::flock(fd_, LOCK_UN);
      ziel = Sperrart::Schreiben;
      gehoben = true;
      continue;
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
  bool neu = j >= 0;
  if (j < 0 && errno == EEXIST) {
    // What the lock left under the name: a journal that the lock did not
    // catch (a writer that takes no lock) is played back first; an entry
    // that cannot be removed is taken over where that is sound.
    if (int r = Journal_pruefen()) return r;
    j = anlegen();
    neu = j >= 0;
    if (j < 0 && errno == EEXIST) {
      if (int r = Journal_uebernehmen(journal_, st, j)) return r;
    }
  }
  if (j < 0) return Ergebnis_aus_errno(errno, EA_ZUGRIFF_VERWEIGERT);
  if (neu) {
    // Whoever may read the file may have to play the journal back. Where
    // the journal cannot take the file's group, its group is one more
    // class of others.
    mode_t modus = (st.st_mode & 0666) | 0600;
    struct stat js {};
    if (::fchown(j, static_cast<uid_t>(-1), st.st_gid) != 0 &&
        (::fstat(j, &js) != 0 || js.st_gid != st.st_gid))
      modus = (modus & ~mode_t{0070}) | ((modus & 0007) << 3);
    (void)::fchmod(j, modus);
  }
  const Journalkopf kopf = Kopf_fuer(st, Erzeugung(fd_), alte_groesse_);
  if (int r = Ganz_schreiben(j, &kopf, sizeof kopf, 0)) {
    ::close(j);
    if (neu) ::unlink(journal_.c_str());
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

// Should this fail, the journal stays and the next lock plays it back.
void Geschuetzte_Datei::Eigenes_Journal_zurueckspielen() {
  Journalbefund b;
  struct stat d {};
  if (::fstat(fd_, &d) == 0 && ::fstat(journal_fd_, &b.st) == 0 &&
      Journal_lesen(journal_fd_, b.st, d, Erzeugung(fd_), b)) {
    b.fd = journal_fd_;
    if (Abschnitte_zurueckspielen(fd_, b) == EA_OK)
      (void)Journal_beenden(journal_, b.st, journal_fd_);
    b.fd = -1;
  }
  Journal_schliessen();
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
    // The file on the disk, then the journal gone (or cut to nothing):
    // that is the change.
    r = Datei_sichern(fd_);
    struct stat js {};
    if (r == EA_OK)
      r = ::fstat(journal_fd_, &js) == 0 ? Journal_beenden(journal_, js, journal_fd_)
                                         : Ergebnis_aus_errno(errno, EA_SCHREIBFEHLER);
    if (r != EA_OK) Eigenes_Journal_zurueckspielen();
  }
  Journal_schliessen();
  gescheitert_ = false;
  entsperren();
  return r;
}

void Geschuetzte_Datei::aenderung_verwerfen() {
  if (tiefe_aenderung_ == 0) return;
  if (journal_fd_ >= 0) Eigenes_Journal_zurueckspielen();
  gescheitert_ = true;
  if (--tiefe_aenderung_ == 0) {
    gescheitert_ = false;
    entsperren();
  }
}

}  // namespace orvek
