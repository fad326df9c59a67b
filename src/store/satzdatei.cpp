#include "store/satzdatei.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <mutex>

#include "store/cp1252.h"
#include "store/text.h"

namespace orvek {

int Ergebnis_aus_errno(int e, int sonst) {
  switch (e) {
    case ENOENT: return EA_DATEI_FEHLT;
    case ENOTDIR: return EA_PFAD_FEHLT;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY: return EA_ZUGRIFF_VERWEIGERT;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return EA_SCHREIBFEHLER;
    default: return sonst;
  }
}

Ein_Ausgabe_Fehler::Ein_Ausgabe_Fehler(int code)
    : std::runtime_error("E/A-Fehler " + std::to_string(code)), code_(code) {}

size_t Endungspunkt(std::string_view pfad) {
  const size_t schraeg = pfad.find_last_of('/');
  const size_t namensanfang = schraeg == std::string_view::npos ? 0 : schraeg + 1;
  const size_t punkt = pfad.find_last_of('.');
  if (punkt == std::string_view::npos || punkt <= namensanfang) return std::string_view::npos;
  return punkt;
}

std::string Endung_gross(std::string_view pfad) {
  const size_t punkt = Endungspunkt(pfad);
  if (punkt == std::string_view::npos) return {};
  return Grossschreibung(utf8_zu_cp1252(pfad.substr(punkt)));
}

bool Ist_WBP(std::string_view pfad) { return Endung_gross(pfad) == ".WBP"; }
bool Ist_WBB(std::string_view pfad) { return Endung_gross(pfad) == ".WBB"; }

void Satz_kodieren(std::string_view zeile, char (&satz)[Satzgroesse]) {
  std::memset(satz, 0, Satzgroesse);
  size_t l = std::min<size_t>(zeile.size(), Satzlaenge);
  satz[0] = static_cast<char>(l);
  std::memcpy(satz + 1, zeile.data(), l);
}

std::string Satz_dekodieren(const char* satz) {
  size_t l = std::min<size_t>(static_cast<unsigned char>(satz[0]), Satzlaenge);
  return std::string(satz + 1, l);
}

// ------------------------------------------------------------ mapped files

namespace {

struct Einblendung {
  dev_t geraet;
  ino_t inode;
  char* adresse;
  size_t laenge;
};

std::mutex& Einblendungen_sperre() {
  static std::mutex m;
  return m;
}
std::vector<Einblendung>& Einblendungen() {
  static std::vector<Einblendung> e;
  return e;
}

size_t Seitengroesse() {
  static const size_t s = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  return s;
}

// Zeroed private memory in place of a mapping; false when even that fails.
bool Anonym_ersetzen(char* adresse, size_t laenge) {
  return ::mmap(adresse, laenge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED,
                -1, 0) != MAP_FAILED;
}

// Private copies of the mapped pages take their place at the same address.
void Privat_machen(const Einblendung& e) {
  void* kopie = ::mmap(nullptr, e.laenge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (kopie == MAP_FAILED) return;
  std::memcpy(kopie, e.adresse, e.laenge);
  if (::mremap(kopie, e.laenge, e.laenge, MREMAP_MAYMOVE | MREMAP_FIXED, e.adresse) == MAP_FAILED)
    ::munmap(kopie, e.laenge);
}

// Another program may cut a mapped file while it is in use; reading a page
// past the new end then raises SIGBUS. The handler puts a zeroed page in its
// place, so the lines from the cut on read as empty ones instead of ending
// the process. The ranges are kept where the handler can read them without
// a lock.
struct Bereich {
  std::atomic<char*> anfang{nullptr};
  std::atomic<size_t> laenge{0};
};
Bereich Bereiche[16];
size_t Seite_fuer_Handler = 4096;
struct sigaction Voriger_Handler {};

void Bei_Busfehler(int signal, siginfo_t* info, void* kontext) {
  char* a = static_cast<char*>(info->si_addr);
  for (Bereich& b : Bereiche) {
    char* anfang = b.anfang.load(std::memory_order_acquire);
    if (anfang == nullptr || a < anfang || a >= anfang + b.laenge.load(std::memory_order_acquire))
      continue;
    void* seite = reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(a) & ~(Seite_fuer_Handler - 1));
    if (::mmap(seite, Seite_fuer_Handler, PROT_READ | PROT_WRITE,
               MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED)
      return;
    break;
  }
  // Not one of ours: as before this handler.
  if ((Voriger_Handler.sa_flags & SA_SIGINFO) && Voriger_Handler.sa_sigaction) {
    Voriger_Handler.sa_sigaction(signal, info, kontext);
  } else if (Voriger_Handler.sa_handler != SIG_DFL && Voriger_Handler.sa_handler != SIG_IGN) {
    Voriger_Handler.sa_handler(signal);
  } else {
    // The faulting access runs again and ends the process as it would have.
    ::signal(SIGBUS, SIG_DFL);
  }
}

void Bereich_melden(char* anfang, size_t laenge) {
  static std::once_flag einmal;
  std::call_once(einmal, [] {
    Seite_fuer_Handler = Seitengroesse();
    struct sigaction neu {};
    neu.sa_sigaction = Bei_Busfehler;
    neu.sa_flags = SA_SIGINFO;
    sigemptyset(&neu.sa_mask);
    ::sigaction(SIGBUS, &neu, &Voriger_Handler);
  });
  for (Bereich& b : Bereiche) {
    char* frei = nullptr;
    if (b.anfang.compare_exchange_strong(frei, anfang, std::memory_order_acq_rel)) {
      b.laenge.store(laenge, std::memory_order_release);
      return;
    }
  }
}

void Bereich_abmelden(const char* anfang) {
  for (Bereich& b : Bereiche)
    if (b.anfang.load(std::memory_order_acquire) == anfang) {
      b.laenge.store(0, std::memory_order_release);
      b.anfang.store(nullptr, std::memory_order_release);
    }
}

// Before this process changes a file in place: its mappings keep what they
// hold.
void Abkoppeln(const struct stat& st) {
  std::lock_guard<std::mutex> sperre(Einblendungen_sperre());
  auto& alle = Einblendungen();
  for (auto it = alle.begin(); it != alle.end();) {
    if (it->geraet == st.st_dev && it->inode == st.st_ino) {
      Privat_machen(*it);
      Bereich_abmelden(it->adresse);
      it = alle.erase(it);
    } else {
      ++it;
    }
  }
}

bool Eingeblendet() {
  std::lock_guard<std::mutex> sperre(Einblendungen_sperre());
  return !Einblendungen().empty();
}

void Vor_dem_Aendern(int fd) {
  struct stat st {};
  if (Eingeblendet() && ::fstat(fd, &st) == 0) Abkoppeln(st);
}

void Vor_dem_Aendern(const std::string& pfad) {
  struct stat st {};
  if (Eingeblendet() && ::stat(pfad.c_str(), &st) == 0) Abkoppeln(st);
}

}  // namespace

int Satzdatei::einblenden(int64_t anzahl, char* ziel) const {
  if (fd_ < 0) return EA_NICHT_OFFEN;
  if (anzahl <= 0) return EA_UNGUELTIG;
  const size_t bytes = static_cast<size_t>(anzahl) * Satzgroesse;
  const size_t laenge = (bytes + Seitengroesse() - 1) / Seitengroesse() * Seitengroesse();
  auto gross_genug = [&](struct stat& st) {
    return ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode) &&
           static_cast<uint64_t>(st.st_size) >= bytes;
  };
  struct stat st {};
  if (!gross_genug(st)) return EA_LESEFEHLER;
  if (::mmap(ziel, laenge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_FIXED, fd_, 0) == MAP_FAILED) {
    const int e = errno;
    Anonym_ersetzen(ziel, laenge);
    return Ergebnis_aus_errno(e, EA_LESEFEHLER);
  }
  // Cut meanwhile: its pages would fault when read.
  struct stat danach {};
  if (!gross_genug(danach) || danach.st_ino != st.st_ino) {
    Anonym_ersetzen(ziel, laenge);
    return EA_LESEFEHLER;
  }
  // A partial record behind the last is no line; the page becomes private,
  // so that what the file gains behind its end stays out of the array.
  std::memset(ziel + bytes, 0, laenge - bytes);
  std::lock_guard<std::mutex> sperre(Einblendungen_sperre());
  Einblendungen().push_back({st.st_dev, st.st_ino, ziel, laenge});
  Bereich_melden(ziel, laenge);
  return EA_OK;
}

void Satzdatei::Einblendung_aufheben(const char* ziel) {
  std::lock_guard<std::mutex> sperre(Einblendungen_sperre());
  auto& alle = Einblendungen();
  alle.erase(std::remove_if(alle.begin(), alle.end(), [&](const Einblendung& e) { return e.adresse == ziel; }),
             alle.end());
  Bereich_abmelden(ziel);
}

// ------------------------------------------------------------- record files

Satzdatei::~Satzdatei() { schliessen(); }

int Satzdatei::oeffnen(const std::string& pfad, Modus modus) {
  schliessen();
  // A folder, FIFO or socket holds no records. The open does not block, so
  // that a FIFO put in place meanwhile cannot hang it; it is refused below.
  auto kein_satzspeicher = [](const struct stat& st) {
    return S_ISDIR(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode);
  };
  struct stat st {};
  if (::stat(pfad.c_str(), &st) == 0 && kein_satzspeicher(st)) return EA_ZUGRIFF_VERWEIGERT;
  int flags = (modus == Modus::Lesen ? O_RDONLY : O_RDWR) | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
  int fd = ::open(pfad.c_str(), flags);
  if (fd < 0) return Ergebnis_aus_errno(errno, EA_DATEI_FEHLT);
  if (::fstat(fd, &st) != 0 || kein_satzspeicher(st)) {
    ::close(fd);
    return EA_ZUGRIFF_VERWEIGERT;
  }
  (void)::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  fd_ = fd;
  modus_ = modus;
  pfad_ = pfad;
  return EA_OK;
}

int Satzdatei::erstellen(const std::string& pfad) {
  schliessen();
  Vor_dem_Aendern(pfad);
  int fd = ::open(pfad.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return Ergebnis_aus_errno(errno, EA_PFAD_FEHLT);
  fd_ = fd;
  modus_ = Modus::Lesen_Schreiben;
  pfad_ = pfad;
  return EA_OK;
}

int Satzdatei::anlegen(const std::string& pfad) {
  schliessen();
  int fd = ::open(pfad.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0)
    return errno == EEXIST ? EA_DATEI_VORHANDEN : Ergebnis_aus_errno(errno, EA_PFAD_FEHLT);
  fd_ = fd;
  modus_ = Modus::Lesen_Schreiben;
  pfad_ = pfad;
  return EA_OK;
}

int Satzdatei::schliessen() {
  if (fd_ < 0) return EA_NICHT_OFFEN;
  int r = ::close(fd_);
  fd_ = -1;
  pfad_.clear();
  return r == 0 ? EA_OK : Ergebnis_aus_errno(errno, EA_SCHREIBFEHLER);
}

int Satzdatei::anzahl(int64_t& n) const {
  n = 0;
  if (fd_ < 0) return EA_NICHT_OFFEN;
  struct stat st {};
  if (::fstat(fd_, &st) != 0) return Ergebnis_aus_errno(errno, EA_LESEFEHLER);
  n = static_cast<int64_t>(st.st_size) / Satzgroesse;
  return EA_OK;
}

int Satzdatei::lesen(int64_t nr, std::string& zeile) const {
  zeile.clear();
  char satz[Satzgroesse];
  if (int r = lesen_roh(nr, 1, satz)) return r;
  zeile = Satz_dekodieren(satz);
  return EA_OK;
}

int Satzdatei::lesen_roh(int64_t nr, int64_t anzahl, char* ziel) const {
  if (fd_ < 0) return EA_NICHT_OFFEN;
  if (nr < 0 || anzahl < 0) return EA_UNGUELTIG;
  const size_t gesamt = static_cast<size_t>(anzahl) * Satzgroesse;
  size_t gelesen = 0;
  while (gelesen < gesamt) {
    ssize_t r = ::pread(fd_, ziel + gelesen, gesamt - gelesen,
                        static_cast<off_t>(nr * Satzgroesse + static_cast<int64_t>(gelesen)));
    if (r < 0) {
      if (errno == EINTR) continue;
      return Ergebnis_aus_errno(errno, EA_LESEFEHLER);
    }
    if (r == 0) return EA_LESEFEHLER;
    gelesen += static_cast<size_t>(r);
  }
  return EA_OK;
}

int Satzdatei::schreiben(int64_t nr, std::string_view zeile) {
  if (fd_ < 0) return EA_NICHT_OFFEN;
  if (modus_ != Modus::Lesen_Schreiben) return EA_NICHT_ZUM_SCHREIBEN;
  int64_t n = 0;
  if (int r = anzahl(n)) return r;
  if (nr < 0 || nr > n) return EA_UNGUELTIG;
  Vor_dem_Aendern(fd_);
  char satz[Satzgroesse];
  Satz_kodieren(zeile, satz);
  size_t geschrieben = 0;
  while (geschrieben < Satzgroesse) {
    ssize_t r = ::pwrite(fd_, satz + geschrieben, Satzgroesse - geschrieben,
                         static_cast<off_t>(nr * Satzgroesse + static_cast<int64_t>(geschrieben)));
    if (r < 0) {
      if (errno == EINTR) continue;
      int e = errno;
      // Never leave a partial record behind an append.
      if (nr == n) (void)::ftruncate(fd_, static_cast<off_t>(n * Satzgroesse));
      return Ergebnis_aus_errno(e, EA_SCHREIBFEHLER);
    }
    if (r == 0) {
      if (nr == n) (void)::ftruncate(fd_, static_cast<off_t>(n * Satzgroesse));
      return EA_SCHREIBFEHLER;
    }
    geschrieben += static_cast<size_t>(r);
  }
  return EA_OK;
}

int Satzdatei::schreiben_roh(int64_t nr, int64_t menge, const char* quelle) {
  if (fd_ < 0) return EA_NICHT_OFFEN;
  if (modus_ != Modus::Lesen_Schreiben) return EA_NICHT_ZUM_SCHREIBEN;
  struct stat st {};
  if (::fstat(fd_, &st) != 0) return Ergebnis_aus_errno(errno, EA_LESEFEHLER);
  const int64_t n = static_cast<int64_t>(st.st_size) / Satzgroesse;
  if (nr < 0 || menge < 0 || nr > n) return EA_UNGUELTIG;
  Vor_dem_Aendern(fd_);
  const size_t gesamt = static_cast<size_t>(menge) * Satzgroesse;
  size_t geschrieben = 0;
  while (geschrieben < gesamt) {
    ssize_t r = ::pwrite(fd_, quelle + geschrieben, gesamt - geschrieben,
                         static_cast<off_t>(nr * Satzgroesse + static_cast<int64_t>(geschrieben)));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) {
      const int e = r < 0 ? errno : ENOSPC;
      // Whatever was written past the old end goes again.
      if (nr + menge > n) (void)::ftruncate(fd_, st.st_size);
      return Ergebnis_aus_errno(e, EA_SCHREIBFEHLER);
    }
    geschrieben += static_cast<size_t>(r);
  }
  return EA_OK;
}

namespace {
constexpr int64_t Verschiebeblock = 4096;  // records per read and write
}

int Satzdatei::verschieben(int64_t von, int64_t menge, int64_t ziel) {
  if (fd_ < 0) return EA_NICHT_OFFEN;
  if (modus_ != Modus::Lesen_Schreiben) return EA_NICHT_ZUM_SCHREIBEN;
  int64_t n = 0;
  if (int r = anzahl(n)) return r;
  if (von < 0 || ziel < 0 || menge < 0 || von + menge > n || ziel + menge > n)
    return EA_UNGUELTIG;
  if (menge == 0 || von == ziel) return EA_OK;
  std::string puffer(static_cast<size_t>(std::min(menge, Verschiebeblock)) * Satzgroesse, '\0');
  const bool aufwaerts = ziel > von;
  // Upwards the blocks go from the end, downwards from the start, so that no
  // record is overwritten before it has been read.
  int64_t erledigt = 0;  // records moved so far
  while (erledigt < menge) {
    const int64_t k = std::min(Verschiebeblock, menge - erledigt);
    const int64_t ab = aufwaerts ? menge - erledigt - k : erledigt;  // offset in the range
    int r = lesen_roh(von + ab, k, puffer.data());
    if (r == 0) {
      r = schreiben_roh(ziel + ab, k, puffer.data());
      // A partly written block may have overwritten its own source.
      if (r != 0) (void)schreiben_roh(von + ab, k, puffer.data());
    }
    if (r != 0) {
      // Put the blocks already moved back where they came from.
      if (erledigt > 0) {
        const int64_t zurueck_ab = aufwaerts ? menge - erledigt : 0;
        (void)verschieben(ziel + zurueck_ab, erledigt, von + zurueck_ab);
      }
      return r;
    }
    erledigt += k;
  }
  return EA_OK;
}

int Satzdatei::einfuegen(int64_t nr, std::string_view zeile) {
  int64_t n = 0;
  if (int r = anzahl(n)) return r;
  if (nr < 0 || nr > n) return EA_UNGUELTIG;
  if (nr == n) return schreiben(n, zeile);
  // The file grows first, by a copy of its last record; only then do the
  // records move up within it.
  char letzter[Satzgroesse];
  if (int r = lesen_roh(n - 1, 1, letzter)) return r;
  if (int r = schreiben_roh(n, 1, letzter)) return r;
  // On failure the records go back, and so does the old last record, which
  // the move up overwrote and whose only copy lies in the added record.
  if (int r = verschieben(nr, n - 1 - nr, nr + 1)) {
    (void)schreiben_roh(n - 1, 1, letzter);
    (void)kuerzen(n);
    return r;
  }
  if (int r = schreiben(nr, zeile)) {
    (void)verschieben(nr + 1, n - 1 - nr, nr);
    (void)schreiben_roh(n - 1, 1, letzter);
    (void)kuerzen(n);
    return r;
  }
  return EA_OK;
}

int Satzdatei::anhaengen(const std::vector<std::string>& zeilen) {
  if (fd_ < 0) return EA_NICHT_OFFEN;
  if (modus_ != Modus::Lesen_Schreiben) return EA_NICHT_ZUM_SCHREIBEN;
  struct stat st {};
  if (::fstat(fd_, &st) != 0) return Ergebnis_aus_errno(errno, EA_LESEFEHLER);
  const int64_t n = static_cast<int64_t>(st.st_size) / Satzgroesse;
  std::vector<char> puffer(zeilen.size() * Satzgroesse);
  for (size_t i = 0; i < zeilen.size(); ++i) {
    char satz[Satzgroesse];
    Satz_kodieren(zeilen[i], satz);
    std::memcpy(puffer.data() + i * Satzgroesse, satz, Satzgroesse);
  }
  // A partial record at the end is overwritten, as a record write does.
  int r = schreiben_roh(n, static_cast<int64_t>(zeilen.size()), puffer.data());
  if (r != EA_OK) (void)::ftruncate(fd_, st.st_size);
  return r;
}

int Satzdatei::kuerzen(int64_t nr) {
  if (fd_ < 0) return EA_NICHT_OFFEN;
  if (modus_ != Modus::Lesen_Schreiben) return EA_NICHT_ZUM_SCHREIBEN;
  if (nr < 0) return EA_UNGUELTIG;
  Vor_dem_Aendern(fd_);
  if (::ftruncate(fd_, static_cast<off_t>(nr * Satzgroesse)) != 0)
    return Ergebnis_aus_errno(errno, EA_SCHREIBFEHLER);
  return EA_OK;
}

int Satzdatei::sichern() {
  if (fd_ < 0) return EA_NICHT_OFFEN;
  if (modus_ != Modus::Lesen_Schreiben) return EA_OK;
  if (::fsync(fd_) != 0) return Ergebnis_aus_errno(errno, EA_SCHREIBFEHLER);
  return EA_OK;
}

int64_t Satzdatei::anzahl_pruefen() const {
  int64_t n = 0;
  if (int r = anzahl(n)) throw Ein_Ausgabe_Fehler(r);
  return n;
}

std::string Satzdatei::lesen_pruefen(int64_t nr) const {
  std::string z;
  if (int r = lesen(nr, z)) throw Ein_Ausgabe_Fehler(r);
  return z;
}

Satzleser::Satzleser(const Satzdatei& datei, int64_t von, int64_t bis)
    : datei_(datei), nr_(std::max<int64_t>(von, 0)), bis_(bis), block_von_(0), block_bis_(0) {}

bool Satzleser::naechster(std::string_view& zeile) {
  constexpr int64_t Block = 4096;
  if (fehler_ != 0 || nr_ >= bis_) return false;
  if (nr_ < block_von_ || nr_ >= block_bis_) {
    const int64_t n = std::min(Block, bis_ - nr_);
    puffer_.resize(static_cast<size_t>(n) * Satzgroesse);
    fehler_ = datei_.lesen_roh(nr_, n, puffer_.data());
    if (fehler_ != 0) return false;
    block_von_ = nr_;
    block_bis_ = nr_ + n;
  }
  const char* satz = puffer_.data() + static_cast<size_t>(nr_ - block_von_) * Satzgroesse;
  zeile =
      std::string_view(satz + 1, std::min<size_t>(static_cast<unsigned char>(satz[0]), Satzlaenge));
  ++nr_;
  return true;
}

}  // namespace orvek
