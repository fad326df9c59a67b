#include "store/satzdatei.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "store/cp1252.h"
#include "store/text.h"
#include "store/verweisregel.h"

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

// ------------------------------------------------------------- record files

int Satzdatei::oeffnen(const std::string& pfad, Modus modus) {
  return Geschuetzte_Datei::oeffnen(pfad, modus == Modus::Lesen_Schreiben);
}

int Satzdatei::erstellen(const std::string& pfad) {
  schliessen();
  Journalrest_entfernen(pfad);
  const int fd = Neu_schreiben_oeffnen(pfad, true, 0644);
  if (fd < 0) return Ergebnis_aus_errno(-fd, EA_PFAD_FEHLT);
  uebernehmen(fd, pfad, true);
  return EA_OK;
}

int Satzdatei::anlegen(const std::string& pfad) {
  schliessen();
  Journalrest_entfernen(pfad);
  Dateiort ort;
  if (int e = Dateiort_aufloesen(pfad, ort, false)) return Ergebnis_aus_errno(e, EA_PFAD_FEHLT);
  const int fd = Neue_Datei_anlegen(ort, 0666);
  if (fd < 0) return fd == -EEXIST ? EA_DATEI_VORHANDEN : Ergebnis_aus_errno(-fd, EA_PFAD_FEHLT);
  uebernehmen(fd, pfad, true);
  return EA_OK;
}

int Satzdatei::Groesse(uint64_t& bytes) const {
  struct stat st {};
  if (::fstat(fd_, &st) != 0) return Ergebnis_aus_errno(errno, EA_LESEFEHLER);
  bytes = static_cast<uint64_t>(st.st_size);
  return EA_OK;
}

int Satzdatei::anzahl(int64_t& n) const {
  n = 0;
  if (fd_ < 0) return EA_NICHT_OFFEN;
  Dateisperre sperre(*this, Sperrart::Lesen);
  if (sperre.fehler()) return sperre.fehler();
  uint64_t bytes = 0;
  if (int r = Groesse(bytes)) return r;
  n = static_cast<int64_t>(bytes / Satzgroesse);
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
  Dateisperre sperre(*this, Sperrart::Lesen);
  if (sperre.fehler()) return sperre.fehler();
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
  char satz[Satzgroesse];
  Satz_kodieren(zeile, satz);
  return schreiben_roh(nr, 1, satz);
}

