// The line editor's block commands: the marks, copy, move and delete of the
// marked block, the transfer to and from other ".WBP" files, and the print
// of the block. All of them work on the records of Programmdatei in place,
// without the checker. A change grows the file first, then moves records
// within it, and cuts it last; each command is one change under the file's
// journal, so that a failed step or a kill leaves the old lines or the new
// ones, never placeholders, duplicates or gaps. Inside that change a command
// first checks that the lines it acts on are still where the editor showed
// them (Wie_gezeigt).
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/pfade.h"
#include "platform/plattform.h"
#include "platform/textgeraet.h"
#include "shell/editor.h"
#include "shell/hauptfenster.h"
#include "store/ersatzdatei.h"
#include "store/globale.h"
#include "store/satzdatei.h"

namespace orvek {

using namespace plattform;

namespace {

constexpr int Nicht_gesetzt = -100;
constexpr int64_t Block_Saetze = 4096;  // records per read and write
constexpr int Blockzeilen_je_Seite = 63;
constexpr int Kopfzeilen = 3;
constexpr const char* Einzug = "     ";

bool Markiert() { return Block_Von != Nicht_gesetzt && Block_Bis != Nicht_gesetzt; }

// The marks name lines of a file of n records, in order.
bool Block_gueltig(int64_t n) {
  return Markiert() && 0 <= Block_Von && Block_Von <= Block_Bis && Block_Bis < n;
}

void Marken_entfernen() { Block_Von = Block_Bis = Nicht_gesetzt; }

// ============================================================ record moves

// Appends the records von .. von + menge - 1 of `quelle` to `ziel` (they may
// be one file: only records that stood there before are read). Part of a
// change of `ziel`, which a failure rolls back.
int Saetze_anhaengen(Satzdatei& ziel, const Satzdatei& quelle, int64_t von, int64_t menge) {
  int64_t ende = 0;
  if (int r = ziel.anzahl(ende)) return r;
  std::vector<char> puffer(static_cast<size_t>(std::clamp<int64_t>(menge, 1, Block_Saetze)) *
                           Satzgroesse);
  for (int64_t i = 0; i < menge;) {
    const int64_t k = std::min(Block_Saetze, menge - i);
    int r = quelle.lesen_roh(von + i, k, puffer.data());
    if (r == 0) r = ziel.schreiben_roh(ende + i, k, puffer.data());
    if (r != 0) return r;
    i += k;
  }
  return EA_OK;
}

// Puts a copy of the records v .. b behind record c of the file of `alt`
// records. The file grows by the records that end up at its end, the
// records behind c then move up within the old length, and the block fills
// the room they left (having moved up with them when it stood behind c).
// Part of a change of Programmdatei, which a failure rolls back.
int Kopie_schreiben(int64_t v, int64_t b, int64_t c, int64_t alt) {
  const int64_t n = b - v + 1;
  const int64_t hinten = alt - 1 - c;  // records behind c
  // With fewer records behind c than the block is long, the block's tail
  // lands past the old end (the block then stands before c).
  if (hinten < n) {
    if (int r = Saetze_anhaengen(Programmdatei, Programmdatei, v + hinten, n - hinten)) return r;
  }
  if (int r = Saetze_anhaengen(Programmdatei, Programmdatei, std::max(c + 1, alt - n),
                               std::min(hinten, n)))
    return r;
  if (hinten > n) {
    if (int r = Programmdatei.verschieben(c + 1, hinten - n, c + 1 + n)) return r;
  }
  const int64_t k = std::min(n, hinten);
  if (k > 0) return Programmdatei.verschieben(v > c ? v + n : v, k, c + 1);
  return EA_OK;
}

// Removes the records v .. b of the file of `alt` records: the records
// behind them move down, then the file is cut.
int Block_entfernen(int64_t v, int64_t b, int64_t alt) {
  if (b + 1 < alt) {
    if (int r = Programmdatei.verschieben(b + 1, alt - 1 - b, v)) return r;
  }
  return Programmdatei.kuerzen(alt - (b - v + 1));
}

// The current line after the records v .. b have gone from a file that now
// holds `neu` records.
int Zeile_nach_Loeschen(int64_t c, int64_t v, int64_t b, int64_t neu) {
  if (v <= c && c <= b)
    c = v - 1;
  else if (c > b)
    c -= b - v + 1;
  if (c > neu - 1) c = neu - 1;
  if (c < 0) c = 0;
  return static_cast<int>(c);
}

// ============================================================ print

// Runs `aufraeumen` when the scope ends, also by an exception.
class Zum_Schluss {
 public:
  explicit Zum_Schluss(std::function<void()> aufraeumen) : aufraeumen_(std::move(aufraeumen)) {}
  ~Zum_Schluss() {
    if (aufraeumen_) aufraeumen_();
  }
  Zum_Schluss(const Zum_Schluss&) = delete;
  Zum_Schluss& operator=(const Zum_Schluss&) = delete;

