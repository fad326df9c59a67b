// Variable commands: files, folders and programs "V" "J" "O" "U" "Ö" "/"
// "1" "2" "W" "F" "X" "H" "I". Every name a knowledge base gives is taken
// relative to the folder of the running knowledge base (never the process's
// current folder) and mapped through Pfad_abbilden; the file work itself is
// done by the platform's file layer.
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "interpreter/tform5.h"
#include "interpreter/variablenbefehl.h"
#include "platform/dateien.h"
#include "platform/pfade.h"
#include "platform/plattform.h"
#include "platform/programme.h"
#include "store/globale.h"
#include "store/variablen.h"

namespace orvek {

namespace {

constexpr std::string_view Dateifehler_Name = "[+DATEIFEHLER    ]            ";
constexpr size_t Laenge_H = 800;      // longest name "H" hands to the desktop
constexpr size_t Laenge_I = 255;      // and "I"
constexpr const char* Ueberschreiben_Frage = "Vorhandene Textdatei \xFC" "berschreiben ?";

// ---- names -------------------------------------------------------------------

// The run's current folder: the folder of the knowledge base being run.
std::string Laufordner() { return plattform::Ordner_von(Folgedatei); }

std::string Pfad(std::string_view name) { return plattform::Pfad_abbilden(name, Laufordner()); }

// The trimmed value of the variable just looked up.
std::string Gekuerzt() { return Rechts_kuerzen(Variablenwert); }

// Position after the last separator of a file name ("\", ":", and "/",
// which the dialogs here return); 0 when there is none.
size_t Namensanfang(std::string_view name) {
  const size_t p = name.find_last_of("\\:/");
  return p == std::string_view::npos ? 0 : p + 1;
}

// The name of a text file: ".TXT" added unless it ends in it in any case.
std::string Textdateiname(std::string f) {
  const size_t n = f.size();
  if (n < 4 || Grossschreibung(std::string_view(f).substr(n - 4)) != ".TXT") f += ".TXT";
  return f;
}

void Warnen(const std::string& text) {
  plattform::dialoge().Meldung(text, "Fehlermeldung", plattform::Warnbox);
}

// The run window is hidden while an operation works and shown again after.
class Verborgen {
 public:
  explicit Verborgen(J_Zeile& z) : u_(z.Lauf.Umgebung()) { u_.Fenster_verbergen(); }
  ~Verborgen() { u_.Fenster_zeigen(); }
  Verborgen(const Verborgen&) = delete;
  Verborgen& operator=(const Verborgen&) = delete;

