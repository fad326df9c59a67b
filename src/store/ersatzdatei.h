#pragma once
// Writing a whole file anew without ever leaving it half-written, and
// without making it another file.
//
// A new file is written without a name (or, where the file system makes no
// unnamed files, as ".NAME-neu", held locked while it lives) and named when
// complete. An existing file is locked for writing first; where a new file
// beside it can carry its owner, group and mode and it has a single link
// (and no extended attributes), the complete new file takes its place by a
// rename in the folder that was checked when the write began; otherwise
// (also where ".NAME-neu" holds what cannot be removed) it is overwritten in
// place under its journal (see store/dateischutz.h), which needs a folder
// the journal can be made in. A new file whose ".NAME-neu" is taken so,
// where no unnamed file can be made, is made empty under its name and
// written in place the same way.
// Until the end, and after any failure or kill, the old file stays as it
// was. Every call returns an I/O result (0 ok, numbered as in satzdatei.h).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <sys/stat.h>

#include "store/dateischutz.h"
#include "store/satzdatei.h"
#include "store/verweisregel.h"

namespace orvek {

class Ersatzdatei {
 public:
  Ersatzdatei() = default;
  // Discards what is unfinished.
  ~Ersatzdatei();
  Ersatzdatei(const Ersatzdatei&) = delete;
  Ersatzdatei& operator=(const Ersatzdatei&) = delete;

  // Starts the new content of `ziel` (a native path; a symbolic link is
  // followed to the file it names where store/verweisregel.h lets a write
  // follow it, else the name is refused). An existing file must be a
  // writable regular file; a new one takes 0666 less the umask.
  int beginnen(const std::string& ziel);
  // Starts a new file under the name `ziel`, which must not exist (a link,
  // also one that leads nowhere, counts as existing): EA_DATEI_VORHANDEN.
  // Links of the folders on the way are followed under the link rule.
  // It takes the mode and, where it can, the owner of `vorbild`.
  int neu_beginnen(const std::string& ziel, const struct stat* vorbild = nullptr);
  // Appends bytes; all or an error.
  int schreiben(const void* daten, size_t laenge);
  // Appends one 84-byte line record.
  int satz_schreiben(std::string_view zeile);
  // Appends `anzahl` records of `quelle` from record `von` on, unchanged;
  // the kernel copies them where it can. EA_LESEFEHLER when `quelle` ends
  // before them.
  int saetze_kopieren(const Satzdatei& quelle, int64_t von, int64_t anzahl);
  // Puts the new content on the disk and in place of the old. On failure
  // the old file stays as it was.
  int abschliessen();
  // For neu_beginnen: the new file only takes the name when no entry of
  // that name has appeared meanwhile (EA_DATEI_VORHANDEN).
  int abschliessen_ohne_ersetzen();
  // Drops the new content; the old file stays as it was.
  void verwerfen();

  bool offen() const { return fd_ >= 0 || an_ort_; }
  // True while the existing file is overwritten in place.
  bool an_ort() const { return an_ort_; }
  // The file that is written (links resolved).
  const std::string& ziel() const { return ziel_; }

 private:
  int anlegen(const struct stat* vorbild, bool muss_tragen);
  int Neu_an_ort(const struct stat* vorbild);
  int An_ort_beginnen();
  int An_ort_uebernehmen();
  int benennen();
  void Neue_verwerfen();
  int verknuepfen(const std::string& name);
  int Ausgabe() const { return an_ort_ ? alt_.fd() : fd_; }

  Dateiort ort_;           // the target's folder and name, checked once
  Geschuetzte_Datei alt_;  // the existing file, locked for writing
  bool an_ort_ = false;
  bool neu_angelegt_ = false;  // alt_ is a new file made under its name
  uint64_t pos_ = 0;       // in place: bytes written so far
  int fd_ = -1;            // the new file
  std::string ziel_;
  std::string temp_;  // the new file's name; empty while it has none
};

}  // namespace orvek
