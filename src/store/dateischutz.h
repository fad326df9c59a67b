#pragma once
// Locks and the rollback journal of one file.
//
// Reads run under a shared lock, changes under an exclusive one (flock on the
// file itself, so that the lock belongs to the file and not to a name). A
// change first saves in a journal beside the file (".NAME-journal") what it
// is about to overwrite or cut, and the old length, and puts the journal on
// the disk; only then does it change the file in place; once the file is on
// the disk the journal goes. Whoever takes a lock on the file next and finds
// a journal (its writer died, since a living writer would hold the lock)
// plays it back before reading. So a change is all or nothing, also under a
// kill, and the file keeps its inode, owner, group, mode and links.
//
// A journal names the file it was made for (device and inode, and the
// inode's generation where the file system keeps one), and only one
// that a writer of the file made counts; anything else under the name is
// passed over, and removed where that may be done. A journal played back
// that cannot be removed is cut to nothing, and a change takes such an
// entry over where it cannot make a new one.
//
// A writer that replaces a file by a new one (store/ersatzdatei.h) names the
// new file ".NAME-neu" while it holds an exclusive lock on it; such a file
// that nobody holds is a leftover and goes at the next lock of NAME.
//
// A lock is waited for at most Sperrfrist_ms; meanwhile the wait hook runs
// (the windows stay responsive, and the hook can end the wait). A change
// that waits goes next: readers that come after it wait behind it.
#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace orvek {

enum class Sperrart { Keine = 0, Lesen = 1, Schreiben = 2 };

// How long a lock is waited for, in milliseconds.
inline constexpr int Sperrfrist_Vorgabe_ms = 10000;
extern int Sperrfrist_ms;

// Runs about every 10 ms while a lock is waited for; false ends the wait,
// which then fails.
using Sperrwarten = std::function<bool()>;
// Installs the hook and returns the one it replaces.
Sperrwarten Sperrwarten_setzen(Sperrwarten neu);
// Runs the hook, for a wait of its own: false ends the wait.
bool Sperrwarten_fragen();

// A hook for as long as the object lives.
class Sperrwarten_fuer {
 public:
  explicit Sperrwarten_fuer(Sperrwarten neu) : alt_(Sperrwarten_setzen(std::move(neu))) {}
  ~Sperrwarten_fuer() { Sperrwarten_setzen(std::move(alt_)); }
  Sperrwarten_fuer(const Sperrwarten_fuer&) = delete;
  Sperrwarten_fuer& operator=(const Sperrwarten_fuer&) = delete;

 private:
  Sperrwarten alt_;
};

// Whether whoever made the entry `eintrag` (lying in `ordner`) may write the
// file `datei`: its owner, root, anyone where others may write it, a member
// of its group where the group may. `selbst`: this process may write the
// file, so what this user made counts too.
bool Von_einem_Schreiber(const struct stat& eintrag, const struct stat& datei,
                         const struct stat& ordner, bool selbst);

// The last component of a native path: its entry in its folder.
std::string Eintragsname(const std::string& pfad);
// The folder of a native path: "." for a bare name, "/" at the root.
std::string Ordner_oder_punkt(const std::string& pfad);
// Puts a folder's entries (after a rename or an unlink in it) on the disk;
// a folder that cannot be opened is passed over.
void Ordner_sichern(const std::string& ordner);

// The journal and the replacement name of a file (links resolved): the
// folder's ".NAME-journal" and ".NAME-neu". Where such a name would pass
// the folder's name limit, it holds the name's start and a hash of the
// whole name instead.
std::string Journalname(const std::string& datei);
std::string Ersatzname(const std::string& datei);
// Removes ".NAME-neu" beside the file when no writer holds it: 0 when the
// name is free, EA_GESPERRT while a writer holds it, EA_ZUGRIFF_VERWEIGERT
// when it holds what cannot be removed (another user's entry in a sticky
// folder, a folder, a link).
int Ersatzrest_entfernen(const std::string& datei);
// Before a file is made under a name that names none: a journal left
// beside the name belonged to a file that is gone, and must not be played
// back onto the new one.
void Journalrest_entfernen(const std::string& datei);

class Geschuetzte_Datei {
 public:
  Geschuetzte_Datei() = default;
  // Closes the file; an unfinished change is rolled back.
  virtual ~Geschuetzte_Datei();
  Geschuetzte_Datei(const Geschuetzte_Datei&) = delete;
  Geschuetzte_Datei& operator=(const Geschuetzte_Datei&) = delete;

