#pragma once
// Rebuilding a file without ever leaving it half-written: the new content
// goes into a file in the target's folder that has no name while it is
// written, so that a killed run leaves nothing behind. Once every byte of it
// is on the disk it gets a hidden name and at once replaces the target. A
// file system that cannot make an unnamed file gets a hidden temp file from
// the start. Until the replacement, and after any failure, the old file stays
// as it was. Every call returns an I/O result (0 ok, numbered as in
// satzdatei.h).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>

#include "store/satzdatei.h"

namespace orvek {

class Ersatzdatei {
 public:
  Ersatzdatei() = default;
  // Discards an unfinished temp file.
  ~Ersatzdatei();
  Ersatzdatei(const Ersatzdatei&) = delete;
  Ersatzdatei& operator=(const Ersatzdatei&) = delete;

  // Starts the new content of `ziel` (a native path; a symbolic link is
  // followed to the file it names). The new file takes the old file's mode,
  // or 0666 less the umask when there is none.
  int beginnen(const std::string& ziel);
  // Starts a new file under the name `ziel`, which must not exist (a link,
  // also one that leads nowhere, counts as existing): EA_DATEI_VORHANDEN.
  // It takes the mode and owner of `vorbild` where one is given.
  int neu_beginnen(const std::string& ziel, const struct stat* vorbild = nullptr);
  // Appends bytes; all or an error.
  int schreiben(const void* daten, size_t laenge);
  // Appends one 84-byte line record.
  int satz_schreiben(std::string_view zeile);
  // Appends `anzahl` records of `quelle` from record `von` on, unchanged;
  // the kernel copies them where it can. EA_LESEFEHLER when `quelle` ends
  // before them.
  int saetze_kopieren(const Satzdatei& quelle, int64_t von, int64_t anzahl);
  // Flushes the new file, names it and renames it onto the target, and
  // flushes the folder. On failure the new file is gone and the target
  // untouched.
  int abschliessen();
  // As abschliessen, but the new file only takes the name when no entry of
  // that name has appeared meanwhile (EA_DATEI_VORHANDEN).
  int abschliessen_ohne_ersetzen();
  // Drops the new file; the target stays as it was.
  void verwerfen();

  bool offen() const { return fd_ >= 0; }
  // The file that is replaced (links resolved).
  const std::string& ziel() const { return ziel_; }

 private:
  int anlegen(const struct stat* alt);
  int benennen();
  int verknuepfen(const std::string& name);

  int fd_ = -1;
  std::string ziel_;
  std::string temp_;  // the new file's name; empty while it has none
};

// An exclusive lock over a read, change and replacement of the file `ziel`
// against other processes. It is held on the folder of the file (links
// followed), which the replacement leaves in place, so no lock file is made.
class Ordnersperre {
 public:
  Ordnersperre() = default;
  ~Ordnersperre() { freigeben(); }
  Ordnersperre(const Ordnersperre&) = delete;
  Ordnersperre& operator=(const Ordnersperre&) = delete;

  // Waits until the lock is free and takes it. Where the folder cannot be
  // read or locked (a missing folder, one without read access, a file system
  // that locks no folders) nothing is held and the change runs as before.
  void sperren(const std::string& ziel);
  void freigeben();

 private:
  int fd_ = -1;
};

// One change of a rebuild: the records von .. von + entfernen - 1 of the old
// file give way to the lines `neu` (an insertion when entfernen is 0).
struct Satzaenderung {
  int64_t von = 0;
  int64_t entfernen = 0;
  std::vector<std::string> neu;
};

// Rebuilds the file that `datei` has open for reading and writing with the
// changes, which stand in ascending order of `von` without overlapping
// (record numbers of the old file). The new content goes through an
// Ersatzdatei beside the file; only where none can be made there (a folder
// without write access) is the file changed in place, and then its old
// records are written back after a failed step. On failure the file stays as
// it was; afterwards `datei` is open on the new content.
int Saetze_aendern(Satzdatei& datei, const std::vector<Satzaenderung>& aenderungen);

// The folder of a native path: "." for a bare name, "/" at the root.
std::string Ordner_oder_punkt(const std::string& pfad);

// Puts a folder's entries (after a rename or an unlink in it) on the disk;
// a folder that cannot be opened is passed over.
void Ordner_sichern(const std::string& ordner);

// The file a path names with its symbolic links followed (also a link
// whose target does not exist yet); the path itself when it is no link.
std::string Verweis_aufloesen(const std::string& pfad);

}  // namespace orvek