 private:
  Laufumgebung& u_;
};

// Both operands of "O" "U" "Ö" "/" "X" must exist: their trimmed values,
// or false with the operand check flag cleared.
bool Beide(J_Zeile& z, std::string& a, std::string& b) {
  const bool hat_a = z.Pflicht(z.A());
  if (hat_a) a = Gekuerzt();
  const bool hat_b = z.Pflicht(z.B());
  if (hat_b) b = Gekuerzt();
  return hat_a && hat_b;
}

void Dateifehler(J_Zeile& z, bool ok) { z.Zahl_speichern(Dateifehler_Name, ok ? 0 : 1); }

// ---- "V": file-name parts and the program's paths ----

void Namensteil(J_Zeile& z) {
  const std::string teil = Rechts_kuerzen(z.A());
  std::string r;
  if (J_Zeile::Suchen(z.B())) {
    const std::string wert = Variablenwert;
    const size_t anfang = Namensanfang(wert);
    if (teil == "++ORVEK_EXT") {
      const size_t punkt = wert.find_last_of('.');
      if (punkt != std::string::npos && punkt >= anfang) r = wert.substr(punkt);
    } else if (teil == "++ORVEK_NAME") {
      r = wert.substr(anfang);
    } else if (teil == "++ORVEK_VERZEICHNISS") {
      r = wert.substr(0, anfang);
    } else if (teil == "++ORVEK_QUELLPFAD") {
      r = plattform::Pfad_zu_text(Quellpfad);
    } else if (teil == "++ORVEK_QUELLPFAD_WB") {
      const std::string ordner = Laufordner();
      if (!ordner.empty())
        r = plattform::Pfad_zu_text(ordner.back() == '/' ? ordner : ordner + "/");
    } else if (teil == "++ORVEK_QUELLPFAD+WB") {
      r = plattform::Pfad_zu_text(Folgedatei);
    }
  }
  z.Speichern(z.A(), r);
}

// ---- "J": a file exists ----

void Datei_vorhanden(J_Zeile& z) {
  if (!J_Zeile::Suchen(z.A())) return;
  z.Zahl_speichern(Systemvariable_1, plattform::Datei_vorhanden(Pfad(Gekuerzt())) ? 1 : 0);
}

// ---- "O" "U" "Ö" "/": copy, move and delete ----

void Kopieren(J_Zeile& z) {
  std::string quelle, ziel;
  const bool beide = Beide(z, quelle, ziel);
  Verborgen v(z);
  if (beide) Dateifehler(z, z.Lauf.CopyFile(quelle, ziel));
}

// The new name of a move. When it names the moved file itself in another
// case, it keeps the case given: a case-only rename.
std::string Neuer_Name(std::string_view neu, const std::string& alt) {
  const std::string pfad = Pfad(neu);
  if (!plattform::Gleiche_Datei(pfad, alt)) return pfad;
  std::string gegeben = Rechts_kuerzen(neu);
  gegeben = gegeben.substr(Namensanfang(gegeben));
  return plattform::Pfad_verbinden(plattform::Ordner_von(pfad), plattform::Text_zu_pfad(gegeben));
}

void Verschieben(J_Zeile& z) {
  std::string alt, neu;
  const bool beide = Beide(z, alt, neu);
  Verborgen v(z);
  if (!beide) return;
  const std::string von = Pfad(alt);
  Dateifehler(z, plattform::Datei_verschieben(von, Neuer_Name(neu, von)));
}

void Loeschen(J_Zeile& z) {
  std::string name, unbenutzt;
  const bool beide = Beide(z, name, unbenutzt);
  Verborgen v(z);
  if (beide) Dateifehler(z, plattform::Datei_loeschen(Pfad(name)));
}

void Maske_loeschen(J_Zeile& z) {
  std::string maske, unbenutzt;
  const bool beide = Beide(z, maske, unbenutzt);
  Verborgen v(z);
  if (!beide) return;
  const size_t anfang = Namensanfang(maske);
  const std::string ordner = Pfad(std::string_view(maske).substr(0, anfang));
  plattform::Dateien_loeschen(ordner, std::string_view(maske).substr(anfang));
}

// ---- "1" "2": text files ----

void Text_speichern(J_Zeile& z) {
  Verborgen v(z);
  if (!J_Zeile::Suchen(z.A())) return;
  const std::string name = Gekuerzt();
  std::string pfad;
  if (!name.empty()) {
    pfad = Pfad(Textdateiname(name));
    if (plattform::Datei_vorhanden(pfad) &&
        plattform::dialoge().Meldung(Ueberschreiben_Frage, "Fehlermeldung!",
                                     plattform::Fragebox) != plattform::ID_YES)
      return;
  }
  if (!J_Zeile::Suchen(z.B())) return;
  if (name.empty() || plattform::Textdatei_schreiben(pfad, Gekuerzt()) != 0)
    Warnen("Textdatei konnte nicht gespeichert werden !");
}

// Bytes of text the stack can still take for `ziel`: its free records (and
// those of an old value it replaces), 30 characters each.
uint64_t Freier_Raum(std::string_view ziel) {
  const int64_t groesse =
      std::min<int64_t>(Feldgroesse, static_cast<int64_t>(Wissensbasis_Feld.size()));
  int64_t frei = groesse - 1 - Letzter_Eintrag;
  if (J_Zeile::Suchen(ziel)) {
    const bool lang = Spalte(ziel, 1) == '+' && Spalte(ziel, 2) == '+';
    frei += lang ? std::max<int64_t>(1, static_cast<int64_t>((Gekuerzt().size() + 29) / 30)) : 1;
  }
  return frei > 0 ? static_cast<uint64_t>(frei) * 30 : 0;
}

void Text_laden(J_Zeile& z) {
  if (!J_Zeile::Suchen(z.A())) return;
  const std::string name = Gekuerzt();
  // A character of a UTF-8 file takes up to four bytes (and a BOM three):
  // a larger file cannot fit; for any other the store decides on the text.
  const uint64_t hoechstens = Freier_Raum(z.B()) * 4 + 3;
  std::string text;
  bool ok = !name.empty() &&
            plattform::Textdatei_lesen(Pfad(Textdateiname(name)), text, hoechstens) == 0;
  // The store checks its room before it changes anything: B stays as it
  // was when the text does not fit.
  if (ok) ok = Variable_speichern(z.B(), Rechts_kuerzen(text), "99", "02") >= 0;
  if (!ok) Warnen("Textdatei konnte nicht geladen werden !");
}

// ---- "W" "F": the open and save dialogs ----

void Dateidialog(J_Zeile& z, bool speichern) {
  Verborgen v(z);
  plattform::Dateiauswahl auswahl;
  auswahl.titel = speichern ? "" : "Datei ausw\xE4hlen";
  auswahl.filter = J_Zeile::Suchen(z.B()) ? Gekuerzt() : "Alle Dateien|*.*";
  auswahl.ordner = Laufordner();
  std::string& zuletzt = speichern ? z.Lauf.Dialogdatei_Speichern : z.Lauf.Dialogdatei_Oeffnen;
  auswahl.dateiname = zuletzt;
  const std::string gewaehlt = speichern ? plattform::dateidialoge().Speichern(auswahl)
                                         : plattform::dateidialoge().Oeffnen(auswahl);
  // The run's current folder stays the knowledge base's folder whatever
  // the dialog did: names are never taken from the process's folder.
  if (gewaehlt.empty()) return;
  zuletzt = gewaehlt;
  z.Speichern(z.A(), plattform::Pfad_zu_text(gewaehlt));
}

// ---- "X" "H" "I": programs and documents ----

// The working folder of "X" must be a folder, not a file.
bool Ist_Ordner(const std::string& pfad) {
  struct stat st {};
  return ::stat(pfad.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void Programm_starten(J_Zeile& z) {
  std::string befehl, ordner_text;
  if (!Beide(z, befehl, ordner_text)) return;
  Verborgen v(z);
  const plattform::Programmaufruf aufruf = plattform::Aufruf_bilden(befehl, Laufordner());
  const std::string ordner = ordner_text.empty() ? Laufordner() : Pfad(ordner_text);
  const bool ok =
      !aufruf.programm.empty() && Ist_Ordner(ordner.empty() ? "." : ordner) &&
      plattform::programme().Programm_starten(aufruf.programm, aufruf.argumente, ordner);
  if (!ok) Warnen("Externes Programm konnte nicht ausgef\xFChrt werden !");
}

// "H" and "I" open folders as well as files: anything that exists
// (through links) counts, unlike plattform::Datei_vorhanden.
bool Vorhanden(const std::string& pfad) {
  struct stat st {};
  return ::stat(pfad.c_str(), &st) == 0;
}

void Dokument_oeffnen(J_Zeile& z) {
  if (!z.Pflicht(z.A())) return;
  const std::string name = Gekuerzt();
  bool ok = !name.empty() && name.size() <= Laenge_H;
  if (ok) {
    const std::string ziel = plattform::Dokumentziel(name, Laufordner());
    ok = (plattform::Hat_Schema(name) || Vorhanden(ziel)) &&
         plattform::desktop().Dokument_oeffnen(ziel);
  }
  if (!ok) Warnen("Programmdatei konnte nicht aufgerufen werden !");
}

void Ausfuehren(J_Zeile& z) {
  Verborgen v(z);
  if (!z.Pflicht(z.A())) return;
  const std::string name = Gekuerzt();
  if (name.empty() || name.size() > Laenge_I) return;
  const std::string ziel = plattform::Dokumentziel(name, Laufordner());
  // The result is not looked at.
  if (plattform::Hat_Schema(name) || Vorhanden(ziel))
    plattform::desktop().Dokument_uebergeben(ziel);
}

}  // namespace

bool TForm5::CopyFile(const std::string& FileName, const std::string& DestName) {
  return plattform::Datei_kopieren(Pfad(FileName), Pfad(DestName));
}

void Dateioperation_ausfuehren(J_Zeile& z) {
  switch (z.Operation()) {
    case 'V': Namensteil(z); break;
    case 'J': Datei_vorhanden(z); break;
    case 'O': Kopieren(z); break;
    case 'U': Verschieben(z); break;
    case '\xD6': Loeschen(z); break;
    case '/': Maske_loeschen(z); break;
    case '1': Text_speichern(z); break;
    case '2': Text_laden(z); break;
    case 'W': Dateidialog(z, false); break;
    case 'F': Dateidialog(z, true); break;
    case 'X': Programm_starten(z); break;
    case 'H': Dokument_oeffnen(z); break;
    case 'I': Ausfuehren(z); break;
    default: break;
  }
}

}  // namespace orvek
