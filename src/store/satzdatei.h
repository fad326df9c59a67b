#pragma once
// Knowledge-base files: typed files of 84-byte line records (a length byte,
// then up to 83 CP1252 characters). Record i (0-based) is line i + 1. Every
// call returns an I/O result (0 ok) and never throws; the *_pruefen variants
// throw Ein_Ausgabe_Fehler instead, for the loader.
//
// A read takes the file's read lock for itself unless a lock is held (see
// store/dateischutz.h); a write inside a change (Dateiaenderung) saves what
// it overwrites in the journal first. Writes outside a change are for files
// this process is making.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "store/dateischutz.h"

namespace orvek {

constexpr int Satzgroesse = 84;

// I/O results, numbered as the runtime library numbers them.
enum Ein_Ausgabe_Ergebnis : int {
  EA_OK = 0,
  EA_DATEI_FEHLT = 2,
  EA_PFAD_FEHLT = 3,
  EA_ZUGRIFF_VERWEIGERT = 5,
  EA_DATEI_VORHANDEN = 80,   // a new file's name is taken
  EA_LESEFEHLER = 100,       // read past the end or failed read
  EA_SCHREIBFEHLER = 101,    // failed or short write (disk full)
  EA_NICHT_OFFEN = 103,
  EA_NICHT_ZUM_LESEN = 104,
  EA_NICHT_ZUM_SCHREIBEN = 105,
  EA_UNGUELTIG = 106,        // record number out of range, bad name
  EA_GESPERRT = 33,          // the file's lock was not free in time
};

// The I/O result for a failed system call's errno; `sonst` when none fits.
int Ergebnis_aus_errno(int e, int sonst);

class Ein_Ausgabe_Fehler : public std::runtime_error {
 public:
  explicit Ein_Ausgabe_Fehler(int code);
  int code() const { return code_; }

 private:
  int code_;
};

// Position of the extension's "." in a native path: the last "." of its
// file name; npos when the name has none (a name that only begins with "."
// has none, and a "." in a folder name does not count).
size_t Endungspunkt(std::string_view pfad);
// The extension from that "." on, upper-cased as CP1252; "" when none.
std::string Endung_gross(std::string_view pfad);
// True when the file name's extension is ".WBP" or ".WBB" (any case).
bool Ist_WBP(std::string_view pfad);
bool Ist_WBB(std::string_view pfad);

class Satzdatei : public Geschuetzte_Datei {
 public:
  enum class Modus { Lesen, Lesen_Schreiben };

  Satzdatei() = default;

  // `pfad` is a native (UTF-8) path. An open file is closed first. Anything
  // but a regular file is refused, without blocking; for writing, a link
  // only under the link rule (store/verweisregel.h).
  int oeffnen(const std::string& pfad, Modus modus);
  // Creates the file, or empties an existing regular one (Rewrite); opened
  // read/write. Links only under the link rule (store/verweisregel.h).
  int erstellen(const std::string& pfad);
  // Creates a new file exclusively, opened read/write; EA_DATEI_VORHANDEN
  // when the name is taken, also by a symbolic link (which is not
  // followed). Links of folders on the way only under the link rule.
  int anlegen(const std::string& pfad);

  // Number of whole records; a partial last record does not count.
  int anzahl(int64_t& n) const;
  // Reads record nr; a length byte above 83 is read as 83.
  int lesen(int64_t nr, std::string& zeile) const;
  // Reads `anzahl` whole records from nr on, as raw 84-byte records, into
  // `ziel` (room for anzahl * 84 bytes); for loading a file in one pass.
  int lesen_roh(int64_t nr, int64_t anzahl, char* ziel) const;

  // Writes record nr (nr <= count appends or overwrites); the text is cut to
  // 83 characters and the bytes after it are zeroed.
  int schreiben(int64_t nr, std::string_view zeile);
  // Writes `menge` raw 84-byte records from nr on (nr <= count); the file
  // grows where they reach past its end, and a failed write cuts it back to
  // its old length.
  int schreiben_roh(int64_t nr, int64_t menge, const char* quelle);
  // Appends the lines as records, all or none: after a failed write the
  // file is cut back to its old length.
  int anhaengen(const std::vector<std::string>& zeilen);
  // Moves the records von .. von + menge - 1 onto ziel .. ziel + menge - 1
  // (the ranges may overlap; both lie inside the file, which does not grow).
  // Works in blocks of records; when a write fails, the records moved so far
  // are put back and the error is returned.
  int verschieben(int64_t von, int64_t menge, int64_t ziel);
  // Inserts a record at nr (0 <= nr <= count): the records from nr on move
  // up by one. On failure the file is as it was before.
  int einfuegen(int64_t nr, std::string_view zeile);
  // Drops every record from nr on.
  int kuerzen(int64_t nr);
  // Flushes the file to the disk.
  int sichern();

  int64_t anzahl_pruefen() const;
  std::string lesen_pruefen(int64_t nr) const;

 private:
  int Groesse(uint64_t& bytes) const;
};

// One change of a file's records: the records von .. von + entfernen - 1
// give way to the lines `neu` (an insertion when entfernen is 0).
struct Satzaenderung {
  int64_t von = 0;
  int64_t entfernen = 0;
  std::vector<std::string> neu;
};

// Changes the file that `datei` has open for reading and writing in place,
// all or nothing (a Dateiaenderung): the changes stand in ascending order of
// `von` without overlapping (record numbers of the old file). Only the
// records that change are written: a change that keeps the record count
// writes its own records, one that does not also the records behind it,
// which move. The journal holds what is written over or cut, in one range
// (with the records between changes apart from one another), and goes to
// the disk once.
int Saetze_aendern(Satzdatei& datei, const std::vector<Satzaenderung>& aenderungen);

// Reads the records von .. bis - 1 of an open file in order, a block of
// records at a time.
class Satzleser {
 public:
  Satzleser(const Satzdatei& datei, int64_t von, int64_t bis);
  // The next record's text (valid until the next call); false at the end or
  // after a failed read (fehler() then tells which).
  bool naechster(std::string_view& zeile);
  // 0-based number of the record naechster() gave last.
  int64_t nummer() const { return nr_ - 1; }
  int fehler() const { return fehler_; }

 private:
  const Satzdatei& datei_;
  int64_t nr_, bis_, block_von_, block_bis_;
  std::vector<char> puffer_;
  int fehler_ = 0;
};

// Encodes one record: length byte, text, zeros.
void Satz_kodieren(std::string_view zeile, char (&satz)[Satzgroesse]);
std::string Satz_dekodieren(const char* satz);

}  // namespace orvek
