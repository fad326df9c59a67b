/*
 * Defines each run-state global declared in globale.h with its program-start value, and hooks the
 * variable store's name index to the knowledge-base array once, during static initialisation.
 * Globale_zuruecksetzen writes the same start values back, closes the two shared files and
 * releases the arrays, so tests and later runs begin from a known state. A new global needs its
 * start value set both at its definition and in the reset.
 */
#include "store/globale.h"

#include "store/namensindex.h"

namespace orvek {

int Modulart = 1;
std::string Quellpfad;

uint16_t Taste = 0;
int Fehler_Code = 0;
int Max_Zeilen = Zeilenlimit;
int Haltezeile = 0;
int Editorposition = 0;
Satzdatei Programmdatei;
std::string Folgedatei;
std::string Zielname;
std::string Loesungseintrag;
int Bildschirmart = 0;
std::array<std::string, Bildschirmzeilen + 1> Bildschirmpuffer;
int Grafikzeile = 0;
double Operandenwert = 0.0;
bool Neustart = false;
std::vector<std::string> Druckpuffer;
// -1 marks an empty print buffer, since the count holds the last used index and not a size.
int Druckzeilen = -1;

// Defined before the registration below; in one file, globals are initialised in the order
// written, so the array already exists when the index is attached.
Satzfeld Wissensbasis_Feld;
namespace {
// Every write into the array keeps the variable store's name index current.
const bool index_angemeldet =
    (Wissensbasis_Feld.beobachten(&Namensindex_der_Wissensbasis()), true);
}  // namespace
int Feldgroesse = 0;
int Letzter_Eintrag = 0;
int Letzte_Programmzeile = 0;
int Variablen_Basis = 0;
std::vector<int> Regelindex;
int Regelanzahl = 0;
bool Ohne_Indizes = false;
std::array<std::string, Anzahl_Speicherungen + 1> Letzte_Speicherungen;

int Fundstelle = 0;
std::string Variablenwert;
double Zahlenwert = 0.0;
int Variablensicherheit = 0;
int Variablenart = 0;
int Feldindex = 0;

std::string Pruef_Fehler, Pruefposition, Such_Ergebnis, Regel_gescheitert, Befehlsbuchstabe,
    Bedingungsbuchstabe, Erwarteter_Buchstabe;
std::string Wertfeld, Aktuelles_Ziel;
std::string Operandentext, Suchname, Suchwert, Regelname, Regelwert;
std::string Zahlenfeld;
int Regel_Sicherheit = 0, Gewicht = 0, Treffersicherheit = 0, Gruppenbeitrag = 0,
    Zielwert_gezeigt = 0;
double Erster_Operand = 0.0, Zweiter_Operand = 0.0, Formelergebnis = 0.0;
std::string Operatorzeichen, Regeloperator;

std::string Dateiname, WBB_Dateiname, Startdatei, Ablage_2, Ablage_3;
Satzdatei Uebertragungsdatei;
int Block_Von = 0, Block_Bis = 0, Kopie_Von = 0, Kopie_Bis = 0, Datenbasisposition = 0;
bool Abbruch_gedrueckt = false, Startanforderung = false;

std::string Pruefzeile;

// Modulart and Quellpfad are left untouched, and the index registration made at startup is not
// repeated here.
void Globale_zuruecksetzen() {
  Taste = 0;
  Fehler_Code = 0;
  Max_Zeilen = Zeilenlimit;
  Haltezeile = 0;
  Editorposition = 0;
  Programmdatei.schliessen();
  Folgedatei.clear();
  Zielname.clear();
  Loesungseintrag.clear();
  Bildschirmart = 0;
  for (auto& z : Bildschirmpuffer) z.clear();
  Grafikzeile = 0;
  Operandenwert = 0.0;
  Neustart = false;
  Druckpuffer.clear();
  // Releases the buffer's capacity as well, not just its lines.
  Druckpuffer.shrink_to_fit();
  Druckzeilen = -1;

  Wissensbasis_Feld.freigeben();
  Feldgroesse = 0;
  Letzter_Eintrag = 0;
  Letzte_Programmzeile = 0;
  Variablen_Basis = 0;
  Regelindex.clear();
  Regelanzahl = 0;
  Ohne_Indizes = false;
  for (auto& z : Letzte_Speicherungen) z.clear();

  Fundstelle = 0;
  Variablenwert.clear();
  Zahlenwert = 0.0;
  Variablensicherheit = 0;
  Variablenart = 0;
  Feldindex = 0;

  // Clears the scratch strings through a pointer list; a string global left off this list keeps
  // its value across a reset.
  for (auto* s : {&Pruef_Fehler, &Pruefposition, &Such_Ergebnis, &Regel_gescheitert,
                  &Befehlsbuchstabe, &Bedingungsbuchstabe, &Erwarteter_Buchstabe, &Wertfeld,
                  &Aktuelles_Ziel, &Operandentext, &Suchname, &Suchwert, &Regelname, &Regelwert,
                  &Zahlenfeld, &Operatorzeichen, &Regeloperator, &Dateiname, &WBB_Dateiname,
                  &Startdatei, &Ablage_2, &Ablage_3, &Pruefzeile})
    s->clear();
  Regel_Sicherheit = Gewicht = Treffersicherheit = Gruppenbeitrag = Zielwert_gezeigt = 0;
  Erster_Operand = Zweiter_Operand = Formelergebnis = 0.0;
  Uebertragungsdatei.schliessen();
  Block_Von = Block_Bis = Kopie_Von = Kopie_Bis = Datenbasisposition = 0;
  Abbruch_gedrueckt = Startanforderung = false;
}

}  // namespace orvek