  // Opens an existing file by a native path, links followed (for writing
  // only those that store/verweisregel.h lets a write follow). Anything but
  // a regular file is refused, without blocking. An open file is closed
  // first.
  int oeffnen(const std::string& pfad, bool schreiben);
  // Takes over a descriptor that this process has just created under `pfad`.
  void uebernehmen(int fd, const std::string& pfad, bool schreiben);
  int schliessen();
  bool offen() const { return fd_ >= 0; }
  bool beschreibbar() const { return fd_ >= 0 && schreiben_; }
  int fd() const { return fd_; }
  const std::string& pfad() const { return pfad_; }

  // Takes the lock, waiting at most Sperrfrist_ms; nests with a lock held
  // already (a read lock inside a write lock), but a held read lock is not
  // raised to a write lock (EA_UNGUELTIG). Once held: the path still names
  // this file (else the file that now has the name is opened in its place),
  // a leftover replacement is gone and a journal is played back, also one
  // beside another name of the file in the same folder.
  int sperren(Sperrart art) const;
  void entsperren() const;
  Sperrart gesperrt() const { return sperre_; }

  // A change: takes the write lock. Every byte range that the change is
  // about to overwrite or cut is handed to vormerken() first; the first call
  // makes the journal. abschliessen() puts the file on the disk and removes
  // the journal; verwerfen() (also after a failed abschliessen) restores the
  // file from it. Nests: only the outermost call takes effect, and a change
  // that was rolled back inside fails outside.
  int aenderung_beginnen();
  int vormerken(uint64_t von, uint64_t bis);
  int aenderung_abschliessen();
  void aenderung_verwerfen();
  bool in_aenderung() const { return tiefe_aenderung_ > 0; }

 protected:
  mutable int fd_ = -1;

 private:
  int Journal_anlegen();
  int Abschnitt_sichern(uint64_t von, uint64_t bis);
  void Journal_schliessen();
  void Eigenes_Journal_zurueckspielen();
  int Identitaet_pruefen() const;
  int Schreibzugang(int& fd) const;
  // Plays back the journal `journal` (by default the one beside the name).
  int Journal_pruefen(const std::string& journal) const;
  int Journal_pruefen() const { return Journal_pruefen(Journalname(pfad_)); }
  int Journal_ansehen(const std::string& journal, bool raeumen, bool& heben) const;
  // A file with several names: the journals beside its other names in its
  // folder, which a change killed through one of them left.
  std::vector<std::string> Journale_anderer_Namen() const;

  bool schreiben_ = false;
  std::string pfad_;
  mutable Sperrart sperre_ = Sperrart::Keine;
  mutable int tiefe_sperre_ = 0;
  // The change under way.
  int tiefe_aenderung_ = 0;
  bool gescheitert_ = false;
  uint64_t alte_groesse_ = 0;
  int journal_fd_ = -1;
  std::string journal_;
  uint64_t journal_ende_ = 0;
  std::vector<std::pair<uint64_t, uint64_t>> gesichert_;  // ranges in the journal, sorted
};

// A lock for as long as the object lives; fehler() tells whether it was
// taken.
class Dateisperre {
 public:
  Dateisperre(const Geschuetzte_Datei& d, Sperrart art) : d_(d), fehler_(d.sperren(art)) {}
  ~Dateisperre() {
    if (fehler_ == 0) d_.entsperren();
  }
  Dateisperre(const Dateisperre&) = delete;
  Dateisperre& operator=(const Dateisperre&) = delete;
  int fehler() const { return fehler_; }

 private:
  const Geschuetzte_Datei& d_;
  int fehler_;
};

// A change for as long as the object lives: rolled back unless
// abschliessen() succeeded.
class Dateiaenderung {
 public:
  explicit Dateiaenderung(Geschuetzte_Datei& d) : d_(d), fehler_(d.aenderung_beginnen()) {}
  ~Dateiaenderung() {
    if (fehler_ == 0 && !fertig_) d_.aenderung_verwerfen();
  }
  Dateiaenderung(const Dateiaenderung&) = delete;
  Dateiaenderung& operator=(const Dateiaenderung&) = delete;
  int fehler() const { return fehler_; }
  // The result of the change, to finish with: 0 commits, anything else
  // rolls back. Returns the result that stands.
  int abschliessen(int ergebnis = 0) {
    if (fehler_ != 0) return fehler_;
    fertig_ = true;
    if (ergebnis != 0) {
      d_.aenderung_verwerfen();
      return ergebnis;
    }
    return d_.aenderung_abschliessen();
  }

 private:
  Geschuetzte_Datei& d_;
  int fehler_;
  bool fertig_ = false;
};

// Runs `schritte` (an I/O result) as one change of `d`: all or nothing.
template <class F>
int Als_Aenderung(Geschuetzte_Datei& d, F&& schritte) {
  Dateiaenderung aenderung(d);
  if (aenderung.fehler()) return aenderung.fehler();
  return aenderung.abschliessen(schritte());
}

}  // namespace orvek