 private:
  std::function<void()> aufraeumen_;
};

}  // namespace

// ============================================================ marks

void Zeileneditor::Von_1() {
  int64_t n = 0;
  // An empty file has no line to mark.
  if (!Pruefen_zuerst() || !Zeilenzahl(n) || n < 1) return;
  Block_Von = Aktuelle_Zeile;
  Block_Bis = Nicht_gesetzt;
  von_text_ = gezeigt_;
  marken_zahl_ = gezeigte_zahl_;
}

void Zeileneditor::Bis_1() {
  int64_t n = 0;
  if (!Pruefen_zuerst() || Block_Von == Nicht_gesetzt || !Zeilenzahl(n) || n < 1) return;
  if (Block_Von > Aktuelle_Zeile) {
    Block_Bis = Block_Von;
    bis_text_ = von_text_;
    Block_Von = Aktuelle_Zeile;
    von_text_ = gezeigt_;
  } else {
    Block_Bis = Aktuelle_Zeile;
    bis_text_ = gezeigt_;
  }
  Programmzeilen_aktualisieren();
}

void Zeileneditor::Aus_1() {
  if (!Pruefen_zuerst()) return;
  Marken_entfernen();
  Programmzeilen_aktualisieren();
}

// ============================================================ copy, move, delete

bool Zeileneditor::Kopieren() {
  const int64_t N = Dateigroesse();
  if (!Block_gueltig(N)) return false;
  int64_t v = Block_Von, b = Block_Bis;
  const int64_t c = Aktuelle_Zeile;
  // Both refusals are told, the size first.
  const bool zu_gross = N + (b - v) >= Max_Zeilen;
  const bool im_block = v <= c && c <= b - 1;
  if (zu_gross) Fehlermeldung(1);
  if (im_block) Fehlermeldung(2);
  if (zu_gross || im_block) return false;
  if (Kopie_schreiben(v, b, c, N) != 0) {
    Schreibfehler();
    return false;
  }
  const int64_t n = b - v + 1;
  if (v > c) {
    v += n;
    b += n;
  }
  Aktuelle_Zeile = static_cast<int>(c + n);
  Kopie_Von = static_cast<int>(v);
  Kopie_Bis = static_cast<int>(b);
  Marken_entfernen();
  return true;
}

bool Zeileneditor::Loeschen() {
  const int64_t N = Dateigroesse();
  if (!Block_gueltig(N)) return false;
  const int64_t v = Block_Von, b = Block_Bis;
  if (Block_entfernen(v, b, N) != 0) {
    Schreibfehler();
    return false;
  }
  Aktuelle_Zeile = Zeile_nach_Loeschen(Aktuelle_Zeile, v, b, N - (b - v + 1));
  return true;
}

bool Zeileneditor::Verschieben() {
  const int64_t N = Dateigroesse();
  if (!Block_gueltig(N)) return false;
  const int v = Block_Von, b = Block_Bis, c = Aktuelle_Zeile;
  if (v <= c && c <= b) {
    Fehlermeldung(2);
    return false;
  }
  if (!Kopieren()) return false;
  Block_Von = Kopie_Von;
  Block_Bis = Kopie_Bis;
  const int64_t mit_kopie = N + (b - v + 1);
  if (Block_entfernen(Block_Von, Block_Bis, mit_kopie) != 0) {
    // The change rolls back the copy too.
    Schreibfehler();
    return false;
  }
  Aktuelle_Zeile =
      Zeile_nach_Loeschen(Aktuelle_Zeile, Block_Von, Block_Bis, mit_kopie - (b - v + 1));
  return true;
}

bool Zeileneditor::Blockaenderung(bool (Zeileneditor::*befehl)(), unsigned bezug) {
  // What the command moves besides the file goes back with it.
  const int zeile = Aktuelle_Zeile, von = Block_Von, bis = Block_Bis;
  const int kopie_von = Kopie_Von, kopie_bis = Kopie_Bis;
  Dateiaenderung aenderung(Programmdatei);
  if (aenderung.fehler()) {
    Schreibfehler();
    return false;
  }
  // Lines that another program moved or changed are not acted on.
  const bool gezeigt = Wie_gezeigt(bezug) == EA_OK;
  if (!gezeigt) Schreibfehler();
  const bool ok = gezeigt && (this->*befehl)();
  // A refused or failed command has said why; the change rolls back what
  // it did.
  if (aenderung.abschliessen(ok ? EA_OK : EA_SCHREIBFEHLER) == EA_OK) return true;
  if (ok) Schreibfehler();
  Aktuelle_Zeile = zeile;
  Block_Von = von;
  Block_Bis = bis;
  Kopie_Von = kopie_von;
  Kopie_Bis = kopie_bis;
  return false;
}

void Zeileneditor::Blockbefehl(bool (Zeileneditor::*befehl)(), unsigned bezug) {
  if (!Pruefen_zuerst()) return;
  Abbruchfenster(2);
  Blockaenderung(befehl, bezug);
  Abbruchfenster(1);
  Marken_entfernen();
  Neu_zeigen();
}

// Copy and move put the block behind the current line.
void Zeileneditor::Kopieren_1() { Blockbefehl(&Zeileneditor::Kopieren, Auf_Block | Auf_Zeile); }
void Zeileneditor::Verschieben_1() {
  Blockbefehl(&Zeileneditor::Verschieben, Auf_Block | Auf_Zeile);
}
void Zeileneditor::Loeschen_1() { Blockbefehl(&Zeileneditor::Loeschen, Auf_Block); }

// ============================================================ transfer

void Zeileneditor::Ueb_1() {
  int64_t n = 0;
  if (!Pruefen_zuerst() || !Zeilenzahl(n)) return;
  const bool ausfuhr = Block_gueltig(n);
  Dateiauswahl auswahl;
  auswahl.titel = ausfuhr ? "Neu"
                          : "\xD6"
                            "ffnen";
  auswahl.filter = "WBP -  Wissensbasen ORVEK|*.wbp";
  auswahl.ordner = Ordner_von(Programmdatei.pfad());
  const std::string gewaehlt =
      ausfuhr ? dateidialoge().Speichern(auswahl) : dateidialoge().Oeffnen(auswahl);
  if (gewaehlt.empty()) return;
  WBB_Dateiname = WBP_Name_fuer(gewaehlt);
  if (ausfuhr)
    Exportieren(WBB_Dateiname);
  else
    Importieren(WBB_Dateiname);
}

// The block into a new file, which is created exclusively: an existing
// name (a dangling link included) is never written through.
void Zeileneditor::Exportieren(const std::string& name) {
  // Written unnamed and named only when complete: neither a failure nor a
  // kill leaves part of the block under the name.
  Ersatzdatei aus;
  const int r = aus.neu_beginnen(name);
  if (r == EA_DATEI_VORHANDEN) {
    Fehlermeldung(100);
    return;
  }
  if (r != 0) {
    Fehlermeldung(101);
    return;
  }
  Abbruchfenster(2);
  bool anders = false;
  int e = EA_OK;
  {
    // The block is read under the lock its check took.
    const Dateisperre sperre(Programmdatei, Sperrart::Lesen);
    e = sperre.fehler();
    if (e == 0) {
      e = Wie_gezeigt(Auf_Block);
      anders = e == Nicht_wie_gezeigt;
    }
    if (e == 0)
      e = aus.saetze_kopieren(Programmdatei, Block_Von, int64_t{Block_Bis} - Block_Von + 1);
  }
  if (e == 0) e = aus.abschliessen_ohne_ersetzen();
  else aus.verwerfen();
  Abbruchfenster(1);
  if (anders) {
    // Lines that another program moved or changed are not written out.
    Schreibfehler();
    Marken_entfernen();
    Neu_zeigen();
    return;
  }
  if (e == EA_DATEI_VORHANDEN) {
    Fehlermeldung(100);
    return;
  }
  if (e != 0) {
    Fehlermeldung(101);
    return;
  }
  Marken_entfernen();
  Programmzeilen_aktualisieren();
}

// All records of a file behind the current line, read-only from the file.
void Zeileneditor::Importieren(const std::string& name) {
  if (Uebertragungsdatei.oeffnen(name, Satzdatei::Modus::Lesen) != 0) {
    Fehlermeldung(102);
    return;
  }
  Zum_Schluss schliessen([] {
    Uebertragungsdatei.schliessen();
    Abbruchfenster(1);
  });
  Abbruchfenster(2);
  int64_t n = 0;
  if (Uebertragungsdatei.anzahl(n) != 0) {
    Lesefehler();
    return;
  }
  int64_t N = 0;
  if (!Zeilenzahl(N)) return;
  if (N + 2 * n > Max_Zeilen) {
    Fehlermeldung(1);
  } else if (n > 0) {
    Blockaenderung(&Zeileneditor::Einlesen, Auf_Zeile);
  }
  Marken_entfernen();
  Neu_zeigen();
}

// The open transfer file's records behind the current line: appended, then
// moved there as a block.
bool Zeileneditor::Einlesen() {
  // The open file itself is read through its own descriptor, which holds
  // the write lock.
  struct stat a {};
  struct stat b {};
  const bool selbst = ::fstat(Programmdatei.fd(), &a) == 0 &&
                      ::fstat(Uebertragungsdatei.fd(), &b) == 0 && a.st_dev == b.st_dev &&
                      a.st_ino == b.st_ino;
  const Satzdatei& quelle = selbst ? Programmdatei : Uebertragungsdatei;
  int64_t n = 0;
  const int64_t N = Dateigroesse();
  if (quelle.anzahl(n) != 0 || Saetze_anhaengen(Programmdatei, quelle, 0, n) != 0) {
    Schreibfehler();
    return false;
  }
  if (N == 0) {
    // Into an empty file: the lines are the file, the last one current.
    Aktuelle_Zeile = static_cast<int>(n - 1);
    return true;
  }
  Block_Von = static_cast<int>(N);
  Block_Bis = static_cast<int>(N + n - 1);
  return Verschieben();
}

// ============================================================ print

void Zeileneditor::Drucken_1() {
  int64_t n = 0;
  if (!Pruefen_zuerst() || !Zeilenzahl(n) || !Block_gueltig(n)) return;
  Abbruch_gedrueckt = false;
  std::unique_ptr<Druckauftrag> auftrag =
      drucker().Auftrag_beginnen(Pfad_zu_text(Name_von(Programmdatei.pfad())));
  if (!auftrag) {
    dialoge().Meldung(Druck_nicht_moeglich, "Fehlermeldung", Warnbox);
    return;
  }
  bool abgebrochen = false, lesefehler = false;
  {
    if (ansicht_) ansicht_->Fortschritt_zeigen();
    Zum_Schluss fortschritt([this] {
      if (ansicht_) ansicht_->Fortschritt_schliessen();
    });
    Textgeraet geraet(*auftrag);
    Satzleser leser(Programmdatei, Block_Von, int64_t{Block_Bis} + 1);
    int k = -1;  // block lines on the page; -1 before its empty lines on top
    for (int64_t j = Block_Von; j <= Block_Bis; ++j) {
      nachrichten().Eine_verarbeiten();
      Warten(100);
      if (Abbruch_gedrueckt) {
        auftrag->Abbrechen();
        Signalton();
        abgebrochen = true;
        dialoge().Meldung("Druckvorgang wurde abgebrochen", "Information", Infobox);
        break;
      }
      std::string_view satz;
      if (!leser.naechster(satz)) {
        auftrag->Abbrechen();
        lesefehler = true;
        break;
      }
      if (k == -1) {
        for (int i = 0; i < Kopfzeilen; ++i) geraet.Schreiben({});
        k = 0;
      }
      ++k;
      geraet.Schreiben(Einzug + std::string(satz));
      if (j < Block_Bis && k == Blockzeilen_je_Seite) {
        geraet.Seitenwechsel();
        k = -1;
      }
    }
  }
  if (lesefehler)
    Lesefehler();
  else if (!abgebrochen && !auftrag->Beenden())
    dialoge().Meldung(Druck_nicht_moeglich, "Fehlermeldung", Warnbox);
  Marken_entfernen();
  Programmzeilen_aktualisieren();
}

}  // namespace orvek
