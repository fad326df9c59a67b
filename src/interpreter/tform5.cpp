// The run window's own logic: run start, message pump with the abort
// question, breakpoint, cursor, random numbers and the error report. The
// structure check lives in strukturpruefung.cpp.
#include "interpreter/tform5.h"

#include "platform/plattform.h"
#include "store/globale.h"
#include "store/zahl.h"

namespace orvek {

namespace {

constexpr const char* Auswahltext = "Bitte w\xE4hlen Sie aus";

// One kind of report: its code, its message, and the key value the run is left with. Ausst and the
// rule passes treat 27 as an abort.
struct Fehlertext {
  int code;
  const char* text;
  uint16_t taste;
};

// Searched by code in a linear scan. A code that is not listed finds no entry. Codes 3 and 17
// share one message.
constexpr Fehlertext Fehlertexte[] = {
    {2, "Variable (Zahl) ausserhalb\r\ndes  zul\xE4ssigen  Bereiches", 27},
    {3, "Variable nicht gefunden", 27},
    {5, "Rechenoperation fehlerhaft", 27},
    {6, "Variable bzw. Objekt schon belegt", 27},
    {8, "Die  Verwendung  des  Zielobjektes\r\nist in diesem Befehl nicht erlaubt", 32},
    {9,
     "Ihre Wissensbasis ist Fehlerhaft.\r\n\xDC"
     "berpr\xFC"
     "fen Sie Ihre Befehlsfolge!\r\n \r\nAchtung: Beenden Sie Ihre Wissens-\r\nbasis immer mit "
     "einer Kommentarzeile.",
     32},
    {10, "Der R\xFC"
         "cksprung auf diese Datenbasisposition ist unzul\xE4ssig",
     27},
    {11, "Sprungvariable ist nicht vorhanden", 27},
    {13,
     " Ausgabebildschirme m\xFCssen immer\r\nmit einer Textzeile begonnen werden.\r\n       "
     "Grafikanzeige nicht m\xF6glich !",
     27},
    {14, "Regel konnte nicht erf\xFCllt werden", 27},
    {15, "Datums-oder Zeitwert fehlerhaft", 27},
    {17, "Variable nicht gefunden", 27},
    {19, "Wissensbasis schreiben...Schreibbefehl\r\nnicht gefunden oder unkorrekt", 27},
    {20, "Wissensbasis schreiben...Fehler beim\r\nZugriff auf Wissensbasis", 27},
    {21,
     "Wissensbasis schreiben...Befehlszeile fehler-\r\nhaft oder falsche Zeilenzugriffsnummer",
     27},
    {24,
     "Die maximal zul\xE4ssige Zeilenanzahl f\xFCr\r\nIhre Wissensbasis wurde \xFC"
     "berschritten.",
     27},
};

// A code that is not listed gives nullptr. FHR_Fehler then only sets the key to 27.
const Fehlertext* Fehlertext_suchen(int code) {
  for (const auto& f : Fehlertexte)
    if (f.code == code) return &f;
  return nullptr;
}

// Fehlerpos is 0-based and the title shows it 1-based, widened to 64 bits before adding one. For
// example, 4 gives "Zeile: 5" and -1 gives "Zeile: 0".
std::string Zeilentitel(int Fehlerpos) {
  return "Fehlermeldung in Zeile: " + Ganzzahl_text(static_cast<int64_t>(Fehlerpos) + 1);
}

}  // namespace

// The goal stack holds Zielstapel_Groesse + 1 strings, so indices 1 to 1000 are usable and element
// 0 stays unused.
TForm5::TForm5(Laufumgebung& umgebung)
    : umgebung_(umgebung), zielstapel_(Zielstapel_Groesse + 1) {
  Aufgabenfeld.fill(-1);
  // Seeded once per run window.
  zufall_.seed(plattform::uhr().Ticks() * 0x9E3779B97F4A7C15ull + 0x1234567ull);
}

// The top 53 of 64 bits are scaled by 2^-53. The largest result is (2^53 - 1) / 2^53, which stays
// below 1.
double TForm5::Zufallszahl() {
  // 53 random bits: a number in [0, 1).
  return static_cast<double>(zufall_() >> 11) * 0x1.0p-53;
}

void TForm5::Starte() {
  if (Sitzung_im_Gange) return;
  Sitzung_im_Gange = true;
  Abbruchfenster(2);
  Letzte_Programmzeile = Letzter_Eintrag;
  Pruef_Fehler = "0";
  Propruef();
  if (Pruef_Fehler == "1") {
    Abbruchfenster(1);
    return;
  }
  Regelwerk();
}

void TForm5::Abbruchfenster(int Uebergeben) {
  if (Uebergeben == 1) plattform::mauszeiger().Pfeil();
  if (Uebergeben == 2) plattform::mauszeiger().Sanduhr();
}

// Handles one pending message, which may be the abort button setting the flag. The flag is cleared
// before asking, so one press asks once. Answering yes leaves Taste at 27, and the rule passes
// return on that value. The second question is asked whatever the first answer was.
void TForm5::Ausst() {
  plattform::nachrichten().Eine_verarbeiten();
  if (!Vorgang_Abbrechen) return;
  Vorgang_Abbrechen = false;
  if (plattform::dialoge().Meldung(Auswahltext, "Programm beenden ?", plattform::Fragebox) ==
      plattform::ID_YES)
    Taste = 27;
  if (Modulart == 1 && umgebung_.Datenbasis_vorhanden() &&
      plattform::dialoge().Meldung(Auswahltext, "Dialogfenster anzeigen ?", plattform::Fragebox) ==
          plattform::ID_YES)
    umgebung_.Datenbasis_zeigen();
}

// Haltezeile counts from 1, Akt_Pos from 0. For example, Akt_Pos 4 stops when Haltezeile is 5.
void TForm5::Haltepunkt(int Akt_Pos) {
  // No line is numbered 0: without a breakpoint nothing stops.
  if (Akt_Pos < 0 || static_cast<int64_t>(Akt_Pos) + 1 != Haltezeile) return;
  umgebung_.Fenster_verbergen();
  umgebung_.Datenbasis_zeigen();
  umgebung_.Fenster_zeigen();
}

// Code 24 gets a fixed title instead of the line title, and always key 27. Editorposition moves
// only for a line of 0 or more.
void TForm5::FHR_Fehler(int Fehlercode, int Fehlerpos, bool Abbruchfenster_Aus) {
  plattform::Signalton();
  fehler_gemeldet_ = true;
  std::string titel = Zeilentitel(Fehlerpos);
  if (Fehlerpos >= 0) Editorposition = Fehlerpos;
  const Fehlertext* f = Fehlertext_suchen(Fehlercode);
  if (f && Fehlercode != 24) {
    Taste = f->taste;
    plattform::dialoge().Meldung(f->text, titel, plattform::Warnbox);
  } else if (f) {
    plattform::dialoge().Meldung(f->text, "Wissensbasis zu gro\xDF", plattform::Warnbox);
    Taste = 27;
  } else {
    // A code without a message still stops the run.
    Taste = 27;
  }
  // The structure check's findings never offer the trace window.
  if (Modulart == 1 && Abbruchfenster_Aus && Fehlercode != 8 && Fehlercode != 9 &&
      umgebung_.Datenbasis_vorhanden() &&
      plattform::dialoge().Meldung(Auswahltext, "Dialogfenster anzeigen ?", plattform::Fragebox) ==
          plattform::ID_YES)
    umgebung_.Datenbasis_zeigen();
}

// Captioned with the application's title. Taste is left unchanged.
void TForm5::Fehlermeldung_alte_Datenbank() {
  plattform::dialoge().Meldung("Fehler beim ausf\xFChren von alten Datenbankanweissungen",
                               Anwendungstitel, plattform::MB_OK);
}

}  // namespace orvek