int Satzdatei::schreiben_roh(int64_t nr, int64_t menge, const char* quelle) {
  if (fd_ < 0) return EA_NICHT_OFFEN;
  if (!beschreibbar()) return EA_NICHT_ZUM_SCHREIBEN;
  uint64_t alt = 0;
  if (int r = Groesse(alt)) return r;
  const int64_t n = static_cast<int64_t>(alt / Satzgroesse);
  if (nr < 0 || menge < 0 || nr > n) return EA_UNGUELTIG;
  const uint64_t ab = static_cast<uint64_t>(nr) * Satzgroesse;
  const size_t gesamt = static_cast<size_t>(menge) * Satzgroesse;
  if (int r = vormerken(ab, ab + gesamt)) return r;
  size_t geschrieben = 0;
  while (geschrieben < gesamt) {
    ssize_t r = ::pwrite(fd_, quelle + geschrieben, gesamt - geschrieben,
                         static_cast<off_t>(ab + geschrieben));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) {
      const int e = r < 0 ? errno : ENOSPC;
      // Whatever was written past the old end goes again.
      if (ab + gesamt > alt) (void)::ftruncate(fd_, static_cast<off_t>(alt));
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
  if (!beschreibbar()) return EA_NICHT_ZUM_SCHREIBEN;
  int64_t n = 0;
  if (int r = anzahl(n)) return r;
  if (von < 0 || ziel < 0 || menge < 0 || von + menge > n || ziel + menge > n)
    return EA_UNGUELTIG;
  if (menge == 0 || von == ziel) return EA_OK;
  // The whole target range into the journal at once, not block by block.
  if (int r = vormerken(static_cast<uint64_t>(ziel) * Satzgroesse,
                        static_cast<uint64_t>(ziel + menge) * Satzgroesse))
    return r;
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
  if (int r = vormerken(static_cast<uint64_t>(nr) * Satzgroesse,
                        static_cast<uint64_t>(n + 1) * Satzgroesse))
    return r;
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
  if (!beschreibbar()) return EA_NICHT_ZUM_SCHREIBEN;
  uint64_t alt = 0;
  if (int r = Groesse(alt)) return r;
  const int64_t n = static_cast<int64_t>(alt / Satzgroesse);
  std::vector<char> puffer(zeilen.size() * Satzgroesse);
  for (size_t i = 0; i < zeilen.size(); ++i) {
    char satz[Satzgroesse];
    Satz_kodieren(zeilen[i], satz);
    std::memcpy(puffer.data() + i * Satzgroesse, satz, Satzgroesse);
  }
  // A partial record at the end is overwritten, as a record write does; a
  // failed write cuts the file back to its old length.
  return schreiben_roh(n, static_cast<int64_t>(zeilen.size()), puffer.data());
}

int Satzdatei::kuerzen(int64_t nr) {
  if (fd_ < 0) return EA_NICHT_OFFEN;
  if (!beschreibbar()) return EA_NICHT_ZUM_SCHREIBEN;
  if (nr < 0) return EA_UNGUELTIG;
  uint64_t alt = 0;
  if (int r = Groesse(alt)) return r;
  const uint64_t neu = static_cast<uint64_t>(nr) * Satzgroesse;
  if (int r = vormerken(neu, alt)) return r;
  if (::ftruncate(fd_, static_cast<off_t>(neu)) != 0)
    return Ergebnis_aus_errno(errno, EA_SCHREIBFEHLER);
  return EA_OK;
}

int Satzdatei::sichern() {
  if (fd_ < 0) return EA_NICHT_OFFEN;
  if (!beschreibbar()) return EA_OK;
  if (::fsync(fd_) != 0) return Ergebnis_aus_errno(errno, EA_SCHREIBFEHLER);
  return EA_OK;
}

namespace {

bool Aenderungen_gueltig(const std::vector<Satzaenderung>& aenderungen, int64_t anzahl) {
  int64_t ab = 0;
  for (const Satzaenderung& a : aenderungen) {
    if (a.von < ab || a.entfernen < 0 || a.von + a.entfernen > anzahl) return false;
    ab = a.von + a.entfernen;
  }
  return true;
}

// A stretch of the file that changes: the changes [erste, letzte) and the
// old records von .. alt_bis - 1, which give way to the new records
// von .. neu_bis - 1. A stretch begins at a change before which the record
// count stands as it was, and ends behind the change after which it does
// again; where it does not by the last change, the records behind move and
// the stretch runs to the end of the file.
struct Strecke {
  size_t erste, letzte;
  int64_t von, alt_bis, neu_bis;
};

std::vector<Strecke> Strecken(const std::vector<Satzaenderung>& aenderungen, int64_t anzahl) {
  std::vector<Strecke> strecken;
  int64_t verschoben = 0;  // new count less the old one, so far
  for (size_t i = 0; i < aenderungen.size(); ++i) {
    const Satzaenderung& a = aenderungen[i];
    if (verschoben == 0) strecken.push_back({i, i, a.von, a.von, a.von});
    verschoben += static_cast<int64_t>(a.neu.size()) - a.entfernen;
    Strecke& s = strecken.back();
    s.letzte = i + 1;
    s.alt_bis = verschoben == 0 ? a.von + a.entfernen : anzahl;
    s.neu_bis = s.alt_bis + verschoben;
  }
  std::erase_if(strecken,
                [](const Strecke& s) { return s.alt_bis == s.von && s.neu_bis == s.von; });
  return strecken;
}

// The new records of a stretch, encoded; `alt` holds its old records.
std::vector<char> Neue_Saetze(const std::vector<Satzaenderung>& aenderungen, const Strecke& s,
                              const char* alt) {
  std::vector<char> neu;
  neu.reserve(static_cast<size_t>(s.neu_bis - s.von) * Satzgroesse);
  int64_t i = s.von;
  auto alte_saetze = [&](int64_t bis) {
    neu.insert(neu.end(), alt + (i - s.von) * Satzgroesse, alt + (bis - s.von) * Satzgroesse);
    i = bis;
  };
  for (size_t k = s.erste; k < s.letzte; ++k) {
    const Satzaenderung& a = aenderungen[k];
    alte_saetze(a.von);
    for (const std::string& z : a.neu) {
      char satz[Satzgroesse];
      Satz_kodieren(z, satz);
      neu.insert(neu.end(), satz, satz + Satzgroesse);
    }
    i += a.entfernen;
  }
  alte_saetze(s.alt_bis);
  return neu;
}

}  // namespace

int Saetze_aendern(Satzdatei& datei, const std::vector<Satzaenderung>& aenderungen) {
  if (!datei.beschreibbar()) return datei.offen() ? EA_NICHT_ZUM_SCHREIBEN : EA_NICHT_OFFEN;
  Dateiaenderung aenderung(datei);
  if (aenderung.fehler()) return aenderung.fehler();
  int64_t anzahl = 0;
  int r = datei.anzahl(anzahl);
  if (r == EA_OK && !Aenderungen_gueltig(aenderungen, anzahl)) r = EA_UNGUELTIG;
  if (r != EA_OK) return aenderung.abschliessen(r);
  int64_t neu_anzahl = anzahl;
  for (const Satzaenderung& a : aenderungen)
    neu_anzahl += static_cast<int64_t>(a.neu.size()) - a.entfernen;
  const std::vector<Strecke> strecken = Strecken(aenderungen, anzahl);
  if (strecken.empty()) return aenderung.abschliessen();
  // Everything the change overwrites or cuts goes into the journal at once,
  // which then goes to the disk once; stretches apart from one another are
  // saved with the records between them.
  const int64_t ende = std::max(strecken.back().alt_bis, strecken.back().neu_bis);
  r = datei.vormerken(static_cast<uint64_t>(strecken.front().von) * Satzgroesse,
                      static_cast<uint64_t>(ende) * Satzgroesse);
  for (size_t k = 0; r == EA_OK && k < strecken.size(); ++k) {
    const Strecke& s = strecken[k];
    std::vector<char> alt(static_cast<size_t>(s.alt_bis - s.von) * Satzgroesse);
    r = datei.lesen_roh(s.von, s.alt_bis - s.von, alt.data());
    if (r == EA_OK) {
      const std::vector<char> neu = Neue_Saetze(aenderungen, s, alt.data());
      r = datei.schreiben_roh(s.von, s.neu_bis - s.von, neu.data());
    }
  }
  if (r == EA_OK && neu_anzahl < anzahl) r = datei.kuerzen(neu_anzahl);
  return aenderung.abschliessen(r);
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
