// The checking VFS. The database itself goes to the default VFS, wrapped so
// that its shared-memory index (-shm, which the default VFS opens by name)
// is checked before the first map. Journals and WALs are opened here, under
// the rules below, and read and written through their descriptor; the
// default VFS never opens them by name.
#include "platform/sqlite_nebendateien.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "store/dateischutz.h"

namespace orvek::plattform {

namespace {

sqlite3_vfs* Standard = nullptr;
sqlite3_vfs Geprueft{};

// Never follows a last link, never waits on a FIFO, never takes a terminal.
constexpr int Ohne_warten = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// The database as the open saw it, and whether it was opened for writing.
struct Datenbankstand {
  struct stat st {};
  bool schreibbar = false;
};

// May whoever made `neben` (in the folder `ordner`) write the database?
// This user's own file counts when the database is open for writing.
bool Von_einem_Schreiber(const Datenbankstand& db, const struct stat& neben,
                         const struct stat& ordner) {
  return orvek::Von_einem_Schreiber(neben, db.st, ordner, db.schreibbar);
}

class Deskriptor {
 public:
  explicit Deskriptor(int fd = -1) : fd_(fd) {}
  ~Deskriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Deskriptor(const Deskriptor&) = delete;
  Deskriptor& operator=(const Deskriptor&) = delete;
  void reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

// A new side file gets what SQLite gives it: the database's mode, its owner
// when root, else its group where this user may give it (so that the
// group's other writers accept the file).
void Wie_die_Datenbank(int fd, const struct stat& db) {
  if (::geteuid() == 0)
    (void)::fchown(fd, db.st_uid, db.st_gid);
  else
    (void)::fchown(fd, static_cast<uid_t>(-1), db.st_gid);
  (void)::fchmod(fd, db.st_mode & 0777);
}

// Opens the side file `pfad` of `db` with `zugriff` (O_RDONLY or O_RDWR, or
// O_PATH for a look only), made exclusively when `anlegen` and missing.
// -1 unless it is a regular file that this open made or that one who may
// write the database made. `ordner_aus` receives the folder (O_PATH) of a
// file made here, whose new name a sync makes lasting.
int Nebendatei_oeffnen(const std::string& pfad, const Datenbankstand& db, int zugriff,
                       bool anlegen, int* ordner_aus = nullptr) {
  Deskriptor ordner(::open(Ordner_oder_punkt(pfad).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  struct stat ost {};
  if (ordner.get() < 0 || ::fstat(ordner.get(), &ost) != 0) return -1;
  const std::string eintrag = Eintragsname(pfad);
  const char* name = eintrag.c_str();
  bool neu = false;
  Deskriptor fd;
  // A name that comes and goes between the two opens is tried again.
  for (int versuch = 0; versuch < 3 && fd.get() < 0; ++versuch) {
    if (anlegen) {
      fd.reset(::openat(ordner.get(), name, O_RDWR | O_CREAT | O_EXCL | Ohne_warten, 0600));
      if (fd.get() >= 0) {
        neu = true;
        break;
      }
      if (errno != EEXIST) return -1;
    }
    const int flags = zugriff == O_PATH ? O_PATH | O_NOFOLLOW | O_CLOEXEC : zugriff | Ohne_warten;
    fd.reset(::openat(ordner.get(), name, flags));
    if (fd.get() < 0 && !(anlegen && errno == ENOENT)) return -1;
  }
  if (fd.get() < 0) return -1;
  struct stat st {};
  if (neu) {
    Wie_die_Datenbank(fd.get(), db.st);
  } else if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) ||
             !Von_einem_Schreiber(db, st, ost)) {
    errno = EACCES;
    return -1;
  }
  if (neu && ordner_aus) *ordner_aus = ordner.release();
  return fd.release();
}

// ------------------------------------------------------------ journal, WAL

// A journal or WAL: read and written through the checked descriptor.
struct Nebendatei {
  sqlite3_file basis;
  int fd;
  int ordner;  // the folder of a new file until its first sync, else -1
};

Nebendatei* Neben(sqlite3_file* f) { return reinterpret_cast<Nebendatei*>(f); }

int Neben_schliessen(sqlite3_file* f) {
  Nebendatei* n = Neben(f);
  if (n->ordner >= 0) ::close(n->ordner);
  ::close(n->fd);
  return SQLITE_OK;
}

int Neben_lesen(sqlite3_file* f, void* puffer, int menge, sqlite3_int64 stelle) {
  auto* p = static_cast<char*>(puffer);
  size_t gelesen = 0;
  while (gelesen < static_cast<size_t>(menge)) {
    const ssize_t r = ::pread(Neben(f)->fd, p + gelesen, static_cast<size_t>(menge) - gelesen,
                              static_cast<off_t>(stelle + static_cast<sqlite3_int64>(gelesen)));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return SQLITE_IOERR_READ;
    if (r == 0) {
      // SQLite expects the rest of a short read zeroed.
      std::memset(p + gelesen, 0, static_cast<size_t>(menge) - gelesen);
      return SQLITE_IOERR_SHORT_READ;
    }
    gelesen += static_cast<size_t>(r);
  }
  return SQLITE_OK;
}

int Neben_schreiben(sqlite3_file* f, const void* puffer, int menge, sqlite3_int64 stelle) {
  const auto* p = static_cast<const char*>(puffer);
  size_t geschrieben = 0;
  while (geschrieben < static_cast<size_t>(menge)) {
    const ssize_t r =
        ::pwrite(Neben(f)->fd, p + geschrieben, static_cast<size_t>(menge) - geschrieben,
                 static_cast<off_t>(stelle + static_cast<sqlite3_int64>(geschrieben)));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0 && (errno == ENOSPC || errno == EDQUOT)) return SQLITE_FULL;
    if (r <= 0) return SQLITE_IOERR_WRITE;
    geschrieben += static_cast<size_t>(r);
  }
  return SQLITE_OK;
}

int Neben_kuerzen(sqlite3_file* f, sqlite3_int64 groesse) {
  int r;
  do {
    r = ::ftruncate(Neben(f)->fd, static_cast<off_t>(groesse));
  } while (r != 0 && errno == EINTR);
  return r == 0 ? SQLITE_OK : SQLITE_IOERR_TRUNCATE;
}

int Neben_sichern(sqlite3_file* f, int flags) {
  Nebendatei* n = Neben(f);
  const int r = (flags & SQLITE_SYNC_DATAONLY) ? ::fdatasync(n->fd) : ::fsync(n->fd);
  if (r != 0) return SQLITE_IOERR_FSYNC;
  if (n->ordner >= 0) {
    // The new name too, as the default VFS does for a new journal.
    const int o = ::openat(n->ordner, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (o >= 0) {
      (void)::fsync(o);
      ::close(o);
    }
    ::close(n->ordner);
    n->ordner = -1;
  }
  return SQLITE_OK;
}

int Neben_groesse(sqlite3_file* f, sqlite3_int64* groesse) {
  struct stat st {};
  if (::fstat(Neben(f)->fd, &st) != 0) return SQLITE_IOERR_FSTAT;
  *groesse = st.st_size;
  return SQLITE_OK;
}

// Journals and WALs take no locks of their own: the database's locks and
// the WAL index cover them.
int Neben_sperren(sqlite3_file*, int) { return SQLITE_OK; }
int Neben_gesperrt(sqlite3_file*, int* r) {
  *r = 0;
  return SQLITE_OK;
}
int Neben_steuern(sqlite3_file*, int, void*) { return SQLITE_NOTFOUND; }
int Neben_sektor(sqlite3_file*) { return 4096; }
int Neben_eigenschaften(sqlite3_file*) { return 0; }

const sqlite3_io_methods Nebenmethoden = {
    1,
    Neben_schliessen,
    Neben_lesen,
    Neben_schreiben,
    Neben_kuerzen,
    Neben_sichern,
    Neben_groesse,
    Neben_sperren,
    Neben_sperren,
    Neben_gesperrt,
    Neben_steuern,
    Neben_sektor,
    Neben_eigenschaften,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

// ------------------------------------------------------------ the database

// The database: the default VFS's file behind it.
struct Hauptdatei {
  sqlite3_file basis;
  sqlite3_file* innen;
  const char* name;
  Datenbankstand stand;
  bool index_geprueft;
};
// The default VFS's file follows it, aligned.
static_assert(sizeof(Hauptdatei) % 8 == 0);

Hauptdatei* Haupt(sqlite3_file* f) { return reinterpret_cast<Hauptdatei*>(f); }
sqlite3_file* Innen(sqlite3_file* f) { return Haupt(f)->innen; }
const sqlite3_io_methods& M(sqlite3_file* f) { return *Innen(f)->pMethods; }

int Haupt_schliessen(sqlite3_file* f) { return M(f).xClose(Innen(f)); }
int Haupt_lesen(sqlite3_file* f, void* p, int n, sqlite3_int64 s) {
  return M(f).xRead(Innen(f), p, n, s);
}
int Haupt_schreiben(sqlite3_file* f, const void* p, int n, sqlite3_int64 s) {
  return M(f).xWrite(Innen(f), p, n, s);
}
int Haupt_kuerzen(sqlite3_file* f, sqlite3_int64 g) { return M(f).xTruncate(Innen(f), g); }
int Haupt_sichern(sqlite3_file* f, int flags) { return M(f).xSync(Innen(f), flags); }
int Haupt_groesse(sqlite3_file* f, sqlite3_int64* g) { return M(f).xFileSize(Innen(f), g); }
int Haupt_sperren(sqlite3_file* f, int art) { return M(f).xLock(Innen(f), art); }
int Haupt_entsperren(sqlite3_file* f, int art) { return M(f).xUnlock(Innen(f), art); }
int Haupt_gesperrt(sqlite3_file* f, int* r) { return M(f).xCheckReservedLock(Innen(f), r); }
int Haupt_steuern(sqlite3_file* f, int op, void* a) { return M(f).xFileControl(Innen(f), op, a); }
int Haupt_sektor(sqlite3_file* f) { return M(f).xSectorSize(Innen(f)); }
int Haupt_eigenschaften(sqlite3_file* f) { return M(f).xDeviceCharacteristics(Innen(f)); }

// The default VFS opens the WAL index by name when this process has it open
// nowhere else: the name is checked (or the file made here) before the
// first map, and again after an unmap. Only the file's owner, the folder's
// owner and root can put another file under a checked name in a sticky
// folder.
int Haupt_index(sqlite3_file* f, int seite, int groesse, int erweitern, void volatile** p) {
  Hauptdatei* h = Haupt(f);
  if (M(f).iVersion < 2 || !M(f).xShmMap) return SQLITE_IOERR_SHMMAP;
  if (!h->index_geprueft) {
    // An O_PATH descriptor of an existing file holds no locks, nor does a
    // new file yet: closing it drops none of the default VFS's locks.
    const int fd = Nebendatei_oeffnen(std::string(h->name) + "-shm", h->stand, O_PATH, true);
    if (fd < 0) return SQLITE_CANTOPEN;
    ::close(fd);
    h->index_geprueft = true;
  }
  return M(f).xShmMap(Innen(f), seite, groesse, erweitern, p);
}
int Haupt_index_sperren(sqlite3_file* f, int von, int n, int flags) {
  return M(f).xShmLock(Innen(f), von, n, flags);
}
void Haupt_index_schranke(sqlite3_file* f) { M(f).xShmBarrier(Innen(f)); }
int Haupt_index_freigeben(sqlite3_file* f, int loeschen) {
  Haupt(f)->index_geprueft = false;
  return M(f).xShmUnmap(Innen(f), loeschen);
}
int Haupt_holen(sqlite3_file* f, sqlite3_int64 s, int n, void** p) {
  if (M(f).iVersion < 3 || !M(f).xFetch) {
    *p = nullptr;
    return SQLITE_OK;
  }
  return M(f).xFetch(Innen(f), s, n, p);
}
int Haupt_zurueckgeben(sqlite3_file* f, sqlite3_int64 s, void* p) {
  if (M(f).iVersion < 3 || !M(f).xUnfetch) return SQLITE_OK;
  return M(f).xUnfetch(Innen(f), s, p);
}

const sqlite3_io_methods Hauptmethoden = {
    3,
    Haupt_schliessen,
    Haupt_lesen,
    Haupt_schreiben,
    Haupt_kuerzen,
    Haupt_sichern,
    Haupt_groesse,
    Haupt_sperren,
    Haupt_entsperren,
    Haupt_gesperrt,
    Haupt_steuern,
    Haupt_sektor,
    Haupt_eigenschaften,
    Haupt_index,
    Haupt_index_sperren,
    Haupt_index_schranke,
    Haupt_index_freigeben,
    Haupt_holen,
    Haupt_zurueckgeben,
};

// ------------------------------------------------------------ the VFS

int Neben_oeffnen(sqlite3_file* f, const std::string& name, const Datenbankstand& db,
                  int flags, int* aus) {
  const int zugriff = (flags & SQLITE_OPEN_READWRITE) ? O_RDWR : O_RDONLY;
  int ordner = -1;
  const int fd = Nebendatei_oeffnen(name, db, zugriff,
                                    zugriff == O_RDWR && (flags & SQLITE_OPEN_CREATE), &ordner);
  if (fd < 0) return SQLITE_CANTOPEN;
  Nebendatei* n = Neben(f);
  n->fd = fd;
  n->ordner = ordner;
  n->basis.pMethods = &Nebenmethoden;
  if (aus) *aus = flags;
  return SQLITE_OK;
}

int Oeffnen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* aus) {
  f->pMethods = nullptr;
  // Temporary files have no name: the default VFS makes them exclusively.
  if (!name) return Standard->xOpen(Standard, name, f, flags, aus);

  if (flags & (SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_WAL)) {
    sqlite3_file* db = sqlite3_database_file_object(name);
    if (!db || db->pMethods != &Hauptmethoden) return SQLITE_CANTOPEN;
    return Neben_oeffnen(f, name, Haupt(db)->stand, flags, aus);
  }
  if (flags & SQLITE_OPEN_SUPER_JOURNAL) {
    // Only read (a journal names it after a commit across databases, which
    // this process never makes), and only this user's or root's.
    Datenbankstand eigen;
    eigen.st.st_uid = ::geteuid();
    eigen.st.st_mode = 0;
    return Neben_oeffnen(f, name, eigen, flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE),
                         aus);
  }
  if (!(flags & SQLITE_OPEN_MAIN_DB)) return Standard->xOpen(Standard, name, f, flags, aus);

  // The database: a regular file (a look that opens nothing, so no FIFO
  // blocks), then the default VFS's own open.
  Hauptdatei* h = Haupt(f);
  h->innen = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(f) + sizeof(Hauptdatei));
  h->name = name;
  h->index_geprueft = false;
  h->stand = {};
  {
    Deskriptor blick(::open(name, O_PATH | O_CLOEXEC));
    if (blick.get() < 0 || ::fstat(blick.get(), &h->stand.st) != 0 ||
        !S_ISREG(h->stand.st.st_mode))
      return SQLITE_CANTOPEN;
  }
  int innen_aus = 0;
  h->innen->pMethods = nullptr;
  const int rc = Standard->xOpen(Standard, name, h->innen, flags, &innen_aus);
  if (rc != SQLITE_OK) {
    if (h->innen->pMethods) h->innen->pMethods->xClose(h->innen);
    return rc;
  }
  h->stand.schreibbar = (innen_aus & SQLITE_OPEN_READWRITE) != 0;
  f->pMethods = &Hauptmethoden;
  if (aus) *aus = innen_aus;
  return SQLITE_OK;
}

// SQLite removes a journal or WAL by name: only a regular file that this
// user or one who may write the database made (a link, a FIFO or a folder,
// or a stranger's file, stays where it is, and the statement fails).
int Loeschen(sqlite3_vfs*, const char* name, int ordner_sichern) {
  struct stat st {};
  if (::lstat(name, &st) == 0) {
    bool erlaubt = S_ISREG(st.st_mode) && (st.st_uid == ::geteuid() || st.st_uid == 0);
    if (S_ISREG(st.st_mode) && !erlaubt) {
      std::string db = name;
      for (const char* endung : {"-journal", "-wal"}) {
        const size_t n = std::strlen(endung);
        if (db.size() > n && db.compare(db.size() - n, n, endung) == 0) {
          db.resize(db.size() - n);
          Datenbankstand stand;
          struct stat ordner {};
          erlaubt = ::stat(db.c_str(), &stand.st) == 0 &&
                    ::stat(Ordner_oder_punkt(db).c_str(), &ordner) == 0 &&
                    Von_einem_Schreiber(stand, st, ordner);
          break;
        }
      }
    }
    if (!erlaubt) return SQLITE_IOERR_DELETE;
  }
  return Standard->xDelete(Standard, name, ordner_sichern);
}

}  // namespace

const char* Sqlite_vfs_geprueft() {
  static const char* const name = []() -> const char* {
    Standard = sqlite3_vfs_find("unix");
    if (!Standard) Standard = sqlite3_vfs_find(nullptr);
    if (!Standard) return nullptr;
    Geprueft = *Standard;
    Geprueft.pNext = nullptr;
    Geprueft.zName = "orvek-nebendateien";
    Geprueft.szOsFile = static_cast<int>(
        std::max(sizeof(Hauptdatei) + static_cast<size_t>(Standard->szOsFile), sizeof(Nebendatei)));
    Geprueft.xOpen = Oeffnen;
    Geprueft.xDelete = Loeschen;
    if (sqlite3_vfs_register(&Geprueft, 0) != SQLITE_OK) return nullptr;
    return Geprueft.zName;
  }();
  return name;
}

}  // namespace orvek::plattform
